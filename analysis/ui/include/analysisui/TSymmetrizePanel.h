#pragma once
// The symmetrisation tool of the viewer window: its controls on the left panel, the run of the
// engine on the molecule as stored in its file, the progress texts over the scene and the
// three result files.
#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

#include "analysiscore/Symmetrization.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QWidget;

namespace zx::analysis {

// What the tool needs of the viewer window.
class ISymmetrizeHost {
 public:
  virtual ~ISymmetrizeHost() = default;
  virtual kit::TMoleculeModel& HostModel() = 0;
  virtual kit::MoleculeText& HostText() = 0;
  virtual bool ButtonDown(int number) = 0;
  // ToolButton24 up and its handler run.
  virtual void LeaveSymmetryMode() = 0;
  // The molecule text read again from the current file and the model rebuilt; with unsaved
  // changes the user is first asked "Save changes?". False (the molecule stays as it is) when
  // no readable molecule file lies behind it.
  virtual bool ReloadFromFile() = 0;
  virtual std::string CurrentFileName() = 0;
  // The results folder with its separator at the end.
  virtual std::string ResultsFolder() = 0;
  // ToolButton68, the results viewer.
  virtual void ShowResultsButton(bool shown) = 0;
  virtual void RedrawScene() = 0;
  // The date and time of the program line.
  virtual std::string Stamp() = 0;
  // The window's input is blocked while a run lasts.
  virtual void SetLocked(bool locked) = 0;
};

class TSymmetrizePanel : public QObject {
  Q_OBJECT
 public:
  TSymmetrizePanel(QWidget* panel1, QWidget* window, ISymmetrizeHost& host);
  ~TSymmetrizePanel() override;

  // The window's activation: the controls hidden, SpinEdit16 on the row of CheckBox19 and
  // right-aligned to the slider, Button1 5 pixels below as wide as the slider.
  void LayOutControls(const QScrollBar* slider, int top);
  // A model build: SpinEdit16 from n to 20 n at 4 n + 10, Button1 enabled.
  void ModelRebuilt(int atomCount);
  // The viewer's reset: Timer3 stops, the texts go.
  void Reset();

  void ToolButton67Click(bool down);
  void Button1Click();
  void CheckBox19Click();
  void CheckBox21Click() { CheckBox19Click(); }
  void Timer3Timer();
  // The run on the molecule in the window; false when it was refused or the molecule file
  // could not be saved.
  bool SymmetrizeMolecule();

  // The progress texts as drawn now (empty when none is shown).
  std::string CycleText, ObjectiveText, MaxDifText;
  double StartObjective = 0, FinalObjective = 0, MaxDif = 0;
  // Progress repaint period in milliseconds (0: every evaluation).
  int RepaintPeriod = 40;

  QCheckBox *CheckBox17 = nullptr, *CheckBox18 = nullptr, *CheckBox19 = nullptr,
            *CheckBox20 = nullptr;
  QLabel* Label66 = nullptr;
  QSpinBox* SpinEdit16 = nullptr;
  QPushButton* Button1 = nullptr;
  QTimer Timer3;
  QWidget* ProgressView() const;

 private:
  class Overlay;
  void ShowControls(bool shown);
  void Progress(const SymmetrizationProgress& p);
  void Repaint();
  QWidget* panel_;
  ISymmetrizeHost& host_;
  Overlay* overlay_ = nullptr;
  long long lastRepaint_ = 0;
};

}  // namespace zx::analysis
