/*
 * Converts between text and numbers under strict rules that do not depend on the locale. The Try
 * functions trim blanks, check the form and range, and return nullopt on refusal; the throwing
 * versions wrap them and pass the untrimmed text to the error. For floats, a separate form check
 * runs before std::from_chars and also supplies the magnitude needed to interpret a range error.
 */
#include "platform/Convert.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/Errors.h"

namespace zx {

namespace {

// Strips spaces only; a tab or line break stays and makes the conversion fail.
std::string_view TrimBlanks(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the form [+-] digits [. digits] [(e|E) [+-] digits] with at least one mantissa digit,
// and returns the decimal exponent of the first significant digit (for telling an overflow
// from an underflow) through leadExponent.
bool IsDecimalNumber(std::string_view t, long long& leadExponent) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  long long intDigits = 0, lead = 0;
  bool seenNonZero = false, anyDigit = false;
  for (; i < t.size() && IsDigit(t[i]); ++i) {
    anyDigit = true;
    if (seenNonZero) ++intDigits;
    else if (t[i] != '0') { seenNonZero = true; intDigits = 1; }
  }
  long long fracZeros = 0;
  if (i < t.size() && t[i] == '.') {
    ++i;
    for (; i < t.size() && IsDigit(t[i]); ++i) {
      anyDigit = true;
      if (!seenNonZero) {
        if (t[i] == '0') ++fracZeros;
        else seenNonZero = true;
      }
    }
  }
  // Accepts "5." and ".5", but refuses a lone "." or sign.
  if (!anyDigit) return false;
  // "123.4" has three integer digits and gives 2; "0.0012" has two zeros after the point and gives
  // -3.
  lead = intDigits > 0 ? intDigits - 1 : -(fracZeros + 1);
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    if (i >= t.size() || !IsDigit(t[i])) return false;
    long long e = 0;
    // Further exponent digits are consumed but ignored once e reaches 100000, so e stays below
    // 1000000 and cannot overflow.
    for (; i < t.size() && IsDigit(t[i]); ++i)
      if (e < 100000) e = e * 10 + (t[i] - '0');
    lead += negative ? -e : e;
  }
  // A zero mantissa has no significant digit; the minimum keeps it from ever looking like an
  // overflow.
  leadExponent = seenNonZero ? lead : std::numeric_limits<long long>::min();
  return i == t.size();
}

}  // namespace

std::optional<double> TryTextToFloat(std::string_view text) {
  std::string_view t = TrimBlanks(text);
  long long lead = 0;
  if (!IsDecimalNumber(t, lead)) return std::nullopt;
  bool negative = false;
  // The form check guarantees a non-empty text here. The sign is removed by hand because
  // from_chars does not accept a leading '+'.
  if (t.front() == '+' || t.front() == '-') {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  double value = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // from_chars reports both cases with the same code: "1e400" has lead 400 and is refused,
    // "1e-400" has lead -400 and becomes zero.
    if (lead > 0) return std::nullopt;  // overflow
    value = 0;                          // underflow reads as zero
  } else if (ec != std::errc() || ptr != t.data() + t.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

double TextToFloat(std::string_view text) {
  if (auto v = TryTextToFloat(text)) return *v;
  throw FloatConversionError(text);
}

std::optional<int> TryTextToInt(std::string_view text) {
  std::string_view t = TrimBlanks(text);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;
  long long value = 0;
  for (char c : t) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // The limit is one above the largest int so that "-2147483648" passes; the unsigned form is
    // refused below. Stopping here also keeps long digit strings from overflowing value.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
    return std::nullopt;
  return static_cast<int>(value);
}

int TextToInt(std::string_view text) {
  if (auto v = TryTextToInt(text)) return *v;
  throw IntConversionError(text);
}

std::string IntToText(long long value) { return std::to_string(value); }

}  // namespace zx
