/*
 * Checks PerceiveBonds, largely by running PerceiveBondsQuadratic on the same atoms and options
 * and requiring an identical bond list, order included. RandomMolecule supplies large varied
 * inputs for that comparison, while small hand-placed molecules pin down ties, distance limits and
 * absent partners. Agreement alone cannot show that a result is right, so several tests also state
 * the bonds they expect, numbering atoms from 1 with the later atom first.
 */
#include <gtest/gtest.h>

#include <random>

#include "TestTable.h"
#include "viewerkit/BondPerception.h"

using namespace zx::kit;

namespace {

PerceptionAtom Atom(double x, double y, double z, int zNumber) {
  const ElementTable& t = zx::kit::test::ViewerTable();
  PerceptionAtom a;
  a.x = x;
  a.y = y;
  a.z = z;
  a.atomicNumber = zNumber;
  a.terminal = t.Valence(zNumber) == 1;
  a.radius = t.Radius(zNumber);
  return a;
}

// A random "molecule": heavy atoms on a jittered lattice about 1.5 apart (so that many pairs
// lie near the tolerances), hydrogens and halogens scattered among them, some far outliers.
std::vector<PerceptionAtom> RandomMolecule(unsigned seed, int count, double spacing, bool outliers) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> jitter(-0.45, 0.45);
  std::uniform_int_distribution<int> kind(0, 99);
  const int side = static_cast<int>(std::ceil(std::cbrt(count)));
  std::vector<PerceptionAtom> atoms;
  for (int i = 0; i < count; ++i) {
    const int k = kind(rng);
    const int z = k < 45 ? 6 : k < 75 ? 1 : k < 83 ? 8 : k < 90 ? 7 : k < 94 ? 16 : k < 97 ? 17 : 35;
    const double x = (i % side) * spacing + jitter(rng);
    const double y = ((i / side) % side) * spacing + jitter(rng);
    const double zc = (i / (side * side)) * spacing + jitter(rng);
    atoms.push_back(Atom(x, y, zc, z));
  }
  if (outliers) {
    atoms.push_back(Atom(500, -300, 20, 1));   // a hydrogen far from everything
    atoms.push_back(Atom(-250, 80, 900, 6));   // a lone carbon far away
    atoms.push_back(Atom(-250.5, 80, 900, 6)); // and its partner
  }
  return atoms;
}

// A failed ASSERT leaves only this helper, so the test's later calls still run. The sizes are
// compared first because the loop indexes both lists by grid's size.
void ExpectSame(const std::vector<PerceptionAtom>& atoms, DistanceRule rule, bool stopInside,
                int maxBonds = 999) {
  PerceptionOptions o;
  o.rule = rule;
  o.stopInsideAtom = stopInside;
  o.maxBonds = maxBonds;
  const auto grid = PerceiveBonds(atoms, o);
  const auto reference = PerceiveBondsQuadratic(atoms, o);
  ASSERT_EQ(grid.size(), reference.size());
  for (std::size_t i = 0; i < grid.size(); ++i) {
    ASSERT_EQ(grid[i], reference[i]) << "bond " << i;
  }
}

}  // namespace

TEST(BondPerception, GridEqualsQuadraticOnRandomMolecules) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    for (double spacing : {1.2, 1.5, 2.2}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " spacing " << spacing);
      // Sizes run from 87 atoms for seed 1 to 494 for seed 12; seeds 3, 6, 9 and 12 add the
      // outliers.
      const auto atoms = RandomMolecule(seed, 50 + 37 * static_cast<int>(seed), spacing, seed % 3 == 0);
      ExpectSame(atoms, DistanceRule::Xyz, true);
      ExpectSame(atoms, DistanceRule::Pdb, true);
      ExpectSame(atoms, DistanceRule::Pdb, false);
      ExpectSame(atoms, DistanceRule::Xyz, true, 40);  // the bond limit inside and between atoms
      ExpectSame(atoms, DistanceRule::Pdb, false, 40);
    }
  }
}

TEST(BondPerception, GridEqualsQuadraticOn999Atoms) {
  const auto atoms = RandomMolecule(99, 999, 1.45, false);
  ExpectSame(atoms, DistanceRule::Xyz, true);
  ExpectSame(atoms, DistanceRule::Pdb, true);
}

TEST(BondPerception, TiesGoToTheFirstAtom) {
  // A hydrogen exactly between two carbons bonds to the first of them.
  std::vector<PerceptionAtom> atoms{Atom(-1, 0, 0, 6), Atom(5, 0, 0, 6), Atom(1, 0, 0, 6), Atom(0, 0, 0, 1)};
  ExpectSame(atoms, DistanceRule::Xyz, true);
  PerceptionOptions o;
  const auto b = PerceiveBonds(atoms, o);
  // Must stop the test on an empty list, because back() would then be undefined.
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b.back(), (PerceivedBond{4, 1}));
}

// The hydrogen is 40 from the carbon and 60 from the oxygen, so nearness decides and no distance
// limit applies.
TEST(BondPerception, HydrogenBondsToItsNearestHeavyAtomHoweverFar) {
  std::vector<PerceptionAtom> atoms{Atom(0, 0, 0, 6), Atom(40, 0, 0, 1), Atom(100, 0, 0, 8)};
  ExpectSame(atoms, DistanceRule::Pdb, true);
  const auto b = PerceiveBonds(atoms, {});
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0], (PerceivedBond{2, 1}));
}

TEST(BondPerception, HydrogensWithoutAHeavyAtomGetNoBond) {
  std::vector<PerceptionAtom> atoms{Atom(0, 0, 0, 1), Atom(0.74, 0, 0, 1)};
  // Both functions are held to an empty list, since comparing them with each other would miss a
  // mistake they share.
  EXPECT_TRUE(PerceiveBonds(atoms, {}).empty());
  EXPECT_TRUE(PerceiveBondsQuadratic(atoms, {}).empty());
}

TEST(BondPerception, PdbTolerances) {
  PerceptionOptions o;
  o.rule = DistanceRule::Pdb;
  EXPECT_EQ(PerceiveBonds({Atom(0, 0, 0, 6), Atom(1.54, 0, 0, 6)}, o).size(), 1u);
  EXPECT_EQ(PerceiveBonds({Atom(0, 0, 0, 6), Atom(1.80, 0, 0, 6)}, o).size(), 0u);
  EXPECT_EQ(PerceiveBonds({Atom(0, 0, 0, 6), Atom(1.74, 0, 0, 6)}, o).size(), 0u);  // strict
  // Sulfur and carbon bond at 2.10 although two carbons at 1.74 do not, so the limit depends on
  // the elements.
  EXPECT_EQ(PerceiveBonds({Atom(0, 0, 0, 16), Atom(2.10, 0, 0, 6)}, o).size(), 1u);
  EXPECT_EQ(PerceiveBonds({Atom(0, 0, 0, 6), Atom(1.82, 0, 0, 16)}, o).size(), 1u);
}

TEST(BondPerception, XyzThresholds) {
  const float rc = zx::kit::test::ViewerTable().Radius(6);
  const float rn = zx::kit::test::ViewerTable().Radius(7);
  EXPECT_EQ(PerceiveBonds({Atom(0, 0, 0, 6), Atom(rc - 0.01, 0, 0, 6)}, {}).size(), 1u);
  EXPECT_EQ(PerceiveBonds({Atom(0, 0, 0, 6), Atom(rc + 0.01, 0, 0, 6)}, {}).size(), 0u);
  // Two carbons are expected to bond up to rc itself, but carbon and nitrogen up to 1.3 times
  // their mean radius: radii of 1.5 and 1.4 would give 1.885. Each limit is tried 0.01 to either
  // side.
  const double cn = (rc + rn) * 1.3 / 2;
  EXPECT_EQ(PerceiveBonds({Atom(0, 0, 0, 6), Atom(cn - 0.01, 0, 0, 7)}, {}).size(), 1u);
  EXPECT_EQ(PerceiveBonds({Atom(0, 0, 0, 6), Atom(cn + 0.01, 0, 0, 7)}, {}).size(), 0u);
}

TEST(BondPerception, TerminalHeavyAtomsAreBondedByBothRules) {
  // Carbon first, chlorine after: the carbon's distance rule and the chlorine's nearest rule
  // both give the pair (the XYZ reader removes the repetition).
  const auto b = PerceiveBonds({Atom(0, 0, 0, 6), Atom(1.77, 0, 0, 17)}, {});
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0], (PerceivedBond{2, 1}));
  EXPECT_EQ(b[1], (PerceivedBond{2, 1}));
}

// 1e300 squared is beyond the range of a double and becomes infinity, so squared distances to the
// two far atoms cannot be ranked. The test requires only that both functions agree.
TEST(BondPerception, HugeCoordinatesFallBackSafely) {
  std::vector<PerceptionAtom> atoms{Atom(0, 0, 0, 6), Atom(1e300, 0, 0, 6), Atom(-1e300, 1, 0, 1),
                                    Atom(1.5, 0, 0, 6)};
  ExpectSame(atoms, DistanceRule::Xyz, true);
  ExpectSame(atoms, DistanceRule::Pdb, true);
}
