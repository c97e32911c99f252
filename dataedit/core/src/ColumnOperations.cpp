/*
 * Runs the list of row and column operations on a data matrix whose row 0 and column 0 hold names.
 * A choice in ListBox1Click starts an operation, and OperationState then says what is awaited: 1 a
 * name, 2 a header click, 3 a constant, 4 a second column, 0 nothing. Edit1KeyUp and
 * StringGrid1MouseUp feed typed text and clicks into that state, and HeaderOperation does the work
 * or moves on to state 3 or 4. Finish brings back the idle state. The free functions sort, shrink
 * and transpose a matrix without touching this state.
 */
#include "dataedit/ColumnOperations.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "dataedit/BlockTools.h"
#include "datafiles/NumberText.h"
#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Messages.h"
#include "viewerkit/Perception.h"

namespace zx {

// The position in this list is the item number that ListBox1Click receives and the range tests
// below compare, so the order has to stay in step with the constants: 7 is Const Add, 11 is
// Abs(x), 21 is Transposition.
const char* const kOperationList[kOperationCount] = {
    "Date Edit",     "Row Copy",   "Row Insert",     "Row Remove", "Column Copy",
    "Column Insert", "Column Remove", "Const Add",   "Const Multiple", "Column Sum",
    "Column Product", "Abs(x)",   "1/x",            "x^2",        "Sqrt(x)",
    "exp(x)",        "ln(x)",      "10^x",           "log(x)",     "AscSort",
    "DescSort",      "Transposition"};

namespace {

bool IsRowItem(int item) { return item >= kRowCopy && item <= kRowRemove; }
bool IsFunctionItem(int item) { return item >= kAbsX && item <= kLogX; }
// The items a header operation (or a wrong click) ends; 7 to 10 go on waiting.
bool EndsAtHeader(int item) {
  return (item >= kRowCopy && item <= kColumnRemove) || (item >= kAbsX && item <= kDescSort);
}

// The function of items 11 to 18; nothing when its guard fails.
std::optional<double> ColumnFunction(int item, double x) {
  switch (item) {
    case kAbsX: return std::fabs(x);
    case kInverseX: return 1.0 / x;  // the zero guard is the caller's
    case kSquareX: return x * x;
    case kSqrtX: return x > 0 ? std::optional(std::sqrt(x)) : std::nullopt;
    // The bound is strict: x = 30 gives no result, while 29.9 does. It keeps exp(x) between about
    // 1e-13 and 1e13.
    case kExpX: return std::fabs(x) < 30 ? std::optional(std::exp(x)) : std::nullopt;
    case kLnX: return x > 0 ? std::optional(std::log(x)) : std::nullopt;
    case kTenPowerX: return std::fabs(x) < 30 ? std::optional(std::pow(10.0, x)) : std::nullopt;
    case kLogX: return x > 0 ? std::optional(std::log10(x)) : std::nullopt;
    default: return std::nullopt;
  }
}

// Row `to` := row `from` for every column, name included.
void CopyRow(TDataMatrix& g, int from, int to) {
  for (int c = 0; c < g.ColCount(); ++c) g.SetCell(c, to, g.Cell(c, from));
}
void CopyCol(TDataMatrix& g, int from, int to) {
  for (int r = 0; r < g.RowCount(); ++r) g.SetCell(to, r, g.Cell(from, r));
}

}  // namespace

// Sorts the numeric values of the column together with their row numbers, then carries the order
// over to the grid by swapping whole rows. Row 0 holds the names and stays put, so fewer than
// three rows leave nothing to sort.
void SortRowsByColumn(TDataMatrix& grid, int column, SortDirection direction) {
  const int rows = grid.RowCount();
  if (rows < 3) return;
  std::vector<double> key(static_cast<std::size_t>(rows));
  std::vector<int> index(static_cast<std::size_t>(rows));
  for (int r = 1; r < rows; ++r) {
    key[static_cast<std::size_t>(r)] = TextToFloat(grid.Cell(column, r));
    index[static_cast<std::size_t>(r)] = r;
  }
  kit::SortKeysWithIndex(key, index, 1, rows - 1);
  // Row r takes the row that was at from(r); the rows are exchanged whole, each once.
  auto from = [&](int r) {
    // For descending order rows - r reads the ascending index backwards: with 4 rows, r = 1, 2, 3
    // reads entries 3, 2, 1.
    return index[static_cast<std::size_t>(direction == SortDirection::Ascending ? r : rows - r)];
  };
  // at[p] is the original row now standing at p, and where[] is its inverse. Both are needed
  // because earlier swaps move rows that later steps still look for by their original number.
  std::vector<int> at(static_cast<std::size_t>(rows)), where(static_cast<std::size_t>(rows));
  for (int r = 1; r < rows; ++r) at[static_cast<std::size_t>(r)] = where[static_cast<std::size_t>(r)] = r;
  for (int r = 1; r < rows; ++r) {
    // Keys 3, 1, 2 in rows 1 to 3 give the index 2, 3, 1. Step 1 swaps rows 1 and 2, which puts
    // original row 1 at 2; step 2 swaps rows 2 and 3; step 3 finds original row 1 already at 3.
    const int k = from(r), i = where[static_cast<std::size_t>(k)];
    if (i == r) continue;
    grid.SwapRows(r, i);
    const int moved = at[static_cast<std::size_t>(r)];
    at[static_cast<std::size_t>(i)] = moved;
    where[static_cast<std::size_t>(moved)] = i;
    at[static_cast<std::size_t>(r)] = k;
    where[static_cast<std::size_t>(k)] = r;
  }
}

void RemoveMatrixRow(TDataMatrix& grid, int row) {
  const int last = grid.RowCount() - 1;
  for (int r = row; r < last; ++r) CopyRow(grid, r + 1, r);
  // The last row is emptied before the count drops, so its old text cannot come back if the matrix
  // grows again, whatever it keeps beyond its count.
  for (int c = 0; c < grid.ColCount(); ++c) grid.SetCell(c, last, {});
  grid.SetRowCount(last);
}

void RemoveMatrixColumn(TDataMatrix& grid, int col) {
  const int last = grid.ColCount() - 1;
  for (int c = col; c < last; ++c) CopyCol(grid, c + 1, c);
  for (int r = 0; r < grid.RowCount(); ++r) grid.SetCell(last, r, {});
  grid.SetColCount(last);
}

// Works in place by swapping cell (c, r) with (r, c). With 2 columns and 3 rows, row 2 reaches (2,
// 0) and (2, 1), outside the old width, so the size is exchanged at the end, when the cells have
// moved.
void TransposeMatrix(TDataMatrix& grid) {
  const int cols = grid.ColCount(), rows = grid.RowCount();
  auto swapCells = [&](int c, int r) {
    if (c == r) return;
    // CellRef may grow the rows: no reference is kept across a second call.
    std::string a = std::move(grid.CellRef(c, r));
    std::string b = std::move(grid.CellRef(r, c));
    grid.CellRef(c, r) = std::move(b);
    grid.CellRef(r, c) = std::move(a);
  };
  // Each cell of the longer side swaps with its mirror once; the long side runs outside, so
  // that each of its lines is visited once.
  if (rows > cols) {
    for (int c = 0; c < cols; ++c) grid.CellRef(rows - 1, c);  // the new long rows at once
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c <= std::min(r, cols - 1); ++c) swapCells(c, r);
  } else {
    for (int c = 0; c < cols; ++c)
      for (int r = 0; r <= std::min(c, rows - 1); ++r) swapCells(c, r);
  }
  grid.SetSize(rows, cols);
}

// dataRows leaves out the name row, hence the + 1.
void TColumnOperations::SetRows(int dataRows) {
  grid_.SetRowCount(dataRows + 1);
  SetDataRows(grid_, dataRows);  // names unnamed rows by their number
  DataChanged = true;
}

void TColumnOperations::SetCols(int dataCols) {
  grid_.SetColCount(dataCols + 1);
  SetDataCols(grid_, dataCols);
  DataChanged = true;
}

void TColumnOperations::ShowInput() {
  InputVisible = true;
  InputText.clear();
  Focus = OperationFocus::Input;
}

// Goes back to plain editing and shows the current cell in the input text. Callers set the focus
// themselves afterwards.
void TColumnOperations::Finish() {
  ListItem = kDateEdit;
  OperationState = 0;
  InputText = grid_.Cell(CurrentCol, CurrentRow);
  Prompt = kPromptIdle;
}

void TColumnOperations::ListBox1Click(int item) {
  HeaderClickArmed = 0;
  if (OperationState != 0) {
    // While this flag is set Edit1KeyUp returns at once, so clearing the input here cannot be
    // taken for an entered name or constant.
    ResettingOperation = 1;
    OperationState = 0;
    if (InputVisible) {
      InputText.clear();
      InputVisible = false;
      Focus = OperationFocus::List;
    }
    Prompt = kPromptIdle;
    ResettingOperation = 0;
  }
  // Tested after the reset above, so a click on no item still cancels a pending operation.
  if (item < 0 || item >= kOperationCount) return;
  ListItem = item;
  switch (item) {
    case kDateEdit:
      OperationState = 0;
      InputVisible = false;
      Prompt = kPromptEditation;
      Focus = OperationFocus::Grid;
      break;
    case kRowCopy:
    case kRowInsert:
      OperationState = 1;
      ShowInput();
      Prompt = kPromptRowName;
      break;
    case kRowRemove:
      HeaderClickArmed = 1;
      OperationState = 2;
      Prompt = kPromptClickRow;
      Focus = OperationFocus::Grid;
      break;
    case kColumnRemove:
    case kAscSort:
    case kDescSort:
      HeaderClickArmed = 1;
      OperationState = 2;
      Prompt = kPromptClickColumn;
      Focus = OperationFocus::Grid;
      break;
    case kTransposition:
      DataChanged = true;
      TransposeMatrix(grid_);
      ListItem = kDateEdit;
      Prompt = kPromptIdle;
      Focus = OperationFocus::List;
      break;
    default:  // 4, 5, 7 to 18
      OperationState = 1;
      ShowInput();
      Prompt = kPromptColumnName;
      break;
  }
}

void TColumnOperations::Edit1KeyUp(std::string_view entered) {
  if (ResettingOperation) return;
  // At most 255 characters are taken. The comma rule covers names as well as constants: "2,5"
  // becomes "2.5".
  const std::string text = FirstCommaToPoint(std::string(entered.substr(0, 255)));
  InputVisible = false;
  Focus = OperationFocus::Grid;
  // Items 7 to 18 write their results into a column of their own, which is made as soon as its
  // name is known and before the source column is clicked. ColCount() includes the name column, so
  // passing it as the number of data columns adds one.
  if (ListItem > kColumnRemove && OperationState == 1) {
    // The new last column that receives the results; it starts empty.
    SetCols(grid_.ColCount());
    const int last = LastCol();
    for (int r = 1; r < grid_.RowCount(); ++r) grid_.SetCell(last, r, {});
    grid_.SetCell(last, 0, text);
  }
  switch (OperationState) {
    case 0:
      InputVisible = false;
      Focus = OperationFocus::Grid;
      break;
    case 1:
      typed_ = text;
      OperationState = 2;
      Prompt = IsRowItem(ListItem) ? kPromptSelectRow : kPromptSelectColumn;
      break;
    case 3:
      ConstantOperation(text);
      Finish();
      Focus = OperationFocus::List;
      break;
    default:
      break;
  }
  // From here on a click on a column header counts; ListBox1Click disarms it again.
  HeaderClickArmed = 1;
}

// Writes x + k or x * k into the last column, which Edit1KeyUp appended for this operation. An
// empty source cell gives an empty result, not one computed from zero.
void TColumnOperations::ConstantOperation(std::string_view constant) {
  DataChanged = true;
  const int last = LastCol();
  for (int r = 1; r < grid_.RowCount(); ++r) {
    grid_.SetCell(last, r, {});
    const std::string& cell = grid_.Cell(FirstColumn, r);
    if (cell.empty()) continue;
    const double x = TextToFloat(cell), k = TextToFloat(constant);
    grid_.SetCell(last, r, FormatCellNumber(ListItem == kConstAdd ? x + k : x * k));
  }
}

// Returns false for a click that is no header click, true once it was handled here. A row name
// passes at any time, a column name just while HeaderClickArmed is set.
bool TColumnOperations::StringGrid1MouseUp(int col, int row) {
  Focus = OperationFocus::Grid;
  if (row == 0 && col >= 1) CurrentCol = col;
  else if (col == 0 && row >= 1) CurrentRow = row;
  if (!(col == 0 || (row == 0 && HeaderClickArmed))) return false;
  switch (OperationState) {
    case 0:
      InputVisible = false;
      break;
    case 2:
      HeaderOperation(col, row);
      // Items 7 to 10 must not finish here: HeaderOperation has just moved them to state 3 or 4,
      // and Finish would set that back to 0.
      if (EndsAtHeader(ListItem)) Finish();
      break;
    case 4:
      if (row == 0 && col >= 1) SecondColumn(col);
      break;
    default:
      break;
  }
  return true;
}

void TColumnOperations::HeaderOperation(int col, int row) {
  const int item = ListItem;
  if (IsRowItem(item) ? !(col == 0 && row >= 1) : !(row == 0 && col >= 1)) return;  // wrong click
  const int n = IsRowItem(item) ? row : col;
  const int lastRow = grid_.RowCount() - 1, lastCol = LastCol();
  switch (item) {
    case kRowCopy:
    case kRowInsert:
      SetRows(lastRow + 1);
      // Runs from the bottom up so that no row is overwritten before it is copied. For rows A, B,
      // C and n = 2 this gives A, B, B, C: a copy renames the second B, an insert blanks the
      // first, so the new row stands before B.
      for (int r = lastRow + 1; r > n; --r) CopyRow(grid_, r - 1, r);
      if (item == kRowCopy) {
        grid_.SetCell(0, n + 1, typed_);
      } else {
        grid_.SetCell(0, n, typed_);
        for (int c = 1; c < grid_.ColCount(); ++c) grid_.SetCell(c, n, {});
      }
      break;
    case kRowRemove:
      RemoveMatrixRow(grid_, n);
      // RemoveMatrixRow has already lowered the count to this size; the call names unnamed rows
      // and sets DataChanged.
      SetRows(lastRow - 1);
      break;
    case kColumnCopy:
    case kColumnInsert:
      SetCols(lastCol + 1);
      for (int c = lastCol + 1; c > n; --c) CopyCol(grid_, c - 1, c);
      if (item == kColumnCopy) {
        grid_.SetCell(n + 1, 0, typed_);
      } else {
        grid_.SetCell(n, 0, typed_);
        for (int r = 1; r < grid_.RowCount(); ++r) grid_.SetCell(n, r, {});
      }
      break;
    case kColumnRemove:
      RemoveMatrixColumn(grid_, n);
      SetCols(lastCol - 1);
      break;
    case kConstAdd:
    case kConstMultiple:
      FirstColumn = n;
      OperationState = 3;
      ShowInput();
      Prompt = kPromptConstant;
      break;
    case kColumnSum:
    case kColumnProduct:
      FirstColumn = n;
      OperationState = 4;
      Prompt = kPromptSecondColumn;
      Focus = OperationFocus::Grid;
      break;
    case kAscSort:
    case kDescSort:
      // The whole column is checked before anything moves, so a refused sort leaves the grid as it
      // was.
      for (int r = 1; r < grid_.RowCount(); ++r) {
        if (StripBlanks(grid_.Cell(n, r)).empty()) {
          ShowError(kEmptyCellInColumn);
          return;
        }
      }
      DataChanged = true;
      SortRowsByColumn(grid_, n,
                       item == kAscSort ? SortDirection::Ascending : SortDirection::Descending);
      break;
    default:
      if (IsFunctionItem(item)) FunctionOfColumn(n);
      break;
  }
}

void TColumnOperations::FunctionOfColumn(int n) {
  DataChanged = true;
  const int last = LastCol();
  for (int r = 1; r < grid_.RowCount(); ++r) {
    grid_.SetCell(last, r, {});
    const std::string& cell = grid_.Cell(n, r);
    if (cell.empty()) continue;
    const double x = TextToFloat(cell);
    // A value this near zero raises a message and leaves the result empty, while a failed guard in
    // ColumnFunction writes the error text into the cell. Either way the remaining rows are still
    // worked out.
    if (ListItem == kInverseX && std::fabs(x) < 1e-20) {
      ShowError(kAnyXIsZero);
      continue;
    }
    const std::optional<double> y = ColumnFunction(ListItem, x);
    grid_.SetCell(last, r, y ? FormatCellNumber(*y) : std::string(kFunctionError));
  }
}

void TColumnOperations::SecondColumn(int m) {
  CurrentCol = m;
  DataChanged = true;
  const int last = LastCol();
  for (int r = 1; r < grid_.RowCount(); ++r) {
    const std::string &a = grid_.Cell(FirstColumn, r), &b = grid_.Cell(m, r);
    // Nothing needs clearing here: the result column was created empty, so a row with a missing
    // operand stays empty.
    if (a.empty() || b.empty()) continue;
    const double x = TextToFloat(a), y = TextToFloat(b);
    grid_.SetCell(last, r, FormatCellNumber(ListItem == kColumnSum ? x + y : x * y));
  }
  Finish();
  Focus = OperationFocus::List;
}

}  // namespace zx
