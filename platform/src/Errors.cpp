#include "platform/Errors.h"

#include "platform/Messages.h"

namespace zx {

ConversionError FloatConversionError(std::string_view text) {
  return ConversionError("'" + std::string(text) + "' is not a valid floating point value");
}

ConversionError IntConversionError(std::string_view text) {
  return ConversionError("'" + std::string(text) + "' is not a valid integer value");
}

void ShowCommandError(const std::exception& error) { ShowError(error.what()); }

}  // namespace zx
