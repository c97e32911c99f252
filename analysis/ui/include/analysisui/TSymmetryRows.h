#pragma once
// The symmetry-element rows of a 3D tool's left panel: for each of the fifteen rows its
// label(s), count edit, "Kreslit" box and index spin edit with their hints, and the four
// labels of the point-group name. The viewer's symmetry mode and the vibration window both
// build them; what a box or a spin edit does is the owner's.
#include <array>
#include <functional>
#include <string>

#include "analysiscore/SymmetryAnalysis.h"
#include "analysisscene/SymmetryDrawing.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QObject;
class QSpinBox;
class QWidget;

namespace zx::analysis {

class TSymmetryRows {
 public:
  // The rows on `panel`, hidden, each with help context `helpContext`. `boxClicked` gets the
  // box number (2..16), `spinChanged` the spin edit number (1..13); `spinFilter`, when given,
  // watches every spin edit and its line edit (property "spinNumber").
  TSymmetryRows(QWidget* panel, int helpContext, std::function<void(int box)> boxClicked,
                std::function<void(int spin)> spinChanged, QObject* spinFilter = nullptr);

  // Row r (1..15): the label(s), count edit, draw box and index spin edit (rows 8, 9 none).
  QLabel* RowLabel(int row) const { return rowLabel_[static_cast<std::size_t>(row)]; }
  QLabel* RowSuffix(int row) const { return rowSuffix_[static_cast<std::size_t>(row)]; }
  QLineEdit* CountEdit(int row) const { return edit_[static_cast<std::size_t>(row)]; }
  QCheckBox* DrawBox(int row) const { return check_[static_cast<std::size_t>(row)]; }
  QSpinBox* IndexSpin(int row) const { return spin_[static_cast<std::size_t>(row)]; }
  // Spin edit 1..13, nullptr for another number.
  QSpinBox* SpinEdit(int spin) const;
  std::array<QLabel*, 4> NameLabels() const { return names_; }

  void ShowRows(bool shown);
  void ShowNames(bool shown);
  // Every count edit "0", every box unticked, every index 0.
  void ClearRows();
  // The range 0 .. max of index spin edit 1..13.
  void SetSpinRange(int spin, int max);
  // The name pieces placed from 7/10 of the panel's width (half of it for "NoSym"); a linear
  // molecule's third piece moves in under the second.
  void ShowPointGroupName(const PointGroupTexts& name, bool linear);
  // What the rows ask the scene to draw.
  std::array<SymmetryRowState, kPanelRows + 1> RowStates() const;

 private:
  QWidget* panel_;
  std::array<QLabel*, 16> rowLabel_{}, rowSuffix_{};
  std::array<QLineEdit*, 16> edit_{};
  std::array<QCheckBox*, 16> check_{};
  std::array<QSpinBox*, 16> spin_{};
  std::array<QLabel*, 4> names_{};
};

}  // namespace zx::analysis
