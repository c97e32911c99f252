#pragma once
// Drive vectors: the role of every column of a data matrix (wavelength, volume, pH, metal,
// ligand, left out) for the stability-constant tool, kept in ".riv" files. In memory a drive
// vector is a two-column grid: row r (1..n) holds the name of matrix column r in column 0 and
// its role character in column 1; row 0 is a header.
#include <string>
#include <string_view>

#include "datafiles/DataMatrix.h"
#include "datafiles/DriveVector.h"
#include "maincore/DataMenu.h"
#include "maincore/Launcher.h"
#include "maincore/MainState.h"

namespace zx {

inline constexpr const char* kDriveVectorFilter = "Zuba Drive vector (*.riv)|*.riv";
inline constexpr const char* kDriveVectorListingName = "TempRiv.txt";
// The roles the editor offers and the writer accepts.
inline constexpr std::string_view kWritableRoles = "wmlvh-";

// The reader (ReadDriveVector, ReadDriveVectorText, kReadableRoles) is datafiles/DriveVector.h.

enum class DriveVectorWrite { Ok, BadRole, CannotWrite };
// The ".riv" text of the grid: the file name, the count, then per row the role (a blank when
// there is none), a blank and the name cut to 40 and padded to 20 characters. badRoles counts
// the rows whose role is not one of kWritableRoles.
std::string DriveVectorText(const std::string& fileName, const TDataMatrix& grid, int& badRoles);
// Writes the grid to fileName: one "Error of character in drive vector !" box per bad role (the
// file is written all the same), "Cannot write file <name>" when it cannot be written.
DriveVectorWrite WriteDriveVectorFile(const std::string& fileName, const TDataMatrix& grid);
bool WriteDriveVector(const std::string& fileName, const TDataMatrix& grid);

// The listing "TempRiv.txt" of the grid's roles (CR LF line ends).
std::string DriveVectorListingText(std::string_view fileName, const TDataMatrix& grid,
                                   std::string_view date, std::string_view time);

// Names the editor makes: the column number right-aligned in 5 characters, five blanks and the
// matrix column's name; a row without a name gets the number alone.
std::string DriveVectorColumnName(int column, std::string_view matrixColumnName);
std::string DriveVectorRowName(int row);

// The proposal of "New" and "Edit": the folder of the current vector file + "Ridvec/", its
// name up to the first '.' + ".riv".
std::string ProposedDriveVectorFile(std::string_view driveVectorFileName);

// The editor's grid: reset to its header and one row, then the main window's vector when its
// first role is set (a row without a name gets its number).
void LoadEditorGrid(const TDataMatrix& lineGrid, TDataMatrix& editorGrid);
// The editor's grid for the columns of a data matrix: one row per data column, no roles.
void EditorGridForMatrix(const TDataMatrix& matrix, TDataMatrix& editorGrid);
// The editor's rows into the main window's grid; true when every row has a role.
bool StoreEditorGrid(const TDataMatrix& editorGrid, TDataMatrix& lineGrid);

enum class DriveVectorEntry { New, FromFile, SaveToFile, SaveToFileAs, DeleteFile, Edit, Print };

// The main window's side of the DriVec menu.
class IDriveVectorWindow {
 public:
  virtual ~IDriveVectorWindow() = default;
  virtual void EnableDriveVectorEntry(DriveVectorEntry entry, bool enabled) = 0;
  // Shows the editor modally; on closing it has stored its rows into the line grid and set
  // DriveVectorComplete. True when the user changed the vector.
  virtual bool EditDriveVector() = 0;
};

// Runs one entry of the DriVec menu inside HideForTool ... ShowAfterTool.
// The dialogs keep DialogFolder and DialogFileName; the current data file name stays.
void RunDriveVectorEntry(DriveVectorEntry entry, TMainState& state, DataDialogState& dialogs,
                         IMainWindowHooks& window, IDriveVectorWindow& vectors,
                         IDataServices& services);

}  // namespace zx
