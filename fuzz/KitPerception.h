#pragma once
// The cell-grid bond perception must give exactly the bonds of the pairwise rule: checked on
// the atoms of every text a reader accepted.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "KitFuzz.h"
#include "viewerkit/BondPerception.h"

namespace zx::fuzz {

inline void ExpectGridEqualsPairwise(const kit::ReadResult& r) {
  if (!r.ok) return;
  const kit::ElementTable& table = KitTable();
  std::vector<kit::PerceptionAtom> atoms;
  const int n = r.text.AtomCount();
  for (int i = 1; i <= n; ++i) {
    const kit::AtomXyz p = r.text.AtomCoords(i);
    kit::PerceptionAtom a;
    a.x = p.x;
    a.y = p.y;
    a.z = p.z;
    a.atomicNumber = table.Index(r.text.AtomSymbol(i));
    a.terminal = table.Valence(a.atomicNumber) == 1;
    a.radius = table.Radius(a.atomicNumber);
    atoms.push_back(a);
  }
  for (kit::DistanceRule rule : {kit::DistanceRule::Pdb, kit::DistanceRule::Xyz}) {
    kit::PerceptionOptions o;
    o.rule = rule;
    if (kit::PerceiveBonds(atoms, o) != kit::PerceiveBondsQuadratic(atoms, o)) {
      std::fprintf(stderr, "cell grid and pairwise rule disagree\n");
      std::abort();
    }
  }
}

}  // namespace zx::fuzz
