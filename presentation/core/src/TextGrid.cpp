/*
 * Joins the cells of each grid row into one string beside a list of their end offsets, so that
 * Cell cuts a view between two neighbouring ends and SetCell splices the string and shifts the
 * ends from that cell on.
 */
#include "presentation/TextGrid.h"

namespace zx {

std::string_view TextGrid::Cell(int col, int row) const {
  if (row < 0 || col < 0 || static_cast<std::size_t>(row) >= cells_.size()) return {};
  const Row& r = cells_[static_cast<std::size_t>(row)];
  const auto c = static_cast<std::size_t>(col);
  if (c >= r.ends.size()) return {};
  const std::uint32_t begin = c == 0 ? 0 : r.ends[c - 1];
  return std::string_view(r.text).substr(begin, r.ends[c] - begin);
}

void TextGrid::SetCell(int col, int row, std::string_view text) {
  if (row < 0 || col < 0) return;
  const auto ri = static_cast<std::size_t>(row), c = static_cast<std::size_t>(col);
  // An empty text beyond the stored cells would read back as empty anyway, so the grid does not
  // grow for it.
  if (text.empty() && (ri >= cells_.size() || c >= cells_[ri].ends.size())) return;
  if (ri >= cells_.size()) cells_.resize(ri + 1);
  Row& r = cells_[ri];
  // A text taken from this row is copied before the row changes.
  std::string copy;
  if (!text.empty() && text.data() >= r.text.data() &&
      text.data() < r.text.data() + r.text.size()) {
    copy.assign(text);
    text = copy;
  }
  while (r.ends.size() <= c) r.ends.push_back(static_cast<std::uint32_t>(r.text.size()));
  const std::uint32_t begin = c == 0 ? 0 : r.ends[c - 1];
  const std::uint32_t oldSize = r.ends[c] - begin;
  if (c + 1 == r.ends.size() && oldSize == 0) r.text.append(text);
  else r.text.replace(begin, oldSize, text);
  // With cells "ab" and "cde" the ends are 2 and 5; putting "x" in the first gives 1 - 2, which
  // wraps, and adding it still yields 1 and 4.
  const auto delta = static_cast<std::uint32_t>(text.size()) - oldSize;  // modulo 2^32
  for (std::size_t i = c; i < r.ends.size(); ++i) r.ends[i] += delta;
}

}  // namespace zx
