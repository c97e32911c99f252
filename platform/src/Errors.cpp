#include "platform/Errors.h"

#include "platform/Messages.h"

namespace zx {

namespace {
std::string Quoted(std::string_view text, std::string_view tail) {
  std::string s;
  s.reserve(text.size() + tail.size() + 2);
  s += '\'';
  s.append(text);
  s += '\'';
  s.append(tail);
  return s;
}
}  // namespace

ConversionError FloatConversionError(std::string_view text) {
  return ConversionError(Quoted(text, " is not a valid floating point value"));
}

ConversionError IntConversionError(std::string_view text) {
  return ConversionError(Quoted(text, " is not a valid integer value"));
}

void ShowCommandError(const std::exception& error) { ShowError(error.what()); }

}  // namespace zx
