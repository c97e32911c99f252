/*
 * Converts the millimetres of a page, its margins, pictures and texts into pixels, and chooses the
 * colour depth of the page bitmap. The conversions to pixels end in RoundToEven, so they share one
 * rule for ties and for values outside the int range. PageBitmapSize gives the size that
 * PageBitmapProblem then weighs against the free memory.
 */
#include "presentation/PageLayout.h"

#include <cmath>
#include <limits>

namespace zx {

// Ties go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. Values
// too large or too small stop at the int limits, and NaN gives the minimum.
int RoundToEven(double value) {
  const double r = std::nearbyint(value);
  // Written with negated comparisons so that NaN, which fails both, enters the branch; casting it
  // to int would be undefined.
  if (!(r > std::numeric_limits<int>::min()) || !(r < std::numeric_limits<int>::max()))
    return std::isnan(r) || r < 0 ? std::numeric_limits<int>::min()
                                  : std::numeric_limits<int>::max();
  return static_cast<int>(r);
}

// An inch is 254 tenths of a millimetre: 25.4 mm at 300 bpi gives 300 pixels.
int MmToPixels(double mm, double bpi) { return RoundToEven(mm * 10.0 * bpi / 254.0); }

int PixelFormatIndex(PagePixelFormat format) { return static_cast<int>(format); }

PagePixelFormat PixelFormatOfIndex(int index) {
  if (index < 0 || index > 4) return PagePixelFormat::Bit24;
  return static_cast<PagePixelFormat>(index);
}

const char* PixelFormatWord(PagePixelFormat format) {
  switch (format) {
    case PagePixelFormat::Bit8: return "8bit";
    case PagePixelFormat::Bit16: return "16bit";
    case PagePixelFormat::Bit24: return "24bit";
    case PagePixelFormat::Bit32: return "32bit";
    case PagePixelFormat::Device: return "Device";
  }
  return "Device";
}

int PixelFormatBytes(PagePixelFormat format) {
  switch (format) {
    case PagePixelFormat::Bit8: return 1;
    case PagePixelFormat::Bit16: return 2;
    case PagePixelFormat::Bit24: return 3;
    default: return 4;
  }
}

// The division drops the remainder, so 24 bits need at least 25 * 123424 = 3085600 free bytes and
// 16 bits 2098208.
PagePixelFormat PixelFormatForMemory(std::uint64_t freeBytes) {
  const std::uint64_t q = freeBytes / 123424;
  if (q >= 25) return PagePixelFormat::Bit24;
  if (q >= 17) return PagePixelFormat::Bit16;
  return PagePixelFormat::Bit8;
}

int DefaultBpiOf(PagePixelFormat format) {
  return format == PagePixelFormat::Bit32 || format == PagePixelFormat::Device ? 155 : 300;
}

PageSize PageBitmapSize(const PageMargins& m, double bpi) {
  return {MmToPixels(kSheetWidthMm - m.left - static_cast<double>(m.right), bpi),
          MmToPixels(kSheetHeightMm - m.top - static_cast<double>(m.bottom), bpi)};
}

std::string PageBitmapProblem(PageSize size, PagePixelFormat format, std::uint64_t freeBytes) {
  if (size.width <= 0 || size.height <= 0) return "The margins and bpi leave no printable area !";
  // Computed in double because the product of two large sides would overflow an int.
  const double bytes = static_cast<double>(size.width) * size.height * PixelFormatBytes(format);
  if (bytes > static_cast<double>(freeBytes) || bytes > 2e9)
    return "Not enough memory for the page at this bpi !";
  return {};
}

PageRect PictureRect(const PageMargins& m, int pictureLeft, int pictureTop, int side,
                     double bpi) {
  PageRect r;
  r.left = MmToPixels(pictureLeft - static_cast<double>(m.left), bpi);
  r.top = MmToPixels(pictureTop - static_cast<double>(m.top), bpi);
  // The side is rounded once and added to both corners. Rounding the right and bottom edges on
  // their own could make the square a pixel uneven.
  const int s = MmToPixels(side, bpi);
  r.right = r.left + s;
  r.bottom = r.top + s;
  return r;
}

PageRect PrintRect(const PageMargins& m, double dpi) {
  return {RoundToEven(m.left * 10.0 * dpi / 254.0), RoundToEven(m.top * 10.0 * dpi / 254.0),
          RoundToEven((2100.0 - 10.0 * m.right) * dpi / 254.0),
          RoundToEven((2970.0 - 10.0 * m.bottom) * dpi / 254.0)};
}

PageRect PreviewRect(const PageMargins& m, int w, int h) {
  return {RoundToEven(static_cast<double>(m.left) * w / kSheetWidthMm),
          RoundToEven(static_cast<double>(m.top) * h / kSheetHeightMm),
          RoundToEven(static_cast<double>(kSheetWidthMm - m.right) * w / kSheetWidthMm),
          RoundToEven(static_cast<double>(kSheetHeightMm - m.bottom) * h / kSheetHeightMm)};
}

// Integer arithmetic for a screen taken as 4:3. Height 1000 with a box of 100 gives width 600,
// height 848, top 30 and left (1333 - 600 - 100) / 2 + 100 = 416.
PageRect PreviewPlacement(int screenHeight, int groupBoxWidth) {
  const int w = 600 * screenHeight / 1000;
  const int h = 297 * w / 210;
  const int top = 3 * screenHeight / 100;
  const int left = (4 * screenHeight / 3 - w - groupBoxWidth) / 2 + groupBoxWidth;
  return {left, top, left + w, top + h};
}

std::optional<int> AlignedTextLeft(int alignment, const PageMargins& m, double widthMm) {
  switch (alignment) {
    case 1: return m.left;
    case 2: return RoundToEven(m.left + (kSheetWidthMm - m.left - m.right - widthMm) / 2.0);
    case 3: return RoundToEven(kSheetWidthMm - m.right - widthMm);
    default: return std::nullopt;
  }
}

int RaiseOf(int offsetTwips, double fontScale) {
  return RoundToEven((offsetTwips / 12) * fontScale);
}

}  // namespace zx
