#pragma once
// Parvex: the similarity of molecules library and its entry.
#include <cstdint>

#include "platform/ShortString.h"

#define ZX_PARVEX_EXPORT __attribute__((visibility("default")))

extern "C" {
// Shows the similarity window modally; on return `result` is empty.
ZX_PARVEX_EXPORT void Similar(zx::ShortString& result, std::int32_t winVersionCode,
                              zx::ShortString& helpFile, zx::ShortString& dataRoot,
                              zx::ShortString& installRoot, zx::ShortString& resultsFolder,
                              zx::ShortString& presentationFolder, zx::ShortString& moleculeFolder,
                              zx::ShortString& aviFolder, std::uint8_t print);
}
