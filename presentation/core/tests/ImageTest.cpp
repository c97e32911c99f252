/*
 * Checks the BMP and JPEG codecs, stretching and the file errors on small pictures made in memory.
 * Pattern supplies the pixels, EncodeBmp or the hand-built Bmp32 turns them into bytes, and
 * DecodeBmp must return the same picture. Spoilt or shortened bytes must come back with ok false,
 * and for most of them a message is required too.
 */
#include "presentation/Image.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zx {
namespace {

// Neighbouring pixels differ in both directions, so swapped rows, columns or channels show up. In
// the tallest picture used, row 6 gives 300, which the cast wraps to 44, still unlike the other
// rows.
Image24 Pattern(int w, int h) {
  Image24 img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.SetPixel(x, y, {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 50),
                          static_cast<std::uint8_t>(x + y)});
  return img;
}

// Writes the lowest byte first, the order BMP headers use, whatever the byte order of the machine.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A 32-bit file of the pattern, top down when `topDown`.
std::vector<std::uint8_t> Bmp32(const Image24& img, bool topDown, std::uint32_t compression) {
  // The pixels start at 66: 54 bytes of headers and three 4-byte colour masks. Rows of 4-byte
  // pixels need no padding.
  std::vector<std::uint8_t> b(66 + img.Width() * img.Height() * 4, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 10, 66);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(img.Width()));
  // A negative height marks a file whose first row is the top one.
  Put32(b, 22, static_cast<std::uint32_t>(topDown ? -img.Height() : img.Height()));
  b[26] = 1;
  b[28] = 32;
  Put32(b, 30, compression);
  Put32(b, 54, 0xFF0000);
  Put32(b, 58, 0xFF00);
  Put32(b, 62, 0xFF);
  for (int y = 0; y < img.Height(); ++y) {
    // In a bottom-up file of 4 rows, picture row 0 goes to file row 3.
    const int fileRow = topDown ? y : img.Height() - 1 - y;
    for (int x = 0; x < img.Width(); ++x)
      std::memcpy(&b[66 + (fileRow * img.Width() + x) * 4], img.Row(y) + x * 3, 3);
  }
  return b;
}

TEST(BmpTest, WrittenFilesReadBack) {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{5, 7}}) {
    const Image24 img = Pattern(w, h);
    const auto bytes = EncodeBmp(img);
    // Rows are padded to a multiple of 4 bytes: a width of 3 takes 9 bytes, stored as 12, and a
    // width of 5 takes 15, stored as 16.
    EXPECT_EQ(bytes.size(), 54u + static_cast<std::size_t>((w * 3 + 3) / 4 * 4 * h));
    const ImageResult r = DecodeBmp(bytes.data(), bytes.size());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.image, img);
  }
}

TEST(BmpTest, ThirtyTwoBitsBothRowOrders) {
  const Image24 img = Pattern(3, 4);
  for (bool topDown : {false, true})
    for (std::uint32_t compression : {0u, 3u}) {
      const auto bytes = Bmp32(img, topDown, compression);
      const ImageResult r = DecodeBmp(bytes.data(), bytes.size());
      ASSERT_TRUE(r.ok) << r.message;
      EXPECT_EQ(r.image, img);
    }
}

TEST(BmpTest, OtherFilesAreRefusedWithAMessage) {
  const auto good = EncodeBmp(Pattern(4, 4));
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
  };
  // Each entry spoils a fresh copy of a valid 24-bit file. For "odd bit fields" the header
  // announces masks, but pixel bytes of the pattern stand in their place.
  const std::vector<Case> cases = {
      {"8 bits", [](auto& b) { b[28] = 8; }},
      {"RLE", [](auto& b) { b[30] = 1; }},
      {"core header", [](auto& b) { Put32(b, 14, 12); }},
      {"not BM", [](auto& b) { b[0] = 'X'; }},
      {"cut short", [](auto& b) { b.resize(b.size() - 1); }},
      {"huge", [](auto& b) { Put32(b, 18, 0x7FFFFFFF); }},
      {"zero width", [](auto& b) { Put32(b, 18, 0); }},
      {"offset beyond", [](auto& b) { Put32(b, 10, 0xFFFFFFF0); }},
      {"most negative height", [](auto& b) { Put32(b, 22, 0x80000000); }},
      {"odd bit fields", [](auto& b) { b[28] = 32; b[30] = 3; }},
      {"header only", [](auto& b) { b.resize(20); }},
  };
  for (const auto& c : cases) {
    auto b = good;
    c.spoil(b);
    const ImageResult r = DecodeBmp(b.data(), b.size());
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_FALSE(r.message.empty()) << c.what;
  }
}

TEST(JpegTest, RoundTripAndCorruptInput) {
  Image24 img(16, 8, {200, 40, 90});
  std::vector<std::uint8_t> bytes;
  std::string message;
  ASSERT_TRUE(EncodeJpeg(img, bytes, message)) << message;
  const ImageResult r = DecodeJpeg(bytes.data(), bytes.size());
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.image.Width(), 16);
  ASSERT_EQ(r.image.Height(), 8);
  const Rgb p = r.image.Pixel(5, 5);
  // JPEG is lossy, so even a plain colour is compared with a tolerance.
  EXPECT_NEAR(p.r, 200, 4);
  EXPECT_NEAR(p.g, 40, 4);
  EXPECT_NEAR(p.b, 90, 4);
  // The cuts leave no data at all, only the two-byte start marker, and a file that ends early.
  for (std::size_t cut : {std::size_t{0}, std::size_t{2}, std::size_t{20}}) {
    const ImageResult bad = DecodeJpeg(bytes.data(), cut);
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.message.empty());
  }
  const std::uint8_t junk[] = {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3};
  EXPECT_FALSE(DecodeJpeg(junk, sizeof junk).ok);
}

TEST(ImageTest, StretchAndFiles) {
  const Image24 img = Pattern(2, 2);
  const Image24 big = StretchImage(img, 4, 6);
  // Target (3, 5) maps back to 3 * 2 / 4 = 1 and 5 * 2 / 6 = 1 in whole numbers; target (1, 2)
  // maps back to (0, 0).
  EXPECT_EQ(big.Pixel(3, 5), img.Pixel(1, 1));
  EXPECT_EQ(big.Pixel(1, 2), img.Pixel(0, 0));
  std::string message;
  EXPECT_FALSE(SaveBmpFile(std::string(ZX_TEST_TMP) + "/no/such/dir/a.bmp", img, message));
  EXPECT_NE(message.find("Cannot create"), std::string::npos);
  EXPECT_FALSE(LoadBmpFile(std::string(ZX_TEST_TMP) + "/missing.bmp").ok);
}

}  // namespace
}  // namespace zx
