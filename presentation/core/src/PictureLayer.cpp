/*
 * Draws the pictures of the picture list that belong to the top or the bottom layer. For each
 * complete row the working image is adjusted, skewed and rotated in a copy, stretched to its size
 * in pixels, and copied to its place with clipping. The row's cells hold the settings as text, and
 * PictureGeometry maps axis units to pixels.
 */
#include "presentation/PictureLayer.h"

#include <cmath>

#include "platform/Convert.h"
#include "presentation/PixelOps.h"

namespace zx {

namespace {

int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

void Blit(Image24& target, const Image24& image, int left, int top, bool transparent,
          Rgb transparentColour) {
  // Positions may be negative or reach past the target, since pixels outside it are skipped. A
  // pixel is left out as transparent only when it equals the key colour exactly.
  for (int y = 0; y < image.Height(); ++y) {
    const int ty = top + y;
    if (ty < 0 || ty >= target.Height()) continue;
    for (int x = 0; x < image.Width(); ++x) {
      const int tx = left + x;
      if (tx < 0 || tx >= target.Width()) continue;
      const Rgb p = image.Pixel(x, y);
      if (!transparent || !(p == transparentColour)) target.SetPixel(tx, ty, p);
    }
  }
}

}  // namespace

// Cells 2 and 3 hold the centre in axis units, hence half the size is taken off. With xmin 0, DX
// 10, FW 500, OX 40 and w 100, x = 5 gives 250 + 40 - 50 = 240. The y axis is turned over because
// pixel rows count downwards.
PixelPoint PictureTopLeft(const TextGrid& list, int row, const PictureGeometry& g, int w, int h) {
  const double x = TextToFloat(list.Cell(2, row)), y = TextToFloat(list.Cell(3, row));
  return {Round((x - g.xmin) / g.DX * g.FW) + g.OX - w / 2,
          Round((1 - (y - g.ymin) / g.DY) * g.FH) + g.OY - h / 2};
}

Image24 RotatePicture(const TextGrid& list, int row, const Image24& bitmap,
                      std::int32_t insideColour) {
  return RotateImage(bitmap, TextToFloat(list.Cell(12, row)), insideColour);
}

void SkewPictureHorizontally(const TextGrid& list, int row, Image24& bitmap) {
  SkewHorizontally(bitmap, TextToInt(list.Cell(10, row)));
}

void SkewPictureVertically(const TextGrid& list, int row, Image24& bitmap) {
  SkewVertically(bitmap, TextToInt(list.Cell(11, row)));
}

Image24 PreparePictureImage(const TextGrid& list, int row, const Image24& working,
                            std::int32_t insideColour) {
  // Works on a copy, so repeated drawing starts from the same image and effects do not pile up.
  // The neutral settings 128 and 0 skip their step. Rotation comes last because it may enlarge the
  // image and fills the corners.
  Image24 image = working;
  if (list.Cell(13, row) != "128" || list.Cell(14, row) != "128")
    ApplyBrightnessContrast(image, image, TextToInt(list.Cell(13, row)),
                            TextToInt(list.Cell(14, row)));
  if (list.Cell(10, row) != "0") SkewPictureHorizontally(list, row, image);
  if (list.Cell(11, row) != "0") SkewPictureVertically(list, row, image);
  if (list.Cell(12, row) != "0") image = RotatePicture(list, row, image, insideColour);
  return image;
}

void DrawPictureLayer(const PictureModel& model, const PictureGeometry& g, bool top,
                      Image24& picture, Image24* plot) {
  const TextGrid& list = model.PictureList;
  for (int r = 1; r < list.RowCount(); ++r) {
    bool complete = true;
    // A row with any of these cells empty is skipped, so a picture still being entered is not
    // drawn.
    for (int c = 1; c <= 15; ++c) complete = complete && !list.Empty(c, r);
    if (!complete || static_cast<std::size_t>(r) >= model.ImageList3.size()) continue;
    const std::string_view layer = list.Cell(4, r);
    if (top ? layer != "Horni" : layer != "Dolni") continue;
    const Image24& working = model.ImageList3[static_cast<std::size_t>(r)].image;
    if (working.Empty()) continue;
    const Image24 prepared = PreparePictureImage(list, r, working, model.Axis.InsideColour);
    // Size in axis units times its percentage, then to pixels: 4 units at 50 % with DX 10 and FW
    // 500 give 100.
    const int width = Round(TextToFloat(list.Cell(5, r)) * (TextToInt(list.Cell(8, r)) / 100.0) /
                            g.DX * g.FW);
    const int height = Round(TextToFloat(list.Cell(6, r)) *
                             (TextToInt(list.Cell(9, r)) / 100.0) / g.DY * g.FH);
    if (width <= 0 || height <= 0 || width > 1 << 15 || height > 1 << 15) continue;
    const Image24 sized = StretchImage(prepared, width, height);
    const bool transparent = list.Cell(7, r) == "Pruhled";
    const Rgb key = ColourToRgb(TextToInt(list.Cell(15, r)));
    const PixelPoint at = PictureTopLeft(list, r, g, width, height);
    Blit(picture, sized, at.x, at.y, transparent, key);
    // The plot image starts at the frame's corner, so the offset is taken off. It receives the
    // bottom layer only.
    if (!top && plot) Blit(*plot, sized, at.x - g.OX, at.y - g.OY, transparent, key);
  }
}

}  // namespace zx
