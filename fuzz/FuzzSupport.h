#pragma once
// Shared by the fuzz targets: message boxes are swallowed, and the errors a reader is meant to
// raise on bad input end the run quietly; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/Errors.h"
#include "platform/Messages.h"

namespace zx::fuzz {

class QuietMessages : public IMessages {
 public:
  MsgAnswer Show(MsgIcon, std::string_view, MsgButtons buttons, std::string_view) override {
    return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok
                                                                        : MsgAnswer::No;
  }
  std::optional<std::string> OpenFileName(const FileDialogRequest&) override { return {}; }
  std::optional<std::string> SaveFileName(const FileDialogRequest&) override { return {}; }
};

inline void Quiet() {
  static QuietMessages quiet;
  SetMessages(&quiet);
}

// Counts the boxes shown while it is installed.
class CountingMessages : public QuietMessages {
 public:
  MsgAnswer Show(MsgIcon icon, std::string_view text, MsgButtons buttons,
                 std::string_view caption) override {
    ++count;
    return QuietMessages::Show(icon, text, buttons, caption);
  }
  int count = 0;
};

// Puts the quiet messages back however a run ends.
struct RestoreQuiet {
  ~RestoreQuiet() { Quiet(); }
};

// A scratch folder of this process, temp + "/zx-fuzz-" + name + "-" + pid + "/", with `sub`
// made inside it; callers keep the result (it is made on every call).
inline std::string ScratchFolder(const std::string& name, const std::string& sub = {}) {
  const std::string folder = std::filesystem::temp_directory_path().string() + "/zx-fuzz-" +
                             name + "-" + std::to_string(getpid()) + "/";
  std::filesystem::create_directories(folder + sub);
  return folder;
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

template <typename F>
int Run(F&& body) {
  Quiet();
  try {
    body();
  } catch (const ConversionError&) {
  } catch (const IoError&) {
  }
  return 0;
}

}  // namespace zx::fuzz
