/*
 * Feeds the same input text to five readers in turn, each in its own Run call. They share one
 * grid, so a later reader can meet what an earlier one left.
 */
#include "FuzzSupport.h"
#include "maincore/Importers.h"

// Every instrument reader on the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = zx::fuzz::AsText(data, size);
  zx::TDataMatrix grid, raw;
  zx::fuzz::Run([&] { zx::ReadChromatogramText(text, grid); });
  zx::fuzz::Run([&] {
    zx::ReadMassSpectrumText(text, grid);
    zx::ScaleToPercent(grid);
  });
  zx::fuzz::Run([&] { zx::ReadElectroChemTextData(text, grid); });
  zx::fuzz::Run([&] { zx::ReadIrSpectrumText(text, grid, raw); });
  zx::fuzz::Run([&] { zx::ReadHpIrAscText(text, grid); });
  return 0;
}
