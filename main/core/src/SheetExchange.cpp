/*
 * Moves a matrix to a sheet and back, in blocks of at most 20 columns. Export copies each cell to
 * the same position; import first measures the filled region from the top left corner and takes
 * only that. Both directions use MatrixBlocks, whose ranges are written with ColumnLetters.
 */
#include "maincore/SheetExchange.h"

#include <algorithm>

#include "datafiles/TextHelpers.h"

namespace zx {

// Base 26 without a zero digit, hence the n - 1: 28 gives B, then A, so "AB".
std::string ColumnLetters(int n) {
  if (n <= 0) return "A";
  std::string letters;
  while (n > 0) {
    const int d = (n - 1) % 26;
    letters.insert(letters.begin(), static_cast<char>('A' + d));
    n = (n - 1) / 26;
  }
  return letters;
}

// Stops at the first character that is no capital letter: "AN12" gives 1 * 26 + 14 = 40.
int ColumnNumber(const std::string& letters) {
  int n = 0;
  for (char c : letters) {
    if (c < 'A' || c > 'Z') break;
    n = n * 26 + (c - 'A' + 1);
  }
  return n;
}

// 45 columns give the blocks 0..19, 20..39 and 40..44, the last one as "AO1:AS" plus the row
// count.
std::vector<SheetBlock> MatrixBlocks(int colCount, int rowCount) {
  std::vector<SheetBlock> blocks;
  for (int first = 0; first < colCount; first += 20) {
    SheetBlock b;
    b.first = first;
    b.last = std::min(first + 19, colCount - 1);
    b.range = ColumnLetters(first + 1) + "1:" + ColumnLetters(b.last + 1) + std::to_string(rowCount);
    blocks.push_back(b);
  }
  return blocks;
}

// A block's range ("U1:AN12") starts in row 1 at the sheet column of its first matrix column,
// so every block puts its cells at their own places: sheet cell (c, r) is matrix cell (c, r).
void ExportMatrixToSheet(const TDataMatrix& m, TDataMatrix& sheet) {
  sheet.ClearCells();
  sheet.SetSize(m.ColCount(), m.RowCount());
  for (const SheetBlock& b : MatrixBlocks(m.ColCount(), m.RowCount()))
    for (int r = 0; r < m.RowCount(); ++r)
      for (int c = b.first; c <= b.last; ++c) sheet.SetCell(c, r, m.Cell(c, r));
}

// The first column and the first row that are wholly blank end the region; whatever lies behind
// them is ignored.
SheetRegion CurrentRegion(const TDataMatrix& sheet) {
  SheetRegion region;
  auto columnEmpty = [&](int c) {
    for (int r = 0; r < sheet.RowCount(); ++r)
      if (!StripBlanks(sheet.Cell(c, r)).empty()) return false;
    return true;
  };
  auto rowEmpty = [&](int r) {
    for (int c = 0; c < sheet.ColCount(); ++c)
      if (!StripBlanks(sheet.Cell(c, r)).empty()) return false;
    return true;
  };
  while (region.columns < sheet.ColCount() && !columnEmpty(region.columns)) ++region.columns;
  while (region.rows < sheet.RowCount() && !rowEmpty(region.rows)) ++region.rows;
  return region;
}

void ReadMatrixFromSheet(const TDataMatrix& sheet, TDataMatrix& m) {
  const SheetRegion region = CurrentRegion(sheet);
  m.SetSize(region.columns, region.rows);
  // With two or fewer columns or rows only the size is set, and no cell is copied.
  if (region.columns <= 2 || region.rows <= 2) return;
  m.ClearCells();
  for (const SheetBlock& b : MatrixBlocks(region.columns, region.rows))
    for (int r = 0; r < region.rows; ++r)
      for (int c = b.first; c <= b.last; ++c) m.SetCell(c, r, sheet.Cell(c, r));
  // A blank label in column 0 or row 0 is replaced by its own index.
  for (int r = 1; r < region.rows; ++r)
    if (StripBlanks(m.Cell(0, r)).empty()) m.SetCell(0, r, std::to_string(r));
  for (int c = 1; c < region.columns; ++c)
    if (StripBlanks(m.Cell(c, 0)).empty()) m.SetCell(c, 0, std::to_string(c));
}

}  // namespace zx
