// The picture files read back with Qt: size and colours near those written.
#include <QImage>
#include <QImageReader>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/ImageFiles.h"

namespace zx {
namespace {

// Four colour blocks over a grey gradient; odd width, so BMP rows need padding.
std::vector<std::uint8_t> Pattern(int w, int h) {
  // Three bytes a pixel in the order red, green, blue, rows from the top and without padding: 61
  // by 40 gives 7320 bytes. The cast comes first so that the products are formed in size_t, not
  // int.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      // The halves are split by whole-number division: at a width of 61 the right half begins at x
      // = 30.
      const bool right = x >= w / 2, low = y >= h / 2;
      p[0] = right ? 220 : 20;
      p[1] = low ? 200 : 40;
      // Blue is high in the top left and bottom right blocks. Together with red by column and
      // green by row, this gives four different colours, so swapped channels or a flipped picture
      // show up.
      p[2] = right == low ? 230 : 10;
    }
  return rgb;
}

TEST(ImageFiles, WrittenPicturesReadBackWithTheirColours) {
  using Writer = bool (*)(const std::string&, int, int, const std::vector<std::uint8_t>&);
  struct Case {
    const char* name;
    Writer write;
    const char* format;
    // The largest difference allowed in a channel.
    int tolerance;
  };
  const int w = 61, h = 40;
  const std::vector<std::uint8_t> rgb = Pattern(w, h);
  // BMP stores the bytes as they are and must match exactly. JPEG loses detail, and GIF has to fit
  // the colours into a palette of at most 256, so both get some room.
  for (const Case& c : {Case{"p.bmp", &WriteBmpFile, "bmp", 0}, Case{"p.jpg", &WriteJpegFile, "jpeg", 24},
                        Case{"p.gif", &WriteGifFile, "gif", 8}}) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string(ZX_TEST_TMP "/") + c.name;
    ASSERT_TRUE(c.write(path, w, h, rgb));
    QImageReader reader(QString::fromStdString(path));
    EXPECT_EQ(reader.format(), QByteArray(c.format));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    ASSERT_EQ(image.width(), w);
    ASSERT_EQ(image.height(), h);
    // Pixels away from the block edges.
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{55, 5}, std::pair{5, 35}, std::pair{55, 35}}) {
      const QRgb p = image.pixel(x, y);
      // The same offset as in Pattern: at x = 5, y = 5 it is (5 * 61 + 5) * 3 = 930.
      const std::uint8_t* want = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      EXPECT_LE(std::abs(qRed(p) - want[0]), c.tolerance) << x << "," << y;
      EXPECT_LE(std::abs(qGreen(p) - want[1]), c.tolerance) << x << "," << y;
      EXPECT_LE(std::abs(qBlue(p) - want[2]), c.tolerance) << x << "," << y;
    }
  }
}

// A view's white background and black lines stay white and black in a GIF.
TEST(ImageFiles, GifKeepsWhiteAndBlack) {
  const int w = 8, h = 4;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3, 255);
  // Rows come from the top, so the first 8 * 3 = 24 bytes are row 0.
  std::fill(rgb.begin(), rgb.begin() + w * 3, 0);  // the top row black
  const std::string path = ZX_TEST_TMP "/white.gif";
  ASSERT_TRUE(WriteGifFile(path, w, h, rgb));
  const QImage image(QString::fromStdString(path));
  ASSERT_FALSE(image.isNull());
  // The mask drops the alpha byte and leaves 0xRRGGBB. No tolerance is given: a palette that
  // merely comes near white or black fails.
  EXPECT_EQ(image.pixel(3, 0) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(image.pixel(3, 2) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(ImageFiles, BadInputOrFolderWritesNothing) {
  const std::vector<std::uint8_t> rgb = Pattern(4, 4);
  const std::string missing = ZX_TEST_TMP "/no such folder/p";
  for (auto write : {&WriteBmpFile, &WriteJpegFile, &WriteGifFile}) {
    EXPECT_FALSE(write(missing, 4, 4, rgb));
    // The buffer holds 4 * 4 * 3 = 48 bytes, while 5 by 4 would need 60. The writer has to compare
    // the two before it reads pixels, or it would run past the end.
    EXPECT_FALSE(write(ZX_TEST_TMP "/short", 5, 4, rgb));
    EXPECT_FALSE(write(ZX_TEST_TMP "/empty", 0, 0, {}));
    // A refused picture must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(ZX_TEST_TMP "/short"));
  }
}

}  // namespace
}  // namespace zx
