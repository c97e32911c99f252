// The mass checker's HP SPECTAB CSV: the reader with the 15-digit cell rule, the scaling to
// percent, then the matching of what was accepted.
#include "FuzzSupport.h"
#include "MassFuzz.h"
#include "datafiles/SignalCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    zx::TDataMatrix grid;
    bool textFound = false;
    zx::ReadSignalCsvText(zx::fuzz::AsText(data, size), "m/z", grid, zx::SignalCells::General15,
                          &textFound);
    if (textFound || !zx::ScaleToPercent(grid)) return;
    zx::fuzz::MatchSpectrum(grid);
  });
}
