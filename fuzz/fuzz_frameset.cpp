#include <cstdlib>

#include "FuzzSupport.h"
#include "movies/AviWriter.h"

// The frame set's readers: "Info.txt" and the frame file header. A header that is taken
// locates pixel rows that lie inside the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    std::string error;
    if (!zx::movies::ParseFrameInfo(zx::fuzz::AsText(data, size), error) && error.empty()) std::abort();
    const auto h = zx::movies::ReadFrameHeader(data, size, error);
    if (h) {
      if (h->width <= 0 || h->height <= 0 ||
          h->imageSize != h->rowBytes() * static_cast<std::size_t>(h->height) ||
          static_cast<std::uint64_t>(h->pixelOffset) + h->imageSize > size)
        std::abort();
      volatile std::uint8_t last = data[h->pixelOffset + h->imageSize - 1];
      (void)last;
    }
  });
}
