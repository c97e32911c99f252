#pragma once
// Picture files of an RGB picture (rows from the top, three bytes a pixel, red first, no row
// padding): 24-bit BMP, JPEG with libjpeg's default settings, and GIF with the colours reduced
// to 256. Each writes the whole file or, on any failure, returns false and leaves no partial
// file behind.
#include <cstdint>
#include <string>
#include <vector>

namespace zx {

bool WriteBmpFile(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& rgb);
bool WriteJpegFile(const std::string& path, int width, int height,
                   const std::vector<std::uint8_t>& rgb);
// JPEG in memory (libjpeg's defaults) of rows from the top without padding, red first or, with
// bgr, blue first; false with libjpeg's message on failure.
bool EncodeJpegBytes(int width, int height, const std::uint8_t* pixels, bool bgr,
                     std::vector<std::uint8_t>& out, std::string& message);
bool WriteGifFile(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& rgb);

}  // namespace zx
