#pragma once
// The data editor's matrix work without windows: the block tools, the clipboard paste, the
// count changes, the cursor rules and the plot file. Cells are (column, row); row 0 and column
// 0 hold the names. Tools throw ConversionError at a text that is no number; the cells done
// before keep their new values.
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/DataMatrix.h"

namespace zx {

struct BlockRect {
  int left = 1, top = 1, right = 1, bottom = 1;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool operator==(const BlockRect&) const = default;
};

inline constexpr const char* kNoNameCol = "NoName Col";
// Paste found neither a buffer nor clipboard text to paste.
inline constexpr const char* kNoDataInClipboard = "No data in Clipboard";
inline constexpr const char* kNoNameRow = "NoName Row";

// The buffer of Cut and Copy (and of the clipboard paste): a block of RowCount() rows and
// ColCount() columns in cells 1..c, 1..r.
void ClearBlock(TDataMatrix& grid, const BlockRect& block);
void CopyToBuffer(const TDataMatrix& grid, const BlockRect& block, TDataMatrix& buffer);
// The block as clipboard text: cells joined by TAB, each row followed by CR, one LF at the end.
std::string BlockText(const TDataMatrix& grid, const BlockRect& block);

// One buffer cell fills the whole selection (cut to 10 characters); a larger buffer goes to the
// selection's top-left corner. The grid is not enlarged. Returns the block written.
BlockRect PasteFromBuffer(TDataMatrix& grid, const TDataMatrix& buffer, const BlockRect& selection);

// The cells of clipboard text: rows end at CR LF, LF or CR, cells at TAB, ',' becomes '.'; the
// last cell is kept with or without a final line break. The first row fixes the column count.
// Empty when the first 80 characters are all blanks.
struct ClipboardCells {
  int cols = 0, rows = 0;
  TDataMatrix cells;  // as a buffer: cells (c, r) for c in 1..cols, r in 1..rows
};
ClipboardCells ReadClipboardCells(std::string_view text);

// Pastes clipboard text at the selection's top-left corner: the grid grows to hold the rows and
// columns read (new rows and columns named by their number), texts longer than 10 characters
// become their number in the general form (5 digits above 0, else 4), then the block is written
// through `buffer`. Returns the pasted block; nothing when nothing was read.
std::optional<BlockRect> PasteFromClipboardText(TDataMatrix& grid, TDataMatrix& buffer,
                                                const BlockRect& selection, std::string_view text);

// The internal buffer and the clipboard as the tools Clear, Cut, Copy and Paste use them:
// Clear empties the clipboard, Copy writes the block's text to it, and once Cut or Copy filled
// the buffer, Paste takes the buffer and never the clipboard.
class TBlockBuffer {
 public:
  void Clear(TDataMatrix& grid, const BlockRect& block);
  void Cut(TDataMatrix& grid, const BlockRect& block);
  void Copy(const TDataMatrix& grid, const BlockRect& block);
  // The block pasted; nothing when the clipboard held no text to paste.
  std::optional<BlockRect> Paste(TDataMatrix& grid, const BlockRect& selection);

  bool Filled() const { return filled_; }
  const TDataMatrix& Buffer() const { return buffer_; }

 private:
  TDataMatrix buffer_;
  bool filled_ = false;
};

// Insert and delete as many columns (rows) as the block is wide (high), from its left column
// (top row). Return the block the tool leaves selected: the new (remaining) columns over rows 1
// to the last. Deleting every data column leaves a grid of names only (then left is 0).
BlockRect InsertColumns(TDataMatrix& grid, const BlockRect& block);
BlockRect InsertRows(TDataMatrix& grid, const BlockRect& block);
BlockRect DeleteColumns(TDataMatrix& grid, const BlockRect& block);
BlockRect DeleteRows(TDataMatrix& grid, const BlockRect& block);

// A column (row) dragged by its header from one place to another, with its name; the ones
// between close up.
void MoveColumn(TDataMatrix& grid, int from, int to);
void MoveRow(TDataMatrix& grid, int from, int to);

// The series x, x + inc, ... in the 15-digit general form, down each column or along each row.
// x and inc are number texts with '.' (see FirstCommaToPoint).
enum class FillDirection { Column, Row };
void FillSeries(TDataMatrix& grid, const BlockRect& block, std::string_view x,
                std::string_view inc, FillDirection direction);
// The text with its first ',' made '.'.
std::string FirstCommaToPoint(std::string text);

// Every cell of the block that is not blank as its number in exponent form with `digits`
// significant digits (Round) or in the general form with 4 digits (General Fmt).
void RoundBlock(TDataMatrix& grid, const BlockRect& block, int digits);
void GeneralFormatBlock(TDataMatrix& grid, const BlockRect& block);

// A count box's value: n > 0 data rows (columns); every unnamed data row (column) gets its
// number as its name. Cells beyond the count are kept. Returns false for n <= 0 (no change).
bool SetDataRows(TDataMatrix& grid, int n);
bool SetDataCols(TDataMatrix& grid, int n);
// Leaving a count box: the hidden rows (columns) beyond the count that have a name are emptied.
void DiscardHiddenRows(TDataMatrix& grid);
void DiscardHiddenCols(TDataMatrix& grid);

// The caller's cursor on the grid: a value outside 1 .. count - 1 becomes 1.
int ClampCursor(int value, int count);

// Enter in the grid: the next row, or from the last row row 1 of the next column; the last
// cell stays.
struct CellPos {
  int col = 1, row = 1;
  bool operator==(const CellPos&) const = default;
};
CellPos CellAfterEnter(const TDataMatrix& grid, CellPos at);

// Writes the matrix as the data file dataRoot + "Data/PracSoub" for the plot inspector and
// returns its path; throws IoError when it cannot be written.
std::string WritePlotFile(const std::string& dataRoot, const TDataMatrix& grid);

}  // namespace zx
