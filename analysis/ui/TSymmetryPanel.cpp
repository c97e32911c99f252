/*
 * Puts the viewer into and out of symmetry mode and animates the molecule about a chosen symmetry
 * element. Enter locks the other tools and runs the analysis, which writes counts, captions and
 * progress into the panel through Window; Leave gives the tools back and reloads the model from
 * the atom lines. A double-click on an index spin edit turns the atom lines to that element and
 * starts Timer2, which advances the view angle. During this the model's Coords stay unturned, so
 * they serve as the source for restoring the atom lines. running_ blocks the handlers while the
 * analysis pumps events.
 */
#include "analysisui/TSymmetryPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QThread>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>

#include "platform/BusyCursor.h"
#include "viewerkit/Perception.h"

#include <GL/gl.h>

namespace zx::analysis {

namespace {

constexpr int kHelpSymmetry = 2600;
constexpr int kHelpViewer = 2000;

// The tools that would change or reinterpret the molecule while symmetry mode is on.
constexpr int kLockedTools[] = {2,  11, 12, 14, 15, 16, 17, 18, 63, 22, 26, 27, 30, 31, 33,
                                35, 36, 40, 43, 58, 59, 60, 61, 65, 66, 67};
// These are raised on entry, and each is also in kLockedTools, so it cannot be pressed again
// before Leave.
constexpr int kRaisedTools[] = {14, 15, 16, 17, 18, 63, 31};
// The tools given back when symmetry mode ends.
constexpr int kReturnedTools[] = {2,  7,  14, 15, 16, 17, 18, 19, 21, 22, 26, 27, 29, 30, 31,
                                  33, 35, 36, 40, 43, 58, 59, 60, 61, 63, 65, 66, 67};

}  // namespace

// What the analysis shows goes straight into the panel.
class TSymmetryPanel::Window : public ISymmetryWindow {
 public:
  explicit Window(TSymmetryPanel& p) : p_(p) {}
  void SetCountText(int row, const std::string& text) override {
    // Rows outside 1 to kPanelRows are dropped, so the analysis may report rows the panel does not
    // have.
    if (row >= 1 && row <= kPanelRows) p_.CountEdit(row)->setText(QString::fromStdString(text));
  }
  void SetRowCaption(int row, const std::string& text) override {
    if (row >= 1 && row <= kPanelRows) p_.RowLabel(row)->setText(QString::fromStdString(text));
  }
  void ShowProgress(bool shown) override {
    // Placed anew each time it is shown, 20 pixels right of the panel, so it follows a panel that
    // has changed its size.
    if (shown) p_.Panel4->setGeometry(p_.panel_->x() + p_.panel_->width() + 20, p_.panel_->y() + 20, 260, 28);
    p_.Panel4->setVisible(shown);
    if (shown) p_.Panel4->raise();
  }
  void SetProgressMax(int max) override {
    p_.ProgressBar1->setRange(0, std::max(max, 1));
    p_.ProgressBar1->setValue(0);
  }
  void SetProgressPosition(int position) override {
    if (position != p_.ProgressBar1->value())
      p_.ProgressBar1->setValue(std::min(position, p_.ProgressBar1->maximum()));
  }
  void ProcessMessages() override { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
  void RenderScene() override { p_.host_.RedrawScene(); }
  void SetSpinRange(int spin, int max) override { p_.rows_->SetSpinRange(spin, max); }
  void ShowPointGroupName(const PointGroupTexts& name) override { p_.ShowPointGroupName(name); }

 private:
  TSymmetryPanel& p_;
};

TSymmetryPanel::TSymmetryPanel(QWidget* panel1, QWidget* window, ISymmetryHost& host)
    : panel_(panel1), host_(host), window_(std::make_unique<Window>(*this)) {
  // Takes *window_, which the initializer list has already built. Window itself only keeps a
  // reference to the panel, so it can exist before rows_ and the progress bar do.
  analysis_ = std::make_unique<SymmetryAnalysis>(host.HostModel(), host.HostText(),
                                                 host.HostTable(), *window_);
  rows_ = std::make_unique<TSymmetryRows>(
      panel1, kHelpSymmetry, [this](int box) { CheckBoxClick(box); },
      [this](int spin) { SpinEditChange(spin); }, this);
  const std::array<QLabel*, 4> names = rows_->NameLabels();
  Label41 = names[0];
  Label42 = names[1];
  Label43 = names[2];
  Label44 = names[3];
  Panel4 = new QWidget(window);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel4->setAutoFillBackground(true);
  Panel4->setVisible(false);
  ProgressBar1 = new QProgressBar(Panel4);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(4, 4, 252, 20);
  Timer2.setInterval(10);
  connect(&Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
  // Blocks the GUI thread for the given time. It is a replaceable function, and Timer2Timer skips
  // the pause if it is empty.
  Pause = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
}

TSymmetryPanel::~TSymmetryPanel() = default;

void TSymmetryPanel::ShowRows(bool shown) { rows_->ShowRows(shown); }

void TSymmetryPanel::ShowPointGroupName(const PointGroupTexts& name) {
  rows_->ShowPointGroupName(name, host_.HostModel().LinearMolecule);
}

void TSymmetryPanel::ButtonReleased() {
  // The animation stops even during a run; hiding the rows is left out then, as Enter is still
  // working with them.
  HaltAnimation();
  if (running_) return;
  ShowRows(false);
  for (QLabel* l : NameLabels()) l->setVisible(false);
}

void TSymmetryPanel::ToolButton24Click() {
  if (running_) return;
  HaltAnimation();
  if (host_.ButtonDown(24))
    Enter();
  else
    Leave();
}

void TSymmetryPanel::Enter() {
  // Set before ProcessMessages below, so that an event handled there cannot enter the mode a
  // second time.
  running_ = true;
  host_.SetLocked(true);
  // 1.
  window_->ProcessMessages();
  panel_->window()->setProperty("helpContext", kHelpSymmetry);
  BusyCursor busy;
  // 3. The 2D view is left (before the locks: leaving it gives its buttons back).
  host_.SetButtonDown(29, false);
  // 2.
  for (QLabel* l : NameLabels()) l->setVisible(false);
  for (int n : kLockedTools) host_.EnableButton(n, false);
  for (int n : kRaisedTools) host_.SetButtonDown(n, false);
  host_.EnableButton(7, true);
  host_.EnableButton(29, false);
  // 4.
  rows_->ClearRows();
  // 5.
  host_.PaintPanel();
  if (QScrollBar* s = host_.HostScrollBar(1)) s->setToolTip(QString::fromUtf8("Průměr atomů"));
  if (QScrollBar* s = host_.HostScrollBar(3)) s->setToolTip(QString::fromUtf8("Průměr vazeb"));
  for (QLabel* l : NameLabels()) l->setText(QStringLiteral(" "));
  // 6.
  TViewState& view = host_.HostView();
  view.AngleX = view.AngleY = view.AngleZ = 0;
  // 7-11.
  SymmetryAnalysis& a = *analysis_;
  // The analysis reads its precision and scale from these fields, so both are set before Run.
  a.PrecisionFactor = host_.HostPrecision();
  a.ViewScale = view.Scale;
  if (!a.Run()) {
    // The text could not be read (the message named the line): symmetry mode is not entered.
    running_ = false;
    host_.SetLocked(false);
    host_.SetButtonDown(24, false);
    Leave();
    return;
  }
  // OverlayInput later reads the length back from the view, so it must be stored before the
  // overlay is drawn.
  view.SymmetryExtent = a.MoleculeRadius;
  view.SymmetryLength = static_cast<float>(a.SymmetryLength);
  host_.SetButtonDown(31, false);
  host_.SetButtonDown(65, false);
  // 12.
  ShowRows(true);
  panel_->update();
  for (QLabel* l : NameLabels()) l->setVisible(true);
  // Cleared before the redraw, because Overlay returns an empty function while running_ is set.
  running_ = false;
  host_.SetLocked(false);
  host_.RedrawScene();
}

void TSymmetryPanel::Leave() {
  panel_->window()->setProperty("helpContext", kHelpViewer);
  BusyCursor busy;
  ShowRows(false);
  for (QLabel* l : NameLabels()) l->setVisible(false);
  kit::TMoleculeModel& model = host_.HostModel();
  // 11 and 12 come back only if the molecule has hydrogens; the rest of kLockedTools is in
  // kReturnedTools.
  host_.EnableButton(11, model.HydrogenCount > 0);
  host_.EnableButton(12, model.HydrogenCount > 0);
  for (int n : kReturnedTools) host_.EnableButton(n, true);
  // The model's coordinates from the atom lines, now in the symmetry frame.
  const kit::MoleculeText& text = host_.HostText();
  for (int i = 1; i <= model.AtomCount; ++i) {
    // Atom i lives at Coords[i + 3], so atom 1 is at index 4.
    const std::size_t c = static_cast<std::size_t>(i) + 3;
    if (c >= model.Coords.size()) break;
    try {
      const kit::AtomXyz p = text.AtomCoords(i);
      model.Coords[c].x = p.x;
      model.Coords[c].y = p.y;
      model.Coords[c].z = p.z;
    } catch (const std::exception&) {
      // The first unreadable atom line ends the loop; the atoms from there on keep the coordinates
      // they had.
      break;
    }
  }
  host_.RedrawScene();
}

// ---------------------------------------------------------------- elements and animation

namespace {

// The rows whose index spin edit has a double-click: the row and its degrees between pauses.
int AnimatedRow(int spin) {
  if (spin >= 1 && spin <= 5) return spin;
  // Spin edits 8 to 12 belong to rows 10 to 14, so spin edit 9 gives row 11. A result of 0 means
  // the row has no animation.
  if (spin >= 8 && spin <= 12) return spin + 2;
  return 0;
}

// Rows 5 and 14 take their order from the caption: "C6" 60, "C7" 51, "C8" 45, "C9" 40, "C10" 36.
int DegreesFromCaption(const QString& caption) {
  // Drops the leading letter; a caption without a number gives 0 and so the default of 60. The
  // steps are whole degrees, hence 51 for 360 / 7.
  const int order = caption.mid(1).toInt();
  switch (order) {
    case 7: return 51;
    case 8: return 45;
    case 9: return 40;
    case 10: return 36;
    default: return 60;
  }
}

}  // namespace

// elements and frame point into analysis_, so the result must not outlive it.
SymmetryOverlayInput TSymmetryPanel::OverlayInput() const {
  SymmetryOverlayInput in;
  const SymmetryAnalysis& a = *analysis_;
  in.elements = &a.Elements;
  in.rows = rows_->RowStates();
  in.animating = animating_;
  in.L = host_.HostView().SymmetryLength;
  in.scale = host_.HostView().Scale;
  in.frame = &a.FrameSnapshot;
  return in;
}

// The returned function reads view and rows when it is called, not when it is made, so it draws
// the current state. It is empty outside symmetry mode and during a run.
std::function<void()> TSymmetryPanel::Overlay() {
  if (!host_.ButtonDown(24) || running_) return {};
  return [this] {
    const TViewState& v = host_.HostView();
    glPushMatrix();
    // The scene draws (p - centre) x scale: the frame's origin lies at -centre x scale.
    glTranslated(-v.CentreX * v.Scale, -v.CentreY * v.Scale, -v.CentreZ * v.Scale);
    DrawSymmetryOverlay(drawing_, OverlayInput());
    glPopMatrix();
  };
}

void TSymmetryPanel::CheckBoxClick(int box) {
  if (running_) return;
  // Box numbers are one above the row: box 2 belongs to row 1. Unchecking a row that can be
  // animated ends the animation; checking it only redraws.
  const int row = box - 1;
  const bool animated = (row >= 1 && row <= 5) || (row >= 10 && row <= 14);
  if (animated && row >= 1 && row <= kPanelRows && !DrawBox(row)->isChecked())
    StopSymmetryAnimation();
  host_.RedrawScene();
}

void TSymmetryPanel::SpinEditChange(int spin) {
  if (running_ || !host_.ButtonDown(24)) return;
  // The new index names another element, so the turn about the old one ends and the atom lines are
  // restored.
  if (AnimatedRow(spin) != 0) {
    Timer2.stop();
    animating_ = false;
    StopSymmetryAnimation();
  }
  host_.RedrawScene();
}

// Returns true if an animation was started. The row must be one that can be animated, its box
// checked, and its index between 1 and the list's capacity.
bool TSymmetryPanel::SpinEditDblClick(int spin) {
  const int row = AnimatedRow(spin);
  if (row == 0 || running_) return false;
  const int k = IndexSpin(row)->value();
  if (!DrawBox(row)->isChecked() || k <= 0) return false;
  const TOrientationList* list = RowList(analysis_->Elements, row);
  if (!list || k > list->capacity()) return false;
  // Indexed by row: row 3 turns 90 degrees between pauses, row 13 turns 72. Rows 5 and 14 hold 0
  // here because their angle comes from the caption.
  static const int kDegrees[] = {0, 180, 120, 90, 72, 0, 0, 0, 0, 0, 180, 120, 90, 72, 0};
  step_ = 0;
  degreesPerPause_ = row == 5 || row == 14 ? DegreesFromCaption(RowLabel(row)->text()) : kDegrees[row];
  const TOrientation& o = (*list)[k];
  AlignMoleculeWithElement(o.AngleX, o.AngleY, o.AngleZ);
  return true;
}

// Writes the model's coordinates to the atom lines, turned by three matrices in order, or unturned
// for nullptr. Coords is left as it is, so turns do not add up over repeated calls. A non-null
// turn must point to three matrices.
void TSymmetryPanel::WriteAtomLines(const kit::TMatrix4* turn) {
  kit::TMoleculeModel& model = host_.HostModel();
  kit::MoleculeText& text = host_.HostText();
  for (int i = 1; i <= model.AtomCount; ++i) {
    const std::size_t c = static_cast<std::size_t>(i) + 3;
    if (c >= model.Coords.size()) break;
    kit::TVector4 p = model.Coords[c];
    // With w at 0 a matrix can only rotate the point; a translation in it has no effect.
    p.w = 0;
    if (turn)
      for (int m = 0; m < 3; ++m) p = kit::MulVectorMatrix(p, turn[m]);
    text.SetAtomCoords(i, p.x, p.y, p.z, true);
  }
  kit::FindAromaticRings(model, text);
  if (RefreshOrbitals) RefreshOrbitals();
}

void TSymmetryPanel::AlignMoleculeWithElement(double ax, double ay, double az) {
  constexpr double kRad = 3.14159265358979323846 / 180;
  // X and Z are turned by the negated angle, Y by the angle as given: 30, 45, 10 become -30, 45,
  // -10 degrees. Rotations do not commute, so the order X, Y, Z matters.
  const kit::TMatrix4 turn[3] = {kit::MakeRotationX(-ax * kRad), kit::MakeRotationY(ay * kRad),
                                 kit::MakeRotationZ(-az * kRad)};
  WriteAtomLines(turn);
  animating_ = true;
  host_.RedrawScene();
  Timer2.start();
}

// Unlike HaltAnimation, also puts the unturned coordinates back into the atom lines.
void TSymmetryPanel::StopSymmetryAnimation() {
  Timer2.stop();
  animating_ = false;
  WriteAtomLines(nullptr);
  host_.RedrawScene();
}

void TSymmetryPanel::Timer2Timer() {
  TViewState& view = host_.HostView();
  ++view.AngleZ;
  ++step_;
  // One degree per tick: with 90, every ninetieth tick resets the count and pauses for a second.
  if (step_ == degreesPerPause_) {
    step_ = 0;
    if (Pause) Pause(1000);
    // The angle is wrapped only at a pause. In steps of 51 from 0 it reaches 357, then 408, which
    // becomes 48.
    if (view.AngleZ >= 360) view.AngleZ -= 360;
  }
  host_.RedrawScene();
}

void TSymmetryPanel::HaltAnimation() {
  Timer2.stop();
  animating_ = false;
}

bool TSymmetryPanel::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick) {
    const QVariant spin = watched->property("spinNumber");
    if (spin.isValid()) SpinEditDblClick(spin.toInt());
  }
  // The double-click is passed on as well, so the spin edit still reacts to it in its usual way.
  return QObject::eventFilter(watched, e);
}

}  // namespace zx::analysis
