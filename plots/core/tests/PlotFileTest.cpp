/*
 * Feeds plot file texts to the reader and compares what it fills in: the matrix, the axis ranges,
 * the LINE grid, the plot kind and the message boxes. Small helpers build a sound text, from which
 * the table derives many of its variants. The reader takes the text together with the path, since
 * the kind depends on both, and writes into a PlotFileData that may still hold an earlier result.
 * Its return value and the number of boxes are checked apart, because a case can fail without a
 * box or succeed with one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "plots/PlotFile.h"
#include "platform/ScriptedMessages.h"

namespace zx {
namespace {

std::string Lines(std::initializer_list<std::string> lines, const char* end = "\r\n") {
  std::string s;
  for (const std::string& l : lines) s += l + end;
  return s;
}

// Builds the second line in fixed columns: the count in 10 characters, three range fields of 20
// and the last one unpadded. An argument must fit its width, because w - s.size() is unsigned and
// would wrap to a huge length.
std::string Range(const std::string& n, const std::string& a, const std::string& b,
                  const std::string& c, const std::string& d) {
  const auto f = [](const std::string& s, std::size_t w) { return s + std::string(w - s.size(), ' '); };
  return f(n, 10) + f(a, 20) + f(b, 20) + f(c, 20) + d;
}

// Two columns "x" and "y" of three rows with row names.
std::string Body(const std::string& line2 = "2") {
  // The order is title, column count, row count, then for each column its name and three values,
  // and the row names last. A value takes ten characters with # as the eleventh; 12,5 is read as
  // 12.5.
  return Lines({"title", line2, "3", "x", "         1#", "         2#", "         3#", "y",
                "      12,5#", "       4.5#", "         6#", "r1                  #",
                "r2                  #", "r3                  #"});
}

struct Case {
  const char* name;
  std::string text;
  std::string path;
  bool success;
  // Independent of success: a LINE block closed by NewLine fails with no box, and a bad matrix
  // line before a good LINE block succeeds with one.
  std::size_t boxes;
  // Zero columns means that the matrix size is not checked, as for files that break off in the
  // first lines.
  int cols, rows;                          // of the matrix, names included
  std::map<std::pair<int, int>, std::string> cells;  // (col, row) -> text
  bool rangeX, rangeY;
  int lineCols, lineRows;                  // of the LINE grid
};

const std::string kLine = "LINE";
const std::string kPlt = "/d/a.plt";

// The sizes include the heading row and the name column: two LINE columns of count 6 give 3 x 7.
// An axis range counts as given when both ends are present and the minimum is below the maximum,
// so 5 .. 5 and 3 .. 1 are dropped without a message. Three bad values still give two boxes.
std::vector<Case> Cases() {
  return {
      {"plain file", Body(), kPlt, true, 0, 3, 4,
       {{{0, 0}, "Zuba"}, {{1, 0}, "x                   "}, {{2, 1}, "12.5"}, {{0, 3}, "r3                  "}},
       false, false, 0, 0},
      {"LF only", Body().substr(0, 0) + [] {
         std::string s = Body();
         std::string out;
         for (char c : s) if (c != '\r') out += c;
         return out;
       }(), kPlt, true, 0, 3, 4, {{{2, 2}, "4.5"}, {{0, 1}, "r1                  "}}, false, false, 0, 0},
      {"x range only", Body(Range("2", " 0", "10 ", "", "")), kPlt, true, 0, 3, 4, {}, true, false, 0, 0},
      {"x minimum only", Body(Range("2", "0", "", "1", "5")), kPlt, true, 0, 3, 4, {}, false, true, 0, 0},
      {"range minimum not below maximum", Body(Range("2", "5", "5", "3", "1")), kPlt, true, 0, 3, 4, {}, false, false, 0, 0},
      {"no row names", Lines({"t", "1", "2", "x", "         1#", "         2#"}), kPlt, true, 0, 2, 3,
       {{{0, 1}, "1"}, {{0, 2}, "2"}}, false, false, 0, 0},
      {"value without # at 11", Lines({"t", "1", "2", "x", "1.5#", "         2#"}), kPlt, false, 1, 2, 3,
       {{{1, 1}, ""}, {{1, 2}, "2"}}, false, false, 0, 0},
      {"three bad values", Lines({"t", "1", "3", "x", "1#", "2#", "3#"}), kPlt, false, 2, 2, 4, {}, false, false, 0, 0},
      {"empty file", "", kPlt, false, 1, 0, 0, {}, false, false, 0, 0},
      {"non-numeric count", Lines({"t", "two", "3"}), kPlt, false, 1, 0, 0, {}, false, false, 0, 0},
      {"non-numeric row count", Lines({"t", "2", "x3"}), kPlt, false, 1, 0, 0, {}, false, false, 0, 0},
      {"non-numeric range", Body(Range("2", "a", "1", "", "")), kPlt, false, 1, 0, 0, {}, false, false, 0, 0},
      {"infinite range", Body(Range("2", "0", "1E+999", "", "")), kPlt, false, 1, 0, 0, {}, false, false, 0, 0},
      {"negative count", Lines({"t", "-2", "3"}), kPlt, false, 1, 0, 0, {}, false, false, 0, 0},
      {"huge count", Lines({"t", "2000000", "2000000"}), kPlt, false, 1, 0, 0, {}, false, false, 0, 0},
      {"end inside the columns", Lines({"t", "2", "3", "x", "         1#"}), kPlt, false, 2, 3, 4,
       {{{1, 1}, "1"}, {{0, 3}, "3"}}, false, false, 0, 0},
      {"LINE block", Body() + Lines({kLine, "         6#", "X#", "1#", "2#", "4#", "1#", "2#",
                                     "         6#", "Y#", "1#", "2#", "4#", "1,5#", "2 . 5#"}),
       kPlt, true, 0, 3, 4, {}, false, false, 3, 7},
      {"LINE block ending with NewLine", Body() + Lines({kLine, "         1#", "X#", "NewLine   #"}),
       kPlt, false, 0, 3, 4, {}, false, false, 3, 2},
      {"LINE header without #", Body() + Lines({kLine, "         1", "X#"}), kPlt, false, 2, 3, 4, {}, false, false, 3, 1},
      {"end inside the LINE block", Body() + Lines({kLine, "         5#", "X#"}), kPlt, false, 1, 3, 4, {}, false, false, 2, 2},
      {"non-numeric LINE count", Body() + Lines({kLine, "       abc#"}), kPlt, false, 1, 3, 4, {}, false, false, 0, 1},
      {"bad matrix line, good LINE block", Lines({"t", "1", "1", "x", "1#", "r1                  #", kLine, "         1#", "X#"}),
       kPlt, true, 1, 2, 2, {}, false, false, 2, 2},
  };
}

TEST(ReadPlotFile, Cases) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ScriptedMessages script;
    PlotFileData d;
    EXPECT_EQ(ReadPlotText(c.text, c.path, d), c.success);
    EXPECT_EQ(script.boxes().size(), c.boxes);
    if (c.cols > 0) {
      EXPECT_EQ(d.grid.ColCount(), c.cols);
      EXPECT_EQ(d.grid.RowCount(), c.rows);
    }
    for (const auto& [at, text] : c.cells) EXPECT_EQ(d.grid.Cell(at.first, at.second), text);
    EXPECT_EQ(d.rangeFromFileX, c.rangeX);
    EXPECT_EQ(d.rangeFromFileY, c.rangeY);
    EXPECT_EQ(d.lines.ColCount(), c.lineCols);
    if (c.lineCols > 0) {
      EXPECT_EQ(d.lines.RowCount(), c.lineRows);
    }
  }
}

TEST(ReadPlotFile, RangesValuesLineCellsAndMessages) {
  ScriptedMessages script;
  PlotFileData d;
  // Blanks around a number and exponents are accepted: 2E2 gives 200.
  ASSERT_TRUE(ReadPlotText(Body(Range("2", " -1.5 ", "10", "0", "2E2")), kPlt, d));
  EXPECT_EQ(d.xMin, -1.5);
  EXPECT_EQ(d.xMax, 10);
  EXPECT_EQ(d.yMax, 200);
  ASSERT_TRUE(ReadPlotText(Body() + Lines({kLine, "         6#", "X#", "1#", "2#", "4#", "1#", "2#",
                                           "         6#", "Y#", "1#", "2#", "4#", "1,5#", "2 . 5#"}),
                           kPlt, d));
  EXPECT_EQ(d.lines.Cell(0, 0), "LINE");
  EXPECT_EQ(d.lines.Cell(1, 0), "6");
  // LINE values may have a decimal comma or blanks inside the number: row 5 is 1,5 and row 6 is 2
  // . 5 in the text.
  EXPECT_EQ(d.lines.Cell(2, 5), "1.5");
  EXPECT_EQ(d.lines.Cell(2, 6), "2.5");
  // Reading again keeps nothing of the earlier file.
  EXPECT_FALSE(ReadPlotText(Lines({"t", "2", "3", "x", "1#", "         2#"}), kPlt, d));
  // The text ends before column 2, whose first cell held 12.5 after the earlier read; cell (1, 1)
  // is empty because 1# has its # at the wrong place.
  EXPECT_EQ(d.grid.Cell(2, 1), "");
  EXPECT_EQ(d.grid.Cell(1, 1), "");
  EXPECT_EQ(d.lines.ColCount(), 0);
  EXPECT_EQ(d.lines.Cell(0, 0), "");

  script.clear();
  ReadPlotText(Lines({"t", "1", "2", "abc", "1#", "2#"}), kPlt, d);
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(script.boxes()[0].text, "Column abc                     Row 1   1#");
  EXPECT_EQ(script.boxes()[0].icon, MsgIcon::Error);
  // An empty column name drops the column part of the message.
  EXPECT_EQ(PlotReadErrorText(2, "", 4, "x"), "Row 4   x");
  script.clear();
  ReadPlotText(Lines({"t", "two", "3"}), kPlt, d);
  EXPECT_EQ(script.texts().at(0), "Line 2: the column count 'two' is not a number");
  script.clear();
  EXPECT_FALSE(ReadPlotFile("/nonexistent/x.plt", d));
  EXPECT_EQ(script.texts().at(0), "Cannot open the file /nonexistent/x.plt");
}

// The first three flags come from a marker anywhere in the title line, the last three from words
// in the path. Case matters: x_mass_chrom sets no flag.
TEST(ReadPlotFile, KindsFromMarkersAndPath) {
  struct KindCase {
    std::string first, path;
    PlotKind kind;
  };
  const std::vector<KindCase> cases = {
      {"a #$& b", "/d/x.plt", {true, false, false, false, false, false}},
      {"&$#", "/d/x.plt", {false, true, false, false, false, false}},
      {"t $&#", "/d/x.plt", {false, false, true, false, false, false}},
      {"t", "/d/x_Mass.plt", {false, false, false, true, false, false}},
      {"t", "/d/Maldi/x.plt", {false, false, false, true, false, false}},
      {"t", "/d/RoreRuru/x.plt", {false, false, false, true, false, false}},
      {"t", "/d/Mass/x.plt", {false, false, false, true, false, false}},
      {"t", "/d/x_Chrom.plt", {false, false, false, false, true, false}},
      {"t", "/d/x_ElectroChem.plt", {false, false, false, false, false, true}},
      {"t", "/d/x_mass_chrom.plt", {}},
  };
  for (const KindCase& k : cases) {
    SCOPED_TRACE(k.path + " " + k.first);
    ScriptedMessages script;
    PlotFileData d;
    std::string text = Body();
    text.replace(0, 5, k.first);
    ReadPlotText(text, k.path, d);
    EXPECT_EQ(d.kind, k.kind);
  }
}

TEST(ReadPlotFile, ReadsAFile) {
  ScriptedMessages script;
  const std::string path = std::string(ZX_TEST_TMP) + "/Spectrum.plt";
  // Binary mode keeps the CR LF pairs as written. The stream is a temporary, so it is flushed and
  // closed at the end of this statement, before the file is read.
  std::ofstream(path, std::ios::binary) << Body();
  PlotFileData d;
  EXPECT_TRUE(ReadPlotFile(path, d));
  EXPECT_EQ(d.grid.Cell(2, 3), "6");
}

}  // namespace
}  // namespace zx
