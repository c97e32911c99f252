#include "analysiscore/StereoDescriptors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <numbers>

#include "StereoTestUtil.h"

namespace zx::analysis {
namespace {

using test::Atom;
using test::Bond;
using Labels = std::map<int, int>;

// A built molecule with its stereo results.
struct Built : test::Built {
  using test::Built::Built;
  Built(test::Built b) : test::Built(std::move(b)) {}
  static kit::MoleculeText Text(const std::vector<Atom>& atoms, const std::vector<Bond>& bonds) {
    return test::WithBonds(atoms, bonds);
  }
  const std::uint8_t* Record(int atom) { return StereoRecord(model, atom); }
  // Every flagged atom with its descriptor code.
  Labels Flagged() {
    Labels labels;
    for (int i = 1; i <= model.N(); ++i) {
      const auto s = static_cast<std::size_t>(i);
      if (model.StereoMarks[s]) labels[i] = Record(i)[0];
      EXPECT_EQ(model.StereoMarks[s], model.AtomMarks[s]) << "atom " << i;
    }
    return labels;
  }
  Labels RS() {
    RunRSDescriptors(model, text);
    return Flagged();
  }
  Labels EZ() {
    RunEZDescriptors(model, text);
    return Flagged();
  }
};

using test::Mirrored;

constexpr int R = kDescriptorR, S = kDescriptorS, Z = kDescriptorZ, E = kDescriptorE;

TEST(StereoRS, SampleMolecules) {
  const struct {
    const char* name;
    Labels expected;
  } cases[] = {
      {"bromochlorofluoromethane", {{2, R}}},
      {"L-alanine", {{2, S}}},
      {"R-2-butanol", {{2, R}}},
      {"ibuprofen", {{11, R}}},
      {"glucose", {{3, R}, {5, R}, {7, R}, {9, S}, {11, S}}},
      // Planar nitrogens (imidazole and amide) get no descriptor.
      {"caffeine", {}},
      {"paracetamol", {}},
      // Two equal methyl groups.
      {"dimethyl_sulfoxide", {}},
  };
  for (const auto& c : cases) {
    Built m(test::Sample(c.name));
    EXPECT_EQ(m.RS(), c.expected) << c.name;
    Labels mirror;
    for (const auto& [atom, code] : c.expected) mirror[atom] = code == R ? S : R;
    Built image(Mirrored(test::Sample(c.name)));
    EXPECT_EQ(image.RS(), mirror) << c.name << " mirrored";
  }
}

TEST(StereoRS, BranchesInFallingPriority) {
  Built m(test::Sample("bromochlorofluoromethane"));
  m.RS();
  const std::uint8_t* r = m.Record(2);
  EXPECT_EQ(std::vector<int>(r, r + 7), (std::vector<int>{R, 4, 3, 1, 5, 0, 0}));
}

TEST(StereoRS, DetailLabels) {
  using L = std::vector<std::pair<int, std::string>>;
  Built m(test::Sample("bromochlorofluoromethane"));
  m.RS();
  EXPECT_EQ(DetailLabels(m.model, 2, false), (L{{2, "R"}, {4, "1"}, {3, "2"}, {1, "3"}, {5, "4"}}));
  EXPECT_EQ(DetailLabels(m.model, 1, false), L{});
  // The imine's lone pair (255) shows nothing.
  Built imine({{"C", -1.4, 1.2, 0}, {"C", -0.65, 0, 0}, {"N", 0.65, 0, 0}, {"C", 1.4, -1.2, 0},
               {"H", -1.2, -0.95, 0}},
              {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {2, 5, 1}});
  imine.EZ();
  EXPECT_EQ(DetailLabels(imine.model, 3, true), (L{{1, "1"}, {5, "2"}, {4, "1"}, {2, "E"}, {3, "E"}}));
}

// A centre X with three substituents below it in a triangle at z = 0 and the centre at
// height h (with a fourth substituent straight above when given).
std::vector<Atom> Pyramid(const char* centre, double h, std::vector<const char*> around) {
  std::vector<Atom> atoms = {{centre, 0, 0, h}};
  for (std::size_t k = 0; k < 3; ++k) {
    const double t = 2 * std::numbers::pi * static_cast<double>(k) / 3;
    atoms.push_back({around[k], 1.4 * std::cos(t), 1.4 * std::sin(t), 0});
  }
  if (around.size() == 4) atoms.push_back({around[3], 0, 0, h + 1.1});
  return atoms;
}

TEST(StereoRS, Centres) {
  const std::vector<Bond> three = {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}};
  const std::vector<Bond> four = {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}};
  const struct {
    const char* what;
    std::vector<Atom> atoms;
    std::vector<Bond> bonds;
    bool labelled;
  } cases[] = {
      {"pyramidal N", Pyramid("N", 0.5, {"Cl", "F", "C"}), three, true},
      {"planar N", Pyramid("N", 0.05, {"Cl", "F", "C"}), three, false},
      {"CH2", Pyramid("C", 0.5, {"H", "F", "H", "Cl"}), four, false},
      {"C with a double bond", Pyramid("C", 0.5, {"Cl", "F", "O"}),
       {{1, 2, 1}, {1, 3, 1}, {1, 4, 2}}, false},
      {"sulfoxide", Pyramid("S", 0.5, {"O", "C", "Cl"}), {{1, 2, 2}, {1, 3, 1}, {1, 4, 1}}, true},
      {"sulfone", Pyramid("S", 0.5, {"O", "C", "Cl", "O"}),
       {{1, 2, 2}, {1, 3, 1}, {1, 4, 1}, {1, 5, 2}}, false},
      {"B is no candidate", Pyramid("B", 0.5, {"Cl", "F", "C"}), three, false},
  };
  for (const auto& c : cases) {
    Built m(c.atoms, c.bonds);
    const Labels labels = m.RS();
    EXPECT_EQ(labels.count(1) == 1, c.labelled) << c.what;
    if (!c.labelled) continue;
    // The lone pair is the lowest: three branches; the mirror image has the other letter.
    EXPECT_EQ(m.Record(1)[4], 0) << c.what;
    Built image(Mirrored(Built::Text(c.atoms, c.bonds)));
    EXPECT_EQ(image.RS().at(1), labels.at(1) == R ? S : R) << c.what;
  }
}

TEST(StereoRS, SenseFromTheDihedral) {
  // DihedralAngle below 0 gives R; a degenerate position gives nothing.
  Built m({{"C", 0, 0, 0}, {"Br", 1, 0, 0}, {"Cl", 0, 1, 0}, {"F", 0, 0, 1}, {"H", -1, -1, -1}},
          {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}});
  StereoWork work(m.model, m.text);
  const double d =
      kit::DihedralAngle(work.Position(2), work.Position(3), work.Position(4), work.Position(5));
  EXPECT_EQ(CentreSense(work, 1, {2, 3, 4, 5}), d < 0 ? R : S);
  EXPECT_EQ(CentreSense(work, 1, {2, 3, 4, 5}) == R ? S : R, CentreSense(work, 1, {3, 2, 4, 5}));
  EXPECT_EQ(CentreSense(work, 1, {2, 2, 4, 5}), 0);
  EXPECT_EQ(CentreSense(work, 1, {2, 3}), 0);
}

// Keys: atomic numbers in two digits, a double bond as two atoms, the E/Z form writing
// a double-bonded first neighbour as z + 1, z.
TEST(StereoKeys, PathKeysAndWalks) {
  EXPECT_EQ(StereoWork::TwoDigits(6), "06");
  EXPECT_EQ(StereoWork::TwoDigits(35), "35");
  EXPECT_EQ(StereoWork::TwoDigits(103), "10");
  // 1 C end, 2 C (=1), 3 isopropyl C with 4 and 5, 6 vinyl C =7.
  Built m({{"C", 0, 0, 0}, {"C", -1.3, 0, 0}, {"C", 0.8, 1.2, 0}, {"C", 0.2, 2.5, 0},
           {"C", 2.3, 1.2, 0}, {"C", 0.8, -1.2, 0}, {"C", 0.2, -2.4, 0}},
          {{1, 2, 2}, {1, 3, 1}, {3, 4, 1}, {3, 5, 1}, {1, 6, 1}, {6, 7, 2}});
  StereoWork work(m.model, m.text);
  EXPECT_TRUE(work.WalkBranch(3, 1));
  EXPECT_EQ(work.WalkList(), (std::vector<int>{3, 4, -4, 5, -5, -3}));
  EXPECT_EQ(work.MaximalPaths(), (std::vector<std::vector<int>>{{3, 4}, {3, 5}}));
  EXPECT_EQ(work.PathKey({3, 4}, 1, false), "06060606");
  EXPECT_EQ(work.PathKey({6, 7}, 1, false), "06060606");
  EXPECT_EQ(work.PathKey({6, 7}, 1, true), "06070606");
  // Beside atom 2, the path runs through the double bond and on.
  // Beside atom 2 the three paths key alike; the double bond counts as two atoms.
  EXPECT_EQ(work.BranchKeys(1, 2, false, false, 3),
            std::vector<std::string>(3, "06060606060606"));
  // Vinyl above isopropyl only in the E/Z form: the R/S form ties their greatest keys.
  EXPECT_EQ(work.BranchKeys(3, 1, false, false, 1), work.BranchKeys(6, 1, false, false, 1));
  EXPECT_GT(work.BranchKeys(6, 1, false, true, 1), work.BranchKeys(3, 1, false, true, 1));
  EXPECT_EQ(RankDoubleBondEnd(work, 1, 2, 3, false), (std::vector<int>{6, 3}));
}

// Branch keys are padded per rank and joined; equal neighbours mean no order.
TEST(StereoKeys, OrderBranches) {
  EXPECT_EQ(OrderBranches({1, 2, 3}, {{"06", "01", ""}, {"0606", "", ""}, {"08", "", ""}}),
            (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(OrderBranches({1, 2}, {{"06", "", ""}, {"0600", "", ""}}), std::vector<int>{});
  EXPECT_EQ(OrderBranches({1, 2}, {{"06", "01", ""}, {"06", "0101", ""}}),
            (std::vector<int>{2, 1}));
}

TEST(StereoKeys, BoundedWalkEntersADeadEndOnce) {
  // 1 beside 2; 2 to 3 and 4, both to 5; 5 to the tail 6.
  Built m({{"C", -1.5, 0, 0}, {"C", 0, 0, 0}, {"C", 1, 1, 0}, {"C", 1, -1, 0}, {"C", 2, 0, 0},
           {"C", 3.5, 0, 0}},
          {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}, {3, 5, 1}, {4, 5, 1}, {5, 6, 1}});
  StereoWork work(m.model, m.text);
  ASSERT_TRUE(work.WalkBranch(2, 1));
  EXPECT_EQ(work.WalkList(), (std::vector<int>{2, 3, 5, 4, -4, 6, -6, -5, -3, 4, 5, 3, -3, 6,
                                               -6, -5, -4, -2}));
  EXPECT_EQ(work.MaximalPaths(), (std::vector<std::vector<int>>{
                                     {2, 3, 5, 4}, {2, 3, 5, 6}, {2, 4, 5, 3}, {2, 4, 5, 6}}));
  work.WalkBranchBounded(2, 1);
  EXPECT_EQ(work.WalkList(),
            (std::vector<int>{2, 3, 5, 4, -4, 6, -6, -5, 5, -5, -3, 3, -3, -2}));
  EXPECT_EQ(work.MaximalPaths(), (std::vector<std::vector<int>>{{2, 3, 5, 4}, {2, 3, 5, 6}}));
}

// A honeycomb sheet of single bonds: the full walk of a branch passes its room.
TEST(StereoKeys, FusedPolycycleFallsBackToTheBoundedWalk) {
  Built m = test::Honeycomb(10, 9);
  const auto number = [](int x, int y) { return y * 10 + x + 1; };
  ASSERT_LT(m.model.N(), 100);
  StereoWork work(m.model, m.text);
  const std::size_t room = 10 * 90 * 90 + 1;
  EXPECT_FALSE(work.WalkBranch(number(4, 5), number(4, 4)));
  work.Walk(number(4, 5), number(4, 4), false);
  EXPECT_LE(work.WalkList().size(), room);
  EXPECT_FALSE(work.MaximalPaths().empty());
  m.RS();
  m.EZ();
}

// A regular ring of k carbons with a double bond 1=2 and a hydrogen outside each of them.
Built Ring(int k) {
  std::vector<Atom> atoms;
  std::vector<Bond> bonds;
  const double radius = 1.5 / (2 * std::sin(std::numbers::pi / k));
  for (int i = 0; i < k; ++i) {
    const double t = 2 * std::numbers::pi * i / k;
    atoms.push_back({"C", radius * std::cos(t), radius * std::sin(t), 0});
    bonds.push_back({i + 1, (i + 1) % k + 1, i == 0 ? 2 : 1});
  }
  for (int i = 0; i < 2; ++i) {
    const double t = 2 * std::numbers::pi * i / k;
    atoms.push_back({"H", (radius + 1) * std::cos(t), (radius + 1) * std::sin(t), 0});
    bonds.push_back({i + 1, k + i + 1, 1});
  }
  return Built(atoms, bonds);
}

TEST(StereoEZ, DoubleBonds) {
  // 2-butene: 1 C=2 C with methyls 3 (on 1) and 4 (on 2), hydrogens 5 and 6.
  const auto butene = [](double methylY) {
    return Built({{"C", -0.67, 0, 0}, {"C", 0.67, 0, 0}, {"C", -1.4, 1.2, 0},
                  {"C", 1.4, methylY, 0}, {"H", -1.2, -0.95, 0}, {"H", 1.2, -methylY * 0.8, 0}},
                 {{1, 2, 2}, {1, 3, 1}, {2, 4, 1}, {1, 5, 1}, {2, 6, 1}});
  };
  Built trans2 = butene(-1.2), cis2 = butene(1.2);
  EXPECT_EQ(trans2.EZ(), (Labels{{1, E}, {2, E}}));
  const std::uint8_t* r = trans2.Record(2);
  EXPECT_EQ(std::vector<int>(r, r + 7), (std::vector<int>{E, 3, 5, 4, 6, 1, 2}));
  EXPECT_EQ(cis2.EZ(), (Labels{{1, Z}, {2, Z}}));

  Built cis(test::Sample("cis-dichloroethene")), trans(test::Sample("trans-dichloroethene"));
  const Labels cisLabels = cis.EZ(), transLabels = trans.EZ();
  ASSERT_EQ(cisLabels.size(), 2u);
  ASSERT_EQ(transLabels.size(), 2u);
  for (const auto& [atom, code] : cisLabels) EXPECT_EQ(code, Z) << atom;
  for (const auto& [atom, code] : transLabels) EXPECT_EQ(code, E) << atom;

  // =CH2: propene 1 C=2 C(H2), methyl 3 on 1.
  Built propene({{"C", 0, 0, 0}, {"C", 1.3, 0, 0}, {"C", -0.7, 1.2, 0}, {"H", -0.6, -0.9, 0},
                 {"H", 1.9, 0.9, 0}, {"H", 1.9, -0.9, 0}},
                {{1, 2, 2}, {1, 3, 1}, {1, 4, 1}, {2, 5, 1}, {2, 6, 1}});
  EXPECT_EQ(propene.EZ(), Labels{});
  // Penta-2,3-diene: 2=3=4 is cumulated.
  Built diene({{"C", -2.5, 1, 0}, {"C", -1.3, 0, 0}, {"C", 0, 0, 0}, {"C", 1.3, 0, 0},
               {"C", 2.5, 0, 1}, {"H", -1.3, -1, 0}, {"H", 1.3, 0, -1}},
              {{1, 2, 1}, {2, 3, 2}, {3, 4, 2}, {4, 5, 1}, {2, 6, 1}, {4, 7, 1}});
  EXPECT_EQ(diene.EZ(), Labels{});
  // The imine CH3-CH=N-CH3, E: the nitrogen's methyl against its lone pair.
  Built imine({{"C", -1.4, 1.2, 0}, {"C", -0.65, 0, 0}, {"N", 0.65, 0, 0}, {"C", 1.4, -1.2, 0},
               {"H", -1.2, -0.95, 0}},
              {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {2, 5, 1}});
  EXPECT_EQ(imine.EZ(), (Labels{{2, E}, {3, E}}));
  r = imine.Record(3);
  EXPECT_EQ(std::vector<int>(r, r + 7), (std::vector<int>{E, 1, 5, 4, kNoSubstituent, 2, 3}));
}

TEST(StereoEZ, RingsUpToSevenAtomsHaveNone) {
  for (int k = 3; k <= 9; ++k) {
    Built ring = Ring(k);
    EXPECT_EQ(ring.EZ(), k <= 7 ? Labels{} : (Labels{{1, Z}, {2, Z}})) << k;
  }
  Built eight = Ring(8);
  StereoWork work(eight.model, eight.text);
  std::vector<bool> flags(12, false);
  FlagSmallRings(work, flags);
  EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 0);
  Built six = Ring(6);
  StereoWork sixWork(six.model, six.text);
  flags.assign(10, false);
  FlagSmallRings(sixWork, flags);
  EXPECT_EQ(flags, (std::vector<bool>{false, true, true, true, true, true, true, false, false,
                                      false}));
}

TEST(StereoEZ, ProgressRunsToTheAtomCount) {
  struct Progress : IStereoProgress {
    int max = -1, last = -1, renders = 0;
    void SetProgressMax(int m) override { max = m; }
    void SetProgress(int p) override { last = p; }
    void RenderScene() override { ++renders; }
  } ez, rs;
  Built m(test::Sample("R-2-butanol"));
  RunEZDescriptors(m.model, m.text, &ez);
  RunRSDescriptors(m.model, m.text, &rs);
  const int n = m.model.N();
  EXPECT_EQ(ez.max, n);
  EXPECT_EQ(ez.last, n);
  EXPECT_EQ(ez.renders, n);
  EXPECT_EQ(rs.max, static_cast<int>(std::lround(1.5 * n)));
  EXPECT_EQ(rs.renders, n);
}

}  // namespace
}  // namespace zx::analysis
