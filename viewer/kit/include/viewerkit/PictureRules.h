#pragma once
// The sizes of the viewer's pictures: the print square on the page, the off-screen bitmap of
// the 3D picture and the square cut from it, the layout of the 2D line drawing, and the names
// and formats of the file export.
#include <string>
#include <string_view>
#include <vector>

namespace zx::kit {

// Pixels an off-screen picture may have; larger ones are halved in both directions.
inline constexpr double kMaxPicturePixels = 20971520;

// The square from 30 mm to 190 mm of the page, in pixels of a printer of the given resolution.
struct PrintSquare {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Side() const { return right - left; }
};
PrintSquare PrintSquareAt(int dpi);

// The off-screen bitmap for a view whose height is `aspect` times its width: the width of the
// picture side when the print side is wider than the picture side times the aspect, else the
// height of the print side; halved while it has more than kMaxPicturePixels.
struct BitmapSize {
  double width = 0, height = 0;
};
BitmapSize OffscreenBitmapSize(int printSide, int pictureSide, double aspect);

// The square taken from the bitmap: side round(height x 0.8) from x = round(width x f),
// y = round(height x 0.1), f by the screen's width / height ratio.
struct SquareCut {
  int side = 0, x = 0, y = 0;
};
double CopyOriginRatio(double screenRatio);
SquareCut SquareCutOf(int bitmapWidth, int bitmapHeight, double screenRatio);

// The 2D line drawing: pen width and symbol font size by a slider's position.
int PenWidth2D(int position, int minimum, int maximum);
int FontSize2D(int position, int minimum, int maximum);

struct Point2D {
  double x = 0, y = 0;
};
struct Segment2D {
  Point2D a, b;
};
// The lines of a bond of the given code between two points with pen width w: the centre line
// for single and triple bonds, a pair shifted by (+2w, +2w) and (-2w, -2w) for double bonds and
// every code above 3, and the outer pair at 4w for triple bonds.
std::vector<Segment2D> BondSegments2D(int code, Point2D a, Point2D b, double w);

// The square picture of the 2D drawing: points (y up, as projected and multiplied by four) put
// into a square of side 110 % of the larger extent (at least kMin2DSide), y downwards and
// centred; a square above kMaxPicturePixels is halved with its points and `scale`.
inline constexpr double kMin2DSide = 64;
struct Picture2DLayout {
  double side = 0;
  double scale = 1;  // the drawing's pens and fonts are multiplied by it
  double minX = 0, maxY = 0, offX = 0, offY = 0;
  Point2D Map(Point2D p) const {
    return {(p.x - minX + offX) * scale, (maxY - p.y + offY) * scale};
  }
  int PictureSide() const;  // round(side x 12 / 10)
};
Picture2DLayout LayOut2DPicture(const std::vector<Point2D>& points);

// The file export.
enum class PictureFormat { Bmp, Jpeg, Gif };
// The molecule file's name cut at the first '.' of its file name, plus ".bmp".
std::string ProposedPictureName(std::string_view moleculeFile);
// The format by the file name, not its folders, in upper case: ".BMP" before ".JPG" before
// ".GIF"; a name with none of them gets ".bmp" appended and is a BMP.
struct ExportTarget {
  PictureFormat format = PictureFormat::Bmp;
  std::string path;
};
ExportTarget ExportTargetOf(std::string_view chosenName);

}  // namespace zx::kit
