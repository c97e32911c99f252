// The adduct list: a text it accepts gives one finite offset per row, any other the message.
#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "massfrag/Tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    const zx::massfrag::FragListResult r =
        zx::massfrag::ReadFragListText(zx::fuzz::AsText(data, size), "/tables/");
    if (r.message.empty() == false && !r.adducts.empty()) std::abort();
    for (const zx::massfrag::Adduct& a : r.adducts)
      if (!std::isfinite(a.offset)) std::abort();
  });
}
