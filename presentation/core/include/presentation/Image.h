#pragma once
// A 24-bit picture: three bytes a pixel in the order blue, green, red, rows top down, no row
// padding. Colours given as Windows colour values hold red in the lowest byte.
#include <cstdint>
#include <string>
#include <vector>

namespace zx {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The colour of a Windows colour value; the highest byte (system colours) is not used.
inline Rgb ColourToRgb(std::int64_t colour) {
  const auto v = static_cast<std::uint32_t>(colour);
  return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
          static_cast<std::uint8_t>((v >> 16) & 0xFF)};
}
inline std::int32_t RgbToColour(Rgb c) { return c.r | (c.g << 8) | (c.b << 16); }

inline constexpr std::int32_t kWhiteColour = 16777215;

class Image24 {
 public:
  Image24() = default;
  Image24(int width, int height, Rgb fill = {255, 255, 255});

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  std::uint8_t* Row(int y) { return data_.data() + static_cast<std::size_t>(y) * Stride(); }
  const std::uint8_t* Row(int y) const {
    return data_.data() + static_cast<std::size_t>(y) * Stride();
  }
  std::size_t Stride() const { return static_cast<std::size_t>(width_) * 3; }

  Rgb Pixel(int x, int y) const {
    const std::uint8_t* p = Row(y) + static_cast<std::size_t>(x) * 3;
    return {p[2], p[1], p[0]};
  }
  void SetPixel(int x, int y, Rgb c) {
    std::uint8_t* p = Row(y) + static_cast<std::size_t>(x) * 3;
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
  }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  std::vector<std::uint8_t>& Bytes() { return data_; }
  const std::vector<std::uint8_t>& Bytes() const { return data_; }
  bool operator==(const Image24&) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> data_;
};

// Nearest-neighbour stretch of the whole source onto a new image of the given size.
Image24 StretchImage(const Image24& source, int width, int height);

// A picture of the picture list: its image and the colour not drawn when it is transparent.
struct PictureImage {
  Image24 image;
  bool transparent = false;
  std::int32_t transparentColour = 0;
};

// Windows bitmap files: the reader takes uncompressed 24- and 32-bit files (32 bits also with
// the standard bit fields) and refuses others with a message; the writer writes 24 bits.
struct ImageResult {
  bool ok = false;
  std::string message;  // why a file was refused or not written
  Image24 image;
};
ImageResult DecodeBmp(const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> EncodeBmp(const Image24& image);

// JPEG through libjpeg; a corrupt file gives a message instead of ending the program.
ImageResult DecodeJpeg(const std::uint8_t* data, std::size_t size);
// Quality 75, the library's default.
bool EncodeJpeg(const Image24& image, std::vector<std::uint8_t>& out, std::string& message);

// Whole files. Load* fail with the message of the decoder or "Cannot open <path>".
ImageResult LoadBmpFile(const std::string& path);
ImageResult LoadJpegFile(const std::string& path);
// False with a message when the file cannot be written.
bool SaveBmpFile(const std::string& path, const Image24& image, std::string& message);
bool SaveJpegFile(const std::string& path, const Image24& image, std::string& message);

}  // namespace zx
