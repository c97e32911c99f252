#pragma once
// Shared by the mass checker's fuzz targets: the shipped isotope table, and the matching of a
// spectrum grid that a reader accepted against a small fixed fragment table.
#include <cstdlib>

#include "massfrag/Matching.h"
#include "viewerkit/ElementTable.h"

namespace zx::fuzz {

inline const kit::ElementTable& IsotopeTable() {
  static const kit::ElementTable table =
      kit::ElementTable::Load(ZX_ISOTOPE_TABLE, kit::TableForm::Unchanged);
  return table;
}

// A read spectrum goes on as the window takes it: scaled, selected, matched, written out.
inline void MatchSpectrum(const TDataMatrix& grid) {
  massfrag::FragmentTable table;
  table.molecularWeight = 58.0419;
  for (double mass : {15.0235, 29.0027, 43.0184, 58.0419})
    table.rows.push_back({mass, "1", " 1frg"});
  TDataMatrix working = massfrag::WorkingSpectrum(grid);
  const massfrag::PeakList peaks = massfrag::BuildPeakList(working, 2.0);
  const massfrag::MatchResult m =
      massfrag::MatchPeaks(working, peaks.listBox2.size(), table, 5, false);
  if (m.ran && !(m.intensitySimilarity >= 0 && m.intensitySimilarity <= 100 &&
                 m.massSimilarity >= 0 && m.massSimilarity <= 100))
    std::abort();
  (void)massfrag::MassEquivalenceText("fuzz.plt", grid, m.listBox2, 2.0);
}

}  // namespace zx::fuzz
