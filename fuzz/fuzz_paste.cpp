/*
 * Pastes the input at a chosen corner, then checks that the reported block lies inside the grid
 * and that the grid holds the buffer's cells.
 */
#include "FuzzSupport.h"
#include "dataedit/BlockTools.h"

// Clipboard text pasted into a 3 x 3 matrix; the first byte picks the selection's corner.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  return zx::fuzz::Run([&] {
    zx::TDataMatrix grid(4, 4);
    zx::TDataMatrix buffer;
    // Both values stay within 1..3: byte 5 gives 1 + 2 = 3 and 1 + 1 = 2.
    const zx::BlockRect at{1 + data[0] % 3, 1 + (data[0] / 3) % 3, 3, 3};
    const auto block = zx::PasteFromClipboardText(grid, buffer, at, zx::fuzz::AsText(data + 1, size - 1));
    if (!block) return;
    if (block->right >= grid.ColCount() || block->bottom >= grid.RowCount()) __builtin_trap();
    for (int r = 1; r <= buffer.RowCount(); ++r)
      for (int c = 1; c <= buffer.ColCount(); ++c)
        if (grid.Cell(at.left + c - 1, at.top + r - 1) != buffer.Cell(c, r)) __builtin_trap();
  });
}
