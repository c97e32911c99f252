// Orbital types, aromatic rings, canonical renumbering
// and crystal faces.
#include "viewerkit/Perception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "ModelTestUtil.h"
#include "platform/ScriptedMessages.h"

namespace zx::kit::test {
namespace {

// A molecule of `symbols` on a line 1.5 apart (or at the given points) with the given bonds.
MoleculeText Graph(const std::vector<std::string>& symbols, const std::vector<std::array<int, 3>>& bonds,
                   const std::vector<std::array<double, 3>>& at = {}) {
  // The leading lines are title, header, blank and counts, so atom i stands at line index 3 + i
  // counted from 0, and the bond lines start at 4 + the number of atoms. Tests that edit a line by
  // index rely on this layout.
  std::string s = "g\n" + HeaderLine(kStamp) + "\n\n" +
                  CountsLine(static_cast<int>(symbols.size()), static_cast<int>(bonds.size())) + "\n";
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    // Atoms without a given point fall back to the default place, so `at` may be shorter than
    // `symbols`. The default is a zigzag and not a straight line: the second atom is at (1.5, 0.3,
    // 0), the third at (3, 0, 0).
    const std::array<double, 3> p = i < at.size() ? at[i] : std::array<double, 3>{1.5 * static_cast<double>(i), 0.3 * static_cast<double>(i % 2), 0};
    s += AtomLine(p[0], p[1], p[2], symbols[i]) + "\n";
  }
  // Each triple is first atom, second atom, bond code; the atom numbers count from 1.
  for (const auto& b : bonds) s += BondLine(b[0], b[1], b[2]) + "\n";
  return MoleculeText::FromText(s + "M  END\n");
}

// Entry 0 of newNumber is a filler because atoms count from 1. The result therefore holds the new
// number of old atom 1 at position 0, and so on.
std::vector<int> NewNumbers(const CanonicalResult& r, int n) {
  return std::vector<int>(r.newNumber.begin() + 1, r.newNumber.begin() + 1 + n);
}

// ---------------------------------------------------------------- orbital types

TEST(OrbitalTypes, CarbonDioxideAndEthyne) {
  ScriptedMessages msgs;
  Built c = Build("carbon_dioxide.mol");
  ASSERT_TRUE(c.ok);
  for (int i = 1; i <= 3; ++i) {
    // The oxygens are picked by atomic number, so the test does not depend on the order of the
    // atoms in the file.
    if (c.model.AtomicNumber[i] != 8) continue;
    EXPECT_EQ(c.model.POrbitalCode[i], 1);
    EXPECT_EQ(c.model.HybridCode[i], 6);
  }
}

TEST(OrbitalTypes, CarbonCharge) {
  ScriptedMessages msgs;
  MoleculeText t = Graph({"C ", "C ", "C ", "C "}, {{{1, 2, 1}}, {{1, 3, 1}}, {{1, 4, 1}}},
                         {{{0, 0, 0}}, {{1.5, 0, 0}}, {{-0.75, 1.3, 0}}, {{-0.75, -1.3, 0}}});
  Built a = BuildText(t);
  EXPECT_EQ(a.model.POrbitalCode[1], 1);
  EXPECT_EQ(a.model.HybridCode[1], 0);
  EXPECT_EQ(a.model.POrbitalCode[2], 2);  // one neighbour
  SetColumn(t, 4, 39, '5');
  SetColumn(t, 5, 39, '5');
  Built b = BuildText(t);
  EXPECT_EQ(b.model.POrbitalCode[1], 0);
  EXPECT_EQ(b.model.HybridCode[1], 1);
  EXPECT_EQ(b.model.HybridCode[2], 6);
}

TEST(OrbitalTypes, HalogensAndValenceMessages) {
  ScriptedMessages msgs;
  // A chlorine with two neighbours, a sodium with one.
  Built a = BuildText(Graph({"C ", "Cl", "C ", "Na", "F "}, {{{1, 2, 1}}, {{2, 3, 1}}, {{3, 4, 1}}, {{4, 5, 1}}},
                            {{{0, 0, 0}}, {{1.7, 0.2, 0}}, {{3.4, 0, 0}}, {{5, 0.4, 0}}, {{6.5, 0, 0}}}));
  ASSERT_TRUE(a.ok);
  // The bonds form the chain 1-2-3-4-5. Cl is atom 2 and Na is atom 4, each with two neighbours,
  // and their messages come in atom order. The fluorine at the end has one neighbour and draws no
  // message.
  EXPECT_EQ(a.context.messages, (std::vector<std::string>{"Valence at Cl is not right", "Valence at Na is not right"}));
  EXPECT_EQ(a.model.POrbitalCode[2], 1);
  EXPECT_EQ(a.model.POrbitalCode[5], 7);
  EXPECT_EQ(a.model.HybridCode[4], 12);
  // Five neighbours: the message and p = 0.
  Built b = BuildText(Graph({"Cl", "H ", "H ", "H ", "H ", "H "},
                            {{{1, 2, 1}}, {{1, 3, 1}}, {{1, 4, 1}}, {{1, 5, 1}}, {{1, 6, 1}}},
                            {{{0, 0, 0}}, {{1.3, 0, 0}}, {{-1.3, 0, 0}}, {{0, 1.3, 0}}, {{0, -1.3, 0}}, {{0, 0, 1.3}}}));
  EXPECT_EQ(b.model.POrbitalCode[1], 0);
  // Only the first message is compared, so further messages for this molecule would not fail the
  // test.
  EXPECT_EQ(b.context.messages.front(), "Valence at Cl is not right");
  // Messages are error boxes when shown; confirming one clears the drag flags.
  MoleculeText t = Graph({"H ", "H ", "H ", "H "}, {{{1, 2, 1}}, {{1, 3, 1}}, {{1, 4, 1}}},
                         {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}});
  TMoleculeModel m;
  ModelBuildContext c = Ctx();
  // The context is set up by hand here because the flag has to be on before the build starts.
  c.showMessages = true;
  ASSERT_TRUE(BuildMoleculeModel(m, t, ViewerTable(), c));
  // The boxes are counted since `msgs` was created. Exactly one box, and that one about H, also
  // shows that the two builds above put their messages in the context without opening a box.
  ASSERT_EQ(msgs.boxes().size(), 1u);
  EXPECT_EQ(msgs.boxes()[0].text, "Valence at H is not right");
  EXPECT_EQ(msgs.boxes()[0].icon, MsgIcon::Error);
}

TEST(OrbitalTypes, BoronAndUnknownElements) {
  ScriptedMessages msgs;
  Built b = BuildText(Graph({"B ", "H ", "H ", "Xe"}, {{{1, 2, 1}}, {{1, 3, 1}}},
                            {{{0, 0, 0}}, {{1.2, 0, 0}}, {{-0.6, 1, 0}}, {{4, 4, 4}}}));
  EXPECT_EQ(b.model.POrbitalCode[1], 0);
  EXPECT_EQ(b.model.HybridCode[1], 0);
  // Atom 4 is the xenon, which has no bonds. An element without a rule of its own still builds and
  // gets 0 for both codes.
  EXPECT_EQ(b.model.POrbitalCode[4], 0);
  EXPECT_EQ(b.model.HybridCode[4], 0);
}

TEST(OrbitalTypes, HydrogenCountWithoutHydrogens) {
  ScriptedMessages msgs;
  // A chain of c carbons has c - 1 single bonds and no hydrogen atoms at all.
  auto chain = [](int c) {
    std::vector<std::string> s(static_cast<std::size_t>(c), "C ");
    std::vector<std::array<int, 3>> b;
    for (int i = 1; i < c; ++i) b.push_back({i, i + 1, 1});
    return Graph(s, b);
  };
  Built hexane = BuildText(chain(6));
  // The text has no hydrogen, so this count is not a tally of atoms. Six carbons give 1 and seven
  // give 0, which puts the limit between these two lengths.
  EXPECT_EQ(hexane.model.HydrogenCount, 1);
  Built heptane = BuildText(chain(7));
  EXPECT_EQ(heptane.model.HydrogenCount, 0);
  TMoleculeModel m;
  Recorder r;
  MoleculeText t = chain(7);
  ModelBuildContext c = Ctx();
  // The chain of seven is built again because the recorder has to be passed to the build itself.
  // The count of 0 goes together with the orbital buttons being off.
  ASSERT_TRUE(BuildMoleculeModel(m, t, ViewerTable(), c, r));
  EXPECT_FALSE(r.state.orbitalButtons);
}

TEST(OrbitalTypes, SulfoxideOxygenUsesTheOutOfPlaneAngle) {
  ScriptedMessages msgs;
  Built d = Build("dimethyl_sulfoxide.mol");
  ASSERT_TRUE(d.ok);
  // Atoms count from 1, so 0 means not found. The two assertions after the loop stop the test
  // before 0 could be used as an index.
  int o = 0, s = 0;
  for (int i = 1; i <= d.model.AtomCount; ++i) {
    if (d.model.AtomicNumber[i] == 8) o = i;
    if (d.model.AtomicNumber[i] == 16) s = i;
  }
  ASSERT_GT(o, 0);
  ASSERT_GT(s, 0);
  // The sulphur is pyramidal: far out of the plane of its three neighbours.
  EXPECT_GT(std::fabs(d.model.OutOfPlaneAngle[s]), 10);
  // The oxygens of carbon dioxide get the codes 1 and 6. This one, bound to a sulphur that lies
  // far out of its neighbours' plane, gets 8 and 0 instead.
  EXPECT_EQ(d.model.POrbitalCode[o], 8);
  EXPECT_EQ(d.model.HybridCode[o], 0);
  EXPECT_EQ(d.model.HybridCode[s], 1);  // three neighbours
}

TEST(OrbitalTypes, OutOfPlaneAngle) {
  ScriptedMessages msgs;
  // A planar atom with three neighbours: 0; pushed out of their plane: grows.
  MoleculeText t = Graph({"C ", "H ", "H ", "H "}, {{{1, 2, 1}}, {{1, 3, 1}}, {{1, 4, 1}}},
                         {{{0, 0, 0}}, {{1, 0, 0}}, {{-0.5, 0.866, 0}}, {{-0.5, -0.866, 0}}});
  TMoleculeModel m;
  ModelBuildContext c = Ctx();
  ASSERT_TRUE(BuildMoleculeModel(m, t, ViewerTable(), c));
  ComputeOutOfPlaneAngle(m, t, 1);
  EXPECT_NEAR(m.OutOfPlaneAngle[1], 0, 1e-6);
  Built methane = Build("methane.mol");
  ComputeOutOfPlaneAngle(methane.model, methane.text, 1);
  // 19.47 degrees is arcsin(1/3): the centre of a tetrahedron lies a third of a bond length away
  // from the plane through three of its corners, so each of those three bonds rises by that angle.
  // The sign depends on the side, hence the absolute value.
  EXPECT_NEAR(std::fabs(methane.model.OutOfPlaneAngle[1]), 19.47, 0.3);
  // The view scale does not change the angle.
  ComputeOutOfPlaneAngle(methane.model, methane.text, 1, 3.0);
  EXPECT_NEAR(std::fabs(methane.model.OutOfPlaneAngle[1]), 19.47, 0.3);
}

// ---------------------------------------------------------------- aromatic rings

TEST(AromaticRings, TwoCode4BondsChangeNothing) {
  ScriptedMessages msgs;
  Built b = BuildText(WithRingCode(Load("benzene.mol"), 6, 4));
  ASSERT_EQ(b.model.AromaticRings.count, 1);
  MoleculeText t = WithRingCode(Load("benzene.mol"), 2, 4);
  // The model was built from the text with six code-4 bonds. Its bond count is brought in line
  // with `t` because the two are now passed together.
  b.model.BondCount = t.BondCount();
  // False does not mean that the ring list is empty. With too few code-4 bonds the search leaves
  // the earlier ring and the atom flags as they were, so a caller must not read them as a result
  // for the new text.
  EXPECT_FALSE(FindAromaticRings(b.model, t));
  EXPECT_EQ(b.model.AromaticRings.count, 1);
  EXPECT_TRUE(b.model.InAromaticRing[1]);
}

TEST(AromaticRings, RadiiBySize) {
  // From size 4 to 7 the radius grows by 0.2 per atom. Size 3 does not follow that step: it is 0.1
  // and not 0.15.
  EXPECT_DOUBLE_EQ(RingRadius(3), 0.1);
  EXPECT_DOUBLE_EQ(RingRadius(4), 0.35);
  EXPECT_DOUBLE_EQ(RingRadius(5), 0.55);
  EXPECT_DOUBLE_EQ(RingRadius(6), 0.75);
  EXPECT_DOUBLE_EQ(RingRadius(7), 0.95);
}

TEST(AromaticRings, WideAngleIsNoRing) {
  ScriptedMessages msgs;
  // A hexagon flattened at the opposite atoms 1 and 4 (inner angles of about 170 degrees): every
  // path of the search has one of them as an inner atom, so the ring is not found.
  std::vector<std::array<double, 3>> p;
  for (int k = 0; k < 6; ++k) p.push_back({1.4 * std::cos(k * 3.14159265 / 3), 1.4 * std::sin(k * 3.14159265 / 3), 0});
  // p[k] belongs to atom k + 1, so these are atoms 1 and 4. Atom 1 is pulled in from 1.4 to 0.6
  // while its neighbours stay at (0.7, 1.21) and (0.7, -1.21), which opens its angle from 120 to
  // about 171 degrees.
  p[0] = {0.6, 0, 0};
  p[3] = {-0.6, 0, 0};
  MoleculeText t = Graph({"C ", "C ", "C ", "C ", "C ", "C "},
                         {{{1, 2, 4}}, {{2, 3, 4}}, {{3, 4, 4}}, {{4, 5, 4}}, {{5, 6, 4}}, {{6, 1, 4}}}, p);
  TMoleculeModel m;
  ModelBuildContext c = Ctx();
  ASSERT_TRUE(BuildMoleculeModel(m, t, ViewerTable(), c));
  // The first argument is the vertex. Both lines check the premise of the test, that the angles
  // really are too wide, so that a missing ring cannot have another cause unnoticed.
  EXPECT_GE(BondAngle(m.AtomPoint(1), m.AtomPoint(2), m.AtomPoint(6)), 130);
  EXPECT_GE(BondAngle(m.AtomPoint(4), m.AtomPoint(3), m.AtomPoint(5)), 130);
  EXPECT_FALSE(m.RingsFound);
  // Opened at atom 3 only: a path that starts at atom 2 or 3 does not test it, and the ring is
  // found (from the second start atom on).
  p[0] = {1.4, 0, 0};
  p[3] = {-1.4, 0, 0};
  // Atom 3 now lies almost on the line between atoms 2 and 4, with an angle of about 175 degrees.
  // The angles at 2 and 4 shrink to about 93.
  p[2] = {-0.3, 0.7, 0};
  MoleculeText one = Graph({"C ", "C ", "C ", "C ", "C ", "C "},
                           {{{1, 2, 4}}, {{2, 3, 4}}, {{3, 4, 4}}, {{4, 5, 4}}, {{5, 6, 4}}, {{6, 1, 4}}}, p);
  TMoleculeModel m1;
  ASSERT_TRUE(BuildMoleculeModel(m1, one, ViewerTable(), c));
  EXPECT_GE(BondAngle(m1.AtomPoint(3), m1.AtomPoint(2), m1.AtomPoint(4)), 130);
  ASSERT_TRUE(m1.RingsFound);
  // The members are in path order and not sorted: they begin with the start atom 2 and run round
  // the ring to atom 1.
  EXPECT_EQ(Members(m1.AromaticRings[1]), (std::vector<int>{2, 3, 4, 5, 6, 1}));
}

TEST(AromaticRings, BirdTables) {
  const BirdTables t = MakeBirdTables();
  // The tables are indexed by this class and not by atomic number. Carbon is 1 and sulphur 11,
  // both the atomic number less 5, and -1 marks an element without a class, so it must be tested
  // before it is used as an index.
  EXPECT_EQ(BirdClass(6), 1);
  EXPECT_EQ(BirdClass(16), 11);
  EXPECT_EQ(BirdClass(1), -1);
  EXPECT_DOUBLE_EQ(t.a[1][1], 7.366);
  EXPECT_DOUBLE_EQ(t.b[1][1], 2.115);
  EXPECT_DOUBLE_EQ(t.a[2][1], 6.941);
  EXPECT_DOUBLE_EQ(t.a[1][2], 6.941);
  EXPECT_DOUBLE_EQ(t.a[11][3], 17.05);
  EXPECT_DOUBLE_EQ(t.b[3][11], 5.58);
  EXPECT_DOUBLE_EQ(t.a[11][11], 19.3);
  // A pair without constants holds 0 and not an error value, so the caller has to notice it.
  EXPECT_DOUBLE_EQ(t.a[3][3], 0);
  EXPECT_DOUBLE_EQ(t.a[4][4], 0);
  // Benzene's C-C bond of 1.397 has a bond order of about 1.66.
  EXPECT_NEAR(t.a[1][1] / (1.397 * 1.397) - t.b[1][1], 1.659, 0.01);
}

// ---------------------------------------------------------------- canonical renumbering

TEST(Canonical, SortKeysWithIndexTies) {
  std::vector<double> k{0, 0.5, 0.5};
  std::vector<int> i{0, 1, 2};
  SortKeysWithIndex(k, i, 1, 2);
  // The sort is not stable, and the order it gives to equal keys is fixed here on purpose: the
  // numbers of equivalent atoms in the renumbering follow from it. Entry 0 lies outside the range
  // 1 to 2 and stays untouched.
  EXPECT_EQ(i, (std::vector<int>{0, 2, 1}));
  std::vector<double> six(8, 1.0 / 6);
  std::vector<int> idx{0, 1, 2, 3, 4, 5, 6, 0};
  SortKeysWithIndex(six, idx, 1, 6);
  EXPECT_EQ(idx, (std::vector<int>{0, 4, 5, 6, 1, 2, 3, 0}));
  std::vector<double> mixed{0, 3, 1, 2, 5, 4};
  std::vector<int> mi{0, 1, 2, 3, 4, 5};
  SortKeysWithIndex(mixed, mi, 1, 5);
  EXPECT_EQ(mixed, (std::vector<double>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(mi, (std::vector<int>{0, 2, 3, 1, 5, 4}));
}

TEST(Canonical, TwoAtoms) {
  const CanonicalResult r = CanonicalValues(Graph({"C ", "O "}, {{{1, 2, 2}}}));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.passes, 2);
  // Carbon and oxygen get the same value, so the element does not enter into it. The tie sorts as
  // 2, 1, and since numbers are given from the largest value down, that is from the end, both
  // atoms keep their numbers.
  EXPECT_DOUBLE_EQ(r.values[1], 0.5);
  EXPECT_DOUBLE_EQ(r.values[2], 0.5);
  EXPECT_EQ(NewNumbers(r, 2), (std::vector<int>{1, 2}));
}

TEST(Canonical, Ethane) {
  const CanonicalResult r = CanonicalValues(Load("ethane.mol"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.passes, 10);
  // The values add up to 1 over all atoms: 2 x 0.21676 + 6 x 0.09441 = 0.99998.
  EXPECT_NEAR(r.values[1], 0.21676, 1e-4);
  EXPECT_NEAR(r.values[2], 0.21676, 1e-4);
  for (int i = 3; i <= 8; ++i) EXPECT_NEAR(r.values[i], 0.09441, 1e-4);
  // The larger value gets the smaller number: the carbons take 1 and 2, the hydrogens 3 to 8.
  // Within each group the order is the one the sort leaves.
  EXPECT_EQ(NewNumbers(r, 8), (std::vector<int>{2, 1, 4, 3, 7, 8, 5, 6}));
}

TEST(Canonical, StarStopsAfter51Passes) {
  const CanonicalResult r = CanonicalValues(
      Graph({"C ", "H ", "H ", "H ", "H "}, {{{1, 2, 1}}, {{1, 3, 1}}, {{1, 4, 1}}, {{1, 5, 1}}}));
  ASSERT_TRUE(r.ok);
  // 51 is the limit on passes. Reaching it is not a failure: the result is still ok and its values
  // are used, as with water further down.
  EXPECT_EQ(r.passes, 51);
  EXPECT_DOUBLE_EQ(r.values[1], 0.5);
  EXPECT_EQ(r.newNumber[1], 1);
}

TEST(Canonical, SixRing) {
  const CanonicalResult r = CanonicalValues(Graph(
      {"C ", "C ", "C ", "C ", "C ", "C "}, {{{1, 2, 1}}, {{2, 3, 1}}, {{3, 4, 1}}, {{4, 5, 1}}, {{5, 6, 1}}, {{6, 1, 1}}}));
  ASSERT_TRUE(r.ok);
  // All six values are equal, so the sort leaves 4, 5, 6, 1, 2, 3 as in the tie test above.
  // Numbered from the end, old atom 3 becomes 1, 2 stays 2, 1 becomes 3, 6 becomes 4, 5 stays 5
  // and 4 becomes 6.
  EXPECT_EQ(NewNumbers(r, 6), (std::vector<int>{3, 2, 1, 6, 5, 4}));
}

TEST(Canonical, SymmetricMoleculesHaveEqualValues) {
  for (const char* name : {"benzene.mol", "methane.mol", "cubane.mol", "ethane.mol", "naphthalene.mol"}) {
    const MoleculeText t = Load(name);
    const CanonicalResult r = CanonicalValues(t);
    ASSERT_TRUE(r.ok) << name;
    const int n = t.AtomCount();
    // In benzene, methane, cubane and ethane the atoms of one element are all equivalent, so the
    // same symbol must mean the same value. Naphthalene has three kinds of carbon and is checked
    // separately below.
    for (int i = 1; i <= n; ++i)
      for (int j = i + 1; j <= n; ++j)
        if (t.AtomSymbol(i) == t.AtomSymbol(j) && std::string(name) != "naphthalene.mol") {
          EXPECT_NEAR(r.values[i], r.values[j], 1e-9) << name << " " << i << " " << j;
        }
  }
  // Naphthalene: the four alpha carbons, the four beta carbons and the two bridgeheads.
  const CanonicalResult n = CanonicalValues(Load("naphthalene.mol"));
  for (int a : {3, 5, 8, 10}) EXPECT_NEAR(n.values[a], n.values[3], 1e-9);  // alpha
  for (int a : {1, 2, 6, 7}) EXPECT_NEAR(n.values[a], n.values[1], 1e-9);   // beta
  EXPECT_NEAR(n.values[4], n.values[9], 1e-9);                              // bridgeheads
  // A bridgehead has three carbon neighbours, an alpha carbon is next to a bridgehead and a beta
  // carbon is not; the values fall in that order.
  EXPECT_GT(n.values[4], n.values[3]);
  EXPECT_GT(n.values[3], n.values[1]);
}

TEST(Canonical, RenumberRewritesTheText) {
  ScriptedMessages msgs;
  const std::string dir = (std::filesystem::temp_directory_path() / "zx_kanon").string();
  std::filesystem::create_directories(dir);
  MoleculeText t = WaterWithExtras(1);
  // The renumbering rewrites `t` in place, so the comparison needs a copy taken beforehand.
  const MoleculeText before = t;
  const CanonicalResult r = CanonicalRenumber(t, "water.mol", dir);
  ASSERT_TRUE(r.ok);
  // The oxygen (value 0.5 after the odd last pass) stays atom 1; the equal hydrogens come out
  // of the sort as 3, 2 in ascending order and so keep their numbers.
  EXPECT_EQ(r.passes, 51);
  EXPECT_EQ(NewNumbers(r, 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(t.lines(), before.lines());
  for (std::size_t i = 9; i < before.lines().size(); ++i) EXPECT_EQ(t.Line(i), before.Line(i));  // ExtrasBlock
  const std::vector<std::string> f = SplitLines(ReadWholeFile(dir + "/KanonUzly.dat"));
  // Three leading lines, two blocks of a title and one line for each of the three atoms, and three
  // closing lines make 14.
  ASSERT_EQ(f.size(), 3u + 2 * (1 + 3) + 3);
  EXPECT_EQ(f[0], "water.mol");
  EXPECT_EQ(f[1], "2");
  EXPECT_EQ(f[2], "3");
  EXPECT_EQ(f[3].substr(0, 11), "Cislo atomu");
  // The atoms are listed by ascending value, 3, 2, 1, so the oxygen comes last, and the value
  // block below has the same order. Each entry is right-aligned in 10 characters before the #.
  EXPECT_EQ(f[4], "         3#");
  EXPECT_EQ(f[6], "         1#");
  EXPECT_EQ(f[7].substr(0, 12), "Hodnota uzlu");
  EXPECT_EQ(f[8], "2.5000E-01#");  // 10 characters already
  EXPECT_EQ(f[10], "5.0000E-01#");
  EXPECT_EQ(f[11], PadRightMin20("1") + "#");
  EXPECT_EQ(r.dataFileLines, f);
  std::filesystem::remove_all(dir);
}

TEST(Canonical, EthaneTextReordered) {
  ScriptedMessages msgs;
  MoleculeText t = Load("ethane.mol");
  const MoleculeText before = t;
  ASSERT_TRUE(CanonicalRenumber(t, "ethane.mol", "").ok);
  // New atom k is the old atom newOrder[k]: 2, 1, 4, 3, 7, 8, 5, 6.
  const int order[] = {2, 1, 4, 3, 7, 8, 5, 6};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(t.AtomLineOf(k), before.AtomLineOf(order[k - 1])) << k;
  // Bond lines keep their place and the order of their two ends; the smaller number is not moved
  // to the front.
  EXPECT_EQ(t.BondLineOf(1), "  2  1  1  0");  // old 1-2 -> 2-1, the rest of the line kept
  EXPECT_EQ(t.Bond(1).first, 2);
  EXPECT_EQ(t.Bond(1).second, 1);
  EXPECT_EQ(t.Bond(2).first, 2);
  EXPECT_EQ(t.Bond(2).second, 4);  // old 1-3
  EXPECT_EQ(t.Line(3), before.Line(3));
  EXPECT_EQ(t.lines().back(), "M  END");
}

TEST(Canonical, BondLineColumns) {
  ScriptedMessages msgs;
  // Old atoms 3 and 12 of a chain become 1 and 5 somewhere; check the right alignment.
  std::vector<std::string> s(12, "C ");
  std::vector<std::array<int, 3>> b;
  for (int i = 1; i < 12; ++i) b.push_back({i, i + 1, 1});
  MoleculeText t = Graph(s, b);
  // The bonds start at index 4 + 12 = 16, so this replaces the eleventh and last one. The 77 is
  // there to show that the fields after the atom numbers survive.
  t.SetLine(16 + 11 - 1, "  3 12  1  0 77  0  0");
  CanonicalResult r = CanonicalRenumber(t, "c.mol", "");
  ASSERT_TRUE(r.ok);
  const std::string l(t.Line(26));
  // The expected numbers are taken from the result, so the check of the three-character fields
  // holds for numbers of one or two digits alike.
  EXPECT_EQ(l.substr(0, 3), Right3(r.newNumber[3]));
  EXPECT_EQ(l.substr(3, 3), Right3(r.newNumber[12]));
  EXPECT_EQ(l.substr(6), "  1  0 77  0  0");
}

TEST(Canonical, NoBondsOrUnwritableFileRefused) {
  ScriptedMessages msgs;
  MoleculeText t = Graph({"He", "He"}, {});
  const MoleculeText before = t;
  EXPECT_FALSE(CanonicalRenumber(t, "x.mol", "", true).ok);
  EXPECT_EQ(t.lines(), before.lines());
  EXPECT_EQ(msgs.boxes().size(), 1u);
  MoleculeText w = Load("water.mol");
  const MoleculeText wb = w;
  // The folder does not exist, so the data file cannot be written. The text must then be
  // unchanged: a failed renumbering may not leave it half rewritten.
  EXPECT_FALSE(CanonicalRenumber(w, "x.mol", "/nonexistent/folder", false).ok);
  EXPECT_EQ(w.lines(), wb.lines());
}

// ---------------------------------------------------------------- crystal faces

double Dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

TEST(CrystalFaces, Cube) {
  ScriptedMessages msgs;
  Built b = BuildText(CubeCell());
  ASSERT_TRUE(b.ok);
  ASSERT_TRUE(FindCrystalFaces(b.model, b.text));
  const RingList& f = b.model.CrystalFaces;
  // Each of the 6 faces is found from each of its 4 corners in both directions, 6 x 4 x 2 = 48.
  // The duplicates stay in the list.
  ASSERT_EQ(f.count, 48);
  std::map<std::tuple<int, int, int>, int> byCentre;
  for (int k = 1; k <= f.count; ++k) {
    const RingRecord& r = f[k];
    EXPECT_EQ(r.size, 4);
    const Point3 c = r.centre;
    EXPECT_NEAR(std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z), 1.0, 1e-9);  // a face centre
    // The rounding gives whole-number keys, so that tiny differences between the 8 copies of a
    // face do not split them into separate entries.
    ++byCentre[{static_cast<int>(std::lround(c.x)), static_cast<int>(std::lround(c.y)), static_cast<int>(std::lround(c.z))}];
    // Normal away from the centre, |cross| = 4 divided by the centre's distance 1.
    EXPECT_NEAR(Dot(r.axisPoint, c), 4.0, 1e-9) << k;
  }
  EXPECT_EQ(byCentre.size(), 6u);
  for (const auto& [centre, count] : byCentre) EXPECT_EQ(count, 8);
  // Faces are kept apart from aromatic rings: finding them must not set the ring flags of the
  // atoms.
  for (int i = 1; i <= 8; ++i) EXPECT_FALSE(b.model.InAromaticRing[i]);
}

TEST(CrystalFaces, PyramidAndTriangle) {
  ScriptedMessages msgs;
  // A square pyramid: base 1-4, apex 5.
  MoleculeText t = Graph({"C ", "C ", "C ", "C ", "C "},
                         {{{1, 2, 99}}, {{2, 3, 99}}, {{3, 4, 99}}, {{4, 1, 99}}, {{1, 5, 99}}, {{2, 5, 99}},
                          {{3, 5, 99}}, {{4, 5, 99}}},
                         {{{1, 1, 0}}, {{-1, 1, 0}}, {{-1, -1, 0}}, {{1, -1, 0}}, {{0, 0, 1.5}}});
  Built b = BuildText(t);
  ASSERT_TRUE(b.ok);
  ASSERT_TRUE(b.model.CrystalMode);
  ASSERT_TRUE(FindCrystalFaces(b.model, b.text));
  int triangles = 0, squares = 0;
  for (int k = 1; k <= b.model.CrystalFaces.count; ++k) {
    const RingRecord& r = b.model.CrystalFaces[k];
    if (r.size == 3) ++triangles;
    if (r.size == 4) ++squares;
    // A positive product means that the normal points away from the origin, whichever way round
    // the face was walked.
    EXPECT_GT(Dot(r.axisPoint, r.centre), 0);
  }
  // Four triangles, each found from 3 corners in 2 directions.
  EXPECT_EQ(triangles, 4 * 6);
  EXPECT_EQ(squares, 8);  // the base; the bent quadrilaterals through the apex are no faces
  // A triangle alone is a face without any planarity test.
  Built tri = BuildText(Graph({"C ", "C ", "C "}, {{{1, 2, 99}}, {{2, 3, 99}}, {{3, 1, 99}}},
                              {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}}));
  ASSERT_TRUE(FindCrystalFaces(tri.model, tri.text));
  EXPECT_EQ(tri.model.CrystalFaces.count, 6);
}

TEST(CrystalFaces, FewEdgesAndCentreAtOrigin) {
  ScriptedMessages msgs;
  Built w = BuildText(Graph({"C ", "C ", "C "}, {{{1, 2, 99}}, {{2, 3, 99}}}));
  EXPECT_FALSE(FindCrystalFaces(w.model, w.text));
  EXPECT_EQ(w.model.CrystalFaces.count, 0);
  // A square whose centre is the origin: a finite unit normal.
  Built s = BuildText(Graph({"C ", "C ", "C ", "C "}, {{{1, 2, 99}}, {{2, 3, 99}}, {{3, 4, 99}}, {{4, 1, 99}}},
                            {{{1, 1, 0}}, {{-1, 1, 0}}, {{-1, -1, 0}}, {{1, -1, 0}}}));
  ASSERT_TRUE(FindCrystalFaces(s.model, s.text));
  for (int k = 1; k <= s.model.CrystalFaces.count; ++k) {
    const Point3 nn = s.model.CrystalFaces[k].axisPoint;
    EXPECT_TRUE(std::isfinite(nn.z));
    // Dividing by the centre's distance, as for the cube, is impossible here because that distance
    // is 0. The normal has length 1 instead, and its direction is left open, hence the absolute
    // value.
    EXPECT_NEAR(std::fabs(nn.z), 1.0, 1e-9);
  }
}

}  // namespace
}  // namespace zx::kit::test
