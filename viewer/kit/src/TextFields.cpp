#include "viewerkit/TextFields.h"

#include <cmath>
#include <cstdio>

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

std::string FormatCoord(double value) {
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
