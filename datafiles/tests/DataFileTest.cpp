/*
 * Tests the readers and writers of the data file and its CSV form: cell contents, counts, line
 * ends, error messages and the handling of damaged input. Most cases build a text with Crlf, read
 * it through ReadText and compare single cells. ScriptedMessages stands in for the message boxes,
 * so a test can check what would have been shown, or that nothing was. Tests that need a real file
 * write it below ZX_TEST_TMP.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"
#include "platform/Errors.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

// Ends the last line with CR LF as well, so a list of n texts makes n complete lines.
std::string Crlf(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

struct Read {
  // Start at -1 so that a test notices counts the reader never set.
  int cols = -1, rows = -1;
  bool ok = false;
  TDataMatrix data, lines;
};

Read ReadText(const std::string& text) {
  Read r;
  r.ok = ReadDataFileText(text, r.cols, r.rows, r.data, r.lines);
  return r;
}

// A 2 x 2 matrix: columns "pH" and "A400", rows "s1" and "s2".
const std::string kSmall = Crlf({"/data/small.dat", "2", "2", "pH", "      7.25#", "       8.5#",
                                 "A400", "     0.125#", "      1.25#",
                                 "s1                  #", "s2                  #"});

TEST(ReadDataFile, ReadsNamesValuesAndRowNames) {
  ScriptedMessages script;
  Read r = ReadText(kSmall);
  EXPECT_TRUE(r.ok);
  // Both counts are one above those in the file, because the grid also holds a name row and a name
  // column.
  EXPECT_EQ(r.cols, 3);
  EXPECT_EQ(r.rows, 3);
  EXPECT_EQ(r.data.Cell(0, 0), "Zuba");
  // Names keep their padding to 20 characters, while values lose their blanks.
  EXPECT_EQ(r.data.Cell(1, 0), "pH" + std::string(18, ' '));
  EXPECT_EQ(r.data.Cell(1, 2), "8.5");
  EXPECT_EQ(r.data.Cell(2, 1), "0.125");
  EXPECT_EQ(r.data.Cell(0, 2), "s2" + std::string(18, ' '));
  EXPECT_TRUE(script.boxes().empty());
}

TEST(ReadDataFile, AnyLineEndReadsTheSame) {
  ScriptedMessages script;
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    std::string text = kSmall;
    // Moving p behind the inserted line end is necessary: with CR LF as the replacement, the
    // search would otherwise find the same place forever.
    for (std::size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos;) {
      text.replace(p, 2, eol);
      p += std::strlen(eol);
    }
    // The second text lacks its final line end, which must make no difference.
    for (const std::string& t : {text, text.substr(0, text.size() - std::strlen(eol))}) {
      Read r = ReadText(t);
      EXPECT_TRUE(r.ok) << int(eol[0]);
      EXPECT_EQ(r.data.Cell(1, 2), "8.5") << int(eol[0]);
      EXPECT_EQ(r.data.Cell(2, 2), "1.25") << int(eol[0]);
      EXPECT_EQ(r.data.Cell(0, 2), "s2" + std::string(18, ' ')) << int(eol[0]);
    }
  }
  EXPECT_TRUE(script.boxes().empty());
}

// An empty text is expected to give a 5 x 5 matrix with numbered rows, and a text that stops after
// its counts a matrix of that size with empty values. Neither counts as an error.
TEST(ReadDataFile, FileThatEndsEarlyGetsDefaults) {
  ScriptedMessages script;
  Read empty = ReadText("");
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.cols, 6);
  EXPECT_EQ(empty.rows, 6);
  EXPECT_EQ(empty.data.Cell(0, 0), "Zuba");
  EXPECT_EQ(empty.data.Cell(0, 5), "5");

  Read counts = ReadText(Crlf({"x", "3", "2"}));
  EXPECT_TRUE(counts.ok);
  EXPECT_EQ(counts.cols, 4);
  EXPECT_EQ(counts.rows, 3);
  EXPECT_EQ(counts.data.Cell(1, 1), "");
  EXPECT_EQ(counts.data.Cell(0, 1), "1");
  EXPECT_EQ(counts.data.Cell(0, 2), "2");

  Read missing;
  // By default a missing file reads like an empty one; only IoErrors::Raise turns it into an
  // exception.
  EXPECT_TRUE(ReadDataFile("/nonexistent/none.dat", missing.cols, missing.rows, missing.data,
                           missing.lines));
  EXPECT_EQ(missing.cols, 6);
  EXPECT_THROW(ReadDataFile("/nonexistent/none.dat", missing.cols, missing.rows, missing.data,
                            missing.lines, IoErrors::Raise),
               IoError);
}

TEST(ReadDataFile, BadTerminatorsClearOkAndShowTwoBoxesAtMost) {
  ScriptedMessages script;
  // Three bad value lines (the first is short: its 11th character is the line end).
  Read r = ReadText(Crlf({"x", "1", "4", "A", "1.5#", "       2.5 ", "       3.5#",
                          "         4?", "r1                  #", "r2                  #",
                          "r3                  #", "r4                  #"}));
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(script.boxes()[0].text, "Column A" + std::string(19, ' ') + "    Row 1 >1.5#<\rLine 5");
  EXPECT_EQ(script.boxes()[1].text,
            "Column A" + std::string(19, ' ') + "    Row 2 >       2.5<\rLine 6");
  EXPECT_EQ(r.data.Cell(1, 1), "");  // rejected cells are not written
  EXPECT_EQ(r.data.Cell(1, 3), "3.5");

  script.clear();
  // Here the value is good and the row name is too short for its '#' to stand in place.
  Read names = ReadText(Crlf({"x", "1", "1", "A", "         1#", "short#"}));
  EXPECT_FALSE(names.ok);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Row 1   >short#<\rLine 6");
}

TEST(ReadDataFile, CommaBecomesPointAndCountsMustBeIntegers) {
  ScriptedMessages script;
  // A value with a decimal comma is stored with a point, while a count that is no integer ends the
  // reading with an exception.
  Read r = ReadText(Crlf({"x", "1", "1", "A", "      1,25#", "r                   #"}));
  EXPECT_EQ(r.data.Cell(1, 1), "1.25");
  EXPECT_THROW(ReadText(Crlf({"x", "two", "1"})), ConversionError);
  EXPECT_THROW(ReadText(Crlf({"x", "1", "one"})), ConversionError);
  // Line 2 is read from its first 10 characters only (a plot file keeps ranges after them).
  Read plot = ReadText(Crlf({"x", "1         0 10 0 1", "1", "A", "         1#",
                             "r                   #"}));
  EXPECT_EQ(plot.cols, 2);
}

TEST(PrintableText, EscapesControlBytesAndCutsLongTexts) {
  // The explicit length 8 is needed because the text holds a zero byte, at which a plain literal
  // would end. Bytes from 0x80 up are expected unchanged.
  EXPECT_EQ(PrintableText(std::string("a\0b\x1f\x7f\r\n\x9a", 8)), "a\\x00b\\x1F\\x7F\\x0D\\x0A\x9a");
  EXPECT_EQ(PrintableText(std::string(50, 'x')), std::string(40, 'x') + "...");
  // A text exactly as long as the limit gets no dots.
  EXPECT_EQ(PrintableText("12", 2), "12");
}

// Every message of a file that fails to read names the file and the line, after its own text.
TEST(ReadDataFile, MessagesNameTheFileAndTheLine) {
  const std::string path = std::string(ZX_TEST_TMP) + "/damaged.dat";
  const struct {
    std::string text;
    std::string message;  // of the error box, or of the conversion error raised
  } cases[] = {
      {Crlf({"x", "thisisno", "1"}), "'thisisno' is not a valid integer value\rFile " + path + ", line 2"},
      {Crlf({"x", "1", "one"}), "'one' is not a valid integer value\rFile " + path + ", line 3"},
      {Crlf({"x", "1", "2", "A480", "         1#", " ", "r1                  #", "r2                  #"}),
       "Column A480" + std::string(16, ' ') + "    Row 2 > <\rFile " + path + ", line 6"},
      {Crlf({"x", "1", "1", "A", "         1#", "r1#"}), "Row 1   >r1#<\rFile " + path + ", line 6"},
      {kSmall + Crlf({"LINE", "two       #"}), "'two' is not a valid integer value\rFile " + path + ", line 13"},
      // A binary file: its control bytes quoted as escapes, never cutting the message short.
      {std::string("\x7f" "ELF\x02\x01\x01\n\0\0\x03\x1b[1\n", 15),
       "'\\x00\\x00\\x03\\x1B[1' is not a valid integer value\rFile " + path + ", line 2"},
      {Crlf({"x", "1", "\t2"}), "'\\x092' is not a valid integer value\rFile " + path + ", line 3"},
      {Crlf({"x", "1", "1", "A", "\x01\x02       1"}),
       "Column A" + std::string(19, ' ') + "    Row 1 >\\x01\\x02       1<\rFile " + path + ", line 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // A fresh recorder for each case, so the count of boxes below starts at zero.
    ScriptedMessages script;
    ASSERT_TRUE(WriteWholeFile(path, c.text));
    Read r;
    std::string message;
    // Failures arrive in two ways: a bad terminator shows one box and returns false, a bad integer
    // throws. Both paths fill message, so a single comparison after the block covers them.
    try {
      r.ok = ReadDataFile(path, r.cols, r.rows, r.data, r.lines);
      ASSERT_EQ(script.boxes().size(), 1u);
      EXPECT_EQ(script.boxes()[0].icon, MsgIcon::Error);
      message = script.boxes()[0].text;
      EXPECT_FALSE(r.ok);
    } catch (const ConversionError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message);
  }
  // A CSV cell that looks like a number and is none: the file and the cell's line.
  const std::string csv = std::string(ZX_TEST_TMP) + "/damaged.csv";
  ASSERT_TRUE(WriteWholeFile(csv, "x;a\r\nr1;1\r\nr2;1.2.3\r\n"));
  TDataMatrix m;
  try {
    ReadCsvDataFile(csv, m);
    // Without this line the test would pass silently if the reader threw nothing.
    ADD_FAILURE() << "no conversion error";
  } catch (const ConversionError& e) {
    EXPECT_EQ(std::string(e.what()), "'1.2.3' is not a valid floating point value\rFile " + csv + ", line 3");
  }
}

// Tries a negative and a far too large column count. The cell set beforehand must survive, which
// shows that the refusal comes before the grid is cleared.
TEST(ReadDataFile, RefusesCountsNoGridCanHold) {
  for (const char* counts : {"-3", "100000000"}) {
    ScriptedMessages script;
    Read r;
    r.data.SetCell(1, 1, "kept");
    r.ok = ReadDataFileText(Crlf({"x", counts, "2"}), r.cols, r.rows, r.data, r.lines);
    EXPECT_FALSE(r.ok) << counts;
    EXPECT_EQ(script.boxes().size(), 1u) << counts;
    EXPECT_EQ(r.data.Cell(1, 1), "kept") << counts;
  }
}

TEST(ReadDataFile, LeavesNoStaleCellsOfAnEarlierMatrix) {
  ScriptedMessages script;
  Read r;
  // Fills a 5 x 5 area, larger than the 2 columns and 3 rows read next, so leftovers inside and
  // outside the new size would show.
  for (int c = 0; c < 5; ++c)
    for (int row = 0; row < 5; ++row) r.data.SetCell(c, row, "old");
  r.lines.SetCell(1, 1, "drive");
  // The value of (1,1) is rejected; the grid must not show the old text there.
  r.ok = ReadDataFileText(Crlf({"x", "1", "2", "A", "bad", "         2#"}), r.cols, r.rows,
                          r.data, r.lines);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.data.Cell(1, 1), "");
  EXPECT_EQ(r.data.Cell(4, 4), "");
  EXPECT_EQ(r.lines.Cell(1, 1), "drive");  // no LINE block: the line-group grid is untouched
}

TEST(ReadDataFile, ReadsTheLineBlock) {
  ScriptedMessages script;
  Read r;
  // Lies in the column of the first NewLine group, which must come out empty.
  r.lines.SetCell(2, 1, "stale");
  // The block holds four groups: three values, a NewLine, one value and another NewLine. A header
  // gives the number of values that follow it.
  const std::string text = kSmall + Crlf({"LINE", "3         #", "1.5 # x", "2,5#", "3#",
                                          "NewLine   #", "         1          #", "7#",
                                          "NewLine   #"});
  r.ok = ReadDataFileText(text, r.cols, r.rows, r.data, r.lines);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.lines.Cell(0, 0), "LINE");
  EXPECT_EQ(r.lines.ColCount(), 5);  // four groups plus one
  EXPECT_EQ(r.lines.RowCount(), 4);  // largest count plus one
  EXPECT_EQ(r.lines.Cell(1, 0), "3");
  // Blanks and the '#' are dropped from a value line, but text behind the '#' is kept, so "1.5 #
  // x" becomes "1.5x".
  EXPECT_EQ(r.lines.Cell(1, 1), "1.5x");
  EXPECT_EQ(r.lines.Cell(1, 2), "2.5");
  EXPECT_EQ(r.lines.Cell(2, 1), "");  // a NewLine column holds nothing
  EXPECT_EQ(r.lines.Cell(3, 0), "1");
  EXPECT_EQ(r.lines.Cell(3, 1), "7");
}

TEST(ReadDataFile, LineBlockErrors) {
  ScriptedMessages script;
  Read r = ReadText(kSmall + Crlf({"LINE", "bad header", "2         #", "no hash", "5#"}));
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(script.boxes()[0].text, "Row 1   >bad header<\rLine 13");
  EXPECT_EQ(script.boxes()[1].text, "Column 2    Row 1 >no hash<\rLine 15");
  EXPECT_EQ(r.lines.Cell(2, 2), "5");
  // A count beyond the end of the file does not size the grid beyond the file.
  Read big = ReadText(kSmall + Crlf({"LINE", "2000000000#", "1#"}));
  // One value line is left in the text, so one row plus the header row is expected despite the
  // count of 2000000000.
  EXPECT_EQ(big.lines.RowCount(), 2);
}

TEST(DataFile, WriteThenReadGivesBackEveryCell) {
  ScriptedMessages script;
  // Column 3 is longer than its field: written as number text, or cut to its precision.
  const TDataMatrix m = test::MatrixOf({
      {"Zuba", "pH", "A400 nm", "a name longer than twenty"},
      {"first", "7.25", "1.235E+04", "123456789012"},
      {"second", "1,25", " 1 000", "3.14159265358979"},
  });

  const std::string path = std::string(ZX_TEST_TMP) + "/datafile-roundtrip.dat";
  ASSERT_TRUE(WriteDataFile(path, m));
  const std::string text = ReadWholeFile(path);
  // The 8 characters after the path are three line ends and the two one-digit counts. The file
  // states 3 columns and 2 rows, without the name column and name row.
  EXPECT_EQ(text.substr(0, path.size() + 8), path + "\r\n3\r\n2\r\n");
  EXPECT_NE(text.find("pH                  \r\n      7.25#\r\n      1.25#\r\n"), std::string::npos);
  // 123456789012 does not fit ten characters and is rounded to 1.235E+11, right-aligned with one
  // leading blank.
  EXPECT_NE(text.find(" 1.235E+11#"), std::string::npos);

  Read r;
  r.ok = ReadDataFile(path, r.cols, r.rows, r.data, r.lines);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.cols, 4);
  EXPECT_EQ(r.rows, 3);
  // Each entry gives column, row and the text after the round trip. Names come back padded or cut
  // to 20 characters, "1,25" gets a point, and " 1 000" loses its blanks.
  const struct { int c, r; std::string text; } expect[] = {
      {1, 0, "pH" + std::string(18, ' ')}, {2, 0, "A400 nm" + std::string(13, ' ')},
      {3, 0, "a name longer than t"},        {0, 1, "first" + std::string(15, ' ')},
      {1, 1, "7.25"}, {1, 2, "1.25"}, {2, 1, "1.235E+04"}, {2, 2, "1000"},
      {3, 1, "1.235E+11"}, {3, 2, "3.14159265"},
  };
  for (const auto& e : expect) EXPECT_EQ(r.data.Cell(e.c, e.r), e.text) << e.c << "," << e.r;
  EXPECT_FALSE(WriteDataFile("/nonexistent-dir/x.dat", m));
}

TEST(CsvDataFile, ReadsRowsWithAnyLineEnd) {
  ScriptedMessages script;
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    TDataMatrix m;
    const std::string e = eol;
    // The first field of the first line is the corner, so three fields make a name column and two
    // data columns.
    ReadCsvDataText("Zuba;a;b" + e + "r1;1;2" + e + "r2;3;4" + e, m);
    EXPECT_EQ(m.RowCount(), 3) << int(eol[0]);
    EXPECT_EQ(m.ColCount(), 3);
    EXPECT_EQ(m.Cell(2, 2), "4");
    EXPECT_EQ(m.Cell(0, 2), "r2");
  }
  EXPECT_TRUE(script.boxes().empty());
}

TEST(CsvDataFile, WidestRowSetsColumnsAndLastCellKeepsItsLastCharacter) {
  ScriptedMessages script;
  TDataMatrix m;
  m.SetCell(4, 3, "stale");
  // The last row is the widest with six fields and ends without a line end, so both the column
  // count and the final character of "0.5" depend on reading it completely.
  ReadCsvDataText("c;a;b\r\nr1;1;2;3;4\r\nr2;5;6;7\r\nr3;8;9;10;11;0.5", m);
  EXPECT_EQ(m.ColCount(), 6);
  EXPECT_EQ(m.RowCount(), 4);
  EXPECT_EQ(m.Cell(0, 0), "Zuba");
  EXPECT_EQ(m.Cell(5, 3), "0.5");
  EXPECT_EQ(m.Cell(4, 2), "");  // short row: no stale text of an earlier matrix
}

TEST(CsvDataFile, NormalisesValuesAndWarnsAboutText) {
  ScriptedMessages script;
  TDataMatrix m;
  // One value for each outcome: below 1e-30, longer than ten characters, outside the fixed range,
  // and a text that is kept but brings up the warning.
  ReadCsvDataText("x;a;b;c;d\r\nr;0.000000000000000000000000000000001;123.456789012;2000;n.d.\r\n",
                  m);
  EXPECT_EQ(m.Cell(1, 1), "0");
  EXPECT_EQ(m.Cell(2, 1), "123.456789");
  EXPECT_EQ(m.Cell(3, 1), "2.000E+03");
  EXPECT_EQ(m.Cell(4, 1), "n.d.");
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Text in data area,\ris not Zuba format");
  // "1.2.3" consists of number characters only, so it is not taken for text and fails in the
  // conversion.
  EXPECT_THROW(ReadCsvDataText("x;a\r\nr;1.2.3\r\n", m), ConversionError);
}

TEST(CsvDataFile, WriteThenRead) {
  ScriptedMessages script;
  const TDataMatrix m = test::MatrixOf({
      {"corner", "a name longer than twenty characters", "b"},
      {"row", "1.5", "12345.678"},
  });
  const std::string path = std::string(ZX_TEST_TMP) + "/csv-roundtrip.csv";
  ASSERT_TRUE(WriteCsvDataFile(path, m));
  // Writing keeps long names and numbers in full. The corner word and the shortened number
  // expected below come from reading the file back.
  EXPECT_EQ(ReadWholeFile(path),
            "corner;a name longer than twenty characters;b\r\nrow;1.5;12345.678\r\n");
  TDataMatrix back;
  ASSERT_TRUE(ReadCsvDataFile(path, back));
  EXPECT_EQ(back.Cell(0, 0), "Zuba");
  EXPECT_EQ(back.Cell(1, 0), "a name longer than twenty characters");
  EXPECT_EQ(back.Cell(1, 1), "1.5");
  EXPECT_EQ(back.Cell(2, 1), "1.235E+04");
}

}  // namespace
}  // namespace zx
