/*
 * Samples a formula at kFunctionCurveRows places and keeps each curve as one block of that many
 * rows in the function-line table. Sampling yields nothing on a fault, so a caller gets a full set
 * of values to store or none. Storing and removing both update MaxFunctionLineNumber and set the
 * spin edit's limit one above it; removal relies on that number to know which blocks to move or
 * empty.
 */
#include "presentation/FormulaCurves.h"

#include <algorithm>

#include "platform/Convert.h"
#include "presentation/NumberForms.h"

namespace zx {

namespace {

// Columns 0 to 13 of a block row; column 14 holds formulas by curve number.
constexpr int kBlockColumns = 14;

}  // namespace

// Each line is ended by '#', not separated by it, so "a", "b" become "a#b#" and empty lines
// survive the way back through SplitFormulaText.
std::string JoinFormulaLines(const std::vector<std::string>& lines) {
  std::string cell;
  for (const std::string& line : lines) cell.append(line).push_back('#');
  return cell;
}

// Text behind the last '#' is dropped; "a##" gives "a" and an empty line.
std::vector<std::string> SplitFormulaText(std::string_view cell) {
  std::vector<std::string> lines;
  for (std::size_t p; (p = cell.find('#')) != std::string_view::npos; cell.remove_prefix(p + 1))
    lines.emplace_back(cell.substr(0, p));
  return lines;
}

std::optional<std::vector<double>> SampleFormula(const Formula& formula, double xBegin,
                                                 double xEnd, std::string& message) {
  const double step = (xEnd - xBegin) / kFunctionCurveRows;
  std::vector<double> y(kFunctionCurveRows);
  for (int i = 0; i < kFunctionCurveRows; ++i) {
    // Computed from i instead of by repeated adding, so rounding errors do not build up. From 0 to
    // 10 the step is 0.0001 and the last sample lies at 9.9999, one step before xEnd.
    const double x = xBegin + i * step;
    if (const FormulaFault fault = formula.Evaluate(x, y[static_cast<std::size_t>(i)]);
        fault != FormulaFault::None) {
      message = std::string(FormulaFaultMessage(fault)) + " at x = " + FormatNumber15(x);
      return std::nullopt;
    }
  }
  return y;
}

void StoreFormulaCurve(PictureModel& model, int k, double xBegin, double xEnd,
                       const std::vector<double>& y, const FormulaCurveCells& cells) {
  TextGrid& t = model.FunctionLineTable;
  const std::string number = IntToText(k);
  int p = 1;
  while (!t.Empty(1, p) && t.Cell(1, p) != number) ++p;
  // Only a new curve enlarges the table; a known number has its block overwritten. The growth must
  // come before LargestFormulaCurve, which stops at the row count.
  if (t.Empty(1, p)) t.SetRowCount(t.RowCount() + kFunctionCurveRows);
  const double step = (xEnd - xBegin) / kFunctionCurveRows;
  for (int i = 0; i < kFunctionCurveRows; ++i) {
    const int r = p + i;
    t.SetCell(0, r, cells.name);
    t.SetCell(1, r, number);
    t.SetCell(2, r, FormatNumber15(xBegin + i * step));
    t.SetCell(3, r, FormatNumber15(y[static_cast<std::size_t>(i)]));
    t.SetCell(8, r, cells.style);
    t.SetCell(9, r, cells.colour);
    t.SetCell(11, r, cells.width);
    t.SetCell(12, r, cells.xBegin);
    t.SetCell(13, r, cells.xEnd);
  }
  model.MaxFunctionLineNumber = LargestFormulaCurve(t);
  model.Controls.SpinEdit20Max = model.MaxFunctionLineNumber + 1;
}

int LargestFormulaCurve(const TextGrid& table) {
  int largest = 0;
  for (int r = 1; r < table.RowCount(); ++r)
    if (const auto n = TryTextToInt(table.Cell(1, r))) largest = std::max(largest, *n);
  return largest;
}

void RemoveFormulaCurve(PictureModel& model, int k) {
  TextGrid& t = model.FunctionLineTable;
  const int before = model.MaxFunctionLineNumber;
  int n = 0;
  for (int q = 1; q <= before; ++q) {
    if (q == k) continue;
    const int j = ++n;
    // Curves below k stay in place. Removing 2 of 3 gives curve 3 the number j = 2; since j is
    // below q, going upward reads each block before it is overwritten.
    if (j == q) continue;
    t.SetCell(14, j, std::string(t.Cell(14, q)));
    const std::string number = IntToText(j);
    const int from = FormulaCurveFirstRow(q), to = FormulaCurveFirstRow(j);
    for (int i = 0; i < kFunctionCurveRows; ++i) {
      for (int c = 0; c < kBlockColumns; ++c)
        t.SetCell(c, to + i, c == 1 ? std::string(number) : std::string(t.Cell(c, from + i)));
    }
  }
  // The rows behind the remaining curves hold no curve any more.
  for (int r = FormulaCurveFirstRow(n + 1); r <= before * kFunctionCurveRows; ++r)
    for (int c = 0; c < kBlockColumns; ++c) t.SetCell(c, r, "");
  t.SetCell(14, n + 1, "");
  model.MaxFunctionLineNumber = n;
  model.Controls.SpinEdit20Max = n + 1;
  t.SetRowCount(std::max(n * kFunctionCurveRows + 1, FormulaCurveFirstRow(k) + 1));
}

}  // namespace zx
