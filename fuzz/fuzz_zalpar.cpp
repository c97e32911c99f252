// The parameter archive reader of the fitting dialog: a text it accepts loads every value (the
// count line first), any other gives its message and leaves the parameters as they were.
// Input: one byte choosing the parameter count (1..8), then the archive's text.
#include <cmath>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "datafiles/DataFile.h"
#include "equilibria/ComplDialog.h"
#include "platform/Convert.h"

namespace {

const std::string& Folder() {
  static const std::string folder = zx::fuzz::ScratchFolder("zalpar");
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string text(zx::fuzz::AsText(data + 1, size - 1));
  return zx::fuzz::Run([&] {
    zx::fuzz::CountingMessages messages;
    const zx::fuzz::RestoreQuiet restore;
    zx::SetMessages(&messages);
    auto state = std::make_unique<zx::equil::TComplexState>();
    state->XYmat.SetSize(3, 5);  // objects 1..4, of which 1 and 3 are used
    state->ObjectUsed[1] = state->ObjectUsed[3] = 1;
    zx::equil::TComplDialog dialog;
    dialog.S = state.get();
    dialog.WorkFolder = Folder();
    dialog.ParamCount = 1 + data[0] % 8;
    dialog.UsedObjectCount = 2;
    dialog.ComponentCount = 2;
    dialog.Params.assign(static_cast<std::size_t>(dialog.ParamCount + 2), -7.0);
    const std::vector<double> before = dialog.Params;
    if (!dialog.ReadArchive(text)) {
      if (dialog.Params != before) std::abort();
      zx::WriteWholeFile(dialog.ArchiveFile(), text);
      dialog.Button4Click();  // refused again: the message, nothing loaded
      if (messages.count != 1 || dialog.Params != before || dialog.EvalValid) std::abort();
      return;
    }
    // Accepted: the numbers of the text, one a line, are the count and then every value.
    std::vector<double> numbers;
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(pos, end - pos);
      pos = end + 1;
      const std::size_t start = line.find_first_not_of(" \t\r");
      if (start == std::string::npos) continue;
      const std::size_t stop = line.find_first_of(" \t\r", start);
      numbers.push_back(zx::TryTextToFloat(line.substr(start, stop - start)).value_or(NAN));
    }
    const int count = dialog.ParamCount + 4;
    if (static_cast<int>(numbers.size()) < count + 1 || numbers[0] != count) std::abort();
    for (int p = 1; p <= dialog.ParamCount; ++p)
      if (dialog.Params[static_cast<std::size_t>(p)] != numbers[static_cast<std::size_t>(p)]) std::abort();
    const double* conc[] = {&state->Fit.WorkConc[1][1], &state->Fit.WorkConc[2][1], &state->Fit.WorkConc[1][3],
                            &state->Fit.WorkConc[2][3]};
    for (int i = 0; i < 4; ++i)
      if (*conc[i] != numbers[static_cast<std::size_t>(dialog.ParamCount + 1 + i)]) std::abort();
  });
}
