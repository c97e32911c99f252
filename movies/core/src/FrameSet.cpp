/*
 * Finds and checks the inputs of an AVI run: the bitmap files of a folder, their headers, and the
 * text file that describes them. ReadFrameHeader works on bytes already in memory and accepts one
 * bitmap layout only, so that later code can copy rows without further checks. ReadFrameInfo loads
 * the text and leaves its meaning to ParseFrameInfo. Failures give an empty optional and a message
 * in error.
 */
#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "movies/AviWriter.h"

namespace zx::movies {

namespace {

std::uint32_t U16(const std::uint8_t* p) { return p[0] | (static_cast<std::uint32_t>(p[1]) << 8); }
// Builds the value byte by byte, lowest first, so neither alignment nor the host's byte order
// matters: 36 00 00 00 in hex gives 54.
std::uint32_t U32(const std::uint8_t* p) { return U16(p) | (U16(p + 2) << 16); }
std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }

bool EndsWithBmp(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  // The lambda takes unsigned char because std::tolower is undefined for negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".bmp";
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The whole trimmed field must be a number that fits an int: " +12 " gives 12, while "12a" and an
// overflowing value give nothing. The plus is removed by hand because from_chars does not accept
// one.
std::optional<int> ParseInt(std::string_view s) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace

// folder is put before each name as it stands, so it must end with a separator. A folder that
// cannot be opened gives an empty list.
std::vector<std::string> ListFrameFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code dirEc;
    if (it->is_directory(dirEc)) continue;
    const std::string name = it->path().filename().string();
    if (EndsWithBmp(name)) names.push_back(name);
  }
  // Directory order is unspecified. Sorting by name gives frame order as long as the numbers are
  // zero-padded: 00002 comes before 00010.
  std::sort(names.begin(), names.end());
  for (std::string& name : names) name = folder + name;
  return names;
}

std::optional<FrameHeader> ReadFrameHeader(const std::uint8_t* data, std::size_t size,
                                           std::string& error) {
  constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
  // These 54 bytes cover the header fields read below, so the size test has to come first.
  if (size < kFileHeader + kInfoHeader || data[0] != 'B' || data[1] != 'M') {
    error = "no bitmap file header";
    return std::nullopt;
  }
  const std::uint8_t* info = data + kFileHeader;
  const std::uint32_t infoSize = U32(info);
  FrameHeader h;
  h.pixelOffset = U32(data + 10);
  h.imageSize = U32(info + 20);
  const std::int32_t width = I32(info + 4), height = I32(info + 8);
  if (infoSize < kInfoHeader || U16(info + 12) != 1 || U16(info + 14) != 24 || U32(info + 16) != 0) {
    error = "not a 24-bit BI_RGB bitmap";
    return std::nullopt;
  }
  // Bottom-up rows only: the samples are the file's rows as they stand.
  if (width <= 0 || height <= 0 || width > 32768 || height > 32768) {
    error = "bitmap size " + std::to_string(width) + " x " + std::to_string(height) +
            " is not usable";
    return std::nullopt;
  }
  h.width = width;
  h.height = height;
  // Rows are counted with their padding. A zero in the size field, which the format permits for
  // BI_RGB, is refused too.
  if (h.imageSize != h.rowBytes() * static_cast<std::size_t>(h.height)) {
    error = "image size field " + std::to_string(h.imageSize) + " does not match " +
            std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return std::nullopt;
  }
  // Pixels may not start inside the headers or run past the end. The sum is taken in 64 bits
  // because two 32-bit fields could wrap.
  if (h.pixelOffset < kFileHeader + infoSize ||
      static_cast<std::uint64_t>(h.pixelOffset) + h.imageSize > size) {
    error = "pixel data offset " + std::to_string(h.pixelOffset) + " lies outside the file";
    return std::nullopt;
  }
  return h;
}

std::optional<FrameInfo> ParseFrameInfo(std::string_view text, std::string& error) {
  std::vector<std::string_view> lines;
  // Only the first five lines matter; later ones are ignored. The views point into the caller's
  // text, which must outlive this call, though the result holds copies.
  while (!text.empty() && lines.size() < 5) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  FrameInfo info;
  if (!lines.empty()) info.aviName = std::string(lines[0]);
  int* fields[] = {&info.frameCount, &info.frameWidth, &info.frameHeight, &info.infoNumber};
  for (std::size_t i = 0; i < 4; ++i) {
    // A missing line is treated as an empty one, so a short file fails with that line's number.
    const std::string_view line = i + 1 < lines.size() ? lines[i + 1] : std::string_view();
    const std::optional<int> value = ParseInt(line);
    if (!value) {
      error = "line " + std::to_string(i + 2) + " holds no integer: \"" + std::string(line) + "\"";
      return std::nullopt;
    }
    *fields[i] = *value;
  }
  return info;
}

std::optional<FrameInfo> ReadFrameInfo(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "Cannot read " + path;
    return std::nullopt;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<FrameInfo> info = ParseFrameInfo(text, error);
  if (!info) error = path + ", " + error;
  return info;
}

}  // namespace zx::movies
