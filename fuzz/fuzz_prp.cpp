/*
 * Parses the input as a package directory, whose rewritten text must have the fixed size, then
 * reads page settings, which must survive a write and a second read.
 */
#include <string>

#include "FuzzSupport.h"
#include "presentation/PagePackage.h"

// A package's directory and page settings file: read, written and read again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    const std::string_view bytes = zx::fuzz::AsText(data, size);
    std::string why;
    if (const auto d = zx::ParseDirectory(bytes, size, why)) {
      if (zx::DirectoryText(*d).size() != zx::kDirectorySize) __builtin_trap();
    }
    // Input too short to reach past the data start is tried whole as page settings.
    const std::string_view prt =
        size > zx::kPackageDataStart ? bytes.substr(zx::kPackageDataStart) : bytes;
    if (const auto page = zx::ReadPageFileText(prt)) {
      const auto again = zx::ReadPageFileText(zx::PageFileText(*page));
      if (!again) __builtin_trap();
    }
  });
}
