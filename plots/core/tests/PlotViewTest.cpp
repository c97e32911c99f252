/*
 * Drives the plot view as a user would, by list clicks, check boxes and mouse events, and checks
 * its state, the operations on recording canvases and the tables kept for export. A matrix is
 * loaded and set up first, then a click for x and one or more for y start the plot. Scaling turns
 * the data into axis limits, from which pixel positions follow; marks, lines and curves go to the
 * canvas and into the point and line tables. Later tests change limits or cells by zooming,
 * shifting and dragging.
 */
#include <gtest/gtest.h>

#include "plots/PlotView.h"
#include "plots/RecordingCanvas.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

using test::MatrixOf;
using Kind = RecordingCanvas::Kind;

// The view draws on the canvases, so they are declared, and thus constructed, before it. A test
// may call Load again to start over with the same view.
class PlotViewTest : public ::testing::Test {
 protected:
  // Columns x and y (and z), rows named by their number.
  void Load(const std::vector<std::vector<std::string>>& rows, PlotKind kind = {}) {
    view.file.grid = MatrixOf(rows);
    // Set before SetUp, which derives the presets from the kind.
    view.file.kind = kind;
    view.SetUp();
    picture.ops.clear();
  }
  // The first click picks x, the following ones y; list entry n is matrix column n + 1. The tests
  // that pass two y entries call SetMultiPlots first.
  void Plot(int x = 0, std::initializer_list<int> ys = {1}) {
    view.ListClick(x);
    for (int y : ys) view.ListClick(y);
  }
  std::vector<std::string> LineColumn(int col) const {
    std::vector<std::string> out;
    for (int r = 1; r <= view.lineRowCount; ++r) out.push_back(view.linesTable.Cell(col, r));
    return out;
  }
  void Redraw() {
    picture.ops.clear();
    view.RedrawPlot();
  }

  ScriptedMessages script;
  RecordingCanvas picture{400, 400}, xs{400, 40}, ys{40, 400};
  PlotView view{picture, xs, ys};
};

const std::vector<std::vector<std::string>> k132 = {
    {"Zuba", "x", "y"}, {"1", "1", "10"}, {"2", "3", "30"}, {"3", "2", "20"}};

TEST_F(PlotViewTest, LineOrderFollowsSortX) {
  for (bool sort : {true, false}) {
    SCOPED_TRACE(sort);
    Load(k132);
    view.SetConnect(true);
    view.SetSortX(sort);
    Plot();
    // For x of 1, 3, 2 the flag is set when sorting is on; with sorting off it stays false
    // although the data are out of order.
    EXPECT_EQ(view.notSortedInX, sort);
    EXPECT_EQ(LineColumn(2), (sort ? std::vector<std::string>{"1", "2", "3"}
                                   : std::vector<std::string>{"1", "3", "2"}));
    // 31 opens a line and 32 continues it, so one polyline of three points has a single 31.
    EXPECT_EQ(LineColumn(4), (std::vector<std::string>{"31", "32", "32"}));
    const auto lines = picture.Of(Kind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points.size(), 3u);
  }
}

TEST_F(PlotViewTest, DecreasingXIsDrawnInFileOrderAndSortedForTheCurve) {
  Load({{"Zuba", "x", "y"}, {"1", "4", "1"}, {"2", "3", "5"}, {"3", "2", "2"}, {"4", "1", "3"}});
  view.SetConnect(true);
  Plot();
  // Falling x counts as ordered, so the line keeps the file order; the curve below needs rising x
  // and runs from 1 to 4 over 101 points.
  EXPECT_FALSE(view.notSortedInX);
  EXPECT_EQ(LineColumn(2), (std::vector<std::string>{"4", "3", "2", "1"}));
  view.CheckCurve(true);
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_EQ(view.linesTable.Cell(2, 1), "1");
  EXPECT_EQ(view.linesTable.Cell(2, 101), "4");
}

TEST_F(PlotViewTest, NumberModeLeavesRoomForTheCountOfPoints) {
  std::vector<std::vector<std::string>> rows = {{"Zuba", "x", "y"}};
  for (int i = 1; i <= 250; ++i) rows.push_back({std::to_string(i), std::to_string(i), std::to_string(i % 7)});
  Load(rows);
  view.CheckMark(MarkMode::Number);
  Plot();
  EXPECT_EQ(view.bounds.left, 18);  // the width of "250"
  EXPECT_EQ(view.bounds.right, 400 - 18);
  EXPECT_EQ(view.pointRowCount, 250);
  EXPECT_EQ(view.pointsTable.Cell(5, 250), "3");
}

TEST_F(PlotViewTest, ScalingSetsAxisEndsAtTicksAndMarksSitOnTheirPixels) {
  Load({{"Zuba", "x", "y"}, {"1", "0", "0"}, {"2", "10", "5"}, {"3", "5", "10"}});
  Plot();
  // Data from 0 to 10 give ticks every 2, and the axis ends one tick beyond the data on both
  // sides.
  EXPECT_DOUBLE_EQ(view.xMin, -2);
  EXPECT_DOUBLE_EQ(view.xMax, 12);
  EXPECT_TRUE(view.scaled);
  const auto circles = picture.Of(Kind::Ellipse);
  ASSERT_EQ(circles.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const PlotPoint& p = view.points[i];
    EXPECT_EQ(p.px, view.XToPixel((p.x - view.xMin) / view.xSpan));
    // py runs against YToPixel in the 400 pixel picture, so it is 400 minus that value.
    EXPECT_EQ(p.py, 400 - view.YToPixel((p.y - view.yMin) / view.ySpan));
    EXPECT_NEAR((circles[i].points[0].x + circles[i].points[1].x) / 2.0, p.px, 0.5);
  }
  EXPECT_EQ(view.pointRowCount, 3);
  EXPECT_EQ(view.pointsTable.Cell(4, 1), "5");  // round(1000 x 0.005)
  // The x strip carries the inner tick labels and the axis caption.
  std::vector<std::string> texts;
  for (const auto& op : xs.Of(Kind::Text)) texts.push_back(op.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"0", "2", "4", "6", "8", "10", "Axis x: x   Axis y: y"}));
}

TEST_F(PlotViewTest, PresentationRowsOfVertRaysAndBaseline) {
  // Vert: the baseline and per point a stick from zero.
  Load(k132);
  view.SetVert(true);
  Plot();
  // The first two rows are the baseline; then each point, in file order, has a row at zero and one
  // at its y.
  EXPECT_EQ(LineColumn(3), (std::vector<std::string>{"0", "0", "0", "10", "0", "30", "0", "20"}));
  EXPECT_EQ(LineColumn(1), (std::vector<std::string>{"1", "1", "2", "2", "3", "3", "4", "4"}));
  // Origin rays in Circle mode.
  Load(k132, {.markerOriginRays = true});
  Plot();
  EXPECT_EQ(LineColumn(2), (std::vector<std::string>{"0", "1", "0", "3", "0", "2"}));
  EXPECT_EQ(LineColumn(9)[0], "8");
  EXPECT_EQ(picture.Of(Kind::Line).size() >= 3, true);
  // Chromatogram: a zero baseline a third of a step outside the inner ticks, then the line.
  Load({{"Zuba", "t", "s"}, {"1", "0", "1"}, {"2", "5", "3"}, {"3", "10", "2"}}, {.chrom = true});
  Plot();
  EXPECT_EQ(view.markSizeFactor, 0);
  ASSERT_GE(view.lineRowCount, 2);
  // The inner ticks run from 0 to 10 in steps of 2, so the ends are -2/3 and 10 + 2/3, written
  // with 15 digits.
  EXPECT_EQ(view.linesTable.Cell(2, 1), "-0.666666666666667");
  EXPECT_EQ(view.linesTable.Cell(2, 2), "10.6666666666667");
  // Both baseline rows carry 31; the signal's line then starts with its own 31.
  EXPECT_EQ(LineColumn(4), (std::vector<std::string>{"31", "31", "31", "32", "32"}));
}

TEST_F(PlotViewTest, FewPointsOrFailedScalingDrawNothing) {
  Load({{"Zuba", "x", "y"}, {"1", "1", "1"}, {"2", "2", "2"}});
  Plot();
  EXPECT_TRUE(picture.Of(Kind::Ellipse).empty());
  Load({{"Zuba", "x", "y"}, {"1", "1", "1"}, {"2", "1", "2"}, {"3", "1", "3"}});
  Plot();
  EXPECT_EQ(script.texts().back(), "Variables X are identical");
  // A redraw after failed scaling must stay empty too, since there are no valid limits to place
  // points by.
  Redraw();
  EXPECT_TRUE(picture.ops.empty());
}

// In difference mode the left button marks the first point and the right button the second, whose
// label is the distance of the two row names read as numbers: 512 - 400 = 112, and 1600.4 - 400 =
// 1200.4, shown as 1.2E+03.
TEST_F(PlotViewTest, DifferenceModeLabelsTheDistanceOfRowNames) {
  struct Names {
    std::string a, b, label;
  };
  for (const Names& n : {Names{"400", "512", "112"}, Names{"400", "1600.4", "1.2E+03"}}) {
    Load({{"Zuba", "x", "y"}, {n.a, "0", "0"}, {n.b, "10", "10"}, {"7", "5", "2"}});
    Plot();
    view.DoubleClick();
    EXPECT_FALSE(view.ui.imageToolsVisible);
    const PlotPoint a = view.points[0], b = view.points[1];
    const auto left = view.MouseDown(MouseButton::Left, a.px, a.py);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->text, "y_" + n.a);
    view.MouseUp(MouseButton::Left);
    const auto right = view.MouseDown(MouseButton::Right, b.px + 1, b.py);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->text, n.label);
    EXPECT_EQ(view.resultRow, 2);
    EXPECT_EQ(view.resultColumn, 2);
    view.MouseUp(MouseButton::Right);
    EXPECT_FALSE(view.ui.zoomToRectangleEnabled);  // no rectangle in difference mode
  }
}

// Both y columns have the same values, so the distances tie; the label then names the column
// clicked first, matrix column 2.
TEST_F(PlotViewTest, EqualDistanceLabelsThePointMetFirst) {
  Load({{"Zuba", "x", "y", "z"}, {"a", "0", "0", "0"}, {"b", "10", "10", "10"}, {"c", "5", "2", "2"}});
  view.SetMultiPlots(true);
  Plot(0, {1, 2});
  const PlotPoint c = view.points[2];
  const auto label = view.MouseDown(MouseButton::Left, c.px, c.py);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text, "y_c");
  EXPECT_EQ(view.resultColumn, 2);
  EXPECT_EQ(view.resultRow, 3);
}

TEST_F(PlotViewTest, ZoomAndShiftSteps) {
  Load({{"Zuba", "x", "y"}, {"1", "0", "0"}, {"2", "10", "10"}, {"3", "5", "2"}});
  Plot();
  view.xMin = -2;
  view.xMax = 12;
  view.ZoomIn();  // -2 + 0.14 = -1.86, then 12 - 13.86 x 0.01
  EXPECT_DOUBLE_EQ(view.xMin, -1.86);
  EXPECT_DOUBLE_EQ(view.xMax, 12 - 0.1386);
  // The span is now 13.7214, so the minimum moves by 0.137214 to -1.997214 instead of -2.
  view.ZoomOut();  // not back to -2 .. 12
  EXPECT_DOUBLE_EQ(view.xMin, -1.86 - (12 - 0.1386 + 1.86) * 0.01);
  EXPECT_NE(view.xMax, 12);
  view.xMin = 0;
  view.xMax = 10;
  // The ends move one after the other: 0 goes up by one percent of 10 to 0.1, the span is then
  // 9.9, and 10 goes up by 0.099.
  view.ShiftXDown();
  EXPECT_DOUBLE_EQ(view.xMin, 0.1);
  EXPECT_DOUBLE_EQ(view.xMax, 10.099);
  view.ShiftXUp();
  EXPECT_NEAR(view.xMin, 0.1 - 0.09999, 1e-12);
  view.yMin = 0;
  view.yMax = 100;
  view.ShiftYUp();
  EXPECT_DOUBLE_EQ(view.yMin, -1);
  EXPECT_DOUBLE_EQ(view.yMax, 98.99);
  // Zoom to a rectangle of the picture's pixels.
  view.xMin = 0;
  // With limits 0 .. 400 one pixel is one unit; pixel row 300, counted from the top, is y = 400 -
  // 300 = 100.
  view.xMax = 400;
  view.yMin = 0;
  view.yMax = 400;
  view.MouseDown(MouseButton::Right, 100, 300);
  view.MouseMove(200, 100);
  view.MouseUp(MouseButton::Right);
  ASSERT_TRUE(view.ui.zoomToRectangleEnabled);
  view.ZoomToRectangle();
  EXPECT_DOUBLE_EQ(view.xMin, 100);
  EXPECT_DOUBLE_EQ(view.xMax, 200);
  EXPECT_DOUBLE_EQ(view.yMin, 100);
  EXPECT_DOUBLE_EQ(view.yMax, 300);
  EXPECT_FALSE(view.ui.zoomToRectangleEnabled);
  // A band without width does not zoom.
  view.MouseDown(MouseButton::Right, 50, 50);
  view.MouseMove(50, 80);
  view.MouseUp(MouseButton::Right);
  EXPECT_FALSE(view.ui.zoomToRectangleEnabled);
}

TEST_F(PlotViewTest, RubberBandInvertsWithADottedPen) {
  Load(k132);
  Plot();
  view.MouseDown(MouseButton::Right, 10, 10);
  picture.ops.clear();
  // Inverting the same pixels twice restores them, so a further move first draws the old rectangle
  // again to erase it and then draws the new one.
  view.MouseMove(30, 40);
  view.MouseMove(50, 60);
  const auto rects = picture.Of(Kind::Rectangle);
  ASSERT_EQ(rects.size(), 3u);  // the first, its erasure, the second
  EXPECT_EQ(rects[0].mode, PenMode::Invert);
  EXPECT_EQ(rects[0].style, PenStyle::Dot);
  EXPECT_TRUE(rects[0].brushClear);
  EXPECT_EQ(rects[1].points, rects[0].points);
}

TEST_F(PlotViewTest, CurveDragWritesTheRowOfTheDraggedPoint) {
  // Row 1 has no y: curve point 1 is matrix row 2.
  Load({{"Zuba", "x", "y"}, {"1", "0", ""}, {"2", "1", "1"}, {"3", "2", "4"}, {"4", "3", "9"}});
  view.SetConnect(true);
  view.CheckCurve(true);
  EXPECT_EQ(view.ui.cursor, PlotCursor::Hand);
  Plot();
  EXPECT_EQ(LineColumn(4).size(), 101u);
  EXPECT_EQ(LineColumn(4)[0], "21");
  const PlotPoint p = view.points[0];
  EXPECT_FALSE(view.MouseDown(MouseButton::Left, p.px, p.py));
  ASSERT_TRUE(view.curveDragActive);
  // The index counts curve points from 1, while the row is that of the matrix; they differ here
  // because row 1 is skipped.
  EXPECT_EQ(view.dragIndex, 1);
  EXPECT_EQ(view.dragRow, 2);
  view.MouseMove(p.px, p.py - 50);
  // The drag changes the working copy, and the loaded grid keeps its 1. Row 1 stays empty, which
  // it would not if the drag index were taken as the row.
  EXPECT_NE(view.work.Cell(2, 2), "1");
  EXPECT_EQ(view.work.Cell(2, 1), "");
  EXPECT_EQ(view.file.grid.Cell(2, 2), "1");
  view.MouseUp(MouseButton::Left);
  EXPECT_FALSE(view.curveDragActive);
}

TEST_F(PlotViewTest, SplineMergesPointsOfNearlyEqualX) {
  // The points at 2, 2 and 2.01 merge into one at their mean, y = (3 + 6 + 9) / 3 = 6, because a
  // spline needs strictly rising x.
  Load({{"Zuba", "x", "y"}, {"1", "1", "0"}, {"2", "2", "3"}, {"3", "2", "6"}, {"4", "2.01", "9"},
        {"5", "3", "0"}, {"6", "4", "1"}});
  view.SetConnect(true);
  view.CheckCurve(true);
  Plot();
  EXPECT_TRUE(script.boxes().empty());
  // The curve runs from x 1 to 4 and passes the mean of the three near x 2.
  EXPECT_EQ(view.linesTable.Cell(2, 1), "1");
  EXPECT_EQ(view.linesTable.Cell(2, 101), "4");
  // A single point left after merging: the spline's error.
  Load({{"Zuba", "x", "y"}, {"1", "1", "0"}, {"2", "1", "1"}, {"3", "1.001", "2"}});
  view.SetConnect(true);
  view.CheckCurve(true);
  // Limits of 0 .. 2 give a valid x axis although the data span just 0.001, so the single message
  // expected is the spline's.
  view.file.rangeFromFileX = true;
  view.file.xMin = 0;
  view.file.xMax = 2;
  script.clear();
  Plot();
  EXPECT_EQ(script.texts(), std::vector<std::string>{"Error in calculation of Splines No 1"});
}

TEST_F(PlotViewTest, LineGroupsMatchTheirColumnsAndBreakAtNewLine) {
  Load(k132);
  // A pair of columns starts with its row count and the names X and Y, then rows 2 and 3 hold the
  // numbers of the x and y columns it belongs to. The first pair names 1 and 2 and matches this
  // plot; the second names 2 and 3 and is left out. Points begin in row 5.
  view.file.lines = MatrixOf({{"LINE", "10", "10", "6", "6"},
                              {"", "X", "Y", "X", "Y"},
                              {"", "1", "1", "2", "2"},
                              {"", "2", "2", "3", "3"},
                              {"", "4", "4", "1", "1"},
                              {"", "1", "1", "1", "1"},
                              {"", "2", "2", "2", "2"},
                              {"", "NewLine", "NewLine", "", ""},
                              {"", "1", "3", "", ""},
                              {"", "2", "4", "", ""},
                              {"", "3", "5", "", ""}});
  Plot();
  ASSERT_TRUE(view.FindLinePair(1));
  EXPECT_EQ(*view.FindLinePair(1), std::make_pair(1, 2));
  EXPECT_EQ(*view.FindLinePair(2), std::make_pair(1, 2));  // found again at the next column
  const auto polylines = picture.Of(Kind::Polyline);
  ASSERT_EQ(polylines.size(), 2u);  // drawn once: rows 5-6 and 8-10
  EXPECT_EQ(polylines[0].points.size(), 2u);
  EXPECT_EQ(polylines[1].points.size(), 3u);
  EXPECT_EQ(polylines[0].pen, (Rgb{255, 0, 0}));
  EXPECT_EQ(view.lineColourCode, 3);
  EXPECT_EQ(LineColumn(1), (std::vector<std::string>{"1", "1", "2", "2", "2"}));
  EXPECT_EQ(LineColumn(4)[0], "12");
  // A plot of other columns does not draw the pair.
  Load({{"Zuba", "a", "b", "c"}, {"1", "1", "1", "1"}, {"2", "2", "3", "3"}, {"3", "3", "2", "2"}});
  view.file.lines = MatrixOf({{"LINE", "5", "5"}, {"", "X", "Y"}, {"", "1", "1"}, {"", "2", "2"},
                              {"", "0", "0"}, {"", "1", "1"}});
  Plot(0, {2});
  EXPECT_FALSE(view.FindLinePair(1));
}

TEST_F(PlotViewTest, PresetsFollowMarkersAndKindWords) {
  struct Preset {
    const char* name;
    PlotKind kind;
    MarkMode mark;
    bool connect, vert, sortX;
    std::string size;
    double factor;
    bool exportEnabled;
  };
  // The size text counts thousandths: 5 gives a factor of 0.005. Mass switches Vert on, and
  // electrochem switches sorting off. When the points marker and mass meet, both leave their
  // settings; the text then says 0, but the factor stays at 0.005.
  const Preset presets[] = {
      {"plain", {}, MarkMode::Circle, false, false, true, "5", 0.005, true},
      {"points", {.markerPoints = true}, MarkMode::Point, true, false, true, "5", 0.005, false},
      {"circles", {.markerCircles = true}, MarkMode::Circle, true, false, true, "5", 0.005, true},
      {"mass", {.mass = true}, MarkMode::Circle, false, true, true, "0", 0, true},
      {"chrom", {.chrom = true}, MarkMode::Circle, true, false, true, "0", 0, true},
      {"electrochem", {.electroChem = true}, MarkMode::Circle, true, false, false, "0", 0, true},
      {"points and mass", {.markerPoints = true, .mass = true}, MarkMode::Point, true, true, true, "0",
       0.005, false},
  };
  for (const Preset& p : presets) {
    SCOPED_TRACE(p.name);
    Load(k132, p.kind);
    EXPECT_EQ(view.controls.mark, p.mark);
    EXPECT_EQ(view.controls.connect, p.connect);
    EXPECT_EQ(view.controls.vert, p.vert);
    EXPECT_EQ(view.controls.sortX, p.sortX);
    EXPECT_FALSE(view.controls.curve);
    EXPECT_EQ(view.ui.sizeText, p.size);
    EXPECT_EQ(view.markSizeFactor, p.factor);
    EXPECT_EQ(view.ui.exportEnabled, p.exportEnabled);
    EXPECT_EQ(view.ui.instruction, " Select X ");
  }
}

TEST_F(PlotViewTest, SetUpEmptiesLoneMinusCellsAndListClicksAlternate) {
  // A cell with blanks and a lone minus is emptied, while -1 stays.
  Load({{"Zuba", "x", "y"}, {"1", " - ", "-1"}, {"2", "2", "2"}, {"3", "3", "1"}, {"4", "4", "5"}});
  EXPECT_EQ(view.file.grid.Cell(1, 1), "");
  EXPECT_EQ(view.file.grid.Cell(2, 1), "-1");
  view.ListClick(0);
  EXPECT_EQ(view.ui.instruction, " Select Y ");
  view.ListClick(1);
  EXPECT_TRUE(view.plotActive);
  EXPECT_TRUE(view.selectXNext);  // the third click starts a new plot
  view.ListClick(1);
  EXPECT_EQ(view.xColumn, 2);
  EXPECT_TRUE(view.yColumns.empty());
  // Number mode: bounds leave room for the count's text.
  view.ListClick(0);
  view.CheckMark(MarkMode::Number);
  EXPECT_EQ(view.ui.sizeText, "8");
  EXPECT_FALSE(view.ui.exportEnabled);
  EXPECT_EQ(view.bounds.left, 6);
  EXPECT_EQ(view.bounds.lower, 10);
  ASSERT_FALSE(picture.Of(Kind::Text).empty());
  // Labels are matrix rows, not a running count: row 1 lacks a value, so three points are drawn
  // and the last one says 4.
  EXPECT_EQ(picture.Of(Kind::Text).back().text, "4");
}

TEST_F(PlotViewTest, CrossHairFollowsTheMouse) {
  Load(k132);
  Plot();
  view.SetCross(true);
  picture.ops.clear();
  view.MouseMove(123, 45);
  const auto lines = picture.Of(Kind::Line);
  ASSERT_GE(lines.size(), 2u);
  // The cross comes last, the vertical line before the horizontal one, and keeps one pixel inside
  // the edges of the 400 pixel picture.
  EXPECT_EQ(lines[lines.size() - 2].points[0], (PixelPoint{123, 1}));
  EXPECT_EQ(lines.back().points[1], (PixelPoint{399, 45}));
  EXPECT_EQ(lines.back().pen, kCrossColour);
}

TEST(TrimInnerTrailingBlanks, KeepsOneTrailingBlank) {
  // A run of trailing blanks shrinks to one; a text without any gets none.
  EXPECT_EQ(TrimInnerTrailingBlanks("abc      "), "abc ");
  EXPECT_EQ(TrimInnerTrailingBlanks("abc"), "abc");
  EXPECT_EQ(TrimInnerTrailingBlanks(" "), " ");
}

}  // namespace
}  // namespace zx
