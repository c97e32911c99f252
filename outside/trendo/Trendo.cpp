/*
 * Inverts small square matrices and fits multiple linear regressions, with Eigen doing the
 * decompositions. Both entries copy the caller's data into zero-based Eigen matrices, compute
 * there, and copy the results back to arrays that count from 1. Regrese first gathers and checks
 * the rows, then solves by QR, then derives the covariance from the same factor, and touches the
 * result arguments only after its last error return. Failures are reported through the error byte.
 */
#include "trendo/Trendo.h"

#include <Eigen/Dense>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Convert.h"

namespace zx::trendo {

namespace {

// Strips spaces only, not tabs; a text of nothing but spaces gives an empty view. The result
// points into the argument, which must outlive it.
std::string_view Trimmed(std::string_view t) {
  const auto b = t.find_first_not_of(' ');
  if (b == t.npos) return {};
  return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

std::optional<double> FiniteNumber(std::string_view text) {
  const auto v = TryTextToFloat(Trimmed(text));
  if (v && std::isfinite(*v)) return v;
  return std::nullopt;
}

// Grows but never shrinks, so a caller's longer array keeps its length and its old values.
void EnsureSize(std::vector<double>& v, std::size_t size) {
  if (v.size() < size) v.resize(size);
}

}  // namespace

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
  // NaN or infinity would spread through a decomposition, so such input gets zeros without one.
  if (!finite) {
    inverse = Eigen::MatrixXd::Zero(n, n);
    error = 1;
  } else {
    const Eigen::FullPivLU<Eigen::MatrixXd> lu(a);
    // Eigen judges rank against a rounding threshold, so a nearly singular matrix also takes the
    // pseudo-inverse branch.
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

void Regrese(int n, const TDataMatrix& data, const TDataMatrix& names, int& regressors,
             int& rowsUsed, double& rSquared, double& s, double& a0, double& a0Se,
             std::vector<double>& means, std::vector<double>& tRatios, std::vector<double>& a,
             std::vector<double>& se, const TMatrix& /*inverse*/, TMatrix& covariance,
             double& tss, double& rss, int& df, std::uint8_t& error) {
  error = kRegreseOk;
  if (n < 1 || data.ColCount() < n + 2 || names.ColCount() < 2 || names.RowCount() < n + 2) {
    error = kRegreseBadGrids;
    return;
  }
  std::vector<int> cols;  // data columns of the regressors that take part
  // Row k of names describes column k of data. Marks "X", "", "X" give cols {2, 4}, whose
  // coefficients later land in a[1] and a[2] without a gap.
  for (int k = 2; k <= n + 1; ++k)
    if (Trimmed(names.Cell(1, k)) == "X") cols.push_back(k);
  const int e = static_cast<int>(cols.size());

  std::vector<double> ys;
  std::vector<std::vector<double>> xs;
  for (int r = 1; r < data.RowCount(); ++r) {
    // This skip comes before the regressor cells are read, so a row without Y may hold any text
    // there.
    if (Trimmed(data.Cell(1, r)).empty()) continue;
    const auto y = FiniteNumber(data.Cell(1, r));
    std::vector<double> row;
    for (int c : cols) {
      const auto v = FiniteNumber(data.Cell(c, r));
      // Stopping early leaves the row shorter than e, which the size test below turns into the
      // error.
      if (!v) break;
      row.push_back(*v);
    }
    if (!y || static_cast<int>(row.size()) != e) {
      error = kRegreseNotNumber;
      return;
    }
    ys.push_back(*y);
    xs.push_back(std::move(row));
  }
  const int m = static_cast<int>(ys.size());
  // Guarantees dof = m - e - 1 is at least 1, so the division giving s2 is defined. Two regressors
  // need four rows.
  if (m < e + 2) {
    error = kRegreseTooFewRows;
    return;
  }

  // The design with the intercept in column 0, each column scaled to unit length.
  const Eigen::Index rows = m, p = e + 1;
  Eigen::MatrixXd x(rows, p);
  Eigen::VectorXd y(rows);
  for (Eigen::Index i = 0; i < rows; ++i) {
    const auto& row = xs[static_cast<std::size_t>(i)];
    y(i) = ys[static_cast<std::size_t>(i)];
    x(i, 0) = 1.0;
    for (Eigen::Index j = 1; j < p; ++j) x(i, j) = row[static_cast<std::size_t>(j - 1)];
  }
  const double yMean = y.mean();
  const double total = (y.array() - yMean).square().sum();
  // Written as a negation so that a NaN total is caught as well.
  if (!(total > 0)) {
    error = kRegreseConstantY;
    return;
  }
  Eigen::VectorXd scale(p);
  for (Eigen::Index j = 0; j < p; ++j) {
    scale(j) = x.col(j).norm();
    // An all-zero column stays unscaled to avoid dividing by zero; the rank test below then
    // rejects it, so later divisions by scale are sound.
    if (scale(j) > 0) x.col(j) /= scale(j);
  }
  Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(x);
  // Since the columns have unit length, this relative limit does not depend on the units of the
  // regressors.
  qr.setThreshold(1e-10);
  if (qr.rank() < p) {
    error = kRegreseRankDeficient;
    return;
  }
  // The solution belongs to the scaled columns; dividing by scale returns it to the original
  // units.
  const Eigen::VectorXd beta = qr.solve(y).cwiseQuotient(scale);
  Eigen::MatrixXd design(rows, p);
  for (Eigen::Index j = 0; j < p; ++j) design.col(j) = x.col(j) * scale(j);
  const double residual = (y - design * beta).squaredNorm();
  const int dof = m - e - 1;
  const double s2 = residual / dof;

  // Covariance: s^2 (R^T R)^-1 in pivoted, scaled coordinates, mapped back.
  const Eigen::MatrixXd r = qr.matrixR().topLeftCorner(p, p).triangularView<Eigen::Upper>();
  const Eigen::MatrixXd rInv =
      r.triangularView<Eigen::Upper>().solve(Eigen::MatrixXd::Identity(p, p));
  const Eigen::MatrixXd covPivoted = rInv * rInv.transpose() * s2;
  const auto& perm = qr.colsPermutation().indices();
  Eigen::MatrixXd cov(p, p);
  // perm(i) is the original column standing at pivot position i. Both the order and the scaling
  // must be undone for cov(0, 0) to belong to the intercept.
  for (Eigen::Index i = 0; i < p; ++i)
    for (Eigen::Index j = 0; j < p; ++j)
      cov(perm(i), perm(j)) = covPivoted(i, j) / (scale(perm(i)) * scale(perm(j)));

  // Sized by all n candidates, though only 1..E are written; longer arrays keep their old entries
  // beyond E.
  const auto size = static_cast<std::size_t>(n) + 2;
  EnsureSize(means, size);
  EnsureSize(tRatios, size);
  EnsureSize(a, size);
  EnsureSize(se, size);
  if (covariance.size() < static_cast<std::size_t>(p) + 1)
    covariance.resize(static_cast<std::size_t>(p) + 1);
  for (auto& row : covariance) EnsureSize(row, static_cast<std::size_t>(p) + 1);

  regressors = e;
  rowsUsed = m;
  tss = total;
  rss = residual;
  df = dof;
  rSquared = (total - residual) / total;
  s = std::sqrt(s2);
  a0 = beta(0);
  a0Se = std::sqrt(cov(0, 0));
  for (Eigen::Index j = 1; j < p; ++j) {
    const auto k = static_cast<std::size_t>(j);
    a[k] = beta(j);
    se[k] = std::sqrt(cov(j, j));
    tRatios[k] = a[k] / se[k];
    means[k] = design.col(j).mean();
  }
  for (Eigen::Index i = 0; i < p; ++i)
    for (Eigen::Index j = 0; j < p; ++j)
      covariance[static_cast<std::size_t>(i) + 1][static_cast<std::size_t>(j) + 1] = cov(i, j);
}

}  // namespace zx::trendo
