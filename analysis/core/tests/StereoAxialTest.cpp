/*
 * Runs RunAxialChirality on small hand-built or sample molecules and checks both places its
 * outcome appears: the returned ChiralityResult (found, overrun, atoms, text) and the marks left
 * in the model. The chiral cases are then mirrored in place and run again, because reflection
 * keeps elements and bonds but must swap the descriptor. The remaining cases require an empty
 * result, or an overrun for a molecule too entangled to walk. Atoms are numbered from 1 in the
 * order they are listed, so reordering a coordinate list changes the expected numbers.
 */
#include "analysiscore/StereoAxial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "StereoTestUtil.h"

namespace zx::analysis {
namespace {

using test::Atom;
using test::Built;

// Penta-2,3-diene: 1-2=3=4-5, hydrogens 6 on 2, 7 on 4, 8-10 on 1, 11-13 on 5.
Built Pentadiene() {
  // The axis 2-3-4 lies along x. Atoms 1 and 6 sit in the plane z = 0 and atoms 5 and 7 in the
  // plane y = 0; these perpendicular ends make the molecule chiral.
  return Built({{"C", -2.1, 1.25, 0}, {"C", -1.31, 0, 0}, {"C", 0, 0, 0}, {"C", 1.31, 0, 0},
                {"C", 2.1, 0, 1.25}, {"H", -1.9, -0.93, 0}, {"H", 1.9, 0, -0.93},
                {"H", -3.1, 1.0, 0}, {"H", -1.8, 1.8, 0.9}, {"H", -1.8, 1.8, -0.9},
                {"H", 3.1, 0, 1.0}, {"H", 1.8, 0.9, 1.8}, {"H", 1.8, -0.9, 1.8}},
               {{1, 2, 1}, {2, 3, 2}, {3, 4, 2}, {4, 5, 1}, {2, 6, 1}, {4, 7, 1}, {1, 8, 1},
                {1, 9, 1}, {1, 10, 1}, {5, 11, 1}, {5, 12, 1}, {5, 13, 1}});
}

TEST(StereoAxial, AlleneAxisAndItsMirrorImage) {
  Built m = Pentadiene();
  const ChiralityResult r = RunAxialChirality(m.model, m.text);
  ASSERT_TRUE(r.found);
  // The four atoms run substituent, axis end, axis end, substituent; the middle carbon 3 is not
  // listed.
  EXPECT_EQ(r.atoms, (std::array<int, 4>{1, 2, 4, 5}));
  // Seen along 2->4, 1 above, 6 below, 5 to the right: counterclockwise, aS.
  EXPECT_EQ(r.text, "Axial chirality S");
  for (int atom : r.atoms) EXPECT_TRUE(m.model.AtomMarks[static_cast<std::size_t>(atom)]);
  m.Mirror();
  const ChiralityResult image = RunAxialChirality(m.model, m.text);
  ASSERT_TRUE(image.found);
  EXPECT_EQ(image.text, "Axial chirality R");
}

TEST(StereoAxial, NothingToReport) {
  // A run without a result must leave the text empty, not fill it with a message.
  const struct {
    const char* what;
    kit::MoleculeText text;
  } cases[] = {
      {"ethane (equal hydrogens at both axis ends)", test::Sample("ethane")},
      {"trans-dichloroethene (dihedral 180)", test::Sample("trans-dichloroethene")},
      {"carbon dioxide (linear)", test::Sample("carbon_dioxide")},
      {"water", test::Sample("water")},
      {"bromochlorofluoromethane (no axis)", test::Sample("bromochlorofluoromethane")},
  };
  for (const auto& c : cases) {
    Built m(c.text);
    const ChiralityResult r = RunAxialChirality(m.model, m.text);
    EXPECT_FALSE(r.found) << c.what;
    EXPECT_EQ(r.text, "") << c.what;
  }
}

// A crude (E)-cyclooctene: 1=2 trans with the ring 2-3-4-5-6-7-8-1 closed above it.
TEST(StereoAxial, TransCycloocteneIsPlanarChiral) {
  // Ring neighbours 8 (y = 1.25) and 3 (y = -1.25) lie on opposite sides of the double bond along
  // x, which makes it trans. Atoms 4 to 7, at z from 1.5 to 2.6, bridge one face of it and so fix
  // the handedness.
  Built m({{"C", 0, 0, 0}, {"C", 1.34, 0, 0}, {"C", 2.09, -1.25, 0}, {"C", 2.2, -1.6, 1.5},
           {"C", 1.2, -0.8, 2.5}, {"C", 0.1, 0.3, 2.6}, {"C", -0.9, 1.0, 1.6},
           {"C", -0.75, 1.25, 0}, {"H", -0.5, -0.95, -0.3}, {"H", 1.84, 0.95, -0.3}},
          {{1, 2, 2}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 7, 1}, {7, 8, 1},
           {8, 1, 1}, {1, 9, 1}, {2, 10, 1}});
  const ChiralityResult r = RunAxialChirality(m.model, m.text);
  ASSERT_TRUE(r.found) << r.text;
  EXPECT_EQ(r.atoms, (std::array<int, 4>{7, 8, 1, 2}));
  // The prefix is 17 characters long with its trailing space. The letter after it is left open
  // here; the comparison after mirroring requires that it changes.
  EXPECT_EQ(r.text.substr(0, 17), "Planar chirality ");
  EXPECT_TRUE(m.model.StereoMarks[1] && m.model.StereoMarks[2]);
  m.Mirror();
  const ChiralityResult image = RunAxialChirality(m.model, m.text);
  ASSERT_TRUE(image.found);
  EXPECT_EQ(image.text.substr(0, 17), "Planar chirality ");
  EXPECT_NE(image.text, r.text);
}

// (eta6-1-chloro-2-fluorobenzene)chromium: the ring 1-6 (aromatic bonds), Cl 7 on 1, F 8 on 2,
// H 9-12 on 3-6, Cr 13 below the ring through six ring bonds (code 8).
Built AreneChromium() {
  std::vector<Atom> atoms;
  std::vector<test::Bond> bonds;
  for (int k = 0; k < 6; ++k) {
    const double a = k * M_PI / 3;
    atoms.push_back({"C", 1.39 * std::cos(a), 1.39 * std::sin(a), 0});
    // The modulo closes the ring: k = 5 gives the bond 6-1.
    bonds.push_back({k + 1, (k + 1) % 6 + 1, 4});
  }
  const char* outer[] = {"Cl", "F", "H", "H", "H", "H"};
  const double length[] = {1.73, 1.35, 1.08, 1.08, 1.08, 1.08};
  for (int k = 0; k < 6; ++k) {
    // Each substituent lies on the same ray as its ring atom, farther out by its bond length: Cl
    // at 1.39 + 1.73 = 3.12.
    const double a = k * M_PI / 3, r = 1.39 + length[k];
    atoms.push_back({outer[k], r * std::cos(a), r * std::sin(a), 0});
    bonds.push_back({k + 1, k + 7, 1});
  }
  // Pushed last so that it becomes atom 13, which the bonds below rely on. Being on one face, it
  // removes the ring plane as a mirror plane, while the unlike neighbours Cl and F rule out the
  // upright ones.
  atoms.push_back({"Cr", 0, 0, -1.6});
  for (int k = 1; k <= 6; ++k) bonds.push_back({13, k, 8});
  return Built(atoms, bonds);
}

// A centre (atom 1) with H, F, Cl and Br on a slightly irregular tetrahedron.
Built Tetrahedral(const char* centre) {
  // The geometry is the same for any centre, so a differing outcome between two centres comes from
  // the element alone.
  return Built({{centre, 0, 0, 0}, {"H", 0, 0, 1.5}, {"F", 1.7, 0, -0.6},
                {"Cl", -1.0, 1.8, -0.7}, {"Br", -1.1, -1.9, -0.8}},
               {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}});
}

TEST(StereoAxial, RingComplexIsPlanarChiral) {
  Built m = AreneChromium();
  const ChiralityResult r = RunAxialChirality(m.model, m.text);
  ASSERT_TRUE(r.found) << r.text;
  EXPECT_EQ(r.atoms[0], 13);  // the atom of the ring bonds
  EXPECT_EQ(r.atoms[1], 0);   // the ring's centre in Q's place
  EXPECT_EQ(r.text.substr(0, 17), "Planar chirality ");
  // Slot 1 is skipped because its 0 is not an atom number.
  for (int atom : {r.atoms[0], r.atoms[2], r.atoms[3]})
    EXPECT_TRUE(m.model.AtomMarks[static_cast<std::size_t>(atom)]) << atom;
  m.Mirror();
  const ChiralityResult image = RunAxialChirality(m.model, m.text);
  ASSERT_TRUE(image.found);
  // The choice of atoms must not depend on handedness; only the descriptor may differ.
  EXPECT_EQ(image.atoms, r.atoms);
  EXPECT_EQ(image.text.substr(0, 17), "Planar chirality ");
  EXPECT_NE(image.text, r.text);
}

// Unlike ligands on a metal give a planar descriptor, the mirror image the other one; on a
// carbon, nitrogen, sulfur or phosphorus centre, or on point-chiral molecules, none at all.
TEST(StereoAxial, CoordinationCentreOnlyOnAMetal) {
  for (const char* metal : {"Sn", "Ti", "Pt"}) {
    Built m = Tetrahedral(metal);
    const ChiralityResult r = RunAxialChirality(m.model, m.text);
    ASSERT_TRUE(r.found) << metal;
    // Here the metal itself takes slot 1, unlike the ring complex, which has 0 there and its metal
    // in slot 0.
    EXPECT_EQ(r.atoms[1], 1) << metal;
    EXPECT_EQ(r.text.substr(0, 17), "Planar chirality ") << metal;
    m.Mirror();
    const ChiralityResult image = RunAxialChirality(m.model, m.text);
    EXPECT_EQ(image.atoms, r.atoms) << metal;
    EXPECT_NE(image.text, r.text) << metal;
  }
  const struct {
    const char* what;
    kit::MoleculeText text;
  } none[] = {
      {"C centre", Tetrahedral("C").text},
      {"N centre", Tetrahedral("N").text},
      {"S centre", Tetrahedral("S").text},
      {"P centre", Tetrahedral("P").text},
      {"bromochlorofluoromethane", test::Sample("bromochlorofluoromethane")},
      {"its mirror image", test::Mirrored(test::Sample("bromochlorofluoromethane"))},
      {"L-alanine (point-chiral amine)", test::Sample("L-alanine")},
  };
  for (const auto& c : none) {
    Built m(c.text);
    const ChiralityResult r = RunAxialChirality(m.model, m.text);
    EXPECT_FALSE(r.found) << c.what;
    EXPECT_EQ(r.text, "") << c.what;
    // The whole mark vector is counted, so a rejected candidate may not leave a stray mark behind.
    EXPECT_EQ(std::count(m.model.AtomMarks.begin(), m.model.AtomMarks.end(), true), 0) << c.what;
  }
}

// A honeycomb of single bonds: the walk from an atom passes its room; no result.
TEST(StereoAxial, OverrunEndsTheRun) {
  Built m = test::Honeycomb(10, 9);
  const ChiralityResult r = RunAxialChirality(m.model, m.text);
  // The overrun flag tells a search that was broken off from one that finished without finding
  // anything.
  EXPECT_TRUE(r.overrun);
  EXPECT_FALSE(r.found);
}

}  // namespace
}  // namespace zx::analysis
