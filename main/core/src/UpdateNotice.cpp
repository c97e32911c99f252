/*
 * Downloads a web page, takes the date of the last update from it and compares that with the date
 * built into the program. RunUpdateNotice hides the window only once it has an address, and from
 * there every branch runs on to ShowAfterTool. The date found is returned, or an empty string if
 * the address, the download or the phrase is missing.
 */
#include "maincore/UpdateNotice.h"

#include <filesystem>
#include <system_error>

#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"
#include "platform/BusyCursor.h"
#include "platform/Messages.h"

namespace zx {

// The first line with the whole phrase decides. Up to 17 characters after it are taken, cut at a
// closing tag and trimmed of spaces.
std::optional<std::string> ActualizationDateOf(std::string_view page) {
  constexpr std::string_view kPhrase = "Zelvix byla provedena";
  constexpr std::string_view kWord = "provedena";
  for (const std::string& text : SplitTextLines(page)) {
    const std::string_view line = text;
    const std::size_t at = line.find(kPhrase);
    if (at == std::string_view::npos) continue;
    const std::size_t from = line.find(kWord, at) + kWord.size();
    std::string_view date = line.substr(from, 17);
    const std::size_t close = date.find("</");
    if (close != std::string_view::npos) date = date.substr(0, close);
    while (!date.empty() && date.front() == ' ') date.remove_prefix(1);
    while (!date.empty() && date.back() == ' ') date.remove_suffix(1);
    return std::string(date);
  }
  return std::nullopt;
}

std::string RunUpdateNotice(const TMainState& state, IMainWindowHooks& window,
                            IUpdateServices& services) {
  BusyCursor busy;
  const std::string address = services.PageAddress();
  if (address.empty()) {
    ShowMessage("Connection is not possible");
    return {};
  }
  window.HideForTool();
  std::string date;
  const std::string file = state.InstallRoot + kUpdateInfoFile;
  std::error_code ec;
  // Clears away the page of an earlier run, so that only a fresh download is read below.
  std::filesystem::remove(file, ec);
  if (!services.Download(address, file)) {
    ShowMessage("Error in loading of InfoFile");
  } else if (std::optional<std::string> found = ActualizationDateOf(ReadWholeFile(file)); !found) {
    ShowMessage("Error on Zuba page");
  } else {
    date = *found;
    const std::string head = "Last date of actualization: " + date + "\r" +
                             "Your date of actualization:  " + kActualizationDate + "\r\r";
    // A search and not a comparison, so other text around the built-in date does no harm; an empty
    // date counts as different.
    if (date.find(kActualizationDate) == std::string::npos) {
      if (Messages().Show(MsgIcon::Information, head + "Connect to Zuba page for actualization? ",
                          MsgButtons::YesNo, "") == MsgAnswer::Yes) {
        services.OpenPage(address);
        services.CloseMainWindow();
      }
    } else {
      Messages().Show(MsgIcon::Information, head + "You have the latest version of Zelvix",
                      MsgButtons::Ok, "");
    }
  }
  window.ShowAfterTool();
  return date;
}

}  // namespace zx
