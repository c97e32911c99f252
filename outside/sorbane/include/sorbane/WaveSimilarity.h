#pragma once
// How similar UV-VIS spectra are: the correlation coefficient of every pair of spectra over the
// wavelengths they share.
#include <map>
#include <string>
#include <vector>

#include "datafiles/DataMatrix.h"

namespace zx {

struct Spectrum {
  std::string name;
  std::map<long long, double> values;  // wavelength -> absorbance
};

// The spectra of a spectra matrix: row 1 holds the wavelength of each column, rows 2.. one
// spectrum each. Columns whose wavelength is no whole number, and cells that are no number,
// are left out. `prefix` goes before every row name.
std::vector<Spectrum> SpectraOf(const TDataMatrix& matrix, const std::string& prefix);

// Pearson's r over the shared wavelengths; 0 when fewer than two are shared or a spectrum is
// flat there.
double SpectraCorrelation(const Spectrum& a, const Spectrum& b);

// The number of wavelengths at which every one of the spectra has a value.
int SharedWavelengthCount(const std::vector<Spectrum>& spectra);

// The matrix of r for every pair: "Zuba" in the corner, the spectrum names as row and column
// names, the values as number text.
TDataMatrix SimilarityMatrix(const std::vector<Spectrum>& spectra);

}  // namespace zx
