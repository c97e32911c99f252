// Gaussian output: the geometry extraction, then the XYZ reader on the extracted text.
#include "FuzzSupport.h"
#include "KitFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    const zx::kit::GaussianExtract g =
        zx::kit::ExtractGaussianText(zx::fuzz::AsText(data, size), zx::fuzz::KitTable(), zx::fuzz::KitContext());
    if (!g.found) {
      if (g.message.empty()) std::abort();
      return;
    }
    zx::fuzz::ExpectReadable(zx::kit::ReadXyzText(g.xyzText, zx::fuzz::KitTable(), zx::fuzz::KitContext()));
  });
}
