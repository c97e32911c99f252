// Right clicks on atoms and bonds of the view in each editing mode, read back from the panel.
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "PickTestUtil.h"
#include "ViewerTestUtil.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/Picking.h"

namespace zx::test {
namespace {

// Drives the viewer's measuring and editing modes with simulated right clicks and compares what
// the window shows with values computed from the molecule text. The fixture opens a benzene and
// tilts the view; a test then presses a mode button, projects an atom or a bond's middle to a
// pixel and clicks there. Results are read from the panel's widgets, the model's flags and the
// recorded message boxes. A pixel fits only the view it was computed for, so the angles are set
// before anything is projected.
std::set<int> BranchOf(const TNOko& w) {
  std::set<int> s;
  // Atoms are numbered from 1, so the last index is AtomCount itself and slot 0 is not read.
  for (int i = 1; i <= w.AtomCount; ++i)
    if (w.Model.BranchFlags[static_cast<std::size_t>(i)]) s.insert(i);
  return s;
}

// Benzene: ring C1..C6 with resonance bonds, H7..H12 on C1..C6.
struct Picking : ::testing::Test {
  Viewer v;
  void SetUp() override {
    ASSERT_TRUE(v.w.OpenMoleculeFile(Data("benzene_aromatic.mol")));
    v.w.View.AngleX = 20;
    v.w.View.AngleY = -30;
    // The tests compare the whole list of messages, so it has to start empty.
    v.messages.clear();
  }
  std::string Value() const { return v.w.Edit1->text().toStdString(); }
};

TEST_F(Picking, EachModeShowsItsMeasurement) {
  TNOko& w = v.w;
  const kit::MoleculeText& t = w.SynMemo2;
  struct Case {
    int button;
    std::initializer_list<int> atoms;
    const char* caption;
    std::string value;
    std::set<int> branch;
    const char* lastRole;
  };
  // The expected numbers come from the same molecule text, so this tests the path from clicks to
  // panel rather than the geometry. The branch starts at the last atom picked and leaves out C6,
  // which closes the ring back to C1: picking 1, 2 gives C2 to C5 with H8 to H11, picking 1, 2, 3
  // drops C2 and H8, and H8 in the improper angle is a branch by itself.
  const Case cases[] = {
      {15, {1, 2}, "Bond length", kit::FixedText(kit::AtomDistance(t, 1, 2), 3), {2, 3, 4, 5, 8, 9, 10, 11}, "2nd atom"},
      {16, {1, 2, 3}, "Angle", kit::FixedText(kit::AtomAngle(t, 1, 2, 3), 2), {3, 4, 5, 9, 10, 11}, "3rd atom"},
      {17, {1, 2, 3, 4}, "Dihedral angle", kit::FixedText(kit::AtomDihedral(t, 1, 2, 3, 4), 1), {4, 5, 10, 11},
       "dihedral outplane atom"},
      {18, {1, 2, 3, 8}, "Improper angle", kit::FixedText(kit::AtomDihedral(t, 1, 2, 3, 8), 1), {8}, "outplane atom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    v.Press(c.button);
    EXPECT_EQ(w.PickNeeded, static_cast<int>(c.atoms.size()));
    EXPECT_TRUE(w.HoverPicking);
    for (int a : c.atoms) RightClick(w, AtomPixel(w, a));
    EXPECT_EQ(w.PickCount, static_cast<int>(c.atoms.size()));
    EXPECT_EQ(w.ValueLabel->text().toStdString(), c.caption);
    // Compared as text, so the number of decimals counts too: three for a length, two for an
    // angle, one for both dihedral kinds.
    EXPECT_EQ(Value(), c.value);
    EXPECT_TRUE(w.Edit1->isEnabled());
    EXPECT_EQ(BranchOf(w), c.branch);
    EXPECT_EQ(w.RoleLabels[c.atoms.size() - 1]->text().toStdString(), c.lastRole);
    // Atoms above 6 are hydrogens: the last pick 8 of the improper angle must read "H", the last
    // pick 2 of the bond "C".
    EXPECT_EQ(w.SymbolLabels[c.atoms.size() - 1]->text().toStdString().substr(0, 1),
              *(c.atoms.end() - 1) > 6 ? "H" : "C");
    for (int a : c.atoms) EXPECT_TRUE(w.Model.AtomMarks[static_cast<std::size_t>(a)]) << a;
    // GoogleTest evaluates the streamed text only on failure, so front() is not called on an empty
    // list while the expectation holds.
    EXPECT_TRUE(v.messages.boxes().empty()) << v.messages.texts().front();
    // Every role's text ends, and a gap of two blanks follows, before its atom's symbol.
    for (std::size_t r = 0; r < c.atoms.size(); ++r) {
      const QLabel* role = w.RoleLabels[r];
      const QLabel* symbol = w.SymbolLabels[r];
      // Measured with the label's own font, so the gap is tested for whatever font the platform
      // supplies.
      const QFontMetrics m = role->fontMetrics();
      EXPECT_LE(role->x() + m.horizontalAdvance(role->text() + QStringLiteral("  ")), symbol->x())
          << role->text().toStdString();
    }
    EXPECT_TRUE(w.Panel1->grab().save(QStringLiteral(ZX_TEST_TMP "/pick_panel_%1.png").arg(c.button)));
    // A further click is not recorded.
    RightClick(w, AtomPixel(w, 12));
    EXPECT_EQ(w.PickCount, static_cast<int>(c.atoms.size()));
    v.Press(c.button);  // up again
    EXPECT_EQ(w.PickNeeded, 0);
    EXPECT_FALSE(w.HoverPicking);
  }
  // The bond mode: the selector shows the bond's type, the axis its atoms.
  v.Press(15);
  ClickAtoms(w, {1, 2});
  EXPECT_EQ(w.ComboBox1->currentText().toStdString(), "Resonance hybrid");
  EXPECT_TRUE(w.grab().save(QStringLiteral(ZX_TEST_TMP "/bond_mode_window.png")));
  EXPECT_DOUBLE_EQ(w.RotationAxisB.x, t.AtomCoords(2).x);
  EXPECT_DOUBLE_EQ(w.RotationAxisA.w, 1.0);
  // Sanity of the values themselves: a benzene angle is 120 degrees, its ring flat.
  v.Press(16);
  // The angle at C1 spans the place where the ring numbering closes, from 6 to 1.
  ClickAtoms(w, {6, 1, 2});
  EXPECT_NEAR(std::stod(Value()), 120.0, 0.5);
}

TEST_F(Picking, UnbondedPicksAreRefused) {
  TNOko& w = v.w;
  struct Case {
    int button;
    std::initializer_list<int> atoms;
  };
  // Only the last atom of each list breaks the pattern, so one message per case is right: 4 lies
  // across the ring from 1, 6 is bonded to 1 and not to 2, H8 sits on C2 and not on C3, and C4 is
  // not bonded to C2, the centre of the improper angle.
  const Case cases[] = {{15, {1, 4}}, {16, {1, 2, 6}}, {17, {1, 2, 3, 8}}, {18, {1, 2, 3, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    v.messages.clear();
    v.Press(c.button);
    for (int a : c.atoms) RightClick(w, AtomPixel(w, a));
    // Stops the test on a mismatch, because the next line reads the first box.
    ASSERT_EQ(v.messages.texts(), std::vector<std::string>{"No chemical bond"});
    EXPECT_EQ(v.messages.boxes()[0].icon, MsgIcon::Warning);
    // The refusal comes in the middle of a click; a flag left set would make later mouse moves
    // count as a drag.
    EXPECT_FALSE(w.ButtonDown || w.LeftDrag || w.RightDrag);
    v.Press(c.button);
  }
  // The bond mode's selector reads "Menu" after the refusal.
  v.Press(15);
  ClickAtoms(w, {1, 4});
  EXPECT_EQ(w.ComboBox1->currentText().toStdString(), "Menu");
}

TEST_F(Picking, CoordinateThatIsNoNumberEndsTheClick) {
  TNOko& w = v.w;
  v.Press(15);
  // The pixel is taken while the coordinates can still be read.
  const QPoint p = AtomPixel(w, 1);
  std::string line(w.SynMemo2.Line(6));
  // Exactly ten characters replace the ten columns of the x field, so the rest of the line keeps
  // its place.
  line.replace(0, 10, "    1.2x34");
  w.SynMemo2.SetLine(6, line);
  RightClick(w, p);
  EXPECT_EQ(v.messages.texts(), std::vector<std::string>{"'1.2x34' is not a valid floating point value"});
  EXPECT_EQ(w.PickCount, 0);
  EXPECT_FALSE(w.Model.AtomMarks[1]);
  EXPECT_FALSE(w.ButtonDown);
}

TEST_F(Picking, BondTypeChangesOneClickAtATime) {
  TNOko& w = v.w;
  v.Press(63);
  ASSERT_EQ(w.ListBox2->count(), 4);
  EXPECT_EQ(w.ListBox2->currentRow(), 3);
  // Rows count from 0 and bond codes from 1, so row 1 writes code 2.
  w.ListBox2->setCurrentRow(1);  // "Double bond"
  const int n = w.AtomCount;
  for (int k : {1, 3}) {
    const kit::BondRecord r = w.SynMemo2.Bond(k);
    const kit::AtomXyz a = w.SynMemo2.AtomCoords(r.first), b = w.SynMemo2.AtomCoords(r.second);
    // The middle is taken in space and then projected, which puts the click between the two atoms.
    RightClick(w, PixelOf(w, (a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2));
    EXPECT_EQ(w.SynMemo2.Bond(k).code, 2) << w.SynMemo2.Line(static_cast<std::size_t>(n + k + 3));
    // The text and the model each hold the bond's type and must change together.
    EXPECT_EQ(w.Model.Bond(r.first, r.second), 2);
    // The count returns to 0 and the mode stays on, so the next round can click another bond
    // without pressing the button again.
    EXPECT_EQ(w.PickCount, 0);
    EXPECT_EQ(w.ValueLabel->text().toStdString(), "Bond length");
    EXPECT_FALSE(w.Edit1->isEnabled());
    EXPECT_TRUE(w.HoverPicking);
  }
  EXPECT_TRUE(w.MoleculeChanged);
  EXPECT_TRUE(v.messages.boxes().empty());
}

TEST_F(Picking, BirdIndexOfBenzene) {
  TNOko& w = v.w;
  v.Press(65);
  // 1 then 3: no ring bond between them; 3 is taken back.
  ClickAtoms(w, {1, 3});
  EXPECT_EQ(v.messages.texts(),
            std::vector<std::string>{"No chemical bond or not atom in sequence or not aromatic bond"});
  EXPECT_FALSE(w.Model.AtomMarks[3]);
  EXPECT_EQ(w.PickCount, 1);
  // With atom 1 still held from the refused pair, these make five picks; the label waits for the
  // sixth.
  ClickAtoms(w, {2, 3, 4, 5});
  EXPECT_FALSE(w.Label13->isVisible());
  ClickAtoms(w, {6});
  EXPECT_TRUE(w.Label13->isVisible());
  EXPECT_EQ(w.Label13->text().toStdString().substr(0, 16), "Bird index 100.0");
  EXPECT_NE(w.Label13->text().toStdString().find("Quinoid character 0.000"), std::string::npos);
  // Still the one box from the refused pair: the six valid picks added none.
  EXPECT_EQ(v.messages.boxes().size(), 1u);
}

TEST(PickingWindow, BirdRefusesChlorineAndDegeneratePlanesShowError) {
  Viewer v;
  TNOko& w = v.w;
  // Benzene with chlorine in place of C3.
  std::ifstream in(Data("benzene_aromatic.mol"));
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::size_t at = text.find(" C ", text.find("0.2366   -1.3744"));
  // Three characters replace three, so the columns after the symbol do not move.
  text.replace(at, 3, " Cl");
  const std::string path = ZX_TEST_TMP "/chlorobenzene_ring.mol";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // opened below.
  std::ofstream(path) << text;
  ASSERT_TRUE(w.OpenMoleculeFile(path));
  v.messages.clear();
  v.Press(65);
  ClickAtoms(w, {1, 2, 3});
  // The chlorine at position 3 is accepted when clicked; the refusal comes only once the ring is
  // complete.
  EXPECT_TRUE(v.messages.boxes().empty());
  ClickAtoms(w, {4, 5, 6});
  EXPECT_EQ(v.messages.texts(), std::vector<std::string>{"For heterocycles with N, O or S only"});
  EXPECT_FALSE(w.ToolButton(65)->isChecked());

  // A straight chain: no plane, so neither angle can be shown.
  const std::string chain = ZX_TEST_TMP "/chain.mol";
  // All four atoms lie on the x axis, so the cross products that would give a plane's normal are
  // zero.
  std::ofstream(chain) << "chain\n  Zelvix 01.01.2026 10:00:00\n\n"
                       << kit::CountsLine(4, 3) << "\n"
                       << kit::AtomLine(-1.6, 0, 0, "H ") << "\n" << kit::AtomLine(-0.6, 0, 0, "C ") << "\n"
                       << kit::AtomLine(0.6, 0, 0, "C ") << "\n" << kit::AtomLine(1.6, 0, 0, "H ") << "\n"
                       << kit::BondLine(1, 2, 1) << "\n" << kit::BondLine(2, 3, 3) << "\n"
                       << kit::BondLine(3, 4, 1) << "\nM  END\n";
  ASSERT_TRUE(w.OpenMoleculeFile(chain));
  w.View.AngleY = 40;
  w.View.AngleX = 25;
  for (int button : {17, 18}) {
    SCOPED_TRACE(button);
    v.messages.clear();
    v.Press(button);
    ClickAtoms(w, {1, 2, 3, 4});
    EXPECT_EQ(w.Edit1->text().toStdString(), "Error");
    // A measured value leaves the field open for editing, an undefined one must not.
    EXPECT_FALSE(w.Edit1->isEnabled());
    v.Press(button);
  }
}

TEST_F(Picking, HoverHighlightsTheAtomUnderTheMouse) {
  TNOko& w = v.w;
  v.Press(15);
  const QPoint p = AtomPixel(w, 2);
  Send(w, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, p);
  EXPECT_EQ(w.HighlightA, 2);
  const QImage shot = v.Shot("hover_atom2.png");
  // The highlight has to reach the drawn picture and not just the field, so the pixel under the
  // mouse is compared as well.
  EXPECT_TRUE(LooksLike(shot.pixel(p), {91, 44, 12}));
  // Away from the modes the mouse lights nothing.
  v.Press(15);
  // The same point as before, so only the mode makes the difference.
  Send(w, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, p);
  EXPECT_EQ(w.HighlightA, 0);
}

}  // namespace
}  // namespace zx::test
