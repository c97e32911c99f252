/*
 * Checks the test for chirality by mirror superposition and the making of a mirror image. Sample
 * molecules and small built ones go through a table of expected answers. A second test reflects a
 * chiral molecule twice, following its R/S descriptor, its text and its model coordinates, which
 * have to stay in step.
 */
#include "analysiscore/StereoMirror.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "StereoTestUtil.h"

namespace zx::analysis {
namespace {

using test::Atom;
using test::Built;

bool Chiral(test::Built& m) { return TestMirrorSuperposition(m.model, m.text); }

// Atoms bonded by single bonds from atom 1 to every other one.
kit::MoleculeText Star(const std::vector<Atom>& atoms) {
  std::vector<test::Bond> bonds;
  for (std::size_t k = 2; k <= atoms.size(); ++k) bonds.push_back({1, static_cast<int>(k), 1});
  return test::WithBonds(atoms, bonds);
}

// A tetrahedral centre with four substituents at one bond length.
kit::MoleculeText Tetrahedron(const char* centre, std::vector<const char*> around) {
  // Dividing by the square root of 3 makes the vector (c, c, c) 1.1 long. The four substituents
  // sit on alternate corners of a cube, which gives the tetrahedral angles.
  const double c = 1.1 / std::sqrt(3.0);
  return Star({{centre, 0, 0, 0},
               {around[0], c, c, c},
               {around[1], c, -c, -c},
               {around[2], -c, c, -c},
               {around[3], -c, -c, c}});
}

TEST(StereoMirror, Superposition) {
  const struct {
    const char* what;
    kit::MoleculeText text;
    bool chiral;
  } cases[] = {
      {"bromochlorofluoromethane", test::Sample("bromochlorofluoromethane"), true},
      {"idealised CHFClBr", Tetrahedron("C", {"H", "F", "Cl", "Br"}), true},
      {"methane", test::Sample("methane"), false},
      {"water", test::Sample("water"), false},
      {"ammonia", test::Sample("ammonia"), false},
      {"CH2FCl", Tetrahedron("C", {"H", "H", "F", "Cl"}), false},
      {"benzene (planar)", test::Sample("benzene"), false},
      {"carbon dioxide (linear)", test::Sample("carbon_dioxide"), false},
      {"one atom", test::FromAtoms({{"Ne", 0, 0, 0}}), false},
      {"two atoms", Star({{"H", 0, 0, 0}, {"Cl", 1.3, 0.2, 0.1}}), false},
      {"L-alanine", test::Sample("L-alanine"), true},
  };
  for (const auto& c : cases) {
    Built m(c.text);
    EXPECT_EQ(Chiral(m), c.chiral) << c.what;
  }
}

TEST(StereoMirror, MirrorImageInvertsTheCentreAndTwiceReturns) {
  Built m(test::Sample("bromochlorofluoromethane"));
  // A copy, because MakeMirrorImage changes the text in place.
  const kit::MoleculeText before = m.text;
  RunRSDescriptors(m.model, m.text);
  EXPECT_EQ(StereoRecord(m.model, 2)[0], kDescriptorR);
  MakeMirrorImage(m.model, m.text);
  RunRSDescriptors(m.model, m.text);
  EXPECT_EQ(StereoRecord(m.model, 2)[0], kDescriptorS);
  for (int i = 1; i <= m.model.N(); ++i) {
    const kit::AtomXyz p = m.text.AtomCoords(i);
    // Atom i is stored at index i + 3 of `Coords`.
    const kit::TVector4& c = m.model.Coords[static_cast<std::size_t>(i) + 3];
    EXPECT_NEAR(c.x, p.x, 1e-4);
    // From column 31 on, after the three coordinates, the atom line must be unchanged.
    EXPECT_EQ(m.text.AtomLineOf(i).substr(30), before.AtomLineOf(i).substr(30));
  }
  EXPECT_TRUE(Chiral(m));
  MakeMirrorImage(m.model, m.text);
  for (int i = 1; i <= m.model.N(); ++i) {
    const kit::AtomXyz p = m.text.AtomCoords(i), q = before.AtomCoords(i);
    // x gets a tolerance while y and z must return exactly, since the reflection changes x alone.
    EXPECT_NEAR(p.x, q.x, 2e-4);
    EXPECT_EQ(p.y, q.y);
    EXPECT_EQ(p.z, q.z);
  }
}

}  // namespace
}  // namespace zx::analysis
