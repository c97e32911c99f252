#include "platform/Cp1250.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace zx {

namespace {

std::string Convert(const char* to, const char* from, std::string_view in, bool toCp1250) {
  // ASCII reads the same in both: no converter to open (file names of a search come by hundreds).
  if (std::all_of(in.begin(), in.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(in);
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG || dstLeft == 0) {
      const std::size_t used = static_cast<std::size_t>(dst - out.data());
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
      continue;
    }
    // An unconvertible or broken sequence: write '?' and skip one input character (a cp1250
    // byte, or the bytes a UTF-8 lead byte announces).
    *dst++ = '?';
    --dstLeft;
    std::size_t skip = 1;
    if (toCp1250) {
      const unsigned char c = static_cast<unsigned char>(*src);
      skip = std::min<std::size_t>(c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1, srcLeft);
    }
    src += skip;
    srcLeft -= skip;
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Cp1250ToUtf8(std::string_view bytes) { return Convert("UTF-8", "CP1250", bytes, false); }
std::string Utf8ToCp1250(std::string_view utf8) { return Convert("CP1250", "UTF-8", utf8, true); }

}  // namespace zx
