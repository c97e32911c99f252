/*
 * Checks the spline against independent calculations: coefficients against a dense solution of the
 * same equations, derivatives against finite differences, and values against hand-written formulas
 * and straight lines. Points supplies the 1-based arrays that the library expects, and
 * DenseCoefficients repeats the set-up's equations with a general solver. The remaining tests fix
 * the error codes, their order of precedence and the choice of interval at knots and beyond the
 * ends.
 */
#include "presentation/Splines.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <vector>

namespace zx {
namespace {

// The vectors start with a placeholder, so data() can be passed directly and x[1] is the first
// point.
struct Points {
  std::vector<double> x{0}, y{0};  // element 0 unused
  Points(std::initializer_list<double> xs, std::initializer_list<double> ys) {
    x.insert(x.end(), xs);
    y.insert(y.end(), ys);
  }
  // Leaves out the placeholder; an empty list gives 0.
  int n() const { return static_cast<int>(x.size()) - 1; }
};

// Written out again because the library's Q has internal linkage and cannot be called from here.
double Q(double p) { return 2 * p * p + 6 * p + 6; }

// The tridiagonal system of the set-up written as a dense matrix and solved by LU.
std::vector<double> DenseCoefficients(const Points& pt, int lk, double lv, int rk, double rv) {
  // The matrix is 0-based while the points are 1-based: the equation of point k stands in row k -
  // 1.
  const int n = pt.n();
  const auto& x = pt.x;
  const auto& y = pt.y;
  // s[k] is the slope from x[k] to x[k + 1], so indices 1 to n - 1 are used.
  std::vector<double> s(static_cast<std::size_t>(n), 0.0);
  double m = 0;
  for (int k = 1; k < n; ++k) {
    s[k] = (y[k + 1] - y[k]) / (x[k + 1] - x[k]);
    m = std::max(m, std::fabs(s[k]));
  }
  // Same tension rule as the library, including 10 for data without any slope.
  auto p = [&](int k) { return m == 0 ? 10.0 : 10 * std::fabs(s[k]) / m; };
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n);
  Eigen::VectorXd r(n);
  if (lk == 1) {
    a(0, 0) = 3 * (2 + p(1)) / Q(p(1));
    a(0, 1) = 3 / Q(p(1));
    r(0) = 3 * (s[1] - lv) / (x[2] - x[1]);
  } else {
    a(0, 0) = 1;
    r(0) = lv;
  }
  if (rk == 1) {
    a(n - 1, n - 2) = 3 / Q(p(n - 1));
    a(n - 1, n - 1) = 3 * (2 + p(n - 1)) / Q(p(n - 1));
    r(n - 1) = 3 * (rv - s[n - 1]) / (x[n] - x[n - 1]);
  } else {
    a(n - 1, n - 1) = 1;
    r(n - 1) = rv;
  }
  for (int k = 2; k < n; ++k) {
    const double h0 = x[k] - x[k - 1], h1 = x[k + 1] - x[k], hh = h0 + h1;
    const double lo = 3 * h0 / (hh * Q(p(k - 1))), up = 3 * h1 / (hh * Q(p(k)));
    a(k - 1, k - 2) = lo;
    a(k - 1, k) = up;
    a(k - 1, k - 1) = (2 + p(k - 1)) * lo + (2 + p(k)) * up;
    r(k - 1) = 3 * (s[k] - s[k - 1]) / hh;
  }
  // Full pivoting makes this solution independent of the elimination order used in SplineSetup.
  const Eigen::VectorXd c = a.fullPivLu().solve(r);
  // The leading 0 lines want[k] up with c[k].
  std::vector<double> out{0};
  for (int i = 0; i < n; ++i) out.push_back(c(i));
  return out;
}

TEST(SplineSetupTest, CoefficientsSolveTheDenseSystem) {
  struct Case {
    Points pt;
    std::uint8_t lk, rk;
    double lv, rv;
  };
  // The cases mix both end kinds and uneven spacing. The two-point cases have no inner rows, so
  // the end rows alone determine the result.
  const std::vector<Case> cases = {
      {{{0, 1, 2, 4, 7}, {0, 3, 1, 8, 2}}, 2, 2, 0, 0},
      {{{0, 1, 2, 4, 7}, {0, 3, 1, 8, 2}}, 1, 1, -1.5, 2.5},
      {{{0, 0.5, 3, 3.2, 10, 11}, {5, -1, 2, 40, 3, 3}}, 1, 2, 0.5, 1.0},
      {{{-2, 5}, {1, 4}}, 1, 1, 0, 0},
      {{{-2, 5}, {1, 4}}, 2, 1, 3, -2},
  };
  for (const auto& cs : cases) {
    // The start values -99 and 9 are ones the set-up would not leave behind on success, so a
    // missing write shows.
    std::vector<double> c(cs.pt.x.size(), -99);
    std::uint8_t err = 9;
    SplineSetup(cs.pt.n(), cs.pt.x.data(), cs.pt.y.data(), cs.lk, cs.lv, cs.rk, cs.rv, c.data(),
                err);
    ASSERT_EQ(err, 0);
    const auto want = DenseCoefficients(cs.pt, cs.lk, cs.lv, cs.rk, cs.rv);
    for (int k = 1; k <= cs.pt.n(); ++k) EXPECT_NEAR(c[k], want[k], 1e-10) << k;
    // The curve passes through the points, and the evaluator agrees with SplineValue.
    SplineEvaluator ev(cs.pt.n(), cs.pt.x.data(), cs.pt.y.data(), c.data());
    for (int k = 1; k <= cs.pt.n(); ++k) {
      EXPECT_NEAR(SplineValue(cs.pt.n(), cs.pt.x.data(), cs.pt.y.data(), c.data(), cs.pt.x[k], err),
                  cs.pt.y[k], 1e-12);
    }
    // Runs one unit past both ends. Equality is exact because both sides pass the same tension to
    // the same interval formula; rising t values also exercise the evaluator's cached interval.
    for (double t = cs.pt.x[1] - 1; t <= cs.pt.x.back() + 1; t += 0.125) {
      EXPECT_EQ(ev.Value(t), SplineValue(cs.pt.n(), cs.pt.x.data(), cs.pt.y.data(), c.data(), t, err));
    }
  }
}

// Several cases break two rules at once, which shows the order of the checks: count, then end
// kinds, then abscissas.
TEST(SplineSetupTest, ErrorsInTheirOrderLeaveCoefficientsUntouched) {
  struct Case {
    Points pt;
    std::uint8_t lk, rk;
    std::uint8_t error;
  };
  const std::vector<Case> cases = {
      {{{1}, {1}}, 2, 2, 1},
      {{{}, {}}, 3, 2, 1},            // the count first
      {{{2, 1}, {0, 0}}, 3, 2, 2},     // the kinds before the order
      {{{1, 2}, {0, 0}}, 1, 0, 2},
      {{{1, 1, 2}, {0, 1, 2}}, 2, 2, 3},
      {{{1, 0.5, 2}, {0, 1, 2}}, 2, 2, 3},
      {{{1, NAN, 2}, {0, 1, 2}}, 2, 2, 3},
  };
  for (const auto& cs : cases) {
    // One element more than the arrays need, so a write just past c[n] is noticed as well.
    std::vector<double> c(cs.pt.x.size() + 1, -99);
    std::uint8_t err = 0;
    SplineSetup(cs.pt.n(), cs.pt.x.data(), cs.pt.y.data(), cs.lk, 0, cs.rk, 0, c.data(), err);
    EXPECT_EQ(err, cs.error);
    for (double v : c) EXPECT_EQ(v, -99);
  }
}

TEST(SplineValueTest, StraightLinesAndEnds) {
  // All y equal, or collinear points: natural ends give zero coefficients and the line itself;
  // clamped ends with the line's slope give the same.
  struct Case {
    Points pt;
    std::uint8_t kind;
    double endSlope;
  };
  const std::vector<Case> cases = {
      {{{0, 1, 3, 4}, {2, 2, 2, 2}}, 2, 0},
      {{{0, 1, 3, 4}, {1, 3, 7, 9}}, 2, 0},
      {{{0, 1, 3, 4}, {1, 3, 7, 9}}, 1, 2},
  };
  for (const auto& cs : cases) {
    std::vector<double> c(cs.pt.x.size());
    std::uint8_t err = 0;
    SplineSetup(cs.pt.n(), cs.pt.x.data(), cs.pt.y.data(), cs.kind, cs.endSlope, cs.kind,
                cs.endSlope, c.data(), err);
    ASSERT_EQ(err, 0);
    for (int k = 1; k <= cs.pt.n(); ++k) EXPECT_NEAR(c[k], 0, 1e-12);
    // The points are collinear, so the first interval's slope describes the whole line, including
    // t = -1 and t = 6 outside the data.
    const double slope = (cs.pt.y[2] - cs.pt.y[1]) / (cs.pt.x[2] - cs.pt.x[1]);
    for (double t : {-1.0, 0.0, 0.5, 2.0, 3.0, 4.0, 6.0})
      EXPECT_NEAR(SplineValue(cs.pt.n(), cs.pt.x.data(), cs.pt.y.data(), c.data(), t, err),
                  cs.pt.y[1] + slope * t, 1e-12);
  }
}

// A single interval is its own steepest one, which gives it tension 10.
TEST(SplineValueTest, TwoPointsUseTensionTenAndHitTheEnds) {
  Points pt({0, 2}, {1, 5});
  std::vector<double> c(3);
  std::uint8_t err = 0;
  SplineSetup(2, pt.x.data(), pt.y.data(), 1, 0, 1, 0, c.data(), err);
  ASSERT_EQ(err, 0);
  // The end values can be compared exactly: the weights there are exactly 0 and 1.
  EXPECT_EQ(SplineValue(2, pt.x.data(), pt.y.data(), c.data(), 0, err), 1);
  EXPECT_EQ(SplineValue(2, pt.x.data(), pt.y.data(), c.data(), 2, err), 5);
  // t = 0.5 lies a quarter of the way through an interval of length 2, hence u = 0.25 and h = 2.
  const double p = 10, u = 0.25, h = 2;
  const double want =
      ((u * u * u / ((1 - u) * p + 1) - u) * c[2] + ((1 - u) * (1 - u) * (1 - u) / (p * u + 1) - (1 - u)) * c[1]) *
          h * h / Q(p) +
      u * 5 + (1 - u) * 1;
  EXPECT_DOUBLE_EQ(SplineValue(2, pt.x.data(), pt.y.data(), c.data(), 0.5, err), want);
}

TEST(SplineValueTest, InteriorKnotBelongsToTheIntervalItBegins) {
  // A step: a t at the knot x[2] uses the interval from x[2], whose value there is y[2].
  Points pt({0, 1, 2}, {0, 0, 10});
  std::vector<double> c(4);
  std::uint8_t err = 0;
  // The slopes are 0 and 10, so the two intervals meeting at the knot have tensions 0 and 10.
  SplineSetup(3, pt.x.data(), pt.y.data(), 2, 0, 2, 0, c.data(), err);
  EXPECT_NEAR(SplineValue(3, pt.x.data(), pt.y.data(), c.data(), 1, err), 0, 1e-12);
  EXPECT_NEAR(SplineEvaluator(3, pt.x.data(), pt.y.data(), c.data()).Value(1), 0, 1e-12);
}

TEST(SplineValueTest, ErrorsGiveZero) {
  // Two more than the limit: indices 0 to kSplineMaxPoints + 1 are needed for one point too many.
  std::vector<double> x(kSplineMaxPoints + 2), y(x.size()), c(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i);
  std::uint8_t err = 0;
  const int n = kSplineMaxPoints + 1;
  // The set-up has no upper limit and accepts this count; evaluation refuses it with code 1.
  SplineSetup(n, x.data(), y.data(), 2, 0, 2, 0, c.data(), err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(SplineValue(n, x.data(), y.data(), c.data(), 3, err), 0.0);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(SplineEvaluator(n, x.data(), y.data(), c.data()).Error(), 1);
  // Exactly kSplineMaxPoints points are still accepted.
  SplineValue(n - 1, x.data(), y.data(), c.data(), 3, err);
  EXPECT_EQ(err, 0);
  // The tie lies within the first 10 points, the count passed below.
  x[5] = x[4];
  EXPECT_EQ(SplineValue(10, x.data(), y.data(), c.data(), 3, err), 0.0);
  EXPECT_EQ(err, 3);
  SplineEvaluator bad(10, x.data(), y.data(), c.data());
  EXPECT_EQ(bad.Error(), 3);
  EXPECT_EQ(bad.Value(3), 0.0);
}

TEST(SplineDerivativeTest, ErrorsGiveZero) {
  struct Case {
    int n;
    int tieAt;  // x[tieAt] := x[tieAt - 1] when above 1
    double falling;  // x[2] := x[1] - falling when not 0
    std::uint8_t error;
  };
  const std::vector<Case> cases = {
      {1, 0, 0, 1},
      {0, 0, 0, 1},
      {kSplineMaxPoints + 1, 0, 0, 1},
      {kSplineMaxPoints + 1, 5, 0, 1},  // the count before the order
      {kSplineMaxPoints, 0, 0, 0},
      {2, 0, 0, 0},
      {10, 5, 0, 3},
      {10, 10, 0, 3},
      {3, 0, 0.5, 3},
  };
  for (const auto& cs : cases) {
    std::vector<double> x(kSplineMaxPoints + 2), y(x.size()), c(x.size(), 0.0);
    // The points lie on y = 2x and the coefficients are zero, so a successful call returns the
    // slope 2 exactly. t = 1.5 falls between x[1] = 1 and x[2] = 2.
    for (std::size_t i = 0; i < x.size(); ++i) {
      x[i] = static_cast<double>(i);
      y[i] = 2.0 * static_cast<double>(i);
    }
    if (cs.tieAt > 1) x[static_cast<std::size_t>(cs.tieAt)] = x[static_cast<std::size_t>(cs.tieAt) - 1];
    // With falling = 0.5 the second abscissa becomes 0.5, below the first one at 1.
    if (cs.falling != 0) x[2] = x[1] - cs.falling;
    std::uint8_t err = 9;
    const double d = SplineDerivative(cs.n, x.data(), y.data(), c.data(), 1.5, err);
    EXPECT_EQ(err, cs.error) << cs.n;
    EXPECT_EQ(d, cs.error == 0 ? 2.0 : 0.0) << cs.n;
  }
}

TEST(SplineDerivativeTest, AgreesWithACentralDifferenceOfTheValue) {
  struct Case {
    Points pt;
    std::uint8_t kind;  // both ends, end value 0
  };
  const std::vector<Case> cases = {
      {{{0, 1, 2, 4, 7}, {0, 3, 1, 8, 2}}, 1},
      {{{0, 1, 2, 4, 7}, {0, 3, 1, 8, 2}}, 2},
      {{{0, 0.5, 3, 3.2, 10, 11}, {5, -1, 2, 40, 3, 3}}, 1},
      {{{-2, 5}, {1, 4}}, 1},
      {{{0, 1, 3, 4}, {2, 2, 2, 2}}, 1},                       // constant: tension 10 everywhere
      {{{1e-4, 2e-4, 5e-4, 9e-4}, {0.3, 0.9, 1.1, 0.2}}, 1},   // concentrations as abscissas
  };
  for (const auto& cs : cases) {
    const int n = cs.pt.n();
    const double* x = cs.pt.x.data();
    const double* y = cs.pt.y.data();
    std::vector<double> c(cs.pt.x.size());
    std::uint8_t err = 0;
    SplineSetup(n, x, y, cs.kind, 0, cs.kind, 0, c.data(), err);
    ASSERT_EQ(err, 0);
    // The step follows the span, so the case with abscissas around 1e-4 is sampled as finely as
    // the others.
    const double span = x[n] - x[1], step = span * 1e-6;
    auto value = [&](double t) { return SplineValue(n, x, y, c.data(), t, err); };
    // Samples inside the intervals, none within a step of a knot, and a little beyond both
    // ends (further out the rational end pieces have poles).
    std::vector<double> ts = {x[1] - 0.03 * (x[2] - x[1]), x[n] + 0.03 * (x[n] - x[n - 1])};
    for (int j = 0; j < 100; ++j) ts.push_back(x[1] + span * (j + 0.37) / 100);
    for (double t : ts) {
      const double want = (value(t + step) - value(t - step)) / (2 * step);
      const double got = SplineDerivative(n, x, y, c.data(), t, err);
      EXPECT_EQ(err, 0);
      EXPECT_NEAR(got, want, 1e-6 * std::max(1.0, std::fabs(want))) << n << " " << t;
    }
    // A knot belongs to the interval it begins (t = 0 there): a one-sided difference.
    for (int k = 2; k < n; ++k) {
      // Second-order forward formula: its three samples lie at or to the right of the knot, so
      // they come from one interval. A central difference would mix two pieces.
      const double want = (-3 * value(x[k]) + 4 * value(x[k] + step) - value(x[k] + 2 * step)) /
                          (2 * step);
      EXPECT_NEAR(SplineDerivative(n, x, y, c.data(), x[k], err), want,
                  1e-6 * std::max(1.0, std::fabs(want)))
          << n << " knot " << k;
    }
  }
}

// Without coefficients the curve is the polyline through the points, with slopes 3, -2 and 0.5. At
// t = 1 and t = 3 the interval on the right counts, and t = -1 and t = 9 take the end intervals.
TEST(SplineDerivativeTest, ZeroCoefficientsGiveTheIntervalSlopes) {
  Points pt({0, 1, 3, 4}, {1, 4, 0, 0.5});
  const std::vector<double> c(5, 0.0);
  struct Case {
    double t, slope;
  };
  const std::vector<Case> cases = {{-1, 3}, {0, 3}, {0.5, 3}, {1, -2}, {2.9, -2}, {3, 0.5}, {4, 0.5}, {9, 0.5}};
  for (const auto& cs : cases) {
    std::uint8_t err = 9;
    EXPECT_DOUBLE_EQ(SplineDerivative(4, pt.x.data(), pt.y.data(), c.data(), cs.t, err), cs.slope)
        << cs.t;
    EXPECT_EQ(err, 0);
  }
}

}  // namespace
}  // namespace zx
