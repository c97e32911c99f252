/*
 * Loads a molecule, shows it in an OpenGL view, and turns it step by step about one axis or all
 * three, optionally saving the steps as bitmaps for an AVI. Opening a file fills the molecule
 * text, the model is built from that text, and build callbacks then switch on the tools that need
 * a model. A rotation button works out a list of angles and hands it to a common loop that sets
 * the angle, repaints and, in frame mode, captures the picture. Painting and capture read the same
 * scene, model, text, labels and orbital grid, so code that changes one of these has to request a
 * redraw. The toolbar buttons hold the display switches themselves, and these are copied into the
 * scene just before drawing.
 */
#include "moviesui/TNRotAvi.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "viewercommon/LabelPicture.h"
#include "datafiles/Paths.h"
#include "datafiles/TextHelpers.h"
#include "movies/AviMolecule.h"
#include "movies/RotationRun.h"
#include "moviesui/AviWindowParts.h"
#include "moviesui/FrameCapture.h"
#include "platform/BusyCursor.h"
#include "platform/Clipboard.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/ImageFiles.h"
#include "platform/Messages.h"
#include "platform/qt/GLSurface.h"
#include "platform/qt/QtPlatform.h"
#include "viewercommon/GLView.h"
#include "viewercommon/SliderIcons.h"
#include "viewercommon/ToolWindow.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/Readers.h"
#include "viewerkit/TextFields.h"

namespace zx::movies {

namespace {

// Red sits in the lowest byte and green in the next: 170 + 238 * 256 = 61098.
constexpr std::uint32_t kPanelColour = 61098;  // red 170, green 238, blue 0
const std::string kPrefix = std::string(kRotAviCaption) + ", ";


// The first value is the number passed to ToolButton(), not the position in the bar. The final
// flag is true for exactly those buttons whose checked state is read elsewhere, so a new toggle
// needs it as well.
const AviButtonDef kButtons[] = {
    {1, "Open", "Načtení dat", false},
    {28, "Rot", "Rotace molekuly myší", true},
    {32, "Mv", "Posun molekuly myší", true},
    {19, "Ctr", "Přepočítat těžiště", false},
    {30, "H", "Skrýt/zobrazit atomy vodíku", true},
    {27, "Lb", "Zobrazení chemických značek atomů", true},
    {11, "p", "Zobrazit p-orbitaly", true},
    {12, "sp", "Zobrazit spx-orbitaly", true},
    {17, "B/W", "Černé/bílé pozadí", true},
    {39, "Fog", "Mlha", true},
    {13, "Bmp", "Vytváření souboru bitových map", true},
    {2, "X", "Rotace kolem osy X", false},
    {3, "Y", "Rotace kolem osy Y", false},
    {4, "Z", "Rotace kolem osy Z", false},
    {7, "XYZ", "Rotace kolem všech os", false},
    {15, "AVI", "Vytvoření nebo přehrání AVI souboru", false},
};

// Number 7 reaches the default branch; it is the one other button that ToolButton13Click passes
// in.
const char* RotationGlyph(int number) {
  switch (number) {
    case 2: return "X";
    case 3: return "Y";
    case 4: return "Z";
    default: return "XYZ";
  }
}



// The scene's progress bar and cursor for the orbital grid.
class GridWindow : public analysis::IOrbitalWindow {
 public:
  explicit GridWindow(TNRotAvi& w) : w_(w) {}
  void ShowProgress(int max) override {
    // StepProgress adds one to the present value, so the range and the zero must be set here
    // before the first step.
    w_.ProgressBar1->setRange(0, max);
    w_.ProgressBar1->setValue(0);
    w_.Panel4->setVisible(true);
  }
  void StepProgress() override { w_.ProgressBar1->setValue(w_.ProgressBar1->value() + 1); }
  void HideProgress() override { w_.Panel4->setVisible(false); }
  // RefreshOrbitals clears Scene.orbitalsReady before it starts, so a redraw requested during the
  // grid calculation is painted with that flag still off.
  void RenderScene() override { w_.Redraw(); }

 private:
  TNRotAvi& w_;
};

// What the model build asks of the window.
class BuildWindow : public kit::IModelWindow {
 public:
  explicit BuildWindow(TNRotAvi& w, bool print) : w_(w), print_(print) {}
  // Opens the controls that need a model. Buttons 19, 28 and 32 are left out because
  // EnableModelControls switches them on once the build has succeeded.
  void EnableModelTools(const kit::ModelToolState& s) override {
    for (int k = 1; k <= 7; ++k) w_.CheckBox[static_cast<std::size_t>(k)]->setEnabled(true);
    w_.Label[2]->setVisible(true);
    w_.Edit[1]->setVisible(true);
    w_.Edit[1]->selectAll();
    w_.Edit[1]->setFocus();
    // The orbital and label buttons need both the print permission and a model that offers
    // orbitals; otherwise they keep the disabled state set by ResetAviView.
    if (print_ && s.orbitalButtons)
      for (int n : {11, 12, 27}) w_.ToolButton(n)->setEnabled(true);
    for (int n : {2, 3, 4, 7, 13, 30}) w_.ToolButton(n)->setEnabled(true);
    // setChecked does not emit clicked, so clearing these toggles does not start their handlers.
    for (int n : {11, 12, 27}) w_.ToolButton(n)->setChecked(false);
  }
  // Checking a button from code does not emit clicked, so the handler is called by hand. One call
  // is enough to compute both kinds, because RefreshOrbitals reads both buttons.
  void ShowOrbitals(bool p, bool spx) override {
    if (p) w_.ToolButton(11)->setChecked(true);
    if (spx) w_.ToolButton(12)->setChecked(true);
    w_.OrbitalButtonClick(spx ? 12 : 11);
  }

 private:
  TNRotAvi& w_;
  bool print_;
};

}  // namespace

TNRotAvi::TNRotAvi(const TNOkoArgs& args, QWidget* parent) : QDialog(parent), AviCreatorSetup(args) {
  setWindowTitle(QString::fromUtf8(kRotAviCaption));
  // Held as a callable, so the way the AVI window is opened can be replaced without touching Run
  // or ToolButton15Click.
  openAviWindow = [](const AviWindowArgs& a) { OpenAviWindow(a); };
  // The controls must exist before a resize event arrives, since LayOut uses them without null
  // checks.
  MakeControls();
  resize(static_cast<int>(800 * scale_), static_cast<int>(560 * scale_));
}

// This body runs before the QWidget base deletes its children, so the GL view still exists while
// its resources are released.
TNRotAvi::~TNRotAvi() { ReleaseViewGL(glView_, glReady_, renderer_); }

QToolButton* TNRotAvi::ToolButton(int number) const { return buttons_[static_cast<std::size_t>(number)]; }

QWidget* TNRotAvi::glView() const { return glView_; }

// While button 13 is down, a rotation run also saves its steps as bitmaps.
bool TNRotAvi::FrameMode() const { return ToolButton(13)->isChecked(); }

void TNRotAvi::Message(const std::string& text) { ShowError(text); }

void TNRotAvi::MakeControls() {
  ToolBar1 = MakeAviToolBar(this, kButtons, buttons_);
  // The connection is to clicked rather than toggled, so setChecked calls elsewhere in the class
  // do not run these handlers.
  auto on = [this](int n, auto f) { connect(ToolButton(n), &QToolButton::clicked, this, f); };
  on(1, [this] { ToolButton1Click(); });
  on(11, [this] { OrbitalButtonClick(11); });
  on(12, [this] { OrbitalButtonClick(12); });
  on(13, [this] { ToolButton13Click(); });
  on(2, [this] { RotateAbout(0); });
  on(3, [this] { RotateAbout(1); });
  on(4, [this] { RotateAbout(2); });
  on(7, [this] { RotateAll(); });
  on(15, [this] { ToolButton15Click(); });
  on(19, [this] { ToolButton19Click(); });
  on(27, [this] { ToolButton27Click(); });
  // Buttons 30, 17 and 39 need no more than a repaint, because PaintGL copies their state into the
  // scene through SyncSwitches.
  on(30, [this] { Redraw(); });
  on(17, [this] { Redraw(); });
  on(39, [this] { Redraw(); });
  PairMouseModeButtons(ToolButton(28), ToolButton(32));

  Panel1 = new QWidget(this);
  Panel1->setAutoFillBackground(true);
  // The three size sliders share one callback, which rereads all of them; the blend slider below
  // has its own because it changes Scene.blendPosition instead of the view scale.
  const SizeSliders sizes = AddSizeSliders(Panel1, this, [this] { UpdateAviViewScale(); });
  ScrollBar2 = sizes.scale;
  ScrollBar1 = sizes.atom;
  ScrollBar3 = sizes.bond;
  ScrollBar7 = PanelSlider(Panel1, 0, 100, "Míra zprůhlednění", this);
  connect(ScrollBar7, &QScrollBar::valueChanged, this, [this](int v) {
    Edit[7]->setText(QString::number(v));
    Scene.blendPosition = v;
    Redraw();
  });
  Image1 = new QLabel(Panel1);
  Image2 = new QLabel(Panel1);
  Image3 = new QLabel(Panel1);
  // Entry 0 is a filler in these text arrays, because the controls are numbered from 1.
  const char* checkTexts[] = {"", "", "", "", "", "Angle X", "Angle Y", "Angle Z"};
  const char* checkHints[] = {"",
                              "Povolení změny velikosti molekuly",
                              "Povolení změny průměru atomů",
                              "Povolení změny průměru vazeb",
                              "Povolení změny zprůhlednění",
                              "Povolení změny úhlu v ose X",
                              "Povolení změny úhlu v ose Y",
                              "Povolení změny úhlu v ose Z"};
  for (int k = 1; k <= 7; ++k) {
    auto* c = new QCheckBox(QString::fromUtf8(checkTexts[k]), Panel1);
    c->setObjectName(QStringLiteral("CheckBox%1").arg(k));
    c->setToolTip(QString::fromUtf8(checkHints[k]));
    // Key presses go to the child that has the focus, so the dialog filters its children's events
    // to handle Escape and Enter.
    c->installEventFilter(this);
    CheckBox[static_cast<std::size_t>(k)] = c;
  }
  const char* editHints[] = {"",
                             "Počet snímků",
                             "Rozměr snímku v pixelech",
                             "Název vytvářeného AVI souboru",
                             "Míra velikosti molekuly v %",
                             "Míra velikosti atomů v %",
                             "Míra velikosti vazeb v %",
                             "",
                             "",
                             "Počáteční úhel k ose Y",
                             "Počáteční úhel k ose Z"};
  for (int k = 1; k <= 10; ++k) {
    auto* e = new QLineEdit(Panel1);
    e->setObjectName(QStringLiteral("Edit%1").arg(k));
    e->setToolTip(QString::fromUtf8(editHints[k]));
    e->installEventFilter(this);
    Edit[static_cast<std::size_t>(k)] = e;
  }
  Edit[3]->setText(QStringLiteral("ZelvixAvi"));
  // Check box k unlocks edit k + 3, for example box 5 with Edit[8]. Boxes 1 to 4 also unlock a
  // slider; the angle boxes have none.
  const std::pair<int, QWidget*> pairs[] = {{1, Edit[4]}, {2, Edit[5]}, {3, Edit[6]}, {4, Edit[7]},
                                             {5, Edit[8]}, {6, Edit[9]}, {7, Edit[10]}};
  for (const auto& [k, edit] : pairs) {
    // A plain variable is used because a structured binding cannot be captured by a lambda before
    // C++20.
    QWidget* target = edit;
    QScrollBar* slider = k == 1 ? ScrollBar2 : k == 2 ? ScrollBar1 : k == 3 ? ScrollBar3 : k == 4 ? ScrollBar7 : nullptr;
    connect(CheckBox[static_cast<std::size_t>(k)], &QCheckBox::toggled, this, [target, slider](bool checked) {
      target->setEnabled(checked);
      if (slider) slider->setEnabled(checked);
    });
  }
  const char* labelTexts[] = {"", "Blending", "Step count", "Width = Height", "Creation of Bitmaps",
                              "Name of AVI file"};
  for (int k = 1; k <= 5; ++k) {
    auto* l = new QLabel(QString::fromUtf8(labelTexts[k]), Panel1);
    l->setObjectName(QStringLiteral("Label%1").arg(k));
    Label[static_cast<std::size_t>(k)] = l;
  }
  StyleBitmapLabel(Label[4]);
  Panel4 = new QWidget(this);
  ProgressBar1 = new QProgressBar(Panel4);
  Panel4->setVisible(false);

  GLViewHandlers h = FormViewHandlers(this, &TNRotAvi::GLInitialized, &TNRotAvi::PaintGL);
  glView_ = new TGLView(this, std::move(h));
  glView_->setObjectName(QStringLiteral("GLView"));
  glView_->setMouseTracking(true);
  // The format has to be chosen before the view is first shown, because the GL context is created
  // from it.
  glView_->setFormat(CompatibilitySurfaceFormat(true, 24, 8));

  // Creation: the start state of the buttons.
  for (int n : {11, 12, 27, 2, 3, 4, 7, 30}) ToolButton(n)->setEnabled(false);
  ToolButton(28)->setChecked(true);
  ToolButton(30)->setChecked(true);
  // The blending controls matter only for orbitals; RefreshOrbitals shows them once lobes have
  // been built.
  for (QWidget* w : std::initializer_list<QWidget*>{ScrollBar7, CheckBox[4], Edit[7], Label[1]}) w->setVisible(false);
  CaptureInProgress = false;
}

// Computes the geometry from the window size and scale_. The order matters: sliders are placed
// first, and the check boxes, edits, blend label and progress panel then take their positions from
// them.
void TNRotAvi::LayOut() {
  const int w = width(), h = height();
  const int tb = ToolBar1->sizeHint().height();
  ToolBar1->setGeometry(0, 0, w, tb);
  const int p = std::max(static_cast<int>(180 * scale_), 160);
  Panel1->setGeometry(0, tb, p, h - tb);
  glView_->setGeometry(p, tb, std::max(w - p, 1), std::max(h - tb, 1));
  const int row = std::max(static_cast<int>(22 * scale_), 20);
  // With p = 180 the bar starts at 43 and is 180 - 43 - 12 = 125 wide, since the integer divisions
  // round down.
  const int barLeft = p * 24 / 100, barWidth = p - barLeft - p * 7 / 100;
  const int top = row * 9;
  int y = top;
  // With row = 22 the sliders land at y = 198, 264, 330 and 396, which leaves space above each for
  // its check box and edit.
  for (QScrollBar* s : {ScrollBar2, ScrollBar1, ScrollBar3, ScrollBar7}) {
    s->setGeometry(barLeft, y, barWidth, row * 2 / 3);
    y += row * 3;
  }
  auto place = [&](QCheckBox* c, QLineEdit* e, QScrollBar* s) {
    // The box sits about one row above its slider: for a slider at y = 198 and row = 22 this gives
    // 196 - 22 = 174.
    c->setGeometry(p * 5 / 100, s->y() * 992 / 1000 - row, row, row);
    e->setGeometry(p * 10 / 100 + row / 2, s->y() * 990 / 1000 - row, barLeft - p * 10 / 100, row);
  };
  place(CheckBox[1], Edit[4], ScrollBar2);
  place(CheckBox[2], Edit[5], ScrollBar1);
  place(CheckBox[3], Edit[6], ScrollBar3);
  place(CheckBox[4], Edit[7], ScrollBar7);
  Label[1]->setGeometry(barLeft, ScrollBar7->y() - 2 * ScrollBar7->height() - row, barWidth, row);
  y += row;
  for (int k = 5; k <= 7; ++k) {
    CheckBox[static_cast<std::size_t>(k)]->setGeometry(p * 5 / 100, y, p * 40 / 100, row);
    Edit[static_cast<std::size_t>(k + 3)]->setGeometry(p * 50 / 100, y, p * 40 / 100, row);
    y += row + row / 3;
  }
  Label[4]->setGeometry(0, row / 2, p, row * 2);
  Label[4]->setAlignment(Qt::AlignCenter);
  int ly = row * 2 + row;
  for (int k : {2, 3, 5}) {
    Label[static_cast<std::size_t>(k)]->setGeometry(p * 5 / 100, ly, p * 35 / 100, row);
    // Labels 2, 3 and 5 belong to edits 1, 2 and 3; label 4 is the bitmap notice and has no edit.
    const int e = k == 2 ? 1 : k == 3 ? 2 : 3;
    Edit[static_cast<std::size_t>(e)]->setGeometry(p * 40 / 100, ly - row * 2 / 10, p * 55 / 100, row);
    ly += 2 * row;
  }
  const int pw = std::max(w - p * 15 / 10, 100);
  // ScrollBar3->y() is relative to Panel1 while Panel4 is a child of the dialog, so the toolbar
  // height is added. With w = 800 and p = 180 the panel is 530 wide and starts at x = 225.
  Panel4->setGeometry(p + (w - p - pw) / 2, tb + ScrollBar3->y(), pw, row);
  ProgressBar1->setGeometry(0, 0, pw, row);
  PaintSliderIcons({Panel1, ScrollBar2, ScrollBar1, ScrollBar3, Image1, Image2, Image3}, kPanelColour);
}

void TNRotAvi::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
}

void TNRotAvi::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can receive several show events, for instance after being hidden. Activating again
  // would discard the loaded molecule.
  if (activated_) return;
  activated_ = true;
  FormActivate();
}

void TNRotAvi::FormActivate() {
  const std::string temp = FrameFolder();
  std::error_code ec;
  // create_directory makes just the last path level, so the parent must already exist. The
  // error_code overloads report failure through the result instead of throwing, and a failure ends
  // the activation here.
  if (!std::filesystem::is_directory(temp, ec) && !std::filesystem::create_directory(temp, ec)) {
    Message("Cannot create " + temp);
    return;
  }
  Clipboard().Clear();
  LayOut();
  Scene.drawModel = true;
  Model.ModelBuilt = false;
  DisableModelButtons();
  setWindowTitle(QString::fromUtf8(kRotAviCaption));
  // Loaded once per window and then used both for reading a molecule and for building its model.
  SynMemo3 = kit::ElementTable::Load(installRoot_ + "PeriodicTable.txt", kit::TableForm::Unchanged);
  ResetAviView();
}

void TNRotAvi::DisableModelButtons() {
  for (int n : {11, 12, 27, 30}) ToolButton(n)->setEnabled(false);
}

// Returns the scene, the fields and the tools to the state without a molecule. It runs on
// activation, before opening, after a failed build and on closing. It does not clear
// Model.ModelBuilt; callers do that where they need it.
void TNRotAvi::ResetAviView() {
  // The qualified name selects the free function for the scene; an unqualified call would find
  // this method.
  movies::ResetAviView(Scene);
  for (int k : {8, 9, 10}) Edit[static_cast<std::size_t>(k)]->setText(QStringLiteral("0"));
  for (int k = 1; k <= 7; ++k) CheckBox[static_cast<std::size_t>(k)]->setEnabled(false);
  FrameCounter = 0;
  Edit[1]->setText(QStringLiteral("360"));
  RotationStep = 0.5f;
  // The default frame is square, with the window height as its side.
  FrameSize = height();
  Edit[2]->setText(QString::number(FrameSize));
  FrameWidth = FrameHeight = height();
  InfoNumber = 10;
  SynMemo2 = kit::MoleculeText();
  // The counts must be zero before the sliders are set below, because a slider change repaints the
  // view and ModelBuilt may still be true from the previous molecule.
  Model.AtomCount = Model.BondCount = 0;
  for (int k = 1; k <= 5; ++k) Label[static_cast<std::size_t>(k)]->setVisible(false);
  for (int k = 1; k <= 3; ++k) Edit[static_cast<std::size_t>(k)]->setVisible(false);
  for (int n : {2, 3, 4, 7, 13, 19, 28, 32}) ToolButton(n)->setEnabled(false);
  Model.RingsFound = false;
  Model.AromaticRings = {};
  PaintSliderIcons({Panel1, ScrollBar2, ScrollBar1, ScrollBar3, Image1, Image2, Image3}, kPanelColour);
  Image2->setVisible(true);
  Image3->setVisible(true);
  DisableModelButtons();
  ScrollBar1->setValue(30);
  ScrollBar2->setValue(100);
  ScrollBar3->setValue(16);
  ScrollBar7->setValue(80);
  // Sliders that already hold these values emit no change signal, so the texts and scale are
  // refreshed explicitly.
  UpdateAviViewScale();
  for (QWidget* w : std::initializer_list<QWidget*>{Edit[4], Edit[5], Edit[6], Edit[7], ScrollBar1, ScrollBar2,
                                                    ScrollBar3, ScrollBar7})
    w->setEnabled(false);
}

// The sliders are the source and the edits follow them. Typed values therefore take effect by
// moving a slider, as EditEnter does.
void TNRotAvi::UpdateAviViewScale() {
  Edit[4]->setText(QString::number(ScrollBar2->value()));
  Edit[5]->setText(QString::number(ScrollBar1->value()));
  Edit[6]->setText(QString::number(ScrollBar3->value()));
  Edit[7]->setText(QString::number(ScrollBar7->value()));
  movies::UpdateAviViewScale(Scene.view, ScrollBar2->value(), ScrollBar1->value(), ScrollBar3->value());
  Redraw();
}

// Recomputes the centre and radius from the molecule text and drops the user's shift. The results
// go to both the view and the model, because RefreshOrbitals sizes its grid from the model's
// radius.
void TNRotAvi::ComputeViewCentre() {
  TViewState& v = Scene.view;
  v.TransX = static_cast<float>(v.DefaultTransX);
  v.TransY = static_cast<float>(v.DefaultTransY);
  const kit::ViewCentre c = kit::ComputeViewCentre(SynMemo2, Model.AtomCount);
  v.CentreX = Model.CentreX = c.centreX;
  v.CentreY = Model.CentreY = c.centreY;
  v.CentreZ = Model.CentreZ = c.centreZ;
  v.MoleculeRadius = Model.MoleculeRadius = c.moleculeRadius;
  UpdateAviViewScale();
}

void TNRotAvi::ToolButton19Click() { ComputeViewCentre(); }

void TNRotAvi::GLInitialized() {
  // On failure glReady_ keeps its value, and PaintGL draws nothing while it is false.
  if (InitAviView(*glView_, renderer_, Scene.view, kPrefix)) glReady_ = true;
}

// Called before painting and before capture, so the screen and the saved frames follow the same
// button states.
void TNRotAvi::SyncSwitches() {
  Scene.switches.fog = ToolButton(39)->isChecked();
  Scene.switches.blackBackground = ToolButton(17)->isChecked();
  Scene.switches.showHydrogens = ToolButton(30)->isChecked();
  Scene.switches.atomLabels = ToolButton(27)->isChecked();
}

void TNRotAvi::PaintGL() {
  if (!glReady_) return;
  SyncSwitches();
  // Widget sizes are in logical units while the target is in device pixels: 600 by 400 at a ratio
  // of 1.5 becomes 900 by 600.
  const qreal r = glView_->devicePixelRatio();
  const AviTarget target{static_cast<int>(glView_->width() * r), static_cast<int>(glView_->height() * r), false};
  const std::string error = RenderAviScene(renderer_, Scene, Model, SynMemo2, &Labels, &OrbitalGrid,
                                           Scene.drawModel && Model.ModelBuilt, false, target);
  if (!error.empty()) Message(error);
}

void TNRotAvi::Redraw() {
  // repaint() draws at once, whereas update() would wait for the event loop, and a rotation run
  // does not return there between steps.
  if (glView_ && glView_->isVisible()) glView_->repaint();
}

// ------------------------------------------------------------------------------ molecule

void TNRotAvi::ToolButton1Click() {
  // The reset comes before the file dialog, so cancelling the dialog leaves an empty view rather
  // than the former molecule.
  ResetAviView();
  ConvertedInput = false;
  const std::optional<std::string> path = Messages().OpenFileName(AviOpenRequest(openFolder_));
  if (!path) return;
  OpenMolecule(*path);
}

void TNRotAvi::OpenMolecule(const std::string& path) {
  BusyCursor busy;
  ResetAviView();
  Model.FreeArrays();
  Model.ModelBuilt = false;
  ConvertedInput = false;
  // Set before reading, so it names the chosen file even if the read fails. The name is cut to 255
  // bytes.
  LastFile = path.substr(0, 255);
  openFolder_ = zx::SplitPath(path).folder;
  setWindowTitle(QString::fromStdString(kPrefix + "File: " + path));
  std::optional<kit::MoleculeText> read = ReadAviMolecule(path, SynMemo3, LastFile, ConvertedInput);
  const bool loaded = read.has_value();
  // A failed read leaves the empty text from ResetAviView in place, and no build is attempted.
  if (read) SynMemo2 = std::move(*read);
  if (loaded) PrepareMolecule();
}

// Builds the model from the loaded text and copies its centre and radius into the view.
// BuildWindow is how the build reaches this window's controls.
void TNRotAvi::PrepareMolecule() {
  kit::ModelBuildContext ctx;
  ctx.fileName = LastFile;
  ctx.convertedInput = ConvertedInput;
  ctx.source = LastFile;
  ctx.viewScale = Scene.view.Scale;
  BuildWindow window(*this, printAllowed_);
  const bool ok = PrepareAviMolecule(Model, SynMemo2, SynMemo3, ctx, window, AviBuild::Rotation);
  // When the build reports a save, the context's file name replaces LastFile, which is also what
  // RunRotationWindow returns.
  if (ctx.saved) LastFile = ctx.fileName.substr(0, 255);
  if (!ok) {
    // The build may already have enabled tools through BuildWindow, so a failure resets the whole
    // window.
    ResetAviView();
    Model.ModelBuilt = false;
    return;
  }
  Scene.view.CentreX = Model.CentreX;
  Scene.view.CentreY = Model.CentreY;
  Scene.view.CentreZ = Model.CentreZ;
  Scene.view.MoleculeRadius = Model.MoleculeRadius;
  Scene.view.TransX = static_cast<float>(Scene.view.DefaultTransX);
  Scene.view.TransY = static_cast<float>(Scene.view.DefaultTransY);
  EnableModelControls();
  UpdateAviViewScale();
}

void TNRotAvi::EnableModelControls() {
  for (int n : {19, 28, 32}) ToolButton(n)->setEnabled(true);
}

// Records the button state in the molecule text, then recomputes the orbitals. It also selects the
// help topic that keyPressEvent uses.
void TNRotAvi::OrbitalButtonClick(int number) {
  const bool down = ToolButton(number)->isChecked();
  helpContext_ = down ? 2300 : 2000;
  if (SynMemo2.lines().size() > 3) {
    if (number == 11) SynMemo2.SetPOrbitalDisplay(down);
    else SynMemo2.SetSpxOrbitalDisplay(down);
  }
  RefreshOrbitals();
  Redraw();
}

void TNRotAvi::RefreshOrbitals() {
  // Cleared first, so repaints during the calculation, or after it fails, do not use an outdated
  // field.
  Scene.orbitalsReady = false;
  const bool p = ToolButton(11)->isChecked(), spx = ToolButton(12)->isChecked();
  bool shown = false;
  if ((p || spx) && Model.ModelBuilt && Model.AtomCount > 0) {
    analysis::OrbitalView view;
    view.viewScale = Scene.view.Scale;
    view.pDown = p;
    view.spxDown = spx;
    GridWindow window(*this);
    try {
      if (analysis::BuildOrbitalLobes(Model, SynMemo2, view, OrbitalGrid)) {
        analysis::LayOrbitalGrid(OrbitalGrid, Model.MoleculeRadius, window);
        // Both the call's result and the grid's own flag must be true before the orbitals count as
        // drawable.
        Scene.orbitalsReady = analysis::UpdateOrbitalField(OrbitalGrid, Model, view, window) &&
                              OrbitalGrid.OrbitalsReady;
        shown = true;
      }
    } catch (const analysis::OrbitalError& e) {
      Message(e.what());
    }
  }
  // Visibility follows whether the lobes and grid were built. With both buttons up, no model or an
  // error, the blending controls are hidden.
  for (QWidget* w : std::initializer_list<QWidget*>{ScrollBar7, CheckBox[4], Edit[7], Label[1]}) w->setVisible(shown);
}

void TNRotAvi::ToolButton27Click() {
  BusyCursor busy;
  Labels.pictures.clear();
  if (ToolButton(27)->isChecked())
    for (int i = 1; i <= Model.AtomCount; ++i)
      Labels.pictures.push_back(
          LabelPicture(QString::fromStdString(StripBlanks(std::string(kit::Field(SynMemo2.Line(static_cast<std::size_t>(i) + 3), 32, 33))))));
  // Raised even when the list was just emptied, so the pictures before and after a click carry
  // different numbers.
  ++Labels.generation;
  Redraw();
}

// ------------------------------------------------------------------------------ mouse and keys

void TNRotAvi::FormMouseDown(Qt::MouseButton button, int x, int y) {
  if (button == Qt::LeftButton) LeftDown = true;
  if (button == Qt::RightButton) RightDown = true;
  // Movement is measured as the difference from this point, which FormMouseMove moves along with
  // the pointer.
  LastX = x;
  LastY = y;
}

// Releasing one button clears both flags, so a drag held with two buttons ends completely.
void TNRotAvi::FormMouseUp() { LeftDown = RightDown = false; }

// A left drag turns about Z horizontally and Y vertically, or shifts the molecule, depending on
// the mouse mode. A right drag turns about X. One pixel is one degree, and an axis moves only if
// its check box is ticked.
void TNRotAvi::FormMouseMove(int x, int y) {
  auto take = [](float& angle, float candidate, QLineEdit* edit) {
    // A step beyond the limit is refused rather than clamped: 175 plus 10 would be 185, so the
    // angle stays at 175.
    if (candidate > -181 && candidate < 181) angle = candidate;
    edit->setText(QString::number(static_cast<int>(std::nearbyint(angle))));
  };
  if (LeftDown && !RightDown) {
    if (ToolButton(28)->isChecked()) {
      if (CheckBox[7]->isChecked()) take(Scene.angles.z, Scene.angles.z + static_cast<float>(x - LastX), Edit[10]);
      if (CheckBox[6]->isChecked()) take(Scene.angles.y, Scene.angles.y - static_cast<float>(y - LastY), Edit[9]);
    }
    if (ToolButton(32)->isChecked()) {
      const int sw = screen() ? screen()->geometry().width() : 1280;
      // A drag across the full screen width shifts the view by 14 / 10 = 1.4. The vertical shift
      // uses the width too, so both directions move at the same rate.
      Scene.view.TransX += static_cast<float>((x - LastX) * 14.0 / (sw * 10.0));
      // Screen y grows downwards, hence the subtraction.
      Scene.view.TransY -= static_cast<float>((y - LastY) * 14.0 / (sw * 10.0));
    }
    LastX = x;
    LastY = y;
  } else if (RightDown && !LeftDown && ToolButton(28)->isChecked() && CheckBox[5]->isChecked()) {
    take(Scene.angles.x, Scene.angles.x - static_cast<float>(x - LastX), Edit[8]);
    LastX = x;
    LastY = y;
  }
  Redraw();
}

// Applies a field's value when Enter is released in it. Text that cannot be converted is reported.
void TNRotAvi::EditEnter(int number) {
  QLineEdit* e = Edit[static_cast<std::size_t>(number)];
  try {
    switch (number) {
      case 1: {
        int n = 0;
        if (ReadStepCount(n)) RotationStep = 360.0f / static_cast<float>(n);
        break;
      }
      case 2:
        ReadFrameSize();
        break;
      case 4:
      case 5:
      case 6:
      case 7: {
        QScrollBar* s = number == 4 ? ScrollBar2 : number == 5 ? ScrollBar1 : number == 6 ? ScrollBar3 : ScrollBar7;
        // Blank text means the slider's minimum. QScrollBar limits the value to its range, and its
        // change handler passes the result on to the scene.
        s->setValue(BlankEdit(e) ? s->minimum() : static_cast<int>(std::nearbyint(TextToFloat(CleanedEdit(e)))));
        Redraw();
        break;
      }
      case 8:
      case 9:
      case 10: {
        float& angle = number == 8 ? Scene.angles.x : number == 9 ? Scene.angles.y : Scene.angles.z;
        if (BlankEdit(e)) {
          angle = 0;
        } else {
          const double v = TextToFloat(CleanedEdit(e));
          // Typed angles are clamped, unlike dragged ones: 200 becomes 180, and the field is
          // rewritten to match.
          angle = static_cast<float>(std::clamp(v, -180.0, 180.0));
          if (v < -180) e->setText(QStringLiteral("-180"));
          if (v > 180) e->setText(QStringLiteral("180"));
        }
        Redraw();
        break;
      }
      default:
        break;
    }
  } catch (const ConversionError& err) {
    Message(err.what());
  }
}

bool TNRotAvi::eventFilter(QObject* watched, QEvent* event) {
  if (CloseOnEscape(*this, *event)) return true;
  if (event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Qt reports the main key as Key_Return and the keypad key as Key_Enter.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
      for (int k = 1; k <= 10; ++k)
        if (watched == Edit[static_cast<std::size_t>(k)]) {
          EditEnter(k);
          return true;
        }
  }
  if (event->type() == QEvent::MouseButtonPress)
    for (int k = 1; k <= 3; ++k)
      if (watched == Edit[static_cast<std::size_t>(k)]) {
        QLineEdit* e = Edit[static_cast<std::size_t>(k)];
        // Queued so that it runs after the edit's own mouse handling, which would otherwise place
        // the cursor and drop the selection.
        QMetaObject::invokeMethod(e, [e] { e->selectAll(); }, Qt::QueuedConnection);
      }
  return QDialog::eventFilter(watched, event);
}

void TNRotAvi::keyPressEvent(QKeyEvent* event) {
  if (!ToolWindowKey(*this, *event, helpFile_, helpContext_)) QDialog::keyPressEvent(event);
}

// Releases the molecule data but leaves LastFile alone, because RunRotationWindow reads it after
// the dialog has closed.
void TNRotAvi::closeEvent(QCloseEvent* event) {
  Clipboard().Clear();
  Labels.pictures.clear();
  Model.FreeArrays();
  ResetAviView();
  Model.ModelBuilt = false;
  QDialog::closeEvent(event);
}

// ------------------------------------------------------------------------------ runs

bool TNRotAvi::ReadStepCount(int& n) {
  if (BlankEdit(Edit[1])) {
    Message("Mising value Step count");
    return false;
  }
  const int raw = TextToInt(CleanedEdit(Edit[1]));
  n = ClampStepCount(raw);
  if (n != raw) Edit[1]->setText(QString::number(n));
  // Painted immediately, because the run that follows keeps the event loop waiting.
  Edit[1]->repaint();
  return true;
}

bool TNRotAvi::ReadFrameSize() {
  if (BlankEdit(Edit[2])) {
    Message("Mising value Width = Height");
    return false;
  }
  // The limited size is kept in FrameSize, and Run turns it into the frame's pixel dimensions.
  FrameSize = ClampFrameSize(TextToFloat(CleanedEdit(Edit[2])));
  Edit[2]->setText(QString::number(FrameSize));
  Edit[2]->repaint();
  return true;
}

void TNRotAvi::ToolButton13Click() {
  const bool on = FrameMode();
  for (int n : {2, 3, 4, 7}) ToolButton(n)->setIcon(AviGlyph(QString::fromUtf8(RotationGlyph(n)), on));
  ToolButton(15)->setEnabled(!on);
  for (QWidget* w : std::initializer_list<QWidget*>{Label[3], Label[5], Edit[2], Edit[3]}) w->setVisible(on);
  if (on) {
    // Frames left from an earlier run would otherwise mix with the new ones.
    ClearFrameFolder(FrameFolder());
    Edit[2]->selectAll();
    Edit[2]->setFocus();
    try {
      // A blank size returns early and keeps the focus in the size field; a usable one moves it on
      // to the step count.
      if (!ReadFrameSize()) return;
    } catch (const ConversionError& e) {
      Message(e.what());
      return;
    }
  }
  Edit[1]->setFocus();
}

// Turns once about the chosen axis. The input is checked before the angle changes, and the
// starting angle is put back after the run.
void TNRotAvi::RotateAbout(int axis) {
  BusyCursor busy;
  try {
    int n = 0;
    if (!ReadStepCount(n)) return;
    // The n positions include both ends of the turn, leaving n - 1 gaps: 361 steps give exactly 1
    // degree. The count must therefore be at least 2.
    RotationStep = 360.0f / static_cast<float>(n - 1);
    if (FrameMode() && !ReadFrameSize()) return;
    // A reference, so the callback given to Run writes straight into the scene.
    float& angle = axis == 0 ? Scene.angles.x : axis == 1 ? Scene.angles.y : Scene.angles.z;
    const float start = angle;
    const std::vector<float> angles = OneAxisAngles(start, n);
    // This works back to the step count: with n = 361 the step is 1 and the range is 360 + 1 =
    // 361.
    ProgressBar1->setRange(0, static_cast<int>(std::nearbyint(360.0 / RotationStep + 1)));
    Run(static_cast<int>(angles.size()), [&](int k) { angle = angles[static_cast<std::size_t>(k)]; });
    angle = start;
  } catch (const ConversionError& e) {
    Message(e.what());
  }
}

// Works like RotateAbout, but each step sets all three angles from a precomputed triple.
void TNRotAvi::RotateAll() {
  BusyCursor busy;
  try {
    int n = 0;
    if (!ReadStepCount(n)) return;
    if (FrameMode() && !ReadFrameSize()) return;
    const AxesAngles start{Scene.angles.x, Scene.angles.y, Scene.angles.z};
    const std::vector<AxesAngles> angles = AllAxesAngles(start, n);
    ProgressBar1->setRange(0, n);
    Run(static_cast<int>(angles.size()), [&](int k) {
      const AxesAngles& a = angles[static_cast<std::size_t>(k)];
      Scene.angles = {a.x, a.y, a.z};
    });
    Scene.angles = {start.x, start.y, start.z};
  } catch (const ConversionError& e) {
    Message(e.what());
  }
}

// The loop behind both kinds of rotation: apply(k) sets the angles for step k, counted from 0, and
// then the view is redrawn and, in frame mode, captured.
void TNRotAvi::Run(int frames, const std::function<void(int)>& apply) {
  if (BlankEdit(Edit[3])) Edit[3]->setText(QStringLiteral("ZelvixAvi"));
  Panel4->setVisible(true);
  FrameCounter = 0;
  FrameWidth = FrameHeight = FramePixels(FrameSize);
  const bool frameMode = FrameMode();
  // One off-screen target serves the whole run and is freed after the loop, before the AVI window
  // opens.
  if (frameMode) frame_ = std::make_unique<AviFrameTarget>(FrameWidth, FrameHeight);
  for (int k = 0; k < frames; ++k) {
    // Raised before use, so progress and frame numbers start at 1 and the final value is the
    // number of steps.
    ++FrameCounter;
    ProgressBar1->setValue(FrameCounter);
    apply(k);
    Redraw();
    if (frameMode) {
      Label[4]->setVisible(true);
      Label[4]->repaint();
      CaptureFrame();
    }
  }
  frame_.reset();
  Label[4]->setVisible(false);
  Panel4->setVisible(false);
  Redraw();
  // Written before the AVI window opens, so Info.txt already describes this run by then.
  WriteInfo();
  if (frameMode) openAviWindow(AviArgs(true));
  ToolButton(13)->setChecked(false);
}

void TNRotAvi::CaptureFrame() {
  if (!frame_) return;
  CaptureInProgress = true;
  // Redraw does nothing while the view is hidden, so the switches cannot be assumed to be current
  // from PaintGL.
  SyncSwitches();
  const std::string error = CaptureAviFrame(
      *frame_, Scene.view,
      [this](SceneRenderer& r, const AviTarget& t) {
        // Uses the same scene data as PaintGL but draws into the target supplied by the capture,
        // whose size is independent of the window.
        return RenderAviScene(r, Scene, Model, SynMemo2, &Labels, &OrbitalGrid, true, true, t);
      },
      ToolButton(39)->isChecked(), ToolButton(17)->isChecked(), FrameFolder(), FrameCounter);
  CaptureInProgress = false;
  if (!error.empty()) Message(kPrefix + error);
}

void TNRotAvi::WriteInfo() {
  InfoText i;
  i.aviName = Edit[3]->text().toStdString();
  i.frameCount = FrameCounter;
  i.width = FrameWidth;
  i.height = FrameHeight;
  i.infoNumber = InfoNumber;
  // The angles come from the fields, which a run does not change, so they give the starting
  // position. Scene.angles still holds the last step at this point.
  i.angleX = Edit[8]->text().toStdString();
  i.angleY = Edit[9]->text().toStdString();
  i.angleZ = Edit[10]->text().toStdString();
  i.moleculeSize = Edit[4]->text().toStdString();
  i.atomSize = Edit[5]->text().toStdString();
  i.bondSize = Edit[6]->text().toStdString();
  i.blend = Edit[7]->text().toStdString();
  // The name is appended directly, so FrameFolder() has to end with a separator.
  WriteInfoText(FrameFolder() + "Info.txt", i);
}

// autoCreate is true after a run that saved frames and false when the user presses the AVI button.
AviWindowArgs TNRotAvi::AviArgs(bool autoCreate) const {
  return {helpFile_, dataRoot_, aviName_, autoCreate};
}

void TNRotAvi::ToolButton15Click() { openAviWindow(AviArgs(false)); }

// exec() blocks until the dialog closes. The result is copied before the window is destroyed and
// names the last file opened or saved.
std::string RunRotationWindow(const TNOkoArgs& args) {
  auto window = std::make_unique<TNRotAvi>(args);
  window->setWindowState(Qt::WindowMaximized);
  window->exec();
  return window->LastFile;
}

}  // namespace zx::movies
