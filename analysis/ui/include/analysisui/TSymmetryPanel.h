#pragma once
// The symmetry mode of the viewer window: the fifteen element rows on the left panel, the
// point-group name, the progress panel and the handler of the symmetry tool button.
#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "analysiscore/SymmetryAnalysis.h"
#include "analysisscene/SymmetryDrawing.h"
#include "analysisui/TSymmetryRows.h"
#include "viewerscene/ViewState.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollBar;
class QSpinBox;
class QWidget;

namespace zx::analysis {

// What symmetry mode needs of the viewer window.
class ISymmetryHost {
 public:
  virtual ~ISymmetryHost() = default;
  virtual kit::TMoleculeModel& HostModel() = 0;
  virtual kit::MoleculeText& HostText() = 0;
  virtual const kit::ElementTable& HostTable() = 0;
  virtual double HostPrecision() = 0;
  virtual TViewState& HostView() = 0;
  virtual void EnableButton(int number, bool on) = 0;
  virtual void SetButtonDown(int number, bool down) = 0;
  virtual bool ButtonDown(int number) = 0;
  virtual QScrollBar* HostScrollBar(int number) = 0;
  // The left panel in its 3D colour, with Image2 and Image3 shown.
  virtual void PaintPanel() = 0;
  // The scene takes the model's arrays again and is drawn.
  virtual void RedrawScene() = 0;
  // While the analysis runs the window takes no close and no tool.
  virtual void SetLocked(bool locked) = 0;
};

class TSymmetryPanel : public QObject {
  Q_OBJECT
 public:
  TSymmetryPanel(QWidget* panel1, QWidget* window, ISymmetryHost& host);
  ~TSymmetryPanel() override;

  // Enters symmetry mode when ToolButton24 is down, leaves it otherwise.
  void ToolButton24Click();
  void ShowPointGroupName(const PointGroupTexts& name);
  // ToolButton24 went up without its handler (the viewer's reset): the rows and the name go.
  void ButtonReleased();
  bool Running() const { return running_; }
  const SymmetryAnalysis& Analysis() const { return *analysis_; }

  // Row r (1..15): the label(s), count edit, draw box and index spin edit (rows 8, 9 none).
  QLabel* RowLabel(int row) const { return rows_->RowLabel(row); }
  QLabel* RowSuffix(int row) const { return rows_->RowSuffix(row); }
  QLineEdit* CountEdit(int row) const { return rows_->CountEdit(row); }
  QCheckBox* DrawBox(int row) const { return rows_->DrawBox(row); }
  QSpinBox* IndexSpin(int row) const { return rows_->IndexSpin(row); }
  std::array<QLabel*, 4> NameLabels() const { return rows_->NameLabels(); }

  // ---- element display and operation animation
  // What the rows ask the scene to draw now.
  SymmetryOverlayInput OverlayInput() const;
  // The scene's overlay while ToolButton24 is down (empty otherwise): the elements drawn from
  // the origin of the symmetry frame.
  std::function<void()> Overlay();
  // The draw box of CheckBox2 .. CheckBox16 was clicked.
  void CheckBoxClick(int box);
  // SpinEdit1 .. SpinEdit13 changed.
  void SpinEditChange(int spin);
  // SpinEdit1 .. SpinEdit5, SpinEdit8 .. SpinEdit12: starts the animation of the row's entry;
  // false when the row is not ticked, its index is 0 or the edit has no animation.
  bool SpinEditDblClick(int spin);
  void AlignMoleculeWithElement(double ax, double ay, double az);
  void StopSymmetryAnimation();
  void Timer2Timer();
  // What raising or pressing the symmetry tool does: the timer stops, the atom lines stay.
  void HaltAnimation();
  bool Animating() const { return animating_; }
  int DegreesPerPause() const { return degreesPerPause_; }
  int StepCounter() const { return step_; }
  QTimer Timer2;
  // The pause after every 360/n degrees (milliseconds); blocks the window by default.
  std::function<void(int)> Pause;
  // The orbital refresh after the atom lines turned (filled by the orbital tools).
  std::function<void()> RefreshOrbitals;

  QWidget* Panel4 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel *Label41 = nullptr, *Label42 = nullptr, *Label43 = nullptr, *Label44 = nullptr;

 private:
  class Window;
  void Enter();
  void Leave();
  void ShowRows(bool shown);
  // Every atom line from the model's coordinate records, turned by the matrices when given.
  void WriteAtomLines(const kit::TMatrix4* turn);
  bool eventFilter(QObject* watched, QEvent* e) override;

  QWidget* panel_;
  ISymmetryHost& host_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<SymmetryAnalysis> analysis_;
  bool running_ = false;
  bool animating_ = false;
  int step_ = 0, degreesPerPause_ = 0;
  SymmetryDrawing drawing_;
  std::unique_ptr<TSymmetryRows> rows_;
};

}  // namespace zx::analysis
