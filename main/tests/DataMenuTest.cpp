/*
 * Turns file names and matrices into the data menu's outputs and checks them: writer choice,
 * printed listing, clipboard text and semicolon-separated sheet text, the last two also read back.
 * Cells are addressed as (column, row), with row names in column 0 and column names in row 0.
 * Expected values are exact strings, so padding, separators and line ends belong to the result.
 * The tests share no state, and the one that writes files puts them under ZX_TEST_TMP.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/DataFile.h"
#include "maincore/DataMenu.h"
#include "maincore/SheetCsv.h"
#include "maincore/SheetExchange.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

// The extension starts at the last dot after the last slash, so "/home/My.Data/x" has none to cut,
// while "/d/my.file.dat" loses just ".dat".
TEST(DataMenuNames, LookAtTheFileNameOnly) {
  const struct { const char* path; const char* cut; const char* xls; } cases[] = {
      {"/d/x.dat", "/d/x", "/d/x.xls"},
      {"/home/My.Data/x.csv", "/home/My.Data/x", "/home/My.Data/x.xls"},
      {"/home/My.Data/x", "/home/My.Data/x", "/home/My.Data/x.xls"},
      {"/d/my.file.dat", "/d/my.file", "/d/my.file.xls"},
      {"/d/x.data", "/d/x", "/d/x.xls"},
      {"/d/*.dat", "/d/*", "/d/*.xls"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CutExtension(c.path), c.cut) << c.path;
    EXPECT_EQ(ReplaceExtension(c.path, ".xls"), c.xls) << c.path;
  }
  const PathParts p = SplitPath("/home/u/Data/x.Csv");
  EXPECT_EQ(p.folder, "/home/u/Data/");
  EXPECT_EQ(p.name, "x.Csv");
  EXPECT_EQ(p.extension, ".Csv");
  EXPECT_EQ(FilterIndexForExtension(".Csv"), 3);
  EXPECT_EQ(FilterIndexForExtension(".sim"), 4);
  EXPECT_EQ(FilterIndexForExtension(".txt"), 0);
}

TEST(DataMenuNames, WritersByName) {
  using W = DataWriter;
  // Matching ignores case, and an unknown extension such as .txt gives an empty list, not a
  // default writer.
  const struct { const char* path; std::vector<W> writers; } cases[] = {
      {"/d/x.csv", {W::Csv}},
      {"/d/x.dat", {W::DataFile}},
      {"/d/x.SIM", {W::DataFile}},
      {"/home/My.Data/x.csv", {W::Csv}},     // the folder's ".Data" chooses nothing
      {"/d/x.csv.dat", {W::Csv, W::DataFile}},  // several: each in turn, the last wins
      {"/d/x.txt", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(WritersByName(c.path), c.writers) << c.path;
  EXPECT_TRUE(WritersByName("/d/x.sim", false).empty());
}

TEST(DataMenuNames, SaveWritesTheLayoutOfTheName) {
  ScriptedMessages script;
  const TDataMatrix m = test::MatrixOf({{"Zuba", "x"}, {"1", "1.5"}});
  // The folder has a dot of its own, so the writer must be picked from the file name, not from the
  // whole path.
  const std::string dir = std::string(ZX_TEST_TMP) + "/My.Data";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(WriteByName(dir + "/x.csv", m));
  EXPECT_EQ(ReadWholeFile(dir + "/x.csv"), "Zuba;x\r\n1;1.5\r\n");
  ASSERT_TRUE(WriteByName(dir + "/x.dat", m));
  EXPECT_EQ(ReadWholeFile(dir + "/x.dat").substr(0, dir.size() + 6), dir + "/x.dat");
  EXPECT_FALSE(WriteByName("/nonexistent/x.dat", m));
}

TEST(DataListing, LaysOutNamesAndBlocksOfFiveColumns) {
  TDataMatrix m(7, 3);  // six columns, two rows
  for (int c = 1; c < 7; ++c) m.SetCell(c, 0, "c" + std::to_string(c));
  m.SetCell(0, 1, "r1");
  m.SetCell(0, 2, "r2");
  for (int c = 1; c < 7; ++c) {
    m.SetCell(c, 1, std::to_string(c) + ".5");
    m.SetCell(c, 2, "-" + std::to_string(c));
  }
  // Replaces the "-6" from the loop with 21 characters, more than the 13-character field of a
  // cell.
  m.SetCell(6, 2, "a very long cell text");
  const std::string t = DataListingText("/d/x.dat", m, "2026-12-19", "10:20:30");
  const std::string stars(77, '*');
  const std::string head = "\r\n\r\nDate: 2026-12-19 Time: 10:20:30\r\n" + stars + "\r\n" +
                           std::string(32, ' ') + "DATA LISTING\r\n" + stars +
                           "\r\n\r\nFile Name:/d/x.dat\r\n\r\n    Columns                             Rows\r\n";
  ASSERT_EQ(t.substr(0, head.size()), head);
  // An entry is a 5-wide number, two blanks and the name padded to 20, together 27 characters; 9
  // blanks part the column entry from the row entry.
  EXPECT_NE(t.find("    1  c1" + std::string(18 + 9, ' ') + "    1  r1" + std::string(18, ' ') +
                   "\r\n"),
            std::string::npos);
  EXPECT_NE(t.find("    3  c3                  \r\n"), std::string::npos);
  // The list runs one line past the sixth column, where blank number and name leave 5 + 2 + 20 =
  // 27 spaces.
  EXPECT_NE(t.find("\r\n" + std::string(27, ' ') + "\r\n"), std::string::npos);  // k = 7
  EXPECT_NE(t.find("   " + std::string(12, ' ') + "1" + std::string(12, ' ') + "2"), std::string::npos);
  EXPECT_NE(t.find("      1          1.5          2.5"), std::string::npos);
  EXPECT_NE(t.find("      1          6.5\r\n"), std::string::npos);           // second block
  EXPECT_NE(t.find("      2a very long cell text\r\n"), std::string::npos);  // longer cells whole
  EXPECT_EQ(t.substr(t.size() - 2 * 79), stars + "\r\n" + stars + "\r\n");
}

TEST(ClipboardGrid, CopyLeavesTheMatrixAlone) {
  const TDataMatrix m = test::MatrixOf({{"Zuba", "x"}, {"1", "1.5"}});
  // The decimal point becomes a comma in the text alone; rows end in a bare CR.
  EXPECT_EQ(ClipboardGridText(m), "Zuba\tx\r1\t1,5\r");
  EXPECT_EQ(m.Cell(1, 1), "1.5");
}

TEST(ClipboardGrid, PasteKeepsTheLastRowAndCharacter) {
  const struct { const char* text; int cols, rows; const char* last; } cases[] = {
      {"a\tb\r\n1\t2\r\n", 2, 2, "2"},
      {"a\tb\r\n1\t2", 2, 2, "2"},  // no final line end: the last row and character stay
      {"a\tb\n1\t2\n", 2, 2, "2"},  // LF only
      {"a\tb\r1\t2\r", 2, 2, "2"},
      {"a\tb\tc\r\n1\r\n", 3, 2, ""},
      {"a\tb\r\n1\t2\t3\r\n", 3, 2, "3"},  // a wider later row keeps its cells
  };
  for (const auto& c : cases) {
    TDataMatrix g(9, 9);
    // A leftover outside the pasted area shows that old cells are cleared; cell (5, 5) of the
    // smaller grid then reads as an empty string.
    g.SetCell(5, 5, "stale");
    ASSERT_TRUE(ParseClipboardGrid(c.text, g)) << c.text;
    EXPECT_EQ(g.ColCount(), c.cols) << c.text;
    EXPECT_EQ(g.RowCount(), c.rows) << c.text;
    EXPECT_EQ(g.Cell(c.cols - 1, c.rows - 1), c.last) << c.text;
    EXPECT_EQ(g.Cell(5, 5), "") << c.text;
  }
  TDataMatrix g;
  // This is the text the copy test expects, so paste undoes copy and turns the comma back into a
  // point.
  ASSERT_TRUE(ParseClipboardGrid("Zuba\tx\r1\t1,5\r", g));
  EXPECT_EQ(g.Cell(1, 1), "1.5");
  EXPECT_EQ(g.Cell(0, 0), "Zuba");
  EXPECT_FALSE(ParseClipboardGrid("", g));
}

// Letters count in base 26 without a zero digit: 703 = 1 * 676 + 1 * 26 + 1 gives "AAA".
TEST(SheetExchange, ColumnLetters) {
  const struct { int n; const char* letters; } cases[] = {
      {0, "A"}, {1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"},
      {703, "AAA"}, {16384, "XFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColumnLetters(c.n), c.letters) << c.n;
    // 0 shares the letter A with 1, so it cannot be recovered from its letter.
    if (c.n > 0) {
      EXPECT_EQ(ColumnNumber(c.letters), c.n);
    }
  }
}

// A block holds up to 20 columns. Its first and last are zero-based and inclusive while the
// letters count from 1: index 40 is column 41, "AO", and index 44 is column 45, "AS".
TEST(SheetExchange, FortyFiveColumnsTravelInThreeBlocks) {
  const auto blocks = MatrixBlocks(45, 12);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].range, "A1:T12");
  EXPECT_EQ(blocks[1].range, "U1:AN12");
  EXPECT_EQ(blocks[2].range, "AO1:AS12");
  EXPECT_EQ(blocks[2].first, 40);
  EXPECT_EQ(blocks[2].last, 44);
}

TEST(SheetExchange, RoundTripAndDeletedNamesComeBackAsNumbers) {
  TDataMatrix m(45, 4);
  m.SetCell(0, 0, "Zuba");
  for (int c = 1; c < 45; ++c) m.SetCell(c, 0, "c" + std::to_string(c));
  for (int r = 1; r < 4; ++r) {
    m.SetCell(0, r, "r" + std::to_string(r));
    // With c below 100 the values are unique, so "344" can come from row 3, column 44 alone.
    for (int c = 1; c < 45; ++c) m.SetCell(c, r, std::to_string(r * 100 + c));
  }
  TDataMatrix sheet;
  ExportMatrixToSheet(m, sheet);
  EXPECT_EQ(sheet.Cell(44, 3), "344");
  sheet.SetCell(0, 2, "");   // a row name deleted in the spreadsheet
  sheet.SetCell(30, 0, " ");  // a column name deleted

  TDataMatrix back;
  ReadMatrixFromSheet(sheet, back);
  EXPECT_EQ(back.ColCount(), 45);
  EXPECT_EQ(back.RowCount(), 4);
  EXPECT_EQ(back.Cell(0, 2), "2");
  EXPECT_EQ(back.Cell(30, 0), "30");
  EXPECT_EQ(back.Cell(44, 3), "344");
  EXPECT_EQ(back.Cell(0, 0), "Zuba");

  TDataMatrix small(2, 2), target(5, 5);
  small.SetCell(0, 0, "a");
  small.SetCell(1, 1, "b");
  // This cell lies inside the 2 by 2 area, so it outlives the resize and would become "b" if cells
  // were copied.
  target.SetCell(1, 1, "kept");
  ReadMatrixFromSheet(small, target);  // a region of 2 resizes but copies nothing
  EXPECT_EQ(target.ColCount(), 2);
  EXPECT_EQ(target.Cell(1, 1), "kept");
}

TEST(SheetCsv, QuotesWhatNeedsItAndKeepsCp1250Text) {
  const TDataMatrix sheet =
      test::MatrixOf({{"Zuba", "a;b", "say \"hi\""}, {"\x9A\xE8" /* cp1250 */, "1.5"}});
  const std::string text = SheetCsvText(sheet);
  // A semicolon or quote in a cell forces quoting, with inner quotes doubled. The cp1250 bytes 9A
  // E8 become UTF-8 C5 A1 C4 8D, and the short second row gets a closing semicolon for its empty
  // third cell.
  EXPECT_EQ(text, "Zuba;\"a;b\";\"say \"\"hi\"\"\"\n\xC5\xA1\xC4\x8D;1.5;\n");
  TDataMatrix back;
  ReadSheetCsv(text, back);
  EXPECT_EQ(back.ColCount(), 3);
  EXPECT_EQ(back.RowCount(), 2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(back.Cell(c, r), sheet.Cell(c, r)) << c << "," << r;
  // A line break inside quotes belongs to the cell, and the last row needs no line end.
  ReadSheetCsv("a;\"multi\nline\"\r\nb;2", back);
  EXPECT_EQ(back.Cell(1, 0), "multi\nline");
  EXPECT_EQ(back.Cell(1, 1), "2");
}

}  // namespace
}  // namespace zx
