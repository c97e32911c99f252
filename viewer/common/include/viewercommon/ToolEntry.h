#pragma once
// The common steps of a 3D tool's exported entry.
#include <exception>
#include <string>

#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/ShortString.h"
#include "platform/qt/QtPlatform.h"

namespace zx {

// Installs the library's own Qt services (once) and the help file, then runs the window. An
// error that escapes the window is shown, and `fallback` is the result then.
template <class Run>
std::string RunToolEntry(const ShortString& helpFile, Run run, std::string fallback = {}) {
  InstallQtPlatformOnce();
  SetApplicationHelpFile(helpFile.str());
  try {
    return run();
  } catch (const std::exception& e) {
    ShowError(e.what());
    return fallback;
  }
}

}  // namespace zx
