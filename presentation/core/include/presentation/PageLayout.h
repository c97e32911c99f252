#pragma once
// The presentation page: an A4 sheet in portrait, settings in whole millimetres, drawn at a
// print density in pixels per inch (bpi). Every conversion to whole pixels takes the nearest
// integer, halves to the even neighbour.
#include <cstdint>
#include <optional>
#include <string>

namespace zx {

inline constexpr int kSheetWidthMm = 210;
inline constexpr int kSheetHeightMm = 297;

int RoundToEven(double value);
// Millimetres to pixels at the density.
int MmToPixels(double mm, double bpi);

struct PageRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const PageRect&) const = default;
};

struct PageMargins {
  int left = 10, right = 10, top = 10, bottom = 10;
};

enum class PagePixelFormat { Bit8, Bit16, Bit24, Bit32, Device };
// The combo box's index, the word of the page settings file ("8bit" ... "Device") and the
// bytes a pixel takes.
int PixelFormatIndex(PagePixelFormat format);
PagePixelFormat PixelFormatOfIndex(int index);
const char* PixelFormatWord(PagePixelFormat format);
int PixelFormatBytes(PagePixelFormat format);
// By the free physical memory: pf24bit from 25 blocks of 123424 bytes, pf16bit from 17,
// pf8bit below.
PagePixelFormat PixelFormatForMemory(std::uint64_t freeBytes);
// The density the combo box sets with a format: 300, or 155 for pf32bit and pfDevice.
int DefaultBpiOf(PagePixelFormat format);

// The printable area at the density: (0, 0, width, height).
struct PageSize {
  int width = 0, height = 0;
};
PageSize PageBitmapSize(const PageMargins& margins, double bpi);
// Why a page bitmap of that size cannot be made (empty when it can): negative or empty size,
// or more bytes than the free memory holds.
std::string PageBitmapProblem(PageSize size, PagePixelFormat format, std::uint64_t freeBytes);

// The square picture in the page bitmap: its left and top edge and its side on the paper.
PageRect PictureRect(const PageMargins& margins, int pictureLeft, int pictureTop, int side,
                     double bpi);
// The printable area on a printer of d pixels per inch, from the surface's origin.
PageRect PrintRect(const PageMargins& margins, double dpi);
// The printable area inside a preview of the whole sheet, w x h pixels.
PageRect PreviewRect(const PageMargins& margins, int w, int h);

// The preview's place in a window designed for the screen height (integer arithmetic).
PageRect PreviewPlacement(int screenHeight, int groupBoxWidth);

enum class TextAlignment { Left = 1, Centre = 2, Right = 3 };
// The left end, in mm, of a text w mm wide: the left margin, centred between the margins or
// ending at the right margin; nothing for an alignment code other than 1, 2, 3.
std::optional<int> AlignedTextLeft(int alignment, const PageMargins& margins, double widthMm);

// Page pixels per screen pixel of character height.
inline double FontScaleOf(double bpi) { return bpi / 91.0; }
// A character's raise in page pixels from its vertical offset in twips.
int RaiseOf(int offsetTwips, double fontScale);

}  // namespace zx
