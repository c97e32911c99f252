#pragma once
// Gravik: the mass checker library and its entry.
#include <cstdint>

#include "platform/ShortString.h"

#define ZX_GRAVIK_EXPORT __attribute__((visibility("default")))

extern "C" {
// Shows the mass checker modally; on return `result` holds the spectrum file (the data root's
// "Data/RoreRuru" when none was loaded).
ZX_GRAVIK_EXPORT void Massak(zx::ShortString& result, std::int32_t winVersionCode,
                             zx::ShortString& helpFile, zx::ShortString& dataRoot,
                             zx::ShortString& installRoot, zx::ShortString& resultsFolder,
                             zx::ShortString& presentationFolder, zx::ShortString& spectraFolder,
                             zx::ShortString& aviFolder, std::uint8_t print);
}
