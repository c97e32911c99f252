#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/RichText.h"

// Rich text read, written and read again: after one pass through the writer the runs are
// stable.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    const zx::RichText first = zx::ReadRtf(zx::fuzz::AsText(data, size));
    const zx::RichText once = zx::ReadRtf(zx::WriteRtf(first));
    const zx::RichText twice = zx::ReadRtf(zx::WriteRtf(once));
    if (!(once.runs == twice.runs)) std::abort();
  });
}
