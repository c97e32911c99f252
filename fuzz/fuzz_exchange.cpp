#include "FuzzSupport.h"
#include "datafiles/Exchange.h"

// Clipboard records start with their marker; any other input is taken as an overflow file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    const std::string_view text = zx::fuzz::AsText(data, size);
    zx::TDataMatrix grid;
    if (text.substr(0, 6) == zx::kExchangeMarker) zx::ParseExchangeClipboardText(text, grid);
    else zx::ParseExchangeOverflowText(text, grid);
  });
}
