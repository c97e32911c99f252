#pragma once
// The stereo tools of the viewer window: R/S (ToolButton21), E/Z (ToolButton22), axial and
// planar chirality (ToolButton59 with Panel8), the mirror image (ToolButton58) and the
// superposition test (ToolButton40, its answer in Label41).
#include <QObject>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "analysiscore/StereoAxial.h"
#include "analysisui/TSymmetryPanel.h"
#include "viewerscene/Scene.h"

class QLabel;
class QProgressBar;

namespace zx::analysis {

class TStereoTools : public QObject {
  Q_OBJECT
 public:
  // label41: the left panel's label that the superposition test writes; moleculeChanged: the
  // window's "changed" mark, set by the mirror image.
  TStereoTools(QWidget* window, QLabel* label41, ISymmetryHost& host,
               std::function<void()> moleculeChanged);

  void ToolButton21Click();
  void ToolButton22Click();
  void ToolButton59Click();
  void ToolButton58Click();
  void ToolButton40Click();
  // A run lets messages through: the window takes no second run and no close meanwhile.
  bool Running() const { return running_; }

  // The right click on `atom` (0 for none) while ToolButton21 or ToolButton22 is down and
  // results are ready: in overview mode a flagged atom opens its detail view (its labelled
  // atoms marked, AtomLabelIndex k for DetailTexts[k - 1]); in the detail view any click
  // goes back to overview mode with every flagged atom marked.
  void RightClick(int atom);
  std::vector<std::pair<int, std::string>> DetailTexts;
  // The label pictures of the detail view and of the axial and planar result (atom k shows
  // picture AtomLabelIndex[k]); empty when none are shown.
  SceneLabels Labels;
  // The window's progress strip (Panel4 with its bar), shown during the walks.
  void SetProgressStrip(QWidget* panel4, QProgressBar* bar);

  // The state the right-click handler reads.
  bool ResultsReady = false, OverviewMode = false, DetailMode = false;
  ChiralityResult Chirality;  // the last axial or planar result
  QLabel* Panel8 = nullptr;

 private:
  void SetTools(std::initializer_list<int> buttons, bool on);
  void ClearMarks();
  void Busy(bool busy);
  void Off();
  // Hides Panel8 and Label41, clears the marks and redraws.
  void Begin();
  // Labels from (atom, text) pairs: AtomLabelIndex and the pictures; no pairs, no labels.
  void ShowPanel8(const std::string& text);
  void MakeLabels(const std::vector<std::pair<int, std::string>>& texts);
  class Progress;
  using DescriptorRun = void (*)(kit::TMoleculeModel&, const kit::MoleculeText&,
                                 IStereoProgress*);
  // R/S or E/Z on (button down) or off.
  void Descriptors(int button, std::initializer_list<int> locked, DescriptorRun run);
  ISymmetryHost& host_;
  QWidget* window_;
  QLabel* label41_;
  std::function<void()> moleculeChanged_;
  bool running_ = false;
  QWidget* panel4_ = nullptr;
  QProgressBar* bar_ = nullptr;
};

}  // namespace zx::analysis
