// "IntPresent.prs" of a plot, line by line, and read back by the presentation's reader.
#include <gtest/gtest.h>

#include "datafiles/TextHelpers.h"
#include "platform/ScriptedMessages.h"
#include "plots/PlotExport.h"
#include "plots/RecordingCanvas.h"
#include "presentation/PictureModel.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

using test::MatrixOf;

// Plots a small matrix on recording canvases and takes the presentation text from the resulting
// view, so Load and the list clicks must come before Export.
class PlotExportTest : public ::testing::Test {
 protected:
  void Load(const std::vector<std::vector<std::string>>& rows) {
    view.file.grid = MatrixOf(rows);
    view.SetUp();
  }
  // The size 616 sets the pixel positions in the header; the path goes into its first line.
  std::vector<std::string> Export() { return SplitTextLines(PlotPresentationText(view, "/data/k.plt", 616)); }

  ScriptedMessages script;
  RecordingCanvas picture{400, 400}, xs{400, 40}, ys{40, 400};
  PlotView view{picture, xs, ys};
};

// x and y from 0 to 10: 8 ticks each, the axes from -2 to 12.
const std::vector<std::vector<std::string>> kPlot = {{"Zuba", "Volume ml", "Absorb  ", "pH"},
                                                     {"a", "0", "0", "1"},
                                                     {"b", "10", "5", "2"},
                                                     {"c", "5", "10", "3"}};

TEST_F(PlotExportTest, WritesTheHeaderTablesAndTitlesTheReaderTakesBack) {
  Load(kPlot);
  view.SetConnect(true);
  view.ListClick(0);
  view.ListClick(1);
  ASSERT_EQ(view.xTicks.count, 8);
  ASSERT_EQ(view.lineRowCount, 3);
  const std::vector<std::string> lines = Export();
  // S = 616: a = 74, b = 542, e = 19.
  const std::vector<std::string> header = {
      "From Plot /data/k.plt", "0", "3", "0", "0", "2", "-2", "12", "12", "88", "-2", "12", "12", "88",
      "16777215", "16777215", "0", "0", "0", "2", "74", "542", "74", "542", "16777215", "93", "523",
      "93", "523", "7", "7", "False", "False", "0", "0", "2", "2", "7", "0", "Arial", "Rezerva",
      "Rezerva", "Rezerva"};
  ASSERT_GT(lines.size(), header.size());
  // The inner frame lies 19 pixels inside the outer one: 74 + 19 = 93 and 542 - 19 = 523.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 43), header);
  std::size_t at = 43;
  // Past the end it yields a marker instead of reading out of range, so a text that is too short
  // fails by comparison.
  const auto next = [&] { return at < lines.size() ? lines[at++] : std::string("<end>"); };
  EXPECT_EQ(next(), "7");  // pictures: none
  EXPECT_EQ(next(), "1");
  EXPECT_EQ(next(), "7");  // points: 3 and the emptied row
  EXPECT_EQ(next(), "5");
  const std::vector<std::string> point1 = {"a", "0", "0", "1", "5", "8", "1"};
  for (const std::string& cell : point1) EXPECT_EQ(next(), cell);
  // Steps over points 2 and 3, seven cells each; the blank row checked next is the fourth.
  at += 2 * 7;
  for (int c = 0; c < 7; ++c) EXPECT_EQ(next(), "");
  EXPECT_EQ(next(), "12");  // lines: the line through the three points
  EXPECT_EQ(next(), "5");
  const std::vector<std::string> line1 = {"a", "1", "0", "0", "31", "", "", "", "1", "8", "1", "1"};
  for (const std::string& cell : line1) EXPECT_EQ(next(), cell);
  at += 3 * 12;
  // The first two pairs have no cells after them; 7 and 3 are followed by two title rows of seven
  // cells.
  for (const char* t : {"15", "1", "11", "1", "7", "3"}) EXPECT_EQ(next(), t);
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss\\fcharset238{\\*\\fname "
      "Arial;}Arial CE;}}{\\colortbl\\red0\\green0\\blue0;}\\deflang1029\\pard\\plain\\f0\\fs14 ";
  // The RTF cell is closed by a line #Konec#, which is why a row of seven cells takes eight lines.
  // The y column's name ends in blanks in the matrix, but its title has none.
  for (const std::string& cell : {std::string(), std::string("1"), std::string("11.3"),
                                  std::string("-2.60869565217391"), rtf + "Volume ml\\par }",
                                  std::string("#Konec#"), std::string("1"), std::string(),
                                  std::string(), std::string("2"), std::string("-4"),
                                  std::string("11.3913043478261"), rtf + "Absorb\\par }",
                                  std::string("#Konec#"), std::string("1"), std::string()})
    EXPECT_EQ(next(), cell);
  EXPECT_EQ(at, lines.size());

  PictureModel m;
  ASSERT_TRUE(ReadPresentationText(m, PlotPresentationText(view, "/data/k.plt", 616), 0));
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_DOUBLE_EQ(m.Axis.XMin, view.xMin);
  EXPECT_DOUBLE_EQ(m.Axis.XMax, view.xMax);
  EXPECT_DOUBLE_EQ(m.Axis.YMin, view.yMin);
  EXPECT_DOUBLE_EQ(m.Axis.YMax, view.yMax);
  // Eight ticks from -2 to 12 make seven intervals of 2.
  EXPECT_EQ(m.Axis.XMarkCount, 7);
  EXPECT_EQ(m.Axis.FrameLeftPx, 74);
  EXPECT_EQ(m.Axis.InnerRightPx, 523);
  EXPECT_EQ(m.PointCount, 3);
  EXPECT_EQ(m.MaxLineNumber, 1);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(m.PointTable.Cell(1, r), view.pointsTable.Cell(1, r));
    EXPECT_EQ(m.PointTable.Cell(2, r), view.pointsTable.Cell(2, r));
    EXPECT_EQ(m.LineTable.Cell(2, r), view.linesTable.Cell(2, r));
    EXPECT_EQ(m.LineTable.Cell(4, r), view.linesTable.Cell(4, r));
  }
  EXPECT_EQ(m.TextTable.Cell(4, 2), rtf + "Absorb\\par }");
  EXPECT_EQ(m.MaxTextNumber, 2);
}

// An export with a single y column sets the y title; one with two y columns leaves the title as it
// was, which is empty in a view that has not exported before.
TEST_F(PlotExportTest, TwoYColumnsKeepTheYTitleOfAnEarlierExport) {
  Load(kPlot);
  view.SetMultiPlots(true);
  view.ListClick(0);
  view.ListClick(1);
  view.ListClick(2);
  // A new window has none.
  std::vector<std::string> lines = Export();
  ASSERT_GT(lines.size(), 10u);
  // The y title is fourth from the end: #Konec#, 1 and an empty cell follow it.
  EXPECT_EQ(lines[lines.size() - 4], AxisTitleRtf(""));
  view.Clear();
  view.ListClick(0);
  view.ListClick(2);
  // This export also prepares the next step: it leaves pH in the view, and the click on list entry
  // 1 then makes two y columns again.
  EXPECT_EQ(Export()[Export().size() - 4], AxisTitleRtf("pH"));
  view.ListClick(1);
  lines = Export();
  EXPECT_EQ(lines[lines.size() - 4], AxisTitleRtf("pH"));
}

TEST_F(PlotExportTest, BracesAndBackslashesOfANameStayText) {
  // The title of an empty name ends in six characters, \par with a blank and a brace, so cutting
  // there leaves the escaped name and that ending.
  EXPECT_EQ(AxisTitleRtf("c{H\\}").substr(AxisTitleRtf("").size() - 6), "c\\{H\\\\\\}\\par }");
}

}  // namespace
}  // namespace zx
