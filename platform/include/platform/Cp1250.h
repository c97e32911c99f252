#pragma once
// Conversion between the cp1250 bytes that files and cores hold and UTF-8.
#include <string>
#include <string_view>

namespace zx {

std::string Cp1250ToUtf8(std::string_view bytes);
// Characters without a cp1250 form become '?'.
std::string Utf8ToCp1250(std::string_view utf8);

}  // namespace zx
