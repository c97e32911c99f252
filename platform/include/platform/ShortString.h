#pragma once
// The length-prefixed string of the library entry convention: one length byte and up to
// 255 characters, 256 bytes in all. Result strings of the entries are the same 256 bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zx {

struct ShortString {
  static constexpr std::size_t kMaxLength = 255;

  std::uint8_t length = 0;
  char chars[kMaxLength] = {};

  ShortString() = default;
  ShortString(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose

  // Keeps the first 255 characters of text.
  void assign(std::string_view text) {
    const std::size_t n = text.size() < kMaxLength ? text.size() : kMaxLength;
    if (n > 0) std::memcpy(chars, text.data(), n);
    length = static_cast<std::uint8_t>(n);
  }
  void clear() { length = 0; }
  bool empty() const { return length == 0; }
  std::string_view view() const { return {chars, length}; }
  std::string str() const { return std::string(view()); }
};

static_assert(sizeof(ShortString) == 256, "ShortString must be exactly 256 bytes");

}  // namespace zx
