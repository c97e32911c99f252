#pragma once
// The symmetry mode of the viewer window: the fifteen element rows on the left panel, the
// point-group name, the progress panel and the handler of the symmetry tool button.
#include <QObject>

#include <array>
#include <memory>
#include <string>

#include "analysiscore/SymmetryAnalysis.h"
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
  QLabel* RowLabel(int row) const { return rowLabel_[static_cast<std::size_t>(row)]; }
  QLabel* RowSuffix(int row) const { return rowSuffix_[static_cast<std::size_t>(row)]; }
  QLineEdit* CountEdit(int row) const { return edit_[static_cast<std::size_t>(row)]; }
  QCheckBox* DrawBox(int row) const { return check_[static_cast<std::size_t>(row)]; }
  QSpinBox* IndexSpin(int row) const { return spin_[static_cast<std::size_t>(row)]; }
  std::array<QLabel*, 4> NameLabels() const { return {Label41, Label42, Label43, Label44}; }
  QWidget* Panel4 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel *Label41 = nullptr, *Label42 = nullptr, *Label43 = nullptr, *Label44 = nullptr;

 private:
  class Window;
  void Enter();
  void Leave();
  void ShowRows(bool shown);

  QWidget* panel_;
  ISymmetryHost& host_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<SymmetryAnalysis> analysis_;
  bool running_ = false;
  std::array<QLabel*, 16> rowLabel_{}, rowSuffix_{};
  std::array<QLineEdit*, 16> edit_{};
  std::array<QCheckBox*, 16> check_{};
  std::array<QSpinBox*, 16> spin_{};
};

}  // namespace zx::analysis
