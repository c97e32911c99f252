// Right clicks and hover in the molecule view: atoms and bonds picked for the editing modes, the
// panel rows with distance, angle and dihedral, the bond-type change and the Bird index.
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QToolBar>
#include <QWidget>

#include <cmath>
#include <cstdlib>

#include "analysisui/TStereoTools.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/Perception.h"
#include "viewerkit/Picking.h"
#include "viewerkit/TextFields.h"
#include "viewerscene/Picking.h"
#include "viewerui/TNOko.h"

namespace zx {

namespace {

// A mode button sets how many atoms a pick needs, and each right click then goes through PickClick
// to PickEditingMode, which stores the atom in PickedAtoms and fills the rows and the value box.
// FinishPickClick comes after that: it flags the branch belonging to the pick and warns if the
// picked atoms do not fit together. The steps share PickCount, PicksValid and BranchPending, so a
// new pick has to start with these reset. Bond-type changes and the Bird index use the same
// counter and marks but finish inside the click itself.
constexpr const char* kNoBondText = "No chemical bond";
constexpr const char* kNotRingBondText =
    "No chemical bond or not atom in sequence or not aromatic bond";

// The bond selector's entries, and the entry of each bond code.
constexpr const char* kBondEntries[] = {
    "Single",          "Double",          "Triple",
    "Resonance hybrid", "Sphere",          "Rings",
    "Single blending", "Double blending", "Triple blending",
    "Resonance hybrid blending", "Hide bond", "Create bond", "Delete bond"};

// Codes 5 and 16 are answered before the name table is asked, so their entries do not depend on
// it. A code for which the table gives an empty name shows as "Create bond".
QString BondEntryOfCode(int code) {
  if (code == 5) return QStringLiteral("Single");
  if (code == 16) return QStringLiteral("Delete bond");
  const std::string_view name = kit::BondCodeName(code);
  return name.empty() ? QStringLiteral("Create bond")
                      : QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

constexpr const char* kBondTypeList[] = {"Single bond", "Double bond", "Triple bond",
                                         "Resonance hybrid"};

// Every role a picked atom's row can show.
constexpr const char* kPickRoles[] = {
    "Atom symbol",       "1st atom",          "2nd atom",          "3rd atom",
    "2nd (central) atom ", "1st atom of plane", "2nd atom of plane", "3rd atom of plane",
    "dihedral outplane atom", "outplane atom"};

}  // namespace

// ---------------------------------------------------------------- the panel

void TNOko::MakePickPanel() {
  // Object names run on from the role labels to the symbol labels: row 0 gets Label1 and Label5,
  // row 3 gets Label4 and Label8.
  for (std::size_t r = 0; r < 4; ++r) {
    RoleLabels[r] = new QLabel(Panel1);
    RoleLabels[r]->setObjectName(QStringLiteral("Label%1").arg(r + 1));
    SymbolLabels[r] = new QLabel(Panel1);
    SymbolLabels[r]->setObjectName(QStringLiteral("Label%1").arg(r + 5));
  }
  LabeledEdit1 = new QLabel(Panel1);
  LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
  ValueLabel = new QLabel(Panel1);
  ValueLabel->setObjectName(QStringLiteral("Label9"));
  Edit1 = new QLineEdit(Panel1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  BondTypeLabel = new QLabel(QStringLiteral("Bond type"), Panel1);
  BondTypeLabel->setObjectName(QStringLiteral("Label10"));
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // The box has to be editable because it also shows texts that are not among its entries, such as
  // the "Menu" set by FinishPickClick. On a box that is not editable, setCurrentText ignores a
  // text it cannot find.
  ComboBox1->setEditable(true);
  for (const char* e : kBondEntries) ComboBox1->addItem(QString::fromLatin1(e));
  SpinEdit14 = new QSpinBox(Panel1);
  SpinEdit14->setObjectName(QStringLiteral("SpinEdit14"));
  SpinEdit14->setRange(0, 100);
  SpinEdit15 = new QSpinBox(Panel1);
  SpinEdit15->setObjectName(QStringLiteral("SpinEdit15"));
  SpinEdit15->setRange(0, 200);
  Label40 = new QLabel(QStringLiteral("p-Orbital"), Panel1);
  Label40->setObjectName(QStringLiteral("Label40"));
  Label65 = new QLabel(Panel1);
  Label65->setObjectName(QStringLiteral("Label65"));
  ListBox2 = new QListWidget(Panel1);
  ListBox2->setObjectName(QStringLiteral("ListBox2"));
  // HidePickPanel leaves Label65 and ListBox2 alone, since they belong to the bond-type mode and
  // stay up between its picks. They are therefore hidden separately here.
  HidePickPanel();
  Label65->setVisible(false);
  ListBox2->setVisible(false);
}

// Stacks the rows from top to bottom, with a margin of three hundredths of the panel's width on
// both sides: a panel of 300 pixels gives left 9 and width 282. Edit1 must exist by then, as its
// size hint sets the height of the rows.
void TNOko::LayOutPickPanel() {
  const int pw = Panel1->width();
  const int left = pw * 3 / 100, width = pw - 2 * left;
  const int line = std::max(Edit1->sizeHint().height(), 16);
  int top = static_cast<int>(230 * scale_);
  // The roles take the room of the longest one and a gap; the symbols (two letters) follow.
  // Where the panel is too narrow for that, the roles' font gets smaller until it fits.
  QFont font = Panel1->font();
  const int symbolWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("Mm"));
  // Measures the widest role in the given font plus two blanks as the gap. It is asked again for
  // each smaller font, because text widths do not shrink exactly in step with the point size.
  auto roleRoom = [&](const QFont& f) {
    const QFontMetrics m(f);
    int room = 0;
    for (const char* role : kPickRoles)
      room = std::max(room, m.horizontalAdvance(QString::fromLatin1(role)));
    return room + m.horizontalAdvance(QStringLiteral("  "));
  };
  // The font shrinks by half a point at a time and stops at 6 points. A font set in pixels reports
  // a point size of -1, so the loop leaves it as it is.
  while (roleRoom(font) > width - symbolWidth && font.pointSizeF() > 6)
    font.setPointSizeF(font.pointSizeF() - 0.5);
  // If the roles are still too wide at the smallest font, they are cut here so that the symbols
  // keep their two letters' room. With width 282 and symbols of 20 pixels, the roles get at most
  // 262.
  const int roleWidth = std::min(roleRoom(font), width - symbolWidth);
  for (std::size_t r = 0; r < 4; ++r) {
    RoleLabels[r]->setFont(font);
    RoleLabels[r]->setGeometry(left, top, roleWidth, line);
    SymbolLabels[r]->setGeometry(left + roleWidth, top, width - roleWidth, line);
    top += line;
  }
  LabeledEdit1->setGeometry(left, top, width, line);
  top += line;
  ValueLabel->setGeometry(left, top, width, line);
  top += line;
  Edit1->setGeometry(left, top, width, line);
  top += line + 2;
  BondTypeLabel->setGeometry(left, top, width, line);
  // The atom mode's p box sits in the bond rows' left column, its spx box in their right one.
  Label40->setGeometry(left, top, width * 6 / 10, line);
  top += line;
  ComboBox1->setGeometry(left, top, width * 7 / 10, line);
  // This box lies over the left part of ComboBox1. That works because the atom mode shows the one
  // and the bond mode the other.
  SpinEdit15->setGeometry(left, top, width * 3 / 10, line);
  SpinEdit14->setGeometry(left + width * 7 / 10, top, width * 3 / 10, line);
  top += line + 2;
  Label65->setGeometry(left, top, width, line);
  top += line;
  ListBox2->setGeometry(left, top, width, line * 4 + 4);
}

// Besides hiding the rows, this forgets the picked atoms and sets PicksValid back to true, so a
// bad pick does not spoil the next one. PickCount is not touched here and has to be reset by the
// code that starts a new pick.
void TNOko::HidePickPanel() {
  for (std::size_t r = 0; r < 4; ++r) {
    RoleLabels[r]->setVisible(false);
    SymbolLabels[r]->setVisible(false);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{LabeledEdit1, ValueLabel, Edit1, BondTypeLabel,
                                                    ComboBox1, SpinEdit14, SpinEdit15, Label40})
    w->setVisible(false);
  PickedAtoms.fill(0);
  PicksValid = true;
  HideEditingControls();
}

// Rows count from 1. A null role or an atom of 0 leaves that half of the row as it was, which lets
// a later pick rename an earlier row, say from "Atom symbol" to "1st atom", and keep its symbol.
void TNOko::ShowPickRow(int row, const char* role, int atom) {
  const auto r = static_cast<std::size_t>(row - 1);
  if (role) {
    RoleLabels[r]->setText(QString::fromLatin1(role));
    RoleLabels[r]->setVisible(true);
  }
  if (atom > 0) {
    SymbolLabels[r]->setText(QString::fromStdString(SynMemo2.AtomSymbol(atom)));
    SymbolLabels[r]->setVisible(true);
  }
}

void TNOko::ShowOrbitalBoxes(int atom) {
  const auto k = static_cast<std::size_t>(atom);
  // The values are loaded even when neither button is down; the buttons decide just whether the
  // boxes are visible.
  const bool display = Down(11) || Down(12);
  auto show = [&](QLabel* label, const char* caption, QSpinBox* box, int value) {
    // Loading a value must not look like an edit by the user, so the box's change signal is held
    // back while it is set.
    const QSignalBlocker block(box);
    box->setValue(value);
    label->setText(QString::fromLatin1(caption));
    label->setVisible(display);
    box->setVisible(display);
  };
  // A code of zero means there is no orbital value to load, and the box keeps its former state.
  // The size test covers a model whose code table is shorter than the atom number.
  if (k < Model.POrbitalCode.size() && Model.POrbitalCode[k] != 0)
    show(Label40, "p-Orbital", SpinEdit15, SynMemo2.POrbitalParameter(atom));
  if (k < Model.HybridCode.size() && Model.HybridCode[k] != 0)
    show(Label39, "spx-Orbital", SpinEdit14, SynMemo2.SpxOrbitalParameter(atom));
}

void TNOko::ShowValue(const char* caption, const std::string& value, bool enabled) {
  ValueLabel->setText(QString::fromLatin1(caption));
  ValueLabel->setVisible(true);
  Edit1->setText(QString::fromStdString(value));
  Edit1->setVisible(true);
  Edit1->setEnabled(enabled);
  // An editable value takes the focus with its text selected, so typing replaces it at once.
  if (enabled) {
    Edit1->setFocus();
    Edit1->selectAll();
  }
}

// The mark is kept twice, in the model for the picking logic and in the scene atom for drawing.
// Both have to change together, or the picture would show a different selection from the one in
// use. An atom number past the end of a table is ignored.
void TNOko::SetAtomMark(int atom, bool on) {
  const auto k = static_cast<std::size_t>(atom);
  if (k < Model.AtomMarks.size()) Model.AtomMarks[k] = on;
  if (k < Atoms.size()) Atoms[k].marked = on;
}

void TNOko::ClearAtomMarks() {
  for (std::size_t i = 0; i < Model.AtomMarks.size(); ++i) Model.AtomMarks[i] = false;
  for (SceneAtom& a : Atoms) a.marked = false;
}

// Mouse and widget sizes come in logical pixels while picking works in device pixels. At a ratio
// of 1.5 the position 101 becomes 151, as the fraction is dropped.
int TNOko::ViewPixels(int client) const {
  return static_cast<int>(client * glView()->devicePixelRatio());
}

// ---------------------------------------------------------------- the mode buttons

void TNOko::ModeButtonClick(int number) {
  // The button has already changed its state when this runs, so down means the mode is being
  // entered. The 2D view is left first, because its handler sets buttons and sliders of its own.
  if (Down(number)) Release2DView();
  HideEditPanels();
  // The bond-type mode is ended through its own leaving path, which hides its list and restores
  // the buttons. The recursion stops after one level, since the inner call has number 63.
  if (number != 63 && Down(63)) {
    SetDown(63, false);
    ModeButtonClick(63);
  }
  if (number != 14) {
    EnableButton(2, false);
    BranchPending = false;
  }
  PickCount = 0;
  PickedAtoms.fill(0);
  ClearAtomMarks();
  // Outside the angle mode, the atoms' radii are put back to the table value of their symbol, in
  // the model and in the scene alike.
  if (number != 16)
    for (int i = 1; i <= AtomCount && static_cast<std::size_t>(i) < Model.AtomRadius.size(); ++i) {
      const float r = SynMemo3.Radius(SynMemo3.Index(SynMemo2.AtomSymbol(i)));
      Model.AtomRadius[static_cast<std::size_t>(i)] = r;
      if (static_cast<std::size_t>(i) < Atoms.size()) Atoms[static_cast<std::size_t>(i)].radius = r;
    }
  RenderScene(true);
  if (Down(number)) {
    HighlightA = HighlightB = 0;
    HoverPicking = true;
    // Entering the bond-type mode keeps the branch flags; the other modes start with none set.
    if (number != 63)
      for (std::size_t i = 0; i < Model.BranchFlags.size(); ++i) Model.BranchFlags[i] = false;
    setProperty("helpContext", 2400);
    if (number == 63) {
      Label65->setText(QStringLiteral("Change type of bond to "));
      ListBox2->clear();
      for (const char* e : kBondTypeList) ListBox2->addItem(QString::fromLatin1(e));
      // Row 3 is "Resonance hybrid". BondTypeChange takes the row plus one as the bond code, so
      // this preselects code 4 and the order of the list must not change.
      ListBox2->setCurrentRow(3);
      Label65->setVisible(true);
      ListBox2->setVisible(true);
    }
    struct Mode {
      int number;
      const char* title;
      int needed;
    };
    static constexpr Mode kModes[] = {
        {14, "Atom, properties and operations", 1}, {15, "Bond, properties and operations", 2},
        {63, "Bond, properties and operations", 2}, {16, "Angle, operations", 3},
        {17, "Dihedral angle, operations", 4},      {18, "Improper angle, operations", 4}};
    // The table gives the mode's title and the number of atoms PickClick accepts: 1 for an atom, 2
    // for a bond, 3 for an angle, 4 for both kinds of plane angle.
    for (const Mode& m : kModes)
      if (m.number == number) {
        Label13->setText(QString::fromLatin1(m.title));
        Label13->setVisible(true);
        PickNeeded = m.needed;
      }
    // Raising the other mode buttons keeps one mode at a time, which matters because the picking
    // code tests the buttons one after another.
    for (const Mode& m : kModes)
      if (m.number != number) SetDown(m.number, false);
    EnableButton(29, false);
    SetDown(31, false);
    SetDown(65, false);
    if (number == 14) {
      SetDown(36, false);
      Label13->setVisible(false);
    }
    return;
  }
  setProperty("helpContext", 2000);
  PickNeeded = 0;
  HighlightA = HighlightB = 0;
  HoverPicking = false;
  HideEditPanels();
  if (number == 63) {
    Label65->setVisible(false);
    ListBox2->setVisible(false);
  }
  // Leaving the atom mode does not enable button 2, and buttons 11 and 12 come back only if the
  // molecule has hydrogens.
  if (number != 14) {
    for (int n : {2, 11, 12}) EnableButton(n, true);
  } else {
    EnableButton(11, Model.HydrogenCount > 0);
    EnableButton(12, Model.HydrogenCount > 0);
  }
  for (int n : {21, 22, 24, 26, 27, 29, 30, 35, 40, 43, 58, 59, 60, 61}) EnableButton(n, true);
  // The aromatic rings are searched again on leaving the bond and angle modes, and the scene is
  // then rebuilt from the model.
  if (number != 14 && AtomCount > 0) {
    RunGuarded([&] { Model.RingsFound = kit::FindAromaticRings(Model, SynMemo2); });
    SyncSceneFromModel();
  }
  RenderScene(true);
}

// ---------------------------------------------------------------- right click

bool TNOko::PickClick(int x, int y) {
  if (AtomCount <= 0) return true;
  const int w = ViewPixels(glView()->width()), h = ViewPixels(glView()->height());
  int atom = 0, bondA = 0, bondB = 0;
  bool bondFound = false;
  // Both searches read coordinates from the molecule's text and can fail on a bad number. The
  // click then ends with false before any pick is counted.
  const bool ok = RunGuarded([&] {
    atom = PickNearestAtom(View, w, h, SynMemo2, ViewPixels(x), ViewPixels(y));
    if (Down(63)) bondFound = PickNearestBond(View, w, h, SynMemo2, ViewPixels(x), ViewPixels(y), bondA, bondB);
  });
  if (!ok) return false;
  if (Down(63)) {
    HighlightA = bondA;
    HighlightB = bondB;
  }
  if (Down(15)) HighlightA = HighlightB = 0;
  // With R/S or E/Z shown, a right click switches between the overview and one atom's ranking.
  if ((Down(21) || Down(22)) && Stereo && Stereo->ResultsReady) {
    Stereo->RightClick(atom);
    RenderScene(true);
  }
  const bool editing = Down(14) || Down(15) || Down(16) || Down(17) || Down(18) || Down(63);
  // Once the mode has its number of atoms, further clicks add nothing; a third click in the bond
  // mode is ignored. The bond-type mode goes on taking clicks because BondTypeChange sets the
  // count back to zero.
  if (editing && PickCount < PickNeeded) {
    const bool ran = RunGuarded([&] {
      if (Down(63) ? bondFound : atom > 0) PickEditingMode(atom, bondA, bondB, bondFound);
    });
    if (!ran) return false;
  }
  // Here a click toggles: a marked atom loses its mark and is taken off the count, an unmarked one
  // gains both.
  if ((Down(31) || Down(51)) && atom > 0) {
    const bool marked = Model.AtomMarks[static_cast<std::size_t>(atom)];
    SetAtomMark(atom, !marked);
    PickCount += marked ? -1 : 1;
  }
  if (Down(65) && atom > 0) {
    // BirdPick returns false when it has ended its own mode, and that result is passed on to the
    // caller.
    bool goOn = true;
    if (!RunGuarded([&] { goOn = BirdPick(atom); })) return false;
    return goOn;
  }
  return true;
}

void TNOko::PickEditingMode(int h, int bondA, int bondB, bool bondFound) {
  const kit::TMoleculeModel& m = Model;
  // An atom counts as bonded to itself here, so every case below has to test for repeated atoms
  // separately.
  auto bonded = [&](int a, int b) { return a == b || m.Bond(a, b) != 0; };
  // Counting before storing makes the picks start at slot 1. PickClick lets no more than
  // PickNeeded through, so the index stays at 4 or below; slots not yet filled hold 0.
  ++PickCount;
  PickedAtoms[static_cast<std::size_t>(PickCount)] = h;
  const int p1 = PickedAtoms[1], p2 = PickedAtoms[2], p3 = PickedAtoms[3];
  switch (PickCount) {
    case 1:
      // One click gives both ends of a bond, so this mode is done at the first pick. The atom
      // stored above may be 0 here; BondTypeChange overwrites it when a bond was hit.
      if (Down(63)) {
        if (bondFound) BondTypeChange(bondA, bondB);
        return;
      }
      SetAtomMark(h, true);
      EnableButton(21, false);
      EnableButton(22, false);
      ShowPickRow(1, "Atom symbol", h);
      if (Down(14)) {
        LabeledEdit1->setText(QStringLiteral("                No %1").arg(h));
        LabeledEdit1->setVisible(true);
        UpDown1->setVisible(true);
        // One atom completes this mode, so the pick is handed to FinishPickClick at once. No
        // branch is flagged for it.
        BranchPending = true;
        ShowOrbitalBoxes(h);
      }
      return;
    case 2:
      // A wrong pair is just noted here and the rows are still filled. The warning comes later
      // from FinishPickClick.
      if (p1 == p2 || !bonded(p1, p2)) PicksValid = false;
      SetAtomMark(h, true);
      EnableButton(21, false);
      EnableButton(22, false);
      if (Down(15)) {
        for (std::size_t i = 0; i < Model.BranchFlags.size(); ++i) Model.BranchFlags[i] = false;
        Model.BranchFlags[static_cast<std::size_t>(p2)] = true;
        kit::MarkBranchExcept1(Model, p1, p2);
        for (int i = 1; i <= AtomCount; ++i) {
          const kit::AtomXyz c = SynMemo2.AtomCoords(i);
          // The working coordinates keep atoms three places further on, so atom 1 sits in slot 4.
          // The fourth value of 1.0 makes the point fit for 4x4 transformations.
          Model.WorkCoords[static_cast<std::size_t>(i) + 3] = {c.x, c.y, c.z, 1.0};
        }
        const kit::AtomXyz a = SynMemo2.AtomCoords(p1), b = SynMemo2.AtomCoords(p2);
        // The two picked atoms are the ends of the rotation axis and are copied, so the axis stays
        // put while the atoms' text may change.
        RotationAxisA = {a.x, a.y, a.z, 1.0};
        RotationAxisB = {b.x, b.y, b.z, 1.0};
        BranchPending = true;
        BondTypeLabel->setVisible(true);
        ComboBox1->setVisible(true);
        for (int k = 1; k <= BondCount; ++k) {
          const kit::BondRecord r = SynMemo2.Bond(k);
          // A bond can be listed in either direction, so both orders are compared; the first match
          // ends the search.
          if (!((r.first == p1 && r.second == p2) || (r.first == p2 && r.second == p1))) continue;
          ComboBox1->setCurrentText(BondEntryOfCode(r.code));
          // A record with code 15 makes the pair valid even where the bond table holds zero for
          // it.
          if (r.code == 15) PicksValid = true;
          // For codes 11 to 16 the spin box shows the bond's opacity under the caption "Blending",
          // with its signal held back while loading.
          if (r.code >= 11 && r.code <= 16) {
            const QSignalBlocker block(SpinEdit14);
            SpinEdit14->setValue(SynMemo2.BondOpacity(k));
            Label39->setText(QStringLiteral("Blending"));
            SpinEdit14->setVisible(true);
          }
          break;
        }
        ShowValue("Bond length", kit::FixedText(kit::AtomDistance(SynMemo2, p1, p2), 3), true);
        ToolBar2->setVisible(true);
      }
      ShowPickRow(1, "1st atom", 0);
      ShowPickRow(2, "2nd atom", h);
      return;
    case 3:
      // The third atom must hang on the second. Picks 5, 2, 7 need the bonds 5-2 and 2-7; whether
      // 5 and 7 are bonded is not asked.
      if (p3 == p1 || p3 == p2 || !bonded(p3, p2)) PicksValid = false;
      SetAtomMark(h, true);
      EnableButton(22, false);
      if (Down(16)) {
        BranchPending = true;
        ToolBar2->setVisible(true);
      }
      ShowPickRow(1, "1st atom", 0);
      ShowPickRow(2, "2nd (central) atom ", 0);
      ShowPickRow(3, "3rd atom", h);
      ShowValue("Angle", kit::FixedText(kit::AtomAngle(SynMemo2, p1, p2, p3), 2), true);
      return;
    default: {
      const bool distinct = h != p1 && h != p2 && h != p3;
      const bool dihedral = Down(17);
      // Dihedral: the fourth atom hangs on the third; improper: on the central second.
      const int anchor = dihedral ? p3 : p2, other = dihedral ? p2 : p3;
      // For picks 1, 2, 3, 4 a dihedral needs the bond 4-3 and no bond 4-2, while an improper
      // angle needs 4-2 and no bond 4-3. The bond 4-1 is not looked at.
      if (!(distinct && bonded(h, anchor) && !bonded(h, other))) PicksValid = false;
      SetAtomMark(h, true);
      BranchPending = true;
      ShowPickRow(1, "1st atom of plane", 0);
      ShowPickRow(2, "2nd atom of plane", 0);
      ShowPickRow(3, "3rd atom of plane", 0);
      ShowPickRow(4, dihedral ? "dihedral outplane atom" : "outplane atom", h);
      double v = kit::AtomDihedral(SynMemo2, p1, p2, p3, h);
      // A degenerate plane gives the marker 9999 or -9999: no angle to show.
      if (std::abs(v) >= 181) {
        ShowValue(dihedral ? "Dihedral angle" : "Improper angle", "Error", false);
        return;
      }
      if (!dihedral) {
        if (v > 359.999) v -= 360;
        if (v < -359.999) v += 360;
      }
      ShowValue(dihedral ? "Dihedral angle" : "Improper angle", kit::FixedText(v, 1), true);
      return;
    }
  }
}

void TNOko::BondTypeChange(int a, int b) {
  PickedAtoms[1] = a;
  PickedAtoms[2] = b;
  SetAtomMark(a, true);
  SetAtomMark(b, true);
  // With nothing selected the list's row is -1, which is raised to 0 and gives code 1. Row 2 gives
  // code 3.
  const int code = std::max(ListBox2->currentRow(), 0) + 1;
  const int n = AtomCount;
  for (int k = 1; k <= BondCount; ++k) {
    const kit::BondRecord r = SynMemo2.Bond(k);
    if (!((r.first == a && r.second == b) || (r.first == b && r.second == a))) continue;
    // The text of the molecule is rewritten just for the plain codes 1 to 4. The bond lines follow
    // the atoms: with 12 atoms, bond 1 is at index 16.
    if (r.code >= 1 && r.code <= 4) {
      const std::size_t index = static_cast<std::size_t>(n + k + 3);
      std::string line(SynMemo2.Line(index));
      // The code fills a two-character field at positions 7 and 8, written as a blank and one
      // digit. A shorter line is padded first, so that both positions exist.
      if (line.size() < 9) line.resize(9, ' ');
      line[7] = ' ';
      line[8] = static_cast<char>('0' + code);
      SynMemo2.SetLine(index, line);
      MoleculeChanged = true;
    }
    // The table is read in both orders, so both entries are set. This has to happen before the
    // ring search, which works from the model.
    Model.Bond(a, b) = Model.Bond(b, a) = static_cast<std::uint8_t>(code);
    Model.RingsFound = kit::FindAromaticRings(Model, SynMemo2);
    break;
  }
  // Resetting the count makes the next click a first pick again, so several bonds can be changed
  // in a row without pressing the button anew.
  PickCount = 0;
  HighlightA = HighlightB = 0;
  HoverPicking = true;
  ClearAtomMarks();
  SyncSceneFromModel();
  ShowValue("Bond length", kit::FixedText(kit::AtomDistance(SynMemo2, a, b), 3), false);
  ShowPickRow(1, "1st atom", a);
  ShowPickRow(2, "2nd atom", b);
}

bool TNOko::BirdPick(int h) {
  Label13->setVisible(false);
  // A click on an atom already marked adds nothing, and the checks below run again on the existing
  // sequence.
  if (!Model.AtomMarks[static_cast<std::size_t>(h)]) {
    ++PickCount;
    SetAtomMark(h, true);
    // Resizing to the count both makes room for the new atom and drops what an earlier run left
    // behind: at a first pick the sequence shrinks to one.
    BirdSequence.resize(static_cast<std::size_t>(PickCount));
    BirdSequence.back() = h;
  }
  const auto count = BirdSequence.size();
  auto ringBond = [&](int a, int b) { return Model.Bond(a, b) == kit::kResonance; };
  // Neighbours in the sequence must be joined by a resonance bond. An atom that fails is taken out
  // again with its mark and its count, so the user can go on from the atom before it.
  if (count >= 2 && !ringBond(BirdSequence[count - 2], BirdSequence[count - 1])) {
    ShowError(kNotRingBondText);
    LeftDrag = RightDrag = false;
    if (BirdSequence.back() == h) {
      --PickCount;
      BirdSequence.pop_back();
    }
    SetAtomMark(h, false);
    return true;
  }
  if (count < 3) return true;
  bool closed = false;
  // The ring is closed when the newest atom is bonded to an earlier one other than its direct
  // predecessor. With six picks, indices 0 to 3 are tested, and a bond from the sixth to the first
  // closes the ring.
  for (std::size_t i = 0; i + 2 < count; ++i) closed = closed || ringBond(BirdSequence.back(), BirdSequence[i]);
  if (!closed) return true;
  const kit::BirdResult r = kit::BirdIndex(SynMemo2, Model, BirdSequence, Model.BondOrders);
  if (r.status == kit::BirdResult::Status::kOtherElement) {
    ShowError(kit::kBirdElementsText);
    LeftDrag = RightDrag = false;
    // A wrong element ends the mode, whereas an index that is not defined leaves both the mode and
    // the picks in place.
    SetDown(65, false);
    return false;
  }
  if (r.status == kit::BirdResult::Status::kNotDefined) {
    ShowError(kit::kBirdNotDefinedText);
    LeftDrag = RightDrag = false;
    return true;
  }
  Label13->setText(QString::fromStdString(kit::BirdText(r)));
  Label13->setVisible(true);
  return true;
}

// ---------------------------------------------------------------- after the mouse-down

void TNOko::FinishPickClick() {
  // Clicks that finished no pick leave BranchPending false and cost nothing here.
  if (!BranchPending) return;
  for (std::size_t i = 0; i < Model.BranchFlags.size(); ++i) Model.BranchFlags[i] = false;
  const int p1 = PickedAtoms[1], p2 = PickedAtoms[2], p3 = PickedAtoms[3], p4 = PickedAtoms[4];
  // Returns false for an empty slot, which has no atom to start the branch from, so the marking is
  // skipped.
  auto flag = [&](int atom) {
    if (atom > 0 && static_cast<std::size_t>(atom) < Model.BranchFlags.size())
      Model.BranchFlags[static_cast<std::size_t>(atom)] = true;
    return atom > 0;
  };
  // The last picked atom starts the branch and the earlier picks are passed as the exceptions: for
  // an angle 5-2-7, atom 7 is flagged and 5 and 2 are given as the limits.
  if ((Down(15) || Down(63)) && flag(p2)) kit::MarkBranchExcept1(Model, p1, p2);
  if (Down(16) && flag(p3)) kit::MarkBranchExcept2(Model, p1, p2, p3);
  if ((Down(17) || Down(18)) && flag(p4)) kit::MarkBranchExcept3(Model, p1, p2, p3, p4);
  BranchPending = false;
  if (!PicksValid) {
    ShowWarning(kNoBondText);
    ComboBox1->setCurrentText(QStringLiteral("Menu"));
    // The drag state is dropped after the warning, so later mouse moves are not taken for a drag
    // begun by this click.
    ButtonDown = LeftDrag = RightDrag = false;
  }
  RenderScene(true);
}

// ---------------------------------------------------------------- hover

void TNOko::HoverPick(int x, int y) {
  // With hovering off, the highlight is forgotten without drawing; it disappears at the next
  // render.
  if (!HoverPicking) {
    HighlightA = HighlightB = 0;
    return;
  }
  if (AtomCount <= 0) return;
  const int w = ViewPixels(glView()->width()), h = ViewPixels(glView()->height());
  try {
    // In the bond-type mode both ends are highlighted, in the other modes just HighlightA.
    if (Down(63))
      PickNearestBond(View, w, h, SynMemo2, ViewPixels(x), ViewPixels(y), HighlightA, HighlightB);
    else
      HighlightA = PickNearestAtom(View, w, h, SynMemo2, ViewPixels(x), ViewPixels(y));
  } catch (const ConversionError&) {
    // A field that is no number: the click reports it; the hover keeps its highlight.
    return;
  }
  RenderScene(true);
}

}  // namespace zx
