/*
 * Changes 24-bit images in memory: brightness and contrast, tints, printer dots, mirroring,
 * skewing, rotation and work on a selection. Channel effects pass through MapPixels, which also
 * works in place when source and target are the same image. Geometric effects build a new image,
 * because their pixels move. The selection functions share SelectionOnPicture, which turns a
 * rectangle on the drawing into one on the picture.
 */
#include "presentation/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zx {

namespace {

std::uint8_t Clamp255(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// The channel-wise transform of every pixel; target sized as the source.
template <typename F>
void MapPixels(const Image24& source, Image24& target, F f) {
  // The copy gives the target the source's size and pixels; in place there is nothing to copy.
  if (&source != &target) target = source;
  // Walks the bytes in threes without regard to rows, so it relies on rows that have no padding
  // between them.
  auto& bytes = target.Bytes();
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) f(bytes.data() + i);
}

int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

// 128 is neutral for both settings. Contrast turns the values about 128 and brightness is added
// afterwards. Contrast 192 gives c = 64, so value 200 becomes 72 * 255 / 191 + 128 = 224; contrast
// 64 gives 72 * 191 / 255 + 128 = 181.
std::array<std::uint8_t, 256> MakeBrightnessContrastTable(int brightness, int contrast) {
  std::array<std::uint8_t, 256> table{};
  const int b = brightness - 128;
  const int c = contrast - 128;
  for (int i = 0; i < 256; ++i) {
    int v;
    // From here on the divisor 255 - c would be zero or negative, so the table becomes a plain
    // black and white step.
    if (c >= 255) {
      v = i < 128 ? 0 : 255;
    } else {
      const long long num = c > 0 ? 255 : c + 255;
      const long long den = c > 0 ? 255 - c : 255;
      v = Clamp255(static_cast<int>((i - 128) * num / den + 128));
    }
    table[static_cast<std::size_t>(i)] = Clamp255(v + b);
  }
  return table;
}

void ApplyBrightnessContrast(const Image24& source, Image24& target, int brightness,
                             int contrast) {
  const auto table = MakeBrightnessContrastTable(brightness, contrast);
  MapPixels(source, target, [&](std::uint8_t* p) {
    for (int k = 0; k < 3; ++k) p[k] = table[p[k]];
  });
}

Image24 GreyBitmap(const Image24& source) {
  Image24 out;
  MapPixels(source, out, [](std::uint8_t* p) {
    const auto g = static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
    p[0] = p[1] = p[2] = g;
  });
  return out;
}

void TintBitmap(const Image24& source, Image24& target, std::int32_t colour) {
  const Rgb c = ColourToRgb(colour);
  MapPixels(source, target, [&](std::uint8_t* p) {
    // The bytes of a pixel lie in the order blue, green, red. A white tint leaves the pixel as it
    // is and a black one makes it black.
    p[0] = static_cast<std::uint8_t>(p[0] * c.b / 255);
    p[1] = static_cast<std::uint8_t>(p[1] * c.g / 255);
    p[2] = static_cast<std::uint8_t>(p[2] * c.r / 255);
  });
}

void ReplaceColour(const Image24& source, Image24& target, std::int32_t oldColour,
                   std::int32_t newColour) {
  // A target that already has the right size keeps its pixels where the colour does not match, so
  // several replacements can be gathered in one target from the same source.
  if (target.Width() != source.Width() || target.Height() != source.Height()) target = source;
  const Rgb o = ColourToRgb(oldColour), n = ColourToRgb(newColour);
  for (int y = 0; y < source.Height(); ++y) {
    for (int x = 0; x < source.Width(); ++x) {
      const Rgb s = source.Pixel(x, y);
      // All three channels must differ by less than 16 for the pixel to count as the old colour.
      if (std::abs(s.b - o.b) < 16 && std::abs(s.g - o.g) < 16 && std::abs(s.r - o.r) < 16)
        target.SetPixel(x, y, n);
    }
  }
}

// Scales with the square of the range of channel values: darkest 0 and brightest 255 give 65025 *
// 12 / 100 = 7803.
int PrinterGreyThreshold(const Image24& image) {
  int maxV = 0, minV = 256;
  for (std::uint8_t v : image.Bytes()) {
    maxV = std::max(maxV, static_cast<int>(v));
    minV = std::min(minV, static_cast<int>(v));
  }
  return minV + (maxV - minV) * (maxV - minV) * 12 / 100;
}

void PrinterGrey(Image24& image, std::mt19937_64& random) {
  const int t = PrinterGreyThreshold(image);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  MapPixels(image, image, [&](std::uint8_t* p) {
    const int c = (p[0] + p[1] + p[2]) / 3;
    bool black = c == 0;
    // Black comes up with a chance of about t / c², at most 1. With t = 7803 a grey of 88 is still
    // certainly black (7744), while a grey of 200 is black in about one case of five. Greys above
    // 250 stay white and 0 is black without a draw.
    if (c >= 1 && c <= 250) black = uniform(random) * c * c <= t;
    p[0] = p[1] = p[2] = black ? 0 : 255;
  });
}

void MirrorBitmap(Image24& image) {
  std::vector<std::uint8_t> buffer(image.Stride());
  for (int y = 0; y < image.Height(); ++y) {
    std::uint8_t* row = image.Row(y);
    // The row is copied first, since writing from the left would overwrite pixels still to be read
    // from the right.
    std::memcpy(buffer.data(), row, buffer.size());
    const int w = image.Width();
    for (int i = 0; i < w; ++i)
      std::memcpy(row + static_cast<std::size_t>(i) * 3,
                  buffer.data() + static_cast<std::size_t>(w - 1 - i) * 3, 3);
  }
}

namespace {

// Shifts every line along one axis by its position across it (the first line most for a
// positive percentage) into a bitmap grown along that axis, then stretches it back.
void Skew(Image24& image, int percent, bool vertical) {
  if (image.Empty()) return;
  const int w = image.Width(), h = image.Height();
  const int along = vertical ? h : w, across = vertical ? w : h;
  // 100 pixels at 20 % either way grow to 120. The product is taken in long long so that it cannot
  // overflow an int.
  const int grown =
      static_cast<int>(static_cast<long long>(along) * (std::abs(percent) + 100) / 100);
  Image24 skewed = vertical ? Image24(w, grown) : Image24(grown, h);
  for (int j = 0; j < across; ++j) {
    const int b = percent <= 0 ? j : across - 1 - j;
    const double shift =
        across > 1 ? static_cast<double>(b) / (across - 1) * (grown - along) : 0.0;
    for (int i = 0; i < along; ++i) {
      const int to = RoundEven(shift + i);
      if (to < 0 || to >= grown) continue;
      if (vertical) skewed.SetPixel(j, to, image.Pixel(j, i));
      else skewed.SetPixel(to, j, image.Pixel(i, j));
    }
  }
  // Back to the old size, so the caller's image keeps its width and height.
  image = StretchImage(skewed, w, h);
}

}  // namespace

void SkewHorizontally(Image24& image, int percent) { Skew(image, percent, false); }
void SkewVertically(Image24& image, int percent) { Skew(image, percent, true); }

// Goes over the new image and fetches the source pixel for each place, so no holes appear. Places
// outside the source keep the background.
Image24 RotateImage(const Image24& source, double degrees, std::int32_t background) {
  if (source.Empty() || !std::isfinite(degrees)) return source;
  double turn = std::fmod(degrees, 360.0);
  if (turn < 0) turn += 360.0;
  double c, s;
  // Quarter turns get exact values, because std::cos of a right angle is not exactly 0 and the
  // leftover would disturb size and pixel choice.
  if (turn == 0) {
    c = 1, s = 0;
  } else if (turn == 90) {
    c = 0, s = 1;
  } else if (turn == 180) {
    c = -1, s = 0;
  } else if (turn == 270) {
    c = 0, s = -1;
  } else {
    const double a = turn * std::acos(-1.0) / 180.0;
    c = std::cos(a);
    s = std::sin(a);
  }
  const double w = source.Width(), h = source.Height();
  // Rounds up so that the corners fit, but takes a value within 1e-9 of a whole number as that
  // number; otherwise a tiny error would add a row or column.
  auto side = [](double v) {
    const double r = std::round(v);
    return static_cast<int>(std::fabs(v - r) < 1e-9 ? r : std::ceil(v));
  };
  const int nw = side(std::fabs(w * c) + std::fabs(h * s));
  const int nh = side(std::fabs(w * s) + std::fabs(h * c));
  Image24 out(nw, nh, ColourToRgb(background));
  const double cx = w / 2, cy = h / 2, ncx = nw / 2.0, ncy = nh / 2.0;
  for (int y = 0; y < nh; ++y) {
    for (int x = 0; x < nw; ++x) {
      // Counter-clockwise on the screen, whose y axis points down.
      const double dx = x + 0.5 - ncx, dy = y + 0.5 - ncy;
      const double sx = c * dx - s * dy + cx, sy = s * dx + c * dy + cy;
      // Floor and not a plain cast: -0.3 would be cut to 0 and taken as inside the source.
      const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
      if (source.Contains(ix, iy)) out.SetPixel(x, y, source.Pixel(ix, iy));
    }
  }
  return out;
}

// A selection from 50 to 200 over a picture at px = 100 with width 80 gives 0 to 80. Without
// overlap an edge pair comes out reversed or equal, and the loops of the callers then do nothing.
PixelRect SelectionOnPicture(PixelRect selection, int px, int py, int w, int h) {
  return {std::max(selection.left, px) - px, std::max(selection.top, py) - py,
          std::min(selection.right, px + w) - px, std::min(selection.bottom, py + h) - py};
}

void FillSelectionRectangle(Image24& image, int px, int py, PixelRect selection, Rgb colour) {
  const PixelRect on = SelectionOnPicture(selection, px, py, image.Width(), image.Height());
  for (int y = std::max(on.top, 0); y < std::min(on.bottom, image.Height()); ++y)
    for (int x = std::max(on.left, 0); x < std::min(on.right, image.Width()); ++x)
      image.SetPixel(x, y, colour);
}

Image24 CutOutSelection(const Image24& source, int px, int py, PixelRect selection) {
  // Keeps the source's size, so the selected pixels stay at their old position.
  Image24 cut(source.Width(), source.Height());
  const PixelRect on = SelectionOnPicture(selection, px, py, source.Width(), source.Height());
  for (int y = std::max(on.top, 0); y < std::min(on.bottom, source.Height()); ++y)
    for (int x = std::max(on.left, 0); x < std::min(on.right, source.Width()); ++x)
      cut.SetPixel(x, y, source.Pixel(x, y));
  return cut;
}

void EraseDrawingFromImage(Image24& image, const Image24& drawing, int px, int py,
                           const Rgb* transparent) {
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      if (!drawing.Contains(px + x, py + y)) continue;
      const Rgb d = drawing.Pixel(px + x, py + y), s = image.Pixel(x, y);
      // Pixels in the transparent colour take the drawing's colour instead of losing bits.
      if (transparent && s == *transparent) {
        image.SetPixel(x, y, d);
        continue;
      }
      // Clears in the image the bits that are set in the drawing: 200 under 15 becomes 192. Black
      // in the drawing changes nothing and white makes the pixel black.
      image.SetPixel(x, y, {static_cast<std::uint8_t>(s.r & ~d.r),
                            static_cast<std::uint8_t>(s.g & ~d.g),
                            static_cast<std::uint8_t>(s.b & ~d.b)});
    }
}

}  // namespace zx
