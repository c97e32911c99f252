/*
 * Runs the mass checker's window, from a structure file to a scored comparison of its fragments
 * with a mass spectrum. Opening a structure fills Model and Mass; fragmentation fills XYFrag;
 * opening a spectrum fills StringGrid1 and its working copy StringGrid2. Once both sides exist,
 * BuildPeakList and then MatchPeaks fill ListBox2 and the scores, in that order, because matching
 * starts from the listed peaks. SpinEdit2 holds the chosen fragment row, with 0 for the whole
 * molecule, and SpinEdit2Change turns it into the atom marks that the view draws. SpectrumLoaded,
 * FragmentsReady and ComparisonReady record how far the user has come.
 */
#include "massfragui/TNMass.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QOpenGLContext>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "datafiles/Paths.h"
#include "datafiles/TextHelpers.h"
#include "massfrag/MassData.h"
#include "platform/BusyCursor.h"
#include "platform/Clipboard.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/qt/GLSurface.h"
#include "platform/qt/QtPlatform.h"
#include "viewercommon/GLView.h"
#include "viewercommon/SliderIcons.h"
#include "viewercommon/ToolGlyph.h"
#include "viewercommon/ToolWindow.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/Picking.h"

namespace zx::massfrag {

namespace {

const std::string kPrefix = std::string(kMassCaption) + ", ";
const std::string kFileCaption = kPrefix + "File: ";

// The first field is the number by which ToolButton() and the handlers address a button, so a row
// can be moved but its number cannot change alone.
const ToolButtonDef kButtons[] = {
    {1, "Open", "Načtení struktury molekuly", false},
    {6, "Save", "Uložení do souboru ve formátu *.mol", false},
    {14, "Clip", "Export do schránky", false},
    {18, "Pic", "Export do souboru", false},
    {28, "Rot", "Rotace molekuly myší", true},
    {32, "Mv", "Posun molekuly myší", true},
    {19, "Ctr", "Přepočítat těžiště", false},
    {30, "H", "Skrýt/zobrazit atomy vodíku", true},
    {35, "12", "Zobrazení pořadových čísel atomů", true},
    {27, "Lb", "Zobrazení chemických značek atomů", true},
    {33, "Bnd", "Změna typu vazby", true},
    {17, "B/W", "Černé/bílé pozadí", true},
    {39, "Fog", "Mlha", true},
    {12, "Frg", "Defragmentace zadané struktury", false},
    {15, "-H", "Štěpení vazeb k vodíku", true},
    {26, "=", "Štěpení dvojných vazeb", true},
    {13, "Ar", "Štěpení aromatických vazeb", true},
    {22, "R3", "Štěpení tříčlenných kruhů", true},
    {23, "R4", "Štěpení čtyřčlenných kruhů", true},
    {24, "R5", "Štěpení pětičlenných kruhů", true},
    {25, "R6", "Štěpení šestičlenných kruhů", true},
    {36, "Inf", "Info - štěpené vazby", true},
    {7, "MS", "Načtení hmotového spektra", false},
    {11, "Plt", "Zobrazení hmotového spektra", false},
    {41, "MAL", "Import MALDI", false},
    {29, "Cmp", "Srovnání hmotového spektra", false},
    {4, "Cut", "Uložení výřezu", false},
};

// Red is the low byte: 170 + 238 * 256 + 0 * 65536 = 61098.
constexpr std::uint32_t kPanelColour = 61098;  // red 170, green 238, blue 0
// FormActivate copies these into ListBox4 in this order, and ListBox4Click receives only the row,
// so the order carries meaning.
constexpr const char* kBondTypes[] = {"Single", "Double", "Triple", "Resonance hybrid",
                                      "No splite"};

std::string Upper(std::string s) {
  // The cast to unsigned char is required: toupper is undefined for negative values, which bytes
  // of UTF-8 text can be where char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Cleaned(const QLineEdit* e) { return StripBlanks(e->text().toStdString()); }

std::string WeightLine(double weight) { return "Molecular weight: " + kit::FixedText(weight, 4); }

// What the preparation asks of the window.
class PrepareWindow : public IMassWindow {
 public:
  // Keeps a reference to the window, so an object must not outlive it. PrepareMassMolecule makes
  // one on the stack for a single call.
  PrepareWindow(TNMass& w, std::function<void()> reset) : w_(w), reset_(std::move(reset)) {}
  void ShowWeight(const std::string& label) override {
    w_.Label[2]->setText(QString::fromStdString(label));
    w_.Label[2]->setVisible(true);
  }
  void ResetViewer() override { reset_(); }
  void ClearDragFlags() override { w_.LeftDown = w_.RightDown = false; }

 private:
  TNMass& w_;
  std::function<void()> reset_;
};

}  // namespace

TNMass::TNMass(const TNMassArgs& args, QWidget* parent) : QDialog(parent) {
  const TNOkoArgs& a = args.tool;
  winVersionCode_ = a.winVersionCode;
  helpFile_ = a.helpFile;
  dataRoot_ = a.dataRoot;
  installRoot_ = a.installRoot;
  resultsName_ = a.resultsFolder;
  presentationName_ = a.presentationFolder;
  spectraName_ = a.moleculeFolder;
  aviName_ = a.aviFolder;
  printAllowed_ = a.printAllowed;
  plot_ = args.plot;
  // The parts are joined without adding a separator after the root, so dataRoot_ has to end with
  // one.
  resultsPath_ = dataRoot_ + "Data/" + resultsName_ + "/";
  aviPath_ = dataRoot_ + "Data/" + aviName_ + "/";
  // Stands as the window's result until a spectrum is opened, since RunMassWindow returns
  // SpectrumFile whatever the user did.
  SpectrumFile = spectrumFolder_ = dataRoot_ + "Data/RoreRuru";
  // Sizes are relative to a screen 600 pixels high. A height of 1080 gives 1.8 and so a first size
  // of 1620 by 1080.
  scale_ = PrimaryScreenHeight() / 600.0;
  SetApplicationHelpFile(helpFile_);
  setWindowTitle(QString::fromUtf8(kMassCaption));
  setProperty("helpContext", kMassHelpContext);
  MakeControls();
  resize(static_cast<int>(900 * scale_), static_cast<int>(600 * scale_));
}

TNMass::~TNMass() {
  // The handler is removed only while the clipboard it was set on is still the current one;
  // otherwise the stored pointer is left unused.
  if (watchedClipboard_ == &Clipboard()) watchedClipboard_->SetChangeHandler({});
  ReleaseViewGL(glView_, glReady_, renderer_);
}

QToolButton* TNMass::ToolButton(int number) const {
  return buttons_[static_cast<std::size_t>(number)];
}

QWidget* TNMass::glView() const { return view_; }

void TNMass::Message(const std::string& text) {
  ShowError(text);
  // Ends a drag that was under way, so the molecule does not go on following the mouse once the
  // message is closed.
  LeftDown = RightDown = false;
}

// Builds the controls and connects them. The order matters where a handler uses a control made
// further down: values must not change between a connection and the creation of what its handler
// touches.
void TNMass::MakeControls() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setIconSize(QSize(24, 24));
  AddToolButtons(ToolBar1, kButtons, buttons_);
  // The button is hidden rather than left out, so number 6 still has its entry in buttons_.
  HideToolButton(ToolBar1, ToolButton(6));
  auto on = [this](int n, auto f) { connect(ToolButton(n), &QToolButton::clicked, this, f); };
  on(1, [this] { ToolButton1Click(); });
  on(12, [this] { ToolButton12Click(); });
  // These switches decide which bonds may be cut. Changing one makes the marks of the last
  // fragmentation out of date, so they share one handler that takes the marks away.
  for (int n : {13, 15, 22, 23, 24, 25, 26}) on(n, [this] { CleavageSwitchClick(); });
  on(36, [this] { ToolButton36Click(); });
  on(7, [this] { ToolButton7Click(); });
  on(11, [this] { ToolButton11Click(); });
  on(29, [this] { ToolButton29Click(); });
  on(41, [this] { ToolButton41Click(); });
  on(4, [this] { ToolButton4Click(); });
  on(14, [this] { ToolButton14Click(); });
  on(18, [this] { ToolButton18Click(); });
  on(19, [this] { ToolButton19Click(); });
  on(27, [this] { LabelButtonClick(27); });
  on(35, [this] { LabelButtonClick(35); });
  on(33, [this] { ToolButton33Click(); });
  for (int n : {30, 17, 39}) on(n, [this] { Redraw(); });
  PairMouseModeButtons(ToolButton(28), ToolButton(32));

  Panel2 = new QWidget(this);
  Panel2->setAutoFillBackground(true);
  const SizeSliders sizes = AddSizeSliders(Panel2, this, [this] { UpdateMassViewScale(); });
  ScrollBar2 = sizes.scale;
  ScrollBar1 = sizes.atom;
  ScrollBar3 = sizes.bond;
  ScrollBar7 = PanelSlider(Panel2, 0, 100, "Míra zprůhlednění", this);
  ScrollBar2->setObjectName(QStringLiteral("ScrollBar2"));
  // Edit[7] is created by the loop further down, so this slider must keep its value until then.
  connect(ScrollBar7, &QScrollBar::valueChanged, this, [this](int v) {
    Edit[7]->setText(QString::number(v));
    Scene.transparency = v;
    Redraw();
  });
  Image1 = new QLabel(Panel2);
  Image2 = new QLabel(Panel2);
  Image3 = new QLabel(Panel2);
  const char* editHints[] = {"",
                             "Výřez spektra - maximální hodnota",
                             "Minimální intenzita pro výběr",
                             "Výřez spektra - minimální hodnota",
                             "Míra velikosti molekuly v %",
                             "Míra velikosti atomů v %",
                             "Míra velikosti vazeb v %",
                             "Zeslabení",
                             "",
                             "",
                             "Orez na %"};
  // Only these indexes get a field; 0, 8 and 9 have none. The index is also the number in the
  // object name, the tooltip table and the event filter.
  for (int k : {1, 2, 3, 4, 5, 6, 7, 10}) {
    auto* e = new QLineEdit(Panel2);
    e->setObjectName(QStringLiteral("Edit%1").arg(k));
    e->setToolTip(QString::fromUtf8(editHints[k]));
    e->installEventFilter(this);
    Edit[static_cast<std::size_t>(k)] = e;
  }
  Edit[3]->setText(QStringLiteral("200"));
  Edit[1]->setText(QStringLiteral("800"));
  Edit[10]->setText(QStringLiteral("5"));
  Edit[2]->setText(QStringLiteral("2"));
  // The threshold is read with '.' as the decimal separator.
  connect(Edit[2], &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t.contains(QLatin1Char(','))) {
      const int pos = Edit[2]->cursorPosition();
      Edit[2]->setText(QString(t).replace(QLatin1Char(','), QLatin1Char('.')));
      Edit[2]->setCursorPosition(pos);
    }
  });
  const char* labelTexts[] = {"",  "Transparency", "Progress", "Difference in 0.001 m/z units",
                              "Bonds cut at once + 1", "Fragment",     "Threshold %", "", "", "", "  Similarity ",
                              "Cut-out: from, to, %"};
  for (int k = 1; k <= 11; ++k) {
    auto* l = new QLabel(QString::fromUtf8(labelTexts[k]), Panel2);
    l->setObjectName(QStringLiteral("Label%1").arg(k));
    Label[static_cast<std::size_t>(k)] = l;
  }
  Label[2]->setToolTip(QString::fromUtf8("Progress"));
  Label[9]->setWordWrap(true);
  Label[10]->setCursor(Qt::PointingHandCursor);
  // QLabel has no click signal. The event filter turns a mouse release on this label into
  // Label10Click.
  Label[10]->installEventFilter(this);
  {
    QFont f = Label[10]->font();
    f.setBold(true);
    Label[10]->setFont(f);
  }
  auto spin = [this](int min, int max, int value, const char* hint) {
    auto* s = new QSpinBox(Panel2);
    s->setRange(min, max);
    s->setValue(value);
    s->setToolTip(QString::fromUtf8(hint));
    s->installEventFilter(this);
    return s;
  };
  SpinEdit1 = spin(2, 5, 2, "Počet fragmentů");
  SpinEdit2 = spin(0, 1000, 1, "Fragment číslo");
  SpinEdit3 = spin(1, 500, 5, "");
  SpinEdit2->setVisible(false);
  // Connected after spin() has set the first values, so neither handler runs while the window is
  // still being built.
  connect(SpinEdit2, &QSpinBox::valueChanged, this, [this] { SpinEdit2Change(); });
  connect(SpinEdit3, &QSpinBox::valueChanged, this, [this] { SpinEdit3Change(); });
  ListBox2 = new QListWidget(Panel2);
  ListBox2->setObjectName(QStringLiteral("ListBox2"));
  ListBox2->setToolTip(QString::fromUtf8("Výběr m/z pro nalezení  nejbližšího fragmentu"));
  ListBox2->installEventFilter(this);
  // itemClicked comes from the mouse only. Rows selected in code, as ToolButton29Click does,
  // therefore do not start ListBox2Click.
  connect(ListBox2, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ListBox2Click(ListBox2->row(item)); });
  ListBox4 = new QListWidget(Panel2);
  ListBox4->setObjectName(QStringLiteral("ListBox4"));
  ListBox4->setVisible(false);
  connect(ListBox4, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ListBox4Click(ListBox4->row(item)); });
  Gauge1 = new QProgressBar(Panel2);
  Gauge1->setToolTip(QString::fromUtf8("Zobrazuje průběh výpočtu"));

  GLViewHandlers h = FormViewHandlers(this, &TNMass::GLInitialized, &TNMass::PaintGL);
  // A platform without OpenGL widgets (the tests' offscreen and minimal ones, which may still
  // make contexts on a display) gets a plain view that draws nothing.
  const QString platform = QGuiApplication::platformName();
  const bool widgetGL = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
  if (QOpenGLContext probe; widgetGL && probe.create()) {
    glView_ = new TGLView(this, std::move(h));
    glView_->setMouseTracking(true);
    glView_->setFormat(CompatibilitySurfaceFormat(true, 24, 8));
    view_ = glView_;
  } else {
    // Only view_ is set on this path. Code that merely places or sizes the view uses view_, while
    // code that needs a GL context has to go through glView_.
    view_ = new QWidget(this);
  }
  view_->setObjectName(QStringLiteral("GLView"));

  // Creation.
  for (int n : {27, 30, 35}) ToolButton(n)->setEnabled(false);
  ToolButton(28)->setChecked(true);
  ToolButton(30)->setChecked(true);
  // Each of these waits for its data: 12 and 33 for a molecule, 36 for a fragmentation, 11 for a
  // peak list with a threshold, and 29 for a match.
  for (int n : {12, 33, 36, 11, 29}) ToolButton(n)->setEnabled(false);
  Label[10]->setEnabled(false);
  Gauge1->setVisible(false);
  Label[2]->setVisible(false);
  Label[9]->setVisible(false);
  OffScreenDrawing = false;
  // Every change of the clipboard reaches the import; it does nothing once the window is gone.
  watchedClipboard_ = &Clipboard();
  watchedClipboard_->SetChangeHandler([self = QPointer<TNMass>(this)] {
    if (self) self->ClipboardChanged();
  });
}

// Places the controls from top to bottom, with y as the running position, so a control added in
// the middle moves those below it. Sizes follow the screen scale, with lower limits that keep text
// readable on small screens.
void TNMass::LayOut() {
  const int w = width(), h = height();
  const int tb = ToolBar1->sizeHint().height();
  ToolBar1->setGeometry(0, 0, w, tb);
  // At scale 1.8 the panel is 360 wide; at 0.8 it would be 160 and is held at 190.
  const int p = std::max(static_cast<int>(200 * scale_), 190);
  // The view fills the window under the panel: the default translation puts the molecule in
  // the space right of it.
  Panel2->setGeometry(0, tb, p, h - tb);
  view_->setGeometry(0, tb, std::max(w, 1), std::max(h - tb, 1));
  // The view is made after the panel and overlaps it, so without this it would lie on top and hide
  // the controls.
  Panel2->raise();
  const int row = std::max(static_cast<int>(20 * scale_), 20);
  const int left = p * 3 / 100, full = p - 2 * left;
  int y = row / 2;
  Label[11]->setGeometry(left, y, full, row);
  y += row;
  // Three equal fields with two gaps: for p = 360, left is 10, full is 340 and third is (340 - 20)
  // / 3 = 106, so the row takes 338.
  const int third = (full - 2 * left) / 3;
  Edit[3]->setGeometry(left, y, third, row);
  Edit[1]->setGeometry(left + third + left, y, third, row);
  Edit[10]->setGeometry(left + 2 * (third + left), y, third, row);
  y += row + row / 2;
  Label[3]->setGeometry(left, y, full - 60, row);
  SpinEdit3->setGeometry(left + full - 55, y, 55, row);
  y += row + row / 3;
  Label[6]->setGeometry(left, y, full - 60, row);
  Edit[2]->setGeometry(left + full - 55, y, 55, row);
  y += row + row / 3;
  Label[4]->setGeometry(left, y, full - 60, row);
  SpinEdit1->setGeometry(left + full - 55, y, 55, row);
  y += row + row / 3;
  Label[10]->setGeometry(left, y, full / 2, row);
  y += row;
  Label[9]->setGeometry(left, y, full, 2 * row);
  y += 2 * row + row / 3;
  Label[5]->setGeometry(left, y, full - 60, row);
  SpinEdit2->setGeometry(left + full - 55, y, 55, row);
  y += row + row / 3;
  Label[2]->setGeometry(left, y, full, row);
  Gauge1->setGeometry(left, y + row, full, row * 2 / 3);
  y += 2 * row;
  // Thirteen rows at the bottom are kept for the sliders, which start 2, 5, 8 and 11 rows below
  // this point. When the window is too low the list keeps three rows and the sliders move down
  // instead.
  const int bars = h - tb - 13 * row;
  const int listHeight = std::max(bars - y, 3 * row);
  ListBox2->setGeometry(left, y, full, listHeight);
  // Shares the top of ListBox2's place. It is created hidden, so the peak list is what normally
  // shows there.
  ListBox4->setGeometry(left, y, full, std::min(listHeight, 6 * row));
  y += listHeight + row * 2;
  const int barLeft = p * 15 / 100, barWidth = p - barLeft - p * 7 / 100;
  for (QScrollBar* s : {ScrollBar2, ScrollBar1, ScrollBar3, ScrollBar7}) {
    s->setGeometry(barLeft, y, barWidth, row * 2 / 3);
    y += row * 3;
  }
  auto place = [&](QLineEdit* e, QScrollBar* s) {
    e->setGeometry(left, s->y() * 99 / 100 - row, barLeft - left, row);
  };
  place(Edit[4], ScrollBar2);
  place(Edit[5], ScrollBar1);
  place(Edit[6], ScrollBar3);
  place(Edit[7], ScrollBar7);
  Label[1]->setGeometry(barLeft, ScrollBar7->y() - 2 * ScrollBar7->height() - row / 2, barWidth, row);
  PaintSliderIcons({Panel2, ScrollBar2, ScrollBar1, ScrollBar3, Image1, Image2, Image3}, kPanelColour);
}

void TNMass::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
}

void TNMass::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Later show events, such as the one after minimizing, must not run FormActivate again, because
  // it drops the loaded spectrum and fragments.
  if (activated_) return;
  activated_ = true;
  FormActivate();
}

// Brings the window to its starting state on first show. The tables are read last, after the
// controls they may disable are set up.
void TNMass::FormActivate() {
  LayOut();
  Edit[2]->setText(QStringLiteral("2"));
  SpectrumLoaded = FragmentsReady = false;
  ListBox2->setEnabled(true);
  ListBox2->clear();
  // Read directly because SpinEdit3Change runs only when the value changes, and it has stood at
  // its first value since creation.
  MatchTolerance = SpinEdit3->value();
  ListBox4->clear();
  for (const char* t : kBondTypes) ListBox4->addItem(QString::fromUtf8(t));
  ToolButton(33)->setEnabled(false);
  Gauge1->setVisible(false);
  setWindowTitle(QString::fromUtf8(kMassCaption));
  SpinEdit1->setValue(2);
  ResetMassView();
  ToolButton(11)->setEnabled(false);
  ScrollBar1->setValue(30);
  ScrollBar2->setValue(100);
  ScrollBar3->setValue(16);
  ScrollBar7->setValue(40);
  XYFrag = {};
  // Called explicitly because a slider that already holds the value given to setValue emits no
  // signal.
  UpdateMassViewScale();
  SpectrumFile = spectrumFolder_ = dataRoot_ + "Data/RoreRuru";
  const std::string temp = aviPath_ + "Temp";
  std::error_code ec;
  // create_directories returns false for a folder that already exists, so existence is tested
  // first and false here means failure. The early return leaves structure input disabled and the
  // tables unread.
  if (!std::filesystem::is_directory(temp, ec) && !std::filesystem::create_directories(temp, ec)) {
    Message("Cannot create " + temp);
    IsotopesReady = false;
    ToolButton(1)->setEnabled(false);
    return;
  }
  Clipboard().Clear();
  LoadIsotopeTable();
  ReadFragListFile();
}

void TNMass::LoadIsotopeTable() {
  // The namespace is needed because the method of the same name hides the free function.
  // PrepareMassMolecule, BuildPeakList and MatchPeaks call their counterparts the same way.
  IsotopeTableRead read = massfrag::LoadIsotopeTable(installRoot_);
  IsotopesReady = read.ok();
  SynMemo3 = std::move(read.table);
  // Without masses nothing can be weighed: the structure input stays off.
  ToolButton(1)->setEnabled(IsotopesReady);
  if (!IsotopesReady) Message(read.message);
}

// A failed read only gives a message. Unlike a missing isotope table it disables nothing, and
// fragmentation then runs with whatever adducts were returned.
void TNMass::ReadFragListFile() {
  const FragListResult list = ReadFragList(installRoot_);
  FragList = list.adducts;
  if (!list.message.empty()) Message(list.message);
}

// Empties the molecule data while the window object still exists. SpectrumFile is left alone
// because RunMassWindow reads it after exec returns.
void TNMass::closeEvent(QCloseEvent* event) {
  Closing = true;
  Clipboard().Clear();
  Labels.pictures.clear();
  ++Labels.generation;
  kit::IModelWindow none;
  kit::FreeMoleculeArrays(Model, none);
  Mass.Free();
  ResetMassView();
  Model.ModelBuilt = false;
  unsetCursor();
  QDialog::closeEvent(event);
}

void TNMass::keyPressEvent(QKeyEvent* event) {
  if (!ToolWindowKey(*this, *event, helpFile_, kMassHelpContext)) QDialog::keyPressEvent(event);
}

// Sees events of the fields, spin boxes, list and label that installed it, before they do;
// returning true stops the event there. Escape is tested first, so it works from any of them.
bool TNMass::eventFilter(QObject* watched, QEvent* event) {
  if (CloseOnEscape(*this, *event)) return true;
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter is taken on release: the dialog's default button never sees it.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QLineEdit*>(watched))
      return true;
  }
  if (event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == Edit[2]) {
        Edit2Enter();
        return true;
      }
      // Fields 4 to 7 belong to the sliders. Fields 1, 3 and 10 have no action on Enter, as their
      // text is read when a cut-out is made.
      for (int k = 4; k <= 7; ++k)
        if (watched == Edit[static_cast<std::size_t>(k)]) {
          EditEnter(k);
          return true;
        }
    }
  }
  // The label is enabled by MatchPeaks and disabled by ForgetComparison, so the search can start
  // only from an existing comparison.
  if (event->type() == QEvent::MouseButtonRelease && watched == Label[10] && Label[10]->isEnabled()) {
    Label10Click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------------------ molecule

void TNMass::ToolButton1Click() {
  ResetMassView();
  ConvertedInput = false;
  const std::optional<std::string> path =
      Messages().OpenFileName(kit::StructureOpenRequest(spectrumFolder_, "mol"));
  if (!path) return;
  OpenStructure(*path);
}

// Reads the file into SynMemo2 and hands over to PrepareMassMolecule. SynMemo2 is replaced only
// after a successful read.
void TNMass::OpenStructure(const std::string& path) {
  BusyCursor busy;
  ResetMassView();
  ConvertedInput = false;
  // The stored name is cut at 255 characters, while the read below still uses the full path.
  MoleculeFile = path.substr(0, 255);
  spectrumFolder_ = SplitPath(path).folder;
  setWindowTitle(QString::fromStdString(kFileCaption + path));
  // Paints at once, since reading and preparing keep the event loop from running.
  repaint();
  StructureRead read = ReadStructureFile(path, SynMemo3);
  if (!read.ok) {
    Message(read.message);
    return;
  }
  ConvertedInput = read.converted;
  MoleculeFile = read.fileName;
  SynMemo2 = std::move(read.text);
  PrepareMassMolecule();
}

// Builds Model and Mass from the structure in SynMemo2 and the isotope table in SynMemo3. Old
// scores are dropped first because they belong to the previous molecule. Returns false with the
// view reset when the preparation fails, and then enables no tools.
bool TNMass::PrepareMassMolecule() {
  ForgetComparison();
  Gauge1->setVisible(false);
  Label[2]->setVisible(false);
  kit::ModelBuildContext ctx;
  ctx.fileName = MoleculeFile;
  ctx.source = MoleculeFile;
  ctx.convertedInput = ConvertedInput;
  ctx.viewScale = Scene.scene.view.Scale;
  PrepareWindow window(*this, [this] { ResetMassView(); });
  bool ok = false;
  {
    // The inner block limits the busy cursor to the preparation itself.
    BusyCursor busy;
    ok = massfrag::PrepareMassMolecule(Model, Mass, SynMemo2, SynMemo3, ctx, window);
  }
  // A save during preparation can change the name in ctx, so it is taken over even if a later step
  // failed.
  if (ctx.saved) MoleculeFile = ctx.fileName.substr(0, 255);
  if (!ok) {
    ResetMassView();
    return false;
  }
  TViewState& v = Scene.scene.view;
  // The centre and radius go into the view before UpdateMassViewScale at the end, because the
  // scale is derived from the radius.
  v.CentreX = Model.CentreX;
  v.CentreY = Model.CentreY;
  v.CentreZ = Model.CentreZ;
  v.MoleculeRadius = Model.MoleculeRadius;
  v.TransX = static_cast<float>(v.DefaultTransX);
  v.TransY = static_cast<float>(v.DefaultTransY);
  SetLabel2(WeightLine(Mass.MolecularWeight));
  EnableMoleculeTools();
  UpdateMassViewScale();
  return true;
}

// Runs after each successful preparation. The label pictures belong to the previous molecule, so
// they are dropped, the generation is raised with them and both label switches go back to off.
void TNMass::EnableMoleculeTools() {
  for (int n : {12, 14, 18, 30, 33, 19}) ToolButton(n)->setEnabled(true);
  for (int n : {27, 35}) {
    ToolButton(n)->setChecked(false);
    ToolButton(n)->setEnabled(true);
  }
  Labels.pictures.clear();
  ++Labels.generation;
  for (QWidget* w : std::initializer_list<QWidget*>{Edit[4], Edit[5], Edit[6], ScrollBar1,
                                                    ScrollBar2, ScrollBar3})
    w->setEnabled(true);
}

// Withdraws everything MatchPeaks switches on. It has to run before a change that makes the scores
// stale, so a failure halfway leaves no old result on display.
void TNMass::ForgetComparison() {
  Label[9]->setVisible(false);
  ToolButton(29)->setEnabled(false);
  Label[10]->setEnabled(false);
  ComparisonReady = false;
}

void TNMass::SetLabel2(const std::string& text) {
  Label[2]->setText(QString::fromStdString(text));
  Label[2]->setVisible(true);
}

// Marks each atom as part of the fragment, which the view draws opaque. The spin box is not
// touched, so callers set it to 0 themselves.
void TNMass::ShowWholeMolecule(int decimals) {
  std::fill(Mass.FragmentAtom.begin(), Mass.FragmentAtom.end(), std::uint8_t{1});
  Redraw();
  if (Model.AtomCount > 0) SetLabel2("Molecular weight: " + kit::FixedText(Mass.MolecularWeight, decimals));
}

// ------------------------------------------------------------------------------ fragments

void TNMass::CleavageSwitchClick() { ReleaseToolButton36(); ToolButton(36)->setEnabled(false); }

void TNMass::ReleaseToolButton36() {
  // setChecked does not emit clicked, so ToolButton36Click will not run and the scene's flag has
  // to be cleared here as well.
  ToolButton(36)->setChecked(false);
  Scene.showCleavable = false;
}

void TNMass::ToolButton36Click() {
  Scene.showCleavable = ToolButton(36)->isChecked();
  {
    // The signal is blocked and the handler then called by hand, so it runs exactly once: an
    // unblocked change would run it twice, and a value already at 0 would not run it by itself.
    const QSignalBlocker block(SpinEdit2);
    SpinEdit2->setValue(0);
  }
  SpinEdit2Change();
}

// Cuts the molecule as the switches allow and stores the fragments in XYFrag. The result is built
// in a local table and moved over only when complete, so an aborted run keeps the earlier
// fragments. With a spectrum loaded the peaks are then listed and matched anew.
void TNMass::ToolButton12Click() {
  BusyCursor busy;
  // Remembered before hiding, so the scores can come back at the end or after an aborted run.
  const bool scoresShown = Label[9]->isVisible();
  Label[9]->setVisible(false);
  Label[2]->setText(QStringLiteral("Progress"));
  for (QWidget* w : std::initializer_list<QWidget*>{Label[2], Label[5], SpinEdit2}) w->setVisible(false);
  Gauge1->setVisible(true);
  Label[2]->setVisible(true);
  CleavageSwitches sw;
  sw.aromatic = ToolButton(13)->isChecked();
  sw.doubleBonds = ToolButton(26)->isChecked();
  sw.hydrogen = ToolButton(15)->isChecked();
  sw.ring3 = ToolButton(22)->isChecked();
  sw.ring4 = ToolButton(23)->isChecked();
  sw.ring5 = ToolButton(24)->isChecked();
  sw.ring6 = ToolButton(25)->isChecked();
  // The gauge's colour tells the stage: yellow while enumerating, blue while cutting, red while
  // removing repeats.
  FragmentStage shown = FragmentStage::Enumerate;
  bool first = true;
  auto progress = [&](FragmentStage stage, long long at, long long total) {
    // `first` forces the colour to be set on the first report, which may have the same stage as
    // the starting value of `shown`.
    if (first || stage != shown) {
      first = false;
      shown = stage;
      const char* colour = stage == FragmentStage::Enumerate ? "yellow"
                           : stage == FragmentStage::Combine ? "blue"
                                                             : "red";
      Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }").arg(colour));
    }
    // Limits the repainting to about a hundred updates per stage: a total of 5000 gives a step of
    // 50. Totals below 100 would give 0, and the modulo below needs at least 1.
    const long long step = std::max(total / 100, 1LL);
    if (at % step != 0 && at != total) return;
    Gauge1->setRange(0, 1000);
    // Thousandths of the total: 1250 of 5000 sets 250. The test avoids a division by zero in an
    // empty stage.
    Gauge1->setValue(total > 0 ? static_cast<int>(at * 1000 / total) : 0);
    // Lets the gauge repaint during the long call. User input is held back, or a click could start
    // another action while fragments are being made.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  FragmentTable table;
  try {
    table = GenerateFragments(SynMemo2, SynMemo3, sw, SpinEdit1->value(), FragList, progress);
  } catch (const std::exception& e) {
    // The assignment did not take place, so the table is still the empty one, and the exception
    // text is shown with the other messages.
    table.messages.push_back(e.what());
  }
  for (const std::string& m : table.messages) Message(m);
  if (!table.completed) {
    Gauge1->setVisible(false);
    SetLabel2(WeightLine(Mass.MolecularWeight));
    if (scoresShown && ComparisonReady) Label[9]->setVisible(true);
    return;
  }
  // The generator reports the number it actually used, which may differ from the one asked for.
  SpinEdit1->setValue(table.spinEdit1);
  XYFrag = std::move(table);
  Mass.CleavableBond = XYFrag.cleavableBond;
  // Bonds are numbered from 1, so the vector needs more entries than there are bonds: 3 bonds give
  // size 5, with indexes 0 to 4.
  Mass.CleavableBond.resize(static_cast<std::size_t>(std::max(Model.BondCount, 0)) + 2, 0);
  Label[2]->setVisible(true);
  Label[5]->setVisible(true);
  {
    const QSignalBlocker block(SpinEdit2);
    // Value v means rows[v - 1] and 0 the whole molecule, so the number of rows is itself the
    // highest valid value.
    SpinEdit2->setMaximum(std::max(static_cast<int>(XYFrag.rows.size()), 0));
    SpinEdit2->setValue(0);
  }
  SpinEdit2->setVisible(true);
  Gauge1->setVisible(false);
  ShowWholeMolecule(4);
  ListBox2->setEnabled(true);
  FragmentsReady = true;
  if (SpectrumLoaded) {
    BuildPeakList();
    MatchPeaks();
  }
  if (scoresShown) Label[9]->setVisible(true);
  // Enabled only here, where CleavableBond matches the switches; CleavageSwitchClick disables it
  // as soon as one of them changes.
  ToolButton(36)->setEnabled(true);
}

// ------------------------------------------------------------------------------ spectra

std::optional<double> TNMass::Threshold() const {
  // An empty field is allowed and means no threshold. Other text must be a number, and handlers
  // such as Edit2Enter catch the ConversionError.
  const std::string t = Cleaned(Edit[2]);
  if (t.empty()) return std::nullopt;
  return TextToFloat(t);
}

// MatchPeaks writes this file and ToolButton29Click plots it, so both take the path from here.
std::string TNMass::MassEquivalencePath() const {
  return dataRoot_ + "Data/" + spectraName_ + "/" + kMassEquivalenceFile;
}

// Asks for a spectrum and fills StringGrid1, MaldiMode and the tolerance. Returns false when the
// dialog is cancelled or the file cannot be read, and the grid then keeps its earlier content.
bool TNMass::OpenSpectrum() {
  FileDialogRequest r;
  r.title = "Mass Data";
  r.initialDir = spectrumFolder_;
  r.filter = "Zuba Data (*.plt)|*.plt|HP SPECTAB (*.csv)|*.csv";
  r.defaultExt = "plt";
  const std::optional<std::string> path = Messages().OpenFileName(r);
  if (!path) return false;
  BusyCursor busy;
  SpectrumFile = path->substr(0, 255);
  spectrumFolder_ = SplitPath(*path).folder;
  setWindowTitle(QString::fromStdString(kFileCaption + *path));
  const SpectrumRead read = ReadSpectrum(*path);
  if (!read.ok) return false;
  StringGrid1 = read.grid;
  MaldiMode = read.maldiMode;
  {
    const QSignalBlocker block(SpinEdit3);
    // The maximum goes first because setValue clamps: a tolerance of 800 would otherwise be cut to
    // 500. With the signal blocked no matching starts halfway through loading, so MatchTolerance
    // is assigned by hand below.
    SpinEdit3->setMaximum(std::max(500, read.matchTolerance));
    SpinEdit3->setValue(read.matchTolerance);
  }
  MatchTolerance = read.matchTolerance;
  if (!PublishSpectrum(dataRoot_, read)) Message("Cannot create file " + read.spectrumFile);
  SpectrumFile = read.spectrumFile.substr(0, 255);
  return true;
}

void TNMass::ToolButton7Click() {
  BusyCursor busy;
  ReleaseToolButton36();
  if (Model.AtomCount > 0) {
    {
      const QSignalBlocker block(SpinEdit2);
      SpinEdit2->setValue(0);
    }
    ShowWholeMolecule(4);
  }
  ClipboardImportOn = false;
  ForgetComparison();
  ToolButton(11)->setEnabled(false);
  try {
    // A cancelled dialog leaves SpectrumLoaded as it was. An earlier spectrum is then listed and
    // matched again, which restores the comparison forgotten above.
    if (OpenSpectrum()) SpectrumLoaded = true;
    if (SpectrumLoaded) {
      StringGrid2 = WorkingSpectrum(StringGrid1);
      BuildPeakList();
      if (FragmentsReady) MatchPeaks();
    }
  } catch (const ConversionError& e) {
    Message(e.what());
  }
  ClipboardImportOn = true;
}

// Lists the peaks of StringGrid2 at the current threshold. It is run again before each new match,
// because MatchPeaks replaces the lines of ListBox2 with its own.
void TNMass::BuildPeakList() {
  const PeakList list = massfrag::BuildPeakList(StringGrid2, Threshold());
  ListBox3 = list.listBox3;
  ListBox2->clear();
  for (const std::string& l : list.listBox2) ListBox2->addItem(QString::fromStdString(l));
  // An empty threshold leaves the plot button as it is rather than disabling it.
  if (Threshold()) ToolButton(11)->setEnabled(true);
  const QSignalBlocker block(SpinEdit2);
  SpinEdit2->setValue(0);
}

// Compares the listed peaks with XYFrag, shows the scores and writes the file for the comparison
// plot. With fewer than two lines it returns early and leaves the comparison switched off or on as
// it was.
void TNMass::MatchPeaks() {
  if (ListBox2->count() < 2) return;
  ClipboardImportOn = false;
  // The line count is an input, so it is taken here, before the list is cleared.
  const MatchResult m = massfrag::MatchPeaks(StringGrid2, static_cast<std::size_t>(ListBox2->count()),
                                             XYFrag, MatchTolerance, MaldiMode);
  ListBox2->clear();
  for (const std::string& l : m.listBox2) ListBox2->addItem(QString::fromStdString(l));
  if (!WriteMassEquivalence(MassEquivalencePath(), StringGrid1, m.listBox2, Threshold()))
    Message("Cannot create file " + MassEquivalencePath());
  // Kept for Label10Click, whose search reads it after each trial.
  lastIntensitySimilarity_ = m.intensitySimilarity;
  Label[9]->setText(QString::fromStdString(m.scoresText));
  Label[9]->setVisible(true);
  ToolButton(29)->setEnabled(true);
  Label[10]->setEnabled(true);
  ComparisonReady = true;
  ClipboardImportOn = true;
}

void TNMass::Edit2Enter() {
  ForgetComparison();
  if (!SpectrumLoaded || !FragmentsReady) return;
  try {
    BuildPeakList();
    MatchPeaks();
  } catch (const ConversionError& e) {
    Message(e.what());
  }
}

// Looks for the threshold with the best intensity similarity. Each trial goes through the ordinary
// path of field, peak list and match, so the window shows the same as if the number had been
// typed.
void TNMass::Label10Click() {
  ReleaseToolButton36();
  if (!SpectrumLoaded || !FragmentsReady) return;
  BusyCursor busy;
  try {
    if (ListBox2->count() >= 2) {
      auto run = [this](int t) {
        Edit[2]->setText(QString::number(t));
        BuildPeakList();
        MatchPeaks();
      };
      const int best = BestThreshold([&](int t) {
        run(t);
        return lastIntensitySimilarity_;
      });
      // The last threshold tried need not be the best one, so the best is run once more to leave
      // its list, scores and file in place.
      run(best);
    }
  } catch (const ConversionError& e) {
    Message(e.what());
  }
  {
    const QSignalBlocker block(SpinEdit2);
    SpinEdit2->setValue(0);
  }
  ShowWholeMolecule(4);
}

// Shows the fragment for a clicked peak. The list line is also the row in StringGrid2: a positive
// whole number in column 5 names the fragment directly, otherwise the nearest one is found from
// the m/z in the line's text.
void TNMass::ListBox2Click(int line) {
  ReleaseToolButton36();
  int row = 0;
  const std::string fragment =
      line >= 0 && line < StringGrid2.RowCount() && StringGrid2.ColCount() > 5 ? StringGrid2.Cell(5, line) : "";
  if (const auto f = TryTextToInt(StripBlanks(fragment)); f && *f > 0) {
    row = *f;
  } else if (QListWidgetItem* item = ListBox2->item(line)) {
    const std::string text = item->text().toStdString();
    const std::size_t paren = text.find(" (");
    // The number after the line's lead ("   " or "-----").
    const std::string head = text.substr(0, paren);
    // Skips blanks and dashes: "-----59.05 (12)" gives the head "-----59.05", then digits = 5 and
    // "59.05". A head with nothing else gives an empty text, no number and so row 0.
    const std::size_t digits = head.find_first_not_of(" -");
    if (const auto mz = TryTextToFloat(StripBlanks(digits == std::string::npos ? "" : head.substr(digits))))
      row = NearestFragmentRow(XYFrag, *mz);
  }
  const QSignalBlocker block(SpinEdit2);
  SpinEdit2->setValue(std::clamp(row, SpinEdit2->minimum(), SpinEdit2->maximum()));
  SpinEdit2Change();
}

// Turns the chosen row into atom marks and the text in Label[2]. A value outside 1 to the number
// of rows marks the whole molecule.
void TNMass::SpinEdit2Change() {
  if (Model.AtomCount <= 0) return;
  const int v = SpinEdit2->value();
  const int last = static_cast<int>(XYFrag.rows.size());
  if (v < 1 || v > last) {
    std::fill(Mass.FragmentAtom.begin(), Mass.FragmentAtom.end(), std::uint8_t{1});
  } else {
    const std::string& members = XYFrag.rows[static_cast<std::size_t>(v - 1)].members;
    // Atom i is character i - 1 of the row's members: "110" puts atoms 1 and 2 in the fragment and
    // leaves atom 3 out. Atoms past the end of the text count as outside.
    for (int i = 1; i <= Model.AtomCount && static_cast<std::size_t>(i) < Mass.FragmentAtom.size(); ++i)
      Mass.FragmentAtom[static_cast<std::size_t>(i)] =
          static_cast<std::size_t>(i - 1) < members.size() && members[static_cast<std::size_t>(i - 1)] == '1';
  }
  FragmentTable shown = XYFrag;
  // The weight is put into a copy so that the text can be made even before any fragmentation, when
  // XYFrag is empty.
  shown.molecularWeight = Mass.MolecularWeight;
  SetLabel2(FragmentLine(shown, v));
  Redraw();
}

// A new tolerance changes the matches but not the peaks. The list is still rebuilt, since it may
// hold the lines of the last match.
void TNMass::SpinEdit3Change() {
  MatchTolerance = SpinEdit3->value();
  if (!SpectrumLoaded) return;
  try {
    BuildPeakList();
    if (FragmentsReady) MatchPeaks();
  } catch (const ConversionError& e) {
    Message(e.what());
  }
}

// Hands a file to the plot function and returns when it does. Without such a function nothing
// happens and PlotRow keeps its value.
void TNMass::RunPlot(const std::string& file) {
  if (!plot_) return;
  ClipboardImportOn = false;
  ShortString result, help(helpFile_), root(dataRoot_), shown(file), results(resultsName_),
      presentation(presentationName_);
  plot_(result, help, root, shown, results, presentation, PlotRow, PlotCol, 0,
        printAllowed_ ? 1 : 0);
  ClipboardImportOn = true;
}

void TNMass::ToolButton11Click() {
  ReleaseToolButton36();
  RunPlot(SpectrumFile);
}

// Plots the comparison, then selects the list line and the fragment nearest to the peak picked in
// the plot. When no peak was picked or no line fits, the selection is cleared.
void TNMass::ToolButton29Click() {
  BusyCursor busy;
  Label[2]->clear();
  {
    const QSignalBlocker block(SpinEdit2);
    SpinEdit2->setValue(0);
  }
  ReleaseToolButton36();
  // Cleared beforehand so that a plot closed without a pick, or no plot at all, does not reuse the
  // previous point.
  PlotRow = 0;
  RunPlot(MassEquivalencePath());
  // Row 0 (no point picked), a row past the spectrum or a cell that is no number names no peak.
  std::optional<double> m;
  if (PlotRow >= 1 && PlotRow < StringGrid2.RowCount())
    m = TryTextToFloat(StripBlanks(StringGrid2.Cell(1, PlotRow)));
  std::vector<std::string> lines;
  for (int i = 0; i < ListBox2->count(); ++i) lines.push_back(ListBox2->item(i)->text().toStdString());
  double lineMz = 0;
  const std::optional<std::size_t> line = m ? NearestListLine(lines, *m, &lineMz) : std::nullopt;
  if (!m || !line) {
    ListBox2->clearSelection();
    ListBox2->setCurrentRow(-1);
    if (m) {
      const QSignalBlocker block(SpinEdit2);
      SpinEdit2->setValue(std::clamp(NearestFragmentRow(XYFrag, *m, MaldiMode), 0, SpinEdit2->maximum()));
      SpinEdit2Change();
    }
    // Must follow SpinEdit2Change, which writes its own text into the same label.
    SetLabel2("Not a fragment");
    return;
  }
  {
    const QSignalBlocker block(SpinEdit2);
    SpinEdit2->setValue(std::clamp(NearestFragmentRow(XYFrag, *m, MaldiMode), 0, SpinEdit2->maximum()));
  }
  SpinEdit2Change();
  // The distance is compared in thousandths: a line at 59.050 and a peak at 59.057 differ by 7, so
  // a tolerance of 5 adds the mark. The label already holds the text from SpinEdit2Change.
  if (std::fabs(lineMz - *m) * 1000 > MatchTolerance) SetLabel2(Label[2]->text().toStdString() + " <>");
  ListBox2->setCurrentRow(static_cast<int>(*line));
  ListBox2->setFocus();
}

void TNMass::ToolButton41Click() {
  // Switched off before clearing, because both the clearing and the user's copy raise the
  // clipboard's change handler. Each return below switches it on again.
  ClipboardImportOn = false;
  Clipboard().Clear();
  if (Messages().Show(MsgIcon::Information, "Copy MALDI Spectrum to Clipboard", MsgButtons::OkCancel,
                      kMassCaption) != MsgAnswer::Ok) {
    ClipboardImportOn = true;
    return;
  }
  const std::string text = Clipboard().HasText() ? Clipboard().Text() : std::string();
  TDataMatrix grid;
  // The text is read into a local grid, so an empty clipboard or unreadable text leaves
  // StringGrid1 unchanged.
  const std::string error = Clipboard().HasText() ? ReadMaldiText(text, grid) : kClipboardEmpty;
  if (!error.empty()) {
    Message(error);
    ClipboardImportOn = true;
    return;
  }
  StringGrid1 = grid;
  FileDialogRequest r;
  r.title = "Saving MALDI";
  r.filter = "Zelvix Data (*.plt)|*.plt";
  r.defaultExt = "plt";
  r.initialDir = spectrumFolder_;
  r.fileName = MoleculeFile.empty() ? std::string("*.plt") : MoleculeFile;
  // A cancelled save writes nothing, so no stored file is overwritten.
  if (const std::optional<std::string> name = Messages().SaveFileName(r)) {
    BusyCursor busy;
    SpectrumFile = MaldiFileName(*name).substr(0, 255);
    WriteExchange(dataRoot_, SpectrumFile, StringGrid1);
    if (!WriteSpectrumFile(SpectrumFile, StringGrid1)) Message("Cannot create file " + SpectrumFile);
  }
  ClipboardImportOn = true;
}

void TNMass::ToolButton4Click() {
  ClipboardImportOn = false;
  FileDialogRequest r;
  r.title = "Filter Scrap fro spectrum";
  r.initialDir = spectrumFolder_;
  r.fileName = "*.plt";
  r.filter = "Zuba Data (*.plt)|*.plt";
  r.defaultExt = "plt";
  const std::optional<std::string> path = Messages().OpenFileName(r);
  if (!path) {
    ClipboardImportOn = true;
    return;
  }
  BusyCursor busy;
  CutOutFile = path->substr(0, 255);
  spectrumFolder_ = SplitPath(*path).folder;
  setWindowTitle(QString::fromStdString(kFileCaption + *path));
  bool read = false;
  // Compared in upper case, so ".plt" and ".Plt" are accepted alike; another extension leaves
  // `read` false and nothing is cut.
  if (Upper(SplitPath(*path).extension) == ".PLT") {
    int cols = 0, rows = 0;
    read = ReadDataFile(*path, cols, rows, StringGrid3, StringGrid2);
  }
  if (read && StringGrid3.ColCount() >= 3) {
    try {
      const CutOut c = CutOutSpectrum(StringGrid3, TextToFloat(Cleaned(Edit[3])),
                                      TextToFloat(Cleaned(Edit[1])), TextToInt(Cleaned(Edit[10])));
      // Corrected before the suggested file name is made from the same field, so the name carries
      // 5 too.
      if (c.percentReset) Edit[10]->setText(QStringLiteral("5"));
      FileDialogRequest s;
      s.title = "Saving Filtered Data";
      s.filter = "Zelvix Data (*.plt)|*.plt";
      s.defaultExt = "plt";
      s.initialDir = spectrumFolder_;
      s.fileName = CutOutFileName(CutOutFile, Cleaned(Edit[3]), Cleaned(Edit[1]), Cleaned(Edit[10]));
      if (const std::optional<std::string> name = Messages().SaveFileName(s)) {
        CutOutFile = WithPltExtension(*name).substr(0, 255);
        WriteExchange(dataRoot_, CutOutFile, StringGrid3);
        if (!WriteSpectrumFile(CutOutFile, StringGrid3)) Message("Cannot create file " + CutOutFile);
      }
    } catch (const ConversionError& e) {
      Message(e.what());
    }
  }
  ClipboardImportOn = true;
}

// Runs the window modally and returns its spectrum file. The name is copied out before the window
// is destroyed on return.
std::string RunMassWindow(const TNMassArgs& args) {
  auto window = std::make_unique<TNMass>(args);
  window->setWindowState(Qt::WindowMaximized);
  window->exec();
  return window->SpectrumFile;
}

}  // namespace zx::massfrag
