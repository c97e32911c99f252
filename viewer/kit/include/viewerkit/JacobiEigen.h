#pragma once
// Eigen-decomposition of a symmetric matrix of order n by the cyclic threshold Jacobi method.
// The matrix is held once, as its packed upper triangle: element (i, j), i <= j, counted from
// 0, at i + j (j + 1) / 2. The eigenvector matrix starts as the identity. With N0 = sqrt(2 x
// the sum of the squared off-diagonal elements) the threshold starts at N0 and is divided by n
// before each round of sweeps; a round repeats whole sweeps, rotating every pair whose element
// is at or above the threshold, until a sweep rotates nothing; rounds go on while the
// threshold is at or above N0 x finalFactor / n. A matrix without off-diagonal elements is not
// rotated. The eigenvalues come sorted in falling order by exchange, the eigenvectors along.
// One routine for every number type (double, long double); nothing is allocated.
#include <cmath>
#include <cstddef>
#include <utility>

namespace zx::kit {

// a: the packed triangle (n (n + 1) / 2 values), overwritten. vectors: n x n values;
// on return vectors[k * n + i] is component i of the unit eigenvector of values[k].
template <class T>
void JacobiEigen(int n, T* a, T* vectors, T* values, T finalFactor = T(1e-10)) {
  if (n <= 0) return;
  const auto N = static_cast<std::size_t>(n);
  auto col = [](int j) { return static_cast<std::size_t>(j) * static_cast<std::size_t>(j + 1) / 2; };
  auto at = [&](int i, int j) -> T& { return i <= j ? a[static_cast<std::size_t>(i) + col(j)]
                                                    : a[static_cast<std::size_t>(j) + col(i)]; };
  for (std::size_t k = 0; k < N * N; ++k) vectors[k] = T(0);
  for (std::size_t k = 0; k < N; ++k) vectors[k * N + k] = T(1);  // column k is vector k
  T sum = 0;
  for (int j = 1; j < n; ++j)
    for (int i = 0; i < j; ++i) sum += at(i, j) * at(i, j);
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
            const T alm = at(l, m);
            if (!(std::fabs(alm) >= threshold)) continue;
            rotated = true;
            const T all = at(l, l), amm = at(m, m);
            const T x = (all - amm) / T(2);
            T y = -alm / std::sqrt(alm * alm + x * x);
            if (x < 0) y = -y;
            const T s = y / std::sqrt(T(2) * (T(1) + std::sqrt(std::fmax(T(0), T(1) - y * y))));
            const T s2 = s * s;
            const T c = std::sqrt(T(1) - s2);
            const T c2 = c * c;
            const T sc = s * c;
            auto turn = [&](T& pl, T& pm) {
              const T t = pl * c - pm * s;
              pm = pl * s + pm * c;
              pl = t;
            };
            // Rows and columns l and m of the triangle, in its three ranges of k.
            T* colL = a + col(l);
            T* colM = a + col(m);
            for (int k = 0; k < l; ++k) turn(colL[k], colM[k]);
            for (int k = l + 1; k < m; ++k) turn(a[static_cast<std::size_t>(l) + col(k)], colM[k]);
            for (int k = m + 1; k < n; ++k) {
              T* ck = a + col(k);
              turn(ck[l], ck[m]);
            }
            T* vl = vectors + static_cast<std::size_t>(l) * N;
            T* vm = vectors + static_cast<std::size_t>(m) * N;
            for (std::size_t k = 0; k < N; ++k) turn(vl[k], vm[k]);
            const T t = T(2) * alm * sc;
            at(l, m) = (all - amm) * sc + alm * (c2 - s2);
            at(l, l) = all * c2 + amm * s2 - t;
            at(m, m) = all * s2 + amm * c2 + t;
          }
      } while (rotated);
    } while (threshold >= finalThreshold);
  }
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j)
      if (at(i, i) < at(j, j)) {
        std::swap(at(i, i), at(j, j));
        for (std::size_t k = 0; k < N; ++k)
          std::swap(vectors[static_cast<std::size_t>(i) * N + k], vectors[static_cast<std::size_t>(j) * N + k]);
      }
  for (int k = 0; k < n; ++k) values[k] = at(k, k);
}

}  // namespace zx::kit
