#pragma once
// Orbelin: the molecule viewer library and its entry.
#include <cstdint>

#include "platform/ShortString.h"

#define ZX_ORBELIN_EXPORT __attribute__((visibility("default")))

extern "C" {
// Shows the molecule viewer modally; on return `result` holds the current file name (empty
// when no file was opened).
ZX_ORBELIN_EXPORT void ProhlizecMolekul3D(zx::ShortString& result, std::int32_t winVersionCode,
                                          zx::ShortString& helpFile, zx::ShortString& dataRoot,
                                          zx::ShortString& installRoot,
                                          zx::ShortString& resultsFolder,
                                          zx::ShortString& presentationFolder,
                                          zx::ShortString& moleculeFolder, std::uint8_t print);
}
