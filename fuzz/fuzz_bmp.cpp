#include <cstdlib>

#include "FuzzSupport.h"
#include "presentation/Image.h"

// A bitmap the reader takes comes back unchanged through the writer; JPEG input never ends
// the process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    const zx::ImageResult bmp = zx::DecodeBmp(data, size);
    if (bmp.ok) {
      const auto bytes = zx::EncodeBmp(bmp.image);
      const zx::ImageResult back = zx::DecodeBmp(bytes.data(), bytes.size());
      if (!back.ok || !(back.image == bmp.image)) std::abort();
    }
    zx::DecodeJpeg(data, size);
  });
}
