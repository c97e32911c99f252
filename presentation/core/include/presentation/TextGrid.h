#pragma once
// A string grid as the composer's tables hold it: every cell is text, (col, row) addressed,
// row 0 holds headings. The counts only say which cells are shown and written; cells outside
// them keep their text. Cells never written cost nothing; a row keeps its cells in one text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

class TextGrid {
 public:
  TextGrid() = default;
  TextGrid(int colCount, int rowCount) : cols_(colCount), rows_(rowCount) {}

  int ColCount() const { return cols_; }
  int RowCount() const { return rows_; }
  void SetColCount(int count) { cols_ = count; }
  void SetRowCount(int count) { rows_ = count; }

  // The empty text for a cell never written (also at negative indexes). The view is valid
  // until the row is changed.
  std::string_view Cell(int col, int row) const;
  void SetCell(int col, int row, std::string_view text);
  bool Empty(int col, int row) const { return Cell(col, row).empty(); }
  // Every cell empty; the counts stay.
  void ClearCells() { cells_.clear(); }

 private:
  int cols_ = 0;
  int rows_ = 0;
  struct Row {
    std::string text;                 // the cells one after the other
    std::vector<std::uint32_t> ends;  // where cell i ends in text
  };
  std::vector<Row> cells_;  // grown on demand
};

}  // namespace zx
