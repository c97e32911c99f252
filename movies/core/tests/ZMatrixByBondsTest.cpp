/*
 * Checks how CartesianToInternalByBonds picks the three reference rows of each atom and whether
 * the lengths, angles and dihedrals it derives are enough to rebuild the molecule. Models are made
 * from points and bonds, converted, and then read back through their reference rows. Small shapes
 * pin the choice of references for bonded, unbonded and straight atoms, and the sample molecules
 * go the whole way to internal coordinates and back. Rows 1 to 3 are the fixed frame, so atom n is
 * always row n + 3, and references are row numbers, not atom numbers.
 */
#include "movies/ZMatrixByBonds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "viewerkit/Geometry.h"
#include "viewerkit/TextFields.h"
#include "viewerkit/ZMatrix.h"

namespace zx::movies {
namespace {

using kit::Point3;
using kit::TMoleculeModel;

// Atom numbers count from 1.
struct Bond {
  int a, b;
};

// A model with the atoms at the points and the bonds; LinearMolecule set as callers do.
TMoleculeModel Model(const std::vector<Point3>& atoms, const std::vector<Bond>& bonds) {
  TMoleculeModel m;
  m.Allocate(static_cast<int>(atoms.size()));
  for (std::size_t i = 0; i < atoms.size(); ++i)
    m.Coords[i + 4] = {atoms[i].x, atoms[i].y, atoms[i].z, 0};
  // The bond table is symmetric, so both entries are set and a bond can be found from either atom.
  for (const Bond& b : bonds) m.Bond(b.a, b.b) = m.Bond(b.b, b.a) = 1;
  m.LinearMolecule = true;
  return m;
}

// Bond orders are dropped: each bond enters the model as 1, since only the connections matter
// here.
TMoleculeModel FromText(const kit::MoleculeText& text) {
  std::vector<Point3> atoms;
  for (int i = 1; i <= text.AtomCount(); ++i) {
    const kit::AtomXyz a = text.AtomCoords(i);
    atoms.push_back({a.x, a.y, a.z});
  }
  std::vector<Bond> bonds;
  for (int k = 1; k <= text.BondCount(); ++k) bonds.push_back({text.Bond(k).first, text.Bond(k).second});
  return Model(atoms, bonds);
}

struct Row {
  int A, B, C;
};
Row Refs(const TMoleculeModel& m, int row) {
  const std::size_t r = static_cast<std::size_t>(row);
  return {m.RefAtomA[r], m.RefAtomB[r], m.RefAtomC[r]};
}
Point3 At(const TMoleculeModel& m, int row) {
  const kit::TVector4& c = m.Coords[static_cast<std::size_t>(row)];
  return {c.x, c.y, c.z};
}

TEST(ZMatrixByBonds, FrameRowsAndFirstAtoms) {
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    std::vector<Point3> atoms = {{0, 0, 0}, {1.1, 0, 0}, {1.5, 1.0, 0.2}};
    // Cutting both lists keeps the first n atoms and the n - 1 bonds between them, so one atom has
    // no bond.
    atoms.resize(static_cast<std::size_t>(n));
    std::vector<Bond> bonds = {{1, 2}, {2, 3}};
    bonds.resize(static_cast<std::size_t>(n - 1));
    TMoleculeModel m = Model(atoms, bonds);
    CartesianToInternalByBonds(m);
    for (int r = 1; r <= 3; ++r) {
      const kit::TVector4 f = kit::ReferencePoint(r);
      EXPECT_EQ(m.Coords[static_cast<std::size_t>(r)], f);
    }
    // The frame rows have internal coordinates too: row 2 lies 10 from its reference, and row 3
    // lies 10 plus pi away at a right angle.
    EXPECT_NEAR(m.InternalCoords[2].bondLength, 10, 1e-12);
    EXPECT_NEAR(m.InternalCoords[3].bondLength, 10 + 3.141592653589793, 1e-12);
    EXPECT_NEAR(m.InternalCoords[3].bondAngle, 90, 1e-9);
    // The first atom has no earlier atom and hangs on the frame alone. Each further atom replaces
    // one frame point, so row 5 refers to atom 1 and then to frame points 3 and 2.
    const Row r4 = Refs(m, 4);
    EXPECT_EQ(r4.A, 3);
    EXPECT_EQ(r4.B, 2);
    EXPECT_EQ(r4.C, 1);
    if (n >= 2) {
      const Row r5 = Refs(m, 5);
      EXPECT_EQ(r5.A, 4);
      EXPECT_EQ(r5.B, 3);
      EXPECT_EQ(r5.C, 2);
      EXPECT_NEAR(m.InternalCoords[5].bondLength, 1.1, 1e-12);
    }
    if (n == 3) {
      // Atom 3 has only two earlier atoms: bonded to atom 2, angle towards atom 1, frame point 2.
      const Row r6 = Refs(m, 6);
      EXPECT_EQ(r6.A, 5);
      EXPECT_EQ(r6.B, 4);
      EXPECT_EQ(r6.C, 2);
      EXPECT_NEAR(m.InternalCoords[6].bondAngle, kit::BondAngle(At(m, 5), At(m, 6), At(m, 4)), 1e-12);
      EXPECT_NEAR(m.InternalCoords[6].dihedral,
                  kit::DihedralAngle(At(m, 6), At(m, 5), At(m, 4), At(m, 2)), 1e-12);
    }
    // The rows past the atoms stay empty.
    EXPECT_EQ(m.RefAtomA[static_cast<std::size_t>(n) + 4], 0);
  }
}

TEST(ZMatrixByBonds, ThreeAtomLinearityByTheAngleAtAtomOne) {
  // Atom 1 in the middle: the angle 2-1-3 decides, open at 5 and 175 degrees.
  struct Case {
    double degrees;
    bool linear;
  };
  const Case cases[] = {{180, true}, {176, true}, {174, false}, {120, false}, {6, false}, {4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // Atoms 2 and 3 both lie at distance 1 from atom 1, so the angle between them is the given
    // one. At 4 degrees they point almost the same way, which counts as linear just as 176 does.
    const double t = c.degrees * kit::kDegToRad;
    TMoleculeModel m = Model({{0, 0, 0}, {1, 0, 0}, {std::cos(t), std::sin(t), 0}}, {{1, 2}, {1, 3}});
    CartesianToInternalByBonds(m);
    EXPECT_EQ(m.LinearMolecule, c.linear);
  }
}

TEST(ZMatrixByBonds, BentChainFollowsTheBonds) {
  // 1-2-3-4 with a dihedral of about 60 degrees, plus atom 5 bonded only to atom 1.
  TMoleculeModel m = Model({{0, 0, 0}, {1.5, 0, 0}, {2.0, 1.4, 0}, {3.4, 1.6, 1.2}, {-0.5, -1.4, 0.1}},
                           {{1, 2}, {2, 3}, {3, 4}, {1, 5}});
  CartesianToInternalByBonds(m);
  // Atom 4 follows the bonds backwards through atoms 3, 2 and 1.
  const Row r7 = Refs(m, 7);
  EXPECT_EQ(r7.A, 6);
  EXPECT_EQ(r7.B, 5);
  EXPECT_EQ(r7.C, 4);
  EXPECT_NEAR(m.InternalCoords[7].dihedral, kit::DihedralAngle(At(m, 7), At(m, 6), At(m, 5), At(m, 4)),
              1e-12);
  // Atoms 3 and 4 differ by 1.4, 0.2 and 1.2 along the axes.
  EXPECT_NEAR(m.InternalCoords[7].bondLength, std::sqrt(1.4 * 1.4 + 0.2 * 0.2 + 1.2 * 1.2), 1e-12);
  // Atom 5: bonded to atom 1 only; j is bonded to atom 1 (atom 2), k bonded to 1 or 2 (atom 3).
  const Row r8 = Refs(m, 8);
  EXPECT_EQ(r8.A, 4);
  EXPECT_EQ(r8.B, 5);
  EXPECT_EQ(r8.C, 6);
  EXPECT_FALSE(m.LinearMolecule);
}

TEST(ZMatrixByBonds, NoBondsTakesAnyEarlierTriple) {
  TMoleculeModel m = Model({{0, 0, 0}, {1.5, 0, 0}, {2.0, 1.4, 0}, {3.4, 1.6, 1.2}}, {});
  CartesianToInternalByBonds(m);
  // With no bond to follow, the references are atoms 1, 2 and 3 in rising order, whereas the
  // bonded chain takes them as 3, 2, 1. The three are not in line, so the dihedral is defined and
  // the molecule does not count as linear.
  const Row r7 = Refs(m, 7);
  EXPECT_EQ(r7.A, 4);
  EXPECT_EQ(r7.B, 5);
  EXPECT_EQ(r7.C, 6);
  EXPECT_FALSE(m.LinearMolecule);
}

// Three atoms in one line span no plane, so no dihedral can be measured against them. The third
// reference is then frame row 2, while the first two still follow the bonds.
TEST(ZMatrixByBonds, StraightChainFallsBackToFramePointTwo) {
  TMoleculeModel m = Model({{0, 0, 0}, {1.2, 0, 0}, {2.4, 0, 0}, {3.6, 0, 0}, {-1.1, 0, 0}},
                           {{1, 2}, {2, 3}, {3, 4}, {1, 5}});
  CartesianToInternalByBonds(m);
  // Atom 5 is bonded to atom 1, so its row names atom 1 first and atom 2 second.
  const Row expected[] = {{5, 4, 2}, {6, 5, 2}, {4, 5, 2}};  // atoms 3, 4, 5
  for (int row = 6; row <= 8; ++row) {
    SCOPED_TRACE(row);
    const Row r = Refs(m, row);
    const Row& e = expected[row - 6];
    EXPECT_EQ(r.A, e.A);
    EXPECT_EQ(r.B, e.B);
    EXPECT_EQ(r.C, e.C);
    EXPECT_NEAR(m.InternalCoords[static_cast<std::size_t>(row)].bondAngle, 180, 1e-5);
  }
  EXPECT_TRUE(m.LinearMolecule);
}

TEST(ZMatrixByBonds, SampleMoleculesRoundTrip) {
  const char* names[] = {"water", "ammonia", "methane", "ethane", "ethene", "benzene", "naphthalene",
                         "allene", "sulfur_hexafluoride", "boron_trifluoride", "hydrogen_peroxide",
                         "bromochlorofluoromethane", "carbon_dioxide", "ethyne", "hydrogen_cyanide",
                         "cubane", "caffeine", "glucose", "ibuprofen", "adamantane"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    kit::MoleculeText text = kit::MoleculeText::FromText(
        kit::ReadWholeFile(std::string(ZX_SOURCE_ROOT) + "/install/Data/3ROdur/" + name + ".mol"));
    // The copy is needed because the conversion back writes its coordinates into text.
    const kit::MoleculeText before = text;
    TMoleculeModel m = FromText(text);
    CartesianToInternalByBonds(m);
    for (int row = 4; row <= m.AtomCount + 3; ++row) {
      const std::size_t r = static_cast<std::size_t>(row);
      // Atoms are rebuilt from rows already placed, so a reference to the row itself or to a later
      // one could not be resolved.
      EXPECT_LT(m.RefAtomA[r], row);
      EXPECT_LT(m.RefAtomB[r], row);
      EXPECT_LT(m.RefAtomC[r], row);
    }
    // Clearing the atoms leaves the internal coordinates and the three frame rows as the only
    // source for the rebuild. The frame has to stay, since the first atoms are placed from it.
    for (int row = 4; row <= m.AtomCount + 3; ++row) m.Coords[static_cast<std::size_t>(row)] = {};
    ASSERT_TRUE(kit::InternalToCartesian(m, text, false));
    EXPECT_FALSE(m.ConversionFailed);
    for (int i = 1; i <= m.AtomCount; ++i) {
      const kit::AtomXyz a = before.AtomCoords(i), b = text.AtomCoords(i);
      // The frame is fixed, so the atoms must return to their old positions and not just to the
      // same shape. The tolerance allows for the four decimals of a molfile coordinate.
      EXPECT_NEAR(a.x, b.x, 1e-4) << "atom " << i;
      EXPECT_NEAR(a.y, b.y, 1e-4) << "atom " << i;
      EXPECT_NEAR(a.z, b.z, 1e-4) << "atom " << i;
    }
  }
}

}  // namespace
}  // namespace zx::movies
