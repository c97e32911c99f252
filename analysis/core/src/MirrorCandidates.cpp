#include "MirrorCandidates.h"

#include <algorithm>
#include <cmath>

namespace zx::analysis {

namespace {

using V3 = std::array<double, 3>;

double Dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

V3 Unit(const V3& a) {
  const double l = std::sqrt(Dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}

double Chord(const V3& a, const V3& b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A square of the gnomonic grid on one of the faces x = 1, y = 1, z = 1 of the cube: every
// line through the origin meets one of them, in one sense or the other.
struct Cell {
  int face = 0;
  double s = 0, t = 0, size = 0;  // lower corner and side in face coordinates
  V3 centre{};
  double radius = 0;              // chord from the centre to the farthest corner
};

V3 OnSphere(int face, double s, double t) {
  const V3 p = face == 0 ? V3{1, s, t} : face == 1 ? V3{t, 1, s} : V3{s, t, 1};
  return Unit(p);
}

Cell MakeCell(int face, double s, double t, double size) {
  Cell c{face, s, t, size, OnSphere(face, s + size / 2, t + size / 2), 0};
  // The cap about the centre through the farthest corner holds the whole cell (it is convex
  // and far smaller than a hemisphere).
  for (const double ds : {0.0, size})
    for (const double dt : {0.0, size})
      c.radius = std::max(c.radius, Chord(c.centre, OnSphere(face, s + ds, t + dt)));
  return c;
}

// Some normal within the chord `radius` of c maps every probe onto a partner: for such a
// normal n, |R_n x - R_c x| <= 2 |x| d (2 + d) with d = |n - c|.
bool MayHold(const std::vector<MirrorProbe>& probes, const V3& c, double radius) {
  const double d = radius * (1 + 1e-9) + 1e-6;
  for (const MirrorProbe& p : probes) {
    const double r = std::sqrt(Dot(p.x, p.x));
    const double slack = 2 * r * d * (2 + d);
    const double xc = Dot(p.x, c);
    const V3 q{p.x[0] - 2 * xc * c[0], p.x[1] - 2 * xc * c[1], p.x[2] - 2 * xc * c[2]};
    bool met = false;
    for (const auto& y : p.partners) {
      const double dx = q[0] - y[0], dy = q[1] - y[1], dz = q[2] - y[2];
      const double limit = y[3] + slack;
      if (dx * dx + dy * dy + dz * dz < limit * limit) {
        met = true;
        break;
      }
    }
    if (!met) return false;
  }
  return true;
}

}  // namespace

std::vector<NormalCap> FeasibleNormalCaps(const std::vector<MirrorProbe>& probes, double stopRadius,
                                          double capRadius) {
  std::vector<Cell> open, left;
  constexpr int kFirstCut = 4;
  for (int face = 0; face < 3; ++face)
    for (int i = 0; i < kFirstCut; ++i)
      for (int j = 0; j < kFirstCut; ++j)
        open.push_back(MakeCell(face, -1 + 2.0 * i / kFirstCut, -1 + 2.0 * j / kFirstCut,
                                2.0 / kFirstCut));
  while (!open.empty()) {
    const Cell c = open.back();
    open.pop_back();
    if (!MayHold(probes, c.centre, c.radius)) continue;
    if (c.radius <= stopRadius) {
      left.push_back(c);
      continue;
    }
    const double h = c.size / 2;
    for (const double ds : {0.0, h})
      for (const double dt : {0.0, h}) open.push_back(MakeCell(c.face, c.s + ds, c.t + dt, h));
  }
  // Gather the cells: each joins the first cap whose centre lies close enough to hold it.
  std::vector<NormalCap> caps;
  for (const Cell& c : left) {
    bool placed = false;
    for (NormalCap& cap : caps) {
      const double chord = Chord(cap.centre, c.centre);
      if (chord + c.radius <= capRadius) {
        cap.radius = std::max(cap.radius, chord + c.radius);
        placed = true;
        break;
      }
    }
    if (!placed) caps.push_back({c.centre, c.radius});
  }
  return caps;
}

}  // namespace zx::analysis
