/*
 * Builds the texts of conversion errors, with the rejected input quoted and its control characters
 * made visible, and passes caught exceptions on to the message display.
 */
#include "platform/Errors.h"

#include "platform/Messages.h"

namespace zx {

namespace {
std::string Quoted(std::string_view text, std::string_view tail) {
  std::string s(1, '\'');
  s += PrintableText(text);
  s += '\'';
  s.append(tail);
  return s;
}
}  // namespace

std::string PrintableText(std::string_view text, std::size_t limit) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  const std::string_view shown = text.substr(0, limit);
  out.reserve(shown.size() + 8);
  for (const char ch : shown) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes of 128 and above pass unchanged, which keeps UTF-8 text readable. A tab, value 9,
    // becomes \x09: high half 0, low half 9.
    if (c < 32 || c == 127) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  // The limit counts input bytes, so escapes and the dots can make the result longer.
  if (text.size() > limit) out += "...";
  return out;
}

ConversionError FloatConversionError(std::string_view text) {
  return ConversionError(Quoted(text, " is not a valid floating point value"));
}

ConversionError IntConversionError(std::string_view text) {
  return ConversionError(Quoted(text, " is not a valid integer value"));
}

void ShowCommandError(const std::exception& error) { ShowError(error.what()); }

}  // namespace zx
