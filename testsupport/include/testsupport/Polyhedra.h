#pragma once
// Point sets of the high-symmetry test molecules, as coordinates.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace zx::test {

using Point = std::array<double, 3>;

// The 60 vertices of the truncated icosahedron, edge 2 * scale: the cyclic shifts of
// (0, 1, 3 phi), (1, 2 + phi, 2 phi) and (phi, 2, 2 phi + 1) with every choice of signs.
inline std::vector<Point> TruncatedIcosahedron(double scale) {
  const double phi = (1 + std::sqrt(5.0)) / 2;
  std::vector<Point> all;
  for (const Point& b : {Point{0, 1, 3 * phi}, Point{1, 2 + phi, 2 * phi}, Point{phi, 2, 2 * phi + 1}})
    for (double sx : {-1.0, 1.0})
      for (double sy : {-1.0, 1.0})
        for (double sz : {-1.0, 1.0}) {
          const double v[3] = {sx * b[0], sy * b[1], sz * b[2]};
          for (int r = 0; r < 3; ++r) {
            const Point p{scale * v[r % 3], scale * v[(r + 1) % 3], scale * v[(r + 2) % 3]};
            if (std::none_of(all.begin(), all.end(), [&](const Point& q) {
                  return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]) < 1e-6;
                }))
              all.push_back(p);
          }
        }
  return all;
}

// The images of p under the pyritohedral group Th (every cyclic shift with every choice of
// signs), each once; with `rotationsOnly` under its rotations T (an even number of sign changes).
inline std::vector<Point> PyritohedralOrbit(const Point& p, bool rotationsOnly = false) {
  std::vector<Point> all;
  for (int r = 0; r < 3; ++r)
    for (int signs = 0; signs < 8; ++signs) {
      const int flips = (signs & 1) + (signs >> 1 & 1) + (signs >> 2 & 1);
      if (rotationsOnly && flips % 2 == 1) continue;
      const Point q{(signs & 1 ? -1 : 1) * p[r % 3], (signs & 2 ? -1 : 1) * p[(r + 1) % 3],
                    (signs & 4 ? -1 : 1) * p[(r + 2) % 3]};
      if (std::none_of(all.begin(), all.end(), [&](const Point& s) {
            return std::hypot(q[0] - s[0], q[1] - s[1], q[2] - s[2]) < 1e-6;
          }))
        all.push_back(q);
    }
  return all;
}

}  // namespace zx::test
