// Typed geometry edits, group turns, the XY plane, bond lines, element arrows, element colours,
// the eigen-decomposition and the plane fit.
#include "viewerkit/GeometryEdit.h"

#include <Eigen/Eigenvalues>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <set>

#include "ModelTestUtil.h"
#include "viewerkit/JacobiEigen3.h"
#include "viewerkit/Picking.h"
#include "viewerkit/TextFields.h"
#include "viewerkit/ZMatrix.h"

namespace zx::kit::test {
namespace {

// Symbols are given unpadded here; AtomLine brings them into their columns.
struct Pt {
  const char* symbol;
  double x, y, z;
};

// Three header lines and the counts line come first, so atom i is at line i + 3 and bond k at line
// atoms + k + 3, with lines counted from zero. Several tests rely on these positions.
MoleculeText MakeText(const std::vector<Pt>& atoms, const std::vector<std::array<int, 3>>& bonds) {
  std::vector<std::string> lines{"test", HeaderLine(kStamp), ""};
  lines.push_back(CountsLine(static_cast<int>(atoms.size()), static_cast<int>(bonds.size())));
  for (const Pt& a : atoms) lines.push_back(AtomLine(a.x, a.y, a.z, a.symbol));
  for (const auto& b : bonds) lines.push_back(BondLine(b[0], b[1], b[2]));
  lines.push_back("M  END");
  return MoleculeText(std::move(lines));
}

// Positions are read from the molfile text and so carry its rounding, which is why comparisons
// between texts allow about 2e-4.
Point3 At(const MoleculeText& t, int i) {
  const AtomXyz c = t.AtomCoords(i);
  return {c.x, c.y, c.z};
}
double Dist(Point3 a, Point3 b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// The window's picks: the atoms in order and the branch behind the last one.
EditPicks Pick(TMoleculeModel& m, std::vector<int> atoms) {
  EditPicks p;
  p.count = p.needed = static_cast<int>(atoms.size());
  // Picks count from one: the first picked atom goes to atoms[1], and slot 0 stays unused.
  for (std::size_t k = 0; k < atoms.size(); ++k) p.atoms[k + 1] = atoms[k];
  // Flags left over from an earlier pick would otherwise add their atoms to the group that moves.
  std::fill(m.BranchFlags.begin(), m.BranchFlags.end(), false);
  const int last = atoms.back();
  // The last picked atom belongs to the moving group. The mark call for the number of picks then
  // adds the branch behind it, with the earlier picks passed as the atoms to leave out.
  m.BranchFlags[static_cast<std::size_t>(last)] = true;
  if (atoms.size() == 2) MarkBranchExcept1(m, atoms[0], last);
  if (atoms.size() == 3) MarkBranchExcept2(m, atoms[0], atoms[1], last);
  if (atoms.size() == 4) MarkBranchExcept3(m, atoms[0], atoms[1], atoms[2], last);
  return p;
}

// Four picks can mean a dihedral or an improper, which the count cannot tell, so the caller has to
// say.
EditMode ModeOf(std::size_t picks, bool improper = false) {
  return picks == 2 ? EditMode::kBond : picks == 3 ? EditMode::kAngle
                                                   : improper ? EditMode::kImproper : EditMode::kDihedral;
}

// An improper is measured as the dihedral of its four atoms in picking order, the same as a proper
// one.
double Measure(const MoleculeText& t, const std::vector<int>& a) {
  if (a.size() == 2) return AtomDistance(t, a[0], a[1]);
  if (a.size() == 3) return AtomAngle(t, a[0], a[1], a[2]);
  return AtomDihedral(t, a[0], a[1], a[2], a[3]);
}

// Distance between two angles around the circle. For 170 and -170 the plain difference is 340, and
// the smaller of 340 and 20 is the true gap of 20.
double AngleGap(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

TEST(GeometryEdit, TypedValuesMoveOnlyTheGroup) {
  struct Case {
    const char* file;
    std::vector<int> atoms;
    double value;
    bool improper = false;
  };
  // The list includes a bend to exactly 180 degrees and ethyne, whose straight C-C-H angle is bent
  // to 120. That bend is allowed because nothing hangs off the moved hydrogen; RefusalsMoveNothing
  // has the opposite case.
  const Case cases[] = {
      {"ethane.mol", {1, 2}, 1.60},           {"ethane.mol", {3, 1, 2}, 120.0},
      {"ethane.mol", {3, 1, 2, 6}, 60.0},     {"acetic_acid.mol", {1, 2}, 1.60},
      {"acetic_acid.mol", {5, 1, 2}, 100.0},  {"acetic_acid.mol", {1, 2, 4, 8}, -150.0},
      {"acetic_acid.mol", {2, 1, 5}, 180.0},  {"dimethyl_sulfoxide.mol", {1, 2, 3}, 95.0},
      {"ethane.mol", {3, 1, 2, 6}, 150.0},    {"acetic_acid.mol", {1, 2, 3, 4}, 170.0, true},
      {"ethyne.mol", {1, 2, 4}, 120.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.atoms.size()) + " atoms to " +
                 std::to_string(c.value));
    Built b = BuildText(Load(c.file));
    ASSERT_TRUE(b.ok);
    const MoleculeText before = b.text;
    const EditPicks p = Pick(b.model, c.atoms);
    // The flags are copied before the edit, so the checks below judge by the group as it was
    // picked.
    const std::vector<bool> flags = b.model.BranchFlags;
    const EditOutcome out = ApplyGeometryEdit(b.model, b.text, ModeOf(c.atoms.size(), c.improper), p, c.value);
    ASSERT_TRUE(out.moved) << out.message;
    const double now = Measure(b.text, c.atoms);
    // Dihedrals go through AngleGap because a value near 180 may come back as one near -180.
    if (c.atoms.size() == 4)
      EXPECT_LT(AngleGap(now, c.value), 0.02);
    else
      EXPECT_NEAR(now, c.value, c.atoms.size() == 2 ? 2e-4 : 0.02);
    const int n = b.model.AtomCount;
    for (int i = 1; i <= n; ++i) {
      if (flags[static_cast<std::size_t>(i)]) continue;
      EXPECT_LT(Dist(At(before, i), At(b.text, i)), 2e-4) << "atom " << i << " moved";
    }
    // The group (with the last picked atom) moves rigidly.
    for (int i = 1; i <= n; ++i)
      for (int j = i + 1; j <= n; ++j)
        if (flags[static_cast<std::size_t>(i)] && flags[static_cast<std::size_t>(j)]) {
          // Unchanged distances between the flagged atoms show that the group keeps its shape. The
          // tolerance is a little wider because both ends are rounded.
          EXPECT_NEAR(Dist(At(b.text, i), At(b.text, j)), Dist(At(before, i), At(before, j)), 3e-4)
              << i << "-" << j;
        }
    // Lines keep their symbols and tails.
    for (int i = 1; i <= n; ++i)
      EXPECT_EQ(b.text.AtomLineOf(i).substr(30), before.AtomLineOf(i).substr(30));
  }
}

// Typing the value that is already there still counts as a move, but the atoms must come back to
// where they were within the rounding of the text.
TEST(GeometryEdit, CurrentValueKeepsTheText) {
  for (const std::vector<int>& atoms : {std::vector<int>{1, 2}, {3, 1, 2}, {4, 1, 2, 7}}) {
    Built b = BuildText(Load("ethane.mol"));
    ASSERT_TRUE(b.ok);
    const MoleculeText before = b.text;
    const EditPicks p = Pick(b.model, atoms);
    const double value = Measure(b.text, atoms);
    ASSERT_TRUE(ApplyGeometryEdit(b.model, b.text, ModeOf(atoms.size()), p, value).moved);
    for (int i = 1; i <= b.model.AtomCount; ++i)
      EXPECT_LT(Dist(At(before, i), At(b.text, i)), 2e-4) << i;
  }
}

TEST(GeometryEdit, AngleOf180PutsThreeAtomsInLine) {
  Built b = BuildText(Load("ethane.mol"));
  ASSERT_TRUE(b.ok);
  const EditPicks p = Pick(b.model, {3, 1, 2});
  // Tested on its own because three atoms in line no longer fix the plane in which the angle
  // opens.
  ASSERT_TRUE(ApplyGeometryEdit(b.model, b.text, EditMode::kAngle, p, 180).moved);
  EXPECT_NEAR(AtomAngle(b.text, 3, 1, 2), 180.0, 0.02);
}

TEST(GeometryEdit, RefusalsMoveNothing) {
  // A chain along x: 1-2-3-4 all in line; 5 hangs off 3 so that 1-2-3 stay in line.
  const MoleculeText line = MakeText({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}, {"C", 3, 0, 0}, {"C", 4.5, 0, 0},
                                      {"H", 3.5, 1, 0}, {"H", -0.5, 1, 0.2}},
                                     {{{1, 2, 1}}, {{2, 3, 1}}, {{3, 4, 1}}, {{3, 5, 1}}, {{1, 6, 1}}});
  struct Case {
    const char* what;
    std::vector<int> atoms;
    double value;
    bool complete;
    const char* message;
  };
  // Each case has one cause for its refusal. The dihedrals ask for a plain 60 degrees, so their
  // atoms in line are to blame, and 6-1-2 is properly bent, so the infinite value is.
  const Case cases[] = {
      {"all four in line", {1, 2, 3, 4}, 60, true, kAtomsInLineText},
      {"first three in line", {1, 2, 3, 5}, 60, true, kAtomsInLineText},
      {"straight angle bent with a side group", {1, 2, 3}, 120, true, kAtomsInLineText},
      {"bond length 0", {1, 2}, 0, true, kIncorrectValueText},
      {"negative bond length", {1, 2}, -1.2, true, kIncorrectValueText},
      {"infinite angle", {6, 1, 2}, INFINITY, true, kIncorrectValueText},
      {"incomplete pick", {1, 2}, 1.2, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b = BuildText(line);
    ASSERT_TRUE(b.ok);
    const MoleculeText before = b.text;
    EditPicks p = Pick(b.model, c.atoms);
    // One atom picked out of two needed. An unfinished pick is refused without a message.
    if (!c.complete) p.count = 1;
    const EditOutcome out = ApplyGeometryEdit(b.model, b.text, ModeOf(c.atoms.size()), p, c.value);
    EXPECT_FALSE(out.moved);
    EXPECT_EQ(out.message, c.message);
    // A refused edit must leave the text equal line for line, not just within rounding.
    EXPECT_EQ(b.text.lines(), before.lines());
  }
}

TEST(GeometryEdit, WorkChainReproducesItsPoints) {
  // A fixed seed gives the same points on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> u(-3, 3);
  for (int pickCount : {2, 3, 4}) {
    WorkChain w(14);
    // Rows 1 to 3 hold the fixed reference points from which the first atoms are measured. Atoms
    // start at row 4, so atom i is row i + 3.
    for (int r = 1; r <= 3; ++r) {
      const TVector4 ref = ReferencePoint(r);
      w.W[static_cast<std::size_t>(r)] = {ref.x, ref.y, ref.z};
    }
    for (std::size_t k = 4; k <= 12; ++k) w.W[k] = {u(random), u(random), u(random)};
    // The rebuild overwrites W, so the starting points are kept for the comparison.
    const std::vector<Point3> start = w.W;
    WorkCartesianToInternal(w, 12, pickCount);
    std::string message;
    // With two picks the rebuild covers rows 4 and 5, the two picked atoms; with three or four it
    // runs to row 12.
    ASSERT_TRUE(WorkInternalToCartesian(w, pickCount == 2 ? 5 : 12, message));
    for (std::size_t k = 4; k <= (pickCount == 2 ? 5u : 12u); ++k)
      EXPECT_LT(Dist(w.W[k], start[k]), 1e-9) << pickCount << " " << k;
  }
  WorkChain bad(8);
  // Row 4 names itself as its first reference, which has no position yet when row 4 is placed, so
  // the rebuild has to fail with the reference message.
  bad.D[4] = 4;
  std::string message;
  EXPECT_FALSE(WorkInternalToCartesian(bad, 5, message));
  EXPECT_EQ(message, kZRefErrorB);
}

// The chain's rows and points equal, bit for bit, those of one row at a time: each row's
// internal coordinates from its references, each point placed on its own.
TEST(GeometryEdit, WorkChainEqualsRowByRowPlacement) {
  struct Case {
    const char* name;
    int pickCount;
    std::vector<std::array<int, 3>> refs;  // rows 4 on: hand-set references, else the chain's
  };
  // The hand-set list has eleven entries, one for each of the rows 4 to 14. Some neighbouring rows
  // share their references (rows 10 and 11 both use 6, 5, 4) and others differ, so a value carried
  // over from one row to the next at the wrong moment would show.
  const Case cases[] = {
      {"two picks", 2, {}},
      {"three picks", 3, {}},
      {"four picks", 4, {}},
      {"references changing between rows", 4, {{3, 2, 1}, {4, 3, 2}, {5, 4, 3}, {6, 5, 4}, {7, 6, 5}, {7, 6, 4},
                                                {6, 5, 4}, {6, 5, 4}, {7, 5, 4}, {7, 6, 4}, {9, 8, 7}}},
  };
  const int count = 14;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> u(-3, 3);
    WorkChain w(static_cast<std::size_t>(count) + 2);
    for (int r = 1; r <= 3; ++r) {
      const TVector4 ref = ReferencePoint(r);
      w.W[static_cast<std::size_t>(r)] = {ref.x, ref.y, ref.z};
    }
    for (std::size_t k = 4; k <= count; ++k) w.W[k] = {u(random), u(random), u(random)};
    // A row on the line through its first two references (a straight angle) and one on its
    // first reference.
    auto along = [&](std::size_t k, std::size_t from, std::size_t to, double f) {
      const Point3 a = w.W[from], b = w.W[to];
      w.W[k] = {a.x + (a.x - b.x) * f, a.y + (a.y - b.y) * f, a.z + (a.z - b.z) * f};
    };
    const int last = c.pickCount == 2 ? 5 : count;
    std::vector<std::array<int, 3>> refs(static_cast<std::size_t>(count) + 1);
    for (int k = 4; k <= last; ++k) {
      const auto s = static_cast<std::size_t>(k);
      // Rows up to 7 refer to the three rows just before them, for example row 7 to 6, 5, 4. Later
      // rows hang on the picked atoms: on 6, 5, 4 with three picks and on 7, 6, 5 with four.
      const int back = k <= 7 ? k - 1 : c.pickCount == 3 ? 6 : 7;
      refs[s] = c.refs.empty() ? std::array<int, 3>{back, back - 1, back - 2} : c.refs[s - 4];
    }
    // These points are moved after the references are known and before the expected chain is
    // copied, so both chains start from the same points. With two picks the chain ends at row 5
    // and neither row is used.
    for (const auto& [k, f] : {std::pair<std::size_t, double>{10, 0.8}, {14, 0.0}})
      if (static_cast<int>(k) <= last)
        along(k, static_cast<std::size_t>(refs[k][0]), static_cast<std::size_t>(refs[k][1]), f);
    WorkChain expected = w;
    for (int k = 4; k <= last; ++k) {
      const auto s = static_cast<std::size_t>(k);
      const auto [d, b, r] = refs[s];
      const Point3 pk = w.W[s], pd = w.W[static_cast<std::size_t>(d)], pb = w.W[static_cast<std::size_t>(b)];
      const Point3 pr = w.W[static_cast<std::size_t>(r)];
      expected.D[s] = d;
      expected.B[s] = b;
      expected.C[s] = r;
      // The length is written out as a root of squares because the rows are compared for exact
      // equality; std::hypot could differ in the last bit.
      const double dx = pk.x - pd.x, dy = pk.y - pd.y, dz = pk.z - pd.z;
      expected.R[s] = {std::sqrt(dx * dx + dy * dy + dz * dz), BondAngle(pd, pb, pk), DihedralAngle(pr, pb, pd, pk)};
    }
    // WorkCartesianToInternal chooses the references itself. For the hand-set ones the rows are
    // therefore copied, and that case tests the rebuild alone.
    if (c.refs.empty()) {
      WorkCartesianToInternal(w, last, c.pickCount);
    } else {
      w.D = expected.D;
      w.B = expected.B;
      w.C = expected.C;
      w.R = expected.R;
    }
    for (int k = 4; k <= last; ++k) {
      const auto s = static_cast<std::size_t>(k);
      EXPECT_EQ(w.D[s], expected.D[s]) << k;
      EXPECT_EQ(w.B[s], expected.B[s]) << k;
      EXPECT_EQ(w.C[s], expected.C[s]) << k;
      EXPECT_EQ(w.R[s].bondLength, expected.R[s].bondLength) << k;
      EXPECT_EQ(w.R[s].bondAngle, expected.R[s].bondAngle) << k;
      EXPECT_EQ(w.R[s].dihedral, expected.R[s].dihedral) << k;
    }
    // New values in every row, then the points rebuilt one at a time.
    for (int k = 4; k <= last; ++k) {
      TInternalRow& row = expected.R[static_cast<std::size_t>(k)];
      row.bondLength *= 1.1;
      // Rows 10 and 14 keep their angle, so they stay straight and the rebuild goes through its
      // straight-angle case.
      if (k != 10 && k != 14) row.bondAngle += 7;
      row.dihedral -= 13;
      // Both chains get the same changed row, so a difference in the points can come from the
      // placement alone.
      w.R[static_cast<std::size_t>(k)] = row;
    }
    for (int k = 4; k <= last; ++k) {
      const auto s = static_cast<std::size_t>(k);
      const TInternalRow& row = expected.R[s];
      // At a straight angle the third reference has no bearing on the point, so a zero point is
      // passed in its place.
      const Point3 pc =
          StraightInternalAngle(row.bondAngle) ? Point3{} : expected.W[static_cast<std::size_t>(expected.C[s])];
      // Rows are placed in rising order because each one builds on references that have already
      // been moved to their new positions.
      expected.W[s] = PlaceFromInternal(expected.W[static_cast<std::size_t>(expected.D[s])],
                                        expected.W[static_cast<std::size_t>(expected.B[s])], pc, row);
    }
    if (last >= 14) {
      // Makes sure that the two special rows really are straight, since the comparison would pass
      // without them and prove less.
      ASSERT_TRUE(StraightInternalAngle(expected.R[10].bondAngle));
      ASSERT_TRUE(StraightInternalAngle(expected.R[14].bondAngle));
    }
    std::string message;
    ASSERT_TRUE(WorkInternalToCartesian(w, last, message)) << message;
    // Exact equality is meant here: a rebuild that reorders the arithmetic fails even if it is
    // just as accurate.
    for (int k = 4; k <= last; ++k) {
      const auto s = static_cast<std::size_t>(k);
      EXPECT_EQ(w.W[s].x, expected.W[s].x) << k;
      EXPECT_EQ(w.W[s].y, expected.W[s].y) << k;
      EXPECT_EQ(w.W[s].z, expected.W[s].z) << k;
    }
  }
}

TEST(GeometryEdit, GroupTurnsFromTheSnapshot) {
  Built b = BuildText(Load("ethane.mol"));
  ASSERT_TRUE(b.ok);
  // Called for the branch flags it sets in the model; the returned picks are not needed.
  Pick(b.model, {1, 2});
  for (int i = 1; i <= b.model.AtomCount; ++i) {
    const AtomXyz c = b.text.AtomCoords(i);
    // The snapshot that RotateBranch turns from. The index is shifted by 3, as in the work chain,
    // and the fourth component is 1 for a point.
    b.model.WorkCoords[static_cast<std::size_t>(i) + 3] = {c.x, c.y, c.z, 1};
  }
  const MoleculeText start = b.text;
  const TVector4 a{At(start, 1).x, At(start, 1).y, At(start, 1).z, 1};
  const TVector4 c2{At(start, 2).x, At(start, 2).y, At(start, 2).z, 1};
  const double d0 = AtomDihedral(start, 3, 1, 2, 6);
  RotateBranch(b.model, b.text, a, c2, 0);
  EXPECT_EQ(b.text.lines(), start.lines());
  RotateBranch(b.model, b.text, a, c2, 90);
  const double d90 = AtomDihedral(b.text, 3, 1, 2, 6);
  EXPECT_NEAR(AngleGap(d90, d0), 90, 0.02);
  // Turns start from the snapshot and do not add up: -90 after +90 ends 180 degrees away from the
  // last position, not back at the start.
  RotateBranch(b.model, b.text, a, c2, -90);
  const double dm90 = AtomDihedral(b.text, 3, 1, 2, 6);
  EXPECT_NEAR(AngleGap(dm90, d0), 90, 0.02);
  EXPECT_NEAR(AngleGap(dm90, d90), 180, 0.02);
  // Atoms 1 and 3 to 5 lie outside the branch, and atom 2 is on the axis, so their lines must not
  // change by a single character.
  for (int i : {1, 2, 3, 4, 5}) EXPECT_EQ(b.text.AtomLineOf(i), start.AtomLineOf(i)) << i;
  RotateBranch(b.model, b.text, a, c2, 180);
  const MoleculeText half = b.text;
  // Half a turn either way is the same place, which would fail if the second turn started from the
  // first one's result.
  RotateBranch(b.model, b.text, a, c2, -180);
  for (int i = 1; i <= 8; ++i) EXPECT_LT(Dist(At(half, i), At(b.text, i)), 2e-4) << i;
  // Back to 0: the snapshot positions.
  RotateBranch(b.model, b.text, a, c2, 0);
  // Many turns leave no rounding behind: angle 0 gives back the exact text and not merely close
  // positions.
  EXPECT_EQ(b.text.lines(), start.lines());
}

// Triple product of the vectors from atom c to a, b and d. Unit vectors along x, y and z give 1,
// and a mirror image gives -1; a rotation or shift keeps the sign.
double SignedVolume(const MoleculeText& t, int c, int a, int b, int d) {
  const Point3 o = At(t, c), p = At(t, a), q = At(t, b), r = At(t, d);
  const Point3 u{p.x - o.x, p.y - o.y, p.z - o.z}, v{q.x - o.x, q.y - o.y, q.z - o.z},
      w{r.x - o.x, r.y - o.y, r.z - o.z};
  return u.x * (v.y * w.z - v.z * w.y) - u.y * (v.x * w.z - v.z * w.x) + u.z * (v.x * w.y - v.y * w.x);
}

TEST(GeometryEdit, XYPlaneKeepsHandedness) {
  // Four different neighbours around the carbon, so a mirrored result could not pass for a rotated
  // one.
  const MoleculeText chiral = MakeText({{"C", 0.1, 0.2, -0.1}, {"F", 1.2, 0.3, 0.4}, {"Cl", -0.8, 1.4, 0.3},
                                        {"Br", -0.5, -1.3, 0.9}, {"H", 0.2, -0.1, -1.1}},
                                       {{{1, 2, 1}}, {{1, 3, 1}}, {{1, 4, 1}}, {{1, 5, 1}}});
  // The middle number is the vertex of the angle. Swapped outer atoms and a vertex other than the
  // central carbon are included, since either could tempt the code into a reflection.
  for (const std::array<int, 3>& t :
       {std::array<int, 3>{2, 1, 3}, {3, 1, 2}, {4, 1, 5}, {5, 1, 4}, {2, 1, 4}, {1, 2, 3}, {5, 1, 2}}) {
    SCOPED_TRACE(std::to_string(t[0]) + "-" + std::to_string(t[1]) + "-" + std::to_string(t[2]));
    Built b = BuildText(chiral);
    ASSERT_TRUE(b.ok);
    const double volume = SignedVolume(b.text, 1, 2, 3, 4);
    std::string message;
    ASSERT_TRUE(LayAngleIntoXYPlane(b.model, b.text, t[0], t[1], t[2], message));
    // A positive product means that both volumes have the same sign, so the molecule was turned
    // and not mirrored.
    EXPECT_GT(SignedVolume(b.text, 1, 2, 3, 4) * volume, 0);
    // The z columns are compared as text, so the three atoms agree in each printed digit.
    EXPECT_EQ(Field(b.text.AtomLineOf(t[0]), 21, 30), Field(b.text.AtomLineOf(t[1]), 21, 30));
    EXPECT_EQ(Field(b.text.AtomLineOf(t[0]), 21, 30), Field(b.text.AtomLineOf(t[2]), 21, 30));
    EXPECT_GE(b.text.AtomCoords(t[0]).z, 0.0);
    // The molecule is also centred, measured here in x and z over its five atoms.
    const ViewCentre c = ComputeViewCentre(b.text, 5);
    EXPECT_NEAR(c.centreX, 0, 1e-3);
    EXPECT_NEAR(c.centreZ, 0, 1e-3);
  }
  // Atom 3 is 0.2 off the line, which leaves an angle of about 172.4 degrees at atom 2. That still
  // counts as in line and is refused.
  const MoleculeText straight = MakeText({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}, {"C", 3, 0.2, 0}},
                                         {{{1, 2, 1}}, {{2, 3, 1}}});
  Built b = BuildText(straight);
  ASSERT_TRUE(b.ok);
  const MoleculeText before = b.text;
  std::string message;
  EXPECT_FALSE(LayAngleIntoXYPlane(b.model, b.text, 1, 2, 3, message));
  EXPECT_EQ(message, kSelectedInLineText);
  EXPECT_EQ(b.text.lines(), before.lines());
}

// Six atoms; bond lines 6-1, 3-2, 4-3 in that order.
MoleculeText SixAtoms() {
  std::vector<Pt> atoms;
  // Index 2 is atom 3, the oxygen that shows up as 8 on the diagonal of the bond matrix later.
  for (int i = 0; i < 6; ++i) atoms.push_back({i == 2 ? "O" : "C", 1.4 * i, 0.1 * i, 0});
  return MakeText(atoms, {{{6, 1, 1}}, {{3, 2, 1}}, {{4, 3, 2}}});
}

TEST(BondLines, CreateAndDelete) {
  MoleculeText t = SixAtoms();
  std::string message;
  ASSERT_TRUE(CreateBond(t, 2, 5, message));
  EXPECT_EQ(t.BondCount(), 4);
  // The pair is written with the larger number first and goes in after 6-1 and before 3-2, so the
  // old second and third lines become the third and fourth.
  EXPECT_EQ(std::string(t.BondLineOf(2)), "  5  2  1  0  0  0  0");
  EXPECT_EQ(t.Bond(1).first, 6);
  EXPECT_EQ(t.Bond(3).first, 3);
  // A bonded pair gets a second line.
  ASSERT_TRUE(CreateBond(t, 5, 2, message));
  EXPECT_EQ(t.BondCount(), 5);
  EXPECT_EQ(std::string(t.BondLineOf(2)), "  5  2  1  0  0  0  0");
  EXPECT_EQ(std::string(t.BondLineOf(3)), "  5  2  1  0  0  0  0");
  EXPECT_FALSE(CreateBond(t, 3, 3, message));
  EXPECT_EQ(message, kSelfBondText);
  // Delete the last line: "M  END" moves up.
  ASSERT_TRUE(DeleteBond(t, 3, 4));
  EXPECT_EQ(t.BondCount(), 4);
  EXPECT_EQ(t.Line(t.EndLineIndex()), "M  END");
  // The counts line has to follow each change, as the reader finds the bond lines and the end line
  // through it.
  EXPECT_EQ(t.Line(3).substr(0, 6), "  6  4");
  EXPECT_FALSE(DeleteBond(t, 1, 5));
  EXPECT_EQ(t.BondCount(), 4);

  // No line to insert before: after the last bond line.
  MoleculeText high = MakeText({{"C", 0, 0, 0}, {"C", 1, 0, 0}, {"C", 2, 0, 0}, {"C", 3, 0, 0}},
                               {{{4, 3, 1}}});
  ASSERT_TRUE(CreateBond(high, 1, 2, message));
  EXPECT_EQ(std::string(high.BondLineOf(2)), "  2  1  1  0  0  0  0");
  EXPECT_EQ(high.Line(high.EndLineIndex()), "M  END");
  // The counts field holds 999 bonds at most.
  std::vector<std::array<int, 3>> many(999, std::array<int, 3>{2, 1, 1});
  MoleculeText full = MakeText({{"C", 0, 0, 0}, {"C", 1, 0, 0}, {"C", 2, 0, 0}}, many);
  EXPECT_FALSE(CreateBond(full, 2, 3, message));
  EXPECT_EQ(message, kTooManyBondsText);
  EXPECT_EQ(full.BondCount(), 999);
}

// A merged set writes counts and atom numbers of 1000 or more in 4 characters; the fields after
// them move right by the widening.
struct WidenedCase {
  int atoms;
  int bonds;
  std::vector<std::array<int, 2>> bondAtoms;
};

MoleculeText WidenedText(const WidenedCase& c) {
  // PadLeft fills up to three characters but does not cut, so 1200 takes four and pushes the rest
  // of the line to the right.
  auto pad = [](int v) { return PadLeft(std::to_string(v), 3); };
  std::vector<std::string> lines{"", HeaderLine(kStamp), ""};
  lines.push_back(pad(c.atoms) + pad(c.bonds) + kCountsTail);
  for (int i = 1; i <= c.atoms; ++i) lines.push_back(AtomLine(i, 0, 0, "C"));
  // The blending value of 40 sits behind the atom numbers, so reading it back shows whether the
  // shift is taken into account.
  for (const auto& b : c.bondAtoms) lines.push_back(pad(b[0]) + pad(b[1]) + "  1  0 40  0  0");
  lines.push_back("M  END");
  return MoleculeText(std::move(lines));
}

TEST(BondLines, WidenedCountsAndAtomNumbers) {
  // Counts of 999 and 1200 give "9991200", which could also be split into 9991 and 200. Counts of
  // 1200 and 2 give "1200  2", also seven characters, so the length alone does not settle where
  // the first number ends.
  const WidenedCase cases[] = {
      {1200, 2, {{1, 2}, {1199, 1200}}},       // atom count widened, bond count not
      {999, 1200, {}},                         // bond count widened: 7 characters read two ways
      {1200, 1001, {}},                        // both widened
      {1000, 1, {{1000, 999}}},                // first atom number widened
      {1000, 1, {{5, 1000}}},                  // second atom number widened
  };
  for (const WidenedCase& c : cases) {
    // Many bonds: 2-3 repeated, the last one joining atom 1 to the last atom.
    WidenedCase filled = c;
    // The repeated 2-3 lines serve as filling. The last bond is the one pair that occurs once, so
    // finding it must give exactly line c.bonds.
    if (filled.bondAtoms.empty()) {
      filled.bondAtoms.assign(static_cast<std::size_t>(c.bonds - 1), {2, 3});
      filled.bondAtoms.push_back({1, c.atoms});
    }
    MoleculeText t = WidenedText(filled);
    SCOPED_TRACE(std::string(t.Line(3)));
    EXPECT_EQ(t.AtomCount(), c.atoms);
    EXPECT_EQ(t.BondCount(), c.bonds);
    EXPECT_EQ(t.Line(t.EndLineIndex()), "M  END");
    const auto [a, b] = filled.bondAtoms.back();
    const int k = c.bonds;
    EXPECT_EQ(t.BondLineOf(k), t.Line(static_cast<std::size_t>(c.atoms + k + 3)));
    // The atoms are passed in reverse order, which the search has to accept.
    EXPECT_EQ(FindBondLine(t, b, a), k);
    const BondRecord r = t.Bond(k);
    EXPECT_EQ(r.first, a);
    EXPECT_EQ(r.second, b);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(t.BondOpacity(k), 40);
    ASSERT_TRUE(SetBondCode(t, a, b, 12));
    // The two-digit code must fit its own field without touching the blending value behind it.
    EXPECT_EQ(t.Bond(k).code, 12);
    EXPECT_EQ(t.BondOpacity(k), 40);
  }
  // Standard columns read as before, a full 3 + 3 field included.
  MoleculeText plain = WidenedText({1000, 1, {{100, 999}}});
  EXPECT_EQ(plain.Bond(1).first, 100);
  EXPECT_EQ(plain.Bond(1).second, 999);
}

TEST(BondLines, CodesAndTheBondMatrix) {
  Built b = BuildText(SixAtoms());
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(BondCodeOfEntry("Resonance hybrid blending"), 14);
  EXPECT_EQ(BondCodeOfEntry("Hide bond"), 9);
  // An entry that stands for an action and not for a bond type gives code 0.
  EXPECT_EQ(BondCodeOfEntry("Create bond"), 0);
  ASSERT_TRUE(SetBondCode(b.text, 2, 3, 12));
  EXPECT_EQ(std::string(b.text.BondLineOf(2)).substr(0, 9), "  3  2 12");
  ASSERT_TRUE(SetBondCode(b.text, 1, 6, 8));
  EXPECT_FALSE(SetBondCode(b.text, 1, 5, 2));
  std::string message;
  ASSERT_TRUE(CreateBond(b.text, 1, 5, message));
  ASSERT_TRUE(DeleteBond(b.text, 3, 4));
  // The edits above changed the text alone, so the model's matrix has to be rebuilt from it.
  RebuildBondMatrix(b.model, b.text);
  EXPECT_EQ(b.model.BondCount, 3);
  for (int i = 1; i <= 6; ++i) {
    // The diagonal holds the atomic number, 8 for the oxygen and 6 for the carbons.
    EXPECT_EQ(b.model.Bond(i, i), i == 3 ? 8 : 6) << i;
    for (int j = 1; j <= 6; ++j) {
      if (i == j) continue;
      int want = 0;
      if ((i == 2 && j == 3) || (i == 3 && j == 2)) want = 12;
      if ((i == 1 && j == 5) || (i == 5 && j == 1)) want = 1;
      EXPECT_EQ(b.model.Bond(i, j), want) << i << "-" << j;  // 6-1 became 8: no bond
    }
  }
}

// Each setter writes its three columns of the one line and nothing else.
TEST(BondLines, OrbitalParametersAndBlending) {
  const MoleculeText start = SixAtoms();
  const struct {
    const char* what;
    std::function<bool(MoleculeText&)> set;
    std::size_t line;
    int from;
    const char* columns;
  } cases[] = {
      {"p of atom 2", [](MoleculeText& t) { SetPOrbitalParameter(t, 2, 5); return true; }, 5, 55, "  5"},
      {"p of atom 6", [](MoleculeText& t) { SetPOrbitalParameter(t, 6, 200); return true; }, 9, 55, "200"},
      {"spx of atom 1", [](MoleculeText& t) { SetSpxOrbitalParameter(t, 1, 40); return true; }, 4, 58, " 40"},
      {"blending of 3-2", [](MoleculeText& t) { return SetBondOpacity(t, 2, 3, 35); }, 11, 13, " 35"},
      {"blending above 100", [](MoleculeText& t) { return SetBondOpacity(t, 3, 2, 150); }, 11, 13, "100"},
  };
  for (const auto& c : cases) {
    MoleculeText t = start;
    ASSERT_TRUE(c.set(t)) << c.what;
    for (std::size_t k = 0; k < start.lines().size(); ++k) {
      // The expected line is the starting line with three columns replaced, so a setter that
      // touches a neighbouring field or another line fails.
      std::string want = start.lines()[k];
      if (k == c.line) want.replace(static_cast<std::size_t>(c.from - 1), 3, c.columns);
      EXPECT_EQ(std::string(t.Line(k)), want) << c.what << ", line " << k;
    }
  }
  // A short atom line is padded up to the field; a pair without a line changes nothing.
  MoleculeText t = start;
  // The line is cut to 33 characters and the field starts at column 58, so 24 blanks have to fill
  // columns 34 to 57.
  t.SetLine(4, std::string(t.Line(4)).substr(0, 33));
  SetSpxOrbitalParameter(t, 1, 7);
  EXPECT_EQ(std::string(t.Line(4)).substr(33), std::string(24, ' ') + "  7");
  EXPECT_EQ(t.SpxOrbitalParameter(1), 7);
  t = start;
  EXPECT_FALSE(SetBondOpacity(t, 1, 5, 50));
  EXPECT_EQ(t.lines(), start.lines());
}

TEST(Elements, ArrowsStepTheElement) {
  const ElementTable& table = ViewerTable();
  struct Case {
    const char* symbol;
    bool up;
    const char* result;  // nullptr: unchanged
  };
  // Up goes to the lower atomic number and down to the higher. H and Lr are the ends and do not
  // wrap around, and an unknown symbol is left alone although Index would give it the number of
  // Lr.
  const Case cases[] = {{"C", true, "B "}, {"C", false, "N "}, {"H", true, nullptr},
                        {"He", true, "H "}, {"Lr", false, nullptr}, {"No", false, "Lr"},
                        {"Xq", true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.symbol) + (c.up ? " up" : " down"));
    MoleculeText t = MakeText({{c.symbol, 0, 0, 0}, {"H", 1, 0, 0}}, {{{1, 2, 1}}});
    const MoleculeText before = t;
    EXPECT_EQ(StepElement(t, table, 1, c.up), c.result != nullptr);
    if (c.result) {
      EXPECT_EQ(std::string(Field(t.AtomLineOf(1), 32, 33)), c.result);
      // What follows column 33 must survive the change of symbol.
      EXPECT_EQ(t.AtomLineOf(1).substr(33), before.AtomLineOf(1).substr(33));
    } else {
      EXPECT_EQ(t.lines(), before.lines());
    }
  }
}

TEST(Elements, ColoursOfTheTable) {
  ElementTable table = ViewerTable();
  const std::vector<std::string> file = ElementTableFileLines(table);
  EXPECT_EQ(file.front().substr(0, 2), "H ");
  // The file lines leave out the dummy line at index 0, so there is one fewer of them than in the
  // table.
  EXPECT_EQ(file.size() + 1, table.lines().size());
  EXPECT_FALSE(ElementColoursChanged(table, file));
  // Red is in the lowest byte, then green, then blue: 10, 200 and 7 pack to 10 + 51200 + 458752 =
  // 509962.
  SetElementColour(table, 6, 10 | 200 << 8 | 7 << 16);
  EXPECT_EQ(ElementColourRef(table, 6), static_cast<std::uint32_t>(10 | 200 << 8 | 7 << 16));
  EXPECT_EQ(std::string(Field(table.LineOf(6), 13, 23)), " 10 200   7");
  EXPECT_EQ(table.LineOf(6).substr(23), ViewerTable().LineOf(6).substr(23));
  EXPECT_TRUE(ElementColoursChanged(table, file));

  Built b = BuildText(SixAtoms());
  ASSERT_TRUE(b.ok);
  RefreshAtomLooks(b.model, b.text, table);
  // The model keeps colours in whole percent, cut off and not rounded: 10, 200 and 7 of 255 are
  // 3.9, 78.4 and 2.7 percent and become 3, 78 and 2.
  EXPECT_EQ(b.model.AtomColour[1], (TColour3{3, 78, 2}));
}

TEST(Jacobi, MatchesEigenOnSymmetricMatrices) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> u(-5, 5);
  for (int trial = 0; trial < 200; ++trial) {
    std::array<std::array<double, 3>, 3> t{};
    Eigen::Matrix3d m;
    for (int i = 0; i < 3; ++i)
      for (int j = i; j < 3; ++j) {
        // Both halves are filled from one random number, because the method requires a symmetric
        // matrix.
        t[i][j] = t[j][i] = u(random);
        m(i, j) = m(j, i) = t[i][j];
      }
    std::array<double, 3> values{};
    std::array<std::array<double, 3>, 3> vectors{};
    JacobiEigen3(t, values, vectors);
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(m);
    for (int k = 0; k < 3; ++k) {
      // Eigen sorts the eigenvalues in rising order and JacobiEigen3 in falling order, so index k
      // is compared with 2 - k.
      EXPECT_NEAR(values[static_cast<std::size_t>(k)], solver.eigenvalues()(2 - k), 1e-8);
      const Eigen::Vector3d e = solver.eigenvectors().col(2 - k);
      const Eigen::Vector3d mine(vectors[k][0], vectors[k][1], vectors[k][2]);
      // An eigenvector may point either way, so the size of the dot product is compared with 1 and
      // its sign is ignored.
      EXPECT_NEAR(std::fabs(mine.dot(e)), 1.0, 1e-6) << trial << " " << k;
    }
    EXPECT_GE(values[0], values[1]);
    EXPECT_GE(values[1], values[2]);
  }
  std::array<double, 3> values{};
  std::array<std::array<double, 3>, 3> vectors{};
  JacobiEigen3({{{1, 0, 0}, {0, 3, 0}, {0, 0, 2}}}, values, vectors);
  EXPECT_EQ(values, (std::array<double, 3>{3, 2, 1}));
  // The vectors are stored as rows in the order of the values: 3 belongs to y, 2 to z and 1 to x.
  EXPECT_EQ(vectors, (std::array<std::array<double, 3>, 3>{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}));
}

// Marks are indexed by atom number from 1, so slot 0 stays unused.
std::vector<std::uint8_t> Marks(int n, std::set<int> on) {
  std::vector<std::uint8_t> m(static_cast<std::size_t>(n) + 2);
  for (int i : on) m[static_cast<std::size_t>(i)] = 1;
  return m;
}

TEST(PlaneFit, RectangleSpansTheMolecule) {
  // Atoms 1 to 4 fix the plane. The two unmarked hydrogens lie outside their rectangle on purpose,
  // because the drawn plane has to reach them too.
  const MoleculeText t = MakeText({{"C", 0, 0, 0}, {"C", 2, 0, 0}, {"C", 0, 1, 0}, {"C", 2, 1, 0},
                                   {"H", 3, 0.5, 0.01}, {"H", -1, 1.5, -0.01}},
                                  {{{1, 2, 1}}});
  std::array<std::array<double, 3>, 4> c{};
  ASSERT_TRUE(FitPlaneToMarkedAtoms(t, Marks(6, {1, 2, 3, 4}), c));
  for (const auto& p : c) EXPECT_NEAR(p[2], 0, 1e-9);
  // A rectangle: opposite sides equal, right angles.
  auto side = [&](int a, int b) {
    // The corners run around the rectangle, so 0 to 1 and 3 to 2 are opposite sides with the same
    // direction.
    return std::array<double, 2>{c[b][0] - c[a][0], c[b][1] - c[a][1]};
  };
  const auto s1 = side(0, 1), s2 = side(1, 2), s3 = side(3, 2);
  EXPECT_NEAR(s1[0] * s2[0] + s1[1] * s2[1], 0, 1e-9);
  EXPECT_NEAR(s1[0], s3[0], 1e-9);
  EXPECT_NEAR(s1[1], s3[1], 1e-9);
  // Every atom inside, with a tenth of each extent to spare.
  const double l1 = std::hypot(s1[0], s1[1]), l2 = std::hypot(s2[0], s2[1]);
  double lo1 = 1e9, hi1 = -1e9, lo2 = 1e9, hi2 = -1e9;
  for (int i = 1; i <= 6; ++i) {
    const Point3 p = At(t, i);
    // Distance of the atom along the first side, measured from corner 0; the next line does the
    // same along the second side from corner 1.
    const double a = ((p.x - c[0][0]) * s1[0] + (p.y - c[0][1]) * s1[1]) / l1;
    const double b = ((p.x - c[1][0]) * s2[0] + (p.y - c[1][1]) * s2[1]) / l2;
    lo1 = std::min(lo1, a), hi1 = std::max(hi1, a), lo2 = std::min(lo2, b), hi2 = std::max(hi2, b);
  }
  // A tenth of the extent is added at each end, so a side is 1.2 extents long and the margin is a
  // twelfth of it. Along x the atoms span 4, which gives a side of 4.8 and margins of 0.4.
  EXPECT_NEAR(lo1, l1 / 12, 1e-6);
  EXPECT_NEAR(l1 - hi1, l1 / 12, 1e-6);
  EXPECT_NEAR(lo2, l2 / 12, 1e-6);
  EXPECT_NEAR(l2 - hi2, l2 / 12, 1e-6);
}

TEST(PlaneFit, AtomsInLineGiveAPlaneThroughTheLine) {
  const MoleculeText t = MakeText({{"C", 0, 0, 0}, {"C", 1, 0, 0}, {"C", 2, 0, 0}}, {{{1, 2, 1}}});
  std::array<std::array<double, 3>, 4> c{};
  // Three atoms in line leave the normal undecided, and the fit has to settle on one instead of
  // failing.
  ASSERT_TRUE(FitPlaneToMarkedAtoms(t, Marks(3, {1, 2, 3}), c));
  // The normal is y: every corner at y = 0, the plane spans x.
  for (const auto& p : c) EXPECT_NEAR(p[1], 0, 1e-12);
  // The atoms reach from 0 to 2, and a tenth of that on each side gives -0.2 to 2.2.
  EXPECT_NEAR(std::min({c[0][0], c[1][0], c[2][0], c[3][0]}), -0.2, 1e-9);
  EXPECT_NEAR(std::max({c[0][0], c[1][0], c[2][0], c[3][0]}), 2.2, 1e-9);
  // Without a marked atom there is nothing to fit, and the call reports that by returning false.
  EXPECT_FALSE(FitPlaneToMarkedAtoms(t, Marks(3, {}), c));
}

}  // namespace
}  // namespace zx::kit::test
