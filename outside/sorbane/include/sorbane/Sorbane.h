#pragma once
// Sorbane: the UV-VIS spectra similarity tool.
#include <cstdint>

#include "platform/ShortString.h"

#define ZX_SORBANE_EXPORT __attribute__((visibility("default")))

extern "C" {
// Compares the spectra matrices of the Waves folder; may leave the table of correlation
// coefficients as an exchange record. The result is the last file compared.
ZX_SORBANE_EXPORT void UvisSim(zx::ShortString& result, zx::ShortString& helpFile,
                               zx::ShortString& dataRoot, zx::ShortString& waves,
                               zx::ShortString& results, zx::ShortString& presentation,
                               std::uint8_t print);
}
