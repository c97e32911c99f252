/*
 * Keeps the drive vector, a list that gives each matrix column a one-letter role, and moves it
 * between the line grid, the editor grid, ".riv" files and a printed listing. In both grids row 0
 * is a header, column 0 holds the names and column 1 the roles. RunDriveVectorEntry carries out
 * the menu entries on the window's line grid and state.DriveVectorFileName, and the outcome of
 * each read or write decides which entries are enabled next.
 */
#include "maincore/DriveVector.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "datafiles/DataFile.h"
#include "datafiles/Paths.h"
#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"

namespace zx {

namespace {

constexpr const char* kEol = "\r\n";
// Names are cut at 40 characters and filled up to 20, so a written name is 20 to 40 characters
// long.
constexpr std::size_t kNameWidth = 40;
constexpr std::size_t kNamePadding = 20;

std::string Num5(long long k) {
  std::string s = std::to_string(k);
  if (s.size() < 5) s.insert(0, 5 - s.size(), ' ');
  return s;
}

// Takes exactly one character out of kWritableRoles; an empty role or one of two letters fails.
bool Writable(const std::string& role) {
  return role.size() == 1 && kWritableRoles.find(role[0]) != std::string_view::npos;
}

}  // namespace

// The text is the file name, the number of rows and one line per row: role, blank, name. Role "x"
// with name "abc" gives "x abc" and 17 blanks. badRoles is reset here and counts the rows whose
// role is not writable.
std::string DriveVectorText(const std::string& fileName, const TDataMatrix& grid, int& badRoles) {
  badRoles = 0;
  // Row 0 is the header and is not counted; max keeps a grid without rows at 0 instead of -1.
  const int n = std::max(grid.RowCount() - 1, 0);
  std::string out = fileName + kEol + std::to_string(n) + kEol;
  for (int r = 1; r <= n; ++r) {
    const std::string& role = grid.Cell(1, r);
    if (!Writable(role)) ++badRoles;
    std::string name = grid.Cell(0, r).substr(0, kNameWidth);
    if (name.size() < kNamePadding) name.resize(kNamePadding, ' ');
    // A bad role still gets its line, a blank standing for an empty one, so the number of lines
    // agrees with the count above.
    out += (role.empty() ? std::string(" ") : role.substr(0, 1)) + " " + name + kEol;
  }
  return out;
}

DriveVectorWrite WriteDriveVectorFile(const std::string& fileName, const TDataMatrix& grid) {
  int bad = 0;
  const std::string text = DriveVectorText(fileName, grid, bad);
  // One message box appears for each bad role, and the file is written all the same; BadRole tells
  // the caller that it exists but has faulty roles.
  for (int i = 0; i < bad; ++i)
    Messages().Show(MsgIcon::Error, "Error of character in drive vector !", MsgButtons::Yes, {});
  if (!WriteWholeFile(fileName, text)) {
    ShowError("Cannot write file " + fileName);
    return DriveVectorWrite::CannotWrite;
  }
  return bad ? DriveVectorWrite::BadRole : DriveVectorWrite::Ok;
}

bool WriteDriveVector(const std::string& fileName, const TDataMatrix& grid) {
  return WriteDriveVectorFile(fileName, grid) == DriveVectorWrite::Ok;
}

std::string DriveVectorListingText(std::string_view fileName, const TDataMatrix& grid,
                                   std::string_view date, std::string_view time) {
  const std::string ruler(78, '*'), eol = kEol;
  std::string out = eol + eol;
  out += "Date: " + std::string(date) + " Time: " + std::string(time) + eol + eol;
  out += ruler + eol + std::string(35, ' ') + "DRIVE VECTOR" + eol + ruler + eol + eol;
  out += "FileName: " + std::string(fileName) + eol + eol;
  // The sections are printed in this order, and the last one collects the rows marked '-'.
  static const std::pair<const char*, char> kSections[] = {
      {"Columns  y", 'y'}, {"Columns  x", 'x'}, {"Columns  p", 'p'}, {"Columns  w", 'w'},
      {"Columns  m", 'm'}, {"Columns  l", 'l'}, {"Columns  o", 'o'}, {"Columns  b", 'b'},
      {"Columns  c", 'c'}, {"Columns Without", '-'}};
  for (const auto& [header, role] : kSections) {
    out += std::string(header) + eol + eol;
    int count = 0;
    for (int r = 1; r < grid.RowCount(); ++r) {
      // Blanks are ignored, so " x" is listed under x.
      if (RemoveBlanks(grid.Cell(1, r)) != std::string(1, role)) continue;
      out += Num5(r);
      // Breaks the line after each 15th number; the test after the loop closes a started line. 17
      // rows give lines of 15 and 2, 30 rows get no extra break, and an empty section gets one
      // blank line.
      if (++count % 15 == 0) out += eol;
    }
    if (count == 0 || count % 15 != 0) out += eol;
    out += eol;
  }
  return out + ruler + eol + ruler + eol;
}

std::string DriveVectorRowName(int row) { return Num5(row); }

std::string DriveVectorColumnName(int column, std::string_view matrixColumnName) {
  return Num5(column) + std::string(5, ' ') + std::string(matrixColumnName);
}

// Cuts the name at its first dot, so "run.v2.dat" becomes "run.riv" in the "Ridvec" subfolder. A
// name without a dot is kept whole, since substr accepts npos as a length.
std::string ProposedDriveVectorFile(std::string_view driveVectorFileName) {
  const PathParts p = SplitPath(driveVectorFileName);
  return p.folder + "Ridvec/" + p.name.substr(0, p.name.find('.')) + ".riv";
}

void LoadEditorGrid(const TDataMatrix& lineGrid, TDataMatrix& editor) {
  editor.ClearCells();
  editor.SetSize(2, 2);
  editor.SetCell(0, 0, "  No    Name of Column");
  editor.SetCell(1, 0, "@");
  // An empty first role is taken as "no vector yet": the editor then gets a single row that
  // carries only its number.
  if (lineGrid.Cell(1, 1).empty()) {
    editor.SetCell(0, 1, DriveVectorRowName(1));
    return;
  }
  const int rows = std::max(lineGrid.RowCount(), 2);
  editor.SetSize(2, rows);
  for (int r = 1; r < rows; ++r) {
    const std::string& name = lineGrid.Cell(0, r);
    // A blank name is replaced by the row number, so each row can be told apart in the editor.
    editor.SetCell(0, r, RemoveBlanks(name).empty() ? DriveVectorRowName(r) : name);
    editor.SetCell(1, r, lineGrid.Cell(1, r));
  }
}

// Gives one editor row per value column with an empty role. A matrix with ColCount 4 gives rows 1
// to 3; max leaves one row even for a matrix without values. The header row is not written here.
void EditorGridForMatrix(const TDataMatrix& matrix, TDataMatrix& editor) {
  const int rows = std::max(matrix.ColCount(), 2);
  editor.SetSize(2, rows);
  for (int r = 1; r < rows; ++r) {
    editor.SetCell(0, r, DriveVectorColumnName(r, matrix.Cell(r, 0)));
    editor.SetCell(1, r, "");
  }
}

// Copies all rows even when roles are missing and returns false if one is empty; whether a letter
// is allowed is tested only on writing. The two grids must be different objects, as lineGrid is
// cleared first.
bool StoreEditorGrid(const TDataMatrix& editor, TDataMatrix& lineGrid) {
  lineGrid.ClearCells();
  lineGrid.SetSize(2, editor.RowCount());
  lineGrid.SetCell(0, 0, kFamilyWord);
  bool complete = true;
  for (int r = 1; r < editor.RowCount(); ++r) {
    lineGrid.SetCell(0, r, editor.Cell(0, r));
    lineGrid.SetCell(1, r, editor.Cell(1, r));
    complete = complete && !editor.Cell(1, r).empty();
  }
  return complete;
}

namespace {

FileDialogRequest VectorDialog(const char* title, const std::string& folder,
                               const std::string& fileName) {
  FileDialogRequest r;
  r.title = title;
  r.initialDir = folder;
  r.fileName = fileName;
  r.filter = kDriveVectorFilter;
  r.defaultExt = "*.riv";
  return r;
}

// Updates only the dialog state; callers set DriveVectorFileName themselves.
void Chosen(const std::string& path, DataDialogState& d) {
  const PathParts p = SplitPath(path);
  d.DialogFolder = p.folder;
  d.DialogFileName = p.name;
}

// Switching off covers all three entries, but printing is switched on only if PrintEnabled allows
// it.
void SetSaveEntries(bool on, const TMainState& state, IDriveVectorWindow& v) {
  v.EnableDriveVectorEntry(DriveVectorEntry::SaveToFile, on);
  v.EnableDriveVectorEntry(DriveVectorEntry::SaveToFileAs, on);
  if (!on || state.PrintEnabled) v.EnableDriveVectorEntry(DriveVectorEntry::Print, on);
}

// Saving to DriveVectorFileName: a written vector enables saving and printing; "Edit" comes on
// unless the file could not be written at all.
void Save(const TMainState& state, const TDataMatrix& grid, IDriveVectorWindow& v) {
  const DriveVectorWrite result = WriteDriveVectorFile(state.DriveVectorFileName, grid);
  if (result == DriveVectorWrite::CannotWrite) return;
  // A vector with bad roles leaves the save entries as they were and enables only editing, so that
  // the roles can be corrected.
  if (result == DriveVectorWrite::Ok) SetSaveEntries(true, state, v);
  v.EnableDriveVectorEntry(DriveVectorEntry::Edit, true);
}

// The save dialog with the proposed name in its "Ridvec" folder.
void SaveProposed(const char* title, TMainState& state, DataDialogState& d,
                  IMainWindowHooks& window, IDriveVectorWindow& v) {
  state.DriveVectorFileName = ProposedDriveVectorFile(state.DriveVectorFileName);
  const PathParts p = SplitPath(state.DriveVectorFileName);
  std::error_code ec;
  // Creates the folder the dialog is to open in. The error code keeps a failure from throwing, and
  // the dialog comes up regardless.
  if (!p.folder.empty()) std::filesystem::create_directories(p.folder, ec);
  if (auto path = Messages().SaveFileName(VectorDialog(title, p.folder, p.name))) {
    Chosen(*path, d);
    state.DriveVectorFileName = *path;
    Save(state, window.LineGrid(), v);
  }
}

}  // namespace

void RunDriveVectorEntry(DriveVectorEntry entry, TMainState& state, DataDialogState& d,
                         IMainWindowHooks& window, IDriveVectorWindow& v,
                         IDataServices& services) {
  window.HideForTool();
  RunGuarded([&] {
    TDataMatrix& grid = window.LineGrid();
    switch (entry) {
      case DriveVectorEntry::New:
        // An empty cell (1, 1) is what LoadEditorGrid takes as the sign of a new vector.
        grid.SetCell(1, 1, "");
        v.EditDriveVector();
        // Read after EditDriveVector has run. An incomplete vector is reported, and a complete one
        // is offered for saving only if a file name exists to derive the proposal from.
        if (!state.DriveVectorComplete) ShowError("Error in drive vector");
        else if (!RemoveBlanks(state.DriveVectorFileName).empty())
          SaveProposed("New Drive Vector Save As", state, d, window, v);
        break;
      case DriveVectorEntry::FromFile: {
        auto path = Messages().OpenFileName(
            VectorDialog("Drive Vector Open", state.DataFolder(""), state.DriveVectorFileName));
        if (!path) break;
        Chosen(*path, d);
        grid.ClearCells();
        grid.SetSize(2, 2);
        state.DriveVectorFileName = *path;
        const bool ok = ReadDriveVector(*path, grid);
        window.SetCaption("Zelvix, File: " + state.DriveVectorFileName);
        v.EnableDriveVectorEntry(DriveVectorEntry::Edit, true);
        // Saving and printing depend on a good read, while editing is enabled in both cases.
        SetSaveEntries(ok, state, v);
        if (!ok) ShowError("Error in reading of " + SplitPath(*path).name);
        break;
      }
      case DriveVectorEntry::SaveToFile:
        if (!state.DriveVectorFileName.empty()) Save(state, grid, v);
        break;
      case DriveVectorEntry::SaveToFileAs: {
        const PathParts p = SplitPath(state.DriveVectorFileName);
        if (auto path =
                Messages().SaveFileName(VectorDialog("Drive Vector Save As", p.folder, p.name))) {
          Chosen(*path, d);
          state.DriveVectorFileName = *path;
          Save(state, grid, v);
        }
        break;
      }
      case DriveVectorEntry::DeleteFile: {
        auto path = Messages().OpenFileName(
            VectorDialog("Drive Vector Delete", state.DataFolder(""), state.DriveVectorFileName));
        if (!path || !AskYesNo("Delete " + *path + "?", MsgIcon::Question)) break;
        std::error_code ec;
        if (!std::filesystem::remove(*path, ec)) ShowError("Cannot delete file " + *path);
        SetSaveEntries(false, state, v);
        v.EnableDriveVectorEntry(DriveVectorEntry::Edit, false);
        // With an empty name the save and print entries do nothing.
        state.DriveVectorFileName.clear();
        break;
      }
      case DriveVectorEntry::Edit:
        // The save dialog comes only if the editor call returned true and the vector is complete.
        if (v.EditDriveVector() && state.DriveVectorComplete)
          SaveProposed("Drive Vector Save As", state, d, window, v);
        break;
      case DriveVectorEntry::Print: {
        if (state.DriveVectorFileName.empty()) break;
        // The listing is written to disk first, because VysTisk takes the path of a file.
        const std::string listing = state.DataFolder(kDriveVectorListingName);
        if (!WriteWholeFile(listing, DriveVectorListingText(state.DriveVectorFileName, grid,
                                                            services.Today(), services.Now())))
          ShowError("Cannot write file " + listing);
        else
          services.VysTisk(state.HelpFileName, state.DataRoot, listing);
        break;
      }
    }
  });
  window.ShowAfterTool();
}

}  // namespace zx
