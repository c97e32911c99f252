/*
 * Checks the computed axis ticks and the tick label texts against values worked out by hand. The
 * result holds first and step as multiples of unit, and TickValue turns an index into an axis
 * value. The outermost ticks lie beyond the data, so the stored numbers and the two axis ends are
 * both compared. Input without a usable span must give a count of zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plots/AxisTicks.h"

namespace zx {
namespace {

struct TickCase {
  double min, max;
  bool mass;
  // First and step count in units: for 0 .. 10 tick k is (-0.2 + k x 0.2) x 10, which gives -2 for
  // k = 0 and 12 for k = 7.
  double first, step, unit;
  int count;
  double axisMin, axisMax;
};

TEST(ComputeAxisTicks, HandWorkedCases) {
  const TickCase cases[] = {
      {0, 10, false, -0.2, 0.2, 10, 8, -2, 12},           // ticks 0, 2, .., 10 inside
      {0, 0.1, false, -2, 2, 0.01, 8, -0.02, 0.12},       // every 0.02
      {0, 1000, true, -0.2, 0.2, 1000, 8, -200, 1200},    // mass: one step below zero
      {0.5, 0.9, false, 4.5, 0.5, 0.1, 11, 0.45, 0.95},   // below 1
      {0, 99.9, false, -2, 2, 10, 8, -20, 120},           // just below a power of ten
      {0, 100, false, -0.2, 0.2, 100, 8, -20, 120},       // at a power of ten
      {-10, -2, false, -11, 1, 1, 11, -11, -1},           // negative
      {1000, 1001, true, -0.2, 0.2, 1000, 8, -200, 1200}, // mass far above zero: over 0 .. max
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + " .. " + std::to_string(c.max));
    const AxisTicks t = ComputeAxisTicks(c.min, c.max, c.mass);
    EXPECT_NEAR(t.first, c.first, 1e-9);
    EXPECT_EQ(t.step, c.step);
    // The tolerance scales with the unit, which runs from 0.01 to 1000 in the table.
    EXPECT_NEAR(t.unit, c.unit, c.unit * 1e-12);
    EXPECT_EQ(t.count, c.count);
    EXPECT_NEAR(TickValue(t, 0), c.axisMin, 1e-9);
    EXPECT_NEAR(TickValue(t, t.count - 1), c.axisMax, 1e-9);
  }
  // The inner ticks of 0 .. 10 land on 0, 2, .., 10.
  const AxisTicks t = ComputeAxisTicks(0, 10, false);
  for (int k = 1; k <= 6; ++k) EXPECT_NEAR(TickValue(t, k), 2.0 * (k - 1), 1e-12);
}

TEST(ComputeAxisTicks, NoTicksWithoutASpan) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The ends of the last pair do differ, by some 61 steps of double precision at 1e20, yet the
  // span is too small beside the values for ticks.
  for (auto [lo, hi] : {std::pair{1.0, 1.0}, {2.0, 1.0}, {0.0, inf}, {nan, 1.0}, {1e20, 1e20 + 1e6}})
    EXPECT_EQ(ComputeAxisTicks(lo, hi, false).count, 0) << lo << " " << hi;
}

TEST(FormatTickLabel, ThreeDigitsAndSignedExponent) {
  // Trailing zeros are dropped after rounding to three digits: 1199.6 becomes 1.20E+03 and then
  // 1.2E+03.
  const std::pair<double, const char*> cases[] = {
      {0, "0"},          {2, "2"},          {0.02, "0.02"},       {-0.5, "-0.5"},
      {123.4, "123"},    {999.4, "999"},    {1000, "1E+03"},      {1200, "1.2E+03"},
      {1199.6, "1.2E+03"}, {-1500, "-1.5E+03"}, {0.0000123456, "0.0000123"}, {0.000001, "1E-06"},
      {1.5e300, "1.5E+300"}, {-1.23e-100, "-1.23E-100"},
  };
  for (auto [v, text] : cases) EXPECT_EQ(FormatTickLabel(v), text) << v;
}

}  // namespace
}  // namespace zx
