/*
 * Runs a dialog that loads a molecule, lets the user define how its bonds and angles change, and
 * plays the motion on a time axis or writes it out as frames for an AVI. OpenMolecule reads the
 * text, PrepareMolecule turns it into Movie, and the trajectories from the same text go into
 * Editor. A change of the time slider leads to ApplyStep, which moves Movie; PaintGL and
 * CaptureFrame then draw Movie with the view held in Scene. Editor is the master copy of the
 * editing state, so code that changes it calls SyncEditor to bring the widgets into line.
 */
#include "moviesui/TNMovAvi.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <GL/gl.h>

#include <cmath>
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
#include "platform/Messages.h"
#include "platform/qt/GLSurface.h"
#include "platform/qt/QtPlatform.h"
#include "viewercommon/GLView.h"
#include "viewercommon/SliderIcons.h"
#include "viewercommon/ToolWindow.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/Readers.h"
#include "viewerkit/TextFields.h"
#include "viewerscene/Picking.h"

namespace zx::movies {

namespace {

constexpr std::uint32_t kPanelColour = 61098;
const std::string kPrefix = std::string(kMovAviCaption) + ", ";


// The first field is the number by which ToolButton(n) finds a button, so renumbering a row means
// changing each use of that number. The last field is true for the buttons that keep a checked
// state.
const AviButtonDef kButtons[] = {
    {1, "Open", "Načtení dat", false},
    {2, "Save", "Uložení do souboru ve formátu *.mol", false},
    {28, "Rot", "Rotace molekuly myší", true},
    {32, "Mv", "Posun molekuly myší", true},
    {19, "Ctr", "Přepočítat těžiště", false},
    {30, "H", "Skrýt/zobrazit atomy vodíku", true},
    {27, "Lb", "Zobrazení chemických značek atomů", true},
    {57, "B/W", "Černé/bílé pozadí", true},
    {39, "Fog", "Mlha", true},
    {15, "Len", "Nastavení změny délky vazby", true},
    {16, "Ang", "Nastavení změny  úhlu", true},
    {17, "Dih", "Nastavení změny dihedrálního úhlu ", true},
    {18, "Imp", "Nastavení změny  mimorovinného úhlu", true},
    {12, "Bl4", "Nastavení změny zeslabení intenzity orbitalu", true},
    {13, "Bl3", "", true},
    {40, "Bmp", "Vytváření souboru bitových map", true},
    {4, "Run", "Spuštění animace mechanismu", false},
    {41, "AVI", "Vytvoření nebo přehrání AVI souboru", false},
};


// What the model build asks of the window.
class BuildWindow : public kit::IModelWindow {
 public:
  explicit BuildWindow(TNMovAvi& w) : w_(w) {}
  // The state passed in is ignored and a fixed set is enabled. Button 27 is left out because
  // PrepareMolecule sets it from printAllowed_.
  void EnableModelTools(const kit::ModelToolState&) override {
    for (int n : {2, 4, 15, 16, 17, 18, 12, 13, 19, 28, 32, 39, 40, 57}) w_.ToolButton(n)->setEnabled(true);
    w_.ToolButton(30)->setEnabled(true);
  }
  // A molecule flagged for blending opens with the four-atom blending editor.
  void ShowOrbitals(bool, bool spx) override {
    if (!spx) return;
    // setChecked does not emit clicked, so the handler is called by hand. The check has to come
    // first, because KindButtonClick reads it to tell the start of editing from its end.
    w_.ToolButton(12)->setChecked(true);
    w_.KindButtonClick(12);
  }

 private:
  TNMovAvi& w_;
};

}  // namespace

TNMovAvi::TNMovAvi(const TNOkoArgs& args, QWidget* parent) : QDialog(parent), AviCreatorSetup(args) {
  setWindowTitle(QString::fromUtf8(kMovAviCaption));
  openAviWindow = [](const AviWindowArgs& a) { OpenAviWindow(a); };
  // LayOut, reached through resizeEvent, dereferences the controls, so they must exist before the
  // window gets a size event.
  MakeControls();
  // At a scale of 1.5 the window starts at 1200 by 840.
  resize(static_cast<int>(800 * scale_), static_cast<int>(560 * scale_));
}

// The body runs before QWidget deletes the child widgets, so glView_ still exists when its GL
// resources are released.
TNMovAvi::~TNMovAvi() {
  frame_.reset();
  ReleaseViewGL(glView_, glReady_, renderer_);
}

// The number must be one from kButtons; callers use the result without a null test.
QToolButton* TNMovAvi::ToolButton(int number) const { return buttons_[static_cast<std::size_t>(number)]; }
QWidget* TNMovAvi::glView() const { return glView_; }
bool TNMovAvi::BitmapMode() const { return ToolButton(40)->isChecked(); }
void TNMovAvi::Message(const std::string& text) { ShowError(text); }

void TNMovAvi::MakeControls() {
  ToolBar1 = MakeAviToolBar(this, kButtons, buttons_);
  // clicked comes from the user and not from setChecked. Code that switches a button itself must
  // therefore call the handler too, as ToolButton4Click does with ToolButton40Click.
  auto on = [this](int n, auto f) { connect(ToolButton(n), &QToolButton::clicked, this, f); };
  on(1, [this] { ToolButton1Click(); });
  on(2, [this] { ToolButton2Click(); });
  for (int n : kKindButtons) on(n, [this, n] { KindButtonClick(n); });
  on(40, [this] { ToolButton40Click(); });
  on(4, [this] { ToolButton4Click(); });
  on(41, [this] { ToolButton41Click(); });
  on(19, [this] { ToolButton19Click(); });
  on(27, [this] { ToolButton27Click(); });
  // These three switches need no stored state: the repaint reads the buttons through SyncSwitches.
  on(30, [this] { Redraw(); });
  on(39, [this] { Redraw(); });
  on(57, [this] { Redraw(); });
  // Neither button has a click handler here, since FormMouseMove reads their checked state during
  // a drag.
  PairMouseModeButtons(ToolButton(28), ToolButton(32));

  Panel1 = new QWidget(this);
  Panel1->setAutoFillBackground(true);
  Panel1->installEventFilter(this);
  // With tracking on, moves without a pressed button also arrive, and eventFilter uses them to
  // drop the hover mark once the pointer is over the panel.
  Panel1->setMouseTracking(true);
  // The callback reaches Edit[4], Edit[5] and Edit[6], which are created further down, so it must
  // not run before they exist.
  const SizeSliders sizes = AddSizeSliders(Panel1, this, [this] { UpdateAviViewScale(); });
  // The numbering is crossed: scale is ScrollBar2 with Edit[4], atoms ScrollBar1 with Edit[5],
  // bonds ScrollBar3 with Edit[6].
  ScrollBar2 = sizes.scale;
  ScrollBar1 = sizes.atom;
  ScrollBar3 = sizes.bond;
  ScrollBar5 = PanelSlider(Panel1, 0, 500, "POsuvník časové osy", this);
  // One slider unit is one movie step. Any change of value applies a step, so code that merely
  // resets the slider wraps the change in a QSignalBlocker.
  connect(ScrollBar5, &QScrollBar::valueChanged, this, [this] { ScrollBar5Change(); });
  Image1 = new QLabel(Panel1);
  Image2 = new QLabel(Panel1);
  Image3 = new QLabel(Panel1);
  const char* checkHints[] = {"", "Povolení změny velikosti molekuly", "Povolení změny průměru atomů",
                              "Povolení změny průměru vazeb"};
  // Widget arrays are indexed by the number in the object name, so index 0 of the hint and text
  // tables is filler.
  for (int k = 1; k <= 3; ++k) {
    auto* c = new QCheckBox(Panel1);
    c->setObjectName(QStringLiteral("CheckBox%1").arg(k));
    c->setToolTip(QString::fromUtf8(checkHints[k]));
    c->installEventFilter(this);
    CheckBox[static_cast<std::size_t>(k)] = c;
  }
  const char* editHints[] = {"",
                             "Počáteční hodnota měněné veličiny",
                             "Konečná hodnota měněné veličiny",
                             "Počet snímků",
                             "Míra velikosti molekuly v %",
                             "Míra velikosti atomů v %",
                             "Míra velikosti vazeb v %",
                             "",
                             "Časový interval mezi snímky",
                             "Název vytvářeného AVI souboru"};
  for (int k = 1; k <= 9; ++k) {
    // Edit[7] gets no widget here, so other loops over the array have to leave that index out.
    if (k == 7) continue;
    auto* e = new QLineEdit(Panel1);
    e->setObjectName(QStringLiteral("Edit%1").arg(k));
    e->setToolTip(QString::fromUtf8(editHints[k]));
    e->installEventFilter(this);
    Edit[static_cast<std::size_t>(k)] = e;
  }
  Edit[3]->setText(QStringLiteral("500"));
  // ResetAviView rewrites Edit[3] but not this text, so a name typed by the user lasts when
  // another molecule is opened.
  Edit[9]->setText(QStringLiteral("ZelvixAvi"));
  // textEdited fires for typing and not for setText, so neither the correction below nor
  // SyncEditor triggers this handler again.
  for (int k : {1, 2})
    connect(Edit[static_cast<std::size_t>(k)], &QLineEdit::textEdited, this, [this, k](const QString& text) {
      // The first ',' becomes '.', the caret after the last character.
      const int comma = text.indexOf(QLatin1Char(','));
      QLineEdit* e = Edit[static_cast<std::size_t>(k)];
      // Typing "1,54" gives "1.54". One comma is replaced per edit, so a pasted "1,2,3" becomes
      // "1.2,3".
      if (comma >= 0) {
        QString t = text;
        t[comma] = QLatin1Char('.');
        e->setText(t);
        e->setCursorPosition(static_cast<int>(t.size()));
      }
      (k == 1 ? Editor.edit1 : Editor.edit2) = e->text().toStdString();
    });
  const std::pair<int, std::pair<QLineEdit*, QScrollBar*>> pairs[] = {
      {1, {Edit[4], ScrollBar2}}, {2, {Edit[5], ScrollBar1}}, {3, {Edit[6], ScrollBar3}}};
  for (const auto& [k, target] : pairs) {
    QLineEdit* edit = target.first;
    QScrollBar* slider = target.second;
    // Unlike clicked, toggled also fires from setChecked. ResetAviView therefore disables the
    // edits after it has checked the boxes, not before.
    connect(CheckBox[static_cast<std::size_t>(k)], &QCheckBox::toggled, this, [edit, slider](bool checked) {
      edit->setEnabled(checked);
      slider->setEnabled(checked);
    });
  }
  // Labels 2 and 3 start empty because SyncEditor fills them from Editor.
  const char* labelTexts[] = {"",           "Trajectory No.",      "",          "",        "Time shift",
                              "Creation of Bitmaps", "Step count", "Timer interval", "Name of AVI file"};
  for (int k = 1; k <= 8; ++k) {
    auto* l = new QLabel(QString::fromUtf8(labelTexts[k]), Panel1);
    l->setObjectName(QStringLiteral("Label%1").arg(k));
    Label[static_cast<std::size_t>(k)] = l;
  }
  StyleBitmapLabel(Label[5]);
  SpinEdit1 = new QSpinBox(Panel1);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  SpinEdit1->setToolTip(QString::fromUtf8("Číslo trajektorie"));
  SpinEdit1->setRange(1, kStartMaximum);
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int v) {
    // SyncEditor also changes this spin box. The flag keeps such a change from being taken for the
    // user's switch to another trajectory.
    if (!syncing_) SpinEdit1Change(v);
  });
  Panel3 = new QWidget(Panel1);
  Image4 = new QLabel(Panel3);
  Image4->setObjectName(QStringLiteral("Image4"));
  Image4->installEventFilter(this);
  Image4->setMouseTracking(true);
  Timer2 = new QTimer(this);
  // 50 ms is 20 steps a second at best, so the default 500 steps take at least 25 seconds.
  Timer2->setInterval(50);
  connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });

  GLViewHandlers h = FormViewHandlers(this, &TNMovAvi::GLInitialized, &TNMovAvi::PaintGL);
  glView_ = new TGLView(this, std::move(h));
  glView_->setObjectName(QStringLiteral("GLView"));
  glView_->setMouseTracking(true);
  glView_->setFormat(CompatibilitySurfaceFormat(true, 24, 8));

  // Creation: the start state of the buttons.
  for (int n : {12, 13, 27, 2, 15, 16, 17, 18, 57, 30}) ToolButton(n)->setEnabled(false);
  ToolButton(28)->setChecked(true);
  ToolButton(30)->setChecked(true);
  CaptureInProgress = false;
}

// Places the widgets by hand from two units, the panel width p and the row height. Both have a
// lower limit, so at a small scale the panel stops shrinking at 180 pixels and a row at 20.
void TNMovAvi::LayOut() {
  const int w = width(), h = height();
  const int tb = ToolBar1->sizeHint().height();
  ToolBar1->setGeometry(0, 0, w, tb);
  const int p = std::max(static_cast<int>(200 * scale_), 180);
  // The view spans the client area under the panel; the default translation moves the molecule
  // right of the panel.
  glView_->setGeometry(0, tb, std::max(w, 1), std::max(h - tb, 1));
  Panel1->setGeometry(0, tb, p, h - tb);
  // The view was created after the panel and covers the same area, so without this it would lie on
  // top.
  Panel1->raise();
  const int row = std::max(static_cast<int>(22 * scale_), 20);
  // At scale 1, p is 200, so the bars start at 48 and are 200 - 48 - 14 = 138 wide.
  const int barLeft = p * 24 / 100, barWidth = p - barLeft - p * 7 / 100;
  Label[5]->setGeometry(0, row / 2, p, row * 2);
  Label[5]->setAlignment(Qt::AlignCenter);
  int y = row * 3;
  // Label and edit numbers do not run in parallel: 6 goes with 3, 7 with 8 and 8 with 9.
  for (const auto& [label, edit] : {std::pair{6, 3}, std::pair{7, 8}, std::pair{8, 9}}) {
    Label[static_cast<std::size_t>(label)]->setGeometry(p * 5 / 100, y, p * 35 / 100, row);
    Edit[static_cast<std::size_t>(edit)]->setGeometry(p * 40 / 100, y - row * 2 / 10, p * 55 / 100, row);
    y += row + row / 2;
  }
  // The trajectory editor shares the place of the run's edits.
  y = row;
  Label[1]->setGeometry(p * 5 / 100, y, p * 50 / 100, row);
  SpinEdit1->setGeometry(p * 58 / 100, y, p * 35 / 100, row);
  y += row + row / 2;
  for (int k : {2, 3}) {
    Label[static_cast<std::size_t>(k)]->setGeometry(p * 5 / 100, y, p * 90 / 100, row);
    y += row;
    Edit[static_cast<std::size_t>(k - 1)]->setGeometry(p * 5 / 100, y, p * 90 / 100, row);
    y += row + row / 3;
  }
  const int side = p * 90 / 100;
  // Multiplying before dividing keeps the ratio in integer arithmetic: a side of 180 gives 180 *
  // 265 / 270 = 176, while 265 / 270 alone would be 0.
  Panel3->setGeometry(p * 5 / 100, y, side, side * 265 / 270);
  Image4->setGeometry(0, 0, side, side * 265 / 270);
  // Profile points are pixels of Image4, so the box must follow its size.
  Editor.box = {Image4->width(), Image4->height()};
  y += side * 265 / 270 + row / 2;
  for (QScrollBar* s : {ScrollBar2, ScrollBar1, ScrollBar3}) {
    s->setGeometry(barLeft, y + row, barWidth, row * 2 / 3);
    y += row * 2 + row / 2;
  }
  // Reads the slider's position, so the sliders have to be placed before this is called.
  auto place = [&](QCheckBox* c, QLineEdit* e, QScrollBar* s) {
    c->setGeometry(p * 5 / 100, s->y() - row, row, row);
    e->setGeometry(p * 10 / 100 + row / 2, s->y() - row, barLeft - p * 10 / 100, row);
  };
  place(CheckBox[1], Edit[4], ScrollBar2);
  place(CheckBox[2], Edit[5], ScrollBar1);
  place(CheckBox[3], Edit[6], ScrollBar3);
  Label[4]->setGeometry(CheckBox[1]->x(), y, barWidth, row);
  ScrollBar5->setGeometry(barLeft, y + row, barWidth, row * 2 / 3);
  PaintSliderIcons({Panel1, ScrollBar2, ScrollBar1, ScrollBar3, Image1, Image2, Image3}, kPanelColour);
}

void TNMovAvi::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
  // The profile picture was drawn for the old size of Image4 and has to be rebuilt.
  if (Editor.panel3Shown) ShowTrajectoryProfile();
}

void TNMovAvi::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt sends a show event each time the window reappears, but the set-up must run once. The flag
  // is set before the call so that a show event arriving meanwhile cannot start it again.
  if (activated_) return;
  activated_ = true;
  FormActivate();
}

void TNMovAvi::FormActivate() {
  LayOut();
  const std::string temp = FrameFolder();
  std::error_code ec;
  // create_directories also returns false when the folder is already there, so that is tested
  // first. On failure the set-up stops here, before the element table is loaded and the view
  // reset.
  if (!std::filesystem::is_directory(temp, ec) && !std::filesystem::create_directories(temp, ec)) {
    Message("Cannot create " + temp);
    return;
  }
  Clipboard().Clear();
  Scene.drawModel = true;
  ResetMovieControls();
  setWindowTitle(QString::fromUtf8(kMovAviCaption));
  // Both reading and building a molecule take this table, so it has to be loaded before the first
  // OpenMolecule.
  SynMemo3 = kit::ElementTable::Load(installRoot_ + "PeriodicTable.txt", kit::TableForm::Unchanged);
  ResetAviView();
  ScrollBar1->setValue(30);
  ScrollBar2->setValue(100);
  ScrollBar3->setValue(16);
  // setValue emits nothing when the value stays the same, so this call makes sure that the edits
  // and the view match the sliders.
  UpdateAviViewScale();
  // PrepareMolecule enables the sliders once there is a molecule to scale.
  for (QScrollBar* s : {ScrollBar1, ScrollBar2, ScrollBar3}) s->setEnabled(false);
}

void TNMovAvi::ResetMovieControls() {
  for (int n : {27, 30}) ToolButton(n)->setEnabled(false);
  ResetEditorControls(Editor);
  Label[7]->setText(QStringLiteral("Timer interval"));
  // Shows the state that ResetEditorControls has just put into Editor, so it has to follow that
  // call.
  SyncEditor();
  for (QWidget* w : std::initializer_list<QWidget*>{Label[6], Label[7], Edit[3], Edit[8]}) w->setVisible(false);
}

// Returns the window to its state without a molecule. OpenMolecule calls it before reading, so a
// file that fails to load leaves an empty window and not the previous molecule.
void TNMovAvi::ResetAviView() {
  // A running timer would go on moving the time axis after the molecule is gone.
  Timer2->stop();
  ResetMovieView(Scene);
  Editor = MovieEditor{};
  // The new Editor has lost the box that LayOut stored, so it is filled in again.
  Editor.box = {Image4->width(), Image4->height()};
  Movie = MovieMolecule{};
  Labels.pictures.clear();
  FrameCounter = 0;
  // The default frame is a square as high as the view.
  FrameSize = glView_->height();
  Edit[8]->setText(QString::number(FrameSize));
  FrameWidth = FrameHeight = glView_->height();
  InfoNumber = 100;
  StepCount = 500;
  Edit[3]->setText(QStringLiteral("500"));
  {
    const QSignalBlocker block(ScrollBar5);
    ScrollBar5->setRange(0, 500);
    ScrollBar5->setValue(0);
  }
  for (int n : {2, 4, 40, 19, 28, 32, 39, 27, 30}) ToolButton(n)->setEnabled(false);
  // Unchecking here does not run KindButtonClick, so no question about unsaved edits appears.
  for (int n : kKindButtons) {
    ToolButton(n)->setChecked(false);
    ToolButton(n)->setEnabled(false);
  }
  for (int k : {5, 6, 7, 8}) Label[static_cast<std::size_t>(k)]->setVisible(false);
  for (int k : {3, 8, 9}) Edit[static_cast<std::size_t>(k)]->setVisible(false);
  SpinEdit1->setVisible(false);
  Edit[8]->setToolTip(QString::fromUtf8("Časový interval mezi snímky"));
  ScrollBar5->setVisible(false);
  Label[4]->setVisible(false);
  ResetMovieControls();
  for (int k = 1; k <= 3; ++k) {
    CheckBox[static_cast<std::size_t>(k)]->setChecked(true);
    CheckBox[static_cast<std::size_t>(k)]->setEnabled(false);
  }
  for (int k : {4, 5, 6}) Edit[static_cast<std::size_t>(k)]->setEnabled(false);
  // Edit[8] has two meanings: the timer interval, or the frame size in bitmap mode. It ends up
  // showing the interval, while FrameSize keeps the size until ToolButton40Click displays it.
  Edit[8]->setText(QStringLiteral("50"));
  Timer2->setInterval(50);
  SyncEditor();
}

// Pushes the slider values outwards: first to the edits, then to the view, then to the lobes,
// which need the new scale, and last to the screen.
void TNMovAvi::UpdateAviViewScale() {
  Edit[4]->setText(QString::number(ScrollBar2->value()));
  Edit[5]->setText(QString::number(ScrollBar1->value()));
  Edit[6]->setText(QString::number(ScrollBar3->value()));
  // The qualifier is needed because the member function of the same name hides the free one.
  movies::UpdateAviViewScale(Scene.view, ScrollBar2->value(), ScrollBar1->value(), ScrollBar3->value());
  RefreshLobes();
  Redraw();
}

// The lobes follow the scene's centre and scale.
void TNMovAvi::RefreshLobes() {
  if (!Movie.ok) return;
  Movie.frame = {Scene.view.CentreX, Scene.view.CentreY, Scene.view.CentreZ, Scene.view.Scale};
  try {
    // At position 0 the lobes come straight from the trajectories. Elsewhere the current step is
    // applied again, so that its result fits the new centre and scale.
    if (ScrollBar5->value() == 0) {
      RebuildLobesFromTrajectories(Editor, Movie);
    } else {
      // The outcome is dropped, so notices from a repeated step are shown by ApplyStep and not
      // here.
      const StepOutcome out = ApplyTimeStep(Movie, Editor.trajectories, ScrollBar5->value(), ScrollBar5->maximum(), Editor.box);
      (void)out;
    }
  } catch (const ConversionError& e) {
    Message(e.what());
  }
}

// Computes the centre and radius from the atoms as they stand now and restores the default
// translation. The centre goes to both the view and the model so that the two agree;
// UpdateAviViewScale then passes it on to the lobes.
void TNMovAvi::ToolButton19Click() {
  TViewState& v = Scene.view;
  v.TransX = static_cast<float>(v.DefaultTransX);
  v.TransY = static_cast<float>(v.DefaultTransY);
  const kit::ViewCentre c = kit::ComputeViewCentre(Movie.text(), Movie.AtomCount());
  v.CentreX = Movie.model.CentreX = c.centreX;
  v.CentreY = Movie.model.CentreY = c.centreY;
  v.CentreZ = Movie.model.CentreZ = c.centreZ;
  v.MoleculeRadius = Movie.model.MoleculeRadius = c.moleculeRadius;
  UpdateAviViewScale();
}

void TNMovAvi::GLInitialized() {
  // After a failed set-up glReady_ is not set here, and PaintGL returns at once while it is false.
  if (!InitAviView(*glView_, renderer_, Scene.view, kPrefix)) return;
  glEnable(GL_BLEND);  // the movie build keeps blending
  glReady_ = true;
}

// Called right before each render, on screen or into a frame, so the buttons themselves are the
// stored state of these switches.
void TNMovAvi::SyncSwitches() {
  Scene.switches.fog = ToolButton(39)->isChecked();
  Scene.switches.blackBackground = ToolButton(57)->isChecked();
  Scene.switches.showHydrogens = ToolButton(30)->isChecked();
  Scene.switches.atomLabels = ToolButton(27)->isChecked();
}

void TNMovAvi::PaintGL() {
  if (!glReady_) return;
  SyncSwitches();
  // Widget sizes are logical pixels but the target is in device pixels: a view 800 wide at a ratio
  // of 1.5 is rendered 1200 wide.
  const qreal r = glView_->devicePixelRatio();
  const AviTarget target{static_cast<int>(glView_->width() * r), static_cast<int>(glView_->height() * r), false};
  const MovieSceneMarks marks{&Editor.highlight, Editor.hover};
  const std::string error = RenderMovieScene(renderer_, Scene, Movie, &Labels, marks, Scene.drawModel && Movie.ok, false, target);
  if (!error.empty()) Message(error);
}

void TNMovAvi::Redraw() {
  // repaint draws at once, where update would wait for the event loop. The loop in
  // ToolButton4Click relies on this to show each step while it runs.
  if (glView_ && glView_->isVisible()) glView_->repaint();
}

// ------------------------------------------------------------------------------ the editor's controls

void TNMovAvi::SyncEditor() {
  // Copies Editor into the widgets. The flag covers the whole pass because setMaximum and setValue
  // on the spin box can both emit valueChanged.
  syncing_ = true;
  const MovieEditor& e = Editor;
  Label[1]->setVisible(e.label1Shown);
  Label[2]->setVisible(e.label2Shown);
  Label[3]->setVisible(e.label3Shown);
  Label[2]->setText(QString::fromStdString(e.label2));
  Label[3]->setText(QString::fromStdString(e.label3));
  Edit[1]->setVisible(e.edit1Shown);
  Edit[2]->setVisible(e.edit2Shown);
  // setText moves the caret to the end, so equal text is left alone and typing in the middle of a
  // value is not disturbed.
  if (Edit[1]->text().toStdString() != e.edit1) Edit[1]->setText(QString::fromStdString(e.edit1));
  if (Edit[2]->text().toStdString() != e.edit2) Edit[2]->setText(QString::fromStdString(e.edit2));
  Edit[1]->setEnabled(e.edit1Enabled);
  Panel3->setVisible(e.panel3Shown);
  // The maximum goes first because a spin box clamps its value: with an old maximum of 2, number 3
  // would end up as 2.
  SpinEdit1->setMaximum(std::max(e.maximum, 1));
  SpinEdit1->setValue(e.number);
  // During editing Open and Save are off. With a molecule and no kind pressed they follow Editor;
  // with neither, they stay as they were.
  if (Movie.ok && Editor.pressed == 0) {
    ToolButton(1)->setEnabled(e.fileButtonsEnabled);
    ToolButton(2)->setEnabled(e.fileButtonsEnabled);
  } else if (Editor.pressed != 0) {
    ToolButton(1)->setEnabled(false);
    ToolButton(2)->setEnabled(false);
  }
  syncing_ = false;
}

// The button has already changed state when this runs: checked means that editing of this kind
// starts, unchecked that it ends and may be stored.
void TNMovAvi::KindButtonClick(int button) {
  try {
    if (ToolButton(button)->isChecked()) {
      Timer2->stop();
      ToolButton(4)->setEnabled(false);
      ToolButton(40)->setEnabled(false);
      // The other kinds are released without running their own ending branch, since setChecked
      // does not emit clicked.
      for (int n : kKindButtons)
        if (n != button) ToolButton(n)->setChecked(false);
      SpinEdit1->setVisible(true);
      for (QWidget* w : std::initializer_list<QWidget*>{Label[6], Label[7], Edit[3], Edit[8]}) w->setVisible(false);
      // Atoms count from 1 and the list has two extra entries: 12 atoms give 14 entries with
      // indexes 0 to 13. ShowOrbitals can bring control here during a build, before
      // PrepareMolecule has sized the list.
      if (Editor.highlight.size() != static_cast<std::size_t>(Movie.AtomCount()) + 2)
        Editor.highlight.assign(static_cast<std::size_t>(Movie.AtomCount()) + 2, false);
      PressKindButton(Editor, button);
      SyncEditor();
      ShowTrajectoryProfile();
    } else {
      if (Editor.modified && AskYesNo(kSaveItText, MsgIcon::Question)) {
        std::string message;
        // If storing fails, the button is pressed again and the function returns before
        // RaiseKindButton, so the user stays in the editor with the values still there. Answering
        // no goes on without storing.
        if (!StoreTrajectory(Editor, SpinEdit1->value(), button, message)) {
          Message(message);
          ToolButton(button)->setChecked(true);
          if (Edit[2]->isVisible()) Edit[2]->setFocus();
          return;
        }
      }
      RaiseKindButton(Editor, button, &Movie);
      {
        // Blocked so that the return to 0 does not run ApplyStep.
        const QSignalBlocker block(ScrollBar5);
        ScrollBar5->setValue(0);
      }
      SpinEdit1->setVisible(false);
      for (int n : {2, 4, 40}) ToolButton(n)->setEnabled(true);
      ToolButton(27)->setEnabled(printAllowed_);
      ToolButton(30)->setEnabled(true);
      SyncEditor();
      Label[7]->setText(QStringLiteral("Timer interval"));
      for (QWidget* w : std::initializer_list<QWidget*>{Label[6], Label[7], Edit[3], Edit[8]}) w->setVisible(true);
    }
  } catch (const ConversionError& e) {
    Message(e.what());
  }
  Redraw();
}

void TNMovAvi::SpinEdit1Change(int value) {
  try {
    // The question concerns the trajectory being left, so it comes before the number changes.
    const bool store = Editor.modified && AskYesNo(kSaveItText, MsgIcon::Question);
    std::string message;
    if (!ChangeTrajectoryNumber(Editor, value, store, message)) Message(message);
    // Sets the spin box to Editor.number, whether or not the change was accepted.
    SyncEditor();
    ShowTrajectoryProfile();
  } catch (const ConversionError& e) {
    Message(e.what());
  }
  Redraw();
}

void TNMovAvi::ValueEdited(int edit) {
  // eventFilter calls this for a key press before the text changes, so a key that alters nothing,
  // such as an arrow, also counts as an edit.
  if (edit == 1 || edit == 2 || edit == 8) Editor.modified = true;
}

void TNMovAvi::Edit2Enter() { ShowTrajectoryProfile(); }

// Runs after key releases in Edit[3], so the text is converted while it is still being typed and
// the slider's range follows it.
void TNMovAvi::Edit3Key() {
  if (BlankEdit(Edit[3])) {
    Message("Mising value Step count");
    return;
  }
  try {
    // The profile editor holds at most 1001 points.
    const int raw = TextToInt(CleanedEdit(Edit[3]));
    StepCount = ClampMovieSteps(raw);
    // A limited value is written back so that the field shows the number in use.
    if (StepCount != raw) Edit[3]->setText(QString::number(StepCount));
    // Lowering the maximum can change the value too, so both calls are blocked, up to the end of
    // this try block.
    const QSignalBlocker block(ScrollBar5);
    ScrollBar5->setMaximum(StepCount);
    ScrollBar5->setValue(0);
  } catch (const ConversionError& e) {
    Message(e.what());
  }
}

// ------------------------------------------------------------------------------ the profile

void TNMovAvi::DrawProfile(bool erase) {
  // Draws on a copy of the picture in Image4 and puts it back at the end. Erasing repeats the same
  // lines in white, so it must run while Editor.editing still holds the points last drawn. Callers
  // set ProfileEditing first, or nothing happens.
  if (!ProfileEditing) return;
  QPixmap pm = Image4->pixmap();
  // With no picture yet, or one of another size, drawing starts on a new white sheet.
  if (pm.size() != Image4->size()) {
    pm = QPixmap(Image4->size());
    pm.fill(Qt::white);
  }
  ProfileDrawing d;
  LayOutProfile(Editor.box, Editor.editing, ProfileRising(Editor), StepCount, d);
  {
    // The enclosing block ends the painter before the picture is handed to Image4.
    QPainter p(&pm);
    const QColor handle = erase ? Qt::white : Qt::red, curve = erase ? Qt::white : Qt::black;
    auto line = [&p](ProfilePoint a, ProfilePoint b) { p.drawLine(a.x, a.y, b.x, b.y); };
    p.setPen(erase ? Qt::white : Qt::black);
    line({0, Editor.box.y0()}, {Editor.box.width, Editor.box.y0()});
    p.setPen(handle);
    line(d.handle1From, d.handle1To);
    line(d.handle2From, d.handle2To);
    if (d.hasCurve) {
      p.setPen(curve);
      line(d.rampFrom, d.rampTo);
      line(d.levelFrom, d.levelTo);
      // Each segment joins a point to the one before it, so 4 points give 3 lines and a single
      // point gives none.
      for (int k = 1; k < d.pointCount; ++k)
        line(d.curve[static_cast<std::size_t>(k - 1)], d.curve[static_cast<std::size_t>(k)]);
    }
  }
  Image4->setPixmap(pm);
}

void TNMovAvi::ShowTrajectoryProfile() {
  Editor.box = {Image4->width(), Image4->height()};
  QPixmap pm(Image4->size());
  // The sheet is cleared before the points are loaded, so if loading fails the user sees an empty
  // profile and not an outdated one.
  pm.fill(Qt::white);
  Image4->setPixmap(pm);
  try {
    LoadControlPoints(Editor);
  } catch (const ConversionError& e) {
    Message(e.what());
    return;
  }
  // The flag is borrowed so that DrawProfile will draw, then cleared, because otherwise the next
  // mouse move would drag a point.
  ProfileEditing = true;
  DrawProfile(false);
  ProfileEditing = false;
}

// Starts a drag: the handle is chosen from the press position, and ProfileEditing stays set until
// Image4MouseUp.
void TNMovAvi::Image4MouseDown(int x, int y) {
  QPixmap pm(Image4->size());
  pm.fill(Qt::white);
  Image4->setPixmap(pm);
  DraggedPoint = ChooseDraggedPoint(Editor.editing, x, y);
  ProfileEditing = true;
  DrawProfile(false);
}

void TNMovAvi::Image4MouseMove(int x, int y) {
  if (Editor.hover != std::array<int, 2>{}) {
    Editor.hover = {};
    Redraw();
  }
  if (!ProfileEditing) return;
  // The old lines must be erased before the point moves, as afterwards their position is no longer
  // known.
  DrawProfile(true);
  // Any value other than 1 moves the second handle.
  if (DraggedPoint == 1) {
    Editor.editing.x1 = x;
    Editor.editing.y1 = y;
  } else {
    Editor.editing.x2 = x;
    Editor.editing.y2 = y;
  }
  DrawProfile(false);
}

void TNMovAvi::Image4MouseUp() {
  if (!ProfileEditing) return;
  ProfileEditing = false;
  // The dragged points become the stored ones on release. The modified flag then brings up the
  // save question when the trajectory or the kind is left.
  Editor.stored = Editor.editing;
  Editor.modified = true;
}

// ------------------------------------------------------------------------------ molecule and file

void TNMovAvi::ToolButton1Click() {
  // The reset comes before the file dialog, so cancelling leaves an empty window. Editor is then
  // filled from the text of the empty Movie.
  ResetAviView();
  ConvertedInput = false;
  const std::optional<std::string> path = Messages().OpenFileName(AviOpenRequest(openFolder_));
  if (path) {
    OpenMolecule(*path);
    return;
  }
  ReadMoviesBlock(Editor, Movie.text());
  SyncEditor();
  Redraw();
}

void TNMovAvi::OpenMolecule(const std::string& path) {
  BusyCursor busy;
  ResetAviView();
  ConvertedInput = false;
  // At most 255 bytes are kept in LastFile, while the folder, the title and the read use the full
  // path.
  LastFile = path.substr(0, 255);
  openFolder_ = zx::SplitPath(path).folder;
  setWindowTitle(QString::fromStdString(kPrefix + "File: " + path));
  std::optional<kit::MoleculeText> loaded = ReadAviMolecule(path, SynMemo3, LastFile, ConvertedInput);
  if (loaded) {
    // Movie first holds just the text with an empty model, because PrepareMolecule takes its input
    // from Movie.text().
    Movie = MovieMolecule::FromModel(kit::TMoleculeModel{}, std::move(*loaded));
    PrepareMolecule();
  }
  try {
    // PrepareMolecule has already drawn the molecule without these trajectories, so the lobes are
    // refreshed once they are read.
    ReadMoviesBlock(Editor, Movie.text());
    RefreshLobes();
  } catch (const ConversionError& e) {
    Message(e.what());
  }
  SyncEditor();
  Redraw();
}

void TNMovAvi::PrepareMolecule() {
  kit::ModelBuildContext ctx;
  ctx.fileName = LastFile;
  ctx.convertedInput = ConvertedInput;
  ctx.source = LastFile;
  ctx.viewScale = Scene.view.Scale;
  BuildWindow window(*this);
  // The build gets a copy, since its callbacks into this window use Movie while it runs.
  kit::MoleculeText text = Movie.text();
  kit::TMoleculeModel model;
  const bool ok = PrepareAviMolecule(model, text, SynMemo3, ctx, window, AviBuild::Movie);
  // The build can report that it saved the molecule, and LastFile then follows the name it used.
  if (ctx.saved) LastFile = ctx.fileName.substr(0, 255);
  if (!ok) {
    Movie = MovieMolecule{};
    return;
  }
  // Read after the build, because ShowOrbitals may have pressed button 12 in the meantime.
  const int pressed = Editor.pressed;
  Movie = MovieMolecule::FromModel(std::move(model), std::move(text));
  Editor.highlight.assign(static_cast<std::size_t>(Movie.AtomCount()) + 2, false);
  Scene.view.CentreX = Movie.model.CentreX;
  Scene.view.CentreY = Movie.model.CentreY;
  Scene.view.CentreZ = Movie.model.CentreZ;
  Scene.view.MoleculeRadius = Movie.model.MoleculeRadius;
  Scene.view.TransX = static_cast<float>(Scene.view.DefaultTransX);
  Scene.view.TransY = static_cast<float>(Scene.view.DefaultTransY);
  for (int n : {2, 4, 40, 19, 28, 32, 39, 57, 30}) ToolButton(n)->setEnabled(true);
  for (int n : kKindButtons) ToolButton(n)->setEnabled(true);
  ToolButton(27)->setEnabled(printAllowed_);
  if (pressed == 0) {
    ToolButton(4)->setEnabled(true);
    ToolButton(40)->setEnabled(true);
  }
  for (QScrollBar* s : {ScrollBar1, ScrollBar2, ScrollBar3}) s->setEnabled(true);
  ScrollBar5->setVisible(true);
  Label[4]->setVisible(true);
  Label[7]->setText(QStringLiteral("Timer interval"));
  // The run's edits share their place in the panel with the trajectory editor, so they stay hidden
  // while a kind is pressed.
  for (QWidget* w : std::initializer_list<QWidget*>{Label[6], Label[7], Edit[3], Edit[8]}) w->setVisible(pressed == 0);
  UpdateAviViewScale();
}

void TNMovAvi::ToolButton2Click() {
  Redraw();
  const std::optional<std::string> path = Messages().SaveFileName(kit::MolSaveRequest(LastFile));
  if (!path) return;
  SaveMovieFile(*path);
}

bool TNMovAvi::SaveMovieFile(const std::string& path) {
  BusyCursor busy;
  // The file is built from Editor and a time stamp; Movie, with its atoms moved by the time axis,
  // is not passed in.
  const std::vector<std::string> lines = WriteMoviesBlock(Editor, kit::CurrentDateTimeStamp());
  if (!kit::WriteWholeFile(path, kit::JoinLines(lines))) {
    Message("Cannot write file " + path);
    return false;
  }
  // The name and title change only after a successful write, so a failed save leaves the window on
  // the old file.
  LastFile = path.substr(0, 255);
  setWindowTitle(QString::fromStdString(std::string(kMovAviCaption) + ": " + path));
  return true;
}

void TNMovAvi::ToolButton27Click() {
  BusyCursor busy;
  Labels.pictures.clear();
  // Pictures are in atom order. In a mol file three header lines and the counts line come first,
  // so atom 1 is Line(4), counted from 0; its symbol is in columns 32 and 33, and "C " becomes
  // "C".
  if (ToolButton(27)->isChecked())
    for (int i = 1; i <= Movie.AtomCount(); ++i)
      Labels.pictures.push_back(LabelPicture(
          QString::fromStdString(StripBlanks(std::string(kit::Field(Movie.text().Line(static_cast<std::size_t>(i) + 3), 32, 33))))));
  // Counted up even when the list was just emptied, so that a change of labels can be recognised.
  ++Labels.generation;
  Redraw();
}

// ------------------------------------------------------------------------------ view mouse and picking

namespace {

// The view as the frame sets it, for the picking matrices.
TViewState PickingView(const AviSceneState& s) {
  TViewState v = s.view;
  // The axes are crossed: the scene's z, y and x angles become AngleY, AngleX and AngleZ.
  // Fractions are cut off, so 12.7 becomes 12.
  v.AngleY = static_cast<int>(s.angles.z);
  v.AngleX = static_cast<int>(s.angles.y);
  v.AngleZ = static_cast<int>(s.angles.x);
  return v;
}

}  // namespace

void TNMovAvi::FormMouseDown(Qt::MouseButton button, int x, int y) {
  if (button == Qt::LeftButton) LeftDown = true;
  if (button == Qt::RightButton) {
    RightDown = true;
    if (Movie.ok && Editor.pressed != 0) {
      try {
        const TViewState v = PickingView(Scene);
        int a = 0, b = 0, atom = 0;
        // Kind 15 picks a bond and so two atoms, the other kinds a single atom. Whatever is not
        // picked is passed on as 0.
        if (Editor.pressed == 15)
          PickNearestBond(v, glView_->width(), glView_->height(), Movie.text(), x, y, a, b);
        else
          atom = PickNearestAtom(v, glView_->width(), glView_->height(), Movie.text(), x, y);
        const PickOutcome out = PickChainAtom(Editor, Movie, atom, a, b);
        SyncEditor();
        if (!out.warning.empty()) {
          ShowWarning(out.warning);
          // The button's release may go to the warning window instead of the view, so the flags
          // are cleared here to avoid a drag with no button down.
          LeftDown = RightDown = false;
        }
      } catch (const ConversionError& e) {
        Message(e.what());
      }
    }
  }
  LastX = x;
  LastY = y;
  Redraw();
}

// Releasing either button ends both kinds of drag.
void TNMovAvi::FormMouseUp() { LeftDown = RightDown = false; }

void TNMovAvi::FormMouseMove(int x, int y) {
  if (Editor.picking && Movie.ok) {
    try {
      const TViewState v = PickingView(Scene);
      if (Editor.pressed == 15) {
        int a = 0, b = 0;
        PickNearestBond(v, glView_->width(), glView_->height(), Movie.text(), x, y, a, b);
        // Two atom numbers mark a bond, one number followed by 0 marks an atom, and two zeros mean
        // that nothing is marked.
        Editor.hover = {a, b};
      } else {
        Editor.hover = {PickNearestAtom(v, glView_->width(), glView_->height(), Movie.text(), x, y), 0};
      }
    } catch (const ConversionError&) {
      // No message here, since it would come up again with each mouse move.
      Editor.hover = {};
    }
  } else {
    Editor.hover = {};
  }
  auto take = [](float& angle, float candidate) {
    // A step that would reach or pass 180 degrees either way is refused and the angle stays: 175
    // plus 10 gives 185 and leaves 175.
    if (candidate > -180 && candidate < 180) angle = candidate;
  };
  if (LeftDown && !RightDown) {
    if (ToolButton(28)->isChecked()) {
      // One pixel of movement turns the molecule by one degree.
      take(Scene.angles.z, Scene.angles.z + static_cast<float>(x - LastX));
      take(Scene.angles.y, Scene.angles.y + static_cast<float>(LastY - y));
    }
    if (ToolButton(32)->isChecked()) {
      // In a view 900 wide the divisor is 12000, so a drag of 90 pixels shifts the molecule by 14
      // * 90 / 12000 = 0.105. Y is subtracted because window coordinates grow downwards.
      const double d = std::max(glView_->width() * 40 / 3, 1);
      Scene.view.TransX += static_cast<float>(14.0 * (x - LastX) / d);
      Scene.view.TransY -= static_cast<float>(14.0 * (y - LastY) / d);
    }
    LastX = x;
    // Drags work on the difference from the last event, so the position is renewed after each
    // step.
    LastY = y;
  } else if (RightDown && !LeftDown && ToolButton(28)->isChecked()) {
    take(Scene.angles.x, Scene.angles.x + static_cast<float>(LastX - x));
    LastX = x;
    LastY = y;
  }
  Redraw();
}

// ------------------------------------------------------------------------------ time axis and runs

bool TNMovAvi::ApplyStep() {
  // Returns false just for a failed step; without a molecule there is nothing to do and the caller
  // may go on.
  if (!Movie.ok) return true;
  Movie.frame = {Scene.view.CentreX, Scene.view.CentreY, Scene.view.CentreZ, Scene.view.Scale};
  const StepOutcome out = ApplyTimeStep(Movie, Editor.trajectories, ScrollBar5->value(), ScrollBar5->maximum(), Editor.box);
  for (const std::string& n : out.notices) ShowWarning(n);
  // Four zeros mean that the step reported no chain, and Editor keeps the one it has.
  if (out.chain != std::array<int, 4>{}) Editor.chain = out.chain;
  if (!out.ok) {
    LastStepError = out.error;
    // Stopped before the message, as ticks could otherwise go on arriving while it is open.
    Timer2->stop();
    Message(out.error);
    return false;
  }
  Redraw();
  return true;
}

void TNMovAvi::ScrollBar5Change() {
  // A run applies its steps itself.
  if (RunInProgress) return;
  ApplyStep();
}

void TNMovAvi::Timer2Timer() {
  if (ScrollBar5->value() >= ScrollBar5->maximum()) {
    Timer2->stop();
    return;
  }
  // The change of value emits the signal that leads through ScrollBar5Change to ApplyStep.
  ScrollBar5->setValue(ScrollBar5->value() + 1);
  // Stops right on the last step: with a maximum of 500, the tick from 499 to 500 is the last. The
  // test at the top covers a slider that the user has dragged to the end.
  if (ScrollBar5->value() >= ScrollBar5->maximum()) Timer2->stop();
}

// Switches Edit[8] and its label between frame size and timer interval. FrameSize and the interval
// of Timer2 keep both values, so each can be shown again after a switch.
void TNMovAvi::ToolButton40Click() {
  const bool on = BitmapMode();
  ToolButton(4)->setIcon(AviGlyph(QStringLiteral("Run"), on));
  ToolButton(41)->setEnabled(!on);
  for (int n : kKindButtons) ToolButton(n)->setEnabled(!on);
  if (on) {
    Label[7]->setText(QStringLiteral("Width = Height"));
    for (QWidget* w : std::initializer_list<QWidget*>{Label[5], Label[6], Label[7], Label[8], Edit[3], Edit[9], Edit[8]})
      w->setVisible(true);
    Edit[8]->setToolTip(QString::fromUtf8("Rozměr snímku v pixelech"));
    FrameWidth = FrameHeight = FramePixels(FrameSize);
    Edit[8]->setText(QString::number(FrameWidth));
  } else {
    for (QWidget* w : std::initializer_list<QWidget*>{Label[5], Label[8], Edit[9]}) w->setVisible(false);
    Label[7]->setText(QStringLiteral("Timer interval"));
    Edit[8]->setToolTip(QString::fromUtf8("Časový interval mezi snímky"));
    Edit[8]->setText(QString::number(Timer2->interval()));
    for (QWidget* w : std::initializer_list<QWidget*>{Label[6], Label[7], Edit[3], Edit[8]}) w->setVisible(true);
  }
}

// Both kinds of run begin alike: the editor is closed, the slider goes to 0 and the step count is
// read. Normal play then starts Timer2 and returns, while bitmap mode works through the steps in a
// loop before returning.
void TNMovAvi::ToolButton4Click() {
  BusyCursor busy;
  Timer2->stop();
  try {
    ClearTrajectoryEditor(Editor, &Movie);
    SyncEditor();
    SpinEdit1->setVisible(false);
    Label[7]->setText(BitmapMode() ? QStringLiteral("Width = Height") : QStringLiteral("Timer interval"));
    for (QWidget* w : std::initializer_list<QWidget*>{Label[6], Label[7], Edit[3], Edit[8]}) w->setVisible(true);
    {
      const QSignalBlocker block(ScrollBar5);
      ScrollBar5->setValue(0);
    }
    FrameCounter = 0;
    LastStepError.clear();
    if (BlankEdit(Edit[3])) {
      Message("Mising value Step count");
      return;
    }
    const int raw = TextToInt(CleanedEdit(Edit[3]));
    StepCount = ClampMovieSteps(raw);
    if (StepCount != raw) Edit[3]->setText(QString::number(StepCount));
    // Painted now because the loop further down keeps the event loop from doing it.
    Edit[3]->repaint();
    {
      const QSignalBlocker block(ScrollBar5);
      ScrollBar5->setMaximum(StepCount);
      ScrollBar5->setValue(0);
    }
    // Clears what an earlier run or slider position left behind before the first step is applied.
    for (AtomLobes& l : Movie.lobes) l.intensity = kNoLobes;
    if (!BitmapMode()) {
      Timer2->setInterval(BlankEdit(Edit[8]) ? 50 : TextToInt(CleanedEdit(Edit[8])));
      Timer2->start();
      return;
    }
    // Without this, a run of 200 frames after one of 500 would leave frames 201 to 500 of the old
    // run in the folder. The size is checked afterwards, so a blank size still empties it.
    ClearFrameFolder(FrameFolder());
    Edit[8]->selectAll();
    Edit[8]->setFocus();
    if (BlankEdit(Edit[8])) {
      Message("Mising value Width = Height");
      return;
    }
    FrameSize = ClampFrameSize(TextToFloat(CleanedEdit(Edit[8])));
    FrameWidth = FrameHeight = FramePixels(FrameSize);
    Edit[8]->setText(QString::number(FrameSize));
    Edit[8]->repaint();
    // CaptureFrame returns at once without this target, and its size is fixed for the whole run.
    frame_ = std::make_unique<AviFrameTarget>(FrameWidth, FrameHeight);
    Label[5]->setVisible(true);
    // While this is set, ScrollBar5Change ignores the slider, so each step is applied once, by the
    // loop, which needs the result.
    RunInProgress = true;
    // The slider moves before each capture: 200 steps give frames 1 to 200, and position 0 is not
    // captured.
    while (ScrollBar5->value() < ScrollBar5->maximum()) {
      ScrollBar5->setValue(ScrollBar5->value() + 1);
      if (!ApplyStep()) break;  // the frames written so far stay
      // Counted after the step has succeeded, so the frame numbers have no gaps.
      ++FrameCounter;
      CaptureFrame();
    }
    RunInProgress = false;
    frame_.reset();
    Label[5]->setVisible(false);
    ToolButton(40)->setChecked(false);
    ToolButton40Click();
    // Must come before the AVI window opens in its automatic mode. Leaving bitmap mode just above
    // does not touch FrameWidth and FrameHeight, so the true frame size is recorded.
    WriteInfo();
    openAviWindow(AviArgs(true));
  } catch (const ConversionError& e) {
    // Left set, this flag would make the time slider dead after the error.
    RunInProgress = false;
    frame_.reset();
    Message(e.what());
  }
}

void TNMovAvi::CaptureFrame() {
  if (!frame_) return;
  CaptureInProgress = true;
  // Rendering here bypasses PaintGL, so the switches have to be read separately.
  SyncSwitches();
  const MovieSceneMarks marks{&Editor.highlight, Editor.hover};
  const std::string error = CaptureAviFrame(
      *frame_, Scene.view,
      [this, &marks](SceneRenderer& r, const AviTarget& t) {
        return RenderMovieScene(r, Scene, Movie, &Labels, marks, true, true, t);
      },
      ToolButton(39)->isChecked(), ToolButton(57)->isChecked(), FrameFolder(), FrameCounter);
  CaptureInProgress = false;
  // A failed frame is reported, but the run goes on with the next step.
  if (!error.empty()) Message(kPrefix + error);
}

void TNMovAvi::WriteInfo() {
  InfoText i;
  i.aviName = Edit[9]->text().toStdString();
  // FrameCounter is both the number of frames counted and the number of the last one.
  i.frameCount = FrameCounter;
  i.width = FrameWidth;
  i.height = FrameHeight;
  i.infoNumber = InfoNumber;
  i.moleculeSize = Edit[4]->text().toStdString();
  i.atomSize = Edit[5]->text().toStdString();
  i.bondSize = Edit[6]->text().toStdString();
  WriteInfoText(FrameFolder() + "Info.txt", i);
}

AviWindowArgs TNMovAvi::AviArgs(bool autoCreate) const { return {helpFile_, dataRoot_, aviName_, autoCreate}; }

void TNMovAvi::ToolButton41Click() { openAviWindow(AviArgs(false)); }

// ------------------------------------------------------------------------------ keys and events

bool TNMovAvi::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (CloseOnEscape(*this, *event)) return true;
  if (type == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(event);
    for (int e : {1, 2, 8})
      if (watched == Edit[static_cast<std::size_t>(e)]) ValueEdited(e);
    // Enter redraws the profile and is consumed, so neither the edit nor the dialog sees it.
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (watched == Edit[2] || watched == Edit[8])) {
      Edit2Enter();
      return true;
    }
  }
  if (type == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // At key press the text does not yet contain the new character, so the step count is read at
    // key release.
    if (watched == Edit[3] && key != Qt::Key_Escape) Edit3Key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
      for (int e : {4, 5, 6})
        if (watched == Edit[static_cast<std::size_t>(e)]) {
          QScrollBar* s = e == 4 ? ScrollBar2 : e == 5 ? ScrollBar1 : ScrollBar3;
          QLineEdit* edit = Edit[static_cast<std::size_t>(e)];
          try {
            // The text is rounded, so 99.6 becomes 100; a blank field means the slider's minimum,
            // and setValue limits the rest to its range. The slider's change then writes the value
            // used back into the edit.
            s->setValue(BlankEdit(edit) ? s->minimum() : static_cast<int>(std::nearbyint(TextToFloat(CleanedEdit(edit)))));
          } catch (const ConversionError& err) {
            Message(err.what());
          }
          Redraw();
          return true;
        }
  }
  // The edit handles the press after this filter and would clear the selection again, so selecting
  // is queued until that is done.
  if (watched == Edit[2] && type == QEvent::MouseButtonPress)
    QMetaObject::invokeMethod(Edit[2], [this] { Edit[2]->selectAll(); }, Qt::QueuedConnection);
  if (watched == Image4 && (type == QEvent::MouseButtonPress || type == QEvent::MouseMove)) {
    const QPoint p = static_cast<QMouseEvent*>(event)->pos();
    if (type == QEvent::MouseButtonPress)
      Image4MouseDown(p.x(), p.y());
    else
      Image4MouseMove(p.x(), p.y());
  }
  if (watched == Image4 && type == QEvent::MouseButtonRelease) Image4MouseUp();
  // Over the panel the view gets no mouse moves, so the hover mark is dropped here. Testing it
  // first saves a repaint on each move.
  if (watched == Panel1 && type == QEvent::MouseMove && Editor.hover != std::array<int, 2>{}) {
    Editor.hover = {};
    Redraw();
  }
  return QDialog::eventFilter(watched, event);
}

void TNMovAvi::keyPressEvent(QKeyEvent* event) {
  if (!ToolWindowKey(*this, *event, helpFile_, kMovAviHelpContext)) QDialog::keyPressEvent(event);
}

void TNMovAvi::closeEvent(QCloseEvent* event) {
  // The timer has to stop before Movie is emptied. LastFile is kept, since RunMovieWindow reads it
  // afterwards.
  Timer2->stop();
  Clipboard().Clear();
  Labels.pictures.clear();
  Movie = MovieMolecule{};
  QDialog::closeEvent(event);
}

// Blocks until the window is closed, then returns a copy of LastFile, taken before the window is
// destroyed.
std::string RunMovieWindow(const TNOkoArgs& args) {
  auto window = std::make_unique<TNMovAvi>(args);
  window->setWindowState(Qt::WindowMaximized);
  window->exec();
  return window->LastFile;
}

}  // namespace zx::movies
