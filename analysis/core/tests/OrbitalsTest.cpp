// Orbital axes, lobes and the orbital field on small molecules.
#include <gtest/gtest.h>

#include <cmath>

#include "AnalysisTestUtil.h"
#include "FieldGrid.h"
#include "analysiscore/Orbitals.h"
#include "viewerkit/Geometry.h"

namespace zx::analysis {
namespace {

using test::Table;

// A built molecule with its own orbital grid. The grid outlives each call, so a test can check
// what a later refresh changed or left alone.
struct Built {
  kit::MoleculeText text;
  kit::TMoleculeModel model;
  TOrbitalGrid grid;
  explicit Built(kit::MoleculeText t) : text(std::move(t)) {
    kit::ModelBuildContext context;
    context.showMessages = false;
    context.stamp = "1.1.2026 0:00:00";
    kit::BuildMoleculeModel(model, text, Table(), context);
  }
  kit::Point3 Pos(int a) const { return OrbitalScenePoint(model, text, 1.0, a); }
  // Unit direction of an axis of atom a.
  kit::Point3 Dir(int a, int field) const {
    // The frame stores axis ends as points, so the atom's own frame position is taken off before
    // scaling to length 1. SetOrbitalAxes must have run for this model; an axis end on the atom
    // would make the length 0.
    const kit::Point3 p = FramePoint(model, a, field), o = FramePoint(model, a, kFramePosition);
    const double l = std::hypot(p.x - o.x, p.y - o.y, p.z - o.z);
    return {(p.x - o.x) / l, (p.y - o.y) / l, (p.z - o.z) / l};
  }
  bool Lobes(bool p, bool spx) { return BuildOrbitalLobes(model, text, {1.0, p, spx}, grid); }
};

double Dot(kit::Point3 a, kit::Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
kit::Point3 Sub(kit::Point3 a, kit::Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
kit::Point3 Unit(kit::Point3 a) {
  const double l = std::hypot(a.x, a.y, a.z);
  return {a.x / l, a.y / l, a.z / l};
}

// A molecule text from atoms and bonds.
kit::MoleculeText WithBonds(const std::vector<test::Atom>& atoms,
                            const std::vector<kit::BondRecord>& bonds) {
  std::vector<std::string> lines = {"test", kit::HeaderLine("1.1.2026 0:00:00"), "",
                                    kit::CountsLine(static_cast<int>(atoms.size()),
                                                    static_cast<int>(bonds.size()))};
  for (const test::Atom& a : atoms) lines.push_back(kit::AtomLine(a.x, a.y, a.z, a.symbol));
  for (const kit::BondRecord& b : bonds) lines.push_back(kit::BondLine(b.first, b.second, b.code));
  lines.push_back("M  END");
  return kit::MoleculeText(lines);
}

// Overwrites text in an atom line in place. The column counts from 1, and as many characters are
// replaced as are written, so the fields after it keep their columns. Atom 1 is at index 4, hence
// the 3 added to the atom number.
void SetColumns(kit::MoleculeText& text, int atom, std::size_t column, const std::string& s) {
  std::string line(text.AtomLineOf(atom));
  line.replace(column - 1, s.size(), s);
  text.SetLine(static_cast<std::size_t>(atom) + 3, line);
}

TEST(OrbitalAxes, PlanarMoleculesGetTheirPAxisAcrossThePlane) {
  struct Case {
    const char* name;
    int carbons;
  };
  for (const Case& c : {Case{"benzene", 6}, Case{"ethene", 2}}) {
    Built b(test::Sample(c.name));
    SetOrbitalAxes(b.model, b.text, 1.0);
    // The plane normal of the first three atoms.
    const kit::Point3 normal =
        Unit(kit::PlaneNormal(b.Pos(1), b.Pos(2), b.Pos(b.model.N())));
    // The plane is taken through atoms 1, 2 and N, which must not lie on one line. The hydrogens
    // are expected to get class 0 and are skipped, because they have no p axis whose direction
    // could be compared.
    for (int a = 1; a <= b.model.N(); ++a) {
      if (b.text.AtomSymbol(a) == "H ") {
        EXPECT_EQ(b.model.PLobeClass[static_cast<std::size_t>(a)], 0) << c.name;
        continue;
      }
      EXPECT_EQ(b.model.PLobeClass[static_cast<std::size_t>(a)], 1) << c.name << " atom " << a;
      // The axis may point to either side of the plane, so just the size of the product counts.
      // The 1e-2 leaves room for sample coordinates that are not perfectly flat.
      EXPECT_NEAR(std::fabs(Dot(b.Dir(a, kFrameP1), normal)), 1.0, 1e-2) << c.name << " " << a;
    }
  }
}

TEST(OrbitalAxes, EthyneGetsTwoCrossedPAxesAcrossTheBond) {
  Built b(test::Sample("ethyne"));
  SetOrbitalAxes(b.model, b.text, 1.0);
  for (int a = 1; a <= b.model.N(); ++a) {
    // Symbols come back padded to two characters, so "C" alone would match no atom.
    if (b.text.AtomSymbol(a) != "C ") continue;
    EXPECT_EQ(b.model.PLobeClass[static_cast<std::size_t>(a)], 2);
    // The two carbons are taken to be atoms 1 and 2, so the partner of one is the other. Both p
    // axes must be at right angles to this direction and to each other, which leaves just a turn
    // about the bond open.
    const kit::Point3 bond = Unit(Sub(b.Pos(a == 1 ? 2 : 1), b.Pos(a)));
    const kit::Point3 p1 = b.Dir(a, kFrameP1), p2 = b.Dir(a, kFrameP2);
    EXPECT_NEAR(Dot(p1, bond), 0, 1e-3);
    EXPECT_NEAR(Dot(p2, bond), 0, 1e-3);
    EXPECT_NEAR(Dot(p1, p2), 0, 1e-3);
  }
}

TEST(OrbitalAxes, HybridEdgeCases) {
  // Water bent to 95 degrees: code 3 spreads by 100 and stores 100.
  const double t = 95 * std::numbers::pi / 180;
  // The hydrogens are 1 from the oxygen at 0 and 95 degrees, so the measured angle and the stored
  // 100 cannot be mistaken for each other.
  Built water(WithBonds({{"O", 0, 0, 0}, {"H", 1, 0, 0}, {"H", std::cos(t), std::sin(t), 0}},
                        {{1, 2, 1}, {1, 3, 1}}));
  // The build picks the code; if it picked another one, the checks below would test a different
  // branch, so the test stops here.
  ASSERT_EQ(water.model.HybridCode[1], 3);
  SetOrbitalAxes(water.model, water.text, 1.0);
  EXPECT_EQ(water.model.HybridLobeClass[1], 3);
  EXPECT_DOUBLE_EQ(water.model.OutOfPlaneAngle[1], 100);
  // Sodium (code 12): a sphere lobe at the atom, no axes.
  Built sodium(WithBonds({{"Na", 0, 0, 0}, {"Cl", 2.4, 0, 0}}, {{1, 2, 1}}));
  ASSERT_EQ(sodium.model.HybridCode[1], 12);
  ASSERT_TRUE(sodium.Lobes(false, true));
  EXPECT_EQ(sodium.model.HybridLobeClass[1], 4);
  // In a lobe v[0] is the weight and v[1] to v[3] the centre. Lobes are numbered from 1, so the
  // first one is at index 1.
  const kit::TSingle4 sphere = sodium.model.OrbitalLobes[1];
  EXPECT_FLOAT_EQ(sphere.v[1], static_cast<float>(sodium.Pos(1).x));
}

TEST(OrbitalAxes, HiddenBondIsNeverTheFirstNeighbourButCounts) {
  // Ethene with a hidden bond from C1 to a far helper atom numbered before the others.
  Built b(WithBonds({{"C", 0, 0, 0}, {"C", 1.33, 0, 0}, {"H", -0.6, 0.9, 0}, {"H", -0.6, -0.9, 0},
                     {"H", 1.9, 0.9, 0}, {"H", 1.9, -0.9, 0}},
                    {{1, 2, 2}, {1, 3, 1}, {1, 4, 1}, {2, 5, 1}, {2, 6, 1}}));
  // The code is changed in the built model, in both directions of the pair 1-3, while the text
  // still lists a single bond. Atom 1 thus keeps three neighbours, one of them over the hidden
  // bond.
  b.model.Bond(3, 1) = b.model.Bond(1, 3) = 9;
  kit::TMoleculeModel& m = b.model;
  SetOrbitalAxes(m, b.text, 1.0);
  EXPECT_EQ(FindBranchAtom(m, 1), 1);  // deg counts the hidden bond
  // p1 of atom 1 still lies across the plane (N1 is atom 2).
  EXPECT_NEAR(std::fabs(b.Dir(1, kFrameP1).z), 1.0, 1e-6);
}

TEST(OrbitalAxes, ClassTwoWithoutBranchKeepsTheDefaultReference) {
  Built b(test::Sample("ethyne"));
  SetOrbitalAxes(b.model, b.text, 1.0);
  // The sample may list a hydrogen first, so the carbon is looked up, and its first neighbour may
  // be either kind of atom.
  const int a = b.text.AtomSymbol(1) == "C " ? 1 : 2;
  const kit::Point3 A = b.Pos(a);
  const int n1 = b.model.Neighbours(a).front();
  const kit::Point3 u = Sub(b.Pos(n1), A);
  auto cross = [](kit::Point3 p, kit::Point3 q) {
    return kit::Point3{p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
  };
  auto far = [](kit::Point3 p) { return kit::Point3{1e4 * p.x, 1e4 * p.y, 1e4 * p.z}; };
  // The expected axis is rebuilt step by step from the default reference point (10, 10, 10). Each
  // cross product with u gives a direction square to the bond, and the factor 1e4 pushes the point
  // so far out that taking A off again hardly turns it. Two more products with u after the first
  // lead back to nearly the opposite of the first p1, so the sign of the result depends on the
  // number of steps.
  const kit::Point3 p1 = far(cross(u, Sub({10, 10, 10}, A)));
  const kit::Point3 p2 = far(cross(u, Sub(p1, A)));
  const kit::Point3 expected = cross(u, Sub(p2, A));
  const kit::Point3 got = FramePoint(b.model, a, kFrameP1);
  // The values are large because of the factors 1e4, so the tolerance is relative; the added 1e-9
  // covers a component that is 0.
  EXPECT_NEAR(got.x, expected.x, 1e-6 * std::fabs(expected.x) + 1e-9);
  EXPECT_NEAR(got.y, expected.y, 1e-6 * std::fabs(expected.y) + 1e-9);
  EXPECT_NEAR(got.z, expected.z, 1e-6 * std::fabs(expected.z) + 1e-9);
}

TEST(OrbitalAxes, ClassNineWithoutDoubleSubstituentFallsBackToClassSeven) {
  Built acid(test::Sample("phosphoric_acid"));
  ASSERT_EQ(acid.model.POrbitalCode[5], 9);  // the P=O oxygen
  SetOrbitalAxes(acid.model, acid.text, 1.0);
  // Each atom owns 28 numbers in the axes list and slot 0 is left unused, so atom 5 has entries
  // 140 to 167. They are copied now because the second SetOrbitalAxes writes over them.
  const std::vector<double> nine(acid.model.OrbitalAxes.begin() + 5 * 28,
                                 acid.model.OrbitalAxes.begin() + 6 * 28);
  // Running the same model again with code 7 gives the yardstick. Both runs should do the same
  // arithmetic, so the frames are compared exactly.
  acid.model.POrbitalCode[5] = 7;
  SetOrbitalAxes(acid.model, acid.text, 1.0);
  const std::vector<double> seven(acid.model.OrbitalAxes.begin() + 5 * 28,
                                  acid.model.OrbitalAxes.begin() + 6 * 28);
  EXPECT_EQ(nine, seven);
  EXPECT_EQ(acid.model.PLobeClass[5], 4);
}

TEST(OrbitalSearches, TwoBondedEndAtomsEndTheWalk) {
  Built b(WithBonds({{"N", 0, 0, 0}, {"N", 1.1, 0, 0}}, {{1, 2, 3}}));
  // With both atoms already marked as visited the search has nowhere left to go and must return 0,
  // which is no atom number, instead of walking back and forth along the bond.
  for (std::size_t j = 1; j <= 2; ++j) b.model.VisitFlags[j] = true;
  EXPECT_EQ(FindPlaneReference(b.model, b.text, 1.0, 1, 2), 0);
}

TEST(OrbitalLobes, PercentagesButtonsAndKinds) {
  Built b(test::Sample("benzene"));
  EXPECT_FALSE(b.Lobes(false, false));  // every percentage 0, both buttons up
  EXPECT_EQ(b.grid.LobeCount, 0);
  ASSERT_TRUE(b.Lobes(true, false));
  // Six carbons with four lobes each give 24; the hydrogens add none.
  EXPECT_EQ(b.grid.LobeCount, 24);  // four lobes on the one p axis of each carbon
  // The lobes of carbon 1 lie above and below the ring, 1.1 and 0.55 from it.
  const kit::Point3 c1 = b.Pos(1);
  const auto& l = b.model.OrbitalLobes;
  // Lobes 1 and 3 belong to the same p axis, one at the full distance and one at half of it with
  // 0.4 times the weight.
  EXPECT_NEAR(std::hypot(l[1].v[1] - c1.x, l[1].v[2] - c1.y, l[1].v[3] - c1.z), 1.1, 1e-5);
  EXPECT_NEAR(std::hypot(l[3].v[1] - c1.x, l[3].v[2] - c1.y, l[3].v[3] - c1.z), 0.55, 1e-5);
  const float q100 = l[1].v[0];
  EXPECT_FLOAT_EQ(l[3].v[0], 0.4f * q100);
  // An atom whose spx percentage alone is set shows its p lobes, not hybrids, with p up.
  SetColumns(b.text, 1, 58, " 50");
  ASSERT_TRUE(b.Lobes(false, false));
  EXPECT_EQ(b.grid.LobeCount, 4);
  // 200 % doubles L and the weight unit.
  SetColumns(b.text, 1, 55, "200");
  ASSERT_TRUE(b.Lobes(false, false));
  EXPECT_FLOAT_EQ(b.model.OrbitalLobes[1].v[0], 2 * q100);
  EXPECT_NEAR(std::hypot(b.model.OrbitalLobes[1].v[1] - c1.x, b.model.OrbitalLobes[1].v[2] - c1.y,
                         b.model.OrbitalLobes[1].v[3] - c1.z),
              2.2, 1e-5);
}

TEST(OrbitalLobes, ListGrowsPastTwelveAnAtom) {
  // Carbon dioxide with both buttons: more lobes than 12 n + 1 would hold is fine either way;
  // the list must hold every lobe the atoms need.
  Built b(test::Sample("caffeine"));
  ASSERT_TRUE(b.Lobes(true, true));
  // Slot 0 holds no lobe, so the list needs one entry more than the lobe count.
  EXPECT_GE(static_cast<int>(b.model.OrbitalLobes.size()), b.grid.LobeCount + 1);
}

// Counts the calls of the orbital refresh, so that a test can see that the progress display was
// opened with the right range and closed again.
struct Window : IOrbitalWindow {
  int shown = 0, steps = 0, hidden = 0, renders = 0, max = 0;
  void ShowProgress(int m) override {
    ++shown;
    max = m;
  }
  void StepProgress() override { ++steps; }
  void HideProgress() override { ++hidden; }
  void RenderScene() override { ++renders; }
};

TEST(OrbitalField, NodesValuesAndReadiness) {
  Built b(test::Sample("ethene"));
  TOrbitalGrid& g = b.grid;
  g.CellsPerSide = 20;  // a small grid keeps the test quick; the rules do not depend on it
  Window w;
  // The p button alone is down, so the field is built from p lobes.
  RefreshOrbitals(b.model, b.text, {1.0, true, false}, g, w);
  ASSERT_TRUE(g.OrbitalsReady);
  // The progress range is four steps for each cell along a side: 4 * 20 = 80.
  EXPECT_EQ(w.max, 80);
  EXPECT_EQ(w.hidden, 1);
  // Twenty cells have nodes 0 to 20, so node 10 is the middle and must be exactly 0, with no
  // rounding left from the steps. Index 0 has the positive end of z.
  const TGridNode& centre = g.Nodes[NodeIndex(10, 10, 10, 20)];
  EXPECT_EQ(centre.x, 0);
  EXPECT_EQ(centre.y, 0);
  EXPECT_EQ(centre.z, 0);
  EXPECT_FLOAT_EQ(g.Nodes[NodeIndex(0, 0, 0, 20)].z, static_cast<float>(g.HalfExtent));
  // The cube reaches 1.6 times past the larger of the lobe extent and the molecule radius, which
  // leaves a margin around the surface.
  EXPECT_NEAR(g.HalfExtent, std::max(g.LobeExtent, b.model.MoleculeRadius) * 1.6, 1e-12);
  // A node recomputed by hand in single precision.
  const TGridNode& node = g.Nodes[NodeIndex(3, 7, 12, 20)];
  // The sum has to run in float and in the order of the lobe numbers. Float addition depends on
  // the order, and the result is compared for exact equality.
  float value = 0;
  for (int l = 1; l <= g.LobeCount; ++l) {
    const kit::TSingle4& s = b.model.OrbitalLobes[static_cast<std::size_t>(l)];
    const float dx = node.x - s.v[1], dy = node.y - s.v[2], dz = node.z - s.v[3];
    value += s.v[0] * s.v[0] / (dx * dx + dy * dy + dz * dz);
  }
  EXPECT_EQ(node.value, value);
  const TGridNode& below = g.Nodes[NodeIndex(2, 7, 12, 20)];
  const TGridNode& above = g.Nodes[NodeIndex(4, 7, 12, 20)];
  // The normal is the value one node before minus the value one node after, not divided by the
  // distance. A face node lacks one of these neighbours and keeps 0.
  EXPECT_EQ(node.gx, below.value - above.value);
  EXPECT_EQ(g.Nodes[NodeIndex(0, 5, 5, 20)].gx, 0);  // faces keep a zero normal
  // Both buttons up: the toggle's refresh leaves the grid alone.
  g.OrbitalsReady = false;
  RefreshOrbitals(b.model, b.text, {1.0, false, false}, g, w);
  EXPECT_FALSE(g.OrbitalsReady);
}

TEST(OrbitalField, NodeOnALobeCentreIsInsideAndFinite) {
  kit::TSingle4 lobe;
  // The weight enters squared: at distance 0.5 the value is 0.25 / 0.25 = 1, the surface level. At
  // distance 0 the quotient would be infinite, so a fixed inside value stands in for it.
  lobe.v[0] = 0.5f;
  EXPECT_EQ(InverseSquareSum(&lobe, 1, 0, 0, 0), kInsideValue);
  EXPECT_FLOAT_EQ(InverseSquareSum(&lobe, 1, 0.5f, 0, 0), 1.0f);
  // A lobe without weight must add 0 even at its own centre, where 0 / 0 would give a NaN and
  // spoil the whole sum.
  lobe.v[0] = 0;
  EXPECT_EQ(InverseSquareSum(&lobe, 1, 0, 0, 0), 0);
}

TEST(OrbitalLobes, BadInputStopsWithTheAtomAndKeepsTheField) {
  Built b(test::Sample("ethene"));
  b.grid.CellsPerSide = 10;
  Window w;
  RefreshOrbitals(b.model, b.text, {1.0, true, false}, b.grid, w);
  // Lobe count and one node value are noted after a good refresh, as the state that the failed one
  // has to leave untouched.
  const int lobes = b.grid.LobeCount;
  const float value = b.grid.Nodes[NodeIndex(3, 3, 3, 10)].value;
  // A percentage that is no number. It belongs to atom 2, so atom 1 is read without trouble before
  // the error and a half-finished result would show.
  SetColumns(b.text, 2, 55, " x1");
  try {
    RefreshOrbitals(b.model, b.text, {1.0, true, false}, b.grid, w);
    FAIL() << "no error";
  } catch (const OrbitalError& e) {
    EXPECT_NE(std::string(e.what()).find("atom 2 (C)"), std::string::npos) << e.what();
  }
  EXPECT_EQ(b.grid.LobeCount, lobes);
  EXPECT_EQ(b.grid.Nodes[NodeIndex(3, 3, 3, 10)].value, value);
  // An axis point on the atom (a lone atom whose bond scan falls back to itself).
  Built lone(WithBonds({{"N", 0, 0, 0}}, {}));
  // The code is forced in the model, because a nitrogen without bonds has no neighbour to direct
  // an axis to. The missing direction must end in an OrbitalError and not in a division by a zero
  // length.
  lone.model.HybridCode[1] = 10;
  EXPECT_THROW(lone.Lobes(false, true), OrbitalError);
}

TEST(OrbitalDisplay, SavedWithBothTogglesReopensWithBoth) {
  struct Recorder : kit::IModelWindow {
    int calls = 0;
    bool p = false, spx = false;
    void ShowOrbitals(bool pd, bool sd) override {
      ++calls;
      p = pd;
      spx = sd;
    }
  } window;
  kit::MoleculeText text = test::Sample("benzene");
  text.SetPOrbitalDisplay(true);
  text.SetSpxOrbitalDisplay(true);
  // The trip through plain text drops whatever is held in memory alone, so the two settings must
  // really be in the saved lines.
  kit::MoleculeText reopened = kit::MoleculeText::FromText(text.ToText());
  kit::TMoleculeModel model;
  kit::ModelBuildContext context;
  context.showMessages = false;
  kit::BuildMoleculeModel(model, reopened, Table(), context, window);
  // One call has to carry both settings. With a call for each, the second could switch off what
  // the first had shown.
  EXPECT_EQ(window.calls, 1);
  EXPECT_TRUE(window.p && window.spx);
}

}  // namespace
}  // namespace zx::analysis
