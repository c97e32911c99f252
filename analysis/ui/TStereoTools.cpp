#include "analysisui/TStereoTools.h"

#include <QApplication>
#include <QLabel>

#include <algorithm>

#include "analysiscore/StereoMirror.h"

namespace zx::analysis {

namespace {

// The buttons each tool disables while its button is down (and enables again when it goes up).
constexpr std::initializer_list<int> kRSLocked = {11, 12, 14, 15, 16, 17, 18, 22, 24, 26, 27,
                                                  29, 30, 31, 33, 35, 36, 40, 43, 58, 59, 60,
                                                  61, 63, 65, 66, 67};
constexpr std::initializer_list<int> kEZLocked = {11, 12, 14, 15, 16, 17, 18, 21, 24, 26, 27,
                                                  29, 30, 31, 33, 35, 36, 40, 43, 58, 59, 60,
                                                  61, 63, 65, 66, 67};
constexpr std::initializer_list<int> kChiralityLocked = {11, 12, 14, 15, 16, 17, 18, 21, 22,
                                                         24, 26, 29, 30, 31, 33, 36, 40, 43,
                                                         58, 60, 61, 63, 65, 66, 67};
constexpr std::initializer_list<int> kChiralityFreed = {
    11, 12, 14, 15, 16, 17, 18, 21, 22, 24, 26, 27, 29, 30, 31, 33,
    35, 36, 40, 43, 58, 59, 60, 61, 63, 65, 66, 67};

}  // namespace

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

void TStereoTools::SetTools(std::initializer_list<int> buttons, bool on) {
  for (int n : buttons) host_.EnableButton(n, on);
}

void TStereoTools::ClearMarks() {
  kit::TMoleculeModel& m = host_.HostModel();
  std::fill(m.AtomMarks.begin(), m.AtomMarks.end(), false);
}

void TStereoTools::Busy(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TStereoTools::Off() {
  ResultsReady = OverviewMode = DetailMode = false;
  Panel8->setVisible(false);
  ClearMarks();
  host_.RedrawScene();
}

void TStereoTools::Begin() {
  Panel8->setVisible(false);
  label41_->setVisible(false);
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
  SetTools(locked, false);
  OverviewMode = true;
  run(host_.HostModel(), host_.HostText(), nullptr);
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
  if (!host_.ButtonDown(59) || m.LinearMolecule || m.N() < 3) {
    SetTools(kChiralityFreed, true);
    Off();
    return;
  }
  Busy(true);
  SetTools(kChiralityLocked, false);
  OverviewMode = true;
  running_ = true;
  host_.SetLocked(true);
  Chirality = RunAxialChirality(m, host_.HostText());
  host_.SetLocked(false);
  running_ = false;
  Busy(false);
  if (Chirality.overrun) {
    Panel8->setText(QString::fromLatin1(kOverrunText));
    Panel8->adjustSize();
    Panel8->setVisible(true);
  } else if (Chirality.found) {
    ResultsReady = DetailMode = true;
    Panel8->setText(QString::fromStdString(Chirality.text));
    Panel8->adjustSize();
    Panel8->setVisible(!Chirality.text.empty());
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

void TStereoTools::RightClick(int atom) {
  const bool ez = host_.ButtonDown(22);
  if (running_ || !ResultsReady || !(host_.ButtonDown(21) || ez)) return;
  kit::TMoleculeModel& m = host_.HostModel();
  if (DetailMode) {
    DetailTexts.clear();
    std::fill(m.AtomLabelIndex.begin(), m.AtomLabelIndex.end(), 0);
    for (std::size_t i = 0; i < m.AtomMarks.size() && i < m.StereoMarks.size(); ++i)
      m.AtomMarks[i] = m.StereoMarks[i];
    DetailMode = false;
    OverviewMode = true;
  } else if (OverviewMode && atom >= 1 && atom <= m.N() &&
             m.StereoMarks[static_cast<std::size_t>(atom)]) {
    ClearMarks();
    DetailTexts = DetailLabels(m, atom, ez);
    for (std::size_t k = 0; k < DetailTexts.size(); ++k) {
      const auto a = static_cast<std::size_t>(DetailTexts[k].first);
      m.AtomLabelIndex[a] = static_cast<int>(k) + 1;
      m.AtomMarks[a] = true;
    }
    DetailMode = true;
    OverviewMode = false;
  } else {
    return;
  }
  host_.RedrawScene();
}

}  // namespace zx::analysis
