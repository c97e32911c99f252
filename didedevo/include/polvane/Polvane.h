#pragma once
// Polvane: the multi-molecule viewer library and its entry.
#include <cstdint>

#include "platform/ShortString.h"

#define ZX_POLVANE_EXPORT __attribute__((visibility("default")))

extern "C" {
// Shows the multi-molecule window modally; on return `result` holds the last saved molecule
// file (empty when none was saved).
ZX_POLVANE_EXPORT void MultiProhlizecMolekul3D(zx::ShortString& result, std::int32_t winVersionCode,
                                               zx::ShortString& helpFile, zx::ShortString& dataRoot,
                                               zx::ShortString& installRoot,
                                               zx::ShortString& resultsFolder,
                                               zx::ShortString& presentationFolder,
                                               zx::ShortString& moleculeFolder, std::uint8_t print);
}
