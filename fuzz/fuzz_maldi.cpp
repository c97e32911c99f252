// MALDI peak lists as clipboard text: refused with a message, or a grid the matching takes.
#include "FuzzSupport.h"
#include "MassFuzz.h"
#include "massfrag/MassData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    zx::TDataMatrix grid;
    if (!zx::massfrag::ReadMaldiText(zx::fuzz::AsText(data, size), grid).empty()) return;
    if (grid.ColCount() != 3 || grid.RowCount() < 2) std::abort();
    zx::fuzz::MatchSpectrum(grid);
  });
}
