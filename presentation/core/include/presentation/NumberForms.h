#pragma once
// Number text of the presentation pictures and their hand-offs. Every form writes '.' as the
// decimal point whatever the locale, and "NAN", "INF" or "-INF" for a value that is no number.
//
// General form with p significant digits and at least e exponent digits: the value is rounded
// to p significant digits; when its decimal exponent x (the power of ten of its first digit)
// satisfies -5 <= x < p it is written in fixed notation, else as a mantissa, "E", a '-' for a
// negative exponent (no '+') and the exponent with at least e digits. Trailing zeros of the
// fraction are dropped in both notations ("0.00012", "1.5E-6", "1E20", "1.2345679E-07").
#include <string>
#include <vector>

namespace zx {

std::string FormatGeneralForm(double value, int precision, int exponentDigits);

// The picture file's reals, table cells placed from the frame and text positions: 15 digits.
// A text written so reads back to a value that writes the same text.
std::string FormatNumber15(double value);
// Cells written while editing with the mouse: 8 significant digits, two exponent digits.
std::string FormatNumber8(double value);
// The pointer's position read-out: 3 significant digits, one exponent digit.
std::string FormatReadout(double value);

// Fixed notation with exactly `decimals` decimals (0 gives no point); "-0" becomes "0".
std::string FormatFixed(double value, int decimals);
// Scientific notation with `precision` significant digits (trailing zeros kept), "E", the
// exponent's sign and at least `exponentDigits` digits: 0.005 with 3 digits is "5.00E-03".
std::string FormatExponent(double value, int precision, int exponentDigits);

// An axis label by its digits setting d (the spin value + 1): d < 2 is fixed notation with
// |d| + 1 decimals, but d = 1 has none; d >= 2 is the general form with d digits and two
// exponent digits, or the exponent form with d digits when `exponent` is set.
std::string FormatAxisLabel(double value, int digits, bool exponent);
// True when d >= 2 and some label value has a magnitude below 0.01: then every label of the
// axis takes the exponent form.
bool AxisLabelsNeedExponent(const std::vector<double>& values, int digits);

}  // namespace zx
