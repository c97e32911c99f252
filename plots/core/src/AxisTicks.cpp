/*
 * Chooses round tick positions for an axis range and formats their labels. Compute scales the
 * range by a power of ten, picks a step from the scaled span and counts ticks until the range is
 * covered; ComputeAxisTicks then enforces the limit on the count.
 */
#include "plots/AxisTicks.h"

#include <cmath>

#include "presentation/NumberForms.h"

namespace zx {

namespace {

// Beyond this many units the steps of a tick vanish in the rounding of a double.
constexpr double kResolution = 1e12;
constexpr int kMaxTicks = 255;

AxisTicks Compute(double min, double max, bool massAxis) {
  const double r = max - min;
  if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(r) || r <= 0) return {};
  const double lg = std::log10(r);
  // Truncation goes towards zero, so spans below 1 need the extra -1: 50 gives unit 10 and 0.05
  // gives unit 0.01, both with f = 5 and step 1.
  const double e = std::trunc(r >= 1 ? lg : lg - 1);
  AxisTicks t;
  t.unit = std::pow(10.0, e);
  const double f = r / t.unit;
  t.step = f > 8 ? 2 : f > 4 ? 1 : f > 1.6 ? 0.5 : 0.2;
  const double lo = min / t.unit, hi = max / t.unit;
  if (std::fabs(lo) > kResolution || std::fabs(hi) > kResolution) return {};
  t.first = std::nearbyint(lo);
  while (lo - t.step / 2 <= t.first) t.first -= t.step;
  if (massAxis) t.first = -t.step;
  int n = 1;
  while (!(t.first + (n - 1) * t.step - hi > t.step)) {
    if (++n > kMaxTicks + 1) break;
  }
  t.count = n;
  // The loop overshoots. For 0 .. 50 it stops at 9 ticks from -10 to 70; 52 > 50 drops one, and
  // the axis ends at 60.
  if (t.unit * (t.first + (t.count - 2) * t.step - 0.8 * t.step) > max) --t.count;
  return t;
}

}  // namespace

AxisTicks ComputeAxisTicks(double min, double max, bool massAxis) {
  AxisTicks t = Compute(min, max, massAxis);
  if (t.count > kMaxTicks) t = massAxis && min > 0 ? Compute(0, max, true) : AxisTicks{};
  if (t.count > kMaxTicks) t = {};
  return t;
}

double TickValue(const AxisTicks& ticks, int k) {
  const double units = ticks.first + k * ticks.step;
  // Sums of steps such as 0.2 can miss zero by a rounding error, which would be labelled as a tiny
  // number.
  if (std::fabs(units) < ticks.step * 1e-6) return 0;
  return units * ticks.unit;
}

std::string FormatTickLabel(double value) {
  const std::string s = FormatGeneralForm(value, 3, 2);
  std::string out;
  out.reserve(s.size() + 1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    out.push_back(s[i]);
    if (s[i] == 'E' && i + 1 < s.size() && s[i + 1] != '-') out.push_back('+');
  }
  if (out.size() > 10) out.resize(10);
  return out;
}

}  // namespace zx
