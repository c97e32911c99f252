/*
 * Turns columns of a grid of text cells into an x-y plot on a picture canvas, with axis labels on
 * two strip canvases, and can draw the same plot on bitmaps. ListClick picks an x column and then
 * y columns, Scale derives axis ranges and ticks from their cells, and RedrawPlot draws the y
 * columns one after another through DrawColumn. The screen path also records what it draws in
 * pointsTable and linesTable. Pixel conversion reads bounds, xSpan and ySpan, so these must be set
 * before a point is converted, and both drawing paths overwrite them.
 */
#include "plots/PlotView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>
#include <numeric>

#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "presentation/NumberForms.h"
#include "presentation/Splines.h"

namespace zx {

namespace {

// Rounding to the nearest integer, halves to even, kept inside the range of pixels.
int RoundPixel(double v) {
  // The negated test also catches NaN, which fails every comparison and would otherwise reach the
  // cast to int, where the result is undefined.
  if (!(v > -1e8)) return -100000000;
  if (v > 1e8) return 100000000;
  return static_cast<int>(std::nearbyint(v));
}

// Out of line: inlined with literal texts, gcc 12 reports a false overlap (-Wrestrict).
[[gnu::noinline]] void AssignText(std::string& cell, std::string_view text) { cell.assign(text); }

// False for an empty string as well as for one of blanks alone, since the search finds nothing in
// either.
bool HasText(const std::string& s) { return s.find_first_not_of(' ') != std::string::npos; }

// Quicksort of x (and y moved along) from lo to hi, the middle pivot.
void SortPointsByX(std::vector<double>& x, std::vector<double>& y, int lo, int hi) {
  while (lo < hi) {
    const double pivot = x[static_cast<std::size_t>((lo + hi) / 2)];
    int i = lo, j = hi;
    do {
      while (x[static_cast<std::size_t>(i)] < pivot) ++i;
      while (pivot < x[static_cast<std::size_t>(j)]) --j;
      // Equal values are swapped too, so both indices move on and the loop ends. For x = 3, 1, 2
      // the pivot is 1; the first pass swaps 3 and 1, leaving 1, 3, 2 with j below i.
      if (i <= j) {
        std::swap(x[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(j)]);
        std::swap(y[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    // The smaller side recursively, the larger in the loop: the same order, bounded depth.
    if (j - lo < hi - i) {
      if (lo < j) SortPointsByX(x, y, lo, j);
      lo = i;
    } else {
      if (i < hi) SortPointsByX(x, y, i, hi);
      hi = j;
    }
  }
}

}  // namespace

// Infinity and NaN are refused by an exception, so ranges, sorting and pixel arithmetic further on
// work with finite numbers.
double CellNumber(const std::string& text) {
  const double v = TextToFloat(text);
  if (!std::isfinite(v)) throw FloatConversionError(text);
  return v;
}

// Drops blanks that stand just before the last character, which itself stays. "ab" with three
// blanks becomes "ab" with one; a text shorter than two characters is returned unchanged.
std::string TrimInnerTrailingBlanks(std::string text) {
  while (text.size() >= 2 && text[text.size() - 2] == ' ') text.erase(text.size() - 2, 1);
  return text;
}

PlotView::PlotView(IPlotCanvas& picture, IPlotCanvas& xStrip, IPlotCanvas& yStrip)
    : picture_(picture), xStrip_(xStrip), yStrip_(yStrip) {}

// ---- set-up and mode controls ----

void PlotView::SetUp() {
  // Must come before the mode setters below: they redraw while plotActive is set, and the columns
  // and tables are not ready yet.
  plotActive = false;
  scaled = false;
  resultRow = resultColumn = 1;
  differenceMode = false;
  ui.imageToolsVisible = true;
  controls.connect = controls.multiPlots = false;
  controls.sortX = true;
  // Cells of a lone minus sign are empty.
  for (int r = 1; r < file.grid.RowCount(); ++r)
    for (int c = 1; c < file.grid.ColCount(); ++c) {
      const std::string& s = file.grid.Cell(c, r);
      // Blanks around the sign are allowed, so " - " is emptied while "-5" and "--" stay. Later
      // code skips empty cells but would try to read a lone sign as a number.
      if (!s.empty() && s.find_first_not_of(' ') != std::string::npos &&
          s.find_first_not_of(" -") == std::string::npos && std::count(s.begin(), s.end(), '-') == 1)
        file.grid.SetCell(c, r, "");
    }
  baseBounds = {0, 0, picture_.Width(), picture_.Height()};
  picture_.SetFontSize(8);
  ClearPicture();
  // Set before CheckMark, which shows this factor times 1000 as the size text, here 5.
  markSizeFactor = 0.005;
  bounds = baseBounds;
  CheckMark(MarkMode::Circle);
  CheckCurve(false);
  ui.zoomToRectangleEnabled = false;
  ClearAxisStrips();
  selectXNext = true;
  ui.instruction = " Select X ";
  picture_.SetBrush(kWhite);
  pointsTable = TDataMatrix(7, 1);
  linesTable = TDataMatrix(12, 1);
  // The new tables have no filled rows, so these counters return to zero; otherwise AddLineRow and
  // AddPointRow would leave out the constant cells.
  pointRowsFilled_ = lineRowsFilled_ = 0;
  pointRowCount = lineRowCount = lineNumber = 0;
  yColumns.clear();
  CheckMark(MarkMode::Circle);
  SetConnect(false);
  SetVert(false);
  // The flags are tested one by one, not as alternatives, so when several are set a later block
  // overrides the modes of an earlier one.
  const PlotKind& k = file.kind;
  if (k.markerPoints) {
    CheckMark(MarkMode::Point);
    SetMultiPlots(false);
  }
  if (k.markerCircles) {
    CheckMark(MarkMode::Circle);
    SetConnect(true);
  }
  if (k.mass) {
    SetVert(true);
    SizeZero();
  }
  if (k.chrom) {
    SetConnect(true);
    SizeZero();
  }
  if (k.electroChem) {
    SetConnect(true);
    SetSortX(false);
    SizeZero();
  }
}

// The text becomes 0 in every mode, but the factor changes just for circles. A factor of 0 also
// removes the margins of MarginBounds, so the plot fills the whole picture.
void PlotView::SizeZero() {
  ui.sizeText.assign(1, '0');
  if (controls.mark != MarkMode::Circle) return;
  markSizeFactor = 0;
  SizeApplied(kBlack);
}

// Besides redrawing, this makes the next ListClick choose a new x column, which ends a running
// selection of y columns.
void PlotView::SizeApplied(Rgb pen) {
  picture_.SetBrush(kWhite);
  picture_.SetPen(pen);
  selectXNext = true;
  if (plotActive) {
    ClearAxisStrips();
    RedrawPlot();
  }
}

void PlotView::CursorFromModes() {
  ui.cursor = controls.curve ? PlotCursor::Hand : PlotCursor::Cross;
}

// The size field changes its meaning with the mode: the font size for numbers, thousandths of the
// picture for circles, hidden for points. SizeEnter reads it back by the same rule.
void PlotView::CheckMark(MarkMode mode) {
  controls.mark = mode;
  ClearAxisStrips();
  picture_.SetPen(kWhite);
  switch (mode) {
    case MarkMode::Number:
      ui.exportEnabled = false;
      ui.sizeVisible = true;
      ui.sizeText = std::to_string(picture_.FontSize());
      break;
    case MarkMode::Circle:
      ui.exportEnabled = true;
      ui.sizeVisible = true;
      ui.sizeText = FormatNumber15(markSizeFactor * 1000);
      break;
    case MarkMode::Point:
      ui.exportEnabled = false;
      ui.sizeVisible = false;
      // Both calls redraw an active plot by themselves, so controls.mark has to hold the new mode
      // before they run.
      SetConnect(true);
      CheckCurve(false);
      break;
  }
  selectXNext = true;
  if (plotActive) RedrawPlot();
}

// Switching the curve on without connect keeps the flag but leaves the cursor alone; the curve is
// drawn once connect is on too.
void PlotView::CheckCurve(bool curve) {
  controls.curve = curve;
  if (!curve) ui.cursor = PlotCursor::Cross;
  else if (controls.connect) ui.cursor = PlotCursor::Hand;
  if (plotActive) RedrawPlot();
}

void PlotView::SetConnect(bool on) {
  controls.connect = on;
  CursorFromModes();
  if (plotActive) RedrawPlot();
}

void PlotView::SetVert(bool on) {
  controls.vert = on;
  CursorFromModes();
  if (plotActive) RedrawPlot();
}

void PlotView::SetCross(bool on) {
  controls.cross = on;
  if (plotActive) RedrawPlot();
}

// Blank text is kept in the field and changes nothing else, so a user can empty the field before
// typing. In circle mode "5" gives a factor of 0.005.
void PlotView::SizeEnter(const std::string& text) {
  ui.sizeText = text;
  if (!HasText(text)) return;
  if (controls.mark == MarkMode::Number) {
    picture_.SetFontSize(TextToInt(text));
  } else if (controls.mark == MarkMode::Circle) {
    const double v = CellNumber(text);
    markSizeFactor = v / 1000;
  } else {
    return;
  }
  SizeApplied(kWhite);
}

// ---- columns and scaling ----

void PlotView::ClearPicture() {
  picture_.SetPen(kBlack);
  picture_.SetBrush(kWhite);
  picture_.Rectangle(0, 0, picture_.Width(), picture_.Height());
}

void PlotView::ClearAxisStrips() {
  xStrip_.Fill(kStripColour);
  yStrip_.Fill(kStripColour);
}

void PlotView::ListClick(int item) {
  // Item 0 stands for grid column 1, because column 0 holds the row names. The last accepted item
  // is therefore ColCount() - 2.
  if (item < 0 || item + 1 >= file.grid.ColCount()) return;
  if (selectXNext) {
    ClearPicture();
    ClearAxisStrips();
    yColumns.clear();
    selectXNext = false;
    xColumn = item + 1;
    xName = file.grid.Cell(xColumn, 0);
    ui.instruction = " Select Y ";
    picture_.SetPen(kWhite);
    // Dragging a curve point edits this copy, so file.grid keeps the values it was loaded with.
    // Choosing an x column again discards earlier drags.
    work = file.grid;
    return;
  }
  // With multiPlots off one y column completes the plot and the next click starts over with x.
  // With it on, further clicks add y columns to the same x.
  if (!controls.multiPlots) {
    selectXNext = true;
    ui.instruction = " Select X ";
  }
  plotActive = true;
  yColumn = item + 1;
  yColumns.push_back(yColumn);
  // BuildPoints, LoadCurvePoints and NearestPoint skip a cell by testing for an empty string, so
  // cells of exactly ten blanks are emptied before they run.
  const std::string tenBlanks(10, ' ');
  for (int r = 1; r < file.grid.RowCount(); ++r) {
    if (file.grid.Cell(xColumn, r) == tenBlanks) file.grid.SetCell(xColumn, r, "");
    for (int c : yColumns)
      if (file.grid.Cell(c, r) == tenBlanks) file.grid.SetCell(c, r, "");
  }
  Scale();
}

// Finds one common range over all chosen y columns, so that they share the axes. scaled is cleared
// first and set at the very end: an early return or an unreadable cell leaves it false, and
// RedrawPlot then draws nothing.
void PlotView::Scale() {
  // The limits start reversed so that the first pair replaces both. Without any pair the
  // differences are about -2e30, so no message appears and the count of valid pairs stops the
  // scaling.
  double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
  int valid = 0;
  scaled = false;
  for (int r = 1; r < file.grid.RowCount(); ++r) {
    const std::string& xs = file.grid.Cell(xColumn, r);
    if (!HasText(xs)) continue;
    for (int c : yColumns) {
      const std::string& ys = file.grid.Cell(c, r);
      if (!HasText(ys)) continue;
      const double x = CellNumber(xs), y = CellNumber(ys);
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
      ++valid;
    }
  }
  // Identical values stop the scaling even when the file gives its own range, because the count is
  // zeroed before that range is looked at.
  if (std::fabs(x1 - x0) < 1e-35) {
    ShowError("Variables X are identical");
    valid = 0;
  }
  if (std::fabs(y1 - y0) < 1e-35) {
    ShowError("Variables Y are identical");
    valid = 0;
  }
  if (file.rangeFromFileX) {
    x0 = file.xMin;
    x1 = file.xMax;
  }
  if (file.rangeFromFileY) {
    y0 = file.yMin;
    y1 = file.yMax;
  }
  // At least three pairs with text in both cells are needed, counted over all y columns together.
  if (valid <= 2) return;
  const AxisTicks xt = ComputeAxisTicks(x0, x1, false);
  const AxisTicks yt = ComputeAxisTicks(y0, y1, file.kind.mass);
  // A single tick would make the lowest and highest value equal and the span zero. Both axes are
  // tested before either is stored.
  if (xt.count < 2 || yt.count < 2) return;
  xTicks = xt;
  yTicks = yt;
  // The range runs from the first tick to the last, not from the smallest to the largest value.
  // With unit 10, first 0, step 2 and count 6 it is 0 to 10 * (0 + 5 * 2) = 100.
  xMin = xt.unit * xt.first;
  xMax = xt.unit * (xt.first + (xt.count - 1) * xt.step);
  yMin = yt.unit * yt.first;
  yMax = yt.unit * (yt.first + (yt.count - 1) * yt.step);
  scaled = true;
  RedrawPlot();
}

// ---- drawing ----

int PlotView::XToPixel(double t) const {
  return RoundPixel(bounds.left + (bounds.right - bounds.left) * t);
}
// Fraction 0 falls on bounds.lower and 1 on bounds.upper. For the screen these count up from the
// bottom edge, so callers subtract the result from the height; the bitmap bounds already count
// down from the top.
int PlotView::YToPixel(double t) const {
  return RoundPixel(bounds.lower + (bounds.upper - bounds.lower) * t);
}
// Values outside the range are not clipped: their fraction is below 0 or above 1 and the pixel
// falls beyond the bounds.
PixelPoint PlotView::ToPixel(double x, double y) const {
  return {XToPixel((x - xMin) / xSpan), picture_.Height() - YToPixel((y - yMin) / ySpan)};
}

void PlotView::RedrawPlot() {
  if (!plotActive) return;
  xSpan = xMax - xMin;
  ySpan = yMax - yMin;
  // No pixel comes from a zero or non-finite span: nothing is drawn until a scaling succeeds.
  if (!scaled || !(std::isfinite(xSpan) && std::isfinite(ySpan)) || xSpan == 0 || ySpan == 0)
    return;
  // The tables are refilled from row 1 and keep their size, so the row counts, not the table
  // sizes, tell how many rows belong to the current drawing.
  pointRowCount = lineRowCount = lineNumber = 0;
  ClearPicture();
  // The strips' labels are drawn anew with the picture; over the old ones their edges would
  // thicken with every redraw (the cross hair redraws at each mouse move).
  ClearAxisStrips();
  // LoadCurvePoints has to come first, since it sets yColumn, from which DrawColumn takes its
  // points.
  for (int c : yColumns) {
    LoadCurvePoints(c);
    DrawColumn();
  }
}

void PlotView::LoadCurvePoints(int c) {
  yColumn = c;
  // Slot 0 is a filler: sorting and splines count points from 1, which is also why curvePointCount
  // is one less than the size.
  curveX.assign(1, 0.0);
  curveY.assign(1, 0.0);
  // Only the curve is drawn from them.
  const bool curve = controls.connect && controls.curve;
  for (int r = 1; curve && r < file.grid.RowCount(); ++r) {
    // Emptiness is tested in file.grid while the values come from work. The copy was made at the x
    // click, before cells of ten blanks were emptied, so it may still hold blanks there.
    if (file.grid.Cell(xColumn, r).empty() || file.grid.Cell(c, r).empty()) continue;
    curveX.push_back(CellNumber(work.Cell(xColumn, r)));
    curveY.push_back(CellNumber(work.Cell(c, r)));
  }
  curvePointCount = static_cast<int>(curveX.size()) - 1;
}

// Leaves 4.5 factors of margin, more than the circle radius of 3 factors, so a mark at the end of
// the range stays inside the picture. With factor 0.005 and width 400 the left bound is 9 and the
// right 391.
void PlotView::MarginBounds() {
  const double f = markSizeFactor;
  const double w = picture_.Width(), h = picture_.Height();
  bounds = {RoundPixel(4.5 * f * w), RoundPixel(4.5 * f * h), RoundPixel(w - 4.5 * f * w),
            RoundPixel(h - 4.5 * f * w)};
}

// Writes the current lineNumber into the row, so a caller must raise it once before the first row
// of a new line and leave it alone for the rest.
void PlotView::AddLineRow(const std::string& name, const std::string& x, const std::string& y,
                          const char* code, int colour) {
  ++lineRowCount;
  const int r = lineRowCount;
  // Row 0 is left out of the count, so row 5 needs a table of 6 rows. The table grows and is not
  // shrunk here.
  if (linesTable.RowCount() <= r) linesTable.SetRowCount(r + 1);
  // Cells are overwritten in place: their strings keep their room from one redraw to the next.
  const auto set = [&](int c, std::string_view text) { AssignText(linesTable.CellRef(c, r), text); };
  char number[24];
  set(0, name);
  set(1, std::string_view(number, static_cast<std::size_t>(std::snprintf(number, sizeof number, "%d", lineNumber))));
  set(2, x);
  set(3, y);
  set(4, code);
  set(9, std::string_view(number, static_cast<std::size_t>(std::snprintf(number, sizeof number, "%d", colour))));
  // The constant cells, once per row of the table.
  if (r > lineRowsFilled_) {
    lineRowsFilled_ = r;
    for (int c = 5; c <= 7; ++c) set(c, "");
    for (int c : {8, 10, 11}) set(c, "1");
  }
}

void PlotView::AddPointRow(const PlotPoint& p, const std::string& size, const char* colour) {
  ++pointRowCount;
  const int r = pointRowCount;
  if (pointsTable.RowCount() <= r) pointsTable.SetRowCount(r + 1);
  const std::string_view cells[7] = {NameOf(p), XTextOf(p), YTextOf(p), "1", size, colour, "1"};
  // Taken before the counter is raised, or no row would count as fresh and the constant columns 3
  // and 6 would stay unwritten.
  const bool fresh = r > pointRowsFilled_;
  pointRowsFilled_ = std::max(pointRowsFilled_, r);
  for (int c = 0; c < 7; ++c)
    if (fresh || (c != 3 && c != 6)) AssignText(pointsTable.CellRef(c, r), cells[c]);
}

// Reads file.grid and not work, so a dragged point moves the curve but not its mark. The grid row
// is kept with the point because skipped cells make the index in points differ from it.
void PlotView::BuildPoints() {
  points.clear();
  for (int r = 1; r < file.grid.RowCount(); ++r) {
    const std::string& xs = file.grid.Cell(xColumn, r);
    const std::string& ys = file.grid.Cell(yColumn, r);
    if (xs.empty() || ys.empty()) continue;
    PlotPoint p;
    p.x = CellNumber(xs);
    p.y = CellNumber(ys);
    p.row = r;
    points.push_back(std::move(p));
  }
}

void PlotView::BuildOrder() {
  const int p = static_cast<int>(points.size());
  notSortedInX = false;
  if (controls.sortX && p >= 2) {
    // The first two points set the expected direction, so data that fall throughout keep their
    // order. With x = 2, 2, 3 the first pair is not rising, the later rise counts as unsorted, and
    // the order becomes 1, 0, 2.
    const bool ascending = points[1].x > points[0].x;
    for (int i = 0; i + 1 < p && !notSortedInX; ++i)
      if ((ascending && points[i].x > points[i + 1].x) || (!ascending && points[i].x < points[i + 1].x))
        notSortedInX = true;
  }
  order.resize(static_cast<std::size_t>(p));
  std::iota(order.begin(), order.end(), 0);
  // Each place takes the smallest x not yet placed, the later point on equal x.
  if (notSortedInX)
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      const double xa = points[static_cast<std::size_t>(a)].x, xb = points[static_cast<std::size_t>(b)].x;
      // Comparing the indices on equal x leaves no ties, so the result is fixed although std::sort
      // is not stable.
      return xa < xb || (xa == xb && a > b);
    });
}

// Draws the line y = 0 from a third of a step before the second tick to a third past the last but
// one. With unit 1, first 0, step 3 and count 6 it runs from 2 to 13. Bounds and points must be
// ready.
void PlotView::DrawBaseline(const char* code) {
  ++lineNumber;
  const double xa = (xTicks.first + xTicks.step - xTicks.step / 3) * xTicks.unit;
  const double xb = (xTicks.first + (xTicks.count - 2) * xTicks.step + xTicks.step / 3) * xTicks.unit;
  const PixelPoint a = ToPixel(xa, 0), b = ToPixel(xb, 0);
  picture_.Line(a.x, a.y, b.x, b.y);
  const std::string name = points.empty() ? std::string() : NameOf(points[0]);
  AddLineRow(name, FormatNumber15(xa), "0", code, lineColourCode);
  AddLineRow(name, FormatNumber15(xb), "0", code, lineColourCode);
}

void PlotView::DrawLineGroups() {
  for (int n = 1; DrawLineGroup(n); ++n) {
  }
}

void PlotView::DrawColumn() {
  const int w = picture_.Width(), h = picture_.Height();
  // Forgets the pair drawn for the previous y column; a pair marked "all" would otherwise be
  // skipped for this one.
  lastLinePairX = lastLinePairY = 0;
  BuildPoints();
  const int p = static_cast<int>(points.size());
  if (controls.connect) {
    MarginBounds();
    picture_.SetPen(kBlack);
    if (file.kind.chrom) DrawBaseline("31");
    BuildOrder();
    if (!controls.curve && p > 0) {
      std::vector<PixelPoint> line;
      line.reserve(static_cast<std::size_t>(p));
      ++lineNumber;
      for (int k = 0; k < p; ++k) {
        // The line follows order, while points itself stays in grid order for the marks.
        const PlotPoint& q = points[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
        line.push_back(ToPixel(q.x, q.y));
        AddLineRow(NameOf(q), XTextOf(q), YTextOf(q), k == 0 ? "31" : "32", lineColourCode);
      }
      picture_.Polyline(line);
    }
  }
  if (controls.vert) {
    MarginBounds();
    picture_.SetPen(kBlack);
    DrawBaseline("31");
    for (const PlotPoint& q : points) {
      // Each vertical line gets its own number, so its foot and top form a separate line in
      // linesTable.
      ++lineNumber;
      const PixelPoint top = ToPixel(q.x, q.y), foot = ToPixel(q.x, 0);
      picture_.Line(foot.x, foot.y, top.x, top.y);
      AddLineRow(NameOf(q), XTextOf(q), "0", "31", lineColourCode);
      AddLineRow(NameOf(q), XTextOf(q), YTextOf(q), "31", lineColourCode);
    }
  }
  if (controls.connect && controls.curve) DrawSplineCurve();
  const double f = markSizeFactor;
  switch (controls.mark) {
    case MarkMode::Number: {
      const std::string count = std::to_string(p);
      // The margins now come from the text size instead of the mark size, which leaves room for
      // numbers at the edge. The points below are converted with these bounds.
      const int th = picture_.TextHeight("1"), tw = picture_.TextWidth(count);
      bounds = {tw, th, w - tw, h - th};
      DrawLineGroups();
      for (const PlotPoint& q : points) {
        const PixelPoint at = ToPixel(q.x, q.y);
        const std::string text = std::to_string(q.row);
        // Half the text size is taken off both coordinates so that the number is centred on its
        // point.
        picture_.Text(at.x - picture_.TextWidth(text) / 2, at.y - picture_.TextHeight(text) / 2, text);
        AddPointRow(q, "5", "3");
      }
      break;
    }
    case MarkMode::Circle: {
      picture_.SetPen(kBlack);
      MarginBounds();
      DrawLineGroups();
      picture_.SetBrush(kPaleYellow);
      const PixelPoint o = ToPixel(0, 0);
      if (file.kind.markerOriginRays) {
        // All rays share one number, with two rows per ray: the origin and the point.
        ++lineNumber;
        for (const PlotPoint& q : points) {
          const PixelPoint at = ToPixel(q.x, q.y);
          picture_.Line(o.x, o.y, at.x, at.y);
          AddLineRow(NameOf(q), "0", "0", "32", 8);
          AddLineRow(NameOf(q), XTextOf(q), YTextOf(q), "32", 8);
        }
      }
      const std::string size = std::to_string(RoundPixel(1000 * f));
      for (PlotPoint& q : points) {
        // The radius is 3 factors of the width between the bounds. With fraction 0.5, factor 0.005
        // and bounds 9 and 391 the circle spans 194 to 206 around 200.
        const double fx = (q.x - xMin) / xSpan, fy = (q.y - yMin) / ySpan;
        picture_.Ellipse(XToPixel(fx - 3 * f), h - YToPixel(fy - 3 * f), XToPixel(fx + 3 * f),
                         h - YToPixel(fy + 3 * f));
        q.px = XToPixel(fx);
        q.py = h - YToPixel(fy);
        AddPointRow(q, size, "8");
      }
      picture_.SetBrush(kWhite);
      break;
    }
    case MarkMode::Point: {
      picture_.SetPen(kBlack);
      MarginBounds();
      DrawLineGroups();
      const std::string size = std::to_string(RoundPixel(1000 * f));
      for (PlotPoint& q : points) {
        const PixelPoint at = ToPixel(q.x, q.y);
        q.px = at.x;
        q.py = at.y;
        AddPointRow(q, size, "8");
      }
      break;
    }
  }
  // With several columns the labels of the one before are wiped first, so they are not written
  // over each other and the strip names the last column drawn.
  if (controls.multiPlots) ClearAxisStrips();
  DrawXTicks();
  DrawYTicks();
  xStrip_.Text(0, stripHeight / 2,
               "Axis x: " + file.grid.Cell(xColumn, 0) + "   Axis y: " + file.grid.Cell(yColumn, 0));
  if (controls.cross) DrawCross();
}

// Drawn after the column's marks and ticks, at the position last stored by MouseMove. The pen goes
// back to black for what follows.
void PlotView::DrawCross() {
  const int s = picture_.Width();
  picture_.SetPen(kCrossColour);
  picture_.Line(crossX, 1, crossX, s - 1);
  picture_.Line(1, crossY, s - 1, crossY);
  picture_.SetPen(kBlack);
}

void PlotView::DrawXTicks() {
  const int h = picture_.Height();
  // The first and last tick are left out, as they lie on the ends of the range that Scale
  // computed.
  for (int i = 1; i <= xTicks.count - 2; ++i) {
    const double value = TickValue(xTicks, i);
    const int p = XToPixel((value - xMin) / xSpan);
    // Zooming and shifting move xMin and xMax but keep xTicks, so a tick can lie outside the
    // visible part.
    if (!(bounds.left < p && p < bounds.right)) continue;
    // Multiplying before dividing keeps the integer result: a height of 400 gives marks of 8
    // pixels, whereas 2 / 100 alone would be 0.
    picture_.Line(p, h, p, h - h * 2 / 100);
    picture_.Line(p, 0, p, h * 2 / 100);
    const std::string label = FormatTickLabel(value);
    xStrip_.Text(p - xStrip_.TextWidth(label) / 2, h / 100, label);
  }
}

void PlotView::DrawYTicks() {
  const int h = picture_.Height(), s = picture_.Width();
  for (int i = 1; i <= yTicks.count - 2; ++i) {
    const double value = TickValue(yTicks, i);
    const int q = h - YToPixel((value - yMin) / ySpan);
    if (!(bounds.lower < q && q < bounds.upper)) continue;
    picture_.Line(0, q, s * 2 / 100, q);
    picture_.Line(s, q, s - s * 2 / 100, q);
    const std::string label = FormatTickLabel(value);
    yStrip_.Text(1, q - yStrip_.TextHeight(label) / 2, label);
  }
}

// Finds the n-th match among neighbouring columns of file.lines, where rows 1 to 3 say which is X
// or Y and which grid columns they belong to. "all" in both cells fits every plot; otherwise the
// numbers must equal xColumn and yColumn.
std::optional<std::pair<int, int>> PlotView::FindLinePair(int n) const {
  const TDataMatrix& g = file.lines;
  if (g.Cell(0, 0) != "LINE") return std::nullopt;
  const auto matches = [](const std::string& cell, int column) {
    const std::optional<double> v = TryTextToFloat(cell);
    return v && *v == column;
  };
  // The found columns stay set while the search moves on, so one pair can be counted again at
  // later positions. DrawLineGroup deals with such repeats.
  int xc = 0, yc = 0, found = 0;
  for (int c = 1; c <= g.ColCount() - 2; ++c) {
    const std::string& r2 = g.Cell(c, 2);
    const std::string& r3 = g.Cell(c + 1, 3);
    if (r2 == "all" && r3 == "all") {
      if (g.Cell(c, 1) == "X" && g.Cell(c + 1, 1) == "Y") {
        xc = c;
        yc = c + 1;
      } else {
        xc = c + 1;
        yc = c;
      }
    } else if (r2 != "all" && r3 != "all") {
      if (matches(r2, xColumn) && matches(r3, yColumn)) {
        if (g.Cell(c, 1) == "X") xc = c;
        if (g.Cell(c + 1, 1) == "Y") yc = c + 1;
      }
    }
    if (xc != 0 && yc != 0 && xc != yc && ++found == n) return std::make_pair(xc, yc);
  }
  return std::nullopt;
}

bool PlotView::DrawLineGroup(int n) {
  const std::optional<std::pair<int, int>> pair = FindLinePair(n);
  if (!pair) return false;
  const auto [xc, yc] = *pair;
  // One equal column is enough to skip, and true keeps the search going. For columns X, Y, X, Y
  // all marked "all" the pairs are (1,2), (3,2) and (3,4); the middle one shares its y column with
  // the first and is passed over.
  if (xc == lastLinePairX || yc == lastLinePairY) return true;
  lastLinePairX = xc;
  lastLinePairY = yc;
  const std::string& colour = file.lines.Cell(xc, 4);
  // Another text than these four leaves the pen and lineColourCode as they were.
  if (colour == "0") {
    picture_.SetPen(kBlack);
    lineColourCode = 8;
  } else if (colour == "1") {
    picture_.SetPen({0, 0, 255});
    lineColourCode = 4;
  } else if (colour == "2") {
    picture_.SetPen({0, 128, 0});
    lineColourCode = 5;
  } else if (colour == "4") {
    picture_.SetPen({255, 0, 0});
    lineColourCode = 3;
  }
  DrawLinePair(xc, yc, false, [this](const std::vector<PixelPoint>& line) { picture_.Polyline(line); });
  picture_.SetPen(kBlack);
  return true;
}

void PlotView::DrawLinePair(int xc, int yc, bool onBitmap,
                            const std::function<void(const std::vector<PixelPoint>&)>& draw) {
  const TDataMatrix& g = file.lines;
  // Row 0 holds the last row to read. It is capped at the table's end, and text that is no number
  // counts as 0, so nothing is drawn.
  const int count = std::min(TryTextToInt(g.Cell(xc, 0)).value_or(0), g.RowCount() - 1);
  std::vector<PixelPoint> line;
  for (int r = 5; r <= count; ++r) {
    const std::string& xs = g.Cell(xc, r);
    // Such a row ends the current line and starts another. With a count of 9 and the marker in row
    // 7, rows 5 and 6 form one line and rows 8 and 9 the next.
    if (xs.compare(0, 7, "NewLine") == 0) {
      if (!line.empty()) draw(line);
      line.clear();
      continue;
    }
    const std::string& ys = g.Cell(yc, r);
    const double x = CellNumber(xs), y = CellNumber(ys);
    if (onBitmap) {
      line.push_back(BitmapPixel(x, y));
      continue;
    }
    // Numbered at the first point rather than at the marker, so markers in succession use up no
    // numbers.
    if (line.empty()) ++lineNumber;
    line.push_back(ToPixel(x, y));
    AddLineRow("", xs, ys, "12", lineColourCode);
  }
  // The last line has no marker after it and must be drawn here.
  if (!line.empty()) draw(line);
}

// Fills 101 points of the spline through the curve points and returns false when there is none or
// the spline fails. It needs LoadCurvePoints to have run with connect and curve on, and sorts
// copies, so curveX and curveY keep grid order.
bool PlotView::SplineCurvePoints(bool sortedMessage, double (&px)[101], double (&py)[101]) {
  int n = curvePointCount;
  if (n < 1) return false;
  std::vector<double> x = curveX, y = curveY;
  SortPointsByX(x, y, 1, n);
  // Points of nearly equal x become one point at their mean.
  std::vector<double> ox(1, 0.0), oy(1, 0.0);
  double sx = x[1], sy = y[1];
  int members = 1;
  for (int k = 1; k <= n - 1; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    // A spline needs distinct x values, so a gap of up to one percent of the larger x joins two
    // points. For x = 100, 100.5, 110 the first gap is below 1.005 and gives 100.25; the second,
    // 9.5, exceeds 1.1 and starts a new group.
    if (x[uk + 1] - x[uk] > std::fabs(x[uk + 1]) / 100) {
      ox.push_back(sx / members);
      oy.push_back(sy / members);
      sx = x[uk + 1];
      sy = y[uk + 1];
      members = 1;
    } else {
      sx += x[uk + 1];
      sy += y[uk + 1];
      ++members;
    }
  }
  const auto un = static_cast<std::size_t>(n);
  // The loop stores a group when the next one begins, so the last is still open here. If it is the
  // sole group its mean is stored, otherwise the last point itself.
  if (ox.size() == 1) {
    ox.push_back(sx / members);
    oy.push_back(sy / members);
  } else if (x[un] - ox.back() > std::fabs(x[un]) / 100) {
    ox.push_back(x[un]);
    oy.push_back(y[un]);
  }
  n = static_cast<int>(ox.size()) - 1;
  std::vector<double> c(ox.size(), 0.0);
  std::uint8_t error = 0;
  SplineSetup(n, ox.data(), oy.data(), 1, 0.0, 1, 0.0, c.data(), error);
  // The bitmap path passes false and then gets the general message with the error number instead.
  if (error == 3 && sortedMessage) {
    ShowError(" Data are not sorted in x-axis ");
    return false;
  }
  if (error != 0) {
    ShowError("Error in calculation of Splines No " + std::to_string(error));
    return false;
  }
  SplineEvaluator spline(n, ox.data(), oy.data(), c.data());
  if (spline.Error() != 0) {
    ShowError("Error in calculation of Splines No " + std::to_string(spline.Error()));
    return false;
  }
  const double x1 = ox[1], xn = ox[static_cast<std::size_t>(n)];
  for (int j = 0; j <= 100; ++j) {
    // The curve is sampled at 100 equal steps from the first to the last x: from 0 to 50, j = 10
    // gives 5.
    px[j] = j == 0 ? x1 : x1 + j * (xn - x1) / 100;
    py[j] = spline.Value(px[j]);
  }
  return true;
}

void PlotView::DrawSplineCurve() {
  double px[101], py[101];
  if (!SplineCurvePoints(true, px, py)) return;
  // Raised after the curve has been computed, so a failed spline uses no line number.
  ++lineNumber;
  std::vector<PixelPoint> line;
  line.reserve(101);
  for (int j = 0; j <= 100; ++j) {
    AddLineRow("", FormatNumber15(px[j]), FormatNumber15(py[j]), j == 0 ? "21" : "22", lineColourCode);
    line.push_back(ToPixel(px[j], py[j]));
  }
  picture_.Polyline(line);
}

// ---- the print and copy bitmaps ----

namespace {

// Points joined by segments, one from each point to the next.
void DrawSegments(IPlotCanvas& canvas, const std::vector<PixelPoint>& points) {
  // Starts at the second point, so an empty or single-point line draws nothing.
  for (std::size_t k = 1; k < points.size(); ++k)
    canvas.Line(points[k - 1].x, points[k - 1].y, points[k].x, points[k].y);
}

}  // namespace

// Here lower is the larger pixel, because the values count from the top edge, and BitmapPixel
// needs no subtraction from the height. With factor 0.005 and side 2000 the margin is 45, so y
// runs from 1955 at the bottom to 45 at the top.
void PlotView::BitmapBounds(int side) {
  const double m = 4.5 * markSizeFactor * side;
  bounds = {RoundPixel(m), RoundPixel(side - m), RoundPixel(side - m), RoundPixel(m)};
}

PixelPoint PlotView::BitmapPixel(double x, double y) const {
  return {XToPixel((x - xMin) / xSpan), YToPixel((y - yMin) / ySpan)};
}

// Leaves the tables and the screen picture alone and does not clear the bitmaps. It does overwrite
// bounds, points, order and yColumn, so pixel positions fit the screen again after the next screen
// redraw has set the bounds.
void PlotView::RedrawPlot(const PlotBitmaps& bitmaps) {
  if (!plotActive) return;
  xSpan = xMax - xMin;
  ySpan = yMax - yMin;
  if (!scaled || !(std::isfinite(xSpan) && std::isfinite(ySpan)) || xSpan == 0 || ySpan == 0)
    return;
  for (int c : yColumns) {
    LoadCurvePoints(c);
    DrawColumnOnBitmap(bitmaps);
  }
}

bool PlotView::DrawLineGroupOnBitmap(const PlotBitmaps& bitmaps, int n) {
  const std::optional<std::pair<int, int>> pair = FindLinePair(n);
  if (!pair) return false;
  DrawLinePair(pair->first, pair->second, true,
               [&](const std::vector<PixelPoint>& line) { DrawSegments(bitmaps.PlotBitmap, line); });
  return true;
}

void PlotView::DrawSplineCurveOnBitmap(const PlotBitmaps& bitmaps) {
  double px[101], py[101];
  if (!SplineCurvePoints(false, px, py)) return;
  std::vector<PixelPoint> line;
  line.reserve(101);
  for (int j = 0; j <= 100; ++j) line.push_back(BitmapPixel(px[j], py[j]));
  DrawSegments(bitmaps.PlotBitmap, line);
}

void PlotView::DrawColumnOnBitmap(const PlotBitmaps& bitmaps) {
  IPlotCanvas& plot = bitmaps.PlotBitmap;
  // The width serves as the height too, so the plot bitmap is taken to be square.
  const int side = plot.Width();
  const auto lineGroups = [&] {
    for (int n = 1; DrawLineGroupOnBitmap(bitmaps, n); ++n) {
    }
  };
  BuildPoints();
  if (controls.connect) {
    BitmapBounds(side);
    lineGroups();
    BuildOrder();
    if (!controls.curve) {
      std::vector<PixelPoint> line;
      line.reserve(points.size());
      for (int k : order) {
        const PlotPoint& q = points[static_cast<std::size_t>(k)];
        line.push_back(BitmapPixel(q.x, q.y));
      }
      DrawSegments(plot, line);
    }
  }
  if (controls.vert) {
    BitmapBounds(side);
    plot.SetPen(kBlack);
    const double xa = (xTicks.first + xTicks.step - xTicks.step / 3) * xTicks.unit;
    const double xb = (xTicks.first + (xTicks.count - 2) * xTicks.step + xTicks.step / 3) * xTicks.unit;
    const PixelPoint a = BitmapPixel(xa, 0), b = BitmapPixel(xb, 0);
    plot.Line(a.x, a.y, b.x, b.y);
    for (const PlotPoint& q : points) {
      const PixelPoint top = BitmapPixel(q.x, q.y), foot = BitmapPixel(q.x, 0);
      plot.Line(foot.x, foot.y, top.x, top.y);
    }
  }
  if (controls.connect && controls.curve) DrawSplineCurveOnBitmap(bitmaps);
  const double f = markSizeFactor;
  switch (controls.mark) {
    case MarkMode::Number: {
      BitmapBounds(side);
      lineGroups();
      // The font grows with the bitmap: side 2000 against a picture height of 400 turns size 8
      // into 40.
      plot.SetFontSize(RoundPixel(static_cast<double>(side) / picture_.Height() * picture_.FontSize()));
      for (const PlotPoint& q : points) {
        const PixelPoint at = BitmapPixel(q.x, q.y);
        const std::string text = std::to_string(q.row);
        plot.Text(at.x - plot.TextWidth(text) / 2, at.y - plot.TextHeight(text) / 2, text);
      }
      break;
    }
    case MarkMode::Circle: {
      plot.SetPen(kBlack);
      BitmapBounds(side);
      lineGroups();
      plot.SetBrush(kWhite);
      if (file.kind.markerOriginRays) {
        const PixelPoint o = BitmapPixel(0, 0);
        for (const PlotPoint& q : points) {
          const PixelPoint at = BitmapPixel(q.x, q.y);
          plot.Line(o.x, o.y, at.x, at.y);
        }
      }
      for (const PlotPoint& q : points) {
        const double fx = (q.x - xMin) / xSpan, fy = (q.y - yMin) / ySpan;
        plot.Ellipse(XToPixel(fx - 3 * f), YToPixel(fy - 3 * f), XToPixel(fx + 3 * f), YToPixel(fy + 3 * f));
      }
      break;
    }
    case MarkMode::Point:
      BitmapBounds(side);
      lineGroups();
      break;
  }
  plot.SetFontSize(24);
  DrawXTicksOnBitmap(bitmaps);
  DrawYTicksOnBitmap(bitmaps);
}

void PlotView::DrawXTicksOnBitmap(const PlotBitmaps& bitmaps) {
  IPlotCanvas& plot = bitmaps.PlotBitmap;
  IPlotCanvas& page = bitmaps.PageBitmap;
  const int s = plot.Width();
  for (int i = 1; i <= xTicks.count - 2; ++i) {
    const double value = TickValue(xTicks, i);
    const int p = XToPixel((value - xMin) / xSpan);
    if (!(bounds.left < p && p < bounds.right)) continue;
    plot.Line(p, s, p, s - s * 2 / 100);
    plot.Line(p, 0, p, s * 2 / 100);
    const std::string label = FormatTickLabel(value);
    // Marks go on the plot bitmap but labels on the page, so the plot's offset on the page is
    // added. With side 2000 and PageTop 100 the label starts at 2000 + 100 + 40 = 2140, just below
    // the plot.
    page.Text(p + bitmaps.PageLeft - page.TextWidth(label) / 2, s + bitmaps.PageTop + s * 2 / 100, label);
  }
}

void PlotView::DrawYTicksOnBitmap(const PlotBitmaps& bitmaps) {
  IPlotCanvas& plot = bitmaps.PlotBitmap;
  IPlotCanvas& page = bitmaps.PageBitmap;
  const int s = plot.Width();
  for (int i = 1; i <= yTicks.count - 2; ++i) {
    const double value = TickValue(yTicks, i);
    const int q = YToPixel((value - yMin) / ySpan);
    // The reverse of the screen test, since the bitmap bounds have upper as the smaller pixel.
    if (!(bounds.upper < q && q < bounds.lower)) continue;
    plot.Line(0, q, s * 2 / 100, q);
    plot.Line(s, q, s - s * 2 / 100, q);
    const std::string label = FormatTickLabel(value);
    // The label begins 13 percent of the side to the left of the plot: with side 2000 and PageLeft
    // 300 that is 300 - 260 = 40.
    page.Text(bitmaps.PageLeft - s * 13 / 100, q + bitmaps.PageTop - page.TextHeight(label) / 2, label);
  }
}

// ---- mouse ----

std::optional<std::pair<int, int>> PlotView::NearestPoint(int x, int y) const {
  double best = 1e30;
  std::optional<std::pair<int, int>> hit;
  for (int c : yColumns)
    for (int r = 1; r < file.grid.RowCount(); ++r) {
      const std::string& xs = file.grid.Cell(xColumn, r);
      const std::string& ys = file.grid.Cell(c, r);
      if (xs.empty() || ys.empty()) continue;
      const PixelPoint p = ToPixel(CellNumber(xs), CellNumber(ys));
      const double dx = x - p.x, dy = y - p.y;
      const double d = dx * dx + dy * dy;
      // Squared distances suffice for comparing, and the strict test keeps the first of equally
      // near points.
      if (d < best) {
        best = d;
        hit = std::make_pair(c, r);
      }
    }
  return hit;
}

PlotLabel PlotView::PlaceLabel(const std::string& text, int x, int y) {
  PlotLabel label;
  label.text = text;
  label.width = picture_.TextWidth("  " + text + std::string(19, ' '));
  const double f = markSizeFactor;
  // The label goes to the side with more room. With factor 0.005 the gap is 7.5 pixels: at width
  // 400 and label width 80, x = 300 puts its left edge at 212 and x = 100 at 108.
  label.left = x > picture_.Width() / 2 ? RoundPixel(x - label.width - 1500 * f)
                                        : RoundPixel(1500 * f + x);
  label.top = y - YToPixel(1.5 * f);
  return label;
}

// The left button picks the nearest point and returns its label or, in curve mode, starts a drag
// without one. Other buttons start a rubber band or, in difference mode, return the distance
// between two row names.
std::optional<PlotLabel> PlotView::MouseDown(MouseButton button, int x, int y) {
  if (button == MouseButton::Left) {
    if (!plotActive || !scaled) return std::nullopt;
    rubberBandActive = false;
    curveDragActive = false;
    xSpan = xMax - xMin;
    ySpan = yMax - yMin;
    const std::optional<std::pair<int, int>> hit = NearestPoint(x, y);
    if (!hit) return std::nullopt;
    const auto [c, r] = *hit;
    const std::string row = TrimInnerTrailingBlanks(file.grid.Cell(0, r));
    const std::string text = TrimInnerTrailingBlanks(file.grid.Cell(c, 0)) + "_" + row;
    // Kept for difference mode, where a later click with another button subtracts that row's name
    // from this one.
    lastRowName = row;
    resultRow = r;
    resultColumn = c;
    // The first search chose the column by full distance; this one chooses the row by horizontal
    // distance alone, so the curve can be grabbed above or below a point.
    if (controls.curve) {
      yColumn = c;
      int best = -1, index = 0;
      double bestDistance = 0;
      for (int rr = 1; rr < file.grid.RowCount(); ++rr) {
        const std::string& xs = file.grid.Cell(xColumn, rr);
        if (xs.empty() || file.grid.Cell(c, rr).empty()) continue;
        // Counts rows with both cells filled, as LoadCurvePoints does, so dragIndex is the point's
        // place in curveX.
        ++index;
        const double d = std::fabs(static_cast<double>(x - XToPixel((CellNumber(xs) - xMin) / xSpan)));
        if (best < 0 || d < bestDistance) {
          best = rr;
          bestDistance = d;
          dragIndex = index;
        }
      }
      dragRow = best;
      curveDragActive = best > 0;
      return std::nullopt;
    }
    return PlaceLabel(text, x, y);
  }
  RedrawPlot();
  if (!differenceMode) {
    rubberBandActive = true;
    rectStartX = rectEndX = x;
    rectStartY = rectEndY = y;
    // An inverting pen restores the picture when the same rectangle is drawn twice, which is how
    // the band is moved and removed.
    picture_.SetPen(kBlack, PenStyle::Dot, PenMode::Invert);
    picture_.SetBrush(kWhite, true);
    return std::nullopt;
  }
  if (!plotActive || !scaled) return std::nullopt;
  picture_.SetPen(kBlack);
  const std::optional<std::pair<int, int>> hit = NearestPoint(x, y);
  if (!hit) return std::nullopt;
  const auto [c, r] = *hit;
  const std::string row = TrimInnerTrailingBlanks(file.grid.Cell(0, r));
  // The row names themselves must be numbers: "120" and "95" give 25.
  const double difference = std::fabs(CellNumber(lastRowName) - CellNumber(row));
  resultRow = r;
  resultColumn = c;
  return PlaceLabel(FormatTickLabel(difference), x, y);
}

void PlotView::RubberBandRectangle(int x2, int y2) {
  picture_.Rectangle(rectStartX, rectStartY, x2, y2);
}

void PlotView::MouseMove(int x, int y) {
  if (controls.cross) {
    crossX = x;
    crossY = y;
    RedrawPlot();
    if (rubberBandActive) {
      // The redraw left the pen solid: the band is drawn anew in its own pen.
      picture_.SetPen(kBlack, PenStyle::Dot, PenMode::Invert);
      picture_.SetBrush(kWhite, true);
      // The redraw has wiped the band, and equal start and end mean that none is on the picture.
      // Without this the next step would invert the old rectangle and make it visible again.
      rectEndX = rectStartX;
      rectEndY = rectStartY;
    }
  }
  if (rubberBandActive && (x != rectEndX || y != rectEndY)) {
    // Drawing the old rectangle a second time removes it before the new one appears.
    if (rectEndX != rectStartX || rectEndY != rectStartY) RubberBandRectangle(rectEndX, rectEndY);
    RubberBandRectangle(x, y);
    rectEndX = x;
    rectEndY = y;
  }
  // Turns the mouse height back into a y value, and the test for unequal bounds avoids a division
  // by zero. With bounds 9 and 391, y = 200 is half way, so a range of 0 to 100 gives 50.
  if (curveDragActive && bounds.upper != bounds.lower) {
    const double value =
        yMin + (1 - static_cast<double>(y - bounds.lower) / (bounds.upper - bounds.lower)) * (yMax - yMin);
    // Written to work, from which LoadCurvePoints reads, so the redraw bends the curve at once.
    work.SetCell(resultColumn, dragRow, FormatNumber15(value));
    RedrawPlot();
  }
}

// True for the left button. For the others the inverted band is removed and replaced by a solid
// outline, and its corners stay stored for ZoomToRectangle.
bool PlotView::MouseUp(MouseButton button) {
  curveDragActive = false;
  if (button == MouseButton::Left) return true;
  if (rubberBandActive) {
    rubberBandActive = false;
    if (rectEndX != rectStartX || rectEndY != rectStartY) RubberBandRectangle(rectEndX, rectEndY);
    picture_.SetPen(kBlack);
    picture_.SetBrush(kWhite);
    picture_.Polyline({{rectStartX, rectStartY}, {rectStartX, rectEndY}, {rectEndX, rectEndY},
                       {rectEndX, rectStartY}, {rectStartX, rectStartY}});
    // A band without width or height does not zoom.
    ui.zoomToRectangleEnabled = rectEndX != rectStartX && rectEndY != rectStartY;
  }
  return false;
}

void PlotView::DoubleClick() {
  differenceMode = !differenceMode;
  ui.imageToolsVisible = !differenceMode;
}

// ---- view controls ----

void PlotView::StepRange(double& lo, double& hi, int loSign, int hiSign) {
  // The upper end moves by the span as the lower end's step left it.
  lo = lo + loSign * (hi - lo) * zoomStep;
  // From 0 to 100 with a zoomStep of 0.1, signs 1 and 1 give 10 and 100 + 9 = 109, while 1 and -1
  // give 10 and 91.
  hi = hi + hiSign * (hi - lo) * zoomStep;
}

// A sign of 0 for the lower end leaves that axis as it is. The ticks are not recomputed, so after
// a step the old tick values appear at new places.
void PlotView::StepView(int xLo, int xHi, int yLo, int yHi) {
  if (xLo != 0) StepRange(xMin, xMax, xLo, xHi);
  if (yLo != 0) StepRange(yMin, yMax, yLo, yHi);
  ClearAxisStrips();
  RedrawPlot();
}

// A negative sign lowers an end and a positive one raises it, so opposite signs change the span.
// With equal signs both ends move the same way, and raising the range moves the points left or
// down.
void PlotView::ZoomOut() { StepView(-1, 1, -1, 1); }
void PlotView::ZoomIn() { StepView(1, -1, 1, -1); }
void PlotView::ShiftXDown() { StepView(1, 1, 0, 0); }
void PlotView::ShiftXUp() { StepView(-1, -1, 0, 0); }
void PlotView::ShiftYDown() { StepView(0, 0, 1, 1); }
void PlotView::ShiftYUp() { StepView(0, 0, -1, -1); }

void PlotView::ZoomToRectangle() {
  const int x1 = std::min(rectStartX, rectEndX), x2 = std::max(rectStartX, rectEndX);
  // Pixels count from the top, so the larger y is the bottom of the rectangle and belongs to the
  // new yMin.
  const int y1 = std::max(rectStartY, rectEndY), y2 = std::min(rectStartY, rectEndY);
  if (x1 == x2 || y1 == y2) return;
  const double w = picture_.Width(), h = picture_.Height();
  const double sx = xMax - xMin, sy = yMax - yMin;
  // The upper end is computed first because both formulas need the old xMin. With width 400 and a
  // range of 0 to 100, a band from 100 to 300 gives 75 and then 25.
  xMax = xMin + x2 * sx / w;
  xMin = xMin + x1 * sx / w;
  yMax = yMin + (h - y2) * sy / h;
  yMin = yMin + (h - y1) * sy / h;
  ClearAxisStrips();
  RedrawPlot();
  ui.zoomToRectangleEnabled = false;
}

// plotActive stays as it is, but with no y columns left a later redraw produces just an empty
// picture.
void PlotView::Clear() {
  ui.instruction = " Select X ";
  selectXNext = true;
  yColumns.clear();
  ClearPicture();
}

}  // namespace zx
