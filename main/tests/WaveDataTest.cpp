/*
 * Writes small spectrum libraries to disk in three text formats, imports them and compares the
 * resulting matrices cell by cell. The later tests take such matrices through what follows an
 * import: preparing, sorting by x, smoothing, zooming, deleting curves, mapping to pixels and
 * writing a data file. Cells are addressed as (column, row): column 0 holds labels, row 0 names,
 * row 1 the x values, and the curves start at row 2. Column counts therefore include one label
 * column, and row counts two header rows.
 */
#include "maincore/WaveData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "datafiles/DataFile.h"
#include "platform/Errors.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

namespace fs = std::filesystem;

// A library folder of the test's own with the given files.
std::string Library(const std::string& name, const std::map<std::string, std::string>& files) {
  // The name picks the folder, so two calls with the same name share one place on disk and the
  // later call replaces the earlier files.
  const fs::path dir = fs::path(ZX_TEST_TMP) / "waves" / name;
  // The folder is emptied first; otherwise files left by an earlier run or an earlier loop pass
  // would be imported too.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Binary mode keeps the line ends exactly as the text gives them, so "\r\n" and "\n" files stay
  // distinct on each platform.
  for (const auto& [file, text] : files) std::ofstream(dir / file, std::ios::binary) << text;
  return dir.string() + "/";
}

std::string Wav(int start, const std::vector<std::string>& values, const std::string& step = "1") {
  std::string t = "HP 8453\r\n" + step + " nm\r\n\r\n\r\nsample,x\r\n\r\n\r\n" +
                  std::to_string(start) + ",nm\r\n";
  for (const std::string& v : values) t += v + ",\r\n";
  return t;
}

// Builds a file of two parts, the sample and its blank, which share the sample's x values and
// point count. `blank` must not be longer than `sample`, because its x is taken from sample[k].
// `withEnd` = false drops the end mark of the first part but keeps that of the second.
std::string Dx(const std::string& title, const std::vector<std::pair<std::string, std::string>>& sample,
               const std::vector<std::string>& blank, bool withEnd = true) {
  const std::string n = std::to_string(sample.size());
  std::string t = "##TITLE=   " + title + "\n##NPOINTS=   " + n + "\n##XYDATA=(X++(Y..Y))\n";
  for (const auto& [x, y] : sample) t += x + " " + y + "\n";
  if (withEnd) t += "##END =\n";
  t += "##TITLE= blank\n##NPOINTS=   " + n + "\n##XYDATA=(X++(Y..Y))\n";
  for (std::size_t k = 0; k < blank.size(); ++k) t += sample[k].first + " " + blank[k] + "\n";
  return t + "##END =\n";
}

// Builds a tab-separated file whose second line announces the number of points: 401 to 699 gives
// 299. Both ends are included, and every wavelength gets the same value.
std::string Txt(const std::string& name, int from, int to, const std::string& value) {
  std::string t = "Duetta\n" + std::to_string(to - from + 1) + "\tpoints\n" + name + "\nnm\tAbs\n";
  for (int w = from; w <= to; ++w) t += std::to_string(w) + ".0\t" + value + "\n";
  return t;
}

TEST(WaveImport, LibrariesGiveTheirColumnsAndCells) {
  TDataMatrix m;
  std::string message;

  // Two ".wav" files: 400 with 3 points and 402 with 2 points.
  ASSERT_TRUE(ImportWaveLibrary(
      Library("wav", {{"b.wav", Wav(402, {"0.4", "0.5"})}, {"a.wav", Wav(400, {"0.1", "", "0.3"})}}),
      m, message))
      << message;
  // a.wav covers 400 to 402 and b.wav 402 to 403, so the union is four wavelengths plus the label
  // column.
  EXPECT_EQ(m.ColCount(), 5);
  EXPECT_EQ(m.RowCount(), 4);
  EXPECT_EQ(m.Cell(0, 0), "Zuba");
  EXPECT_EQ(m.Cell(0, 1), "Lambda");
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(m.Cell(j, 1), std::to_string(399 + j));
  // Names are padded with blanks to 20 characters.
  EXPECT_EQ(m.Cell(0, 2), "a                   ");  // files in name order
  EXPECT_EQ(m.Cell(1, 2), "0.10000");
  EXPECT_EQ(m.Cell(2, 2), "");  // a blank line leaves the cell empty
  EXPECT_EQ(m.Cell(3, 2), "0.30000");
  EXPECT_EQ(m.Cell(4, 2), "");
  // b.wav starts at 402, so its first value belongs in column 3 and the columns before it stay
  // empty.
  EXPECT_EQ(m.Cell(2, 3), "");
  EXPECT_EQ(m.Cell(3, 3), "0.40000");
  EXPECT_EQ(m.Cell(4, 3), "0.50000");

  // ".txt" wavelengths 401..699 give the columns 390..710.
  ASSERT_TRUE(ImportWaveLibrary(Library("txt", {{"s1.txt", Txt("first sample", 401, 699, "0.123456")}}),
                                m, message))
      << message;
  // The table reaches past the measured span at both ends: 321 wavelengths from 390 to 710, plus
  // the label column.
  EXPECT_EQ(m.ColCount(), 710 - 390 + 2);
  EXPECT_EQ(m.Cell(1, 1), "390");
  EXPECT_EQ(m.Cell(m.ColCount() - 1, 1), "710");
  // Wavelength w stands in column w - 390 + 1, so 400 is column 11. It was not measured and stays
  // empty.
  EXPECT_EQ(m.Cell(11, 2), "");            // 400
  // Values from ".txt" files are rounded to five decimals and right-aligned in ten characters,
  // unlike the unpadded ".wav" values above.
  EXPECT_EQ(m.Cell(12, 2), "   0.12346");  // 401
  EXPECT_EQ(m.Cell(0, 2), "first sample        ");
  TDataMatrix display;
  // The last argument limits the digits; with 15 the three decimals alone decide, and 0.12346
  // becomes 0.123.
  MakeDisplayCopy(m, display, 15);
  EXPECT_EQ(display.Cell(12, 2), "0.123");
  EXPECT_EQ(display.Cell(11, 2), "");
  // The x row is copied as it is; formatted like a value it would read "401.000".
  EXPECT_EQ(display.Cell(12, 1), "401");

  // A ".dx" sample value 0.8 with the blank value 0.1; the first of the kinds present wins.
  ASSERT_TRUE(ImportWaveLibrary(
      Library("dx", {{"z.dx", Dx("cuvette 1", {{"500", "0.8"}, {"501", "0.6"}}, {"0.1", "0.1"})},
                     {"other.txt", Txt("ignored", 400, 410, "1")}}),
      m, message))
      << message;
  // Two wavelengths plus the label column. Had the ".txt" file been read as well, its 400 to 410
  // would have added columns.
  ASSERT_EQ(m.ColCount(), 3);
  EXPECT_EQ(m.Cell(1, 0), "500");
  EXPECT_EQ(m.Cell(2, 1), "501");
  // The blank is subtracted point by point: 0.8 - 0.1 = 0.7, and 0.6 - 0.1 = 0.5 in the next
  // column.
  EXPECT_EQ(m.Cell(1, 2), "0.70000");
  EXPECT_EQ(m.Cell(2, 2), "0.50000");
  EXPECT_EQ(m.Cell(0, 2), "cuvette 1           ");
}

// HP files written with comma decimals, and blank lines among the points: the values are
// read whole, and a blank line is no point (a line "," is one without a value).
TEST(WaveImport, CommaDecimalsAndBlankLinesOfHpFiles) {
  // The file as a whole decides what a comma means. The line "1,5" reads as 1.5 where the other
  // lines use comma decimals, but as 1 where a line such as "0.123,1" shows a decimal point. In
  // "-0,002,x" the first comma is the decimal sign and the second ends the value.
  const struct {
    const char* what;
    std::vector<std::string> points;  // each line as the file holds it, without its line end
    // In the last case the blank line takes no wavelength but "," does, so the values land at 400,
    // 401 and 403 and 402 stays empty.
    std::vector<std::string> cells;   // columns 400, 401, ...
  } cases[] = {
      {"comma decimals", {"0,123,", "1,5", "-0,002,x"}, {"0.12300", "1.50000", "-0.00200"}},
      {"point decimals keep the comma as separator", {"0.123,1", "1,5", "2"}, {"0.12300", "1.00000", "2.00000"}},
      {"blank lines are no points", {"0.1,", "", "   ", "0.2,", "", "0.3,", ""}, {"0.10000", "0.20000", "0.30000"}},
      {"comma decimals across blank lines", {"0,1", "", "0,2", ",", "0,4"}, {"0.10000", "0.20000", "", "0.40000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The header is written out here because Wav() adds a comma to each value, and these cases
    // depend on the exact commas of each line.
    std::string text = "HP 8453\r\n1 nm\r\n\r\n\r\nsample,x\r\n\r\n\r\n400,nm\r\n";
    for (const std::string& p : c.points) text += p + "\r\n";
    TDataMatrix m;
    std::string message;
    ASSERT_TRUE(ImportWaveLibrary(Library("hp-comma", {{"s.wav", text}}), m, message)) << message;
    // One column per expected cell plus the label column; a blank line counted as a point would
    // make this too large.
    ASSERT_EQ(m.ColCount(), static_cast<int>(c.cells.size()) + 1);
    for (std::size_t j = 0; j < c.cells.size(); ++j) {
      EXPECT_EQ(m.Cell(static_cast<int>(j) + 1, 1), std::to_string(400 + j));
      EXPECT_EQ(m.Cell(static_cast<int>(j) + 1, 2), c.cells[j]) << j;
    }
  }
}

TEST(WaveImport, DamagedFilesStopTheImportAndKeepTheMatrix) {
  // An intact file, used as the base for damaged ones and as a good neighbour of a bad file.
  const std::string dxOk = Dx("ok", {{"500", "0.8"}, {"501", "0.6"}}, {"0.1", "0.1"});
  std::string noPoints = dxOk;
  // Both parts hold the keyword, so the loop goes on until none is left. It ends because "POINTS."
  // does not contain "NPOINTS", and the equal length of seven characters keeps the rest of the
  // text in place.
  for (std::size_t at; (at = noPoints.find("NPOINTS")) != std::string::npos;)
    noPoints.replace(at, 7, "POINTS.");
  // Each case is a folder with at least one fault, or with no points at all. A part with fewer
  // points than announced, such as 5 announced and 2 given, is reported with the same message as
  // an absent NPOINTS.
  const struct {
    const char* name;
    std::map<std::string, std::string> files;
    // Compared as a whole, including the trailing blank that the messages with a file name carry.
    std::string message;
  } kCases[] = {
      {"dx-no-npoints", {{"bad.dx", noPoints}}, "bad.dx, Missing 'NPOINTS' "},
      {"dx-short-sample",
       {{"bad.dx", "##TITLE=   x\n##NPOINTS=   5\n##XY\n500 0.1\n501 0.2\n"}},
       "bad.dx, Missing 'NPOINTS' "},
      {"dx-short-blank",
       {{"bad.dx", "##TITLE=   x\n##NPOINTS=   2\n##XY\n500 0.8\n501 0.6\n##END =\n"
                   "##TITLE= blank\n##NPOINTS=   2\n##XY\n500 0.1\n"}},
       "bad.dx, Missing 'NPOINTS' "},
      {"dx-no-end",
       {{"a.dx", dxOk}, {"bad.dx", Dx("x", {{"500", "0.8"}}, {"0.1"}, false)}},
       "bad.dx, Missing 'END =' in first part "},
      {"dx-no-blank",
       {{"bad.dx", "##TITLE=   x\n##NPOINTS=   1\n##XY\n500 0.1\n##END =\n"}},
       "bad.dx, Missing blanck part "},
      {"dx-bad-value", {{"bad.dx", Dx("x", {{"500", "o.8"}}, {"0.1"})}},
       "'o.8' is not a valid floating point value"},
      {"wav-bad-start", {{"bad.wav", [] {
         // Wav() takes the start as a number, so the unreadable start is patched into the finished
         // text: "400,nm" becomes "4x0,nm".
         std::string t = Wav(400, {"0.1"});
         return t.replace(t.find("400,"), 3, "4x0");
       }()}},
       "'4x0' is not a valid integer value"},
      {"wav-start-0", {{"bad.wav", Wav(0, {"0.1"})}}, "bad.wav, Wavelength out of range "},
      {"wav-start-huge", {{"bad.wav", Wav(100001, {"0.1"})}}, "bad.wav, Wavelength out of range "},
      {"wav-bad-step", {{"bad.wav", Wav(400, {"0.1"}, "x")}}, "'x' is not a valid integer value"},
      {"wav-bad-value", {{"bad.wav", Wav(400, {"0.1", "abc"})}},
       "'abc' is not a valid floating point value"},
      {"txt-negative", {{"bad.txt", Txt("n", -5, -3, "0.1")}}, "bad.txt, Wavelength out of range "},
      {"txt-low-bound", {{"low.txt", Txt("n", 12, 14, "0.1")}}, "low.txt, Wavelength out of range "},
      {"txt-bad-count", {{"bad.txt", "x\nmany\tpoints\nname\n\n400\t0.1\n"}},
       "'many' is not a valid integer value"},
      {"empty-folder", {}, "No data in input"},
      {"no-points", {{"a.txt", "x\n0\tpoints\nname\n\n"}}, "No data in input"},
  };
  // Many files are read side by side: the first damaged one in name order is named.
  std::map<std::string, std::string> many;
  // Fifty files, k10 to k59. The two-digit numbers make the name order equal to the numeric order,
  // so k31 comes before k47.
  for (int i = 10; i < 60; ++i) many["k" + std::to_string(i) + ".dx"] = dxOk;
  many["k31.dx"] = noPoints;
  many["k47.dx"] = Dx("x", {{"500", "0.8"}}, {"0.1"}, false);
  {
    TDataMatrix m;
    std::string message;
    // Both damaged files have different faults, so the message also shows which of the two was
    // reported.
    EXPECT_FALSE(ImportWaveLibrary(Library("many", many), m, message));
    EXPECT_EQ(message, "k31.dx, Missing 'NPOINTS' ");
    many.erase("k31.dx");
    many.erase("k47.dx");
    ASSERT_TRUE(ImportWaveLibrary(Library("many-ok", many), m, message)) << message;
    // 48 files remain after the two erasures, and with the two header rows that makes 50. Row 49
    // is thus the last file, k59, with 0.6 - 0.1 = 0.5 at its second wavelength.
    EXPECT_EQ(m.RowCount(), 50);
    EXPECT_EQ(m.Cell(2, 49), "0.50000");
  }
  for (const auto& c : kCases) {
    // The matrix starts with recognisable content, so that clearing or partly filling it before a
    // failure would show.
    TDataMatrix m = test::MatrixOf({{"Zuba", "1"}, {"Lambda", "1"}, {"kept", "7"}});
    std::string message;
    EXPECT_FALSE(ImportWaveLibrary(Library(c.name, c.files), m, message)) << c.name;
    EXPECT_EQ(message, c.message) << c.name;
    EXPECT_EQ(m.Cell(0, 2), "kept") << c.name;
    EXPECT_EQ(m.ColCount(), 2) << c.name;
  }
}

TEST(WaveImport, LoadedMatricesArePrepared) {
  // Falling x switches to "HPired"; 400.5 is dropped; no whole x leaves no data column.
  std::string mode = kWaveModeZubaSpectra;
  TDataMatrix ir = test::MatrixOf(
      {{"Zuba", "4000", "3998", "3996"}, {"Lambda", "4000", "3998", "3996"}, {"a", "1", "2", "3"}});
  PrepareLoadedMatrix(ir, mode);
  EXPECT_EQ(mode, kWaveModeHPired);
  // Switching the mode drops nothing: the three whole x values and the label column remain.
  EXPECT_EQ(ir.ColCount(), 4);

  mode = kWaveModeZubaSpectra;
  TDataMatrix half = test::MatrixOf({{"Zuba", "400", "400.5", "401"},
                                     {"Lambda", "400", "400.5", "401"},
                                     {"a", "1", "2", "3"}});
  PrepareLoadedMatrix(half, mode);
  EXPECT_EQ(mode, kWaveModeZubaSpectra);
  // Removing the 400.5 column moves 401 from column 3 to column 2, together with its value 3.
  ASSERT_EQ(half.ColCount(), 3);
  EXPECT_EQ(half.Cell(2, 1), "401");
  EXPECT_EQ(half.Cell(2, 2), "3");
  EXPECT_EQ(WaveXStep(half), 1);

  // The names "x" and "y" do not matter here; the x values 0.5 and 1.5 are not whole, so both
  // columns go.
  TDataMatrix none = test::MatrixOf({{"Zuba", "x", "y"}, {"Lambda", "0.5", "1.5"}, {"a", "1", "2"}});
  PrepareLoadedMatrix(none, mode);
  EXPECT_EQ(none.ColCount(), 1);
  // Without two x values there is no distance to measure, and the step is 0.
  EXPECT_EQ(WaveXStep(none), 0);

  // The display copy: 3 decimals, at most 5 digits, blanks stay empty.
  TDataMatrix display;
  MakeDisplayCopy(test::MatrixOf({{"Zuba", "400"}, {"Lambda", "400"}, {"a", "1234.5678"},
                                  {"b", "-0.0001"}, {"c", " "}}),
                  display);
  // Five digits turn 1234.5678 into 1234.6, which is then written with three decimals. The digit
  // limit is applied before the decimals are filled up.
  EXPECT_EQ(display.Cell(1, 2), "1234.600");
  // -0.0001 rounds to zero, and the result carries no minus sign.
  EXPECT_EQ(display.Cell(1, 3), "0.000");
  EXPECT_EQ(display.Cell(1, 4), "");
  EXPECT_EQ(FixedWaveText(0.123456, 3, 5), "0.123");
  EXPECT_EQ(FixedWaveText(12.3456, 3, 15), "12.346");
}

TEST(WaveImport, ColumnsSortByTheirX) {
  TDataMatrix m = test::MatrixOf({{"Zuba", "c", "a", "b"}, {"Lambda", "402", "400", "401"},
                                  {"s", "2", "0", "1"}});
  // Whole columns move: the name, the x and the values stay together, so "c" with 402 ends in
  // column 3.
  SortColumnsByX(m);
  EXPECT_EQ(m.Cell(1, 0), "a");
  EXPECT_EQ(m.Cell(3, 1), "402");
  EXPECT_EQ(m.Cell(2, 2), "1");
  TDataMatrix bad = test::MatrixOf({{"Zuba", "a", "b"}, {"Lambda", "4x", "400"}});
  // x values are converted to numbers for the sort, and "4x" throws instead of being sorted as
  // text.
  EXPECT_THROW(SortColumnsByX(bad), ConversionError);

  std::vector<int> keys, index;
  for (int i = 0; i < 1000; ++i) {
    // 7919 and 1000 share no factor, so the keys are the numbers 0 to 999 in mixed order without
    // duplicates. After sorting, key i must stand at position i.
    keys.push_back((i * 7919) % 1000);
    index.push_back(i);
  }
  SortIntKeysWithIndex(keys, index);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(keys[static_cast<std::size_t>(i)], i);
    // The index has to travel with its key. For example, i = 1 gave the key 919, so index[919]
    // must be 1 afterwards.
    EXPECT_EQ((index[static_cast<std::size_t>(i)] * 7919) % 1000, i);
  }
}

TEST(WaveCurves, SmoothingIsTheMovingAverage) {
  // k = 2 over 10 columns with the values 1, 4, 9, ... 100.
  std::vector<std::string> names = {"Zuba"}, xs = {"Lambda"}, ys = {"s"};
  for (int c = 1; c <= 10; ++c) {
    names.push_back(std::to_string(400 + c));
    xs.push_back(std::to_string(400 + c));
    ys.push_back(std::to_string(c * c));
  }
  const TDataMatrix working = test::MatrixOf({names, xs, ys});
  TDataMatrix display;
  SmoothCurves(working, 2, display);
  // Computes the expected average independently, from the squares of the columns lo to hi.
  const auto mean = [](int lo, int hi) {
    double s = 0;
    for (int j = lo; j <= hi; ++j) s += j * j;
    return s / (hi - lo + 1);
  };
  // The end columns have no neighbours on one side and keep their original text, not "1.000".
  EXPECT_EQ(display.Cell(1, 2), "1");
  EXPECT_EQ(display.Cell(10, 2), "100");
  // Near the ends the window shrinks on both sides alike: column 2 averages 1 to 3, column 5 the
  // full 3 to 7, and column 9 averages 8 to 10.
  EXPECT_EQ(display.Cell(2, 2), FixedWaveText(mean(1, 3), 3, 5));
  EXPECT_EQ(display.Cell(5, 2), FixedWaveText(mean(3, 7), 3, 5));
  EXPECT_EQ(display.Cell(9, 2), FixedWaveText(mean(8, 10), 3, 5));
  // (64 + 81 + 100) / 3 = 81.667, given as text so that the check does not rest on FixedWaveText
  // alone.
  EXPECT_EQ(display.Cell(9, 2), "81.667");
  EXPECT_EQ(display.Cell(3, 0), "403");

  // A window without any value leaves the cell empty; k = 0 copies the matrix.
  const TDataMatrix gaps = test::MatrixOf({{"Zuba", "1", "2", "3", "4", "5"},
                                           {"Lambda", "1", "2", "3", "4", "5"},
                                           {"s", "", "", "", "", "2"}});
  SmoothCurves(gaps, 1, display);
  EXPECT_EQ(display.Cell(2, 2), "");
  // Empty cells are left out of the count. The window 3 to 5 holds a single value, so the mean is
  // 2; counting the gaps as zeros would give 0.667.
  EXPECT_EQ(display.Cell(4, 2), "2.000");
  SmoothCurves(gaps, 0, display);
  // "2" and not "2.000": without smoothing the text is not formatted anew.
  EXPECT_EQ(display.Cell(5, 2), "2");
}

TEST(WaveCurves, ZoomKeepsThePointerSpanAndDeleteMovesRowsUp) {
  std::vector<std::string> names = {"Zuba"}, xs = {"Lambda"}, a = {"a"}, b = {"b"};
  for (int x = 400; x <= 700; ++x) {
    names.push_back(std::to_string(x));
    xs.push_back(std::to_string(x));
    a.push_back("0.12345");
    b.push_back(std::to_string(x));
  }
  TDataMatrix working = test::MatrixOf({names, xs, a, b});
  TDataMatrix display;
  MakeDisplayCopy(working, display);
  ZoomColumns(display, 420, 480);
  // 420 to 480 are 61 columns, and the label column makes 62.
  ASSERT_EQ(display.ColCount(), 62);
  EXPECT_EQ(display.Cell(1, 1), "420");
  EXPECT_EQ(display.Cell(61, 1), "480");
  EXPECT_EQ(display.Cell(1, 2), "0.123");
  // The limits are put in order first, and 480.4 still takes in 480, so zooming again to the same
  // span changes nothing.
  ZoomColumns(display, 480.4, 420);  // typed the other way round
  EXPECT_EQ(display.ColCount(), 62);
  // Zooming cuts columns out of the display, so the full span has to come back from the working
  // matrix, with 301 wavelengths plus the label column.
  display = working;  // "Source"
  EXPECT_EQ(display.ColCount(), 302);

  DeleteCurveRow(working, 2);
  EXPECT_EQ(working.RowCount(), 3);
  EXPECT_EQ(working.Cell(0, 2), "b");
  // Row 3 no longer exists; reading outside the matrix gives an empty text.
  EXPECT_EQ(working.Cell(0, 3), "");
  DeleteCurveRow(working, 5);  // no such row
  DeleteCurveRow(working, 2);  // the last curve
  // The two header rows remain. The count fell by one over both calls, so the call for row 5
  // removed nothing.
  EXPECT_EQ(working.RowCount(), 2);
  // The upper limit 400 lies past the last column and is cut back to 301, whose x is 400 + 300 =
  // 700.
  const TDataMatrix range = ColumnRange(working, 301, 400, false);
  EXPECT_EQ(range.ColCount(), 2);
  EXPECT_EQ(range.Cell(1, 1), "700");
}

TEST(WaveCurves, PixelMapsOfASmallMatrix) {
  // Columns 400, 410, 420, 430 with y from 0 to 1 in an image 300 x 100 at left 50.
  TDataMatrix m = test::MatrixOf({{"Zuba", "400", "410", "420", "430"},
                                  {"Lambda", "400", "410", "420", "430"},
                                  {"a", "0", "0.5", "", "1"},
                                  {"b", "0.2", "0.2", "0.2", "0.2"}});
  CurveRanges r;
  // The scan covers columns 1 to 4 and the curve rows 2 to 3; its ranges are compared below with
  // those that the drawing works out itself.
  ASSERT_TRUE(ScanCurveRange(m, 1, 4, 2, 3, r));
  EXPECT_EQ(r.xmin, 400);
  EXPECT_EQ(r.xmax, 430);
  EXPECT_DOUBLE_EQ(r.ymax, 1.0);
  const CurveImage img{50, 300, 100};
  // The pixel matrix is given the same size as the data, so a data cell and its pixel share one
  // address.
  TDataMatrix pixels(m.ColCount(), m.RowCount());
  CurveRanges drawn;
  CurveLines lines;
  ASSERT_TRUE(CurveDrawing(m, false, img, drawn, pixels, lines));
  EXPECT_EQ(drawn.xmin, r.xmin);
  EXPECT_EQ(drawn.ymax, r.ymax);
  // There is one entry per matrix row, header rows included, so lines[2] is curve "a" and lines[1]
  // stays empty.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[1].empty());
  const auto& pts = lines[2];
  // 410 lies a third of the way along 300 pixels, at 100. y runs downwards, so 0 maps to 100 and 1
  // to 0. The empty cell at 420 gives no point.
  const std::vector<std::pair<int, int>> expected = {{0, 100}, {100, 50}, {300, 0}};
  EXPECT_EQ(pts, expected);
  // Row 1 holds the x pixels, measured from the image's own edge and without the left offset of
  // 50.
  EXPECT_EQ(pixels.Cell(2, 1), "100");
  EXPECT_EQ(pixels.Cell(4, 2), "0");
  EXPECT_EQ(ZeroLinePixel(r, img), 100);
  EXPECT_EQ(lines[3].size(), 4u);

  // These calls take positions that include the left offset: 200 is 150 pixels into the image, x =
  // 415, which is midway between columns 2 and 3.
  EXPECT_EQ(PixelToNearestColumn(m, r, img, 50), 1);
  EXPECT_EQ(PixelToNearestColumn(m, r, img, 200), 2);  // 415: first on ties
  EXPECT_EQ(PixelToNearestColumn(m, r, img, 349), 4);
  // x = 420 lies 200 pixels into the image, and the left offset makes it 250.
  EXPECT_EQ(ColumnPixel(m, 5, r, img, false, 3), 250);

  // Equal spacing: the pointer's column is the inverse of the drawing map.
  const std::vector<int> even = ColumnPixelsX(m, r, img, true);
  for (int c = 1; c <= 4; ++c) {
    EXPECT_EQ(even[static_cast<std::size_t>(c)], (c - 1) * 100);
    EXPECT_EQ(PixelToColumnIndex(5, img, 50 + (c - 1) * 100), c);
    EXPECT_EQ(ColumnPixel(m, 5, r, img, true, c), 50 + (c - 1) * 100);
  }
  // Positions outside the image are held to the first and the last data column.
  EXPECT_EQ(PixelToColumnIndex(5, img, 0), 1);
  EXPECT_EQ(PixelToColumnIndex(5, img, 1000), 4);

  // A click: nearest column, then the nearest curve there, the higher row on ties.
  EXPECT_EQ(PickCurvePoint(pixels, 98, 40), std::make_pair(2, 2));
  EXPECT_EQ(PickCurvePoint(pixels, 98, 70), std::make_pair(2, 3));
  EXPECT_EQ(PickCurvePoint(pixels, 0, 90), std::make_pair(1, 3));  // 100 and 80: the higher row
  EXPECT_EQ(PickCurvePoint(pixels, 201, 10), std::make_pair(3, 3));  // only row 3 has a point

  // One column and equal values draw on the middle line; a column without x fails the scan.
  const TDataMatrix one = test::MatrixOf({{"Zuba", "400"}, {"Lambda", "400"}, {"a", "2"}});
  ASSERT_TRUE(ScanCurveRange(one, 1, 1, 2, 2, r));
  // With a zero range there is nothing to divide by, so the point goes to the middle: 300 / 2 =
  // 150 across and 100 / 2 = 50 down.
  EXPECT_EQ(ColumnPixelsX(one, r, img, false)[1], 150);
  EXPECT_EQ(ColumnPixelsX(one, r, img, true)[1], 150);
  EXPECT_EQ(CurvePixelY(r, img, 2), 50);
  EXPECT_EQ(ColumnPixel(one, 2, r, img, true, 1), 200);
  // A failed scan must leave the caller's ranges alone, so they are kept here for comparison.
  const CurveRanges before = r;
  const TDataMatrix noX = test::MatrixOf({{"Zuba", "a", "b"}, {"Lambda", " ", "500"}, {"s", "1", "2"}});
  EXPECT_FALSE(ScanCurveRange(noX, 1, 2, 2, 2, r));
  EXPECT_EQ(r.xmin, before.xmin);
  // The drawing keeps the ranges too and still draws the points that have an x.
  EXPECT_FALSE(CurveDrawing(noX, false, img, r, pixels, lines));
  EXPECT_EQ(r.xmin, before.xmin);
  EXPECT_EQ(lines[2].size(), 1u);
  // A blank cell is a gap, but text that is no number is an error and throws.
  EXPECT_THROW(CurveDrawing(test::MatrixOf({{"Zuba", "a"}, {"Lambda", "400"}, {"s", "x1"}}), false,
                            img, r, pixels, lines),
               ConversionError);
  EXPECT_TRUE(ScanCurveRange(one, 1, 0, 2, 2, r));  // nothing to scan: empty ranges
  EXPECT_EQ(r.XRange(), 0);
  EXPECT_EQ(r.YRange(), 0);
}

TEST(WaveCurves, TheDisplayCopyIsWrittenAsADataFile) {
  const fs::path file = fs::path(ZX_TEST_TMP) / "wave-out.dat";
  const TDataMatrix m = test::MatrixOf({{"Zuba", "400", "401"}, {"Lambda", "400", "401"},
                                        {"a", "0.100", "0.200"}});
  ASSERT_TRUE(WriteWaveDataFile(file.string(), m));
  int cols = 0, rows = 0;
  TDataMatrix back, lines;
  ASSERT_TRUE(ReadDataFile(file.string(), cols, rows, back, lines));
  EXPECT_EQ(cols, 3);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(lines.ColCount(), 0);
  // Compared as a number, because the file may give the value back in another text form.
  EXPECT_DOUBLE_EQ(std::stod(back.Cell(2, 2)), 0.2);
  // A folder that does not exist is reported through the return value, not by an exception.
  EXPECT_FALSE(WriteWaveDataFile((fs::path(ZX_TEST_TMP) / "no/such/dir/x.dat").string(), m));
}

}  // namespace
}  // namespace zx
