/*
 * Drives the symmetrization of the host's molecule from a few panel controls and writes its
 * progress and result over the scene. Button1Click reloads the file and runs the engine, which
 * reports back through Progress while it works. On success the new coordinates go into the text,
 * the result files are written, and Timer3 keeps the final figures painted until Reset stops it.
 * The three text fields are the shared state: Progress and Timer3Timer fill them, Overlay draws
 * them.
 */
#include "analysisui/TSymmetrizePanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

#include "platform/BusyCursor.h"
#include "platform/Messages.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/Perception.h"
#include "viewerkit/TextFields.h"

namespace zx::analysis {

namespace {

constexpr int kHelpSymmetrize = 0;

long long NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace

// The texts written over the scene, at a tenth of the client height.
class TSymmetrizePanel::Overlay : public QWidget {
 public:
  Overlay(QWidget* window, TSymmetrizePanel& p, QWidget* panel1)
      : QWidget(window), p_(p), panel1_(panel1) {
    setObjectName(QStringLiteral("SymmetrizeProgress"));
    // The overlay covers the whole window, so mouse events must pass through it to the scene
    // below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setVisible(false);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(palette().window());
    // drawText takes the baseline, so the ascent is added to put the top of the text at a tenth of
    // the height.
    const int y = parentWidget()->height() / 10 + fontMetrics().ascent();
    const int w = panel1_->width();
    const auto draw = [&](int x, const std::string& text) {
      if (!text.empty()) painter.drawText(x, y, QString::fromStdString(text));
    };
    // The columns follow the left panel's width: with 200 pixels the texts start at 200, 240 and
    // 520.
    draw(w, p_.CycleText);
    draw(w * 12 / 10, p_.ObjectiveText);
    draw(w * 26 / 10, p_.MaxDifText);
  }
  // Takes the window's current size on each call, so a resize is picked up at the next repaint.
  void Follow() {
    setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
    raise();
    show();
  }

 private:
  TSymmetrizePanel& p_;
  QWidget* panel1_;
};

TSymmetrizePanel::TSymmetrizePanel(QWidget* panel1, QWidget* window, ISymmetrizeHost& host)
    : panel_(panel1), host_(host) {
  auto box = [&](const char* name, const char* caption, const char* hint) {
    QCheckBox* b = new QCheckBox(QString::fromUtf8(caption), panel1);
    b->setObjectName(QString::fromLatin1(name));
    if (hint) b->setToolTip(QString::fromUtf8(hint));
    b->setVisible(false);
    // All four boxes share one handler. The clicked signal comes from the user's clicks, not from
    // setChecked, so setting a box in code reloads nothing.
    connect(b, &QCheckBox::clicked, this, [this] { CheckBox19Click(); });
    return b;
  };
  CheckBox17 = box("CheckBox17", "Latent", nullptr);
  CheckBox18 = box("CheckBox18", "MatSym", nullptr);
  CheckBox19 = box("CheckBox19", "Top/Bottom resolution",
                   "Rozlišení horní a spodní strany molekuly při symetrizaci");
  CheckBox20 = box("CheckBox20", "Geo", nullptr);
  Label66 = new QLabel(QStringLiteral("MaxIter"), panel1);
  Label66->setObjectName(QStringLiteral("Label66"));
  Label66->setVisible(false);
  SpinEdit16 = new QSpinBox(panel1);
  SpinEdit16->setObjectName(QStringLiteral("SpinEdit16"));
  SpinEdit16->setToolTip(QString::fromUtf8("Maximální počet iterací"));
  SpinEdit16->setVisible(false);
  Button1 = new QPushButton(QStringLiteral("Symmetrize"), panel1);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setToolTip(QStringLiteral("Start symetrizace"));
  Button1->setVisible(false);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  overlay_ = new Overlay(window, *this, panel1);
  Timer3.setInterval(10);
  connect(&Timer3, &QTimer::timeout, this, [this] { Timer3Timer(); });
  (void)kHelpSymmetrize;
}

TSymmetrizePanel::~TSymmetrizePanel() = default;

QWidget* TSymmetrizePanel::ProgressView() const { return overlay_; }

// Places the controls but leaves them hidden until ShowControls. With a slider at x 10, 180 wide,
// the right edge is 190: the spin edit starts at 134 and the check box gets 190 - 56 - 8 = 126
// pixels.
void TSymmetrizePanel::LayOutControls(const QScrollBar* slider, int top) {
  for (QWidget* w : {static_cast<QWidget*>(CheckBox17), static_cast<QWidget*>(CheckBox18),
                     static_cast<QWidget*>(CheckBox19), static_cast<QWidget*>(CheckBox20),
                     static_cast<QWidget*>(Label66), static_cast<QWidget*>(SpinEdit16),
                     static_cast<QWidget*>(Button1)})
    w->setVisible(false);
  const int h = std::max(SpinEdit16->sizeHint().height(), 20);
  const int spinWidth = 56;
  const int right = slider->x() + slider->width();
  CheckBox19->setGeometry(4, top, std::max(right - spinWidth - 8, 40), h);
  SpinEdit16->setGeometry(right - spinWidth, top, spinWidth, h);
  Label66->setGeometry(right - spinWidth, top - h, spinWidth, h);
  Button1->setGeometry(slider->x(), top + h + 5, slider->width(), h + 4);
}

void TSymmetrizePanel::ModelRebuilt(int n) {
  // The range is set before the value, because QSpinBox cuts a value to the range in force. For n
  // = 12 this gives 12 to 240 and a start of 58.
  SpinEdit16->setRange(n, 20 * n);
  SpinEdit16->setValue(4 * n + 10);
  Button1->setEnabled(true);
}

void TSymmetrizePanel::ShowControls(bool shown) {
  for (QWidget* w : {static_cast<QWidget*>(CheckBox19), static_cast<QWidget*>(Label66),
                     static_cast<QWidget*>(SpinEdit16), static_cast<QWidget*>(Button1)})
    w->setVisible(shown);
}

void TSymmetrizePanel::Reset() {
  // The timer stops before the overlay is hidden, since one more tick would show it again through
  // Repaint and Follow.
  Timer3.stop();
  CycleText.clear();
  ObjectiveText.clear();
  MaxDifText.clear();
  overlay_->hide();
}

void TSymmetrizePanel::ToolButton67Click(bool down) {
  ShowControls(down);
  if (!down) Reset();
  host_.RedrawScene();
}

void TSymmetrizePanel::Button1Click() {
  host_.ShowResultsButton(false);
  host_.LeaveSymmetryMode();
  // Each run starts from the file, not from the coordinates an earlier run left in the text.
  host_.ReloadFromFile();
  SymmetrizeMolecule();
  host_.RedrawScene();
}

void TSymmetrizePanel::CheckBox19Click() {
  host_.LeaveSymmetryMode();
  host_.ReloadFromFile();
}

void TSymmetrizePanel::Repaint() {
  overlay_->Follow();
  // repaint() draws at once; update() would wait for the event loop, which a running engine holds
  // up.
  overlay_->repaint();
}

void TSymmetrizePanel::Progress(const SymmetrizationProgress& p) {
  CycleText = kit::PadLeft(std::to_string(p.cycle), 6);
  ObjectiveText = "          Start " + FormatExponent4(p.startObjective) + "   Aktual " +
                  FormatExponent4(p.objective) + "            ";
  MaxDifText = "MaxDif " + FormatExponent4(p.maxDif) + "          ";
  const long long now = NowMs();
  // The texts are renewed on every call, the painting is not: with a period of 100 ms, a call 60
  // ms after the last repaint returns here. A period of 0 or less paints each time.
  if (RepaintPeriod > 0 && now - lastRepaint_ < RepaintPeriod) return;
  lastRepaint_ = now;
  Repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSymmetrizePanel::Timer3Timer() {
  ObjectiveText = "          Start " + FormatExponent4(StartObjective) + "   Final " +
                  FormatExponent4(FinalObjective) + "            ";
  MaxDifText = "MaxDif " + FormatExponent4(MaxDif) + "          ";
  Repaint();
}

// Returns true once the final molecule file is written. Too many atoms, a failed run or a failed
// write of that file give false and an error message; the two data files only raise a warning.
bool TSymmetrizePanel::SymmetrizeMolecule() {
  kit::MoleculeText& text = host_.HostText();
  kit::TMoleculeModel& model = host_.HostModel();
  BusyCursor busy;
  // 1.
  int n = 0;
  try {
    n = text.AtomCount();
  } catch (const std::exception&) {
    n = 0;
  }
  // The limit itself is already refused. An unreadable count was set to 0 above, so it passes here
  // and the engine's Run decides.
  if (n >= kSymmetrizeAtomLimit) {
    ShowError(kTooManyAtoms);
    return false;
  }
  // 2.
  host_.SetLocked(true);
  SymmetrizationOptions options{SpinEdit16->value(), CheckBox19->isChecked(),
                                [this](const SymmetrizationProgress& p) { Progress(p); }};
  SymmetrizationEngine engine(model, text, options);
  const bool ran = engine.Run();
  // Unlocked before the result is checked, so a failed run does not leave the host locked.
  host_.SetLocked(false);
  if (!ran) {
    ShowError(engine.Error);
    return false;
  }
  const std::string folder = host_.ResultsFolder();
  const std::string fileName = host_.CurrentFileName();
  auto writeData = [&](const char* name, const std::vector<std::string>& lines) {
    const std::string path = ResultPath(folder, name);
    if (!kit::WriteTextLines(path, lines)) ShowWarning(kit::CannotWriteText(path));
  };
  // 3.
  writeData(kOutliersFile, OutliersLines(engine, fileName));
  // 4, 5.
  ApplySymmetrizedCoordinates(engine, text);
  kit::FindAromaticRings(model, text);
  host_.RedrawScene();
  // 6.
  StartObjective = engine.StartObjective;
  // Copied into fields because the engine is local to this call, while the timer goes on showing
  // the figures.
  FinalObjective = engine.Objective();
  MaxDif = engine.MaxDif;
  Timer3Timer();
  Timer3.start();
  // 7.
  writeData(kInterAtDistFile, InterAtDistLines(engine, fileName));
  // 8.
  const std::string molPath = ResultPath(folder, kSymFinalFile);
  // Saves the text after ApplySymmetrizedCoordinates has changed it. If the write fails, the new
  // coordinates stay on show and Button1 stays enabled.
  if (!kit::WriteWholeFile(molPath, kit::SavedMolText(text, host_.Stamp()))) {
    ShowError(kit::CannotWriteText(molPath));
    return false;
  }
  // 9.
  Button1->setEnabled(false);
  host_.ShowResultsButton(true);
  return true;
}

}  // namespace zx::analysis
