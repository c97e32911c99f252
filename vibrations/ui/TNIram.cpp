/*
 * Runs the modal window that opens a molecule, computes its symmetry and normal modes and animates
 * one mode. The tool buttons and spin boxes change State, View and the timers, and the core
 * functions report back through the window, which is passed to them as *this. Painting reads
 * State, View and the buttons afresh for each frame, so a handler changes them and then asks for a
 * redraw. Opening a file comes first, then the calculation, which enables the animation and
 * symmetry buttons. Timer ticks step the coordinates in State, so the timers are stopped before a
 * molecule is replaced or freed.
 */
#include "vibrationsui/TNIram.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "datafiles/Paths.h"
#include "platform/Errors.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/qt/GLSurface.h"
#include "platform/qt/QtPlatform.h"
#include "vibrations/ModeAnalysis.h"
#include "vibrations/ModeDisplay.h"
#include "vibrations/PointGroup.h"
#include "viewercommon/GLView.h"
#include "viewercommon/SliderIcons.h"
#include "viewercommon/ToolGlyph.h"
#include "viewercommon/ToolWindow.h"
#include "viewerkit/PixelFormat.h"

namespace zx::vibrations {

namespace {

// Packed with red in the lowest byte: 170 + 238 x 256 = 61098.
constexpr std::uint32_t kPanelColour = 61098;  // red 170, green 238, blue 0
constexpr int kPanelWidth = 289;

// The tool bar, left to right.
const ToolButtonDef kButtons[] = {
    {1, "Open", "Načtení dat", false},
    {28, "Rot", "Rotace molekuly myší", true},
    {32, "Mv", "Posun molekuly myší", true},
    {19, "Ctr", "Přepočítat těžiště", false},
    {31, "Axes", "Zobrazit osy", true},
    {2, "Calc", "Výpočet parametrů vibrace", false},
    {3, "Anim", "Spuštění animace", true},
    {24, "Sym", "Prvky symetrie a grupa symetrie", true},
    {7, "B/W", "Černé/bílé pozadí", true},
    {39, "Fog", "Mlha", true},
    {4, "", nullptr, false},
    {6, "Orth", "Přímý/Perspektivní pohled ", true},
};

// The mode labels: number, caption ("" for a value label).
struct LabelDef {
  int number;
  const char* caption;
};
// The number is both the object name's suffix and the index into labels_, so it must be unique and
// fit that array.
const LabelDef kModeLabels[] = {
    {3, "Mode"},           {1, "Speed"},        {11, "Representation"}, {4, ""},
    {12, "Translation"},   {6, ""},             {14, "Rotation"},       {7, ""},
    {15, "Vibration IR"},  {9, ""},             {16, "Vibration Ra"},   {10, ""},
    {39, "Wavenumber"},    {17, ""},            {40, ""},
};
// Every mode label that ResetViewer and the stop hide.
constexpr int kModeLabelNumbers[] = {1, 3, 4, 6, 7, 9, 10, 11, 12, 14, 15, 16, 17, 39, 40};

}  // namespace

TNIram::TNIram(const TNOkoArgs& args, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("NIram"));
  winVersionCode_ = args.winVersionCode;
  helpFile_ = args.helpFile;
  moleculeFolder_ = args.moleculeFolder;
  State.Paths.RootPath = args.dataRoot;
  State.Paths.InstallPath = args.installRoot;
  State.Paths.ResultsFolder = args.resultsFolder;
  openFolder_ = args.dataRoot + "Data/" + args.moleculeFolder + "/";
  // Sizes are given for a screen 600 high: a height of 900 gives 1.5 and a window of 1200 x 840.
  scale_ = PrimaryScreenHeight() / 600.0;
  if (const QScreen* s = QGuiApplication::primaryScreen()) screenWidth_ = s->geometry().width();
  SetApplicationHelpFile(helpFile_);
  setWindowTitle(QString::fromUtf8(kWindowCaption));
  setProperty("helpContext", kIramHelpContext);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  // Must precede FormCreate, which sets the format of glView_ and the state of buttons 28 and 32.
  MakeControls();
  FormCreate();
  resize(static_cast<int>(800 * scale_), static_cast<int>(560 * scale_));
}

// Also covers a window destroyed without a close event; after a close, glReady_ is already false
// here.
TNIram::~TNIram() { ReleaseViewGL(glView_, glReady_, renderer_, drawing_); }

QToolButton* TNIram::ToolButton(int number) const {
  return number >= 0 && number < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(number)]
                                                                   : nullptr;
}

// A number without a button reads as not pressed.
bool TNIram::Down(int number) const {
  const QToolButton* b = ToolButton(number);
  return b && b->isChecked();
}

QWidget* TNIram::glView() const { return glView_; }

QImage TNIram::GrabScene() { return glView_->grabFramebuffer(); }

void TNIram::MakeControls() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setIconSize(QSize(24, 24));
  AddToolButtons(ToolBar1, kButtons, buttons_);
  HideToolButton(ToolBar1, ToolButton(4));
  // Connects to clicked, which a setChecked call in the code does not emit; handlers that change a
  // button themselves therefore call its click method directly.
  auto on = [this](int n, auto f) { connect(ToolButton(n), &QToolButton::clicked, this, f); };
  on(1, [this] { ToolButton1Click(); });
  on(2, [this] { ToolButton2Click(); });
  on(3, [this] { ToolButton3Click(); });
  on(24, [this] { ToolButton24Click(); });
  on(6, [this] { ToolButton6Click(); });
  on(31, [this] { Redraw(); });
  for (int n : {7, 39})
    on(n, [this] {
      Redraw();
      if (glView_) glView_->update();
    });
  PairMouseModeButtons(ToolButton(28), ToolButton(32));

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAutoFillBackground(true);
  const SizeSliders sizes = AddSizeSliders(Panel1, this, [this] { RescaleFromScrollBars(); }, true);
  ScrollBar2 = sizes.scale;
  ScrollBar1 = sizes.atom;
  ScrollBar3 = sizes.bond;
  ScrollBar2->setProperty("helpContext", kIramSizeBarHelpContext);
  Image1 = new QLabel(Panel1);
  Image2 = new QLabel(Panel1);
  Image3 = new QLabel(Panel1);

  rows_ = std::make_unique<analysis::TSymmetryRows>(
      Panel1, kIramSymmetryHelpContext, [this](int) { Redraw(); },
      [this](int) { Redraw(); });
  // The filter goes on the row controls, and on the line edit inside each spin box because that
  // child receives the keys itself. Without it Escape would not reach CloseOnEscape while one of
  // them has the focus.
  for (int row = 1; row <= analysis::kPanelRows; ++row) {
    for (QWidget* w : {static_cast<QWidget*>(rows_->CountEdit(row)), static_cast<QWidget*>(rows_->DrawBox(row)),
                       static_cast<QWidget*>(rows_->IndexSpin(row))})
      if (w) w->installEventFilter(this);
    if (QSpinBox* s = rows_->IndexSpin(row))
      if (QLineEdit* e = s->findChild<QLineEdit*>()) e->installEventFilter(this);
  }
  MakeModePanel();
  Panel4 = new QWidget(this);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel4->setAutoFillBackground(true);
  Panel4->setVisible(false);
  ProgressBar1 = new QProgressBar(Panel4);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));

  GLViewHandlers h = FormViewHandlers(this, &TNIram::GLInitialized, &TNIram::PaintGL);
  glView_ = new TGLView(this, std::move(h));
  glView_->setObjectName(QStringLiteral("GLView"));
  glView_->setMouseTracking(true);

  // Starting intervals in milliseconds; SpinEdit14Change replaces them as soon as a speed of 1 or
  // more is applied.
  Timer2.setInterval(60);
  connect(&Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
  QTimer* rotation[] = {&TimerXY, &TimerXZ, &TimerYZ};
  for (int k = 0; k < 3; ++k) {
    rotation[k]->setInterval(6);
    // Passes 1, 2 or 3 for XY, XZ and YZ, the same numbering that ChooseTimer uses to start them.
    connect(rotation[k], &QTimer::timeout, this, [this, k] { RotationTimer(k + 1); });
  }
}

void TNIram::MakeModePanel() {
  for (const LabelDef& d : kModeLabels) {
    auto* l = new QLabel(QString::fromUtf8(d.caption), Panel1);
    l->setObjectName(QStringLiteral("Label%1").arg(d.number));
    l->setVisible(false);
    labels_[static_cast<std::size_t>(d.number)] = l;
  }
  // Label 4 serves as the font template, so the loop above must have created it.
  QFont bold = labels_[4]->font();
  bold.setBold(true);
  for (int n : {4, 6, 7, 9, 10, 17, 40}) labels_[static_cast<std::size_t>(n)]->setFont(bold);
  auto spin = [this](const char* name, int min, int max, const char* hint) {
    auto* s = new QSpinBox(Panel1);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    s->setToolTip(QString::fromUtf8(hint));
    s->setVisible(false);
    s->installEventFilter(this);
    if (QLineEdit* e = s->findChild<QLineEdit*>()) e->installEventFilter(this);
    return s;
  };
  SpinEdit15 = spin("SpinEdit15", 1, 100, "Číslo módu");
  SpinEdit14 = spin("SpinEdit14", 0, 10, "Rychlost animace");
  // Connected after the ranges are set: raising the minimum of SpinEdit15 to 1 moves its value
  // from 0, and the handler would otherwise run while the window is still being built.
  connect(SpinEdit15, &QSpinBox::valueChanged, this, [this] { SpinEdit15Change(); });
  connect(SpinEdit14, &QSpinBox::valueChanged, this, [this] { SpinEdit14Change(); });
}

// Places everything from the current client size, so it can run again at each resize. It needs all
// controls to exist.
void TNIram::LayOut() {
  const int w = width(), h = height();
  const int tb = ToolBar1->sizeHint().height();
  // The bar is at least 18000 / screen height pixels high, for example 20 on a screen of 900, and
  // taller when its size hint asks for more.
  ToolBar1->setGeometry(0, 0, w, std::max(tb, static_cast<int>(std::lround(18000.0 / PrimaryScreenHeight()))));
  const int top = ToolBar1->height();
  // A third of the width, held between 200 and kPanelWidth: a window of 750 gives 250, one of 480
  // gives 200 and one of 1200 gives 289.
  const int p = std::min(kPanelWidth, std::max(w / 3, 200));
  Panel1->setGeometry(0, top, p, h - top);
  // The view fills the client area below the tool bar, as the scene's shift to the right
  // expects; the panel lies over its left part.
  glView_->setGeometry(0, top, std::max(w, 1), std::max(h - top, 1));
  // The view spans the full width, so without this it could cover the panel.
  Panel1->raise();
  // The mode panel below the element rows.
  int y = 20 + 25 * analysis::kPanelRows + 8;
  const int col = p * 45 / 100;
  SpinEdit15->setGeometry(col, y, 60, 22);
  labels_[3]->setGeometry(8, y, col - 12, 22);
  y += 26;
  SpinEdit14->setGeometry(col, y, 60, 22);
  labels_[1]->setGeometry(8, y, col - 12, 22);
  y += 28;
  const std::pair<int, int> pairs[] = {{11, 4}, {12, 6}, {14, 7}, {15, 9}, {16, 10}, {39, 17}};
  for (const auto& [caption, value] : pairs) {
    labels_[static_cast<std::size_t>(caption)]->setGeometry(8, y, col - 12, 20);
    labels_[static_cast<std::size_t>(value)]->setGeometry(col, y, p - col - 4, 20);
    y += 20;
  }
  labels_[40]->setGeometry(8, y, p - 12, 20);
  // The three scroll bars at the bottom, each with its pictogram above it.
  const int left = p * 7 / 100, barWidth = p - 2 * left;
  const int row = 16;
  // Each bar takes a step of 48 pixels. With 800 below the tool bar the first lies at 800 - 144 +
  // 16 = 672 and the others at 720 and 768. In a low window they start 40 below the last label row
  // instead, so they do not overlap the texts.
  int by = std::max(h - top - 3 * (row * 3) + row, y + 40);
  for (QScrollBar* s : {ScrollBar2, ScrollBar1, ScrollBar3}) {
    s->setGeometry(left, by, barWidth, row);
    by += row * 3;
  }
  // The progress panel at the top of the bond bar, centred right of the panel.
  const int pw = std::max(std::min(screenWidth_ - p * 3 / 2, w - p - 20), 100);
  // Screen and window 1920 wide with a panel of 289 give a width of 1920 - 433 = 1487 and a left
  // edge of 289 + 72 = 361.
  Panel4->setGeometry(p + (w - p - pw) / 2, top + ScrollBar3->y(), pw, row + 8);
  ProgressBar1->setGeometry(4, 4, pw - 8, row);
  // Comes last because the pictograms belong to the bars that have just been moved.
  PaintPanelIcons();
}

void TNIram::PaintPanelIcons() {
  PaintSliderIcons({Panel1, ScrollBar2, ScrollBar1, ScrollBar3, Image1, Image2, Image3}, kPanelColour);
}

void TNIram::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
}

// ------------------------------------------------------------------------------ life cycle

void TNIram::FormCreate() {
  pixelFormatFound_ = false;
  const kit::PixelFormatRequest request = kit::MakePixelFormatRequest(winVersionCode_, true, false, true);
  // When no format is usable the flag stays false, and CreateVibrationContext passes that on to
  // the set-up check.
  if (kit::PixelFormatUsable(request)) {
    pixelFormatFound_ = true;
    // The surface format only takes effect if it is set before the view is shown and makes its
    // context.
    glView_->setFormat(CompatibilitySurfaceFormat((request.flags & kit::kPfdDoubleBuffer) != 0,
                                                  request.depthBits, request.stencilBits));
  }
  ToolButton(28)->setChecked(true);
  ToolButton(32)->setChecked(false);
  ToolButton(28)->setEnabled(true);
  ToolButton(32)->setEnabled(true);
}

void TNIram::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Show events come again, for instance when a hidden window is shown once more; a second
  // FormActivate would reset the viewer and drop the open molecule.
  if (activated_) return;
  activated_ = true;
  FormActivate();
}

void TNIram::FormActivate() {
  for (QScrollBar* s : {ScrollBar1, ScrollBar2, ScrollBar3}) s->setEnabled(false);
  LayOut();
  CreateVibrationContext();
  setWindowTitle(QString::fromUtf8(kWindowCaption));
  // The table is read once here, before a molecule can be opened.
  State.Table = kit::ElementTable::Load(State.Paths.InstallPath + "PeriodicTable.txt", kit::TableForm::Unchanged);
  ResetViewer();
  for (QScrollBar* s : {ScrollBar1, ScrollBar2, ScrollBar3}) s->setEnabled(false);
  // Set after ResetViewer, so that the reset cannot replace this starting value.
  State.Scale.BondDiameterFactor = 2.0f;
}

// Callers may be inside a show event or the view's initialisation, so the close is queued and runs
// once control is back in the event loop. The flag is set before the message so that a second
// failure is not reported.
void TNIram::CloseAfterSetupError(const char* message) {
  setupFailed_ = true;
  ShowError(message);
  QTimer::singleShot(0, this, [this] { close(); });
}

void TNIram::CreateVibrationContext() {
  if (setupFailed_) return;
  // The view's context is made when the view is first shown; GLInitialized sets its state.
  const char* problem = nullptr;
  const GLViewSetup setup = CheckGLViewSetup(*glView_, pixelFormatFound_, problem);
  if (setup == GLViewSetup::Failed) CloseAfterSetupError(problem);
  // A result that is neither Failed nor Ready also ends here, without a message.
  if (setup != GLViewSetup::Ready) return;
  glView_->doneCurrent();
  raise();
  activateWindow();
  glView_->setFocus();
}

void TNIram::GLInitialized() {
  QOpenGLContext* ctx = glView_->context();
  if (!ctx || !ctx->isValid()) {
    if (!setupFailed_) CloseAfterSetupError("DeduRoz Viewer, Cant create a GL rendering context");
    return;
  }
  // GL sizes are in device pixels: at a ratio of 1.5 a view 800 wide gives a viewport of 1200.
  const qreal r = glView_->devicePixelRatio();
  InitVibrationContext(renderer_, View, static_cast<int>(glView_->width() * r),
                       static_cast<int>(glView_->height() * r));
  // Set last: PaintGL draws nothing until the renderer has its context state.
  glReady_ = true;
}

// Collects the buttons, the symmetry rows and the size in device pixels at the moment of painting,
// so no copy of them has to be kept up to date.
VibrationFrame TNIram::Frame() const {
  VibrationFrame f;
  f.fog = Down(39);
  f.blackBackground = Down(7);
  f.axes = Down(31);
  f.symmetry = Down(24);
  f.rows = rows_->RowStates();
  const qreal r = glView_->devicePixelRatio();
  f.width = static_cast<int>(glView_->width() * r);
  f.height = static_cast<int>(glView_->height() * r);
  return f;
}

void TNIram::PaintGL() {
  if (!glReady_) return;
  // Exceptions are stopped here because Qt does not support them passing through its event
  // handling.
  try {
    const std::string error = RenderVibrationScene(renderer_, drawing_, State, View, Frame());
    if (!error.empty()) ShowError(error);
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

void TNIram::Redraw() {
  // repaint draws at once instead of waiting for the event loop, so each animation step gets its
  // own frame. A hidden view is skipped.
  if (glView_ && glView_->isVisible()) glView_->repaint();
}

void TNIram::keyPressEvent(QKeyEvent* event) {
  if (!CloseOnEscape(*this, *event)) QDialog::keyPressEvent(event);
}

bool TNIram::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes the Escape key, so the watched control does not handle it as well.
  return CloseOnEscape(*this, *event) || QDialog::eventFilter(watched, event);
}

void TNIram::closeEvent(QCloseEvent* event) {
  // The timers stop before the arrays are freed because their ticks work on those arrays. The GL
  // objects are released last, and clearing glReady_ then blocks any late paint.
  StopTimers();
  FreeMoleculeArrays(State);
  ResetViewer();
  ReleaseViewGL(glView_, glReady_, renderer_, drawing_);
  glReady_ = false;
  QDialog::closeEvent(event);
}

// ------------------------------------------------------------------------------ the window's services

void TNIram::SetBusyCursor(bool busy) {
  // Each busy call adds one override cursor, but a single call with false removes them all: two
  // calls with true need only one with false. With nothing pending false does nothing, so error
  // paths may repeat it.
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++busyDepth_;
  } else {
    for (; busyDepth_ > 0; --busyDepth_) QApplication::restoreOverrideCursor();
  }
}

void TNIram::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void TNIram::EnableMoleculeTools(bool enabled) {
  for (QScrollBar* s : {ScrollBar1, ScrollBar2, ScrollBar3}) s->setEnabled(enabled);
  for (int n : {19, 32, 2}) ToolButton(n)->setEnabled(enabled);
}

void TNIram::SetCountText(int row, const std::string& text) {
  // Row numbers start at 1; a number outside the panel is ignored.
  if (row >= 1 && row <= analysis::kPanelRows) rows_->CountEdit(row)->setText(QString::fromStdString(text));
}

void TNIram::SetRowCaption(int row, const std::string& text) {
  if (row >= 1 && row <= analysis::kPanelRows) rows_->RowLabel(row)->setText(QString::fromStdString(text));
}

void TNIram::ShowProgress(bool shown) {
  Panel4->setVisible(shown);
  if (shown) Panel4->raise();
}

void TNIram::SetProgressMax(int max) {
  // A range of 0 to 0 would turn the bar into Qt's endless busy display, so the maximum is at
  // least 1.
  ProgressBar1->setRange(0, std::max(max, 1));
  ProgressBar1->setValue(0);
}

void TNIram::SetProgressPosition(int position) {
  // QProgressBar ignores values outside its range, so a position beyond the end is clamped to show
  // a full bar.
  ProgressBar1->setValue(std::clamp(position, 0, ProgressBar1->maximum()));
}

// Keeps painting alive during a long calculation while clicks and keys wait, so the user cannot
// start another command in the middle of it. Timers still fire here, which is why the calculation
// stops them first.
void TNIram::ProcessMessages() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void TNIram::SetSpinRange(int spin, int max) { rows_->SetSpinRange(spin, max); }

void TNIram::ShowPointGroupName(const analysis::PointGroupTexts& name) {
  rows_->ShowPointGroupName(name, State.IsLinear());
}

// ------------------------------------------------------------------------------ molecule

void TNIram::SetScrollPositions(int atom, int size, int bond) {
  // With the signals blocked, moving the three bars does not set off a rescale for each of them.
  const QSignalBlocker b1(ScrollBar1), b2(ScrollBar2), b3(ScrollBar3);
  ScrollBar1->setValue(atom);
  ScrollBar2->setValue(size);
  ScrollBar3->setValue(bond);
}

void TNIram::RescaleFromScrollBars() {
  // The order is atom, size, bond, which is ScrollBar1, 2 and 3; the panel itself is laid out with
  // ScrollBar2 first.
  State.Scroll = {ScrollBar1->value(), ScrollBar2->value(), ScrollBar3->value()};
  // The namespace is needed: the member of the same name hides the free function.
  vibrations::RescaleFromScrollBars(State, *this);
}

// Returns the window to its state without a molecule: default view, timers stopped, mode panel
// hidden, and the calculation, animation and symmetry buttons disabled. It does not redraw.
void TNIram::ResetViewer() {
  ResetVibrationView(View);
  ToolButton(24)->setChecked(false);
  ToolButton(24)->setEnabled(false);
  PaintPanelIcons();
  Image2->setVisible(true);
  Image3->setVisible(true);
  ScrollBar1->setToolTip(QString::fromUtf8("Průměr atomů"));
  ScrollBar3->setToolTip(QString::fromUtf8("Průměr vazeb"));
  AnimationStep = 0;
  StopTimers();
  // The core's half: no molecule, the flags and texts cleared, the bars at 30, 100 and 16.
  vibrations::ResetViewer(State, *this);
  // Must follow the core's reset, which supplies the positions in State.Scroll.
  SetScrollPositions(State.Scroll.AtomDiameter, State.Scroll.MoleculeSize, State.Scroll.BondDiameter);
  rows_->ShowRows(false);
  rows_->ShowNames(false);
  for (int n : kModeLabelNumbers) ShowLabel(n, false);
  SpinEdit14->setVisible(false);
  SpinEdit15->setVisible(false);
  {
    // Blocked so that the new values do not run the change handlers, which could start a timer.
    const QSignalBlocker b14(SpinEdit14), b15(SpinEdit15);
    // The middle of the range 0 to 10: (10 - 0 + 1) / 2 = 5.
    SpinEdit14->setValue((SpinEdit14->maximum() - SpinEdit14->minimum() + 1) / 2);
    SpinEdit15->setValue(1);
  }
  ToolButton(2)->setEnabled(false);
  ToolButton(3)->setEnabled(false);
  ToolButton(3)->setChecked(false);
}

void TNIram::ToolButton1Click() {
  // setChecked does not emit clicked, so the handler is called by hand to switch icon and
  // projection back to orthographic.
  ToolButton(6)->setChecked(false);
  ToolButton6Click();
  ToolButton(19)->setEnabled(false);
  ToolButton(32)->setEnabled(false);
  ResetViewer();
  State.SymmetryDone = false;
  FileDialogRequest r;
  r.title = "Source Data";
  r.initialDir = openFolder_;
  r.filter = "Zelvix format (*.mol)|*.mol";
  r.defaultExt = "*.mol";
  const std::optional<std::string> path = Messages().OpenFileName(r);
  // The reset has already run, so cancelling the dialog leaves the window without a molecule.
  if (!path) return;
  openFolder_ = SplitPath(*path).folder;
  OpenMolecule(*path);
}

// A failed load is reported, and the method then still restores the cursor, puts the drawn x and y
// translation back to the stored one and redraws whatever State holds.
void TNIram::OpenMolecule(const std::string& path) {
  StopTimers();
  try {
    OpenMoleculeFile(State, *this, path);
  } catch (const std::exception& e) {
    SetBusyCursor(false);
    ShowError(e.what());
  }
  // The drawn translation of FitViewToMolecule.
  View.TransX = static_cast<float>(View.DefaultTransX);
  View.TransY = static_cast<float>(View.DefaultTransY);
  SetBusyCursor(false);
  Redraw();
}

// ------------------------------------------------------------------------------ analysis

void TNIram::ToolButton2Click() {
  // Finds the point group if needed, computes the modes, then brings the mode and symmetry panels
  // to a fixed start: speed 5, mode 1, symmetry shown, animation off.
  helpContext_ = kIramSymmetryHelpContext;
  setProperty("helpContext", helpContext_);
  View.AngleX = View.AngleY = View.AngleZ = 0;
  StopTimers();
  try {
    // The point group is searched once for a molecule; a repeated calculation skips to the modes
    // and keeps the rows as they are.
    if (!State.SymmetryDone) {
      SetBusyCursor(true);
      ToolButton(24)->setEnabled(false);
      ToolButton(24)->repaint();
      ToolButton(31)->repaint();
      for (QLabel* l : rows_->NameLabels()) l->setText(QStringLiteral(" "));
      rows_->ClearRows();
      // A false result leaves the rows cleared, and the mode calculation below is still tried.
      if (FindPointGroup(State, *this)) {
        for (int row = 1; row <= analysis::kPanelRows; ++row) {
          const auto r = static_cast<std::size_t>(row);
          // Empty texts are skipped, so such a row keeps what it already shows.
          if (!State.CountTexts[r].empty()) SetCountText(row, State.CountTexts[r]);
          if (!State.RowCaptions[r].empty()) SetRowCaption(row, State.RowCaptions[r]);
        }
        ShowPointGroupName(State.PointGroup);
      }
    }
    const bool done = ComputeNormalModes(State, *this);
    rows_->ShowNames(true);
    SetBusyCursor(false);
    // The steps below need computed modes, so an unfinished calculation leaves the buttons as they
    // are.
    if (!done) return;
  } catch (const std::exception& e) {
    SetBusyCursor(false);
    ShowError(e.what());
    return;
  }
  // Step 6.
  ToolButton(3)->setEnabled(true);
  ToolButton(24)->setEnabled(true);
  SpinEdit15->setMaximum(ModeCount(State));
  {
    // setValue signals only when the value really changes. Blocking it and calling the handler
    // explicitly makes it run exactly once, whether or not the box already showed 5; the same
    // holds for mode 1 below.
    const QSignalBlocker b(SpinEdit14);
    SpinEdit14->setValue(5);
  }
  SpinEdit14Change();
  {
    const QSignalBlocker b(SpinEdit15);
    SpinEdit15->setValue(1);
  }
  SpinEdit15Change();
  ToolButton(24)->setChecked(true);
  ToolButton24Click();
  ToolButton(3)->setChecked(false);
  // With the button up this hides the mode panel and stops the timer that the two change handlers
  // above may have started, so the animation waits for the user.
  ToolButton3Click();
  ShowLabel(40, false);
  Redraw();
}

// ------------------------------------------------------------------------------ mode panel

void TNIram::ShowLabel(int number, bool shown) {
  if (QLabel* l = labels_[static_cast<std::size_t>(number)]) l->setVisible(shown);
}

void TNIram::SetLabel(int number, const std::string& text) {
  if (QLabel* l = labels_[static_cast<std::size_t>(number)]) l->setText(QString::fromStdString(text));
}

int TNIram::Speed() const { return SpinEdit14->value(); }

// The number in the box passes through BoundMode before it is used as a mode.
int TNIram::Mode() const { return BoundMode(State, SpinEdit15->value()); }

void TNIram::StopRotationTimers() {
  TimerXY.stop();
  TimerXZ.stop();
  TimerYZ.stop();
}

void TNIram::StopTimers() {
  Timer2.stop();
  StopRotationTimers();
}

void TNIram::ShowDegeneracy(int m) {
  // The first name label's text is an input here, so the point group name must be on display
  // before mode texts are asked for.
  const TModeTexts t = ModeTextsOf(State, m, rows_->NameLabels()[0]->text().toStdString());
  SetLabel(40, t.degeneracy);
  ShowLabel(40, !t.degeneracy.empty());
}

void TNIram::ShowWavenumber(int m) {
  // Without a force table the wavenumber labels are left untouched.
  if (!State.ForceTableUsed) return;
  const TModeTexts t = ModeTextsOf(State, m, rows_->NameLabels()[0]->text().toStdString());
  SetLabel(17, t.wavenumber);
  ShowLabel(17, true);
  ShowLabel(39, true);
}

void TNIram::ShowModeTexts(int m) {
  const TModeTexts t = ModeTextsOf(State, m, rows_->NameLabels()[0]->text().toStdString());
  // A caption and its value are shown or hidden together, depending on whether there is a text.
  auto pair = [this](int caption, int value, const std::string& text) {
    SetLabel(value, text);
    ShowLabel(value, !text.empty());
    ShowLabel(caption, !text.empty());
  };
  if (State.ModesClassified) {
    ShowLabel(1, true);
    ShowLabel(3, true);
  }
  pair(11, 4, t.species);
  pair(12, 6, t.translation);
  pair(14, 7, t.rotation);
  pair(15, 9, t.ir);
  pair(16, 10, t.raman);
}

void TNIram::Freeze() {
  // Used at speed 0, where no vibration ticks come: the current mode's displacement is applied
  // once and drawn as a still picture.
  FreezeDisplacement(State, AnimationVectors);
  Redraw();
}

void TNIram::ChooseTimer(int m) {
  // A non-zero number marks a rotation mode, which has its own timer and no vibration: 1 starts
  // XY, 2 XZ and any other YZ. Callers stop the rotation timers first, or the previous mode's
  // would go on turning the molecule too.
  if (const int timer = RotationTimerOf(State, m); timer != 0) {
    Timer2.stop();
    (timer == 1 ? TimerXY : timer == 2 ? TimerXZ : TimerYZ).start();
    return;
  }
  if (Speed() < 1)
    Freeze();
  else
    Timer2.start();
}

void TNIram::ToolButton3Click() {
  AnimationStep = 0;
  // Button up: the panel is hidden and the motion stops, but the modes stay in State, so pressing
  // it again needs no new calculation.
  if (!Down(3)) {
    SpinEdit14->setVisible(false);
    SpinEdit15->setVisible(false);
    for (int n : kModeLabelNumbers) ShowLabel(n, false);
    StopTimers();
    return;
  }
  const int m = Mode();
  ShowLabel(1, true);
  ShowLabel(3, true);
  ShowDegeneracy(m);
  SetLabel(4, "      ");
  // Fetched once for each mode and kept, because every vibration tick and the frozen picture use
  // these vectors.
  AnimationVectors = AnimationVectorsOf(State, m);
  ShowWavenumber(m);
  ShowModeTexts(m);
  SpinEdit14->setVisible(true);
  SpinEdit15->setVisible(true);
  // Applies the intervals for the current speed before ChooseTimer decides which timer runs.
  SpinEdit14Change();
  StopRotationTimers();
  ChooseTimer(m);
}

void TNIram::SpinEdit15Change() {
  // The box can change while no molecule is loaded, and there are no modes to read then.
  if (!State.ArraysAllocated) return;
  // A typed number above the modes is set back to the last mode.
  if (SpinEdit15->value() > ModeCount(State)) {
    // Blocked, otherwise the correction would call this handler again from within itself.
    const QSignalBlocker b(SpinEdit15);
    SpinEdit15->setValue(ModeCount(State));
  }
  const int m = Mode();
  ShowDegeneracy(m);
  AnimationStep = 0;
  SetLabel(4, "      ");
  // Has to come before ChooseTimer, which at speed 0 freezes the picture with these vectors.
  AnimationVectors = AnimationVectorsOf(State, m);
  ShowWavenumber(m);
  ShowModeTexts(m);
  StopRotationTimers();
  ChooseTimer(m);
}

void TNIram::SpinEdit14Change() {
  AnimationStep = 0;
  const int s = Speed();
  // Speed 0 means a still picture: the vibration timer stops and, if there is a molecule, its
  // displaced form is drawn.
  if (s < 1) {
    Timer2.stop();
    if (State.ArraysAllocated) Freeze();
    return;
  }
  const TTimerIntervals t = SpeedIntervals(s);
  // Changing the interval of a running QTimer takes effect at once, so a new speed needs no
  // restart.
  Timer2.setInterval(t.vibration);
  for (QTimer* r : {&TimerXY, &TimerXZ, &TimerYZ}) r->setInterval(t.rotation);
  // A rotation mode keeps turning and does not vibrate.
  if (State.ArraysAllocated && RotationTimerOf(State, Mode()) == 0) Timer2.start();
}

void TNIram::Timer2Timer() {
  // A tick without allocated arrays has nothing to move and is ignored.
  if (!State.ArraysAllocated) return;
  VibrationStep(State, AnimationVectors, AnimationStep);
  Redraw();
}

void TNIram::RotationTimer(int timer) {
  if (!State.ArraysAllocated) return;
  RotationStep(State, timer, AnimationStep);
  Redraw();
}

void TNIram::ToolButton24Click() {
  if (Down(24)) {
    // The upper limits found by the analysis are handed to spin boxes 1 to 13 before the rows
    // appear, so the user cannot pick an element that does not exist.
    for (int spin = 1; spin <= 13; ++spin)
      rows_->SetSpinRange(spin, State.SpinMax[static_cast<std::size_t>(spin)]);
    PaintPanelIcons();
    Image2->setVisible(true);
    Image3->setVisible(true);
    ScrollBar1->setToolTip(QString::fromUtf8("Průměr atomů"));
    ScrollBar3->setToolTip(QString::fromUtf8("Průměr vazeb"));
    rows_->ShowRows(true);
    rows_->ShowNames(true);
    update();
  } else {
    helpContext_ = kIramViewerHelpContext;
    setProperty("helpContext", helpContext_);
    rows_->ShowRows(false);
    rows_->ShowNames(false);
    // Hiding the elements makes the recentring button available again.
    ToolButton(19)->setEnabled(true);
  }
  Redraw();
}

void TNIram::ToolButton6Click() {
  const bool perspective = Down(6);
  ToolButton(6)->setIcon(ToolGlyph(QString::fromUtf8(perspective ? "Persp" : "Orth")));
  // The perspective fog range is measured from the molecule's centre, so the current z is passed
  // on. The call also resets the drawn translation, while the angles stay.
  SetVibrationProjection(View, perspective, State.Model.CentreZ);
  Redraw();
}

// ------------------------------------------------------------------------------ mouse

void TNIram::FormMouseDown(Qt::MouseButton button, int x, int y) {
  if (button == Qt::LeftButton) leftDown_ = true;
  if (button == Qt::RightButton) rightDown_ = true;
  // The start point is kept so that the first move yields a difference, not an absolute position.
  dragging_ = true;
  lastX_ = x;
  lastY_ = y;
}

void TNIram::FormMouseMove(int x, int y) {
  if (!dragging_) return;
  // With both buttons held neither branch applies and the view stays as it is.
  if (leftDown_ && !rightDown_) {
    if (Down(28)) DragTurn(View, x - lastX_, y - lastY_);
    if (Down(32)) {
      // Scales the shift to the screen: at a width of 1920, 100 pixels give 100 x 14 / 19200,
      // about 0.073. Y is subtracted because window coordinates grow downwards and GL's upwards.
      const double d = screenWidth_ * 10.0;
      View.TransX += static_cast<float>((x - lastX_) * 14 / d);
      View.TransY -= static_cast<float>((y - lastY_) * 14 / d);
    }
    lastX_ = x;
    lastY_ = y;
  } else if (rightDown_ && !leftDown_) {
    DragTurnAboutScreenAxis(View, x - lastX_);
  }
  // update merges several pending moves into one frame, so fast dragging does not queue up
  // repaints.
  if (glView_) glView_->update();
}

// Releasing either button ends the whole drag, even if the other is still held.
void TNIram::FormMouseUp() { dragging_ = leftDown_ = rightDown_ = false; }

std::string RunVibrationWindow(const TNOkoArgs& args) {
  auto window = std::make_unique<TNIram>(args);
  window->setWindowState(Qt::WindowMaximized);
  window->exec();
  // exec returns when the window closes, but the object lives until the end of this function, so
  // the path can still be read.
  return window->LastMolFile();
}

}  // namespace zx::vibrations
