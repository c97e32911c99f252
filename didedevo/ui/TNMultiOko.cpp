/*
 * Runs a modal window that keeps molecules in three numbered slots, merges them into one set and
 * lets the user place and edit them. Button handlers, pads and the shift field change the set or
 * the view state and ask for a repaint; PaintGL then reads the display buttons and draws. A click
 * leaves at most one slot button down: with none, drags turn the whole view, with one they turn
 * that molecule. A geometry edit goes in a fixed order: mode button, right-click picks, then a
 * typed value or the rotation bar.
 */
#include "didedevoui/TNMultiOko.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <GL/gl.h>

#include <cmath>

#include "datafiles/Paths.h"
#include "datafiles/TextHelpers.h"
#include "platform/BusyCursor.h"
#include "platform/Clipboard.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/qt/GLSurface.h"
#include "platform/qt/QtPlatform.h"
#include "slidora/Slidora.h"
#include "viewercommon/GLView.h"
#include "viewercommon/SliderIcons.h"
#include "viewercommon/ToolGlyph.h"
#include "viewercommon/ToolWindow.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/TextFields.h"
#include "viewerscene/Picking.h"

namespace zx::didedevo {

namespace {

// The red byte is the lowest: 170 + 238 * 256 = 61098.
constexpr std::uint32_t kPanelColour = 61098;  // red 170, green 238, blue 0
const std::string kPrefix = "DidedEvo Viewer, ";

// The first number of a row identifies the button everywhere else: ToolButton, Down and
// EnableButtons take it, not the position of the row. Changing a number means changing its
// handlers too.
const ToolButtonDef kButtons[] = {
    {21, "1", "Pořadové číslo 1", true, 6000},
    {11, "L1", "Načtení dat molekuly 1", false, 6000},
    {24, "2", "Pořadové číslo 2", true, 6000},
    {25, "L2", "Načtení dat molekuly 2", false, 6000},
    {31, "3", "Pořadové číslo 3", true, 6000},
    {33, "L3", "Načtení dat molekuly 3", false, 6000},
    {2, "Sav", "Uložení do souboru ve formátu *.mol", false, 6100},
    {6, "Clp", "Export do schránky", false, 6500},
    {43, "Img", "Export do souboru", false, 0},
    {3, "Prn", "Tisk", false, 6500},
    {7, "Prs", "Export do modulu Presentation", false, 6500},
    {28, "Rot", "Rotace souboru molekul myší", true, 6100},
    {32, "Mv", "Posun souboru molekul myší", true, 6100},
    {19, "Ctr", "Přepočítat těžiště souboru molekul", false, 6100},
    {1, "XZ", "Čelní pohled, všechna těžiště v rovině XZ", false, 6100},
    {13, "Pos", "Pole pro individuální posun molekul", true, 6300},
    {35, "Mir", "Překlopit", false, 6200},
    {14, "At", "Atom a operace na atomu", true, 6400},
    {15, "Bd", "Délka vazby a rotace", true, 6400},
    {16, "An", "Úhel vazeb", true, 6400},
    {17, "Dh", "Dihedrální úhel", true, 6400},
    {18, "Im", "Mimorovinný úhel", true, 6400},
    {39, "pXY", "Zobrazení roviny XY", true, 6300},
    {40, "pXZ", "Zobrazení roviny XZ", true, 6300},
    {41, "pYZ", "Zobrazení roviny YZ", true, 6300},
    {42, "B/W", "Černé/bílé pozadí", true, 6200},
    {12, "Fog", "Mlha", true, 6200},
    {27, "St", "Přímý/Stereo pohled", true, 6200},
};

// Entry 0 is a filler so that a slot number can be used as the index: slot 2 has select button 24
// and load button 25.
constexpr int kSlotButtons[] = {0, 21, 24, 31};
constexpr int kLoadButtons[] = {0, 11, 25, 33};
constexpr int kModeButtons[] = {14, 15, 16, 17, 18};

// The bond types of the list and their codes.
struct BondItem {
  const char* name;
  int code;
};
// The names also serve as keys: ComboBox1Change finds the code by comparing the chosen text, so
// they must stay distinct. ToolButton38Click recognises codes 11 to 14 by the word "blending" in
// the name.
const BondItem kBondItems[] = {{"Single", 1},
                               {"Double", 2},
                               {"Triple", 3},
                               {"Resonance hybrid", 4},
                               {"Sphere", 7},
                               {"Rings", 8},
                               {"Single blending", 11},
                               {"Double blending", 12},
                               {"Triple blending", 13},
                               {"Resonance hybrid blending", 14},
                               {"Hide", 9}};

// Code 5 has no item of its own and is shown as Single. Any other code outside the table gives an
// empty string, and PickAtom then leaves the list on its first item.
std::string ItemOfCode(int code) {
  if (code == 5) return "Single";
  for (const BondItem& b : kBondItems)
    if (b.code == code) return b.name;
  return {};
}

// The cases must match kModeButtons, whose entries are wired to EditModeClick.
kit::EditMode ModeOf(int button) {
  switch (button) {
    case 14: return kit::EditMode::kAtom;
    case 15: return kit::EditMode::kBond;
    case 16: return kit::EditMode::kAngle;
    case 17: return kit::EditMode::kDihedral;
    case 18: return kit::EditMode::kImproper;
    default: return kit::EditMode::kNone;
  }
}

const char* ModeCaption(kit::EditMode m) {
  switch (m) {
    case kit::EditMode::kAtom: return "Atom, properties and operations";
    case kit::EditMode::kBond: return "Bond, properties and operations";
    case kit::EditMode::kAngle: return "Angle, operations";
    case kit::EditMode::kDihedral: return "Dihedral angle, operations";
    case kit::EditMode::kImproper: return "Improper angle, operations";
    case kit::EditMode::kNone: break;
  }
  return "";
}

QString Fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

}  // namespace

// The rotation pad of one slot: pale green, the slot number in its middle; its mouse events go
// to the set.
class TPad : public QWidget {
 public:
  TPad(TNMultiOko* owner, int slot) : QWidget(owner), owner_(owner), slot_(slot) {
    // Pads take the names Panel3 to Panel5 for slots 1 to 3. A pad stays hidden until PickAtom
    // accepts an atom in atom mode.
    setObjectName(QStringLiteral("Panel%1").arg(slot + 2));
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xDD, 0xFF, 0xDD));
    QFont f = p.font();
    // The digit is half as high as the pad is wide. The lower bound of 8 matters before the first
    // layout or at tiny sizes, since Qt refuses a pixel size of zero.
    f.setPixelSize(std::max(width() / 2, 8));
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, QString::number(slot_));
  }
  void mousePressEvent(QMouseEvent* e) override {
    // The drag state lives in the owner's Pads entry, because MoleculeSet::MovePad works on it.
    // The press position is stored as the starting point for the first move.
    RotationPad& pad = owner_->Pads[static_cast<std::size_t>(slot_)];
    if (e->button() == Qt::LeftButton) pad.leftDrag = true;
    if (e->button() == Qt::RightButton) pad.rightDrag = true;
    pad.lastX = e->position().toPoint().x();
    pad.lastY = e->position().toPoint().y();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // Mouse tracking is off for this widget, so moves arrive just while a button is held.
    // PadCentre is the position of the atom picked last in atom mode.
    RotationPad& pad = owner_->Pads[static_cast<std::size_t>(slot_)];
    const QPoint at = e->position().toPoint();
    owner_->Set->MovePad(pad, slot_, owner_->PadCentre, at.x(), at.y());
    owner_->Redraw();
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    RotationPad& pad = owner_->Pads[static_cast<std::size_t>(slot_)];
    // Releasing either button ends both drags.
    pad.leftDrag = pad.rightDrag = false;
  }

 private:
  TNMultiOko* owner_;
  int slot_;
};

// The shift field: pale yellow, a numbered marker with two guide lines for each filled slot.
class TShiftField : public QWidget {
 public:
  explicit TShiftField(TNMultiOko* owner) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("Panel6"));
    hide();
  }
  // The label font and offsets of the field's size.
  QFont LabelFont() const {
    QFont f(QStringLiteral("Arial"));
    // The point size is 2 percent of the width, rounded: 400 pixels give 8 points. A very narrow
    // field would round to 0, which Qt does not accept, hence the minimum of 1.
    f.setPointSize(std::max(static_cast<int>(std::nearbyint(2.0 * width() / 100)), 1));
    return f;
  }
  void Measure(ShiftField& field) const {
    const QFont f = LabelFont();
    field.width = width();
    field.height = height();
    field.ox = f.pointSize() / 2;
    // The label height is kept negative, and the values derived from it are negative too. With a
    // font height of 12, labelHeight is -12 and oy is 3 * -12 / 2 = -18. Code that uses these
    // fields has to subtract to move down.
    field.labelHeight = -QFontMetrics(f).height();
    field.oy = 3 * field.labelHeight / 2;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xFF, 0xFF, 0xDD));
    const ShiftField& f = owner_->Field;
    if (!f.markersShown) return;
    p.setFont(LabelFont());
    p.setPen(QColor(221, 221, 187));
    const int h = f.labelHeight * 5 / 3;
    for (int k = 1; k <= kSlotCount; ++k) {
      if (!owner_->Set->slot(k).filled) continue;
      const int x = f.px[static_cast<std::size_t>(k)], y = f.py[static_cast<std::size_t>(k)];
      p.setPen(QColor(120, 120, 90));
      p.drawLine(0, y - h, width(), y - h);
      p.drawLine(x - 5, 0, x - 5, height());
      p.setPen(Qt::black);
      // Qt places text by its baseline, so the ascent is added to make y the top of the number.
      p.drawText(QPoint(x, y + QFontMetrics(p.font()).ascent()), QString::number(k));
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    const QPoint at = e->position().toPoint();
    // The press is handed to the set, and mouseMoveEvent acts on later moves just while
    // Field.dragging is true.
    owner_->Set->PickShiftMarker(owner_->Field, at.x(), at.y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!owner_->Field.dragging) return;
    const QPoint at = e->position().toPoint();
    owner_->Set->DragShiftMarker(owner_->Field, at.x(), at.y());
    update();
    owner_->Redraw();
  }
  void mouseReleaseEvent(QMouseEvent*) override { owner_->Field.dragging = false; }

 private:
  TNMultiOko* owner_;
};

TNMultiOko::TNMultiOko(const TNOkoArgs& args, QWidget* parent) : QDialog(parent) {
  winVersionCode_ = args.winVersionCode;
  helpFile_ = args.helpFile;
  dataRoot_ = args.dataRoot;
  installRoot_ = args.installRoot;
  resultsFolder_ = args.resultsFolder;
  presentationFolder_ = args.presentationFolder;
  printAllowed_ = args.printAllowed;
  // The roots are joined without adding a separator, here and for the element table below, so both
  // must arrive with a trailing slash.
  openFolder_ = dataRoot_ + "Data/" + args.moleculeFolder + "/";
  SetApplicationHelpFile(helpFile_);
  setWindowTitle(QString::fromUtf8(kMultiCaption));
  setProperty("helpContext", kMultiHelpContext);
  PresPictEntry = &::PresPict;
  PresentEntry = &::Present;
  SynMemo3 = kit::ElementTable::Load(installRoot_ + "PeriodicTable.txt", kit::TableForm::Unchanged);
  // The set is built from the element table, so the table has to be loaded first. MakeControls
  // comes later because its handlers use the set.
  Set = std::make_unique<MoleculeSet>(SynMemo3);
  Clipboard().Clear();
  MakeControls();
  // The size is based on a screen 600 pixels high: a height of 1200 gives a factor of 2 and a
  // window of 1600 x 1120.
  const double scale = PrimaryScreenHeight() / 600.0;
  resize(static_cast<int>(800 * scale), static_cast<int>(560 * scale));
}

// GL resources are released here while glView_ still exists. Qt deletes the child widgets later,
// in the base class destructor.
TNMultiOko::~TNMultiOko() { ReleaseViewGL(glView_, glReady_, renderer_, planes_); }

QToolButton* TNMultiOko::ToolButton(int number) const { return buttons_[static_cast<std::size_t>(number)]; }
bool TNMultiOko::Down(int number) const { return ToolButton(number)->isChecked(); }
QWidget* TNMultiOko::glView() const { return glView_; }

// Returns 0 when no slot button is down, which the mouse and edit code reads as "the whole set".
// Otherwise the result is a slot number from 1.
int TNMultiOko::SelectedSlot() const {
  for (int k = 1; k <= kSlotCount; ++k)
    if (Down(kSlotButtons[k])) return k;
  return 0;
}

void TNMultiOko::EnableButtons(std::initializer_list<int> numbers, bool on) {
  for (int n : numbers) ToolButton(n)->setEnabled(on);
}

void TNMultiOko::SetHelpContext(int context) {
  // The member serves keyPressEvent and the property serves the widget, so both are changed
  // together.
  helpContext_ = context;
  setProperty("helpContext", context);
}

void TNMultiOko::MakeControls() {
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  bar->setIconSize(QSize(24, 24));
  AddToolButtons(bar, kButtons, buttons_);
  // The clicked signal comes from the user, not from setChecked. Handlers can therefore release
  // other buttons without setting off their handlers, and must call a handler themselves when they
  // need its effect.
  auto on = [this](int n, auto f) { connect(ToolButton(n), &QToolButton::clicked, this, f); };
  for (int k = 1; k <= kSlotCount; ++k) {
    on(kSlotButtons[k], [this, k] { SlotButtonClick(k); });
    on(kLoadButtons[k], [this, k] { LoadButtonClick(k); });
  }
  for (int n : kModeButtons) on(n, [this, n] { EditModeClick(n); });
  on(1, [this] { ToolButton1Click(); });
  on(13, [this] { ToolButton13Click(); });
  on(19, [this] { ToolButton19Click(); });
  on(27, [this] { ToolButton27Click(); });
  on(35, [this] { ToolButton35Click(); });
  on(2, [this] { ToolButton2Click(); });
  on(6, [this] { ToolButton6Click(); });
  on(43, [this] { ToolButton43Click(); });
  on(3, [this] { ToolButton3Click(); });
  on(7, [this] { ToolButton7Click(); });
  PairMouseModeButtons(ToolButton(28), ToolButton(32));
  // These buttons need no state of their own: PaintGL reads whether they are down at the next
  // paint.
  for (int n : {39, 40, 41, 42, 12}) on(n, [this] { Redraw(); });
  for (int n : {6, 43}) {
    // While an export button is held, FormMouseMove stops before its drag part, so the view does
    // not turn under the export.
    connect(ToolButton(n), &QToolButton::pressed, this, [this] { ExportPress = true; });
    connect(ToolButton(n), &QToolButton::released, this, [this] { ExportPress = false; });
  }

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAutoFillBackground(true);
  const SizeSliders sizes = AddSizeSliders(Panel1, this, [this] { UpdateMultiViewScale(); }, true);
  ScrollBar2 = sizes.scale;
  ScrollBar1 = sizes.atom;
  ScrollBar3 = sizes.bond;
  for (QScrollBar* s : {ScrollBar1, ScrollBar2, ScrollBar3}) s->setProperty("helpContext", 6100);
  Image1 = new QLabel(Panel1);
  Image2 = new QLabel(Panel1);
  Image3 = new QLabel(Panel1);
  // Labels are numbered from 1. Entry 0 gets no widget here, which is why ClearAtomSelection tests
  // each pointer.
  for (int k = 1; k <= 14; ++k) {
    auto* l = new QLabel(Panel1);
    l->setObjectName(QStringLiteral("Label%1").arg(k));
    l->hide();
    Label[static_cast<std::size_t>(k)] = l;
  }
  for (int k : {1, 4, 7, 10}) Label[static_cast<std::size_t>(k)]->setText(QStringLiteral("Atom symbol"));
  Label16 = new QLabel(QStringLiteral("Bond type"), Panel1);
  Label39 = new QLabel(QStringLiteral("AlphaBlend"), Panel1);
  Edit1 = new QLineEdit(Panel1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->installEventFilter(this);
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->installEventFilter(this);
  // textActivated fires on a user's choice alone. Filling or presetting the list in PickAtom
  // therefore does not rewrite the bond.
  connect(ComboBox1, &QComboBox::textActivated, this, [this] { ComboBox1Change(); });
  SpinEdit14 = new QSpinBox(Panel1);
  SpinEdit14->setObjectName(QStringLiteral("SpinEdit14"));
  SpinEdit14->setRange(0, 100);
  SpinEdit14->installEventFilter(this);
  // valueChanged also fires when code sets the value, so PickAtom and ComboBox1Change block
  // signals while they load the stored opacity.
  connect(SpinEdit14, &QSpinBox::valueChanged, this, [this] { SpinEdit14Change(); });
  for (QWidget* w : std::initializer_list<QWidget*>{Label16, Label39, Edit1, ComboBox1, SpinEdit14}) w->hide();
  // The bond-rotation bar and its switch.
  ToolBar2 = new QWidget(Panel1);
  ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
  auto* rotation = new QToolButton(ToolBar2);
  rotation->setObjectName(QStringLiteral("ToolButton38"));
  rotation->setText(QStringLiteral("    Rotation     "));
  rotation->setCheckable(true);
  // This button is not in kButtons. Storing it under 38 by hand makes ToolButton(38) and Down(38)
  // work for it.
  buttons_[38] = rotation;
  connect(rotation, &QToolButton::clicked, this, [this] { ToolButton38Click(); });
  ScrollBar4 = new QScrollBar(Qt::Horizontal, Panel1);
  ScrollBar4->setObjectName(QStringLiteral("ScrollBar4"));
  // The range is in degrees, one half turn to each side of the position at which the bond was
  // picked.
  ScrollBar4->setRange(-180, 180);
  ScrollBar4->installEventFilter(this);
  connect(ScrollBar4, &QScrollBar::valueChanged, this, [this] { ScrollBar4Change(); });
  Label45 = new QLabel(Panel1);
  Label45->setObjectName(QStringLiteral("Label45"));
  for (QWidget* w : std::initializer_list<QWidget*>{ToolBar2, ScrollBar4, Label45}) w->hide();
  for (int k = 1; k <= kSlotCount; ++k) Pad[static_cast<std::size_t>(k)] = new TPad(this, k);
  Panel6 = new TShiftField(this);

  GLViewHandlers h = FormViewHandlers(this, &TNMultiOko::GLInitialized, &TNMultiOko::PaintGL);
  glView_ = new TGLView(this, std::move(h));
  glView_->setObjectName(QStringLiteral("GLView"));
  // Hover picking needs mouse moves with no button pressed, and Qt sends those just when tracking
  // is on.
  glView_->setMouseTracking(true);
  // The drawing uses fixed-function calls such as glFogf, which a core profile does not offer.
  glView_->setFormat(CompatibilitySurfaceFormat(true, 24, 8));

  // Creation: rotation on, the XZ plane shown, the shift field off.
  ToolButton(28)->setChecked(true);
  // Disabled does not mean released: FormMouseMove asks Down(28), so rotation stays in effect
  // while the user cannot switch it.
  EnableButtons({28, 32}, false);
  ToolButton(40)->setChecked(true);
  ToolButton(13)->setEnabled(false);
}

void TNMultiOko::LayOut() {
  const int w = width(), h = height();
  QWidget* bar = ToolButton(1)->parentWidget();
  const int tb = bar->sizeHint().height();
  bar->setGeometry(0, 0, w, tb);
  // The panel takes 22 percent of the width but at least 180 pixels: a width of 1920 gives 422,
  // while 800 would give 176 and is raised to 180.
  const int p = std::max(w * 22 / 100, 180);
  // The scene spans the window below the tool bar, the side panel over its left part: the
  // default translation moves the set into the part that shows.
  Panel1->setGeometry(0, tb, p, h - tb);
  glView_->setGeometry(0, tb, std::max(w, 1), std::max(h - tb, 1));
  // The scene overlaps the side panel, so it has to go to the bottom of the stack or it would
  // cover the panel.
  glView_->lower();
  const int row = 24;
  const int left = p * 7 / 100, width = p - 2 * left;
  // Below the square of the pads and the shift field: the three sliders, then the edit panel.
  int y = p + row;
  for (QScrollBar* s : {ScrollBar2, ScrollBar1, ScrollBar3}) {
    // A slider takes 36 pixels of gap and 24 of its own row, so the three start 60 pixels apart.
    y += row * 3 / 2;
    s->setGeometry(left, y, width, row * 2 / 3);
    y += row;
  }
  y += row;
  auto place = [&](QWidget* widget) {
    widget->setGeometry(left, y, width, row);
    y += row + 2;
  };
  place(Label[13]);
  for (int k = 1; k <= 12; ++k) place(Label[static_cast<std::size_t>(k)]);
  place(Label[14]);
  place(Edit1);
  place(Label16);
  place(ComboBox1);
  place(Label39);
  place(SpinEdit14);
  y += row / 2;
  ToolBar2->setGeometry(left, y, width, row + 4);
  ToolButton(38)->setGeometry(0, 0, width, row + 4);
  y += row + 8;
  place(Label45);
  place(ScrollBar4);
  // The pads and the shift field share one square. Code that shows one of them hides the others or
  // raises it to the front.
  for (int k = 1; k <= kSlotCount; ++k) Pad[static_cast<std::size_t>(k)]->setGeometry(0, tb, p, p);
  Panel6->setGeometry(0, tb, p, p);
  // Measured after setGeometry, because the font and offsets follow from the field's new size.
  Panel6->Measure(Field);
  PaintSliderIcons({Panel1, ScrollBar2, ScrollBar1, ScrollBar3, Image1, Image2, Image3}, kPanelColour);
}

void TNMultiOko::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
}

void TNMultiOko::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt sends a show event again when the window is shown later. Without this flag FormActivate
  // would then empty the slots of a working session.
  if (activated_) return;
  activated_ = true;
  FormActivate();
}

void TNMultiOko::FormActivate() {
  Clipboard().Clear();
  LayOut();
  if (!printAllowed_) ToolButton(3)->setEnabled(false);
  setWindowTitle(QString::fromUtf8(kMultiCaption));
  // Emptying the slots and merging them brings the set to its empty state before ResetMultiView
  // touches the model's marks and reads the radius for the scale.
  for (int k = 1; k <= kSlotCount; ++k) Set->SetSlotText(k, {});
  Set->MergeSlotMolecules();
  ResetMultiView();
}

// Puts view, sliders, picks and buttons back to their starting state without touching the slot
// texts. Loading, a failed merge and closing all pass through here; MergeSlotMolecules turns the
// needed controls on again.
void TNMultiOko::ResetMultiView() {
  // The stereo button keeps its state; its next click sets the projection again.
  ResetMultiProjection(Scene.view);
  DragX = DragY = DragZ = 0;
  EnableButtons({2, 3, 6, 7, 35, 43}, false);
  Picks = {};
  {
    // One rescale reads all three sliders. Blocking their signals until every value is set avoids
    // rescaling with a mixture of old and new positions.
    const QSignalBlocker b1(ScrollBar1), b2(ScrollBar2), b3(ScrollBar3);
    ScrollBar1->setValue(30);
    ScrollBar2->setValue(100);
    ScrollBar3->setValue(16);
  }
  UpdateMultiViewScale();
  for (int n : kModeButtons) ToolButton(n)->setChecked(false);
  Mode = kit::EditMode::kNone;
  ClearAtomSelection();
  ClearHighlights();
  for (QScrollBar* s : {ScrollBar1, ScrollBar2, ScrollBar3}) s->setEnabled(false);
  HidePads();
  HideRotationBar();
  Panel6->hide();
  Label[13]->hide();
  EnableButtons({1, 11, 13, 19, 25, 28, 32, 33, 14, 15, 16, 17, 18, 35}, false);
}

// Clears the picks and their controls but leaves Mode as it is. It hides the caption in Label[13]
// too, so EditModeClick shows that one afterwards.
void TNMultiOko::ClearAtomSelection() {
  for (QLabel* l : Label)
    if (l) l->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{Label16, Label39, Edit1, ComboBox1, SpinEdit14}) w->hide();
  Picks.atoms.fill(0);
  Picks.count = 0;
  Picks.valid = true;
  // PickAtom can just turn this flag to false, so a new round of picks has to begin with true.
  neighbours_ = true;
}

void TNMultiOko::ClearHighlights() {
  kit::TMoleculeModel& m = Set->model();
  // Marks belong to the model, the hovered atom to the scene; both make an atom stand out, so both
  // are cleared.
  std::fill(m.AtomMarks.begin(), m.AtomMarks.end(), false);
  Scene.hoverAtom = 0;
}

void TNMultiOko::HidePads() {
  for (int k = 1; k <= kSlotCount; ++k) Pad[static_cast<std::size_t>(k)]->hide();
}

void TNMultiOko::HideRotationBar() {
  for (QWidget* w : std::initializer_list<QWidget*>{ToolBar2, ScrollBar4, Label45}) w->hide();
}

void TNMultiOko::UpdateMultiViewScale() {
  // The namespace is needed: the member function of the same name would otherwise hide the free
  // one.
  didedevo::UpdateMultiViewScale(Scene, ScrollBar2->value(), ScrollBar1->value(), ScrollBar3->value());
  Redraw();
}

void TNMultiOko::ComputeSetCentroids() {
  // Undoes a shift made with the mouse in x and y; TransZ is kept.
  Scene.view.TransX = static_cast<float>(Scene.view.DefaultTransX);
  Scene.view.TransY = static_cast<float>(Scene.view.DefaultTransY);
  Set->ComputeSetCentroids();
  // The order is fixed: the set computes its centroid, the view copies centre and radius, and the
  // scale is then derived from that radius.
  SetMultiViewCentre(Scene.view, *Set);
  UpdateMultiViewScale();
}

// ------------------------------------------------------------------------------ GL

void TNMultiOko::GLInitialized() {
  QOpenGLContext* ctx = glView_->context();
  if (!ctx || !ctx->isValid()) {
    ShowError(kPrefix + "Cant create a GL rendering context");
    // glReady_ stays false on this path, so PaintGL returns at once instead of drawing without a
    // context.
    return;
  }
  // Qt gives widget sizes in logical pixels, GL works in device pixels: a width of 800 at a ratio
  // of 1.5 is 1200.
  const qreal r = glView_->devicePixelRatio();
  InitMultiGLContext(renderer_, Scene.view, static_cast<int>(glView_->width() * r),
                     static_cast<int>(glView_->height() * r));
  glReady_ = true;
}

void TNMultiOko::PaintGL() {
  if (!glReady_) return;
  Scene.fog = Down(12);
  Scene.blackBackground = Down(42);
  Scene.planeXY = Down(39);
  Scene.planeXZ = Down(40);
  Scene.planeYZ = Down(41);
  const qreal r = glView_->devicePixelRatio();
  const std::string error =
      RenderMultiScene(renderer_, planes_, Scene, *Set, static_cast<int>(glView_->width() * r),
                       static_cast<int>(glView_->height() * r), true);
  if (!error.empty()) ShowError(error);
}

void TNMultiOko::Redraw() {
  // update() queues a paint and does not draw at once, so several calls from one handler cost
  // little. The null test covers calls made before MakeControls has created the view.
  if (glView_ && glView_->isVisible()) glView_->update();
}

// ------------------------------------------------------------------------------ slots

void TNMultiOko::SlotButtonClick(int slot) {
  HidePads();
  HideRotationBar();
  Picks = {};
  ClearAtomSelection();
  for (int n : kModeButtons) ToolButton(n)->setChecked(false);
  Mode = kit::EditMode::kNone;
  Scene.hoverAtom = 0;
  HoverPicking = false;
  // Qt has already toggled the button when clicked arrives, so this is the new state.
  const bool down = Down(kSlotButtons[slot]);
  const bool filled = Set->slot(slot).filled;
  if (down) {
    SetHelpContext(kMultiHelpContext);
    // Slot buttons exclude each other by this loop, and just the chosen slot keeps its load button
    // enabled.
    for (int k = 1; k <= kSlotCount; ++k) {
      if (k == slot) continue;
      ToolButton(kSlotButtons[k])->setChecked(false);
      ToolButton(kLoadButtons[k])->setEnabled(false);
    }
    ToolButton(kLoadButtons[slot])->setEnabled(true);
    ToolButton(13)->setEnabled(false);
    ToolButton(28)->setChecked(true);
    ToolButton(32)->setChecked(false);
    // Placing and editing need atoms, so an empty slot leaves these disabled until LoadSlot has
    // filled it.
    EnableButtons({13, 14, 15, 16, 17, 18, 35}, filled);
  } else {
    EnableButtons({14, 15, 16, 17, 18, 35}, false);
    if (SelectedSlot() == 0 && Down(13)) {
      ToolButton(13)->setChecked(false);
      // setChecked does not emit clicked, so the handler is called directly to hide the shift
      // field.
      ToolButton13Click();
    }
  }
  ClearHighlights();
  // Shifting by mouse moves the view of the whole set, so it is offered when no slot is selected
  // and there are atoms to show.
  ToolButton(32)->setEnabled(SelectedSlot() == 0 && Set->N() > 0);
  // The slot 3 button enables the mirror whenever a slot button is down.
  if (slot == 3) ToolButton(35)->setEnabled(SelectedSlot() != 0);
  Redraw();
}

void TNMultiOko::LoadButtonClick(int slot) {
  FileDialogRequest r;
  r.title = "Source Data";
  r.initialDir = openFolder_;
  r.defaultExt = "*.mol";
  r.filter = "Zelvix format (*.mol)|*.mol";
  ToolButton(13)->setChecked(false);
  ToolButton(13)->setEnabled(false);
  Panel6->hide();
  ResetMultiView();
  // The slot is emptied before the dialog opens, so cancelling the dialog leaves it without text.
  Set->SetSlotText(slot, {});
  const std::optional<std::string> path = Messages().OpenFileName(r);
  if (path) LoadSlot(slot, *path);
}

void TNMultiOko::LoadSlot(int slot, const std::string& path) {
  // The folder is remembered before the file is checked, so the next dialog opens there even when
  // this file is refused.
  openFolder_ = SplitPath(path).folder;
  setWindowTitle(QString::fromStdString(std::string(kMultiCaption) + ", File: " + path));
  std::string ext = SplitPath(path).extension;
  // The cast to unsigned char is required, since toupper is undefined for negative char values.
  // Folding the case lets ".mol" and ".Mol" both pass.
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (ext != ".MOL") {
    ShowError(kit::kNotAcceptableFormat);
    return;
  }
  std::string text;
  try {
    text = kit::ReadWholeFile(path);
  } catch (const std::exception& e) {
    ShowError(e.what());
    return;
  }
  Set->SetSlotText(slot, text + "\n", SplitPath(path).name);
  ToolButton(40)->setChecked(true);
  MergeSlotMolecules();
  // Comes after the merge, because a failed merge runs ResetMultiView, which disables these same
  // buttons.
  if (Set->slot(slot).filled) EnableButtons({13, 14, 15, 16, 17, 18, 35}, true);
}

void TNMultiOko::MergeSlotMolecules() {
  BusyCursor busy;
  ClearAtomSelection();
  // The result and the message are looked at separately, so a message is shown whether or not the
  // merge succeeded.
  const bool merged = Set->MergeSlotMolecules();
  if (!Set->message().empty()) ShowError(Set->message());
  if (Set->N() > 0) {
    EnableButtons({1, 13, 19, 28, 32}, true);
    for (int n : kModeButtons) ToolButton(n)->setChecked(false);
    EnableButtons({2, 6, 7, 43}, true);
    ToolButton(3)->setEnabled(printAllowed_);
  }
  // Must follow the block that enables the buttons: after a failed merge the reset has the last
  // word and switches them off again.
  if (!merged) ResetMultiView();
  // Runs for both outcomes, so centre, radius and scale always match the set as it is now.
  ComputeSetCentroids();
  if (merged)
    for (QScrollBar* s : {ScrollBar1, ScrollBar2, ScrollBar3}) s->setEnabled(true);
  DrawShiftField();
  Redraw();
}

// ------------------------------------------------------------------------------ placing

void TNMultiOko::DrawShiftField() {
  HidePads();
  HideRotationBar();
  Picks = {};
  ClearAtomSelection();
  DragX = DragY = 0;
  // Looking from the front means no turn about x and y. AngleZ is not reset here.
  Scene.view.AngleX = Scene.view.AngleY = 0;
  // The set places the markers from the field's pixel size, so the measures are refreshed first.
  Panel6->Measure(Field);
  Set->DrawShiftField(Field);
  // Centre and radius are read after the set has run its part, and the scale is derived from them
  // last.
  SetMultiViewCentre(Scene.view, *Set);
  UpdateMultiViewScale();
  Panel6->update();
}

void TNMultiOko::ToolButton1Click() {
  DrawShiftField();
  Redraw();
}

void TNMultiOko::ToolButton13Click() {
  HoverPicking = false;
  HidePads();
  HideRotationBar();
  Picks = {};
  ClearAtomSelection();
  ClearHighlights();
  SetHelpContext(kMultiHelpContext);
  if (Down(13)) {
    // Editing and shifting exclude each other: while the field is open the mode buttons are both
    // released and disabled.
    for (int n : kModeButtons) {
      ToolButton(n)->setChecked(false);
      ToolButton(n)->setEnabled(false);
    }
    Mode = kit::EditMode::kNone;
    ToolButton(35)->setEnabled(false);
    DrawShiftField();
    Panel6->show();
    Panel6->raise();
  } else {
    Panel6->hide();
  }
  Redraw();
}

void TNMultiOko::ToolButton19Click() {
  ComputeSetCentroids();
  Redraw();
}

void TNMultiOko::ToolButton27Click() {
  // The stereo fog range is taken from the current CentreZ, so the button works with the centre as
  // it was last computed.
  SetStereoProjection(Scene.view, Down(27));
  Redraw();
}

void TNMultiOko::ToolButton35Click() {
  const int k = SelectedSlot();
  // Mirroring applies to one molecule, so without a selected, filled slot the click does nothing.
  if (k == 0 || !Set->slot(k).filled) return;
  Set->MirrorMolecule(k);
  Redraw();
}

// ------------------------------------------------------------------------------ mouse

void TNMultiOko::FormMouseDown(Qt::MouseButton button, int x, int y) {
  // The drag variables have two meanings. Without a slot they continue the view's own angles; with
  // a slot they start at zero and count the turn since this press, relative to the base that
  // TakeDragBase stores.
  if (SelectedSlot() == 0) {
    DragX = Scene.view.AngleX;
    DragY = Scene.view.AngleY;
    DragZ = Scene.view.AngleZ;
  } else {
    DragX = DragY = DragZ = 0;
    if (Set->tablesAllocated()) Set->TakeDragBase();
  }
  LastX = x;
  LastY = y;
  // PickAtom disables the field when a dihedral angle has no usable value; the next press makes it
  // available again.
  Edit1->setEnabled(true);
  // Set before PickAtom, which clears both flags when it shows a warning. The message box may take
  // the release event, and the drag would then go on with no button held.
  if (button == Qt::LeftButton) LeftDown = true;
  if (button == Qt::RightButton) RightDown = true;
  // A right click picks an atom just while the mode still wants one. Once the count is reached,
  // right drags turn about z and pick nothing more.
  if (button == Qt::RightButton && Mode != kit::EditMode::kNone && Picks.count < AtomsWanted(Mode) &&
      Set->N() > 0)
    PickAtom(x, y);
  Redraw();
}

void TNMultiOko::FormMouseUp() { LeftDown = RightDown = false; }

void TNMultiOko::FormMouseMove(int x, int y) {
  if (HoverPicking && Set->N() > 0) {
    try {
      int atom = PickNearestAtom(Scene.view, glView_->width(), glView_->height(), Set->text(), x, y);
      const int k = SelectedSlot();
      // With a slot selected, atoms of the other molecules are not highlighted, even if they are
      // nearest to the pointer.
      if (k != 0 && !Set->slot(k).Holds(atom)) atom = 0;
      if (atom != Scene.hoverAtom) {
        Scene.hoverAtom = atom;
        Redraw();
      }
    } catch (const ConversionError&) {
      Scene.hoverAtom = 0;
    }
  } else {
    Scene.hoverAtom = 0;
  }
  if ((!LeftDown && !RightDown) || ExportPress) return;
  if (LeftDown && !RightDown) {
    if (Down(28)) {
      // One pixel is one degree. A step that would reach 180 is dropped, not wrapped: at 175 a
      // move of 10 pixels leaves the angle at 175.
      const int a = DragY + x - LastX;
      if (a > -180 && a < 180) DragY = a;
      // Screen y grows downwards, so dragging up raises the angle.
      const int b = DragX + LastY - y;
      if (b > -180 && b < 180) DragX = b;
    }
    if (Down(32) && SelectedSlot() == 0) {
      const int sw = screen() ? screen()->geometry().width() : 1280;
      // Dragging across the full screen width shifts the scene by 14 / 10 = 1.4 units. The
      // vertical shift divides by the width as well, so both directions move at the same rate.
      Scene.view.TransX += static_cast<float>((x - LastX) * 14.0 / (10.0 * sw));
      Scene.view.TransY -= static_cast<float>((y - LastY) * 14.0 / (10.0 * sw));
    }
    LastX = x;
    LastY = y;
  } else if (RightDown && !LeftDown && Down(28)) {
    // The right button alone turns about z, and dragging to the left raises the angle. With both
    // buttons held the angles stay as they are.
    const int c = DragZ + LastX - x;
    if (c > -180 && c < 180) DragZ = c;
    LastX = x;
    LastY = y;
  }
  const int k = SelectedSlot();
  if (k == 0) {
    Scene.view.AngleX = DragX;
    Scene.view.AngleY = DragY;
    Scene.view.AngleZ = DragZ;
  } else if (Set->slot(k).filled) {
    // Passes the turn since the press, not the last step, because the base positions were stored
    // at the press.
    Set->RotateSelectedMolecule(k, DragX, DragY, DragZ);
  }
  Redraw();
}

// ------------------------------------------------------------------------------ editing

void TNMultiOko::EditModeClick(int button) {
  // The mode buttons exclude each other here. Clicking the one that is down releases it and ends
  // editing in the branch below.
  for (int n : kModeButtons)
    if (n != button) ToolButton(n)->setChecked(false);
  HidePads();
  if (button != 15 || !Down(15)) HideRotationBar();
  Picks = {};
  ClearAtomSelection();
  ClearHighlights();
  if (button != 15) RefreshAtomLooks(Set->model(), Set->text(), SynMemo3);
  if (!Down(button)) {
    Mode = kit::EditMode::kNone;
    HoverPicking = false;
    SetHelpContext(kMultiHelpContext);
  } else {
    HoverPicking = true;
    kit::TMoleculeModel& m = Set->model();
    // Flags left from an earlier edit would otherwise still name atoms as part of the moving
    // branch.
    std::fill(m.BranchFlags.begin(), m.BranchFlags.end(), false);
    Mode = ModeOf(button);
    Label[13]->setText(QString::fromLatin1(ModeCaption(Mode)));
    // Shown after ClearAtomSelection, which hides this label with the rest.
    Label[13]->show();
    Picks.needed = AtomsWanted(Mode);
    SetHelpContext(6400);
  }
  Redraw();
}

// Adds one atom to the picks; the count then decides which labels and controls appear. Picks are
// stored from index 1, in click order, and that order gives them their role. When bond, angle,
// dihedral or improper mode has its last atom, the branch that will move is marked.
void TNMultiOko::PickAtom(int x, int y) {
  int a = 0;
  try {
    a = PickNearestAtom(Scene.view, glView_->width(), glView_->height(), Set->text(), x, y);
  } catch (const ConversionError& e) {
    ShowError(e.what());
    return;
  }
  if (a < 1) return;
  const kit::TMoleculeModel& m = Set->model();
  auto bonded = [&](int i, int j) { return i != j && m.Bond(i, j) != 0; };
  // The pick is counted before it is checked. A repeated or unbonded atom stays in the list and
  // merely clears neighbours_, which is reported with the last pick.
  const int n = ++Picks.count;
  Picks.needed = AtomsWanted(Mode);
  auto& p = Picks.atoms;
  p[static_cast<std::size_t>(n)] = a;
  Set->model().AtomMarks[static_cast<std::size_t>(a)] = true;
  auto symbol = [&](int atom) { return QString::fromStdString(Set->text().AtomSymbol(atom)); };
  auto showLabel = [&](int k, const QString& text) {
    Label[static_cast<std::size_t>(k)]->setText(text);
    Label[static_cast<std::size_t>(k)]->show();
  };
  const kit::MoleculeText& t = Set->text();
  bool marking = false;
  if (n == 1) {
    showLabel(1, QStringLiteral("Atom symbol"));
    showLabel(2, symbol(a));
    if (Mode == kit::EditMode::kAtom) {
      Label[1]->hide();
      Label[2]->hide();
      const kit::AtomXyz c = t.AtomCoords(a);
      // The pad turns the molecule about the picked atom, so its position is kept for MovePad.
      PadCentre = {c.x, c.y, c.z};
      const int k = SelectedSlot();
      const std::string warning = Set->CheckAtomInSlot(k, a);
      if (!warning.empty()) {
        // A refused atom ends atom mode completely: the pick, its mark and the button are all
        // taken back. The drag flags are cleared before the warning opens, as the release may not
        // reach this window.
        LeftDown = RightDown = false;
        Set->model().AtomMarks[static_cast<std::size_t>(a)] = false;
        Picks.count = 0;
        p[1] = 0;
        ToolButton(14)->setChecked(false);
        Mode = kit::EditMode::kNone;
        HoverPicking = false;
        ShowWarning(warning);
        return;
      }
      // Relies on k being a real slot after the check above, since MakeControls creates pads from
      // index 1.
      Pad[static_cast<std::size_t>(k)]->show();
      Pad[static_cast<std::size_t>(k)]->raise();
    }
  } else if (n == 2) {
    if (p[2] == p[1] || !bonded(p[1], p[2])) neighbours_ = false;
    if (Mode == kit::EditMode::kBond) {
      // Stores the positions from which the rotation bar counts its angle, so it has to happen
      // before anything turns.
      Set->TakeBondBase();
      marking = true;
      Label16->show();
      ComboBox1->clear();
      for (const BondItem& b : kBondItems) ComboBox1->addItem(QString::fromLatin1(b.name));
      // Without a bond line between the two atoms there is no code to show, and the list stays on
      // its first item.
      const int line = kit::FindBondLine(t, p[1], p[2]);
      if (line > 0) {
        const int code = t.Bond(line).code;
        const std::string item = ItemOfCode(code);
        if (!item.empty()) ComboBox1->setCurrentText(QString::fromStdString(item));
        // Just the blended bond types show an opacity. The signal is blocked below so that
        // displaying the value does not write it back.
        if (code >= 11 && code <= 14) {
          const QSignalBlocker block(SpinEdit14);
          SpinEdit14->setValue(t.BondOpacity(line));
          SpinEdit14->show();
          Label39->show();
        }
      }
      ComboBox1->show();
      showLabel(14, QStringLiteral("Bond length"));
      Edit1->setText(Fixed(kit::AtomDistance(t, p[1], p[2]), 3));
      Edit1->show();
      Edit1->setFocus();
      Edit1->selectAll();
      ToolButton(38)->setChecked(false);
      {
        // Without the block, moving the bar back to zero would call ScrollBar4Change and turn the
        // branch while a new bond is being picked.
        const QSignalBlocker block(ScrollBar4);
        ScrollBar4->setValue(0);
      }
      ScrollBar4->hide();
      Label45->hide();
      ToolBar2->show();
    }
    showLabel(4, QStringLiteral("Atom symbol"));
    showLabel(5, symbol(a));
    showLabel(3, QStringLiteral("1st atom"));
    showLabel(6, QStringLiteral("2nd atom"));
  } else if (n == 3) {
    // The second atom is the centre, so the third must be bonded to it. In water with O as atom 1,
    // picking 2, 1, 3 passes; 1, 2, 3 fails because the two hydrogens are not bonded.
    if (p[3] == p[1] || p[3] == p[2] || !bonded(p[2], p[3])) neighbours_ = false;
    // The modes with four atoms pass through here as well and show this angle, but their branch is
    // marked after the fourth pick.
    if (Mode == kit::EditMode::kAngle) marking = true;
    showLabel(7, QStringLiteral("Atom symbol"));
    showLabel(8, symbol(a));
    showLabel(3, QStringLiteral("1st atom"));
    showLabel(6, QStringLiteral("2nd (central) atom "));
    showLabel(9, QStringLiteral("3rd atom"));
    showLabel(14, QStringLiteral("Angle"));
    Edit1->setText(Fixed(kit::AtomAngle(t, p[1], p[2], p[3]), 1));
    Edit1->show();
    Edit1->setFocus();
    Edit1->selectAll();
  } else if (n == 4) {
    const bool dihedral = Mode == kit::EditMode::kDihedral;
    const bool same = p[4] == p[1] || p[4] == p[2] || p[4] == p[3];
    // A dihedral needs the chain 1-2-3-4 with atom 4 not bonded to atom 2; an improper angle needs
    // atom 4 on atom 2 and not bonded to atom 3. Picking a chain of four carbons in order passes
    // the first test and fails the second.
    if (dihedral ? (same || !bonded(p[3], p[4]) || bonded(p[2], p[4]))
                 : (same || !bonded(p[2], p[4]) || bonded(p[3], p[4])))
      neighbours_ = false;
    marking = true;
    showLabel(10, QStringLiteral("Atom symbol"));
    showLabel(11, symbol(a));
    showLabel(3, QStringLiteral("1st atom of plane"));
    showLabel(6, QStringLiteral("2nd atom of plane"));
    showLabel(9, QStringLiteral("3rd atom of plane"));
    showLabel(12, QString::fromLatin1(dihedral ? "dihedral outplane atom" : "outplane atom"));
    showLabel(14, QString::fromLatin1(dihedral ? "Dihedral angle" : "Improper angle"));
    double v = kit::AtomDihedral(t, p[1], p[2], p[3], p[4]);
    // A dihedral lies within 180 degrees either way, so a size of 181 or more is treated as no
    // result. Disabling the field makes Edit1Enter return at once.
    if (dihedral && std::fabs(v) >= 181) {
      Edit1->setText(QStringLiteral("Error"));
      Edit1->setEnabled(false);
    } else {
      if (!dihedral) {
        // Brings a full turn back to zero: 360 becomes 0, and so does -360.
        if (v > 359.999) v -= 360;
        if (v < -359.999) v += 360;
      }
      Edit1->setText(Fixed(v, 1));
    }
    Edit1->show();
    Edit1->setFocus();
    Edit1->selectAll();
  }
  // Must be set before MarkMovingBranch, which receives the picks together with this verdict.
  Picks.valid = neighbours_;
  if (marking) {
    // All atoms are picked at this point, so highlighting under the pointer stops. The warning
    // below leaves the picks in place.
    HoverPicking = false;
    Scene.hoverAtom = 0;
    Set->MarkMovingBranch(Mode, Picks);
    if (!neighbours_) {
      ShowWarning("Any atoms are not neighbouring");
      LeftDown = RightDown = false;
    }
  }
}

void TNMultiOko::Edit1Enter() {
  const std::string text = StripBlanks(ToCp1250(Edit1->text()));
  // An empty field or one showing "Error" is ignored without a message.
  if (text.empty() || !Edit1->isEnabled()) return;
  double v = 0;
  try {
    v = TextToFloat(text);
  } catch (const ConversionError& e) {
    ShowError(e.what());
    return;
  }
  // Reached just with a readable number; a conversion error returns earlier and leaves the
  // geometry as it was. The set gets mode and picks together, since the same number may be a
  // length or an angle.
  const TypedEditOutcome out = Set->ApplyTypedGeometry(Mode, Picks, v);
  if (!out.message.empty()) ShowError(out.message);
  Redraw();
  Edit1->selectAll();
}

void TNMultiOko::ComboBox1Change() {
  if (Mode != kit::EditMode::kBond || Picks.count < 2) return;
  const std::string item = ToCp1250(ComboBox1->currentText());
  int code = 0;
  for (const BondItem& b : kBondItems)
    if (item == b.name) code = b.code;
  // Zero means that no name matched, and the bond is then left alone.
  if (code == 0) return;
  const auto& p = Picks.atoms;
  kit::SetBondCode(Set->text(), p[1], p[2], code);
  const bool blended = code >= 11 && code <= 14;
  if (blended) {
    // Looked up after the code has been written, so the opacity shown is that of the line as it
    // now stands.
    const int line = kit::FindBondLine(Set->text(), p[1], p[2]);
    const QSignalBlocker block(SpinEdit14);
    SpinEdit14->setValue(line > 0 ? Set->text().BondOpacity(line) : 0);
  }
  SpinEdit14->setVisible(blended);
  Label39->setVisible(blended);
  Redraw();
}

void TNMultiOko::SpinEdit14Change() {
  // Tests the text as well as the value, because the user can empty a spin box while typing.
  if (Down(15) && Picks.count >= 2 && !StripBlanks(ToCp1250(SpinEdit14->text())).empty())
    kit::SetBondOpacity(Set->text(), Picks.atoms[1], Picks.atoms[2], SpinEdit14->value());
  Redraw();
}

void TNMultiOko::ToolButton38Click() {
  // Back to the bond base first: the bar's position is the turn from the picked position.
  ScrollBar4->setValue(0);
  const bool bar = Down(38);
  // The typed controls and the rotation bar take turns in the panel: showing one group hides the
  // other.
  for (QWidget* w : std::initializer_list<QWidget*>{Label[14], Label16, Edit1, ComboBox1})
    w->setVisible(!bar);
  // Depends on the item names in kBondItems; this word occurs there for codes 11 to 14 and for no
  // other.
  const bool blended = ComboBox1->currentText().contains(QStringLiteral("blending"));
  Label39->setVisible(!bar && blended);
  SpinEdit14->setVisible(!bar && blended);
  Label45->setVisible(bar);
  ScrollBar4->setVisible(bar);
}

void TNMultiOko::ScrollBar4Change() {
  if (Mode != kit::EditMode::kBond || Picks.count < 2) return;
  // The angle is counted from the bond base and does not add up: moving the bar from 30 to 40 ends
  // at a turn of 40, not 70.
  Set->RotateBranch(Picks.atoms[1], Picks.atoms[2], ScrollBar4->value());
  Label45->setText(QStringLiteral("Angle=%1").arg(ScrollBar4->value()));
  Redraw();
}

// ------------------------------------------------------------------------------ keys, closing

bool TNMultiOko::eventFilter(QObject* watched, QEvent* event) {
  // A focused child gets its key events before the dialog does, so Escape is handled here for the
  // controls that have this filter.
  if (CloseOnEscape(*this, *event)) return true;
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == Edit1) {
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        Edit1Enter();
        // Returning true swallows the key. Passed on, Enter could also trigger a default button of
        // the dialog.
        return true;
      }
      if (key->text() == QStringLiteral(",")) {
        // A typed comma becomes a decimal point, so "1,54" is entered as "1.54".
        Edit1->insert(QStringLiteral("."));
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TNMultiOko::keyPressEvent(QKeyEvent* event) {
  // Window keys such as help come first, with the context set by SetHelpContext; a key that is not
  // used there goes on to QDialog.
  if (!ToolWindowKey(*this, *event, helpFile_, helpContext_)) QDialog::keyPressEvent(event);
}

void TNMultiOko::closeEvent(QCloseEvent* event) {
  Clipboard().Clear();
  // The tables are freed first, then the slots are emptied and merged, so ResetMultiView works on
  // an empty set. CurrentFileName is not touched here, because the caller reads it after closing.
  Set->FreeMultiAtomTables();
  for (int k = 1; k <= kSlotCount; ++k) Set->SetSlotText(k, {});
  Set->MergeSlotMolecules();
  ResetMultiView();
  QDialog::closeEvent(event);
}

std::string RunMultiViewerWindow(const TNOkoArgs& args) {
  auto window = std::make_unique<TNMultiOko>(args);
  window->setWindowState(Qt::WindowMaximized);
  // Blocks until the window closes. The file name is copied into the result before the window is
  // destroyed at the end of the function.
  window->exec();
  return window->CurrentFileName;
}

}  // namespace zx::didedevo
