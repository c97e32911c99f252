#pragma once
// Curvana: the plot inspector library and its entry.
#include <cstdint>

#include "platform/ShortString.h"

#define ZX_CURVANA_EXPORT __attribute__((visibility("default")))

extern "C" {
// Shows the plot window modally for `file` (a plot or data file). `result` is empty while the
// window is open and holds the file shown when it closed; row and column come back as the
// data row and column of the last point clicked (1 and 1 when none was). fromMenu non-zero
// enables the window's own Input; print non-zero allows printing.
ZX_CURVANA_EXPORT void Ploty(zx::ShortString& result, zx::ShortString& helpFile,
                             zx::ShortString& dataRoot, zx::ShortString& file,
                             zx::ShortString& resultsFolder, zx::ShortString& presentationFolder,
                             std::int32_t& row, std::int32_t& column, std::uint8_t fromMenu,
                             std::uint8_t print);
}
