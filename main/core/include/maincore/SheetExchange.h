#pragma once
// The matrix on a spreadsheet: column letters, the 20-column blocks in which it travels, and the
// state of one editing session.
#include <string>
#include <vector>

#include "datafiles/DataMatrix.h"

namespace zx {

// Column n (1-based) as letters: 1 "A", 26 "Z", 27 "AA", 702 "ZZ", 703 "AAA"; n <= 0 gives "A".
std::string ColumnLetters(int n);
// The 1-based column of letters ("A" 1, "AA" 27); 0 for a text that holds no letters.
int ColumnNumber(const std::string& letters);

// One block: matrix columns first..last (name column included), rows 0..rows-1, and its range
// on the sheet ("A1:T12").
struct SheetBlock {
  int first = 0, last = 0;
  std::string range;
};
std::vector<SheetBlock> MatrixBlocks(int colCount, int rowCount);

// The largest sheet the session exchanges (columns and rows of current spreadsheet programs).
inline constexpr int kSheetMaxColumns = 16384;
inline constexpr int kSheetMaxRows = 1048576;

// Writes the matrix block by block into the sheet (sheet cell (c, r) is column c + 1, row r + 1).
void ExportMatrixToSheet(const TDataMatrix& matrix, TDataMatrix& sheet);

// The current region of the sheet from A1: columns up to the first empty column and rows up to
// the first empty row.
struct SheetRegion {
  int columns = 0, rows = 0;
};
SheetRegion CurrentRegion(const TDataMatrix& sheet);

// Reads the sheet back: the matrix takes the region's counts; when both are above 2 the cells
// are copied block by block and empty row and column names become their numbers.
void ReadMatrixFromSheet(const TDataMatrix& sheet, TDataMatrix& matrix);

// The state of the editing session that the main window keeps.
struct SheetSessionState {
  bool connected = false;      // a spreadsheet program was started and is still attached
  bool workbookOpen = false;   // a workbook was filled by export or opened by import
  bool matrixChanged = false;  // the workbook changed (always after an import)
  bool left = false;           // the program was left: the save offer is due
  int workbookCounter = 0;
};

}  // namespace zx
