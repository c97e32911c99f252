/*
 * Turns drawing calls into a list that can be inspected afterwards. The setters only change the
 * current pen, brush and font; each drawing call goes through Add, which appends an Op holding a
 * copy of the pen and brush state at that moment. The list therefore keeps the drawing order, and
 * a later colour change does not alter earlier entries.
 */
#pragma once
// A canvas that records every operation, for tests and benchmarks. Texts measure 6 pixels a
// character and 10 pixels high.
#include <string>
#include <vector>

#include "plots/PlotCanvas.h"

namespace zx {

class RecordingCanvas : public IPlotCanvas {
 public:
  enum class Kind { Line, Polyline, Rectangle, Ellipse, Text, Fill };
  struct Op {
    Kind kind;
    // Two entries for a line, rectangle or ellipse, one for a text, none for a fill.
    std::vector<PixelPoint> points;  // the corners or the points
    std::string text;
    Rgb pen, brush;
    bool brushClear = false;
    PenStyle style = PenStyle::Solid;
    PenMode mode = PenMode::Copy;
  };

  RecordingCanvas(int width, int height) : width_(width), height_(height) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // Default arguments follow the static type: a call through IPlotCanvas may leave out style and
  // mode, a call on a RecordingCanvas must give them.
  void SetPen(Rgb colour, PenStyle style, PenMode mode) override {
    pen_ = colour;
    style_ = style;
    mode_ = mode;
  }
  void SetBrush(Rgb colour, bool clear) override {
    brush_ = colour;
    clear_ = clear;
  }
  void SetFontSize(int points) override { font_ = points; }
  int FontSize() const override { return font_; }
  void Line(int x1, int y1, int x2, int y2) override { Add(Kind::Line, {{x1, y1}, {x2, y2}}); }
  void Polyline(const std::vector<PixelPoint>& points) override { Add(Kind::Polyline, points); }
  void Rectangle(int x1, int y1, int x2, int y2) override { Add(Kind::Rectangle, {{x1, y1}, {x2, y2}}); }
  void Ellipse(int x1, int y1, int x2, int y2) override { Add(Kind::Ellipse, {{x1, y1}, {x2, y2}}); }
  void Text(int x, int y, const std::string& text) override {
    Add(Kind::Text, {{x, y}});
    ops.back().text = text;
  }
  int TextWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
  int TextHeight(const std::string&) override { return 10; }
  void Fill(Rgb colour) override {
    Add(Kind::Fill, {});
    // Only the recorded entry gets the fill colour; brush_ stays as it was for the shapes that
    // follow.
    ops.back().brush = colour;
  }

  std::vector<Op> Of(Kind kind) const {
    std::vector<Op> out;
    for (const Op& op : ops)
      if (op.kind == kind) out.push_back(op);
    return out;
  }

  std::vector<Op> ops;

 private:
  void Add(Kind kind, std::vector<PixelPoint> points) {
    ops.push_back({kind, std::move(points), {}, pen_, brush_, clear_, style_, mode_});
  }
  int width_, height_;
  Rgb pen_{}, brush_{255, 255, 255};
  bool clear_ = false;
  PenStyle style_ = PenStyle::Solid;
  PenMode mode_ = PenMode::Copy;
  int font_ = 8;
};

}  // namespace zx
