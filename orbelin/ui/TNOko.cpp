/*
 * Runs the molecule viewer window: it loads and saves molecules, turns mouse, slider and button
 * input into view state, and draws the result with OpenGL. A molecule is text in SynMemo2;
 * BuildModel makes Model from it, SyncSceneFromModel copies Model into the window's scene fields,
 * and RenderScene asks for a repaint that ends in PaintGL. The analysis tools reach the window
 * through the small host classes here. After a change of Model, SyncSceneFromModel has to run
 * before the redraw, and GL calls need the view's context current. Tool buttons go by number
 * throughout.
 */
#include "viewerui/TNOko.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QFont>
#include <QFontDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

#include <GL/gl.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "ToolBarTable.h"
#include "viewercommon/LabelPicture.h"
#include "analysisui/TStereoTools.h"
#include "analysisui/TOrbitalTools.h"
#include "analysisui/TSymmetrizePanel.h"
#include "analysisui/TSymmetryPanel.h"
#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "datafiles/TextHelpers.h"
#include "platform/BusyCursor.h"
#include "platform/Clipboard.h"
#include "platform/Errors.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/qt/GLSurface.h"
#include "platform/qt/QtPlatform.h"
#include "presentation/NumberForms.h"
#include "presentation/PictureModel.h"
#include "slidora/Slidora.h"
#include "tabulo/Tabulo.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/Perception.h"
#include "viewerkit/ZMatrix.h"
#include "viewerkit/PixelFormat.h"
#include "viewerkit/TextFields.h"
#include "viewercommon/GLView.h"
#include "viewercommon/ToolGlyph.h"
#include "viewercommon/SliderIcons.h"
#include "viewercommon/ToolWindow.h"
#include "viewerui/TNStedit.h"

namespace zx {

namespace {

// Red is the lowest byte: 170 + 238 * 256 = 61098.
constexpr std::uint32_t kSliderColour3D = 61098;  // red 170, green 238, blue 0

// The tools built so far; every other button stays disabled until its tool comes.
const std::set<int>& HandledButtons() {
  // MakeToolBar and EnableButton both ask this set, so a number that is not listed stays disabled
  // even when the state code asks for it. A new tool needs its number here as well as a
  // connection.
  static const std::set<int> handled = {1,  2,  7,  11, 12, 14, 15, 16, 17, 18, 19, 21, 22, 24, 26,
                                         27, 28, 30, 32, 35, 39, 40, 42, 43, 56, 57, 58, 59, 60,
                                         61, 63, 65, 66, 67, 68, 3, 6, 29, 33, 62,
                                         31, 36};
  return handled;
}

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

// What symmetry mode asks of the window.
class TNOkoSymmetryHost : public analysis::ISymmetryHost {
 public:
  // Holds a plain reference. The window owns its hosts, so they do not outlive it.
  explicit TNOkoSymmetryHost(TNOko& w) : w_(w) {}
  kit::TMoleculeModel& HostModel() override { return w_.Model; }
  kit::MoleculeText& HostText() override { return w_.SynMemo2; }
  const kit::ElementTable& HostTable() override { return w_.SynMemo3; }
  double HostPrecision() override { return w_.PrecisionFactor; }
  TViewState& HostView() override { return w_.View; }
  void EnableButton(int number, bool on) override { w_.EnableButton(number, on); }
  void SetButtonDown(int number, bool down) override { w_.SetDown(number, down); }
  bool ButtonDown(int number) override { return w_.Down(number); }
  QScrollBar* HostScrollBar(int number) override { return w_.ScrollBar(number); }
  void PaintPanel() override {
    w_.PaintSliderIcons(kSliderColour3D);
    w_.Image2->setVisible(true);
    w_.Image3->setVisible(true);
  }
  // The tools change Model, while the renderer reads the window's copy, so the copy is made first.
  // A redraw alone would show the old atoms.
  void RedrawScene() override {
    w_.SyncSceneFromModel();
    w_.RenderScene(true);
  }
  // Only the tool bar is locked. The left panel carries the symmetry controls and stays usable.
  void SetLocked(bool locked) override { w_.ToolBar1->setEnabled(!locked); }

 private:
  TNOko& w_;
};

// What the orbital display and the isosurface tool ask of the window.
class TNOkoOrbitalHost : public analysis::IOrbitalHost {
 public:
  explicit TNOkoOrbitalHost(TNOko& w) : w_(w) {}
  kit::TMoleculeModel& HostModel() override { return w_.Model; }
  kit::MoleculeText& HostText() override { return w_.SynMemo2; }
  TViewState& HostView() override { return w_.View; }
  void EnableButton(int number, bool on) override { w_.EnableButton(number, on); }
  void SetButtonDown(int number, bool down) override { w_.SetDown(number, down); }
  bool ButtonDown(int number) override { return w_.Down(number); }
  QScrollBar* HostScrollBar(int number) override { return w_.ScrollBar(number); }
  // Labels 41 to 44 belong to the symmetry panel and lie at index 0 to 3 of its list, so 42 is
  // index 1. A number outside the known ones gives null.
  QLabel* HostLabel(int number) override {
    if (number == 13) return w_.Label13;
    if (number == 63) return w_.Label63;
    if (number >= 41 && number <= 44) return w_.Symmetry->NameLabels()[static_cast<std::size_t>(number - 41)];
    return nullptr;
  }
  QWidget* HostCheckBox1() override { return w_.CheckBox1; }
  // The progress strip is borrowed from the symmetry panel, so Symmetry has to exist before the
  // orbital tools ask for it.
  QWidget* ProgressPanel() override { return w_.Symmetry->Panel4; }
  QProgressBar* ProgressBar() override { return w_.Symmetry->ProgressBar1; }
  void SetHelpContext(int context) override { w_.setProperty("helpContext", context); }
  void RedrawScene() override {
    w_.SyncSceneFromModel();
    w_.RenderScene(true);
  }

 private:
  TNOko& w_;
};

// What the symmetrisation tool asks of the window.
class TNOkoSymmetrizeHost : public analysis::ISymmetrizeHost {
 public:
  explicit TNOkoSymmetrizeHost(TNOko& w) : w_(w) {}
  kit::TMoleculeModel& HostModel() override { return w_.Model; }
  kit::MoleculeText& HostText() override { return w_.SynMemo2; }
  bool ButtonDown(int number) override { return w_.Down(number); }
  // SetDown does not emit clicked, so the handler is called by hand once the button is up. If
  // symmetry mode is off already, nothing happens.
  void LeaveSymmetryMode() override {
    if (!w_.Down(24)) return;
    w_.SetDown(24, false);
    w_.ToolButton24Click();
  }
  // Reads the current file again. Answering no to the question drops the unsaved changes, because
  // the text is replaced. Converted input, an unnamed molecule and an empty or unreadable file
  // give false and leave the molecule as it is.
  bool ReloadFromFile() override {
    if (w_.MoleculeChanged && AskYesNo("Save changes?")) w_.SaveMolFile();
    // Taken after the save, which may have given the molecule another name.
    const std::string name = w_.CurrentFileName;
    if (w_.ConvertedInput || name.empty() || kit::ReadWholeFile(name).empty()) return false;
    // Opening a file resets the symmetrisation tool, so the state of its button is kept over the
    // call and put back, whether or not the file was read.
    const bool down = w_.Down(67);
    const bool ok = w_.OpenMoleculeFile(name);
    w_.SetDown(67, down);
    return ok;
  }
  std::string CurrentFileName() override { return w_.CurrentFileName; }
  std::string ResultsFolder() override { return w_.ResultsWorkFolder; }
  void ShowResultsButton(bool shown) override { w_.buttonActions_[68]->setVisible(shown); }
  void RedrawScene() override {
    w_.SyncSceneFromModel();
    w_.RenderScene(true);
  }
  std::string Stamp() override { return kit::CurrentDateTimeStamp(); }
  // Locks the left panel too, unlike symmetry mode, so neither sliders nor boxes can change the
  // view meanwhile.
  void SetLocked(bool locked) override {
    w_.ToolBar1->setEnabled(!locked);
    w_.Panel1->setEnabled(!locked);
  }

 private:
  TNOko& w_;
};

TNOko::TNOko(const TNOkoArgs& args, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("NOko"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setProperty("helpContext", 2000);
  if (QScreen* screen = QApplication::primaryScreen()) {
    // At least 1, because FormCreate divides by the height.
    screenHeight_ = std::max(screen->geometry().height(), 1);
    screenWidth_ = std::max(screen->geometry().width(), 1);
  }
  scale_ = static_cast<double>(screenHeight_) / kDesignHeight;

  WinVersionCode = args.winVersionCode;
  DataRoot = args.dataRoot;
  InstallRoot = args.installRoot;
  HelpFile = args.helpFile;
  ResultsFolder = args.resultsFolder;
  ResultsWorkFolder = (args.dataRoot + "Data/" + args.resultsFolder + "/").substr(0, 255);
  PresentationFolder = args.presentationFolder;
  MoleculeFolder = args.moleculeFolder;
  PrintAllowed = args.printAllowed;
  // Kept as pointers so that the calls can be replaced. ToolButton7Click leaves the composer out
  // when either one is null.
  PresPictEntry = &::PresPict;
  PresentEntry = &::Present;
  SetApplicationHelpFile(HelpFile);

  GLViewHandlers handlers;
  handlers.initialized = [this] { GLInitialized(); };
  handlers.paint = [this] { PaintGL(); };
  handlers.mouseDown = [this](Qt::MouseButton button, int x, int y) {
    // The first press in the view ends the idle spin that FormCreate started.
    Timer1.stop();
    FormMouseDown(button, x, y);
  };
  handlers.mouseMove = [this](int x, int y) { FormMouseMove(x, y); };
  handlers.mouseUp = [this] { FormMouseUp(); };
  handlers.doubleClick = [this] { FormDblClick(); };
  glView_ = new TGLView(this, std::move(handlers));
  glView_->setObjectName(QStringLiteral("GLView"));
  // Without tracking Qt reports moves only while a button is held, and HoverPick would get none.
  glView_->setMouseTracking(true);
  // The order matters: MakeLeftPanel connects buttons that MakeToolBar has put into buttons_, and
  // FormCreate at the end sets states on all of them and a format on the view.
  MakeToolBar();
  MakeLeftPanel();
  MakePicturesPart();
  Timer1.setInterval(2);
  connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  resize(static_cast<int>(800 * scale_), static_cast<int>(560 * scale_));
  FormCreate();
}

TNOko::~TNOko() {
  Timer1.stop();
  ForgetClipboard();
  // The base classes destroy the context after this object is gone: release here, once.
  disconnect(contextGone_);
  GLAboutToGo();
}

// An unknown number gives null. EnableButton, SetDown and Down test for that, so they may be
// called with any number.
QToolButton* TNOko::ToolButton(int number) const {
  auto it = buttons_.find(number);
  return it == buttons_.end() ? nullptr : it->second;
}

QScrollBar* TNOko::ScrollBar(int number) const {
  auto it = scrollBars_.find(number);
  return it == scrollBars_.end() ? nullptr : it->second;
}

QWidget* TNOko::glView() const { return glView_; }

void TNOko::MakeToolBar() {
  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  ToolBar1 = new QToolBar(Panel2);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setIconSize(QSize(20, 20));
  for (const ToolButtonEntry& s : ViewerToolButtons()) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(QStringLiteral("ToolButton%1").arg(s.number));
    b->setToolTip(QString::fromUtf8(s.hint));
    b->setProperty("helpContext", s.helpContext);
    b->setCheckable(s.check);
    b->setChecked(s.down);
    b->setIcon(ToolGlyph(QString::fromUtf8(s.glyph), 10));
    b->setAutoRaise(true);
    // Two conditions: the table has to enable the button and its tool has to be in HandledButtons.
    b->setEnabled(s.enabled && HandledButtons().count(s.number) > 0);
    // The action is kept because a widget in a QToolBar is shown and hidden through its action,
    // not through its own setVisible.
    buttonActions_[s.number] = ToolBar1->addWidget(b);
    buttons_[s.number] = b;
  }
  buttonActions_[68]->setVisible(false);
  // Enabled directly, since EnableButton would refuse 68, which is not in HandledButtons. It is
  // hidden, not disabled, while there is nothing to open.
  buttons_[68]->setEnabled(true);  // shown once a symmetrisation has written its results
  connect(buttons_[68], &QToolButton::clicked, this, [this] { ToolButton68Click(); });
  connect(buttons_[1], &QToolButton::clicked, this, [this] { ToolButton1Click(); });
  connect(buttons_[2], &QToolButton::clicked, this, [this] { ToolButton2Click(); });
  connect(buttons_[7], &QToolButton::clicked, this, [this] { ToolButton7Click(); });
  connect(buttons_[19], &QToolButton::clicked, this, [this] { ToolButton19Click(); });
  connect(buttons_[28], &QToolButton::clicked, this, [this] { ToolButton28Click(); });
  connect(buttons_[32], &QToolButton::clicked, this, [this] { ToolButton32Click(); });
  // The mouse held on the clipboard or file export button suspends dragging.
  for (int n : {6, 62}) {
    connect(buttons_[n], &QToolButton::pressed, this, [this] { ToolPress = true; });
    // FormMouseMove returns early while ToolPress is set, so the scene does not turn under the
    // held button.
    connect(buttons_[n], &QToolButton::released, this, [this] { ToolPress = false; });
  }
  connect(buttons_[56], &QToolButton::clicked, this, [this] { ToolButton56Click(); });
  connect(buttons_[27], &QToolButton::clicked, this, [this] { ToolButton27Click(); });
  connect(buttons_[35], &QToolButton::clicked, this, [this] { ToolButton35Click(); });
  connect(buttons_[60], &QToolButton::clicked, this, [this] { ToolButton60Click(); });
  connect(buttons_[26], &QToolButton::clicked, this, [this] { ToolButton26Click(); });
  connect(buttons_[65], &QToolButton::clicked, this, [this] { ToolButton65Click(); });
  // The number is captured by value, because the loop variable is gone by the time a button is
  // clicked.
  for (int n : {14, 15, 16, 17, 18, 63})
    connect(buttons_[n], &QToolButton::clicked, this, [this, n] { ModeButtonClick(n); });
  connect(buttons_[66], &QToolButton::clicked, this, [this] { ToolButton66Click(); });
  // These four have no handler of their own: MakeSceneInput reads their state for each frame, so a
  // repaint is all a click needs.
  for (int n : {30, 39, 57, 61})
    connect(buttons_[n], &QToolButton::clicked, this, [this] { RenderScene(true); });
  connect(buttons_[42], &QToolButton::clicked, this, [this] {
    // A very narrow field of view seen from 1000 units away makes the perspective nearly parallel,
    // so atoms at the front and the back appear almost equally large. The planes and the fog range
    // are moved out with it: the fog now runs from CentreZ - 1000 to CentreZ + 3000.
    if (Down(42)) {
      View.NearPlane = 9;
      View.FarPlane = 1200;
      View.DefaultTransX = 0.35;
      View.DefaultTransY = -1.0 / 14;
      View.DefaultTransZ = -1000.0;
      View.FieldOfView = 0.083;
      View.FogStart = static_cast<float>(View.CentreZ - 1000);
      View.FogEnd = static_cast<float>(View.CentreZ + 3000);
    } else {
      ResetPerspectiveView(View);
    }
    View.FogDensity = 0.3f;
    // Both ways take the translation from the new defaults, so a shift made with the mouse is lost
    // at the switch.
    View.TransX = static_cast<float>(View.DefaultTransX);
    View.TransY = static_cast<float>(View.DefaultTransY);
    View.TransZ = static_cast<float>(View.DefaultTransZ);
    // The fog is state of the GL context, so it can be set only with that context current. Before
    // the view is ready the values stay in View, which is handed to the renderer when it is set
    // up.
    if (glReady_ && glView_->context()) {
      glView_->makeCurrent();
      glFogf(GL_FOG_START, View.FogStart);
      glFogf(GL_FOG_END, View.FogEnd);
      glView_->doneCurrent();
    }
    RenderScene(true);
  });
}

void TNOko::MakeLeftPanel() {
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAutoFillBackground(true);
  auto bar = [this](int number, int min, int max, int pos, const char* hint) {
    auto* s = new QScrollBar(Qt::Horizontal, Panel1);
    s->setObjectName(QStringLiteral("ScrollBar%1").arg(number));
    // The range comes before the value: a new scroll bar ends at 99 and would cut a start value of
    // 100.
    s->setRange(min, max);
    s->setValue(pos);
    s->setToolTip(QString::fromUtf8(hint));
    scrollBars_[number] = s;
    return s;
  };
  bar(2, 10, 400, 100, "Velikost molekuly");
  bar(1, 2, 100, 30, "Průměr atomů");
  bar(3, 2, 100, 16, "Průměr vazeb");
  bar(7, 0, 100, 50, "")->setVisible(false);
  auto edit = [this](const char* name, const char* hint) {
    auto* e = new QLineEdit(Panel1);
    e->setObjectName(QString::fromLatin1(name));
    e->setToolTip(QString::fromUtf8(hint));
    // Lets eventFilter see the key releases, which is how Enter in a percentage box reaches its
    // slider.
    e->installEventFilter(this);
    return e;
  };
  Edit17 = edit("Edit17", "Míra velikosti molekuly v %");
  Edit18 = edit("Edit18", "Míra velikosti atomů v %");
  Edit19 = edit("Edit19", "Míra velikosti vazeb v %");
  Image1 = new QLabel(Panel1);
  Image2 = new QLabel(Panel1);
  Image3 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image2->setObjectName(QStringLiteral("Image2"));
  Image3->setObjectName(QStringLiteral("Image3"));
  Label63 = new QLabel(QStringLiteral("Blending"), Panel1);
  Label63->setObjectName(QStringLiteral("Label63"));
  Label63->setVisible(false);
  Label13 = new QLabel(Panel1);
  Label13->setObjectName(QStringLiteral("Label13"));
  Label13->setVisible(false);
  CheckBox1 = new QCheckBox(QStringLiteral("Symbols"), Panel1);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setToolTip(QString::fromUtf8("Zobrazit značky atomů"));
  CheckBox1->setVisible(false);
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
  MakePickPanel();
  MakeEditingControls();
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setVisible(false);

  // Connected after the start values are set, so building the panel runs neither the scale rule
  // nor a redraw.
  for (int n : {1, 2, 3})
    connect(scrollBars_[n], &QScrollBar::valueChanged, this, [this] {
      ApplyViewScale();
      RenderScene(true);
    });
  connect(scrollBars_[7], &QScrollBar::valueChanged, this, [this] { ScrollBar7Change(); });
  // Each host is made before the tool that gets a reference to it. Symmetry comes before the
  // orbital and stereo tools, because they use its labels and its progress strip.
  symmetryHost_ = std::make_unique<TNOkoSymmetryHost>(*this);
  Symmetry = std::make_unique<analysis::TSymmetryPanel>(Panel1, this, *symmetryHost_);
  connect(buttons_[24], &QToolButton::clicked, this, [this] { ToolButton24Click(); });
  orbitalHost_ = std::make_unique<TNOkoOrbitalHost>(*this);
  OrbitalTools = std::make_unique<analysis::TOrbitalTools>(this, *orbitalHost_);
  // The symmetry animation moves the atom lines: the orbitals follow.
  Symmetry->RefreshOrbitals = [this] { OrbitalTools->RefreshOrbitals(); };
  connect(buttons_[11], &QToolButton::clicked, this, [this] { OrbitalTools->ToolButton11Click(); });
  connect(buttons_[12], &QToolButton::clicked, this, [this] { OrbitalTools->ToolButton12Click(); });
  connect(buttons_[43], &QToolButton::clicked, this, [this] { OrbitalTools->ToolButton43Click(); });
  symmetrizeHost_ = std::make_unique<TNOkoSymmetrizeHost>(*this);
  Symmetrize = std::make_unique<analysis::TSymmetrizePanel>(Panel1, this, *symmetrizeHost_);
  connect(buttons_[67], &QToolButton::clicked, this, [this] { Symmetrize->ToolButton67Click(Down(67)); });
  // Unlike clicked, toggled also fires when code releases the button, as ResetViewer does, so
  // symmetry mode ends on that path too.
  connect(buttons_[24], &QToolButton::toggled, this, [this](bool on) {
    if (!on) Symmetry->ButtonReleased();
  });
  // The stereo tools share the symmetry host and Label41, and report an edit of the molecule by
  // setting MoleculeChanged through the callback.
  Stereo = std::make_unique<analysis::TStereoTools>(this, Symmetry->Label41, *symmetryHost_,
                                                    [this] { MoleculeChanged = true; });
  Stereo->SetProgressStrip(Symmetry->Panel4, Symmetry->ProgressBar1);
  connect(buttons_[21], &QToolButton::clicked, this, [this] { Stereo->ToolButton21Click(); });
  connect(buttons_[22], &QToolButton::clicked, this, [this] { Stereo->ToolButton22Click(); });
  connect(buttons_[59], &QToolButton::clicked, this, [this] { Stereo->ToolButton59Click(); });
  connect(buttons_[58], &QToolButton::clicked, this, [this] { Stereo->ToolButton58Click(); });
  connect(buttons_[40], &QToolButton::clicked, this, [this] { Stereo->ToolButton40Click(); });
}

void TNOko::ToolButton24Click() {
  Symmetry->ToolButton24Click();
  // Needed because the place of the size sliders depends on whether button 24 is down.
  LayOut();
}

// Places everything from the window's size and scale_. It has to run again whenever Memo1 is shown
// or hidden or symmetry mode changes, since both move other controls.
void TNOko::LayOut() {
  const int w = width(), h = height();
  Panel2->setGeometry(0, 0, w, toolBarHeight_);
  ToolBar1->setGeometry(0, 0, w, toolBarHeight_);
  const int panelWidth = static_cast<int>(150 * scale_);
  Panel1->setGeometry(0, toolBarHeight_, panelWidth, h - toolBarHeight_);
  // The memo takes a third of the width but at most 220 scaled pixels: at 900 wide and scale 1
  // that is 220, at 600 it is 200. While the window itself is hidden isVisible is false, and the
  // memo gets no width.
  const int memoWidth = Memo1->isVisible() ? std::min(w / 3, static_cast<int>(220 * scale_)) : 0;
  // The scene fills the client area below the tool bar; the left panel lies over it, so the
  // view's translation to the right centres the molecule in the part that shows.
  glView_->setGeometry(0, toolBarHeight_, std::max(w - memoWidth, 1),
                       std::max(h - toolBarHeight_, 1));
  Panel1->raise();
  Memo1->raise();
  Memo1->setGeometry(w - memoWidth, toolBarHeight_, memoWidth, h - toolBarHeight_);

  // The left panel by its layout rules.
  const int pw = Panel1->width();
  QScrollBar* s1 = scrollBars_[1];
  QScrollBar* s2 = scrollBars_[2];
  QScrollBar* s3 = scrollBars_[3];
  const int barHeight = std::max(s1->sizeHint().height(), 12);
  const int step = static_cast<int>(60 * scale_);
  // The margins are whole percentages of the panel: at 150 pixels the sliders start at 22 and are
  // 150 - 22 - 10 = 118 wide.
  const int s1Left = pw * 15 / 100;
  const int s1Width = pw - s1Left - pw * 7 / 100;
  // In symmetry mode the size sliders move below the panel's rows (which end at 390 pixels).
  const int sliderTop = ToolButton(24)->isChecked() ? std::max(step, 430) : step;
  s2->setGeometry(s1Left, sliderTop, s1Width, barHeight);
  s1->setGeometry(s1Left, sliderTop + step, s1Width, barHeight);
  s3->setGeometry(s1Left, sliderTop + 2 * step, s1Width, barHeight);
  scrollBars_[7]->setGeometry(s1Left, 5 * step, s1Width, barHeight);
  // The caption stands one and a half bar heights above its slider.
  Label63->setGeometry(s1Left, 5 * step - barHeight * 15 / 10, s1Width, barHeight);
  // The percentage boxes fit into the margin left of the sliders: at a panel width of 150 that is
  // 22 - 4 - 2 = 16, which is also the least allowed.
  const int editWidth = std::max(s1Left - pw * 3 / 100 - 2, 16);
  Edit17->setGeometry(pw * 3 / 100, s2->y() * 990 / 1000 - barHeight / 2, editWidth, barHeight * 2);
  Edit18->setGeometry(pw * 3 / 100, s1->y() * 990 / 1000 - barHeight / 2, editWidth, barHeight * 2);
  Edit19->setGeometry(pw * 3 / 100, s3->y() * 990 / 1000 - barHeight / 2, editWidth, barHeight * 2);
  CheckBox1->setGeometry(s1Left, 4 * step, s1Width, barHeight * 2);
  Label13->setGeometry(s1Left, 6 * step, s1Width, barHeight * 4);
  LayOutPickPanel();
  LayOutEditingControls();
  // Painted last, because the icons are placed by the slider positions just set.
  PaintSliderIcons(kSliderColour3D);
}

void TNOko::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  LayOut();
}

// Disabling works for each known button; enabling also needs the number to be in HandledButtons.
// Unknown numbers are ignored.
void TNOko::EnableButton(int number, bool on) {
  if (QToolButton* b = ToolButton(number)) b->setEnabled(on && HandledButtons().count(number) > 0);
}

// Sets the state without running the click handler. A caller that wants the tool's effect has to
// call the handler itself, after the state is set.
void TNOko::SetDown(int number, bool down) {
  if (QToolButton* b = ToolButton(number)) b->setChecked(down);
}

bool TNOko::Down(int number) const {
  QToolButton* b = ToolButton(number);
  return b && b->isChecked();
}

void TNOko::FormCreate() {
  // The user's clipboard stays as it is: the window reads its changes only (ClipboardChanged).
  MoleculeChanged = false;
  // Only remembered here. InitGLContext judges it once the window is shown, when an error can be
  // reported and the window closed.
  PixelFormatFound = SetupPixelFormat(WinVersionCode, true, false, true);
  for (int n : {2, 3, 6, 7, 11, 12, 14, 15, 16, 17, 18, 63, 21, 22, 27, 28, 29, 30, 31, 32, 35, 40,
                43, 58, 59, 60, 61, 62, 65})
    EnableButton(n, false);
  // Exactly one of 28 and 32 is down: the left mouse button turns the molecule with 28 and shifts
  // it with 32. Turning is the start.
  SetDown(28, true);
  SetDown(30, true);
  SetDown(32, false);
  SetDown(61, true);
  // scale_ is the screen height over kDesignHeight, so the height cancels out: apart from rounding
  // the bar is 18000 / kDesignHeight pixels on each screen.
  toolBarHeight_ = static_cast<int>(RoundHalfEven(18000.0 / screenHeight_) * scale_);
  Highlight = {91, 44, 12};
  // Atoms count from 1, so 0 means that no atom is highlighted.
  HighlightA = HighlightB = 0;
  // Lets the view spin until a mouse press or ResetViewer stops it.
  Timer1.start();
}

// Returns false, with the view untouched, when the request cannot be used. The format has to be
// set before the window is shown, because a QOpenGLWidget creates its context from it then.
bool TNOko::SetupPixelFormat(int versionCode, bool doubleBuffer, bool colourIndex,
                             bool forWindow) {
  const kit::PixelFormatRequest request =
      kit::MakePixelFormatRequest(versionCode, doubleBuffer, colourIndex, forWindow);
  if (!kit::PixelFormatUsable(request)) return false;
  if (forWindow)
    glView_->setFormat(CompatibilitySurfaceFormat(
        (request.flags & kit::kPfdDoubleBuffer) != 0, request.depthBits, request.stencilBits));
  return true;
}

void TNOko::CloseAfterSetupError(const char* message) {
  // Set before the box opens: the box runs its own event loop, and event must not start
  // FormActivate when the focus comes back.
  setupFailed_ = true;
  Timer1.stop();
  ShowError(message);
  // Closed from the event loop, because the callers are still in the middle of showing the window
  // or setting up its context.
  QTimer::singleShot(0, this, [this] { close(); });
}

// Has three outcomes: a failed setup reports its problem and closes the window, a view that is not
// ready yet is left for GLInitialized, and a ready one gets its GL state here and then the focus.
void TNOko::InitGLContext() {
  if (setupFailed_) return;
  // The view's context is made when the view is first shown; its state is set then.
  const char* problem = nullptr;
  const GLViewSetup setup = CheckGLViewSetup(*glView_, PixelFormatFound, problem);
  if (setup == GLViewSetup::Failed) CloseAfterSetupError(problem);
  if (setup != GLViewSetup::Ready) return;
  // The objects of the state set at an earlier activation go first.
  renderer_.ReleaseGL();
  // Widget sizes are in logical pixels and GL counts device pixels: a view 500 wide on a screen
  // with ratio 2 has 1000.
  const qreal r = glView_->devicePixelRatio();
  renderer_.InitGLContext(View, static_cast<int>(glView_->width() * r),
                          static_cast<int>(glView_->height() * r));
  glView_->doneCurrent();
  glReady_ = true;
  raise();
  activateWindow();
  glView_->setFocus();
}

// Called from the view's own setup, which Qt may repeat with a new context. That is why the link
// to the former context is cut before a new one is made.
void TNOko::GLInitialized() {
  QOpenGLContext* ctx = glView_->context();
  if (!ctx || !ctx->isValid()) {
    if (!setupFailed_) CloseAfterSetupError("DeduRoz Viewer, Cant create a GL rendering context");
    return;
  }
  disconnect(contextGone_);
  // The connection is direct because the GL objects can be freed only while the signal is being
  // handled; afterwards the context is gone.
  contextGone_ = connect(ctx, &QOpenGLContext::aboutToBeDestroyed, this,
                         [this] { GLAboutToGo(); }, Qt::DirectConnection);
  const qreal r = glView_->devicePixelRatio();
  renderer_.InitGLContext(View, static_cast<int>(glView_->width() * r),
                          static_cast<int>(glView_->height() * r));
  glReady_ = true;
}

// Reached from the context's signal, from FormClose and from the destructor. glReady_ lets the
// first call do the work and turns the later ones into nothing.
void TNOko::GLAboutToGo() {
  if (!glReady_) return;
  glView_->makeCurrent();
  renderer_.ReleaseGL();
  glView_->doneCurrent();
  glReady_ = false;
}

// Looks only at key releases and passes the event on, so the boxes keep their normal editing.
bool TNOko::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (watched == Edit17) Edit17KeyUp(key);
    if (watched == Edit18) Edit18KeyUp(key);
    if (watched == Edit19) Edit19KeyUp(key);
  }
  return QDialog::eventFilter(watched, e);
}

bool TNOko::event(QEvent* e) {
  // A box or dialog of the dialogs layer (file, message, colour, font) belongs to what the window
  // is doing: the focus coming back from one is no activation, which would hide the editing
  // panel the box came from and reload the element table under the colour editor.
  if (e->type() == QEvent::WindowDeactivate) {
    // During deactivation Qt already knows the window that gets the focus. It is null when the
    // focus goes to another application, and then the return counts as a real activation.
    QWidget* to = QApplication::activeWindow();
    focusInDialogBox_ = qobject_cast<QFileDialog*>(to) || qobject_cast<QMessageBox*>(to) ||
                        qobject_cast<QColorDialog*>(to) || qobject_cast<QFontDialog*>(to);
  }
  if (e->type() == QEvent::WindowActivate) {
    if (activated_ && !closing_ && !setupFailed_ && !focusInDialogBox_) FormActivate();
    // Covers one return only; the next activation is judged anew.
    focusInDialogBox_ = false;
  }
  return QDialog::event(e);
}

void TNOko::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  LayOut();
  // The first activation is made here, once the sizes are known. Later ones come through event,
  // which waits for activated_.
  if (!activated_) {
    activated_ = true;
    FormActivate();
  }
}

// Runs at the first show and at each later activation that does not come from a dialog box. It
// closes the editing panels, reloads the element table and puts the size sliders back, but keeps
// the molecule.
void TNOko::FormActivate() {
  for (int n : {1, 2, 3}) scrollBars_[n]->setEnabled(false);
  LayOut();
  PaintSliderIcons(kSliderColour3D);
  Symmetrize->LayOutControls(scrollBars_[3], Label13->y() + Label13->height());
  InitGLContext();
  if (setupFailed_) return;
  ModelBuilt = false;
  Draw3D = true;
  HideEditPanels();
  if (!PrintAllowed) EnableButton(3, false);
  ShowCaption();
  SynMemo3 = kit::ElementTable::Load(InstallRoot + "PeriodicTable.txt", kit::TableForm::Viewer);
  try {
    PrecisionFactor = SynMemo3.PrecisionFactor();
  } catch (const ConversionError& err) {
    ShowError(err.what());
    // Without a precision factor the activation stops here, with the size sliders still disabled.
    return;
  }
  for (int n : {1, 2, 3}) scrollBars_[n]->setEnabled(false);
  View.BondFactor = 2.0f;
  ResetSizeSliders();
  ApplyViewScale();
  ActivatePictures();
  EnableButton(19, false);
  openDialogFolder_ = DataRoot + "Data/" + MoleculeFolder + "/";
  openDialogExt_ = "*.mol";
  // A molecule shown before the activation keeps its model.
  if (AtomCount > 0) {
    ModelBuilt = true;
    for (int n : {1, 2, 3}) scrollBars_[n]->setEnabled(true);
    for (int n : {27, 30, 35, 60, 61}) EnableButton(n, true);
  }
  RenderScene(true);
}

// Signals are blocked, so the three changes neither rescale nor redraw one after the other with
// half of the values set. The caller has to run ApplyViewScale afterwards.
void TNOko::ResetSizeSliders() {
  const QSignalBlocker b1(scrollBars_[1]), b2(scrollBars_[2]), b3(scrollBars_[3]);
  scrollBars_[1]->setValue(30);
  scrollBars_[2]->setValue(100);
  scrollBars_[3]->setValue(16);
}

void TNOko::ShowCaption() {
  setWindowTitle(CurrentFileName.empty()
                     ? QString::fromLatin1(kCaption)
                     : QString::fromLatin1(kCaption) + QStringLiteral(", File: ") +
                           FromCp1250(CurrentFileName));
}

void TNOko::ApplyViewScale() {
  Edit17->setText(QString::number(scrollBars_[2]->value()));
  Edit18->setText(QString::number(scrollBars_[1]->value()));
  Edit19->setText(QString::number(scrollBars_[3]->value()));
  // The qualifier picks the free function, which this member hides. The order of the values is
  // molecule, atoms, bonds: sliders 2, 1 and 3.
  zx::ApplyViewScale(View, scrollBars_[2]->value(), scrollBars_[1]->value(),
                     scrollBars_[3]->value());
}

void TNOko::PaintSliderIcons(std::uint32_t colour) {
  zx::PaintSliderIcons({Panel1, scrollBars_[2], scrollBars_[1], scrollBars_[3], Image1, Image2, Image3},
                       colour);
}

void TNOko::HideEditPanels() {
  Memo1->setVisible(false);
  Label13->setVisible(false);
  HidePickPanel();
  for (int n : {11, 12, 21, 22, 24, 26, 27, 30, 35, 40, 43, 58, 59, 60, 61}) EnableButton(n, false);
  // Clears only the window's copy. The next SyncSceneFromModel brings the plane back unless
  // Model.FittedPlane.shown is cleared as well.
  FittedPlane.shown = false;
  LayOut();
}

// Empties the viewer: text, scene fields, picks, modes, sliders and the state of the tools. It
// leaves CurrentFileName, the caption, ConvertedInput and MoleculeChanged alone, so each caller
// settles those itself.
void TNOko::ResetViewer() {
  // Comes first: releasing the button ends symmetry mode through the toggled signal while the
  // molecule is still there.
  SetDown(24, false);
  ResetPerspectiveView(View);
  if (glReady_ && glView_->context()) {
    glView_->makeCurrent();
    glFogf(GL_FOG_START, View.FogStart);
    glFogf(GL_FOG_END, View.FogEnd);
    glFogf(GL_FOG_DENSITY, View.FogDensity);
    glClearDepth(1);
    glView_->doneCurrent();
  }
  Memo1->clear();
  SynMemo2 = kit::MoleculeText();
  AtomCount = BondCount = 0;
  Atoms.clear();
  Model.RingsFound = false;
  Model.CrystalMode = false;
  Model.FittedPlane.shown = false;
  RingsFound = false;
  Rings.clear();
  Faces.clear();
  FittedPlane.shown = false;
  SetDown(31, false);
  SetDown(65, false);
  Timer1.stop();
  Draw3D = true;
  CrystalMode = false;
  for (int n : {21, 22, 24, 29}) SetDown(n, false);
  PaintSliderIcons(kSliderColour3D);
  Image2->setVisible(true);
  Image3->setVisible(true);
  scrollBars_[1]->setToolTip(QString::fromUtf8("Průměr atomů"));
  scrollBars_[3]->setToolTip(QString::fromUtf8("Průměr vazeb"));
  CheckBox1->setVisible(false);
  CheckBox1->setChecked(true);
  for (int n : {11, 12, 21, 22, 24, 30, 40, 58, 59, 61, 63, 65, 66, 67}) EnableButton(n, false);
  for (int n : {14, 15, 16, 17, 18, 63, 42, 59, 60}) SetDown(n, false);
  SetDown(61, true);
  HideEditPanels();
  HighlightA = HighlightB = 0;
  PickCount = 0;
  BirdSequence.clear();
  HoverPicking = false;
  RotationAxisA = RotationAxisB = {};
  Label63->setVisible(false);
  {
    // Blocked so that putting the value back does not ask for a redraw in the middle of the reset.
    const QSignalBlocker block(scrollBars_[7]);
    scrollBars_[7]->setValue(50);
  }
  scrollBars_[7]->setVisible(false);
  ResetSizeSliders();
  // Cleared before ApplyViewScale, which works on View and must not scale by the radius of the
  // molecule that has gone.
  View.MoleculeRadius = 0;
  ApplyViewScale();
  buttonActions_[68]->setVisible(false);
  OrbitalTools->ResetOrbitals();
  OrbitalTools->ResetSurface();
  Symmetry->HaltAnimation();
  Symmetrize->Reset();
  ResetPictureState();
}

// What the model builder asks of the window.
class TNOkoModelWindow : public kit::IModelWindow {
 public:
  explicit TNOkoModelWindow(TNOko& w) : w_(w) {}
  // Qt stacks override cursors. Ending the wait takes the whole stack off, so nested waits end
  // together.
  void SetBusyCursor(bool busy) override {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
  void ProcessMessages() override {
    // Lets the window repaint during a long build but holds back clicks and keys, which could
    // otherwise start another action on a half-built model.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  void HideEditPanels() override { w_.HideEditPanels(); }
  void ResetViewer() override { w_.ResetViewer(); }
  void BuildStarted() override {
    for (int n : {14, 15, 16, 17, 18, 63, 26, 31, 65}) w_.SetDown(n, false);
  }
  void ExtrasApplied() override {
    w_.SetDown(61, false);
    // Changing the value fires valueChanged, so the scale rule and a redraw follow at once.
    w_.scrollBars_[3]->setValue(25);
  }
  void EnableModelTools(const kit::ModelToolState& state) override {
    w_.SetDown(31, false);
    w_.SetDown(65, false);
    for (int n : {1, 2, 3}) w_.scrollBars_[n]->setEnabled(true);
    // Enables the whole list first; the lines after it take back or decide the exceptions. Keep
    // that order, since a later general enable would undo them.
    for (int n : {2, 6, 7, 14, 15, 16, 17, 18, 63, 19, 21, 22, 24, 26, 27, 28, 29, 30, 31, 32,
                  35, 40, 43, 58, 59, 60, 61, 62, 65, 66, 67})
      w_.EnableButton(n, true);
    w_.EnableButton(3, w_.PrintAllowed);
    // Buttons 11 and 12 are not in the list above; the builder decides about them.
    w_.EnableButton(11, state.orbitalButtons);
    w_.EnableButton(12, state.orbitalButtons);
    w_.SetDown(11, false);
    w_.SetDown(12, false);
    // A crystal keeps the three stereo buttons disabled.
    if (state.crystalMode)
      for (int n : {21, 22, 59}) w_.EnableButton(n, false);
    w_.OrbitalTools->ModelBuilt(w_.Model.ExtrasLoaded, w_.Model.SurfaceColoursMixed);
  }
  void RenderScene() override {
    w_.SyncSceneFromModel();
    w_.RenderScene(true);
  }
  void ClearDragFlags() override { w_.LeftDrag = w_.RightDrag = false; }
  void ShowOrbitals(bool pDown, bool spxDown) override {
    w_.OrbitalTools->ShowOrbitals(pDown, spxDown);
  }

 private:
  TNOko& w_;
};

// Copies what the renderer needs from Model into the window's fields. With no built model the atom
// and bond counts become 0, so the scene draws no atoms, while the view's centre and radius keep
// their last values.
void TNOko::SyncSceneFromModel() {
  const kit::TMoleculeModel& m = Model;
  const bool built = m.ModelBuilt && !m.AtomicNumber.empty();
  AtomCount = built ? m.AtomCount : 0;
  BondCount = built ? m.BondCount : 0;
  // Atoms count from 1, so entry 0 is only a filler and the list needs at least one entry more
  // than there are atoms. It has two more.
  Atoms.assign(static_cast<std::size_t>(AtomCount) + 2, SceneAtom{});
  for (int i = 1; i <= AtomCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    SceneAtom& a = Atoms[k];
    a.atomicNumber = m.AtomicNumber[k];
    a.radius = m.AtomRadius[k];
    a.colour = {m.AtomColour[k].r, m.AtomColour[k].g, m.AtomColour[k].b};
    a.marked = m.AtomMarks[k];
  }
  CrystalMode = m.CrystalMode;
  RingsFound = m.RingsFound;
  Rings.clear();
  for (int k = 1; k <= m.AromaticRings.count; ++k) {
    const kit::RingRecord& r = m.AromaticRings[k];
    Rings.push_back({r.centre.x, r.centre.y, r.centre.z, r.axisPoint.x, r.axisPoint.y,
                     r.axisPoint.z, static_cast<float>(r.radius)});
  }
  Faces.clear();
  for (int k = 1; k <= m.CrystalFaces.count; ++k) {
    const kit::RingRecord& f = m.CrystalFaces[k];
    SceneFace face;
    // Members count from 1 as well, and a face takes eight corners at most.
    for (int c = 1; c <= f.size && c <= 8; ++c) face.corners.push_back(f.members[static_cast<std::size_t>(c)]);
    face.normalX = f.axisPoint.x;
    face.normalY = f.axisPoint.y;
    face.normalZ = f.axisPoint.z;
    Faces.push_back(std::move(face));
  }
  FittedPlane.shown = m.FittedPlane.shown;
  if (FittedPlane.shown)
    for (std::size_t c = 0; c < 4; ++c) {
      const kit::Point3& p = m.FittedPlane.corners[c];
      FittedPlane.corners[c] = ScenePoint(View, p.x, p.y, p.z);
    }
  if (AtomCount > 0) {
    View.CentreX = m.CentreX;
    View.CentreY = m.CentreY;
    View.CentreZ = m.CentreZ;
    View.MoleculeRadius = m.MoleculeRadius;
  }
}

bool TNOko::BuildMoleculeModel() { return BuildModel({}, false); }

// Builds Model from SynMemo2 and shows it. quiet keeps the builder's messages back, as
// RestoreMolecule needs when it puts an old molecule in place again. False means that there is no
// usable model.
bool TNOko::BuildModel(const std::string& source, bool quiet) {
  kit::ModelBuildContext context;
  context.fileName = CurrentFileName;
  context.convertedInput = ConvertedInput;
  context.viewScale = View.Scale;
  context.source = source;
  context.showMessages = !quiet;
  TNOkoModelWindow window(*this);
  const bool ok = kit::BuildMoleculeModel(Model, SynMemo2, SynMemo3, context, window);
  // The build may change the name, for instance when converted input is saved, so it is taken back
  // from the context, also when the build failed.
  CurrentFileName = context.fileName.substr(0, 255);
  if (!ok || !Model.ModelBuilt || Model.AtomicNumber.empty()) {
    // Synchronised on failure too, so that the window does not go on showing atoms Model no longer
    // has.
    SyncSceneFromModel();
    return false;
  }
  ModelBuilt = true;
  Symmetrize->ModelRebuilt(Model.AtomCount);
  SyncSceneFromModel();
  // The new view centre puts the translation back to its defaults and rescales the view.
  View.TransX = static_cast<float>(View.DefaultTransX);
  View.TransY = static_cast<float>(View.DefaultTransY);
  ApplyViewScale();
  // Labels shown stay shown, made from this molecule's atoms.
  if (Down(27) || Down(35)) MakeLabelPictures(Down(35));
  RenderScene(true);
  return true;
}

void TNOko::ClearForOpen() {
  // Cleared without a question: callers have to ask through MayReplaceMolecule before they come
  // here.
  MoleculeChanged = false;
  // The reset leaves a 2D view first, which gives its buttons back: they go off after it.
  ResetViewer();
  for (int n : {2, 3, 6, 7, 14, 15, 16, 17, 18, 63, 19, 27, 28, 29, 31, 32, 35, 43, 62, 65})
    EnableButton(n, false);
  ConvertedInput = false;
}

bool TNOko::OpenMoleculeFile(const std::string& path) { return LoadChosenFile(path, false); }

// Reads and checks the file first, and touches the viewer only when both went well. If the build
// then fails, the snapshot is put back. labelsOff is true from the open dialog; a reload passes
// false, and BuildModel then makes the labels for the new atoms.
bool TNOko::LoadChosenFile(const std::string& path, bool labelsOff) {
  // Remembered even when the file is refused, so the next dialog opens in the same folder.
  openDialogFolder_ = SplitPath(path).folder;
  // A file that cannot be read (its reader or the model build says why) leaves the molecule,
  // its name, its caption and its changed flag as they were.
  const kit::MoleculeLoad load = kit::LoadMoleculeFile(path, SynMemo3);
  if (!load.loaded || !load.format) return false;
  // A text that is no molecule is refused before anything of the viewer changes.
  if (const std::string problem = kit::CheckMoleculeText(load.text); !problem.empty()) {
    ShowError(kit::InSourceFile(path, problem));
    return false;
  }
  // Taken after the last check and before ClearForOpen, which empties everything it records.
  const SavedMolecule before = KeepMolecule();
  if (labelsOff)
    for (int n : {27, 35, 43}) SetDown(n, false);
  ClearForOpen();
  openDialogExt_ = load.format->defaultExt;
  ConvertedInput = load.format->convertedInput;
  SynMemo2 = load.text;
  CurrentFileName = load.fileName.substr(0, 255);
  setWindowTitle(FromCp1250(load.caption));
  if (BuildModel(path, false)) return true;
  RestoreMolecule(before);
  return false;
}

TNOko::SavedMolecule TNOko::KeepMolecule() const {
  SavedMolecule m;
  // The text is copied only if there are atoms. An empty text tells RestoreMolecule that there is
  // nothing to rebuild.
  if (AtomCount > 0) m.text = SynMemo2;
  m.fileName = CurrentFileName;
  m.caption = windowTitle();
  m.convertedInput = ConvertedInput;
  m.changed = MoleculeChanged;
  return m;
}

void TNOko::RestoreMolecule(const SavedMolecule& m) {
  ResetViewer();
  CurrentFileName = m.fileName;
  if (!m.text.lines().empty()) {
    SynMemo2 = m.text;
    // Rebuilt as it was shown: no save offer, no messages it gave when it came, and the
    // buffer as it stood (the build stamps a new header line).
    ConvertedInput = false;
    BuildModel({}, true);
    SynMemo2 = m.text;
  }
  // Set a second time because BuildModel writes the name back from its own context. The two flags
  // and the caption also come last, since the build works with ConvertedInput switched off.
  CurrentFileName = m.fileName;
  ConvertedInput = m.convertedInput;
  MoleculeChanged = m.changed;
  setWindowTitle(m.caption);
}

// Saves the text with its present header line and without a dialog when the name is known. False,
// after a cancel or a failed write, tells the caller not to go on.
bool TNOko::SaveBufferUnchanged() {
  // The question or dialog may swallow the mouse release, which would leave the scene in a drag.
  LeftDrag = RightDrag = false;
  std::string name = CurrentFileName;
  // A molecule without a file (a clipboard import) asks for one.
  if (name.empty()) {
    const std::optional<std::string> chosen = Messages().SaveFileName(kit::MolSaveRequest({}));
    if (!chosen) return false;
    name = chosen->substr(0, 255);
  }
  // A molecule that could not be saved stays.
  if (!WriteMoleculeFile(name)) return false;
  CurrentFileName = name;
  ShowCaption();
  MoleculeChanged = false;
  return true;
}

// True means that the caller may replace the molecule. Nothing is asked when it is unchanged or
// the viewer is empty.
bool TNOko::MayReplaceMolecule() {
  if (!MoleculeChanged || AtomCount == 0) return true;
  return OfferToSave(kit::kSaveChangesQuestion, [this] { return SaveBufferUnchanged(); });
}

bool TNOko::WriteMoleculeFile(const std::string& path) {
  // An emptied viewer has no molecule to write: a file of the header line alone is none.
  if (AtomCount == 0 || SynMemo2.lines().size() < 4) {
    ShowError(kNoMoleculeToSave);
    return false;
  }
  BusyCursor busy;
  if (WriteWholeFile(path, kit::MolFileText(SynMemo2))) return true;
  ShowError(kit::CannotWriteText(path));
  return false;
}

void TNOko::ToolButton1Click() {
  // The molecule stays until another one is read: a cancelled dialog keeps it too.
  if (!MayReplaceMolecule()) return;
  FileDialogRequest r;
  r.title = kit::kOpenMoleculeTitle;
  r.initialDir = openDialogFolder_;
  r.filter = kit::kOpenMoleculeFilter;
  r.defaultExt = openDialogExt_;
  const std::optional<std::string> name = Messages().OpenFileName(r);
  // True takes the label and surface buttons off for the new molecule.
  if (name) LoadChosenFile(*name, true);
}

void TNOko::SaveMolFile() {
  // With button 26 down the Z-matrix is what gets saved, taken from Memo1 as it stands there, and
  // the molecule itself is not written.
  if (Down(26)) {
    FileDialogRequest r;
    r.title = kit::kSaveZMatrixTitle;
    r.fileName = kit::ZMatrixFileName(CurrentFileName);
    r.filter = kit::kSaveZMatrixFilter;
    r.defaultExt = kit::kSaveZMatrixDefaultExt;
    if (const std::optional<std::string> name = Messages().SaveFileName(r)) {
      BusyCursor busy;
      std::vector<std::string> lines;
      // The box holds Unicode, so each line goes back to code page 1250 before it is written.
      for (const QString& line : Memo1->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(ToCp1250(line));
      if (!kit::WriteTextLines(*name, lines)) ShowError(kit::CannotWriteText(*name));
    }
    return;
  }
  // The turn goes into the coordinates before the dialog, also when it is then cancelled.
  if (!RunGuarded([&] { kit::BakeViewRotation(SynMemo2, View.AngleX, View.AngleY, View.AngleZ); }))
    return;
  // The coordinates have just turned, so whatever was worked out from the old ones is dropped or
  // found again: the plane goes, while rings and orbitals are made anew.
  Model.FittedPlane.shown = false;
  SetDown(31, false);
  SetDown(65, false);
  Model.RingsFound = kit::FindAromaticRings(Model, SynMemo2);
  OrbitalTools->RefreshOrbitals();
  SyncSceneFromModel();
  RenderScene(true);
  if (const std::optional<std::string> name =
          Messages().SaveFileName(kit::MolSaveRequest(CurrentFileName)))
    SaveMoleculeAs(*name);
}

bool TNOko::SaveMoleculeAs(const std::string& name) {
  // Copied before SetLine replaces it, so a failed write can put the old header back and leave the
  // text as it was.
  const std::string previousHeader(SynMemo2.Line(1));
  SynMemo2.SetLine(1, kit::HeaderLine());
  if (!WriteMoleculeFile(name)) {
    SynMemo2.SetLine(1, previousHeader);
    return false;
  }
  CurrentFileName = name.substr(0, 255);
  ShowCaption();
  MoleculeChanged = false;
  return true;
}

// Centres the molecule anew after its atoms have changed. The values go into Model as well as
// View; otherwise the next SyncSceneFromModel would bring the old centre back from Model.
void TNOko::ToolButton19Click() {
  const kit::ViewCentre c = kit::ComputeViewCentre(SynMemo2, AtomCount);
  Model.CentreX = View.CentreX = c.centreX;
  Model.CentreY = View.CentreY = c.centreY;
  Model.CentreZ = View.CentreZ = c.centreZ;
  Model.MoleculeRadius = View.MoleculeRadius = c.moleculeRadius;
  Model.HalfCentroidDistance = c.halfCentroidDistance;
  View.TransX = static_cast<float>(View.DefaultTransX);
  View.TransY = static_cast<float>(View.DefaultTransY);
  ApplyViewScale();
  RedrawView();
}

// Each of the two handlers sets the other button to the opposite of its own state. Clicking 28 off
// therefore presses 32, and after either click exactly one is down.
void TNOko::ToolButton28Click() { SetDown(32, !Down(28)); }
void TNOko::ToolButton32Click() { SetDown(28, !Down(32)); }

void TNOko::RedrawView() { RenderScene(true); }

void TNOko::FormMouseDown(Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton && button != Qt::RightButton) return;
  Edit1->setEnabled(true);
  if (button == Qt::LeftButton) LeftDrag = true;
  if (button == Qt::RightButton) {
    RightDrag = true;
    // PickClick may use up the click. ButtonDown then stays false, so the moves that follow do not
    // turn the scene.
    if (!PickClick(x, y)) return;
  }
  ButtonDown = true;
  LastX = x;
  LastY = y;
  if (button == Qt::RightButton && Down(43) && OrbitalTools->MarkingMode())
    OrbitalTools->ToggleMark(OrbitalTools->PickAtom(x, y, glView_->width(), glView_->height()));
  // With the 2D view on, RenderScene would also draw that view again, so the redraw is left out
  // here.
  if (!Down(29)) RenderScene(true);
  FinishPickClick();
}

void TNOko::FormMouseMove(int x, int y) {
  // Runs before the test for a held button, because atoms are also highlighted while the mouse
  // only moves over them.
  HoverPick(x, y);
  if (OrbitalTools->MarkingMode()) OrbitalTools->SetHover(HighlightA);
  if (!ButtonDown || ToolPress) return;
  if (LeftDrag && !RightDrag) {
    if (Down(28)) DragTurn(View, x - LastX, y - LastY);
    if (Down(32)) DragShift(View, x - LastX, y - LastY, glView_->width());
    // The last point moves along with each event, so the view turns by the step just made and not
    // by the whole way since the press.
    LastX = x;
    LastY = y;
  } else if (RightDrag && !LeftDrag && Down(28)) {
    // A drag with the right button uses only the horizontal way and works only in turning mode.
    DragTurnAboutScreenAxis(View, x - LastX);
    LastX = x;
    LastY = y;
  }
  RedrawView();
}

void TNOko::FormMouseUp() { ButtonDown = LeftDrag = RightDrag = false; }

// Only Enter takes the text over; other keys leave the slider alone while the user is still
// typing. If the text cannot be converted, the exception skips the rest and slider and scene stay
// as they were.
void TNOko::PercentBoxEnter(int key, QLineEdit* box, int scrollBar) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  QScrollBar* s = scrollBars_.at(scrollBar);
  RunGuarded([&] {
    const int position = PercentBoxPosition(ToCp1250(box->text()), s->minimum(), s->maximum());
    // The slider's change runs the scale rule; an unchanged position still shows in its box.
    if (position == s->value())
      ApplyViewScale();
    else
      s->setValue(position);
    RenderScene(true);
  });
}

void TNOko::Edit17KeyUp(int key) { PercentBoxEnter(key, Edit17, 2); }
void TNOko::Edit18KeyUp(int key) { PercentBoxEnter(key, Edit18, 1); }
void TNOko::Edit19KeyUp(int key) { PercentBoxEnter(key, Edit19, 3); }

void TNOko::ToolButton56Click() {
  // The molecule stays behind the search window: only a hit replaces it, after the question.
  ShortString result;
  StructureSearchDialog(&result, ShortString(HelpFile), ShortString(DataRoot), ShortString(InstallRoot),
                        ShortString(ResultsFolder), ShortString(PresentationFolder),
                        ShortString(MoleculeFolder), PrintAllowed ? 1 : 0, &SketchSlot, this);
  SketchSlot.Clear();  // a sketch does not outlive the return to the viewer
  AcceptClipboard = true;
  const std::string hit = result.str();
  std::string extension = SplitPath(hit).extension;
  // Compared in capitals so that .mol and .MOL both pass. The cast is needed because toupper is
  // undefined for negative values, which letters above 127 have where char is signed.
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The extension is tested first, so the question about unsaved changes comes only when there is
  // a hit to load.
  if (extension != ".MOL" || !MayReplaceMolecule()) return;
  const kit::MoleculeText text = kit::MoleculeText::FromText(kit::ReadWholeFile(hit));
  // From here on it goes as in LoadChosenFile: snapshot, clear, build, and the snapshot back if
  // the build fails.
  const SavedMolecule before = KeepMolecule();
  for (int n : {27, 35, 43}) SetDown(n, false);
  ClearForOpen();
  CurrentFileName = hit.substr(0, 255);
  ShowCaption();
  repaint();
  SynMemo2 = text;
  SynMemo2.lines().emplace_back();
  openDialogExt_ = "*.mol";
  if (!BuildModel(hit, false)) RestoreMolecule(before);
}

void TNOko::ToolButton68Click() {
  FileDialogRequest r;
  r.title = "Open File";
  r.initialDir = DataRoot + "Data/Results/";
  r.fileName = "*.dat";
  r.filter = "Zuba Data (*.dat)|*.dat";
  r.defaultExt = "*.dat";
  const std::optional<std::string> picked = Messages().OpenFileName(r);
  if (!picked) return;
  BusyCursor busy;
  const std::string path = picked->substr(0, 255);
  TDataMatrix data, lines;
  int cols = 0, rows = 0;
  if (!ReadDataFile(path, cols, rows, data, lines)) return;  // the reader told what was wrong
  repaint();
  // The editor gets the table through an exchange under DataRoot and not as an argument, so the
  // table has to be written before the call and is read back after it.
  if (!WriteExchange(DataRoot, path, data)) {
    ShowError("Cannot write file " + path);
    return;
  }
  // A ResultsEditor that has been set takes the place of the built-in one.
  exports::EditaceDatFn editor = ResultsEditor ? ResultsEditor : &EditaceDat;
  ShortString help(HelpFile), root(DataRoot), results(ResultsFolder), presentation(PresentationFolder);
  std::int32_t row = 1, col = 1;
  std::uint8_t saved = 0;
  editor(help, root, results, presentation, row, col, 1, saved);
  const std::string name = ReadExchange(DataRoot, data);
  setWindowTitle(FromCp1250("Kravox, File: " + name));
}

// Makes numbers or symbols into label pictures, depending on the argument. The two buttons exclude
// each other, so the other one is released first. With its own button up the list stays empty,
// which takes the labels off the scene.
void TNOko::MakeLabelPictures(bool numbers) {
  BusyCursor busy;
  const int other = numbers ? 27 : 35;
  const int self = numbers ? 35 : 27;
  if (Down(other)) SetDown(other, false);
  Labels.pictures.clear();
  // Counted up with each new set, so that two sets of equal length can still be told apart.
  ++Labels.generation;
  if (Down(self))
    for (int k = 1; k <= AtomCount; ++k)
      Labels.pictures.push_back(LabelPicture(
          numbers ? QString::number(k) : FromCp1250(RemoveBlanks(SynMemo2.AtomSymbol(k)))));
  RenderScene(true);
}

void TNOko::ToolButton35Click() { MakeLabelPictures(true); }
void TNOko::ToolButton27Click() { MakeLabelPictures(false); }

void TNOko::ToolButton60Click() {
  // Without crystal data the button springs back after the message, and the rest of the tool is
  // not reached.
  if (!CrystalMode) {
    if (Down(60)) {
      ShowInformation("No crystal structure data");
      SetDown(60, false);
    }
    RenderScene(true);
    return;
  }
  if (Down(60)) {
    for (int n : {21, 22, 59}) EnableButton(n, false);
    kit::FindCrystalFaces(Model, SynMemo2);
    // The faces have just been put into Model, so they are copied before the redraw. While they
    // show, the blending slider replaces the bond slider and the stereo buttons are off; releasing
    // the button undoes both.
    SyncSceneFromModel();
    scrollBars_[3]->setEnabled(false);
    scrollBars_[7]->setVisible(true);
    Label63->setVisible(true);
  } else {
    scrollBars_[7]->setVisible(false);
    Label63->setVisible(false);
    scrollBars_[3]->setEnabled(true);
    for (int n : {21, 22, 59}) EnableButton(n, true);
  }
  RenderScene(true);
}

void TNOko::ToolButton26Click() {
  if (Down(26)) {
    setProperty("helpContext", 2500);
    for (QWidget* c : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(Image2),
                       static_cast<QWidget*>(Image3)})
      c->setVisible(false);
    for (int n : {1, 2, 3}) scrollBars_[n]->setVisible(false);
    // Nearly all tools go off so that the molecule cannot change under the Z-matrix on display.
    // The list on the way back has to enable whatever is switched off here.
    for (int n : {7, 11, 12, 14, 15, 16, 17, 18, 63, 19, 21, 22, 27, 28, 29, 30, 31, 32, 33, 35,
                  36, 39, 40, 42, 43, 58, 59, 60, 61, 65})
      EnableButton(n, false);
    CheckBox1->setVisible(false);
    Label13->setText(QStringLiteral("Z-Matrix"));
    Label13->setVisible(true);
    Memo1->clear();
    QStringList lines;
    for (const std::string& line : kit::WriteZMatrixText(Model, SynMemo2, CurrentFileName))
      lines << FromCp1250(line);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Memo1->setVisible(true);
  } else {
    setProperty("helpContext", 2000);
    ShowSizeSliders();
    Memo1->setVisible(false);
    Label13->setVisible(false);
    EnableButton(7, true);
    // The two orbital buttons come back only if the molecule has hydrogens.
    EnableButton(11, Model.HydrogenCount > 0);
    EnableButton(12, Model.HydrogenCount > 0);
    for (int n : {14, 15, 16, 17, 18, 63, 19, 21, 22, 24, 27, 28, 29, 30, 31, 32, 33, 35, 36, 39,
                  40, 42, 43, 58, 59, 60, 61, 65})
      EnableButton(n, true);
  }
  // Showing or hiding Memo1 changes the width left for the scene.
  LayOut();
}

// Switches the stepwise picking of atoms on or off. Both ways start from a clean state: no picks,
// no marks, no panels. Switching on loads the bond tables and takes the measuring buttons away;
// switching off rebuilds the model from the text.
void TNOko::ToolButton65Click() {
  if (Down(65)) Release2DView();
  HideEditPanels();
  EnableButton(33, false);
  EnableButton(36, false);
  PickCount = 0;
  BirdSequence.clear();
  ClearAtomMarks();
  SyncSceneFromModel();
  RenderScene(true);
  if (Down(65)) {
    Model.BondOrders = kit::MakeBirdTables();
    Label13->setVisible(false);
    for (int n : {14, 15, 16, 17, 18, 63}) EnableButton(n, false);
    EnableButton(29, false);
  } else {
    Label13->clear();
    Label13->setVisible(false);
    Model.FittedPlane.shown = false;
    PickNeeded = 0;
    HighlightA = HighlightB = 0;
    HoverPicking = false;
    HideEditPanels();
    // If the rebuild fails the buttons stay off, since there is no model for their tools.
    if (BuildMoleculeModel()) {
      EnableButton(11, Model.HydrogenCount > 0);
      EnableButton(12, Model.HydrogenCount > 0);
      for (int n : {14, 15, 16, 17, 18, 63, 24, 26, 27, 29, 30, 33, 35, 36, 40, 43, 58, 59, 60,
                    61})
        EnableButton(n, true);
      Model.FittedPlane.shown = false;
      FittedPlane.shown = false;
      setProperty("helpContext", 2000);
    }
  }
}

// The new numbering changes the order of the atoms in the text, so Model is rebuilt before the
// labels are made. The numbers are switched on to show the result, and the change is marked so
// that closing or opening offers to save it.
void TNOko::ToolButton66Click() {
  kit::CanonicalRenumber(SynMemo2, CurrentFileName, ResultsWorkFolder);
  BuildMoleculeModel();
  SetDown(35, true);
  ToolButton35Click();
  MoleculeChanged = true;
}

// The value itself is read in MakeSceneInput, so a redraw is enough.
void TNOko::ScrollBar7Change() { RenderScene(true); }

void TNOko::CheckBox1Click() { scrollBars_[1]->setEnabled(CheckBox1->isChecked()); }

void TNOko::Timer1Timer() {
  // One generator for the whole run of the program, seeded at the first tick.
  static std::mt19937 random{std::random_device{}()};
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  SpinViewAngles(View, [&] { return uniform(random); });
  RenderScene(true);
}

void TNOko::keyPressEvent(QKeyEvent* e) {
  if (!CloseOnEscape(*this, *e)) QDialog::keyPressEvent(e);
}

void TNOko::mousePressEvent(QMouseEvent* e) {
  Timer1.stop();
  QDialog::mousePressEvent(e);
}

void TNOko::reject() {
  // Escape and Cancel arrive here and would hide the dialog without a question, so they are sent
  // through close. QDialog::closeEvent calls reject again, and by then closing_ is set and lets it
  // pass.
  if (!closing_) {
    close();
    return;
  }
  QDialog::reject();
}

void TNOko::closeEvent(QCloseEvent* e) {
  // A running animation or stereo search still uses the window, so closing is refused until it has
  // ended.
  if ((Symmetry && Symmetry->Running()) || (Stereo && Stereo->Running())) return e->ignore();
  if (!closing_) {
    if (!FormCloseQuery()) return e->ignore();
    // Set before FormClose, so that neither the question nor the clean-up comes twice and
    // activation events are ignored from here on.
    closing_ = true;
    FormClose();
  }
  QDialog::closeEvent(e);
}

bool TNOko::FormCloseQuery() {
  if (!MoleculeChanged || AtomCount == 0) return true;
  // Cancel in the save dialog, or a file that cannot be written, keeps the window open.
  return OfferToSave(kit::kSaveChangesQuestion, [this] {
    LeftDrag = RightDrag = false;
    const std::optional<std::string> name =
        Messages().SaveFileName(kit::MolSaveRequest(CurrentFileName));
    return name && SaveMoleculeAs(*name);
  });
}

void TNOko::FormClose() {
  Timer1.stop();
  ClosePictures();
  Atoms.clear();
  // Has to come before the context is released, since the reset still sets fog values in it.
  ResetViewer();
  QOpenGLContext* ctx = glView_->context();
  if (ctx && glReady_) {
    GLAboutToGo();
    // After the release the context must no longer be current.
    if (QOpenGLContext::currentContext() == ctx)
      ShowError("DeduRoz Viewer, Release of DC and RC failed");
  }
}

// Gathers what one frame needs. Text, atoms, rings, faces and labels are handed over as pointers
// to the window's own members, so the result is good for an immediate draw only and must not be
// kept over a change of the molecule.
SceneInput TNOko::MakeSceneInput(int width, int height) const {
  SceneInput in;
  in.text = &SynMemo2;
  in.atomCount = AtomCount;
  in.bondCount = BondCount;
  in.atoms = &Atoms;
  in.crystalMode = CrystalMode;
  in.ringsFound = RingsFound;
  in.rings = &Rings;
  in.faces = &Faces;
  in.labels = &Labels;
  in.plane = FittedPlane;
  in.pickedA = HighlightA;
  in.pickedB = HighlightB;
  in.highlight = Highlight;
  in.view = View;
  in.switches.fog = Down(39);
  in.switches.blackBackground = Down(57);
  in.switches.showHydrogens = Down(30);
  in.switches.multiplicity = Down(61);
  in.switches.crystalFaces = Down(60);
  in.switches.atomLabels = Down(27) || Down(35);
  in.switches.surfaceMode = Down(43);
  in.switches.bondTypeMode = Down(63);
  in.switches.stereo = Down(21) || Down(22) || Down(59);
  in.switches.blendingPosition = scrollBars_.at(7)->value();
  // While a stereo tool is on and has labels, these replace the atom labels and are shown even
  // with both label buttons up.
  if (Stereo && in.switches.stereo && !Stereo->Labels.pictures.empty()) {
    in.labels = &Stereo->Labels;
    in.switches.atomLabels = true;
  }
  in.viewportWidth = width;
  in.viewportHeight = height;
  in.surfaceOverlay = [this] { OrbitalTools->DrawSurfacePass(); };
  in.orbitalOverlay = [this] { OrbitalTools->DrawOrbitalPass(); };
  if (Symmetry) in.symmetryOverlay = Symmetry->Overlay();
  return in;
}

void TNOko::FormPaint() { RenderScene(Draw3D); }

// Only asks for a repaint. Qt merges several requests into one paint, so handlers may call it more
// than once. The 2D view, by contrast, is drawn at once.
void TNOko::RenderScene(bool draw) {
  if (draw) glView_->update();
  if (draw && Down(29)) Draw2DView();
}

void TNOko::PaintGL() {
  // A paint can arrive before the setup or after the release, when the renderer has no GL objects.
  if (!glReady_) return;
  const qreal r = glView_->devicePixelRatio();
  const SceneInput in = MakeSceneInput(static_cast<int>(glView_->width() * r),
                                       static_cast<int>(glView_->height() * r));
  const std::string error = renderer_.RenderScene(in, Draw3D);
  ++frames_;
  if (!error.empty()) ReportSceneError(error);
}

void TNOko::ReportSceneError(const std::string& message) {
  // One box per fault: a frame drawn again over the same text does not repeat it.
  if (message == lastSceneError_) return;
  lastSceneError_ = message;
  // Shown from the event loop, because a box opened inside the paint would start another loop in
  // the middle of it. The text is captured by value, as the caller's string is gone by then.
  QTimer::singleShot(0, this, [message] { ShowError(message); });
}

QImage TNOko::GrabScene() { return glView_->grabFramebuffer(); }

// The three settings are also kept in the window, so that RenderPicture can give them to its own
// renderer.
void TNOko::SetSceneDrawing(bool direct, bool cullBackFaces, bool markBackFaces) {
  directDrawing_ = direct;
  cullBackFaces_ = cullBackFaces;
  markBackFaces_ = markBackFaces;
  renderer_.SetDirectDrawing(direct);
  renderer_.SetCullBackFaces(cullBackFaces);
  renderer_.SetMarkBackFaces(markBackFaces);
}

// Draws the present scene into an image of any size without touching the window. It uses a
// renderer of its own, because the GL objects of renderer_ belong to the view's context. A null
// image means that there was no usable pixel format or context.
QImage TNOko::RenderPicture(int width, int height, int pictureTarget) {
  if (!kit::PixelFormatUsable(kit::MakePixelFormatRequest(WinVersionCode, false, false, false)))
    return {};
  OffscreenGL target(width, height);
  if (!target.MakeCurrent()) return {};
  QImage image;
  {
    SceneRenderer renderer;
    renderer.SetDirectDrawing(directDrawing_);
    renderer.SetCullBackFaces(cullBackFaces_);
    renderer.SetMarkBackFaces(markBackFaces_);
    renderer.InitGLContext(View, width, height);
    SceneInput in = MakeSceneInput(width, height);
    // A picture target other than 0 gets its own fog range, from 1.2 to 3.0, in place of the one
    // in View. Target 2 also draws a light magenta where the background would be white.
    if (pictureTarget != 0) {
      glFogf(GL_FOG_START, 1.2f);
      glFogf(GL_FOG_END, 3.0f);
      if (pictureTarget == 2) in.whiteBackground = {1, 0.5f, 1};
    }
    renderer.RenderScene(in, true);
    // Waits until the drawing is complete before the image is read.
    glFinish();
    renderer.ReleaseGL();
  }
  // The framebuffer's rows come from the bottom.
  image = target.Image().mirrored(false, true);
  target.DoneCurrent();
  return image;
}

void TNOko::ToolButton7Click() {
  BusyCursor busy;
  const bool reacts = AcceptClipboard;
  // The handler puts its own things on the clipboard. Reactions are switched off meanwhile, so
  // that the window does not take them for something to import, and the earlier setting is put
  // back at the end.
  AcceptClipboard = false;
  const std::string folder = DataRoot + "Data/" + PresentationFolder + "/";
  const std::string prs = folder + kPresentationFileName;
  // A picture that could not be made leaves the last side and picture file.
  bool ok = (Down(29) ? Render2DToBitmap(3) : RenderToBitmap(3)) != PictureOutcome::OutputFailed;
  if (ok) {
    Clipboard().SetText("\x01\x02\x03");
    std::error_code ec;
    std::filesystem::remove(prs, ec);
    std::ofstream out(prs, std::ios::binary | std::ios::trunc);
    out << ViewerPresentationText(CurrentFileName, PictureSide);
    // Closed before the test, because buffered text is written only now and a failure shows in the
    // stream's state afterwards.
    out.close();
    ok = static_cast<bool>(out);
    // Without its description the composer would start on whatever is left there.
    if (!ok) ShowError("Cannot create file " + prs);
  }
  if (ok && PresPictEntry && PresentEntry) {
    ShortString help("Zelvix.hlp"), root(DataRoot), results(ResultsFolder),
        presentation(PresentationFolder);
    std::uint8_t picture = 1, saved = 1;
    PresPictEntry(help, root, presentation, 2244, 6, picture, saved);
    // The composer opens only if the picture step leaves saved at 1.
    if (saved == 1) PresentEntry(help, root, results, presentation, 0, 1, PrintAllowed ? 1 : 0);
  }
  AcceptClipboard = reacts;
}

}  // namespace zx
