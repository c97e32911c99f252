/*
 * Keeps pictures as unpadded rows of blue, green and red bytes and moves them to and from bitmap
 * and JPEG files. Loading reads the whole file into memory and passes it to a decoder; saving
 * encodes in memory first and then writes. Failures to open, decode or write come back as a
 * message, in an ImageResult when loading and beside a false result when saving.
 */
#include <cstring>
#include <fstream>
#include <iterator>

#include "presentation/Image.h"

namespace zx {

namespace {

// The largest picture a file may give (pixels); larger headers are refused before any memory
// is taken for them.
constexpr std::uint64_t kMaxPixels = 1ull << 26;

// Little-endian whatever the machine's byte order. The top byte is widened to unsigned before the
// shift, because 0x80 or more shifted by 24 would not fit a signed int.
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

ImageResult Refused(std::string message) {
  ImageResult r;
  r.message = std::move(message);
  return r;
}

// Reaching the end of the file is normal here; only a read error sets bad(), so an empty file
// counts as read and is left to the decoder to refuse.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string& message) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()),
                     static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so the test below also catches a write that fails only at
  // this point, such as on a full disk.
  if (out) out.close();
  if (!out) {
    message = "Cannot create file " + path;
    return false;
  }
  return true;
}

}  // namespace

// One side of zero or less makes both sides zero, so an image never has a width without a height.
Image24::Image24(int width, int height, Rgb fill)
    : width_(width > 0 && height > 0 ? width : 0), height_(width > 0 && height > 0 ? height : 0) {
  data_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
  for (std::size_t i = 0; i < data_.size(); i += 3) {
    data_[i] = fill.b;
    data_[i + 1] = fill.g;
    data_[i + 2] = fill.r;
  }
}

// Nearest-pixel scaling that rounds the source position down: from 2 to 4 pixels the columns are
// 0, 0, 1, 1, from 4 to 2 they are 0, 2. The result stays below the source size because x and y
// stay below the target's. An empty source gives a blank image of the asked size.
Image24 StretchImage(const Image24& source, int width, int height) {
  Image24 out(width, height);
  if (out.Empty() || source.Empty()) return out;
  for (int y = 0; y < out.Height(); ++y) {
    const int sy = static_cast<int>(static_cast<long long>(y) * source.Height() / out.Height());
    const std::uint8_t* src = source.Row(sy);
    std::uint8_t* dst = out.Row(y);
    for (int x = 0; x < out.Width(); ++x) {
      const auto sx = static_cast<std::size_t>(static_cast<long long>(x) * source.Width() /
                                               out.Width());
      std::memcpy(dst + static_cast<std::size_t>(x) * 3, src + sx * 3, 3);
    }
  }
  return out;
}

ImageResult DecodeBmp(const std::uint8_t* data, std::size_t size) {
  // The 18 bytes cover the file header and the size field of the header after it, the last field
  // read before the next check.
  if (size < 18 || data[0] != 'B' || data[1] != 'M') return Refused("Not a bitmap file");
  const std::uint32_t offBits = U32(data + 10);
  const std::uint32_t headerSize = U32(data + 14);
  // The 64-bit sum cannot wrap for a huge headerSize. Passing it guarantees at least 54 bytes,
  // enough for the fields read below.
  if (headerSize < 40 || 14ull + headerSize > size)
    return Refused("Bitmap header not supported");
  const auto width = static_cast<std::int32_t>(U32(data + 18));
  const auto height = static_cast<std::int32_t>(U32(data + 22));
  const std::uint16_t bits = U16(data + 28);
  const std::uint32_t compression = U32(data + 30);
  bool ok = (bits == 24 && compression == 0) || (bits == 32 && compression == 0);
  if (bits == 32 && compression == 3) {
    // Bit fields follow a 40-byte header or lie inside a longer one.
    if (14ull + 40 + 12 > size) return Refused("Bitmap header not supported");
    // Only masks that give the byte order blue, green, red are taken, since the pixel loop copies
    // the first three bytes unchanged.
    ok = U32(data + 54) == 0xFF0000 && U32(data + 58) == 0xFF00 && U32(data + 62) == 0xFF;
  }
  if (!ok)
    return Refused("Bitmap of " + std::to_string(bits) + " bits with compression " +
                   std::to_string(compression) + " is not supported (24 or 32 bits uncompressed)");
  // A negative height means the rows are stored top down. It is widened before the sign change
  // because the least 32-bit value has no positive counterpart.
  const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
  if (width <= 0 || rows == 0 ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(rows) > kMaxPixels)
    return Refused("Bitmap size not supported");
  const std::uint64_t bytesPerPixel = bits / 8;
  // File rows are filled up to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes, so the
  // stride is 16.
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bytesPerPixel + 3) / 4 * 4;
  // The offset is compared first, so size - offBits cannot wrap below zero.
  if (offBits > size || stride * static_cast<std::uint64_t>(rows) > size - offBits)
    return Refused("Bitmap file is cut short");
  ImageResult r;
  r.ok = true;
  r.image = Image24(width, static_cast<int>(rows));
  for (std::int64_t y = 0; y < rows; ++y) {
    const std::int64_t fileRow = height < 0 ? y : rows - 1 - y;
    const std::uint8_t* src = data + offBits + static_cast<std::uint64_t>(fileRow) * stride;
    std::uint8_t* dst = r.image.Row(static_cast<int>(y));
    if (bytesPerPixel == 3) {
      std::memcpy(dst, src, static_cast<std::size_t>(width) * 3);
    } else {
      // The fourth byte of a 32-bit pixel is dropped.
      for (std::int32_t x = 0; x < width; ++x) std::memcpy(dst + x * 3, src + x * 4, 3);
    }
  }
  return r;
}

std::vector<std::uint8_t> EncodeBmp(const Image24& image) {
  // A 5 x 2 image has a stride of 16 and 32 pixel bytes, which makes a file of 86 bytes with the
  // 54 header bytes.
  const auto stride = static_cast<std::uint32_t>((image.Stride() + 3) / 4 * 4);
  const auto pixelBytes = stride * static_cast<std::uint32_t>(image.Height());
  std::vector<std::uint8_t> out;
  out.reserve(54 + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + pixelBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(image.Width()));
  Put32(out, static_cast<std::uint32_t>(image.Height()));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, pixelBytes);
  Put32(out, 3780);  // 96 dots per inch
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
  // The height was written as a positive number, which means bottom row first.
  for (int y = image.Height() - 1; y >= 0; --y) {
    const std::uint8_t* row = image.Row(y);
    out.insert(out.end(), row, row + image.Stride());
    out.resize(out.size() + (stride - image.Stride()), 0);
  }
  return out;
}

ImageResult LoadBmpFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return Refused("Cannot open " + path);
  return DecodeBmp(bytes.data(), bytes.size());
}

ImageResult LoadJpegFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return Refused("Cannot open " + path);
  return DecodeJpeg(bytes.data(), bytes.size());
}

bool SaveBmpFile(const std::string& path, const Image24& image, std::string& message) {
  return WriteWholeFile(path, EncodeBmp(image), message);
}

bool SaveJpegFile(const std::string& path, const Image24& image, std::string& message) {
  std::vector<std::uint8_t> bytes;
  // Encoding comes first, so a picture that cannot be encoded leaves an existing file untouched.
  return EncodeJpeg(image, bytes, message) && WriteWholeFile(path, bytes, message);
}

}  // namespace zx
