/*
 * Reads the input as a drive vector and stops if it is refused; the second read's result is not
 * compared with the first.
 */
#include "FuzzSupport.h"
#include "datafiles/DriveVector.h"
#include "maincore/DriveVector.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    zx::TDataMatrix grid;
    if (!zx::ReadDriveVectorText(zx::fuzz::AsText(data, size), grid)) return;
    // What was read writes back and reads again.
    int bad = 0;
    zx::TDataMatrix again;
    zx::ReadDriveVectorText(zx::DriveVectorText("f.riv", grid, bad), again);
  });
}
