/*
 * Assembles a molfile line by line in memory from short atom and bond lists, and hands the
 * finished lines to the viewer's text type.
 */
#pragma once
// Test molecules written as their atoms and bond lines, as molfile text.
#include <string>
#include <vector>

#include "viewerkit/MoleculeText.h"

namespace zx::test {

struct Atom {
  const char* symbol;
  double x, y, z;
};
struct Bond {
  int a, b, code;
};

inline kit::MoleculeText Molecule(const std::vector<Atom>& atoms, const std::vector<Bond>& bonds) {
  // The empty third line must stay, since the format expects the counts on line four; three atoms
  // and two bonds give 4 + 3 + 2 + 1 = 10 lines.
  std::vector<std::string> lines{"test", kit::HeaderLine("01/01/2026 12:00:00"), "",
                                 kit::CountsLine(static_cast<int>(atoms.size()),
                                                 static_cast<int>(bonds.size()))};
  // Atoms go before bonds because a molfile has no mark between the blocks: readers split them by
  // the counts.
  for (const Atom& a : atoms) lines.push_back(kit::AtomLine(a.x, a.y, a.z, a.symbol));
  for (const Bond& b : bonds) lines.push_back(kit::BondLine(b.a, b.b, b.code));
  lines.push_back("M  END");
  return kit::MoleculeText(std::move(lines));
}

}  // namespace zx::test
