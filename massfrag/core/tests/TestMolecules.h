#pragma once
// Molecules built by the tests: atoms with coordinates and bond lines, as molfile text, and
// the shipped isotope table.
#include <cmath>
#include <string>
#include <vector>

#include "massfrag/Tables.h"
#include "testsupport/Molecules.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeText.h"

namespace zx::massfrag::test {

using zx::test::Atom;
using zx::test::Bond;
using zx::test::Molecule;

inline const kit::ElementTable& Isotopes() {
  static const kit::ElementTable table = kit::ElementTable::Load(
      ZX_SOURCE_ROOT "/install/PeriodicTable Isotope.txt", kit::TableForm::Unchanged);
  return table;
}

inline constexpr double kH = 1.007825, kC = 12.0;

// A zigzag chain of n carbons with their hydrogens (CH3-(CH2)n-2-CH3), carbons numbered 1..n
// and bonded in order first, then the hydrogens.
inline kit::MoleculeText Alkane(int n) {
  std::vector<Atom> atoms;
  std::vector<Bond> bonds;
  for (int i = 0; i < n; ++i) atoms.push_back({"C", 1.25 * i, (i % 2) * 0.9, 0});
  for (int i = 1; i < n; ++i) bonds.push_back({i, i + 1, 1});
  for (int i = 0; i < n; ++i) {
    const int hs = (i == 0 || i == n - 1) ? 3 : 2;
    for (int h = 0; h < hs; ++h) {
      atoms.push_back({"H", 1.25 * i + 0.3 * h, (i % 2) * 0.9 + (i % 2 ? 0.9 : -0.9), h - 1.0});
      bonds.push_back({i + 1, static_cast<int>(atoms.size()), 1});
    }
  }
  return Molecule(atoms, bonds);
}

// A regular ring of n carbons (radius 1.4 around the origin) each with one hydrogen outside;
// ring bond codes from `codes` in turn.
inline void AddRing(std::vector<Atom>& atoms, std::vector<Bond>& bonds, int n, double cx,
                    const std::vector<int>& codes, bool hydrogens = true) {
  const int first = static_cast<int>(atoms.size()) + 1;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * M_PI * i / n;
    atoms.push_back({"C", cx + 1.4 * std::cos(t), 1.4 * std::sin(t), 0});
  }
  for (int i = 0; i < n; ++i)
    bonds.push_back({first + i, first + (i + 1) % n, codes[static_cast<std::size_t>(i) % codes.size()]});
  if (!hydrogens) return;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * M_PI * i / n;
    atoms.push_back({"H", cx + 2.4 * std::cos(t), 2.4 * std::sin(t), 0});
    bonds.push_back({first + i, static_cast<int>(atoms.size()), 1});
  }
}

}  // namespace zx::massfrag::test
