/*
 * Checks how a molecule text or file becomes a loaded vibration state, and how bad input is turned
 * away. Tests start from a new state and a recorder that keeps captions, error texts and the tools
 * flag. Text goes in either directly through Parse or from disk through OpenMoleculeFile; the
 * tests then read back the arrays, the rewritten text and the view scale. A refused input must
 * leave one message and a state without arrays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "VibrationTestUtil.h"
#include "viewerkit/TextFields.h"

namespace zx::vibrations {
namespace {

using test::Atom;
using test::Bond;
using test::FromAtoms;
using test::Recorder;

// The text has to be in the state before the call, since ParseMoleculeText gets no text argument
// and rewrites the state's own copy. The fixed name m.mol is what the expected messages in
// Refusals quote, and the date ends up in the rewritten second line.
bool Parse(TVibrationState& s, Recorder& w, const kit::MoleculeText& text) {
  s.Molecule = text;
  return ParseMoleculeText(s, w, "m.mol", "1.1.2026 0:00:00");
}

// Looks at the flag as well as the vectors, so a refusal that resets one and forgets the other
// still fails.
void ExpectNothingAllocated(const TVibrationState& s) {
  EXPECT_FALSE(s.ArraysAllocated);
  EXPECT_TRUE(s.Model.Coords.empty());
  EXPECT_TRUE(s.Model.BondMatrix.empty());
  EXPECT_TRUE(s.ForceMatrix.empty());
  EXPECT_TRUE(s.RestX.empty());
  EXPECT_EQ(s.AtomCount, 0);
}

std::string WriteFile(const std::string& name, const std::string& text) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the caller opens the path. Binary mode keeps the sample's line ends as they are.
  const std::string path = std::string(ZX_TEST_TMP) + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(VibrationLoading, ExtensionIgnoresCase) {
  const std::string text = kit::ReadWholeFile(test::SamplePath("water"));
  struct Case {
    const char* name;
    bool accepted;
  };
  // The last three names pin the comparison down: "w4.mol2" would pass a test on the first letters
  // of the extension, and "mol" has the letters but no dot.
  const Case cases[] = {{"w1.mol", true}, {"w2.Mol", true}, {"w3.MOL", true}, {"w4.mol2", false},
                        {"w5.xyz", false}, {"mol", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVibrationState s = test::NewState();
    Recorder w;
    const std::string path = WriteFile(c.name, text);
    EXPECT_EQ(OpenMoleculeFile(s, w, path, "1.1.2026 0:00:00"), c.accepted);
    // The path and the caption are expected for refused files too, so they do not depend on the
    // outcome of the load.
    EXPECT_EQ(s.Paths.LastMolFile, path);
    ASSERT_FALSE(w.captions.empty());
    EXPECT_EQ(w.captions.back(), kFileCaption + path);
    if (c.accepted) {
      EXPECT_TRUE(w.errors.empty());
      EXPECT_EQ(s.AtomCount, 3);
      EXPECT_TRUE(w.toolsEnabled);
    } else {
      // ASSERT rather than EXPECT, because the next line indexes the vector.
      ASSERT_EQ(w.errors.size(), 1u);
      EXPECT_EQ(w.errors[0], kNotAcceptableFormat);
      ExpectNothingAllocated(s);
    }
  }
}

TEST(VibrationLoading, LinearFlag) {
  struct Case {
    const char* what;
    double degrees;  // the angle 2-1-3; 0: two atoms
    bool linear;
  };
  // The pair 174 and 176 encloses the limit at which a bent molecule starts to count as linear.
  // Two atoms have no angle and are linear by definition.
  const Case cases[] = {{"two atoms", 0, true}, {"174 degrees", 174, false}, {"176 degrees", 176, true},
                        {"bent", 104.5, false}, {"straight", 180, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Atom> atoms = {{"C", 0, 0, 0}, {"O", 1.16, 0, 0}};
    std::vector<Bond> bonds = {{1, 2, 2}};
    if (c.degrees > 0) {
      const double t = c.degrees * 3.141592653589793 / 180;
      // The third atom is the second one turned about the first by the wanted angle at the same
      // distance, so 180 degrees puts it at x = -1.16.
      atoms.push_back({"O", 1.16 * std::cos(t), 1.16 * std::sin(t), 0});
      bonds.push_back({1, 3, 2});
    }
    TVibrationState s = test::NewState();
    Recorder w;
    ASSERT_TRUE(Parse(s, w, FromAtoms(atoms, bonds)));
    EXPECT_EQ(s.IsLinear(), c.linear);
  }
}

TEST(VibrationLoading, BondMatrixAndArrays) {
  TVibrationState s = test::NewState();
  Recorder w;
  const kit::MoleculeText text =
      FromAtoms({{"C", 0, 0, 0}, {"C", 1.4, 0, 0}, {"H", -0.6, 0.9, 0}, {"Cl", 2.0, 0.9, 0.3}},
                {{1, 2, 4}, {1, 3, 8}, {2, 4, 1}});
  ASSERT_TRUE(Parse(s, w, text));
  const kit::TMoleculeModel& m = s.Model;
  EXPECT_EQ(m.Bond(1, 2), 4);
  // A bond is given once in the text but must be stored in both directions.
  EXPECT_EQ(m.Bond(2, 1), 4);
  EXPECT_EQ(m.Bond(1, 3), 0);  // code 8 is no bond
  EXPECT_EQ(m.Bond(2, 4), 1);
  // The diagonal holds the atomic number of the atom instead of a bond: 6 for C, 1 for H, 17 for
  // Cl.
  EXPECT_EQ(m.Bond(1, 1), 6);
  EXPECT_EQ(m.Bond(3, 3), 1);
  EXPECT_EQ(m.Bond(4, 4), 17);
  // The sizes of the arrays for N = 4.
  EXPECT_EQ(m.Coords.size(), 15u);
  EXPECT_EQ(s.RestX.size(), 15u);
  // The side of the square is 3N + 10: 22 for these four atoms, and 19 for the three atoms in
  // ReloadFreesAndResets.
  EXPECT_EQ(s.ForceMatrix.size(), 22u * 22u);
  EXPECT_EQ(s.PairForceTable.size(), 36u);
  EXPECT_EQ(s.Eigenvalues.size(), 18u);
  EXPECT_EQ(s.ElementValues.size(), 6u);
  EXPECT_FLOAT_EQ(s.ElementValues[1], 2.55f);  // carbon, columns 24-30
  EXPECT_FLOAT_EQ(m.AtomRadius[4], test::Table().Radius(17));
  EXPECT_EQ(m.AtomColour[3], (kit::TColour3{100, 100, 100}));  // 255 * 100 div 255
  // The bond with code 8 still counts here although its matrix entry is 0, so BondCount cannot be
  // used as the number of non-zero pairs.
  EXPECT_EQ(s.BondCount, 3);
}

TEST(VibrationLoading, ElementValueOfBlankFieldIsZero) {
  // Helium's columns 24-30 are blank.
  EXPECT_EQ(ElementValue(test::Table(), 2), 0.0);
  EXPECT_DOUBLE_EQ(ElementValue(test::Table(), 1), 2.2);
}

TEST(VibrationLoading, RewrittenLines) {
  TVibrationState s = test::NewState();
  Recorder w;
  kit::MoleculeText text = kit::MoleculeText::FromText(kit::ReadWholeFile(test::SamplePath("formaldehyde")));
  const kit::MoleculeText before = text;
  ASSERT_TRUE(Parse(s, w, text));
  const kit::MoleculeText& after = s.Molecule;
  // Line indices start at 0, so this is the second line of the text.
  EXPECT_EQ(after.Line(1), "  Zelvix 1.1.2026 0:00:00");
  // Centred on the centroid, 4 decimals in 10 columns, columns 31-70 kept.
  kit::AtomXyz sum;
  for (int i = 1; i <= after.AtomCount(); ++i) {
    const std::string_view line = after.AtomLineOf(i);
    for (int f = 0; f < 3; ++f) {
      const std::string_view field = line.substr(static_cast<std::size_t>(10 * f), 10);
      ASSERT_EQ(field.size(), 10u);
      // With 4 decimals in 10 columns, five places precede the point, which therefore sits at
      // index 5.
      EXPECT_EQ(field[5], '.') << line;
    }
    EXPECT_EQ(line.substr(30, 40), before.AtomLineOf(i).substr(30, 40));
    const kit::AtomXyz p = after.AtomCoords(i);
    sum.x += p.x;
    sum.y += p.y;
    sum.z += p.z;
    // Atom i lives in slot i + 3 of the coordinate arrays, so atom 1 is in slot 4.
    const auto k = static_cast<std::size_t>(i) + 3;
    EXPECT_DOUBLE_EQ(s.RestX[k], s.Model.Coords[k].x);
    // The text is rounded to 4 decimals while the arrays are not, and 5e-5 is the largest
    // difference that rounding can make.
    EXPECT_NEAR(s.RestX[k], p.x, 5e-5);
    EXPECT_NEAR(s.RestZ[k], p.z, 5e-5);
  }
  EXPECT_NEAR(sum.x, 0, 1e-3);
  EXPECT_NEAR(sum.y, 0, 1e-3);
  // The distances survive the internal-coordinate round trip.
  EXPECT_NEAR(kit::AtomDistance(after, 1, 2), kit::AtomDistance(before, 1, 2), 2e-4);
  // Rounding both ends changes each axis difference by up to 1e-4, about 1.73e-4 in length at
  // worst, which the bound of 2e-4 just covers.
  EXPECT_NEAR(kit::AtomDistance(after, 2, 4), kit::AtomDistance(before, 2, 4), 2e-4);
  EXPECT_GT(s.MoleculeRadius, 0.5);
  EXPECT_FLOAT_EQ(s.Scale.ViewScale, static_cast<float>(100 / (s.MoleculeRadius * 360)));
}

TEST(VibrationLoading, Refusals) {
  const std::string water = kit::ReadWholeFile(test::SamplePath("water"));
  auto withLine = [&](std::size_t index, const std::string& line) {
    kit::MoleculeText t = kit::MoleculeText::FromText(water);
    t.SetLine(index, line);
    return t;
  };
  std::vector<Atom> many;
  // The small offsets in y and z keep the atoms off a single line, and the largest x, 150, stays
  // far inside the coordinate range, so only the number of atoms can cause the refusal.
  for (int i = 0; i < 101; ++i) many.push_back({"C", i * 1.5, 0.1 * (i % 7), 0.2 * (i % 3)});
  std::vector<Atom> hundred(many.begin(), many.end() - 1);
  kit::MoleculeText shortText = kit::MoleculeText::FromText(water);
  // Six lines are the four header lines and two of water's three atom lines.
  shortText.lines().resize(6);
  struct Case {
    const char* what;
    kit::MoleculeText text;
    std::string message;  // empty: accepted
  };
  // Some cases differ from an accepted text in one detail only: the first promises five atoms
  // where water has three, and 100 atoms pass where 101 do not.
  const Case cases[] = {
      {"counts line promising more lines", withLine(3, "  5  2  0  0  0  0  0  0  0  0999 V2000"),
       "File m.mol: The molecule text ends before its last atom or bond line and \"M  END\""},
      {"file shorter than its counts", shortText,
       "File m.mol: The molecule text ends before its last atom or bond line and \"M  END\""},
      {"bond to a missing atom", withLine(7, "  1  9  1  0"), "File m.mol, line 8: bond to an atom that does not exist"},
      {"coordinate that is no number", withLine(4, "    0.00x8    0.3978    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0"),
       "File m.mol, line 5: '0.00x8' is not a valid floating point value"},
      {"no atoms", FromAtoms({}), kNoAtoms},
      {"one atom", FromAtoms({{"Ne", 0, 0, 0}}), kOnlyOneAtom},
      {"101 atoms", FromAtoms(many), kTooManyAtoms},
      {"100 atoms", FromAtoms(hundred), ""},
      {"coordinate far out", FromAtoms({{"C", 0, 0, 0}, {"C", 6000, 0, 0}}),
       "File m.mol, line 6: a coordinate lies outside -5000..5000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVibrationState s = test::NewState();
    Recorder w;
    const bool ok = Parse(s, w, c.text);
    EXPECT_EQ(ok, c.message.empty());
    if (c.message.empty()) {
      EXPECT_TRUE(w.errors.empty());
      continue;
    }
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(w.errors[0], c.message);
    ExpectNothingAllocated(s);
    EXPECT_FALSE(w.toolsEnabled);
  }
  // Ties the wording of the message to the limit tested above.
  EXPECT_NE(std::string(kTooManyAtoms).find("100"), std::string::npos);
}

TEST(VibrationLoading, ReloadFreesAndResets) {
  TVibrationState s = test::NewState();
  Recorder w;
  ASSERT_TRUE(OpenMoleculeFile(s, w, test::SamplePath("benzene")));
  // These marks are set by hand to stand for an earlier analysis; a reload that kept them would
  // show benzene's results for water.
  s.SymmetryDone = true;
  s.ModesClassified = true;
  s.ModeLabel[0] = "A1g";
  ASSERT_TRUE(OpenMoleculeFile(s, w, test::SamplePath("water")));
  EXPECT_FALSE(s.SymmetryDone);
  EXPECT_FALSE(s.ModesClassified);
  EXPECT_EQ(s.ModeLabel[0], "   ");
  EXPECT_EQ(s.AtomCount, 3);
  // N + 11 slots, 14 for three atoms. Benzene needs more, so a leftover array would show here.
  EXPECT_EQ(s.Model.Coords.size(), 14u);
  EXPECT_EQ(s.ForceMatrix.size(), 19u * 19u);
}

TEST(VibrationLoading, ViewScaleWithoutExtent) {
  // At activation and for atoms at one point the radius is 0: it counts as 1.
  TVibrationState s = test::NewState();
  Recorder w;
  // No molecule has been loaded yet, so a plain division by the radius would give an infinite
  // scale.
  ResetViewer(s, w);
  EXPECT_FLOAT_EQ(s.Scale.ViewScale, 100.0f / 360);
  EXPECT_TRUE(std::isfinite(s.Scale.BondRadius));
  EXPECT_FLOAT_EQ(s.Scale.AtomDiameterFactor, 0.3f);
  EXPECT_FLOAT_EQ(s.Scale.BondDiameterFactor, 1.6f);
  // Both atoms are at the same point, so centring moves them to the origin and the radius is 0.
  ASSERT_TRUE(Parse(s, w, FromAtoms({{"C", 1, 1, 1}, {"C", 1, 1, 1}})));
  EXPECT_EQ(s.MoleculeRadius, 0);
  EXPECT_FLOAT_EQ(s.Scale.ViewScale, 100.0f / 360);
  s.Scroll.MoleculeSize = 400;
  s.MoleculeRadius = 2;
  RescaleFromScrollBars(s, w);
  // The scale is the scroll value over radius times 360: 400 / (2 * 360).
  EXPECT_FLOAT_EQ(s.Scale.ViewScale, 400.0f / 720);
}

}  // namespace
}  // namespace zx::vibrations
