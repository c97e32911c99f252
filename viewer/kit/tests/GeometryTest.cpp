/*
 * Checks the matrix builders and measuring functions on small inputs whose results can be worked
 * out by hand. Points are row vectors with w = 1, so a matrix stands to the right of the point and
 * the leftmost factor of a product acts first. The radian and degree rotation families do not all
 * turn the same way, and the tests pin down each sense. Later tests place atoms in molecule text
 * and measure or centre them by atom number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "viewerkit/Geometry.h"

using namespace zx::kit;

namespace {
constexpr double kEps = 1e-12;
void ExpectVec(TVector4 v, double x, double y, double z, double w = 1, double eps = 1e-12) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
  EXPECT_NEAR(v.w, w, eps);
}
const double kHalfPi = std::numbers::pi / 2;
}  // namespace

TEST(Matrices, TranslationOfARowVector) {
  TVector4 v{1, 2, 3, 1};
  v = MulVectorMatrix(v, MakeTranslation({10, 20, 30, 0}));
  ExpectVec(v, 11, 22, 33);
}

// The origin first moves to (1,0,0) through a and then turns to (0,-1,0) through b. With the
// factors swapped the turn would leave the origin in place and the result would be (1,0,0), so
// this point tells the two orders apart.
TEST(Matrices, ProductsComposeLeftToRight) {
  const TMatrix4 a = MakeTranslation({1, 0, 0, 0});
  const TMatrix4 b = MakeRotationZDeg(90);  // clockwise: (1,0,0) -> (0,-1,0)
  const TVector4 p = MulVectorMatrix({0, 0, 0, 1}, MulMatrixMatrix(a, b));
  ExpectVec(p, 0, -1, 0);
  EXPECT_EQ(MulMatrixMatrix(TMatrix4::Identity(), a), a);
}

// Each point lies on an axis that the turn carries onto another axis, so a wrong sign shows at
// once. The radian X and Z turns are right-handed, while their degree versions go the other way.
// About y both families take +z to -x, which is the reverse of a right-handed turn.
TEST(Matrices, QuarterTurnsOfTheSenseTable) {
  ExpectVec(MulVectorMatrix({0, 1, 0, 1}, MakeRotationX(kHalfPi)), 0, 0, 1);
  ExpectVec(MulVectorMatrix({0, 0, 1, 1}, MakeRotationY(kHalfPi)), -1, 0, 0);
  ExpectVec(MulVectorMatrix({1, 0, 0, 1}, MakeRotationZ(kHalfPi)), 0, 1, 0);
  ExpectVec(MulVectorMatrix({0, 1, 0, 1}, MakeRotationXDeg(90)), 0, 0, -1);
  ExpectVec(MulVectorMatrix({0, 0, 1, 1}, MakeRotationYDeg(90)), -1, 0, 0);
  ExpectVec(MulVectorMatrix({1, 0, 0, 1}, MakeRotationZDeg(90)), 0, -1, 0);
}

// A transposed rotation is its inverse, so comparing [r][c] with [c][r] states that X and Z turn
// in opposite senses in the two families. Y is compared entry by entry without the swap because
// both families share its sense.
TEST(Matrices, DegreeFamilyIsTheTransposeForXAndZ) {
  const double a = 0.3;
  const TMatrix4 rx = MakeRotationX(a), rxd = MakeRotationXDeg(a * 180 / std::numbers::pi);
  const TMatrix4 rz = MakeRotationZ(a), rzd = MakeRotationZDeg(a * 180 / std::numbers::pi);
  const TMatrix4 ry = MakeRotationY(a), ryd = MakeRotationYDeg(a * 180 / std::numbers::pi);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(rx.m[r][c], rxd.m[c][r], kEps);
      EXPECT_NEAR(rz.m[r][c], rzd.m[c][r], kEps);
      EXPECT_NEAR(ry.m[r][c], ryd.m[r][c], kEps);
    }
}

TEST(Matrices, SignMatrices) {
  struct Case {
    TMatrix4 m;
    double sx, sy, sz;
  } cases[] = {{MakeC2X(), 1, -1, -1},      {MakeC2Y(), -1, 1, -1},     {MakeC2Z(), -1, -1, 1},
               {MakeMirrorXY(), 1, 1, -1}, {MakeMirrorXZ(), 1, -1, 1}, {MakeMirrorYZ(), -1, 1, 1},
               {MakeInversion(), -1, -1, -1}};
  for (const auto& c : cases) {
    // The coordinates 1, 2 and 3 differ in size, so swapped axes would show as well as wrong
    // signs: MakeC2X gives (1,-2,-3).
    ExpectVec(MulVectorMatrix({1, 2, 3, 1}, c.m), c.sx, 2 * c.sy, 3 * c.sz);
    // The fourth row and column must be exactly those of the identity, so these matrices neither
    // move the origin nor change w.
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(c.m.m[3][k], 0);
      EXPECT_EQ(c.m.m[k][3], 0);
    }
    EXPECT_EQ(c.m.m[3][3], 1);
  }
}

// The axis runs from the first point to the second, and a positive angle is clockwise seen from
// its far end looking back. Reversing the axis to -z therefore reverses the result.
TEST(AxisRotation, AboutZ) {
  ExpectVec(MulVectorMatrix({1, 0, 0, 1}, MakeAxisRotation({0, 0, 0, 1}, {0, 0, 1, 1}, 90)), 0, -1, 0);
  ExpectVec(MulVectorMatrix({1, 0, 0, 1}, MakeAxisRotation({0, 0, 0, 1}, {0, 0, -1, 1}, 90)), 0, 1, 0);
}

// Two equal points give no direction, and the axis falls back to z through that point. The offset
// (1,0,0) from (1,1,1) turns to (0,-1,0), which gives (1,0,1).
TEST(AxisRotation, CoincidentPointsTurnAboutZThroughA) {
  ExpectVec(MulVectorMatrix({2, 1, 1, 1}, MakeAxisRotation({1, 1, 1, 1}, {1, 1, 1, 1}, 90)), 1, 0, 1);
}

namespace {
// Rotation by angle t (radians) about unit axis u through point a, right-handed, of point p.
TVector4 Rodrigues(TVector4 p, TVector4 a, TVector4 u, double t) {
  const double px = p.x - a.x, py = p.y - a.y, pz = p.z - a.z;
  const double c = std::cos(t), s = std::sin(t), d = u.x * px + u.y * py + u.z * pz;
  const double cx = u.y * pz - u.z * py, cy = u.z * px - u.x * pz, cz = u.x * py - u.y * px;
  return {a.x + px * c + cx * s + u.x * d * (1 - c), a.y + py * c + cy * s + u.y * d * (1 - c),
          a.z + pz * c + cz * s + u.z * d * (1 - c), 1};
}
}  // namespace

// The axes include oblique ones as well as ones parallel to x and y in both directions where the z
// part is zero. The angle is negated for the reference because MakeAxisRotation turns opposite to
// the right-handed rule.
TEST(AxisRotation, EqualsRodriguesByMinusD) {
  const TVector4 axes[][2] = {{{0.3, -1.2, 2.0, 1}, {1.7, 0.4, -0.9, 1}},
                              {{1, 2, 3, 1}, {-2, -1, 5, 1}},
                              {{0, 0, 0, 1}, {-1, -1, -1, 1}},
                              {{0, 0, 0, 1}, {0, -3, 0, 1}},
                              {{2, 0, 0, 1}, {-1, 0, 0, 1}},
                              {{0, 0, 0, 1}, {0, 1, 0, 1}}};
  for (const auto& ab : axes) {
    for (double d : {37.0, -120.0, 90.0, 181.0}) {
      const TMatrix4 m = MakeAxisRotation(ab[0], ab[1], d);
      const double dx = ab[1].x - ab[0].x, dy = ab[1].y - ab[0].y, dz = ab[1].z - ab[0].z;
      const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
      const TVector4 u{dx / len, dy / len, dz / len, 0};
      for (TVector4 p : {TVector4{1, 0, 0, 1}, TVector4{-0.5, 2.5, 1.25, 1}, TVector4{3, -4, 0.5, 1}}) {
        const TVector4 want = Rodrigues(p, ab[0], u, -d * std::numbers::pi / 180);
        ExpectVec(MulVectorMatrix(p, m), want.x, want.y, want.z, 1, 1e-9);
      }
      // The first axis point must stay where it is, which fails if the shift to the origin and
      // back do not cancel.
      ExpectVec(MulVectorMatrix(ab[0], m), ab[0].x, ab[0].y, ab[0].z, 1, 1e-9);
    }
  }
}

// The normal is the cross product of the two edges and is not scaled to length 1: edges of length
// 1 and 2 at a right angle give z = 2.
TEST(Measurements, PlaneNormal) {
  const Point3 n = PlaneNormal({0, 0, 0}, {1, 0, 0}, {0, 2, 0});
  EXPECT_DOUBLE_EQ(n.x, 0);
  EXPECT_DOUBLE_EQ(n.y, 0);
  EXPECT_DOUBLE_EQ(n.z, 2);
}

// The first argument is the vertex. When an arm has no length, BondAngle answers 0 and
// BondAngleOrLinear answers 179, so a caller picks the function by the fallback it needs.
TEST(Measurements, BondAngleAndSentinels) {
  EXPECT_NEAR(BondAngle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 90, 1e-12);
  EXPECT_EQ(BondAngle({0, 0, 0}, {0, 0, 0}, {0, 1, 0}), 0);
  EXPECT_EQ(BondAngleOrLinear({0, 0, 0}, {0, 0, 0}, {0, 1, 0}), 179);
  EXPECT_NEAR(BondAngle({0, 0, 0}, {-1, 0, 0}, {2, 0, 0}), 180, 1e-12);
  EXPECT_NEAR(BondAngleOrLinear({0, 0, 0}, {-1, 0, 0}, {1, 1, 0}), 135, 1e-12);
}

// With the middle bond along +z, a turn from +x to +y counts as -90. Four points on one line give
// 9999, and a line of the first three alone gives -9999; both lie outside the range of real
// angles.
TEST(Measurements, DihedralSignAndSentinels) {
  EXPECT_NEAR(DihedralAngle({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}), -90, 1e-12);
  EXPECT_NEAR(DihedralAngle({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, -1, 1}), 90, 1e-12);
  // At a half turn +180 and -180 mean the same position, so only the size is compared.
  EXPECT_NEAR(std::fabs(DihedralAngle({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {-1, 0, 1})), 180, 1e-12);
  EXPECT_EQ(DihedralAngle({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}), 9999);
  EXPECT_EQ(DihedralAngle({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}), -9999);
}

namespace {
// The atoms at x = 1 and x = 3 have their centre at x = 2. The tail on the first atom line lets a
// test see that text after the coordinates survives.
MoleculeText TwoAtoms() {
  return MoleculeText({"", HeaderLine("x"), "", CountsLine(2, 0), AtomLine(1, 0, 0, "C") + "  extra",
                       AtomLine(3, 0, 0, "O"), "M  END", ""});
}
}  // namespace

// Subtracting the centre 2 turns x = 1 and 3 into -1 and 1. Only the first 30 columns, three
// fields of ten, may change, and a count of 0 must leave the text alone.
TEST(WholeMolecule, CenterMolecule) {
  MoleculeText t = TwoAtoms();
  const std::string rest(t.Line(4).substr(30));
  CenterMolecule(t, 2);
  EXPECT_EQ(t.Line(4).substr(0, 30), "   -1.0000    0.0000    0.0000");
  EXPECT_EQ(t.Line(5).substr(0, 30), "    1.0000    0.0000    0.0000");
  EXPECT_EQ(t.Line(4).substr(30), rest);
  MoleculeText empty = TwoAtoms();
  CenterMolecule(empty, 0);
  EXPECT_EQ(empty.lines(), TwoAtoms().lines());
}

TEST(WholeMolecule, ComputeViewCentre) {
  const ViewCentre v = ComputeViewCentre(TwoAtoms(), 2);
  EXPECT_DOUBLE_EQ(v.centreX, 2);
  EXPECT_DOUBLE_EQ(v.centreY, 0);
  EXPECT_DOUBLE_EQ(v.centreZ, 0);
  EXPECT_DOUBLE_EQ(v.moleculeRadius, 1);
  // Atoms are indexed from 1, so the vector is larger than the atom count. Both atoms lie 1 from
  // the centre, and half of that is 0.5.
  ASSERT_EQ(v.halfCentroidDistance.size(), 4u);
  EXPECT_DOUBLE_EQ(v.halfCentroidDistance[1], 0.5);
  EXPECT_DOUBLE_EQ(v.halfCentroidDistance[2], 0.5);
  const ViewCentre none = ComputeViewCentre(TwoAtoms(), 0);
  EXPECT_EQ(none.moleculeRadius, 0);
}

// Atom numbers start at 1. Unlike BondAngle, AtomAngle has its vertex in the middle: atom 2 sits
// at the origin with arms along x and z, giving 90, whereas a vertex at atom 1 would give 45.
TEST(WholeMolecule, AtomMeasurements) {
  MoleculeText t({"", "", "", CountsLine(4, 0), AtomLine(1, 0, 0, "C"), AtomLine(0, 0, 0, "C"),
                  AtomLine(0, 0, 1, "C"), AtomLine(0, 1, 1, "C"), "M  END"});
  EXPECT_DOUBLE_EQ(AtomDistance(t, 1, 2), 1);
  EXPECT_NEAR(AtomAngle(t, 1, 2, 3), 90, 1e-12);
  EXPECT_NEAR(AtomDihedral(t, 1, 2, 3, 4), -90, 1e-12);
}
