#pragma once
// The application help handler of every window: context requests go to the help viewer with
// the application's help file.
#include <cstdint>

namespace zx {

inline constexpr std::uint16_t kHelpContext = 1;       // HELP_CONTEXT
inline constexpr std::uint16_t kHelpContextPopup = 8;  // HELP_CONTEXTPOPUP

// For HELP_CONTEXT and HELP_CONTEXTPOPUP calls the viewer with HH_HELP_CONTEXT, the application
// help file and `data` as the context, and clears callHelp. Returns true for every command.
bool HelpHook(std::uint16_t command, std::int32_t data, bool& callHelp);

// F1 on a control: HelpHook(HELP_CONTEXT, context).
void ShowHelpContext(std::int32_t context);

}  // namespace zx
