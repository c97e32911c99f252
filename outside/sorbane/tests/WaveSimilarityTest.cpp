/*
 * Checks the reading of spectra, their correlation, the count of common wavelengths and the matrix
 * of pairs on small grids with results that can be worked out by hand. The Spectra helper builds
 * the text grid, SpectraOf turns it into the list, and the other functions are then called on that
 * list.
 */
#include "sorbane/WaveSimilarity.h"

#include <gtest/gtest.h>

namespace zx {
namespace {

// A spectra matrix: row 1 the wavelengths, then one spectrum a row.
TDataMatrix Spectra(const std::vector<std::string>& x, const std::vector<std::vector<std::string>>& rows) {
  // One extra column holds the row names; two extra rows hold the column names and the
  // wavelengths.
  TDataMatrix m(static_cast<int>(x.size()) + 1, static_cast<int>(rows.size()) + 2);
  m.SetCell(0, 0, "Zuba");
  m.SetCell(0, 1, "Lambda");
  for (std::size_t c = 0; c < x.size(); ++c) m.SetCell(static_cast<int>(c) + 1, 1, x[c]);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // The trailing blanks are there to be stripped: the tests expect "s1", not "s1   ".
    m.SetCell(0, static_cast<int>(r) + 2, "s" + std::to_string(r + 1) + "   ");
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      m.SetCell(static_cast<int>(c) + 1, static_cast<int>(r) + 2, rows[r][c]);
  }
  return m;
}

TEST(WaveSimilarity, CorrelationOverSharedWavelengths) {
  const std::vector<Spectrum> a =
      SpectraOf(Spectra({"400", "410", "420", "430.5"},
                        {{"0.1", "0.2", "0.3", "9"}, {"0.3", "0.2", "0.1", "0"}, {"1", "1", "1", "1"}}),
                "a: ");
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].name, "a: s1");
  EXPECT_EQ(a[0].values.size(), 3u);  // 430.5 is no whole wavelength
  EXPECT_NEAR(SpectraCorrelation(a[0], a[0]), 1.0, 1e-12);
  // The deviations are -0.1, 0, 0.1 against 0.1, 0, -0.1, so sab is -0.02, saa and sbb are 0.02
  // and r is -1.
  EXPECT_NEAR(SpectraCorrelation(a[0], a[1]), -1.0, 1e-12);
  EXPECT_EQ(SpectraCorrelation(a[0], a[2]), 0.0);  // a flat spectrum

  // Another matrix on other wavelengths: only 410 and 420 are shared.
  const std::vector<Spectrum> b = SpectraOf(Spectra({"410", "420", "500"}, {{"2", "4", "x"}}), "b: ");
  EXPECT_EQ(b[0].values.size(), 2u);
  // Only the pairs (0.2, 2) and (0.3, 4) remain, and two rising points lie on a line, so r is 1.
  EXPECT_NEAR(SpectraCorrelation(a[0], b[0]), 1.0, 1e-12);
  const std::vector<Spectrum> c = SpectraOf(Spectra({"600", "610"}, {{"1", "2"}}), "c: ");
  EXPECT_EQ(SpectraCorrelation(a[0], c[0]), 0.0);  // nothing shared
}

TEST(WaveSimilarity, WavelengthsSharedByEverySpectrum) {
  const std::vector<Spectrum> a = SpectraOf(Spectra({"400", "410", "420"}, {{"1", "2", "3"}, {"1", "x", "3"}}), "");
  const std::vector<Spectrum> b = SpectraOf(Spectra({"410", "420", "430"}, {{"1", "2", "3"}}), "");
  const std::vector<Spectrum> far = SpectraOf(Spectra({"700", "710"}, {{"1", "2"}}), "");
  // A matrix without a wavelength row: row 1 holds names, so no column counts.
  const std::vector<Spectrum> none = SpectraOf(Spectra({"A", "B"}, {{"1", "2"}}), "");
  // The first list is taken by value, so `a` stays unchanged for the next call.
  auto joined = [](std::vector<Spectrum> x, const std::vector<Spectrum>& y) {
    x.insert(x.end(), y.begin(), y.end());
    return x;
  };
  EXPECT_EQ(SharedWavelengthCount(a), 2);  // 410 is missing from the second spectrum
  // 400 is absent from b and 410 from the second spectrum of a, which leaves 420.
  EXPECT_EQ(SharedWavelengthCount(joined(a, b)), 1);
  EXPECT_EQ(SharedWavelengthCount(joined(a, far)), 0);
  // Here a spectrum exists but its map is empty; the next check has no spectrum at all.
  EXPECT_EQ(SharedWavelengthCount(none), 0);
  EXPECT_EQ(SharedWavelengthCount({}), 0);
}

TEST(WaveSimilarity, MatrixOfEveryPair) {
  std::vector<Spectrum> s = SpectraOf(
      Spectra({"400", "410", "420"}, {{"0.1", "0.2", "0.3"}, {"0.3", "0.2", "0.1"}}), "");
  const TDataMatrix m = SimilarityMatrix(s);
  EXPECT_EQ(m.ColCount(), 3);
  EXPECT_EQ(m.RowCount(), 3);
  EXPECT_TRUE(m.IsZuba());
  EXPECT_EQ(m.Cell(1, 0), "s1");
  EXPECT_EQ(m.Cell(0, 2), "s2");
  EXPECT_EQ(m.Cell(1, 1), "1");
  EXPECT_EQ(m.Cell(2, 1), "-1");
  // With no spectra only the corner cell is left.
  EXPECT_EQ(SimilarityMatrix({}).ColCount(), 1);
}

}  // namespace
}  // namespace zx
