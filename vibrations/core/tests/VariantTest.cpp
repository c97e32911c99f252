// Every field of the vibration tool's search variant, both ways: the vibration tool's value
// and the analysis tool's, each on a molecule where the two differ.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "VibrationTestUtil.h"
#include "vibrations/PointGroup.h"

namespace zx::vibrations {
namespace {

using analysis::SymmetryVariant;
using test::Atom;

// What a run shows: the group, the counts, every count text the panel was given, the frame.
struct Outcome {
  std::string group;
  long long tests = 0;
  int c2 = 0, planes = 0, horizontal = 0, centre = 0;
  std::string shown;
  std::vector<double> frame, lists;
  bool rings = false, corrected = false;
};

class History : public test::Recorder {
 public:
  std::string shown;
  void SetCountText(int row, const std::string& text) override {
    shown += std::to_string(row) + "=" + text + " ";
  }
};

// Loads the atoms (or a sample) and runs the search of the vibration tool with one change.
Outcome Search(const kit::MoleculeText& text, const std::function<void(SymmetryVariant&)>& change,
               bool exhaustive = false) {
  TVibrationState s = test::NewState();
  History w;
  s.Molecule = text;
  EXPECT_TRUE(ParseMoleculeText(s, w, "t.mol", "1.1.2026 0:00:00"));
  analysis::SymmetryAnalysis a = MakeSymmetryAnalysis(s, w);
  a.ExhaustiveSearch = exhaustive;
  change(a.Variant);
  EXPECT_TRUE(a.Run());
  Outcome o;
  o.group = a.Name.Joined();
  o.tests = a.TestCount;
  const analysis::TSymmetryElements& e = a.Elements;
  o.c2 = e.C2Count;
  o.planes = e.VerticalPlaneCount;
  o.horizontal = e.HorizontalPlaneCount;
  o.centre = e.CentreCount;
  o.shown = w.shown;
  for (int i = 1; i <= s.AtomCount; ++i) {
    const kit::AtomXyz p = s.Molecule.AtomCoords(i);
    o.frame.insert(o.frame.end(), {p.x, p.y, p.z});
  }
  for (int k = 1; k <= e.C2Count; ++k) o.lists.insert(o.lists.end(), {e.C2List[k].AngleX, e.C2List[k].AngleY});
  for (int k = 1; k <= e.VerticalPlaneCount; ++k)
    o.lists.insert(o.lists.end(), {e.VerticalPlaneList[k].AngleX, e.VerticalPlaneList[k].AngleY});
  o.rings = s.Model.RingsFound;
  o.corrected = a.HandednessCorrected;
  return o;
}

kit::MoleculeText Sample(const char* name) {
  return kit::MoleculeText::FromText(kit::ReadWholeFile(test::SamplePath(name)));
}

kit::MoleculeText Atoms(const std::vector<Atom>& atoms) { return test::FromAtoms(atoms); }

std::vector<Atom> SquarePyramid() {
  return {{"Br", 0, 0, 0.3}, {"F", 0, 0, 2.0}, {"F", 1.8, 0, 0}, {"F", -1.8, 0, 0}, {"F", 0, 1.8, 0},
          {"F", 0, -1.8, 0}};
}

std::vector<Atom> Methane() {
  const double a = 0.63;
  return {{"C", 0, 0, 0}, {"H", a, a, a}, {"H", -a, -a, a}, {"H", -a, a, -a}, {"H", a, -a, -a}};
}

// Two squares turned against each other by 20 degrees: D4, with perpendicular C2 axes only.
std::vector<Atom> TwistedSquares() {
  std::vector<Atom> atoms;
  for (int k = 0; k < 4; ++k) {
    const double t = k * std::numbers::pi / 2, u = t + 20 * std::numbers::pi / 180;
    atoms.push_back({"C", 1.4 * std::cos(t), 1.4 * std::sin(t), 0.8});
    atoms.push_back({"C", 1.4 * std::cos(u), 1.4 * std::sin(u), -0.8});
  }
  return atoms;
}

// The benzene sample with its ring bonds as code 4, which the ring search needs.
kit::MoleculeText AromaticBenzene() {
  kit::MoleculeText t = Sample("benzene");
  const int n = t.AtomCount();
  for (int k = 1; k <= t.BondCount(); ++k) {
    const kit::BondRecord b = t.Bond(k);
    if (b.first <= 6 && b.second <= 6) t.SetLine(static_cast<std::size_t>(n + k + 3), kit::BondLine(b.first, b.second, 4));
  }
  return t;
}

std::vector<Atom> FiveFoldPropeller() {
  std::vector<Atom> atoms;
  for (int k = 0; k < 5; ++k) {
    const double t = 72.0 * k * std::numbers::pi / 180, u = t + 20 * std::numbers::pi / 180;
    atoms.push_back({"C", 1.2 * std::cos(t), 1.2 * std::sin(t), 0});
    atoms.push_back({"H", 2.0 * std::cos(u), 2.0 * std::sin(u), 0.5});
  }
  return atoms;
}

// A mirror plane z = 0 whose normal has the smallest moment: the heavy pair lies across it.
std::vector<Atom> LongAcrossItsPlane() {
  return {{"C", 0, 0, 0}, {"H", 1.0, 0.3, 0}, {"F", -0.4, 0.8, 0}, {"Cl", 0.3, -0.2, 1.9}, {"Cl", 0.3, -0.2, -1.9}};
}

TEST(VibrationVariant, EachFieldBothWays) {
  using Field = std::function<void(SymmetryVariant&)>;
  using Same = std::function<bool(const Outcome&, const Outcome&)>;
  auto group = [](const Outcome& a, const Outcome& b) { return a.group == b.group; };
  auto frame = [](const Outcome& a, const Outcome& b) { return a.frame == b.frame; };
  auto tests = [](const Outcome& a, const Outcome& b) { return a.tests == b.tests; };
  struct Case {
    const char* field;
    kit::MoleculeText text;
    Field analysisValue;
    Same same;  // what the two values change
    const char* vibrationGroup;
    bool exhaustive = false;  // every candidate tested, so that the test count tells
  };
  const Case cases[] = {
      {"swapYZForEqualMoments", Sample("ethane"), [](SymmetryVariant& v) { v.swapYZForEqualMoments = true; },
       frame, "D3d"},
      {"alignAboutMainAxis", Sample("benzene"), [](SymmetryVariant& v) { v.alignAboutMainAxis = true; }, frame, "D6h"},
      {"linearInversionTolerance", Atoms({{"C", 0, 0, 0}, {"O", 1.16, 0, 0}, {"O", -1.30, 0, 0}}),
       [](SymmetryVariant& v) { v.linearInversionTolerance = 0.001; }, group, "Dooh"},
      {"linearTwoFoldAxesAlways", Sample("hydrogen_cyanide"),
       [](SymmetryVariant& v) { v.linearTwoFoldAxesAlways = false; },
       [](const Outcome& a, const Outcome& b) { return a.c2 == b.c2; }, "Coov"},
      {"sphericalTolerance",
       Atoms({{"S", 0, 0, 0.03}, {"F", 1.56, 0, 0}, {"F", -1.56, 0, 0}, {"F", 0, 1.56, 0}, {"F", 0, -1.56, 0},
              {"F", 0, 0, 1.56}, {"F", 0, 0, -1.56}}),
       [](SymmetryVariant& v) { v.sphericalTolerance = 0.001; }, group, "Oh"},
      {"centreDistance",
       Atoms({{"C", 0.03, 0.03, 0.03}, {"H", 0.63, 0.63, 0.63}, {"H", -0.63, -0.63, 0.63}, {"H", -0.63, 0.63, -0.63},
              {"H", 0.63, -0.63, -0.63}}),
       [](SymmetryVariant& v) { v.centreDistance = 0.01; }, tests, "Td", true},
      {"rotationReflectionPowers", Sample("allene"), [](SymmetryVariant& v) { v.rotationReflectionPowers = true; },
       tests, "D2d"},
      {"orderFourScanStart", Atoms(SquarePyramid()), [](SymmetryVariant& v) { v.orderFourScanStart = -1; }, tests,
       "C4v"},
      {"sortedOrderFourCleanUp", Atoms(TwistedSquares()),
       [](SymmetryVariant& v) { v.sortedOrderFourCleanUp = false; },
       [](const Outcome& a, const Outcome& b) { return a.c2 == b.c2; }, "D4"},
      {"negateYAfterTdFrame", Atoms(Methane()), [](SymmetryVariant& v) { v.negateYAfterTdFrame = true; }, frame,
       "Td"},
      {"vibrationTwoFoldScan", Sample("water"), [](SymmetryVariant& v) { v.vibrationTwoFoldScan = false; }, tests,
       "C2v"},
      {"planeTestInCsBranch", Atoms(LongAcrossItsPlane()), [](SymmetryVariant& v) { v.planeTestInCsBranch = true; },
       [](const Outcome& a, const Outcome& b) { return a.horizontal == b.horizontal; }, "Cs"},
      {"flipListsInHandedness", Sample("acetone"), [](SymmetryVariant& v) { v.flipListsInHandedness = true; },
       [](const Outcome& a, const Outcome& b) { return a.lists == b.lists; }, "C2v"},
      {"nameHighOrderCn", Atoms(FiveFoldPropeller()), [](SymmetryVariant& v) { v.nameHighOrderCn = true; }, group,
       ""},
      {"findRings", AromaticBenzene(), [](SymmetryVariant& v) { v.findRings = true; },
       [](const Outcome& a, const Outcome& b) { return a.rings == b.rings; }, "D6h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const Outcome vibration = Search(c.text, [](SymmetryVariant&) {}, c.exhaustive);
    const Outcome analysis = Search(c.text, c.analysisValue, c.exhaustive);
    EXPECT_EQ(vibration.group, c.vibrationGroup);
    EXPECT_FALSE(c.same(vibration, analysis)) << "analysis tool's group " << analysis.group;
  }
}

TEST(VibrationVariant, ExpectedSidesOfTheFields) {
  // The analysis tool's values where the vibration tool's fixture shows what they do.
  const Outcome coov = Search(Atoms({{"C", 0, 0, 0}, {"O", 1.16, 0, 0}, {"O", -1.30, 0, 0}}),
                              [](SymmetryVariant& v) { v.linearInversionTolerance = 0.001; });
  EXPECT_EQ(coov.group, "Coov");
  const Outcome c5 = Search(Atoms(FiveFoldPropeller()), [](SymmetryVariant& v) { v.nameHighOrderCn = true; });
  EXPECT_EQ(c5.group, "C5");
  const Outcome hcn = Search(Sample("hydrogen_cyanide"), [](SymmetryVariant&) {});
  EXPECT_EQ(hcn.c2, 10);
  const Outcome cs = Search(Atoms(LongAcrossItsPlane()), [](SymmetryVariant&) {});
  EXPECT_EQ(cs.horizontal, 1);
  EXPECT_EQ(cs.planes, 0);
  // Four tests for each of the 84 azimuths from -85 to -2.
  const Outcome from85 = Search(Atoms(SquarePyramid()), [](SymmetryVariant&) {});
  const Outcome from1 = Search(Atoms(SquarePyramid()), [](SymmetryVariant& v) { v.orderFourScanStart = -1; });
  EXPECT_EQ(from85.tests - from1.tests, 2 * 84);
  // The sorted clean-up keeps the four perpendicular axes once; keep-or-replace keeps the
  // main axis's entry and the five hits from -45 to 315.
  EXPECT_EQ(Search(Atoms(TwistedSquares()), [](SymmetryVariant&) {}).c2, 4);
  EXPECT_EQ(Search(Atoms(TwistedSquares()), [](SymmetryVariant& v) { v.sortedOrderFourCleanUp = false; }).c2, 6);
}

TEST(VibrationVariant, AtomSlackWidensTheTest) {
  // A mirror x -> -x that misses by 0.12: squared 0.0144 against 0.01, or against
  // (1 + 0.4 + 0.4) x 0.01 with the slack of atoms about 0.8 from the centroid.
  for (const bool slack : {false, true}) {
    SCOPED_TRACE(slack);
    TVibrationState s = test::NewState();
    test::Recorder w;
    s.Molecule = Atoms({{"O", 0, 0, 0.117}, {"H", 0.757, 0, -0.469}, {"H", -0.757, 0, -0.349}});
    ASSERT_TRUE(ParseMoleculeText(s, w, "t.mol", "1.1.2026 0:00:00"));
    s.Model.HalfCentroidDistance = kit::ComputeViewCentre(s.Molecule, s.AtomCount).halfCentroidDistance;
    analysis::SymmetryAnalysis a = MakeSymmetryAnalysis(s, w);
    a.Variant.atomSlack = slack;
    ASSERT_TRUE(a.Prepare());
    const kit::TMatrix4 e = kit::TMatrix4::Identity();
    EXPECT_EQ(a.TestSymmetryOperation(e, false, e, false, e, false, kit::MakeMirrorYZ(), 0, 0.01), slack);
  }
}

}  // namespace
}  // namespace zx::vibrations
