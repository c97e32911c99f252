#pragma once
// Text to number as the platform converts it: '.' is the decimal point whatever the locale,
// leading and trailing blanks are allowed, anything else raises ConversionError.
#include <optional>
#include <string>
#include <string_view>

namespace zx {

// Throws ConversionError ("'x' is not a valid floating point value").
double TextToFloat(std::string_view text);
std::optional<double> TryTextToFloat(std::string_view text);

// Throws ConversionError ("'x' is not a valid integer value"); 32-bit range.
int TextToInt(std::string_view text);
std::optional<int> TryTextToInt(std::string_view text);

// Decimal text of an integer, no leading blanks or zeros.
std::string IntToText(long long value);

}  // namespace zx
