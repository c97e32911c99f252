#include "analysiscore/SymmetryElements.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zx::analysis {

namespace {
constexpr double kRad = std::numbers::pi / 180.0;
constexpr double kDeg = 180.0 / std::numbers::pi;
}  // namespace

void TSymmetryElements::Clear() {
  *this = TSymmetryElements{};
}

void AppendOrientation(int& count, TOrientationList& list, TOrientation entry) {
  if (count < 0) count = 0;
  if (count >= list.capacity()) return;
  list[++count] = entry;
}

kit::TMatrix4 MakeIdentity() { return kit::TMatrix4::Identity(); }
kit::TMatrix4 Rx(double degrees) { return kit::MakeRotationX(degrees * kRad); }
kit::TMatrix4 Ry(double degrees) { return kit::MakeRotationY(degrees * kRad); }
kit::TMatrix4 Rz(double degrees) { return kit::MakeRotationZ(degrees * kRad); }

double TiltAngle(double a, double b) {
  const double l = std::sqrt(a * a + b * b);
  if (!(l > 1e-5)) return 0;
  const double t = std::asin(std::clamp(a / l, -1.0, 1.0)) * kDeg;
  return b < 0 ? -t : t;
}

Tilts DirectionTilts(double dx, double dy, double dz) {
  Tilts t;
  t.A = TiltAngle(dy, dz);
  double s = std::sqrt(dy * dy + dz * dz);
  if (dz < 0) s = -s;
  t.B = TiltAngle(dx, s);
  return t;
}

void CrossProduct(const double u[3], const double v[3], double& x, double& y, double& z) {
  x = u[1] * v[2] - u[2] * v[1];
  y = u[2] * v[0] - u[0] * v[2];
  z = u[0] * v[1] - u[1] * v[0];
}

kit::TVector4 AxisDirection(const TOrientation& o) {
  const kit::TMatrix4 m =
      kit::MulMatrixMatrix(kit::MulMatrixMatrix(Rz(-o.AngleZ), Ry(-o.AngleY)), Rx(-o.AngleX));
  return kit::MulVectorMatrix({0, 0, 1, 0}, m);
}

kit::TVector4 ElementAxis(const TOrientation& o) {
  return kit::MulVectorMatrix({0, 0, 1, 0}, kit::MulMatrixMatrix(Ry(-o.AngleY), Rx(o.AngleX)));
}

TOrientation TurnedAxis(const TOrientation& o, const kit::TMatrix4& m) {
  // The search's entry (-A, B) of a direction d whose tilts A, B turn it onto z.
  const kit::TVector4 d = kit::MulVectorMatrix(ElementAxis(o), m);
  const Tilts t = DirectionTilts(d.x, d.y, d.z);
  return {-t.A, t.B, o.AngleZ};
}

TOrientation TurnedPlane(const TOrientation& o, const kit::TMatrix4& m) {
  // f takes the plane's own frame (normal y) to the atoms' frame; g = f^T is the drawn
  // Rx(X) Ry(Y) Rz(Z) with column vectors. A reflection m is met by reflecting the own frame
  // in the plane itself, so that f stays a rotation.
  kit::TMatrix4 f = kit::MulMatrixMatrix(
      kit::MulMatrixMatrix(kit::MulMatrixMatrix(Rz(o.AngleZ), Ry(-o.AngleY)), Rx(o.AngleX)), m);
  const double det = m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
                     m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
                     m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
  if (det < 0) f = kit::MulMatrixMatrix(kit::MakeMirrorXZ(), f);
  auto g = [&](int r, int c) { return f.m[c][r]; };
  return {std::atan2(-g(1, 2), g(2, 2)) * kDeg, std::asin(std::clamp(g(0, 2), -1.0, 1.0)) * kDeg,
          std::atan2(-g(0, 1), g(0, 0)) * kDeg};
}

void TurnElements(TSymmetryElements& e, const kit::TMatrix4& m) {
  auto axes = [&](int count, TOrientationList& list) {
    for (int k = 1; k <= std::min(count, list.capacity()); ++k) list[k] = TurnedAxis(list[k], m);
  };
  auto planes = [&](int count, TOrientationList& list) {
    for (int k = 1; k <= std::min(count, list.capacity()); ++k) list[k] = TurnedPlane(list[k], m);
  };
  axes(e.C2Count, e.C2List);
  axes(e.C3Count, e.C3List);
  axes(e.C4Count, e.C4List);
  axes(e.C5Count, e.C5List);
  axes(e.C6Count, e.C6List);
  axes(e.S2Count, e.S2List);
  axes(e.S3Count, e.S3List);
  axes(e.S4Count, e.S4List);
  axes(e.S5Count, e.S5List);
  axes(e.S6Count, e.S6List);
  planes(e.VerticalPlaneCount, e.VerticalPlaneList);
  planes(e.HorizontalPlaneCount, e.HorizontalPlaneList);
}

namespace {

bool AllBelow(const kit::TVector4& a, const kit::TVector4& b, double sign, double tolerance) {
  return std::fabs(a.x - sign * b.x) < tolerance && std::fabs(a.y - sign * b.y) < tolerance &&
         std::fabs(a.z - sign * b.z) < tolerance;
}
}  // namespace

void AddUniqueOrientation(int& count, TOrientationList& list, double x, double y, double z,
                          double tolerance) {
  const TOrientation entry{x, y, z};
  if (count > 0) {
    const kit::TVector4 u = AxisDirection(entry);
    for (int k = 1; k <= count; ++k) {
      const kit::TVector4 uk = AxisDirection(list[k]);
      if (AllBelow(u, uk, 1, tolerance) || AllBelow(u, uk, -1, tolerance)) return;
    }
  }
  AppendOrientation(count, list, entry);
}

bool TNormalList::Contains(const double u[3]) const {
  for (const auto& w : normals_) {
    bool same = true, opposite = true;
    for (std::size_t k = 0; k < 3; ++k) {
      same = same && std::fabs(u[k] - w[k]) < 0.05;
      opposite = opposite && std::fabs(u[k] + w[k]) < 0.05;
    }
    if (same || opposite) return true;
  }
  return false;
}

bool TNormalList::AddUniqueDirection(double v[3]) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(l > 0)) return false;
  for (int k = 0; k < 3; ++k) v[k] /= l;
  if (Contains(v) || count() >= kNormalCapacity) return false;
  normals_.push_back({v[0], v[1], v[2]});
  return true;
}

void MergeCloseOrientations(int& count, TOrientationList& list) {
  if (count <= 1) return;
  std::vector<TOrientation> kept{list[1]};
  for (int k = 1; k <= count; ++k) {
    const TOrientation e = list[k];
    int close = -1;
    for (std::size_t m = 0; m < kept.size(); ++m)
      if (std::fabs(e.AngleX - kept[m].AngleX) < 10 && std::fabs(e.AngleY - kept[m].AngleY) < 10 &&
          std::fabs(e.AngleZ - kept[m].AngleZ) < 10)
        close = static_cast<int>(m);
    if (close < 0) {
      kept.push_back(e);
    } else if (k > 1) {
      TOrientation& m = kept[static_cast<std::size_t>(close)];
      m = {(2 * m.AngleX + e.AngleX) / 3, (2 * m.AngleY + e.AngleY) / 3,
           (2 * m.AngleZ + e.AngleZ) / 3};
    }
  }
  count = static_cast<int>(kept.size());
  for (int k = 1; k <= count; ++k) list[k] = kept[static_cast<std::size_t>(k - 1)];
}

int SortAndSpace(TOrientationList& list, int count, double d, double w, double s) {
  if (count <= 0) return 0;
  std::vector<double> y;
  for (int k = 1; k <= count; ++k) y.push_back(list[k].AngleY);
  std::sort(y.begin(), y.end());
  int kept = 1;
  list[1].AngleY = y[0];
  for (std::size_t k = 1; k < y.size(); ++k)
    if (std::fabs(y[k] - list[kept].AngleY) > d) list[++kept].AngleY = y[k];
  if (kept > 1 && std::fabs(list[1].AngleY - (list[kept].AngleY - 180)) < w) --kept;
  if (s > 0 && kept > 1 && list[kept].AngleY - list[1].AngleY > s) --kept;
  return kept;
}

int KeepOrReplace(TOrientationList& list, int count, double d) {
  if (count <= 0) return 0;
  int kept = 1;
  for (int k = 2; k <= count; ++k) {
    const double y = list[k].AngleY;
    if (std::fabs(y - list[kept].AngleY) > d) ++kept;
    list[kept].AngleY = y;
  }
  return kept;
}

int WindowAngles(TOrientationList& list, int count, double low, double high) {
  if (count <= 0) return 0;
  int kept = 1;
  for (int k = 2; k <= count; ++k) {
    const double step = std::fabs(list[k].AngleY - list[kept].AngleY);
    if (step > low && step < high) list[++kept].AngleY = list[k].AngleY;
  }
  return kept;
}

}  // namespace zx::analysis
