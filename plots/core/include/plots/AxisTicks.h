#pragma once
// The ticks of a plot axis and their labels.
#include <string>

namespace zx {

// The ticks of one axis: tick k (0-based) lies at unit x (first + k x step); the first and
// the last tick are the ends of the axis. count 0: no ticks (the span was zero, not finite or
// beyond the resolution of the numbers).
struct AxisTicks {
  double first = 0;  // in units
  double step = 0;   // in units: 0.2, 0.5, 1 or 2
  double unit = 0;   // a power of ten
  int count = 0;
};

// The ticks over min .. max: the first lies more than half a step below min, the last at or a
// little beyond max. massAxis: the y axis of a mass-kind file, whose ticks start one step
// below zero; such an axis that would get over 255 ticks is computed over 0 .. max instead.
AxisTicks ComputeAxisTicks(double min, double max, bool massAxis);

// The value of tick k, with a value within a millionth of a step of zero written as zero.
double TickValue(const AxisTicks& ticks, int k);

// Three significant digits: fixed notation for magnitudes from 0.00001 below 1000, otherwise
// a mantissa and a signed exponent of at least two digits ("1.5E+03"); at most 10 characters.
std::string FormatTickLabel(double value);

}  // namespace zx
