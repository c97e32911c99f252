#pragma once
// The data menu's work on file names, the data listing and the clipboard grid.
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/DataMatrix.h"
#include "datafiles/Paths.h"
#include "maincore/Launcher.h"
#include "maincore/MainState.h"

namespace zx {

// "Zuba Data (*.dat)|*.dat|Zuba Plot (*.plt)|*.plt|Text (*.csv with ';' as separator)|*.csv|
// Zuba Matrix of similarity (*.sim)|*.sim|All (*.*)|*.*"
extern const char* const kDataFilter;

// Filter 1..4 for ".dat", ".plt", ".csv", ".sim" (any case); 0 when none matches.
int FilterIndexForExtension(std::string_view extension);

enum class DataWriter { Csv, DataFile };
// The writers a file name asks for: ".CSV", ".DAT", ".PLT", ".SIM" searched in this order in
// the upper-cased file name (not its folders); each found adds its writer, the last one wins.
std::vector<DataWriter> WritersByName(std::string_view path, bool withSim = true);
// Runs the writers of WritersByName on path; false when one of them could not write (a name
// that asks for no writer writes nothing and is no failure).
bool WriteByName(const std::string& path, const TDataMatrix& matrix, bool withSim = true);

// The data listing "TempDat.txt" of a matrix (CR LF line ends).
std::string DataListingText(std::string_view fileName, const TDataMatrix& matrix,
                            std::string_view date, std::string_view time);

// The matrix as tab-separated text, rows ended by CR, the first '.' of each value turned into
// ','. The matrix itself is not changed.
std::string ClipboardGridText(const TDataMatrix& matrix);

// Tab-separated text (rows ended by CR LF, CR or LF) as a grid; false when it holds no cell.
// The widest row sets the column count, missing cells are empty. The grid is cleared and sized
// to the text; each cell's first ',' becomes '.'.
bool ParseClipboardGrid(std::string_view text, TDataMatrix& grid);

// The clipboard text as a matrix: the exchange record ("#Zuba#...") as the matrix it carries,
// any other text as a tab-separated table. False, and the grid untouched, when the text holds
// no matrix of at least one value with its names.
bool PasteGrid(std::string_view text, TDataMatrix& grid);

// The data menu's entries.
enum class DataEntry {
  NewData,
  OpenFile,
  OpenFileEdit,  // "Open File && Edit"
  SaveToFile,
  SaveToFileAs,
  DeleteFile,
  Edit,
  Print,
  CopyToClipboard,
  CopyFromClipboard,
};

// What the dialogs proposed or the user chose last.
struct DataDialogState {
  std::string DialogFolder, DialogFileName, DialogExtension;
};

// What the data menu needs besides the dialogs, the clipboard and the main window.
class IDataServices {
 public:
  virtual ~IDataServices() = default;
  // Listora prints a text file.
  virtual void VysTisk(const std::string& helpFile, const std::string& dataRoot,
                       const std::string& fileName) = 0;
  // Today and now as the listing writes them.
  virtual std::string Today() = 0;
  virtual std::string Now() = 0;
};

// The entries that need the data editor stay off while it is missing.
bool DataEntryAvailable(DataEntry entry, const ToolExports& exports);

// Runs one entry of the data menu (inside HideForTool ... ShowAfterTool where it belongs).
void RunDataEntry(DataEntry entry, TMainState& state, DataDialogState& dialogs,
                  const ToolExports& exports, IMainWindowHooks& window, IDataServices& services);

// The save offer after the matrix came back from the spreadsheet program: normalises the cells
// and offers "File Save As" when the matrix was changed there.
void SaveOfferAfterSheet(bool matrixChanged, TMainState& state, DataDialogState& dialogs,
                         IMainWindowHooks& window);

}  // namespace zx
