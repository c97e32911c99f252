/*
 * Turns grids of spectra into maps from wavelength to value and measures how alike the curves are.
 * SpectraOf reads one matrix into a list; SimilarityMatrix runs SpectraCorrelation over a list,
 * which may join several matrices, and writes the coefficients into a new grid. Keying the values
 * by wavelength instead of by column is what lets spectra recorded on different wavelengths be
 * compared. The functions share no state, and matrix cells are addressed column first, then row.
 */
#include "sorbane/WaveSimilarity.h"

#include <cmath>

#include "datafiles/NumberText.h"
#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"

namespace zx {

std::vector<Spectrum> SpectraOf(const TDataMatrix& m, const std::string& prefix) {
  std::vector<Spectrum> out;
  std::vector<std::pair<int, long long>> columns;
  for (int c = 1; c < m.ColCount(); ++c) {
    const std::optional<double> x = TryTextToFloat(RemoveBlanks(m.Cell(c, 1)));
    // The finite test must precede llround, which has no usable result for infinity. 400.0 becomes
    // key 400; 430.5 drops its column.
    if (x && std::isfinite(*x) && *x == std::floor(*x)) columns.emplace_back(c, std::llround(*x));
  }
  for (int r = 2; r < m.RowCount(); ++r) {
    Spectrum s;
    s.name = prefix + m.Cell(0, r);
    while (!s.name.empty() && s.name.back() == ' ') s.name.pop_back();
    // When row 1 repeats a wavelength, the last column with a number wins.
    for (const auto& [c, x] : columns)
      if (const std::optional<double> y = TryTextToFloat(RemoveBlanks(m.Cell(c, r))))
        s.values[x] = *y;
    out.push_back(std::move(s));
  }
  return out;
}

double SpectraCorrelation(const Spectrum& a, const Spectrum& b) {
  std::vector<std::pair<double, double>> pairs;
  for (const auto& [x, y] : a.values)
    if (auto it = b.values.find(x); it != b.values.end()) pairs.emplace_back(y, it->second);
  if (pairs.size() < 2) return 0;
  double ma = 0, mb = 0;
  for (const auto& [p, q] : pairs) {
    ma += p;
    mb += q;
  }
  ma /= static_cast<double>(pairs.size());
  mb /= static_cast<double>(pairs.size());
  double sab = 0, saa = 0, sbb = 0;
  for (const auto& [p, q] : pairs) {
    sab += (p - ma) * (q - mb);
    saa += (p - ma) * (p - ma);
    sbb += (q - mb) * (q - mb);
  }
  if (saa <= 0 || sbb <= 0) return 0;
  return sab / std::sqrt(saa * sbb);
}

int SharedWavelengthCount(const std::vector<Spectrum>& spectra) {
  if (spectra.empty()) return 0;
  int shared = 0;
  // A wavelength common to all must occur in the first spectrum, so its keys are the only
  // candidates.
  for (const auto& [x, y] : spectra.front().values) {
    bool everywhere = true;
    for (const Spectrum& s : spectra) everywhere = everywhere && s.values.count(x) > 0;
    shared += everywhere ? 1 : 0;
  }
  return shared;
}

TDataMatrix SimilarityMatrix(const std::vector<Spectrum>& spectra) {
  const int n = static_cast<int>(spectra.size());
  TDataMatrix m(n + 1, n + 1);
  m.SetCell(0, 0, kFamilyWord);
  for (int i = 0; i < n; ++i) {
    m.SetCell(i + 1, 0, spectra[static_cast<std::size_t>(i)].name);
    m.SetCell(0, i + 1, spectra[static_cast<std::size_t>(i)].name);
  }
  // The diagonal is computed too: a flat spectrum gets 0 even against itself.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      m.SetCell(j + 1, i + 1,
                FormatCellNumber(SpectraCorrelation(spectra[static_cast<std::size_t>(i)],
                                                    spectra[static_cast<std::size_t>(j)])));
  return m;
}

}  // namespace zx
