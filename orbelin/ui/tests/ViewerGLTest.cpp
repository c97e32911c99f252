// The viewer window under X: molecules opened from .mol files, drawn, grabbed and checked
// pixel by pixel where the projection puts the atoms.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ViewerTestUtil.h"
#include "viewerkit/MoleculeText.h"
#include "viewerkit/TextFields.h"

namespace zx {
namespace {

using namespace test;

struct SceneCase {
  const char* file;
  const char* png;
  int angleX, angleY;
  int atoms;
};

TEST(ViewerScene, AtomsAreDrawnWhereTheProjectionPutsThem) {
  const SceneCase cases[] = {
      {"benzene.mol", "benzene.png", 0, 0, 12},
      {"bondcodes.mol", "bondcodes.png", 0, 0, 24},
      {"nacl_cell.mol", "nacl_cell.png", 20, 30, 8},
  };
  for (const SceneCase& c : cases) {
    SCOPED_TRACE(c.file);
    Viewer v;
    ASSERT_TRUE(v.w.OpenMoleculeFile(Data(c.file)));
    EXPECT_TRUE(v.messages.boxes().empty()) << v.messages.texts().front();
    EXPECT_EQ(v.w.AtomCount, c.atoms);
    v.Press(57);  // black background: white hydrogens show
    v.w.View.AngleX = c.angleX;
    v.w.View.AngleY = c.angleY;
    const QImage shot = v.Shot(c.png);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(CountNot(shot, qRgb(0, 0, 0)), shot.width() * shot.height() / 4 / 200)
        << "blank picture";
    ExpectAtomsWhereProjected(v.w, shot);
  }
}

TEST(ViewerScene, WhiteBackgroundAndLabelsAndCrystalFaces) {
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Data("benzene.mol")));
  QImage shot = v.Shot("benzene_white.png");
  EXPECT_EQ(shot.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_GT(CountNot(shot, qRgb(255, 255, 255)), 200);

  // Symbols on the atoms: one texture per atom, made once however many frames follow.
  v.Press(27);
  ASSERT_TRUE(v.w.ToolButton(27)->isChecked());
  EXPECT_EQ(v.w.Labels.pictures.size(), 12u);
  v.Shot("benzene_symbols.png");
  EXPECT_EQ(v.w.renderer().textureCount(), 12);
  for (int i = 0; i < 5; ++i) v.Shot("benzene_symbols.png");
  EXPECT_EQ(v.w.renderer().textureCount(), 12);
  EXPECT_EQ(v.w.renderer().quadricCount(), 2);
  EXPECT_EQ(v.w.renderer().shapeListCount(), 20);
  // The number button raises the symbol button and replaces the pictures.
  v.Press(35);
  EXPECT_FALSE(v.w.ToolButton(27)->isChecked());
  EXPECT_TRUE(v.w.ToolButton(35)->isChecked());
  v.Shot("benzene_numbers.png");
  EXPECT_EQ(v.w.renderer().textureCount(), 12);
  v.Press(35);
  EXPECT_TRUE(v.w.Labels.pictures.empty());
}

TEST(ViewerScene, CrystalFacesNeedACrystal) {
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Data("benzene.mol")));
  ASSERT_TRUE(v.w.ToolButton(60)->isEnabled());
  v.Press(60);
  EXPECT_FALSE(v.w.ToolButton(60)->isChecked());
  ASSERT_EQ(v.messages.boxes().size(), 1u);
  EXPECT_EQ(v.messages.boxes()[0].text, "No crystal structure data");
  EXPECT_EQ(v.messages.boxes()[0].icon, MsgIcon::Information);

  ASSERT_TRUE(v.w.OpenMoleculeFile(Data("nacl_cell.mol")));
  EXPECT_TRUE(v.w.CrystalMode);
  v.w.View.AngleY = 60;
  v.Press(60);
  EXPECT_GE(v.w.Faces.size(), 6u);
  EXPECT_TRUE(v.w.ScrollBar(7)->isVisible());
  const QImage translucent = v.Shot("nacl_faces.png");
  v.w.ScrollBar(7)->setValue(100);
  const QImage opaque = v.Shot("nacl_faces_opaque.png");
  const long greenT = CountNot(translucent, qRgb(255, 255, 255));
  const long greenO = CountNot(opaque, qRgb(255, 255, 255));
  EXPECT_GT(greenT, 1000);
  EXPECT_GT(greenO, 1000);
  v.Press(60);
  EXPECT_FALSE(v.w.ScrollBar(7)->isVisible());
}

// Molecules that once divided by zero or read outside the arrays.
TEST(ViewerScene, DegenerateMolecules) {
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Data("one_atom.mol")));
  QImage shot = v.Shot("one_atom.png");
  EXPECT_GT(CountNot(shot, qRgb(255, 255, 255)), 20) << "the atom is missing";
  ExpectAtomsWhereProjected(v.w, shot);

  ASSERT_TRUE(v.w.OpenMoleculeFile(Data("one_point.mol")));
  const int atoms = v.w.AtomCount;
  EXPECT_EQ(v.w.View.MoleculeRadius, 0);
  shot = v.Shot("one_point.png");
  EXPECT_GT(CountNot(shot, qRgb(255, 255, 255)), 20);
  EXPECT_TRUE(v.messages.boxes().empty());

  // A bond to atom 7 of two is refused, and the molecule shown before stays.
  EXPECT_FALSE(v.w.OpenMoleculeFile(Data("bad_bond.mol")));
  ASSERT_EQ(v.messages.boxes().size(), 1u);
  EXPECT_EQ(v.messages.boxes()[0].icon, MsgIcon::Error);
  EXPECT_EQ(v.messages.boxes()[0].text.rfind("File " + Data("bad_bond.mol") + ", line ", 0), 0u)
      << v.messages.boxes()[0].text;
  EXPECT_EQ(v.w.AtomCount, atoms);
  EXPECT_EQ(v.w.CurrentFileName, Data("one_point.mol"));
  shot = v.Shot("bad_bond.png");
  EXPECT_GT(CountNot(shot, qRgb(255, 255, 255)), 20);
}

TEST(ViewerScene, OffscreenPictureMatchesTheWindow) {
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Data("benzene.mol")));
  const QImage picture = v.w.RenderPicture(640, 360);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(640, 360));
  ASSERT_TRUE(picture.save(QStringLiteral(ZX_TEST_TMP "/benzene_offscreen.png")));
  ExpectAtomsWhereProjected(v.w, picture);
  // The window's context is left as it was.
  const QImage shot = v.Shot("benzene_after_offscreen.png");
  ExpectAtomsWhereProjected(v.w, shot);
}

TEST(ViewerWindow, StateAfterCreationAndOpening) {
  Viewer v;
  TNOko& w = v.w;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("3R-Adododer Viewer"));
  EXPECT_TRUE(w.PixelFormatFound);
  EXPECT_TRUE(w.ToolButton(1)->isEnabled());
  for (int n : {2, 3, 6, 7, 11, 12, 14, 21, 27, 30, 35, 60, 61, 65, 66})
    EXPECT_FALSE(w.ToolButton(n)->isEnabled()) << n;
  EXPECT_TRUE(w.ToolButton(28)->isChecked());
  EXPECT_TRUE(w.ToolButton(30)->isChecked());
  EXPECT_TRUE(w.ToolButton(61)->isChecked());
  EXPECT_EQ(w.ToolButton(30)->toolTip(), QString::fromUtf8("Skrýt/zobrazit atomy vodíku"));
  EXPECT_EQ(w.ToolButton(26)->property("helpContext").toInt(), 2500);
  EXPECT_EQ(w.ScrollBar(1)->value(), 30);
  EXPECT_EQ(w.ScrollBar(2)->value(), 100);
  EXPECT_EQ(w.ScrollBar(3)->value(), 16);
  EXPECT_TRUE(w.timer1().isActive());
  EXPECT_FALSE(w.ToolButton(68)->isVisible());
  EXPECT_DOUBLE_EQ(w.PrecisionFactor, 1.0);

  v.messages.FileNext(Data("benzene.mol"));
  v.Press(1);
  ASSERT_EQ(v.messages.dialogs().size(), 1u);
  EXPECT_EQ(v.messages.dialogs()[0].initialDir, ZX_TEST_TMP "/Data/3R-Adododer/");
  EXPECT_EQ(w.AtomCount, 12);
  EXPECT_FALSE(w.timer1().isActive());
  EXPECT_EQ(w.windowTitle(), QString::fromLatin1("3R-Adododer Viewer, File: ") +
                                 QString::fromStdString(Data("benzene.mol")));
  for (int n : {2, 11, 12, 14, 19, 24, 26, 27, 28, 30, 32, 35, 43, 60, 61, 63, 65, 66})
    EXPECT_TRUE(w.ToolButton(n)->isEnabled()) << n;
  // The picture and plane tools come with the molecule too.
  for (int n : {3, 31}) EXPECT_TRUE(w.ToolButton(n)->isEnabled()) << n;

  // Hydrogens hidden: their pixels show the background.
  v.Press(30);
  const QImage shot = v.Shot("benzene_no_h.png");
  const kit::AtomXyz h = w.SynMemo2.AtomCoords(7);
  double x = 0, y = 0;
  ASSERT_TRUE(ProjectModelPoint(w.View, shot.width(), shot.height(), h.x, h.y, h.z, x, y));
  EXPECT_EQ(shot.pixel(static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF, 0xFFFFFFu);
}

// The aromatic ring's torus lies on the circle through the ring's atoms.
TEST(ViewerScene, AromaticRingTorus) {
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Data("benzene_aromatic.mol")));
  ASSERT_TRUE(v.w.RingsFound);
  ASSERT_EQ(v.w.Rings.size(), 1u);
  const SceneRing& ring = v.w.Rings[0];
  // Between atoms 1 and 2, on the ring circle.
  const kit::AtomXyz a = v.w.SynMemo2.AtomCoords(1), b = v.w.SynMemo2.AtomCoords(2);
  double dx = (a.x + b.x) / 2 - ring.centreX, dy = (a.y + b.y) / 2 - ring.centreY;
  const double len = std::hypot(dx, dy);
  dx = dx / len * ring.radius;
  dy = dy / len * ring.radius;
  QImage shot = v.Shot("benzene_ring.png");
  double x = 0, y = 0;
  ASSERT_TRUE(ProjectModelPoint(v.w.View, shot.width(), shot.height(), ring.centreX + dx,
                                ring.centreY + dy, ring.centreZ, x, y));
  const QRgb onTorus = shot.pixel(static_cast<int>(x), static_cast<int>(y));
  EXPECT_LT(qGray(onTorus), 200);
  EXPECT_LT(std::abs(qRed(onTorus) - qBlue(onTorus)), 20);
  // Without the multiplicity display the ring is gone.
  v.Press(61);
  shot = v.Shot("benzene_ring_hidden.png");
  EXPECT_EQ(shot.pixel(static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(ViewerWindow, ZMatrixRenumberingAndBirdMode) {
  Viewer v;
  TNOko& w = v.w;
  ASSERT_TRUE(w.OpenMoleculeFile(Data("benzene.mol")));
  v.Press(26);
  EXPECT_TRUE(w.Memo1->isVisible());
  EXPECT_TRUE(w.Memo1->toPlainText().contains(QStringLiteral(" Z-matrix")));
  EXPECT_FALSE(w.ScrollBar(1)->isVisible());
  EXPECT_FALSE(w.ToolButton(27)->isEnabled());
  EXPECT_EQ(w.property("helpContext").toInt(), 2500);
  v.Press(26);
  EXPECT_FALSE(w.Memo1->isVisible());
  EXPECT_TRUE(w.ToolButton(27)->isEnabled());
  EXPECT_EQ(w.property("helpContext").toInt(), 2000);

  // Canonical renumbering: the numbers go onto the atoms and the molecule counts as changed.
  std::filesystem::create_directories(ZX_TEST_TMP "/Data/Results");
  v.Press(66);
  EXPECT_TRUE(w.ToolButton(35)->isChecked());
  EXPECT_EQ(w.Labels.pictures.size(), 12u);
  EXPECT_TRUE(w.MoleculeChanged);
  EXPECT_EQ(w.AtomCount, 12);
  v.Shot("benzene_renumbered.png");

  // Bird mode on and off: the model is rebuilt and the analysis buttons come back.
  v.Press(65);
  EXPECT_TRUE(w.ToolButton(65)->isChecked());
  EXPECT_FALSE(w.ToolButton(27)->isEnabled());
  v.Press(65);
  EXPECT_FALSE(w.ToolButton(65)->isChecked());
  EXPECT_TRUE(w.ToolButton(27)->isEnabled());
  EXPECT_EQ(w.AtomCount, 12);
  w.MoleculeChanged = false;
}

TEST(ViewerWindow, ClosingAsksAboutAChangedMolecule) {
  ScriptedMessages messages;
  TNOko w(Args());
  w.show();
  ASSERT_TRUE(WaitFor([&] { return w.contextReady(); }));
  ASSERT_TRUE(w.OpenMoleculeFile(Data("benzene.mol")));
  w.MoleculeChanged = true;
  const std::string saved = ZX_TEST_TMP "/closing_saved.mol";
  std::filesystem::remove(saved);
  messages.AnswerNext(MsgAnswer::Yes);
  messages.FileNext(saved);
  w.close();
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text, "Save changes?");
  ASSERT_EQ(messages.dialogs().size(), 1u);
  EXPECT_EQ(messages.dialogs()[0].title, "File Save As");
  EXPECT_EQ(messages.dialogs()[0].filter, "Zelvix Data (*.mol)|*.mol");
  EXPECT_EQ(w.CurrentFileName, saved);
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_FALSE(w.MoleculeChanged);
  EXPECT_FALSE(w.contextReady());
}

// Esc, "Save changes?" Yes, Cancel in "File Save As": the window stays with its molecule and
// asks again at the next close. A viewer without a molecule asks nothing.
TEST(ViewerWindow, CancelInTheSaveDialogCancelsTheClose) {
  ScriptedMessages messages;
  TNOko w(Args());
  w.show();
  ASSERT_TRUE(WaitFor([&] { return w.contextReady(); }));
  ASSERT_TRUE(w.OpenMoleculeFile(Data("benzene.mol")));
  w.MoleculeChanged = true;
  messages.AnswerNext(MsgAnswer::Yes);
  messages.FileNext(std::nullopt);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&w, &esc);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Save changes?"});
  EXPECT_EQ(messages.dialogs().size(), 1u);
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.contextReady());
  EXPECT_EQ(w.AtomCount, 12);
  EXPECT_TRUE(w.MoleculeChanged);

  const std::string saved = ZX_TEST_TMP "/cancelled_close_saved.mol";
  messages.clear();
  messages.AnswerNext(MsgAnswer::Yes);
  messages.FileNext(saved);
  w.close();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(kit::MoleculeText::FromText(kit::ReadWholeFile(saved)).AtomCount(), 12);

  TNOko empty(Args());
  empty.show();
  ASSERT_TRUE(WaitFor([&] { return empty.contextReady(); }));
  empty.MoleculeChanged = true;
  messages.clear();
  empty.close();
  EXPECT_TRUE(messages.boxes().empty());
  EXPECT_FALSE(empty.isVisible());
}

// Symbols on, one molecule and then another: the second shows its own symbols on every atom,
// exactly as when it is the first one opened.
TEST(ViewerScene, LabelsFollowTheMoleculeOpened) {
  const std::string first = ZX_SOURCE_ROOT "/install/Data/3ROdur/water.mol";
  const std::string second = ZX_SOURCE_ROOT "/install/Data/3ROdur/pyridine.mol";
  auto labelled = [](Viewer& v, const std::string& file) {
    EXPECT_TRUE(v.w.OpenMoleculeFile(file));
    v.w.View.AngleX = 20;
    v.w.View.AngleY = 30;
    v.w.View.AngleZ = 0;
  };
  Viewer fresh;
  labelled(fresh, second);
  fresh.Press(27);
  const QImage expected = fresh.Shot("pyridine_symbols.png");

  Viewer v;
  labelled(v, first);
  v.Press(27);
  EXPECT_EQ(v.w.Labels.pictures.size(), 3u);
  labelled(v, second);
  ASSERT_TRUE(v.w.ToolButton(27)->isChecked());
  ASSERT_EQ(v.w.AtomCount, 11);
  EXPECT_EQ(v.w.Labels.pictures, fresh.w.Labels.pictures);
  const QImage shot = v.Shot("pyridine_symbols_after_water.png");
  ASSERT_EQ(shot.size(), expected.size());
  // Around every atom's centre the picture is the one of the fresh window.
  for (int i = 1; i <= v.w.AtomCount; ++i) {
    const kit::AtomXyz c = v.w.SynMemo2.AtomCoords(i);
    double x = 0, y = 0;
    ASSERT_TRUE(ProjectModelPoint(v.w.View, shot.width(), shot.height(), c.x, c.y, c.z, x, y));
    int differing = 0;
    for (int dy = -6; dy <= 6; ++dy)
      for (int dx = -6; dx <= 6; ++dx) {
        const QPoint p(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
        if (shot.valid(p) && shot.pixel(p) != expected.pixel(p)) ++differing;
      }
    EXPECT_EQ(differing, 0) << "atom " << i << " " << v.w.SynMemo2.AtomSymbol(i);
  }
  // Numbers after symbols, then a molecule again: numbers for every atom of it.
  v.Press(35);
  labelled(v, first);
  EXPECT_TRUE(v.w.ToolButton(35)->isChecked());
  EXPECT_EQ(v.w.Labels.pictures.size(), 3u);
}

// Each display switch shows in the one frame drawn after its press.
TEST(ViewerScene, DisplaySwitchesShowInTheNextFrame) {
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Data("benzene.mol")));
  const kit::AtomXyz h = v.w.SynMemo2.AtomCoords(7);
  // Hydrogens are white: they are looked at on the black background only.
  enum Hydrogen { Hidden, Shown, WhiteOnWhite };
  const struct {
    int button;
    QRgb corner;  // the background after the press
    Hydrogen hydrogen;
  } presses[] = {
      {57, qRgb(0, 0, 0), Shown},                // Bk down
      {39, qRgb(128, 128, 128), Shown},          // Fg down: fog wins over black
      {57, qRgb(128, 128, 128), Shown},          // Bk up under fog
      {39, qRgb(255, 255, 255), WhiteOnWhite},   // Fg up
      {57, qRgb(0, 0, 0), Shown},                // Bk down
      {42, qRgb(0, 0, 0), Shown},                // Pe down
      {30, qRgb(0, 0, 0), Hidden},               // H hidden
      {30, qRgb(0, 0, 0), Shown},                // H shown
      {57, qRgb(255, 255, 255), WhiteOnWhite},   // Bk up: white at once
      {42, qRgb(255, 255, 255), WhiteOnWhite},   // Pe up
  };
  int step = 0;
  for (const auto& p : presses) {
    SCOPED_TRACE(::testing::Message() << "press " << ++step << " of ToolButton" << p.button);
    v.Press(p.button);
    const int before = v.w.framesDrawn();
    const QImage shot = v.w.GrabScene().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(v.w.framesDrawn(), before + 1);
    const QRgb corner = shot.pixel(2, 2);
    EXPECT_LE(std::abs(qRed(corner) - qRed(p.corner)), 2) << std::hex << corner;
    EXPECT_LE(std::abs(qGreen(corner) - qGreen(p.corner)), 2) << std::hex << corner;
    double x = 0, y = 0;
    ASSERT_TRUE(ProjectModelPoint(v.w.View, shot.width(), shot.height(), h.x, h.y, h.z, x, y));
    const QRgb atom = shot.pixel(static_cast<int>(x), static_cast<int>(y));
    if (p.hydrogen != WhiteOnWhite) {
      EXPECT_EQ(atom == corner, p.hydrogen == Hidden) << std::hex << atom;
    }
  }
}

}  // namespace
}  // namespace zx
