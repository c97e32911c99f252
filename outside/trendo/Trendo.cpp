#include "trendo/Trendo.h"

#include <Eigen/Dense>
#include <cmath>

namespace zx::trendo {

void Inver1(int n, TMatrix& m, std::uint8_t& error) {
  error = 0;
  if (n <= 0) return;
  const auto N = static_cast<std::size_t>(n);
  Eigen::MatrixXd a(n, n);
  bool finite = true;
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = 0; j < N; ++j) {
      a(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = m[i + 1][j + 1];
      finite = finite && std::isfinite(m[i + 1][j + 1]);
    }
  Eigen::MatrixXd inverse;
  if (!finite) {
    inverse = Eigen::MatrixXd::Zero(n, n);
    error = 1;
  } else {
    const Eigen::FullPivLU<Eigen::MatrixXd> lu(a);
    if (lu.isInvertible()) {
      inverse = lu.inverse();
    } else {
      inverse = a.completeOrthogonalDecomposition().pseudoInverse();
      error = 1;
    }
  }
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = 0; j < N; ++j)
      m[i + 1][j + 1] = inverse(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j));
}

}  // namespace zx::trendo
