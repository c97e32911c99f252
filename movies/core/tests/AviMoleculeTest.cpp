#include "movies/AviMolecule.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "movies/ZMatrixByBonds.h"
#include "platform/ScriptedMessages.h"
#include "viewerkit/MoleculeText.h"

namespace zx::movies {
namespace {

struct Atom {
  const char* symbol;
  double x, y, z;
  char charge = '0';
};
struct Bond {
  int a, b, code = 1;
};

// A molfile text; `flags` goes into columns 19-24 of the counts line, `tail` after "M  END".
kit::MoleculeText Mol(const std::vector<Atom>& atoms, const std::vector<Bond>& bonds,
                      const std::string& flags = "  0  0", const std::vector<std::string>& tail = {}) {
  std::vector<std::string> l = {"name", "  header", ""};
  char buf[128];
  // The flags must be six characters long, or the fields after them leave their columns.
  std::snprintf(buf, sizeof buf, "%3d%3d  0  0  0  0%s  0  0  0  1 V2000", static_cast<int>(atoms.size()),
                static_cast<int>(bonds.size()), flags.c_str());
  l.emplace_back(buf);
  for (const Atom& a : atoms) {
    // Coordinates keep four decimals, so the model sees rounded values. An atom line comes out 69
    // characters long.
    std::snprintf(buf, sizeof buf, "%10.4f%10.4f%10.4f %-2s  0  %c  0  0  0  0  0  0  0  0  0  0", a.x, a.y,
                  a.z, a.symbol, a.charge);
    l.emplace_back(buf);
  }
  for (const Bond& b : bonds) {
    std::snprintf(buf, sizeof buf, "%3d%3d%3d  0  0  0  0", b.a, b.b, b.code);
    l.emplace_back(buf);
  }
  l.emplace_back("M  END");
  for (const auto& t : tail) l.push_back(t);
  return kit::MoleculeText(l);
}

const kit::ElementTable& Table() {
  // Loaded on first use and shared by the tests, so the file is read once per run.
  static const kit::ElementTable t = kit::ElementTable::Load(
      std::string(ZX_SOURCE_ROOT) + "/install/PeriodicTable.txt", kit::TableForm::Unchanged);
  return t;
}

// Stands in for the viewer window and records what it was told. The counter tells a call with both
// buttons up from no call at all.
class RecordingWindow : public kit::IModelWindow {
 public:
  int shown = 0;
  bool p = false, spx = false;
  bool orbitalButtons = false;
  void ShowOrbitals(bool pDown, bool spxDown) override {
    ++shown;
    p = pDown;
    spx = spxDown;
  }
  void EnableModelTools(const kit::ModelToolState& s) override { orbitalButtons = s.orbitalButtons; }
};

// Everything one preparation produced, kept together so that a test can look at the model, the
// text and the boxes after the call.
struct Prepared {
  bool ok = false;
  kit::TMoleculeModel model;
  kit::MoleculeText text;
  kit::ModelBuildContext context;
  RecordingWindow window;
  std::vector<std::string> boxes;
};

Prepared Prepare(kit::MoleculeText text, AviBuild build = AviBuild::Rotation) {
  // Must exist before PrepareAviMolecule runs, since the boxes are read from it afterwards.
  ScriptedMessages msgs;
  Prepared r;
  r.text = std::move(text);
  r.context.source = "m.mol";
  r.context.stamp = "19.12.2026 12:00:00";
  r.ok = PrepareAviMolecule(r.model, r.text, Table(), r.context, r.window, build);
  r.boxes = msgs.texts();
  return r;
}

// Benzene with code-4 ring bonds and its hydrogens.
kit::MoleculeText Benzene() {
  std::vector<Atom> atoms;
  std::vector<Bond> bonds;
  const double pi = 3.141592653589793;
  // The corners are 60 degrees apart. Carbon at 1.39 and hydrogen at 2.47 on the same ray make a
  // C-H length of 1.08.
  for (int k = 0; k < 6; ++k)
    atoms.push_back({"C", 1.39 * std::cos(k * pi / 3), 1.39 * std::sin(k * pi / 3), 0});
  for (int k = 0; k < 6; ++k)
    atoms.push_back({"H", 2.47 * std::cos(k * pi / 3), 2.47 * std::sin(k * pi / 3), 0});
  // k % 6 + 1 closes the ring: carbon 6 is bonded to carbon 1.
  for (int k = 1; k <= 6; ++k) bonds.push_back({k, k % 6 + 1, 4});
  for (int k = 1; k <= 6; ++k) bonds.push_back({k, k + 6, 1});
  return Mol(atoms, bonds);
}

// C60 as the truncated icosahedron: the even permutations of (0, ±1, ±3f), (±1, ±(2 + f), ±2f)
// and (±f, ±2, ±(2f + 1)), edge 2, scaled to 1.4; every edge a single bond.
kit::MoleculeText Fullerene() {
  const double f = (1 + std::sqrt(5.0)) / 2;
  const std::array<std::array<double, 3>, 3> bases = {{{0, 1, 3 * f}, {1, 2 + f, 2 * f}, {f, 2, 2 * f + 1}}};
  std::vector<std::array<double, 3>> pts;
  for (const auto& b : bases)
    for (int s = 0; s < 8; ++s) {
      // The three bits of s choose the signs. Flipping the sign of 0 gives the same point again,
      // so the first base yields 12 points and the other two 24 each, 60 in all.
      std::array<double, 3> v = {b[0] * ((s & 1) ? -1 : 1), b[1] * ((s & 2) ? -1 : 1), b[2] * ((s & 4) ? -1 : 1)};
      for (int r = 0; r < 3; ++r) {
        // The three cyclic shifts are the even permutations. The factor 0.7 brings the edge from 2
        // to 1.4.
        const std::array<double, 3> p = {v[r % 3] * 0.7, v[(r + 1) % 3] * 0.7, v[(r + 2) % 3] * 0.7};
        bool seen = false;
        for (const auto& q : pts)
          seen = seen || (std::fabs(q[0] - p[0]) + std::fabs(q[1] - p[1]) + std::fabs(q[2] - p[2]) < 1e-6);
        if (!seen) pts.push_back(p);
      }
    }
  std::vector<Atom> atoms;
  for (const auto& p : pts) atoms.push_back({"C", p[0], p[1], p[2]});
  std::vector<Bond> bonds;
  for (std::size_t i = 0; i < pts.size(); ++i)
    for (std::size_t j = i + 1; j < pts.size(); ++j) {
      const double d = std::hypot(pts[i][0] - pts[j][0], pts[i][1] - pts[j][1], pts[i][2] - pts[j][2]);
      // Atoms that are not neighbours lie well beyond 1.4, so the small tolerance picks out just
      // the edges.
      if (std::fabs(d - 1.4) < 0.01) bonds.push_back({static_cast<int>(i) + 1, static_cast<int>(j) + 1});
    }
  return Mol(atoms, bonds);
}

const std::vector<Atom> kWater = {{"O", 0, 0, 0.1173}, {"H", 0, 0.7572, -0.4692}, {"H", 0, -0.7572, -0.4692}};

TEST(AviMolecule, ClassesAndCounts) {
  struct Case {
    const char* name;
    kit::MoleculeText text;
    int atom;
    int p, spx;
    int hydrogenCount;
  };
  // After the text come the atom to look at, its expected p and spx codes and the hydrogen count.
  // CO2 has no hydrogen and still expects 1, while C60 expects 0. The angle 0.1396 is 8 degrees in
  // radians.
  const Case cases[] = {
      {"CO2, straight carbon", Mol({{"O", -1.16, 0, 0}, {"C", 0, 0, 0}, {"O", 1.16, 0, 0}}, {{1, 2, 2}, {2, 3, 2}}),
       2, 2, 0, 1},
      // 8 degrees from straight: bent for the AVI creators (5), straight for the viewer (10).
      {"CO2 bent by 8 degrees",
       Mol({{"O", -1.16, 0, 0}, {"C", 0, 0, 0}, {"O", 1.16 * std::cos(0.1396), 1.16 * std::sin(0.1396), 0}},
           {{1, 2, 2}, {2, 3, 2}}),
       2, 0, 3, 1},
      {"water", Mol(kWater, {{1, 2}, {1, 3}}), 1, 0, 3, 1},
      // Six carbons: the hydrogen rule sets the count to 1, not to the six hydrogens.
      {"benzene", Benzene(), 1, 1, 0, 1},
      {"C60 without hydrogens", Fullerene(), 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    const Prepared r = Prepare(c.text);
    // The first box, if there is one, is added to the failure text because it holds the reason for
    // the refusal.
    ASSERT_TRUE(r.ok) << c.name << ": " << (r.boxes.empty() ? "" : r.boxes[0]);
    const std::size_t a = static_cast<std::size_t>(c.atom);
    EXPECT_EQ(r.model.POrbitalCode[a], c.p) << c.name;
    EXPECT_EQ(r.model.HybridCode[a], c.spx) << c.name;
    EXPECT_EQ(r.model.PLobeClass[a], c.p) << c.name;
    EXPECT_EQ(r.model.HydrogenCount, c.hydrogenCount) << c.name;
    // The orbital buttons follow the count, so C60 is the case that must leave them off.
    EXPECT_EQ(r.window.orbitalButtons, c.hydrogenCount > 0) << c.name;
  }
}

TEST(AviMolecule, FullereneHasSixtyAtomsOfThreeBonds) {
  const Prepared r = Prepare(Fullerene());
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.model.AtomCount, 60);
  EXPECT_EQ(r.model.BondCount, 90);
  // Sixty atoms with three bonds each, every bond shared by two atoms, give the 90 bonds expected
  // above.
  for (int i = 1; i <= 60; ++i) EXPECT_EQ(r.model.Neighbours(i).size(), 3u);
}

TEST(AviMolecule, BenzeneGivesOneRing) {
  const Prepared r = Prepare(Benzene());
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.model.RingsFound);
  // Asserted before the ring is read, because entry 1 exists only if one was found.
  ASSERT_EQ(r.model.AromaticRings.count, 1);
  EXPECT_DOUBLE_EQ(r.model.AromaticRings[1].radius, 0.75);
  for (int i = 1; i <= 6; ++i) EXPECT_TRUE(r.model.InAromaticRing[static_cast<std::size_t>(i)]);
  // Atoms 7 to 12 are the hydrogens, which lie outside the ring.
  for (int i = 7; i <= 12; ++i) EXPECT_FALSE(r.model.InAromaticRing[static_cast<std::size_t>(i)]);
  // The movie build counts only: no ring, no classes.
  const Prepared movie = Prepare(Benzene(), AviBuild::Movie);
  ASSERT_TRUE(movie.ok);
  EXPECT_EQ(movie.model.AromaticRings.count, 0);
  EXPECT_EQ(movie.model.POrbitalCode[1], 0);
  // The same count as in the rotation build, so counting does not depend on the classes.
  EXPECT_EQ(movie.model.HydrogenCount, 1);
}

TEST(AviMolecule, ValenceWarnings) {
  struct Case {
    const char* name;
    kit::MoleculeText text;
    std::vector<std::string> boxes;
    int atom, p;
  };
  // The two code-99 bonds in a case switch on crystal mode. There chlorine passes with four
  // neighbours, while outside it two already give a warning.
  const Case cases[] = {
      {"lone fluorine", Mol({{"F", 0, 0, 0}}, {}), {"Valence at F is not right"}, 1, 7},
      {"lone lithium", Mol({{"Li", 0, 0, 0}}, {}), {}, 1, 0},
      {"hydrogen with three neighbours in crystal mode",
       Mol({{"H", 0, 0, 0}, {"C", 1, 0, 0}, {"C", 0, 1, 0}, {"C", 0, 0, 1}},
           {{1, 2}, {1, 3}, {1, 4}, {2, 3, 99}, {3, 4, 99}}),
       {"Valence at H is not right"}, 1, 0},
      {"chlorine with four neighbours in crystal mode",
       Mol({{"Cl", 0, 0, 0}, {"Na", 2, 0, 0}, {"Na", -2, 0, 0}, {"Na", 0, 2, 0}, {"Na", 0, -2, 0}},
           {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 4, 99}, {3, 5, 99}}),
       {}, 1, 7},
      {"chlorine with two neighbours",
       Mol({{"Cl", 0, 0, 0}, {"C", 1.8, 0, 0}, {"C", 0, 1.8, 0}}, {{1, 2}, {1, 3}}),
       {"Valence at Cl is not right"}, 1, 1},
  };
  for (const Case& c : cases) {
    const Prepared r = Prepare(c.text);
    // A valence warning shows a box but does not refuse the molecule.
    ASSERT_TRUE(r.ok) << c.name;
    EXPECT_EQ(r.boxes, c.boxes) << c.name;
    EXPECT_EQ(r.model.POrbitalCode[static_cast<std::size_t>(c.atom)], c.p) << c.name;
  }
}

TEST(AviMolecule, CrystalModeSkipsTheRingSearch) {
  kit::MoleculeText t = Benzene();
  // Two code-99 edges between the hydrogens.
  std::vector<std::string> lines = t.lines();
  // The counts line must grow from 12 to 14 bonds along with the two lines inserted below, or they
  // would not be read as bonds.
  lines[3] = " 12 14" + lines[3].substr(6);
  // Four lines before the atoms, 12 atoms and 12 bonds put the insertion at index 28, just before
  // "M  END".
  lines.insert(lines.begin() + 4 + 12 + 12, {"  7  8 99  0  0  0  0", "  9 10 99  0  0  0  0"});
  const Prepared r = Prepare(kit::MoleculeText(lines));
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.model.CrystalMode);
  // The same benzene without these edges does give a ring, so the extra lines are what stops the
  // search.
  EXPECT_FALSE(r.model.RingsFound);
  EXPECT_FALSE(r.model.InAromaticRing[1]);
}

TEST(AviMolecule, DuplicateBondIsRepairedAndTheMoviesBlockKept) {
  const std::vector<std::string> block = {"MoviesBlock", "  1", "END MoviesBlock"};
  // Atoms 1 and 2 are listed twice, with codes 1 and 2. The first entry is the one that stays.
  const Prepared r = Prepare(Mol(kWater, {{1, 2, 1}, {1, 2, 2}, {1, 3}}, "  0  0", block));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.model.BondCount, 2);
  // The counts line must follow the repair, since readers find the end of the bond lines by it.
  EXPECT_EQ(r.text.Line(3).substr(0, 6), "  3  2");
  EXPECT_EQ(r.text.Line(7), "  1  2  1  0  0  0  0");
  EXPECT_EQ(r.text.Line(8), "  1  3  1  0  0  0  0");
  EXPECT_EQ(r.text.Line(9), "M  END");
  const auto& l = r.text.lines();
  ASSERT_GE(l.size(), 13u);
  // The three block lines must follow "M  END" unchanged and in order.
  EXPECT_EQ(std::vector<std::string>(l.begin() + 10, l.begin() + 13), block);
  EXPECT_TRUE(r.context.saveOffered);
}

TEST(AviMolecule, CodeSevenPairsAreNoDuplicates) {
  const Prepared r = Prepare(Mol(kWater, {{1, 2, 7}, {1, 2, 7}, {1, 3}}));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.model.BondCount, 3);
  EXPECT_FALSE(r.context.saveOffered);
  // The pair stays listed twice in the count of 3, yet the model reports no bond between the two
  // atoms.
  EXPECT_EQ(r.model.Bond(1, 2), 0);
}

TEST(AviMolecule, CountsLineOrbitalFlags) {
  struct Case {
    const char* flags;
    int shown;
    bool p, spx;
  };
  // The first flag stands for p and the second for spx. With both at 0 the window is not called at
  // all.
  const Case cases[] = {{"  0  0", 0, false, false}, {"  1  1", 1, true, true}, {"  0  1", 1, false, true},
                        {"  1  0", 1, true, false}};
  for (const Case& c : cases) {
    const Prepared r = Prepare(Mol(kWater, {{1, 2}, {1, 3}}, c.flags));
    ASSERT_TRUE(r.ok) << c.flags;
    EXPECT_EQ(r.window.shown, c.shown) << c.flags;
    EXPECT_EQ(r.window.p, c.p) << c.flags;
    EXPECT_EQ(r.window.spx, c.spx) << c.flags;
  }
}

TEST(AviMolecule, AtomLinesKeepColumns31To70) {
  kit::MoleculeText t = Mol(kWater, {{1, 2}, {1, 3}});
  std::vector<std::string> lines = t.lines();
  // The line grows from 69 to 76 characters. Cut at 70 it keeps one of the added blanks and loses
  // the word.
  lines[4] += "  EXTRA";
  const Prepared r = Prepare(kit::MoleculeText(lines));
  ASSERT_TRUE(r.ok);
  const std::string l(r.text.Line(4));
  EXPECT_EQ(l.size(), 70u);
  // The coordinates in the first 30 columns are left out of the comparison; the rest must be
  // unchanged.
  EXPECT_EQ(l.substr(30), lines[4].substr(30, 40));
  EXPECT_EQ(l.find("EXTRA"), std::string::npos);
}

TEST(AviMolecule, ZMatrixFollowsTheBonds) {
  // A bent chain 1-2-3-4 numbered so that atom 4 is bonded to 3.
  const Prepared r = Prepare(Mol({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}, {"C", 2.0, 1.4, 0}, {"C", 3.5, 1.5, 0.6}},
                                 {{1, 2}, {2, 3}, {3, 4}}));
  ASSERT_TRUE(r.ok);
  // Atom 4 is in row 7 and goes back along the chain over atoms 3, 2 and 1, which are rows 6, 5
  // and 4.
  EXPECT_EQ(r.model.RefAtomA[7], 6);
  EXPECT_EQ(r.model.RefAtomB[7], 5);
  EXPECT_EQ(r.model.RefAtomC[7], 4);
}

TEST(AviMolecule, RefusesBadTextsBeforeIndexing) {
  struct Case {
    const char* name;
    kit::MoleculeText text;
    const char* line;
  };
  std::vector<std::string> noNumber = Mol(kWater, {{1, 2}, {1, 3}}).lines();
  noNumber[5].replace(0, 10, "      abcd");
  const Case cases[] = {
      {"bond atom beyond n", Mol(kWater, {{1, 2}, {1, 4}}), "line 9"},
      {"bond atom 0", Mol(kWater, {{0, 2}, {1, 3}}), "line 8"},
      {"coordinate no number", kit::MoleculeText(noNumber), "line 6"},
  };
  for (const Case& c : cases) {
    const Prepared r = Prepare(c.text);
    EXPECT_FALSE(r.ok) << c.name;
    // One bad text gives one box, which must name both the source and the line.
    ASSERT_EQ(r.boxes.size(), 1u) << c.name;
    EXPECT_NE(r.boxes[0].find("m.mol"), std::string::npos) << r.boxes[0];
    EXPECT_NE(r.boxes[0].find(c.line), std::string::npos) << r.boxes[0];
    // A refused text must leave the model empty, not partly filled.
    EXPECT_EQ(r.model.AtomCount, 0) << c.name;
    EXPECT_TRUE(r.model.BondMatrix.empty()) << c.name;
  }
}

}  // namespace
}  // namespace zx::movies
