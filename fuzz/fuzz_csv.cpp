/*
 * Parses the input as CSV text; the return value and grid are dropped.
 */
#include "FuzzSupport.h"
#include "datafiles/DataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    zx::TDataMatrix grid;
    zx::ReadCsvDataText(zx::fuzz::AsText(data, size), grid);
  });
}
