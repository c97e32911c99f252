/*
 * Runs the block tools on small grids and compares the results, often as whole grids, so that a
 * change outside the selection fails too. Row 0 and column 0 hold the names, data start at 1, and
 * a BlockRect is left, top, right, bottom with both ends included. The table test sends clear,
 * cut, copy and paste through a TBlockBuffer and the fixture's clipboard, then checks grid,
 * clipboard, buffer and returned block. The other tests call free functions directly and need no
 * clipboard.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "dataedit/BlockTools.h"
#include "datafiles/DataFile.h"
#include "platform/Clipboard.h"
#include "platform/Errors.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using test::MatrixOf;

// The cells of columns from..ColCount()-1 and rows from..RowCount()-1, row by row.
Rows RowsOf(const TDataMatrix& m, int from = 0) {
  Rows out;
  // Stops at the counts, so cells that a paste left hidden beyond them do not show up in the
  // comparison.
  for (int r = from; r < m.RowCount(); ++r) {
    std::vector<std::string> line;
    for (int c = from; c < m.ColCount(); ++c) line.push_back(m.Cell(c, r));
    out.push_back(line);
  }
  return out;
}

// The buffer's block: cells 1..c, 1..r.
Rows BufferRows(const TDataMatrix& b) {
  Rows out;
  // A block has no name row or column, so its counts are its own size and the last index is
  // included: a 2 x 2 block has RowCount() 2 and gives rows 1 and 2.
  for (int r = 1; r <= b.RowCount(); ++r) {
    std::vector<std::string> line;
    for (int c = 1; c <= b.ColCount(); ++c) line.push_back(b.Cell(c, r));
    out.push_back(line);
  }
  return out;
}

// Puts a clipboard held in memory in place of the global one for the length of a test. The pointer
// is taken back in TearDown because clip_ dies with the fixture and would otherwise leave the
// global pointer dangling.
class ClipboardFixture : public ::testing::Test {
 protected:
  void SetUp() override { SetClipboard(&clip_); }
  void TearDown() override { SetClipboard(nullptr); }
  MemoryClipboard clip_;
};

// Cell (c, r) holds 3 * (r - 1) + c, for example 8 at column 2, row 3. The nine values differ, so
// a shifted or transposed block cannot pass by chance.
const Rows k3x3 = {{"Zuba", "A", "B", "C"},
                   {"r1", "1", "2", "3"},
                   {"r2", "4", "5", "6"},
                   {"r3", "7", "8", "9"}};

// One run of a tool: the start grid, the selection, the tool and the clipboard text before it,
// then the four results expected after it.
struct ToolCase {
  const char* what;
  Rows grid;
  BlockRect selection;
  // The result is the block the tool worked on, or nullopt when a paste found nothing to paste.
  std::function<std::optional<BlockRect>(TDataMatrix&, TBlockBuffer&, const BlockRect&)> tool;
  // nullopt starts the case with no text at all, which is a different case from a text of blanks.
  std::optional<std::string> clipboardIn;
  Rows gridOut;
  std::optional<std::string> clipboardOut;  // nullopt: no text on the clipboard
  Rows bufferOut;                           // empty: buffer not filled
  std::optional<BlockRect> block;
};

// Hands back the selection to fit the signature of ToolCase::tool, so for clear, cut and copy the
// expected block is the selection itself. Paste returns a block of its own, which can be larger
// than the selection.
auto Clear = [](TDataMatrix& g, TBlockBuffer& b, const BlockRect& s) -> std::optional<BlockRect> {
  b.Clear(g, s);
  return s;
};
auto Cut = [](TDataMatrix& g, TBlockBuffer& b, const BlockRect& s) -> std::optional<BlockRect> {
  b.Cut(g, s);
  return s;
};
auto Copy = [](TDataMatrix& g, TBlockBuffer& b, const BlockRect& s) -> std::optional<BlockRect> {
  b.Copy(g, s);
  return s;
};
auto Paste = [](TDataMatrix& g, TBlockBuffer& b, const BlockRect& s) { return b.Paste(g, s); };
// Copy of `from`, then Paste on the selection.
auto CopyThenPaste(BlockRect from) {
  // `from` is captured by value: the lambda is stored in a ToolCase and runs long after
  // CopyThenPaste has returned.
  return [from](TDataMatrix& g, TBlockBuffer& b, const BlockRect& s) {
    b.Copy(g, from);
    return b.Paste(g, s);
  };
}

TEST_F(ClipboardFixture, BlockToolsTable) {
  // A paste from the buffer and one from clipboard text differ at the edge. The copied 2 x 2 block
  // at (3, 3) returns {3, 3, 4, 4} but leaves the counts alone, so just its first cell is seen.
  // The clipboard text of 2 columns and 3 rows at (3, 2) needs column 4 and row 4, so the grid
  // grows by one each way and the new names are their numbers, "4" and "4".
  const ToolCase cases[] = {
      {"clear empties the block and the clipboard", k3x3, {1, 1, 2, 2}, Clear, "x",
       {{"Zuba", "A", "B", "C"}, {"r1", "", "", "3"}, {"r2", "", "", "6"}, {"r3", "7", "8", "9"}},
       std::nullopt, {}, BlockRect{1, 1, 2, 2}},
      {"cut fills the buffer, not the clipboard", k3x3, {2, 2, 3, 3}, Cut, "x",
       {{"Zuba", "A", "B", "C"}, {"r1", "1", "2", "3"}, {"r2", "4", "", ""}, {"r3", "7", "", ""}},
       "x", {{"5", "6"}, {"8", "9"}}, BlockRect{2, 2, 3, 3}},
      {"copy: TAB between cells, CR after rows, LF at the end", k3x3, {1, 1, 2, 2}, Copy,
       std::nullopt, k3x3, "1\t2\r4\t5\r\n", {{"1", "2"}, {"4", "5"}}, BlockRect{1, 1, 2, 2}},
      {"one copied cell fills the selection", k3x3, {1, 1, 3, 3}, CopyThenPaste({3, 3, 3, 3}),
       std::nullopt,
       {{"Zuba", "A", "B", "C"}, {"r1", "9", "9", "9"}, {"r2", "9", "9", "9"}, {"r3", "9", "9", "9"}},
       "9\r\n", {{"9"}}, BlockRect{1, 1, 3, 3}},
      {"after a copy the buffer wins over the clipboard", k3x3, {2, 2, 2, 2},
       [](TDataMatrix& g, TBlockBuffer& b, const BlockRect& s) {
         // Puts "1" and "2" into the buffer and on the clipboard. The text set next makes the two
         // sources differ, so the pasted cells tell which one was used.
         b.Copy(g, {1, 1, 2, 1});
         Clipboard().SetText("other\r\n");
         return b.Paste(g, s);
       },
       std::nullopt,
       {{"Zuba", "A", "B", "C"}, {"r1", "1", "2", "3"}, {"r2", "4", "1", "2"}, {"r3", "7", "8", "9"}},
       "other\r\n", {{"1", "2"}}, BlockRect{2, 2, 3, 2}},
      {"a block pasted past the edge stays hidden", k3x3, {3, 3, 3, 3}, CopyThenPaste({1, 1, 2, 2}),
       std::nullopt,
       {{"Zuba", "A", "B", "C"}, {"r1", "1", "2", "3"}, {"r2", "4", "5", "6"}, {"r3", "7", "8", "1"}},
       "1\t2\r4\t5\r\n", {{"1", "2"}, {"4", "5"}}, BlockRect{3, 3, 4, 4}},
      {"clipboard text from a spreadsheet, CR LF", k3x3, {2, 1, 2, 1}, Paste, "a\tb\r\nc\td\r\n",
       {{"Zuba", "A", "B", "C"}, {"r1", "1", "a", "b"}, {"r2", "4", "c", "d"}, {"r3", "7", "8", "9"}},
       "a\tb\r\nc\td\r\n", {}, BlockRect{2, 1, 3, 2}},
      {"LF only, no final break, comma as point", k3x3, {1, 2, 1, 2}, Paste, "1,5\n2,5",
       {{"Zuba", "A", "B", "C"}, {"r1", "1", "2", "3"}, {"r2", "1.5", "5", "6"}, {"r3", "2.5", "8", "9"}},
       "1,5\n2,5", {}, BlockRect{1, 2, 1, 3}},
      {"CR only; later rows cut to the first row's width", k3x3, {1, 1, 1, 1}, Paste, "a\rb\tc\r",
       {{"Zuba", "A", "B", "C"}, {"r1", "a", "2", "3"}, {"r2", "b", "5", "6"}, {"r3", "7", "8", "9"}},
       "a\rb\tc\r", {}, BlockRect{1, 1, 1, 2}},
      {"the editor's own copy text reads back", k3x3, {2, 2, 2, 2}, Paste, "x\ty\rz\tw\r\n",
       {{"Zuba", "A", "B", "C"}, {"r1", "1", "2", "3"}, {"r2", "4", "x", "y"}, {"r3", "7", "z", "w"}},
       "x\ty\rz\tw\r\n", {}, BlockRect{2, 2, 3, 3}},
      {"a one-character text is one cell", k3x3, {3, 3, 3, 3}, Paste, "7",
       {{"Zuba", "A", "B", "C"}, {"r1", "1", "2", "3"}, {"r2", "4", "5", "6"}, {"r3", "7", "8", "7"}},
       "7", {}, BlockRect{3, 3, 3, 3}},
      {"long numbers in the general form, short texts as they are", k3x3, {1, 1, 1, 1}, Paste,
       "123456789.25\t-123456789.5\t0.25\r\n",
       {{"Zuba", "A", "B", "C"}, {"r1", "1.2346E+08", "-1.235E+08", "0.25"}, {"r2", "4", "5", "6"},
        {"r3", "7", "8", "9"}},
       "123456789.25\t-123456789.5\t0.25\r\n", {}, BlockRect{1, 1, 3, 1}},
      {"blank text pastes nothing", k3x3, {1, 1, 1, 1}, Paste, "   ", k3x3, "   ", {},
       std::nullopt},
      {"no clipboard text pastes nothing", k3x3, {1, 1, 1, 1}, Paste, std::nullopt, k3x3,
       std::nullopt, {}, std::nullopt},
      {"the grid grows for clipboard text; new rows and columns named", k3x3, {3, 2, 3, 2}, Paste,
       "p\tq\r\ns\tt\r\nu\tv",
       {{"Zuba", "A", "B", "C", "4"},
        {"r1", "1", "2", "3", ""},
        {"r2", "4", "5", "p", "q"},
        {"r3", "7", "8", "s", "t"},
        {"4", "", "", "u", "v"}},
       "p\tq\r\ns\tt\r\nu\tv", {}, BlockRect{3, 2, 4, 4}},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.what);
    // clip_ is shared by the whole loop. Without this, text left by one case would reach the next,
    // and a case with no clipboardIn would paste it.
    clip_.Clear();
    if (c.clipboardIn) clip_.SetText(*c.clipboardIn);
    TDataMatrix grid = MatrixOf(c.grid);
    // A new buffer for each case, because a filled one takes precedence over the clipboard and
    // would hide the text under test.
    TBlockBuffer buffer;
    const std::optional<BlockRect> block = c.tool(grid, buffer, c.selection);
    EXPECT_EQ(RowsOf(grid), c.gridOut);
    EXPECT_EQ(clip_.HasText(), c.clipboardOut.has_value());
    if (c.clipboardOut) {
      EXPECT_EQ(clip_.Text(), *c.clipboardOut);
    }
    // A paste from clipboard text must leave the buffer unfilled; cut and copy fill it.
    EXPECT_EQ(buffer.Filled(), !c.bufferOut.empty());
    if (!c.bufferOut.empty()) {
      EXPECT_EQ(BufferRows(buffer.Buffer()), c.bufferOut);
    }
    EXPECT_EQ(block, c.block);
  }
}

// Six data rows give RowCount() 7. Five lines from row 4 end at row 4 + 5 - 1 = 8, so the count
// must become 9, and the added rows 7 and 8 are named by their numbers.
TEST(PasteFromClipboardText, FiveRowsAtRowFourOfSixGrowToEight) {
  TDataMatrix grid = MatrixOf({{"Zuba", "A"}, {"1", ""}, {"2", ""}, {"3", ""}, {"4", ""},
                               {"5", ""}, {"6", ""}});
  TDataMatrix buffer;
  const auto block = PasteFromClipboardText(grid, buffer, {1, 4, 1, 4}, "1\r\n2\r\n3\r\n4\r\n5\r\n");
  // Stops the test here when nothing was pasted, since *block is read below.
  ASSERT_TRUE(block);
  EXPECT_EQ(grid.RowCount(), 9);
  EXPECT_EQ(grid.Cell(0, 7), "7");
  EXPECT_EQ(grid.Cell(0, 8), "8");
  EXPECT_EQ(grid.Cell(1, 8), "5");
  EXPECT_EQ(*block, (BlockRect{1, 4, 1, 8}));
}

TEST(PasteFromClipboardText, LongTextThatIsNoNumberStopsBeforeAnyCellAfterGrowing) {
  TDataMatrix grid = MatrixOf(k3x3);
  TDataMatrix buffer;
  // "x" alone would be taken as it is, being short. The long second line has to convert to a
  // number and throws.
  EXPECT_THROW(PasteFromClipboardText(grid, buffer, {3, 3, 3, 3}, "x\r\nnot a number at all"),
               ConversionError);
  // The second line needed row 4, so the count went from 4 to 5 before the conversion failed. The
  // "9" below shows that not even the valid "x" was written.
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.Cell(3, 3), "9");
}

// CR LF, LF and CR each end a row, and the last row may lack its break. The first row sets the
// width: "c" under "a", "b" is filled up with an empty cell. A blank line in the middle stays a
// row.
TEST(ReadClipboardCells, LineEndsAndLastCell) {
  struct Case {
    const char* text;
    Rows cells;
  };
  const Case cases[] = {
      {"a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}},
      {"a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
      {"a\tb\rc\td\r", {{"a", "b"}, {"c", "d"}}},
      {"a\tb\r\nc\tdd", {{"a", "b"}, {"c", "dd"}}},
      {"a\tb\r\nc", {{"a", "b"}, {"c", ""}}},
      {"a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}},
      {"a\t", {{"a", ""}}},
      {"\r\n", {{""}}},
  };
  for (const Case& c : cases) {
    const ClipboardCells read = ReadClipboardCells(c.text);
    EXPECT_EQ(BufferRows(read.cells), c.cells) << c.text;
  }
  EXPECT_EQ(ReadClipboardCells("").rows, 0);
}

TEST(BlockTools, InsertAndDeleteColumnsAndRows) {
  const Rows six = {{"Zuba", "c1", "c2", "c3", "c4", "c5", "c6"},
                    {"r1", "1", "2", "3", "4", "5", "6"}};
  TDataMatrix g = MatrixOf(six);
  // c5 and c6 move left into the gap, and the returned selection shrinks to one column at the old
  // left edge, which now holds c5.
  EXPECT_EQ(DeleteColumns(g, {3, 1, 4, 1}), (BlockRect{3, 1, 3, 1}));
  EXPECT_EQ(RowsOf(g), (Rows{{"Zuba", "c1", "c2", "c5", "c6"}, {"r1", "1", "2", "5", "6"}}));
  // Raising the count again shows empty columns, not copies.
  g.SetColCount(7);
  EXPECT_EQ(g.Cell(5, 1), "");
  // Back to the name column and four data columns, so the comparisons that follow do not include
  // the two raised ones.
  g.SetColCount(5);

  // The width of the selection is the number of columns inserted. They go in before column 2, and
  // the returned block covers the new ones.
  EXPECT_EQ(InsertColumns(g, {2, 1, 3, 1}), (BlockRect{2, 1, 3, 1}));
  EXPECT_EQ(RowsOf(g), (Rows{{"Zuba", "c1", "NoName Col", "NoName Col", "c2", "c5", "c6"},
                             {"r1", "1", "", "", "2", "5", "6"}}));

  // Deleting the last columns leaves the last one current; deleting all leaves the names.
  EXPECT_EQ(DeleteColumns(g, {5, 1, 6, 1}), (BlockRect{4, 1, 4, 1}));
  // The selection falls back to the last column left: column 5 became 4 above, and with no data
  // column left it becomes 0, the name column.
  EXPECT_EQ(DeleteColumns(g, {1, 1, 4, 1}).left, 0);
  EXPECT_EQ(g.ColCount(), 1);
  EXPECT_EQ(RowsOf(g), (Rows{{"Zuba"}, {"r1"}}));

  TDataMatrix h = MatrixOf({{"Zuba", "A"}, {"r1", "1"}, {"r2", "2"}, {"r3", "3"}});
  EXPECT_EQ(InsertRows(h, {1, 2, 1, 2}), (BlockRect{1, 2, 1, 2}));
  EXPECT_EQ(RowsOf(h), (Rows{{"Zuba", "A"}, {"r1", "1"}, {"NoName Row", ""}, {"r2", "2"},
                             {"r3", "3"}}));
  EXPECT_EQ(DeleteRows(h, {1, 1, 1, 2}), (BlockRect{1, 1, 1, 1}));
  EXPECT_EQ(RowsOf(h), (Rows{{"Zuba", "A"}, {"r2", "2"}, {"r3", "3"}}));
}

TEST(BlockTools, HeaderMovesTakeTheNames) {
  TDataMatrix g = MatrixOf({{"Zuba", "a", "b", "c"}, {"r1", "1", "2", "3"}, {"r2", "4", "5", "6"}});
  // A move takes the column out and puts it in at the target, with those between closing up: a b c
  // becomes b c a. A swap would give c b a.
  MoveColumn(g, 1, 3);
  EXPECT_EQ(RowsOf(g), (Rows{{"Zuba", "b", "c", "a"}, {"r1", "2", "3", "1"}, {"r2", "5", "6", "4"}}));
  // Undoes the first move, so the row move is checked against the starting column order.
  MoveColumn(g, 3, 1);
  MoveRow(g, 2, 1);
  EXPECT_EQ(RowsOf(g), (Rows{{"Zuba", "a", "b", "c"}, {"r2", "4", "5", "6"}, {"r1", "1", "2", "3"}}));
}

TEST(BlockTools, FillAndRound) {
  TDataMatrix g = MatrixOf({{"Zuba", "A", "B"}, {"1", "", ""}, {"2", "", ""}, {"3", "", ""},
                            {"4", "", ""}});
  const std::string inc = FirstCommaToPoint("0,1");
  EXPECT_EQ(inc, "0.1");
  // The first cell gets the start value itself, so row 4 holds 0 + 3 * 0.1. In doubles that is
  // slightly more than 0.3; the 15-digit text rounds it to "0.3".
  FillSeries(g, {1, 1, 1, 4}, "0", inc, FillDirection::Column);
  EXPECT_EQ(g.Cell(1, 1), "0");
  EXPECT_EQ(g.Cell(2, 1), "");
  EXPECT_EQ(g.Cell(1, 2), "0.1");
  EXPECT_EQ(g.Cell(1, 4), "0.3");
  // The 15-digit form, not cut to a cell field.
  FillSeries(g, {1, 1, 2, 1}, "1.234567E-05", "1", FillDirection::Row);
  EXPECT_EQ(g.Cell(1, 1), "0.00001234567");
  EXPECT_EQ(g.Cell(2, 1), "1.00001234567");
  EXPECT_THROW(FillSeries(g, {1, 1, 1, 1}, "x", "1", FillDirection::Row), ConversionError);

  TDataMatrix r = MatrixOf({{"Zuba", "A", "B", "C"}, {"1", "0.012345", "", "x"}});
  // Cells are handled from left to right: 0.012345 is rounded to 3 digits, the empty cell is
  // passed over and "x" throws. The work done before the error stays in the grid.
  EXPECT_THROW(RoundBlock(r, {1, 1, 3, 1}, 3), ConversionError);
  EXPECT_EQ(RowsOf(r)[1], (std::vector<std::string>{"1", "1.23E-02", "", "x"}));
  TDataMatrix f = MatrixOf({{"Zuba", "A", "B"}, {"1", "1234.56", "0.0000012346"}});
  // Four significant digits: 1234.56 becomes 1235, and the small number takes the exponent form.
  GeneralFormatBlock(f, {1, 1, 2, 1});
  EXPECT_EQ(RowsOf(f)[1], (std::vector<std::string>{"1", "1235", "1.235E-06"}));
}

TEST(BlockTools, CountBoxesLowerRaiseAndLeave) {
  Rows rows = {{"Zuba", "A"}};
  for (int i = 1; i <= 10; ++i) rows.push_back({"n" + std::to_string(i), std::to_string(i)});
  TDataMatrix g = MatrixOf(rows);
  // Lowered and raised without leaving the box: the rows come back.
  EXPECT_TRUE(SetDataRows(g, 5));
  EXPECT_TRUE(SetDataRows(g, 10));
  EXPECT_EQ(g.Cell(1, 10), "10");
  EXPECT_EQ(g.Cell(0, 6), "n6");
  // Leaving the box at 5 discards them; raising again names the new rows by their number.
  SetDataRows(g, 5);
  // From here on the hidden rows cannot come back. The call has to come after the count is lowered
  // and before it is raised.
  DiscardHiddenRows(g);
  SetDataRows(g, 10);
  EXPECT_EQ(g.Cell(1, 6), "");
  EXPECT_EQ(g.Cell(0, 6), "6");
  // A count of 0 is refused and the grid keeps its size.
  EXPECT_FALSE(SetDataRows(g, 0));
  EXPECT_EQ(g.RowCount(), 11);

  TDataMatrix c = MatrixOf({{"Zuba", "A", "B", "C"}, {"1", "a", "b", "c"}});
  SetDataCols(c, 1);
  SetDataCols(c, 3);
  EXPECT_EQ(c.Cell(3, 1), "c");
  SetDataCols(c, 1);
  DiscardHiddenCols(c);
  SetDataCols(c, 3);
  EXPECT_EQ(RowsOf(c), (Rows{{"Zuba", "A", "2", "3"}, {"1", "a", "", ""}}));
}

TEST(BlockTools, CursorRules) {
  // Valid positions run from 1 to count - 1. Anything outside goes to 1, also at the upper end: 5
  // of 5 gives 1, not 4.
  EXPECT_EQ(ClampCursor(0, 5), 1);
  EXPECT_EQ(ClampCursor(4, 5), 4);
  EXPECT_EQ(ClampCursor(5, 5), 1);
  EXPECT_EQ(ClampCursor(-3, 5), 1);
  const TDataMatrix g(3, 3);
  // Counts of 3 include the names, so positions run from 1 to 2. The second coordinate advances
  // first; after its last value it restarts at 1 and the first goes up. The last cell stays where
  // it is.
  EXPECT_EQ(CellAfterEnter(g, {1, 1}), (CellPos{1, 2}));
  EXPECT_EQ(CellAfterEnter(g, {1, 2}), (CellPos{2, 1}));
  EXPECT_EQ(CellAfterEnter(g, {2, 2}), (CellPos{2, 2}));
}

TEST(WritePlotFile, PracSoubByteForByte) {
  const std::string root = std::string(ZX_TEST_TMP) + "/";
  // WritePlotFile does not create the directory: without Data under the root it throws IoError, as
  // the last check shows.
  std::filesystem::create_directories(root + "Data");
  const TDataMatrix g = MatrixOf({{"N-Mode", "Absorbance", "pH"},
                                  {"first", "0,5", "1.234567E-05"},
                                  {"second row name that is long", "-12", ""}});
  const std::string path = WritePlotFile(root, g);
  EXPECT_EQ(path, root + "Data/PracSoub");
  // After the path and the two counts comes a block per column: the name padded to 20 characters,
  // then the values right-aligned in 10 and closed by #. An empty cell is ten blanks. The row
  // names follow, padded or cut to 20. A decimal comma is written as a point, and 1.234567E-05
  // shortens to 1.235E-05 to fit the field.
  const std::string expected = path + "\r\n2\r\n2\r\n"
                               "Absorbance          \r\n"
                               "       0.5#\r\n"
                               "       -12#\r\n"
                               "pH                  \r\n"
                               " 1.235E-05#\r\n"
                               "          #\r\n"
                               "first               #\r\n"
                               "second row name that#\r\n";
  EXPECT_EQ(ReadWholeFile(path), expected);
  EXPECT_THROW(WritePlotFile(root + "missing/", g), IoError);
}

}  // namespace
}  // namespace zx
