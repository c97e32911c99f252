#pragma once
// Pixel operations on the pictures of the picture list (24-bit images). Rounding is to the
// nearest integer with halves to the even neighbour; div truncates toward zero.
#include <array>
#include <cstdint>
#include <random>

#include "presentation/Image.h"

namespace zx {

// Brightness B and contrast C, 128 each = unchanged.
std::array<std::uint8_t, 256> MakeBrightnessContrastTable(int brightness, int contrast);
// Target takes the source's size; every channel byte v becomes table[v]. Source and target may
// be the same image.
void ApplyBrightnessContrast(const Image24& source, Image24& target, int brightness,
                             int contrast);
// Each pixel (B + G + R) div 3 in all three channels.
Image24 GreyBitmap(const Image24& source);
// Each channel times the colour's channel, div 255.
void TintBitmap(const Image24& source, Image24& target, std::int32_t colour);
// Target pixels whose source pixel is within 16 levels of the old colour in every channel
// become the new colour; other target pixels are not written. Target must have the source's
// size (it is sized so when it is empty).
void ReplaceColour(const Image24& source, Image24& target, std::int32_t oldColour,
                   std::int32_t newColour);

// Black and white for printing: a pixel of grey c (1..250) turns black with probability
// min(1, t / c^2), t from the picture's channel range; 0 stays black, above 250 white.
// `random` gives uniform numbers in [0, 1).
void PrinterGrey(Image24& image, std::mt19937_64& random);
// The threshold t = min + (max - min)^2 * 12 div 100 over all channel bytes.
int PrinterGreyThreshold(const Image24& image);

// About the vertical axis.
void MirrorBitmap(Image24& image);

// Skews by `percent` (-100..100) and stretches the result back onto the image; areas no pixel
// reaches keep the blank fill (white).
void SkewHorizontally(Image24& image, int percent);
void SkewVertically(Image24& image, int percent);

// The image turned by `degrees` counter-clockwise about its centre, as a new image just large
// enough for the turned picture: ceil(|w cos a| + |h sin a|) by ceil(|w sin a| + |h cos a|)
// (computed after cutting values within 1e-9 of an integer), so a multiple of 180 degrees
// keeps the size and 90 degrees swaps it. Each target pixel centre is turned back into the
// source and takes the nearest source pixel; pixels from outside take `background`.
// Multiples of 90 degrees use exact sines, so 0 and 360 give the picture back.
Image24 RotateImage(const Image24& source, double degrees, std::int32_t background);

// Fills the part of a selection rectangle that lies on a picture whose top-left corner is at
// (px, py); the rectangle and the corner in the same (picture bitmap) pixels.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
void FillSelectionRectangle(Image24& image, int px, int py, PixelRect selection, Rgb colour);
// The part of the selection on a w x h picture at (px, py), relative to the picture's corner;
// empty (left >= right or top >= bottom) when they do not meet.
PixelRect SelectionOnPicture(PixelRect selection, int px, int py, int w, int h);
// A blank image of the source's size that holds only the selection's part of the source.
Image24 CutOutSelection(const Image24& source, int px, int py, PixelRect selection);
// The image drawn at (px, py) onto `drawing` as image AND NOT drawing, and read back: pixels in
// `transparent` (when given) take the drawing's pixel, pixels off the drawing keep their own.
void EraseDrawingFromImage(Image24& image, const Image24& drawing, int px, int py,
                           const Rgb* transparent);

}  // namespace zx
