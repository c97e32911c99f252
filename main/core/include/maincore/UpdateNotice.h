#pragma once
// The update notice: the family's page is downloaded into InstallRoot + "ZubaInfo.txt" and the
// date of the last actualization is compared with the program's own.
#include <optional>
#include <string>
#include <string_view>

#include "maincore/Launcher.h"
#include "maincore/MainState.h"

namespace zx {

inline constexpr const char* kActualizationDate = "1. 10. 2023.";
inline constexpr const char* kUpdateInfoFile = "ZubaInfo.txt";

class IUpdateServices {
 public:
  virtual ~IUpdateServices() = default;
  // The address of the family's page; empty when none is set (then there is no connection).
  virtual std::string PageAddress() = 0;
  // Downloads the page into the file; false on failure.
  virtual bool Download(const std::string& address, const std::string& file) = 0;
  // Opens the page with the desktop's default handler.
  virtual void OpenPage(const std::string& address) = 0;
  // Closes the main window, which ends the program.
  virtual void CloseMainWindow() = 0;
};

// The date of the first line that holds "Zelvix byla provedena": the 17 characters after
// "provedena" up to the first "</" (blanks around it removed). None when no line holds it.
std::optional<std::string> ActualizationDateOf(std::string_view page);

// "ActInfo". Returns the date found, empty when the notice stopped before.
std::string RunUpdateNotice(const TMainState& state, IMainWindowHooks& window,
                            IUpdateServices& services);

}  // namespace zx
