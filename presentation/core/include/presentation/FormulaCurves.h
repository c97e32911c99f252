#pragma once
// Formula curves in the function-line table: curve k holds the 100000 rows from
// (k - 1) * 100000 + 1; the formula of curve k, its editor lines each followed by '#', is in
// column 14 of row k.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Formula.h"
#include "presentation/PictureModel.h"

namespace zx {

inline int FormulaCurveFirstRow(int k) { return (k - 1) * kFunctionCurveRows + 1; }

// Every line followed by '#'; no lines give the empty text.
std::string JoinFormulaLines(const std::vector<std::string>& lines);
// The pieces that a '#' ends; text after the last '#' is dropped.
std::vector<std::string> SplitFormulaText(std::string_view cell);

// The formula at x = xBegin + i * (xEnd - xBegin) / 100000, i = 0 .. 99999. Nothing when it
// faults: then message is the fault and the x where it arose.
std::optional<std::vector<double>> SampleFormula(const Formula& formula, double xBegin,
                                                 double xEnd, std::string& message);

// The texts of a curve's rows besides its points.
struct FormulaCurveCells {
  std::string name, style, colour, width, xBegin, xEnd;
};
// Writes the sampled values as curve k: into the rows of curve k, or into the first rows
// without a curve number (the table then grows by 100000 rows). Then the largest curve number
// and the largest value of the curve selector follow the table.
void StoreFormulaCurve(PictureModel& model, int k, double xBegin, double xEnd,
                       const std::vector<double>& y, const FormulaCurveCells& cells);

// The largest number in column 1 (0 when none).
int LargestFormulaCurve(const TextGrid& table);

// Removes curve k: the others keep their order, numbered 1, 2, ... without a gap, with their
// formulas and rows. The table keeps the rows of the remaining curves, and those of curve k's
// block when k is shown.
void RemoveFormulaCurve(PictureModel& model, int k);

}  // namespace zx
