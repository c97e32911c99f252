/*
 * Checks the distribution functions against table values, against each other as inverses, and at
 * arguments outside their domain.
 */
#include "distrix/Distrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zx::distrix {
namespace {

// Published table values (4 or 5 significant digits).
TEST(Distrix, QuantilesMatchPublishedTables) {
  struct Case {
    double p;
    int df1, df2;
    double expected;
  };
  // The tolerance is relative to the expected value: 161.45 may be off by about 0.08, 4.1028 by
  // about 0.002.
  const Case f[] = {{0.95, 2, 10, 4.1028}, {0.95, 1, 1, 161.45}, {0.95, 5, 20, 2.7109},
                    {0.99, 3, 30, 4.5097}};
  for (const Case& c : f) EXPECT_NEAR(PyFCDFInv(c.p, c.df1, c.df2), c.expected, 5e-4 * c.expected);
  // The t cases reuse Case with the degrees of freedom in df1; their df2 of 0 is never read.
  const Case t[] = {{0.975, 10, 0, 2.2281}, {0.975, 1, 0, 12.706}, {0.95, 30, 0, 1.6973},
                    {0.995, 5, 0, 4.0321}};
  for (const Case& c : t) EXPECT_NEAR(PyStudentCDFInv(c.p, c.df1), c.expected, 2e-4 * c.expected);
  EXPECT_NEAR(PyNormalCDFInv(0.975, 0, 1), 1.95996, 1e-5);
  EXPECT_NEAR(PyNormalCDF(1.0, 0, 1), 0.841345, 1e-6);
  // (12 - 10) / 2 = 1, so the result must equal the standard normal one at 1.
  EXPECT_NEAR(PyNormalCDF(12.0, 10.0, 2.0), 0.841345, 1e-6);
}

TEST(Distrix, NormalRoundTrips) {
  for (double p : {1e-6, 0.01, 0.2, 0.5, 0.7, 0.999}) {
    // The fixed 1e-12 dominates for small p: at p = 1e-6 the relative part adds only 1e-16.
    EXPECT_NEAR(PyNormalCDF(PyNormalCDFInv(p, 0, 1), 0, 1), p, 1e-12 + 1e-10 * p) << p;
    EXPECT_NEAR(PyNormalCDF(PyNormalCDFInv(p, 3, 0.5), 3, 0.5), p, 1e-12 + 1e-10 * p) << p;
  }
  for (double x : {-4.0, -1.0, 0.0, 0.3, 2.5})
    EXPECT_NEAR(PyNormalCDFInv(PyNormalCDF(x, 0, 1), 0, 1), x, 1e-9) << x;
}

TEST(Distrix, OutsideTheDomainIsNaN) {
  // One argument at a time is put out of range, the others staying valid, so each line tests a
  // single check.
  EXPECT_TRUE(std::isnan(PyFCDFInv(0.95, 0, 10)));
  EXPECT_TRUE(std::isnan(PyFCDFInv(0.95, 2, 0)));
  EXPECT_TRUE(std::isnan(PyFCDFInv(1.5, 2, 10)));
  EXPECT_TRUE(std::isnan(PyStudentCDFInv(0.975, 0)));
  EXPECT_TRUE(std::isnan(PyNormalCDFInv(0.0, 0, 1)));
  EXPECT_TRUE(std::isnan(PyNormalCDF(0.5, 0, 0)));
}

}  // namespace
}  // namespace zx::distrix
