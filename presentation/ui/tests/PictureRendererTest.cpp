// The picture drawing on its own: geometry, marks and labels, every element kind, and the
// positions and ranges that give no pixel.
#include <QFontMetrics>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/RichText.h"
#include "platform/ScriptedMessages.h"
#include "presentationui/PictureRenderer.h"

namespace zx {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF,
               kLime = 0xFF00FF00, kYellow = 0xFFFFFF00, kFuchsia = 0xFFFF00FF,
               kAqua = 0xFF00FFFF;

void SetRow(TextGrid& grid, int row, std::initializer_list<std::pair<int, const char*>> cells) {
  for (const auto& [col, text] : cells) grid.SetCell(col, row, text);
}

// Black stands for every dark pixel: letters may be drawn with grey edges.
bool Matches(QRgb pixel, QRgb colour) {
  if (colour != kBlack) return pixel == colour;
  return qGray(pixel) < 128 && std::abs(qRed(pixel) - qGreen(pixel)) < 40 &&
         std::abs(qGreen(pixel) - qBlue(pixel)) < 40;
}

// A model with every default, the axis frame at 12 .. 88 % and axes from 0 to 10.
struct Fixture {
  PictureModel model;
  PictureRenderer renderer{model};
  ScriptedMessages messages;

  explicit Fixture(int side = 552) {
    ResetPicture(model);
    model.RedrawBlocked = model.Updating = false;
    model.Axis.PenWidth = 1;
    renderer.SetSide(side, side / 552.0);
  }
  QRgb At(int x, int y) const { return renderer.PictureBitmap.pixel(x, y); }
  QRgb AtAxis(double x, double y) const {
    const auto p = renderer.FrameMap(x, y);
    return p ? At(p->x(), p->y()) : 0;
  }
  // Pixels of `colour` in the square of half side r round the frame mapping of (x, y).
  int CountNear(double x, double y, int r, QRgb colour) const {
    const auto p = renderer.FrameMap(x, y);
    int n = 0;
    for (int v = p->y() - r; v <= p->y() + r; ++v)
      for (int u = p->x() - r; u <= p->x() + r; ++u)
        if (renderer.PictureBitmap.valid(u, v) && Matches(At(u, v), colour)) ++n;
    return n;
  }
  void Save(const char* name) const {
    renderer.PictureBitmap.save(QString::fromUtf8(ZX_TEST_TMP "/") + name + ".png");
  }
};

std::string Rtf(const char* text, int halfPoints = 24, int offset = 0) {
  RichText t;
  RichCharFormat f;
  f.fontName = "Arial";
  f.sizeHalfPoints = halfPoints;
  f.offsetTwips = offset;
  t.Append(f, text);
  return WriteRtf(t);
}

TEST(PictureRenderer, PictureRectForA768PixelScreen) {
  struct Case {
    int height, side, left, top, right, bottom;
  };
  const Case cases[] = {{768, 552, 438, 20, 990, 572}, {600, 432, 342, 16, 774, 448},
                        {1024, 737, 583, 27, 1320, 764}};
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenSideFor(c.height), c.side);
    const QRect r = PictureRectFor(c.height);
    EXPECT_EQ(r.left(), c.left);
    EXPECT_EQ(r.top(), c.top);
    EXPECT_EQ(r.right(), c.right);
    EXPECT_EQ(r.bottom(), c.bottom);
  }
  // The final drawing at 2244 pixels from a 552-pixel screen side.
  PictureModel model;
  PictureRenderer renderer(model);
  renderer.SetSide(2244, 2244.0 / 552);
  EXPECT_EQ(renderer.Margin(), 72);
  EXPECT_DOUBLE_EQ(renderer.DrawScale(), 2244.0 / 552);
  // A side that no bitmap can have gives the smallest one.
  for (int side : {0, -5, 1 << 30}) {
    renderer.SetSide(side, 1.0);
    EXPECT_EQ(renderer.PictureBitmap.width(), 1) << side;
  }
}

// Marks and labels for NX = 1 and 4 under every frame form.
TEST(PictureRenderer, MarksAndLabelsUnderEveryFrameForm) {
  for (int nx : {1, 4})
    for (bool box : {true, false})
      for (bool inOut : {false, true})
        for (bool least : {false, true}) {
          Fixture f;
          AxisFrameSettings& a = f.model.Axis;
          a.XMarkCount = a.YMarkCount = nx;
          a.XMax = a.YMax = 4;
          a.XDigits = a.YDigits = 1;
          a.BoxAxis = box;
          a.MarksInOut = inOut;
          a.LeastMark = least;
          f.renderer.RedrawPicture();
          const std::string where = "NX " + std::to_string(nx) + " box " + std::to_string(box) +
                                    " inOut " + std::to_string(inOut) + " least " +
                                    std::to_string(least);
          const int OX = 66, OY = 66, FR = 486, FB = 486, L = 8;
          ASSERT_EQ(f.renderer.OX, OX);
          ASSERT_EQ(f.renderer.FB, FB);
          const double dx = 420.0 / nx;
          // Major marks inside the frame: bottom always, top with the box.
          for (int i = 1; i < nx; ++i) {
            const int x = static_cast<int>(std::nearbyint(i * dx + OX));
            EXPECT_EQ(f.At(x, inOut ? FB + L / 2 : FB - L), kBlack) << where;
            EXPECT_EQ(f.At(x, FB - 3 * L), kWhite) << where;
            EXPECT_EQ(f.At(x, OY + L), box ? kBlack : kWhite) << where;
          }
          // Axis ends without the box: a mark or an arrowhead.
          if (!box) {
            EXPECT_EQ(f.At(FR, FB - L / 2), least ? kBlack : kWhite) << where;
            EXPECT_EQ(f.At(FR - L, FB + L / 4) == kBlack, !least) << where;
            EXPECT_EQ(f.At(OX - L / 4, OY + L) == kBlack, !least) << where;
          }
          std::vector<std::string> labels;
          const int n = !box && least ? nx : nx - 1;
          for (int i = 1; i <= n; ++i) labels.push_back(std::to_string(i * 4 / nx));
          EXPECT_EQ(f.renderer.XLabelTexts, labels) << where;
          EXPECT_EQ(f.renderer.YLabelTexts, labels) << where;
          // Each label stands in the band under its mark, moved down by L with crossing marks.
          for (int i = 1; i <= nx; ++i) {
            const int x = static_cast<int>(std::nearbyint(i * dx + OX));
            int dark = 0;
            for (int y = FB + (inOut ? L : 0) + 2; y < f.renderer.XLabelBaseline; ++y)
              for (int u = x - 4; u <= x + 4; ++u) dark += Matches(f.At(u, y), kBlack);
            EXPECT_EQ(dark > 0, i <= n) << where << " label " << i;
          }
          if (nx == 4 && box && !inOut && least) f.Save("marks");
        }
}

TEST(PictureRenderer, LabelForms) {
  struct Case {
    int digits;
    double min, max;
    bool reversed;
    std::vector<std::string> labels;
    bool exponent;
  };
  const Case cases[] = {
      {1, 0, 40, false, {"10", "20", "30"}, false},
      {0, 0, 40, false, {"10.0", "20.0", "30.0"}, false},
      {-4, 0, 40, false, {"10.00000", "20.00000", "30.00000"}, false},
      {6, 0, 4, false, {"1", "2", "3"}, false},
      {3, 0, 0.02, false, {"5.00E-03", "1.00E-02", "1.50E-02"}, true},
      {3, -1, 1, false, {"-5.00E-01", "0.00E+00", "5.00E-01"}, true},
      {1, 0, 40, true, {"30", "20", "10"}, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    AxisFrameSettings& a = f.model.Axis;
    a.XMarkCount = 4;
    a.XDigits = c.digits;
    a.XMin = c.min;
    a.XMax = c.max;
    a.XAxisReversed = c.reversed;
    f.renderer.RedrawPicture();
    EXPECT_EQ(f.renderer.XLabelTexts, c.labels) << c.digits;
    EXPECT_EQ(f.model.Controls.CheckBox5, c.exponent) << c.digits;
  }
  // Reversed labels with the axis-end label end on the axis minimum.
  Fixture f;
  AxisFrameSettings& a = f.model.Axis;
  a.XMarkCount = 4;
  a.XDigits = 1;
  a.XMax = 40;
  a.BoxAxis = false;
  a.XAxisReversed = true;
  f.renderer.RedrawPicture();
  EXPECT_EQ(f.renderer.XLabelTexts, (std::vector<std::string>{"30", "20", "10", "0"}));
}

// A framed plot with every marker, shape kind and line type, texts in all eight layouts and a
// picture under and one over the drawing.
struct FramedPlot : Fixture {
  FramedPlot(int side = 552) : Fixture(side) {
    PictureModel& m = model;
    m.Axis.InsideColour = 0xE0E0E0;  // light grey
    TextGrid& pts = m.PointTable;
    // Markers along y = 1: circle, disc, square, filled square, triangle, filled triangle, cross.
    const char* colours[] = {"3", "3", "4", "4", "5", "5", "3"};
    for (int i = 1; i <= 7; ++i) {
      const std::string x = std::to_string(i);
      SetRow(pts, i, {{2, "1"}, {4, "6"}, {6, "1"}});
      pts.SetCell(1, i, x);
      pts.SetCell(3, i, x);
      pts.SetCell(5, i, colours[i - 1]);
    }
    m.PointCount = 7;
    TextGrid& s = m.ShapeTable;
    // 1: yellow ellipse at (2, 7); 2: fuchsia triangle at (5, 7); 3: aqua pie, 4: aqua chord.
    SetRow(s, 1, {{1, "1"}, {2, "2"}, {3, "7"}, {4, "2"}, {5, "1"}, {8, "0"}, {9, "2"}, {10, "1"}});
    SetRow(s, 2, {{1, "1"}, {6, "-1"}, {7, "-1"}});
    SetRow(s, 3, {{1, "1"}, {6, "1"}, {7, "1"}});
    SetRow(s, 4, {{1, "2"}, {2, "5"}, {3, "7"}, {4, "6"}, {5, "1"}, {8, "0"}, {9, "1"}, {10, "1"}});
    SetRow(s, 5, {{1, "2"}, {6, "-1"}, {7, "1"}});
    SetRow(s, 6, {{1, "2"}, {6, "1"}, {7, "1"}});
    SetRow(s, 7, {{1, "2"}, {6, "0"}, {7, "-1"}});
    int r = 8;
    for (const char* shape : {"3", "4"}) {
      const char* cx = "8";
      const char* cy = shape[0] == '3' ? "7" : "4.5";
      const char* kind = shape[0] == '3' ? "1" : "2";
      SetRow(s, r++, {{2, cx}, {3, cy}, {4, "7"}, {5, "1"}, {9, "2"}, {10, "1"}});
      s.SetCell(1, r - 1, shape);
      s.SetCell(8, r - 1, kind);
      for (auto v : {std::pair{"-1", "-1"}, {"1", "1"}, {"1", "0"}, {"0", "-1"}}) {
        s.SetCell(1, r, shape);
        s.SetCell(8, r, kind);
        s.SetCell(6, r, v.first);
        s.SetCell(7, r++, v.second);
      }
    }
    s.SetRowCount(r + 1);
    m.MaxShapeNumber = 4;
    TextGrid& l = m.LineTable;
    // 1 red polyline, 2 blue straight Bezier, 3 lime spline, 4 fuchsia closed Bezier.
    auto line = [&](int row, const char* n, const char* x, const char* y, const char* colour,
                    const char* type) {
      SetRow(l, row, {{2, x}, {3, y}, {8, "1"}, {11, "3"}});
      l.SetCell(1, row, n);
      l.SetCell(9, row, colour);
      l.SetCell(10, row, type);
    };
    line(1, "1", "1", "3", "3", "1");
    line(2, "1", "4", "3", "3", "1");
    line(3, "2", "5", "3", "4", "2");
    line(4, "2", "9", "3", "4", "2");
    line(5, "3", "1", "5", "5", "3");
    line(6, "3", "2", "5.5", "5", "3");
    line(7, "3", "3", "6", "5", "3");
    line(8, "3", "4", "6.5", "5", "3");
    line(9, "4", "6", "5", "6", "4");
    SetRow(l, 9, {{4, "6"}, {5, "6"}, {6, "7"}, {7, "6"}});
    line(10, "4", "8", "5", "6", "4");
    SetRow(l, 10, {{4, "8"}, {5, "4"}, {6, "7"}, {7, "4"}});
    l.SetRowCount(12);
    m.MaxLineNumber = 4;
    // A formula curve along y = 9.5 from x = 0 to 10.
    TextGrid& fl = m.FunctionLineTable;
    fl.SetRowCount(202);
    for (int i = 1; i <= 201; ++i) {
      fl.SetCell(1, i, "1");
      fl.SetCell(2, i, std::to_string((i - 1) * 0.05));
      fl.SetCell(3, i, "9.5");
    }
    SetRow(fl, 1, {{8, "1"}, {9, "7"}, {11, "3"}});
    m.MaxFunctionLineNumber = 1;
    // Texts: layouts 1 .. 8, "ABCD" in black, 12 points.
    TextGrid& t = m.TextTable;
    const char* anchors[][3] = {{"0.5", "8.5", ""},  {"2", "5", "1"}, {"5", "5", "1"},
                                {"2", "2.6", "1"},   {"6", "8.5", "30"}, {"8", "2.6", "1"},
                                {"5", "2.6", "1"},     {"8", "9", "0.6"}};
    for (int i = 1; i <= 8; ++i) {
      SetRow(t, i, {{2, anchors[i - 1][0]}, {3, anchors[i - 1][1]}, {6, anchors[i - 1][2]}});
      t.SetCell(1, i, std::to_string(i));
      t.SetCell(4, i, Rtf("ABCD"));
      t.SetCell(5, i, std::to_string(i));
    }
    t.SetCell(6, 1, "");
    m.MaxTextNumber = 8;
    // Pictures: green under the drawing at (1, 1), magenta over the text of layout 1.
    m.PictureList.SetRowCount(3);
    m.ImageList3.resize(3);
    m.ImageList3[1].image = Image24(10, 10, {0, 128, 0});
    m.ImageList3[2].image = Image24(10, 10, {255, 0, 255});
    const char* layers[] = {"Dolni", "Horni"};
    const char* at[][2] = {{"1", "1"}, {"0.6", "8.5"}};
    for (int row = 1; row <= 2; ++row) {
      SetRow(m.PictureList, row, {{5, "1"}, {6, "1"}});
      m.PictureList.SetCell(2, row, at[row - 1][0]);
      m.PictureList.SetCell(3, row, at[row - 1][1]);
      m.PictureList.SetCell(4, row, layers[row - 1]);
      m.PictureList.SetCell(5, row, row == 1 ? "1" : "0.2");
      m.PictureList.SetCell(6, row, row == 1 ? "1" : "0.2");
    }
    m.PictureCount = 2;
  }
};

TEST(PictureRenderer, FramedPlotShowsEveryElementWhereTheMappingsPutIt) {
  FramedPlot f;
  f.renderer.RedrawPicture();
  f.Save("framed_plot");
  EXPECT_TRUE(f.messages.boxes().empty());
  // Frame corners.
  EXPECT_EQ(f.At(66, 66), kBlack);
  EXPECT_EQ(f.At(486, 486), kBlack);
  EXPECT_EQ(f.At(486, 66), kBlack);
  // Markers: discs and filled squares and triangles carry their colour at the centre, open
  // ones are white inside and coloured on the edge, the cross on its centre.
  EXPECT_EQ(f.AtAxis(1, 1), kWhite);
  EXPECT_EQ(f.AtAxis(2, 1), kRed);
  EXPECT_EQ(f.AtAxis(3, 1), kWhite);
  EXPECT_EQ(f.AtAxis(4, 1), kBlue);
  EXPECT_EQ(f.AtAxis(5, 1), kWhite);
  EXPECT_EQ(f.AtAxis(6, 1), kLime);
  EXPECT_EQ(f.AtAxis(7, 1), kRed);
  EXPECT_GT(f.CountNear(1, 1, 7, kRed), 8);
  EXPECT_GT(f.CountNear(3, 1, 7, kBlue), 8);
  EXPECT_GT(f.CountNear(5, 1, 8, kLime), 8);
  // The picture under the drawing shows round the circle marker but not over it.
  EXPECT_EQ(f.CountNear(1, 1, 14, 0xFF008000) > 300, true);
  // Shapes: ellipse and polygon filled, the pie over its quarter, the chord off the centre.
  EXPECT_EQ(f.AtAxis(2, 7), kYellow);
  EXPECT_EQ(f.AtAxis(5, 7.3), kFuchsia);
  EXPECT_EQ(f.AtAxis(8.4, 7.4), kAqua);
  EXPECT_NE(f.AtAxis(7.6, 6.6), kAqua);
  EXPECT_EQ(f.AtAxis(8.62, 5.12), kAqua);
  EXPECT_NE(f.AtAxis(8, 4.5), kAqua);
  // Lines through their points.
  EXPECT_EQ(f.AtAxis(2.5, 3), kRed);
  EXPECT_EQ(f.AtAxis(7, 3), kBlue);
  EXPECT_EQ(f.AtAxis(2, 5.5), kLime);
  EXPECT_EQ(f.AtAxis(8, 5), kFuchsia);
  EXPECT_EQ(f.AtAxis(5, 9.5), kAqua);
  // Texts: every layout draws black letters round its anchor.
  const double anchors[][3] = {{1.5, 8.5, 1}, {2, 5, 1.3}, {5, 5, 1.3}, {2, 2.6, 1.3},
                               {7, 9, 1.2},   {8, 2.6, 1.3}, {5, 2.6, 1.3}, {8, 9, 1}};
  for (int i = 0; i < 8; ++i)
    EXPECT_GT(f.CountNear(anchors[i][0], anchors[i][1], static_cast<int>(anchors[i][2] * 42),
                          kBlack),
              20)
        << "layout " << i + 1;
  // Layout 4: letters at the left, top, right and bottom points of the circle.
  for (const auto& [x, y] : {std::pair{1.1, 2.6}, {2.0, 3.5}, {2.9, 2.6}, {2.0, 1.7}})
    EXPECT_GT(f.CountNear(x, y, 10, kBlack), 5) << x << " " << y;
  // Letters over the plot area stand in boxes of the background colour.
  EXPECT_GT(f.CountNear(4.5, 4.3, 12, kWhite), 40);
  // The picture over the drawing covers the first letter of the horizontal text.
  EXPECT_EQ(f.AtAxis(0.6, 8.5), kFuchsia);
}

TEST(PictureRenderer, ColourValuesAndTheReversedXAxis) {
  Fixture f;
  f.model.Axis.XAxisReversed = true;
  // A shape colour above 8 is a colour value; a point colour 9 keeps the pen of the point
  // before; a polyline follows the reversed axis, a spline does not.
  TextGrid& s = f.model.ShapeTable;
  SetRow(s, 1, {{1, "1"}, {2, "5"}, {3, "8"}, {4, "12632256"}, {5, "1"}, {8, "0"}, {9, "1"}, {10, "1"}});
  SetRow(s, 2, {{1, "1"}, {6, "-0.5"}, {7, "-0.5"}});
  SetRow(s, 3, {{1, "1"}, {6, "0.5"}, {7, "0.5"}});
  f.model.MaxShapeNumber = 1;
  TextGrid& p = f.model.PointTable;
  SetRow(p, 1, {{1, "2"}, {2, "6"}, {3, "2"}, {4, "5"}, {5, "3"}, {6, "1"}});
  SetRow(p, 2, {{1, "4"}, {2, "6"}, {3, "2"}, {4, "5"}, {5, "9"}, {6, "1"}});
  f.model.PointCount = 2;
  TextGrid& l = f.model.LineTable;
  SetRow(l, 1, {{1, "1"}, {2, "1"}, {3, "3"}, {8, "1"}, {9, "4"}, {10, "1"}, {11, "3"}});
  SetRow(l, 2, {{1, "1"}, {2, "3"}, {3, "3"}, {8, "1"}, {9, "4"}, {10, "1"}, {11, "3"}});
  f.model.MaxLineNumber = 1;
  f.renderer.RedrawPicture();
  EXPECT_EQ(f.AtAxis(5, 8), qRgb(192, 192, 192));
  EXPECT_EQ(f.AtAxis(2, 6), kRed);
  EXPECT_EQ(f.AtAxis(4, 6), kRed);
  EXPECT_EQ(f.AtAxis(8, 3), kBlue);  // x = 2 on the reversed axis
  EXPECT_NE(f.AtAxis(2, 3), kBlue);
}

TEST(PictureRenderer, OutputSideScalesTheDrawing) {
  FramedPlot f(1104);
  f.renderer.RedrawPicture();
  EXPECT_EQ(f.renderer.Margin(), 35);
  EXPECT_EQ(f.AtAxis(2, 1), kRed);
  EXPECT_GT(f.CountNear(1, 1, 14, kRed), 30);  // radius 12 and pen 2 at k = 2
  EXPECT_EQ(f.AtAxis(2.5, 3), kRed);
}

TEST(PictureRenderer, MaskCopiesThePlotAreaWithoutItsBackground) {
  Fixture f;
  f.model.Axis.InsideColour = 0x00FF00;
  f.model.Axis.BackgroundColour = 0xFFFFFF;
  f.renderer.Mask = true;
  f.renderer.RedrawPicture();
  // The plot area's own colour is left out, so the background shows.
  EXPECT_EQ(f.AtAxis(5, 5), kWhite);
}

TEST(PictureRenderer, CrosshairAcrossThePicture) {
  Fixture f;
  f.renderer.R = QRect(100, 20, 552, 552);
  f.renderer.CrosshairShown = true;
  f.renderer.LastMouseX = 300;
  f.renderer.LastMouseY = 220;
  f.renderer.RedrawPicture();
  EXPECT_EQ(f.At(200, 5), qRgb(255, 223, 187));
  EXPECT_EQ(f.At(5, 200), qRgb(255, 223, 187));
}

TEST(PictureRenderer, SplineErrorsAndPointsOutOfRangeAreReportedOncePerRedraw) {
  Fixture f;
  TextGrid& l = f.model.LineTable;
  SetRow(l, 1, {{1, "1"}, {2, "5"}, {3, "5"}, {8, "1"}, {9, "3"}, {10, "3"}, {11, "1"}});
  f.model.MaxLineNumber = 1;
  SetRow(f.model.PointTable, 1, {{1, "20"}, {2, "5"}, {3, "2"}, {4, "3"}, {5, "3"}, {6, "1"}});
  SetRow(f.model.PointTable, 2, {{1, "-5"}, {2, "5"}, {3, "2"}, {4, "3"}, {5, "3"}, {6, "1"}});
  f.model.PointCount = 2;
  f.renderer.RedrawPicture();
  EXPECT_EQ(f.messages.texts(), (std::vector<std::string>{"Error in calculation of Splines No 1",
                                                          "Any point is out of range"}));
}

TEST(PictureRenderer, EdgeCasesOfShapesAndTexts) {
  Fixture f;
  // A pie with three vertices draws nothing.
  TextGrid& s = f.model.ShapeTable;
  SetRow(s, 1, {{1, "1"}, {2, "5"}, {3, "5"}, {4, "3"}, {5, "1"}, {8, "1"}, {9, "2"}, {10, "1"}});
  SetRow(s, 2, {{1, "1"}, {6, "-1"}, {7, "-1"}});
  SetRow(s, 3, {{1, "1"}, {6, "1"}, {7, "1"}});
  SetRow(s, 4, {{1, "1"}, {6, "1"}, {7, "0"}, {8, "1"}});
  f.model.MaxShapeNumber = 1;
  // One character on an upper half-circle stands at its left point; an empty text, layout 0
  // and layout 9 draw nothing.
  TextGrid& t = f.model.TextTable;
  SetRow(t, 1, {{1, "1"}, {2, "2"}, {3, "8"}, {5, "2"}, {6, "1"}});
  t.SetCell(4, 1, Rtf("W"));
  SetRow(t, 2, {{1, "2"}, {2, "8"}, {3, "8"}, {5, "2"}, {6, "1"}});
  t.SetCell(4, 2, Rtf(""));
  SetRow(t, 3, {{1, "3"}, {2, "8"}, {3, "2"}, {5, "0"}});
  t.SetCell(4, 3, Rtf("XYZ"));
  SetRow(t, 4, {{1, "4"}, {2, "2"}, {3, "2"}, {5, "9"}});
  t.SetCell(4, 4, Rtf("XYZ"));
  f.model.MaxTextNumber = 4;
  f.renderer.RedrawPicture();
  EXPECT_TRUE(f.messages.boxes().empty());
  EXPECT_EQ(f.CountNear(5, 5, 30, kRed), 0);
  EXPECT_GT(f.CountNear(1.1, 8, 10, kBlack), 5);
  EXPECT_EQ(f.CountNear(8, 8, 40, kBlack), 0);
  EXPECT_EQ(f.CountNear(8, 2, 40, kBlack), 0);
  EXPECT_EQ(f.CountNear(2, 2, 40, kBlack), 0);
}

TEST(PictureRenderer, TextsJustUnderTheFrameSitOnTheLabelBaseline) {
  Fixture f;
  f.renderer.RedrawPicture();  // the label baseline and height of the axis drawing
  const int h = f.renderer.LabelFontHeight, baseline = f.renderer.XLabelBaseline;
  ASSERT_GT(h, 0);
  // y of a text anchor that maps to the picture row FB + d.
  auto yAt = [&](int d) { return std::to_string(-(d + 0.0) / 420 * 10); };
  struct Case {
    int below;
    bool onBaseline;
  };
  const Case cases[] = {{h - 1, false}, {h + 1, true}, {2 * h - 1, true}, {2 * h + 2, false}};
  for (const Case& c : cases) {
    Fixture g;
    TextGrid& t = g.model.TextTable;
    SetRow(t, 1, {{1, "1"}, {2, "5"}, {5, "1"}});
    t.SetCell(3, 1, yAt(c.below));
    t.SetCell(4, 1, Rtf("I"));
    g.model.MaxTextNumber = 1;
    g.renderer.Mask = false;
    g.model.Axis.XMax = 0;  // no labels in the way
    g.renderer.RedrawPicture();
    const int x = std::lround(5.0 / 10 * 420 + 66);
    int lowest = -1;
    for (int y = 552 - 1; y > 486 && lowest < 0; --y)
      for (int u = x; u < x + 12; ++u)
        if (Matches(g.At(u, y), kBlack)) lowest = y;
    const int bottom = c.onBaseline ? baseline : 486 + c.below;
    EXPECT_NEAR(lowest, bottom - QFontMetrics(QFont("Arial")).descent(), 6) << c.below;
    if (c.onBaseline) {
      EXPECT_NE(486 + c.below, baseline);
    }
  }
}

TEST(PictureRenderer, SuperscriptLiftsByItsOffset) {
  for (double side : {552.0, 1104.0}) {
    Fixture f(static_cast<int>(side));
    TextGrid& t = f.model.TextTable;
    SetRow(t, 1, {{1, "1"}, {2, "2"}, {3, "5"}, {5, "1"}});
    t.SetCell(4, 1, Rtf("I", 20));
    SetRow(t, 2, {{1, "2"}, {2, "4"}, {3, "5"}, {5, "1"}});
    t.SetCell(4, 2, Rtf("I", 20, 60));
    f.model.MaxTextNumber = 2;
    f.renderer.RedrawPicture();
    auto lowestDark = [&](double x) {
      const auto p = f.renderer.FrameMap(x, 5);
      for (int y = p->y(); y > p->y() - 60; --y)
        for (int u = p->x(); u < p->x() + 20; ++u)
          if (Matches(f.At(u, y), kBlack)) return y;
      return -1;
    };
    EXPECT_EQ(lowestDark(2) - lowestDark(4), std::lround(5 * side / 552)) << side;
  }
}

// Ranges and positions that give no pixel are not drawn and never fault.
TEST(PictureRenderer, RangesAndPositionsWithoutPixels) {
  struct Case {
    const char* name;
    double xmin, xmax;
    int left, right;
    const char* px;
  };
  const Case cases[] = {{"zero x range", 5, 5, 12, 88, "5"},
                        {"negative x range", 6, 2, 12, 88, "5"},
                        {"equal frame edges", 0, 10, 50, 50, "5"},
                        {"crossed frame edges", 0, 10, 80, 20, "5"},
                        {"far position", 0, 10, 12, 88, "1e300"},
                        {"tiny range", 0, 1e-300, 12, 88, "1e10"}};
  for (const Case& c : cases) {
    Fixture f;
    AxisFrameSettings& a = f.model.Axis;
    a.XMin = c.xmin;
    a.XMax = c.xmax;
    a.FrameLeftPercent = c.left;
    a.FrameRightPercent = c.right;
    SetRow(f.model.PointTable, 1, {{2, "5"}, {3, "2"}, {4, "3"}, {5, "3"}, {6, "1"}});
    f.model.PointTable.SetCell(1, 1, c.px);
    f.model.PointCount = 1;
    SetRow(f.model.LineTable, 1, {{1, "1"}, {2, "1"}, {3, "1"}, {8, "1"}, {9, "3"}, {10, "1"}, {11, "1"}});
    SetRow(f.model.LineTable, 2, {{1, "1"}, {3, "9"}, {8, "1"}, {9, "3"}, {10, "1"}, {11, "1"}});
    f.model.LineTable.SetCell(2, 2, c.px);
    f.model.MaxLineNumber = 1;
    TextGrid& t = f.model.TextTable;
    SetRow(t, 1, {{1, "1"}, {3, "5"}, {5, "4"}, {6, "1"}});
    t.SetCell(2, 1, c.px);
    t.SetCell(4, 1, Rtf("ABC"));
    f.model.MaxTextNumber = 1;
    f.renderer.RedrawPicture();
    EXPECT_FALSE(f.model.Updating) << c.name;
    EXPECT_EQ(f.renderer.PictureBitmap.width(), 552) << c.name;
  }
  // A zero range keeps the drawing limits of the last axis drawing.
  Fixture f;
  f.renderer.RedrawPicture();
  f.model.Axis.XMin = f.model.Axis.XMax = 3;
  f.renderer.RedrawPicture();
  EXPECT_DOUBLE_EQ(f.renderer.DX, 10);
  EXPECT_TRUE(f.renderer.XLabelTexts.size() == 4);
}

}  // namespace
}  // namespace zx
