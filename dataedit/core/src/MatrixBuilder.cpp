/*
 * Assembles a target matrix from parts of source matrices and saves it for the main program.
 * SetMode chooses what is built, Input takes the names that fix the target's shape, and Load reads
 * a source whose items the list clicks move into the target. A click also takes the item out of
 * Source, so list position k stands for source item k + 1. While building, TargetItemCount is the
 * index of the last filled target line. Save keeps a copy in saved_ for HandBack and sets
 * startNew_, so the next click or load starts again from base_.
 */
#include "dataedit/MatrixBuilder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "dataedit/ColumnOperations.h"
#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "datafiles/Paths.h"
#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"

namespace zx {

namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string CaptionFor(const std::string& file) {
  return std::string(kBuilderCaption) + ", File: " + file;
}

void CopyColumn(const TDataMatrix& from, int fc, TDataMatrix& to, int tc, int rows) {
  for (int r = 0; r < rows; ++r) to.SetCell(tc, r, from.Cell(fc, r));
}
void CopyRowCells(const TDataMatrix& from, int fr, TDataMatrix& to, int tr, int cols) {
  for (int c = 0; c < cols; ++c) to.SetCell(c, tr, from.Cell(c, fr));
}
}  // namespace

// The height is a share of the width: 800 gives 550, 1024 gives 717. A roomHeight of zero or less
// means no upper limit.
ClientSize BuilderClientSize(int screenWidth, int roomHeight) {
  const double share = screenWidth == 800 ? 0.6875 : 0.7;
  int height = static_cast<int>(std::lround(screenWidth * share));
  if (roomHeight > 0) height = std::min(height, roomHeight);
  return {screenWidth, height};
}

// Stacks the columns tagged "C" into one column and repeats the "D" columns beside each block.
// With T1 and T2 tagged "C", Age tagged "D" and rows a and b, the result has rows T1_a, T1_b,
// T2_a, T2_b and columns NewCol and Age. The tags are read from the last row, which does not reach
// the result.
void ReconstructTarget(TDataMatrix& target) {
  const int tagRow = target.RowCount() - 1;
  const int dataRows = std::max(tagRow - 1, 0);
  std::vector<int> duplicated;
  for (int j = 1; j < target.ColCount(); ++j)
    if (target.Cell(j, tagRow) == "D") duplicated.push_back(j);
  TDataMatrix scratch(target.ColCount(), 1);
  int s = 0;
  for (;;) {
    int j = 1;
    while (j < target.ColCount() && target.Cell(j, tagRow) != "C") ++j;
    if (j >= target.ColCount() || tagRow < 1) break;
    // Clearing the tag marks the column as done; the next search starts at column 1 again and
    // would otherwise find the same one for ever.
    target.SetCell(j, tagRow, {});
    scratch.SetRowCount(scratch.RowCount() + dataRows);
    const std::string name = target.Cell(j, 0).substr(0, 9);
    for (int r = 1; r < tagRow; ++r) {
      // s runs on across the stacked columns, so each block of rows lands below the one before.
      ++s;
      scratch.SetCell(0, s, name + "_" + target.Cell(0, r).substr(0, 9));
      scratch.SetCell(1, s, target.Cell(j, r));
      scratch.SetCell(1, 0, "NewCol");
      for (std::size_t i = 0; i < duplicated.size(); ++i)
        scratch.SetCell(2 + static_cast<int>(i), s, target.Cell(duplicated[i], r));
    }
  }
  for (std::size_t i = 0; i < duplicated.size(); ++i)
    scratch.SetCell(2 + static_cast<int>(i), 0, target.Cell(duplicated[i], 0));
  scratch.SetColCount(2 + static_cast<int>(duplicated.size()));
  target = std::move(scratch);
}

void WriteTargetDataFile(const std::string& path, const TDataMatrix& target) {
  if (!WriteDataFile(path, target)) throw IoError("Cannot create file " + path);
}

TMatrixBuilder::TMatrixBuilder(std::string dataRoot, std::string helpFile)
    : DataRoot(std::move(dataRoot)), HelpFileName(std::move(helpFile)) {
  ResetTarget();
}

// base_ has to follow Target here, or the first click after a save could bring back the names of
// an earlier input.
void TMatrixBuilder::ResetTarget() {
  Target.ClearCells();
  Target.SetSize(1, 1);
  base_ = Target;
  startNew_ = false;
}

void TMatrixBuilder::FormActivate() {
  MatrixBuilt = 0;
  SetMode(BuildMode::Columns);
  LastFileName.clear();
  ResetTarget();
  SourceItemsLeft = TargetItemCount = 0;
}

// Changing the mode throws away the lists and the target, because its names and shape belong to
// the old mode. Loading stays disabled until Input has read a matrix.
void TMatrixBuilder::SetMode(BuildMode mode) {
  Mode = mode;
  InputEnabled = true;
  InputName.clear();
  SourceName.clear();
  const bool rows = mode == BuildMode::Rows;
  TargetGroupCaption = rows ? " Target Columns from File " : " Target Rows from File ";
  Prompt = rows ? " Select method of building of matrix and Input columns from file "
                : " Select method of building of matrix and Input rows from file ";
  LoadEnabled = SaveEnabled = false;
  SourceList.clear();
  TargetList.clear();
  SourceSelected = -1;
  LastFileName.clear();
  ResetTarget();
  SourceItemsLeft = TargetItemCount = 0;
}

bool TMatrixBuilder::ReadSource(const std::string& file) {
  // The reader by the file's own name, never by a folder's.
  if (Upper(SplitPath(file).name).find(".CSV") != std::string::npos)
    return ReadCsvDataFile(file, Source, IoErrors::Raise);
  int cols = 0, rows = 0;
  TDataMatrix lines;
  return ReadDataFile(file, cols, rows, Source, lines, IoErrors::Raise);
}

FileDialogRequest TMatrixBuilder::OpenRequest(const std::string& startName) const {
  FileDialogRequest request;
  request.title = "File Open";
  request.initialDir = DataRoot + "Data/";
  request.fileName = startName;
  request.filter = kBuilderOpenFilter;
  request.filterIndex = 1;
  return request;
}

// Runs failed() both when the reader returns false and when it throws, and passes the exception on
// afterwards. LastFileName is set before reading, so it names the file even if reading fails.
bool TMatrixBuilder::ReadSourceOr(const std::string& file, const std::function<void()>& failed) {
  LastFileName = file;
  try {
    if (ReadSource(file)) return true;
  } catch (...) {
    failed();
    throw;
  }
  failed();
  return false;
}

// Reads a matrix for its names alone: column names in Rows mode, row names otherwise. The old
// target and lists are dropped before the dialog opens, so cancelling also leaves the builder
// empty.
void TMatrixBuilder::Input() {
  LastFileName.clear();
  ResetTarget();
  SourceItemsLeft = TargetItemCount = 0;
  SourceName.clear();
  SourceList.clear();
  TargetList.clear();
  SourceSelected = -1;
  Prompt = " Input Source matrix ";
  const std::optional<std::string> file = Messages().OpenFileName(OpenRequest({}));
  auto failed = [this] {
    LoadEnabled = SaveEnabled = false;
    InputName.clear();
  };
  if (!file) return failed();  // nothing was read: nothing to load into
  if (!ReadSourceOr(*file, failed)) return;
  Caption = CaptionFor(LastFileName);
  LoadEnabled = true;
  InputName = SplitPath(*file).name;
  if (Mode == BuildMode::Rows) {
    Target.SetColCount(Source.ColCount());
    for (int c = 1; c < Source.ColCount(); ++c) Target.SetCell(c, 0, Source.Cell(c, 0));
  } else {
    // Reconstruction needs one row more, below the data, for the "C" and "D" tags.
    Target.SetRowCount(Source.RowCount() + (Mode == BuildMode::Reconstruction ? 1 : 0));
    for (int r = 1; r < Source.RowCount(); ++r) Target.SetCell(0, r, Source.Cell(0, r));
  }
  // This names-only state is what the target goes back to after a save.
  base_ = Target;
}

void TMatrixBuilder::FillSourceList() {
  SourceList.clear();
  if (Mode == BuildMode::Rows) {
    for (int r = 1; r < Source.RowCount(); ++r) SourceList.push_back(Source.Cell(0, r));
  } else {
    for (int c = 1; c < Source.ColCount(); ++c) SourceList.push_back(Source.Cell(c, 0));
  }
}

// Rebuilds the list from the matrix itself. In Reconstruction the prefix comes from the tag row
// and has to match the one ListBox1Click puts on a new entry.
void TMatrixBuilder::FillTargetList() {
  TargetList.clear();
  if (Mode == BuildMode::Rows) {
    for (int r = 1; r < Target.RowCount(); ++r) TargetList.push_back(Target.Cell(0, r));
    return;
  }
  const int tagRow = Target.RowCount() - 1;
  for (int c = 1; c < Target.ColCount(); ++c) {
    const std::string& name = Target.Cell(c, 0);
    const std::string& tag = Mode == BuildMode::Reconstruction ? Target.Cell(c, tagRow) : name;
    TargetList.push_back(tag == "D" ? "Dupl " + name : tag == "C" ? "Copy " + name : name);
  }
}

// Has to run before the target is compared or changed: after a save Target still holds the saved
// matrix, and new items would be added to that.
void TMatrixBuilder::StartNewTargetAfterSave() {
  if (!startNew_) return;
  Target = base_;
  startNew_ = false;
}

void TMatrixBuilder::Load() {
  Prompt = " Build Target matrix by click or Input new Source matrix or Save Target matrix ";
  const std::optional<std::string> file = Messages().OpenFileName(OpenRequest(LastFileName));
  if (!file) return;
  auto failed = [this] {
    SourceName.clear();
    SourceList.clear();
    SourceSelected = -1;
  };
  if (!ReadSourceOr(*file, failed)) return;
  // Comes before the size checks, since a saved reconstruction has a different number of rows from
  // the target being built.
  StartNewTargetAfterSave();
  Caption = CaptionFor(LastFileName);
  SourceName = SplitPath(*file).name;
  SourceList.clear();
  SourceSelected = -1;
  switch (Mode) {
    case BuildMode::Columns:
      // A refused source leaves SourceList empty, so ListBox1Click finds no item to take from it.
      if (Source.RowCount() != Target.RowCount()) return ShowError(kRowsDiffer);
      SourceItemsLeft = Source.ColCount() - 1;
      break;
    case BuildMode::Rows:
      if (Source.ColCount() != Target.ColCount()) return ShowError(kColumnsDiffer);
      SourceItemsLeft = Source.RowCount() - 1;
      break;
    case BuildMode::Reconstruction:
      if (Target.RowCount() != Source.RowCount() + 1) return ShowError(kRowsDiffer);
      SourceItemsLeft = Source.ColCount() - 1;
      if (Switch == ReconstructionSwitch::ExpandLevel) {
        // Levels give plain columns: the tag row goes.
        for (int c = 0; c < Target.ColCount(); ++c) Target.SetCell(c, Target.RowCount() - 1, {});
        Target.SetRowCount(Target.RowCount() - 1);
        // base_ loses the row too, so that a target started after a save has the same shape as
        // this one.
        base_.SetRowCount(Target.RowCount());
      }
      break;
  }
  FillSourceList();
}

// The caller has already raised TargetItemCount, so it is the index of the new column. The copy
// covers the name and the source's rows; the tag, if given, goes into the row below them.
void TMatrixBuilder::AddTargetColumn(int sourceCol, const char* tag) {
  const int col = TargetItemCount;
  Target.SetColCount(col + 1);
  CopyColumn(Source, sourceCol, Target, col, Source.RowCount());
  if (tag) Target.SetCell(col, TagRow(), tag);
}

void TMatrixBuilder::AddTargetRow(int sourceRow) {
  const int row = TargetItemCount;
  Target.SetRowCount(row + 1);
  CopyRowCells(Source, sourceRow, Target, row, Source.ColCount());
}

// Later columns move down by one, so the list is filled again to keep its positions in step with
// Source.
void TMatrixBuilder::RemoveSourceColumn(int col) {
  RemoveMatrixColumn(Source, col);
  --SourceItemsLeft;
  FillSourceList();
}

void TMatrixBuilder::RemoveSourceRow(int row) {
  RemoveMatrixRow(Source, row);
  --SourceItemsLeft;
  FillSourceList();
}

// Turns a column of integer levels into one 0/1 column per level. Levels 1, 3, blank, 2 in column
// Dose give "E1 Dose", "E2 Dose" and "E3 Dose"; the row with 3 reads 0, 0, 1 and the blank row
// stays empty in all three. A level between lowest and highest that no row has still gets its
// column, filled with zeros.
void TMatrixBuilder::ExpandLevels(int sourceCol) {
  const int rows = Source.RowCount();
  std::vector<std::optional<int>> level(static_cast<std::size_t>(std::max(rows, 1)));
  bool refused = false;
  for (int r = 1; r < rows; ++r) {
    const std::string& cell = Source.Cell(sourceCol, r);
    // One such cell refuses the whole column, but the scan goes on and reports each of them.
    // Nothing has been added to the target yet.
    if (cell.find_first_of(".,eE") != std::string::npos) {
      ShowError(kLevelNotInteger);
      refused = true;
    } else if (!StripBlanks(cell).empty()) {
      level[static_cast<std::size_t>(r)] = TextToInt(cell);
    }
  }
  if (refused) return;
  std::optional<int> lowest, highest;
  for (const std::optional<int>& l : level) {
    if (!l) continue;
    lowest = std::min(lowest.value_or(*l), *l);
    highest = std::max(highest.value_or(*l), *l);
  }
  if (!lowest) return;
  // Computed in long long because the distance between two int levels can exceed an int, as from
  // -2000000000 to 2000000000.
  const long long count = static_cast<long long>(*highest) - *lowest + 1;
  if (!MatrixCountsAcceptable(Target.ColCount() + count, Target.RowCount())) {
    ShowError("Levels from " + std::to_string(*lowest) + " to " + std::to_string(*highest) +
              " give too many columns");
    return;
  }
  const std::string& name = Source.Cell(sourceCol, 0);
  for (int l = *lowest; l <= *highest; ++l) {
    std::string column(1, 'E');
    column.append(std::to_string(l)).append(1, ' ').append(name);
    TargetList.push_back(column);
    ++TargetItemCount;
    SaveEnabled = true;
    const int col = TargetItemCount;
    Target.SetColCount(col + 1);
    Target.SetCell(col, 0, column);
    for (int r = 1; r < rows; ++r) {
      const std::optional<int>& v = level[static_cast<std::size_t>(r)];
      Target.SetCell(col, r, !v ? std::string() : *v == l ? "1" : "0");
    }
  }
}

void TMatrixBuilder::ListBox1Click(int k) {
  if (k < 0 || k >= static_cast<int>(SourceList.size())) return;
  StartNewTargetAfterSave();
  const int item = k + 1;
  if (Mode == BuildMode::Rows) {
    TargetList.push_back(Source.Cell(0, item));
    ++TargetItemCount;
    SaveEnabled = true;
    // The row is copied before it is removed; after the removal the same number would mean the
    // next row.
    AddTargetRow(item);
    RemoveSourceRow(item);
    SourceSelected = -1;
    return;
  }
  const std::string name = Source.Cell(item, 0);
  if (Mode == BuildMode::Reconstruction && Switch == ReconstructionSwitch::ExpandLevel) {
    // ExpandLevels counts its own columns, as one source column may give several or none, so this
    // branch leaves before the increment below.
    ExpandLevels(item);
    RemoveSourceColumn(item);
    SourceSelected = -1;
    return;
  }
  ++TargetItemCount;
  SaveEnabled = true;
  if (Mode == BuildMode::Columns) {
    TargetList.push_back(name);
    AddTargetColumn(item, nullptr);
    RemoveSourceColumn(item);
    // Keeps the selection at the same position, now the next column, so repeated clicks walk
    // through the list. Taking the last of three (k = 2) selects 1; taking the sole item gives -1,
    // no selection.
    SourceSelected = std::min(k, static_cast<int>(SourceList.size()) - 1);
  } else {
    const bool copy = Switch == ReconstructionSwitch::Copy;
    TargetList.push_back((copy ? "Copy " : "Dupl ") + name);
    AddTargetColumn(item, copy ? "C" : "D");
    RemoveSourceColumn(item);
    SourceSelected = -1;
  }
}

// Moves the whole source at once. Reconstruction is left out because there each column is taken
// with the choice of the switch.
void TMatrixBuilder::ListBox1DblClick() {
  if (Mode == BuildMode::Reconstruction) return;
  StartNewTargetAfterSave();
  const bool rows = Mode == BuildMode::Rows;
  const int items = rows ? Source.RowCount() - 1 : Source.ColCount() - 1;
  // Source is not changed inside the loop, so i stays valid throughout; it is emptied afterwards
  // in one go.
  for (int i = 1; i <= items; ++i) {
    ++TargetItemCount;
    SaveEnabled = true;
    if (rows) {
      TargetList.push_back(Source.Cell(0, i));
      AddTargetRow(i);
    } else {
      TargetList.push_back(Source.Cell(i, 0));
      AddTargetColumn(i, nullptr);
    }
  }
  // The source keeps its names only.
  if (rows) {
    for (int r = 1; r <= items; ++r)
      for (int c = 0; c < Source.ColCount(); ++c) Source.SetCell(c, r, {});
    Source.SetRowCount(std::min(Source.RowCount(), 1));
  } else {
    for (int c = 1; c <= items; ++c)
      for (int r = 0; r < Source.RowCount(); ++r) Source.SetCell(c, r, {});
    Source.SetColCount(std::min(Source.ColCount(), 1));
  }
  SourceItemsLeft = 0;
  SourceList.clear();
  SourceSelected = -1;
}

// Gives an item back to the source, at the end of its list and not at its old place. Expanded
// levels are refused, since they are derived columns that no source matrix held.
void TMatrixBuilder::ListBox2Click(int k) {
  if (k < 0 || k >= static_cast<int>(TargetList.size())) return;
  if (Mode == BuildMode::Reconstruction && Switch == ReconstructionSwitch::ExpandLevel) return;
  const int item = k + 1;
  if (Mode == BuildMode::Rows) {
    SourceList.push_back(Target.Cell(0, item));
    ++SourceItemsLeft;
    const int row = Source.RowCount();
    Source.SetRowCount(row + 1);
    CopyRowCells(Target, item, Source, row, Source.ColCount());
    --TargetItemCount;
    RemoveMatrixRow(Target, item);
  } else {
    SourceList.push_back(Target.Cell(item, 0));
    ++SourceItemsLeft;
    const int col = Source.ColCount();
    Source.SetColCount(col + 1);
    // Source.RowCount() rows are copied, which leaves the tag behind in Reconstruction, where the
    // target has one row more.
    CopyColumn(Target, item, Source, col, Source.RowCount());
    --TargetItemCount;
    RemoveMatrixColumn(Target, item);
  }
  // An empty target is no matrix to save.
  if (TargetItemCount == 0) SaveEnabled = false;
  FillTargetList();
}

void TMatrixBuilder::Save() {
  FileDialogRequest request;
  request.title = "File Save As";
  request.initialDir = DataRoot + "Data/";
  request.fileName = SavePath;
  request.filter = "Zuba (*.dat)|*.dat";
  const std::optional<std::string> file = Messages().SaveFileName(request);
  if (!file) return;
  // Works on a copy, so if a write throws, the target and its list are still there for another
  // try.
  TDataMatrix out = Target;
  if (Mode == BuildMode::Reconstruction && Switch != ReconstructionSwitch::ExpandLevel)
    ReconstructTarget(out);
  out.SetCell(0, 0, kFamilyWord);
  // The data file first: a save that fails leaves no record for the main program.
  WriteTargetDataFile(*file, out);
  if (!WriteExchange(DataRoot, *file, out)) throw IoError("Cannot create file " + *file);
  SavePath = *file;
  MatrixBuilt = 1;
  Target = out;
  // Kept apart from Target, which the next click or load replaces with base_; HandBack still needs
  // the saved matrix then. The move must follow the assignment to Target.
  saved_ = std::move(out);
  Caption = CaptionFor(SavePath);
  LastFileName = SavePath;
  // With the list empty, ListBox2Click cannot take items out of the saved matrix.
  TargetList.clear();
  TargetItemCount = 0;
  // Saving the emptied target would hand it back in place of the matrix just saved.
  SaveEnabled = false;
  startNew_ = true;
}

// Writes the exchange record again from the last saved matrix. Returns false if nothing was saved
// since FormActivate or if the write fails; unlike Save it does not turn that failure into an
// exception.
bool TMatrixBuilder::HandBack() const {
  if (!MatrixBuilt) return false;
  return WriteExchange(DataRoot, SavePath, saved_);
}

}  // namespace zx
