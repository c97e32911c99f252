#pragma once
// Ligara: the stability-constant library and its two entries.
#include <cstdint>

#include "platform/ShortString.h"

#define ZX_LIGARA_EXPORT __attribute__((visibility("default")))

extern "C" {
// Shows "Spectrum - Stability/Dissociation Constants" modally. mode: "Acid" or "Compl"; the
// folders as the settings file names them; unused is not read; row and col: the caller's
// cursor in, moved by the plot buttons out; print non-zero allows printing. The source matrix
// comes back as the exchange record.
ZX_LIGARA_EXPORT void KonstKomplexity(zx::ShortString& mode, zx::ShortString& helpFile,
                                      zx::ShortString& dataRoot, zx::ShortString& results,
                                      zx::ShortString& equil, zx::ShortString& presentation,
                                      std::int32_t unused, std::int32_t& row, std::int32_t& col,
                                      std::uint8_t print);
// The same with the epsM window, whose fit includes the free metal's absorptivities.
ZX_LIGARA_EXPORT void KonstKomplexityM(zx::ShortString& mode, zx::ShortString& helpFile,
                                       zx::ShortString& dataRoot, zx::ShortString& results,
                                       zx::ShortString& equil, zx::ShortString& presentation,
                                       std::int32_t unused, std::int32_t& row, std::int32_t& col,
                                       std::uint8_t print);
}
