/*
 * Checks how spectrum peaks are paired with calculated fragments and how the pairing is scored,
 * listed and exported. A spectrum grid becomes a working grid, BuildPeakList selects the peaks
 * above a threshold, and MatchPeaks compares them with a fragment table using integer mass keys.
 * The order matters, because matching relies on the marks and the count that the peak list step
 * leaves. MatchPeaks also writes into the working grid, so each run here starts from a fresh one.
 * The last test compares the result with a plain scan over real data.
 */
#include "massfrag/Matching.h"

#include <gtest/gtest.h>

#include "TestMolecules.h"
#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"
#include "massfrag/MassData.h"
#include "platform/ScriptedMessages.h"

namespace zx::massfrag {
namespace {

// A spectrum grid of (m/z, intensity) rows, row names the m/z.
TDataMatrix Spectrum(const std::vector<std::pair<std::string, std::string>>& peaks) {
  // One row more than the peaks, because row 0 holds the headings.
  TDataMatrix g(3, static_cast<int>(peaks.size()) + 1);
  g.SetCell(0, 0, "Zuba");
  g.SetCell(1, 0, "m/z");
  g.SetCell(2, 0, "Signal");
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    g.SetCell(0, r, peaks[i].first);
    g.SetCell(1, r, peaks[i].first);
    g.SetCell(2, r, peaks[i].second);
  }
  return g;
}

// Rows are later referred to by number counted from 1; 0 stands for the molecular weight, which is
// kept outside the rows.
FragmentTable Table(const std::vector<std::pair<double, std::string>>& rows, double mw = 500) {
  FragmentTable t;
  t.molecularWeight = mw;
  for (const auto& [mass, label] : rows) t.rows.push_back({mass, "1", label});
  return t;
}

TEST(Matching, KeysRoundHalvesToEven) {
  // Keys are thousandths of a mass unit: 100.0049 gives 100004.9 and so 100005. The next two
  // inputs are exact in binary, so they give true halves, 62.5 and 187.5, and both go to the even
  // neighbour.
  EXPECT_EQ(MassKey(100.0049), 100005);
  EXPECT_EQ(MassKey(0.0625), 62);
  EXPECT_EQ(MassKey(0.1875), 188);
  EXPECT_EQ(MassKey(2.57e39), 1000000000000000);  // held, not out of the integer range
  EXPECT_EQ(MassKey(-1e300), -1000000000000000);
  // Outside MALDI mode a single fragment with a hydrogen shift takes part, but a doubled fragment
  // or a sodium adduct does not; MALDI mode lets both in.
  EXPECT_TRUE(TakesPart(" 1frg +1H ", false));
  EXPECT_FALSE(TakesPart(" 2frg", false));
  EXPECT_FALSE(TakesPart(" 1frg +Na ", false));
  EXPECT_TRUE(TakesPart(" 2frg +Na ", true));
}

TEST(Matching, PairsWithinTheTolerance) {
  const FragmentTable fragments = Table({{100.0, " 1frg"}, {100.0, " 2frg"}, {150.0, " 1M"}});
  struct Case {
    const char* name;
    int tolerance;
    bool maldi;
    std::vector<std::string> lines;
    std::vector<int> rows;
  };
  // The peak has key 100005 and both fragments at 100.0 have key 100000, a distance of 5.
  // Tolerance 5 therefore still matches and 4 does not. MALDI mode admits the " 2frg" row as well,
  // so the same peak is listed twice, once for each fragment row.
  const Case cases[] = {
      {"tolerance 5", 5, false, {"-----100.00490 (100)"}, {1}},
      {"tolerance 4", 4, false, {}, {}},
      {"maldi takes doubled rows", 5, true, {"-----100.00490 (100)", "-----100.00490 (100)"}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, since matching writes into column 5 and old entries would
    // otherwise remain.
    TDataMatrix working = WorkingSpectrum(Spectrum({{"100.0049", "40"}, {"120", "10"}, {"200", "5"}}));
    const PeakList peaks = BuildPeakList(working, 2.0);
    ASSERT_EQ(peaks.listBox2.size(), 3u);
    EXPECT_EQ(peaks.listBox2[0], "   100.00490 (100)");
    EXPECT_EQ(peaks.listBox3[1], "120.00000 (25)");
    const MatchResult m = MatchPeaks(working, peaks.listBox2.size(), fragments, c.tolerance, c.maldi);
    EXPECT_TRUE(m.ran);
    EXPECT_EQ(m.listBox2, c.lines);
    EXPECT_EQ(m.lineFragment, c.rows);
    // Column 5 holds the fragment row of each result line, starting at grid row 0 and not at row 1
    // where the peaks begin.
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(working.Cell(5, static_cast<int>(i)), std::to_string(c.rows[i]));
  }
}

TEST(Matching, ScoresCountAPeakOnce) {
  // Three rows match the first peak; the second has none; the third is below the threshold.
  const FragmentTable fragments = Table({{99.999, " 1frg"}, {100.0, " 1frg +1H "}, {100.001, " 1M"}});
  TDataMatrix working = WorkingSpectrum(Spectrum({{"100", "60"}, {"130", "20"}, {"140", "1"}}));
  const PeakList peaks = BuildPeakList(working, 2.0);
  ASSERT_EQ(peaks.listBox2.size(), 2u);
  // At tolerance 1 the keys 99999, 100000 and 100001 all reach the peak at 100000, which gives
  // three lines but only one matched peak.
  const MatchResult m = MatchPeaks(working, peaks.listBox2.size(), fragments, 1, false);
  EXPECT_EQ(m.listBox2.size(), 3u);
  EXPECT_EQ(m.selected, 2);
  EXPECT_EQ(m.matched, 1);
  EXPECT_DOUBLE_EQ(m.matchedIntensity, 100);
  // Signals are percentages of the strongest peak: 20 of 60 is 33.3, and 1 of 60 is 1.7, below the
  // threshold of 2. One of two selected peaks gives 50 %, and 100 of 133.3 gives 75 %.
  EXPECT_NEAR(m.unmatchedIntensity, 100.0 / 3, 1e-9);
  EXPECT_DOUBLE_EQ(m.massSimilarity, 50);
  EXPECT_DOUBLE_EQ(m.intensitySimilarity, 75);
  EXPECT_EQ(m.scoresText, "Mass similarity: 50.00 %   Intensity similarity: 75.00 %");
}

TEST(Matching, EdgesOfTheScores) {
  const FragmentTable fragments = Table({{100.0, " 1frg"}});
  // One selected peak: no matching.
  TDataMatrix one = WorkingSpectrum(Spectrum({{"100", "60"}, {"130", "1"}}));
  // A signal of 1 against 60 is 1.7 %, below the threshold of 2, so a single peak is left and ran
  // stays false.
  EXPECT_FALSE(MatchPeaks(one, BuildPeakList(one, 2.0).listBox2.size(), fragments, 5, false).ran);
  // No threshold: nothing selected.
  EXPECT_TRUE(BuildPeakList(one, std::nullopt).listBox2.empty());
  // Selected intensities that sum to 0 give 0, not NaN.
  TDataMatrix zero = WorkingSpectrum(Spectrum({{"100", "-5"}, {"130", "5"}}));
  // The signals scale to -100 and 100 percent, so the threshold has to lie below -100 for both to
  // be selected.
  const MatchResult z = MatchPeaks(zero, BuildPeakList(zero, -200.0).listBox2.size(), fragments, 5, false);
  ASSERT_TRUE(z.ran);
  EXPECT_EQ(z.intensitySimilarity, 0.0);
}

TEST(Matching, BestThresholdKeepsTheFirstBest) {
  // With equal scores everywhere the answer is 1, the lowest threshold tried. A later one has to
  // be strictly better to replace it, so 7 wins over an equal 9, and t % 50 is settled at 49, its
  // highest possible value.
  EXPECT_EQ(BestThreshold([](int) { return 0.0; }), 1);
  EXPECT_EQ(BestThreshold([](int t) { return t == 7 || t == 9 ? 80.0 : 10.0; }), 7);
  EXPECT_EQ(BestThreshold([](int t) { return static_cast<double>(t % 50); }), 49);
}

TEST(Matching, NearestRowsAndLines) {
  const FragmentTable fragments = Table({{50.0, " 2frg"}, {90.0, " 1frg"}, {110.0, " 1frg"}}, 300);
  // 90 and 110 are both 10 away from 100, so the earlier row, number 2, is kept.
  EXPECT_EQ(NearestFragmentRow(fragments, 100.0), 2);  // equal distances: the first
  EXPECT_EQ(NearestFragmentRow(fragments, 52.0), 1);
  EXPECT_EQ(NearestFragmentRow(fragments, 52.0, false), 2);  // " 2frg" is out of the mode
  // The molecular weight of 300 is only 1 away, so row 0 wins. With MALDI mode given as false it
  // is no candidate, and the nearest fragment, 110 in row 3, is returned; with true it counts
  // again.
  EXPECT_EQ(NearestFragmentRow(fragments, 299.0), 0);
  EXPECT_EQ(NearestFragmentRow(fragments, 299.0, false), 3);
  EXPECT_EQ(NearestFragmentRow(fragments, 299.0, true), 0);
  const std::vector<std::string> lines{"-----100.00490 (100)", "-----130.00000 (25)"};
  double at = 0;
  // The m/z is read from the text of each line: 130 is 2 away from 128 and 100 is 28 away. The
  // returned index counts from 0, unlike the fragment rows.
  EXPECT_EQ(NearestListLine(lines, 128, &at), 1u);
  EXPECT_DOUBLE_EQ(at, 130.0);
  EXPECT_FALSE(NearestListLine({}, 128).has_value());
  EXPECT_EQ(FragmentLine(fragments, 2), "m/z: 90.0000 1frg");
  EXPECT_EQ(FragmentLine(fragments, 0), "Molecular weight: 300.000000");
}

TEST(Matching, MassEquivalenceFile) {
  // The first signal is written with a decimal comma; the exported text must carry it as 12.5, as
  // checked below.
  const TDataMatrix spectrum = Spectrum({{"41", "12,5"}, {"58", "100"}, {"86", "1.5"}});
  const std::vector<std::string> lines{"-----58.00000 (100)", "   86.00000 (1.5)"};
  const std::string text = MassEquivalenceText("/data/Data/RoreRuru/MassEquivalence.plt", spectrum,
                                               lines, 2.0);
  const std::string expected = ReadWholeFile(ZX_TEST_DATA "/MassEquivalence.plt");
  // An empty reference stops the test here, so the comparison runs only against real content.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(SplitTextLines(text), SplitTextLines(expected));
  // The plot reader takes it, LINE block included.
  TDataMatrix data, groups;
  int cols = 0, rows = 0;
  EXPECT_TRUE(ReadDataFileText(text, cols, rows, data, groups));
  EXPECT_EQ(rows, 5);
  EXPECT_EQ(data.Cell(2, 1), "12.5");
  EXPECT_EQ(StripBlanks(data.Cell(2, 3)), "");
}

// Recomputes the matches for lidocaine without relying on sorted masses. The outer loop runs over
// peaks and the inner one over table rows, so the equality also fixes the order of the result: by
// peak, then by table row.
TEST(Matching, SortedRowsMatchAsAScanDoes) {
  ScriptedMessages boxes;
  const kit::MoleculeText lidocaine = kit::MoleculeText::FromText(
      ReadWholeFile(ZX_SOURCE_ROOT "/install/Data/3ROdur/lidocaine.mol"));
  const FragmentTable table = GenerateFragments(lidocaine, test::Isotopes(), {}, 3,
                                                ReadFragList(ZX_SOURCE_ROOT "/install/").adducts);
  // Requires a table of some size, so that a search over sorted rows is really put to work.
  ASSERT_GT(table.rows.size(), 100u);
  const SpectrumRead spectrum =
      ReadSpectrum(ZX_SOURCE_ROOT "/install/Data/RoreRuru/lidocaine_Mass.plt");
  ASSERT_TRUE(spectrum.ok);
  for (const bool maldi : {false, true}) {
    SCOPED_TRACE(maldi);
    TDataMatrix working = WorkingSpectrum(spectrum.grid);
    const PeakList peaks = BuildPeakList(working, 2.0);
    const MatchResult m = MatchPeaks(working, peaks.listBox2.size(), table, 234, maldi);
    std::vector<int> rows;
    for (int r = 1; r < working.RowCount(); ++r) {
      // Column 4 holds "1" for a peak that the list step selected; the others take no part in
      // matching.
      if (working.Cell(4, r) != "1") continue;
      const long long key = MassKey(std::stod(working.Cell(1, r)));
      for (std::size_t f = 0; f < table.rows.size(); ++f)
        if (TakesPart(table.rows[f].label, maldi) && std::llabs(key - MassKey(table.rows[f].mass)) <= 234)
          rows.push_back(static_cast<int>(f + 1));
    }
    // The tolerance of 234 in both calculations means 0.234 mass units. The check below keeps two
    // empty lists from passing as agreement.
    EXPECT_EQ(m.lineFragment, rows);
    EXPECT_FALSE(rows.empty());
  }
  // The base peak, m/z 86, is the diethylaminomethyl piece.
  bool base = false;
  // The label must be exactly " 1frg", so a row with a hydrogen shift or an adduct at the same
  // mass does not count.
  for (const FragmentRow& r : table.rows) base |= r.label == " 1frg" && std::fabs(r.mass - 86.0970) < 1e-4;
  EXPECT_TRUE(base);
}

}  // namespace
}  // namespace zx::massfrag
