/*
 * Provides vector, matrix and angle calculations for molecules, and the centring of atom
 * coordinates. Vectors are rows multiplied from the left, so translation sits in the bottom row
 * and MulMatrixMatrix(a, b) applies a first, then b. MakeAxisRotation builds on this order: it
 * aligns the axis with z, turns about z and undoes the alignment step by step in reverse. The atom
 * functions number atoms from 1 and fetch points from a MoleculeText for the point functions.
 */
#include "viewerkit/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zx::kit {

namespace {
double Rad(double degrees) { return static_cast<double>(std::numbers::pi_v<long double> * degrees / 180.0L); }
double Deg(double radians) { return static_cast<double>(radians * 180.0L / std::numbers::pi_v<long double>); }

TMatrix4 Rows(std::array<double, 16> v) {
  TMatrix4 m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = v[static_cast<std::size_t>(r * 4 + c)];
  return m;
}

TMatrix4 Diagonal(double sx, double sy, double sz) {
  TMatrix4 m;
  m.m[0][0] = sx;
  m.m[1][1] = sy;
  m.m[2][2] = sz;
  m.m[3][3] = 1;
  return m;
}
}  // namespace

TMatrix4 TMatrix4::Identity() { return Diagonal(1, 1, 1); }

TVector4 MulVectorMatrix(TVector4 v, const TMatrix4& m) {
  TVector4 r;
  for (int j = 0; j < 4; ++j) {
    double s = 0;
    for (int k = 0; k < 4; ++k) s += v[k] * m.m[k][j];
    r[j] = s;
  }
  return r;
}

TMatrix4 MulMatrixMatrix(const TMatrix4& a, const TMatrix4& b) {
  TMatrix4 c;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      c.m[i][j] = s;
    }
  return c;
}

TMatrix4 MakeTranslation(TVector4 t) {
  TMatrix4 m = TMatrix4::Identity();
  m.m[3][0] = t.x;
  m.m[3][1] = t.y;
  m.m[3][2] = t.z;
  return m;
}

TMatrix4 MakeRotationX(double a) {
  const double c = std::cos(a), s = std::sin(a);
  return Rows({1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1});
}
TMatrix4 MakeRotationY(double a) {
  const double c = std::cos(a), s = std::sin(a);
  return Rows({c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1});
}
TMatrix4 MakeRotationZ(double a) {
  const double c = std::cos(a), s = std::sin(a);
  return Rows({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}
// The degree versions about x and z turn the opposite way to the radian versions, while the two
// about y agree: a quarter turn takes +y to -z here, but to +z in MakeRotationX. MakeAxisAlignment
// and MakeAxisRotation depend on the signs used here, so the two sets cannot be swapped.
TMatrix4 MakeRotationXDeg(double d) {
  const double a = Rad(d), c = std::cos(a), s = std::sin(a);
  return Rows({1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1});
}
TMatrix4 MakeRotationYDeg(double d) {
  const double a = Rad(d), c = std::cos(a), s = std::sin(a);
  return Rows({c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1});
}
TMatrix4 MakeRotationZDeg(double d) {
  const double a = Rad(d), c = std::cos(a), s = std::sin(a);
  return Rows({c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

TMatrix4 MakeC2X() { return Diagonal(1, -1, -1); }
TMatrix4 MakeC2Y() { return Diagonal(-1, 1, -1); }
TMatrix4 MakeC2Z() { return Diagonal(-1, -1, 1); }
TMatrix4 MakeMirrorXY() { return Diagonal(1, 1, -1); }
TMatrix4 MakeMirrorXZ() { return Diagonal(1, -1, 1); }
TMatrix4 MakeMirrorYZ() { return Diagonal(-1, 1, 1); }
TMatrix4 MakeInversion() { return Diagonal(-1, -1, -1); }

// Builds the matrix that moves a to the origin and b onto the positive z axis, and records the
// flips and angles MakeAxisRotation needs to undo it. Half turns first make dz and dx non-negative
// within the tolerance, so beta and gamma stay between 0 and 90. For a at the origin and b at (1,
// 0, 1), beta is 45 and gamma 0. Coinciding points give the translation alone.
AxisAlignment MakeAxisAlignment(TVector4 a, TVector4 b) {
  AxisAlignment g;
  double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  TMatrix4 m = MakeTranslation({-a.x, -a.y, -a.z, 0});
  if (dz < -1e-5) {
    m = MulMatrixMatrix(m, MakeRotationXDeg(180));
    dy = -dy;
    dz = -dz;
    g.flip1 = true;
  }
  if (dx < -1e-5) {
    m = MulMatrixMatrix(m, MakeRotationZDeg(-180));
    dy = -dy;
    dx = -dx;
    g.flip2 = true;
  }
  if (std::fabs(dz) > 1e-5) g.beta = Deg(std::atan(std::fabs(dx / dz)));
  else g.beta = std::fabs(dx) < 1e-5 ? 0 : 90;
  m = MulMatrixMatrix(m, MakeRotationYDeg(g.beta));
  const double r = std::sqrt(dx * dx + dz * dz);
  // The turn by beta has brought b to x 0 and z r, so gamma is the angle left between it and the z
  // axis.
  if (std::fabs(r) > 1e-5) g.gamma = Deg(std::atan(std::fabs(dy / r)));
  else g.gamma = std::fabs(dy) < 1e-5 ? 0 : 90;
  g.dyNegative = dy < -1e-5;
  m = MulMatrixMatrix(m, MakeRotationXDeg(g.dyNegative ? g.gamma : -g.gamma));
  g.matrix = m;
  return g;
}

// Seen from b towards a, a positive d turns clockwise: about the axis from the origin to (0, 0,
// 1), 90 takes (1, 0, 0) to (0, -1, 0). Each undo step repeats an alignment angle with the
// opposite sign, so a change there must be mirrored here.
TMatrix4 MakeAxisRotation(TVector4 a, TVector4 b, double d) {
  const AxisAlignment g = MakeAxisAlignment(a, b);
  TMatrix4 m = MulMatrixMatrix(g.matrix, MakeRotationZDeg(d));
  m = MulMatrixMatrix(m, MakeRotationXDeg(g.dyNegative ? -g.gamma : g.gamma));
  m = MulMatrixMatrix(m, MakeRotationYDeg(-g.beta));
  if (g.flip2) m = MulMatrixMatrix(m, MakeRotationZDeg(180));
  if (g.flip1) m = MulMatrixMatrix(m, MakeRotationXDeg(-180));
  return MulMatrixMatrix(m, MakeTranslation({a.x, a.y, a.z, 0}));
}

// The length is twice the area of the triangle, not 1; points in line give a zero vector.
Point3 PlaneNormal(Point3 p1, Point3 p2, Point3 p3) {
  const double ax = p2.x - p1.x, ay = p2.y - p1.y, az = p2.z - p1.z;
  const double bx = p3.x - p1.x, by = p3.y - p1.y, bz = p3.z - p1.z;
  return {ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
}

namespace {
double Sq(Point3 p, Point3 q) {
  const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
  return dx * dx + dy * dy + dz * dz;
}
// Law of cosines on squared sides, with q3 opposite the angle: 9, 16 and 25 give 90. Both q1 and
// q2 must be above zero; the clamp keeps a rounding error from making acos return NaN.
double AngleFromSquares(double q1, double q2, double q3) {
  double c = (q1 + q2 - q3) / (2 * std::sqrt(q1 * q2));
  c = std::clamp(c, -1.0, 1.0);
  return Deg(std::acos(c));
}
}  // namespace

// Measures the angle at v. An arm shorter than about 0.003 has no usable direction and gives 0.
double BondAngle(Point3 v, Point3 a, Point3 b) {
  const double q1 = Sq(v, b), q2 = Sq(v, a), q3 = Sq(a, b);
  if (q1 < 1e-5 || q2 < 1e-5) return 0;
  return AngleFromSquares(q1, q2, q3);
}

double BondAngleOrLinear(Point3 v, Point3 a, Point3 b) {
  const double q1 = Sq(v, b), q2 = Sq(v, a), q3 = Sq(a, b);
  if (q1 <= 1e-5 || q2 <= 1e-5) return 179;
  return AngleFromSquares(q1, q2, q3);
}

// Takes the angle between the planes p1 p2 p3 and p2 p3 p4, signed by the side on which p4 lies.
// For (1, 0, 0), (0, 0, 0), (0, 0, 1), (0, 1, 1) the result is -90. When points are in line, a
// special constant stands in for the angle, so callers must test for it before calculating.
double DihedralAngle(Point3 p1, Point3 p2, Point3 p3, Point3 p4) {
  const Point3 a{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
  const Point3 b{p3.x - p2.x, p3.y - p2.y, p3.z - p2.z};
  const Point3 c{p4.x - p3.x, p4.y - p3.y, p4.z - p3.z};
  auto cross = [](Point3 u, Point3 w) {
    return Point3{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
  };
  auto dot = [](Point3 u, Point3 w) { return u.x * w.x + u.y * w.y + u.z * w.z; };
  const Point3 n1 = cross(a, b), n2 = cross(b, c);
  const double l1 = dot(n1, n1), l2 = dot(n2, n2);
  const double f = l1 * l2;
  if (std::fabs(f) <= 1e-5)
    return (l1 < 1e-5 && l2 < 1e-5) ? kDihedralBothDegenerate : kDihedralOneDegenerate;
  const double cphi = std::clamp(dot(n1, n2) / std::sqrt(f), -1.0, 1.0);
  const double phi = Deg(std::acos(cphi));
  const double s = dot(n1, cross(n2, b));
  return s > 0 ? -phi : phi;
}

namespace {
Point3 P(const MoleculeText& t, int i) {
  const AtomXyz a = t.AtomCoords(i);
  return {a.x, a.y, a.z};
}
}  // namespace

double AtomDistance(const MoleculeText& t, int i, int j) { return std::sqrt(Sq(P(t, i), P(t, j))); }
double AtomAngle(const MoleculeText& t, int i, int j, int k) { return BondAngle(P(t, j), P(t, i), P(t, k)); }
double AtomDihedral(const MoleculeText& t, int i, int j, int k, int l) {
  return DihedralAngle(P(t, i), P(t, j), P(t, k), P(t, l));
}

void CenterMolecule(MoleculeText& text, int n) {
  if (n <= 0) return;
  double sx = 0, sy = 0, sz = 0;
  for (int i = 1; i <= n; ++i) {
    const AtomXyz a = text.AtomCoords(i);
    sx += a.x;
    sy += a.y;
    sz += a.z;
  }
  const double cx = sx / n, cy = sy / n, cz = sz / n;
  for (int i = 1; i <= n; ++i) {
    const AtomXyz a = text.AtomCoords(i);
    text.SetAtomCoords(i, a.x - cx, a.y - cy, a.z - cz, true);
  }
}

ViewCentre ComputeViewCentre(const MoleculeText& text, int n) {
  ViewCentre v;
  // Indexed by atom number; entries 0 and n + 1 stay zero.
  v.halfCentroidDistance.assign(static_cast<std::size_t>(std::max(n, 0)) + 2, 0.0);
  if (n <= 0) return v;
  std::vector<AtomXyz> atoms;
  atoms.reserve(static_cast<std::size_t>(n));
  double sx = 0, sy = 0, sz = 0;
  for (int i = 1; i <= n; ++i) {
    atoms.push_back(text.AtomCoords(i));
    sx += atoms.back().x;
    sy += atoms.back().y;
    sz += atoms.back().z;
  }
  v.centreX = sx / n;
  v.centreY = sy / n;
  v.centreZ = sz / n;
  for (int i = 1; i <= n; ++i) {
    const AtomXyz& a = atoms[static_cast<std::size_t>(i - 1)];
    const double dx = a.x - v.centreX, dy = a.y - v.centreY, dz = a.z - v.centreZ;
    const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    v.halfCentroidDistance[static_cast<std::size_t>(i)] = dist / 2;
    if (dist > v.moleculeRadius) v.moleculeRadius = dist;
  }
  return v;
}

}  // namespace zx::kit
