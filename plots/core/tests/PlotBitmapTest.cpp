// The print and copy bitmaps: the differences from the screen drawing, on recording canvases
// of the print's sizes.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/ScriptedMessages.h"
#include "plots/PlotView.h"
#include "plots/RecordingCanvas.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

using test::MatrixOf;
using Kind = RecordingCanvas::Kind;

constexpr int kSide = 1224, kPageLeft = 184, kPageTop = 612;

class PlotBitmapTest : public ::testing::Test {
 protected:
  void Plot(const std::vector<std::vector<std::string>>& rows, PlotKind kind = {}) {
    view.file.grid = MatrixOf(rows);
    view.file.kind = kind;
    view.SetUp();
  }
  void Draw() {
    view.ListClick(0);
    view.ListClick(1);
    picture.ops.clear();
    view.RedrawPlot(bitmaps);
  }
  // Horizontal lines longer than a tick.
  static std::size_t LongHorizontalLines(const RecordingCanvas& c, int tick) {
    std::size_t n = 0;
    for (const auto& op : c.Of(Kind::Line))
      if (op.points[0].y == op.points[1].y && std::abs(op.points[0].x - op.points[1].x) > tick) ++n;
    return n;
  }

  ScriptedMessages script;
  RecordingCanvas picture{400, 400}, xs{400, 40}, ys{40, 400};
  PlotView view{picture, xs, ys};
  RecordingCanvas plot{kSide, kSide}, page{1530, 2142};
  PlotBitmaps bitmaps{plot, page, kPageLeft, kPageTop};
};

const std::vector<std::vector<std::string>> kRising = {
    {"Zuba", "x", "y"}, {"1", "0", "1"}, {"2", "5", "3"}, {"3", "10", "2"}, {"4", "7", "4"}};

TEST_F(PlotBitmapTest, NumberLabelsSitInsideTheMarginsOfTheMarkSize) {
  Plot(kRising);
  view.CheckMark(MarkMode::Number);
  Draw();
  // On screen the bounds come from the text sizes; on the bitmap from 4.5 mark sizes.
  const int m = static_cast<int>(std::nearbyint(4.5 * 0.005 * kSide));
  EXPECT_EQ(view.bounds.left, m);
  EXPECT_EQ(view.bounds.right, kSide - m);
  EXPECT_EQ(view.bounds.lower, kSide - m);
  EXPECT_EQ(view.bounds.upper, m);
  const auto labels = plot.Of(Kind::Text);
  ASSERT_EQ(labels.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const PlotPoint& p = view.points[i];
    const double fx = (p.x - view.xMin) / view.xSpan, fy = (p.y - view.yMin) / view.ySpan;
    EXPECT_EQ(labels[i].text, std::to_string(p.row));
    EXPECT_EQ(labels[i].points[0].x + 3, std::nearbyint(m + (kSide - 2 * m) * fx));  // "1" is 6 wide
    EXPECT_EQ(labels[i].points[0].y + 5, std::nearbyint(kSide - m - (kSide - 2 * m) * fy));
  }
  // The nothing of the export changes, and the font ends at 24 for the next column.
  EXPECT_EQ(view.pointRowCount, 4);
  EXPECT_EQ(plot.FontSize(), 24);
}

TEST_F(PlotBitmapTest, ChromatogramPrintsWithoutTheZeroBaseline) {
  Plot(kRising, {.chrom = true});
  view.ListClick(0);
  view.ListClick(1);
  EXPECT_EQ(LongHorizontalLines(picture, 8), 1u);  // the screen's baseline
  picture.ops.clear();
  view.RedrawPlot(bitmaps);
  EXPECT_EQ(LongHorizontalLines(plot, kSide * 2 / 100), 0u);
  // The line through the points, as segments in bitmap rows (downwards).
  const auto lines = plot.Of(Kind::Line);
  const PlotPoint& first = view.points[0];
  const int row = view.YToPixel((first.y - view.yMin) / view.ySpan);
  bool found = false;
  for (const auto& op : lines) found |= op.points[0] == PixelPoint{view.XToPixel((first.x - view.xMin) / view.xSpan), row};
  EXPECT_TRUE(found);
  EXPECT_GT(row, kSide / 2);  // y = 1 of 1..4 lies in the lower half
  EXPECT_TRUE(picture.ops.empty());
}

TEST_F(PlotBitmapTest, CirclesPrintWhiteFilledWithTheScreensCorners) {
  Plot(kRising);
  Draw();
  const auto circles = plot.Of(Kind::Ellipse);
  ASSERT_EQ(circles.size(), 4u);
  const double f = view.markSizeFactor;
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(circles[i].brush, kWhite);
    EXPECT_FALSE(circles[i].brushClear);
    const PlotPoint& p = view.points[i];
    const double fx = (p.x - view.xMin) / view.xSpan, fy = (p.y - view.yMin) / view.ySpan;
    EXPECT_EQ(circles[i].points[0], (PixelPoint{view.XToPixel(fx - 3 * f), view.YToPixel(fy - 3 * f)}));
    EXPECT_EQ(circles[i].points[1], (PixelPoint{view.XToPixel(fx + 3 * f), view.YToPixel(fy + 3 * f)}));
  }
  // On screen they are pale yellow.
  view.RedrawPlot();
  EXPECT_EQ(picture.Of(Kind::Ellipse)[0].brush, kPaleYellow);
}

TEST_F(PlotBitmapTest, TicksWithMarkSizeZeroStayInsideThePicture) {
  Plot(kRising);
  view.SizeEnter("0");
  Draw();
  EXPECT_EQ(view.bounds.left, 0);
  EXPECT_EQ(view.bounds.right, kSide);
  // x from 0 to 10: ticks -2 .. 12, the inner ones 0 .. 10.
  std::vector<int> xTicks;
  for (const auto& op : plot.Of(Kind::Line))
    if (op.points[0].x == op.points[1].x && op.points[0].y == kSide && op.points[1].y == kSide - kSide * 2 / 100)
      xTicks.push_back(op.points[0].x);
  ASSERT_EQ(xTicks.size(), 6u);
  for (int x : xTicks) {
    EXPECT_GT(x, 0);
    EXPECT_LT(x, kSide);
  }
  // The labels go on the page under the plot, centred on their ticks; the y labels left of it.
  const auto texts = page.Of(Kind::Text);
  ASSERT_GE(texts.size(), 6u);
  EXPECT_EQ(texts[0].text, "0");
  EXPECT_EQ(texts[0].points[0], (PixelPoint{xTicks[0] + kPageLeft - 3, kSide + kPageTop + kSide * 2 / 100}));
  const auto& y = texts[6];
  EXPECT_EQ(y.points[0].x, kPageLeft - kSide * 13 / 100);
  EXPECT_TRUE(plot.Of(Kind::Text).empty());  // no caption, no cross
}

TEST_F(PlotBitmapTest, LineGroupsAndCurveOnTheBitmapRecordNothing) {
  Plot(kRising);
  view.file.lines = MatrixOf({{"LINE", "8", "8"},
                              {"", "X", "Y"},
                              {"", "1", "1"},
                              {"", "2", "2"},
                              {"", "4", "4"},
                              {"", "0", "1"},
                              {"", "10", "4"},
                              {"", "NewLine", "NewLine"},
                              {"", "2", "2"}});
  view.SetConnect(true);
  view.CheckCurve(true);
  Draw();
  const int lines = view.lineRowCount, points = view.pointRowCount;
  EXPECT_GT(lines, 101);
  view.RedrawPlot(bitmaps);
  EXPECT_EQ(view.lineRowCount, lines);
  EXPECT_EQ(view.pointRowCount, points);
  // The pair's first polyline (one segment), drawn with Connect and again with the circles;
  // the curve as 100 segments; no colour from the pair.
  std::size_t pairSegments = 0, black = 0;
  const PixelPoint a{view.XToPixel(0.2 / 1.4), view.YToPixel((1 - view.yMin) / view.ySpan)};
  for (const auto& op : plot.Of(Kind::Line)) {
    pairSegments += op.points[0] == a;
    black += op.pen == kBlack;
  }
  // Per redraw the pair twice and the curve, which starts at the same point (0, 1).
  EXPECT_EQ(pairSegments, 6u);
  EXPECT_EQ(black, plot.Of(Kind::Line).size());
  EXPECT_GE(plot.Of(Kind::Line).size(), 2u * (100 + 2));
  EXPECT_TRUE(script.boxes().empty());
}

}  // namespace
}  // namespace zx
