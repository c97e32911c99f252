/*
 * Runs the vibration analysis of one molfile without a visible window and returns its modes. The
 * calls go in a fixed order on one local state: load, point group, normal modes; each step reads
 * what the one before left there. A step that fails ends the run with what has been gathered so
 * far, and the error texts reach the result through the window object.
 */
#include "vibrations/BatchModes.h"

#include "vibrations/ModeAnalysis.h"
#include "vibrations/PointGroup.h"
#include "vibrations/VibrationState.h"

namespace zx::vibrations {

namespace {

// Collects the error boxes as messages.
class BatchWindow : public IVibrationWindow {
 public:
  explicit BatchWindow(std::vector<std::string>& messages) : messages_(messages) {}
  void ShowErrorBox(const std::string& text) override { messages_.push_back(text); }

 private:
  std::vector<std::string>& messages_;
};

}  // namespace

TBatchModesResult RunBatchModes(const std::string& molFile, const std::string& installFolder,
                                const std::string& dataRoot) {
  TBatchModesResult result{{}, {}, 0, {}};
  BatchWindow window(result.Messages);
  TVibrationState state;
  state.Paths.RootPath = dataRoot;
  state.Paths.InstallPath = installFolder;
  state.Paths.ResultsFolder = "Results";
  state.Table = kit::ElementTable::Load(installFolder + "PeriodicTable.txt", kit::TableForm::Unchanged);
  ResetViewer(state, window);
  if (!OpenMoleculeFile(state, window, molFile)) return result;
  if (!FindPointGroup(state, window)) return result;
  result.PointGroup = state.PointGroup.Joined();
  result.VibrationCount = state.VibrationCount;
  if (!ComputeNormalModes(state, window)) return result;
  for (int m = 1; m <= 3 * state.AtomCount; ++m) {
    const auto k = static_cast<std::size_t>(m - 1);
    // The per-mode texts lie at m - 1 but the eigenvalues at m: mode 1 takes ModeLabel[0] and
    // Eigenvalues[1].
    result.Modes.push_back({state.ModeLabel[k], state.TranslationMark[k], state.RotationMark[k],
                            state.IrActivity[k], state.RamanActivity[k],
                            state.Eigenvalues[static_cast<std::size_t>(m)], state.DegeneracyCount[k]});
  }
  return result;
}

}  // namespace zx::vibrations
