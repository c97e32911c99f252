#pragma once
// The molecule of the viewer benchmarks.
#include <string>
#include <vector>

#include "viewerkit/MoleculeText.h"

namespace zx::bench {

// Atoms on a 10 x 10 x 10 grid filled row by row (carbon, every fifth oxygen, hydrogens at the
// last layer) with a single or double bond to the next atom of each row: for the default 999
// atoms, 990 bonds.
inline zx::kit::MoleculeText BigMolecule(int count = 999) {
  std::vector<std::string> lines = {"big", zx::kit::HeaderLine("01.01.2024 12:00:00"), ""};
  std::vector<std::string> atoms, bonds;
  for (int i = 0; i < count; ++i) {
    const int x = i % 10, y = (i / 10) % 10, z = i / 100;
    const char* symbol = z == 9 ? "H" : i % 5 == 0 ? "O" : "C";
    atoms.push_back(zx::kit::AtomLine(x * 1.5, y * 1.5, z * 1.5, symbol));
    if (x < 9 && i + 1 < count)
      bonds.push_back(zx::kit::BondLine(i + 1, i + 2, i % 3 == 0 ? 2 : 1));
  }
  lines.push_back(zx::kit::CountsLine(static_cast<int>(atoms.size()), static_cast<int>(bonds.size())));
  lines.insert(lines.end(), atoms.begin(), atoms.end());
  lines.insert(lines.end(), bonds.begin(), bonds.end());
  lines.push_back("M  END");
  return zx::kit::MoleculeText(lines);
}

}  // namespace zx::bench
