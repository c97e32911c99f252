#include "platform/Errors.h"

#include "platform/Messages.h"

namespace zx {

namespace {
std::string Quoted(std::string_view text, std::string_view tail) {
  std::string s = "'" + PrintableText(text) + "'";
  s.append(tail);
  return s;
}
}  // namespace

std::string PrintableText(std::string_view text, std::size_t maxBytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s;
  std::size_t taken = 0;
  for (const char ch : text) {
    if (taken++ == maxBytes) {
      s += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\t': s += "\\t"; continue;
      case '\r': s += "\\r"; continue;
      case '\n': s += "\\n"; continue;
      default: break;
    }
    // Control bytes and the bytes that cp1250 leaves without a character.
    if (c < 0x20 || c == 0x7F || c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98) {
      s += "\\x";
      s += kHex[c >> 4];
      s += kHex[c & 0xF];
    } else {
      s += ch;
    }
  }
  return s;
}

ConversionError FloatConversionError(std::string_view text) {
  return ConversionError(Quoted(text, " is not a valid floating point value"));
}

ConversionError IntConversionError(std::string_view text) {
  return ConversionError(Quoted(text, " is not a valid integer value"));
}

void ShowCommandError(const std::exception& error) { ShowError(error.what()); }

}  // namespace zx
