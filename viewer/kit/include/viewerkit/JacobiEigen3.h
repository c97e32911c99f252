#pragma once
// Eigen-decomposition of a symmetric 3 x 3 matrix: the threshold Jacobi method of
// viewerkit/JacobiEigen.h at order 3, the matrix held as its packed upper triangle (a11, a12,
// a22, a13, a23, a33). Eigenvalues come sorted in falling order, their eigenvectors along.
// One routine for every number type (double, long double).
#include <array>
#include <cstddef>

#include "viewerkit/JacobiEigen.h"

namespace zx::kit {

template <class T>
struct TEigen3 {
  std::array<T, 3> values{};
  // vectors[k] is the unit eigenvector of values[k].
  std::array<std::array<T, 3>, 3> vectors{};
};

template <class T>
TEigen3<T> JacobiEigen3(std::array<T, 6> a, T finalFactor = T(1e-10)) {
  T vectors[9], values[3];
  JacobiEigen<T>(3, a.data(), vectors, values, finalFactor);
  TEigen3<T> out;
  for (std::size_t k = 0; k < 3; ++k) {
    out.values[k] = values[k];
    for (std::size_t i = 0; i < 3; ++i) out.vectors[k][i] = vectors[k * 3 + i];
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
