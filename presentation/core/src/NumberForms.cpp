/*
 * Turns doubles into the text used in files, readouts and axis labels. A value is rounded to its
 * significant digits first, and the exponent of the rounded value decides between the plain and
 * the scientific form. NaN and the infinities become words before any digits are made.
 */
#include "presentation/NumberForms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "datafiles/NumberText.h"

namespace zx {

namespace {

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// Scientific digits of the value rounded to `precision` significant digits.
struct Scientific {
  std::string mantissa;  // "d.ddd" or "d"
  int exponent = 0;
};

// The precision must already lie in 1..17, as the callers clamp it. std::to_chars counts the
// digits after the point, hence one less.
Scientific ToScientific(double value, int precision) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                                 precision - 1);
  const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = s.find('e');
  Scientific out;
  out.mantissa = std::string(s.substr(0, e));
  out.exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
  return out;
}

std::string ExponentDigits(int exponent, int minDigits, bool plusSign) {
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
  if (exponent < 0) return "E-" + digits;
  return (plusSign ? "E+" : "E") + digits;
}

}  // namespace

std::string FormatGeneralForm(double value, int precision, int exponentDigits) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (value == 0) return "0";
  precision = std::clamp(precision, 1, 17);
  Scientific s = ToScientific(value, precision);
  // The exponent belongs to the rounded value: 999.9 at precision 3 becomes 1.00e+03, and 3 < 3
  // fails, so FormatReadout gives "1E3".
  if (s.exponent >= -5 && s.exponent < precision) return FormatGeneral(value, precision);
  std::string& m = s.mantissa;
  if (m.find('.') != std::string::npos) {
    while (m.back() == '0') m.pop_back();
    if (m.back() == '.') m.pop_back();
  }
  return m + ExponentDigits(s.exponent, exponentDigits, false);
}

std::string FormatNumber15(double value) { return FormatGeneralForm(value, 15, 0); }
std::string FormatNumber8(double value) { return FormatGeneralForm(value, 8, 2); }
std::string FormatReadout(double value) { return FormatGeneralForm(value, 3, 1); }

std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  decimals = std::clamp(decimals, 0, 18);
  // The largest double has 309 digits before the point; with sign, point and 18 decimals that is
  // 329 characters.
  char buf[400];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) return FormatNumber15(value);
  std::string out(buf, res.ptr);
  // A negative value rounded to zero loses its sign: -0.001 with 2 decimals gives "0.00".
  if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  return out;
}

std::string FormatExponent(double value, int precision, int exponentDigits) {
  if (!std::isfinite(value)) return NonFinite(value);
  precision = std::clamp(precision, 1, 17);
  const Scientific s = ToScientific(value, precision);
  return s.mantissa + ExponentDigits(value == 0 ? 0 : s.exponent, exponentDigits, true);
}

std::string FormatAxisLabel(double value, int digits, bool exponent) {
  // Below 2, digits means decimals: 1 gives none, 0 gives one and -2 gives three.
  if (digits < 2) return FormatFixed(value, digits == 1 ? 0 : std::abs(digits) + 1);
  if (exponent) return FormatExponent(value, digits, 2);
  return FormatGeneralForm(value, digits, 2);
}

// One value under 0.01 in size, zero included, is enough.
bool AxisLabelsNeedExponent(const std::vector<double>& values, int digits) {
  if (digits < 2) return false;
  for (double v : values)
    if (std::fabs(v) < 0.01) return true;
  return false;
}

}  // namespace zx
