#pragma once
// The picture drawing of the composer: the axis frame, the picture-list layers, shapes, lines,
// splines, point markers and rich texts, drawn again from the picture model at every redraw
// into a 32-bit square bitmap. Integer geometry: round is half to even, div truncates.
#include <QImage>
#include <QPen>
#include <QRect>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "presentation/PictureLayer.h"
#include "presentation/PictureModel.h"

namespace zx {

inline constexpr const char* kPointsOutOfRange = "Any point is out of range";

// Where the picture stands on the window for a screen of the given height.
QRect PictureRectFor(int screenHeight);
int ScreenSideFor(int screenHeight);
// A 32-bit bitmap as the 24-bit picture the files take.
Image24 ToImage24(const QImage& image);
// A 24-bit picture as a 32-bit bitmap.
QImage ToQImage(const Image24& image);
// The picture that "IntPresent.prs" of the work folder and its ".jpg" pictures describe, drawn
// at the side as the composer draws it when it closes on that picture unchanged; a null image
// when the description cannot be read (its message was shown).
QImage DrawDescribedPicture(const std::string& workFolder, int side, int screenHeight);

class PictureRenderer {
 public:
  explicit PictureRenderer(PictureModel& model) : m_(model) {}

  // Picture side S (margin M = S div 31) and the scale k of pens, fonts and markers. A side
  // outside 1..20000 is taken as 1.
  void SetSide(int side, double drawScale);
  int Side() const { return S_; }
  int Margin() const { return M_; }
  double DrawScale() const { return k_; }

  void RedrawPicture();
  void PrepareFrame();
  void DrawAxisMarks();
  void DrawPictureLayer(bool top);
  void DrawShapes();
  void DrawLines();
  void DrawPoints();
  void DrawTexts();
  // PlotBitmap onto PictureBitmap at the frame (with Mask without its background), then the
  // frame and its marks over it.
  void DrawPlotBitmap();

  QImage PictureBitmap, PlotBitmap;
  // Told when a point lies outside the plot area; without it the drawing says so in a box.
  std::function<void()> PointsOutOfRange;
  QRect R;  // where the picture is shown on the window
  bool Mask = false;
  bool CrosshairShown = false;
  int LastMouseX = 0, LastMouseY = 0;

  // Geometry of the last PrepareFrame and the drawing limits of the last DrawAxisMarks.
  int OX = 0, FR = 0, OY = 0, FB = 0, FW = 0, FH = 0;
  double xmin = 0, xmax = 10, ymin = 0, ymax = 10, DX = 10, DY = 10;
  int XLabelBaseline = 0, LabelFontHeight = 0;
  // The label texts of the last axis drawing, from the first mark on.
  std::vector<std::string> XLabelTexts, YLabelTexts;

  // Frame mapping (picture pixels) and plot mapping (plot pixels, from the frame's corner);
  // none when the position or the geometry cannot give a pixel.
  std::optional<QPoint> FrameMap(double x, double y) const;
  std::optional<QPoint> PlotMap(double x, double y, bool reversed = false) const;
  PictureGeometry Geometry() const;

 private:
  void ComputeFrame();
  // The marks and the frame lines, with the picture's pen.
  void DrawMarkLines();
  void DrawFrameLines();
  void DrawSplineLine(std::vector<double>& x, std::vector<double>& y, int n);
  void DrawLabels(bool xAxis);
  void DrawRichText(int row);

  PictureModel& m_;
  int S_ = 552, M_ = 17;
  double k_ = 1.0;
  QPen picturePen_{Qt::black};
  QPen plotPen_{Qt::black};
  QBrush plotBrush_{Qt::white, Qt::SolidPattern};
};

}  // namespace zx
