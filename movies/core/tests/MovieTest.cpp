/*
 * Checks what ApplyTrajectoryValue does to a prepared molecule. The kind selects either a geometry
 * change, which moves one branch of atoms, or a blend, which sets the lobes of the centre atom.
 * Positions are read back from the molecule's text, so the decimals of its lines set the
 * tolerances. Atoms count from 1, and 0 fills the atom arguments that a kind does not use. An
 * outcome can carry an error, when the change is refused, or a notice, which comes with a
 * successful call.
 */
#include "movies/Movie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "MovieMolecules.h"
#include "viewerkit/Geometry.h"

namespace zx::movies {
namespace {

using test::At;
using test::Distance;
using test::Xyz;

// Slot 0 stays unused, so that the index is the atom number. The copy is needed because the
// setters change the molecule in place.
std::vector<Xyz> Positions(const MovieMolecule& m) {
  std::vector<Xyz> p(static_cast<std::size_t>(m.AtomCount()) + 1);
  for (int i = 1; i <= m.AtomCount(); ++i) p[static_cast<std::size_t>(i)] = At(m, i);
  return p;
}

// Water, a chain H-C-C-H in line, cyclopropane with hydrogens on C1.
kit::MoleculeText Water() {
  // Oxygen is atom 1, so the angle is 2-1-3, about 104.5 degrees. With x at 0 throughout, the
  // molecule lies in the yz plane, on which the lobe test relies.
  return zx::test::Molecule({{"O", 0, 0, 0.1173}, {"H", 0, 0.7572, -0.4692}, {"H", 0, -0.7572, -0.4692}},
                            {{1, 2, 1}, {1, 3, 1}});
}
kit::MoleculeText Ethyne() {
  // With all four atoms on the x axis, the planes that a dihedral needs are undefined.
  return zx::test::Molecule({{"H", -1.66, 0, 0}, {"C", -0.6, 0, 0}, {"C", 0.6, 0, 0}, {"H", 1.66, 0, 0}},
                            {{1, 2, 1}, {2, 3, 3}, {3, 4, 1}});
}
kit::MoleculeText Cyclopropane() {
  // Bonds 1-2, 2-3 and 3-1 close the ring; atom 4 hangs on atom 1 and atom 5 on atom 2.
  return zx::test::Molecule({{"C", 0, 0.87, 0}, {"C", -0.76, -0.44, 0}, {"C", 0.76, -0.44, 0}, {"H", 0, 1.5, 0.9},
                             {"H", -1.3, -0.75, 0.9}},
                            {{1, 2, 1}, {2, 3, 1}, {3, 1, 1}, {1, 4, 1}, {2, 5, 1}});
}

// Each setter moves exactly the expected atoms, rigidly, and sets its quantity.
TEST(MovieSetters, MoveOnlyTheBranchRigidly) {
  struct Case {
    const char* name;
    kit::MoleculeText text;
    int kind, a, b, c, d;
    double value;
    std::set<int> moving;
  };
  // Atoms 1 to 4 are butane's carbon chain. A length or angle change carries everything beyond the
  // 2-3 bond, a dihedral only what hangs beyond atom 3, so 10 and 11 stay, and the improper only
  // atom 8. In the ring, atom 3 is bonded to both ends of the bond 1-2; it stays, and only atom 5
  // follows atom 2.
  const Case cases[] = {
      {"length", test::ButaneText(), kLengthKind, 2, 3, 0, 0, 2.0, {3, 4, 10, 11, 12, 13, 14}},
      {"angle, three atoms", Water(), kAngleKind, 2, 1, 3, 0, 120.0, {3}},
      {"angle", test::ButaneText(), kAngleKind, 1, 2, 3, 0, 125.0, {3, 4, 10, 11, 12, 13, 14}},
      {"dihedral", test::ButaneText(), kDihedralKind, 1, 2, 3, 4, 60.0, {4, 12, 13, 14}},
      {"dihedral negative", test::ButaneText(), kDihedralKind, 1, 2, 3, 4, -75.5, {4, 12, 13, 14}},
      {"improper", test::ButaneText(), kImproperKind, 1, 2, 3, 8, 100.0, {8}},
      {"ring atom bonded to A stays", Cyclopropane(), kLengthKind, 1, 2, 0, 0, 1.8, {2, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieMolecule m = test::Prepared(c.text);
    ASSERT_TRUE(m.ok);
    const std::vector<Xyz> before = Positions(m);
    const TrajectoryOutcome out = ApplyTrajectoryValue(m, c.kind, c.a, c.b, c.c, c.d, c.value);
    EXPECT_TRUE(out.ok()) << out.error;
    const std::vector<Xyz> after = Positions(m);
    for (int i = 1; i <= m.AtomCount(); ++i) {
      const double moved = Distance(before[static_cast<std::size_t>(i)], after[static_cast<std::size_t>(i)]);
      // The gap between the two limits keeps a real move apart from mere rounding of the
      // coordinates.
      if (c.moving.count(i))
        EXPECT_GT(moved, 1e-3) << "atom " << i;
      else
        EXPECT_LT(moved, 2e-4) << "atom " << i;  // the lines hold 4 decimals
    }
    // Rigid: distances within the moving set stay.
    for (int i : c.moving)
      for (int j : c.moving)
        EXPECT_NEAR(Distance(before[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(j)]),
                    Distance(after[static_cast<std::size_t>(i)], after[static_cast<std::size_t>(j)]), 5e-4);
    const kit::MoleculeText& t = m.text();
    switch (c.kind) {
      case kLengthKind: EXPECT_NEAR(kit::AtomDistance(t, c.a, c.b), c.value, 2e-4); break;
      case kAngleKind: EXPECT_NEAR(kit::AtomAngle(t, c.a, c.b, c.c), c.value, 0.01); break;
      default: {
        // Angles a full turn apart are equal: 284.5 against -75.5 differs by 360, and the
        // remainder makes that 0.
        double w = kit::AtomDihedral(t, c.a, c.b, c.c, c.d) - c.value;
        w = std::remainder(w, 360.0);
        EXPECT_NEAR(w, 0, 0.01);
      }
    }
  }
}

TEST(MovieSetters, LengthMovesTheBranchByOneVector) {
  MovieMolecule m = test::Butane();
  const std::vector<Xyz> before = Positions(m);
  ASSERT_TRUE(ApplyTrajectoryValue(m, kLengthKind, 2, 3, 0, 0, 1.9).ok());
  // The shift of atom 3 is the reference for the rest of its branch. Equal vectors prove a pure
  // translation; unchanged distances alone would also allow a turn.
  const Xyz d0{At(m, 3).x - before[3].x, At(m, 3).y - before[3].y, At(m, 3).z - before[3].z};
  for (int i : {4, 10, 11, 12, 13, 14}) {
    const Xyz p = At(m, i), q = before[static_cast<std::size_t>(i)];
    EXPECT_NEAR(p.x - q.x, d0.x, 2e-4);
    EXPECT_NEAR(p.y - q.y, d0.y, 2e-4);
    EXPECT_NEAR(p.z - q.z, d0.z, 2e-4);
  }
}

TEST(MovieSetters, RefusalsMoveNothing) {
  struct Case {
    const char* name;
    kit::MoleculeText text;
    int kind, a, b, c, d;
    double value;
    std::string error;
  };
  // Butane has 14 atoms, so 15 is the first number outside. NAN needs a case of its own, as it
  // compares false with every limit.
  const Case cases[] = {
      {"linear chain", Ethyne(), kDihedralKind, 1, 2, 3, 4, 90, kit::kAtomsInLineText},
      {"atom outside", test::ButaneText(), kLengthKind, 2, 15, 0, 0, 1.5, "Atom 15 is not in the molecule"},
      {"atom 0", test::ButaneText(), kAngleKind, 1, 2, 0, 0, 100, "Atom 0 is not in the molecule"},
      {"length 0", test::ButaneText(), kLengthKind, 2, 3, 0, 0, 0, kit::kIncorrectValueText},
      {"not finite", test::ButaneText(), kAngleKind, 1, 2, 3, 0, NAN, kit::kIncorrectValueText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieMolecule m = test::Prepared(c.text);
    ASSERT_TRUE(m.ok);
    const std::vector<Xyz> before = Positions(m);
    // The error is compared first, then the positions, since a refusal that came after a partial
    // move would still give the right text.
    EXPECT_EQ(ApplyTrajectoryValue(m, c.kind, c.a, c.b, c.c, c.d, c.value).error, c.error);
    for (int i = 1; i <= m.AtomCount(); ++i)
      EXPECT_LT(Distance(before[static_cast<std::size_t>(i)], At(m, i)), 2e-4) << i;
  }
}

TEST(MovieSetters, AtomLinesKeepColumns31To70) {
  MovieMolecule m = test::Butane();
  ASSERT_TRUE(m.ok);
  // Index 4 is the line of atom 1, after three header lines and the counts line. Padding to 69
  // characters puts the 7 in column 70 and TAIL beyond it.
  std::string& line = m.text().lines()[4];
  line.resize(69, ' ');
  line += "7TAIL";
  ASSERT_TRUE(ApplyTrajectoryValue(m, kDihedralKind, 1, 2, 3, 4, 70).ok());
  // Atom 1 is not in the branch that this dihedral moves, yet its line is cut from 74 characters
  // to 70. The element symbol in columns 31 to 33 must survive.
  const std::string after(m.text().Line(4));
  EXPECT_EQ(after.size(), 70u);
  EXPECT_EQ(after.substr(69), "7");
  EXPECT_EQ(after.substr(30, 3), " C ");
}

// B with neighbours A, C, D: planar gives angle 0 and equal lobes, tetrahedral about 19.5.
TEST(MovieLobes, FourAtomAngle) {
  struct Case {
    const char* name;
    kit::MoleculeText text;
    double angle;
  };
  // Scales the corner (s, s, s) to a bond length of 1.09, the same as in the planar case.
  const double s = 1.09 / std::sqrt(3.0);
  const Case cases[] = {
      {"planar", zx::test::Molecule({{"C", 0, 0, 0}, {"H", 1.09, 0, 0}, {"H", -0.545, 0.944, 0}, {"H", -0.545, -0.944, 0}},
                                    {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}),
       0},
      {"tetrahedral", zx::test::Molecule({{"C", 0, 0, 0}, {"H", s, s, s}, {"H", -s, -s, s}, {"H", -s, s, -s}, {"H", s, -s, -s}},
                                         {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}}),
       19.47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieMolecule m = test::Prepared(c.text);
    ASSERT_TRUE(m.ok);
    // For the blend kinds the value is an intensity, not a length or angle. Atom 1 is the centre,
    // passed second, with 2, 3 and 4 as its neighbours.
    const TrajectoryOutcome out = ApplyTrajectoryValue(m, kFourAtomBlendKind, 2, 1, 3, 4, 40);
    EXPECT_TRUE(out.ok() && out.notice.empty());
    const AtomLobes& l = m.lobes[1];
    EXPECT_EQ(l.kind, 2);
    EXPECT_EQ(l.intensity, 40);
    EXPECT_FALSE(l.degenerate);
    // 19.47 is the tetrahedral angle 109.47 less 90. The sign is left open, so only the size is
    // compared.
    EXPECT_NEAR(std::fabs(l.angle), c.angle, 0.05);
    EXPECT_NEAR(std::fabs(l.angle / 24), c.angle / 24, 0.01);
  }
}

TEST(MovieLobes, ThreeAtomLobesStandOnThePlane) {
  MovieMolecule m = test::Prepared(Water());
  // A negative intensity is valid and must be stored with its sign.
  ASSERT_TRUE(ApplyTrajectoryValue(m, kThreeAtomBlendKind, 2, 1, 3, 0, -30).ok());
  const AtomLobes& l = m.lobes[1];
  EXPECT_EQ(l.kind, 1);
  EXPECT_EQ(l.intensity, -30);
  // Water lies in the yz plane: the far point runs along x.
  const kit::Point3 dir{l.farPoint.x - l.position.x, l.farPoint.y - l.position.y, l.farPoint.z - l.position.z};
  // Comparing components makes the length of dir irrelevant, and the strict comparison also fails
  // if the far point falls on the atom itself.
  EXPECT_GT(std::fabs(dir.x), 1e3 * (std::fabs(dir.y) + std::fabs(dir.z)));
}

// Neighbours in line or on one point: no lobes for that atom, said once, and no exception.
TEST(MovieLobes, DegenerateNeighboursAreSaidOnce) {
  // In the first molecule the neighbours lie on one line through atom 1, in the second all three
  // share one point; neither set spans a plane.
  const kit::MoleculeText cases[] = {
      zx::test::Molecule({{"C", 0, 0, 0}, {"H", 1, 0, 0}, {"H", 2, 0, 0}, {"H", 3, 0, 0}}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}),
      zx::test::Molecule({{"C", 0, 0, 0}, {"H", 1, 1, 0}, {"H", 1, 1, 0}, {"H", 1, 1, 0}}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}),
  };
  for (const kit::MoleculeText& text : cases) {
    MovieMolecule m = test::Prepared(text);
    ASSERT_TRUE(m.ok);
    const TrajectoryOutcome first = ApplyTrajectoryValue(m, kFourAtomBlendKind, 2, 1, 3, 4, 50);
    EXPECT_TRUE(first.ok());
    EXPECT_NE(first.notice.find("atom 1"), std::string::npos);
    EXPECT_TRUE(m.lobes[1].degenerate);
    // A division by zero in the geometry would show here as NaN or infinity.
    EXPECT_TRUE(std::isfinite(m.lobes[1].angle));
    // The same molecule is used again with a new intensity, as in the next frame of a movie. The
    // call must succeed without repeating the notice, so the molecule has to keep the fact that it
    // was given.
    const TrajectoryOutcome second = ApplyTrajectoryValue(m, kFourAtomBlendKind, 2, 1, 3, 4, 60);
    EXPECT_TRUE(second.ok());
    EXPECT_TRUE(second.notice.empty());
  }
}

}  // namespace
}  // namespace zx::movies
