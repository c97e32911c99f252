/*
 * Works out sizes, line positions and file names for molecule pictures that are printed, copied or
 * saved. The functions are arithmetic and text rules without shared state. The offscreen bitmap
 * and the 2D layout both halve their sides until the area is at most kMaxPicturePixels, and file
 * names are judged by the part after the last slash, so dots in folder names do not count.
 */
#include "viewerkit/PictureRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zx::kit {

namespace {

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::size_t FileNameStart(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

PrintSquare PrintSquareAt(int dpi) {
  PrintSquare s;
  // The lengths are tenths of a millimetre, 254 to the inch: at 600 dpi left is 709 and right
  // 4488. Taking bottom from the rounded sides keeps the area exactly square.
  s.left = s.top = Round(dpi * 300 / 254.0);
  s.right = Round(dpi * 1900 / 254.0);
  s.bottom = s.top + s.right - s.left;
  return s;
}

BitmapSize OffscreenBitmapSize(int printSide, int pictureSide, double aspect) {
  BitmapSize b;
  // The tighter limit decides: print side 3000, picture side 1000 and aspect 2 give 1000 by 2000.
  if (printSide > pictureSide * aspect) {
    b.width = pictureSide;
    b.height = pictureSide * aspect;
  } else {
    b.width = aspect > 0 ? printSide / aspect : printSide;
    b.height = printSide;
  }
  while (b.width * b.height > kMaxPicturePixels) {
    b.width /= 2;
    b.height /= 2;
  }
  return b;
}

double CopyOriginRatio(double screenRatio) {
  if (screenRatio > 1.65) return 8.0 / 19;
  if (screenRatio > 1.4) return 80.0 / 193;
  return 80.0 / 199;
}

SquareCut SquareCutOf(int bitmapWidth, int bitmapHeight, double screenRatio) {
  return {Round(bitmapHeight * 0.8), Round(bitmapWidth * CopyOriginRatio(screenRatio)),
          Round(bitmapHeight * 0.1)};
}

int PenWidth2D(int position, int minimum, int maximum) {
  return maximum > minimum ? Round((position - minimum) * 30.0 / (maximum - minimum) + 1) : 1;
}

int FontSize2D(int position, int minimum, int maximum) {
  return maximum > minimum ? Round((position - minimum) * 30.0 / (maximum - minimum) + 15) : 15;
}

std::vector<Segment2D> BondSegments2D(int code, Point2D a, Point2D b, double w) {
  std::vector<Segment2D> out;
  auto shifted = [&](double d) {
    out.push_back({{a.x + d, a.y + d}, {b.x + d, b.y + d}});
  };
  if (code == 1 || code == 3) out.push_back({a, b});
  // Codes above 3 are drawn as two lines like a double bond; a code below 1 gives no segment.
  if (code == 2 || code > 3) {
    shifted(2 * w);
    shifted(-2 * w);
  }
  if (code == 3) {
    shifted(4 * w);
    shifted(-4 * w);
  }
  return out;
}

int Picture2DLayout::PictureSide() const { return Round(side * 12 / 10); }

Picture2DLayout LayOut2DPicture(const std::vector<Point2D>& points) {
  double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
  for (const Point2D& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  if (points.empty()) minX = maxX = minY = maxY = 0;
  const double dx = maxX - minX, dy = maxY - minY;
  Picture2DLayout l;
  l.side = std::max((dx > dy ? dx : dy) * 110 / 100, kMin2DSide);
  l.minX = minX;
  l.maxY = maxY;
  // The offsets centre the drawing in the square. They are taken before the halving below, so they
  // stay in unscaled units while side shrinks.
  l.offX = (l.side - dx) / 2;
  l.offY = (l.side - dy) / 2;
  while (l.side * l.side > kMaxPicturePixels) {
    l.side /= 2;
    l.scale /= 2;
  }
  return l;
}

std::string ProposedPictureName(std::string_view moleculeFile) {
  const std::size_t start = FileNameStart(moleculeFile);
  // The first dot of the name cuts it: "a.b.mol" proposes "a.bmp". Without a dot substr keeps the
  // whole name.
  const std::size_t dot = moleculeFile.find('.', start);
  return std::string(moleculeFile.substr(0, dot)) + ".bmp";
}

ExportTarget ExportTargetOf(std::string_view chosenName) {
  const std::string name = Upper(chosenName.substr(FileNameStart(chosenName)));
  ExportTarget t;
  t.path = std::string(chosenName);
  // The extension may stand anywhere in the name and .BMP is tested first, so "a.jpg.bmp" keeps
  // the default format.
  if (name.find(".BMP") != std::string::npos) return t;
  if (name.find(".JPG") != std::string::npos) {
    t.format = PictureFormat::Jpeg;
    return t;
  }
  if (name.find(".GIF") != std::string::npos) {
    t.format = PictureFormat::Gif;
    return t;
  }
  t.path += ".bmp";
  return t;
}

}  // namespace zx::kit
