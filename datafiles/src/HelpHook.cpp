/*
 * Opens the help viewer at a topic for the two context commands and clears callHelp to mark the
 * request as served; ShowHelpContext takes the same route, and other commands leave the flag
 * alone.
 */
#include "datafiles/HelpHook.h"

#include "platform/Help.h"

namespace zx {

bool HelpHook(std::uint16_t command, std::int32_t data, bool& callHelp) {
  if (command == kHelpContext || command == kHelpContextPopup) {
    HelpViewer().HtmlHelp(ApplicationHelpFile(), kHhHelpContext, data);
    callHelp = false;
  }
  return true;
}

void ShowHelpContext(std::int32_t context) {
  bool callHelp = true;
  HelpHook(kHelpContext, context, callHelp);
}

}  // namespace zx
