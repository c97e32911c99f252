#pragma once
// Shared by the fuzz targets: message boxes are swallowed, and the errors a reader is meant to
// raise on bad input end the run quietly; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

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
