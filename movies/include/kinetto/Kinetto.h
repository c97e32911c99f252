#pragma once
// Kinetto: the rotation and mechanism movies library and its entries.
#include <cstdint>

#include "platform/ShortString.h"

#define ZX_KINETTO_EXPORT __attribute__((visibility("default")))

extern "C" {
// Shows the rotation window modally; on return `result` holds the last molecule file (empty when
// none was opened).
ZX_KINETTO_EXPORT void RotaceAVI(zx::ShortString& result, std::int32_t winVersionCode,
                                 zx::ShortString& helpFile, zx::ShortString& dataRoot,
                                 zx::ShortString& installRoot, zx::ShortString& resultsFolder,
                                 zx::ShortString& presentationFolder, zx::ShortString& moleculeFolder,
                                 zx::ShortString& aviFolder, std::uint8_t print);
// Shows the movie window modally, with the same arguments.
ZX_KINETTO_EXPORT void MovieAVI(zx::ShortString& result, std::int32_t winVersionCode,
                                zx::ShortString& helpFile, zx::ShortString& dataRoot,
                                zx::ShortString& installRoot, zx::ShortString& resultsFolder,
                                zx::ShortString& presentationFolder, zx::ShortString& moleculeFolder,
                                zx::ShortString& aviFolder, std::uint8_t print);
}
