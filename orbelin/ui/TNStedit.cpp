/*
 * Runs the dialog that searches a molecule library by text, by summary formula or by a drawn
 * fragment, and lets the user draw, load and save that fragment. The tool buttons hold the drawing
 * choices: SyncEditor copies them into Editor before a mouse event is handed on, Editor changes
 * the sketch, and RedrawSketch paints it into image_, which the drawing area copies to the screen.
 * Searches put hits into pendingHits_, and FlushHits moves them to the list box. A structure
 * search handles window events while it runs, so handlers can be entered in the middle of it;
 * searching_, StopRequested and closePending_ keep stopping and closing in order. A click on a hit
 * stores its path in ResultFileName, which StructureSearchDialog returns to its caller.
 */
#include "viewerui/TNStedit.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <filesystem>

#include "datafiles/Paths.h"
#include "platform/BusyCursor.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/qt/QtPlatform.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/TextFields.h"

namespace zx {

using search::Nearest;
using search::SketchPoint;

namespace {

// Indexed directly by button number, so entry 0 only fills the place before button 1. Button 5
// gives code 7, which PaintSketch draws as a single dotted line.
constexpr int kBondCodes[6] = {0, 1, 2, 3, 4, 7};               // buttons 1..5
// Atomic numbers, indexed by button number minus 12 and kept in step with kElementNames: button 19
// is entry 7, giving 53 here and "I" there.
constexpr int kElementCodes[10] = {6, 1, 7, 8, 9, 17, 35, 53, 16, 15};  // buttons 12..21
const char* const kElementNames[10] = {"C", "H", "N", "O", "F", "Cl", "Br", "I", "S", "P"};

// Adds a slash only where the root lacks a separator: "data" and "x" give "data/x", and so do
// "data/" and "x". An empty root returns the rest unchanged, which makes it a relative path.
std::string Join(const std::string& root, const std::string& rest) {
  if (root.empty() || root.back() == '/' || root.back() == '\\') return root + rest;
  return root + "/" + rest;
}

// The cast to unsigned char matters because toupper is undefined for negative values, which bytes
// above 127 become where char is signed.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The three tool cursors, 32 x 32, each with its hot spot where its tip is drawn: the arrow's
// at (25, 5), the pencil's at (0, 31), the eraser's corner at (0, 0).
QCursor ToolCursor(const char* name) {
  // A new pixmap has undefined contents, so it is filled with transparency before anything is
  // drawn. A name other than "Sipka" or "Tuzka" gets the eraser.
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  const QString n = QString::fromLatin1(name);
  if (n == QLatin1String("Sipka")) {
    QPolygonF arrow({{25, 5}, {25, 22}, {21, 18}, {17, 26}, {14, 24}, {18, 16}, {13, 16}});
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
  } else if (n == QLatin1String("Tuzka")) {
    QPolygonF pencil({{0, 31}, {3, 22}, {22, 3}, {28, 9}, {9, 28}});
    p.setBrush(QColor(250, 210, 90));
    p.drawPolygon(pencil);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({{0, 31}, {1.5, 26.5}, {4.5, 29.5}}));
  } else {
    p.setBrush(QColor(240, 150, 170));
    p.drawPolygon(QPolygonF({{0, 0}, {14, 0}, {30, 16}, {16, 30}, {0, 14}}));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{0, 0}, {14, 0}, {7, 7}, {0, 14}}));
  }
  // The painter has to let go of the pixmap before the cursor takes it over. The hot spots come
  // from the search constants, so a change to a drawn tip needs the same change there.
  p.end();
  if (n == QLatin1String("Sipka")) return QCursor(pm, search::kArrowTip.x, search::kArrowTip.y);
  if (n == QLatin1String("Tuzka")) return QCursor(pm, search::kPencilTip.x, search::kPencilTip.y);
  return QCursor(pm, 0, 0);
}

// Draws a button's icon from its number: 1 to 5 bonds, 6 to 11 rings, 12 to 21 element symbols, 23
// to 25 the matching cursor pictures, 26 and 27 a sheet with an arrow. A number outside these
// groups gives an empty picture.
QIcon ButtonPicture(int number) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2));
  if (number >= 1 && number <= 5) {
    // Button 4 shows two strokes, the second of them dotted, and button 5 shows one; the others
    // show as many strokes as their number.
    const int lines = number == 4 ? 2 : number == 5 ? 1 : number;
    for (int k = 0; k < lines; ++k) {
      // Spreads the strokes evenly around the diagonal, 6 pixels apart: three strokes get offsets
      // -6, 0 and 6, two get -3 and 3.
      const double off = (k - (lines - 1) / 2.0) * 6;
      if (number == 4 && k == 1) p.setPen(QPen(Qt::black, 2, Qt::DotLine));
      p.drawLine(QPointF(5, 27 + off), QPointF(27, 5 + off));
    }
  } else if (number >= 6 && number <= 11) {
    const int size = search::kRingTemplates[number - 6].size;
    QPolygonF ring;
    for (int k = 0; k < size; ++k) {
      // Subtracting a quarter turn puts the first corner at the top. For a ring of six, corner 0
      // falls on (16, 4) and corner 3 on (16, 28).
      const double a = 2 * M_PI * k / size - M_PI / 2;
      ring << QPointF(16 + 12 * std::cos(a), 16 + 12 * std::sin(a));
    }
    p.drawPolygon(ring);
    if (number >= 10) p.drawEllipse(QPointF(16, 16), 6, 6);
  } else if (number >= 12 && number <= 21) {
    QFont f = p.font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QString::fromLatin1(kElementNames[number - 12]));
  } else if (number == 23) {
    return QIcon(ToolCursor("Sipka").pixmap());
  } else if (number == 24) {
    return QIcon(ToolCursor("Tuzka").pixmap());
  } else if (number == 25) {
    return QIcon(ToolCursor("Guma").pixmap());
  } else if (number == 26 || number == 27) {
    p.drawRect(7, 5, 18, 22);
    // Both arrows use the same strokes; the number only decides where the head sits, at y 21
    // pointing down for 26 and at y 11 pointing up for 27.
    p.drawLine(16, number == 26 ? 11 : 21, 16, number == 26 ? 21 : 11);
    p.drawLine(12, 16, 16, number == 26 ? 21 : 11);
    p.drawLine(20, 16, 16, number == 26 ? 21 : 11);
  }
  return QIcon(pm);
}

}  // namespace

// The drawing area: shows the window's picture and hands its mouse events to the window.
class TSketchArea : public QWidget {
 public:
  // Mouse tracking delivers move events with no button held, which hovering over atoms and the
  // template outline depend on.
  explicit TSketchArea(TNStedit* owner) : QWidget(owner), owner_(owner) { setMouseTracking(true); }

 protected:
  // Copies the finished picture and nothing more. A change to the sketch therefore shows up only
  // after RedrawSketch has repainted image_ and asked for an update.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, owner_->image_);
  }
  void resizeEvent(QResizeEvent*) override { owner_->RedrawSketch(); }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) owner_->ImageMouseDown(e->pos().x(), e->pos().y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // A move event carries no button of its own, so the held buttons are read from buttons(),
    // unlike in the press and release handlers, which test button().
    owner_->ImageMouseMove(e->pos().x(), e->pos().y(), (e->buttons() & Qt::LeftButton) != 0);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) owner_->ImageMouseUp(e->pos().x(), e->pos().y());
  }

 private:
  TNStedit* owner_;
};

// The custom element panel: a click chooses it, a double click opens the symbol field.
class TElementPanel : public QLabel {
 public:
  explicit TElementPanel(TNStedit* owner) : QLabel(owner), owner_(owner) {}

 protected:
  void mousePressEvent(QMouseEvent*) override { owner_->Panel5Click(); }
  void mouseDoubleClickEvent(QMouseEvent*) override { owner_->Panel5DblClick(); }

 private:
  TNStedit* owner_;
};

// Builds the widgets and copies the paths, while the work that needs a shown window waits for
// FormActivate. The caller keeps ownership of sketchSlot, which may be null; otherwise it has to
// outlive the dialog, since ListBox1Click writes to it.
TNStedit::TNStedit(const TNSteditArgs& args, search::Sketch* sketchSlot, QWidget* parent)
    : QDialog(parent), slot_(sketchSlot) {
  setObjectName(QStringLiteral("NStedit"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setProperty("helpContext", 2150);
  if (QScreen* screen = QApplication::primaryScreen())
    screenHeight_ = std::max(screen->geometry().height(), 1);
  // The height was held to at least 1 above, so the scale stays positive. It stretches the left
  // panel and the fonts, while the tool bars keep fixed pixel heights.
  scale_ = static_cast<double>(screenHeight_) / kDesignHeight;
  DataRoot = args.dataRoot;
  InstallRoot = args.installRoot;
  HelpFile = args.helpFile;
  MoleculeFolder = args.moleculeFolder;
  SetApplicationHelpFile(HelpFile);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(pal);
  setAutoFillBackground(true);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(std::max(10, Nearest(12 * scale_)));
  setFont(f);
  MakeLeftPanel();
  MakeToolBars();
  Image1 = new TSketchArea(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  // The size is set last because LayOut, reached through resizeEvent, uses the panels and the
  // drawing area and needs them to exist.
  resize(static_cast<int>(800 * scale_), static_cast<int>(560 * scale_));
}

TNStedit::~TNStedit() = default;

void TNStedit::MakeLeftPanel() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAutoFillBackground(true);
  QPalette pal = Panel1->palette();
  pal.setColor(QPalette::Window, QColor(255, 221, 136));
  Panel1->setPalette(pal);
  Label1 = new QLabel(QStringLiteral("Search by"), Panel1);
  QFont bold = font();
  bold.setBold(true);
  Label1->setFont(bold);
  RadioButton1 = new QRadioButton(QStringLiteral("string"), Panel1);
  RadioButton2 = new QRadioButton(QStringLiteral("summary formula"), Panel1);
  RadioButton3 = new QRadioButton(QStringLiteral("structure element"), Panel1);
  RadioButton1->setToolTip(QString::fromUtf8("Vyhledávání podle textového řetězce"));
  RadioButton2->setToolTip(QString::fromUtf8("Vyhledávání podle sumárního vzorce"));
  RadioButton3->setToolTip(QString::fromUtf8("Vyhledávání zadané struktury"));
  RadioButton3->setChecked(true);
  Edit1 = new QLineEdit(Panel1);
  Edit2 = new QLineEdit(Panel1);
  Edit1->setToolTip(QString::fromUtf8("Okno pro zadání textového řetězce"));
  Edit2->setToolTip(QString::fromUtf8("Okno pro zadání sumárního vzorce"));
  TrackBar1 = new QSlider(Qt::Horizontal, Panel1);
  // The slider's position, 0 to 2, goes unchanged to LibraryScan::SetLevel, and the search starts
  // out at the highest level.
  TrackBar1->setRange(0, 2);
  TrackBar1->setValue(2);
  TrackBar1->setPageStep(1);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setToolTip(QString::fromUtf8("Úroveň hledání"));
  Label2 = new QLabel(QStringLiteral("Low"), Panel1);
  Label3 = new QLabel(QStringLiteral("High"), Panel1);
  BitBtn1 = new QPushButton(QStringLiteral("Search"), Panel1);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setToolTip(QString::fromUtf8("Start/stop vyhledávání"));
  BitBtn2 = new QPushButton(QStringLiteral("Clear"), Panel1);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setToolTip(QString::fromUtf8("Vymazat seznam a strukturu "));
  // In a dialog, Enter would otherwise press an auto-default button as well as run the search tied
  // to the text field.
  BitBtn1->setAutoDefault(false);
  BitBtn2->setAutoDefault(false);
  ListBox1 = new QListWidget(Panel1);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setUniformItemSizes(true);  // a hit added during a search lays out in constant time

  // These listen to clicked, which setChecked does not emit. That lets the Enter handlers below
  // switch the radio button without running RadioButtonClick, which would empty the field before
  // the search reads it.
  connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButtonClick(1); });
  connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButtonClick(2); });
  connect(RadioButton3, &QRadioButton::clicked, this, [this] { RadioButtonClick(3); });
  for (QLineEdit* e : {Edit1, Edit2})
    connect(e, &QLineEdit::textChanged, this, [this](const QString& t) {
      // Typed text makes Search available, but emptying a field does not change the button, so
      // code that clears a field disables Search itself.
      if (!t.isEmpty()) BitBtn1->setEnabled(true);
    });
  // Enter runs the search directly, without going through BitBtn1Click, so this handler has to
  // clear the old hits and save the new list on its own.
  connect(Edit1, &QLineEdit::returnPressed, this, [this] {
    BitBtn1->setEnabled(true);
    RadioButton1->setChecked(true);
    ClearHits();
    NameSearch();
    SaveHitList();
  });
  connect(Edit2, &QLineEdit::returnPressed, this, [this] {
    BitBtn1->setEnabled(true);
    RadioButton2->setChecked(true);
    ClearHits();
    FormulaSearch();
    SaveHitList();
  });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(ListBox1, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ListBox1Click(ToCp1250(item->text())); });
}

// Creates the three button strips and records the buttons in buttons_ under their numbers, the key
// by which the rest of the class reads and sets them.
void TNStedit::MakeToolBars() {
  auto makePanel = [this](const char* name) {
    auto* panel = new QFrame(this);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* bar = new QToolBar(panel);
    bar->setIconSize(QSize(32, 32));
    return std::make_pair(panel, bar);
  };
  // Indexed by button number, hence 28 entries for numbers up to 27. Entries left null, such as
  // those of the element buttons, give a button without a tooltip.
  const char* hints[28] = {};
  hints[1] = "Jednoduchá vazba";
  hints[2] = "Dvojná vazba";
  hints[3] = "Trojná vazba";
  hints[4] = "Vazba v rezonančním hybridu";
  hints[6] = "Templát tříčlenný kruh";
  hints[7] = "Templát čtyřčlenný kruh";
  hints[8] = "Templát pětičlenný kruh";
  hints[9] = "Templát šestičlenný kruh";
  hints[10] = "Templát pětičlenný aromatický kruh";
  hints[11] = "Templát šestičlenný aromatický kruh";
  hints[23] = "Označení/změna atomu nebo vazby";
  hints[24] = "Kreslení/změna zvýrazněného atomu nebo vazby";
  hints[25] = "Vymazání zvýrazněného atomu nebo vazby";
  hints[26] = "Načtení struktury";
  hints[27] = "Uložení struktury";
  auto add = [&](QToolBar* bar, int number) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QStringLiteral("ToolButton%1").arg(number));
    if (hints[number]) b->setToolTip(QString::fromUtf8(hints[number]));
    b->setIcon(ButtonPicture(number));
    // Buttons up to 25 stay down to show a choice; 26 and 27 are one-shot commands for loading and
    // saving.
    b->setCheckable(number <= 25);
    b->setAutoRaise(true);
    QAction* a = bar->addWidget(b);
    // A tool bar controls the visibility of its widgets through their actions, so hiding the
    // widget itself would not last. The hidden button is still registered and connected like its
    // neighbours.
    if (number == 5) a->setVisible(false);
    buttons_[number] = b;
  };
  QToolBar* bar = nullptr;
  std::tie(Panel2, bar) = makePanel("Panel2");
  for (int n = 1; n <= 11; ++n) add(bar, n);
  std::tie(Panel3, bar) = makePanel("Panel3");
  for (int n = 12; n <= 21; ++n) add(bar, n);
  Panel5 = new TElementPanel(this);
  Panel5->setObjectName(QStringLiteral("Panel5"));
  Panel5->setText(QStringLiteral("Xx"));
  Panel5->setAlignment(Qt::AlignCenter);
  Panel5->setFixedSize(36, 36);
  Panel5->setToolTip(QString::fromUtf8("Okno pro zadání chemické značky prvku"));
  Panel5->setAutoFillBackground(true);
  // At this point bar still refers to the strip in Panel3, so the custom element panel and its
  // symbol field land right after the element buttons.
  bar->addWidget(Panel5);
  Edit3 = new QLineEdit(bar);
  Edit3->setToolTip(QString::fromUtf8("Okno pro zadání chemické značky prvku"));
  Edit3->setMaxLength(2);
  Edit3->setFixedWidth(40);
  // The action is kept because ShowEdit3 needs it to show and hide the field inside the tool bar.
  edit3Action_ = bar->addWidget(Edit3);
  edit3Action_->setVisible(false);
  connect(Edit3, &QLineEdit::returnPressed, this, [this] { Edit3Enter(); });
  std::tie(Panel4, bar) = makePanel("Panel4");
  for (int n = 23; n <= 27; ++n) add(bar, n);
  // Lets the panel take the keyboard focus, which RadioButtonClick moves here from the text fields
  // when the structure search is chosen.
  Panel4->setFocusPolicy(Qt::StrongFocus);

  for (int n = 1; n <= 5; ++n)
    connect(buttons_[n], &QToolButton::clicked, this, [this, n] { BondButtonClick(n); });
  for (int n = 6; n <= 11; ++n)
    connect(buttons_[n], &QToolButton::clicked, this, [this, n] { TemplateButtonClick(n); });
  for (int n = 12; n <= 21; ++n)
    connect(buttons_[n], &QToolButton::clicked, this, [this, n] { ElementButtonClick(n); });
  for (int n = 23; n <= 25; ++n)
    connect(buttons_[n], &QToolButton::clicked, this, [this, n] { ToolClick(n); });
  connect(buttons_[26], &QToolButton::clicked, this, [this] { ToolButton26Click(); });
  connect(buttons_[27], &QToolButton::clicked, this, [this] { ToolButton27Click(); });
}

QToolButton* TNStedit::ToolButton(int number) const {
  const auto it = buttons_.find(number);
  return it == buttons_.end() ? nullptr : it->second;
}

namespace {
// A number without a button counts as up, and SetButtonDown ignores it, so callers can loop over
// whole ranges of numbers.
bool IsDown(const std::map<int, QToolButton*>& b, int n) {
  const auto it = b.find(n);
  return it != b.end() && it->second->isChecked();
}
void SetButtonDown(const std::map<int, QToolButton*>& b, int n, bool down) {
  const auto it = b.find(n);
  // setChecked emits no clicked signal, so handlers can press and release each other's buttons
  // without setting off further handlers.
  if (it != b.end()) it->second->setChecked(down);
}
}  // namespace

// Places the children by hand from the window's current size. At scale 1 the left panel is 225
// wide, so a text field starts at 108, is 109 wide and leaves a margin of 8.
void TNStedit::LayOut() {
  const int w1 = static_cast<int>(225 * scale_);
  const int h1 = height();
  Panel1->setGeometry(0, 0, w1, h1);
  const auto s = [this](int v) { return static_cast<int>(v * scale_); };
  Label1->setGeometry(s(10), s(8), s(200), s(20));
  RadioButton1->setGeometry(s(10), s(34), s(95), s(22));
  Edit1->setGeometry(s(108), s(34), w1 - s(116), s(22));
  RadioButton2->setGeometry(s(10), s(64), s(95), s(36));
  RadioButton2->setText(QStringLiteral("summary\nformula"));
  Edit2->setGeometry(s(108), s(70), w1 - s(116), s(22));
  RadioButton3->setGeometry(s(10), s(104), s(95), s(36));
  RadioButton3->setText(QStringLiteral("structure\nelement"));
  Label2->setGeometry(s(108), s(106), s(40), s(14));
  Label3->setGeometry(w1 - s(40), s(106), s(32), s(14));
  Label3->setAlignment(Qt::AlignRight);
  TrackBar1->setGeometry(s(108), s(120), w1 - s(116), s(24));
  // Buttons and list are placed in thousandths of the window height. With a height of 560 the
  // buttons start at 148 and the list runs from 184 down to 554.
  const int top = h1 * 265 / 1000;
  BitBtn1->setGeometry(w1 / 2 + 5, top, w1 / 2 - 10, s(30));
  BitBtn2->setGeometry(5, top, w1 / 2 - 10, s(30));
  const int listTop = h1 * 330 / 1000;
  ListBox1->setGeometry(5, listTop, w1 - 10, h1 * 99 / 100 - listTop);
  const int right = width() - w1;
  Panel2->setGeometry(w1, 0, right, 57);
  Panel3->setGeometry(w1, 57, right, 42);
  Panel4->setGeometry(w1, 99, right, 42);
  for (QFrame* p : {Panel2, Panel3, Panel4})
    if (auto* bar = p->findChild<QToolBar*>()) bar->setGeometry(2, 2, right - 4, p->height() - 4);
  // 141 is the sum of the strip heights 57, 42 and 42. The lower bound of 1 keeps the drawing area
  // from getting a zero or negative height in a very low window.
  Image1->setGeometry(w1, 141, right, std::max(h1 - 141, 1));
  for (QWidget* p : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2),
                     static_cast<QWidget*>(Panel3), static_cast<QWidget*>(Panel4)})
    p->setVisible(true);
}

// The first show sets the dialog up; later ones, for example after it was hidden, leave the sketch
// and the hits as they are. The flag is raised before the call because PaintSketch reads it.
void TNStedit::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!activated_) {
    activated_ = true;
    FormActivate();
  }
}

void TNStedit::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  LayOut();
}

// Sets the starting state once the window is shown. The screen constants come first, since the
// painting that follows uses them, and the text fields are disabled here because setChecked does
// not run RadioButtonClick.
void TNStedit::FormActivate() {
  Editor.constants = search::ScreenConstants::ForScreenHeight(screenHeight_);
  LayOut();
  ClearSketch();
  ShowSketch();
  RadioButton3->setChecked(true);
  Edit1->setEnabled(false);
  Edit2->setEnabled(false);
  TrackBar1->setValue(2);
  ElementLines = kit::ElementTable::Load(Join(InstallRoot, "PeriodicTable.txt"), kit::TableForm::Unchanged).lines();
  Symbols = search::SymbolTable(ElementLines);
  LoadHitList();
  // The caller's sketch is copied in after ClearSketch, which would otherwise wipe it. Editing
  // then works on the copy until a hit is chosen.
  if (slot_ != nullptr) Editor.sketch = *slot_;
  RedrawSketch();
  SetCursorOfMode();
}

std::string TNStedit::HitListPath() const { return Join(DataRoot, kHitListFile); }
std::string TNStedit::PatternPath() const { return Join(DataRoot, kPatternFile); }
std::string TNStedit::LibraryPath() const { return Join(DataRoot, kLibraryFolder); }

// Returns the hits in the order they were found, those still waiting in pendingHits_ after those
// already in the list box, converted to code page 1250 bytes.
std::vector<std::string> TNStedit::HitList() const {
  std::vector<std::string> out;
  for (int i = 0; i < ListBox1->count(); ++i) out.push_back(ToCp1250(ListBox1->item(i)->text()));
  for (const QString& hit : pendingHits_) out.push_back(ToCp1250(hit));
  return out;
}

// Writes one name per line with CRLF endings, so LoadHitList can show the same list when the
// dialog is next opened. An empty list writes an empty file.
void TNStedit::SaveHitList() {
  FlushHits();
  std::string text;
  for (const std::string& name : HitList()) text += name + "\r\n";
  std::error_code ec;
  // With an error code passed in, a folder that cannot be created raises no exception here.
  std::filesystem::create_directories(std::filesystem::path(HitListPath()).parent_path(), ec);
  kit::WriteWholeFile(HitListPath(), text);
}

void TNStedit::LoadHitList() {
  // Without a saved list the current contents stay untouched, because the return comes before
  // ClearHits.
  if (!std::filesystem::exists(HitListPath())) return;
  ClearHits();
  for (const std::string& line : kit::SplitLines(kit::ReadWholeFile(HitListPath())))
    ListBox1->addItem(FromCp1250(line));
}

// Hits are only queued here. Adding them to the widget in batches, from Turn or at the end of a
// search, spares it an update for each hit.
void TNStedit::AddHit(const std::string& name) { pendingHits_.append(FromCp1250(name)); }

void TNStedit::ClearHits() {
  pendingHits_.clear();
  ListBox1->clear();
}

void TNStedit::FlushHits() {
  if (pendingHits_.isEmpty()) return;
  ListBox1->addItems(pendingHits_);
  pendingHits_.clear();
}

// The texts are taken out and the store is emptied before the first one is shown, so a nested call
// would not show them again.
void TNStedit::ShowCollectedMessages() {
  const std::vector<std::string> texts = messages_.Texts();
  messages_.clear();
  for (const std::string& t : texts) ShowError(t);
}

// Keeps the window alive during a structure search: once kTurnMilliseconds have passed it shows
// the new hits and handles waiting events. Those events may run handlers of this class, such as a
// press on Stop, before the scan goes on.
void TNStedit::Turn() {
  // The engine calls this at every step of its walks: the clock is read every 64th call.
  if ((++turnCalls_ & 63) != 0) return;
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  const std::int64_t now = clock.elapsed();
  if (now - lastTurn_ < kTurnMilliseconds) return;
  lastTurn_ = now;
  FlushHits();
  QApplication::processEvents();
}

// ---- the three searches

void TNStedit::NameSearch() {
  BusyCursor busy;
  for (const std::string& name : search::NameScan(LibraryPath(), ToCp1250(Edit1->text()))) AddHit(name);
  FlushHits();
}

// Parses the formula first and scans only if that succeeds, so a mistyped one costs an error
// message and no search. Messages from the scan are collected and shown when it has finished.
void TNStedit::FormulaSearch() {
  BusyCursor busy;
  const std::optional<search::ElementCounts> counts = search::ParseFormula(Symbols, ToCp1250(Edit2->text()));
  if (!counts) {
    ShowError(search::kFormulaError);
    return;
  }
  search::ScanCallbacks callbacks;
  callbacks.message = [this](std::string_view file, std::string_view m) { messages_.Add(file, m); };
  callbacks.hit = [this](std::string_view name) { AddHit(std::string(name)); };
  search::FormulaScan(LibraryPath(), ElementLines, *counts, callbacks);
  FlushHits();
  ShowCollectedMessages();
}

// Turns the sketch into molecule text in SynMemo2 and writes it to the pattern file, then checks
// its size. The file is thus written for an oversized pattern too; exactly kMaxPatternAtoms atoms
// are still accepted.
bool TNStedit::PreparePattern(const std::string& title) {
  SynMemo2 = Editor.sketch.ToMoleculeText(title, Symbols, Editor.constants.scale);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(PatternPath()).parent_path(), ec);
  kit::WriteWholeFile(PatternPath(), SynMemo2.ToText());
  if (SynMemo2.AtomCount() > search::kMaxPatternAtoms) {
    ShowError(search::kPatternTooLarge);
    return false;
  }
  return true;
}

// Searches the library for the drawn fragment. Highlights and the selection are dropped first, and
// the wait mode turns off the hover and selection marks in PaintSketch; the mode stays that way
// until a tool is picked again.
void TNStedit::StructureSearch() {
  BusyCursor busy;
  Editor.mode = search::kModeWait;
  Image1->setCursor(Qt::WaitCursor);
  Editor.sketch.ClearHighlights();
  Editor.selectedAtom = Editor.selectedPartner = 0;
  RedrawSketch();
  if (PreparePattern("Search")) {
    search::LibraryScan scan(ElementLines);
    scan.SetLevel(TrackBar1->value());
    search::ScanCallbacks callbacks;
    // These two callbacks work as a pair: Turn lets a press on Stop be handled, and the scan then
    // sees the raised flag through stopRequested.
    callbacks.turn = [this] { Turn(); };
    callbacks.stopRequested = [this] { return StopRequested; };
    callbacks.message = [this](std::string_view file, std::string_view m) { messages_.Add(file, m); };
    callbacks.hit = [this](std::string_view name) { AddHit(std::string(name)); };
    scan.SetCallbacks(callbacks);
    // A pattern the scan rejects skips the folder, but messages collected up to then are still
    // shown below.
    if (scan.PreparePattern(SynMemo2)) scan.ScanFolder(LibraryPath());
    FlushHits();
    ShowCollectedMessages();
  }
  Image1->unsetCursor();
}

// Starts a search or, when entered during one, asks it to stop. Both paths run on through the last
// lines, which restore the buttons and save the hits found so far.
void TNStedit::BitBtn1Click() {
  // A stop request sets the caption back to Search while the interrupted search is still
  // unwinding. The searching_ test keeps another press at that moment from starting a second
  // search inside the first.
  if (BitBtn1->text() != QLatin1String("Search") || searching_) {
    StopRequested = true;
  } else {
    BitBtn2->setEnabled(false);
    ClearHits();
    StopRequested = false;
    BitBtn1->setText(QStringLiteral("Stop"));
    std::error_code ec;
    // The old list is removed up front, so a run that ends before SaveHitList leaves no outdated
    // hits for LoadHitList.
    std::filesystem::remove(HitListPath(), ec);
    searching_ = true;
    if (RadioButton1->isChecked()) {
      NameSearch();
    } else if (RadioButton2->isChecked()) {
      FormulaSearch();
    } else {
      // Lets the Stop caption appear before the scan begins. As searching_ is already set and
      // StopRequested already reset, a press handled here counts as a stop and is not lost.
      QApplication::processEvents();
      ReleaseToolButtons();
      for (int n = 23; n <= 27; ++n) SetButtonDown(buttons_, n, false);
      QApplication::processEvents();
      StructureSearch();
      RedrawSketch();
    }
    StopRequested = false;
    searching_ = false;
  }
  BitBtn1->setText(QStringLiteral("Search"));
  SaveHitList();
  BitBtn2->setEnabled(true);
  // Carries out a close that was asked for during the search. The nested call made by a stop still
  // finds searching_ set and skips this, so the outer call closes the window after the scan has
  // returned.
  if (closePending_ && !searching_) {
    closePending_ = false;
    done(QDialog::Accepted);
  }
}

// Empties the hits and the input of the current kind of search. Clearing a text field does not
// enable Search again, because the textChanged handler ignores empty text.
void TNStedit::BitBtn2Click() {
  ClearHits();
  BitBtn1->setEnabled(false);
  if (RadioButton1->isChecked()) {
    Edit1->clear();
  } else if (RadioButton2->isChecked()) {
    Edit2->clear();
  } else {
    HideSketch();
    ClearSketch();
    ShowSketch();
    RedrawSketch();
  }
}

// Takes the clicked hit as the result, hands the sketch back to the caller and closes. During a
// search it only records the wish and raises the stop flag; BitBtn1Click closes the window later.
void TNStedit::ListBox1Click(const std::string& name) {
  // The name is appended without a separator, so kLibraryFolder has to end with one. The path is
  // cut to 255 bytes because it leaves the dialog in a ShortString.
  ResultFileName = (Join(DataRoot, kLibraryFolder) + name).substr(0, 255);
  if (slot_ != nullptr) *slot_ = Editor.sketch;
  if (searching_) {
    StopRequested = true;
    closePending_ = true;
    return;
  }
  done(QDialog::Accepted);
}

// Escape and the close button arrive here. During a search the closing is put off as for a clicked
// hit, and it then ends with Accepted; StructureSearchDialog does not look at that code. The
// caller's sketch is not updated on this way out.
void TNStedit::reject() {
  if (searching_) {
    StopRequested = true;
    closePending_ = true;
    return;
  }
  QDialog::reject();
}

// Switches the kind of search and discards the hits and both texts, while the sketch itself is
// kept. Search stays disabled until there is new input: typed text, a press on a drawing that has
// atoms, or a loaded molecule.
void TNStedit::RadioButtonClick(int number) {
  ClearHits();
  Edit1->clear();
  Edit2->clear();
  BitBtn1->setEnabled(false);
  const bool sketch = number == 3;
  if (sketch) ShowSketch();
  else HideSketch();
  Edit1->setEnabled(number == 1);
  Edit2->setEnabled(number == 2);
  for (QWidget* w : {static_cast<QWidget*>(TrackBar1), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3)})
    w->setVisible(sketch);
  if (number == 1) Edit1->setFocus();
  if (number == 2) Edit2->setFocus();
  if (sketch) {
    RedrawSketch();
    Panel4->setFocus();
  }
}

// ---- the sketch operations

void TNStedit::ClearSketch() {
  BitBtn1->setEnabled(false);
  Panel5->setText(QStringLiteral("Xx"));
  Editor.hoverAtom = Editor.hoverPartner = Editor.selectedAtom = Editor.selectedPartner = 0;
  Editor.startAtom = 0;
  Editor.pressed = false;
  for (int n : {23, 24, 25, 27}) SetButtonDown(buttons_, n, false);
  Editor.sketch.Clear();
}

// Makes the drawing area and its strips usable again with the default bond and carbon buttons up;
// choosing the select or draw tool presses them when nothing else is chosen.
void TNStedit::ShowSketch() {
  for (QFrame* p : {Panel2, Panel3, Panel4}) p->setEnabled(true);
  SetButtonDown(buttons_, 1, false);
  SetButtonDown(buttons_, 12, false);
  Image1->setVisible(true);
  Image1->unsetCursor();
  RedrawSketch();
}

void TNStedit::HideSketch() {
  Image1->setVisible(false);
  for (QFrame* p : {Panel2, Panel3, Panel4}) p->setEnabled(false);
  ReleaseToolButtons();
  SetButtonDown(buttons_, 23, false);
  SetButtonDown(buttons_, 24, false);
}

// Lets go of bonds, rings, elements and the custom element, but leaves Editor untouched. The
// editor catches up at the next SyncEditor call.
void TNStedit::ReleaseToolButtons() {
  for (int n = 1; n <= 21; ++n) SetButtonDown(buttons_, n, false);
  panel5Selected_ = false;
  Panel5->setFrameShape(QFrame::NoFrame);
  Panel5->setStyleSheet(QString());
  Image1->unsetCursor();
}

void TNStedit::CompactSketch() {
  Editor.sketch.Compact();
  RedrawSketch();
}

// The editor follows the buttons that are down.
namespace {
// Rebuilds the editor's bond, element and ring from the buttons, so the buttons remain the single
// source of these choices. The custom element, when selected, overrides an element button.
void SyncEditor(search::SketchEditor& e, const std::map<int, QToolButton*>& b, bool panel5, int custom) {
  e.bondCode = 0;
  for (int n = 1; n <= 5; ++n)
    if (IsDown(b, n)) e.bondCode = kBondCodes[n];
  e.element.reset();
  for (int n = 12; n <= 21; ++n)
    if (IsDown(b, n)) e.element = kElementCodes[n - 12];
  if (panel5) e.element = custom;
  std::optional<search::RingTemplate> ring;
  for (int n = 6; n <= 11; ++n)
    if (IsDown(b, n)) ring = search::kRingTemplates[n - 6];
  if (!ring) e.ring.reset();
  else if (!e.ring || e.ring->size != ring->size || e.ring->code != ring->code) e.ChooseRing(*ring);
}
}  // namespace

// Brings the editor in line with the buttons first, because a chosen ring takes precedence over
// the mode. The cursor is blank then, as the outline drawn at the pointer replaces it.
void TNStedit::SetCursorOfMode() {
  SyncEditor(Editor, buttons_, panel5Selected_, customElement);
  if (Editor.ring) Image1->setCursor(Qt::BlankCursor);
  else if (Editor.mode == search::kModeSelect) Image1->setCursor(ToolCursor("Sipka"));
  else if (Editor.mode == search::kModeDraw) Image1->setCursor(ToolCursor("Tuzka"));
  else if (Editor.mode == search::kModeErase) Image1->setCursor(ToolCursor("Guma"));
  else Image1->unsetCursor();
}

static bool NoElementChosen(const std::map<int, QToolButton*>& b, bool panel5) {
  if (panel5) return false;
  for (int n = 12; n <= 21; ++n)
    if (IsDown(b, n)) return false;
  return true;
}

// Reacts to a tool button that has already changed state: up means the tool was switched off, down
// means it was chosen. Selection and hover are cleared either way, so callers that want to keep
// them save them first.
void TNStedit::ToolClick(int number) {
  Editor.sketch.ClearHighlights();
  Editor.selectedAtom = Editor.selectedPartner = Editor.hoverAtom = Editor.hoverPartner = 0;
  if (number == 24) {
    Editor.startAtom = 0;
    CompactSketch();
  }
  if (!IsDown(buttons_, number)) {
    Editor.mode = search::kModeNone;
    SetCursorOfMode();
    return;
  }
  if (number == 23 || number == 24) {
    // Selecting and drawing need an element and a bond, so carbon and the single bond are pressed
    // when nothing is chosen. Rings are released, since SyncEditor would otherwise keep the
    // template active.
    if (NoElementChosen(buttons_, panel5Selected_)) SetButtonDown(buttons_, 12, true);
    bool bondDown = false;
    for (int n = 1; n <= 5; ++n) bondDown = bondDown || IsDown(buttons_, n);
    if (!bondDown) SetButtonDown(buttons_, 1, true);
    for (int n = 6; n <= 11; ++n) SetButtonDown(buttons_, n, false);
    SetButtonDown(buttons_, number == 23 ? 24 : 23, false);
    SetButtonDown(buttons_, 25, false);
    if (number == 23) CompactSketch();
    Editor.mode = number == 23 ? search::kModeSelect : search::kModeDraw;
  } else {
    // Erasing uses neither bond, element nor ring, so those buttons go up together with the other
    // two tools.
    ReleaseToolButtons();
    SetButtonDown(buttons_, 23, false);
    SetButtonDown(buttons_, 24, false);
    Editor.mode = search::kModeErase;
  }
  RedrawSketch();
  SetCursorOfMode();
}

// Goes by the mode rather than by the buttons, because TemplateButtonClick releases the tool
// buttons without changing the mode. Modes other than select and erase lead to the draw tool.
int TNStedit::CurrentToolButton() const {
  switch (Editor.mode) {
    case search::kModeSelect: return 23;
    case search::kModeErase: return 25;
    default: return 24;
  }
}

// ToolClick reads a raised button as switching the tool off, so the button has to go down first.
void TNStedit::EnterTool(int number) {
  SetButtonDown(buttons_, number, true);
  ToolClick(number);
}

// Chooses a bond and, in select mode with a bond selected, gives that bond the new code. The
// button is forced down because clicking one that was already down raises it.
void TNStedit::BondButtonClick(int number) {
  for (int n = 1; n <= 11; ++n) SetButtonDown(buttons_, n, n == number);
  // EnterTool clears these four through ToolClick, so they are kept here and put back afterwards;
  // without that there would be no selected bond left to change.
  const int selA = Editor.selectedAtom, selB = Editor.selectedPartner;
  const int hovA = Editor.hoverAtom, hovB = Editor.hoverPartner;
  EnterTool(CurrentToolButton());
  // In erase mode ToolClick has just released the bond buttons, and this keeps the clicked one up
  // as well.
  SetButtonDown(buttons_, number, Editor.mode != search::kModeErase);
  Editor.selectedAtom = selA;
  Editor.selectedPartner = selB;
  Editor.hoverAtom = hovA;
  Editor.hoverPartner = hovB;
  SetCursorOfMode();
  if (Editor.mode == search::kModeSelect && selA != 0 && selB != 0)
    Editor.sketch.SetBond(selA, selB, kBondCodes[number]);
  RedrawSketch();
}

// Chooses an element button, or the custom element when number is 0. In select mode a single
// selected atom gets the new element at once; in other modes the draw tool takes over, so choosing
// an element while erasing ends the erasing.
void TNStedit::ElementButtonClick(int number) {
  if (number != 0) {
    panel5Selected_ = false;
    Panel5->setFrameShape(QFrame::NoFrame);
    Panel5->setStyleSheet(QString());
  }
  ShowEdit3(false);
  const int selA = Editor.selectedAtom, selB = Editor.selectedPartner;
  const int hovA = Editor.hoverAtom, hovB = Editor.hoverPartner;
  if (Editor.mode != search::kModeWait) EnterTool(CurrentToolButton());
  // Runs after EnterTool, which may have pressed carbon as the default or released the elements.
  // For number 0 no button matches, so they go up and the custom panel is marked instead.
  for (int n = 12; n <= 21; ++n) SetButtonDown(buttons_, n, n == number);
  if (number == 0) {
    panel5Selected_ = true;
    Panel5->setFrameShape(QFrame::Box);
    Panel5->setStyleSheet(QStringLiteral("background: white"));
  }
  Editor.selectedAtom = selA;
  Editor.selectedPartner = selB;
  Editor.hoverAtom = hovA;
  Editor.hoverPartner = hovB;
  for (int n = 6; n <= 11; ++n) SetButtonDown(buttons_, n, false);
  SetCursorOfMode();
  const int code = number == 0 ? customElement : kElementCodes[number - 12];
  if (Editor.mode == search::kModeSelect) {
    // A selected partner means that a bond is selected, not an atom, and then no element is
    // changed.
    if (selA != 0 && selB == 0) Editor.sketch.SetCode(selA, code);
    RedrawSketch();
  } else {
    // By now the chosen button or panel is marked, so ToolClick finds an element and does not fall
    // back to carbon.
    EnterTool(24);
    Editor.selectedAtom = selA;
    Editor.selectedPartner = selB;
    SetCursorOfMode();
  }
}

void TNStedit::Panel5Click() {
  for (int n = 12; n <= 21; ++n) SetButtonDown(buttons_, n, false);
  std::string symbol = ToCp1250(Panel5->text()).substr(0, 2);
  // The lookup is given exactly two characters, so a one-letter symbol is padded: "K" becomes "K
  // ".
  symbol.resize(2, ' ');
  bool unknown = false;
  customElement = search::ElementCodeOfSymbol(ElementLines, symbol, &unknown);
  if (unknown) ShowError(search::kIncorrectSymbol);
  ElementButtonClick(0);
}

void TNStedit::ShowEdit3(bool on) { edit3Action_->setVisible(on); }

void TNStedit::Panel5DblClick() {
  ShowEdit3(true);
  Edit3->setFocus();
}

// Takes over the typed symbol. A code of 0 leaves the field open for another try, and the new code
// reaches the editor only while the custom panel is the chosen element.
void TNStedit::Edit3Enter() {
  Panel5->setText(Edit3->text());
  std::string symbol = ToCp1250(Edit3->text()).substr(0, 2);
  symbol.resize(2, ' ');
  bool unknown = false;
  customElement = search::ElementCodeOfSymbol(ElementLines, symbol, &unknown);
  if (unknown) ShowError(search::kIncorrectSymbol);
  if (customElement != 0) ShowEdit3(false);
  SyncEditor(Editor, buttons_, panel5Selected_, customElement);
}

// Chooses a ring and raises the element and tool buttons. The mode stays as it was, so a later
// click on a bond button returns to the tool used before.
void TNStedit::TemplateButtonClick(int number) {
  Editor.sketch.ClearHighlights();
  for (int n = 12; n <= 21; ++n) SetButtonDown(buttons_, n, false);
  panel5Selected_ = false;
  Panel5->setFrameShape(QFrame::NoFrame);
  Panel5->setStyleSheet(QString());
  ShowEdit3(false);
  for (int n = 23; n <= 25; ++n) SetButtonDown(buttons_, n, false);
  for (int n = 1; n <= 11; ++n) SetButtonDown(buttons_, n, n == number);
  ClearHits();
  // The ring button is down by now, so the sync inside this call passes the template to the editor
  // and hides the cursor.
  SetCursorOfMode();
  RedrawSketch();
}

// Loads a fragment from a molecule file. The sketch is emptied before the file dialog opens, so
// cancelling leaves an empty drawing.
void TNStedit::ToolButton26Click() {
  Editor.mode = search::kModeNone;
  Image1->unsetCursor();
  ClearSketch();
  ShowSketch();
  FileDialogRequest r;
  r.title = "Ragment of Structure";
  r.filter = "Zelvix format (*.mol)|*.mol";
  r.initialDir = Join(DataRoot, "Data/" + MoleculeFolder + "/");
  r.defaultExt = "*.mol";
  const std::optional<std::string> name = Messages().OpenFileName(r);
  if (!name) return;
  ResultFileName = name->substr(0, 255);
  setWindowTitle(QString::fromLatin1(kCaption) + QStringLiteral(", File: ") + FromCp1250(*name));
  // For another extension nothing is loaded, and ResultFileName keeps the chosen path. After a
  // .mol file it is emptied below, because the file serves as a search pattern and not as a
  // result.
  if (Upper(SplitPath(*name).extension) != ".MOL") return;
  repaint();
  kit::MoleculeText text = kit::MoleculeText::FromText(kit::ReadWholeFile(*name));
  text.lines().push_back("");
  BitBtn1->setEnabled(true);
  ResultFileName.clear();
  bool unknown = false;
  // A non-empty return is the error text and takes precedence; an unknown element symbol is
  // reported only if there was no such error.
  const std::string problem = Editor.sketch.LoadMoleculeText(text, Image1->width(), Image1->height(),
                                                             Editor.constants.scale, ElementLines, &unknown);
  if (!problem.empty()) ShowError(problem);
  else if (unknown) ShowError(search::kIncorrectSymbol);
  SynMemo2 = std::move(text);
  RedrawSketch();
}

// Saves the fragment under a chosen name. Tools, marks and selection are cleared before the dialog
// opens, and cancelling does not bring them back.
void TNStedit::ToolButton27Click() {
  Editor.sketch.ClearHighlights();
  Editor.mode = search::kModeNone;
  ReleaseToolButtons();
  SetButtonDown(buttons_, 23, false);
  SetButtonDown(buttons_, 24, false);
  Editor.selectedAtom = Editor.selectedPartner = Editor.hoverAtom = Editor.hoverPartner = 0;
  SetCursorOfMode();
  RedrawSketch();
  FileDialogRequest r;
  r.title = "File Save As";
  r.fileName = Join(DataRoot, std::string(kLibraryFolder) + "*.mol");
  r.filter = "Zelvix Data (*.mol)|*.mol";
  r.defaultExt = "*.mol";
  const std::optional<std::string> name = Messages().SaveFileName(r);
  if (!name) return;
  BusyCursor busy;
  ResultFileName = name->substr(0, 255);
  // Called to fill SynMemo2 with the current sketch, titled with the chosen path; it rewrites the
  // pattern file on the way. The same text then goes to the chosen file.
  PreparePattern(*name);
  kit::WriteWholeFile(*name, SynMemo2.ToText());
}

// ---- mouse

void TNStedit::ImageMouseDown(int x, int y) {
  SyncEditor(Editor, buttons_, panel5Selected_, customElement);
  Editor.Press(x, y);
  if (Editor.sketch.AtomCount() > 0) BitBtn1->setEnabled(true);
  RedrawSketch();
}

void TNStedit::ImageMouseMove(int x, int y, bool buttonDown) {
  SyncEditor(Editor, buttons_, panel5Selected_, customElement);
  Editor.Move(x, y, buttonDown);
  RedrawSketch();
}

void TNStedit::ImageMouseUp(int x, int y) {
  SyncEditor(Editor, buttons_, panel5Selected_, customElement);
  Editor.Release(x, y);
  RedrawSketch();
}

// ---- drawing

void TNStedit::RedrawSketch() {
  if (Image1 == nullptr) return;
  const QSize size(std::max(Image1->width(), 1), std::max(Image1->height(), 1));
  if (image_.size() != size) image_ = QImage(size, QImage::Format_RGB32);
  PaintSketch(image_);
  Image1->update();
}

// Paints from back to front: bonds, atom labels, hover box, selection squares, rubber band,
// template outline and red highlights. The order matters because the labels' white boxes have to
// cover the bond ends.
void TNStedit::PaintSketch(QImage& image) const {
  image.fill(Qt::white);
  // After activation a hidden drawing area gets a plain white picture. Before that the area is not
  // visible yet, so the test is skipped.
  if (!Image1->isVisible() && activated_) return;
  QPainter p(&image);
  QFont drawFont(QStringLiteral("Microsoft Sans Serif"));
  drawFont.setPixelSize(16);
  p.setFont(drawFont);
  const QFontMetrics metrics(font());
  const search::Sketch& s = Editor.sketch;
  const search::ScreenConstants& k = Editor.constants;
  const int n = s.AtomCount();
  const auto pt = [&](int i) { return QPoint(s.Position(i).x, s.Position(i).y); };
  const auto offset = [&](int i, int j, double r) {
    const SketchPoint a = s.Position(i), b = s.Position(j);
    // Gives a vector of length r at right angles to the bond. A horizontal bond yields (0, r); one
    // going 10 right and 10 down yields about (-2, 2) for r = 3. Equal x values are handled apart
    // to avoid dividing by zero, giving (r, 0).
    const double theta = a.x == b.x ? M_PI / 2 : -std::atan(static_cast<double>(b.y - a.y) / (b.x - a.x));
    return QPoint(Nearest(r * std::sin(theta)), Nearest(r * std::cos(theta)));
  };
  const bool toolOn = Editor.mode == search::kModeSelect || Editor.mode == search::kModeDraw ||
                      Editor.mode == search::kModeErase;
  // Resonance bonds: two dotted lines beside the bond.
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j)
      if (s.Bond(i, j) == 4 || s.Bond(j, i) == 4) {
        const QPoint o = offset(i, j, 3);
        p.drawLine(pt(i) + o, pt(j) + o);
        p.drawLine(pt(i) - o, pt(j) - o);
      }
  const auto frame = [&](int i, int j) {
    const QPointF a = pt(i), b = pt(j);
    const QPointF d = b - a;
    // The lower bound of 1 avoids a division by zero when both atoms lie on the same point.
    const double len = std::max(std::hypot(d.x(), d.y()), 1.0);
    // One vector runs along the bond and one across it, both as long as the margin. For atoms at
    // (0, 0) and (20, 0) and a margin of 4, the frame reaches from (-4, -4) to (24, 4).
    const QPointF u = d / len * k.frameMargin, v(-u.y(), u.x());
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF({a - u + v, b + u + v, b + u - v, a - u - v}));
  };
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      const int code = s.Bond(i, j);
      if (code == 0) continue;
      const bool hover = (Editor.hoverAtom == i && Editor.hoverPartner == j) ||
                         (Editor.hoverAtom == j && Editor.hoverPartner == i);
      if (toolOn && hover) frame(i, j);
      p.setPen(QPen(Qt::black, 1));
      // Code 4 gets its solid middle line here, between the dotted ones drawn earlier. A code that
      // none of these branches names draws nothing.
      if (code == 1 || code == 4 || code == 5 || code == 6 || (code >= 11 && code <= 14)) {
        p.drawLine(pt(i), pt(j));
      } else if (code == 2) {
        const QPoint o = offset(i, j, 3);
        p.drawLine(pt(i) + o, pt(j) + o);
        p.drawLine(pt(i) - o, pt(j) - o);
      } else if (code == 3) {
        const QPoint o = offset(i, j, 4);
        p.drawLine(pt(i) + o, pt(j) + o);
        p.drawLine(pt(i) - o, pt(j) - o);
        p.drawLine(pt(i), pt(j));
      } else if (code == 7 || code == 8) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(pt(i), pt(j));
      }
    }
  const int bonds = s.BondCount();
  // Decides which atoms show their symbol. Carbon shows it only when it is alone, when the whole
  // sketch has one bond, or at a double or triple bond: two singly bonded carbons are both
  // labelled, a chain of three shows none.
  const auto labelled = [&](int i) {
    const int code = s.Code(i);
    if (code <= 0) return false;
    if (code != 6) return true;
    if (n == 1 || bonds == 1) return true;
    for (int j = 1; j <= n; ++j)
      if (j != i && (s.Bond(i, j) == 2 || s.Bond(i, j) == 3)) return true;
    return false;
  };
  const QFontMetrics drawMetrics(drawFont);
  const auto label = [&](int i) {
    const QString text = QString::fromStdString(Symbols.SymbolOfCode(s.Code(i)));
    const QRect r = metrics.boundingRect(text);
    const QPoint at(s.Position(i).x - Nearest(r.width() / 2.0), s.Position(i).y - Nearest(r.height() / 2.0));
    const QRect box(at, QSize(r.width(), r.height()));
    p.fillRect(box.adjusted(-1, 0, 1, 0), Qt::white);
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter, text);
  };
  for (int i = 1; i <= n; ++i)
    if (labelled(i)) label(i);
  const auto labelBox = [&](int a) {
    const QString text = QString::fromStdString(Symbols.SymbolOfCode(s.Code(a)));
    const int w = std::max(drawMetrics.horizontalAdvance(text), 8), h = drawMetrics.height();
    const double l = std::max(k.labelFactor, 1);  // a factor of 0 (tall screens) still shows a box
    const QPointF c(s.Position(a).x, s.Position(a).y);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 255, 200));
    // The factor scales the half sizes, so with factor 1 a symbol 12 wide and 18 high gets a box
    // of 24 by 36.
    p.drawPolygon(QPolygonF({c + QPointF(-l * w, l * h), c + QPointF(-l * w, -l * h),
                             c + QPointF(l * w, -l * h), c + QPointF(l * w, l * h)}));
    p.setBrush(Qt::NoBrush);
    p.drawText(QRectF(c.x() - w / 2.0, c.y() - h / 2.0, w, h), Qt::AlignCenter, text);
  };
  // A hovered atom without a partner gets the box; with a partner it is a bond, framed above. The
  // comparison with n skips an index beyond the current atoms.
  if (toolOn && Editor.hoverAtom != 0 && Editor.hoverPartner == 0 && Editor.hoverAtom <= n)
    labelBox(Editor.hoverAtom);
  if (Editor.mode == search::kModeSelect && Editor.selectedAtom != 0 && Editor.selectedAtom <= n) {
    const bool isHover = Editor.selectedAtom == Editor.hoverAtom && Editor.selectedPartner == Editor.hoverPartner;
    // White squares mark a selection that is also under the pointer, black ones a selection that
    // is not.
    const QColor c = isHover ? Qt::white : Qt::black;
    const int m = k.markerHalf;
    const auto square = [&](QPoint q) {
      // The square is centred on its point and 2m + 1 pixels wide: m = 3 gives 7 pixels. The
      // outline is given 2m because a one-pixel pen adds the last row and column.
      p.fillRect(QRect(q.x() - m, q.y() - m, 2 * m + 1, 2 * m + 1), c);
      p.setPen(Qt::black);
      p.drawRect(QRect(q.x() - m, q.y() - m, 2 * m, 2 * m));
    };
    square(pt(Editor.selectedAtom));
    if (Editor.selectedPartner != 0 && Editor.selectedPartner <= n) {
      // A selected bond gets three squares, one at each end and one in the middle; a selected atom
      // has just one.
      square(pt(Editor.selectedPartner));
      square((pt(Editor.selectedAtom) + pt(Editor.selectedPartner)) / 2);
    }
  }
  // The rubber band of the draw tool, from the press point to the pointer.
  if (Editor.mode == search::kModeDraw && Editor.pressed) {
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPoint(Editor.pressPoint.x, Editor.pressPoint.y), QPoint(Editor.drawPoint.x, Editor.drawPoint.y));
  }
  // The template outline follows the pointer.
  if (Editor.ring && Editor.anchor != SketchPoint{-100, -100}) {
    QPolygon outline;
    for (const SketchPoint& t : Editor.ringOffsets) outline << QPoint(Editor.anchor.x + t.x, Editor.anchor.y + t.y);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(outline);
  }
  p.setPen(QPen(Qt::red, 5));
  p.setBrush(Qt::NoBrush);
  for (int i = 1; i <= n; ++i)
    if (s.Highlighted(i)) p.drawEllipse(pt(i), 8, 8);
}

// Shows the dialog maximized and waits until it closes. The caller receives ResultFileName however
// the window was closed, so an empty string means that no file was chosen; result may be null if
// the name is not wanted.
void StructureSearchDialog(ShortString* result, const ShortString& helpFile, const ShortString& dataRoot,
                           const ShortString& installRoot, const ShortString& resultsFolder,
                           const ShortString& presentationFolder, const ShortString& moleculeFolder,
                           std::uint8_t printFlag, search::Sketch* sketchSlot, QWidget* parent) {
  TNSteditArgs args;
  args.helpFile = helpFile.str();
  args.dataRoot = dataRoot.str();
  args.installRoot = installRoot.str();
  args.resultsFolder = resultsFolder.str();
  args.presentationFolder = presentationFolder.str();
  args.moleculeFolder = moleculeFolder.str();
  args.printAllowed = printFlag != 0;
  TNStedit window(args, sketchSlot, parent);
  window.setWindowTitle(QString::fromLatin1(TNStedit::kCaption));
  window.setWindowState(window.windowState() | Qt::WindowMaximized);
  window.exec();
  if (result != nullptr) result->assign(window.ResultFileName);
}

}  // namespace zx
