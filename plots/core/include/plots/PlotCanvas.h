#pragma once
// The surface the plot draws on: the picture and the two axis strips. The window paints a
// picture with it; tests record what is drawn. Rectangles and ellipses take their corners as
// given, the right and lower edges excluded; texts are placed by their upper left corner.
#include <string>
#include <vector>

#include "presentation/Image.h"

namespace zx {

struct PixelPoint {
  int x = 0, y = 0;
  bool operator==(const PixelPoint&) const = default;
};

enum class PenStyle { Solid, Dot };
// Copy draws the pen's colour; Invert turns every pixel the pen covers into its inverse.
enum class PenMode { Copy, Invert };

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

class IPlotCanvas {
 public:
  virtual ~IPlotCanvas() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetPen(Rgb colour, PenStyle style = PenStyle::Solid, PenMode mode = PenMode::Copy) = 0;
  // clear: shapes are not filled.
  virtual void SetBrush(Rgb colour, bool clear = false) = 0;
  virtual void SetFontSize(int points) = 0;
  virtual int FontSize() const = 0;
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
  virtual void Polyline(const std::vector<PixelPoint>& points) = 0;
  virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
  virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
  virtual void Text(int x, int y, const std::string& text) = 0;
  virtual int TextWidth(const std::string& text) = 0;
  virtual int TextHeight(const std::string& text) = 0;
  // The whole surface in one colour (the axis strips' clearing).
  virtual void Fill(Rgb colour) = 0;
};

}  // namespace zx
