// The frames drawn from the scene list against the same frames drawn call by call, for the
// test molecules in every display mode and at several turns of the view: without culling not
// one pixel may differ; with the back faces of the closed meshes culled, only pixels where the
// direct frame shows such a back face.
#include <QImage>
#include <QScrollBar>
#include <QToolButton>

#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ViewerTestUtil.h"

namespace zx {
namespace {

using namespace test;

struct DisplayMode {
  const char* name;
  std::vector<int> presses;  // tool buttons, pressed again in reverse order afterwards
  int atomSize = 30, bondSize = 16, blending = 50;
  // Marked back faces show in the marker's own colour: no fog, texture or blending over them.
  bool plainMarker = true;
};

long DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.format() != b.format()) return -1;
  long n = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      if ((p[x] & 0xFFFFFF) != (q[x] & 0xFFFFFF)) ++n;
  }
  return n;
}

// Pixels where `marked` differs from `reference` in another colour than the marker's.
long DifferingNotMarker(const QImage& marked, const QImage& reference) {
  const QRgb marker = qRgb(static_cast<int>(kBackFaceMarker[0] * 255),
                           static_cast<int>(kBackFaceMarker[1] * 255),
                           static_cast<int>(kBackFaceMarker[2] * 255));
  long n = 0;
  for (int y = 0; y < marked.height(); ++y) {
    const auto* m = reinterpret_cast<const QRgb*>(marked.constScanLine(y));
    const auto* r = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
    for (int x = 0; x < marked.width(); ++x)
      if ((m[x] & 0xFFFFFF) != (r[x] & 0xFFFFFF) && (m[x] & 0xFFFFFF) != (marker & 0xFFFFFF)) ++n;
  }
  return n;
}

// Pixels where `a` differs from `reference` while `marked` equals it.
long DifferingUnmarked(const QImage& a, const QImage& reference, const QImage& marked) {
  long n = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* r = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
    const auto* m = reinterpret_cast<const QRgb*>(marked.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      if ((p[x] & 0xFFFFFF) != (r[x] & 0xFFFFFF) && (m[x] & 0xFFFFFF) == (r[x] & 0xFFFFFF)) ++n;
  }
  return n;
}

struct Drawing {
  bool direct = false, cull = true, mark = false;
};

// A frame takes over a little of the GL state that the one before left (whichever way it
// was drawn), so each frame compared follows one of its own kind.
QImage Frame(Viewer& v, Drawing d) {
  v.w.SetSceneDrawing(d.direct, d.cull, d.mark);
  (void)v.w.GrabScene();
  QImage frame = v.w.GrabScene().convertToFormat(QImage::Format_RGB32);
  v.w.SetSceneDrawing(false);
  return frame;
}

TEST(ViewerSceneList, FramesEqualTheDirectDrawingInEveryMode) {
  long culledPixels = 0;
  const std::string samples = ZX_SOURCE_ROOT "/viewer/kit/tests/data/samples/mol/";
  const std::vector<std::string> files = {
      Data("benzene.mol"),       Data("benzene_aromatic.mol"), Data("bondcodes.mol"),
      Data("nacl_cell.mol"),     samples + "caffeine.mol",     samples + "cubane.mol",
      samples + "sulfur_hexafluoride.mol", samples + "ethyne.mol"};
  const std::vector<DisplayMode> modes = {
      {"ball and stick", {}},
      {"space filling", {}, 100},
      {"thin sticks", {}, 2, 100},
      {"large molecule", {}, 60, 40},
      {"small atoms", {}, 6, 3},
      {"black background, hydrogens hidden", {57, 30}},
      {"fog", {39}, 30, 16, 50, false},
      {"symbols", {27}, 30, 16, 50, false},
      {"numbers", {35}, 30, 16, 50, false},
      {"single lines", {61}},
      {"bond types", {63}},
      {"translucent crystal faces", {60}, 30, 16, 40, false},
      {"opaque crystal faces", {60}, 30, 16, 100},
  };
  const int turns[][2] = {{0, 0}, {20, 30}, {80, -60}};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Viewer v;
    v.w.resize(800, 500);
    ASSERT_TRUE(v.w.OpenMoleculeFile(file));
    ASSERT_GT(v.w.AtomCount, 0);
    for (const DisplayMode& mode : modes) {
      SCOPED_TRACE(mode.name);
      for (int b : mode.presses)
        if (v.w.ToolButton(b)->isEnabled()) v.Press(b);
      v.w.ScrollBar(1)->setValue(mode.atomSize);
      v.w.ScrollBar(3)->setValue(mode.bondSize);
      v.w.ScrollBar(7)->setValue(mode.blending);
      for (const auto& turn : turns) {
        SCOPED_TRACE(::testing::Message() << "turn " << turn[0] << ", " << turn[1]);
        v.w.View.AngleX = turn[0];
        v.w.View.AngleY = turn[1];
        const QImage listed = Frame(v, {});
        // The same frame again comes from the list as it is.
        const int builds = v.w.renderer().sceneListBuilds();
        const QImage again = v.w.GrabScene().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(v.w.renderer().sceneListBuilds(), builds);
        EXPECT_EQ(DifferingPixels(listed, again), 0);
        const QImage direct = Frame(v, {true, false});
        ASSERT_FALSE(direct.isNull());
        EXPECT_GT(CountNot(direct, direct.pixel(2, 2)), 20) << "blank picture";
        EXPECT_EQ(DifferingPixels(Frame(v, {false, false}), direct), 0);
        const QImage marked = Frame(v, {true, false, true});
        // Marking leaves the front faces as they were.
        if (mode.plainMarker) {
          EXPECT_EQ(DifferingNotMarker(marked, direct), 0);
        }
        EXPECT_EQ(DifferingUnmarked(listed, direct, marked), 0);
        culledPixels += DifferingPixels(listed, direct);
      }
      for (auto b = mode.presses.rbegin(); b != mode.presses.rend(); ++b)
        if (v.w.ToolButton(*b)->isEnabled()) v.Press(*b);
    }
  }
  std::cout << "Culled frames: " << culledPixels
            << " pixels differ from direct drawing, all where it shows a back face\n";
  ::testing::Test::RecordProperty("culledPixelsDiffering", static_cast<int>(culledPixels));
}

// A bond to an atom without a sphere (symbol "_") shows its inside through the open
// end: its tube must go to GL whole, whatever the culling. Only the carbon's sphere may lose
// outline pixels.
TEST(ViewerSceneList, AnOpenBondEndKeepsItsInside) {
  Viewer v;
  v.w.resize(800, 500);
  ASSERT_TRUE(v.w.OpenMoleculeFile(Data("open_bond.mol")));
  v.w.ScrollBar(3)->setValue(60);
  const int turns[][2] = {{0, 70}, {30, -60}, {-40, 110}};
  for (const auto& turn : turns) {
    SCOPED_TRACE(::testing::Message() << "turn " << turn[0] << ", " << turn[1]);
    v.w.View.AngleX = turn[0];
    v.w.View.AngleY = turn[1];
    const QImage listed = Frame(v, {});
    const QImage direct = Frame(v, {true, false});
    EXPECT_EQ(DifferingUnmarked(listed, direct, Frame(v, {true, false, true})), 0);
    EXPECT_LE(DifferingPixels(listed, direct), 4);
  }
}

// The triangles a listed frame sends depend on where they fall in the window: a wider window
// with the same calls draws a new list, not the old one.
TEST(ViewerSceneList, AWiderWindowSendsItsOwnTriangles) {
  Viewer v;
  v.w.resize(800, 500);
  ASSERT_TRUE(v.w.OpenMoleculeFile(ZX_SOURCE_ROOT "/viewer/kit/tests/data/samples/mol/caffeine.mol"));
  v.w.ScrollBar(1)->setValue(6);
  v.w.View.AngleX = 20;
  v.w.View.AngleY = 30;
  (void)Frame(v, {});
  const int builds = v.w.renderer().sceneListBuilds();
  v.w.resize(1000, 500);
  const QImage listed = v.w.GrabScene().convertToFormat(QImage::Format_RGB32);
  (void)v.w.GrabScene();
  EXPECT_GT(v.w.renderer().sceneListBuilds(), builds);
  const QImage direct = Frame(v, {true, false});
  ASSERT_EQ(listed.size(), direct.size());
  EXPECT_EQ(DifferingUnmarked(listed, direct, Frame(v, {true, false, true})), 0);
}

// The pictures drawn off screen, by a renderer of their own, follow the same rule.
TEST(ViewerSceneList, OffscreenPictureEqualsTheDirectDrawing) {
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Data("bondcodes.mol")));
  v.w.View.AngleX = 25;
  v.w.View.AngleY = 40;
  const auto picture = [&](Drawing d) {
    v.w.SetSceneDrawing(d.direct, d.cull, d.mark);
    return v.w.RenderPicture(500, 400).convertToFormat(QImage::Format_RGB32);
  };
  const QImage listed = picture({});
  const QImage direct = picture({true, false});
  ASSERT_FALSE(listed.isNull());
  EXPECT_EQ(DifferingPixels(picture({false, false}), direct), 0);
  EXPECT_EQ(DifferingUnmarked(listed, direct, picture({true, false, true})), 0);
  v.w.SetSceneDrawing(false);
}

}  // namespace
}  // namespace zx
