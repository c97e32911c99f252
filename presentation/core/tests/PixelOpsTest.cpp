#include "presentation/PictureLayer.h"
#include "presentation/PixelOps.h"

#include <gtest/gtest.h>

namespace zx {
namespace {

Image24 Ramp(int w, int h) {
  Image24 img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.SetPixel(x, y, {static_cast<std::uint8_t>((x * 37 + y * 11) % 256),
                          static_cast<std::uint8_t>((x * 5 + y * 71) % 256),
                          static_cast<std::uint8_t>((x * y) % 256)});
  return img;
}

TEST(PixelOpsTest, BrightnessContrastTable) {
  struct Case {
    int b, c, in, out;
  };
  const Case cases[] = {
      {128, 128, 0, 0},     {128, 128, 77, 77},   {128, 128, 255, 255}, {256, 128, 100, 228},
      {256, 128, 200, 255}, {0, 128, 100, 0},     {0, 128, 200, 72},    {128, 256, 64, 0},
      {128, 256, 192, 255}, {128, 256, 130, 132}, {128, 0, 0, 65},      {128, 0, 255, 191},
      {128, 383, 127, 0},   {128, 383, 128, 255}, {200, 383, 127, 72},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MakeBrightnessContrastTable(c.b, c.c)[c.in], c.out) << c.b << " " << c.c << " " << c.in;
  Image24 img = Ramp(5, 4);
  const Image24 copy = img;
  ApplyBrightnessContrast(img, img, 128, 128);
  EXPECT_EQ(img, copy);
}

TEST(PixelOpsTest, GreyTintAndReplace) {
  Image24 img(2, 1);
  img.SetPixel(0, 0, {31, 20, 10});  // r, g, b
  img.SetPixel(1, 0, {115, 85, 100});
  EXPECT_EQ(GreyBitmap(img).Pixel(0, 0), (Rgb{20, 20, 20}));

  Image24 tinted;
  TintBitmap(img, tinted, kWhiteColour);
  EXPECT_EQ(tinted, img);
  TintBitmap(img, tinted, 0);
  EXPECT_EQ(tinted, Image24(2, 1, {0, 0, 0}));

  Image24 src(2, 1, {100, 100, 100});
  src.SetPixel(0, 0, {115, 85, 100});
  src.SetPixel(1, 0, {116, 100, 100});
  Image24 target(2, 1, {1, 2, 3});
  ReplaceColour(src, target, RgbToColour({100, 100, 100}), RgbToColour({9, 9, 9}));
  EXPECT_EQ(target.Pixel(0, 0), (Rgb{9, 9, 9}));
  EXPECT_EQ(target.Pixel(1, 0), (Rgb{1, 2, 3}));
}

TEST(PixelOpsTest, PrinterGreyFollowsItsThreshold) {
  // Channels spanning 0..255 give t = 7803: grey up to 88 is always black, above 250 white.
  Image24 img(256, 4);
  for (int x = 0; x < 256; ++x)
    for (int y = 0; y < 4; ++y) {
      const auto v = static_cast<std::uint8_t>(x);
      img.SetPixel(x, y, {v, v, v});
    }
  EXPECT_EQ(PrinterGreyThreshold(img), 7803);
  std::mt19937_64 random(42);
  Image24 a = img;
  PrinterGrey(a, random);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x <= 88; ++x) EXPECT_EQ(a.Pixel(x, y), (Rgb{0, 0, 0})) << x;
    for (int x = 251; x < 256; ++x) EXPECT_EQ(a.Pixel(x, y), (Rgb{255, 255, 255})) << x;
  }
  int black = 0;
  for (int x = 89; x <= 250; ++x)
    for (int y = 0; y < 4; ++y) {
      const Rgb p = a.Pixel(x, y);
      EXPECT_TRUE(p == (Rgb{0, 0, 0}) || p == (Rgb{255, 255, 255}));
      black += p.r == 0;
    }
  // Expected number of black pixels: 4 * sum of t / c^2 over c = 89..250, about 1170 / 4.
  double expected = 0;
  for (int c = 89; c <= 250; ++c) expected += 4 * 7803.0 / (c * c);
  EXPECT_NEAR(black, expected, 3 * std::sqrt(expected));
  // The same seed gives the same picture.
  std::mt19937_64 again(42);
  Image24 b = img;
  PrinterGrey(b, again);
  EXPECT_EQ(a, b);
}

TEST(PixelOpsTest, MirrorAndSkew) {
  Image24 img = Ramp(5, 3);
  Image24 m = img;
  MirrorBitmap(m);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(m.Pixel(x, 1), img.Pixel(4 - x, 1));
  MirrorBitmap(m);
  EXPECT_EQ(m, img);

  // A 50 % skew of an 8 x 8 picture: the wide bitmap is 12 wide and, for a positive
  // percentage, its top row is shifted by 4 more than its bottom row; squeezed back to 8 x 8,
  // target column x takes column x * 12 div 8, so column 3 shows column 4.
  Image24 sq(8, 8, {0, 0, 0});
  for (int y = 0; y < 8; ++y) sq.SetPixel(0, y, {255, 0, 0});
  Image24 pos = sq, neg = sq;
  SkewHorizontally(pos, 50);
  SkewHorizontally(neg, -50);
  ASSERT_EQ(pos.Width(), 8);
  const Rgb red{255, 0, 0};
  EXPECT_EQ(pos.Pixel(3, 0), red);
  EXPECT_EQ(pos.Pixel(0, 0), (Rgb{255, 255, 255}));  // the blank fill
  EXPECT_EQ(pos.Pixel(0, 7), red);
  EXPECT_EQ(neg.Pixel(0, 0), red);
  EXPECT_EQ(neg.Pixel(3, 7), red);
  Image24 v = sq;
  SkewVertically(v, 0);
  EXPECT_EQ(v, sq);
  // The same down the columns: a red top row, its first column shifted most.
  Image24 top(8, 8, {0, 0, 0});
  for (int x = 0; x < 8; ++x) top.SetPixel(x, 0, red);
  SkewVertically(top, 50);
  EXPECT_EQ(top.Pixel(0, 3), red);
  EXPECT_EQ(top.Pixel(7, 0), red);
  EXPECT_EQ(top.Pixel(0, 0), (Rgb{255, 255, 255}));
}

TEST(PixelOpsTest, RotationSizesAndIdentity) {
  const Image24 img = Ramp(6, 4);
  for (double deg : {0.0, 360.0, -360.0, 720.0}) EXPECT_EQ(RotateImage(img, deg, 0), img) << deg;
  const Image24 quarter = RotateImage(img, 90, 0);
  ASSERT_EQ(quarter.Width(), 4);
  ASSERT_EQ(quarter.Height(), 6);
  // Counter-clockwise: the top-right corner goes to the top left.
  EXPECT_EQ(quarter.Pixel(0, 0), img.Pixel(5, 0));
  const Image24 half = RotateImage(img, 180, 0);
  EXPECT_EQ(half.Pixel(0, 0), img.Pixel(5, 3));
  EXPECT_EQ(RotateImage(half, 180, 0), img);
  const Image24 slant = RotateImage(img, 30, RgbToColour({1, 2, 3}));
  EXPECT_EQ(slant.Width(), 8);   // ceil(6 cos 30 + 4 sin 30) = ceil(7.196)
  EXPECT_EQ(slant.Height(), 7);  // ceil(6 sin 30 + 4 cos 30) = ceil(6.464)
  EXPECT_EQ(slant.Pixel(0, 0), (Rgb{1, 2, 3}));
}

TEST(PixelOpsTest, SelectionFillIsClampedToThePicture) {
  Image24 img(4, 4, {0, 0, 0});
  FillSelectionRectangle(img, 10, 20, {8, 21, 12, 40}, {255, 255, 255});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(img.Pixel(x, y).r, (x < 2 && y >= 1) ? 255 : 0) << x << "," << y;
}

}  // namespace
}  // namespace zx

namespace zx {
namespace {

TEST(PictureLayerTest, DrawingAppliesTheRowToACopy) {
  PictureModel m;
  m.ImageList3.resize(3);
  m.ImageList3[1].image = Image24(10, 10, {100, 100, 100});
  m.ImageList3[2].image = Image24(10, 10, {0, 0, 255});
  // Row 1 on top, brighter and turned by 90 degrees; row 2 below, transparent in its blue.
  const char* row1[] = {"", "1", "5", "5", "Horni", "2", "2", "Nepruhled", "100", "100",
                        "0", "0", "90", "200", "128", "0", "True"};
  const char* row2[] = {"", "2", "2", "8", "Dolni", "2", "2", "Pruhled", "100", "100",
                        "0", "0", "0", "128", "128", "16711680", "True"};
  for (int c = 0; c < 17; ++c) {
    m.PictureList.SetCell(c, 1, row1[c]);
    m.PictureList.SetCell(c, 2, row2[c]);
  }
  const PictureGeometry g{10, 10, 100, 100, 0, 0, 10, 10};
  const Image24 working = m.ImageList3[1].image;
  Image24 first(120, 120), second(120, 120), plot(100, 100);
  DrawPictureLayer(m, g, true, first, nullptr);
  DrawPictureLayer(m, g, true, second, nullptr);
  EXPECT_EQ(first, second);  // a redraw does not compound the operations
  EXPECT_EQ(m.ImageList3[1].image, working);
  // 2 x 2 axis units = 20 x 20 pixels centred on (5, 5) -> (60, 60).
  EXPECT_EQ(first.Pixel(50, 50), (Rgb{172, 172, 172}));
  EXPECT_EQ(first.Pixel(69, 69), (Rgb{172, 172, 172}));
  EXPECT_EQ(first.Pixel(49, 49), (Rgb{255, 255, 255}));
  EXPECT_EQ(first.Pixel(30, 30), (Rgb{255, 255, 255}));  // the bottom layer is not drawn

  Image24 bottom(120, 120);
  DrawPictureLayer(m, g, false, bottom, &plot);
  EXPECT_EQ(bottom.Pixel(30, 30), (Rgb{255, 255, 255}));  // its blue is transparent
  m.PictureList.SetCell(7, 2, "Nepruhled");
  DrawPictureLayer(m, g, false, bottom, &plot);
  EXPECT_EQ(bottom.Pixel(30, 30), (Rgb{0, 0, 255}));
  EXPECT_EQ(plot.Pixel(30 - 10, 30 - 10), (Rgb{0, 0, 255}));
  // The corner the selection fill uses for the full-size image: (2, 8) maps to (30, 30).
  const PixelPoint corner = PictureTopLeft(m.PictureList, 2, g, 10, 10);
  EXPECT_EQ(corner.x, 25);
  EXPECT_EQ(corner.y, 25);
}

}  // namespace
}  // namespace zx
