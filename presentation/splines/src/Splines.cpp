/*
 * Computes and evaluates the tension spline. SplineSetup solves a tridiagonal system for one
 * coefficient per point; the evaluation functions combine the two coefficients and two y values
 * around t. The tensions are not stored with the coefficients but derived again from the points,
 * so evaluation needs the same x and y that the set-up saw. SplineEvaluator keeps the tensions for
 * repeated calls, while SplineValue and SplineDerivative recompute them.
 */
#include "presentation/Splines.h"

#include <algorithm>
#include <cmath>

namespace zx {

namespace {

double Q(double p) { return 2 * p * p + 6 * p + 6; }

// The negated comparison also rejects a NaN abscissa, which a test for x[k + 1] <= x[k] would let
// through.
bool StrictlyIncreasing(int n, const double* x) {
  for (int k = 1; k < n; ++k)
    if (!(x[k + 1] > x[k])) return false;
  return true;
}

// The evaluation's checks: 1 for too few or too many points, 3 for abscissas out of order.
std::uint8_t CheckEvaluation(int n, const double* x) {
  if (n < 2 || n > kSplineMaxPoints) return 1;
  return StrictlyIncreasing(n, x) ? 0 : 3;
}

double Slope(const double* x, const double* y, int k) {
  return (y[k + 1] - y[k]) / (x[k + 1] - x[k]);
}

double MaxSlope(int n, const double* x, const double* y) {
  double m = 0;
  for (int k = 1; k < n; ++k) m = std::max(m, std::fabs(Slope(x, y, k)));
  return m;
}

// Relative to the steepest interval: slopes 3, -2 and 0.5 give tensions 10, 6.67 and 1.67. With no
// slope anywhere the division is avoided and 10 is used.
double Tension(double slope, double maxSlope) {
  return maxSlope == 0 ? 10.0 : 10.0 * std::fabs(slope) / maxSlope;
}

// The curve between x[k - 1] and x[k] with tension p and q = Q(p).
double IntervalValue(const double* x, const double* y, const double* c, int k, double p, double q,
                     double t) {
  // At u = 0 and at u = 1 both coefficient factors vanish, so the curve meets y[k - 1] and y[k]
  // whatever c holds.
  const double h = x[k] - x[k - 1];
  const double u = (t - x[k - 1]) / h;
  const double v = 1 - u;
  return ((u * u * u / (v * p + 1) - u) * c[k] + (v * v * v / (p * u + 1) - v) * c[k - 1]) * h *
             h / q +
         u * y[k] + v * y[k - 1];
}

}  // namespace

void SplineSetup(int n, const double* x, const double* y, std::uint8_t leftKind, double leftValue,
                 std::uint8_t rightKind, double rightValue, double* c, std::uint8_t& error) {
  error = 0;
  if (n < 2) {
    error = 1;
    return;
  }
  if ((leftKind != 1 && leftKind != 2) || (rightKind != 1 && rightKind != 2)) {
    error = 2;
    return;
  }
  if (!StrictlyIncreasing(n, x)) {
    error = 3;
    return;
  }
  const double m = MaxSlope(n, x, y);
  const auto size = static_cast<std::size_t>(n) + 1;
  std::vector<double> a(size), d(size), b(size), r(size);
  auto p = [&](int k) { return Tension(Slope(x, y, k), m); };

  // The end rows for kind 1 are the end derivative of IntervalValue set equal to the given slope;
  // for kind 2 the row simply fixes the coefficient.
  if (leftKind == 1) {
    const double h = x[2] - x[1], p1 = p(1);
    d[1] = 3 * (2 + p1) / Q(p1);
    b[1] = 3 / Q(p1);
    r[1] = 3 * (Slope(x, y, 1) - leftValue) / h;
  } else {
    d[1] = 1;
    b[1] = 0;
    r[1] = leftValue;
  }
  if (rightKind == 1) {
    const double h = x[n] - x[n - 1], pn = p(n - 1);
    a[static_cast<std::size_t>(n)] = 3 / Q(pn);
    d[static_cast<std::size_t>(n)] = 3 * (2 + pn) / Q(pn);
    r[static_cast<std::size_t>(n)] = 3 * (rightValue - Slope(x, y, n - 1)) / h;
  } else {
    a[static_cast<std::size_t>(n)] = 0;
    d[static_cast<std::size_t>(n)] = 1;
    r[static_cast<std::size_t>(n)] = rightValue;
  }
  // Inner rows make the first derivatives of neighbouring intervals agree at x[k]. With n = 2
  // there are none and the two end rows form the system.
  for (int k = 2; k < n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const double h0 = x[k] - x[k - 1], h1 = x[k + 1] - x[k], hh = h0 + h1;
    const double p0 = p(k - 1), p1 = p(k);
    a[i] = 3 * h0 / (hh * Q(p0));
    b[i] = 3 * h1 / (hh * Q(p1));
    d[i] = (2 + p0) * a[i] + (2 + p1) * b[i];
    r[i] = 3 * (Slope(x, y, k) - Slope(x, y, k - 1)) / hh;
  }
  // Elimination without pivoting works because each diagonal is at least twice the sum of its
  // neighbours, or is 1 beside a 0.
  for (std::size_t k = 2; k < size; ++k) {
    const double f = a[k] / d[k - 1];
    d[k] -= f * b[k - 1];
    r[k] -= f * r[k - 1];
  }
  r[size - 1] /= d[size - 1];
  for (std::size_t k = size - 2; k >= 1; --k) r[k] = (r[k] - b[k] * r[k + 1]) / d[k];
  // The solution is built in r and copied last, so the error returns above leave c alone.
  std::copy(r.begin() + 1, r.end(), c + 1);
}

double SplineValue(int n, const double* x, const double* y, const double* c, double t,
                   std::uint8_t& error) {
  error = CheckEvaluation(n, x);
  if (error != 0) return 0.0;
  const double m = MaxSlope(n, x, y);
  // k is the right end of the interval. A t below x[2] keeps k = 2, and a t at or beyond x[n - 1],
  // or NaN, ends at n.
  int k = 2;
  while (k < n && !(t < x[k])) ++k;
  const double p = Tension(Slope(x, y, k - 1), m);
  return IntervalValue(x, y, c, k, p, Q(p), t);
}

double SplineDerivative(int n, const double* x, const double* y, const double* c, double t,
                        std::uint8_t& error) {
  error = CheckEvaluation(n, x);
  if (error != 0) return 0.0;
  const double m = MaxSlope(n, x, y);
  int k = 2;
  while (k < n && !(t < x[k])) ++k;
  const double p = Tension(Slope(x, y, k - 1), m);
  const double h = x[k] - x[k - 1];
  const double u = (t - x[k - 1]) / h;
  const double v = 1 - u;
  // Denominators of the two rational terms; as u grows a falls and b rises, hence the opposite
  // signs below.
  const double a = v * p + 1, b = u * p + 1;
  return Slope(x, y, k - 1) +
         h / Q(p) *
             (((p * u * u * u + 3 * u * u * a) / (a * a) - 1) * c[k] +
              (1 - (p * v * v * v + 3 * v * v * b) / (b * b)) * c[k - 1]);
}

SplineEvaluator::SplineEvaluator(int n, const double* x, const double* y, const double* c)
    : n_(n), x_(x), y_(y), c_(c), error_(CheckEvaluation(n, x)) {
  if (error_ != 0) return;
  const double m = MaxSlope(n, x, y);
  // Index 0 stays unused so that the indices match the 1-based points.
  tension_.resize(static_cast<std::size_t>(n));
  q_.resize(static_cast<std::size_t>(n));
  for (int k = 1; k < n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    tension_[i] = Tension(Slope(x, y, k), m);
    q_[i] = Q(tension_[i]);
  }
}

double SplineEvaluator::Value(double t) const {
  if (error_ != 0) return 0.0;
  // k: the first x[k], k >= 2, above t; n when there is none (also for a NaN t). Curves are
  // drawn from left to right, so the last interval is tried first.
  int k = last_;
  // The end intervals have no outer bound, which keeps extrapolated values on the cached path too.
  if (!((k == 2 || x_[k - 1] <= t) && (k == n_ || t < x_[k]))) {
    k = static_cast<int>(std::upper_bound(x_ + 2, x_ + n_, t) - x_);
    last_ = k;
  }
  const auto i = static_cast<std::size_t>(k - 1);
  return IntervalValue(x_, y_, c_, k, tension_[i], q_[i], t);
}

}  // namespace zx
