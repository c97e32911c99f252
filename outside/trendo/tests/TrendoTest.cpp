/*
 * Checks the matrix inversion and the regression against hand-worked figures and against a
 * separate Eigen solution. Design holds a regression as texts and builds the two grids from them;
 * FitOf passes these to Regrese and collects the results in a Fit. Fit starts with values a
 * successful fit is expected to replace, so the error cases can tell that nothing was written.
 * Padded does the same for Inver1 by surrounding the matrix with a marker value.
 */
#include "trendo/Trendo.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <limits>
#include <string>

namespace zx::trendo {
namespace {

// Expects a square matrix. The border of -99 on all four sides shows whether Inver1 strays outside
// 1..n.
TMatrix Padded(const std::vector<std::vector<double>>& rows) {
  const std::size_t n = rows.size();
  TMatrix m(n + 2, std::vector<double>(n + 2, -99));  // rows and columns 0 and n + 1 unused
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) m[i + 1][j + 1] = rows[i][j];
  return m;
}

TEST(Inver1, InvertsInPlaceAndFlagsSingularMatrices) {
  struct Case {
    std::vector<std::vector<double>> a, inverse;
    std::uint8_t error;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // For the rank-one case the pseudo-inverse is the transpose divided by the sum of squares, 1 + 4
  // + 4 + 16 = 25, so 2 becomes 0.08.
  const std::vector<Case> cases = {
      {{{4, 7}, {2, 6}}, {{0.6, -0.7}, {-0.2, 0.4}}, 0},
      {{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}, 1},                // models 1 and 2 hand over zeros
      {{{1, 2}, {2, 4}}, {{0.04, 0.08}, {0.08, 0.16}}, 1},    // rank one: a / 25
      {{{1, nan}, {0, 1}}, {{0, 0}, {0, 0}}, 1},
  };
  for (const Case& c : cases) {
    TMatrix m = Padded(c.a);
    // Starts at a value that is neither 0 nor 1, so the check fails if Inver1 leaves error alone.
    std::uint8_t error = 7;
    Inver1(2, m, error);
    EXPECT_EQ(error, c.error);
    for (std::size_t i = 0; i < 2; ++i)
      for (std::size_t j = 0; j < 2; ++j) EXPECT_NEAR(m[i + 1][j + 1], c.inverse[i][j], 1e-12);
    EXPECT_EQ(m[0][0], -99);
    EXPECT_EQ(m[3][3], -99);
  }
}

// A regression's grids: Y and the regressor columns as texts ("" for an empty cell), and the
// names column ("X" or "").
struct Design {
  std::vector<std::string> y;
  std::vector<std::vector<std::string>> x;  // [regressor][row]
  // One mark per entry of x, in the same order; a longer list would run past the names grid, which
  // is sized from x.
  std::vector<std::string> marks;

  int n() const { return static_cast<int>(x.size()); }
  // Row 0 and column 0 stay blank, since the regression does not read them. Each regressor needs
  // at least as many texts as y, because the rows are counted from y alone.
  TDataMatrix Data() const {
    TDataMatrix d(n() + 2, static_cast<int>(y.size()) + 1);
    for (std::size_t r = 0; r < y.size(); ++r) {
      d.SetCell(1, static_cast<int>(r) + 1, y[r]);
      for (std::size_t k = 0; k < x.size(); ++k)
        d.SetCell(static_cast<int>(k) + 2, static_cast<int>(r) + 1, x[k][r]);
    }
    return d;
  }
  TDataMatrix Names() const {
    TDataMatrix g(2, n() + 2);
    g.SetCell(1, 1, "Y");
    for (std::size_t k = 0; k < marks.size(); ++k) g.SetCell(1, static_cast<int>(k) + 2, marks[k]);
    return g;
  }
};

// Seventeen significant digits let a double survive the trip through text unchanged, so the tight
// tolerances below are not spent on formatting.
std::vector<std::string> Texts(std::initializer_list<double> v) {
  std::vector<std::string> out;
  for (double d : v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    out.emplace_back(buf);
  }
  return out;
}

// The -1 and 99 starting values and the empty vectors mark results that have not been written.
struct Fit {
  int e = -1, rows = -1, df = -1;
  double r2 = -1, s = -1, a0 = -1, a0Se = -1, tss = -1, rss = -1;
  std::vector<double> means, ratios, a, se;
  TMatrix cov;
  std::uint8_t error = 99;
};

// Passing an empty inverse also shows that Regrese does not read it.
Fit FitOf(const Design& d) {
  Fit f;
  const TMatrix inverse;  // not read
  Regrese(d.n(), d.Data(), d.Names(), f.e, f.rows, f.r2, f.s, f.a0, f.a0Se, f.means, f.ratios,
          f.a, f.se, inverse, f.cov, f.tss, f.rss, f.df, f.error);
  return f;
}

TEST(Regrese, StraightLineAgainstHandComputedStandardErrors) {
  // y = a + b x on five rows; a row with an empty Y and an unmarked column of text stay out.
  Design d{Texts({2.1, 3.9, 6.2, 7.8, 10.1}), {Texts({1, 2, 3, 4, 5}), {"a", "b", "c", "d", "e"}},
           {"X", ""}};
  // Adds a sixth row whose regressor cells are no numbers. It must be skipped for its empty Y, not
  // reported as kRegreseNotNumber.
  d.y.emplace_back("");
  d.x[0].emplace_back("junk");
  d.x[1].emplace_back("junk");
  const Fit f = FitOf(d);
  ASSERT_EQ(f.error, kRegreseOk);
  // By hand: xbar 3, Sxx 10, Sxy 19.9, b 1.99, a 0.05, residuals .06 -.13 .18 -.21 .1,
  // ybar 6.02, TSS 39.708.
  const double rss = 0.06 * 0.06 + 0.13 * 0.13 + 0.18 * 0.18 + 0.21 * 0.21 + 0.1 * 0.1;
  // Five rows less one regressor less the intercept leave 3 degrees of freedom.
  const double s = std::sqrt(rss / 3);
  EXPECT_EQ(f.e, 1);
  EXPECT_EQ(f.rows, 5);
  EXPECT_EQ(f.df, 3);
  EXPECT_NEAR(f.a[1], 1.99, 1e-12);
  EXPECT_NEAR(f.a0, 0.05, 1e-12);
  EXPECT_NEAR(f.rss, rss, 1e-12);
  EXPECT_NEAR(f.tss, 39.708, 1e-12);
  EXPECT_NEAR(f.r2, 1 - rss / 39.708, 1e-12);
  EXPECT_NEAR(f.s, s, 1e-12);
  EXPECT_NEAR(f.se[1], s / std::sqrt(10.0), 1e-12);
  // The variance of the intercept is s^2 (1/n + xbar^2 / Sxx), here with n = 5, xbar^2 = 9 and Sxx
  // = 10.
  EXPECT_NEAR(f.a0Se, s * std::sqrt(1.0 / 5 + 9.0 / 10), 1e-12);
  EXPECT_NEAR(f.ratios[1], 1.99 / (s / std::sqrt(10.0)), 1e-9);
  EXPECT_NEAR(f.means[1], 3, 1e-12);
  // Index 1 is the intercept and index 2 the slope, as the covariance is stored from 1.
  EXPECT_NEAR(f.cov[1][2], -3 * s * s / 10, 1e-12);  // cov(a, b) = -xbar s^2 / Sxx
}

TEST(Regrese, AgreesWithEigenLeastSquares) {
  // Concentrations of 1e-4 to 1e-3 beside an intercept near 0.1: the scaling of the columns
  // keeps them apart. The middle species is left out by its names cell.
  const std::vector<double> c1 = {1e-4, 3e-4, 2e-4, 7e-4, 5e-4, 9e-4, 4e-4};
  const std::vector<double> c2 = {8e-4, 1e-4, 6e-4, 2e-4, 9e-4, 3e-4, 5e-4};
  const std::vector<double> c3 = {5, 4, 3, 2, 1, 0, -1};
  const std::vector<double> noise = {0.003, -0.002, 0.001, 0.004, -0.003, -0.001, 0.002};
  Design d;
  d.marks = {"X", "", "X"};
  d.x.resize(3);
  Eigen::MatrixXd a(7, 3);
  Eigen::VectorXd b(7);
  for (std::size_t i = 0; i < 7; ++i) {
    // c2 has no part in Y, in line with its empty mark; the noise keeps the residuals and standard
    // errors above zero.
    const double y = 0.1 + 1200 * c1[i] + 0.02 * c3[i] + noise[i];
    d.y.push_back(Texts({y})[0]);
    d.x[0].push_back(Texts({c1[i]})[0]);
    d.x[1].push_back(Texts({c2[i]})[0]);
    d.x[2].push_back(Texts({c3[i]})[0]);
    const auto r = static_cast<Eigen::Index>(i);
    a(r, 0) = 1;
    a(r, 1) = c1[i];
    a(r, 2) = c3[i];
    // Read back from the text, so the reference solution uses the very number that the grid holds.
    b(r) = std::stod(d.y.back());
  }
  const Fit f = FitOf(d);
  ASSERT_EQ(f.error, kRegreseOk);
  // The reference uses a singular value decomposition of the unscaled columns, a different route
  // from the scaled QR under test.
  const Eigen::VectorXd want = a.jacobiSvd(Eigen::ComputeThinU | Eigen::ComputeThinV).solve(b);
  const double rss = (b - a * want).squaredNorm();
  // Seven rows less three columns give the divisor 4.
  const Eigen::MatrixXd cov = (a.transpose() * a).inverse() * (rss / 4);
  EXPECT_EQ(f.e, 2);
  EXPECT_EQ(f.rows, 7);
  EXPECT_EQ(f.df, 4);
  EXPECT_NEAR(f.a0, want(0), 1e-9);
  // This coefficient is near 1200, so the tolerance is relative; the others are small enough for
  // an absolute one.
  EXPECT_NEAR(f.a[1], want(1), 1e-9 * std::fabs(want(1)));
  // The third candidate arrives in a[2], because coefficients are packed over those that take
  // part.
  EXPECT_NEAR(f.a[2], want(2), 1e-9);
  EXPECT_NEAR(f.rss, rss, 1e-12);
  EXPECT_NEAR(f.a0Se, std::sqrt(cov(0, 0)), 1e-9);
  EXPECT_NEAR(f.se[1], std::sqrt(cov(1, 1)), 1e-9 * std::sqrt(cov(1, 1)));
  EXPECT_NEAR(f.se[2], std::sqrt(cov(2, 2)), 1e-9);
}

TEST(Regrese, ErrorsLeaveTheResultsUnwritten) {
  const auto y = Texts({1, 3, 2, 5, 4});
  const auto x1 = Texts({1e-4, 2e-4, 3e-4, 4e-4, 5e-4});
  // Each pair adds up to 5e-4, a multiple of the intercept column, so the two regressors and the
  // intercept are dependent.
  const auto x2 = Texts({4e-4, 3e-4, 2e-4, 1e-4, 0});         // x1 + x2 constant: a mass balance
  const auto x3 = Texts({2e-4, 4e-4, 6e-4, 8e-4, 10e-4});     // 2 x1
  const auto x4 = Texts({3, 2, 7, 1, 1});
  struct Case {
    const char* what;
    Design d;
    int n;  // passed instead of the design's when not 0
    std::uint8_t error;
  };
  // Each case is meant to reach just one error return. With n = 2 passed for a single regressor,
  // the data grid has 3 columns where 4 are needed. "Too few rows" keeps 3 rows after the empty Y
  // cells, but two regressors need 4. A constant regressor is a multiple of the intercept column,
  // so it counts as rank deficient.
  const std::vector<Case> cases = {
      {"no regressor column", {y, {}, {}}, 0, kRegreseBadGrids},
      {"grids narrower than n", {y, {x1}, {"X"}}, 2, kRegreseBadGrids},
      {"Y no number", {{"1", "3", "x", "5", "4"}, {x1}, {"X"}}, 0, kRegreseNotNumber},
      {"X no number", {y, {{"1", "2", "3", "", "5"}}, {"X"}}, 0, kRegreseNotNumber},
      {"too few rows", {{"1", "3", "2", "", ""}, {x1, x4}, {"X", "X"}}, 0, kRegreseTooFewRows},
      {"collinear with the intercept", {y, {x1, x2}, {"X", "X"}}, 0, kRegreseRankDeficient},
      {"collinear regressors", {y, {x1, x4, x3}, {"X", "X", "X"}}, 0, kRegreseRankDeficient},
      {"constant regressor", {y, {x4, {"2", "2", "2", "2", "2"}}, {"X", "X"}}, 0,
       kRegreseRankDeficient},
      {"constant Y", {{"2", "2", "2", "2", "2"}, {x1}, {"X"}}, 0, kRegreseConstantY},
  };
  for (const Case& c : cases) {
    // A fresh Fit for each case, so values from an earlier one cannot hide a write.
    Fit f;
    const TMatrix inverse;
    Regrese(c.n != 0 ? c.n : c.d.n(), c.d.Data(), c.d.Names(), f.e, f.rows, f.r2, f.s, f.a0,
            f.a0Se, f.means, f.ratios, f.a, f.se, inverse, f.cov, f.tss, f.rss, f.df, f.error);
    EXPECT_EQ(f.error, c.error) << c.what;
    EXPECT_EQ(f.e, -1) << c.what;
    EXPECT_EQ(f.rows, -1) << c.what;
    EXPECT_EQ(f.a0, -1) << c.what;
    EXPECT_TRUE(f.a.empty() && f.se.empty()) << c.what;
  }
  // Without the collinear partner the same columns fit.
  EXPECT_EQ(FitOf({y, {x1, x2}, {"X", ""}}).error, kRegreseOk);
  // Five rows are enough here, as two regressors need four.
  EXPECT_EQ(FitOf({y, {x1, x4}, {"X", "X"}}).error, kRegreseOk);
  // No regressor marked: the intercept alone, the mean of Y.
  const Fit mean = FitOf({y, {x1}, {""}});
  EXPECT_EQ(mean.error, kRegreseOk);
  EXPECT_EQ(mean.e, 0);
  EXPECT_EQ(mean.df, 4);
  // The mean of 1, 3, 2, 5 and 4 is 3, and 5 - 0 - 1 gives the 4 degrees of freedom.
  EXPECT_NEAR(mean.a0, 3, 1e-12);
  // With the mean as the only prediction the residuals are the deviations from it, so both sums of
  // squares agree.
  EXPECT_NEAR(mean.rss, mean.tss, 1e-12);
}

}  // namespace
}  // namespace zx::trendo
