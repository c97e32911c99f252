/*
 * Turns numbers into cell texts of at most ten characters and brings whole matrices into that
 * form. A double is first broken into decimal digits and an exponent by RoundedDigits, and
 * FixedText or ExponentText then lays these out. Cells from 0.001 up to but not including 1000 use
 * fixed notation, others the exponent form. Both matrix passes share NormalizePass, which leaves
 * non-numeric texts alone and reports them.
 */
#include "datafiles/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Messages.h"

namespace zx {

namespace {

// A finite, non-zero magnitude as decimal digits: value = 0.d1d2... x 10^(exponent + 1),
// i.e. the first digit stands at 10^exponent.
struct Decimal {
  // No point and no sign; the first digit is not zero for a non-zero value.
  std::string digits;
  // 123.4 has exponent 2 and 0.05 has exponent -2.
  int exponent = 0;
};

// The 18 significant digits of the double, rounded half away from zero to `n` digits.
Decimal RoundedDigits(double magnitude, int n) {
  char buf[64];
  // 17 digits after the point plus the one before it make the 18 digits; the point is dropped in
  // the loop below.
  auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 17);
  std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = s.find('e');
  Decimal d;
  d.digits.reserve(18);
  for (char c : s.substr(0, e))
    if (c != '.') d.digits.push_back(c);
  d.exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
  if (n >= static_cast<int>(d.digits.size())) return d;
  // Only the first dropped digit decides. The sign is kept apart from the magnitude, so a 5 moves
  // negative values away from zero too.
  const bool up = d.digits[static_cast<std::size_t>(n)] >= '5';
  d.digits.resize(static_cast<std::size_t>(n));
  if (up) {
    int i = n - 1;
    for (; i >= 0; --i) {
      char& c = d.digits[static_cast<std::size_t>(i)];
      if (c == '9') {
        c = '0';
      } else {
        ++c;
        break;
      }
    }
    // 9.996 to three digits turns 999 into 000 here; the inserted 1 and the dropped last 0 give
    // 100 with exponent 1, which is 10.0.
    if (i < 0) {  // carried into a new leading digit
      d.digits.insert(d.digits.begin(), '1');
      d.digits.pop_back();
      ++d.exponent;
    }
  }
  return d;
}

// Places the point by the exponent: digits 12345 give 123.45 with exponent 2, digits 12 give 12000
// with exponent 4, and digit 5 gives 0.05 with exponent -2. Zeros at the end of the fraction are
// dropped.
std::string FixedText(bool negative, const Decimal& d) {
  std::string intPart, frac;
  if (d.exponent >= 0) {
    const auto intLen = static_cast<std::size_t>(d.exponent) + 1;
    if (d.digits.size() >= intLen) {
      intPart = d.digits.substr(0, intLen);
      frac = d.digits.substr(intLen);
    } else {
      intPart = d.digits + std::string(intLen - d.digits.size(), '0');
    }
  } else {
    intPart = "0";
    frac = std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
  }
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  std::string out = negative ? "-" : "";
  out += intPart;
  if (!frac.empty()) out += "." + frac;
  if (out == "-0") out = "0";
  return out;
}

// Digits 1235 with exponent 4 give 1.235E+04. The exponent has at least two digits and grows to
// three when needed.
std::string ExponentText(bool negative, const Decimal& d) {
  std::string out = negative ? "-" : "";
  out += d.digits.substr(0, 1);
  out += '.';
  out += d.digits.substr(1);
  out += 'E';
  out += d.exponent < 0 ? '-' : '+';
  std::string e = std::to_string(std::abs(d.exponent));
  if (e.size() < 2) e.insert(e.begin(), '0');
  return out + e;
}

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// Takes a magnitude, so callers pass the absolute value. Zero lies outside the range, as does 1000
// itself.
bool InGeneralRange(double magnitude) { return magnitude >= 0.001 && magnitude < 1000.0; }

std::string ExponentForm(double value) {
  if (value == 0) return "0.000E+00";
  const bool negative = value < 0;
  std::string t = ExponentText(negative, RoundedDigits(std::fabs(value), 4));
  // Only a negative value with a three-digit exponent is longer than a cell field; it keeps
  // three significant digits instead of losing its last exponent digit.
  if (t.size() > 10) t = ExponentText(negative, RoundedDigits(std::fabs(value), 3));
  return t.substr(0, 10);
}

// Cuts without rounding: 123.456789012 becomes 123.456789.
std::string Cut10(std::string_view t) { return std::string(t.substr(0, 10)); }

// The value of t when t is plain fixed notation with at most 15 significant digits and at most
// 22 decimals, as the 15-digit general form writes it: [-](0|[1-9][0-9]*)[.[0-9]*[1-9]], not
// zero. Such a text comes back unchanged from FormatGeneral(value, 15), which spares the CSV
// reader the formatting; its value is exact as mantissa / 10^decimals (both exact doubles).
std::optional<double> General15Value(std::string_view t) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::size_t i = 0;
  const bool negative = i < t.size() && t[i] == '-';
  if (negative) ++i;
  const std::size_t intStart = i;
  long long mantissa = 0;
  int significant = 0, decimals = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    mantissa = mantissa * 10 + (t[i] - '0');
    // Leading zeros do not count, since the mantissa is still 0 there. Stopping at the 16th digit
    // also keeps the mantissa far below the limit of long long.
    if (mantissa > 0 && ++significant > 15) return std::nullopt;
  }
  const std::size_t intLen = i - intStart;
  // Refuses ".5" and "007", which the general form would write as 0.5 and 7.
  if (intLen == 0 || (intLen > 1 && t[intStart] == '0')) return std::nullopt;
  if (i < t.size()) {
    // A point with nothing behind it, or a last decimal of 0 as in 1.50, would not come back
    // unchanged either.
    if (t[i] != '.' || i + 1 == t.size() || t.back() == '0') return std::nullopt;
    for (++i; i < t.size(); ++i) {
      if (t[i] < '0' || t[i] > '9') return std::nullopt;
      mantissa = mantissa * 10 + (t[i] - '0');
      if (mantissa > 0 && ++significant > 15) return std::nullopt;
      // This limit also keeps the index into kPow10 within its last entry, 22.
      if (++decimals > 22) return std::nullopt;
    }
  }
  if (mantissa == 0) return std::nullopt;
  const double v = static_cast<double>(mantissa) / kPow10[decimals];
  return negative ? -v : v;
}

// Row 0 and column 0 hold names and are skipped. With csv set, a number keeps as many digits as
// fit in ten characters; without it, numbers are rounded to five significant digits or fewer. The
// result tells whether a non-numeric text was found.
bool NormalizePass(TDataMatrix& m, bool csv) {
  bool textFound = false;
  for (int r = 1; r < m.RowCount(); ++r) {
    for (int c = 1; c < m.ColCount(); ++c) {
      const std::string& cell = m.Cell(c, r);
      if (csv) {
        // Shortcut for texts already in general form: "2000" becomes 2.000E+03, "12.5" is not even
        // rewritten.
        if (const auto v = General15Value(cell)) {
          if (!InGeneralRange(std::fabs(*v))) m.SetCell(c, r, ExponentForm(*v));
          else if (cell.size() > 10) m.SetCell(c, r, Cut10(cell));
          continue;
        }
      }
      if (!IsNumericCellText(cell)) {
        textFound = true;
        continue;
      }
      // Blank cells stay blank and do not become zero.
      if (cell.substr(0, 80).find_first_not_of(' ') == std::string::npos) continue;
      const double v = TextToFloat(cell);
      // Magnitudes below 1e-30 count as zero and skip the exponent form.
      if (std::fabs(v) < 1e-30) {
        m.SetCell(c, r, "0");
      } else if (!csv) {
        m.SetCell(c, r, FormatCellNumber(v));
      } else {
        m.SetCell(c, r, NormalizeCellNumber(FormatGeneral(v, 15)));
      }
    }
  }
  return textFound;
}

}  // namespace

// Stays in fixed notation whatever the size, so 1e20 is written with all its zeros; callers that
// need a short text go through NormalizeCellNumber.
std::string FormatGeneral(double value, int digits) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  if (value == 0) return "0";
  return FixedText(value < 0, RoundedDigits(std::fabs(value), digits));
}

std::string FormatDigits(double value, int digits, DigitsForm form) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  if (value == 0 && form == DigitsForm::General) return "0";
  Decimal d;
  // A zero gets a full set of zero digits, so the exponent form with three digits reads 0.00E+00.
  if (value == 0) d.digits.assign(static_cast<std::size_t>(digits), '0');
  else d = RoundedDigits(std::fabs(value), digits);
  // RoundedDigits gives at most 18 digits; a request for more is filled up with zeros.
  d.digits.resize(static_cast<std::size_t>(digits), '0');
  const bool negative = value < 0;
  if (form == DigitsForm::Exponent) return ExponentText(negative, d);
  // With 15 digits, exponents from -5 to 14 are written in fixed notation.
  if (d.exponent >= -5 && d.exponent < digits) return FixedText(negative, d);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  std::string t = ExponentText(negative, d);
  // With one digit left the point has nothing behind it: 1e20 reads 1E+20 and not 1.E+20.
  if (d.digits.size() == 1) t.erase(t.find('.'), 1);
  return t;
}

std::string FormatCellNumber(double value) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  if (InGeneralRange(std::fabs(value))) return Cut10(FormatGeneral(value, 5));
  return ExponentForm(value);
}

// A value within the fixed range keeps its own text, cut to ten characters, so the digits given
// are not rounded; other values are written anew.
std::string NormalizeCellNumber(std::string_view text) {
  const double v = TextToFloat(text);
  if (InGeneralRange(std::fabs(v))) return Cut10(text);
  return ExponentForm(v);
}

// Checks the characters only, not the number they form. An empty text passes, and so does "1.2.3",
// which fails later in TextToFloat.
bool IsNumericCellText(std::string_view text) {
  for (char c : text) {
    const bool ok = c == ' ' || (c >= '0' && c <= '9') || c == 'E' || c == 'e' || c == '+' ||
                    c == ',' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool NormalizeMatrixCells(TDataMatrix& matrix) {
  const bool textFound = NormalizePass(matrix, false);
  if (textFound) ShowWarning(kTextInDataArea);
  return textFound;
}

// Shows no warning itself and leaves that to the caller, unlike NormalizeMatrixCells.
bool NormalizeCsvCells(TDataMatrix& matrix) { return NormalizePass(matrix, true); }

// Texts of up to ten characters pass unchanged, numeric or not. "123456789012" becomes 1.235E+11,
// and a longer text that is no number is cut.
std::string FitNumberField(std::string_view cell) {
  if (cell.size() <= 10) return std::string(cell);
  if (auto v = TryTextToFloat(cell)) return NormalizeCellNumber(FormatGeneral(*v, 15));
  return Cut10(cell);
}

}  // namespace zx
