/*
 * Implements the editing tools of the data grid on a plain matrix, so they run without a window.
 * The tools address cells by column and row and share small helpers that walk a block, copy or
 * clear a line and paste a buffer. Copied blocks and clipboard text both become a buffer matrix
 * counted from 1, which is then written at the selection's corner. Row and column counts include
 * the names, so the last data line is the count less 1, and lines beyond the count can still hold
 * text; several tools clear them for that reason.
 */
#include "dataedit/BlockTools.h"

#include <algorithm>

#include "datafiles/DataFile.h"
#include "datafiles/NumberText.h"
#include "datafiles/TextHelpers.h"
#include "platform/Clipboard.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "presentation/NumberForms.h"

namespace zx {

namespace {

// Visits the block row by row with both edges included. When f throws, the cells before it in this
// order are already done, and a block with right below left is not visited at all.
template <typename F>
void ForEachCell(const BlockRect& b, F&& f) {
  for (int r = b.top; r <= b.bottom; ++r)
    for (int c = b.left; c <= b.right; ++c) f(c, r);
}

bool IsBlank(const std::string& text) { return StripBlanks(text).empty(); }

// Buffer cell (1, 1) lands on (left, top) and the grid's counts stay as they are. A buffer of 2
// columns and 3 rows pasted at (4, 5) returns the block 4, 5, 5, 7.
BlockRect PasteAt(TDataMatrix& grid, const TDataMatrix& buffer, int left, int top) {
  for (int r = 1; r <= buffer.RowCount(); ++r)
    for (int c = 1; c <= buffer.ColCount(); ++c)
      grid.SetCell(left + c - 1, top + r - 1, buffer.Cell(c, r));
  return {left, top, left + buffer.ColCount() - 1, top + buffer.RowCount() - 1};
}

void CopyCol(TDataMatrix& g, int from, int to) {
  for (int r = 0; r < g.RowCount(); ++r) g.SetCell(to, r, g.Cell(from, r));
}
void CopyRow(TDataMatrix& g, int from, int to) {
  for (int c = 0; c < g.ColCount(); ++c) g.SetCell(c, to, g.Cell(c, from));
}
void ClearCol(TDataMatrix& g, int col, int fromRow) {
  for (int r = fromRow; r < g.RowCount(); ++r) g.SetCell(col, r, {});
}
void ClearRow(TDataMatrix& g, int row, int fromCol) {
  for (int c = fromCol; c < g.ColCount(); ++c) g.SetCell(c, row, {});
}

// Every non-blank cell of the block rewritten in a digits form.
void ReformatBlock(TDataMatrix& grid, const BlockRect& block, int digits, DigitsForm form) {
  ForEachCell(block, [&](int c, int r) {
    const std::string& t = grid.Cell(c, r);
    if (!IsBlank(t)) grid.SetCell(c, r, FormatDigits(TextToFloat(t), digits, form));
  });
}

// The counts' box: lines 1..n, the unnamed ones named by their number.
template <typename NameAt>
void NameUnnamed(int n, NameAt&& nameAt) {
  for (int i = 1; i <= n; ++i)
    if (std::string& name = nameAt(i); IsBlank(name)) name = IntToText(i);
}

// Line `from` of the grid moved to `to`; the cell of line i at place k is at(i, k).
template <typename At>
void MoveLine(int from, int to, int places, At&& at) {
  // The moving cell is held aside while the lines between shift by one towards the gap. With from
  // = 1 and to = 3, A B C becomes B C A. Place 0 is the name, so it travels with its line.
  if (from == to) return;
  const int step = from < to ? 1 : -1;
  for (int k = 0; k < places; ++k) {
    std::string moving = std::move(at(from, k));
    for (int i = from; i != to; i += step) at(i, k) = std::move(at(i + step, k));
    at(to, k) = std::move(moving);
  }
}

}  // namespace

void MoveColumn(TDataMatrix& grid, int from, int to) {
  MoveLine(from, to, grid.RowCount(), [&](int c, int r) -> std::string& { return grid.CellRef(c, r); });
}

void MoveRow(TDataMatrix& grid, int from, int to) {
  // MoveLine passes the line first and the place second, which for rows is (r, c), the reverse of
  // the order CellRef takes.
  MoveLine(from, to, grid.ColCount(), [&](int r, int c) -> std::string& { return grid.CellRef(c, r); });
}

void ClearBlock(TDataMatrix& grid, const BlockRect& block) {
  ForEachCell(block, [&](int c, int r) { grid.SetCell(c, r, {}); });
}

void CopyToBuffer(const TDataMatrix& grid, const BlockRect& block, TDataMatrix& buffer) {
  // The cells are cleared before the resize, because a smaller size alone would leave parts of an
  // earlier, larger block beyond the counts.
  buffer.ClearCells();
  buffer.SetSize(block.Width(), block.Height());
  ForEachCell(block, [&](int c, int r) {
    buffer.SetCell(c - block.left + 1, r - block.top + 1, grid.Cell(c, r));
  });
}

std::string BlockText(const TDataMatrix& grid, const BlockRect& block) {
  std::string out;
  for (int r = block.top; r <= block.bottom; ++r) {
    for (int c = block.left; c <= block.right; ++c) {
      if (c > block.left) out += '\t';
      out += grid.Cell(c, r);
    }
    out += '\r';
  }
  // The last row's CR and this LF form one line break for ReadClipboardCells, so two copied rows
  // are read back as two and not three.
  return out + '\n';
}

BlockRect PasteFromBuffer(TDataMatrix& grid, const TDataMatrix& buffer, const BlockRect& selection) {
  if (buffer.RowCount() == 1 && buffer.ColCount() == 1) {
    // Only a single cell spreads over the selection; for a larger buffer the selection's size is
    // ignored and its corner alone counts.
    const std::string text = buffer.Cell(1, 1).substr(0, 10);
    ForEachCell(selection, [&](int c, int r) { grid.SetCell(c, r, text); });
    return selection;
  }
  return PasteAt(grid, buffer, selection.left, selection.top);
}

ClipboardCells ReadClipboardCells(std::string_view text) {
  ClipboardCells out;
  if (StripBlanks(text).empty()) return out;
  std::string cell;
  int col = 0;          // cells ended in the current row
  bool inRow = false;   // some character of the current row was read
  auto endCell = [&] {
    ++col;
    // The first row takes every cell, as it sets the column count; later rows drop what exceeds
    // it, and short rows leave their missing cells empty. "1 TAB 2", "3 TAB 4 TAB 5" and "6" give
    // 2 columns and 3 rows without the 5. The cells are stored before SetSize, so the matrix must
    // accept cells beyond its counts.
    if (out.rows == 0 || col <= out.cols) out.cells.SetCell(col, out.rows + 1, std::move(cell));
    // A moved-from string has no defined content, so it is cleared before the next cell is
    // collected.
    cell.clear();
  };
  auto endRow = [&] {
    endCell();
    if (out.rows == 0) out.cols = col;
    ++out.rows;
    col = 0;
    inRow = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      endRow();
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    inRow = true;
    if (ch == '\t') endCell();
    else cell += ch == ',' ? '.' : ch;
  }
  // Closes a last row that has no line break. After a final break inRow is false, so no empty row
  // is added.
  if (inRow) endRow();
  out.cells.SetSize(out.cols, out.rows);
  return out;
}

std::optional<BlockRect> PasteFromClipboardText(TDataMatrix& grid, TDataMatrix& buffer,
                                                const BlockRect& selection, std::string_view text) {
  ClipboardCells read = ReadClipboardCells(text);
  if (read.rows < 1 || read.cols < 1) return std::nullopt;
  buffer.ClearCells();
  buffer.SetSize(read.cols, read.rows);
  const int left = selection.left, top = selection.top;
  // The last pasted row is top + rows - 1 and must not exceed RowCount() - 1. With a count of 5,
  // top = 3 and 3 rows read, 5 - 3 < 3 holds, and 5 data rows make the count 6.
  if (grid.RowCount() - top < read.rows) SetDataRows(grid, top + read.rows - 1);
  if (grid.ColCount() - left < read.cols) SetDataCols(grid, left + read.cols - 1);
  // Every long text is converted before the first cell is pasted. A ConversionError therefore
  // leaves no part of the paste in the grid, although the counts may have grown and the buffer is
  // already emptied.
  for (int r = 1; r <= read.rows; ++r) {
    for (int c = 1; c <= read.cols; ++c) {
      std::string& t = read.cells.CellRef(c, r);
      if (t.size() > 10) {
        const double v = TextToFloat(t);
        t = FormatDigits(v, v > 0 ? 5 : 4, DigitsForm::General);
      }
    }
  }
  for (int r = 1; r <= read.rows; ++r)
    for (int c = 1; c <= read.cols; ++c) buffer.SetCell(c, r, read.cells.Cell(c, r));
  return PasteAt(grid, buffer, left, top);
}

void TBlockBuffer::Clear(TDataMatrix& grid, const BlockRect& block) {
  ClearBlock(grid, block);
  Clipboard().Clear();
}

void TBlockBuffer::Cut(TDataMatrix& grid, const BlockRect& block) {
  // The block must be in the buffer before it is cleared. Unlike Copy, Cut leaves the clipboard
  // alone.
  CopyToBuffer(grid, block, buffer_);
  ClearBlock(grid, block);
  filled_ = true;
}

void TBlockBuffer::Copy(const TDataMatrix& grid, const BlockRect& block) {
  CopyToBuffer(grid, block, buffer_);
  Clipboard().SetText(BlockText(grid, block));
  filled_ = true;
}

std::optional<BlockRect> TBlockBuffer::Paste(TDataMatrix& grid, const BlockRect& selection) {
  // No method sets filled_ back, Clear included. A clipboard paste also goes through buffer_ but
  // leaves filled_ false, so the next Paste reads the clipboard again.
  if (filled_) return PasteFromBuffer(grid, buffer_, selection);
  if (!Clipboard().HasText()) return std::nullopt;
  return PasteFromClipboardText(grid, buffer_, selection, Clipboard().Text());
}

BlockRect InsertColumns(TDataMatrix& grid, const BlockRect& block) {
  const int at = block.left;
  for (int i = 0; i < block.Width(); ++i) {
    grid.SetColCount(grid.ColCount() + 1);
    // Shifting starts at the last column, so each one is copied before it is overwritten. Every
    // pass inserts at the same place: for block columns 2 to 3, the old column 2 ends as column 4.
    for (int c = grid.ColCount() - 1; c > at; --c) CopyCol(grid, c - 1, c);
    ClearCol(grid, at, 1);
    grid.SetCell(at, 0, kNoNameCol);
  }
  return {at, 1, at + block.Width() - 1, grid.RowCount() - 1};
}

BlockRect InsertRows(TDataMatrix& grid, const BlockRect& block) {
  const int at = block.top;
  for (int i = 0; i < block.Height(); ++i) {
    grid.SetRowCount(grid.RowCount() + 1);
    // As with columns, the shift runs from the end so that no row is overwritten before it is
    // copied.
    for (int r = grid.RowCount() - 1; r > at; --r) CopyRow(grid, r - 1, r);
    ClearRow(grid, at, 1);
    grid.SetCell(0, at, kNoNameRow);
  }
  return {1, at, grid.ColCount() - 1, at + block.Height() - 1};
}

BlockRect DeleteColumns(TDataMatrix& grid, const BlockRect& block) {
  const int at = block.left;
  // The count never falls below 1, which keeps the name column.
  for (int i = 0; i < block.Width() && grid.ColCount() > 1; ++i) {
    for (int c = at; c < grid.ColCount() - 1; ++c) CopyCol(grid, c + 1, c);
    // The vacated column comes back empty when the count is raised again.
    ClearCol(grid, grid.ColCount() - 1, 0);
    grid.SetColCount(grid.ColCount() - 1);
  }
  // The selection stays at the deleted place or moves to the last column left. With a count of 5,
  // deleting columns 3 and 4 leaves a count of 3 and selects column 2.
  const int cur = std::min(at, grid.ColCount() - 1);
  return {cur, 1, cur, grid.RowCount() - 1};
}

BlockRect DeleteRows(TDataMatrix& grid, const BlockRect& block) {
  const int at = block.top;
  for (int i = 0; i < block.Height() && grid.RowCount() > 1; ++i) {
    for (int r = at; r < grid.RowCount() - 1; ++r) CopyRow(grid, r + 1, r);
    // The last row is emptied before the count drops, so that raising the count later does not
    // bring back its old text.
    ClearRow(grid, grid.RowCount() - 1, 0);
    grid.SetRowCount(grid.RowCount() - 1);
  }
  const int cur = std::min(at, grid.RowCount() - 1);
  return {1, cur, grid.ColCount() - 1, cur};
}

std::string FirstCommaToPoint(std::string text) {
  if (auto p = text.find(','); p != std::string::npos) text[p] = '.';
  return text;
}

void FillSeries(TDataMatrix& grid, const BlockRect& block, std::string_view x,
                std::string_view inc, FillDirection direction) {
  // Both texts are converted before any cell is written, so a bad number leaves the block
  // unchanged.
  const double x0 = TextToFloat(x), step = TextToFloat(inc);
  ForEachCell(block, [&](int c, int r) {
    // Each value comes from its distance to the block's edge and not from the cell before, so
    // rounding errors do not add up. With x = 1 and inc = 0.5, Column gives 1, 1.5, 2 down every
    // column of the block.
    const int k = direction == FillDirection::Column ? r - block.top : c - block.left;
    grid.SetCell(c, r, FormatNumber15(x0 + step * k));
  });
}

void RoundBlock(TDataMatrix& grid, const BlockRect& block, int digits) {
  ReformatBlock(grid, block, digits, DigitsForm::Exponent);
}

void GeneralFormatBlock(TDataMatrix& grid, const BlockRect& block) {
  ReformatBlock(grid, block, 4, DigitsForm::General);
}

bool SetDataRows(TDataMatrix& grid, int n) {
  if (n <= 0) return false;
  // The count includes the name row, hence n + 1.
  grid.SetRowCount(n + 1);
  NameUnnamed(n, [&](int r) -> std::string& { return grid.CellRef(0, r); });
  return true;
}

bool SetDataCols(TDataMatrix& grid, int n) {
  if (n <= 0) return false;
  grid.SetColCount(n + 1);
  NameUnnamed(n, [&](int c) -> std::string& { return grid.CellRef(c, 0); });
  return true;
}

void DiscardHiddenRows(TDataMatrix& grid) {
  // The scan starts at the first row beyond the count and ends at the first one without a name.
  // Its name is tested before the row is cleared.
  for (int r = grid.RowCount(); !grid.Cell(0, r).empty(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c) grid.SetCell(c, r, {});
}

void DiscardHiddenCols(TDataMatrix& grid) {
  for (int c = grid.ColCount(); !grid.Cell(c, 0).empty(); ++c)
    for (int r = 0; r < grid.RowCount(); ++r) grid.SetCell(c, r, {});
}

// With a count of 5, the values 1 to 4 are kept, while 0 and 5 become 1.
int ClampCursor(int value, int count) { return value >= 1 && value <= count - 1 ? value : 1; }

CellPos CellAfterEnter(const TDataMatrix& grid, CellPos at) {
  // In a grid with counts of 3 columns and 4 rows, (1, 3) leads to (2, 1), and (2, 3) stays where
  // it is.
  if (at.row < grid.RowCount() - 1) return {at.col, at.row + 1};
  if (at.col < grid.ColCount() - 1) return {at.col + 1, 1};
  return at;
}

std::string WritePlotFile(const std::string& dataRoot, const TDataMatrix& grid) {
  // The root is joined without a separator, so it has to end with one. The name is fixed, so each
  // call writes to the same file.
  const std::string path = dataRoot + "Data/PracSoub";
  if (!WriteDataFile(path, grid)) throw IoError("Cannot create file " + path);
  return path;
}

}  // namespace zx
