#include "presentation/TextGrid.h"

namespace zx {

namespace {
const std::string kEmpty;
}

const std::string& TextGrid::Cell(int col, int row) const {
  if (row < 0 || col < 0 || static_cast<std::size_t>(row) >= cells_.size()) return kEmpty;
  const auto& r = cells_[static_cast<std::size_t>(row)];
  if (static_cast<std::size_t>(col) >= r.size()) return kEmpty;
  return r[static_cast<std::size_t>(col)];
}

void TextGrid::SetCell(int col, int row, std::string_view text) {
  if (row < 0 || col < 0) return;
  const auto r = static_cast<std::size_t>(row), c = static_cast<std::size_t>(col);
  if (text.empty() && (r >= cells_.size() || c >= cells_[r].size())) return;
  if (r >= cells_.size()) cells_.resize(r + 1);
  auto& line = cells_[r];
  if (c >= line.size()) line.resize(c + 1);
  line[c].assign(text);
}

}  // namespace zx
