/*
 * Draws a picture model into a square bitmap. Frame, marks, labels, texts and picture layers go to
 * PictureBitmap, while shapes, lines and points go to PlotBitmap, whose edges clip them before it
 * is pasted into the frame. SetSide fixes the size and scale first; ComputeFrame then derives the
 * frame in pixels, and DrawAxisMarks takes over the axis ranges that the coordinate mappings
 * divide by. Pens and brushes are members that keep their settings between elements, so a row that
 * sets no colour or style inherits the previous one.
 */
#include "presentationui/PictureRenderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/RichText.h"
#include "platform/qt/QtPlatform.h"
#include "presentation/Image.h"
#include "presentation/NumberForms.h"
#include "presentation/Splines.h"

namespace zx {

namespace {

constexpr int kMaxSide = 20000;
constexpr double kPixelLimit = 1e6;  // farther than this from the bitmap is never drawn
// Both the cap on the points collected for one table line and the number of samples along a
// spline.
constexpr int kPointListSize = 100000;

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

// The limit is tested before rounding, because converting a NaN or a huge double to int is
// undefined.
std::optional<int> ToPixel(double v) {
  if (!std::isfinite(v) || std::fabs(v) > kPixelLimit) return std::nullopt;
  return Round(v);
}

QColor ToQColor(std::int32_t colour) {
  const Rgb c = ColourToRgb(colour);
  return QColor(c.r, c.g, c.b);
}

// Palette codes 1..8; other codes leave the colour.
std::optional<QColor> PaletteColour(int code) {
  if (code < 1 || code > 8) return std::nullopt;
  return ToQColor(ColourOfCode(code));
}

// Codes outside 1 to 4 leave the style the pen already has.
void SetPenStyle(QPen& pen, int style) {
  static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                             Qt::DashDotLine};
  if (style >= 1 && style <= 4) pen.setStyle(kStyles[style - 1]);
}

// Code 2 means no filling, which differs from a code outside 1 to 8: that keeps the previous
// style.
void SetBrushStyle(QBrush& brush, int style) {
  static constexpr Qt::BrushStyle kStyles[] = {
      Qt::SolidPattern, Qt::NoBrush,    Qt::BDiagPattern, Qt::FDiagPattern,
      Qt::CrossPattern, Qt::DiagCrossPattern, Qt::HorPattern, Qt::VerPattern};
  if (style >= 1 && style <= 8) brush.setStyle(kStyles[style - 1]);
}

double Num(const TextGrid& g, int col, int row) { return TextToFloat(g.Cell(col, row)); }
int Int(const TextGrid& g, int col, int row) { return TextToInt(g.Cell(col, row)); }

// Tests for emptiness alone; whether the text is a number shows when the cell is read.
bool Filled(const TextGrid& g, int row, std::initializer_list<int> cols) {
  for (int c : cols)
    if (g.Empty(c, row)) return false;
  return true;
}

// A painter without smoothing: every pixel rule is the integer one.
void Plain(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
}

// The text drawn with its cell's bottom-left corner at (0, 0) of the painter, the cell filled
// with `background`.
void DrawCell(QPainter& p, const QString& text, const QColor& background) {
  const QFontMetrics fm(p.font());
  const int w = fm.horizontalAdvance(text), h = fm.height();
  // The cell reaches from -h to 0, so the baseline lies the font's descent above its bottom edge.
  p.fillRect(0, -h, w, h, background);
  p.drawText(0, -fm.descent(), text);
}

// The target must have 32-bit pixels and be at least as large as the image, since rows are written
// through a cast pointer. Image24 stores blue, green, red.
void FromImage24(const Image24& image, QImage& target) {
  for (int y = 0; y < image.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
    const std::uint8_t* row = image.Row(y);
    for (int x = 0; x < image.Width(); ++x) line[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  }
}

}  // namespace

// Expects an image with 32-bit pixels, because rows are read as QRgb.
Image24 ToImage24(const QImage& image) {
  Image24 out(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::uint8_t* row = out.Row(y);
    for (int x = 0; x < image.width(); ++x) {
      row[3 * x] = static_cast<std::uint8_t>(qBlue(line[x]));
      row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(line[x]));
      row[3 * x + 2] = static_cast<std::uint8_t>(qRed(line[x]));
    }
  }
  return out;
}

QImage ToQImage(const Image24& image) {
  // This constructor only refers to the image's bytes; copy() gives the result its own pixels, so
  // it may outlive the argument.
  return QImage(image.Bytes().data(), image.Width(), image.Height(),
                static_cast<qsizetype>(image.Stride()), QImage::Format_BGR888)
      .copy();
}

// Integer division cuts the fraction: a height of 1080 gives 777.
int ScreenSideFor(int screenHeight) { return screenHeight * 72 / 100; }

// Reads the description with the renderer at screen size, then switches to the wanted side and
// draws. A null image means that the description could not be read.
QImage DrawDescribedPicture(const std::string& workFolder, int side, int screenHeight) {
  PictureModel model;
  PictureRenderer renderer(model);
  model.WorkFolder = workFolder;
  model.ScreenSide = ScreenSideFor(screenHeight);
  // The callback refers to the local renderer, which is enough because model and renderer live and
  // end together in this function.
  model.DrawAxisMarks = [&renderer] { renderer.DrawAxisMarks(); };
  renderer.R = PictureRectFor(screenHeight);
  renderer.SetSide(model.ScreenSide, 1.0);
  ResetPictureModel(model);
  if (!ReadPresentationFile(model, 1)) return QImage();
  // Pen widths and fonts grow with the side: 1554 pixels for a screen side of 777 give the scale
  // 2. The lower bound 1 prevents a division by zero.
  renderer.SetSide(side, static_cast<double>(side) / std::max(1, model.ScreenSide));
  // A redraw ended by a cell that holds no number keeps what it drew, as the composer's does.
  RunGuarded([&] { renderer.RedrawPicture(); });
  return renderer.PictureBitmap;
}

// For a height of 1080 the corners are (616, 28) and (1393, 805). As both belong to the rectangle,
// it is one pixel wider than the side.
QRect PictureRectFor(int screenHeight) {
  const int side = ScreenSideFor(screenHeight);
  const int top = screenHeight * 4 / 150, right = screenHeight * 129 / 100;
  return QRect(QPoint(right - side, top), QPoint(right, top + side));  // right/bottom inclusive
}

// Replaces the bitmap, so earlier drawing is lost. A side outside 1 to kMaxSide becomes 1, and a
// scale that is not positive and finite becomes 1.0.
void PictureRenderer::SetSide(int side, double drawScale) {
  S_ = side >= 1 && side <= kMaxSide ? side : 1;
  // The unit for the inner margin and the mark lengths; a side of 777 gives 25.
  M_ = S_ / 31;
  k_ = std::isfinite(drawScale) && drawScale > 0 ? drawScale : 1.0;
  PictureBitmap = QImage(S_, S_, QImage::Format_RGB32);
  // A new QImage has undefined content until it is filled.
  PictureBitmap.fill(Qt::white);
}

PictureGeometry PictureRenderer::Geometry() const {
  return {OX, OY, FW, FH, xmin, ymin, DX, DY};
}

// Maps to pixels of the whole picture. With xmin 0, DX 10, FW 500 and OX 100, x = 2.5 lands on
// 225; y is flipped because pixel rows count downwards.
std::optional<QPoint> PictureRenderer::FrameMap(double x, double y) const {
  // The negated comparisons also catch a NaN range.
  if (!(DX > 0) || !(DY > 0) || FW <= 0 || FH <= 0) return std::nullopt;
  const auto px = ToPixel((x - xmin) / DX * FW + OX);
  const auto py = ToPixel((1 - (y - ymin) / DY) * FH + OY);
  if (!px || !py) return std::nullopt;
  return QPoint(*px, *py);
}

// Maps to pixels of the plot area, so OX and OY are left out. Reversed measures from xmax: with a
// range of 0 to 10 and FW 500, x = 2.5 gives 375 instead of 125.
std::optional<QPoint> PictureRenderer::PlotMap(double x, double y, bool reversed) const {
  if (!(DX > 0) || !(DY > 0) || FW <= 0 || FH <= 0) return std::nullopt;
  const auto px = ToPixel((reversed ? (xmax - x) : (x - xmin)) / DX * FW);
  const auto py = ToPixel((1 - (y - ymin) / DY) * FH);
  if (!px || !py) return std::nullopt;
  return QPoint(*px, *py);
}

// The edges are rounded first and the sizes taken as their differences, so OX + FW is exactly FR.
// A side of 1000 with edges at 15 and 95 percent gives 150, 950 and a width of 800. The results
// are also written back to the model.
void PictureRenderer::ComputeFrame() {
  AxisFrameSettings& a = m_.Axis;
  OX = Round(S_ * a.FrameLeftPercent / 100.0);
  FR = Round(S_ * a.FrameRightPercent / 100.0);
  OY = Round(S_ * a.FrameTopPercent / 100.0);
  FB = Round(S_ * a.FrameBottomPercent / 100.0);
  FW = FR - OX;
  FH = FB - OY;
  a.FrameLeftPx = OX;
  a.FrameRightPx = FR;
  a.FrameTopPx = OY;
  a.FrameBottomPx = FB;
  a.InnerLeftPx = OX + M_;
  a.InnerRightPx = FR - M_;
  a.InnerTopPx = OY + M_;
  a.InnerBottomPx = FB - M_;
}

void PictureRenderer::RedrawPicture() {
  m_.Updating = true;
  // Clears Updating on every way out, including the early return below and an exception from a
  // cell that cannot be read.
  struct Lower {
    PictureModel& m;
    ~Lower() { m.Updating = false; }
  } lower{m_};
  if (m_.RedrawBlocked) return;
  PrepareFrame();
  // Drawn a second time because PrepareFrame drew the marks before the bottom picture layer, which
  // may cover them, and before the pen had its frame colour.
  if (m_.Controls.CheckBox12) DrawAxisMarks();
  // The order sets what covers what: shapes lie under lines, and lines under points.
  if (m_.MaxShapeNumber > 0) DrawShapes();
  if (m_.MaxLineNumber + m_.MaxFunctionLineNumber > 0) DrawLines();
  if (m_.PointCount > 0) DrawPoints();
  DrawPlotBitmap();
  // Texts go straight into the picture and may lie outside the frame. Drawn before the plot area
  // was pasted, they could be covered by it.
  if (m_.MaxTextNumber > 0) DrawTexts();
  if (CrosshairShown) {
    QPainter p(&PictureBitmap);
    Plain(p);
    p.setPen(QPen(QColor(255, 223, 187), 1));
    // The mouse position is relative to the same origin as R, so R's corner is subtracted to get
    // bitmap pixels.
    const int x = LastMouseX - R.left(), y = LastMouseY - R.top();
    p.drawLine(x, 0, x, S_);
    p.drawLine(0, y, S_, y);
  }
  if (m_.PictureCount > 0) DrawPictureLayer(true);
}

void PictureRenderer::DrawPlotBitmap() {
  if (PlotBitmap.isNull()) return;
  const int ox = OX, oy = OY;
  if (Mask) {
    // The plot area is transparent in the colour of its lower-left pixel.
    const QRgb key = PlotBitmap.pixel(0, PlotBitmap.height() - 1);
    for (int y = 0; y < PlotBitmap.height(); ++y) {
      // Frame percentages may place part of the plot area outside the picture; direct row access
      // has no clipping of its own, unlike the painter below.
      if (oy + y < 0 || oy + y >= S_) continue;
      const auto* src = reinterpret_cast<const QRgb*>(PlotBitmap.constScanLine(y));
      auto* dst = reinterpret_cast<QRgb*>(PictureBitmap.scanLine(oy + y));
      for (int x = 0; x < PlotBitmap.width(); ++x)
        if (ox + x >= 0 && ox + x < S_ && src[x] != key) dst[ox + x] = src[x];
    }
  } else {
    QPainter p(&PictureBitmap);
    p.drawImage(ox, oy, PlotBitmap);
  }
  // The plot area covers the frame: its lines and marks go over the elements again.
  if (m_.Controls.CheckBox12) {
    // The labels need no redrawing, since they stand outside the frame and the paste does not
    // reach them.
    DrawMarkLines();
    DrawFrameLines();
  }
}

// Must run before the elements are drawn: it creates the empty plot area and lays down the
// backgrounds, the bottom picture layer and the first frame.
void PictureRenderer::PrepareFrame() {
  ComputeFrame();
  // The plot area is the frame, its lines included: elements are clipped at the frame.
  const int pw = FW > 0 ? FW + 1 : 0, ph = FH > 0 ? FH + 1 : 0;
  PlotBitmap = pw > 0 && ph > 0 ? QImage(pw, ph, QImage::Format_RGB32) : QImage();
  if (PictureBitmap.size() != QSize(S_, S_)) PictureBitmap = QImage(S_, S_, QImage::Format_RGB32);
  picturePen_.setWidth(Round(m_.Axis.PenWidth * k_));
  PictureBitmap.fill(ToQColor(m_.Axis.BackgroundColour));
  if (!PlotBitmap.isNull()) PlotBitmap.fill(ToQColor(m_.Axis.InsideColour));
  // Comes before the picture layer because it sets the ranges DX and DY that the layer's positions
  // depend on. Without CheckBox12 the ranges stay as they were.
  if (m_.Controls.CheckBox12) DrawAxisMarks();
  DrawPictureLayer(false);
  picturePen_.setColor(ToQColor(m_.Axis.FrameColour));
  if (m_.Controls.CheckBox12) DrawFrameLines();
}

void PictureRenderer::DrawFrameLines() {
  QPainter p(&PictureBitmap);
  Plain(p);
  p.setPen(picturePen_);
  QPolygon frame;
  // Left and bottom lines first; BoxAxis continues the same stroke up the right side and back
  // along the top.
  frame << QPoint(OX, OY) << QPoint(OX, FB) << QPoint(FR, FB);
  if (m_.Axis.BoxAxis) frame << QPoint(FR, OY) << QPoint(OX, OY);
  p.drawPolyline(frame);
}

void PictureRenderer::DrawAxisMarks() {
  // Repeated here because this method is also handed out as the model's callback and can run
  // without PrepareFrame.
  ComputeFrame();
  DrawMarkLines();
  DrawLabels(true);
  DrawLabels(false);
  // Must follow DrawLabels, which stores the range ends. When an axis has no valid range,
  // DrawLabels returns early and its previous range stays in force.
  DX = xmax - xmin;
  DY = ymax - ymin;
}

void PictureRenderer::DrawMarkLines() {
  const AxisFrameSettings& a = m_.Axis;
  const ComposerControls& c = m_.Controls;
  QPainter p(&PictureBitmap);
  Plain(p);
  p.setPen(picturePen_);
  const int L = M_ / 2;
  // The counts are divisors below, so the lower bounds matter. A count of NX intervals gives NX -
  // 1 marks between the ends.
  const int NX = std::clamp(a.XMarkCount, 1, 20), NY = std::clamp(a.YMarkCount, 1, 20);
  const int nX = std::clamp(a.XInterMarkCount, 2, 10), nY = std::clamp(a.YInterMarkCount, 2, 10);
  const double dx = static_cast<double>(FW) / NX, dy = static_cast<double>(FH) / NY;
  // With MarksInOut a major mark starts L inside the frame and runs 2L outwards, ending L outside.
  // Otherwise it starts on the frame and runs 2L inwards.
  const int cm = a.MarksInOut ? L : 0, s = a.MarksInOut ? -1 : 1;
  const bool box = a.BoxAxis;

  auto xMark = [&](int x, bool major) {
    if (major) {
      if (box) p.drawLine(x, OY + cm, x, OY + cm + 2 * s * L);
      p.drawLine(x, FB - cm, x, FB - cm - 2 * s * L);
    } else {
      p.drawLine(x, FB, x, FB - L);
      if (box) p.drawLine(x, OY, x, OY + L);
    }
  };
  auto yMark = [&](int y, bool major) {
    if (major) {
      p.drawLine(OX + cm, y, OX + cm + 2 * s * L, y);
      if (box) p.drawLine(FR - cm, y, FR - cm - 2 * s * L, y);
    } else {
      p.drawLine(OX, y, OX + L, y);
      if (box) p.drawLine(FR, y, FR - L, y);
    }
  };
  if (c.CheckBox1) {
    // With FW 800, OX 150, 4 major and 5 minor intervals, the minor marks stand at 190, 230, 270
    // and 310 and the first major one at 350. Positions are rounded only at the end, so errors do
    // not add up.
    const double ddx = dx / nX;
    for (int j = 1; j <= nX; ++j) xMark(Round(j * ddx + OX), false);
    for (int i = 1; i <= NX - 1; ++i) {
      xMark(Round(i * dx + OX), true);
      for (int j = 1; j <= nX - 1; ++j) xMark(Round(i * dx + OX + j * ddx), false);
    }
  } else {
    for (int i = 1; i <= NX - 1; ++i) xMark(Round(i * dx + OX), true);
  }
  if (c.CheckBox2) {
    const double ddy = dy / nY;
    // Counted upwards from the bottom line, because values grow upwards while pixel rows grow
    // downwards.
    for (int j = 1; j <= nY - 1; ++j) yMark(Round(FB - j * ddy), false);
    for (int i = 1; i <= NY - 1; ++i) {
      yMark(Round(FB - i * dy), true);
      for (int j = 1; j <= nY - 1; ++j) yMark(Round(FB - i * dy - j * ddy), false);
    }
  } else {
    for (int i = 1; i <= NY - 1; ++i) yMark(Round(FB - i * dy), true);
  }
  // Open axes end either in a major mark or in an arrowhead made of two short strokes.
  if (!box) {
    if (a.LeastMark) {
      p.drawLine(OX + cm, OY, OX + cm + 2 * s * L, OY);
      p.drawLine(FR, FB - cm, FR, FB - cm - 2 * s * L);
    } else {
      p.drawLine(OX, OY, OX - L / 2, OY + 2 * L);
      p.drawLine(OX, OY, OX + L / 2, OY + 2 * L);
      p.drawLine(FR, FB, FR - 2 * L, FB + L / 2);
      p.drawLine(FR, FB, FR - 2 * L, FB - L / 2);
    }
  }
}

void PictureRenderer::DrawLabels(bool xAxis) {
  AxisFrameSettings& a = m_.Axis;
  ComposerControls& c = m_.Controls;
  const double lo = xAxis ? a.XMin : a.YMin, hi = xAxis ? a.XMax : a.YMax;
  // Also stops for NaN or infinite limits, before the stored texts and range are touched.
  if (!(hi - lo > 0) || !std::isfinite(hi - lo)) return;
  std::vector<std::string>& texts = xAxis ? XLabelTexts : YLabelTexts;
  texts.clear();
  const int marks = std::clamp(xAxis ? a.XMarkCount : a.YMarkCount, 1, 20);
  // From 0 to 10 with 5 intervals the labels are 2, 4, 6 and 8; 10 is added only where an open
  // axis has an end mark. The start value gets no label.
  const int n = !a.BoxAxis && a.LeastMark ? marks : marks - 1;
  const double t = (hi - lo) / marks;
  (xAxis ? xmin : ymin) = lo;
  (xAxis ? xmax : ymax) = hi;
  const int digits = xAxis ? a.XDigits : a.YDigits;
  std::vector<double> values;
  for (int i = 1; i <= n; ++i) values.push_back(i * t + lo);
  // A reference to the control itself: once the labels need exponents, the box is set for the
  // whole axis and nothing here clears it.
  bool& exponent = xAxis ? c.CheckBox5 : c.CheckBox6;
  if (AxisLabelsNeedExponent(values, digits)) exponent = true;

  QPainter p(&PictureBitmap);
  Plain(p);
  // Size round(AxisFontSize * k) points at 96 pixels per inch.
  QFont font(QString::fromStdString(a.AxisFontName));
  // The scaled size is rounded to whole points before it becomes pixels: 10 points at scale 1.5
  // give 15 points, which are 20 pixels. Qt requires at least 1.
  font.setPixelSize(std::max(1, Round(Round(a.AxisFontSize * k_) * 96 / 72.0)));
  font.setBold(a.AxisFontStyle == 1);
  font.setItalic(a.AxisFontStyle == 2);
  p.setFont(font);
  p.setPen(ToQColor(a.AxisFontColour));
  const QColor background = ToQColor(a.BackgroundColour);
  const QFontMetrics fm(font);
  const int L = M_ / 2, cOff = a.MarksInOut ? L : 0;
  const double step = static_cast<double>(xAxis ? FW : FH) / marks;
  int th = fm.height();
  for (int i = 1; i <= n; ++i) {
    double v = values[static_cast<std::size_t>(i - 1)];
    // The mark stays in place and its text is mirrored: on an axis from 0 to 10 the mark at 2
    // reads 8.
    if (xAxis && a.XAxisReversed) v = xmin + xmax - v;
    texts.push_back(FormatAxisLabel(v, digits, exponent));
    const QString text = QString::fromStdString(texts.back());
    const int tw = fm.horizontalAdvance(text);
    th = fm.height();
    int x, y;
    if (xAxis) {
      x = Round(i * step + OX - tw / 2);
      // This is the bottom of the cell. With a text height of 16 the cell begins 8 pixels below
      // the frame or the outward marks.
      y = FB + cOff + (3 * th) / 2;
    } else {
      // Right-aligned, half a text height left of the frame or the outward marks, whatever the
      // text's width.
      x = OX - cOff - th / 2 - tw;
      y = Round(FB - i * step + th / 2);
    }
    p.save();
    p.translate(x, y);
    DrawCell(p, text, background);
    p.restore();
  }
  if (xAxis) {
    // Kept for DrawRichText, which moves nearby texts onto the baseline of these labels.
    LabelFontHeight = fm.height();
    XLabelBaseline = FB + cOff + (3 * th) / 2;
  }
}

void PictureRenderer::DrawPictureLayer(bool top) {
  if (m_.PictureCount <= 0) return;
  const PictureGeometry g = Geometry();
  if (!(g.DX > 0) || !(g.DY > 0) || g.FW <= 0 || g.FH <= 0) return;
  // A layer with a position or a size that gives no pixel is not drawn.
  bool any = false;
  const TextGrid& list = m_.PictureList;
  for (int r = 1; r < list.RowCount(); ++r) {
    const auto x = TryTextToFloat(list.Cell(2, r)), y = TryTextToFloat(list.Cell(3, r));
    if (x && y && !FrameMap(*x, *y)) return;
    for (int col : {5, 6})
      if (const auto v = TryTextToFloat(list.Cell(col, r)); v && !ToPixel(*v / DX * FW)) return;
    any = any || list.Cell(4, r) == (top ? "Horni" : "Dolni");
  }
  if (!any) return;
  // The layer routine works on Image24, so the bitmaps are converted before the call and written
  // back afterwards.
  Image24 picture = ToImage24(PictureBitmap);
  if (top && Mask) {
    // Source erase: the layer's pixels AND NOT the picture's. A pixel the layer wrote is the
    // same whether drawn on black or on white.
    Image24 onBlack(S_, S_, Rgb{0, 0, 0}), onWhite(S_, S_, Rgb{255, 255, 255});
    // The qualifier selects the free function; the unqualified name would find this member.
    zx::DrawPictureLayer(m_, g, true, onBlack, nullptr);
    zx::DrawPictureLayer(m_, g, true, onWhite, nullptr);
    for (int y = 0; y < S_; ++y)
      for (int x = 0; x < S_; ++x) {
        const Rgb b = onBlack.Pixel(x, y);
        // A difference between the two backgrounds means that the layer did not write this pixel,
        // so the picture keeps it.
        if (!(b == onWhite.Pixel(x, y))) continue;
        const Rgb d = picture.Pixel(x, y);
        // A white layer pixel turns a white picture pixel black and leaves a black one white.
        picture.SetPixel(x, y, {static_cast<std::uint8_t>(b.r & ~d.r),
                                static_cast<std::uint8_t>(b.g & ~d.g),
                                static_cast<std::uint8_t>(b.b & ~d.b)});
      }
    FromImage24(picture, PictureBitmap);
    return;
  }
  // The bottom layer is also drawn into the plot area, which would otherwise cover it when pasted.
  // The top layer comes after the paste and needs the picture alone.
  Image24 plot = top || PlotBitmap.isNull() ? Image24() : ToImage24(PlotBitmap);
  zx::DrawPictureLayer(m_, g, top, picture, plot.Empty() ? nullptr : &plot);
  FromImage24(picture, PictureBitmap);
  if (!plot.Empty()) FromImage24(plot, PlotBitmap);
}

void PictureRenderer::DrawShapes() {
  if (PlotBitmap.isNull()) return;
  const TextGrid& t = m_.ShapeTable;
  QPainter p(&PlotBitmap);
  Plain(p);
  // A shape is a head row followed directly by its vertex rows, which carry the same number in
  // column 1. A number without a complete head row is skipped.
  for (int s = 1; s <= m_.MaxShapeNumber; ++s) {
    const std::string key = std::to_string(s);
    int head = 0;
    for (int r = 1; r < t.RowCount() && head == 0; ++r)
      if (t.Cell(1, r) == key && Filled(t, r, {2, 3, 4, 5, 8, 9, 10})) head = r;
    if (head == 0) continue;
    SetBrushStyle(plotBrush_, Int(t, 5, head));
    // 1 to 8 select a palette colour, larger values are colours themselves, and 0 or less keeps
    // the brush's last colour.
    const int colour = Int(t, 4, head);
    if (colour >= 1 && colour <= 8)
      plotBrush_.setColor(*PaletteColour(colour));
    else if (colour > 8)
      plotBrush_.setColor(ToQColor(colour));
    plotPen_.setWidth(Round(Num(t, 10, head) * k_));
    plotPen_.setColor(t.Cell(9, head) == "2" ? QColor(Qt::black) : plotBrush_.color());
    const auto centre = PlotMap(Num(t, 2, head), Num(t, 3, head));
    std::vector<QPoint> v;
    int last = head;
    bool mapped = centre.has_value();
    for (int r = head + 1; r < t.RowCount() && t.Cell(1, r) == key; ++r) {
      // Rows without coordinates still count as the last row, whose column 8 selects the kind of
      // shape further down.
      last = r;
      if (t.Empty(6, r) || t.Empty(7, r)) continue;
      // Offsets from the centre, scaled but not flipped: a positive value in column 7 lies below
      // the centre.
      const auto vx = ToPixel(Num(t, 6, r) / DX * FW), vy = ToPixel(Num(t, 7, r) / DY * FH);
      if (!vx || !vy || !centre) {
        mapped = false;
        continue;
      }
      v.emplace_back(*vx + centre->x(), *vy + centre->y());
    }
    // One vertex without a pixel drops the whole shape, since the outline would be distorted
    // without it.
    if (!mapped || !(DX > 0) || !(DY > 0)) continue;
    p.setPen(plotPen_);
    p.setBrush(plotBrush_);
    const std::size_t m = v.size();
    // Two points are opposite corners of an ellipse's box. From three on it is a polygon, unless
    // the kind asks for a pie or chord: then the first two give the box and the next two the start
    // and end rays.
    if (m == 2) {
      p.drawEllipse(QRect(v[0], v[1]).normalized());
    } else if (m >= 3) {
      const std::string_view kind = t.Cell(8, last);
      if (kind == "1" || kind == "2") {
        if (m < 4) continue;  // no end ray
        const QRectF box = QRectF(QPointF(v[0]), QPointF(v[1])).normalized();
        const QPointF mid = box.center();
        auto angle = [&](QPoint q) {
          // The sign of y is turned so that angles grow counter-clockwise, as Qt's arc functions
          // expect.
          return std::atan2(-(q.y() - mid.y()), q.x() - mid.x()) * 180 / std::numbers::pi;
        };
        const double a0 = angle(v[2]);
        // The arc runs counter-clockwise from the first ray: from 90 to 0 degrees the difference
        // of -90 becomes 270. Equal rays give a full turn.
        double span = angle(v[3]) - a0;
        while (span <= 0) span += 360;
        // Qt takes arc angles in sixteenths of a degree, so 270 degrees become 4320.
        const int a16 = Round(a0 * 16), s16 = Round(span * 16);
        if (kind == "1")
          p.drawPie(box, a16, s16);
        else
          p.drawChord(box, a16, s16);
      } else {
        p.drawPolygon(v.data(), static_cast<int>(m));
      }
    }
  }
  // The brush outlives this call; without the reset the last shape's pattern and colour would
  // carry over.
  plotBrush_.setStyle(Qt::SolidPattern);
  plotBrush_.setColor(ToQColor(m_.Axis.DefaultBrushColour));
}

void PictureRenderer::DrawLines() {
  if (PlotBitmap.isNull()) return;
  const TextGrid& t = m_.LineTable;
  QPainter p(&PlotBitmap);
  Plain(p);
  p.setBrush(Qt::NoBrush);
  std::vector<QPoint> list;
  list.reserve(kPointListSize);
  bool unmappable = false;
  // Notes a point without a pixel even when the list is full, so the caller can reject the whole
  // line.
  auto append = [&](std::optional<QPoint> q) {
    if (!q) unmappable = true;
    if (q && list.size() < kPointListSize) list.push_back(*q);
  };
  auto drawBezier = [&]() {
    // A chain of cubic pieces needs 3m + 1 points. Of 8 points 7 are used for two pieces, and the
    // surplus one is left out.
    const std::size_t usable = list.empty() ? 0 : (list.size() - 1) / 3 * 3 + 1;
    if (usable < 4) return;
    QPainterPath path(list[0]);
    for (std::size_t i = 1; i + 2 < usable; i += 3) path.cubicTo(list[i], list[i + 1], list[i + 2]);
    p.strokePath(path, plotPen_);
  };
  const bool rev = m_.Axis.XAxisReversed;
  std::vector<double> sx, sy;
  // Each line searches the whole table, so its rows need not be adjacent. Pen settings and type
  // are overwritten row by row, and the last matching row decides how the line is drawn.
  for (int q = 1; q <= m_.MaxLineNumber; ++q) {
    list.clear();
    unmappable = false;
    int n = 0;
    sx.assign(static_cast<std::size_t>(t.RowCount()) + 1, 0.0);
    sy.assign(sx.size(), 0.0);
    int firstClosed = 0, lastBezier = 1, lastType = 0;
    std::size_t bezierAppended = 0;
    for (int r = 1; r < t.RowCount(); ++r) {
      if (!Filled(t, r, {1, 2, 3, 8, 9, 10, 11})) continue;
      if (Int(t, 1, r) != q) continue;
      plotPen_.setWidth(Round(Num(t, 11, r) * k_));
      SetPenStyle(plotPen_, Int(t, 8, r));
      if (auto colour = PaletteColour(Int(t, 9, r))) plotPen_.setColor(*colour);
      lastType = Int(t, 10, r);
      const double x = Num(t, 2, r), y = Num(t, 3, r);
      const bool handles = Filled(t, r, {4, 5, 6, 7});
      switch (lastType) {
        case 1:
          append(PlotMap(x, y, rev));
          break;
        case 2: {
          lastBezier = r;
          const std::size_t before = list.size();
          if (handles) {
            append(PlotMap(x, y, rev));
            append(PlotMap(Num(t, 4, r), Num(t, 5, r), rev));
            append(PlotMap(Num(t, 6, r), Num(t, 7, r), rev));
          } else if (r + 1 < t.RowCount() && Filled(t, r + 1, {2, 3})) {
            // Without handles the control points divide the straight way to the next row in
            // thirds: from (0, 0) to (30, 60) they are (10, 20) and (20, 40).
            const auto a = PlotMap(x, y, rev);
            const auto b = PlotMap(Num(t, 2, r + 1), Num(t, 3, r + 1), rev);
            if (a && b) {
              const QPoint d(Round((b->x() - a->x()) / 3.0), Round((b->y() - a->y()) / 3.0));
              append(*a);
              append(*a + d);
              append(*a + 2 * d);
            } else {
              unmappable = true;
            }
          }
          // Remembered because the last row of an open curve serves as its end point alone; what
          // it added here is removed before drawing.
          bezierAppended = list.size() - before;
          break;
        }
        case 3:
          ++n;
          // Spline points stay in data units, since sorting and fitting happen before they are
          // mapped. That is why a missing pixel does not reject this type below.
          sx[static_cast<std::size_t>(n)] = x;
          sy[static_cast<std::size_t>(n)] = y;
          break;
        case 4:
          if (!handles) break;
          // The first row with handles is repeated at the end to close the curve.
          if (firstClosed == 0) firstClosed = r;
          append(PlotMap(x, y, rev));
          append(PlotMap(Num(t, 4, r), Num(t, 5, r), rev));
          append(PlotMap(Num(t, 6, r), Num(t, 7, r), rev));
          break;
        default:
          break;
      }
    }
    if (unmappable && lastType != 3) continue;  // a line with a point that has no pixel
    switch (lastType) {
      case 1:
        p.setPen(plotPen_);
        if (list.size() >= 2) p.drawPolyline(list.data(), static_cast<int>(list.size()));
        break;
      case 2:
        // Three rows with handles have added 9 points. Removing the last 3 and adding the end
        // point leaves 7, enough for two pieces.
        list.resize(list.size() - std::min(bezierAppended, list.size()));
        append(PlotMap(Num(t, 2, lastBezier), Num(t, 3, lastBezier), rev));
        drawBezier();
        break;
      case 3:
        // A bitmap accepts one active painter at a time, and DrawSplineLine opens its own. Ending
        // the painter loses its settings, hence the set-up again afterwards.
        p.end();
        DrawSplineLine(sx, sy, n);
        p.begin(&PlotBitmap);
        Plain(p);
        p.setBrush(Qt::NoBrush);
        break;
      case 4:
        if (firstClosed == 0) break;
        append(PlotMap(Num(t, 2, firstClosed), Num(t, 3, firstClosed), rev));
        drawBezier();
        break;
      default:
        break;
    }
  }
  // Formula curves: blocks of 100000 rows, never reversed.
  const TextGrid& f = m_.FunctionLineTable;
  for (int q = 1; q <= m_.MaxFunctionLineNumber; ++q) {
    // The blocks have fixed positions: curve q begins right after the q - 1 full blocks before it,
    // even if those are partly empty.
    const int first = (q - 1) * kFunctionCurveRows + 1;
    const int last = std::min(q * kFunctionCurveRows, f.RowCount() - 1);
    // The curve's pen comes from the first row of its block; if that is incomplete, the previous
    // pen settings stay.
    if (Filled(f, first, {8, 9, 11})) {
      plotPen_.setWidth(Round(Num(f, 11, first) * k_));
      SetPenStyle(plotPen_, Int(f, 8, first));
      if (auto colour = PaletteColour(Int(f, 9, first))) plotPen_.setColor(*colour);
    }
    list.clear();
    for (int r = first; r <= last; ++r) {
      if (!Filled(f, r, {1, 2, 3})) continue;
      // Unlike table lines, a curve loses just the points without a pixel, and their neighbours
      // are joined.
      if (auto pt = PlotMap(Num(f, 2, r), Num(f, 3, r))) list.push_back(*pt);
    }
    p.setPen(plotPen_);
    if (list.size() >= 2) p.drawPolyline(list.data(), static_cast<int>(list.size()));
  }
}

// Rearranges x and y in place, so the caller's arrays are changed; n is the local count after
// merging. SplineSetup needs strictly increasing abscissas, which the sorting and merging prepare.
void PictureRenderer::DrawSplineLine(std::vector<double>& x, std::vector<double>& y, int n) {
  // Sort by x (1-based), then merge neighbours closer than 1 % of |x|.
  if (n >= 1) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 1; i <= n; ++i) pts.emplace_back(x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)]);
    std::sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 1; i <= n; ++i) {
      x[static_cast<std::size_t>(i)] = pts[static_cast<std::size_t>(i - 1)].first;
      y[static_cast<std::size_t>(i)] = pts[static_cast<std::size_t>(i - 1)].second;
    }
    int stored = 0;
    double gx = x[1], gy = y[1];
    int count = 1;
    for (int j = 1; j <= n - 1; ++j) {
      const double next = x[static_cast<std::size_t>(j + 1)];
      // Neighbours are compared, not group means. For 100, 100.5 and 102 the first two merge into
      // 100.25, because 0.5 is within 1 % of 100.5, while 102 starts a new group.
      if (next - x[static_cast<std::size_t>(j)] > std::fabs(next) / 100) {
        ++stored;
        // stored does not pass j, so this overwrites elements that have already been read.
        x[static_cast<std::size_t>(stored)] = gx / count;
        y[static_cast<std::size_t>(stored)] = gy / count;
        gx = next;
        gy = y[static_cast<std::size_t>(j + 1)];
        count = 1;
      } else {
        gx += next;
        gy += y[static_cast<std::size_t>(j + 1)];
        ++count;
      }
    }
    const double xn = x[static_cast<std::size_t>(n)], yn = y[static_cast<std::size_t>(n)];
    // The last group is not averaged: its final point is stored, provided it is far enough from
    // the last stored mean. If everything merged, one point remains and the set-up reports error
    // 1.
    if (stored == 0 || xn - x[static_cast<std::size_t>(stored)] > std::fabs(xn) / 100) {
      ++stored;
      x[static_cast<std::size_t>(stored)] = xn;
      y[static_cast<std::size_t>(stored)] = yn;
    }
    n = stored;
  }
  std::vector<double> c(x.size() + 1, 0.0);
  std::uint8_t error = 0;
  // Both ends are clamped to slope 0, so the curve starts and finishes level.
  SplineSetup(n, x.data(), y.data(), 1, 0.0, 1, 0.0, c.data(), error);
  if (error > 0) {
    ShowError("Error in calculation of Splines No " + std::to_string(error));
    return;
  }
  const SplineEvaluator spline(n, x.data(), y.data(), c.data());
  // Needed besides the set-up's check, because the evaluator also limits the number of points.
  if (spline.Error() > 0) {
    ShowError("Error in calculation of Splines No " + std::to_string(spline.Error()));
    return;
  }
  // Samples start at x[1], and the last one lies one step before x[n].
  const double h = (x[static_cast<std::size_t>(n)] - x[1]) / kPointListSize;
  std::vector<QPoint> list;
  list.reserve(kPointListSize);
  double X = x[1];
  for (int j = 0; j < kPointListSize; ++j, X += h)
    if (auto pt = PlotMap(X, spline.Value(X))) list.push_back(*pt);
  QPainter p(&PlotBitmap);
  Plain(p);
  p.setPen(plotPen_);
  if (list.size() >= 2) p.drawPolyline(list.data(), static_cast<int>(list.size()));
}

void PictureRenderer::DrawPoints() {
  if (PlotBitmap.isNull()) return;
  const TextGrid& t = m_.PointTable;
  QPainter p(&PlotBitmap);
  Plain(p);
  // The lines drawn before may have left a dashed pen.
  plotPen_.setStyle(Qt::SolidLine);
  bool outOfRange = false;
  for (int r = 1; r < t.RowCount(); ++r) {
    if (!Filled(t, r, {1, 2, 3, 4, 5, 6})) continue;
    const auto at = PlotMap(Num(t, 1, r), Num(t, 2, r));
    const int rad = Round(Num(t, 4, r) * k_);
    plotPen_.setWidth(Round(Num(t, 6, r) * k_));
    if (auto colour = PaletteColour(Int(t, 5, r))) plotPen_.setColor(*colour);
    const int type = Int(t, 3, r);
    // Such a point cannot be drawn. One that has a pixel outside the plot area is also reported,
    // but still drawn, so that a marker reaching over the edge shows in part.
    if (!at) {
      outOfRange = true;
      continue;
    }
    const QPoint P = *at;
    if (P.x() < 0 || P.y() < 0 || P.x() > PlotBitmap.width() || P.y() > PlotBitmap.height())
      outOfRange = true;
    const QColor colour = plotPen_.color();
    p.setPen(plotPen_);
    const QRect box(QPoint(P.x() - rad, P.y() - rad), QPoint(P.x() + rad, P.y() + rad));
    // An equilateral triangle with side 2 * rad centred on the point: for rad 10 the base lies 6
    // pixels below it and the tip 12 above.
    const QPolygon triangle({QPoint(P.x() + rad, Round(P.y() + 0.57735 * rad)),
                             QPoint(P.x() - rad, Round(P.y() + 0.57735 * rad)),
                             QPoint(P.x(), Round(P.y() - 1.1547 * rad))});
    // Even types are filled with the pen's colour, and their odd partners are white inside. Type 7
    // is a cross and ignores the brush.
    const bool filled = type == 2 || type == 4 || type == 6;
    p.setBrush(filled ? colour : QColor(Qt::white));
    switch (type) {
      case 1:
      case 2:
        p.drawEllipse(box);
        break;
      case 3:
      case 4:
        p.drawRect(box);
        break;
      case 5:
      case 6:
        p.drawPolygon(triangle);
        break;
      case 7:
        p.drawLine(P.x() - rad + 1, P.y() - rad + 1, P.x() + rad, P.y() + rad);
        p.drawLine(P.x() + rad - 1, P.y() - rad + 1, P.x() - rad, P.y() + rad);
        break;
      default:
        break;
    }
  }
  plotBrush_.setColor(ToQColor(m_.Axis.DefaultBrushColour));
  // Ends painting before the message, so the handler runs without an active painter on PlotBitmap.
  p.end();
  if (!outOfRange) return;
  // One report for the whole table, however many points are outside; the handler, when set,
  // replaces the message box.
  if (PointsOutOfRange)
    PointsOutOfRange();
  else
    ShowError(kPointsOutOfRange);
}

void PictureRenderer::DrawTexts() {
  const TextGrid& t = m_.TextTable;
  for (int r = 1; r <= m_.MaxTextNumber && r < t.RowCount(); ++r)
    if (Filled(t, r, {2, 3, 4, 5})) DrawRichText(r);
}

// Places the text character by character. Layout 1 is level, 5 is slanted by the angle in column
// 6, and the others run around a circle with that radius.
void PictureRenderer::DrawRichText(int row) {
  const TextGrid& t = m_.TextTable;
  const RichText text = ReadRtf(t.Cell(4, row));
  const int N = static_cast<int>(text.Length());
  const int layout = Int(t, 5, row);
  if (t.Empty(6, row) && layout > 1) return;
  if (N == 0 || layout < 1 || layout > 8) return;
  const double x = Num(t, 2, row), y = Num(t, 3, row);
  const double param = layout > 1 ? Num(t, 6, row) : 0.0;
  const double pi = std::numbers::pi;
  double delta = 0;
  // Placement starts at the left of the circle. Layouts 2 and 6 go over the top to the right, 3
  // and 7 below: five characters stand 45 degrees apart. A single character gets no step, which
  // avoids dividing by zero.
  if (layout == 2 || layout == 6) delta = N > 1 ? -pi / (N - 1) : 0;
  if (layout == 3 || layout == 7) delta = N > 1 ? pi / (N - 1) : 0;
  // A full circle divides by N, so the last character does not land on the first: eight characters
  // stand 45 degrees apart.
  if (layout == 4 || layout == 8) delta = -2 * pi / N;
  const std::string plain = text.PlainText();
  const QColor background = ToQColor(m_.Axis.BackgroundColour);
  QPainter p(&PictureBitmap);
  Plain(p);
  double advance = 0;
  for (int i = 0; i < N; ++i) {
    const RichCharFormat& f = text.FormatAt(static_cast<std::size_t>(i));
    QFont font(FromCp1250(f.fontName.empty() ? std::string("Arial") : f.fontName));
    // 24 half points are 12 points, which make 16 pixels at 96 per inch. The text percentage and
    // the drawing scale are applied afterwards.
    const int hi = Round(f.sizeHalfPoints / 2.0 * 96 / 72);
    font.setPixelSize(std::max(1, Round(hi * m_.TextSizePercent * k_ / 100)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    p.setFont(font);
    p.setPen(ToQColor(f.colour));
    const double lift = (f.offsetTwips / 12) * k_;
    // Code page 1250 uses one byte per character, so a single byte can be converted on its own.
    const QString ch = FromCp1250(std::string_view(plain).substr(static_cast<std::size_t>(i), 1));
    const QFontMetrics fm(font);
    const double tw = fm.horizontalAdvance(ch), th = fm.height();
    const double phi = pi + i * delta;
    std::optional<int> ox, oy;
    double escapement = 0;  // tenths of a degree, counter-clockwise
    if (layout == 1 || layout == 5) {
      const auto a = FrameMap(x, y);
      if (!a) return;
      int ay = a->y();
      if (layout == 1) {
        const int h = LabelFontHeight;
        // A level text placed one to two label heights below the frame moves to the axis labels'
        // baseline, so an axis title lines up with them. With FB 700 and height 16 this concerns
        // rows 716 to 732.
        if (FB + h <= ay && ay <= FB + 2 * h) ay = XLabelBaseline;
        ox = ToPixel(a->x() + advance);
        oy = ToPixel(ay - static_cast<double>(Round(lift)));
      } else {
        const double alpha = param * pi / 180;
        escapement = Round(10 * param);
        // Follows the slanted baseline by the width of the characters so far; y decreases because
        // pixel rows grow downwards.
        ox = ToPixel(a->x() + std::cos(alpha) * advance);
        oy = ToPixel(ay - std::sin(alpha) * advance - lift);
      }
      // Comes before the pixel test below, so a character that is not drawn still takes up its
      // width.
      advance += tw;
    } else {
      if (!(DX > 0) || !(DY > 0) || FW <= 0 || FH <= 0) return;
      // Adjusts the radius by part of the text height converted to data units: a height of 16 with
      // DX 10 and FW 800 takes off 0.05, while layout 7 adds a third of the height.
      const double K = layout == 7 ? param + (th / 3) * DX / FW : param - (th / 4) * DX / FW;
      // DY / DX cancels the different axis scales, so the path is round on screen when FW equals
      // FH.
      const double cx = x + std::cos(phi) * K, cy = y + std::sin(phi) * K * DY / DX;
      const double px = (cx - xmin) / DX * FW + OX, py = (1 - (cy - ymin) / DY) * FH + OY;
      if (layout <= 4) {
        // Layouts 2 to 4 keep the characters upright and centre them on the path point.
        ox = ToPixel(px - tw / 2);
        const auto base = ToPixel(py + th / 3);
        if (base) oy = *base - Round(lift);
      } else if (layout == 7) {
        // Layout 7 turns the characters' feet outwards: at the bottom of the circle phi is 270
        // degrees and the result is a full turn, so they stand upright there. Half the width is
        // then moved along the tangent to centre the character.
        escapement = Round(phi * 1800 / pi + 900);
        ox = ToPixel(px + std::sin(phi) * tw / 2);
        const auto base = ToPixel(py + std::cos(phi) * tw / 2);
        if (base) oy = *base - Round(lift);
      } else {
        // The feet point to the centre here: at the top, phi = 90 degrees gives 0, and at the left
        // the character is turned by 90 degrees.
        escapement = Round(phi * 1800 / pi - 900);
        ox = ToPixel(px - std::sin(phi) * tw / 2);
        const auto base = ToPixel(py - std::cos(phi) * tw / 2);
        if (base) oy = *base - Round(lift);
      }
    }
    if (!ox || !oy) continue;
    p.save();
    p.translate(*ox, *oy);
    // QPainter turns clockwise for positive angles, hence the minus. As the origin was moved
    // first, the cell turns about its bottom-left corner.
    if (escapement != 0) p.rotate(-escapement / 10);
    DrawCell(p, ch, background);
    p.restore();
  }
}

}  // namespace zx
