#pragma once
// The composer of the presentation library run in this process (the library's own entry keeps
// its platform to itself, so its boxes would not reach a test's script): it opens on the
// description and is closed by a click on its Close button as soon as it is shown.
#include <cstdint>
#include <functional>

#include "platform/ToolExports.h"

namespace zx::testing {

// Runs before the close, while the composer is open.
inline std::function<void()> gWhileComposerOpen;

void InProcessPresPict(ShortString& help, ShortString& root, ShortString& folder,
                       std::int32_t side, std::uint8_t format, std::uint8_t& exists,
                       std::uint8_t& current);

}  // namespace zx::testing
