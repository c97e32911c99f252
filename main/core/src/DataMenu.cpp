/*
 * Runs the data menu: RunDataEntry takes one menu entry and creates, opens, edits, saves, deletes,
 * lists or copies the current matrix. The shared state is the window's grid, state.CurrentFileName
 * and an exchange record on disk, through which the external editor gets the matrix and hands it
 * back. The record must therefore be written before the editor runs, and the grid and the file
 * name are reloaded from it afterwards. A picked path is stored as the current name first and then
 * read or written; which format is used follows from the extensions found in the name.
 */
#include "maincore/DataMenu.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "datafiles/NumberText.h"
#include "datafiles/TextHelpers.h"
#include "platform/BusyCursor.h"
#include "platform/Clipboard.h"
#include "platform/Errors.h"
#include "platform/Messages.h"

namespace zx {

// The order of the pairs counts: FilterIndexForExtension returns positions in this list, starting
// at 1, so a new type has to be added at the same place in both.
const char* const kDataFilter =
    "Zuba Data (*.dat)|*.dat|Zuba Plot (*.plt)|*.plt|Text (*.csv with ';' as separator)|*.csv|"
    "Zuba Matrix of similarity (*.sim)|*.sim|All (*.*)|*.*";

namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char above 127 can have.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Pads only; text that is already wider than the field is kept whole and pushes the rest of its
// line to the right.
std::string RightAligned(std::string_view s, std::size_t width) {
  std::string out;
  if (s.size() < width) out.assign(width - s.size(), ' ');
  out += s;
  return out;
}

std::string Num5(long long k) { return RightAligned(std::to_string(k), 5); }

}  // namespace

// Gives the 1-based position in kDataFilter, whatever the letter case: ".plt" gives 2. An
// extension outside the four known ones, or an empty one, gives 0.
int FilterIndexForExtension(std::string_view extension) {
  const std::string e = Upper(extension);
  const char* known[] = {".DAT", ".PLT", ".CSV", ".SIM"};
  for (int i = 0; i < 4; ++i)
    if (e == known[i]) return i + 1;
  return 0;
}

// Looks for the extensions in the upper-cased file name alone, so a folder called "x.dat" has no
// influence. An empty result means that no writer fits the name; ".sim" counts only with withSim.
std::vector<DataWriter> WritersByName(std::string_view path, bool withSim) {
  const std::string name = Upper(SplitPath(path).name);
  std::vector<DataWriter> writers;
  if (name.find(".CSV") != std::string::npos) writers.push_back(DataWriter::Csv);
  if (name.find(".DAT") != std::string::npos) writers.push_back(DataWriter::DataFile);
  if (name.find(".PLT") != std::string::npos) writers.push_back(DataWriter::DataFile);
  if (withSim && name.find(".SIM") != std::string::npos) writers.push_back(DataWriter::DataFile);
  return writers;
}

// The write call stands before "&& ok", so a later writer still runs after an earlier one has
// failed, and one failure is enough to make the result false.
bool WriteByName(const std::string& path, const TDataMatrix& matrix, bool withSim) {
  bool ok = true;
  for (DataWriter w : WritersByName(path, withSim))
    ok = (w == DataWriter::Csv ? WriteCsvDataFile(path, matrix) : WriteDataFile(path, matrix)) && ok;
  return ok;
}

// Row 0 and column 0 of the matrix hold names, the values start at (1, 1). The listing first sets
// the column names and the row names side by side, then prints the values in blocks of at most
// five columns.
std::string DataListingText(std::string_view fileName, const TDataMatrix& m,
                            std::string_view date, std::string_view time) {
  const std::string eol = "\r\n", stars(77, '*');
  const int cols = m.ColCount(), rows = m.RowCount();
  std::string out = eol + eol;
  out += "Date: " + std::string(date) + " Time: " + std::string(time) + eol;
  out += stars + eol;
  out += std::string(32, ' ') + "DATA LISTING" + eol;
  out += stars + eol + eol;
  out += "File Name:" + std::string(fileName) + eol + eol;
  out += "    Columns                             Rows" + eol;
  // Runs to the longer of the two name lists; the shorter one simply ends earlier.
  for (int k = 1; k <= std::max(cols, rows); ++k) {
    // When the column names have run out, 27 blanks (5 for the number, 2 for the gap, 20 for the
    // name) keep the row names in their place.
    if (k < cols) out += Num5(k) + "  " + PadRight(m.Cell(k, 0), 20);
    else out += std::string(27, ' ');
    if (k < rows) out += std::string(9, ' ') + Num5(k) + "  " + PadRight(m.Cell(0, k), 20);
    out += eol;
  }
  out += eol + stars + eol + "Matrix of data" + eol;
  // Each pass prints one block over all rows. With 12 value columns cols is 13, and the blocks are
  // 1 to 5, 6 to 10 and 11 to 12, the last one cut by cols - 1.
  for (int a = 1; a < cols; a += 5) {
    const int b = std::min(a + 4, cols - 1);
    out += "   ";
    for (int c = a; c <= b; ++c) out += RightAligned(std::to_string(c), 13);
    out += eol + eol;
    for (int r = 1; r < rows; ++r) {
      out += "  " + Num5(r);
      for (int c = a; c <= b; ++c) out += RightAligned(m.Cell(c, r), 13);
      out += eol;
    }
    out += eol;
  }
  out += stars + eol + stars + eol;
  return out;
}

// Cells are parted by tabs and each row ends with a single carriage return, which
// ParseClipboardGrid accepts as a line end.
std::string ClipboardGridText(const TDataMatrix& m) {
  std::string out;
  for (int r = 0; r < m.RowCount(); ++r) {
    for (int c = 0; c < m.ColCount(); ++c) {
      std::string cell = m.Cell(c, r);
      // Only values get the decimal comma, "1.5" becoming "1,5"; the names in row 0 and column 0
      // keep their points.
      if (r >= 1 && c >= 1) {
        const auto p = cell.find('.');
        if (p != std::string::npos) cell[p] = ',';
      }
      out += cell;
      out += c + 1 < m.ColCount() ? '\t' : '\r';
    }
  }
  return out;
}

// Splits the text in one pass: a tab ends a cell, a line end closes both the cell and its row.
// Returns false, with the grid untouched, only when no row was found.
bool ParseClipboardGrid(std::string_view text, TDataMatrix& grid) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  // True while a row has been started but not closed. It lets "a\tb" without a line end still
  // count as a row, while "a\r" gives one row and no empty second one.
  bool open = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\t') {
      row.push_back(std::move(cell));
      // A moved-from string has an unspecified value, so it is cleared before the next cell is
      // collected in it.
      cell.clear();
      open = true;
    } else if (ch == '\r' || ch == '\n') {
      // Carriage return plus line feed is one line end; without the skip, each such pair would add
      // a row with one empty cell.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(std::move(cell));
      cell.clear();
      rows.push_back(std::move(row));
      row.clear();
      open = false;
    } else {
      cell.push_back(ch);
      open = true;
    }
  }
  if (open) {
    row.push_back(std::move(cell));
    rows.push_back(std::move(row));
  }
  if (rows.empty()) return false;
  // Every cell of the text is kept: the widest row sets the column count.
  std::size_t cols = 0;
  for (const auto& r : rows) cols = std::max(cols, r.size());
  // Cleared before resizing because rows shorter than the widest one set only the cells they have.
  grid.ClearCells();
  grid.SetSize(static_cast<int>(cols), static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < cols && c < rows[r].size(); ++c) {
      std::string& v = rows[r][c];
      // Turns the decimal comma back into a point, "1,5" into "1.5". Only the first comma of a
      // cell is changed.
      const auto p = v.find(',');
      if (p != std::string::npos) v[p] = '.';
      grid.SetCell(static_cast<int>(c), static_cast<int>(r), std::move(v));
    }
  return true;
}

// Fills a local matrix first and moves it to the caller at the end, so each false return leaves
// the caller's grid as it was.
bool PasteGrid(std::string_view text, TDataMatrix& grid) {
  // Only the first 255 characters are tested: text that is blank that far is taken as no data.
  if (RemoveBlanks(text.substr(0, 255)).empty()) return false;
  TDataMatrix pasted;
  if (text.substr(0, std::char_traits<char>::length(kExchangeMarker)) == kExchangeMarker) {
    // The record the program itself leaves on the clipboard: the matrix it carries.
    try {
      ParseExchangeClipboardText(text, pasted);
    } catch (const ConversionError&) {
      return false;
    }
  } else if (!ParseClipboardGrid(text, pasted)) {
    return false;
  }
  // A matrix has a name row and column and at least one value.
  if (pasted.ColCount() < 2 || pasted.RowCount() < 2) return false;
  // Reached only with at least 2 columns and 2 rows.
  grid = std::move(pasted);
  return true;
}

namespace {

std::string Caption(const TMainState& state) { return "Zelvix, File: " + state.CurrentFileName; }

// The second flag carries state.PrintEnabled, so having a matrix is not enough to switch that
// entry on.
void EnableMatrixEntries(const TMainState& state, IMainWindowHooks& window) {
  window.SetMatrixEntries(true, state.PrintEnabled);
}
void DisableMatrixEntries(IMainWindowHooks& window) { window.SetMatrixEntries(false, false); }

// The dialog's proposal from the current file: its folder, name and extension.
FileDialogRequest Propose(const std::string& fileName, DataDialogState& d, const char* title) {
  // Fills the dialog state and the request from the same path parts. Callers then overwrite single
  // fields of the request, such as the filter index, and the dialog state keeps the original
  // parts.
  const PathParts p = SplitPath(fileName);
  d.DialogFolder = p.folder;
  d.DialogFileName = p.name;
  d.DialogExtension = p.extension;
  FileDialogRequest r;
  r.title = title;
  r.initialDir = p.folder;
  r.fileName = p.name;
  r.filter = kDataFilter;
  r.filterIndex = FilterIndexForExtension(p.extension);
  r.defaultExt = p.extension;
  return r;
}

// Makes the path current before anything is read or written. DialogExtension is not updated and
// keeps the value set when the dialog was proposed.
void Chosen(const std::string& path, DataDialogState& d, TMainState& state) {
  const PathParts p = SplitPath(path);
  d.DialogFolder = p.folder;
  d.DialogFileName = p.name;
  state.CurrentFileName = path;
}

// Writes by name and says so when nothing could be written.
void SaveByName(const TMainState& state, const TDataMatrix& grid, bool withSim = true) {
  // This test has to come first: with no writers WriteByName has nothing to fail on and would
  // report success.
  if (WritersByName(state.CurrentFileName, withSim).empty()) {
    ShowWarning("Nothing was saved: " + state.CurrentFileName +
                " is not a .dat, .plt, .csv or .sim file");
    return;
  }
  if (!WriteByName(state.CurrentFileName, grid, withSim))
    ShowError("Cannot write file " + state.CurrentFileName);
}

// "Save to File as ...": the proposal without the extension, then the writers of the name.
// False when the user cancelled.
bool SaveAs(TMainState& state, DataDialogState& d, IMainWindowHooks& window) {
  // The result tells whether a path was chosen, not whether the write succeeded. A failed write
  // shows its own message and still returns true, which ends the loop in EditWithSaveOffer.
  FileDialogRequest r = Propose(state.CurrentFileName, d, "File Save As");
  r.fileName = SplitPath(CutExtension(state.CurrentFileName)).name;
  const std::optional<std::string> path = Messages().SaveFileName(r);
  if (path) {
    Chosen(*path, d, state);
    SaveByName(state, window.Grid());
    // Written after Chosen so that the exchange record carries the new file name along with the
    // matrix.
    WriteExchange(state.DataRoot, state.CurrentFileName, window.Grid());
    EnableMatrixEntries(state, window);
  }
  window.SetCaption(Caption(state));
  return path.has_value();
}

// Reads the picked file (CurrentFileName) into the window's grids only when the whole read
// succeeds: a file that cannot be read leaves the matrix, the line grid, the current file name
// and the matrix entries as they were (its error box has been shown).
bool ReadChosenFile(TMainState& state, IMainWindowHooks& window, bool refuseMol,
                    const std::string& previousFile) {
  // Expects the picked path in CurrentFileName already; previousFile is what a failed read puts
  // back.
  const std::string upper = Upper(SplitPath(state.CurrentFileName).name);
  bool ok = false;
  // The line grid is copied because the CSV branch reads only into grid; moving the copy back then
  // leaves the window's line grid unchanged.
  TDataMatrix grid, lines = window.LineGrid();
  try {
    if (refuseMol && upper.find(".MOL") != std::string::npos) {
      ShowError("This is .mol format. You must use modul Visualizations");
    } else if (upper.find(".CSV") != std::string::npos) {
      ok = ReadCsvDataFile(state.CurrentFileName, grid);
    } else {
      int cols = 0, rows = 0;
      ok = ReadDataFile(state.CurrentFileName, cols, rows, grid, lines);
    }
  } catch (...) {
    // The name is restored before the exception goes on, so a throwing read leaves the same state
    // as one that returns false.
    state.CurrentFileName = previousFile;
    throw;
  }
  if (!ok) {
    state.CurrentFileName = previousFile;
    return false;
  }
  window.Grid() = std::move(grid);
  window.LineGrid() = std::move(lines);
  return true;
}

// A blank name or "*.*", which deleting a file leaves behind, holds no folder to start from, so
// the dialog then proposes the "Data" folder under DataRoot.
std::optional<std::string> AskOpen(TMainState& state, DataDialogState& d, const char* title) {
  std::string proposal = state.CurrentFileName;
  const std::string bare = RemoveBlanks(proposal);
  if (bare.empty() || bare == "*.*") proposal = state.DataRoot + "Data/*.dat";
  return Messages().OpenFileName(Propose(proposal, d, title));
}

// The data editor on the exchange record; true when the user changed the data.
bool RunDataEditor(TMainState& state, const ToolExports& exports, IMainWindowHooks& window) {
  // The caller must have written the exchange record before this call. The matrix and the current
  // file name are read back from it even when the user changed nothing.
  ShortString help(state.HelpFileName), root(state.DataRoot), results(state.Folder(kResultsSlot)),
      presentation(state.Folder(kPresentationSlot));
  std::uint8_t changed = 0;
  exports.EditaceDat(help, root, results, presentation, state.CursorRow, state.CursorCol,
                     state.PrintEnabled ? 1 : 0, changed);
  state.CurrentFileName = ReadExchange(state.DataRoot, window.Grid());
  return changed != 0;
}

// The editor on the record, then the save offer whenever the user changed the matrix. The
// offer comes as the editor closes, so cancelling it takes back the close: the editor opens
// again on the edited matrix, and a close without a further change leaves it unsaved (still
// the current matrix). `offer` returns false when the user cancelled.
template <typename Offer>
void EditWithSaveOffer(TMainState& state, const ToolExports& exports, IMainWindowHooks& window,
                       Offer&& offer) {
  // Ends in one of two ways: the editor reports no change, or the offer is accepted.
  while (RunDataEditor(state, exports, window)) {
    if (offer()) return;
    WriteExchange(state.DataRoot, state.CurrentFileName, window.Grid());
  }
}

void NewData(TMainState& state, DataDialogState& d, const ToolExports& exports,
             IMainWindowHooks& window) {
  // A reference to the window's own grid, so the save offer below sees what the editor has handed
  // back and not the empty start matrix.
  TDataMatrix& grid = window.Grid();
  grid.ClearCells();
  // The smallest usable matrix: a name row, a name column and one value, with "1" as the name of
  // the row and of the column.
  grid.SetSize(2, 2);
  state.CursorRow = 1;
  state.CursorCol = 1;
  grid.SetCell(0, 1, "1");
  grid.SetCell(1, 0, "1");
  state.CurrentFileName = "New";
  window.SetCaption(Caption(state));
  WriteExchange(state.DataRoot, state.CurrentFileName, grid);
  EditWithSaveOffer(state, exports, window, [&] {
    FileDialogRequest r = Propose(state.DataRoot + "Data/*.dat", d, "File Save As");
    // Set by hand to the ".dat" filter, the first pair of kDataFilter.
    r.filterIndex = 1;
    const std::optional<std::string> path = Messages().SaveFileName(r);
    if (!path) return false;
    Chosen(*path, d, state);
    SaveByName(state, grid, false);
    WriteExchange(state.DataRoot, state.CurrentFileName, grid);
    return true;
  });
  // The editor's matrix is the current one, saved or not: it stays editable and savable.
  if (grid.Cell(0, 0) == kFamilyWord) EnableMatrixEntries(state, window);
  window.SetCaption(Caption(state));
}

void OpenFileEdit(TMainState& state, DataDialogState& d, const ToolExports& exports,
                  IMainWindowHooks& window) {
  auto path = AskOpen(state, d, "Open File");
  if (!path) return;
  // Saved before Chosen overwrites it, so that ReadChosenFile can put it back if the read fails.
  const std::string previous = state.CurrentFileName;
  Chosen(*path, d, state);
  if (!ReadChosenFile(state, window, false, previous)) return;
  window.Repaint();
  EnableMatrixEntries(state, window);
  // Has to come before EditWithSaveOffer, because the editor works on the record and not on the
  // window's grid.
  WriteExchange(state.DataRoot, state.CurrentFileName, window.Grid());
  window.SetCaption("Kravox, File: " + state.CurrentFileName);
  EditWithSaveOffer(state, exports, window, [&] {
    window.SetCaption("Kravox, File: " + state.CurrentFileName);
    FileDialogRequest r = Propose(state.CurrentFileName, d, "File Save As");
    r.filterIndex = 1;
    r.defaultExt = "*.dat";
    const std::optional<std::string> chosen = Messages().SaveFileName(r);
    if (!chosen) return false;
    Chosen(*chosen, d, state);
    const std::string upper = Upper(SplitPath(state.CurrentFileName).name);
    if (upper.find(".CSV") != std::string::npos) {
      // The adjusted name is stored in the state, so the write, its error message and the caption
      // agree on it.
      state.CurrentFileName = ReplaceExtension(state.CurrentFileName, ".csv");
      if (!WriteCsvDataFile(state.CurrentFileName, window.Grid()))
        ShowError("Cannot write file " + state.CurrentFileName);
    } else if (upper.find(".DAT") != std::string::npos || upper.find(".PLT") != std::string::npos) {
      if (!WriteDataFile(state.CurrentFileName, window.Grid()))
        ShowError("Cannot write file " + state.CurrentFileName);
    }
    return true;
  });
  window.SetCaption("Kravox, File: " + state.CurrentFileName);
}

void CopyFromClipboard(TMainState& state, DataDialogState& d, IMainWindowHooks& window) {
  BusyCursor busy;
  window.HideForTool();
  // A clipboard without text gives an empty string, which PasteGrid rejects, so both cases end in
  // the same message.
  const std::string text = Clipboard().HasText() ? Clipboard().Text() : std::string();
  TDataMatrix pasted;
  if (!PasteGrid(text, pasted)) {
    ShowMessage("No data in Clipboard");
  } else {
    window.Grid() = std::move(pasted);
    d.DialogFolder = SplitPath(state.CurrentFileName).folder;
    d.DialogExtension = ".dat";
    FileDialogRequest r;
    r.title = "File Save As";
    r.initialDir = d.DialogFolder;
    r.defaultExt = ".dat";
    r.filter = "Zuba Data (*.dat)|*.dat";
    if (auto path = Messages().SaveFileName(r)) {
      Chosen(*path, d, state);
      if (!WriteDataFile(state.CurrentFileName, window.Grid()))
        ShowError("Cannot write file " + state.CurrentFileName);
      window.SetCaption(Caption(state));
      EnableMatrixEntries(state, window);
    }
  }
  // The clipboard is emptied whether or not its text could be used.
  Clipboard().Clear();
  window.ShowAfterTool();
}

}  // namespace

// These three entries start the external editor and need its export; the others work without it.
bool DataEntryAvailable(DataEntry entry, const ToolExports& exports) {
  switch (entry) {
    case DataEntry::NewData:
    case DataEntry::OpenFileEdit:
    case DataEntry::Edit: return exports.EditaceDat != nullptr;
    default: return true;
  }
}

// Dispatches one menu entry. The two clipboard entries return early because they handle the window
// themselves: copying out leaves it shown, and CopyFromClipboard hides and shows it on its own.
void RunDataEntry(DataEntry entry, TMainState& state, DataDialogState& d,
                  const ToolExports& exports, IMainWindowHooks& window, IDataServices& services) {
  if (!DataEntryAvailable(entry, exports)) return;
  if (entry == DataEntry::CopyToClipboard) {
    BusyCursor busy;
    Clipboard().Clear();
    Clipboard().SetText(ClipboardGridText(window.Grid()));
    return;
  }
  if (entry == DataEntry::CopyFromClipboard) {
    CopyFromClipboard(state, d, window);
    return;
  }
  // Paired with ShowAfterTool at the end, so the cases below leave by break; a return would keep
  // the window hidden.
  window.HideForTool();
  switch (entry) {
    case DataEntry::NewData: NewData(state, d, exports, window); break;
    case DataEntry::OpenFile:
      if (auto path = AskOpen(state, d, "Open File")) {
        const std::string previous = state.CurrentFileName;
        Chosen(*path, d, state);
        // The true refuses ".mol" names here, while OpenFileEdit passes false.
        if (ReadChosenFile(state, window, true, previous)) {
          window.SetCaption(Caption(state));
          EnableMatrixEntries(state, window);
          WriteExchange(state.DataRoot, state.CurrentFileName, window.Grid());
        }
      }
      break;
    case DataEntry::OpenFileEdit: OpenFileEdit(state, d, exports, window); break;
    case DataEntry::SaveToFile: {
      BusyCursor busy;
      WriteExchange(state.DataRoot, state.CurrentFileName, window.Grid());
      window.SetCaption(Caption(state));
      SaveByName(state, window.Grid());
      break;
    }
    case DataEntry::SaveToFileAs: SaveAs(state, d, window); break;
    case DataEntry::DeleteFile: {
      FileDialogRequest r = Propose(state.DataRoot + "Data/*.*", d, "Delete File");
      if (auto path = Messages().OpenFileName(r)) {
        if (AskYesNo("Delete " + *path + "?", MsgIcon::Question)) {
          DisableMatrixEntries(window);
          std::error_code ec;
          // remove also returns false, without an error code, when the file does not exist, so the
          // message covers that case too.
          if (!std::filesystem::remove(*path, ec)) ShowError("Cannot delete file " + *path);
          // AskOpen treats this name as no current file and falls back to the data folder.
          state.CurrentFileName = "*.*";
          DiscardExchange(state.DataRoot);
          window.SetCaption("Zelvix, File: ");
        }
      }
      break;
    }
    case DataEntry::Edit:
      // The editor needs the current matrix in the record; SaveAs then serves as the offer, and
      // its false on cancel opens the editor again.
      WriteExchange(state.DataRoot, state.CurrentFileName, window.Grid());
      window.SetCaption(Caption(state));
      EditWithSaveOffer(state, exports, window, [&] { return SaveAs(state, d, window); });
      window.SetCaption(Caption(state));
      break;
    case DataEntry::Print:
      if (!state.CurrentFileName.empty()) {
        // The listing goes to a text file first because VysTisk is given a path, not the text.
        const std::string listing = state.DataFolder(state.Folder(kResultsSlot)) + "/TempDat.txt";
        if (!WriteWholeFile(listing, DataListingText(state.CurrentFileName, window.Grid(),
                                                     services.Today(), services.Now())))
          ShowError("Cannot write file " + listing);
        else
          services.VysTisk(state.HelpFileName, state.DataRoot, listing);
      }
      break;
    default: break;
  }
  window.ShowAfterTool();
}

// Needs a name row, a name column and one value; a smaller grid is reported and not offered for
// saving. The caption is refreshed in each case.
void SaveOfferAfterSheet(bool matrixChanged, TMainState& state, DataDialogState& d,
                         IMainWindowHooks& window) {
  TDataMatrix& grid = window.Grid();
  if (grid.RowCount() < 2 || grid.ColCount() < 2) {
    ShowError("NoRows or NoColumns < 2");
  } else if (matrixChanged) {
    // Done before SaveAs so that the saved file and the exchange record both get the normalized
    // cells.
    NormalizeMatrixCells(grid);
    SaveAs(state, d, window);
  }
  window.SetCaption(Caption(state));
}

}  // namespace zx
