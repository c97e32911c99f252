#pragma once
// Test matrices written as their rows of cells.
#include <algorithm>
#include <string>
#include <vector>

#include "datafiles/DataMatrix.h"

namespace zx::test {

// A matrix from its rows (row 0 the corner and the column names); the widest row sets the
// column count.
inline TDataMatrix MatrixOf(const std::vector<std::vector<std::string>>& rows) {
  std::size_t cols = 0;
  for (const auto& r : rows) cols = std::max(cols, r.size());
  TDataMatrix m(static_cast<int>(cols), static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      m.SetCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
  return m;
}

}  // namespace zx::test
