#pragma once
// Molecules of the tests as molfile text, and the shipped element table in the form the
// multi-molecule viewer and the similarity tool load it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeText.h"

namespace zx::didedevo::test {

struct Atom {
  const char* symbol;
  double x, y, z;
};
struct Bond {
  int a, b, code;
};

inline kit::MoleculeText Molecule(const std::vector<Atom>& atoms, const std::vector<Bond>& bonds) {
  std::vector<std::string> lines{"test", kit::HeaderLine("01/01/2026 12:00:00"), "",
                                 kit::CountsLine(static_cast<int>(atoms.size()),
                                                 static_cast<int>(bonds.size()))};
  for (const Atom& a : atoms) lines.push_back(kit::AtomLine(a.x, a.y, a.z, a.symbol));
  for (const Bond& b : bonds) lines.push_back(kit::BondLine(b.a, b.b, b.code));
  lines.push_back("M  END");
  return kit::MoleculeText(std::move(lines));
}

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
