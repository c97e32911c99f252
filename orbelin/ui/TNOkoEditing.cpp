// The editing panel's changes of the molecule: typed bond lengths, angles and dihedrals, the turn
// of a group about a bond, the angle laid into the screen plane, the bond selector, the element
// arrows, the colour editor of the element table and the plane fitted through marked atoms.
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <functional>

#include "analysisui/TOrbitalTools.h"
#include "analysisui/TStereoTools.h"
#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/qt/QtPlatform.h"
#include "viewerkit/GeometryEdit.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/Perception.h"
#include "viewerkit/TextFields.h"
#include "viewerkit/ZMatrix.h"
#include "viewerui/TNOko.h"

namespace zx {

namespace {

constexpr const char* kColoursChangedQuestion = "Colors of atoms was changed, save to resourses?";
constexpr const char* kRotationCaption = "    Rotation     ";
constexpr const char* kXYPlaneCaption = "    XY-plane    ";

// Edit1's keys: ',' types '.', Enter applies the value, Esc closes the window.
class Edit1Keys : public QObject {
 public:
  // The filter is a child of the edit it watches, so Qt deletes the two together and the raw edit_
  // pointer does not outlive its target.
  Edit1Keys(QLineEdit* edit, std::function<void(int)> handler)
      : QObject(edit), edit_(edit), handler_(std::move(handler)) {}

 protected:
  // Returning true swallows the key press before the line edit sees it; returning false lets the
  // edit handle it as ordinary typing.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != edit_ || e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // The test is on the typed text, not the key code, so a comma counts wherever the keyboard
    // layout puts it. insert() also replaces a selection, as normal typing would.
    if (k->text() == QStringLiteral(",")) {
      edit_->insert(QStringLiteral("."));
      return true;
    }
    // Qt reports the main key as Key_Return and the keypad one as Key_Enter, so both are tested.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape) {
      handler_(k->key());
      return true;
    }
    return false;
  }

 private:
  QLineEdit* edit_;
  std::function<void(int)> handler_;
};

// An up-down pair of arrows.
QWidget* MakeArrows(QWidget* parent, const char* name, std::function<void(bool)> click) {
  // The pair comes back hidden and owned by parent. The buttons get the given name plus Up or
  // Down, as in UpDown1Up, and click receives true for the up arrow and false for the down arrow.
  auto* w = new QWidget(parent);
  w->setObjectName(QString::fromLatin1(name));
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  for (bool up : {true, false}) {
    auto* b = new QToolButton(w);
    b->setObjectName(QString::fromLatin1(name) + (up ? QStringLiteral("Up") : QStringLiteral("Down")));
    b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
    // Each connection holds its own copy of click and has w as its context, so it ends when the
    // pair is destroyed.
    QObject::connect(b, &QToolButton::clicked, w, [click, up] { click(up); });
    row->addWidget(b);
  }
  w->setVisible(false);
  return w;
}

// The first pressed button in the order bond, angle, dihedral, improper decides the mode.
// ApplyGeometryEdit passes buttons 15 and 63 together as bond, so the two edit lengths alike.
kit::EditMode ModeOfButtons(bool bond, bool angle, bool dihedral, bool improper) {
  if (bond) return kit::EditMode::kBond;
  if (angle) return kit::EditMode::kAngle;
  if (dihedral) return kit::EditMode::kDihedral;
  if (improper) return kit::EditMode::kImproper;
  return kit::EditMode::kNone;
}

}  // namespace

// ---------------------------------------------------------------- the controls

void TNOko::MakeEditingControls() {
  // Edit1, ComboBox1, the two spin boxes and the numbered mode buttons must exist before this
  // runs, because the connections at the end use them. The top-level controls made here start
  // hidden, and the mode and button handlers show them when needed.
  ToolBar2 = new QToolBar(Panel1);
  ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
  auto* b38 = new QToolButton(ToolBar2);
  b38->setObjectName(QStringLiteral("ToolButton38"));
  b38->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ToolBar2->addWidget(b38);
  buttons_[38] = b38;
  ToolBar2->setVisible(false);
  auto* s4 = new QScrollBar(Qt::Horizontal, Panel1);
  s4->setObjectName(QStringLiteral("ScrollBar4"));
  // The bar's position is the turn angle itself: ScrollBar4Change hands it to RotateBranch
  // unscaled, with 0 as the unturned bond and half a turn to either side.
  s4->setRange(-180, 180);
  s4->setSingleStep(1);
  s4->setVisible(false);
  scrollBars_[4] = s4;
  Label45 = new QLabel(QStringLiteral("Angle=0"), Panel1);
  Label45->setObjectName(QStringLiteral("Label45"));
  Label45->setVisible(false);
  Label39 = new QLabel(QStringLiteral("Blending"), Panel1);
  Label39->setObjectName(QStringLiteral("Label39"));
  Label39->setVisible(false);
  UpDown1 = MakeArrows(Panel1, "UpDown1", [this](bool up) { UpDown1Click(up); });
  UpDown2 = MakeArrows(Panel1, "UpDown2", [this](bool up) { UpDown2Click(up); });
  LabeledEdit2 = new QLineEdit(Panel1);
  LabeledEdit2->setObjectName(QStringLiteral("LabeledEdit2"));
  LabeledEdit2->setReadOnly(true);
  LabeledEdit2->setVisible(false);
  BitBtn1 = new QPushButton(QStringLiteral("Change Color"), Panel1);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setAutoDefault(false);
  BitBtn1->setVisible(false);
  Edit1->installEventFilter(new Edit1Keys(Edit1, [this](int key) { Edit1KeyPress(key); }));

  connect(b38, &QToolButton::clicked, this, [this] { ToolButton38Click(); });
  connect(s4, &QScrollBar::valueChanged, this, [this] { ScrollBar4Change(); });
  // activated fires when the user picks an entry, even the current one again, and not when code
  // sets the box. The spin boxes' valueChanged also fires on setValue, so code that fills them has
  // to block their signals.
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(SpinEdit15, &QSpinBox::valueChanged, this, [this] { SpinEdit15Change(); });
  connect(SpinEdit14, &QSpinBox::valueChanged, this, [this] { SpinEdit14Change(); });
  for (int n : {14, 15, 16, 17, 18, 63})
    connect(buttons_[n], &QToolButton::clicked, this, [this, n] { ModeButtonEditing(n); });
  connect(buttons_[31], &QToolButton::clicked, this, [this] { ToolButton31Click(); });
  connect(buttons_[36], &QToolButton::clicked, this, [this] { ToolButton36Click(); });
}

void TNOko::LayOutEditingControls() {
  // ToolBar2 is the first control MakeEditingControls creates, so a null pointer means there is
  // nothing to lay out yet.
  if (!ToolBar2) return;
  const int pw = Panel1->width();
  const QRect value = ValueLabel->geometry(), edit = Edit1->geometry();
  // Label45 takes the place of ValueLabel, and the rotation bar takes the row of Edit1. They can
  // share the space because ToolButton38Click shows one set while it hides the other.
  Label45->setGeometry(value);
  ScrollBar(4)->setGeometry(scrollBars_[1]->x(), edit.y(), scrollBars_[1]->width(), edit.height());
  const QRect combo = ComboBox1->geometry();
  // Sizes are whole percentages of the panel width in integer arithmetic: a panel 400 wide gives x
  // = 20 and width 360.
  ToolBar2->setGeometry(pw * 5 / 100, combo.bottom() + 4, pw * 90 / 100, combo.height() + 8);
  Label39->setGeometry(combo.x() + combo.width() * 7 / 10, combo.y() - combo.height(),
                       combo.width() * 3 / 10 + pw / 10, combo.height());
  const QRect no = LabeledEdit1->geometry();
  // The arrows are two squares of the label's height plus a 4 pixel allowance, set against the
  // label's right end. A height of 20 gives a width of 44.
  UpDown1->setGeometry(no.right() - 2 * no.height() - 4, no.y(), 2 * no.height() + 4, no.height());
  // The colour editor is stacked below Label13: symbol box and arrows in one row, the colour
  // button in the next.
  const int top = Label13->geometry().bottom() + 4;
  LabeledEdit2->setGeometry(no.x(), top, pw * 30 / 100, no.height());
  UpDown2->setGeometry(no.x() + pw * 32 / 100, top, 2 * no.height() + 4, no.height());
  BitBtn1->setGeometry(no.x(), top + no.height() + 4, pw * 60 / 100, no.height() + 6);
}

void TNOko::HideEditingControls() {
  if (!ToolBar2) return;
  // The colour editor's own widgets are not in this list; ToolButton36Click shows and hides those.
  for (QWidget* w : std::initializer_list<QWidget*>{ToolBar2, Label45, ScrollBar(4), Label39, UpDown1})
    w->setVisible(false);
  // This clears only the model's flag. The plane stays in the drawn scene until a caller runs
  // SyncSceneFromModel and renders.
  Model.FittedPlane.shown = false;
}

// What a mode button sets up beyond the picking: the panel button and the rotation bar.
void TNOko::ModeButtonEditing(int number) {
  // Button 38 is shared: for bonds it is a toggle that opens the rotation bar, for angles a plain
  // push button that lays the angle into the XY plane. Its caption and checkable state therefore
  // have to be set at each mode change, before ToolButton38Click reads them.
  QToolButton* b38 = ToolButton(38);
  if (number == 15 || number == 63) {
    b38->setCheckable(true);
    b38->setText(QString::fromLatin1(kRotationCaption));
  } else if (number == 16) {
    // setChecked has no effect on a button that is not checkable, so the check is cleared first.
    b38->setChecked(false);
    b38->setCheckable(false);
    b38->setText(QString::fromLatin1(kXYPlaneCaption));
    b38->setToolTip(QString::fromUtf8("Umístění označených atomů do roviny XY"));
  } else if (number == 17 || number == 18) {
    ToolBar2->setVisible(false);
  }
  // The mode button has just been released. For a bond mode the rotation toggle must go up with
  // it, or Down(38) would still report a rotation.
  if (!Down(number)) {
    if (number == 15 || number == 63) b38->setChecked(false);
    return;
  }
  if (number == 15 || number == 63) {
    // With the signal blocked, the reset to 0 does not run ScrollBar4Change, which could turn the
    // branch and redraw.
    const QSignalBlocker block(ScrollBar(4));
    ScrollBar(4)->setValue(0);
    Label45->setText(QStringLiteral("Angle=0"));
    if (number == 15) b38->setToolTip(QStringLiteral("Rotace kolem vazby"));
  }
}

// ---------------------------------------------------------------- after a change

void TNOko::AfterGeometryChange() {
  // Shared tail of the geometry changes. The orbitals are marked stale before the scene is
  // rendered, the scene is synced from the model before it is drawn, and the orbitals are
  // refreshed last, from the new positions.
  MoleculeChanged = true;
  // The result of the guarded call is not checked, so the redraw below goes on even if ring
  // finding fails.
  RunGuarded([&] { Model.RingsFound = kit::FindAromaticRings(Model, SynMemo2); });
  OrbitalTools->Orbitals().OrbitalsReady = false;
  SyncSceneFromModel();
  RenderScene(true);
  OrbitalTools->RefreshOrbitals();
}

void TNOko::RefreshAtomOrbitals() {
  ScrollBar(7)->setVisible(true);
  OrbitalTools->RefreshOrbitals(true);
}

// ---------------------------------------------------------------- orbital and blending boxes

void TNOko::SpinEdit15Change() {
  const int atom = PickedAtoms[1];
  // Atom numbers start at 1, and 0 means nothing is picked. Blank text counts as no entry, so
  // emptying the box writes nothing, though the orbitals and the scene are still refreshed below.
  if (Down(14) && atom > 0 && atom <= AtomCount && !RemoveBlanks(ToCp1250(SpinEdit15->text())).empty()) {
    kit::SetPOrbitalParameter(SynMemo2, atom, SpinEdit15->value());
    MoleculeChanged = true;
  }
  RefreshAtomOrbitals();
  RenderScene(true);
}

void TNOko::SpinEdit14Change() {
  // One box serves two values. With button 14 down it is the spx orbital parameter of the first
  // picked atom; with 15 or 63 down it is the opacity of the bond between the two picked atoms.
  const bool typed = !RemoveBlanks(ToCp1250(SpinEdit14->text())).empty();
  const int a = PickedAtoms[1], b = PickedAtoms[2];
  if (Down(14)) {
    if (a > 0 && a <= AtomCount && typed) {
      kit::SetSpxOrbitalParameter(SynMemo2, a, SpinEdit14->value());
      MoleculeChanged = true;
    }
    RefreshAtomOrbitals();
  }
  if ((Down(15) || Down(63)) && a > 0 && b > 0 && typed) {
    // The box's range keeps the value at 100 at most.
    RunGuarded([&] {
      // The molecule is marked as changed only when SetBondOpacity reports that it did something.
      if (kit::SetBondOpacity(SynMemo2, a, b, SpinEdit14->value())) MoleculeChanged = true;
    });
  }
  RenderScene(true);
}

// ---------------------------------------------------------------- typed values

void TNOko::Edit1KeyPress(int key) {
  if (key == Qt::Key_Escape) {
    close();
    return;
  }
  // Edit1Keys forwards just Return, Enter and Escape, so whatever is not Escape means apply.
  ApplyGeometryEdit();
}

void TNOko::ApplyGeometryEdit() {
  // The typed text becomes a number, the pressed button gives the mode, and kit::ApplyGeometryEdit
  // changes model and table together. Blank or unreadable text ends here with the molecule
  // untouched.
  const std::string typed = RemoveBlanks(ToCp1250(Edit1->text()));
  if (typed.empty()) return;
  double value = 0;
  if (!RunGuarded([&] { value = TextToFloat(typed); })) return;
  const kit::EditMode mode = ModeOfButtons(Down(15) || Down(63), Down(16), Down(17), Down(18));
  const kit::EditPicks picks{PickCount, PickNeeded, PickedAtoms, PicksValid};
  const kit::EditOutcome out = kit::ApplyGeometryEdit(Model, SynMemo2, mode, picks, value);
  // A message does not end the method: message and moved are checked separately, so an outcome
  // carrying both is reported and then still drawn.
  if (!out.message.empty()) {
    // These two messages are shown as plain notices and leave the drag state alone. Other messages
    // are shown as errors and also drop both mouse drags.
    if (out.message == kit::kZRefErrorB || out.message == kit::kZRefErrorC) {
      ShowMessage(out.message);
    } else {
      ShowError(out.message);
      LeftDrag = RightDrag = false;
    }
  }
  if (!out.moved) return;
  // Atom i sits at index i + 3 in both coordinate arrays, so atom 1 is at index 4.
  if (mode == kit::EditMode::kBond) {
    // The turn about the bond starts again from the edited positions.
    for (int i = 1; i <= AtomCount; ++i) Model.WorkCoords[static_cast<std::size_t>(i) + 3] = Model.Coords[static_cast<std::size_t>(i) + 3];
    // The edit may have moved either end of the bond, so the rotation axis is read again from the
    // table. The fourth component 1.0 marks a point in homogeneous coordinates.
    const kit::AtomXyz a = SynMemo2.AtomCoords(PickedAtoms[1]), b = SynMemo2.AtomCoords(PickedAtoms[2]);
    RotationAxisA = {a.x, a.y, a.z, 1.0};
    RotationAxisB = {b.x, b.y, b.z, 1.0};
    // Position 0 has to stand for the edited positions just copied. The block keeps this reset
    // from being taken as a turn.
    const QSignalBlocker block(ScrollBar(4));
    ScrollBar(4)->setValue(0);
  }
  AfterGeometryChange();
  // Selecting the text lets the next typed value replace this one.
  if (Edit1->isVisible()) Edit1->selectAll();
}

// ---------------------------------------------------------------- rotation and XY plane

void TNOko::ScrollBar4Change() {
  QScrollBar* bar = ScrollBar(4);
  // Changes of the bar while it is hidden are ignored, so neither the label nor the molecule
  // follows them.
  if (!bar->isVisible()) return;
  const int position = bar->value();
  Label45->setText(QStringLiteral("Angle=%1").arg(position));
  // repaint() draws the label at once, before the turn and the redraw, so the number keeps up
  // while the bar is dragged.
  Label45->repaint();
  // A turn needs exactly two valid picks, the ends of the bond; without them only the label
  // changes.
  if (!(Down(15) || Down(63)) || PickCount != PickNeeded || PickNeeded != 2 || !PicksValid) return;
  // The angle passed is the whole bar position, not the step since the last event: moving from 30
  // to 40 passes 40, not 10. RotationAxisA and RotationAxisB must therefore belong to the same
  // starting geometry.
  kit::RotateBranch(Model, SynMemo2, RotationAxisA, RotationAxisB, position);
  AfterGeometryChange();
}

// In a bond mode this swaps the value controls for the rotation bar and back; in angle mode it
// lays the three picked atoms into the XY plane.
void TNOko::ToolButton38Click() {
  OrbitalTools->Orbitals().OrbitalsReady = false;
  RenderScene(true);
  if (Down(15) || Down(63)) {
    const bool rotating = Down(38);
    for (QWidget* w : std::initializer_list<QWidget*>{ValueLabel, BondTypeLabel, Edit1, ComboBox1})
      w->setVisible(!rotating);
    if (rotating) {
      Label39->setVisible(false);
      SpinEdit14->setVisible(false);
      Label45->setText(QStringLiteral("Angle=%1").arg(ScrollBar(4)->value()));
      Label45->setVisible(true);
      Label45->repaint();
    } else {
      Label45->setVisible(false);
      // On leaving the rotation, the blending controls return only if the selected bond entry is a
      // blended one, which is read from its text.
      const bool blending = ComboBox1->currentText().contains(QStringLiteral("blending"));
      Label39->setVisible(blending);
      SpinEdit14->setVisible(blending);
      RunGuarded([&] { Model.RingsFound = kit::FindAromaticRings(Model, SynMemo2); });
      SyncSceneFromModel();
      OrbitalTools->RefreshOrbitals();
    }
    // The bar appears after the label is set, and from here on ScrollBar4Change accepts its
    // changes.
    ScrollBar(4)->setVisible(rotating);
  }
  // Laying the angle needs exactly three valid picks. They go to LayAngleIntoXYPlane in picking
  // order.
  if (!Down(16) || PickCount != 3 || PickNeeded != 3 || !PicksValid) return;
  std::string message;
  bool laid = false;
  if (!RunGuarded([&] {
        laid = kit::LayAngleIntoXYPlane(Model, SynMemo2, PickedAtoms[1], PickedAtoms[2],
                                         PickedAtoms[3], message);
      }))
    return;
  if (!laid) {
    ShowError(message);
    return;
  }
  // The view rotation is cleared so that the molecule's XY plane is seen as the screen plane.
  View.AngleX = View.AngleY = View.AngleZ = 0;
  ToolButton19Click();
  AfterGeometryChange();
  // AfterGeometryChange renders before it refreshes the orbitals, so this pass draws the scene
  // once more after that refresh.
  RenderScene(true);
}

// ---------------------------------------------------------------- bond selector

void TNOko::ComboBox1Change() {
  if (!(Down(15) || Down(63))) return;
  const int a = PickedAtoms[1], b = PickedAtoms[2];
  if (a <= 0 || b <= 0) return;
  const std::string entry = ToCp1250(ComboBox1->currentText());
  const bool ran = RunGuarded([&] {
    // line is the bond's place in the table and is positive if the bond exists; code is positive
    // if the entry names a bond type. Together they choose between retyping, deleting and
    // creating.
    const int line = kit::FindBondLine(SynMemo2, a, b);
    const int code = kit::BondCodeOfEntry(entry);
    bool changed = false;
    auto showOpacity = [&](bool shown) {
      if (shown && line > 0) {
        // Without the block, filling the box would run SpinEdit14Change, which would write the
        // value straight back as the bond's opacity.
        const QSignalBlocker block(SpinEdit14);
        SpinEdit14->setValue(SynMemo2.BondOpacity(line));
      }
      Label39->setText(QStringLiteral("Blending"));
      SpinEdit14->setVisible(shown);
      Label39->setVisible(shown);
    };
    if (line > 0 && code > 0) {
      changed = kit::SetBondCode(SynMemo2, a, b, code);
      showOpacity(kit::IsBlendedBond(code));
    } else if (entry == "Delete bond" && line > 0) {
      // The opacity is read through line while the bond still exists, before DeleteBond is called.
      showOpacity(true);
      changed = kit::DeleteBond(SynMemo2, a, b);
    } else if (entry == "Create bond") {
      // If the atoms have no bond yet, line is not positive and the box keeps the number it had.
      showOpacity(true);
      std::string message;
      changed = kit::CreateBond(SynMemo2, a, b, message);
      if (!message.empty()) ShowError(message);
    }
    if (changed) {
      // The bond matrix is rebuilt before the ring search, because the search works on the model
      // and must see the new bonds.
      kit::RebuildBondMatrix(Model, SynMemo2);
      Model.RingsFound = kit::FindAromaticRings(Model, SynMemo2);
      MoleculeChanged = true;
    }
  });
  if (!ran) return;
  // The picks are cleared after any choice that ran without failure, even one that changed
  // nothing, and picking starts afresh. After a failure the method has already returned and the
  // picks stay.
  PickCount = 0;
  HighlightA = HighlightB = 0;
  HoverPicking = true;
  BranchPending = false;
  ClearAtomMarks();
  SyncSceneFromModel();
  RenderScene(true);
}

// ---------------------------------------------------------------- element arrows

void TNOko::UpDown1Click(bool up) {
  const int a = PickedAtoms[1];
  if (!Down(14) || a <= 0 || a > AtomCount) return;
  bool stepped = false;
  if (!RunGuarded([&] {
        // StepElement changes the symbol in the table, and the looks of the atoms are then taken
        // from the element table. If no step was made, nothing is marked as changed or redrawn.
        stepped = kit::StepElement(SynMemo2, SynMemo3, a, up);
        if (stepped) kit::RefreshAtomLooks(Model, SynMemo2, SynMemo3);
      }))
    return;
  if (!stepped) return;
  MoleculeChanged = true;
  const QString symbol = QString::fromStdString(SynMemo2.AtomSymbol(a));
  LabeledEdit1->setText(QStringLiteral("                No %1  %2").arg(a).arg(symbol));
  SymbolLabels[0]->setText(symbol);
  SetAtomMark(a, false);
  SyncSceneFromModel();
  // Atom labels on show are made again, since the stepped atom has a new symbol.
  if (Down(27) || Down(35)) MakeLabelPictures(Down(35));
  RenderScene(true);
}

// ---------------------------------------------------------------- colour editor

void TNOko::ToolButton36Click() {
  const std::string path = InstallRoot + "PeriodicTable.txt";
  static constexpr int kModes[] = {14, 15, 16, 17, 18, 63};
  static constexpr int kLocked[] = {14, 15, 16, 17, 18, 22, 24, 26};
  if (Down(36)) {
    // The file's lines are kept from the moment the editor opens. Closing compares the table with
    // this copy to decide whether to ask about saving.
    ElementFileCopy = kit::SplitLines(kit::ReadWholeFile(path));
    if (ModelBuilt) {
      for (int n : kModes)
        if (Down(n)) {
          // Each active mode is released and its two handlers are then called by hand, so it
          // cleans up as it would after a click.
          SetDown(n, false);
          ModeButtonClick(n);
          ModeButtonEditing(n);
        }
      if (Down(22)) {
        SetDown(22, false);
        Stereo->ToolButton22Click();
      }
      if (Down(24)) {
        SetDown(24, false);
        ToolButton24Click();
      }
      // With button 31 up, ToolButton31Click takes its release path, which ends any plane fitting
      // and enables many buttons again.
      SetDown(31, false);
      SetDown(65, false);
      ToolButton31Click();
      // This must follow ToolButton31Click, which would otherwise enable these buttons again while
      // the editor is open.
      for (int n : kLocked) EnableButton(n, false);
      for (int n : {31, 65, 33}) EnableButton(n, false);
    }
    Label13->setText(QStringLiteral("Colors of Atoms"));
    Label13->setVisible(true);
    // ColourElement and the symbol box are set together; UpDown2Click keeps them in step
    // afterwards.
    ColourElement = 1;
    LabeledEdit2->setText(QStringLiteral("H"));
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn1, LabeledEdit2, UpDown2}) w->setVisible(true);
    return;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{Label13, BitBtn1, LabeledEdit2, UpDown2})
    w->setVisible(false);
  RunGuarded([&] {
    // This return leaves only the lambda, so the buttons below are enabled again in this case too.
    if (!kit::ElementColoursChanged(SynMemo3, ElementFileCopy)) return;
    if (AskYesNo(kColoursChangedQuestion)) {
      const std::vector<std::string> lines = kit::ElementTableFileLines(SynMemo3);
      // A table that cannot be written keeps its edited colours.
      if (kit::WriteTextLines(path, lines))
        ElementFileCopy = lines;
      else
        ShowError(kit::CannotWriteText(path));
    } else {
      // Declining discards the edits by loading the table from the file again. The atom looks are
      // refreshed after that, so they take the restored colours.
      SynMemo3 = kit::ElementTable::Load(path, kit::TableForm::Viewer);
      if (AtomCount > 0) kit::RefreshAtomLooks(Model, SynMemo2, SynMemo3);
      SyncSceneFromModel();
      RenderScene(true);
    }
  });
  if (ModelBuilt)
    for (int n : {14, 15, 16, 17, 18, 22, 24, 26, 31, 65, 33}) EnableButton(n, true);
}

void TNOko::UpDown2Click(bool up) {
  // The element number stays between 1 and kLastElement: at either end the arrow changes nothing.
  if (up && ColourElement < kit::ElementTable::kLastElement) ++ColourElement;
  if (!up && ColourElement > 1) --ColourElement;
  // The symbol is taken from the first two characters of the element's table line.
  LabeledEdit2->setText(QString::fromStdString(std::string(SynMemo3.LineOf(ColourElement).substr(0, 2))));
}

void TNOko::BitBtn1Click() {
  RunGuarded([&] {
    const std::uint32_t current = kit::ElementColourRef(SynMemo3, ColourElement);
    // An empty result means no colour was chosen and leaves the table alone. A chosen one changes
    // the table in memory; the file is written when button 36 is released and the save is
    // confirmed.
    if (const std::optional<std::uint32_t> chosen = Messages().ChooseColour(current)) {
      kit::SetElementColour(SynMemo3, ColourElement, *chosen);
      if (AtomCount > 0) kit::RefreshAtomLooks(Model, SynMemo2, SynMemo3);
    }
  });
  SyncSceneFromModel();
  RenderScene(true);
}

// ---------------------------------------------------------------- plane fit

void TNOko::ToolButton31Click() {
  // Pressing and releasing share the first part, which drops the picks, the marks and the shown
  // plane. A press then starts picking atoms for the fit, and a release restores the ordinary
  // buttons.
  if (Down(31)) Release2DView();
  HideEditPanels();
  // Buttons 33 and 36 stay disabled while fitting is on; the release path enables them again,
  // provided the model is built.
  EnableButton(33, false);
  EnableButton(36, false);
  PickCount = 0;
  ClearAtomMarks();
  Model.FittedPlane.shown = false;
  SyncSceneFromModel();
  RenderScene(true);
  if (Down(31)) {
    HighlightA = HighlightB = 0;
    HoverPicking = true;
    Label13->setText(QStringLiteral("Fitting by plane"));
    Label13->setVisible(true);
    for (int n : {14, 15, 16, 17, 18, 63}) EnableButton(n, false);
    EnableButton(29, false);
    setProperty("helpContext", 2400);
    return;
  }
  PickNeeded = 0;
  HighlightA = HighlightB = 0;
  HoverPicking = false;
  HideEditPanels();
  // Without atoms, or if the model cannot be built, the buttons keep their present state.
  if (AtomCount <= 0 || !BuildMoleculeModel()) return;
  // Buttons 11 and 12 are enabled only for a molecule that has hydrogens.
  EnableButton(11, Model.HydrogenCount > 0);
  EnableButton(12, Model.HydrogenCount > 0);
  for (int n : {14, 15, 16, 17, 18, 63, 24, 26, 27, 29, 30, 33, 35, 36, 40, 43, 58, 59, 60, 61})
    EnableButton(n, true);
  setProperty("helpContext", 2000);
}

void TNOko::FormDblClick() {
  if (!Down(31)) return;
  Timer1.stop();
  bool shown = false;
  // Three points are the fewest that define a plane. With two marked atoms, say, shown stays
  // false, so a plane drawn earlier is hidden and the marks are cleared.
  if (PickCount >= 3) {
    std::vector<std::uint8_t> marks(Model.AtomMarks.size());
    for (std::size_t i = 0; i < marks.size(); ++i) marks[i] = Model.AtomMarks[i] ? 1 : 0;
    std::array<std::array<double, 3>, 4> corners{};
    // A failed fit returns before the cleanup below, so the marked atoms stay as they were.
    if (!RunGuarded([&] { shown = kit::FitPlaneToMarkedAtoms(SynMemo2, marks, corners); })) return;
    for (std::size_t c = 0; c < 4; ++c)
      Model.FittedPlane.corners[c] = {corners[c][0], corners[c][1], corners[c][2]};
  }
  // The corners are stored before the flag is set, and the sync then passes both to the scene.
  Model.FittedPlane.shown = shown;
  ClearAtomMarks();
  PickCount = 0;
  HighlightA = HighlightB = 0;
  HoverPicking = false;
  SyncSceneFromModel();
  RenderScene(true);
}

}  // namespace zx
