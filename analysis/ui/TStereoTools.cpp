/*
 * Runs the stereo-descriptor, axial-chirality and mirror-image tools on the host's molecule and
 * shows their outcome as atom marks, atom labels or a message line. A descriptor or chirality
 * click first clears what the last tool left. If the button went up, it then frees the toolbar;
 * otherwise it locks toolbar and host, runs the analysis behind a progress strip and unlocks the
 * host. The mode flags set there decide what RightClick may do: swap the overview of marked atoms
 * for the labels of one atom, and back. running_ turns away clicks that arrive while an analysis
 * is pumping events.
 */
#include "analysisui/TStereoTools.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

#include "analysiscore/StereoMirror.h"
#include "viewercommon/LabelPicture.h"

namespace zx::analysis {

namespace {

// The buttons each tool disables while its button is down (and enables again when it goes up).
constexpr std::initializer_list<int> kRSLocked = {11, 12, 14, 15, 16, 17, 18, 22, 24, 26, 27,
                                                  29, 30, 31, 33, 35, 36, 40, 43, 58, 59, 60,
                                                  61, 63, 65, 66, 67};
// Leaves out 22, the tool's own button, so that the user can release it; kRSLocked leaves out 21
// for the same reason.
constexpr std::initializer_list<int> kEZLocked = {11, 12, 14, 15, 16, 17, 18, 21, 24, 26, 27,
                                                  29, 30, 31, 33, 35, 36, 40, 43, 58, 59, 60,
                                                  61, 63, 65, 66, 67};
constexpr std::initializer_list<int> kChiralityLocked = {11, 12, 14, 15, 16, 17, 18, 21, 22,
                                                         24, 26, 29, 30, 31, 33, 36, 40, 43,
                                                         58, 60, 61, 63, 65, 66, 67};
// Holds 27, 35 and 59 on top of kChiralityLocked, so a release enables these three too, although a
// run does not disable them.
constexpr std::initializer_list<int> kChiralityFreed = {
    11, 12, 14, 15, 16, 17, 18, 21, 22, 24, 26, 27, 29, 30, 31, 33,
    35, 36, 40, 43, 58, 59, 60, 61, 63, 65, 66, 67};

}  // namespace

// The progress strip while a walk runs; the scene is redrawn and pending messages other than
// input run every few tens of milliseconds, not at every step.
class TStereoTools::Progress : public IStereoProgress {
 public:
  explicit Progress(TStereoTools& tools) : t_(tools) {
    if (t_.panel4_) t_.panel4_->setVisible(true);
    clock_.start();
  }
  ~Progress() override {
    if (t_.panel4_) t_.panel4_->setVisible(false);
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void SetProgressMax(int max) override {
    // At least 1, because a QProgressBar with the range 0 to 0 turns into an endless busy
    // indicator.
    if (t_.bar_) t_.bar_->setRange(0, std::max(max, 1));
  }
  void SetProgress(int position) override {
    // QProgressBar ignores a value above its maximum, so an overshoot is cut back and the bar
    // still fills.
    if (t_.bar_) t_.bar_->setValue(std::min(position, t_.bar_->maximum()));
  }
  void RenderScene() override {
    if (clock_.elapsed() < kIntervalMs) return;
    t_.host_.RedrawScene();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Restarted after the redraw, so the interval counts from its end and a slow scene cannot eat
    // up the run.
    clock_.restart();
  }

 private:
  static constexpr qint64 kIntervalMs = 40;
  TStereoTools& t_;
  QElapsedTimer clock_;
};

TStereoTools::TStereoTools(QWidget* window, QLabel* label41, ISymmetryHost& host,
                           std::function<void()> moleculeChanged)
    : QObject(nullptr),
      host_(host),
      window_(window),
      label41_(label41),
      moleculeChanged_(std::move(moleculeChanged)) {
  Panel8 = new QLabel(window);
  Panel8->setObjectName(QStringLiteral("Panel8"));
  Panel8->setAutoFillBackground(true);
  Panel8->setVisible(false);
}

void TStereoTools::SetProgressStrip(QWidget* panel4, QProgressBar* bar) {
  panel4_ = panel4;
  bar_ = bar;
}

// Replaces the whole label set; an empty list just removes it. AtomLabelIndex holds a 1-based
// position in Labels.pictures, with 0 for no label: {3,"R"},{7,"S"} gives atom 3 index 1 and atom
// 7 index 2. Atoms out of range are skipped before a picture is added, so the positions stay
// dense. Old marks are not cleared here; callers run ClearMarks first where they must go.
void TStereoTools::MakeLabels(const std::vector<std::pair<int, std::string>>& texts) {
  kit::TMoleculeModel& m = host_.HostModel();
  std::fill(m.AtomLabelIndex.begin(), m.AtomLabelIndex.end(), 0);
  Labels.pictures.clear();
  Labels.pictureOf.clear();
  ++Labels.generation;
  for (const auto& [atom, text] : texts) {
    const auto a = static_cast<std::size_t>(atom);
    if (atom < 1 || a >= m.AtomLabelIndex.size()) continue;
    Labels.pictures.push_back(LabelPicture(QString::fromStdString(text)));
    m.AtomLabelIndex[a] = static_cast<int>(Labels.pictures.size());
    m.AtomMarks[a] = true;
  }
  if (!Labels.pictures.empty()) Labels.pictureOf = m.AtomLabelIndex;
}

void TStereoTools::ShowPanel8(const std::string& text) {
  // The message line right of the left panel, one line below its top.
  const QWidget* panel1 = label41_->parentWidget();
  Panel8->setText(QString::fromStdString(text));
  const QSize hint = Panel8->sizeHint();
  const int left = panel1->width();
  // Fills a 4:3 window beside the panel but never cuts the text: height 900 and panel width 200
  // give 1200 - 220 = 980.
  const int width = std::max(window_->height() * 4 / 3 - left * 11 / 10, hint.width());
  Panel8->setGeometry(left, panel1->y() + hint.height(), width, hint.height());
  Panel8->raise();
  Panel8->setVisible(true);
}

void TStereoTools::SetTools(std::initializer_list<int> buttons, bool on) {
  for (int n : buttons) host_.EnableButton(n, on);
}

void TStereoTools::ClearMarks() {
  kit::TMoleculeModel& m = host_.HostModel();
  std::fill(m.AtomMarks.begin(), m.AtomMarks.end(), false);
}

void TStereoTools::Busy(bool busy) {
  // Qt keeps override cursors on a stack, so each Busy(true) needs its own Busy(false).
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TStereoTools::Off() {
  ResultsReady = OverviewMode = DetailMode = false;
  Panel8->setVisible(false);
  DetailTexts.clear();
  MakeLabels({});
  ClearMarks();
  host_.RedrawScene();
}

// Clears the display but, unlike Off, leaves the mode flags alone; the caller sets them or goes on
// to Off.
void TStereoTools::Begin() {
  Panel8->setVisible(false);
  label41_->setVisible(false);
  DetailTexts.clear();
  MakeLabels({});
  ClearMarks();
  host_.RedrawScene();
}

void TStereoTools::Descriptors(int button, std::initializer_list<int> locked, DescriptorRun run) {
  if (running_) return;
  Begin();
  if (!host_.ButtonDown(button)) {
    SetTools(locked, true);
    Off();
    return;
  }
  Busy(true);
  host_.SetButtonDown(29, false);  // the labels show in the 3D view
  SetTools(locked, false);
  OverviewMode = true;
  running_ = true;
  host_.SetLocked(true);
  {
    // The inner block ends the strip's life, and so hides it, before the host is unlocked.
    Progress progress(*this);
    run(host_.HostModel(), host_.HostText(), &progress);
  }
  host_.SetLocked(false);
  running_ = false;
  DetailMode = false;
  ResultsReady = true;
  Busy(false);
  host_.RedrawScene();
}

void TStereoTools::ToolButton21Click() { Descriptors(21, kRSLocked, RunRSDescriptors); }

void TStereoTools::ToolButton22Click() { Descriptors(22, kEZLocked, RunEZDescriptors); }

void TStereoTools::ToolButton59Click() {
  if (running_) return;
  Begin();
  kit::TMoleculeModel& m = host_.HostModel();
  // A linear molecule or one with fewer than three atoms takes the same path as a released button:
  // tools freed, display off.
  if (!host_.ButtonDown(59) || m.LinearMolecule || m.N() < 3) {
    SetTools(kChiralityFreed, true);
    Off();
    return;
  }
  Busy(true);
  host_.SetButtonDown(29, false);
  SetTools(kChiralityLocked, false);
  OverviewMode = true;
  running_ = true;
  host_.SetLocked(true);
  {
    Progress progress(*this);
    Chirality = RunAxialChirality(m, host_.HostText(), &progress);
  }
  host_.SetLocked(false);
  running_ = false;
  Busy(false);
  if (Chirality.overrun) {
    ShowPanel8(kOverrunText);
  } else if (Chirality.found) {
    ResultsReady = DetailMode = true;
    std::vector<std::pair<int, std::string>> texts;
    // atoms and labels run in parallel; an entry without a positive atom number gets no label.
    for (std::size_t k = 0; k < Chirality.atoms.size(); ++k)
      if (Chirality.atoms[k] > 0) texts.emplace_back(Chirality.atoms[k], Chirality.labels[k]);
    MakeLabels(texts);
    if (!Chirality.text.empty()) ShowPanel8(Chirality.text);
  }
  host_.RedrawScene();
}

void TStereoTools::ToolButton58Click() {
  if (running_) return;
  MakeMirrorImage(host_.HostModel(), host_.HostText());
  if (moleculeChanged_) moleculeChanged_();
  host_.RedrawScene();
}

void TStereoTools::ToolButton40Click() {
  if (running_) return;
  Busy(true);
  const bool chiral = TestMirrorSuperposition(host_.HostModel(), host_.HostText());
  label41_->setText(QString::fromLatin1(chiral ? "Chiral" : "Achiral"));
  label41_->adjustSize();
  label41_->move(std::max(1, label41_->parentWidget()->width() / 10), label41_->y());
  label41_->setVisible(true);
  Busy(false);
}

}  // namespace zx::analysis

namespace zx::analysis {

// Works on finished descriptor results while button 21 or 22 is down. In detail mode a click
// anywhere returns to the overview; in the overview only an atom set in StereoMarks opens its
// details, and other clicks change nothing.
void TStereoTools::RightClick(int atom) {
  const bool ez = host_.ButtonDown(22);
  if (running_ || !ResultsReady || !(host_.ButtonDown(21) || ez)) return;
  kit::TMoleculeModel& m = host_.HostModel();
  if (DetailMode) {
    DetailTexts.clear();
    MakeLabels({});
    for (std::size_t i = 0; i < m.AtomMarks.size() && i < m.StereoMarks.size(); ++i)
      m.AtomMarks[i] = m.StereoMarks[i];
    DetailMode = false;
    OverviewMode = true;
  } else if (OverviewMode && atom >= 1 && atom <= m.N() &&
             m.StereoMarks[static_cast<std::size_t>(atom)]) {
    // Must come before MakeLabels, which marks the atoms it labels; the other way round those
    // marks would be lost.
    ClearMarks();
    DetailTexts = DetailLabels(m, atom, ez);
    MakeLabels(DetailTexts);
    DetailMode = true;
    OverviewMode = false;
  } else {
    return;
  }
  host_.RedrawScene();
}

}  // namespace zx::analysis
