// The viewer kit's cyclic threshold Jacobi (kit::JacobiEigen) beside its peer, Eigen's
// SelfAdjointEigenSolver (values and vectors), on B B^T / n + I for random B of orders 100,
// 300 and 600. Prints the seconds of each (best of the runs) and their ratio.
#include <Eigen/Eigenvalues>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "BestOf.h"
#include "viewerkit/JacobiEigen.h"

using zx::bench::Best;

int main() {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> u(-1, 1);
  std::printf("%6s %12s %12s %8s %12s\n", "order", "Jacobi s", "Eigen s", "ratio", "max |dl|");
  for (int n : {100, 300, 600}) {
    Eigen::MatrixXd b(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) b(i, j) = u(random);
    const Eigen::MatrixXd a = b * b.transpose() / n + Eigen::MatrixXd::Identity(n, n);
    std::vector<double> packed, work, vectors(static_cast<std::size_t>(n) * n), values(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) packed.push_back(a(i, j));
    const int runs = n >= 600 ? 3 : 5;
    const double jacobi = Best(runs, [&] {
      work = packed;
      zx::kit::JacobiEigen<double>(n, work.data(), vectors.data(), values.data());
    });
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eig;
    const double eigen = Best(runs, [&] { eig.compute(a); });
    double worst = 0;
    for (int k = 0; k < n; ++k)
      worst = std::max(worst, std::abs(values[static_cast<std::size_t>(k)] - eig.eigenvalues()(n - 1 - k)));
    std::printf("%6d %12.4f %12.4f %8.2f %12.3g\n", n, jacobi, eigen, jacobi / eigen, worst);
  }
  return 0;
}
