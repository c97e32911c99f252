/*
 * Turns a matrix of curves and its axis ranges into the line-by-line text of a plot document. The
 * ranges are first widened to round tick positions, and the caller's ranges are overwritten with
 * them, so all later coordinates follow the widened axes. The curves then become one table of line
 * points, followed by the layout numbers and two axis titles in RTF. Values carry no labels, so
 * their order and number are the format.
 */
#include "maincore/WaveExport.h"

#include <cmath>
#include <vector>

#include "presentation/NumberForms.h"

namespace zx {

// The range is scaled by a power of ten so that one step table serves all sizes. For 200 to 700
// the unit is 100 and the scaled range 5, giving step 1, first tick 1 and 8 ticks: 100 to 800.
WaveAxisTicks NiceAxisTicks(double max, double min) {
  if (!std::isfinite(max) || !std::isfinite(min)) return {0, 1, 1, 2};
  double r = max - min;
  if (!(r > 0) || !std::isfinite(r)) {
    // A single value: a range of a tenth of it (or 1) on each side.
    const double half = min != 0 ? std::fabs(min) / 10 : 1;
    // Equal limits of 5 become 4.5 to 5.5; limits given in reverse are also put in order here.
    const double hi = std::fmax(max, min) + half, lo = std::fmin(max, min) - half;
    if (!(hi - lo > 0) || !std::isfinite(hi - lo)) return {0, 1, 1, 2};
    max = hi;
    min = lo;
    r = max - min;
  }
  const double lg = std::log10(r);
  // trunc rounds toward zero, so below 1 the logarithm is lowered by one first: 0.5 gives -1.301,
  // then -1, and a scaled range of 5.
  const double e = std::trunc(r >= 1 ? lg : lg - 1);
  const double u = std::pow(10.0, e);
  const double f = r / u;
  const double step = f > 8 ? 2 : f > 4 ? 1 : f <= 1.6 ? 0.2 : 0.5;
  const double h = min / u;
  double first = std::nearbyint(h);
  while (first >= h - step / 2) first -= step;
  int n = 0;
  // Ticks are added until the last lies more than half a step above the maximum; the cap of 255
  // ends the loop in any case.
  do {
    ++n;
  } while (!((n - 1) * step + first - max / u > step / 2) && n < 255);
  return {first, step, u, n};
}

namespace {

void Line(std::string& out, std::string_view text) {
  out += text;
  out += "\r\n";
}

// The title is inserted unescaped, so it must hold no backslash or brace.
std::string TitleRtf(std::string_view title) {
  return std::string(
             "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss\\fcharset238"
             "{\\*\\fname Arial;}Arial CE;}}{\\colortbl\\red0\\green0\\blue0;}\\deflang1029\\pard"
             "\\plain\\f0\\fs14 ") +
         std::string(title) + "\\par }";
}

}  // namespace

std::string WavePresentationText(const TDataMatrix& display, CurveRanges& ranges,
                                 std::string_view mode, std::string_view fileName,
                                 int screenWidth) {
  const bool infrared = mode == "HPired";
  const WaveAxisTicks tx = NiceAxisTicks(ranges.xmax, ranges.xmin);
  // The x limits are rounded to whole numbers, while the y limits keep their fractions.
  ranges.xmin = static_cast<int>(std::nearbyint(tx.unit * tx.first));
  ranges.xmax = static_cast<int>(std::nearbyint(((tx.count - 1) * tx.step + tx.first) * tx.unit));
  const WaveAxisTicks ty = NiceAxisTicks(ranges.ymax, ranges.ymin);
  ranges.ymin = ty.unit * ty.first;
  ranges.ymax = ((ty.count - 1) * ty.step + ty.first) * ty.unit;

  // The lines table: a row for column 1 and one for every column, for every curve; two base
  // lines; one empty row.
  std::vector<std::vector<std::string>> lines;
  // Row 0 holds names and row 1 the x values, so curve k is in row k + 1.
  const int curves = std::max(0, display.RowCount() - 2);
  const int lastCol = display.ColCount() - 1;
  for (int k = 1; k <= curves; ++k) {
    auto add = [&](int c) {
      lines.push_back({display.Cell(c, 0), std::to_string(k), display.Cell(c, 1),
                       display.Cell(c, k + 1), "12", "", "", "", "1", "8", "1", "1"});
    };
    add(1);
    for (int c = 1; c <= lastCol; ++c) add(c);
  }
  for (int c : {1, lastCol})
    lines.push_back({"Base Line", std::to_string(curves + 1), display.Cell(c, 1), "0", "12", "",
                     "", "", "1", "3", "1", "1"});
  // Counts are one above the rows written, as in the empty tables: 2 curves over 3 columns give 8
  // rows, 2 base lines and the empty row, so 12.
  const int lineRowCount = static_cast<int>(lines.size()) + 2;

  // A screen width of 1024 gives w = 634, a = 76, b = 558 and k = 20.
  const int w = screenWidth * 620 / 1000;
  const int a = static_cast<int>(std::nearbyint(w * 12 / 100.0));
  const int b = static_cast<int>(std::nearbyint(w * 88 / 100.0));
  const int k = w / 31;
  std::string out;
  Line(out, "From Plot " + std::string(fileName));
  for (int v : {0, lineRowCount - 1, 0, 0, 2}) Line(out, std::to_string(v));
  Line(out, std::to_string(ranges.xmin));
  Line(out, std::to_string(ranges.xmax));
  Line(out, "12");
  Line(out, "88");
  Line(out, FormatNumber15(ranges.ymin));
  Line(out, FormatNumber15(ranges.ymax));
  Line(out, "12");
  Line(out, "88");
  for (int v : {16777215, 16777215, 0, 0, 0, 2, a, b, a, b, 16777215, a + k, b - k, a + k, b - k,
                tx.count - 1, ty.count - 1})
    Line(out, std::to_string(v));
  Line(out, "False");
  Line(out, "False");
  for (int v : {0, 0, 1, -1}) Line(out, std::to_string(v));
  Line(out, "10");
  Line(out, "0");
  Line(out, "Arial");
  for (int i = 0; i < 3; ++i) Line(out, "Rezerva");

  auto emptyTable = [&](int cols) {
    Line(out, std::to_string(cols));
    Line(out, "1");
  };
  emptyTable(7);  // pictures
  emptyTable(7);  // points
  // Negative for infrared, though the rows still have 12 cells.
  Line(out, infrared ? "-12" : "12");
  Line(out, std::to_string(lineRowCount));
  for (const auto& row : lines)
    for (const auto& cell : row) Line(out, cell);
  for (int c = 0; c < 12; ++c) Line(out, "");
  emptyTable(15);  // function lines
  emptyTable(11);  // shapes
  // Seven columns and a count of 3 for two texts; the RTF and its end mark together fill one cell.
  Line(out, "7");
  Line(out, "3");
  const double xr = ranges.xmax - ranges.xmin, yr = ranges.ymax - ranges.ymin;
  const std::string xTitle = infrared ? "ni,cm-1" : "Wavelength, nm";
  const std::string yTitle = infrared ? "Transparence, %" : "Absorbance";
  struct Text {
    double x, y;
    std::string title;
  };
  const Text texts[] = {{ranges.xmax - xr / 20, ranges.ymin - yr / 22, xTitle},
                        {ranges.xmin - xr / 7, ranges.ymax - yr / 23, yTitle}};
  for (int n = 0; n < 2; ++n) {
    Line(out, "");
    Line(out, std::to_string(n + 1));
    Line(out, FormatNumber15(texts[n].x));
    Line(out, FormatNumber15(texts[n].y));
    Line(out, TitleRtf(texts[n].title));
    Line(out, "#Konec#");
    Line(out, "1");
    Line(out, "");
  }
  return out;
}

}  // namespace zx
