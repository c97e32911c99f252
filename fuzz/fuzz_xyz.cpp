/*
 * Reads the input as XYZ text, then checks the result with ExpectReadable and
 * ExpectGridEqualsPairwise, in that order.
 */
#include "FuzzSupport.h"
#include "KitFuzz.h"
#include "KitPerception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    const zx::kit::ReadResult r =
        zx::kit::ReadXyzText(zx::fuzz::AsText(data, size), zx::fuzz::KitTable(), zx::fuzz::KitContext());
    zx::fuzz::ExpectReadable(r);
    zx::fuzz::ExpectGridEqualsPairwise(r);
  });
}
