// Symmetry mode of the viewer window under X: the panel rows, the point-group name, a second
// press, and the tools given back when the button goes up.
#include <QScrollBar>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include <string>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "AnalysisViewer.h"
#include "analysisui/TSymmetryPanel.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/QtWait.h"
#include "viewerui/TNOko.h"

namespace zx {
namespace {

using analysis::TSymmetryPanel;

struct Viewer : test::AnalysisViewer {
  Viewer() : AnalysisViewer(test::AnalysisArgs(ZX_TEST_TMP "/")) {}
  void Press() { w.ToolButton(24)->click(); }
  std::string Count(int row) const { return w.Symmetry->CountEdit(row)->text().toStdString(); }
  void Save(const std::string& name) {
    w.RenderScene(true);
    test::WaitFor([] { return false; }, 200);
    EXPECT_TRUE(w.grab().save(QString::fromStdString(ZX_TEST_TMP "/" + name + ".png")));
  }
};

std::string Sample(const char* name) {
  return std::string(ZX_SOURCE_ROOT "/install/Data/3ROdur/") + name + ".mol";
}

struct PanelCase {
  const char* molecule;
  const char* name;  // the labels joined
  // Count edits of the rows C2, C6, Coo, vertical, horizontal, centre, S2, Soo.
  const char* counts[8];
};

TEST(SymmetryPanel, PointGroupAndCountsForTheSamples) {
  const PanelCase cases[] = {
      {"benzene", "D6h", {"7", "1", "0", "6", "1", "1", "1", "0"}},
      {"water", "C2v", {"1", "0", "0", "2", "0", "0", "0", "0"}},
      {"carbon_dioxide", "Dooh", {"oo", "0", "1", "oo", "1", "1", "oo", "1"}},
  };
  const int rows[8] = {1, 5, 6, 7, 8, 9, 10, 15};
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(c.molecule);
    Viewer v;
    ASSERT_TRUE(v.w.OpenMoleculeFile(Sample(c.molecule)));
    ASSERT_TRUE(v.w.ToolButton(24)->isEnabled());
    v.Press();
    ASSERT_TRUE(v.w.ToolButton(24)->isChecked());
    EXPECT_EQ(v.Name(), c.name);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(v.Count(rows[k]), c.counts[k]) << "row " << rows[k];
    for (int row = 1; row <= analysis::kPanelRows; ++row) {
      EXPECT_TRUE(v.w.Symmetry->CountEdit(row)->isVisible());
      EXPECT_TRUE(v.w.Symmetry->DrawBox(row)->isVisible());
      // The size sliders lie clear of the rows.
      for (int bar = 1; bar <= 3; ++bar)
        EXPECT_FALSE(v.w.ScrollBar(bar)->geometry().intersects(
            v.w.Symmetry->CountEdit(row)->geometry()))
            << "slider " << bar << " over row " << row;
    }
    EXPECT_FALSE(v.w.ToolButton(26)->isEnabled());
    EXPECT_FALSE(v.w.ToolButton(27)->isEnabled());
    EXPECT_TRUE(v.w.ToolBar1->isEnabled());
    EXPECT_TRUE(v.messages.boxes().empty());
    v.Save(std::string("symmetry_") + c.molecule);

    // Up: the rows go, the tools come back; down again: the same name on the turned molecule.
    v.Press();
    EXPECT_FALSE(v.w.Symmetry->CountEdit(1)->isVisible());
    EXPECT_FALSE(v.w.Symmetry->NameLabels()[0]->isVisible());
    EXPECT_TRUE(v.w.ToolButton(26)->isEnabled());
    EXPECT_TRUE(v.w.ToolButton(27)->isEnabled());
    v.Press();
    EXPECT_EQ(v.Name(), c.name);
    // Another molecule opened in symmetry mode: the reset raises the button, the rows go.
    ASSERT_TRUE(v.w.OpenMoleculeFile(Sample("ethene")));
    EXPECT_FALSE(v.w.ToolButton(24)->isChecked());
    EXPECT_FALSE(v.w.Symmetry->CountEdit(1)->isVisible());
    EXPECT_FALSE(v.w.Symmetry->NameLabels()[0]->isVisible());
  }
}

TEST(SymmetryPanel, WhileTheAnalysisRunsTheWindowTakesNoCloseNoPressAndNoTool) {
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Sample("methane")));
  // Fired while the finder lets pending messages run.
  bool tried = false, toolBarLocked = false;
  QTimer::singleShot(0, &v.w, [&] {
    tried = true;
    toolBarLocked = !v.w.ToolBar1->isEnabled();
    v.w.close();
    v.w.Symmetry->ToolButton24Click();
  });
  v.Press();
  EXPECT_TRUE(tried);
  EXPECT_TRUE(toolBarLocked);
  EXPECT_TRUE(v.w.isVisible());
  EXPECT_FALSE(v.w.Symmetry->Running());
  EXPECT_EQ(v.Name(), "Td");
  EXPECT_TRUE(v.w.ToolBar1->isEnabled());
  EXPECT_TRUE(v.w.ToolButton(24)->isChecked());
  v.Press();
}

TEST(SymmetryPanel, RowHintsAndNamePlacement) {
  Viewer v;
  TSymmetryPanel& p = *v.w.Symmetry;
  EXPECT_EQ(p.RowLabel(7)->text(), QString::fromUtf8("σ"));
  EXPECT_EQ(p.RowSuffix(6)->text(), QString::fromUtf8("∞"));
  EXPECT_EQ(p.RowLabel(1)->toolTip(), QString::fromUtf8("Rotační osa C2"));
  EXPECT_EQ(p.CountEdit(8)->toolTip(), QString::fromUtf8("Počet horizontálních rovin symetrie "));
  EXPECT_EQ(p.IndexSpin(7)->toolTip(), QString::fromUtf8("Kreslit tuto vertikální rovinu v pořadí"));
  EXPECT_EQ(p.IndexSpin(1)->maximum(), 100);
  EXPECT_EQ(p.IndexSpin(8), nullptr);
  EXPECT_EQ(p.DrawBox(3)->toolTip(), QStringLiteral("Kreslit"));
  const int width = v.w.Panel1->width();
  p.ShowPointGroupName({"NoSym"});
  EXPECT_EQ(p.Label41->x(), width / 2);
  p.ShowPointGroupName({"C", "2", "v"});
  EXPECT_EQ(p.Label41->x(), width * 7 / 10);
  EXPECT_EQ(p.Label42->x(), p.Label41->x() + p.Label41->width());
  EXPECT_EQ(p.Label43->x(), p.Label42->x() + p.Label42->width());
  EXPECT_EQ(p.Label44->x(), p.Label43->x() + p.Label43->width());
}

TEST(SymmetryPanel, ABadCoordinateStopsTheAnalysisAndKeepsTheMolecule) {
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Sample("water")));
  std::string line(v.w.SynMemo2.Line(5));
  line.replace(0, 10, "    x.yz  ");
  v.w.SynMemo2.SetLine(5, line);
  const std::string before = v.w.SynMemo2.ToText();
  v.Press();
  EXPECT_EQ(v.w.SynMemo2.ToText(), before);
  ASSERT_EQ(v.messages.boxes().size(), 1u);
  EXPECT_NE(v.messages.boxes()[0].text.find("Line 6"), std::string::npos);
  EXPECT_FALSE(v.w.ToolButton(24)->isChecked());
  EXPECT_FALSE(v.w.Symmetry->CountEdit(1)->isVisible());
  EXPECT_TRUE(v.w.ToolButton(26)->isEnabled());
}

// The elements in the window's own picture: benzene's C6 rod through the frame's projected
// origin, its planes, and a row at "0" that draws nothing.
TEST(SymmetryElementsInTheScene, BenzeneRodAndPlanes) {
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Sample("benzene")));
  v.Press();
  ASSERT_EQ(v.Name(), "D6h");
  TSymmetryPanel& p = *v.w.Symmetry;
  const int w = 500, h = 400;
  auto picture = [&](const char* name) {
    QImage image = v.w.RenderPicture(w, h);
    image.save(QString::fromStdString(std::string(ZX_TEST_TMP "/") + name + ".png"));
    return image;
  };
  double ox = 0, oy = 0;
  ASSERT_TRUE(ProjectModelPoint(v.w.View, w, h, 0, 0, 0, ox, oy));
  const QImage bare = picture("benzene_bare");
  p.DrawBox(5)->click();  // C6
  const QImage rod = picture("benzene_c6");
  // The ring lies edge-on: the rod runs up and down through the projected origin, clear of the
  // atoms above and below it.
  for (int dy : {-100, -60, 60, 100}) {
    const QPoint at(static_cast<int>(ox), static_cast<int>(oy) + dy);
    EXPECT_EQ(bare.pixel(at), bare.pixel(0, 0)) << dy;
    EXPECT_NE(rod.pixel(at), bare.pixel(at)) << dy;
    EXPECT_EQ(rod.pixel(at + QPoint(15, 0)), bare.pixel(0, 0)) << dy;
  }
  p.DrawBox(7)->click();  // vertical planes, all six
  p.DrawBox(8)->click();  // the horizontal plane
  const QImage planes = picture("benzene_planes");
  int changed = 0;
  for (int y = 0; y < h; y += 10)
    for (int x = 0; x < w; x += 10) changed += rod.pixel(x, y) != planes.pixel(x, y);
  EXPECT_GT(changed, 50);
  test::WaitFor([] { return false; }, 200);
  v.w.grab().save(QStringLiteral(ZX_TEST_TMP "/benzene_window_planes.png"));
  // A row whose count edit holds "0" draws nothing even when ticked.
  p.DrawBox(5)->click();
  p.DrawBox(7)->click();
  p.DrawBox(8)->click();
  p.DrawBox(4)->click();  // C5: "0"
  EXPECT_EQ(p.CountEdit(4)->text(), QStringLiteral("0"));
  EXPECT_EQ(picture("benzene_c5_zero"), bare);
  v.Press();
}

// Cubane's planes as disks, water's as squares, carbon dioxide's centre rays: each ticked row
// changes the window's picture, and the picture comes back when the box is cleared.
TEST(SymmetryElementsInTheScene, PlanesAndRaysOfTheSamples) {
  struct Case {
    const char* molecule;
    int row;
    bool disks;
  };
  for (const Case& c : {Case{"cubane", 7, true}, Case{"water", 7, false},
                        Case{"carbon_dioxide", 9, false}}) {
    SCOPED_TRACE(c.molecule);
    Viewer v;
    ASSERT_TRUE(v.w.OpenMoleculeFile(Sample(c.molecule)));
    v.Press();
    TSymmetryPanel& p = *v.w.Symmetry;
    EXPECT_EQ(p.Analysis().Elements.DiskPlanes, c.disks);
    const QImage bare = v.w.RenderPicture(400, 300);
    p.DrawBox(c.row)->click();
    const QImage shown = v.w.RenderPicture(400, 300);
    shown.save(QString::fromStdString(std::string(ZX_TEST_TMP "/elements_") + c.molecule + ".png"));
    int changed = 0;
    for (int y = 0; y < 300; y += 5)
      for (int x = 0; x < 400; x += 5) changed += bare.pixel(x, y) != shown.pixel(x, y);
    EXPECT_GT(changed, 3);  // the rays of CO2 reach only a little past the oxygens
    p.DrawBox(c.row)->click();
    EXPECT_EQ(v.w.RenderPicture(400, 300), bare);
    v.Press();
  }
}

struct Animated {
  Viewer v;
  std::vector<int> pauses;
  TSymmetryPanel& p() { return *v.w.Symmetry; }
  explicit Animated(const char* molecule) {
    EXPECT_TRUE(v.w.OpenMoleculeFile(Sample(molecule)));
    v.Press();
    p().Pause = [this](int ms) {
      EXPECT_EQ(ms, 1000);
      pauses.push_back(v.w.View.AngleZ);
    };
  }
  // Ticks the scripted timer.
  void Tick(int times) {
    p().Timer2.stop();
    for (int k = 0; k < times; ++k) p().Timer2Timer();
  }
  std::vector<kit::TVector4> Coords() const { return v.w.Model.Coords; }
};

TEST(SymmetryAnimation, C3PausesEvery120DegreesAndFoldsAt360) {
  Animated a("methane");
  ASSERT_EQ(a.v.Name(), "Td");
  TSymmetryPanel& p = a.p();
  const std::string frameText = a.v.w.SynMemo2.ToText();
  const auto coords = a.Coords();
  // Not ticked, or index 0: no animation.
  p.IndexSpin(2)->setValue(1);
  EXPECT_FALSE(p.SpinEditDblClick(2));
  p.DrawBox(2)->click();
  p.IndexSpin(2)->setValue(0);
  EXPECT_FALSE(p.SpinEditDblClick(2));
  p.IndexSpin(2)->setValue(1);
  ASSERT_TRUE(p.SpinEditDblClick(2));
  EXPECT_TRUE(p.Animating());
  EXPECT_EQ(p.DegreesPerPause(), 120);
  EXPECT_NE(a.v.w.SynMemo2.ToText(), frameText);  // the atom lines turned
  a.v.w.View.AngleZ = 0;
  a.Tick(360);
  EXPECT_EQ(a.pauses, (std::vector<int>{120, 240, 360}));
  EXPECT_EQ(a.v.w.View.AngleZ, 0);
  EXPECT_EQ(a.Coords(), coords);
  // Clearing a plane or centre box only redraws.
  p.DrawBox(7)->click();
  p.DrawBox(7)->click();
  p.DrawBox(9)->click();
  EXPECT_TRUE(p.Animating());
  // Clearing the axis box stops and puts the atom lines back exactly.
  p.DrawBox(2)->click();
  EXPECT_FALSE(p.Animating());
  EXPECT_FALSE(p.Timer2.isActive());
  EXPECT_EQ(a.v.w.SynMemo2.ToText(), frameText);
  EXPECT_EQ(a.Coords(), coords);
  a.v.Press();
}

TEST(SymmetryAnimation, C7PausesEvery51DegreesAndFoldsOnlyAtAPause) {
  Animated a("benzene");
  TSymmetryPanel& p = a.p();
  const std::string frameText = a.v.w.SynMemo2.ToText();
  p.RowLabel(5)->setText(QStringLiteral("C7"));
  p.DrawBox(5)->click();
  p.IndexSpin(5)->setValue(1);
  ASSERT_TRUE(p.SpinEditDblClick(5));
  EXPECT_EQ(p.DegreesPerPause(), 51);
  a.v.w.View.AngleZ = 0;
  a.Tick(408);
  EXPECT_EQ(a.pauses, (std::vector<int>{51, 102, 153, 204, 255, 306, 357, 408}));
  EXPECT_EQ(a.v.w.View.AngleZ, 48);
  // A change of the index stops the animation and restores the lines.
  p.IndexSpin(5)->setValue(0);
  EXPECT_FALSE(p.Animating());
  EXPECT_EQ(a.v.w.SynMemo2.ToText(), frameText);
  // The symmetry tool raised: the timer stops, the lines stay turned.
  p.IndexSpin(5)->setValue(1);
  ASSERT_TRUE(p.SpinEditDblClick(5));
  a.v.Press();
  EXPECT_FALSE(p.Animating());
  EXPECT_FALSE(p.Timer2.isActive());
}

}  // namespace
}  // namespace zx
