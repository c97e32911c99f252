/*
 * Converts between fixed-column text and numbers, and cuts text into lines and back. Reading goes
 * through Field, which picks the columns, then drops blanks and converts. Writing a coordinate
 * first tries FastCoord, a quick digit writer, and falls back on snprintf where that declines, so
 * both routes must give the same text. FormatCoordInto fills a ten-character field of the
 * caller's, while FormatCoord returns a string that may be wider.
 */
#include "viewerkit/TextFields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"

namespace zx::kit {

std::string PadLeft(std::string_view text, std::size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out.append(text);
  return out;
}

std::string PadLeft10(std::string_view text) { return PadLeft(text, 10); }

std::string PadRightMin20(std::string_view text) {
  std::string out(text.substr(0, 80));
  if (out.size() < 20) out.resize(20, ' ');
  return out;
}

// Both ends are 1-based and included: columns 3 to 5 of "ABCDEF" start at index 2 with length 3,
// giving "CDE". A range past the end is cut short or comes back empty. The result points into the
// text behind line and must not outlive it.
std::string_view Field(std::string_view line, int from, int to) {
  if (from < 1) from = 1;
  if (to < from) return {};
  const std::size_t start = static_cast<std::size_t>(from - 1);
  if (start >= line.size()) return {};
  return line.substr(start, static_cast<std::size_t>(to - from + 1));
}

char ColumnChar(std::string_view line, int col) {
  if (col < 1 || static_cast<std::size_t>(col) > line.size()) return ' ';
  return line[static_cast<std::size_t>(col - 1)];
}

namespace {

// The digits of round(value * 10^4) right-aligned before `end`, unless the value lies near a tie
// (where printf's exact rounding decides) or is too large; a value that rounds to zero has no
// sign. Returns the first character written, or nullptr.
char* FastCoord(char* end, double value) {
  const double scaled = value * 1e4;
  if (!(std::fabs(scaled) < 1e11)) return nullptr;
  const double r = std::nearbyint(scaled);
  // Asks how far the rounding step is from a half: 1.23455 scales to about 12345.5 and is left to
  // printf.
  if (!(std::fabs(std::fabs(scaled - r) - 0.5) > 1e-3)) return nullptr;
  const long long k = std::llabs(static_cast<long long>(r));
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  auto pair = [&](char*& p, unsigned v) {
    *--p = kPairs[2 * v + 1];
    *--p = kPairs[2 * v];
  };
  char* p = end;
  // 12.34567 scales to 123456.7 and rounds to 123457, so frac is 3457 and whole is 12; the digits
  // go in from the right as 57, 34, the point, 12.
  const auto frac = static_cast<unsigned>(k % 10000);
  pair(p, frac % 100);
  pair(p, frac / 100);
  *--p = '.';
  long long whole = k / 10000;
  while (whole >= 100) {
    pair(p, static_cast<unsigned>(whole % 100));
    whole /= 100;
  }
  if (whole >= 10)
    pair(p, static_cast<unsigned>(whole));
  else
    *--p = static_cast<char>('0' + whole);
  if (r < 0) *--p = '-';
  return p;
}

}  // namespace

// Writes exactly ten characters with no terminating zero, or returns false and leaves out
// untouched when the text is wider: -1234.5678 fits, -12345.6789 does not.
bool FormatCoordInto(char* out, double value) {
  // The last ten characters of buf are the field: blanks, then the digits written over them.
  char buf[24];
  char* end = buf + sizeof buf;
  std::memset(end - 10, ' ', 10);
  const char* p = FastCoord(end, value);
  if (!p) {
    const std::string s = FormatCoord(value);
    if (s.size() != 10) return false;
    std::memcpy(out, s.data(), 10);
    return true;
  }
  if (end - p > 10) return false;
  std::memcpy(out, end - 10, 10);
  return true;
}

std::string FormatCoord(double value) {
  char fast[24];
  char* end = fast + sizeof fast;
  if (const char* p = FastCoord(end, value)) return PadLeft10(std::string_view(p, static_cast<std::size_t>(end - p)));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", value);
  std::string s(buf);
  if (s == "-0.0000") s = "0.0000";  // the platform writes no negative zero
  return PadLeft10(s);
}

double ReadRealField(std::string_view line, int from, int to) {
  return TextToFloat(StripBlanks(Field(line, from, to)));
}

int ReadIntField(std::string_view line, int from, int to) {
  return TextToInt(StripBlanks(Field(line, from, to)));
}

// LF, CR and CR LF each end one line, and a final break opens no further one: "a\r\nb\n\n" gives
// "a", "b" and one empty line.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      lines.emplace_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += '\n';
  }
  return out;
}

}  // namespace zx::kit
