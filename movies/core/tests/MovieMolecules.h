#pragma once
// Molecules of the movie tests: the shipped butane and small ones written here, prepared as the
// movie window prepares them.
#include <cmath>
#include <string>
#include <vector>

#include "movies/Movie.h"
#include "testsupport/Molecules.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/TextFields.h"

namespace zx::movies::test {

inline const kit::ElementTable& Table() {
  static const kit::ElementTable t = kit::ElementTable::Load(
      std::string(ZX_SOURCE_ROOT) + "/install/PeriodicTable.txt", kit::TableForm::Unchanged);
  return t;
}

inline kit::MoleculeText ButaneText() {
  return kit::MoleculeText(
      kit::SplitLines(kit::ReadWholeFile(std::string(ZX_SOURCE_ROOT) + "/install/Data/3ROdur/butane.mol")));
}

inline MovieMolecule Prepared(kit::MoleculeText text) { return MovieMolecule::FromText(std::move(text), Table()); }

inline MovieMolecule Butane() { return Prepared(ButaneText()); }

struct Xyz {
  double x, y, z;
};
inline Xyz At(const MovieMolecule& m, int atom) {
  const kit::AtomXyz c = m.text().AtomCoords(atom);
  return {c.x, c.y, c.z};
}
inline double Distance(Xyz a, Xyz b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

}  // namespace zx::movies::test
