#pragma once
// The operation list of the data editor's N-Mode: copies, inserts and removals of rows and
// columns, constants, sums, products, functions of a column, sorts and the transposition. The
// user picks an item, types a name or a constant and presses Enter, and clicks row or column
// headers. The operations change the matrix (counts included) themselves; the window shows the
// state they leave (prompt, input box, list item, current cell) after each event.
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/DataMatrix.h"

namespace zx {

// The items of the list, in order.
enum OperationItem : int {
  kDateEdit = 0,
  kRowCopy,
  kRowInsert,
  kRowRemove,
  kColumnCopy,
  kColumnInsert,
  kColumnRemove,
  kConstAdd,
  kConstMultiple,
  kColumnSum,
  kColumnProduct,
  kAbsX,
  kInverseX,
  kSquareX,
  kSqrtX,
  kExpX,
  kLnX,
  kTenPowerX,
  kLogX,
  kAscSort,
  kDescSort,
  kTransposition,
  kOperationCount
};
extern const char* const kOperationList[kOperationCount];

inline constexpr const char* kPromptIdle = " Select operation from table by click ";
inline constexpr const char* kPromptEditation = " Editation ";
inline constexpr const char* kPromptRowName = " Set name of new row and press Enter ";
inline constexpr const char* kPromptColumnName = " Set name of new column and press Enter ";
inline constexpr const char* kPromptSelectRow = " Select row by click ";
inline constexpr const char* kPromptSelectColumn = " Select column by click ";
inline constexpr const char* kPromptClickRow = " Select row and click ";
inline constexpr const char* kPromptClickColumn = " Select column and click ";
inline constexpr const char* kPromptConstant = " Set constat and press Enter ";
inline constexpr const char* kPromptSecondColumn = " Choise second column by click ";
inline constexpr const char* kAnyXIsZero = "Error: Any x is zero";
inline constexpr const char* kEmptyCellInColumn = "Error: Empty cell (cells) in column";
inline constexpr const char* kFunctionError = " ERROR ";

enum class SortDirection { Ascending, Descending };

// All data rows (with their names) reordered by the numbers of `column`; descending is the
// exact reverse of ascending. Every key is converted before a row moves (ConversionError).
void SortRowsByColumn(TDataMatrix& grid, int column, SortDirection direction);
// The rows below `row` (columns right of `col`) move up (left) with their names; the one that
// leaves the counts is emptied, so a raised count shows it empty.
void RemoveMatrixRow(TDataMatrix& grid, int row);
void RemoveMatrixColumn(TDataMatrix& grid, int col);
// Rows become columns and columns rows, names included; the corner stays.
void TransposeMatrix(TDataMatrix& grid);

// Which control has the focus after an event.
enum class OperationFocus { List, Grid, Input };

class TColumnOperations {
 public:
  explicit TColumnOperations(TDataMatrix& grid) : grid_(grid) {}

  // 0 free editing; 1 a name is expected; 2 a header click; 3 a constant; 4 a second column.
  std::int32_t OperationState = 0;
  std::int32_t FirstColumn = 0;
  std::uint8_t HeaderClickArmed = 0;
  std::uint8_t ResettingOperation = 0;

  // What the window shows.
  int ListItem = kDateEdit;
  std::string Prompt = " Select operation ";
  bool InputVisible = false;
  std::string InputText;
  OperationFocus Focus = OperationFocus::Grid;
  int CurrentCol = 1, CurrentRow = 1;  // the window's current cell, in and out
  bool DataChanged = false;

  // A pick in the list (a pending operation is cancelled first).
  void ListBox1Click(int item);
  // Enter in the input box with its text.
  void Edit1KeyUp(std::string_view text);
  // A left-button release on the grid at (col, row): row 0 is the column-name row, column 0 the
  // row-name column; other cells are no header. Returns whether the click reached the
  // pending operation.
  bool StringGrid1MouseUp(int col, int row);

 private:
  void Finish();  // item 0 again, the list idle
  void HeaderOperation(int col, int row);
  void SecondColumn(int m);
  void ConstantOperation(std::string_view constant);
  void FunctionOfColumn(int n);
  void ShowInput();
  void SetRows(int dataRows);
  void SetCols(int dataCols);
  int LastCol() const { return grid_.ColCount() - 1; }

  TDataMatrix& grid_;
  std::string typed_;  // the name typed for the pending operation
};

}  // namespace zx
