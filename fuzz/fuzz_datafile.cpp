/*
 * Parses the input as data file text; an exception Run does not catch ends the process.
 */
#include "FuzzSupport.h"
#include "datafiles/DataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    int cols = 0, rows = 0;
    zx::TDataMatrix grid, lines;
    zx::ReadDataFileText(zx::fuzz::AsText(data, size), cols, rows, grid, lines);
  });
}
