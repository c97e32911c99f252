/*
 * Reads the input as MOL2 text and passes the result to ExpectReadable.
 */
#include "FuzzSupport.h"
#include "KitFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    zx::fuzz::ExpectReadable(zx::kit::ReadMol2Text(zx::fuzz::AsText(data, size), zx::fuzz::KitContext()));
  });
}
