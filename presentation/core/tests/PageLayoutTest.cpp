/*
 * Checks the conversion of page measures in millimetres to pixels for the page bitmap, the printer
 * and the preview. The expected numbers follow from a 210 x 297 mm sheet with 10 mm margins. Other
 * tests cover the choice of pixel format by memory, text placement and bitmaps that must be
 * refused.
 */
#include "presentation/PageLayout.h"

#include <gtest/gtest.h>

namespace zx {
namespace {

const PageMargins kDefault{};

TEST(PageLayout, DefaultPageAt300Bpi) {
  // Between the margins lie 190 x 277 mm; 190 / 25.4 * 300 = 2244.09 and 277 / 25.4 * 300 =
  // 3271.65, each rounded to the nearest pixel.
  const PageSize size = PageBitmapSize(kDefault, 300);
  EXPECT_EQ(size.width, 2244);
  EXPECT_EQ(size.height, 3272);
  // The top is (54 - 10) mm = 519.7, rounded to 520, and the side of 190 mm adds 2244.
  EXPECT_EQ(PictureRect(kDefault, 10, 54, 190, 300), (PageRect{0, 520, 2244, 2764}));
  // A text at x = 10 mm, y = 30 mm starts at pixel (0, 236).
  EXPECT_EQ(MmToPixels(10 - 10, 300), 0);
  EXPECT_EQ(MmToPixels(30 - 10, 300), 236);
}

TEST(PageLayout, PrintRectAt600Dpi) {
  // The edges at 10, 200 and 287 mm give 236.2, 4724.4 and 6779.5 pixels.
  EXPECT_EQ(PrintRect(kDefault, 600), (PageRect{236, 236, 4724, 6780}));
}

TEST(PageLayout, NearestTakesHalvesToEven) {
  EXPECT_EQ(RoundToEven(2.5), 2);
  EXPECT_EQ(RoundToEven(3.5), 4);
  EXPECT_EQ(RoundToEven(-2.5), -2);
}

TEST(PageLayout, PreviewOfTheSheet) {
  // 600-pixel screen: the sheet is 360 x 509, the area 10 mm in from each edge.
  const PageRect placed = PreviewPlacement(600, 200);
  EXPECT_EQ(placed.Width(), 360);
  EXPECT_EQ(placed.Height(), 509);
  EXPECT_EQ(placed.top, 18);
  EXPECT_EQ(placed.left, (800 - 360 - 200) / 2 + 200);
  // Ten millimetres are 360 * 10 / 210 = 17.1 pixels, so the right edge is 360 - 17.
  EXPECT_EQ(PreviewRect(kDefault, 360, 509), (PageRect{17, 17, 343, 492}));
}

TEST(PageLayout, PixelFormatByFreeMemory) {
  struct Case {
    std::uint64_t bytes;
    PagePixelFormat format;
  };
  // The pairs of sizes one byte apart pin the exact limits.
  for (const Case& c : {Case{3085599, PagePixelFormat::Bit16}, Case{3085600, PagePixelFormat::Bit24},
                        Case{2098207, PagePixelFormat::Bit8}, Case{2098208, PagePixelFormat::Bit16},
                        Case{0, PagePixelFormat::Bit8}})
    EXPECT_EQ(PixelFormatForMemory(c.bytes), c.format) << c.bytes;
  EXPECT_EQ(DefaultBpiOf(PagePixelFormat::Bit32), 155);
  EXPECT_EQ(DefaultBpiOf(PagePixelFormat::Bit8), 300);
  EXPECT_STREQ(PixelFormatWord(PagePixelFormat::Device), "Device");
}

TEST(PageLayout, AlignedTexts) {
  EXPECT_EQ(AlignedTextLeft(1, kDefault, 50), 10);
  // Centred: 10 + (190 - 50) / 2 = 80.
  EXPECT_EQ(AlignedTextLeft(2, kDefault, 50), 80);
  EXPECT_EQ(AlignedTextLeft(3, kDefault, 50), 150);
  EXPECT_EQ(AlignedTextLeft(4, kDefault, 50), std::nullopt);
}

TEST(PageLayout, SubscriptRaise) {
  // 12 points in subscript: -48 twips, 300 bpi.
  EXPECT_EQ(RaiseOf(-48, FontScaleOf(300)), RoundToEven(-4 * 300.0 / 91));
  EXPECT_EQ(RaiseOf(-11, FontScaleOf(300)), 0);  // the quotient is truncated
}

TEST(PageLayout, BitmapThatCannotBeMade) {
  const std::uint64_t plenty = 1ull << 33;
  EXPECT_EQ(PageBitmapProblem(PageBitmapSize(kDefault, 300), PagePixelFormat::Bit24, plenty), "");
  // Margins wider than the sheet, a zero bpi, a bpi beyond memory.
  EXPECT_NE(PageBitmapProblem(PageBitmapSize({150, 70, 10, 10}, 300), PagePixelFormat::Bit24,
                              plenty), "");
  EXPECT_NE(PageBitmapProblem(PageBitmapSize(kDefault, 0), PagePixelFormat::Bit24, plenty), "");
  // About 224409 x 327165 pixels of 3 bytes need some 220 GB, far above the 8 GB given.
  EXPECT_NE(PageBitmapProblem(PageBitmapSize(kDefault, 30000), PagePixelFormat::Bit24, plenty),
            "");
  // The same page that passed above needs about 22 MB.
  EXPECT_NE(PageBitmapProblem(PageBitmapSize(kDefault, 300), PagePixelFormat::Bit24, 1000000), "");
}

}  // namespace
}  // namespace zx
