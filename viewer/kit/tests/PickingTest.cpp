// Branch marking behind picked atoms and the Bird index of a picked ring.
#include "viewerkit/Picking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace zx::kit {
namespace {

// z is the atomic number; z3 is the third coordinate.
struct Atom {
  const char* symbol;
  int z;
  double x, y, z3;
};
struct Link {
  int a, b, code;
};

// A model with the given adjacency and atomic numbers, and its text.
struct Fixture {
  // Both members must describe the same molecule, since BirdIndex takes the text and the model
  // together.
  MoleculeText text;
  TMoleculeModel model;
};

Fixture Make(const std::vector<Atom>& atoms, const std::vector<Link>& links) {
  Fixture f;
  std::vector<std::string> lines{"test", HeaderLine("01.01.2026 10:00:00"), ""};
  lines.push_back(CountsLine(static_cast<int>(atoms.size()), static_cast<int>(links.size())));
  for (const Atom& a : atoms) lines.push_back(AtomLine(a.x, a.y, a.z3, a.symbol));
  for (const Link& l : links) lines.push_back(BondLine(l.a, l.b, l.code));
  lines.push_back("M  END");
  f.text = MoleculeText(std::move(lines));
  f.model.Allocate(static_cast<int>(atoms.size()));
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    f.model.AtomicNumber[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(atoms[i].z);
    // The diagonal of the bond matrix holds the atom's own atomic number. It is not 0, so code
    // that looks for neighbours by a non-zero entry also meets the atom itself.
    f.model.Bond(k, k) = static_cast<std::uint8_t>(atoms[i].z);
  }
  // Both halves of the matrix are filled. A pair that is listed twice just overwrites its entry,
  // which the random graphs below make use of.
  for (const Link& l : links) f.model.Bond(l.a, l.b) = f.model.Bond(l.b, l.a) = static_cast<std::uint8_t>(l.code);
  return f;
}

std::set<int> Flags(const TMoleculeModel& m) {
  std::set<int> s;
  for (int i = 1; i <= m.N(); ++i)
    if (m.BranchFlags[static_cast<std::size_t>(i)]) s.insert(i);
  return s;
}

// Ethanol: C1 C2 O3, H4-H6 on C1, H7 H8 on C2, H9 on O3.
Fixture Ethanol() {
  std::vector<Atom> atoms{{"C", 6, 0, 0, 0}, {"C", 6, 1.5, 0, 0}, {"O", 8, 2, 1.3, 0}};
  for (int i = 0; i < 6; ++i) atoms.push_back({"H", 1, double(i), -1, 0});
  return Make(atoms, {{1, 2, 1}, {2, 3, 1}, {1, 4, 1}, {1, 5, 1}, {1, 6, 1}, {2, 7, 1}, {2, 8, 1}, {3, 9, 1}});
}

// Six ring atoms 1..6.
Fixture Ring6() {
  std::vector<Atom> atoms;
  // 1.0472 is 60 degrees in radians, which gives a regular hexagon.
  for (int i = 0; i < 6; ++i) atoms.push_back({"C", 6, std::cos(i * 1.0472), std::sin(i * 1.0472), 0});
  return Make(atoms, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}});
}

// The fixture is taken by value, so the marking does not reach the caller's model. The last pick
// is the start atom and the others are excluded; their number selects the function. The start atom
// has to be flagged first, because as a neighbour of an excluded atom the marking would not flag
// it itself.
std::set<int> Branch(Fixture f, std::vector<int> picks) {
  TMoleculeModel& m = f.model;
  const int s = picks.back();
  m.BranchFlags[static_cast<std::size_t>(s)] = true;
  if (picks.size() == 2) MarkBranchExcept1(m, picks[0], s);
  if (picks.size() == 3) MarkBranchExcept2(m, picks[0], picks[1], s);
  if (picks.size() == 4) MarkBranchExcept3(m, picks[0], picks[1], picks[2], s);
  return Flags(m);
}

TEST(MarkBranch, HandComputedFlags) {
  struct Case {
    const char* name;
    Fixture (*make)();
    std::vector<int> picks;
    std::set<int> flags;
  };
  // Excluded atoms and their direct neighbours are never entered. For ring bond 1-2, atom 1 is
  // excluded and blocks 2 and 6; from the start atom 2 the marking reaches 3, 4 and 5 and stops
  // before 6.
  const Case cases[] = {
      {"ethanol C1-C2", Ethanol, {1, 2}, {2, 3, 7, 8, 9}},
      {"ethanol C2-C1", Ethanol, {2, 1}, {1, 4, 5, 6}},
      {"ethanol angle C1-C2-O3", Ethanol, {1, 2, 3}, {3, 9}},
      {"ring bond 1-2", Ring6, {1, 2}, {2, 3, 4, 5}},
      {"ring angle 1-2-3", Ring6, {1, 2, 3}, {3, 4, 5}},
      {"ring dihedral 1-2-3-4", Ring6, {1, 2, 3, 4}, {4, 5}},
      {"ring dihedral 2-3-4-5", Ring6, {2, 3, 4, 5}, {5, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(Branch(c.make(), c.picks), c.flags) << c.name;
}

// The marking as the recursion of its definition, for random graphs.
void Recursive(TMoleculeModel& m, const std::vector<int>& ex, int s) {
  for (int i = 1; i <= m.N(); ++i) {
    const bool toS = i == s || m.Bond(i, s) != 0;
    bool blocked = false;
    for (int x : ex) blocked = blocked || i == x || m.Bond(i, x) != 0;
    // Testing the flag is what ends the recursion in a ring: an atom is entered once at most.
    if (toS && !blocked && !m.BranchFlags[static_cast<std::size_t>(i)]) {
      m.BranchFlags[static_cast<std::size_t>(i)] = true;
      Recursive(m, ex, i);
    }
  }
}

TEST(MarkBranch, SameFlagsAsTheRecursion) {
  // The fixed seed gives the same graphs in each run, so a reported round can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    const int n = 6 + round % 20;
    std::vector<Atom> atoms(static_cast<std::size_t>(n), Atom{"C", 6, 0, 0, 0});
    std::vector<Link> links;
    // Each atom from 2 on is joined to one with a lower number, which makes a connected tree. The
    // extra bonds in the next loop can close rings.
    for (int i = 2; i <= n; ++i) links.push_back({i, 1 + static_cast<int>(rng() % static_cast<unsigned>(i - 1)), 1});
    for (int e = 0; e < n / 3; ++e) {
      const int a = 1 + static_cast<int>(rng() % static_cast<unsigned>(n)), b = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
      if (a != b) links.push_back({a, b, 1});
    }
    // Two, three and four picks take turns, so each of the three marking functions gets 20 of the
    // 60 rounds.
    const std::size_t picks = 2 + static_cast<std::size_t>(round % 3);
    std::vector<int> p;
    while (p.size() < picks) {
      const int a = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
      if (std::find(p.begin(), p.end(), a) == p.end()) p.push_back(a);
    }
    Fixture f = Make(atoms, links);
    // The copy is taken before any flag is set, so the reference and the tested marking start from
    // the same state.
    TMoleculeModel ref = f.model;
    ref.BranchFlags[static_cast<std::size_t>(p.back())] = true;
    Recursive(ref, std::vector<int>(p.begin(), p.end() - 1), p.back());
    EXPECT_EQ(Branch(f, p), Flags(ref)) << "round " << round;
  }
}

// An equiangular hexagon in the plane x + y + z = 0 whose sides p1p2, ..., p6p1 are t x sqrt(2)
// for the given t: its coordinates are exact in the text's four decimals. Atoms `symbols`,
// joined by code-4 bonds, in ring order.
Fixture Hexagon(const std::vector<double>& t, std::vector<const char*> symbols = {}) {
  // Each direction has length sqrt(2) and is turned by 60 degrees from the one before. The last
  // side is simply the distance from atom 6 back to atom 1, so it has the wanted length only if
  // the walk closes: t1 + t2 = t4 + t5 and t2 + t3 = t5 + t6.
  static const double dir[6][3] = {{1, -1, 0}, {1, 0, -1}, {0, 1, -1}, {-1, 1, 0}, {-1, 0, 1}, {0, -1, 1}};
  std::vector<Atom> atoms;
  double p[3] = {0, 0, 0};
  for (std::size_t i = 0; i < 6; ++i) {
    const char* s = symbols.empty() ? "C" : symbols[i];
    const int z = std::string(s) == "C" ? 6 : std::string(s) == "N" ? 7 : std::string(s) == "Cl" ? 17 : 8;
    atoms.push_back({s, z, p[0], p[1], p[2]});
    for (int k = 0; k < 3; ++k) p[k] += t[i] * dir[i][k];
  }
  return Make(atoms, {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}});
}

TEST(BirdIndex, RingsAgainstHandComputedValues) {
  const BirdTables t = MakeBirdTables();
  const std::vector<int> ring{1, 2, 3, 4, 5, 6};
  struct Case {
    const char* name;
    std::vector<double> sides;
    double index, quinoid;
    const char* text;
  };
  // Sides 1.3435 and 1.4849: bond orders a/R^2 - b of 1.9659 and 1.2256, mean 1.5957,
  // deviation 0.3701, V = 23.20, I = (1 - V / 35) x 100; Q = 4 (1.4849 - 1.3435).
  const Case cases[] = {
      {"benzene", {1, 1, 1, 1, 1, 1}, 100.0, 0,
       "Bird index 100.0\n\nQuinoid character 0.000  (0.00 %)"},
      {"alternating", {0.95, 1.05, 0.95, 1.05, 0.95, 1.05}, 33.7255, 0,
       "Bird index 33.7\n\nQuinoid character 0.000  (0.00 %)"},
      {"quinoid", {0.95, 1.05, 1.05, 0.95, 1.05, 1.05}, 32.2797, 0.1414,
       "Bird index 32.3\n\nQuinoid character 0.141  (70.71 %)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fixture f = Hexagon(c.sides);
    const BirdResult r = BirdIndex(f.text, f.model, ring, t);
    ASSERT_EQ(r.status, BirdResult::Status::kOk);
    // For the quinoid ring two orders of 1.9659 and four of 1.2256 have the mean 1.4724 and the
    // deviation 0.3490. V is then 23.70 and the index (1 - 23.70 / 35) x 100 = 32.28.
    EXPECT_NEAR(r.index, c.index, 1e-4);
    EXPECT_TRUE(r.hasQuinoid);
    EXPECT_NEAR(r.quinoid, c.quinoid, 1e-3);
    EXPECT_EQ(BirdText(r), c.text);
  }
  // Five atoms: no quinoid character.
  const Fixture f = Hexagon(std::vector<double>(6, 1));
  const BirdResult five = BirdIndex(f.text, f.model, {1, 2, 3, 4, 5}, t);
  EXPECT_FALSE(five.hasQuinoid);
  EXPECT_EQ(BirdText(five).find('\n'), std::string::npos);
}

TEST(BirdIndex, RefusedRings) {
  const BirdTables t = MakeBirdTables();
  const std::vector<int> ring{1, 2, 3, 4, 5, 6};
  const std::vector<double> even(6, 1);
  EXPECT_EQ(BirdIndex(Hexagon(even, {"C", "C", "Cl", "C", "C", "C"}).text,
                      Hexagon(even, {"C", "C", "Cl", "C", "C", "C"}).model, ring, t).status,
            BirdResult::Status::kOtherElement);
  // Oxygen pairs have no constants: the mean bond order is 0.
  const Fixture oxygen = Hexagon(even, {"O", "O", "O", "O", "O", "O"});
  EXPECT_EQ(BirdIndex(oxygen.text, oxygen.model, ring, t).status, BirdResult::Status::kNotDefined);
  // No ring bond among the atoms.
  Fixture open = Hexagon(even);
  // Only the entries off the diagonal are changed, since the diagonal holds the atomic numbers. No
  // code-4 bond is left, while the elements are still carbon, so the status cannot come from the
  // elements.
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j)
      if (i != j) open.model.Bond(i, j) = 1;
  EXPECT_EQ(BirdIndex(open.text, open.model, ring, t).status, BirdResult::Status::kNotDefined);
}

}  // namespace
}  // namespace zx::kit

namespace zx::kit {
namespace {
TEST(FixedText, NoMinusOnZero) {
  // The value rounds to zero, and the minus sign must go with it.
  EXPECT_EQ(FixedText(-0.0001, 3), "0.000");
  // -1.25 is exact in binary, so this is a true tie and goes to the even digit, -1.2 and not -1.3.
  EXPECT_EQ(FixedText(-1.25, 1), "-1.2");
  EXPECT_EQ(FixedText(120.004, 2), "120.00");
}
}  // namespace
}  // namespace zx::kit
