#pragma once
// Molecules of the tests as molfile text, and the shipped element table in the form the
// multi-molecule viewer and the similarity tool load it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testsupport/Molecules.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/MoleculeText.h"

namespace zx::didedevo::test {

using zx::test::Atom;
using zx::test::Bond;
using zx::test::Molecule;

inline std::string FileText(const std::vector<Atom>& atoms, const std::vector<Bond>& bonds) {
  return Molecule(atoms, bonds).ToText();
}

// A rectangle of carbons spanning dx x dy in x and y at height z, bonded round.
inline std::string Box(double dx, double dy, double z = 0) {
  return FileText({{"C", 0, 0, z}, {"C", dx, 0, z}, {"C", dx, dy, z}, {"C", 0, dy, z}},
                  {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 1, 1}});
}

// Water, bent, O first.
inline std::string Water() {
  return FileText({{"O", 0, 0, 0}, {"H", 0.7572, 0.5865, 0}, {"H", -0.7572, 0.5865, 0}},
                  {{1, 2, 1}, {1, 3, 1}});
}

// n-butane with its hydrogens left out: a zigzag of four carbons out of plane (a real dihedral).
inline std::string Butane() {
  return FileText({{"C", 0, 0, 0}, {"C", 1.54, 0, 0}, {"C", 2.05, 1.45, 0}, {"C", 3.59, 1.45, 0.6}},
                  {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}});
}

// Names the cases of a table by their `name` field.
struct CaseName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    return info.param.name;
  }
};

inline const kit::ElementTable& Elements() {
  static const kit::ElementTable table =
      kit::ElementTable::Load(ZX_SOURCE_ROOT "/install/PeriodicTable.txt", kit::TableForm::Unchanged);
  return table;
}

inline double Distance(kit::AtomXyz a, kit::AtomXyz b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

}  // namespace zx::didedevo::test

namespace zx::didedevo::test {

// An asymmetric molecule: distinct elements, moments and connectivity values.
inline kit::MoleculeText Skewed() {
  return Molecule({{"C", 0, 0, 0}, {"C", 1.52, 0, 0}, {"O", 2.2, 1.2, 0}, {"N", -0.8, -1.1, 0.5},
                   {"Cl", 1.9, -1.0, -1.4}, {"H", -0.3, 0.6, 0.8}, {"H", 3.1, 1.1, 0.3}},
                  {{1, 2, 1}, {2, 3, 1}, {1, 4, 1}, {2, 5, 1}, {1, 6, 1}, {3, 7, 1}});
}

// The text turned about x, y and z (degrees, in that order) and shifted, its atoms renumbered
// in reverse order.
inline kit::MoleculeText TurnedReversed(const kit::MoleculeText& text, double ax, double ay, double az,
                                        kit::Point3 shift = {0.4, -1.3, 2.2}) {
  const int n = text.AtomCount(), m = text.BondCount();
  std::vector<Atom> atoms;
  std::vector<std::string> symbols;
  const double r = 3.141592653589793 / 180;
  for (int k = n; k >= 1; --k) symbols.push_back(std::string(text.AtomSymbol(k)).substr(0, 2));
  std::vector<Bond> bonds;
  for (int j = 1; j <= m; ++j) {
    const kit::BondRecord b = text.Bond(j);
    bonds.push_back({n + 1 - b.first, n + 1 - b.second, b.code});
  }
  std::vector<std::string> lines{"turned", kit::HeaderLine("01/01/2026 12:00:00"), "", kit::CountsLine(n, m)};
  for (int k = n; k >= 1; --k) {
    kit::AtomXyz p = text.AtomCoords(k);
    double y = p.y * std::cos(ax * r) - p.z * std::sin(ax * r), z = p.y * std::sin(ax * r) + p.z * std::cos(ax * r);
    p.y = y;
    p.z = z;
    double x = p.x * std::cos(ay * r) + p.z * std::sin(ay * r);
    z = -p.x * std::sin(ay * r) + p.z * std::cos(ay * r);
    p.x = x;
    p.z = z;
    x = p.x * std::cos(az * r) - p.y * std::sin(az * r);
    y = p.x * std::sin(az * r) + p.y * std::cos(az * r);
    std::string symbol = std::string(text.AtomSymbol(k));
    while (!symbol.empty() && symbol.back() == ' ') symbol.pop_back();
    lines.push_back(kit::AtomLine(x + shift.x, y + shift.y, p.z + shift.z, symbol));
  }
  for (const Bond& b : bonds) lines.push_back(kit::BondLine(b.a, b.b, b.code));
  lines.push_back("M  END");
  lines.emplace_back();
  return kit::MoleculeText(std::move(lines));
}

}  // namespace zx::didedevo::test
