/*
 * Feeds literal instrument exports to the chromatogram, mass spectrum, electrochemistry and
 * infrared readers and compares the matrices they fill, cell by cell as text. The table tests
 * flatten a matrix with DataRows or DataColumns and hold it against the expected strings. A
 * ScriptedMessages object catches the boxes, which shows whether a reader warned about text in the
 * data, while a malformed number has to arrive as a ConversionError. The last test derives target
 * file names from paths and sample names alone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "datafiles/DataFile.h"
#include "datafiles/NumberText.h"
#include "maincore/Importers.h"
#include "platform/Errors.h"
#include "platform/ScriptedMessages.h"

namespace zx {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The matrix's rows from row 1 on, every column.
Rows DataRows(const TDataMatrix& m) {
  Rows rows;
  // A matrix with nothing below its headings gives an empty list, which the empty file case relies
  // on.
  for (int r = 1; r < m.RowCount(); ++r) {
    rows.emplace_back();
    for (int c = 0; c < m.ColCount(); ++c) rows.back().push_back(m.Cell(c, r));
  }
  return rows;
}

// The matrix's columns from column 1 on, rows 0..2.
Rows DataColumns(const TDataMatrix& m) {
  // Infrared matrices hold one record per column: the name in row 0, the wave number in row 1 and
  // the transmittance in row 2. One inner list therefore stands for one input line.
  Rows cols;
  for (int c = 1; c < m.ColCount(); ++c)
    cols.push_back({m.Cell(c, 0), m.Cell(c, 1), m.Cell(c, 2)});
  return cols;
}

// Here name is the sample name the reader returns. In rows, column 0 keeps the first field as
// written and the next two hold the converted values, so "1e-31,1e-31" is expected as "1e-31",
// "0", "0".
struct ChromCase {
  const char* what;
  std::string text;
  std::string name;
  Rows rows;
};

// Three lines come before the data, and the second supplies the sample name: the text between its
// comma and the point, here run17.
const std::string kHead = "Agilent export\r\nSample, run17.D\r\nTime,Signal\r\n";

TEST(ChromatogramReader, CaseTable) {
  // The first three records are dropped whatever they hold, so four bare data lines leave just
  // 7,8. A name needs a comma with a point after it; with either missing or in the wrong order it
  // is empty, but the data is still read. Numbers are rewritten on the way in: 12345 becomes
  // 1.235E+04, and 1e-31 becomes 0.
  const ChromCase cases[] = {
      {"sample name and dropped third field", kHead + "0.5,12\r\n1.5,200,7\r\n", "run17",
       {{"0.5", "0.5", "12"}, {"1.5", "1.5", "200"}}},
      {"no point in the header", "x\r\nSample, run17\r\nh\r\n1,2\r\n", "", {{"1", "1", "2"}}},
      {"comma after the point", "x\r\nA.b, c\r\nh\r\n1,2", "", {{"1", "1", "2"}}},
      {"last character without a line end", kHead + "1,23", "run17", {{"1", "1", "23"}}},
      {"a final empty line is one more row", kHead + "1,2\r\n\r\n", "run17",
       {{"1", "1", "2"}, {"", "", ""}}},
      {"LF only", "a\nSample, r.D\nh\n1,2\n3,4\n", "r", {{"1", "1", "2"}, {"3", "3", "4"}}},
      {"CR only", "a\rSample, r.D\rh\r1,2\r3,4", "r", {{"1", "1", "2"}, {"3", "3", "4"}}},
      {"below 1e-30 is zero, large values in exponent form", kHead + "1e-31,1e-31\r\n2,12345\r\n",
       "run17", {{"1e-31", "0", "0"}, {"2", "2", "1.235E+04"}}},
      {"no header: three records lost", "1,2\n3,4\n5,6\n7,8\n", "", {{"7", "7", "8"}}},
      {"empty file", "", "", {}},
  };
  for (const ChromCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedMessages script;
    TDataMatrix m;
    // Planted outside the three expected columns, so a reader that merely overwrites cells would
    // fail the column count and the check of this cell below.
    m.SetCell(5, 5, "stale");
    EXPECT_EQ(ReadChromatogramText(c.text, m), c.name);
    EXPECT_EQ(m.Cell(0, 0), "Zuba");
    EXPECT_EQ(m.Cell(1, 0), "Time");
    EXPECT_EQ(m.Cell(2, 0), "Signal");
    EXPECT_EQ(m.ColCount(), 3);
    EXPECT_EQ(DataRows(m), c.rows);
    EXPECT_EQ(m.Cell(5, 5), "");  // a fresh matrix
    EXPECT_TRUE(script.boxes().empty());
  }
}

TEST(ChromatogramReader, TextWarnsAndBadNumbersStop) {
  ScriptedMessages script;
  TDataMatrix m;
  bool text = false;
  // Text such as n.d. is kept in the cell, with one warning and the flag set. The value 1.2.3
  // further down looks like a number but cannot be converted, and that ends the read with an
  // exception.
  ReadChromatogramText(kHead + "1,n.d.\r\n2,3\r\n", m, &text);
  EXPECT_EQ(script.texts(), std::vector<std::string>{kTextInDataArea});
  EXPECT_EQ(m.Cell(2, 1), "n.d.");
  EXPECT_TRUE(text);
  // The flag is still true from the call before, so this shows that the reader resets it and does
  // not just leave it alone.
  ReadChromatogramText(kHead + "1,2\r\n", m, &text);
  EXPECT_FALSE(text);

  // The file reader refuses a data area with text.
  const std::string file = std::string(ZX_TEST_TMP) + "/chrom-text.csv";
  ASSERT_TRUE(WriteWholeFile(file, kHead + "1,n.d.\r\n"));
  std::string name = file;
  int cols = 0, rows = 0;
  TDataMatrix second;
  EXPECT_FALSE(ReadChromatogramCsv(name, cols, rows, m, second));

  // Caught by hand because the message is checked too: it quotes the offending field.
  try {
    ReadChromatogramText(kHead + "1,1.2.3\r\n", m);
    FAIL() << "no conversion error";
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(), "'1.2.3' is not a valid floating point value");
  }
}

TEST(ChromatogramReader, FileNameArgumentReturnsTheSampleName) {
  const std::string file = std::string(ZX_TEST_TMP) + "/chrom-args.csv";
  ASSERT_TRUE(WriteWholeFile(file, kHead + "1,2\r\n"));
  // The argument works both ways: the path goes in and the sample name comes out, so a caller that
  // still needs the path must keep its own copy.
  std::string name = file;
  // The matrix read here has 3 columns and 2 rows. The values 7 and 8 surviving the call show that
  // the reader does not report sizes through these arguments.
  int cols = 7, rows = 8;
  TDataMatrix m, second;
  second.SetCell(0, 0, "kept");
  EXPECT_TRUE(ReadChromatogramCsv(name, cols, rows, m, second));
  EXPECT_EQ(name, "run17");
  EXPECT_EQ(cols, 7);
  EXPECT_EQ(rows, 8);
  EXPECT_EQ(second.Cell(0, 0), "kept");
  EXPECT_EQ(m.Cell(2, 1), "2");
}

TEST(MassSpectrum, ScaledToPercentOfTheLargestSignal) {
  ScriptedMessages script;
  TDataMatrix m;
  // The largest signal, 200, becomes 100 percent, so 50 turns into 25 and 100 into 50. The blank
  // last line makes a fourth row with no number in it, which scaling has to pass over.
  ReadMassSpectrumText(kHead + "10,50\r\n11,200\r\n12,100\r\n\r\n", m);
  EXPECT_EQ(m.Cell(1, 0), "m/z");
  EXPECT_TRUE(ScaleToPercent(m));
  EXPECT_EQ(m.Cell(2, 1), "25");
  EXPECT_EQ(m.Cell(2, 2), "100");
  EXPECT_EQ(m.Cell(2, 3), "50");
  EXPECT_EQ(m.Cell(2, 4), "");  // the empty last line stays empty

  // With 0 and -5 there is no positive maximum to divide by: scaling reports that, returns false
  // and leaves the values as they were.
  ReadMassSpectrumText(kHead + "10,0\r\n11,-5\r\n", m);
  EXPECT_FALSE(ScaleToPercent(m));
  EXPECT_EQ(script.texts().back(), "No signal above zero, not scaled");
  EXPECT_EQ(m.Cell(2, 2), "-5");

  // Reading lets the text through; the exception comes from scaling, which needs a number in the
  // cell.
  ReadMassSpectrumText(kHead + "10,abc\r\n", m);
  EXPECT_THROW(ScaleToPercent(m), ConversionError);
}

TEST(ElectroChemReader, CaseTable) {
  // No header lines are skipped here. The first TAB splits the line, a second one ends field 2,
  // and blanks inside a number are removed, so " -0, 5 " reads as -0.5. Without a TAB the whole
  // line counts as field 2 and the first field stays empty.
  const struct {
    const char* what;
    std::string text;
    Rows rows;
  } cases[] = {
      {"comma decimals around a TAB", "0,25\t1,5E-6\r\n", {{"0.25", "0.25", "1.500E-06"}}},
      {"blanks removed, a second TAB ends field 2", " -0, 5 \t 2 \t 9\n", {{"-0.5", "-0.5", "2"}}},
      {"no TAB: the line is field 2", "3\r", {{"", "", "3"}}},
      {"below 1e-30", "1\t1e-31", {{"1", "1", "0"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedMessages script;
    TDataMatrix m;
    ReadElectroChemTextData(c.text, m);
    EXPECT_EQ(m.Cell(1, 0), "E(V)");
    EXPECT_EQ(m.Cell(2, 0), "i(A)");
    EXPECT_EQ(DataRows(m), c.rows);
    EXPECT_TRUE(script.boxes().empty());
  }
}

TEST(ElectroChemReader, EmptyOrBadSecondFieldStops) {
  // A blank line between records stops this reader, whereas the chromatogram reader turns one into
  // an empty row. The quoted text shows that only the first comma has become a point: 2,5,5 is
  // reported as '2.5,5'.
  for (const auto& [text, message] :
       {std::pair<std::string, std::string>{"1\t2\r\n\r\n3\t4\r\n", "''"},
        {"1\t2,5,5\r\n", "'2.5,5'"}, {"1\tabc\r\n", "'abc'"}}) {
    TDataMatrix m;
    try {
      ReadElectroChemTextData(text, m);
      FAIL() << text;
    } catch (const ConversionError& e) {
      EXPECT_EQ(std::string(e.what()), message + " is not a valid floating point value");
    }
  }
}

TEST(IrSpectrumReader, CaseTable) {
  // The last record of the file lands in column 1. Wave numbers are rounded to integers with
  // halves going to the even neighbour: 1234.5 gives 1234 but 1235.5 gives 1236. The semicolon
  // separates fields, which leaves the comma free as decimal sign, and 12.3456789012345 is cut to
  // ten characters.
  const struct {
    const char* what;
    std::string text;
    Rows cols;
    bool warns;
  } cases[] = {
      {"records reversed", "4000;90\r\n400;10\r\n",
       {{"400", "400", "10"}, {"4000", "4000", "90"}}, false},
      {"halves to even", "1234.5;1\n1235.5;2\n", {{"1236", "1236", "2"}, {"1234", "1234", "1"}},
       false},
      {"comma decimals, CR only", "1000,5;45,5\r3999,7;0,125",
       {{"4000", "4000", "0.125"}, {"1000", "1000", "45.5"}}, false},
      {"below 1e-30, long values cut", "500;1e-31\r\n600;12.3456789012345\r\n",
       {{"600", "600", "12.3456789"}, {"500", "500", "0"}}, false},
      {"text is not copied", "abc;10\r\n", {{"", "", "10"}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedMessages script;
    TDataMatrix m, raw;
    ReadIrSpectrumText(c.text, m, raw);
    EXPECT_EQ(m.RowCount(), 3);
    EXPECT_EQ(m.Cell(0, 1), "cm-1");
    EXPECT_EQ(m.Cell(0, 2), "%T");
    EXPECT_EQ(DataColumns(m), c.cols);
    EXPECT_EQ(script.boxes().size(), c.warns ? 1u : 0u);
  }

  ScriptedMessages script;
  TDataMatrix m, raw;
  // The second matrix keeps what the first one loses: file order, the third field and the
  // unrounded wave number. Only the decimal comma is changed, so 400,5 is stored as 400.5.
  ReadIrSpectrumText("4000;90;7\r\n400,5;10\r\n", m, raw);
  EXPECT_EQ(raw.Cell(1, 0), "4000");
  EXPECT_EQ(raw.Cell(1, 1), "4000");
  EXPECT_EQ(raw.Cell(1, 2), "90");
  EXPECT_EQ(raw.Cell(1, 3), "7");
  EXPECT_EQ(raw.Cell(2, 1), "400.5");
  EXPECT_THROW(ReadIrSpectrumText("1.2.3;4\r\n", m, raw), ConversionError);
}

TEST(HpIrAscReader, ValuesAfterTheDataLine) {
  ScriptedMessages script;
  TDataMatrix m;
  // Values count only after the DATA line, which is recognised despite the blanks around it. The
  // empty line and the line of blanks must not produce columns.
  const std::string text =
      "HP IR Manager\r\n  # DATA  \r\n\r\n"
      "  4000.000 -12.5\r\n"
      "  3999.500 1.2E-3\r\n"
      "  3000     1.2E-4\r\n"
      "  1234.500   97.25\n"
      "     1e-31 1e-31\n"
      "      \r\n";
  // Columns stay in file order, unlike in the semicolon format. Names are padded to ten characters
  // while row 1 holds the bare number, and 1234.500 again rounds to the even 1234.
  ReadHpIrAscText(text, m);
  EXPECT_EQ(DataColumns(m), (Rows{{"4000      ", "4000", "-12.5"},
                                  {"4000      ", "4000", "0.0012"},
                                  {"3000      ", "3000", "1.200E-04"},
                                  {"1234      ", "1234", "97.25"},
                                  {"0         ", "0", "0"}}));
  EXPECT_EQ(m.Cell(0, 1), "cm-1");
  EXPECT_TRUE(script.boxes().empty());

  // Without a DATA line the call succeeds but leaves just the label column, so a caller has to
  // look at the column count to notice that nothing was read.
  ReadHpIrAscText("no data line\r\n4000 50\r\n", m);
  EXPECT_EQ(m.ColCount(), 1);
  EXPECT_EQ(m.RowCount(), 3);
  EXPECT_THROW(ReadHpIrAscText("#DATA\r\n1.2.3      5\r\n", m), ConversionError);
}

TEST(ImportFileNames, TargetsBesideTheSource) {
  EXPECT_EQ(ImportTargetFile(ImportEntry::Chromatogram, "/x/s.csv", "run17"), "/x/run17_Chrom.plt");
  EXPECT_EQ(ImportTargetFile(ImportEntry::Chromatogram, "/x/s.csv", ""), "/x/_Chrom.plt");
  // The sample name comes from inside the file, so slashes, points and control characters become
  // underscores. Here a/../b and its control character give a____b_, and the target stays in /x/.
  EXPECT_EQ(ImportTargetFile(ImportEntry::MassSpectrum, "/x/s.csv", "a/../b\x01"),
            "/x/a____b__Mass.plt");
  // This format and the .asc one keep the full source name with its extension, while the infrared
  // CSV drops the extension.
  EXPECT_EQ(ImportTargetFile(ImportEntry::ElectroChem, "/x/cv.txt", ""),
            "/x/cv.txt_ElectroChem.plt");
  EXPECT_EQ(ImportTargetFile(ImportEntry::IrCsv, "/x/s.csv", ""), "/x/s_Ired.dat");
  // Only the extension of the file name goes; the point in the folder name stays.
  EXPECT_EQ(ImportTargetFile(ImportEntry::IrCsv, "/my.d/a.c", ""), "/my.d/a_Ired.dat");
  EXPECT_EQ(ImportTargetFile(ImportEntry::HpIrAsc, "/x/s.asc", ""), "/x/s.asc_Ired.dat");
  EXPECT_EQ(SampleNameOfHeader("Sample, run17.D"), "run17");
  EXPECT_EQ(SampleNameOfHeader("Sample,.D"), "");
  EXPECT_EQ(SampleNameOfHeader(std::string(300, 'a') + ", x.D"), "");  // beyond 255
}

}  // namespace
}  // namespace zx
