/*
 * Passes the input to RunWave with the kind that selects ReadDxSpectrum.
 */
#include "WaveFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::RunWave(zx::WaveFileKind::Dx, data, size);
}
