/*
 * Checks point group detection from molecule text to group name, on sample files, on molecules
 * written out here and on orbits generated from symmetry operations. Loaded parses a text into its
 * own state and recording window; Find then runs the detection, which also moves the molecule in
 * the state into the standard frame with the main axis along y. The sample test therefore compares
 * the state after Find with the untouched file. The last two tests go through RunBatchModes
 * instead and look at its result. Atom numbers in the molecule text and in Bond start at 1.
 */
#include "vibrations/PointGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "VibrationTestUtil.h"
#include "vibrations/BatchModes.h"

namespace zx::vibrations {
namespace {

using test::Atom;
using test::Bond;
using test::Recorder;

constexpr double kRad = std::numbers::pi / 180;

std::vector<Atom> AtomsOf(const kit::MoleculeText& text) {
  std::vector<Atom> atoms;
  for (int i = 1; i <= text.AtomCount(); ++i) {
    const kit::AtomXyz p = text.AtomCoords(i);
    std::string symbol = text.AtomSymbol(i);
    symbol.erase(std::remove(symbol.begin(), symbol.end(), ' '), symbol.end());
    atoms.push_back({symbol, p.x, p.y, p.z});
  }
  return atoms;
}
std::vector<Bond> BondsOf(const kit::MoleculeText& text) {
  std::vector<Bond> bonds;
  for (int k = 1; k <= text.BondCount(); ++k) {
    const kit::BondRecord b = text.Bond(k);
    bonds.push_back({b.first, b.second, b.code});
  }
  return bonds;
}

// Turned about three axes and moved.
std::vector<Atom> Turned(std::vector<Atom> atoms) {
  // The turns run about x, then y, then z. The last one needs the old x for both results, so x2 is
  // kept apart, and x is computed while y still has its old value. Turns and a shift keep all
  // distances, so the point group cannot change.
  const double a = 37 * kRad, b = -71 * kRad, c = 113 * kRad;
  for (Atom& p : atoms) {
    double x = p.x, y = p.y * std::cos(a) - p.z * std::sin(a), z = p.y * std::sin(a) + p.z * std::cos(a);
    const double x2 = x * std::cos(b) + z * std::sin(b), z2 = -x * std::sin(b) + z * std::cos(b);
    x = x2 * std::cos(c) - y * std::sin(c);
    y = x2 * std::sin(c) + y * std::cos(c);
    p = {p.symbol, x + 3.25, y - 1.5, z2 + 0.75};
  }
  return atoms;
}
// The atoms in reverse order, the bonds renumbered with them.
void Renumber(std::vector<Atom>& atoms, std::vector<Bond>& bonds) {
  const int n = static_cast<int>(atoms.size());
  std::reverse(atoms.begin(), atoms.end());
  // Reversal sends atom i to n + 1 - i: with n = 3 the bond 1-2 becomes 3-2. Without this the
  // bonds would join different atoms.
  for (Bond& b : bonds) b = {n + 1 - b.a, n + 1 - b.b, b.code};
}

struct Loaded {
  TVibrationState state = test::NewState();
  Recorder window;
  explicit Loaded(const kit::MoleculeText& text) {
    state.Paths = {std::string(ZX_TEST_TMP) + "/", test::InstallFolder(), "Results", ""};
    state.Molecule = text;
    // The initialiser of ok runs before this body, so the parse result stands. The tests assert it
    // before they call Find.
    ok = ParseMoleculeText(state, window, "t.mol", "1.1.2026 0:00:00");
  }
  bool ok = false;
  // The search runs once per molecule, so each search needs a new Loaded. The name is read from
  // the state, not from the return value.
  std::string Find() {
    FindPointGroup(state, window, "1.1.2026 0:00:00");
    return state.PointGroup.Joined();
  }
};

// Every atom turned by the operation (row vectors) meets an atom of its element within 0.1 (the samples are not ideal).
bool Holds(const std::vector<Atom>& atoms, const double m[3][3]) {
  for (const Atom& a : atoms) {
    const double x = a.x * m[0][0] + a.y * m[1][0] + a.z * m[2][0];
    const double y = a.x * m[0][1] + a.y * m[1][1] + a.z * m[2][1];
    const double z = a.x * m[0][2] + a.y * m[1][2] + a.z * m[2][2];
    // It is enough to meet some atom. Two atoms can share a partner only if they lie less than 0.2
    // apart, since both images would be within 0.1 of it and a turn keeps distances.
    const bool met = std::any_of(atoms.begin(), atoms.end(), [&](const Atom& b) {
      return b.symbol == a.symbol && std::hypot(b.x - x, b.y - y, b.z - z) < 0.1;
    });
    if (!met) return false;
  }
  return true;
}
bool TurnAboutYHolds(const std::vector<Atom>& atoms, int order) {
  // The axis runs through the origin, so the frame must be centred on it. Order 2 gives 180
  // degrees and takes (x, z) to (-x, -z); callers pass orders above 0.
  const double t = 360.0 / order * kRad;
  const double m[3][3] = {{std::cos(t), 0, -std::sin(t)}, {0, 1, 0}, {std::sin(t), 0, std::cos(t)}};
  return Holds(atoms, m);
}

// yOrder describes the y axis alone and need not be the highest order of the group: methane has
// threefold axes but lists 2.
struct SampleCase {
  const char* name;
  const char* group;
  int yOrder;  // a rotation about y by 360 / yOrder holds; 0: not checked; -1: on the y axis
};
const SampleCase kSamples[] = {
    {"water", "C2v", 2},           {"formaldehyde", "C2v", 2},        {"ammonia", "C3v", 3},
    {"methane", "Td", 2},          {"sulfur_hexafluoride", "Oh", 4},  {"boron_trifluoride", "D3h", 3},
    {"carbon_dioxide", "Dooh", -1}, {"ethyne", "Dooh", -1},           {"hydrogen_cyanide", "Coov", -1},
    {"ethene", "D2h", 2},          {"naphthalene", "D2h", 2},         {"benzene", "D6h", 6},
    {"ethane", "D3d", 3},          {"allene", "D2d", 2},              {"hydrogen_peroxide", "C2", 2},
    {"bromochlorofluoromethane", "NoSym", 0}, {"trans-dichloroethene", "C2h", 2}, {"cubane", "Oh", 4},
};

TEST(VibrationPointGroup, SampleMoleculesInTheirStandardFrame) {
  for (const SampleCase& c : kSamples) {
    SCOPED_TRACE(c.name);
    const kit::MoleculeText file = kit::MoleculeText::FromText(kit::ReadWholeFile(test::SamplePath(c.name)));
    Loaded l(file);
    ASSERT_TRUE(l.ok);
    const bool linear = l.state.IsLinear();
    EXPECT_EQ(l.Find(), c.group);
    const int n = file.AtomCount();
    // Water has 9 - 6 = 3 vibrations; linear carbon dioxide loses only two rotations and has 9 - 5
    // = 4.
    EXPECT_EQ(l.state.VibrationCount, 3 * n - (linear ? 5 : 6));
    EXPECT_EQ(linear, c.yOrder == -1);
    EXPECT_EQ(l.state.SpinMax[15], 3 * n);
    EXPECT_EQ(l.state.CharacterTable.Loaded(), std::string(c.group) != "NoSym");
    if (l.state.CharacterTable.Loaded()) {
      EXPECT_EQ(l.state.CharacterTable.Size(), FindGroupDescription(c.group)->Irreps.size());
    }
    // Every distance kept; the main axis along y.
    const std::vector<Atom> frame = AtomsOf(l.state.Molecule);
    // Distances do not depend on the frame, so they can be compared with the file although Find
    // has changed the coordinates.
    for (int i = 1; i <= n; ++i)
      for (int j = i + 1; j <= n; ++j)
        ASSERT_NEAR(kit::AtomDistance(l.state.Molecule, i, j), kit::AtomDistance(file, i, j), 1e-3) << i << "-" << j;
    if (c.yOrder > 0) {
      EXPECT_TRUE(TurnAboutYHolds(frame, c.yOrder));
    }
    for (const Atom& a : frame)
      if (c.yOrder < 0) {
        EXPECT_NEAR(a.x, 0, 1e-3);
        EXPECT_NEAR(a.z, 0, 1e-3);
      }
    // The state follows the frame: positions, rays and the saved molecule.
    for (int i = 1; i <= n; ++i) {
      const kit::AtomXyz p = l.state.Molecule.AtomCoords(i);
      EXPECT_NEAR(l.state.CentreRayPoints[static_cast<std::size_t>(i)].y, p.y, 1e-4);
      // Atom i stands at i + 3 in Model.Coords but at i in CentreRayPoints, so atom 1 is read from
      // 4 and 1.
      EXPECT_NEAR(l.state.Model.Coords[static_cast<std::size_t>(i) + 3].x, p.x, 1e-4);
    }
    EXPECT_TRUE(l.state.SymmetryDone);
    EXPECT_FALSE(FindPointGroup(l.state, l.window)) << "runs once per molecule";
  }
}

TEST(VibrationPointGroup, TurnedMovedAndRenumberedCopiesAgree) {
  for (const SampleCase& c : kSamples) {
    SCOPED_TRACE(c.name);
    const kit::MoleculeText file = kit::MoleculeText::FromText(kit::ReadWholeFile(test::SamplePath(c.name)));
    std::vector<Atom> atoms = Turned(AtomsOf(file));
    std::vector<Bond> bonds = BondsOf(file);
    Loaded turned(test::FromAtoms(atoms, bonds));
    ASSERT_TRUE(turned.ok);
    EXPECT_EQ(turned.Find(), c.group) << "turned";
    // Works in place on the atoms already turned, so the second search sees a copy both turned and
    // renumbered.
    Renumber(atoms, bonds);
    Loaded renumbered(test::FromAtoms(atoms, bonds));
    ASSERT_TRUE(renumbered.ok);
    EXPECT_EQ(renumbered.Find(), c.group) << "renumbered";
  }
}

// The orbit of a point under the group generated by the operations (row vectors).
using M3 = std::array<std::array<double, 3>, 3>;
std::vector<Atom> Orbit(const Atom& a, const std::vector<M3>& generators) {
  std::vector<Atom> out = {a};
  // The list grows while it is walked, hence the index: push_back may move the storage and
  // invalidate iterators. Each new point is itself turned until nothing new appears, which needs
  // generators of a finite group.
  for (std::size_t i = 0; i < out.size(); ++i)
    for (const M3& m : generators) {
      const Atom p = out[i];
      const Atom b{a.symbol, p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0], p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1],
                   p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2]};
      // A point that returns to its start differs by rounding; without the margin it could be
      // added again and again.
      if (std::none_of(out.begin(), out.end(),
                       [&](const Atom& c) { return std::hypot(b.x - c.x, b.y - c.y, b.z - c.z) < 1e-6; }))
        out.push_back(b);
    }
  return out;
}
// A central atom and two orbits of general points (one orbit alone has more symmetry).
std::vector<Atom> TwoOrbits(const std::vector<M3>& generators, const char* centre) {
  // The operations leave the origin in place, so the centre needs no orbit. For S4 each general
  // point gives 4 atoms, in all 1 + 4 + 4 = 9.
  std::vector<Atom> atoms = {{centre, 0, 0, 0}};
  for (const Atom& a : {Atom{"F", 1.2, 0.4, 0.5}, Atom{"Cl", 0.5, 1.9, -0.7}}) {
    const std::vector<Atom> orbit = Orbit(a, generators);
    atoms.insert(atoms.end(), orbit.begin(), orbit.end());
  }
  return atoms;
}
M3 TurnZ(double degrees, bool reflect) {
  const double t = degrees * kRad, c = std::cos(t), s = std::sin(t);
  // With reflect, z changes sign too and the turn becomes a rotoreflection: 90 degrees generates
  // S4, 60 degrees S6.
  return {{{c, s, 0}, {-s, c, 0}, {0, 0, reflect ? -1.0 : 1.0}}};
}

TEST(VibrationPointGroup, GroupsFromOrbits) {
  const M3 c2x = {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  // For row vectors this sends (x, y, z) to (z, x, y), a threefold turn about a cube diagonal;
  // with c2x it generates the 12 rotations of T.
  const M3 c3 = {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
  struct Case {
    const char* group;
    std::vector<Atom> atoms;
    // False where the group is named but no character table gets loaded.
    bool table;
  };
  const Case cases[] = {
      {"S4", TwoOrbits({TurnZ(90, true)}, "C"), true},
      {"S6", TwoOrbits({TurnZ(60, true)}, "Fe"), false},
      {"C3", TwoOrbits({TurnZ(120, false)}, "N"), true},
      {"D3", TwoOrbits({TurnZ(120, false), c2x}, "Fe"), true},
      {"T", TwoOrbits({c3, c2x}, "C"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    Loaded l(test::FromAtoms(Turned(c.atoms)));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.Find(), c.group);
    EXPECT_EQ(l.state.CharacterTable.Loaded(), c.table);
  }
}

TEST(VibrationPointGroup, IdealisedMolecules) {
  const double a = 0.63;
  struct Case {
    const char* what;
    std::vector<Atom> atoms;
    const char* group;
  };
  // In the Ci case each atom is followed by its own negative. The last case has four different
  // elements out of one plane, so no atoms can change places and no mirror holds them all.
  const Case cases[] = {
      {"bent HOCl (Cs)", {{"O", 0, 0, 0}, {"H", 0.96, 0, 0}, {"Cl", -0.45, 1.6, 0}}, "Cs"},
      {"centre only (Ci)",
       {{"C", 1, 0.3, 0.2}, {"C", -1, -0.3, -0.2}, {"N", 0.2, 1.1, -0.4}, {"N", -0.2, -1.1, 0.4},
        {"O", -0.5, 0.4, 1.3}, {"O", 0.5, -0.4, -1.3}},
       "Ci"},
      {"methane", {{"C", 0, 0, 0}, {"H", a, a, a}, {"H", -a, -a, a}, {"H", -a, a, -a}, {"H", a, -a, -a}}, "Td"},
      {"SF6",
       {{"S", 0, 0, 0}, {"F", 1.56, 0, 0}, {"F", -1.56, 0, 0}, {"F", 0, 1.56, 0}, {"F", 0, -1.56, 0},
        {"F", 0, 0, 1.56}, {"F", 0, 0, -1.56}},
       "Oh"},
      {"CO2", {{"C", 0, 0, 0}, {"O", 1.16, 0, 0}, {"O", -1.16, 0, 0}}, "Dooh"},
      {"HCN", {{"H", -1.06, 0, 0}, {"C", 0, 0, 0}, {"N", 1.15, 0, 0}}, "Coov"},
      {"no element", {{"C", 0, 0, 0}, {"H", 1.1, 0.1, 0}, {"F", -0.3, 1.3, 0.2}, {"Cl", -0.5, -0.6, 1.5}}, "NoSym"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded l(test::FromAtoms(Turned(c.atoms)));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.Find(), c.group);
    const int n = static_cast<int>(c.atoms.size());
    EXPECT_EQ(l.state.VibrationCount, 3 * n - (l.state.IsLinear() ? 5 : 6));
  }
}

TEST(VibrationPointGroup, PanelOfLinearAndPlanarMolecules) {
  struct Case {
    const char* what;
    std::vector<Atom> atoms;
    std::vector<std::pair<int, std::string>> texts;  // panel row, count text
    int c2, planes, horizontal;
  };
  const Case cases[] = {
      // Ten planes and ten perpendicular axes at 18-degree steps in both linear groups.
      {"HCN", {{"H", -1.06, 0, 0}, {"C", 0, 0, 0}, {"N", 1.15, 0, 0}}, {{6, "1"}, {7, "oo"}}, 10, 10, 0},
      {"CO2", {{"C", 0, 0, 0}, {"O", 1.16, 0, 0}, {"O", -1.16, 0, 0}},
       {{1, "oo"}, {6, "1"}, {7, "oo"}, {8, "1"}, {9, "1"}, {10, "oo"}, {15, "1"}}, 10, 10, 1},
      // The plane of Cs becomes the horizontal plane, without a further test.
      {"Cs", {{"O", 0, 0, 0}, {"H", 0.96, 0, 0}, {"Cl", -0.45, 1.6, 0}}, {{7, "0"}, {8, "1"}}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded l(test::FromAtoms(c.atoms));
    ASSERT_TRUE(l.ok);
    l.Find();
    for (const auto& [row, text] : c.texts) EXPECT_EQ(l.window.counts[row], text) << "row " << row;
    EXPECT_EQ(l.state.Symmetry.C2Count, c.c2);
    EXPECT_EQ(l.state.Symmetry.VerticalPlaneCount, c.planes);
    EXPECT_EQ(l.state.Symmetry.HorizontalPlaneCount, c.horizontal);
    if (c.planes == 10)
      for (int k = 1; k <= 10; ++k) {
        // The lists are read from index 1. Ten steps of 18 degrees reach 180, and a plane differs
        // from its axis only in the third value.
        EXPECT_EQ(l.state.Symmetry.VerticalPlaneList[k], (analysis::TOrientation{0, 18.0 * k, 90}));
        EXPECT_EQ(l.state.Symmetry.C2List[k], (analysis::TOrientation{0, 18.0 * k, 0}));
      }
    if (l.state.IsLinear()) {
      EXPECT_EQ(l.window.spins[1], 1);
      EXPECT_EQ(l.window.spins[8], 1);
    }
  }
}

TEST(VibrationPointGroup, TolerancesAreOnSquaredDistances) {
  // The mirror x -> -x misses by d; at tolerance 0.01, 0.09 passes and just over 0.1 does not.
  struct Case {
    double d;
    bool holds;
  };
  for (const Case& c : {Case{0.09, true}, Case{0.1001, false}}) {
    SCOPED_TRACE(c.d);
    // The mirror puts the first hydrogen at distance d from the second. Squared, 0.09 gives
    // 0.0081, below 0.01, and 0.1001 gives 0.01002, above it; as plain distances both would fail.
    Loaded l(test::FromAtoms({{"O", 0, 0, 0.117}, {"H", 0.757, 0, -0.469}, {"H", -0.757, 0, -0.469 + c.d}}));
    ASSERT_TRUE(l.ok);
    analysis::SymmetryAnalysis a = MakeSymmetryAnalysis(l.state, l.window);
    ASSERT_TRUE(a.Prepare());
    const kit::TMatrix4 e = kit::TMatrix4::Identity();
    EXPECT_EQ(a.TestSymmetryOperation(e, false, e, false, e, false, kit::MakeMirrorYZ(), 0, 0.01), c.holds);
  }
}

TEST(VibrationPointGroup, TempMoleculeHoldsTheStandardFrame) {
  const std::string root = std::string(ZX_TEST_TMP) + "/batch/";
  std::filesystem::create_directories(root + "Data/Results");
  const std::string saved = root + "Data/Results/" + kTempMoleculeName;
  // A file left by an earlier run would otherwise satisfy the checks below without a new save.
  std::filesystem::remove(saved);
  const TBatchModesResult r = RunBatchModes(test::SamplePath("ammonia"), test::InstallFolder(), root);
  EXPECT_TRUE(r.Messages.empty());
  EXPECT_EQ(r.PointGroup, "C3v");
  EXPECT_EQ(r.VibrationCount, 6);
  ASSERT_EQ(r.Modes.size(), 12u);
  // The expected IR entry follows the label found in the first row. Labels are padded to four
  // characters, so the spaces count in the comparison.
  EXPECT_EQ(r.Modes[0].Ir, r.Modes[0].Label == "A1  " ? "z" : "x,y");
  const kit::MoleculeText t = kit::MoleculeText::FromText(kit::ReadWholeFile(saved));
  ASSERT_EQ(t.AtomCount(), 4);
  EXPECT_EQ(t.Line(1).substr(0, 9), "  Zelvix ");
  EXPECT_TRUE(TurnAboutYHolds(AtomsOf(t), 3));
}

TEST(VibrationPointGroup, BatchMessagesInsteadOfBoxes) {
  const std::string root = std::string(ZX_TEST_TMP) + "/";
  const std::string mol2 = root + "water.mol2";
  // The content is the water sample unchanged, so only the extension can cause the message.
  // Overwriting lets the test run again in the same folder.
  std::filesystem::copy_file(test::SamplePath("water"), mol2, std::filesystem::copy_options::overwrite_existing);
  const TBatchModesResult r = RunBatchModes(mol2, test::InstallFolder(), root);
  ASSERT_EQ(r.Messages.size(), 1u);
  EXPECT_EQ(r.Messages[0], kNotAcceptableFormat);
  EXPECT_EQ(r.PointGroup, "");
  EXPECT_EQ(r.VibrationCount, 0);
}

}  // namespace
}  // namespace zx::vibrations
