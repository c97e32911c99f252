/*
 * Checks how a spectrum gets from a CSV, a plot file or a pasted peak list into a grid of m/z and
 * signal scaled to percent, and how that grid is published, named and cut. Most tests write a
 * small input into a scratch folder, read it back through ReadSpectrum and compare cells, flags
 * and the message boxes raised. ScriptedMessages stands in for the user, so it has to exist before
 * the call that may raise a box. Cells are addressed as column, then row, with row 0 holding the
 * headings.
 */
#include "massfrag/MassData.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "datafiles/SignalCsv.h"
#include "platform/Clipboard.h"
#include "platform/ScriptedMessages.h"

namespace zx::massfrag {
namespace {

namespace fs = std::filesystem;

// Creates the folder on each call, so a caller can write to the returned path at once. Nothing is
// emptied between tests, so two tests using one name would share the file.
std::string Scratch(const std::string& name) {
  const fs::path dir = fs::path(ZX_TEST_TMP) / "spectra";
  fs::create_directories(dir);
  return (dir / name).string();
}

// Two lines of preamble come before the "m/z" heading, so the reader has to find the heading line
// instead of taking the first one.
const std::string kCsvHead = "Mass spectrum export\r\nSample, test.D\r\nm/z,Abundance\r\n";

// Follows one CSV through reading and scaling: 0.00012 of a maximum of 300 is 0.00004 %, shown as
// 4.000E-05. The tolerance of 12 equals the m/z of the last row, which is also the strongest here.
TEST(MassData, CsvCellsKeepFifteenDigits) {
  ScriptedMessages boxes;
  const std::string file = Scratch("small.csv");
  ASSERT_TRUE(WriteWholeFile(file, kCsvHead + "10,1.0E-31\r\n11.5,0.00012\r\n12,300\r\n"));
  const SpectrumRead s = ReadSpectrum(file);
  ASSERT_TRUE(s.ok);
  EXPECT_TRUE(s.csv);
  EXPECT_EQ(s.spectrumFile, Scratch("small") + "_Mass.plt");
  EXPECT_EQ(s.sourceFile, file);
  EXPECT_EQ(s.grid.Cell(1, 2), "11.5");
  EXPECT_EQ(s.matchTolerance, 12);
  EXPECT_FALSE(s.maldiMode);
  // Scaled to percent of 300.
  EXPECT_EQ(s.grid.Cell(2, 1), "0.000E+00");
  EXPECT_EQ(s.grid.Cell(2, 2), "4.000E-05");
  EXPECT_EQ(s.grid.Cell(2, 3), "100");
  EXPECT_TRUE(boxes.boxes().empty());
}

// Separates the cell format from the scaling. With General15 the value 1.0E-31 already becomes "0"
// on reading, which is why the scaled cell in the test above is exactly zero and not 3.3E-32. The
// second call reads into the same grid and replaces what the first one left.
TEST(MassData, CsvCellRuleBeforeScaling) {
  TDataMatrix grid;
  ReadSignalCsvText(kCsvHead + "10,1.0E-31\r\n11,0.00012\r\n", "m/z", grid, SignalCells::General15);
  EXPECT_EQ(grid.Cell(2, 1), "0");
  EXPECT_EQ(grid.Cell(2, 2), "0.00012");
  ReadSignalCsvText(kCsvHead + "10,1.0E-31\r\n11,0.00012\r\n", "m/z", grid);
  EXPECT_EQ(grid.Cell(2, 2), "1.200E-04");  // the importer's own form
}

TEST(MassData, LoadRules) {
  ScriptedMessages boxes;
  // Expected outcome for one file name and content; maldi and tolerance are compared only when ok
  // is true.
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    bool maldi;
    int tolerance;
    std::vector<std::string> boxes;
  };
  TDataMatrix plot(3, 3);
  plot.SetCell(0, 0, "Zuba");
  plot.SetCell(1, 0, "m/z");
  plot.SetCell(2, 0, "Signal");
  for (int r = 1; r <= 2; ++r) plot.SetCell(0, r, std::to_string(r));
  plot.SetCell(1, 1, "500.2");
  plot.SetCell(2, 1, "10");
  plot.SetCell(1, 2, "1234.4");
  plot.SetCell(2, 2, "40");
  // The text is taken before the signals are overwritten with zeros below, so the one grid yields
  // both a scalable file and one without signal.
  const std::string plain = DataFileText("x", plot);
  plot.SetCell(2, 1, "0");
  plot.SetCell(2, 2, "0");
  const std::string silent = DataFileText("x", plot);
  // The first two cases share their text, so the file name alone switches MALDI mode on and turns
  // the tolerance from 1234 (from m/z 1234.4) into 5. Other.txt holds the same valid text and is
  // still refused, without a box. Quiet.plt has a maximum of 0, which leaves nothing to scale by.
  const Case cases[] = {
      {"Spectrum.plt", plain, true, false, 1234, {}},
      {"run_maldi.plt", plain, true, true, 5, {}},
      {"Quiet.plt", silent, false, false, 0, {"No signal above zero, not scaled"}},
      {"Text.csv", kCsvHead + "10,abc\r\n", false, false, 0, {"Text in data area,\ris not Zuba format"}},
      {"Other.txt", plain, false, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes pile up in the one recorder, so they are dropped before each case to keep the
    // comparison to its own messages.
    boxes.clear();
    const std::string file = Scratch(c.name);
    ASSERT_TRUE(WriteWholeFile(file, c.text));
    const SpectrumRead s = ReadSpectrum(file);
    EXPECT_EQ(s.ok, c.ok);
    EXPECT_EQ(boxes.texts(), c.boxes);
    if (!c.ok) continue;
    EXPECT_EQ(s.maldiMode, c.maldi);
    EXPECT_EQ(s.matchTolerance, c.tolerance);
    // The signals 10 and 40 are scaled to the larger one: 40 becomes 100 and 10 becomes 25.
    EXPECT_EQ(s.grid.Cell(2, 2), "100");
    EXPECT_EQ(s.grid.Cell(2, 1), "25");
  }
}

// Reads the installed sample files from the source tree, so moving or editing them can break this
// test.
TEST(MassData, ShippedSpectraLoad) {
  ScriptedMessages boxes;
  const SpectrumRead plt = ReadSpectrum(ZX_SOURCE_ROOT "/install/Data/RoreRuru/Ethanol_Mass.plt");
  EXPECT_TRUE(plt.ok);
  EXPECT_EQ(plt.matchTolerance, 46);
  const SpectrumRead csv = ReadSpectrum(ZX_SOURCE_ROOT "/install/Data/RoreRuru/toluene_ms.csv");
  EXPECT_TRUE(csv.ok);
  EXPECT_EQ(csv.grid.Cell(1, 0), "m/z");
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST(MassData, CsvIsPublishedAsItsPlotFile) {
  ScriptedMessages boxes;
  MemoryClipboard clipboard;
  SetClipboard(&clipboard);
  const std::string file = Scratch("pub.csv");
  // The first data row has three fields. Only the 1 counts as its signal: 1 of 4 gives the 25
  // expected below, whereas reading "1,5" as 1.5 would give 37.5.
  ASSERT_TRUE(WriteWholeFile(file, kCsvHead + "10,1,5\r\n20,4\r\n"));
  const SpectrumRead s = ReadSpectrum(file);
  ASSERT_TRUE(s.ok);
  // The root ends in a slash because "Data" is appended to it directly.
  const std::string root = Scratch("root") + "/";
  fs::create_directories(root + "Data");
  EXPECT_TRUE(PublishSpectrum(root, s));
  TDataMatrix back, lines;
  int cols = 0, rows = 0;
  // The scaled data are read back from the derived plot file, while the clipboard record checked
  // below still names the CSV they came from.
  ASSERT_TRUE(ReadDataFile(s.spectrumFile, cols, rows, back, lines));
  EXPECT_EQ(back.Cell(1, 2), "20");
  EXPECT_EQ(back.Cell(2, 1), "25");
  TDataMatrix record;
  EXPECT_EQ(ParseExchangeClipboardText(clipboard.Text(), record), file);
  // The clipboard is a local object, so the global pointer is withdrawn before it goes out of
  // scope.
  SetClipboard(nullptr);
}

TEST(MassData, MaldiPeakLists) {
  const std::string head = "SPECTRUM export\nMass\tIntensity\n";
  struct Case {
    const char* name;
    std::string text;
    std::string message;
    std::vector<std::vector<std::string>> rows;
  };
  // In the first case the maximum is 2, so 0.5, 2 and 1 become 25, 100 and 50 percent; the rows
  // with 0.0 and 0.05 (2.5 %) are left out. The two "maldi" refusals each lack one mark: the first
  // has no SPECTRUM line, the second no Mass line.
  const Case cases[] = {
      {"three of five", head + "100.1\t0.0\n200.25\t0.05\n300.5\t0.5\n400\t2\n500\t1\nEnd\n", "",
       {{"300.50000", "300.50000", "25.000"}, {"400.00000", "400.00000", "100.000"},
        {"500.00000", "500.00000", "50.000"}}},
      {"empty", "", kClipboardEmpty, {}},
      {"not maldi", "Mass\tIntensity\n1\t2\nEnd\n", kNotMaldi, {}},
      {"no mass line", "SPE\n1\t2\n3\t4\n", kNotMaldi, {}},
      {"no signal", head + "100\t0\nEnd\n", "No signal above zero, not scaled", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDataMatrix grid(3, 1);
    // A marker in the old grid shows that a refused text leaves the caller's data as they were.
    grid.SetCell(1, 0, "kept");
    EXPECT_EQ(ReadMaldiText(c.text, grid), c.message);
    if (!c.message.empty()) {
      EXPECT_EQ(grid.Cell(1, 0), "kept");
      continue;
    }
    // One row more than the peaks, for the headings. A wrong count stops the test before the loop
    // reads rows that may not exist.
    ASSERT_EQ(grid.RowCount(), static_cast<int>(c.rows.size()) + 1);
    EXPECT_EQ(grid.Cell(1, 0), "Mass");
    EXPECT_EQ(grid.Cell(2, 0), "Intensity");
    for (std::size_t r = 0; r < c.rows.size(); ++r)
      for (int col = 0; col < 3; ++col)
        EXPECT_EQ(grid.Cell(col, static_cast<int>(r) + 1), c.rows[r][static_cast<std::size_t>(col)]);
  }
}

TEST(MassData, SaveNames) {
  EXPECT_EQ(MaldiFileName("/d/run.plt"), "/d/run_Maldi.plt");
  EXPECT_EQ(MaldiFileName("/d/run"), "/d/run_Maldi.plt");  // the cut no longer eats "/run"
  // An extension in capitals counts as present, so no second one is added.
  EXPECT_EQ(WithPltExtension("a.PLT"), "a.PLT");
  EXPECT_EQ(CutOutFileName("/d/scan.plt", "50", "120.5", "5"), "/d/scan_50-120.5_5");
}

TEST(MassData, CutOutNarrowsAndScales) {
  TDataMatrix grid(3, 6);
  const double mz[] = {40, 50, 60, 70, 80}, in[] = {50, 3, 80, 40, 20};
  for (int r = 1; r <= 5; ++r) {
    grid.SetCell(0, r, "p" + std::to_string(r));
    grid.SetCell(1, r, std::to_string(static_cast<int>(mz[r - 1])));
    grid.SetCell(2, r, std::to_string(static_cast<int>(in[r - 1])));
  }
  // CutOutSpectrum changes the grid it is given, so the first cut works on a copy and the second
  // starts from the full data.
  TDataMatrix wide = grid;
  // Limits outside the data are drawn in to the first and last m/z, 40 and 80. A percentage of 95
  // is replaced by 5, and percentReset reports it.
  const CutOut w = CutOutSpectrum(wide, 0, 1000, 95);
  EXPECT_EQ(w.from, 40);
  EXPECT_EQ(w.to, 80);
  EXPECT_EQ(w.percent, 5);
  EXPECT_TRUE(w.percentReset);
  ASSERT_EQ(wide.RowCount(), 5);  // 3 % is not above 5 %
  // Once the row p2 is gone the later rows move up, so p3 stands in row 2. Its signal of 80 is the
  // new 100 %, which makes 50 into 62.5.
  EXPECT_EQ(wide.Cell(0, 2), "p3");
  EXPECT_EQ(wide.Cell(2, 2), "100.00000");
  EXPECT_EQ(wide.Cell(2, 1), "62.50000");

  // Only 60 and 70 lie between 55 and 75. Their signals 80 and 40 become 100 and 50.
  const CutOut n = CutOutSpectrum(grid, 55, 75, 10);
  EXPECT_FALSE(n.percentReset);
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cell(1, 1), "60");
  EXPECT_EQ(grid.Cell(1, 2), "70");
  EXPECT_EQ(grid.Cell(2, 2), "50.00000");
}

}  // namespace
}  // namespace zx::massfrag
