// The editing panel changing the molecule: typed values, the turn about a bond, the XY plane,
// the bond selector, the element arrows, the colour editor and the plane fit.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "PickTestUtil.h"
#include "ViewerTestUtil.h"
#include "analysisui/TOrbitalTools.h"
#include "datafiles/DataFile.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/TextFields.h"

namespace zx::test {
namespace {

// Ethane: C1-C2, H3-H5 on C1, H6-H8 on C2.
const std::string kEthane = ZX_SOURCE_ROOT "/viewer/kit/tests/data/ethane.mol";

// Sends the text as key events, so the box's own key handling sees each character as if typed. The
// old text is cleared first, because the characters would otherwise join it. The events carry a
// key code of 0 and just the character. Return is pressed but never released, so the callers rely
// on the value being taken on the press.
void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->clear();
  for (const QChar c : text) {
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &e);
  }
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(edit, &enter);
}

// The smaller angle between two directions in degrees, from 0 to 180. Plain subtraction fails
// where angles wrap: 179 and -179 differ by 358, and min(358, 2) gives the true gap of 2. The
// sense of the turn is lost.
double AngleGap(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

struct Editing : ::testing::Test {
  Viewer v;
  // The view starts turned, so that tests can see whether an edit or a save resets the angles.
  // Messages of the opening are dropped, and a test can then compare the whole list with its own.
  // A failed ASSERT here leaves Open but not the calling test.
  void Open(const std::string& path) {
    ASSERT_TRUE(v.w.OpenMoleculeFile(path));
    v.w.View.AngleX = 20;
    v.w.View.AngleY = -30;
    v.messages.clear();
  }
  // Saves through the window's own handler and returns the path. The file name must be queued
  // before the click, since the dialog takes its answer during it. Saving writes the view's turn
  // into the coordinates, so callers compare distances, angles or codes of the file, not
  // positions.
  std::string Saved() {
    const std::string path = ZX_TEST_TMP "/edited.mol";
    v.messages.FileNext(path);
    v.w.ToolButton2Click();
    return path;
  }
};

// The lines of two texts that differ, by index.
std::vector<std::size_t> ChangedLines(const kit::MoleculeText& a, const kit::MoleculeText& b) {
  std::vector<std::size_t> changed;
  // Runs to the end of the longer text, so that lines added or lost at the end are compared too.
  for (std::size_t k = 0; k < std::max(a.lines().size(), b.lines().size()); ++k)
    if (a.Line(k) != b.Line(k)) changed.push_back(k);
  return changed;
}

// Only columns from..from+2 of line k differ between the texts, and they read `columns`.
void ExpectOnlyColumns(const kit::MoleculeText& before, const kit::MoleculeText& after,
                       std::size_t k, int from, const char* columns) {
  EXPECT_EQ(ChangedLines(before, after), std::vector<std::size_t>{k});
  std::string want(before.Line(k));
  // Columns count from 1 and string positions from 0: column 55 replaces positions 54 to 56. The
  // new value must be given at its full width of three, as "  5" for 5.
  want.replace(static_cast<std::size_t>(from - 1), 3, columns);
  EXPECT_EQ(std::string(after.Line(k)), want);
}

TEST_F(Editing, OrbitalBoxesWriteTheAtomLine) {
  Open(Data("benzene_aromatic.mol"));
  TNOko& w = v.w;
  v.Press(11);  // the p-orbital display
  ASSERT_TRUE(w.ToolButton(11)->isChecked());
  v.Press(14);
  ClickAtoms(w, {1});
  ASSERT_EQ(w.PickedAtoms[1], 1);
  ASSERT_TRUE(w.SpinEdit15->isVisible());
  EXPECT_EQ(w.Label40->text().toStdString(), "p-Orbital");
  EXPECT_EQ(w.SpinEdit15->value(), 0);
  EXPECT_EQ(w.SpinEdit14->isVisible(), w.Model.HybridCode[1] != 0);
  EXPECT_TRUE(w.grab().save(QStringLiteral(ZX_TEST_TMP "/orbital_boxes_window.png")));
  const QImage before = v.Shot("orbital_box_before.png");
  kit::MoleculeText text = w.SynMemo2;
  EXPECT_FALSE(w.MoleculeChanged);  // filling the boxes is no edit
  w.SpinEdit15->setValue(150);
  // Index 4 is the line of atom 1: three header lines and the counts line take indexes 0 to 3.
  ExpectOnlyColumns(text, w.SynMemo2, 4, 55, "150");
  EXPECT_TRUE(w.MoleculeChanged);
  EXPECT_TRUE(w.OrbitalTools->Orbitals().OrbitalsReady);
  EXPECT_NE(v.Shot("orbital_box_150.png"), before);  // the larger lobes of atom 1
  // Taken afresh, so that the next check covers the second box alone and the 150 already written
  // counts as unchanged.
  text = w.SynMemo2;
  w.SpinEdit14->setValue(5);
  ExpectOnlyColumns(text, w.SynMemo2, 4, 58, "  5");
  v.Press(14);
  const kit::MoleculeText file = kit::MoleculeText::FromText(ReadWholeFile(Saved()));
  EXPECT_EQ(file.POrbitalParameter(1), 150);
  EXPECT_EQ(file.SpxOrbitalParameter(1), 5);
  // Reading the file back through the window shows that both values survive the whole way from box
  // to file to text.
  ASSERT_TRUE(w.OpenMoleculeFile(ZX_TEST_TMP "/edited.mol"));
  EXPECT_EQ(w.SynMemo2.POrbitalParameter(1), 150);
  EXPECT_EQ(w.SynMemo2.SpxOrbitalParameter(1), 5);

  // With both displays off the boxes stay hidden.
  if (w.ToolButton(11)->isChecked()) v.Press(11);
  v.Press(14);
  ClickAtoms(w, {2});
  EXPECT_FALSE(w.SpinEdit15->isVisible());
}

TEST_F(Editing, BlendingBoxWritesTheBondLine) {
  Open(Data("bondcodes.mol"));
  TNOko& w = v.w;
  // Bond 8 joins 15 and 16, single blending at 40.
  const std::size_t line = 24 + 3 + 8;
  v.Press(15);
  // Marked with the higher atom first, so the bond has to be found whichever end is picked first.
  ClickAtoms(w, {16, 15});
  ASSERT_EQ(w.PickCount, 2);
  ASSERT_TRUE(w.SpinEdit14->isVisible());
  EXPECT_EQ(w.SpinEdit14->value(), 40);
  const QPoint middle = PixelOf(w, 0, 1.95, 0);
  const QImage before = v.Shot("blending_40.png");
  kit::MoleculeText text = w.SynMemo2;
  EXPECT_FALSE(w.MoleculeChanged);
  w.SpinEdit14->setValue(90);
  // Four lines come before the atoms and 24 atoms follow, so bond 1 is at index 28 and bond 8 at
  // 35. Columns 13 to 15 are the fifth three-column field of the bond line.
  ExpectOnlyColumns(text, w.SynMemo2, line, 13, " 90");
  EXPECT_TRUE(w.MoleculeChanged);
  const QImage after = v.Shot("blending_90.png");
  EXPECT_NE(after.pixel(middle), before.pixel(middle));
  // Above the box's range: the value is held at 100, and the text must get the held value, not
  // 150.
  w.SpinEdit14->setValue(150);
  EXPECT_EQ(w.SpinEdit14->value(), 100);
  // The copy still dates from before the 90, so this compares 40 with 100 and shows that the two
  // edits together touched nothing else.
  ExpectOnlyColumns(text, w.SynMemo2, line, 13, "100");
  // A pair without a bond line changes nothing.
  v.Press(15);
  // The mode is left and entered again, so that atoms 1 and 4 are picked from a fresh start.
  v.Press(15);
  ClickAtoms(w, {1, 4});
  text = w.SynMemo2;
  w.SpinEdit14->setValue(20);
  EXPECT_EQ(w.SynMemo2.lines(), text.lines());
  v.Press(15);
  const kit::MoleculeText file = kit::MoleculeText::FromText(ReadWholeFile(Saved()));
  EXPECT_EQ(file.BondOpacity(8), 100);
  ASSERT_TRUE(w.OpenMoleculeFile(ZX_TEST_TMP "/edited.mol"));
  EXPECT_EQ(w.SynMemo2.BondOpacity(8), 100);
}

TEST_F(Editing, TypedValuesChangeTheMoleculeAndItsFile) {
  Open(kEthane);
  TNOko& w = v.w;
  v.Press(15);
  ClickAtoms(w, {1, 2});
  ASSERT_EQ(w.PickCount, 2);
  // A decimal comma is accepted as typed, and the box then shows the value with a point.
  Type(w.Edit1, QStringLiteral("1,60"));
  EXPECT_EQ(w.Edit1->text().toStdString(), "1.60");
  // Coordinates have four decimals. Rounding can put each axis difference off by 0.0001 and so the
  // length by about 0.00017, just inside the tolerance.
  EXPECT_NEAR(kit::AtomDistance(w.SynMemo2, 1, 2), 1.60, 2e-4);
  EXPECT_TRUE(w.MoleculeChanged);

  v.Press(16);
  ClickAtoms(w, {3, 1, 2});
  ASSERT_EQ(w.PickCount, 3);
  Type(w.Edit1, QStringLiteral("120"));
  // The middle atom of the three is the vertex, so this is the angle at C1.
  EXPECT_NEAR(kit::AtomAngle(w.SynMemo2, 3, 1, 2), 120.0, 0.02);

  v.Press(17);
  ClickAtoms(w, {3, 1, 2, 6});
  ASSERT_EQ(w.PickCount, 4);
  Type(w.Edit1, QStringLiteral("60"));
  EXPECT_LT(AngleGap(kit::AtomDihedral(w.SynMemo2, 3, 1, 2, 6), 60.0), 0.02);
  // No number: the conversion message, nothing moves.
  const std::vector<std::string> before = w.SynMemo2.lines();
  Type(w.Edit1, QStringLiteral("6x"));
  // The whole list is compared, which also shows that the three valid entries before it raised no
  // message.
  EXPECT_EQ(v.messages.texts(), std::vector<std::string>{"'6x' is not a valid floating point value"});
  EXPECT_EQ(w.SynMemo2.lines(), before);
  EXPECT_TRUE(v.messages.boxes().size() == 1);

  v.Press(17);
  const kit::MoleculeText file = kit::MoleculeText::FromText(ReadWholeFile(Saved()));
  // All three values are checked together, so a later edit must not have spoilt an earlier one.
  // The tolerances are wider than before because saving turns the coordinates by the view's angles
  // and rounds them again.
  EXPECT_NEAR(kit::AtomDistance(file, 1, 2), 1.60, 3e-4);
  EXPECT_NEAR(kit::AtomAngle(file, 3, 1, 2), 120.0, 0.03);
  EXPECT_LT(AngleGap(kit::AtomDihedral(file, 3, 1, 2, 6), 60.0), 0.03);
  EXPECT_FALSE(w.MoleculeChanged);
}

TEST_F(Editing, SliderTurnsTheMethylGroup) {
  Open(kEthane);
  TNOko& w = v.w;
  v.Press(15);
  ClickAtoms(w, {1, 2});
  // A typed length first: the turn starts from the edited positions.
  Type(w.Edit1, QStringLiteral("1.7"));
  const double d0 = kit::AtomDihedral(w.SynMemo2, 3, 1, 2, 6);
  // H3 sits on C1, the side that must stay still. Its whole line is kept as text to show that not
  // even a last digit moves.
  const std::string h3(w.SynMemo2.AtomLineOf(3));
  EXPECT_TRUE(w.ToolBar2->isVisible());
  w.ToolButton(38)->click();
  ASSERT_TRUE(w.ToolButton(38)->isChecked());
  QScrollBar* bar = w.ScrollBar(4);
  ASSERT_TRUE(bar->isVisible());
  EXPECT_FALSE(w.Edit1->isVisible());
  const QImage start = v.Shot("rotation_0.png");
  bar->setValue(60);
  EXPECT_EQ(w.Label45->text().toStdString(), "Angle=60");
  EXPECT_NEAR(kit::AtomDistance(w.SynMemo2, 1, 2), 1.7, 2e-4);
  EXPECT_TRUE(w.grab().save(QStringLiteral(ZX_TEST_TMP "/rotation_window.png")));
  EXPECT_NEAR(AngleGap(kit::AtomDihedral(w.SynMemo2, 3, 1, 2, 6), d0), 60, 0.02);
  EXPECT_EQ(std::string(w.SynMemo2.AtomLineOf(3)), h3);
  // H6 and H7 must turn together as one rigid group, so their distances from C2 stay equal.
  EXPECT_NEAR(kit::AtomDistance(w.SynMemo2, 2, 6), kit::AtomDistance(w.SynMemo2, 2, 7), 1e-3);
  EXPECT_TRUE(w.MoleculeChanged);
  const QImage turned = v.Shot("rotation_60.png");
  EXPECT_NE(start, turned);
  // The slider gives an angle from the starting position, not a further step: back at 0 the
  // dihedral is d0 again.
  bar->setValue(0);
  EXPECT_LT(AngleGap(kit::AtomDihedral(w.SynMemo2, 3, 1, 2, 6), d0), 0.02);
  w.ToolButton(38)->click();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(w.Edit1->isVisible());
  // The turned molecule is offered for saving on closing.
  v.messages.clear();
  // Queued before close(), which asks the question while it runs.
  v.messages.AnswerNext(MsgAnswer::No);
  w.close();
  EXPECT_EQ(v.messages.texts(), std::vector<std::string>{"Save changes?"});
}

TEST_F(Editing, AngleLaidIntoTheScreenPlane) {
  Open(kEthane);
  TNOko& w = v.w;
  v.Press(16);
  ClickAtoms(w, {3, 1, 2});
  ASSERT_EQ(w.PickCount, 3);
  EXPECT_EQ(w.ToolButton(38)->text().trimmed().toStdString(), "XY-plane");
  w.ToolButton(38)->click();
  // The view's angles of 20 and -30 are gone; the orientation now lies in the coordinates
  // themselves.
  EXPECT_EQ(w.View.AngleX, 0);
  EXPECT_EQ(w.View.AngleY, 0);
  // Columns 21 to 30 hold z. When all three atoms have the same z, their plane is parallel to the
  // screen.
  for (int a : {1, 2})
    EXPECT_EQ(kit::Field(w.SynMemo2.AtomLineOf(a), 21, 30), kit::Field(w.SynMemo2.AtomLineOf(3), 21, 30));
  EXPECT_TRUE(w.MoleculeChanged);
  EXPECT_TRUE(v.messages.boxes().empty());
}

TEST_F(Editing, BondsAndElements) {
  Open(kEthane);
  TNOko& w = v.w;
  v.Press(15);
  ClickAtoms(w, {3, 6});  // not bonded: the warning, then the bond is created
  EXPECT_EQ(v.messages.texts(), std::vector<std::string>{"No chemical bond"});
  w.ComboBox1->setCurrentText(QStringLiteral("Create bond"));
  // Setting the text from code does not emit the combo box's activated signal, so the handler is
  // called directly.
  w.ComboBox1Change();
  // Ethane has seven bonds, one C-C and six C-H; the new H-H bond makes eight.
  EXPECT_EQ(w.SynMemo2.BondCount(), 8);
  EXPECT_EQ(w.Model.Bond(3, 6), 1);
  EXPECT_EQ(w.Model.Bond(6, 6), 1);
  EXPECT_EQ(w.PickCount, 0);
  EXPECT_TRUE(w.MoleculeChanged);
  ClickAtoms(w, {1, 2});
  w.ComboBox1->setCurrentText(QStringLiteral("Double"));
  w.ComboBox1Change();
  EXPECT_EQ(w.Model.Bond(1, 2), 2);
  // Picked in the reverse of the order in which the bond was created; it must still be found and
  // deleted.
  ClickAtoms(w, {6, 3});
  w.ComboBox1->setCurrentText(QStringLiteral("Delete bond"));
  w.ComboBox1Change();
  EXPECT_EQ(w.SynMemo2.BondCount(), 7);
  EXPECT_EQ(w.Model.Bond(3, 6), 0);
  v.Press(15);

  v.Press(14);
  w.UpDown1Click(true);  // no atom picked: nothing
  ClickAtoms(w, {7});
  ASSERT_EQ(w.PickedAtoms[1], 7);
  ASSERT_TRUE(w.UpDown1->isVisible());
  EXPECT_TRUE(w.grab().save(QStringLiteral(ZX_TEST_TMP "/atom_mode_window.png")));
  // false steps to the next element and true to the one before.
  w.UpDown1Click(false);
  EXPECT_EQ(w.SynMemo2.AtomSymbol(7).substr(0, 2), "He");
  const std::array<int, 3> he = w.SynMemo3.Colour(2);
  // The table holds colours from 0 to 255 and the atoms hold whole percents, cut down by integer
  // division: 128 becomes 50.
  EXPECT_EQ(w.Atoms[7].colour[0], he[0] * 100 / 255);
  w.UpDown1Click(true);
  w.UpDown1Click(true);  // hydrogen has no element before it
  EXPECT_EQ(w.SynMemo2.AtomSymbol(7).substr(0, 2), "H ");
  // Helium again, so that the saved file differs from the one opened.
  w.UpDown1Click(false);
  v.Press(14);
  const kit::MoleculeText file = kit::MoleculeText::FromText(ReadWholeFile(Saved()));
  EXPECT_EQ(file.AtomSymbol(7).substr(0, 2), "He");
  EXPECT_EQ(file.Bond(1).code, 2);
  EXPECT_EQ(file.BondCount(), 7);
}

TEST_F(Editing, ColourEditorSavesTheTable) {
  Open(Data("benzene_aromatic.mol"));
  TNOko& w = v.w;
  const std::string folder = ZX_TEST_TMP "/colours/";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(Data("PeriodicTable.txt"), folder + "PeriodicTable.txt",
                             std::filesystem::copy_options::overwrite_existing);
  // The editor writes its table under this folder, so a scratch copy keeps the test data
  // unchanged. The file name is appended directly, hence the slash at the end.
  w.InstallRoot = folder;
  v.Press(36);
  EXPECT_EQ(w.Label13->text().toStdString(), "Colors of Atoms");
  EXPECT_FALSE(w.ToolButton(15)->isEnabled());
  // Five steps lead from hydrogen, element 1, to carbon, element 6.
  for (int k = 0; k < 5; ++k) w.UpDown2Click(true);
  EXPECT_EQ(w.LabeledEdit2->text().toStdString(), "C ");
  EXPECT_TRUE(w.grab().save(QStringLiteral(ZX_TEST_TMP "/colour_editor_window.png")));
  // The lowest byte is red and the highest blue, the reverse of the usual RRGGBB order.
  v.messages.ColourNext(0x0000FFu);  // red
  w.BitBtn1Click();
  ASSERT_EQ(v.messages.colourRequests().size(), 1u);
  EXPECT_EQ(w.Atoms[1].colour, (std::array<int, 3>{100, 0, 0}));
  const QImage shot = v.Shot("carbon_red.png");
  EXPECT_TRUE(LooksLike(shot.pixel(AtomPixel(w, 1)), {100, 0, 0}));
  v.messages.AnswerNext(MsgAnswer::Yes);
  v.Press(36);
  EXPECT_EQ(v.messages.texts(), std::vector<std::string>{"Colors of atoms was changed, save to resourses?"});
  const std::vector<std::string> lines = kit::SplitLines(ReadWholeFile(folder + "PeriodicTable.txt"));
  EXPECT_EQ(lines.front().substr(0, 2), "H ");
  // The file has no dummy line in front, so element 6 is at index 5. In memory the dummy line
  // shifts the table, and the index equals the element number.
  EXPECT_EQ(std::string(kit::Field(lines[5], 13, 23)), "255   0   0");
  EXPECT_TRUE(w.ToolButton(15)->isEnabled());

  // Unchanged: no question. Changed but refused: the file's colours come back.
  v.messages.clear();
  v.Press(36);
  v.Press(36);
  EXPECT_TRUE(v.messages.boxes().empty());
  v.Press(36);
  v.messages.ColourNext(0x00FF00u);
  // The selector was not moved after this opening, so the colour goes to hydrogen, the first
  // element.
  w.BitBtn1Click();
  v.messages.AnswerNext(MsgAnswer::No);
  v.Press(36);
  EXPECT_EQ(w.Atoms[7].colour, (std::array<int, 3>{100, 100, 100}));  // hydrogen
  EXPECT_EQ(w.SynMemo3.Colour(1), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(w.SynMemo3.lines().front(), kit::ElementTable::kDummyLine);

  // A folder that cannot be written: the message, the edited colours stay.
  w.InstallRoot = ZX_TEST_TMP "/no such folder/";
  v.messages.clear();
  v.Press(36);
  v.messages.ColourNext(0xFF0000u);  // blue
  w.BitBtn1Click();
  v.messages.AnswerNext(MsgAnswer::Yes);
  v.Press(36);
  ASSERT_EQ(v.messages.texts().size(), 2u);
  // The first text is the question whether to save; the failure follows it.
  EXPECT_EQ(v.messages.texts()[1], kit::CannotWriteText(w.InstallRoot + "PeriodicTable.txt"));
  EXPECT_EQ(w.SynMemo3.Colour(1), (std::array<int, 3>{0, 0, 255}));
}

TEST_F(Editing, PlaneThroughMarkedAtoms) {
  Open(Data("benzene_aromatic.mol"));
  TNOko& w = v.w;
  v.Press(31);
  EXPECT_EQ(w.Label13->text().toStdString(), "Fitting by plane");
  ClickAtoms(w, {1, 2});
  // The double click ends the marking. It falls in the corner of the view, so that it does not hit
  // an atom.
  Send(w, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
  EXPECT_FALSE(w.Model.FittedPlane.shown);  // two marks: no plane, marks cleared
  EXPECT_EQ(w.PickCount, 0);
  ClickAtoms(w, {1, 2, 3, 4});
  ASSERT_EQ(w.PickCount, 4);
  // A spot of the rectangle's margin, away from every atom.
  const QImage before = v.Shot("plane_before.png");
  Send(w, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
  Send(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(5, 5));
  ASSERT_TRUE(w.Model.FittedPlane.shown);
  EXPECT_EQ(w.PickCount, 0);
  EXPECT_FALSE(w.Model.AtomMarks[1]);
  const auto& c = w.Model.FittedPlane.corners;
  // A point on the rectangle's diagonal, 7% of the way from corner 0 to corner 2: just inside the
  // edge.
  const QPoint spot = PixelOf(w, 0.93 * c[0].x + 0.07 * c[2].x, 0.93 * c[0].y + 0.07 * c[2].y,
                              0.93 * c[0].z + 0.07 * c[2].z);
  const QImage shot = v.Shot("plane_fitted.png");
  const QRgb p = shot.pixel(spot), q = before.pixel(spot);
  EXPECT_EQ(qRed(q), 255) << "background before the fit";
  // The plane tints the background towards cyan: red falls clearly below green, while green and
  // blue stay close.
  EXPECT_LT(qRed(p), qGreen(p) - 30);
  EXPECT_NEAR(qGreen(p), qBlue(p), 30);
  v.Press(31);
  EXPECT_FALSE(w.Model.FittedPlane.shown);
  EXPECT_TRUE(w.ToolButton(15)->isEnabled());
}

}  // namespace
}  // namespace zx::test
