// The stability-constant core on a source matrix and a drive vector: loading, Run's checks and
// the analysis up to a fitting dialog that closes at once. Input: one byte choosing the model
// button, one the intelligent filter and one the step filter, then the source matrix's text,
// a NUL byte and the drive vector's text. Every Run that stops says why in a message.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "datafiles/DataFile.h"
#include "equilibria/Models.h"
#include "equilibria/Run.h"

namespace {

const std::string& Root() {
  static const std::string root = zx::fuzz::ScratchFolder("equilibria", "Data/Results");
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view text = zx::fuzz::AsText(data + 3, size - 3);
  const std::size_t nul = text.find('\0');
  if (nul == std::string_view::npos) return 0;
  return zx::fuzz::Run([&] {
    zx::fuzz::CountingMessages messages;
    const zx::fuzz::RestoreQuiet restore;
    zx::SetMessages(&messages);
    const std::string& root = Root();
    zx::WriteWholeFile(root + "source.dat", text.substr(0, nul));
    zx::WriteWholeFile(root + "drive.riv", text.substr(nul + 1));
    auto state = std::make_unique<zx::equil::TComplexState>();
    const auto buttons = zx::equil::ModelButtons();
    const auto& button = buttons[data[0] % buttons.size()];
    zx::equil::ActivateState(*state, button.ModelType <= 4 ? "Acid" : "Compl", root, "Results",
                             "Equil");
    if (!zx::equil::LoadSourceMatrix(*state, root + "source.dat")) return;
    if (!zx::equil::LoadDriveVector(*state, root + "drive.riv")) return;
    zx::equil::ChooseModel(*state, button.Button);
    state->SpinEdit1 = data[1] % 101;
    state->SpinEdit2 = data[2] % 16;
    zx::equil::TClosingFitDialog dialog;
    messages.count = 0;
    bool stopped = !zx::equil::StartRun(*state) || !zx::equil::CheckDriveVector(*state);
    if (!stopped) {
      const zx::equil::AnalysisEnd end = zx::equil::RunAnalysis(*state, dialog);
      stopped = end != zx::equil::AnalysisEnd::Done;
      if (!stopped && state->EfaMode) zx::equil::WriteLatentDataFile(*state);
      if (!stopped && !state->EfaMode && dialog.Opened != 1) std::abort();
    }
    if (stopped && messages.count == 0) std::abort();  // a silent refusal
  });
}
