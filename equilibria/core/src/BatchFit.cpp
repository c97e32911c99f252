/*
 * Runs a complete fit without a window, by filling the state and the dialog's edit fields from a
 * TBatchFit and pressing the buttons in code. Message boxes are recorded and answered at once, so
 * nothing waits for a user. RunWithReport gets a dialog whose script performs the requested runs,
 * and the parameters are read from that dialog afterwards.
 */
#include "equilibria/BatchFit.h"

#include <filesystem>

#include "Cells.h"
#include "equilibria/ComplDialog.h"
#include "equilibria/Models.h"
#include "equilibria/Run.h"
#include "platform/Messages.h"
#include "presentation/NumberForms.h"

namespace zx {

namespace {

// Records every box; file dialogs are cancelled.
class TRecordingMessages : public IMessages {
 public:
  // The previous handler is fetched before SetMessages replaces it. The destructor puts it back,
  // also on the early returns of RunBatchFit.
  explicit TRecordingMessages(std::vector<std::string>& texts) : texts_(texts), previous_(&Messages()) {
    SetMessages(this);
  }
  ~TRecordingMessages() override { SetMessages(previous_ == this ? nullptr : previous_); }
  // A copy would restore the handler a second time when destroyed.
  TRecordingMessages(const TRecordingMessages&) = delete;
  TRecordingMessages& operator=(const TRecordingMessages&) = delete;
  // Says Yes wherever the box offers it, otherwise Ok.
  MsgAnswer Show(MsgIcon, std::string_view text, MsgButtons buttons, std::string_view) override {
    texts_.emplace_back(text);
    return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel || buttons == MsgButtons::Yes
               ? MsgAnswer::Yes
               : MsgAnswer::Ok;
  }
  std::optional<std::string> OpenFileName(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFileName(const FileDialogRequest&) override { return std::nullopt; }

 private:
  std::vector<std::string>& texts_;
  IMessages* previous_;
};

std::string Text(double v) { return FormatGeneralForm(v, 15, 0); }

}  // namespace

// An early return, after a failed load or an unknown model, carries the recorded messages but no
// parameters.
TBatchFitResult RunBatchFit(const TBatchFit& fit) {
  using namespace equil;
  TBatchFitResult result;
  TRecordingMessages recorder(result.Messages);
  auto state = std::make_unique<TComplexState>();
  TComplexState& s = *state;
  ActivateState(s, fit.Mode, fit.DataRoot, "Results", "Equil");
  std::error_code ec;
  // With an error code, a failure to make the folder does not throw.
  std::filesystem::create_directories(s.WorkFolder, ec);
  s.EpsM = fit.EpsM;
  s.CheckBox1 = fit.Diagnostics;
  s.CheckBox2 = fit.Residuals;
  s.CheckBox4 = fit.EfaFa;
  s.SpinEdit3 = fit.SmoothPasses;
  if (!LoadSourceMatrix(s, fit.SourceFile) || !LoadDriveVector(s, fit.DriveFile)) return result;
  const TModelButton* button = ButtonOfModel(fit.ModelType);
  if (!button) return result;
  ChooseModel(s, button->Button);
  TComplDialog dialog;
  dialog.Seed = 1;
  // The script only runs later, inside RunWithReport; it captures by reference, so fit, result and
  // the other locals must live until that call ends.
  dialog.Script = [&](TComplDialog& d) {
    for (const TBatchRun& run : fit.Runs) {
      if (d.Closed) break;
      switch (run.Method) {
        case 'M':
          d.Edit1 = Text(run.Scale);
          d.Edit2 = std::to_string(run.Iterations);
          d.Button1Click();
          break;
        case 'S':
          d.Edit3 = Text(run.Scale);
          d.Edit4 = std::to_string(run.Iterations);
          d.Button2Click();
          break;
        // Any letter other than M or S presses the third button.
        default:
          d.Edit5 = Text(run.Scale);
          d.Edit6 = std::to_string(run.Iterations);
          d.Button3Click();
          break;
      }
    }
    // A field that holds no number counts as 1e300, so the other one wins the minimum; if neither
    // is readable, BestSd is 1e300.
    const double a = detail::CellNumber(d.Edit9).value_or(1e300);
    const double b = detail::CellNumber(d.Edit10).value_or(1e300);
    result.BestSd = std::min(a, b);
  };
  RunWithReport(s, dialog);
  result.ObsCount = dialog.ObsCount;
  // Parameters count from 1, while Names and Values are filled from index 0.
  for (int p = 1; p <= dialog.ParamCount; ++p) {
    result.Names.push_back(dialog.ParamNames[static_cast<std::size_t>(p)]);
    const double v = dialog.Params[static_cast<std::size_t>(p)];
    // Parameters after the absorptivities are scaled down: 4250 is returned as 4.25.
    result.Values.push_back(p > dialog.EpsParamCount ? v / 1000 : v);
  }
  return result;
}

}  // namespace zx
