#pragma once
// Vibrano: the IR/Raman modes library and its entry.
#include <cstdint>

#include "platform/ShortString.h"

#define ZX_VIBRANO_EXPORT __attribute__((visibility("default")))

extern "C" {
// Shows the vibration window modally; on return `result` holds the last molfile opened (empty
// when none was). The presentation folder and the print byte are accepted and not used.
ZX_VIBRANO_EXPORT void IRam(zx::ShortString& result, std::int32_t winVersionCode,
                            zx::ShortString& helpFile, zx::ShortString& dataRoot,
                            zx::ShortString& installRoot, zx::ShortString& resultsFolder,
                            zx::ShortString& presentationFolder, zx::ShortString& moleculeFolder,
                            std::uint8_t print);
}
