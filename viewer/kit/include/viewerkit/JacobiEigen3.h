#pragma once
// Eigen-decomposition of a symmetric 3 x 3 matrix by the threshold Jacobi method: the matrix
// held as its packed upper triangle (a11, a12, a22, a13, a23, a33), the eigenvector matrix
// starting as the identity. The threshold starts at N0 / 3 (N0 = sqrt(2 * sum of the squared
// off-diagonal elements)) and is divided by 3 after every sweep that leaves no element at or
// above it, down to N0 * finalFactor / 3. Eigenvalues come sorted in falling order, their
// eigenvectors swapped along. One routine for every number type (double, long double).
#include <array>
#include <cmath>
#include <utility>

namespace zx::kit {

template <class T>
struct TEigen3 {
  std::array<T, 3> values{};
  // vectors[k] is the unit eigenvector of values[k].
  std::array<std::array<T, 3>, 3> vectors{};
};

template <class T>
TEigen3<T> JacobiEigen3(std::array<T, 6> a, T finalFactor = T(1e-10)) {
  constexpr int n = 3;
  // Packed index of element (i, j), i <= j, counted from 0.
  auto at = [](int i, int j) -> int {
    if (i > j) std::swap(i, j);
    return i + j * (j + 1) / 2;
  };
  T r[n][n] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // columns are the vectors
  T sum = 0;
  for (int j = 1; j < n; ++j)
    for (int i = 0; i < j; ++i) sum += a[at(i, j)] * a[at(i, j)];
  if (sum > 0) {
    const T norm = std::sqrt(T(2) * sum);
    const T finalThreshold = norm * finalFactor / T(n);
    T threshold = norm;
    do {
      threshold /= T(n);
      bool rotated;
      do {
        rotated = false;
        for (int l = 0; l < n - 1; ++l)
          for (int m = l + 1; m < n; ++m) {
            const T alm = a[at(l, m)];
            if (!(std::fabs(alm) >= threshold)) continue;
            rotated = true;
            const T all = a[at(l, l)], amm = a[at(m, m)];
            const T x0 = -alm;
            const T y0 = (all - amm) / T(2);
            T w = x0 / std::sqrt(x0 * x0 + y0 * y0);
            if (y0 < 0) w = -w;
            const T sinx = w / std::sqrt(T(2) * (T(1) + std::sqrt(std::fmax(T(0), T(1) - w * w))));
            const T sinx2 = sinx * sinx;
            const T cosx = std::sqrt(T(1) - sinx2);
            const T cosx2 = cosx * cosx;
            const T sincs = sinx * cosx;
            for (int i = 0; i < n; ++i) {
              if (i != l && i != m) {
                const int il = at(i, l), im = at(i, m);
                const T x = a[il] * cosx - a[im] * sinx;
                a[im] = a[il] * sinx + a[im] * cosx;
                a[il] = x;
              }
              const T x = r[i][l] * cosx - r[i][m] * sinx;
              r[i][m] = r[i][l] * sinx + r[i][m] * cosx;
              r[i][l] = x;
            }
            const T x2 = T(2) * alm * sincs;
            const T newL = all * cosx2 + amm * sinx2 - x2;
            const T newM = all * sinx2 + amm * cosx2 + x2;
            a[at(l, m)] = (all - amm) * sincs + alm * (cosx2 - sinx2);
            a[at(l, l)] = newL;
            a[at(m, m)] = newM;
          }
      } while (rotated);
    } while (threshold > finalThreshold);
  }
  TEigen3<T> out;
  int order[n] = {0, 1, 2};
  for (int i = 0; i < n - 1; ++i)
    for (int j = i + 1; j < n; ++j)
      if (a[at(order[j], order[j])] > a[at(order[i], order[i])]) std::swap(order[i], order[j]);
  for (int k = 0; k < n; ++k) {
    out.values[static_cast<std::size_t>(k)] = a[at(order[k], order[k])];
    for (int i = 0; i < n; ++i)
      out.vectors[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] = r[i][order[k]];
  }
  return out;
}

// The same on a full symmetric matrix: the eigenvalues falling, rows of `vectors` the matching
// unit eigenvectors.
inline void JacobiEigen3(const std::array<std::array<double, 3>, 3>& t, std::array<double, 3>& values,
                         std::array<std::array<double, 3>, 3>& vectors) {
  const TEigen3<double> e =
      JacobiEigen3<double>({t[0][0], t[0][1], t[1][1], t[0][2], t[1][2], t[2][2]});
  values = e.values;
  vectors = e.vectors;
}

}  // namespace zx::kit
