#pragma once
// The data editor "Data Manager": the matrix in a grid with two modes. N-Mode edits cells,
// moves rows and columns by their headers and drags single cells; E-Mode selects blocks for the
// block tools. The matrix comes and goes as the exchange record.
#include <QDialog>
#include <QFont>
#include <QString>

#include <cstdint>
#include <string>

#include "dataedit/BlockTools.h"
#include "dataedit/ColumnOperations.h"
#include "datafiles/DataMatrix.h"
#include "platform/ShortString.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableView;
class QGroupBox;
class QToolButton;

namespace zx {

class MatrixModel;

// The plot window's entry as the editor calls it (the Ploty convention of the tool table).
using EditorPlotFn = void (*)(ShortString& result, ShortString& helpFile, ShortString& dataRoot,
                              ShortString& file, ShortString& results, ShortString& presentation,
                              std::int32_t& row, std::int32_t& col, std::uint8_t fromMenu,
                              std::uint8_t print);

struct TNoDatEditArgs {
  std::string helpFile, dataRoot, resultsName, presentationName;
  std::int32_t row = 1, col = 1;
  std::uint8_t print = 0;
  EditorPlotFn plot = nullptr;  // null: "Plots" stays disabled
  int screenHeight = 0;         // the height the grid is sized for; 0: the primary screen's
};

class TNoDatEdit : public QDialog {
  Q_OBJECT
 public:
  explicit TNoDatEdit(const TNoDatEditArgs& args, QWidget* parent = nullptr);
  ~TNoDatEdit() override;

  // The window is laid out for a screen this high and scaled by the screen height over it.
  static constexpr int kDesignHeight = 600;
  double Scale() const { return scale_; }

  // Window state.
  std::string HelpFileName, DataRoot, ResultsName, PresentationName, MatrixName;
  std::uint8_t PrintEnabled = 0;
  std::int32_t GridRow = 1, GridCol = 1;
  std::uint8_t DataChanged = 0;
  std::uint8_t InNMode = 1;
  std::int32_t ReturnRow = 1, ReturnCol = 1;
  std::uint8_t SwallowCornerClick = 1;
  std::uint8_t RefocusNameBox = 0;
  BlockRect Block;
  int MouseCol = -1, MouseRow = -1;
  int DragSourceCol = 0, DragSourceRow = 0;
  std::uint8_t RecordDragSource = 1;
  std::uint8_t KeepInsertButtons = 0;

  TDataMatrix& Grid() { return grid_; }
  // The current cell (column, row) of the matrix; 0 when there is none.
  int CurrentRow() const;
  int CurrentCol() const;
  void SetCurrent(int col, int row);
  // Selects the block and makes its top-left cell current.
  void SelectBlock(const BlockRect& b);
  BlockRect SelectedBlock() const;

  void FitGridToScreen();
  // Switches N-Mode and E-Mode, as a double click on the corner cell does.
  void ToggleMode();
  // A press on a column (row) header, section counted from 0.
  void HeaderClicked(Qt::Orientation orientation, int section);

  // The controls, named as the window has always named them.
  QTableView* StringGrid1 = nullptr;
  QLabel* Corner = nullptr;
  QListWidget* ListBox1 = nullptr;
  QWidget* Tools = nullptr;  // holds the block tools of E-Mode
  QGroupBox* GroupBox1 = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr,
            *Edit5 = nullptr;
  QLabel *Label1 = nullptr, *Panel1 = nullptr;
  QSpinBox *SpinEdit1 = nullptr, *SpinEdit2 = nullptr;
  QToolButton *SpinButton1Up = nullptr, *SpinButton1Down = nullptr, *SpinButton2Up = nullptr,
              *SpinButton2Down = nullptr;
  QPushButton *Button1 = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr,
              *BitBtn4 = nullptr, *BitBtn5 = nullptr, *BitBtn6 = nullptr, *BitBtn7 = nullptr,
              *BitBtn8 = nullptr, *BitBtn9 = nullptr, *BitBtn10 = nullptr, *BitBtn11 = nullptr,
              *BitBtn12 = nullptr, *BitBtn13 = nullptr, *BitBtn14 = nullptr, *BitBtn15 = nullptr;

  void Button1Click();
  // The operation list's handlers, forwarded to the operations and shown.
  void ListBox1Click(int item);
  void Edit1KeyUp();
  void StringGrid1MouseUp(int col, int row);
  TColumnOperations& Operations() { return operations_; }

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormActivate();
  bool FormClose();
  void ApplyModeLook();
  void ShowNames();
  void ShowRowName(int row);
  void ShowColName(int col);
  void SetInsertButtons(bool columnPair, bool rowPair);
  // Runs a block tool: hourglass, error box on failure, DataChanged unless it is Copy.
  template <typename F>
  void RunTool(F&& tool, bool changes = true);
  void AfterCountChange();
  // SpinEdit1 (rows) and SpinEdit2 (columns) changed.
  void CountBoxChange(bool rows, int value);
  // SpinButton1 (rows) and SpinButton2 (columns).
  void Step(bool rows, int delta);
  void NameBoxEnter(bool row);
  void GridMouse(QEvent* event);
  void GridKeyReleased(int key);
  void DropOn(int col, int row);
  void SetCountBoxes();
  // A size on the 600-pixel screen for this screen; a font of that many pixels.
  int Scaled(int designPixels) const;
  QFont ScaledFont(int designPixels, const QString& family = QString()) const;

  // Runs an operation's handler and shows the state it leaves.
  template <typename F>
  void RunOperation(F&& handler);

  TDataMatrix grid_;
  TColumnOperations operations_{grid_};
  int pressedSection_ = -1;  // the header section of the last press
  TBlockBuffer buffer_;
  MatrixModel* model_ = nullptr;
  EditorPlotFn plot_ = nullptr;
  int screenHeight_ = kDesignHeight;
  double scale_ = 1.0;
  int colWidth_ = 75;
  bool activated_ = false;
  bool settingCounts_ = false;
  bool dragging_ = false;
};

// The entry steps around the window: reads the exchange record, runs the window modally, writes
// back the cursor and the changed flag. No exception leaves it.
void RunDataEditor(TNoDatEditArgs args, std::int32_t& row, std::int32_t& col,
                   std::uint8_t& changed);

}  // namespace zx
