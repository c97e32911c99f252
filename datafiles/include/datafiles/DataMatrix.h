#pragma once
// The data matrix: a grid of text cells. Cell (0,0) holds the family word "Zuba", row 0 the
// column names, column 0 the row names, every other cell a number as text. Like a string grid
// it keeps cells written outside its counts; only cells inside the counts belong to the matrix.
#include <string>
#include <vector>

namespace zx {

inline constexpr const char* kFamilyWord = "Zuba";

// Counts (names included) that a reader accepts from a file or record: no data matrix of the
// system comes near these limits, and a grid beyond them cannot be held.
inline constexpr long long kMaxMatrixCols = 1'000'000;
inline constexpr long long kMaxMatrixRows = 10'000'000;
inline constexpr long long kMaxMatrixCells = 10'000'000;
inline bool MatrixCountsAcceptable(long long cols, long long rows) {
  return cols >= 0 && rows >= 0 && cols <= kMaxMatrixCols && rows <= kMaxMatrixRows &&
         cols * rows <= kMaxMatrixCells;
}

class TDataMatrix {
 public:
  TDataMatrix() = default;
  TDataMatrix(int colCount, int rowCount) { SetSize(colCount, rowCount); }

  int ColCount() const { return cols_; }
  int RowCount() const { return rows_; }
  // Changes the counts; cells keep their texts, also those that fall outside the new counts.
  void SetSize(int colCount, int rowCount);
  void SetColCount(int colCount) { SetSize(colCount, rows_); }
  void SetRowCount(int rowCount) { SetSize(cols_, rowCount); }

  // The text of a cell; empty for a cell never written or outside the stored area.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);
  // The cell's text for writing in place; creates the cell (col, row >= 0).
  std::string& CellRef(int col, int row);
  // Makes room for every cell inside the counts, so that filling them column by column does not
  // regrow the rows.
  void ReserveCells();
  // Exchanges the texts of two whole rows (row >= 0), cells outside the counts included.
  void SwapRows(int a, int b);
  // Removes every cell's text, inside and outside the counts; the counts stay.
  void ClearCells();

  bool IsZuba() const { return Cell(0, 0) == kFamilyWord; }

 private:
  // The cell's storage, created when missing.
  std::string& Slot(std::size_t col, std::size_t row);
  int cols_ = 0;
  int rows_ = 0;
  std::vector<std::vector<std::string>> cells_;  // [row][col], grown on demand
};

}  // namespace zx
