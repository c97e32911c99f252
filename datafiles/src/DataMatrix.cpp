/*
 * Stores the cells as rows that grow on demand, apart from the column and row counts, which change
 * only in SetSize. Reading never grows the storage: a missing cell yields one shared empty string.
 * SetCell and CellRef create cells through Slot, and ClearCells drops the storage but not the
 * counts.
 */
#include "datafiles/DataMatrix.h"

#include <algorithm>

namespace zx {

namespace {
const std::string kEmpty;
}

void TDataMatrix::SetSize(int colCount, int rowCount) {
  cols_ = std::max(colCount, 0);
  rows_ = std::max(rowCount, 0);
}

const std::string& TDataMatrix::Cell(int col, int row) const {
  if (row < 0 || col < 0 || static_cast<std::size_t>(row) >= cells_.size()) return kEmpty;
  const auto& r = cells_[static_cast<std::size_t>(row)];
  if (static_cast<std::size_t>(col) >= r.size()) return kEmpty;
  return r[static_cast<std::size_t>(col)];
}

void TDataMatrix::SetCell(int col, int row, std::string text) {
  if (row < 0 || col < 0) return;
  const auto r = static_cast<std::size_t>(row), c = static_cast<std::size_t>(col);
  // An empty text for a cell not stored is dropped, since reading that cell gives empty anyway; a
  // stored cell is emptied.
  if (text.empty() && (r >= cells_.size() || c >= cells_[r].size())) return;
  Slot(c, r) = std::move(text);
}

// A negative index would become a huge unsigned one, so the caller must rule it out. The reference
// holds until the row grows.
std::string& TDataMatrix::CellRef(int col, int row) {
  return Slot(static_cast<std::size_t>(col), static_cast<std::size_t>(row));
}

std::string& TDataMatrix::Slot(std::size_t c, std::size_t r) {
  // The rows and a row's cells grow to the counts at once, not cell by cell.
  if (r >= cells_.size()) cells_.resize(std::max(r + 1, static_cast<std::size_t>(rows_)));
  auto& line = cells_[r];
  if (c >= line.size()) line.resize(std::max(c + 1, static_cast<std::size_t>(cols_)));
  return line[c];
}

void TDataMatrix::ReserveCells() {
  if (cells_.size() < static_cast<std::size_t>(rows_)) cells_.resize(static_cast<std::size_t>(rows_));
  for (std::size_t r = 0; r < static_cast<std::size_t>(rows_); ++r)
    if (cells_[r].size() < static_cast<std::size_t>(cols_)) cells_[r].resize(static_cast<std::size_t>(cols_));
}

void TDataMatrix::SwapRows(int a, int b) {
  if (a < 0 || b < 0 || a == b) return;
  const auto last = static_cast<std::size_t>(std::max(a, b));
  // A row not stored yet is created empty so that it can be swapped.
  if (last >= cells_.size()) cells_.resize(last + 1);
  cells_[static_cast<std::size_t>(a)].swap(cells_[static_cast<std::size_t>(b)]);
}

void TDataMatrix::ClearCells() { cells_.clear(); }

}  // namespace zx
