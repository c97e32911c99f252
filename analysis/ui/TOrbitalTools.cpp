/*
 * Runs the orbital and isosurface tools of a molecule window: it builds the surface panel, turns
 * its controls and the host's buttons into grid settings, and draws both results. Orbital changes
 * go through RefreshOrbitals and surface changes through Recompute, after which the handlers ask
 * the host for a redraw. The draw passes skip a grid whose OrbitalsReady or Ready flag is down. Qt
 * emits valueChanged for changes made by code as well, so the resets block it, whereas clicked is
 * not emitted by setChecked, so handlers can set buttons freely.
 */
#include "analysisui/TOrbitalTools.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include "platform/Messages.h"

namespace zx::analysis {

// The progress strip, cursor and repaint for the core.
class TOrbitalTools::Window : public IOrbitalWindow {
 public:
  explicit Window(IOrbitalHost& host) : host_(host) {}
  // Qt keeps override cursors on a stack, so each call with true needs one with false. That lets
  // Recompute set and drop the cursor inside a handler that has already set it.
  void SetBusyCursor(bool busy) override {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
      QApplication::restoreOverrideCursor();
  }
  void ShowProgress(int max) override {
    if (QProgressBar* bar = host_.ProgressBar()) {
      // A range of 0 to 0 would turn the bar into Qt's endless busy indicator, hence the lower
      // limit of 1.
      bar->setRange(0, std::max(max, 1));
      bar->setValue(0);
    }
    if (QWidget* panel = host_.ProgressPanel()) {
      panel->setVisible(true);
      panel->raise();
    }
  }
  // Steps beyond the announced maximum leave the bar full.
  void StepProgress() override {
    if (QProgressBar* bar = host_.ProgressBar())
      bar->setValue(std::min(bar->value() + 1, bar->maximum()));
  }
  void HideProgress() override {
    if (QWidget* panel = host_.ProgressPanel()) panel->setVisible(false);
  }
  void RenderScene() override { host_.RedrawScene(); }

 private:
  IOrbitalHost& host_;
};

namespace {

// A control of Panel5: form number, hint and caption (or label).
struct ButtonText {
  int number;
  const char* hint;
  const char* label;
};
const ButtonText kPanelButtons[] = {
    {44, "Color dialog", "Color"},
    {50, "Souvislá plocha s normálovým světlem", "Full normal"},
    {45, "Souvislá plocha", "Full"},
    {46, "Plocha vykreslená čarami", "Lines"},
    {47, "Plocha vykreslená tečkami", "Points"},
    {48, "Průhlednost", "Blend"},
    {49, "Průhlednost s antialiasingem", "Blend saturation"},
    {51, "Vyloučení označených atomů", "Atoms set out"},
    {52, "", "32"},
    {53, "Hustota proložení 64", "64"},
    {54, "Hustota proložení 128", "128"},
    {55, "Hustota proložení 240", "256"},
};
const ButtonText kTracks[] = {
    {1, "Ořezání plochy v ose x zleva", "xLeft stencil"},
    {2, "Ořezání plochy v ose x zprava", "xRight stencil"},
    {3, "Ořezání plochy v ose y zleva", "yLeft stencil"},
    {4, "Ořezání plochy v ose y zprava", "yRight stencil"},
    {5, "Ořezání plochy v ose z zleva", "zLeft stencil"},
    {6, "Ořezání plochy v ose z zprava", "zRight stencil"},
};
// Indexed by button number minus 52, so button 54 gives entry 2, which is 128.
constexpr int kDensity[] = {32, 64, 128, 256};  // ToolButton52..55

// The buttons the tool disables while it is on.
constexpr int kOffWhileOn[] = {2, 11, 12, 21, 22, 24, 26, 27, 29, 30, 33, 35, 36, 39, 40, 58, 59, 60};
// These are popped up as well as disabled when the surface tool goes on.
constexpr int kReleasedWhileOn[] = {14, 15, 16, 17, 18, 31, 63, 65};
// The buttons enabled when the tool goes off: both lists above without 2, 11 and 12, which
// ToolButton43Click handles itself, and in addition 7, 19 and 61. A button added to a list above
// needs an entry here to come back.
constexpr int kOnAfter[] = {7,  14, 15, 16, 17, 18, 19, 21, 22, 24, 26, 27, 29, 30, 31,
                            33, 35, 36, 39, 40, 58, 59, 60, 61, 63, 65};

}  // namespace

// The progress object keeps a reference to the host, so the host must outlive this object. The
// event filter keeps Panel5 at the window's edge when the window is shown or resized.
TOrbitalTools::TOrbitalTools(QWidget* window, IOrbitalHost& host)
    : window_(window), host_(host), progress_(std::make_unique<Window>(host)) {
  MakePanel5();
  window_->installEventFilter(this);
}

TOrbitalTools::~TOrbitalTools() = default;

// ---------------------------------------------------------------- orbitals

void TOrbitalTools::OrbitalToggle(int button, int other) {
  kit::MoleculeText& text = host_.HostText();
  const bool down = host_.ButtonDown(button);
  QScrollBar* bar7 = host_.HostScrollBar(7);
  QLabel* label63 = host_.HostLabel(63);
  if (down) {
    for (int n : {40, 58, 59, 60}) host_.EnableButton(n, false);
    if (bar7) bar7->setVisible(true);
    if (label63) label63->setVisible(true);
    host_.SetHelpContext(2300);
  } else {
    host_.SetHelpContext(2000);
    if (!host_.ButtonDown(other)) {
      if (label63) label63->setVisible(false);
      if (bar7) bar7->setVisible(false);
      for (int n : {40, 58, 59, 60}) host_.EnableButton(n, true);
    }
  }
  if (button == 11)
    text.SetPOrbitalDisplay(down);
  else
    text.SetSpxOrbitalDisplay(down);
  // Marks the grid stale before the refresh, so that an early return in RefreshOrbitals leaves
  // nothing outdated for DrawOrbitalPass.
  orbitals_.OrbitalsReady = false;
  RefreshOrbitals();
  host_.RedrawScene();
}

void TOrbitalTools::ToolButton11Click() { OrbitalToggle(11, 12); }
void TOrbitalTools::ToolButton12Click() { OrbitalToggle(12, 11); }

// atomPanel forces a stale grid and is passed on to the core. Without a built model holding at
// least one atom the call does nothing more.
void TOrbitalTools::RefreshOrbitals(bool atomPanel) {
  if (atomPanel) orbitals_.OrbitalsReady = false;
  kit::TMoleculeModel& model = host_.HostModel();
  if (!model.ModelBuilt || model.AtomCount < 1) return;
  const OrbitalView view{host_.HostView().Scale, host_.ButtonDown(11), host_.ButtonDown(12)};
  try {
    // The qualifier is needed: inside the class the plain name finds this member and hides the
    // free function.
    analysis::RefreshOrbitals(model, host_.HostText(), view, orbitals_, *progress_, atomPanel);
  } catch (const OrbitalError& e) {
    // The exception may have left the core with the progress strip still showing, so it is hidden
    // before the message appears.
    progress_->HideProgress();
    ShowError(e.what());
  } catch (const std::bad_alloc&) {
    progress_->HideProgress();
    ShowError("Not enough memory for the orbital grid");
  }
}

// DrawOrbitalPass reads the bar at each draw, so a redraw is enough and the grid stays.
void TOrbitalTools::ScrollBar7Change() { host_.RedrawScene(); }

void TOrbitalTools::ResetOrbitals() {
  // 100 cells a side make 1,000,000 cells; the stored cells themselves are not freed here.
  orbitals_.CellsPerSide = 100;
  orbitals_.OrbitalsReady = false;
  orbitals_.LobeCount = 0;
}

// With both down only the handler of 12 runs, and its refresh reads the state of both buttons.
// With neither down no handler runs and no redraw is asked for.
void TOrbitalTools::ShowOrbitals(bool pDown, bool spxDown) {
  host_.SetButtonDown(11, pDown);
  host_.SetButtonDown(12, spxDown);
  if (spxDown)
    ToolButton12Click();
  else if (pDown)
    ToolButton11Click();
}

void TOrbitalTools::DrawOrbitalPass() {
  if (!orbitals_.OrbitalsReady) return;
  OrbitalLook look;
  // Without the bar the look keeps its own default of 50, which is alpha 0.5.
  if (QScrollBar* bar = host_.HostScrollBar(7)) look.blendingPosition = bar->value();
  DrawOrbitals(orbitals_, host_.HostView().Scale, look);
}

// ---------------------------------------------------------------- isosurface

void TOrbitalTools::MakePanel5() {
  Panel5 = new QWidget(window_);
  Panel5->setObjectName(QStringLiteral("Panel5"));
  Panel5->setAutoFillBackground(true);
  Panel5->setToolTip(QString::fromUtf8("Hustota proložení 32"));
  auto* grid = new QGridLayout(Panel5);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setSpacing(2);
  int row = 0;
  for (const ButtonText& t : kPanelButtons) {
    auto* b = new QToolButton(Panel5);
    b->setObjectName(QStringLiteral("ToolButton%1").arg(t.number));
    if (*t.hint) b->setToolTip(QString::fromUtf8(t.hint));
    b->setText(QString::fromUtf8(t.label));
    // Button 44 opens a dialog and has no state to hold; the others stay down.
    b->setCheckable(t.number != 44);
    // The modes and the densities are separate groups under one parent, so ModeClick and
    // DensityClick keep each group to one choice instead of Qt.
    b->setAutoExclusive(false);
    buttons_[t.number] = b;
    if (t.number >= 52) {
      grid->addWidget(b, 20, t.number - 52);
    } else {
      grid->addWidget(b, row++, 0, 1, 4);
    }
  }
  // The lambdas take n by value, since the loop variable is gone by the time a click arrives.
  for (int n : {45, 46, 47, 48, 49, 50})
    connect(buttons_[n], &QToolButton::clicked, this, [this, n] { ModeClick(n); });
  for (int n : {52, 53, 54, 55})
    connect(buttons_[n], &QToolButton::clicked, this, [this, n] { DensityClick(n); });
  connect(buttons_[44], &QToolButton::clicked, this, [this] { ToolButton44Click(); });
  connect(buttons_[51], &QToolButton::clicked, this, [this] {
    surface_.MarkingMode = buttons_[51]->isChecked();
    // Leaving the marking mode also drops the hover highlight, which SetHover would otherwise
    // clear only at its next call.
    if (!surface_.MarkingMode) surface_.HoverAtoms = {0, 0};
    host_.RedrawScene();
  });
  // Puts a label above its bar and moves on by two rows. It connects nothing, so setting the start
  // value triggers no handler.
  auto bar = [&](int number, int max, int pos, const char* hint, const char* label) {
    auto* l = new QLabel(QString::fromUtf8(label), Panel5);
    l->setObjectName(QStringLiteral("LabelBar%1").arg(number));
    auto* s = new QScrollBar(Qt::Horizontal, Panel5);
    s->setObjectName(QStringLiteral("ScrollBar%1").arg(number));
    s->setRange(0, max);
    s->setValue(pos);
    if (*hint) s->setToolTip(QString::fromUtf8(hint));
    grid->addWidget(l, row, 0, 1, 4);
    grid->addWidget(s, row + 1, 0, 1, 4);
    row += 2;
    bars_[number] = s;
    return l;
  };
  bar(5, 100, 50, "Míra zprůhlednění", "AlphaBlend");
  bar(6, 400, 50, "Míra vlivu atomu", "Volume");
  // The draw pass divides by 100, so the start value 300 is an intensity of 3 and the maximum is
  // 5.
  bar(8, 500, 300, "", "Intensity of Color");
  connect(bars_[5], &QScrollBar::valueChanged, this, [this] { ScrollBar5Change(); });
  connect(bars_[6], &QScrollBar::valueChanged, this, [this] { ScrollBar6Change(); });
  connect(bars_[8], &QScrollBar::valueChanged, this, [this] { host_.RedrawScene(); });
  for (const ButtonText& t : kTracks) {
    auto* l = new QLabel(QString::fromUtf8(t.label), Panel5);
    l->setObjectName(QStringLiteral("LabelTrack%1").arg(t.number));
    auto* s = new QSlider(Qt::Horizontal, Panel5);
    s->setObjectName(QStringLiteral("TrackBar%1").arg(t.number));
    s->setRange(0, 10);
    // The odd tracks are the left ends and start at 0, the even ones the right ends and start at
    // 10. The signal is connected further down, so this causes no recomputation.
    s->setValue(t.number % 2 == 1 ? 0 : 10);
    s->setToolTip(QString::fromUtf8(t.hint));
    grid->addWidget(l, row, 0, 1, 2);
    grid->addWidget(s, row, 2, 1, 2);
    ++row;
    tracks_[t.number] = s;
    connect(s, &QSlider::valueChanged, this, [this] { TrackBarChange(); });
  }
  for (int n = 1; n <= 4; ++n) {
    auto* r = new QRadioButton(QStringLiteral("Mix %1").arg(n), Panel5);
    r->setObjectName(QStringLiteral("RadioButton%1").arg(n));
    grid->addWidget(r, row + (n - 1) / 2, (n - 1) % 2 * 2, 1, 2);
    radios_[n] = r;
    connect(r, &QRadioButton::clicked, this, [this, n] { RadioClick(n); });
  }
  // The panel appears with ToolButton43Click. Of the controls hidden below, bar 5 belongs to the
  // two blend modes, bar 8 to ExtrasColours and the radio buttons to ExtrasGroups.
  Panel5->setVisible(false);
  for (int n : {5, 8}) {
    bars_[n]->setVisible(false);
    PanelLabel(n == 5 ? "LabelBar5" : "LabelBar8")->setVisible(false);
  }
  for (auto& [n, r] : radios_) r->setVisible(false);
  buttons_[52]->setChecked(true);
}

// Gives null for a number the panel does not have; find is used because operator[] would insert an
// empty entry.
QToolButton* TOrbitalTools::Button(int number) const {
  auto it = buttons_.find(number);
  return it == buttons_.end() ? nullptr : it->second;
}
QScrollBar* TOrbitalTools::Bar(int number) const {
  auto it = bars_.find(number);
  return it == bars_.end() ? nullptr : it->second;
}
QSlider* TOrbitalTools::TrackBar(int number) const {
  auto it = tracks_.find(number);
  return it == tracks_.end() ? nullptr : it->second;
}
QRadioButton* TOrbitalTools::RadioButton(int number) const {
  auto it = radios_.find(number);
  return it == radios_.end() ? nullptr : it->second;
}
QLabel* TOrbitalTools::PanelLabel(const char* objectName) const {
  return Panel5->findChild<QLabel*>(QString::fromLatin1(objectName));
}

// Watches without consuming: the event goes on to the window as usual.
bool TOrbitalTools::eventFilter(QObject* watched, QEvent* e) {
  if (watched == window_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
    PlacePanel5();
  return QObject::eventFilter(watched, e);
}

// Sets the panel at the right edge, 34 pixels down. In a window of 800 x 600 it starts at x = 610
// and is at most 566 high; in a very low window the limit stays at 100.
void TOrbitalTools::PlacePanel5() {
  const int w = 190;
  const QSize hint = Panel5->sizeHint();
  Panel5->setGeometry(window_->width() - w, 34, w,
                      std::min(hint.height(), std::max(window_->height() - 34, 100)));
  Panel5->raise();
}

// The first button found down decides. With none down, as after the tool is switched off, the mode
// is FullNormal.
SurfaceMode TOrbitalTools::Mode() const {
  if (buttons_.at(45)->isChecked()) return SurfaceMode::Full;
  if (buttons_.at(46)->isChecked()) return SurfaceMode::Lines;
  if (buttons_.at(47)->isChecked()) return SurfaceMode::Points;
  if (buttons_.at(48)->isChecked()) return SurfaceMode::Blend;
  if (buttons_.at(49)->isChecked()) return SurfaceMode::BlendSaturation;
  return SurfaceMode::FullNormal;
}

// Copies the panel's state into the surface before each computation: sliders 1..6 go to
// Clip[0..5], and Mix 1 to 4 give the exponents 1, 2, 3 and 6. With no radio button checked the
// exponent is 0.
void TOrbitalTools::ReadClipBars() {
  for (int n = 1; n <= 6; ++n) surface_.Clip[static_cast<std::size_t>(n - 1)] = tracks_[n]->value();
  surface_.ClipMax = tracks_[1]->maximum();
  surface_.MixExponent = 0;
  const int exponents[] = {0, 1, 2, 3, 6};
  for (int n = 1; n <= 4; ++n)
    if (radios_[n]->isChecked()) surface_.MixExponent = exponents[n];
}

// Computes the field anew, and with lay true the node layout before it. Colour and influence
// changes pass false and keep the layout; changes of clipping, mixing, marks or density pass true.
// The caller asks for the redraw.
void TOrbitalTools::Recompute(bool lay) {
  kit::TMoleculeModel& model = host_.HostModel();
  if (!surface_.Exists() || !model.ModelBuilt) return;
  ReadClipBars();
  progress_->SetBusyCursor(true);
  // Four steps for each layer, so 128 steps for a grid of 32; the strip is shown once for both the
  // laying and the field.
  progress_->ShowProgress(4 * surface_.n);
  if (lay) LaySurfaceGrid(surface_, model.MoleculeRadius, *progress_);
  ComputeSurfaceField(surface_, model, host_.HostText(), *progress_);
  progress_->HideProgress();
  progress_->SetBusyCursor(false);
}

void TOrbitalTools::ToolButton43Click() {
  kit::TMoleculeModel& model = host_.HostModel();
  if (host_.ButtonDown(43)) {
    progress_->SetBusyCursor(true);
    // Allocation comes before any control is changed, so on failure it is enough to drop the
    // cursor and release the button. The tool starts at density 32 each time.
    if (!AllocateSurfaceGrid(surface_, 32)) {
      progress_->SetBusyCursor(false);
      ShowError(SurfaceMemoryMessage(32));
      host_.SetButtonDown(43, false);
      return;
    }
    for (int n : {41, 42, 43, 44})
      if (QLabel* l = host_.HostLabel(n)) l->setVisible(false);
    if (QWidget* c = host_.HostCheckBox1()) c->setVisible(false);
    for (int n : kOffWhileOn) host_.EnableButton(n, false);
    for (int n : kReleasedWhileOn) {
      host_.SetButtonDown(n, false);
      host_.EnableButton(n, false);
    }
    host_.EnableButton(7, true);
    PlacePanel5();
    Panel5->setVisible(true);
    if (QLabel* l = host_.HostLabel(13)) {
      l->setText(QStringLiteral("Implicit surface"));
      l->setVisible(true);
    }
    Panel5->setFocus();
    // Marks from an earlier use would otherwise enter the computation below.
    for (std::size_t a = 0; a < model.AtomMarks.size(); ++a) model.AtomMarks[a] = false;
    surface_.HoverAtoms = {0, 0};
    bars_[8]->setVisible(surface_.ExtrasColours);
    PanelLabel("LabelBar8")->setVisible(surface_.ExtrasColours);
    for (auto& [n, r] : radios_) r->setVisible(surface_.ExtrasGroups);
    // Has to precede Recompute, which reads the radio buttons; it gives the mix exponent 1.
    radios_[1]->setChecked(true);
    for (int n : {52, 53, 54, 55}) buttons_[n]->setChecked(n == 52);
    bars_[6]->setEnabled(true);
    Recompute(true);
    for (int n : {45, 46, 47, 48, 49, 50}) buttons_[n]->setChecked(n == 50);
    // DrawSurfacePass shows nothing until this is set, which happens after the field has been
    // computed.
    surface_.Ready = true;
    progress_->SetBusyCursor(false);
    host_.RedrawScene();
    return;
  }
  // Goes down first, so that a repaint during the clean-up, and the redraw after the grid is
  // freed, skip the surface.
  surface_.Ready = false;
  if (QLabel* l = host_.HostLabel(13)) l->setVisible(false);
  PanelLabel("LabelBar8")->setVisible(false);
  Panel5->setVisible(false);
  {
    // With the signals blocked ScrollBar5Change and ScrollBar6Change do not run, so Alpha and
    // Influence are set by hand below.
    const QSignalBlocker b5(bars_[5]), b6(bars_[6]);
    bars_[5]->setValue(50);
    bars_[6]->setValue(50);
  }
  surface_.Alpha = 0.5f;
  surface_.Influence = 0.3;
  for (int n : {45, 46, 47, 48, 49, 50}) buttons_[n]->setChecked(false);
  host_.EnableButton(2, true);
  surface_.HoverAtoms = {0, 0};
  surface_.MarkingMode = false;
  buttons_[51]->setChecked(false);
  // The orbital buttons come back only for a model with hydrogens, which is why they are missing
  // from kOnAfter.
  const bool orbitalsAllowed = model.HydrogenCount > 0;
  host_.EnableButton(11, orbitalsAllowed);
  host_.EnableButton(12, orbitalsAllowed);
  for (int n : kOnAfter) host_.EnableButton(n, true);
  bars_[8]->setVisible(false);
  for (auto& [n, r] : radios_) r->setVisible(false);
  FreeSurfaceGrid(surface_);
  host_.RedrawScene();
}

// Puts the panel and the surface settings back to their start values and hides the panel. The grid
// is not freed and no redraw is requested; that is left to the caller.
void TOrbitalTools::ResetSurface() {
  surface_.Ready = false;
  for (int n : {52, 53, 54, 55}) buttons_[n]->setChecked(n == 52);
  {
    const QSignalBlocker b5(bars_[5]), b6(bars_[6]);
    bars_[5]->setValue(50);
    bars_[6]->setValue(50);
  }
  surface_.Influence = 0.3;
  surface_.SingleColour = {186, 191, 239};
  surface_.Alpha = bars_[5]->value() / 100.0f;
  buttons_[50]->setChecked(true);
  buttons_[51]->setChecked(false);
  for (int n = 1; n <= 6; ++n) {
    // Unblocked, each slider that moves would run TrackBarChange, and an existing grid would be
    // computed up to six times.
    const QSignalBlocker b(tracks_[n]);
    tracks_[n]->setValue(n % 2 == 1 ? 0 : 10);
  }
  kit::TMoleculeModel& model = host_.HostModel();
  for (std::size_t a = 0; a < model.AtomMarks.size(); ++a) model.AtomMarks[a] = false;
  surface_.HoverAtoms = {0, 0};
  surface_.MarkingMode = false;
  Panel5->setVisible(false);
}

// Takes over which extras the model brings and leaves single-colour mode. The colour button is
// usable only while the model has no colours of its own.
void TOrbitalTools::ModelBuilt(bool extrasColours, bool extrasGroups) {
  surface_.SingleColourMode = false;
  surface_.ExtrasColours = extrasColours;
  surface_.ExtrasGroups = extrasGroups;
  buttons_[44]->setEnabled(!extrasColours);
}

void TOrbitalTools::ToggleMark(int atom) {
  kit::TMoleculeModel& model = host_.HostModel();
  // Atoms count from 1, so the 0 that PickAtom returns for a miss is refused here.
  if (atom < 1 || atom >= static_cast<int>(model.AtomMarks.size())) return;
  const auto a = static_cast<std::size_t>(atom);
  model.AtomMarks[a] = !model.AtomMarks[a];
  MarksChanged();
}

// Lays the grid anew as well as the field, then shows it.
void TOrbitalTools::MarksChanged() {
  Recompute(true);
  host_.RedrawScene();
}

// Outside the marking mode any atom passed in is dropped and the highlight cleared. The second
// entry is 0 in both cases.
void TOrbitalTools::SetHover(int atom) {
  surface_.HoverAtoms = surface_.MarkingMode ? std::array<int, 2>{atom, 0} : std::array<int, 2>{0, 0};
  host_.RedrawScene();
}

// Returns the atom whose projection is nearest to (x, y), or 0 if none is within 15 pixels. Depth
// plays no part: of two atoms over one spot the nearer projection wins, and on a tie the lower
// number.
int TOrbitalTools::PickAtom(int x, int y, int width, int height) {
  const kit::TMoleculeModel& model = host_.HostModel();
  const kit::MoleculeText& text = host_.HostText();
  int best = 0;
  double bestD2 = 15.0 * 15.0;
  for (int a = 1; a <= model.AtomCount; ++a) {
    const kit::AtomXyz c = text.AtomCoords(a);
    double wx = 0, wy = 0;
    if (!ProjectModelPoint(host_.HostView(), width, height, c.x, c.y, c.z, wx, wy)) continue;
    const double d2 = (wx - x) * (wx - x) + (wy - y) * (wy - y);
    // Squares are compared, so no root is needed. The limit itself is excluded: an offset of (9,
    // 12) gives 225, which is not below 225.
    if (d2 < bestD2) {
      bestD2 = d2;
      best = a;
    }
  }
  return best;
}

void TOrbitalTools::DrawSurfacePass() {
  if (!surface_.Ready) return;
  DrawSurface(surface_, host_.HostView().Scale, Mode(), bars_[8]->value() / 100.0);
}

void TOrbitalTools::DensityClick(int number) {
  if (number == 52) bars_[6]->setEnabled(true);
  for (int n : {52, 53, 54, 55})
    if (n != number && buttons_[number]->isChecked()) buttons_[n]->setChecked(false);
  // A click on the density already chosen releases its button; the grid then stays as it is.
  if (!buttons_[number]->isChecked()) return;
  const int n = kDensity[number - 52];
  progress_->SetBusyCursor(true);
  if (!AllocateSurfaceGrid(surface_, n)) {
    progress_->SetBusyCursor(false);
    ShowError(SurfaceMemoryMessage(n));
    // Goes back to the button that matches the density the surface now reports.
    for (int b : {52, 53, 54, 55}) buttons_[b]->setChecked(kDensity[b - 52] == surface_.n);
    return;
  }
  // The influence bar works only at 32. Each change of it recomputes the field, and a grid of 64
  // already has eight times the cells.
  bars_[6]->setEnabled(n == 32);
  // Keeps a repaint during the computation from drawing a grid that is still being filled.
  surface_.Ready = false;
  Recompute(true);
  surface_.Ready = true;
  progress_->SetBusyCursor(false);
  host_.RedrawScene();
}

void TOrbitalTools::ToolButton44Click() {
  const kit::TColour3 c = surface_.SingleColour;
  // Red sits in the lowest byte: the colour (186, 191, 239) becomes 0xEFBFBA. The result is
  // unpacked in the same order.
  const std::uint32_t initial = c.r | (c.g << 8) | (static_cast<std::uint32_t>(c.b) << 16);
  const std::optional<std::uint32_t> chosen = Messages().ChooseColour(initial);
  // Cancelling the dialog leaves colour, mode and grid untouched.
  if (!chosen) return;
  surface_.SingleColour = {static_cast<std::uint8_t>(*chosen & 0xFF),
                           static_cast<std::uint8_t>((*chosen >> 8) & 0xFF),
                           static_cast<std::uint8_t>((*chosen >> 16) & 0xFF)};
  surface_.SingleColourMode = true;
  // A chosen colour takes the place of the model's own colours until ModelBuilt sets them again.
  surface_.ExtrasColours = false;
  Recompute(false);
  host_.RedrawScene();
}

void TOrbitalTools::ModeClick(int number) {
  // Checking the clicked button explicitly means a second click cannot switch a mode off.
  for (int n : {45, 46, 47, 48, 49, 50}) buttons_[n]->setChecked(n == number);
  const bool blend = (number == 48 || number == 49) && buttons_[number]->isChecked();
  bars_[5]->setVisible(blend);
  PanelLabel("LabelBar5")->setVisible(blend);
  // The mode is read from the buttons at draw time, so the grid need not be recomputed.
  host_.RedrawScene();
}

void TOrbitalTools::ScrollBar5Change() {
  surface_.Alpha = bars_[5]->value() / 100.0f;
  host_.RedrawScene();
}

void TOrbitalTools::ScrollBar6Change() {
  surface_.Influence = InfluenceFromBar(bars_[6]->value());
  // The value is stored even while no surface is shown; the field alone is recomputed, as the
  // layout stays the same.
  if (surface_.Ready) Recompute(false);
  host_.RedrawScene();
}

void TOrbitalTools::TrackBarChange() {
  // Without a grid there is nothing to clip; the positions are read from the sliders when the next
  // computation starts.
  if (!surface_.Exists()) return;
  Recompute(true);
  host_.RedrawScene();
}

// The number is not needed, because ReadClipBars looks up the checked button itself.
void TOrbitalTools::RadioClick(int) {
  if (!surface_.Exists()) return;
  Recompute(true);
  host_.RedrawScene();
}

}  // namespace zx::analysis
