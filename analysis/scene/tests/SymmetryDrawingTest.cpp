// The symmetry elements drawn into an off-screen framebuffer and read back: an orthographic view
// along -z of the square -0.2..0.2, 400 pixels a side (1000 pixels a unit).
#include "analysisscene/SymmetryDrawing.h"

#include <GL/gl.h>

#include <QImage>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/qt/GLSurface.h"

namespace zx::analysis {
namespace {

constexpr int kSize = 400;
// Ends 0.05, or 50 pixels, short of the picture's edge, which leaves room to probe just beyond an
// element at 0.17.
constexpr float kL = 0.15f;

struct Picture {
  QImage image;
  // Pixel of the scene point (x, y).
  QRgb At(double x, double y) const {
    // Image rows run downwards, so y is flipped. The point (0.1, 0) falls on pixel (300, 200); the
    // clamp keeps the edge value 0.2, which would give 400, inside the image.
    const int px = static_cast<int>((x + 0.2) / 0.4 * kSize);
    const int py = static_cast<int>((0.2 - y) / 0.4 * kSize);
    return image.pixel(std::clamp(px, 0, kSize - 1), std::clamp(py, 0, kSize - 1));
  }
  bool Drawn(double x, double y) const {
    const QRgb c = At(x, y);
    // The background is cleared to black, so a channel sum above 30 out of 765 counts as drawn.
    return qRed(c) + qGreen(c) + qBlue(c) > 30;
  }
};

// Runs one drawing in a fresh context with its own SymmetryDrawing, so no state passes from one
// picture to the next. Besides returning the image it checks what each drawing must leave behind:
// an identity model-view matrix, blending off, lighting on and no GL error.
Picture Draw(const std::string& name, const std::function<void(SymmetryDrawing&)>& draw) {
  OffscreenGL gl(kSize, kSize);
  EXPECT_TRUE(gl.MakeCurrent());
  glViewport(0, 0, kSize, kSize);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-0.2, 0.2, -0.2, 0.2, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_NORMALIZE);
  SymmetryDrawing drawing;
  draw(drawing);
  double mv[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  // In the 16 values of a 4 x 4 matrix the indices 0, 5, 10 and 15 are the diagonal, hence i % 5.
  // The tolerance allows for the rounding of turning there and back.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(mv[i], i % 5 == 0 ? 1 : 0, 1e-9) << "matrix left turned";
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_LE(drawing.quadricCount(), 2);
  // Has to come before DoneCurrent, since deleting the quadrics needs their context; the error
  // check after it covers the release as well.
  drawing.ReleaseGL();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  Picture p{gl.Image()};
  gl.DoneCurrent();
  // The picture is kept under the case's name for viewing; no test compares it with a stored one.
  p.image.save(QString::fromStdString(ZX_TEST_TMP "/" + name + ".png"));
  return p;
}

// A rod starts along z. A quarter turn about x carries z to -y and one about y carries it to x; as
// rods run both ways from the origin, the sign does not show.
TSymmetryElements TwoAxes() {
  TSymmetryElements e;
  e.C2Count = 2;
  e.C2List[1] = {90, 0, 0};  // along y
  e.C2List[2] = {0, 90, 0};  // along x
  return e;
}

TEST(SymmetryDrawing, AxesAreRodsThroughTheOriginAndAnIndexDrawsItsEntryAlone) {
  const TSymmetryElements e = TwoAxes();
  struct Case {
    const char* name;
    int index;
    bool vertical, horizontal;
  };
  for (const Case& c : {Case{"axes_all", 0, true, true}, Case{"axes_first", 1, true, false},
                        Case{"axes_second", 2, false, true}}) {
    SCOPED_TRACE(c.name);
    SymmetryOverlayInput in;
    in.elements = &e;
    // Count text, tick and index: index 0 asks for both axes, 1 or 2 for that entry alone.
    in.rows[1] = {"2", true, c.index};
    in.L = kL;
    const Picture p = Draw(c.name, [&](SymmetryDrawing& d) { DrawSymmetryOverlay(d, in); });
    EXPECT_EQ(p.Drawn(0, 0.1), c.vertical);
    EXPECT_EQ(p.Drawn(0, -0.1), c.vertical);
    EXPECT_EQ(p.Drawn(0.1, 0), c.horizontal);
    EXPECT_EQ(p.Drawn(-0.1, 0), c.horizontal);
    EXPECT_FALSE(p.Drawn(0, 0.17));  // beyond L and its end sphere
    // The rod's radius of 0.005 is 5 pixels, so a point 30 pixels to the side must stay black.
    EXPECT_FALSE(p.Drawn(0.03, 0.1));
    if (c.vertical) {
      const QRgb rod = p.At(0, 0.1);
      EXPECT_GT(qRed(rod), qBlue(rod));  // olive yellow
    }
  }
}

// The lists and the frame do hold elements, so a black picture shows that the row states alone
// suppress them.
TEST(SymmetryDrawing, UnTickedRowsAndRowsAtZeroDrawNothing) {
  TSymmetryElements e = TwoAxes();
  e.CentreCount = 1;
  std::vector<kit::Point3> frame = {{}, {0.05, 0.05, 0}};
  SymmetryOverlayInput in;
  in.elements = &e;
  in.frame = &frame;
  in.L = kL;
  in.rows[1] = {"0", true, 0};   // count 0: nothing even ticked
  in.rows[2] = {"2", false, 0};  // not ticked
  in.rows[9] = {"1", false, 0};
  const Picture p = Draw("nothing", [&](SymmetryDrawing& d) { DrawSymmetryOverlay(d, in); });
  // The probes cover the origin, both axes and the point (0.05, 0.05), which the atom's ray would
  // cross on its way to (0.075, 0.075).
  for (double y : {-0.1, 0.0, 0.05, 0.1})
    for (double x : {-0.1, 0.0, 0.05, 0.1}) EXPECT_FALSE(p.Drawn(x, y)) << x << " " << y;
}

TEST(SymmetryDrawing, PlanesAsSquaresOrDisks) {
  for (bool disks : {false, true}) {
    SCOPED_TRACE(disks ? "disks" : "squares");
    TSymmetryElements e;
    e.VerticalPlaneCount = 1;
    e.VerticalPlaneList[1] = {90, 0, 0};  // the element's xz plane turned face-on
    e.DiskPlanes = disks;
    SymmetryOverlayInput in;
    in.elements = &e;
    in.L = kL;
    in.rows[7] = {"1", true, 0};
    const Picture p = Draw(disks ? "planes_disk" : "planes_square",
                           [&](SymmetryDrawing& d) { DrawSymmetryOverlay(d, in); });
    EXPECT_TRUE(p.Drawn(0.05, 0.05));
    // The point is 0.13 * sqrt(2) = 0.184 from the centre, beyond the disk's 0.15, while each
    // coordinate stays within the square's 0.15.
    EXPECT_EQ(p.Drawn(0.13, 0.13), !disks);  // a corner of the square lies outside the disk
    EXPECT_FALSE(p.Drawn(0.17, 0.0));
    // The yellowish fill of (1, 1, 0.5).
    const QRgb c = p.At(0.05, 0.05);
    EXPECT_GT(qRed(c), 20);
    EXPECT_GT(qRed(c), qBlue(c));
  }
}

TEST(SymmetryDrawing, HorizontalPlaneIsItsFirstEntry) {
  TSymmetryElements e;
  e.HorizontalPlaneCount = 1;
  e.HorizontalPlaneList[1] = {90, 0, 0};
  SymmetryOverlayInput in;
  in.elements = &e;
  in.L = kL;
  in.rows[8] = {"1", true, 0};
  const Picture p = Draw("plane_h", [&](SymmetryDrawing& d) { DrawSymmetryOverlay(d, in); });
  // At 0.141 from the centre the point lies inside the square and also inside a disk's fill, which
  // ends at 0.147.
  EXPECT_TRUE(p.Drawn(0.1, -0.1));
}

TEST(SymmetryDrawing, CentreRaysRunToOneAndAHalfTimesTheAtoms) {
  // Carbon dioxide along x in its frame: the oxygens at +-0.116, the carbon at the centre.
  TSymmetryElements e;
  e.CentreCount = 1;
  std::vector<kit::Point3> frame = {{}, {0, 0, 0}, {0.116, 0, 0}, {-0.116, 0, 0}};
  SymmetryOverlayInput in;
  in.elements = &e;
  in.frame = &frame;
  in.L = kL;
  // A scale other than 1 shows that the ray length follows it. The line is at most 18 pixels wide
  // here, so the probe 50 pixels off the axis stays clear.
  in.scale = 0.5f;
  in.rows[9] = {"1", true, 0};
  const Picture p = Draw("rays", [&](SymmetryDrawing& d) { DrawSymmetryOverlay(d, in); });
  // 0.116 x 0.5 x 1.5 = 0.087.
  EXPECT_TRUE(p.Drawn(0.08, 0));
  EXPECT_TRUE(p.Drawn(-0.08, 0));
  EXPECT_FALSE(p.Drawn(0.095, 0));
  EXPECT_FALSE(p.Drawn(0, 0.05));
}

// Seen along z the rod shrinks to a dot at the centre. Row 1 is ticked with two axes, so the black
// points on x and y show that animation skips the rows.
TEST(SymmetryDrawing, AnimationDrawsOnlyTheRodAlongZ) {
  const TSymmetryElements e = TwoAxes();
  SymmetryOverlayInput in;
  in.elements = &e;
  in.rows[1] = {"2", true, 0};
  in.L = kL;
  in.animating = true;
  const Picture p = Draw("animating", [&](SymmetryDrawing& d) { DrawSymmetryOverlay(d, in); });
  EXPECT_TRUE(p.Drawn(0, 0));
  EXPECT_FALSE(p.Drawn(0, 0.1));
  EXPECT_FALSE(p.Drawn(0.1, 0));
}

TEST(SymmetryDrawing, QuadricsAreMadeOnceAndReused) {
  const TSymmetryElements e = TwoAxes();
  Draw("reuse", [&](SymmetryDrawing& d) {
    // The first draw makes both quadrics; disks and further rods then work with the same two. The
    // axis list serves for the planes too, as both take a TOrientationList.
    d.DrawSymmetryAxes(false, 2, e.C2List, kL);
    EXPECT_EQ(d.quadricCount(), 2);
    d.DrawSymmetryPlanes(true, 1, e.C2List, kL, 1, true);
    d.DrawSymmetryAxes(true, 1, e.C2List, kL);
    EXPECT_EQ(d.quadricCount(), 2);
  });
}

TEST(SymmetryDrawing, LineWidthsNeverFallBelowTwo) {
  EXPECT_EQ(PlaneLineWidth(0.0f), 2);
  // 0.01 * 15 = 0.15 has the root 0.39, which rounds to 0 and is lifted to 2.
  EXPECT_EQ(PlaneLineWidth(0.01f), 2);
  EXPECT_EQ(PlaneLineWidth(6.0f), 9);  // sqrt(90)
  EXPECT_EQ(RayLineWidth(0.01f), 2);
  EXPECT_EQ(RayLineWidth(0.5f), 18);  // 17.5 rounds up
}

}  // namespace
}  // namespace zx::analysis
