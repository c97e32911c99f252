// The orbital buttons and the isosurface tool in the viewer window under X, with pictures.
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include <string>

#include <gtest/gtest.h>

#include "AnalysisViewer.h"
#include "analysisui/TOrbitalTools.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/QtWait.h"
#include "viewerui/TNOko.h"

namespace zx {
namespace {

// Drives the orbital and isosurface tools by clicking buttons in a shown viewer window, then reads
// the effect back from the widgets, the tool's data and the molecule text. Each test opens a
// sample in its own Viewer, and its steps build on one another, so their order matters. The
// pictures written on the way are not compared with anything; only the saving itself is checked.
std::string Sample(const char* name) {
  return std::string(ZX_SOURCE_ROOT "/install/Data/3ROdur/") + name + ".mol";
}

struct Viewer {
  // Declared before the window, so the scripted answers exist before it is built and outlive it.
  ScriptedMessages messages;
  TNOko w{test::AnalysisArgs(ZX_TEST_TMP "/")};
  Viewer() {
    w.resize(1100, 760);
    w.show();
    EXPECT_TRUE(test::WaitFor([&] { return w.contextReady() && w.framesDrawn() > 0; }));
  }
  ~Viewer() { w.close(); }
  analysis::TOrbitalTools& T() { return *w.OrbitalTools; }
  void Save(const std::string& name) {
    w.RenderScene(true);
    // The condition never holds, so this wait runs to its limit of 200 and gives the window time
    // to show the new scene before it is grabbed.
    test::WaitFor([] { return false; }, 200);
    EXPECT_TRUE(w.grab().save(QString::fromStdString(ZX_TEST_TMP "/" + name + ".png")));
  }
};

TEST(OrbitalButtons, BenzenePiLobesBlendingAndReopening) {
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Sample("benzene")));
  ASSERT_TRUE(v.w.ToolButton(11)->isEnabled());
  v.w.ToolButton(11)->click();
  EXPECT_TRUE(v.T().Orbitals().OrbitalsReady);
  EXPECT_EQ(v.T().Orbitals().LobeCount, 24);
  EXPECT_TRUE(v.w.ScrollBar(7)->isVisible());
  EXPECT_TRUE(v.w.Label63->isVisible());
  EXPECT_FALSE(v.w.ToolButton(40)->isEnabled());
  EXPECT_EQ(v.w.property("helpContext").toInt(), 2300);
  EXPECT_TRUE(v.w.SynMemo2.POrbitalDisplay());
  v.Save("benzene_p");
  v.w.View.AngleX = 80;
  v.Save("benzene_p_side");
  v.w.ScrollBar(7)->setValue(80);
  v.Save("benzene_p_80");

  // spx on, p off: the bar stays, character 21 becomes '0' only.
  v.w.ToolButton(12)->click();
  // Button 11 is already down from above, so this click releases it while 12 stays down; that is
  // why the bar remains visible.
  v.w.ToolButton(11)->click();
  EXPECT_TRUE(v.w.ScrollBar(7)->isVisible());
  EXPECT_FALSE(v.w.SynMemo2.POrbitalDisplay());
  EXPECT_TRUE(v.w.SynMemo2.SpxOrbitalDisplay());
  // Presses 11 again, so both orbital displays are on in the text that is saved next.
  v.w.ToolButton(11)->click();

  // Saved with both down, reopened with both shown.
  const std::string path = ZX_TEST_TMP "/benzene_orbitals.mol";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string t = v.w.SynMemo2.ToText();
    std::fwrite(t.data(), 1, t.size(), f);
    std::fclose(f);
  }
  // A fresh window has had none of the clicks above, so the button states checked below can come
  // only from the saved file.
  Viewer again;
  ASSERT_TRUE(again.w.OpenMoleculeFile(path));
  EXPECT_TRUE(again.w.ToolButton(11)->isChecked());
  EXPECT_TRUE(again.w.ToolButton(12)->isChecked());
  EXPECT_TRUE(again.T().Orbitals().OrbitalsReady);
}

TEST(IsosurfaceTool, CaffeineDensitiesClippingMarksColourAndModes) {
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Sample("caffeine")));
  ASSERT_TRUE(v.w.ToolButton(43)->isEnabled());
  v.w.ToolButton(43)->click();
  analysis::TOrbitalTools& t = v.T();
  ASSERT_TRUE(t.Surface().Ready);
  EXPECT_EQ(t.Surface().n, 32);
  EXPECT_TRUE(t.Panel5->isVisible());
  EXPECT_EQ(v.w.Label13->text().toStdString(), "Implicit surface");
  EXPECT_TRUE(t.Button(50)->isChecked());
  EXPECT_FALSE(v.w.ToolButton(11)->isEnabled());
  EXPECT_EQ(t.Button(55)->toolTip().toStdString(), "Hustota proložení 240");
  EXPECT_EQ(t.TrackBar(2)->toolTip().toStdString(), "Ořezání plochy v ose x zprava");
  const char* modes[] = {"full_normal", "full", "lines", "points", "blend", "blend_saturation"};
  // Runs parallel to the mode names: index 1 pairs button 45 with "full". The order also matters
  // at the end, since the loop finishes on 49, a blend mode, and the alpha bar is checked right
  // after it.
  const int buttons[] = {50, 45, 46, 47, 48, 49};
  for (int m = 0; m < 6; ++m) {
    t.Button(buttons[m])->click();
    v.Save(std::string("caffeine32_") + modes[m]);
  }
  EXPECT_TRUE(t.Bar(5)->isVisible());  // the blend modes show the alpha bar
  t.Button(54)->click();
  EXPECT_EQ(t.Surface().n, 128);
  EXPECT_FALSE(t.Bar(6)->isEnabled());
  for (int m = 0; m < 6; ++m) {
    t.Button(buttons[m])->click();
    v.Save(std::string("caffeine128_") + modes[m]);
  }
  // The loop left a blend mode on, so the first mode is chosen again before the cut is pictured.
  t.Button(50)->click();
  // An x bar cuts the surface.
  t.TrackBar(2)->setValue(5);
  // Position 5 moves the last grid node in to half of HalfExtent: with an extent of 8 it would lie
  // at x = 4.
  EXPECT_FLOAT_EQ(t.Surface().Nodes.back().x, static_cast<float>(t.Surface().HalfExtent / 2));
  v.Save("caffeine128_cut");
  t.TrackBar(2)->setValue(10);
  // Two atoms set out with the mouse.
  t.Button(51)->click();
  ASSERT_TRUE(t.MarkingMode());
  // Counted before either atom is marked; the size must then fall by exactly two, one for each way
  // of marking.
  const std::size_t before = t.Surface().Included.size();
  // Atom 1 by a right click where it is drawn, atom 2 directly.
  const kit::AtomXyz c1 = v.w.SynMemo2.AtomCoords(1);
  double px = 0, py = 0;
  ASSERT_TRUE(ProjectModelPoint(v.w.View, v.w.glView()->width(), v.w.glView()->height(), c1.x,
                                c1.y, c1.z, px, py));
  // Calls the window's handler directly, without a Qt event, so this covers finding the atom from
  // a pixel but not the delivery of the click.
  v.w.FormMouseDown(Qt::RightButton, static_cast<int>(px), static_cast<int>(py));
  v.w.FormMouseUp();
  EXPECT_TRUE(v.w.Model.AtomMarks[1]);
  t.ToggleMark(2);
  EXPECT_EQ(t.Surface().Included.size(), before - 2);
  v.Save("caffeine128_marked");
  // One colour from the dialog.
  v.messages.ColourNext(0x0000FF);
  // Takes the colour queued just before. Its low byte is red, so 0x0000FF arrives as {255, 0, 0}.
  t.Button(44)->click();
  EXPECT_TRUE(t.Surface().SingleColourMode);
  EXPECT_EQ(t.Surface().SingleColour, (kit::TColour3{255, 0, 0}));
  v.Save("caffeine128_red");
  // Off again: the tools come back and the grid goes.
  v.w.ToolButton(43)->click();
  EXPECT_FALSE(t.Panel5->isVisible());
  EXPECT_FALSE(t.Surface().Exists());
  EXPECT_TRUE(v.w.ToolButton(2)->isEnabled());
}

}  // namespace
}  // namespace zx
