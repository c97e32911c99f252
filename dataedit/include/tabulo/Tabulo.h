#pragma once
// Tabulo: the data editor library and its entry.
#include <cstdint>

#include "platform/ShortString.h"

#define ZX_TABULO_EXPORT __attribute__((visibility("default")))

extern "C" {
// Edits the exchange record's matrix in "Data Manager" modally and writes it back as the
// record. row and col: the caller's cursor in, the grid's cursor out; changed: 1 when the user
// changed the matrix.
ZX_TABULO_EXPORT void EditaceDat(zx::ShortString& helpFile, zx::ShortString& dataRoot,
                                 zx::ShortString& resultsFolder,
                                 zx::ShortString& presentationFolder, std::int32_t& row,
                                 std::int32_t& col, std::uint8_t print, std::uint8_t& changed);
// Builds a matrix from the columns or rows of data files in "Building of Matrixs" modally; when
// one was saved it is left as the exchange record under the name it was saved as.
ZX_TABULO_EXPORT void StaveniMatic(zx::ShortString& helpFile, zx::ShortString& dataRoot);
}
