#pragma once
// The matrix builder "Building of Matrixs": a new matrix, the target, made of the columns or rows
// of data files, the sources. By columns the target's row names come from a file and columns of
// sources with as many rows are added; by rows the same with rows; by reconstruction columns
// of one source are marked duplicated ("D") or copied ("C") and the target becomes, when saved,
// a long matrix with all copied columns stacked in one column "NewCol", or a column of integer
// levels becomes one 0/1 column per level. The builder runs its dialogs itself; the window
// shows the state it leaves.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/DataMatrix.h"
#include "platform/Messages.h"

namespace zx {

enum class BuildMode { Columns, Rows, Reconstruction };
enum class ReconstructionSwitch { Duplicate, Copy, ExpandLevel };

inline constexpr const char* kBuilderCaption = "Building of Matrixs";
inline constexpr const char* kRowsDiffer = "Numer of rows in both matrix is not identical";
inline constexpr const char* kColumnsDiffer = "Numer of columns in both matrix is not identical";
inline constexpr const char* kLevelNotInteger = "Level is not Integer format";
inline constexpr const char* kBuilderOpenFilter =
    "Zuba Data (*.dat)|*.dat|Zuba Plot (*.plt)|*.plt|Text (*.csv with ';' as separator)|*.csv|"
    "Zuba Matrix of similarity (*.sim)|*.sim|All (*.*)|*.*";

// The window's client size on a screen this wide: the whole width, and 0.6875 of it on an
// 800-pixel screen, 0.7 of it on any other; never higher than `roomHeight` when that is above 0
// (the screen's height less the window frame), so the window fits a wide, low screen.
struct ClientSize {
  int width = 0, height = 0;
};
ClientSize BuilderClientSize(int screenWidth, int roomHeight = 0);

// The reconstruction of a target whose last row is the tag row ("D" or "C" per column): one
// block of rows per "C" column, named column (9) + "_" + row name (9), its values in the
// column "NewCol", every "D" column repeated in each block.
void ReconstructTarget(TDataMatrix& target);
// The target as a data file; throws IoError when it cannot be written.
void WriteTargetDataFile(const std::string& path, const TDataMatrix& target);

class TMatrixBuilder {
 public:
  TMatrixBuilder(std::string dataRoot, std::string helpFile);

  std::string DataRoot, HelpFileName, LastFileName, SavePath;
  std::int32_t SourceItemsLeft = 0, TargetItemCount = 0;
  std::uint8_t MatrixBuilt = 0;
  TDataMatrix Source, Target;  // the target's last row is the tag row in reconstruction

  BuildMode Mode = BuildMode::Columns;
  ReconstructionSwitch Switch = ReconstructionSwitch::Duplicate;

  // What the window shows.
  std::vector<std::string> SourceList, TargetList;  // ListBox1, ListBox2
  int SourceSelected = -1;
  std::string Caption = kBuilderCaption, Prompt, InputName, SourceName, TargetGroupCaption;
  bool InputEnabled = true, LoadEnabled = false, SaveEnabled = false;

  void FormActivate();
  void SetMode(BuildMode mode);  // the three mode buttons
  void Input();                  // BitBtn3Click: the file that gives the target its names
  void Load();                   // BitBtn2Click: a source
  void ListBox1Click(int k);     // a source item to the target
  void ListBox1DblClick();       // every source item to the target
  void ListBox2Click(int k);     // a target item back to the source
  void Save();                   // BitBtn4Click
  // The matrix last saved (corner "Zuba"), handed back when the window closes.
  const TDataMatrix& Saved() const { return saved_; }
  // Writes the saved matrix as the exchange record under SavePath when one was saved; false
  // when there was none.
  bool HandBack() const;

 private:
  void ResetTarget();
  bool ReadSource(const std::string& file);
  FileDialogRequest OpenRequest(const std::string& startName) const;
  // Reads the chosen file into the source; `failed` runs when the read fails or raises.
  bool ReadSourceOr(const std::string& file, const std::function<void()>& failed);
  void FillSourceList();
  void FillTargetList();
  void StartNewTargetAfterSave();
  int TagRow() const { return Source.RowCount(); }
  void AddTargetColumn(int sourceCol, const char* tag);
  void ExpandLevels(int sourceCol);
  void RemoveSourceColumn(int col);  // also refills the source list
  void RemoveSourceRow(int row);
  void AddTargetRow(int sourceRow);

  TDataMatrix base_;   // the target as Input (and Load) left it: names only
  TDataMatrix saved_;  // the matrix last saved
  bool startNew_ = false;
};

}  // namespace zx
