/*
 * Drives a real vibration window through its public handlers and checks what it shows: label
 * texts, spin boxes, timers, view angles and the pixels of the drawn scene. The fixture gives each
 * test an empty data folder, a new window and scripted answers for the file dialog and the
 * messages. A test usually queues a file name, opens it, runs the analysis and then works the tool
 * buttons. The steps inside a test build on each other, since one window and its state serve the
 * whole test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/ScriptedMessages.h"
#include "testsupport/Molecules.h"
#include "testsupport/QtWait.h"
#include "vibrations/BatchModes.h"
#include "vibrations/ModeDisplay.h"
#include "vibrationsui/TNIram.h"

namespace zx::vibrations {
namespace {

namespace fs = std::filesystem;

std::string Sample(const std::string& name) {
  return std::string(ZX_SOURCE_ROOT) + "/install/Data/3ROdur/" + name + ".mol";
}

// Deletes what an earlier run left under this name, so old results cannot reach the test. The
// returned path ends in a slash because callers append relative names such as Data/3ROdur/
// directly to it.
std::string FreshFolder(const std::string& name) {
  const fs::path p = fs::path(ZX_TEST_TMP) / name;
  fs::remove_all(p);
  fs::create_directories(p / "Data" / "Results");
  fs::create_directories(p / "Data" / "3ROdur");
  return p.string() + "/";
}

std::string MolFile(const std::vector<test::Atom>& atoms, const std::vector<test::Bond>& bonds) {
  return test::Molecule(atoms, bonds).ToText();
}

// Nearly white pixels such as (250, 248, 250) count as background too; one channel at 245 or less
// is enough to count as drawn.
bool IsBackground(QRgb c) { return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245; }

// The share of pixels that are not the white background.
double DrawnShare(const QImage& img) {
  long drawn = 0;
  // Every second pixel in both directions is enough for a share, hence the divisor of a quarter of
  // the area: 900 by 700 gives 450 x 350 = 157500 samples.
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) drawn += IsBackground(img.pixel(x, y)) ? 0 : 1;
  return static_cast<double>(drawn) / ((img.width() / 2) * (img.height() / 2));
}

class IramTest : public ::testing::Test {
 public:
  void SetUp() override {
    root_ = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    TNOkoArgs a;
    a.helpFile = "Zelvix.chm";
    a.dataRoot = root_;
    a.installRoot = std::string(ZX_SOURCE_ROOT) + "/install/";
    a.resultsFolder = "Results";
    a.moleculeFolder = "3ROdur";
    window_ = std::make_unique<TNIram>(a);
    window_->resize(900, 700);
    window_->show();
    // The tests grab the GL view's picture, so it must be visible first. A failed ASSERT in SetUp
    // keeps the test body from running.
    ASSERT_TRUE(zx::test::WaitFor([&] { return window_->glView()->isVisible(); }, 10000));
    QApplication::processEvents();
  }
  void TearDown() override { window_.reset(); }

  // The name has to be queued before the click, because the handler asks for the file while it
  // runs.
  void Open(const std::string& path) {
    messages_.FileNext(path);
    window_->ToolButton1Click();
  }
  void Analyse(const std::string& path) {
    Open(path);
    window_->ToolButton2Click();
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = root_ + "Data/3ROdur/" + name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is handed on.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Window pixel of atom i at its drawn position.
  QPoint Projected(int i) {
    std::vector<SceneAtom> atoms;
    std::vector<std::array<double, 3>> pos;
    VibrationFrame f;
    // The frame takes its size from the grabbed picture, so the projected point can be used
    // directly as a pixel of a grab of the same size. The positions are indexed by the atom number
    // itself, starting at 1.
    const QImage img = window_->GrabScene();
    f.width = img.width();
    f.height = img.height();
    const SceneInput in = VibrationSceneInput(window_->State, window_->View, f, atoms, pos);
    const auto k = static_cast<std::size_t>(i);
    double x = 0, y = 0;
    EXPECT_TRUE(ProjectModelPoint(in.view, f.width, f.height, pos[k][0], pos[k][1], pos[k][2], x, y));
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
  }
  // The atom nearest to the viewer (its centre is not covered by another atom).
  int FrontAtom() {
    // Atom i lies at index i + 3 of RestZ, so atom 1 is at 4. The largest z wins and a tie keeps
    // the lower number. The view angles are not considered, so the answer holds for an unturned
    // view.
    const TVibrationState& s = window_->State;
    int best = 1;
    for (int i = 2; i <= s.AtomCount; ++i)
      if (s.RestZ[static_cast<std::size_t>(i) + 3] > s.RestZ[static_cast<std::size_t>(best) + 3]) best = i;
    return best;
  }
  // A label that does not exist counts as hidden. Text has no such check, so it may only be asked
  // for labels that exist.
  bool Visible(const char* name) {
    auto* l = window_->findChild<QLabel*>(QString::fromLatin1(name));
    return l && l->isVisible();
  }
  QString Text(const char* name) { return window_->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
  QString Save(const QImage& img, const std::string& name) {
    const QString path = QString::fromStdString(root_ + name + ".png");
    img.save(path);
    return path;
  }

  // Members are destroyed in reverse order, so the scripted messages outlive the window that may
  // still ask them.
  ScriptedMessages messages_;
  std::string root_;
  std::unique_ptr<TNIram> window_;
};

// ------------------------------------------------------------------------------------------

TEST_F(IramTest, SamplesAsTheCoreSeesThem) {
  // One window goes through all four molecules, so each later pass also checks that a new analysis
  // copes with what the last one left: a frozen mode at speed 0 and a closed symmetry panel.
  for (const char* name : {"water", "ammonia", "methane", "sulfur_hexafluoride"}) {
    SCOPED_TRACE(name);
    Analyse(Sample(name));
    // The batch run works on the same molfile without the window and gives the reference for the
    // texts below.
    const TBatchModesResult core = RunBatchModes(Sample(name), std::string(ZX_SOURCE_ROOT) + "/install/", root_);
    EXPECT_EQ(window_->windowTitle().toStdString(), std::string(kFileCaption) + Sample(name));
    // The group's name labels.
    std::string group;
    // The name is spread over several labels and is joined before it is compared.
    for (QLabel* l : window_->Rows().NameLabels()) group += l->text().toStdString();
    EXPECT_EQ(group, core.PointGroup);
    EXPECT_TRUE(window_->Rows().NameLabels()[0]->isVisible());
    EXPECT_TRUE(window_->Down(24));
    EXPECT_TRUE(window_->Rows().CountEdit(1)->isVisible());

    // Every mode's texts in the panel as the core gives them.
    window_->ToolButton(3)->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand after the button has its
    // new state.
    window_->ToolButton3Click();
    const int n = static_cast<int>(core.Modes.size());
    // This must hold before the loop: setValue clamps to the maximum, so with a smaller one the
    // last modes would be compared with the wrong texts.
    ASSERT_EQ(window_->SpinEdit15->maximum(), n);
    for (int m = 1; m <= n; ++m) {
      SCOPED_TRACE(m);
      window_->SpinEdit15->setValue(m);
      const TModeRow& row = core.Modes[static_cast<std::size_t>(m - 1)];
      // A hidden label reads as an empty text, so a text that is empty in the core matches a label
      // the panel does not show.
      auto shown = [&](const char* label) { return Visible(label) ? Text(label).trimmed().toStdString() : ""; };
      auto trimmed = [](std::string s) { return QString::fromStdString(s).trimmed().toStdString(); };
      EXPECT_EQ(shown("Label4"), trimmed(row.Label));
      EXPECT_EQ(shown("Label6"), trimmed(row.Translation));
      EXPECT_EQ(shown("Label7"), trimmed(row.Rotation));
      // For a translation the panel hides the IR and Raman lines, so they are compared only for
      // the other modes.
      if (trimmed(row.Translation).empty()) {
        EXPECT_EQ(shown("Label9"), trimmed(row.Ir));
        EXPECT_EQ(shown("Label10"), trimmed(row.Raman));
      }
    }
    window_->SpinEdit15->setValue(1);
    window_->ToolButton(3)->setChecked(false);
    window_->ToolButton3Click();

    // The scene with the panel, the elements ticked.
    for (int row = 1; row <= 15; ++row)
      if (QCheckBox* b = window_->Rows().DrawBox(row)) b->setChecked(true);
    window_->Redraw();
    const QImage scene = window_->GrabScene();
    Save(window_->grab().toImage(), std::string(name) + "_window");
    EXPECT_GT(DrawnShare(scene), 0.01);
    // The front atom's colour where the projection puts it, on black (hydrogen is white).
    window_->ToolButton(7)->click();
    window_->Redraw();
    const QImage black = window_->GrabScene();
    // The second click brings the white background back, which DrawnShare needs for the pictures
    // further down.
    window_->ToolButton(7)->click();
    const int front = FrontAtom();
    const QPoint p = Projected(front);
    const QRgb c = black.pixel(p);
    const kit::TColour3 expected = window_->State.Model.AtomColour[static_cast<std::size_t>(front)];
    // Black adds nothing to the sum, so a value above 60 means that something lit is drawn at the
    // projected point.
    EXPECT_GT(qRed(c) + qGreen(c) + qBlue(c), 60) << p.x() << "," << p.y();
    const int er = expected.r, eg = expected.g, eb = expected.b;
    const int top = std::max({er, eg, eb});
    // A coloured atom keeps its strongest channel.
    if (top - std::min({er, eg, eb}) > 30) {
      // Only colours with a clear spread get here: (200, 60, 60) has a spread of 140 and is
      // checked on red, while (200, 190, 200) with 10 is skipped. Shading may change the
      // brightness but not which channel leads, within a tolerance of 2.
      const int strongest = top == er ? qRed(c) : top == eg ? qGreen(c) : qBlue(c);
      EXPECT_GE(strongest, std::max({qRed(c), qGreen(c), qBlue(c)}) - 2) << name;
    }

    // A vibration frame and a frozen mode differ from the molecule at rest.
    window_->ToolButton(24)->setChecked(false);
    // The panel is closed before the first of the three grabs, so its disappearance cannot be what
    // makes them differ.
    window_->ToolButton24Click();
    const QImage rest = window_->GrabScene();
    window_->ToolButton(3)->setChecked(true);
    window_->ToolButton3Click();
    // With the timer stopped no tick can change the step between setting it and the grab; the one
    // tick needed is called directly.
    window_->Timer2.stop();
    window_->AnimationStep = 5;
    window_->Timer2Timer();
    const QImage vibrating = window_->GrabScene();
    Save(vibrating, std::string(name) + "_vibration");
    EXPECT_GT(DrawnShare(vibrating), 0.01);
    EXPECT_NE(vibrating, rest);
    window_->SpinEdit14->setValue(0);
    const QImage frozen = window_->GrabScene();
    Save(frozen, std::string(name) + "_frozen");
    EXPECT_GT(DrawnShare(frozen), 0.01);
    EXPECT_NE(frozen, rest);
    EXPECT_FALSE(window_->Timer2.isActive());
  }
  EXPECT_TRUE(messages_.texts().empty());
}

// Walks the mode panel through degenerate pairs, missing wavenumbers, the limits of both spin
// boxes and the three kinds of mode. Speed and mode carry over from one block to the next, so the
// order of the blocks matters.
TEST_F(IramTest, ModePanelEdgeCases) {
  // Ammonia has no force-constant table: no wavenumber; its E modes come in pairs.
  Analyse(Sample("ammonia"));
  window_->ToolButton(3)->setChecked(true);
  window_->ToolButton3Click();
  struct Case {
    int mode;
    bool degenerate;
  } cases[] = {{1, true}, {2, true}, {3, false}};
  for (const Case& c : cases) {
    window_->SpinEdit15->setValue(c.mode);
    EXPECT_EQ(Visible("Label40"), c.degenerate) << c.mode;
    if (c.degenerate) {
      EXPECT_EQ(Text("Label40"), QStringLiteral("2 Degeneration"));
    }
    EXPECT_FALSE(Visible("Label17"));
    EXPECT_FALSE(Visible("Label39"));
  }
  // Water has one: the wavenumber shows.
  Analyse(Sample("water"));
  window_->ToolButton(3)->setChecked(true);
  window_->ToolButton3Click();
  EXPECT_TRUE(Visible("Label17"));
  EXPECT_TRUE(Text("Label17").endsWith(QStringLiteral(" cm -1")));

  // The mode number stays within the 3N modes; a number typed above is set back.
  EXPECT_EQ(window_->SpinEdit15->maximum(), 9);
  // With the maximum raised, the spin box itself accepts 99, so it is the window's change handler
  // that has to set it back to 9, three times water's three atoms.
  window_->SpinEdit15->setMaximum(100);  // as the form allows
  window_->SpinEdit15->setValue(99);
  EXPECT_EQ(window_->SpinEdit15->value(), 9);

  // Speeds 1 and 10: the vibration's 20 steps and the rotation's 200.
  struct Speed {
    int speed, vibrationPeriod, rotationPeriod;
  } speeds[] = {{1, 2000, 2000}, {10, 200, 200}};
  for (const Speed& s : speeds) {
    window_->SpinEdit14->setValue(s.speed);
    // The interval is the time of one step. At speed 1 that is 2000 / 20 = 100 ms for the
    // vibration and 2000 / 200 = 10 ms for the rotation; at speed 10 it is 10 ms and 1 ms. Both
    // timers are checked, whichever one the mode uses.
    EXPECT_EQ(window_->Timer2.interval() * kVibrationSteps, s.vibrationPeriod);
    EXPECT_EQ(window_->TimerXY.interval() * kRotationSteps, s.rotationPeriod);
  }
  // Speed 0 freezes the molecule at 1.5 times the amplitude.
  window_->SpinEdit15->setValue(1);
  window_->SpinEdit14->setValue(0);
  EXPECT_FALSE(window_->Timer2.isActive());
  const TVibrationState& st = window_->State;
  const double a = 1.5 * VibrationAmplitude(st);
  const auto v = AnimationVectorsOf(st, 1);
  // Index 5 is atom 2, by the same offset of 3 as in FrontAtom. Its drawn x must be the molfile's
  // x plus the enlarged amplitude times its part in mode 1.
  EXPECT_NEAR(st.RestX[5], st.Molecule.AtomCoords(2).x + a * v[2].x, 1e-9);
  // Starting the animation at speed 0 keeps it frozen.
  window_->ToolButton(3)->setChecked(false);
  window_->ToolButton3Click();
  window_->ToolButton(3)->setChecked(true);
  window_->ToolButton3Click();
  EXPECT_FALSE(window_->Timer2.isActive());
  // The same value as before the restart shows that the displacement starts from the molfile's
  // coordinates each time and is not added to an atom already moved.
  EXPECT_NEAR(st.RestX[5], st.Molecule.AtomCoords(2).x + a * v[2].x, 1e-9);

  // A rotation mode turns and does not vibrate, also after a change of speed; stopping stops it.
  window_->SpinEdit14->setValue(5);
  window_->SpinEdit15->setValue(4);
  EXPECT_TRUE(window_->TimerXY.isActive());
  EXPECT_FALSE(window_->Timer2.isActive());
  // A change of speed sets the timers anew, and it must pick the one that belongs to the mode: for
  // water's mode 4 that is TimerXY, not the vibration timer.
  window_->SpinEdit14->setValue(7);
  EXPECT_TRUE(window_->TimerXY.isActive());
  EXPECT_FALSE(window_->Timer2.isActive());
  EXPECT_TRUE(Visible("Label7"));
  window_->ToolButton(3)->setChecked(false);
  window_->ToolButton3Click();
  EXPECT_FALSE(window_->TimerXY.isActive());
  // A translation shows its mark and species and no IR, Raman or rotation line.
  window_->ToolButton(3)->setChecked(true);
  window_->ToolButton3Click();
  window_->SpinEdit15->setValue(7);
  EXPECT_TRUE(Visible("Label6") && Visible("Label12") && Visible("Label4"));
  EXPECT_FALSE(Visible("Label9") || Visible("Label10") || Visible("Label7"));
}

// Checks by pixels what the scene draws in unusual cases: a bond along -z, the axes, spheres of
// full size, a refused file and axes without a finite count.
TEST_F(IramTest, SceneEdgeCases) {
  // A bond along -z drawn from A to B: seen from the side, its middle is covered.
  const std::string bondFile =
      Write("negz.mol", MolFile({{"C", 0, 0, 0}, {"O", 0, 0, -2.4}, {"C", 0.05, 1.2, 0}}, {{1, 2, 1}, {1, 3, 1}}));
  Open(bondFile);
  window_->ScrollBar1->setValue(2);  // small atoms
  // Unturned, the view looks along this bond and its ends fall almost on one spot. A quarter turn
  // about y lays it across the picture.
  window_->View.AngleY = 90;
  window_->Redraw();
  {
    const QImage img = window_->GrabScene();
    const QPoint a = Projected(1), b = Projected(2);
    const QPoint mid((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
    EXPECT_FALSE(IsBackground(img.pixel(mid)));
    // The other side of A stays empty.
    const QPoint mirrored(2 * a.x() - mid.x(), 2 * a.y() - mid.y());
    EXPECT_TRUE(IsBackground(img.pixel(mirrored)));
  }
  // The stippled axes: the x axis runs red from the origin to the right, in dashes.
  window_->View.AngleY = 0;
  auto redOnXAxis = [&] {
    const QImage img = window_->GrabScene();
    std::vector<SceneAtom> atoms;
    std::vector<std::array<double, 3>> pos;
    VibrationFrame f;
    f.width = img.width();
    f.height = img.height();
    const TViewState v = VibrationSceneInput(window_->State, window_->View, f, atoms, pos).view;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    EXPECT_TRUE(ProjectModelPoint(v, f.width, f.height, v.CentreX + 0.15 / v.Scale, v.CentreY, v.CentreZ, x0, y0));
    EXPECT_TRUE(ProjectModelPoint(v, f.width, f.height, v.CentreX + 0.4 / v.Scale, v.CentreY, v.CentreZ, x1, y1));
    int red = 0;
    // The strip is five pixels high, so rounding the axis to a whole pixel cannot miss it. White
    // has high green and blue and is not counted as red.
    for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x)
      for (int dy = -2; dy <= 2; ++dy) {
        const QRgb c = img.pixel(x, static_cast<int>(std::lround(y0)) + dy);
        red += qRed(c) > 90 && qGreen(c) < 60 && qBlue(c) < 60 ? 1 : 0;
      }
    return red;
  };
  // The count must be zero with the axes off, or red from an atom would satisfy the check that
  // follows.
  EXPECT_EQ(redOnXAxis(), 0);
  window_->ToolButton(31)->click();
  EXPECT_GT(redOnXAxis(), 0);
  window_->ToolButton(31)->click();

  // Touching spheres: at the maximum no bond is drawn, the frame still is.
  window_->View.AngleY = 0;
  window_->ScrollBar1->setValue(100);
  EXPECT_FLOAT_EQ(window_->State.Scale.AtomDiameterFactor, 1.0f);
  EXPECT_GT(DrawnShare(window_->GrabScene()), 0.01);
  window_->ScrollBar1->setValue(30);

  // A bond that names no atom is skipped (the core refuses it at loading).
  Open(Write("missing.mol", MolFile({{"O", 0, 0, 0}, {"H", 0.9, 0.3, 0}}, {{1, 5, 1}})));
  // The refused file also leaves nothing of the molecule that was open before it.
  EXPECT_EQ(window_->State.AtomCount, 0);
  ASSERT_FALSE(messages_.texts().empty());
  messages_.clear();

  // The "oo" counts of a linear molecule: every C2 axis is drawn whatever the index says.
  Analyse(Sample("carbon_dioxide"));
  EXPECT_EQ(window_->Rows().CountEdit(1)->text(), QStringLiteral("oo"));
  EXPECT_EQ(window_->Rows().IndexSpin(1)->maximum(), 1);
  window_->Rows().DrawBox(1)->setChecked(true);
  // For a finite count the index could change what is drawn. Here 0 and 1 must give the same
  // picture.
  window_->Rows().IndexSpin(1)->setValue(0);
  const QImage all = window_->GrabScene();
  window_->Rows().IndexSpin(1)->setValue(1);
  const QImage one = window_->GrabScene();
  EXPECT_EQ(all, one);
  window_->Rows().DrawBox(1)->setChecked(false);
  window_->Redraw();
  // Unticking the box must change the picture; otherwise the two equal pictures could both be
  // without any axis.
  EXPECT_NE(window_->GrabScene(), all);
}

// Each case starts from its own angles and makes one press, move and release. One pixel turns by
// one degree: ten pixels give +10 about y with the left button and -10 about z with the right one.
// From 170 the same move would reach 180, so the angle stays at 170.
TEST_F(IramTest, MouseTurnsWithinBounds) {
  Open(Sample("water"));
  struct Case {
    const char* what;
    bool left, right;
    int startY, dx;
    int angleX, angleY, angleZ;
  } cases[] = {
      {"left turns about y", true, false, 0, 10, 0, 10, 0},
      {"right turns about z", false, true, 0, 10, 0, 0, -10},
      {"both buttons change nothing", true, true, 0, 10, 0, 0, 0},
      {"a turn to 180 is not taken", true, false, 170, 10, 0, 170, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_->View.AngleX = window_->View.AngleZ = 0;
    window_->View.AngleY = c.startY;
    if (c.left) window_->FormMouseDown(Qt::LeftButton, 100, 100);
    if (c.right) window_->FormMouseDown(Qt::RightButton, 100, 100);
    window_->FormMouseMove(100 + c.dx, 100);
    window_->FormMouseUp();
    EXPECT_EQ(window_->View.AngleX, c.angleX);
    EXPECT_EQ(window_->View.AngleY, c.angleY);
    EXPECT_EQ(window_->View.AngleZ, c.angleZ);
  }
  // Shift mode moves the translation by 14 / (screen width x 10) a pixel.
  window_->ToolButton(32)->click();
  // Choosing shift mode releases button 28, which is down at the start, so the next left drag
  // moves the molecule instead of turning it.
  EXPECT_FALSE(window_->Down(28));
  const float x0 = window_->View.TransX;
  window_->FormMouseDown(Qt::LeftButton, 0, 0);
  window_->FormMouseMove(100, 0);
  window_->FormMouseUp();
  // On a screen 1920 pixels wide, 100 pixels move it by 1400 / 19200, about 0.073.
  EXPECT_NEAR(window_->View.TransX - x0, 100 * 14.0 / (QGuiApplication::primaryScreen()->geometry().width() * 10.0), 1e-6);
}

// Follows the window from its empty start state through a cancelled and a refused opening to an
// analysed molecule, then closes and reopens it once for each control.
TEST_F(IramTest, OpeningAndClosing) {
  // Cancel opens nothing and says nothing.
  messages_.FileNext(std::nullopt);
  window_->ToolButton1Click();
  EXPECT_TRUE(messages_.texts().empty());
  EXPECT_FALSE(window_->ToolButton(2)->isEnabled());
  // The check has to stop the test here, since the next lines read the first dialog.
  ASSERT_EQ(messages_.dialogs().size(), 1u);
  EXPECT_EQ(messages_.dialogs()[0].title, "Source Data");
  EXPECT_EQ(messages_.dialogs()[0].filter, "Zelvix format (*.mol)|*.mol");
  // A wrong extension.
  Open(root_ + "Data/3ROdur/water.mol2");
  // The file was never written, yet the only message is about the format, so the extension is
  // judged without a complaint about a missing file.
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{kNotAcceptableFormat});
  EXPECT_FALSE(window_->ToolButton(2)->isEnabled());
  // The start state of the tool bar, then a molecule loaded.
  EXPECT_TRUE(window_->Down(28));
  EXPECT_FALSE(window_->ToolButton(24)->isEnabled());
  EXPECT_FALSE(window_->ToolButton(3)->isEnabled());
  EXPECT_FALSE(window_->ToolButton(4)->isVisible());
  EXPECT_EQ(window_->ToolButton(2)->toolTip(), QString::fromUtf8("Výpočet parametrů vibrace"));
  Open(Sample("water"));
  EXPECT_TRUE(window_->ToolButton(2)->isEnabled());
  EXPECT_TRUE(window_->ScrollBar2->isEnabled());
  window_->ToolButton2Click();
  EXPECT_TRUE(window_->ToolButton(3)->isEnabled());
  // The help context is now that of the symmetry panel, which the analysis has opened.
  EXPECT_EQ(window_->HelpContext(), 2600);
  // The projection button and back.
  window_->ToolButton(6)->click();
  EXPECT_EQ(window_->View.NearPlane, 9);
  EXPECT_NEAR(window_->View.TransZ, -1000, 1e-3);
  window_->ToolButton(6)->click();
  EXPECT_EQ(window_->View.NearPlane, 1);

  // Esc in every listed control closes the window.
  std::vector<QWidget*> controls = {window_->ScrollBar1, window_->ScrollBar2, window_->ScrollBar3};
  for (int row = 1; row <= 15; ++row) {
    controls.push_back(window_->Rows().CountEdit(row));
    controls.push_back(window_->Rows().DrawBox(row));
    // Not every row has an index spin box, so a null one is left out.
    if (QSpinBox* s = window_->Rows().IndexSpin(row)) controls.push_back(s);
  }
  for (QWidget* w : controls) {
    // The previous control's Esc has closed the window, and a key sent to a hidden window would
    // prove nothing.
    if (!window_->isVisible()) window_->show();
    ASSERT_TRUE(zx::test::WaitFor([&] { return window_->isVisible(); }, 5000));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &esc);
    EXPECT_FALSE(window_->isVisible()) << w->objectName().toStdString();
  }
  // Closing frees the arrays but keeps the file name, because the caller reads it after the window
  // has gone.
  EXPECT_EQ(window_->LastMolFile(), Sample("water"));
  EXPECT_FALSE(window_->State.ArraysAllocated);
}

}  // namespace
}  // namespace zx::vibrations
