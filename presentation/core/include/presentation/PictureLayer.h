#pragma once
// The pictures of the picture list as the picture drawing places them. The stored working
// images are never changed: each drawing applies a row's brightness, contrast, skews and
// rotation to a copy, so drawing again gives the same picture.
#include <cstdint>

#include "presentation/Image.h"
#include "presentation/PictureModel.h"

namespace zx {

// The frame mapping of one drawing: the frame's left and top (OX, OY), its width and height
// (FW, FH) and the frame margin M in pixels of the picture bitmap, with the axis limits.
// The axis frame in picture pixels; the plot bitmap's pixel (0, 0) is the frame's corner
// (OX, OY).
struct PictureGeometry {
  int OX = 0, OY = 0, FW = 0, FH = 0;
  double xmin = 0, ymin = 0, DX = 1, DY = 1;
};

// The top-left corner (picture bitmap pixels) of a w x h image centred on the frame mapping of
// the row's position (columns 2 and 3): where the layer draws it, and where the selection fill
// and the cut-out find it.
struct PixelPoint {
  int x = 0, y = 0;
};
PixelPoint PictureTopLeft(const TextGrid& list, int row, const PictureGeometry& g, int w, int h);

// The row's rotation (column 12, degrees) with the inside colour as background; RotateImage
// gives its size and sampling.
Image24 RotatePicture(const TextGrid& list, int row, const Image24& bitmap,
                      std::int32_t insideColour);
// The row's skews (columns 10 and 11, percent), in place.
void SkewPictureHorizontally(const TextGrid& list, int row, Image24& bitmap);
void SkewPictureVertically(const TextGrid& list, int row, Image24& bitmap);

// A copy of the working image with the row's operations in their order: brightness and
// contrast when either differs from "128", horizontal skew, vertical skew and rotation when
// their column differs from "0". Cells that hold no number raise ConversionError.
Image24 PreparePictureImage(const TextGrid& list, int row, const Image24& working,
                            std::int32_t insideColour);

// Draws every complete row (columns 1 to 15 filled) of one layer: with `top` the "Horni" rows
// into `picture`; otherwise the "Dolni" rows into `picture` and, when given, into `plot` at
// the plot area's origin (OX + M, OY + M). A "Pruhled" row leaves out the pixels of its
// transparent colour (column 15).
void DrawPictureLayer(const PictureModel& model, const PictureGeometry& g, bool top,
                      Image24& picture, Image24* plot);

}  // namespace zx
