// The point group of idealised molecules written here and of the sample molecules, each also
// turned, renumbered and analysed twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "AnalysisTestUtil.h"

namespace zx::analysis::test {
namespace {

// The golden ratio, (1 + √5) / 2, from which the icosahedron and the fullerene get their
// coordinates.
constexpr double kPhi = 1.6180339887498949;

std::vector<Atom> AtomsOf(const kit::MoleculeText& text) {
  std::vector<Atom> atoms;
  for (int i = 1; i <= text.AtomCount(); ++i) {
    const kit::AtomXyz p = text.AtomCoords(i);
    std::string symbol = text.AtomSymbol(i);
    // Symbols are padded with blanks; the padding is taken off so that the atoms look like those
    // written by hand.
    symbol.erase(std::remove(symbol.begin(), symbol.end(), ' '), symbol.end());
    atoms.push_back({symbol, p.x, p.y, p.z});
  }
  return atoms;
}

// The orbit of a point under a list of 3x3 operations (row vectors), duplicates removed.
using M3 = std::array<std::array<double, 3>, 3>;
// A point on a symmetry element is mapped to the same place by several operations and is kept
// once: (2.2, 0, 0) under the 48 operations of Oh leaves 6 atoms. The first entry is the point
// itself, since Generated puts the identity first.
std::vector<Atom> Orbit(const Atom& a, const std::vector<M3>& group) {
  std::vector<Atom> out;
  for (const M3& m : group) {
    const Atom b{a.symbol, a.x * m[0][0] + a.y * m[1][0] + a.z * m[2][0],
                 a.x * m[0][1] + a.y * m[1][1] + a.z * m[2][1],
                 a.x * m[0][2] + a.y * m[1][2] + a.z * m[2][2]};
    const bool seen = std::any_of(out.begin(), out.end(), [&](const Atom& c) {
      // Images of one point differ by rounding alone, far below 1e-6, while real neighbours are
      // far above it.
      return std::hypot(b.x - c.x, b.y - c.y, b.z - c.z) < 1e-6;
    });
    if (!seen) out.push_back(b);
  }
  return out;
}

// With reflect the turn is combined with z → -z, which makes an improper axis along z. TurnZ(180,
// true) sends (x, y, z) to (-x, -y, -z), the inversion; TurnZ(90, true) generates S4 and TurnZ(60,
// true) S6.
M3 TurnZ(double degrees, bool reflect = false) {
  const double t = degrees * std::numbers::pi / 180, c = std::cos(t), s = std::sin(t);
  return {{{c, s, 0}, {-s, c, 0}, {0, 0, reflect ? -1.0 : 1.0}}};
}

// All powers of a generator (n of them), optionally with a second generator's products.
std::vector<M3> Generated(const std::vector<M3>& generators) {
  // Starts with the identity and multiplies each element by each generator until a full pass adds
  // nothing. New products are appended while the loop runs and are taken up in the same pass. It
  // ends because the generators used here give finite groups; an angle that does not divide a
  // whole number of turns would make it grow without end.
  std::vector<M3> group = {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t i = 0; i < group.size(); ++i)
      for (const M3& g : generators) {
        M3 p{};
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) p[r][c] += group[i][r][k] * g[k][c];
        // Compared by the sum of the nine differences. An exact comparison would take the same
        // operation for a new one after rounding and the group would keep growing.
        const bool seen = std::any_of(group.begin(), group.end(), [&](const M3& q) {
          double d = 0;
          for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) d += std::fabs(p[r][c] - q[r][c]);
          return d < 1e-9;
        });
        if (!seen) {
          group.push_back(p);
          grew = true;
        }
      }
  }
  return group;
}

// Appends the parts in the order given, which fixes the atom numbers; atoms at the same place are
// not removed.
std::vector<Atom> Join(std::initializer_list<std::vector<Atom>> parts) {
  std::vector<Atom> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<Atom> Ring(const std::string& symbol, int n, double r, double z, double start = 0) {
  std::vector<Atom> atoms;
  for (int k = 0; k < n; ++k) {
    // The angles are in degrees and start shifts the whole ring: two rings of 3 with starts 0 and
    // 60 are staggered, as in ethane.
    const double t = (start + 360.0 * k / n) * std::numbers::pi / 180;
    atoms.push_back({symbol, r * std::cos(t), r * std::sin(t), z});
  }
  return atoms;
}

std::vector<Atom> Icosahedral() {
  std::vector<Atom> atoms;
  for (double s1 : {-1.0, 1.0})
    for (double s2 : {-1.0, 1.0}) {
      // The corners of an icosahedron are the cyclic orders of (0, ±1, ±kPhi). Four sign pairs
      // times three orders give 12 boron atoms, 1.7 from their nearest neighbours, and each has a
      // hydrogen further out on the same line from the centre.
      const double a = 0.85 * s1, b = 0.85 * kPhi * s2;
      for (const auto& [x, y, z] : {std::array<double, 3>{0, a, b}, {a, b, 0}, {b, 0, a}}) {
        atoms.push_back({"B", x, y, z});
        atoms.push_back({"H", 1.7 * x, 1.7 * y, 1.7 * z});
      }
    }
  return atoms;
}

// An empty group means that the expected name is looked up in SampleGroups under the label, so for
// those cases the label must be the sample's file name.
struct GroupCase {
  const char* label;
  std::vector<Atom> atoms;
  const char* group;
};

std::vector<GroupCase> Cases() {
  const double a = 0.63;
  // A half turn about x. Together with a 120 degree turn about z it generates the six operations
  // of D3.
  const M3 c2x = {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  // The sets without a familiar molecule are orbits of points in general position, because a point
  // on a mirror plane or axis could raise the symmetry. Two different orbits are used where one
  // alone might have more symmetry than its group. In boric acid the hydrogens are turned by 26
  // degrees against the oxygens, which removes the vertical planes and leaves C3h instead of D3h.
  std::vector<GroupCase> cases = {
      {"water", {{"O", 0, 0, 0.117}, {"H", 0.757, 0, -0.469}, {"H", -0.757, 0, -0.469}}, "C2v"},
      {"ammonia", Join({{{"N", 0, 0, 0.1}}, Ring("H", 3, 0.94, -0.27)}), "C3v"},
      {"methane",
       {{"C", 0, 0, 0}, {"H", a, a, a}, {"H", -a, -a, a}, {"H", -a, a, -a}, {"H", a, -a, -a}},
       "Td"},
      {"sulfur hexafluoride",
       {{"S", 0, 0, 0}, {"F", 1.56, 0, 0}, {"F", -1.56, 0, 0}, {"F", 0, 1.56, 0},
        {"F", 0, -1.56, 0}, {"F", 0, 0, 1.56}, {"F", 0, 0, -1.56}},
       "Oh"},
      {"benzene", Join({Ring("C", 6, 1.39, 0), Ring("H", 6, 2.47, 0)}), "D6h"},
      {"ethane",
       Join({{{"C", 0, 0, 0.765}, {"C", 0, 0, -0.765}}, Ring("H", 3, 1.01, 1.16),
             Ring("H", 3, 1.01, -1.16, 60)}),
       "D3d"},
      {"carbon dioxide", {{"O", -1.16, 0, 0}, {"C", 0, 0, 0}, {"O", 1.16, 0, 0}}, "Dooh"},
      {"hydrogen cyanide", {{"H", 0, 0, -1.06}, {"C", 0, 0, 0}, {"N", 0, 0, 1.15}}, "Coov"},
      {"hydrogen peroxide",
       {{"O", 0.7, 0, 0}, {"O", -0.7, 0, 0}, {"H", 0.9, 0.9, 0.3}, {"H", -0.9, -0.9, 0.3}},
       "C2"},
      {"bromochlorofluoromethane",
       {{"C", 0, 0, 0}, {"H", 0.63, 0.63, 0.63}, {"F", -0.78, -0.78, 0.78},
        {"Cl", -1.02, 1.02, -1.02}, {"Br", 1.12, -1.12, -1.12}},
       "NoSym"},
      {"boron trifluoride", Join({{{"B", 0, 0, 0}}, Ring("F", 3, 1.31, 0)}), "D3h"},
      {"allene",
       {{"C", 0, 0, 0}, {"C", 1.31, 0, 0}, {"C", -1.31, 0, 0}, {"H", 1.87, 0.93, 0},
        {"H", 1.87, -0.93, 0}, {"H", -1.87, 0, 0.93}, {"H", -1.87, 0, -0.93}},
       "D2d"},
      {"ethene",
       {{"C", 0.67, 0, 0}, {"C", -0.67, 0, 0}, {"H", 1.23, 0.92, 0}, {"H", 1.23, -0.92, 0},
        {"H", -1.23, 0.92, 0}, {"H", -1.23, -0.92, 0}},
       "D2h"},
      {"trans-dichloroethene",
       {{"C", 0.67, 0, 0}, {"C", -0.67, 0, 0}, {"Cl", 1.5, 1.4, 0}, {"Cl", -1.5, -1.4, 0},
        {"H", 1.2, -0.95, 0}, {"H", -1.2, 0.95, 0}},
       "C2h"},
      {"boric acid",
       Join({{{"B", 0, 0, 0}}, Ring("O", 3, 1.37, 0), Ring("H", 3, 1.95, 0, 26)}), "C3h"},
      {"hypochlorous acid", {{"O", 0, 0, 0}, {"H", 0.96, 0, 0}, {"Cl", -0.4, 1.6, 0}}, "Cs"},
      {"centre only",
       Join({Orbit({"C", 0.77, 0.1, 0.2}, Generated({TurnZ(180, true)})),
             Orbit({"F", 1.3, 1.2, -0.4}, Generated({TurnZ(180, true)})),
             Orbit({"Cl", 1.6, -1.3, 1.1}, Generated({TurnZ(180, true)})),
             Orbit({"H", 0.5, -0.3, -1.6}, Generated({TurnZ(180, true)}))}),
       "Ci"},
      {"icosahedral borane", Icosahedral(), "Ih"},
      {"S4 set",
       Join({{{"Si", 0, 0, 0}}, Orbit({"C", 1.0, 0.3, 0.5}, Generated({TurnZ(90, true)})),
             Orbit({"H", 1.5, 1.1, 0.9}, Generated({TurnZ(90, true)}))}),
       "S4"},
      {"S6 set",
       Join({{{"Fe", 0, 0, 0}}, Orbit({"C", 1.2, 0.3, 0.4}, Generated({TurnZ(60, true)})),
             Orbit({"H", 2.0, 0.9, 1.0}, Generated({TurnZ(60, true)}))}),
       "S6"},
      {"C5 set",
       Join({{{"Fe", 0, 0, 0.2}}, Orbit({"C", 1.2, 0.3, 0.4}, Generated({TurnZ(72)})),
             Orbit({"H", 1.9, -0.5, 1.1}, Generated({TurnZ(72)}))}),
       "C5"},
      {"D3 set",
       Join({{{"Co", 0, 0, 0}}, Orbit({"N", 1.1, 0.4, 0.6}, Generated({TurnZ(120), c2x})),
             Orbit({"C", 1.9, 0.9, 0.3}, Generated({TurnZ(120), c2x}))}),
       "D3"},
  };
  // The same molecules again with the coordinates of the sample files, where rounding and measured
  // geometry leave small deviations that the idealised sets do not have.
  for (const char* name : {"water", "ammonia", "methane", "sulfur_hexafluoride", "cubane",
                           "benzene", "ethane", "carbon_dioxide", "hydrogen_cyanide",
                           "hydrogen_peroxide", "bromochlorofluoromethane", "boron_trifluoride",
                           "allene", "ethene", "trans-dichloroethene", "cis-dichloroethene",
                           "naphthalene", "cyclohexane", "ammonium_ion", "adamantane"})
    cases.push_back({name, AtomsOf(Sample(name)), ""});
  return cases;
}

const std::map<std::string, std::string>& SampleGroups() {
  // A name missing here makes the at() calls throw, so a sample added to Cases needs its group in
  // this table too.
  static const std::map<std::string, std::string> groups = {
      {"water", "C2v"},         {"ammonia", "C3v"},
      {"methane", "Td"},        {"sulfur_hexafluoride", "Oh"},
      {"cubane", "Oh"},         {"benzene", "D6h"},
      {"ethane", "D3d"},        {"carbon_dioxide", "Dooh"},
      {"hydrogen_cyanide", "Coov"}, {"hydrogen_peroxide", "C2"},
      {"bromochlorofluoromethane", "NoSym"}, {"boron_trifluoride", "D3h"},
      {"allene", "D2d"},        {"ethene", "D2h"},
      {"trans-dichloroethene", "C2h"}, {"cis-dichloroethene", "C2v"},
      {"naphthalene", "D2h"},   {"cyclohexane", "D3d"},
      {"ammonium_ion", "Td"},   {"adamantane", "Td"}};
  return groups;
}

// Turns about x, y and z in succession, by angles in radians that match no symmetry angle, and
// then shifts. These are proper rotations, so a chiral molecule keeps its handedness, and the
// group must not change.
std::vector<Atom> Turned(std::vector<Atom> atoms) {
  const double ax = 0.41, ay = -0.83, az = 1.27;
  for (Atom& a : atoms) {
    // Both new values are computed before either is stored, since each needs the old y and z; the
    // same holds for the two turns that follow.
    double y = a.y * std::cos(ax) - a.z * std::sin(ax), z = a.y * std::sin(ax) + a.z * std::cos(ax);
    a.y = y;
    a.z = z;
    double x = a.x * std::cos(ay) + a.z * std::sin(ay);
    z = -a.x * std::sin(ay) + a.z * std::cos(ay);
    a.x = x;
    a.z = z;
    x = a.x * std::cos(az) - a.y * std::sin(az);
    y = a.x * std::sin(az) + a.y * std::cos(az);
    // The shift comes after the last turn and moves the molecule off the origin, so the analysis
    // has to find the centre itself.
    a.x = x + 3.2;
    a.y = y - 1.7;
    a.z += 0.9;
  }
  return atoms;
}

std::vector<Atom> Renumbered(std::vector<Atom> atoms) {
  // Atoms 1, 2, 3, 4 become 4, 3, 2, 1 and then 3, 2, 1, 4. The rotation keeps a simple reversal
  // from mapping a symmetric list onto itself; with two atoms it would undo the reversal and is
  // left out.
  std::reverse(atoms.begin(), atoms.end());
  if (atoms.size() > 2) std::rotate(atoms.begin(), atoms.begin() + 1, atoms.end());
  return atoms;
}

// The reference dihedral measured again on the text the analysis left.
void ExpectHandednessKept(Analysed& a) {
  const SymmetryAnalysis& s = a.analysis;
  // A value of 1000 or more is no angle and means that there is no reference. Written as a negated
  // comparison, the test also leaves for a NaN, which a plain >= would let through.
  if (!(std::fabs(s.ReferenceDihedral) < 1000)) return;
  auto at = [&](int i) {
    // The centre of the model is taken off because the dihedral has the molecule's centre, here
    // (0, 0, 0), as its second point.
    const kit::AtomXyz p = a.text.AtomCoords(i);
    return kit::Point3{p.x - a.model.CentreX, p.y - a.model.CentreY, p.z - a.model.CentreZ};
  };
  const double now =
      kit::DihedralAngle(at(s.ReferenceAtoms[0]), {0, 0, 0}, at(s.ReferenceAtoms[1]),
                         at(s.ReferenceAtoms[2]));
  // A nearly planar triple made planar by the symmetrisation has no handedness left.
  if (std::fabs(now) < 1 || std::fabs(now) > 179) return;
  // Mirroring changes the sign of a dihedral and a rotation does not. A reference of 60 measured
  // again as 58 gives a positive product, as -58 it gives a negative one.
  EXPECT_GT(now * s.ReferenceDihedral, 0) << "the frame came out mirrored";
}

TEST(PointGroup, IdealisedAndSampleMoleculesTurnedRenumberedAndTwice) {
  for (const GroupCase& c : Cases()) {
    // Cases with their own group name use it; the sample cases have an empty one and go to the
    // table.
    const std::string expected = *c.group ? c.group : SampleGroups().at(c.label);
    const std::pair<const char*, std::vector<Atom>> variants[] = {
        {"as written", c.atoms}, {"turned", Turned(c.atoms)}, {"renumbered", Renumbered(c.atoms)}};
    for (const auto& [how, atoms] : variants) {
      SCOPED_TRACE(std::string(c.label) + ", " + how);
      // The text has no bonds, so the result rests on symbols and coordinates.
      Analysed a(FromAtoms(atoms));
      EXPECT_EQ(a.Run(), expected);
      ExpectHandednessKept(a);
      // The first run has moved the atoms into the found frame and written them back to the text.
      // The second one starts from there and must come to the same name, without drifting or
      // flipping the molecule.
      EXPECT_EQ(a.Run(), expected) << "second press";
      ExpectHandednessKept(a);
      // Looked for in the text because a NaN coordinate can slip through the comparisons above
      // unnoticed.
      EXPECT_EQ(a.text.ToText().find("nan"), std::string::npos);
    }
  }
}

// The elements of each group as the panel lists them, from the group's operations: an axis
// of order n also counts on the rows of the divisors of n (a C6 axis is a C3 and a C2 axis,
// an S6 axis is no S3 axis); the planes in all, of which the horizontal plane of a symmetric
// top has its own row (all planes of a spherical top are on the vertical row). S2 is the
// inversion: without a centre there is none; with one the finder's count is not fixed by the
// group (kAny), nor is the row of the single plane of Cs.
constexpr int kInf = -1, kAny = -2;
// The order of the fields is that of the table columns below, and the rows are filled by position;
// a field moved here would shift the numbers without a compile error.
struct GroupElements {
  int c2, c3, c4, c5, c6, cinf, planes, horizontal, centre, s2, s3, s4, s5, s6, sinf;
};
const std::map<std::string, GroupElements>& ElementsOfGroups() {
  //                                                c2    c3  c4 c5 c6 Coo planes h     i  S2    S3 S4 S5 S6 Soo
  static const std::map<std::string, GroupElements> groups = {
      {"NoSym", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"Cs", {0, 0, 0, 0, 0, 0, 1, kAny, 0, 0, 0, 0, 0, 0, 0}},
      {"Ci", {0, 0, 0, 0, 0, 0, 0, 0, 1, kAny, 0, 0, 0, 0, 0}},
      {"C2", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"C5", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"C2v", {1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"C3v", {0, 1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"C2h", {1, 0, 0, 0, 0, 0, 1, 1, 1, kAny, 0, 0, 0, 0, 0}},
      {"C3h", {0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0}},
      {"S4", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"S6", {0, 1, 0, 0, 0, 0, 0, 0, 1, kAny, 0, 0, 0, 1, 0}},
      {"D3", {3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"D2d", {3, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"D3d", {3, 1, 0, 0, 0, 0, 3, 0, 1, kAny, 0, 0, 0, 1, 0}},
      {"D2h", {3, 0, 0, 0, 0, 0, 3, 1, 1, kAny, 0, 0, 0, 0, 0}},
      {"D3h", {3, 1, 0, 0, 0, 0, 4, 1, 0, 0, 1, 0, 0, 0, 0}},
      {"D6h", {7, 1, 0, 0, 1, 0, 7, 1, 1, kAny, 1, 0, 0, 1, 0}},
      {"Td", {3, 4, 0, 0, 0, 0, 6, 0, 0, 0, 0, 3, 0, 0, 0}},
      {"Oh", {9, 4, 3, 0, 0, 0, 9, 0, 1, kAny, 0, 3, 0, 4, 0}},
      {"Ih", {15, 10, 0, 6, 0, 0, 15, 0, 1, kAny, 0, 0, 0, 10, 0}},
      {"Coov", {0, 0, 0, 0, 0, 1, kInf, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"Dooh", {kInf, 0, 0, 0, 0, 1, kInf, 1, 1, kInf, 0, 0, 0, 0, 1}},
  };
  return groups;
}

// Turns a count into what the panel shows, "oo" for an infinite one. kAny must be handled before,
// or it would come out as "-2".
std::string RowText(int count) { return count == kInf ? "oo" : std::to_string(count); }

TEST(PointGroup, ThePanelListsTheElementsOfTheGroupAndNoOther) {
  for (const GroupCase& c : Cases()) {
    const std::string group = *c.group ? c.group : SampleGroups().at(c.label);
    // Checked first, so that a group without a row is reported by name and not as an exception
    // from at().
    ASSERT_TRUE(ElementsOfGroups().count(group)) << group;
    const GroupElements& g = ElementsOfGroups().at(group);
    for (const auto& [how, atoms] :
         {std::pair<const char*, std::vector<Atom>>{"as written", c.atoms}, {"turned", Turned(c.atoms)}}) {
      SCOPED_TRACE(std::string(c.label) + ", " + how);
      Analysed a(FromAtoms(atoms));
      ASSERT_EQ(a.Run(), group);
      // A row that the analysis never set comes back as an empty string, which matches no count
      // and fails the check, so a row left out is noticed as well.
      auto row = [&](int r) { return a.window.counts[r]; };
      EXPECT_EQ(row(1), RowText(g.c2)) << "C2";
      EXPECT_EQ(row(2), RowText(g.c3)) << "C3";
      EXPECT_EQ(row(3), RowText(g.c4)) << "C4";
      EXPECT_EQ(row(4), RowText(g.c5)) << "C5";
      EXPECT_EQ(row(5), RowText(g.c6)) << "C6";
      EXPECT_EQ(row(6), RowText(g.cinf)) << "Coo";
      // kInf is a marker and not a number: subtracting the horizontal plane from it would give -2.
      // The infinite case is therefore compared row by row.
      if (g.planes == kInf) {
        EXPECT_EQ(row(7), "oo");
        EXPECT_EQ(row(8), RowText(g.horizontal)) << "horizontal plane";
      } else if (g.horizontal == kAny) {
        // For Cs the single plane may be on either row, so just the sum is fixed: 1 + 0 or 0 + 1.
        EXPECT_EQ(std::stoi(row(7)) + std::stoi(row(8)), g.planes) << "planes";
      } else {
        // The planes column holds the total. For D3h that is 4 with 1 horizontal, so the vertical
        // row must show 3.
        EXPECT_EQ(row(7), RowText(g.planes - g.horizontal)) << "vertical planes";
        EXPECT_EQ(row(8), RowText(g.horizontal)) << "horizontal plane";
      }
      EXPECT_EQ(row(9), RowText(g.centre)) << "centre";
      if (g.s2 != kAny) {
        EXPECT_EQ(row(10), RowText(g.s2)) << "S2";
      }
      EXPECT_EQ(row(11), RowText(g.s3)) << "S3";
      EXPECT_EQ(row(12), RowText(g.s4)) << "S4";
      EXPECT_EQ(row(13), RowText(g.s5)) << "S5";
      EXPECT_EQ(row(14), RowText(g.s6)) << "S6";
      EXPECT_EQ(row(15), RowText(g.sinf)) << "Soo";
      // No group here has an axis of order 7, 8 or 10.
      EXPECT_EQ(a.analysis.RowCaptions[5], "C6");
      EXPECT_EQ(a.analysis.RowCaptions[14], "S6");
    }
  }
}

TEST(PointGroup, SampleFilesAsTheyAre) {
  for (const auto& [name, group] : SampleGroups()) {
    SCOPED_TRACE(name);
    // The file goes in directly, with its own bonds and header, while the test over Cases passes
    // the bare atoms of these samples.
    Analysed a(Sample(name));
    EXPECT_EQ(a.Run(), group);
  }
}

TEST(PointGroup, TheComposedTestFindsWhatThePlainTestFinds) {
  for (const char* name :
       {"benzene", "cubane", "methane", "allene", "ammonia", "ethane", "adamantane"}) {
    SCOPED_TRACE(name);
    // The same sample twice, one with the plain test switched on. Each has its own text and model,
    // so neither run can affect the other.
    Analysed fast(Sample(name)), plain(Sample(name), true);
    EXPECT_EQ(fast.Run(), plain.Run());
    const TSymmetryElements &f = fast.analysis.Elements, &p = plain.analysis.Elements;
    // Both arrays list the counts in the same order; they must be changed together.
    const int fc[] = {f.C2Count, f.C3Count, f.C4Count, f.C5Count, f.C6Count,
                      f.VerticalPlaneCount, f.HorizontalPlaneCount, f.CentreCount,
                      f.S2Count, f.S4Count, f.S6Count};
    const int pc[] = {p.C2Count, p.C3Count, p.C4Count, p.C5Count, p.C6Count,
                      p.VerticalPlaneCount, p.HorizontalPlaneCount, p.CentreCount,
                      p.S2Count, p.S4Count, p.S6Count};
    EXPECT_TRUE(std::equal(std::begin(fc), std::end(fc), std::begin(pc)));
    // The lists start at 1. The angles are compared exactly and by position, so the two tests must
    // accept the same candidates in the same order and not merely find equally many.
    for (int k = 1; k <= f.C2Count; ++k) EXPECT_EQ(f.C2List[k], p.C2List[k]) << k;
    for (int k = 1; k <= f.VerticalPlaneCount; ++k)
      EXPECT_EQ(f.VerticalPlaneList[k], p.VerticalPlaneList[k]) << k;
    // The final coordinates must agree to the last written digit, which shows that both runs chose
    // the same frame.
    EXPECT_EQ(fast.text.ToText(), plain.text.ToText());
  }
}

// Every coordinate moved by a seeded amount of at most `size`.
std::vector<Atom> Shaken(std::vector<Atom> atoms, double size, unsigned seed) {
  // A fixed seed makes the same shifts on each run, so a failure can be repeated. Each coordinate
  // takes the next number in the order x, y, z, and changing that order changes the molecules
  // tested.
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> shift(-size, size);
  for (Atom& a : atoms) {
    a.x += shift(random);
    a.y += shift(random);
    a.z += shift(random);
  }
  return atoms;
}

std::vector<Atom> Fullerene() {
  const double phi = kPhi, s = 0.705;
  std::vector<Atom> atoms;
  // Three base points with the signs of their coordinates and their cyclic orders give 3 * 8 * 3 =
  // 72 candidates. The point with a 0 produces each place twice, once for each sign of the zero,
  // so its 24 shrink to 12 and 12 + 24 + 24 = 60 atoms remain.
  for (const auto& b : {std::array<double, 3>{0, 1, 3 * phi}, {1, 2 + phi, 2 * phi}, {phi, 2, 2 * phi + 1}})
    for (double sx : {-1.0, 1.0})
      for (double sy : {-1.0, 1.0})
        for (double sz : {-1.0, 1.0}) {
          const double v[3] = {sx * b[0], sy * b[1], sz * b[2]};
          for (int r = 0; r < 3; ++r) {
            const Atom a{"C", s * v[r % 3], s * v[(r + 1) % 3], s * v[(r + 2) % 3]};
            // Removes the doubled places; two atoms at one point would distort the element search.
            if (std::none_of(atoms.begin(), atoms.end(), [&](const Atom& c) {
                  return std::hypot(a.x - c.x, a.y - c.y, a.z - c.z) < 1e-6;
                }))
              atoms.push_back(a);
          }
        }
  return atoms;
}

// Every count and every entry of every list of the elements.
std::vector<double> AllElements(const TSymmetryElements& e) {
  std::vector<double> out;
  auto put = [&](int count, const TOrientationList& list) {
    out.push_back(count);
    // The count goes in as it is, but the entries stop at the capacity of the list, so a count
    // larger than the list cannot cause a read past its end.
    for (int k = 1; k <= count && k <= list.capacity(); ++k)
      out.insert(out.end(), {list[k].AngleX, list[k].AngleY, list[k].AngleZ});
  };
  put(e.C2Count, e.C2List);
  put(e.C3Count, e.C3List);
  put(e.C4Count, e.C4List);
  put(e.C5Count, e.C5List);
  put(e.C6Count, e.C6List);
  put(e.VerticalPlaneCount, e.VerticalPlaneList);
  put(e.HorizontalPlaneCount, e.HorizontalPlaneList);
  put(e.S2Count, e.S2List);
  put(e.S3Count, e.S3List);
  put(e.S4Count, e.S4List);
  put(e.S5Count, e.S5List);
  put(e.S6Count, e.S6List);
  // Flags and centre count are stored as numbers too, so one vector comparison covers them along
  // with the lists.
  out.insert(out.end(), {double(e.CentreCount), double(e.SphericalTop), double(e.SymmetricTop)});
  return out;
}

// The spherical-top search tries only the candidates that a bound leaves possible; trying
// every candidate, as the search did before, must find the same elements in the same order.
TEST(PointGroup, ThePrunedSphericalSearchFindsWhatTheExhaustiveSearchFinds) {
  // Points are row vectors, so this matrix sends (x, y, z) to (z, x, y), a third of a turn about
  // the cube diagonal. The next ones are a quarter turn with reflection along z, the exchange of x
  // and y, and the inversion. The first three generate the 24 operations of Td, and the inversion
  // doubles them to the 48 of Oh.
  const M3 c3 = {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
  const M3 s4 = {{{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
  const M3 sigma = {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
  const M3 inversion = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  const std::vector<M3> td = Generated({c3, s4, sigma}), oh = Generated({c3, s4, sigma, inversion});
  // The orbits mix general and special positions: under Td the carbon gives 24 atoms, the nitrogen
  // on a mirror plane 12, the silicon and bromine on the three-fold axes 4 each, 44 in all.
  const std::vector<Atom> tdSet = Join({Orbit({"C", 1.9, 0.7, 0.3}, td), Orbit({"N", 1.2, 1.2, 2.9}, td),
                                        Orbit({"Si", 0.9, 0.9, 0.9}, td), Orbit({"Br", 3.9, 3.9, 3.9}, td)});
  const std::vector<Atom> ohSet = Join({Orbit({"C", 1.9, 0.7, 0.3}, oh), Orbit({"O", 2.2, 0, 0}, oh),
                                        Orbit({"H", 1.4, 1.4, 1.4}, oh)});
  const std::pair<const char*, std::vector<Atom>> molecules[] = {
      {"methane", AtomsOf(Sample("methane"))},
      {"sulfur hexafluoride", AtomsOf(Sample("sulfur_hexafluoride"))},
      {"cubane", AtomsOf(Sample("cubane"))},
      {"adamantane", AtomsOf(Sample("adamantane"))},
      {"ammonium ion", AtomsOf(Sample("ammonium_ion"))},
      {"icosahedral borane", Icosahedral()},
      {"tetrahedral set", tdSet},
      {"octahedral set", ohSet},
      {"fullerene", Fullerene()},
  };
  int spherical = 0;
  for (const auto& [label, atoms] : molecules) {
    // The shaken variants are no longer exactly symmetric, so candidates come close to the limits,
    // where a bound that is too tight would lose one that the full search accepts.
    const std::pair<const char*, std::vector<Atom>> variants[] = {
        {"as written", atoms},
        {"turned", Turned(atoms)},
        {"shaken by 0.003", Shaken(atoms, 0.003, 7)},
        {"turned and shaken by 0.03", Shaken(Turned(atoms), 0.03, 11)}};
    for (const auto& [how, variant] : variants) {
      SCOPED_TRACE(std::string(label) + ", " + how);
      for (const bool plain : {false, true}) {
        if (plain && variant.size() > 30) continue;  // the plain test takes too long here
        Analysed pruned(FromAtoms(variant), plain), exhaustive(FromAtoms(variant), plain);
        // Must be set before Run. The two objects are otherwise equal, down to the shaken
        // coordinates.
        exhaustive.analysis.ExhaustiveSearch = true;
        EXPECT_EQ(pruned.Run(), exhaustive.Run()) << (plain ? "plain test" : "composed test");
        // Exact equality of the angles shows that skipping candidates changed neither which
        // elements were accepted nor their order.
        EXPECT_EQ(AllElements(pruned.analysis.Elements), AllElements(exhaustive.analysis.Elements));
        EXPECT_EQ(pruned.text.ToText(), exhaustive.text.ToText());
        // Pruning may save tests but must never add any; equality is allowed because a shape may
        // leave nothing to skip.
        EXPECT_LE(pruned.analysis.TestCount, exhaustive.analysis.TestCount);
        // Counted just for the composed test, which runs for each variant: 9 molecules with 4
        // variants give at most 36. The minimum of 20 keeps the comparison from passing without
        // the spherical search having been used.
        if (!plain && pruned.analysis.Elements.DiskPlanes) ++spherical;
      }
    }
  }
  // Most variants went through the spherical-top search (the shaken ones may not).
  EXPECT_GE(spherical, 20);
}

// The spherical-top alignment turns the molecule; the axes and planes it found turn with it, so
// that every listed element is an operation of the molecule as it is left.
TEST(PointGroup, TheListedElementsOfASphericalTopHoldInItsFinalFrame) {
  const M3 c3 = {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
  const M3 c2 = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
  const M3 c4 = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
  const M3 inversion = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  // The third of a turn and the half turn about z give the 12 rotations of T, the inversion makes
  // 24 of them for Th, and the quarter turn instead of the half turn gives the 24 rotations of O.
  const std::vector<M3> t = Generated({c3, c2}), th = Generated({c3, c2, inversion}), o = Generated({c3, c4});
  // Three spherical tops that lack some of the elements of Td or Oh. In T and O the hydrogens are
  // in general position, so that no mirror plane is left; in Th the oxygens lie in a mirror plane
  // and give 12 atoms.
  const struct {
    const char* group;
    std::vector<Atom> atoms;
  } cases[] = {
      {"T", Join({{{"C", 0, 0, 0}}, Orbit({"Si", 1.08, 1.08, 1.08}, t), Orbit({"H", 2.28, 0.88, 1.58}, t)})},
      {"Th", Join({{{"Co", 0, 0, 0}}, Orbit({"N", 1.95, 0, 0}, th), Orbit({"O", 2.55, 1.05, 0}, th)})},
      {"O", Join({{{"S", 0, 0, 0}}, Orbit({"C", 1.9, 0, 0}, o), Orbit({"H", 2.3, 0.9, 0.35}, o)})},
  };
  for (const auto& c : cases)
    for (const bool turned : {false, true}) {
      SCOPED_TRACE(std::string(c.group) + (turned ? ", turned" : ""));
      Analysed a(FromAtoms(turned ? Turned(c.atoms) : c.atoms));
      // The returned name is not used here; it is read from the analysis below, where a wrong
      // group stops the test before its lists are tried.
      a.Run();
      SymmetryAnalysis& s = a.analysis;
      const TSymmetryElements& e = s.Elements;
      ASSERT_EQ(s.Name.Joined(), c.group);
      const kit::TMatrix4 id = MakeIdentity();
      auto axes = [&](const char* kind, int count, const TOrientationList& list, bool reflect) {
        for (int k = 1; k <= count; ++k) {
          const TOrientation& w = list[k];
          // The first two turns bring the listed axis onto z, where the operation itself is
          // simple: a turn by AngleZ, followed for an S axis by the mirror on the xy plane. The S
          // call needs four matrices, so it starts with the x turn, and the rotation fills its
          // first place with the identity. The test is made on the coordinates after alignment, so
          // an axis left in the frame before it fails.
          const kit::TMatrix4 ra = Rx(-w.AngleX), rb = Ry(w.AngleY);
          const bool holds = reflect ? s.TestSymmetryOperation(ra, true, rb, true, Rz(w.AngleZ), true,
                                                               kit::MakeMirrorXY(), 2, 0.01)
                                     : s.TestSymmetryOperation(id, false, ra, true, rb, true,
                                                               Rz(w.AngleZ), 3, 0.01);
          EXPECT_TRUE(holds) << kind << " " << k << " of " << count;
        }
      };
      // None of the three groups has an S4 axis, so S4 is not tried; a kind that a group lacks has
      // count 0 and its loop does not run.
      axes("C2", e.C2Count, e.C2List, false);
      axes("C3", e.C3Count, e.C3List, false);
      axes("C4", e.C4Count, e.C4List, false);
      axes("S6", e.S6Count, e.S6List, true);
      for (int k = 1; k <= e.VerticalPlaneCount; ++k) {
        const TOrientation& w = e.VerticalPlaneList[k];
        // A plane takes AngleZ with the opposite sign to the axes and is turned onto xz, so the
        // mirror there is the one that must hold. Its last argument is looser than for the axes,
        // 0.029 instead of 0.01.
        EXPECT_TRUE(s.TestSymmetryOperation(Rx(-w.AngleX), true, Ry(w.AngleY), true, Rz(-w.AngleZ), true,
                                            kit::MakeMirrorXZ(), 3, 0.029))
            << "plane " << k;
      }
    }
}

// The octahedral frame puts the four-fold axes on x, y and z exactly, not to the whole degree
// that the scan for the vertical planes reaches.
TEST(PointGroup, TheOctahedralFrameHasItsFourFoldAxesOnTheCoordinateAxes) {
  const M3 c3 = {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
  const M3 c4 = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
  const M3 inversion = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  // The quarter turn about z and the third of a turn about the diagonal give the 24 rotations of
  // the cube, the inversion the other 24.
  const std::vector<M3> oh = Generated({c3, c4, inversion});
  const std::pair<const char*, std::vector<Atom>> molecules[] = {
      {"sulfur hexafluoride", Join({{{"S", 0, 0, 0}}, Orbit({"F", 1.56, 0, 0}, oh)})},
      {"octahedral set", Join({Orbit({"C", 1.9, 0.7, 0.3}, oh), Orbit({"O", 2.2, 0, 0}, oh),
                               Orbit({"H", 1.4, 1.4, 1.4}, oh)})},
  };
  for (const auto& [label, atoms] : molecules) {
    SCOPED_TRACE(label);
    // Turned first, because the coordinates as written already have their four-fold axes on x, y
    // and z and would pass without an alignment.
    Analysed a(FromAtoms(Turned(atoms)));
    a.Run();
    ASSERT_EQ(a.analysis.Name.Joined(), "Oh");
    const kit::TMatrix4 id = MakeIdentity();
    // No turn comes before the quarter turn, so it is tried about the coordinate axes themselves.
    // At 1.56 from the centre an error of one degree moves an atom by about 0.027, far beyond the
    // 1e-6 allowed here, so a frame found to the whole degree alone would fail.
    for (const kit::TMatrix4& quarter : {Rx(90), Ry(90), Rz(90)})
      EXPECT_TRUE(a.analysis.TestSymmetryOperation(id, false, id, false, id, false, quarter, 0, 1e-6));
  }
}

TEST(PointGroup, DegenerateMoleculesEndWithoutNaN) {
  // No atom, one atom, two atoms and three at a single point: distances, radii or directions
  // become 0 here, and a division by them would give NaN or infinity.
  const std::vector<Atom> cases[] = {
      {},
      {{"C", 0.3, 0.1, 0.2}},
      {{"C", 0, 0, 0}, {"O", 1.13, 0, 0}},
      {{"C", 0.5, 0.5, 0.5}, {"C", 0.5, 0.5, 0.5}, {"C", 0.5, 0.5, 0.5}},
  };
  for (const std::vector<Atom>& atoms : cases) {
    SCOPED_TRACE(atoms.size());
    // The model as the build leaves it for atoms on one line (the build itself refuses three
    // atoms at one point).
    Analysed a(FromAtoms(atoms), false, false);
    a.Run();
    const SymmetryAnalysis& s = a.analysis;
    // The analysis has to end with some name even for no atoms; which one is not laid down here.
    EXPECT_FALSE(s.Name.letter.empty());
    EXPECT_TRUE(std::isfinite(s.MoleculeRadius));
    EXPECT_TRUE(std::isfinite(s.SymmetryLength));
    EXPECT_EQ(a.text.ToText().find("nan"), std::string::npos);
    // The radius and the text can be fine while an axis direction taken from a zero vector is not,
    // so the angles in the list are checked as well.
    for (int k = 1; k <= s.Elements.C2Count; ++k) EXPECT_TRUE(std::isfinite(s.Elements.C2List[k].AngleY));
  }
}

}  // namespace
}  // namespace zx::analysis::test
