#pragma once
// The picture composer: shows the square picture drawn from the picture model and, when it
// closes, asks "Save data ?" and leaves the picture at the output side as "IntPresent.bmp".
#include <QDialog>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Messages.h"
#include "presentation/PictureModel.h"
#include "presentationui/PictureRenderer.h"

class QLabel;
class QPainter;
class QPoint;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTextEdit;

namespace zx {

struct TNPresArgs {
  std::string helpFile;
  std::string dataRoot;  // ends with '/'
  std::string presentationFolder;
  std::int32_t outputSide = 2244;
  std::uint8_t pixelFormat = 6;
  std::uint8_t pictureExists = 0;
  std::uint8_t bitmapsCurrent = 0;
  int screenHeight = 0;  // 0: the primary screen's
};

class TNPres : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "Preparing of presentation";
  static constexpr int kDesignHeight = 600;

  explicit TNPres(const TNPresArgs& args, QWidget* parent = nullptr);
  ~TNPres() override;

  // The form's text "?" until a platform version is known; the RTF goes straight to the
  // rich-text layer whatever it says.
  std::string WindowsVersionWord = "?";
  std::string DataRoot, HelpFile, WorkFolder;
  std::int32_t OutputSide = 2244;
  std::uint8_t PixelFormat = 6;
  std::uint8_t PictureExists = 0, BitmapsCurrent = 0;
  int ScreenHeight = 600, ScreenSide = 432;
  int ActivationCount = 0;

  PictureModel Model;
  PictureRenderer Renderer{Model};

  // Redraws and, when show is set, repaints the window; a cell that holds no number ends the
  // redraw with its message.
  void RedrawPicture(bool show);

  QLabel* Label46 = nullptr;
  QPushButton* Button2 = nullptr;
  QTextEdit* RichEdit1 = nullptr;
  // Every grid shows its table again.
  void RefreshGrids();
  // The axis controls show the model's settings.
  void ShowControls();

  // --- Mouse editing, the picture list and the point, line and shape attributes ---
  // Mouse state (LastMouseX, LastMouseY and CrosshairShown are the renderer's).
  std::uint8_t LeftDragActive = 0, RightDragActive = 0, RubberBandDrawn = 0, TextHit = 0,
               SelectionDrawn = 0;
  std::int32_t AnchorX = 0, AnchorY = 0, PickedRow = 0, PickedColumn = 0;
  double RotationCentreX = 0, RotationCentreY = 0, LastLineX = 0, LastLineY = 0;
  std::int32_t PickedColour = 0;
  bool LinePickPending = false;
  // The pointer's position read-out under the picture in text mode.
  QString ReadoutText[2];
  // X, Y in window pixels.
  void FormMouseDown(Qt::MouseButton button, int X, int Y);
  void FormMouseMove(int X, int Y);
  void FormMouseUp(Qt::MouseButton button, int X, int Y);
  // The picture list.
  bool ShowPictureThumbnail();
  void RadioButton6Click();
  void SpinEdit17Change();
  void BitBtn9Click();
  void BitBtn10Click();
  void RadioButton7Click();
  void RadioButton8Click();
  void BitBtn18Click();
  void BitBtn11Click();
  // Point, line and shape attributes.
  void SpinEdit7Change();
  void Edit10Change();
  void SpinEdit8Change();
  void SpinEdit11Change();
  void Edit11Change();
  void SpinEdit9Change();
  void RadioButton21Click();
  void RadioButton22Click();
  void Button8Click();
  void SpinEdit12Change();
  void Edit15Change();
  void StringGrid6Click();
  void Button9Click();
  void Button10Click();
  void ToolButton60Click();
  // The current cell of a grid ("StringGrid1" .. "StringGrid6"); row 1 when none is set.
  int GridRow(const char* grid) const;
  void SetGridCell(const char* grid, int row, int col = -1);
  // Sets the changed mark (SpinChanged) of a spin edit given by name, read by its key handler.
  void MarkChanged(const char* spin);
  // The number, attribute and picture spin edits show the model's controls.
  void ShowEditingControls();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ConnectEditing();
  void PaintEditingOverlay(QPainter& p);
  void MouseDown(Qt::MouseButton button, int X, int Y);
  void MouseMove(int X, int Y);
  void MouseUp(Qt::MouseButton button, int X, int Y);
  void StorePicture(const Image24& image, bool opened);
  void RefusePictureNumber(int n);
  void LoadLineLook(int row);
  void SelectLineRow(int growBy);
  // --- end of mouse editing, picture list and attributes ---

 public:
  // Bitmap operations on the current picture (TNPresBitmaps.cpp) and the keyboard conventions
  // with the remaining small handlers (TNPresKeys.cpp).
  // The selection of the right-button drag in bitmap mode runs from (AnchorX, AnchorY) to
  // (Renderer.LastMouseX, Renderer.LastMouseY) in window pixels (SelectionDrawn, PickedColour:
  // the mouse editing's fields above).
  // Printer grey's dithering.
  std::mt19937_64 GreyRandom{std::random_device{}()};
  void BitBtn15Click();  // "Printer Gray"
  void BitBtn21Click();  // "Monitor Gray"
  void BitBtn20Click();  // "Tone "
  void BitBtn19Click();  // "Color"
  void BitBtn17Click();  // "Mirror"
  void BitBtn22Click();  // "Transparent"
  void BitBtn16Click();  // "Copy" of the scrap group
  void BitBtn13Click();  // "Save "
  void SpinEdit24Change();
  void SpinEdit25Change();
  void SpinEdit23Change();
  void SpinEdit28Change();
  void SpinEdit29Change();
  void SpinEdit18Change();
  void SpinEdit27Change();
  // The picture-list row of the current picture (SpinEdit17), 0 when there is none.
  int CurrentPictureRow() const;
  // The colour of the swatch Image3 ("Aktuální barva").
  std::int32_t CurrentColour() const;
  void SetCurrentColour(std::int32_t colour);
  // The picture save dialog's new name when the file type changes to filter `filterIndex`.
  static std::optional<std::string> SavePictureDialog1TypeChange(std::string_view filter,
                                                                 int filterIndex,
                                                                 std::string_view fileName);
  void Edit11KeyUp(int key);
  void Edit15KeyUp(int key);
  // Mouse release at a point of the grid's viewport.
  void StringGrid3MouseUp(QPoint at);
  void StringGrid4MouseUp(QPoint at);
  void StringGrid6MouseUp(QPoint at);
  void CheckBox11Click();  // "Mask"
  void CheckBox12Click();  // "Axis"
  void BitBtn23Click();    // "Rectangle"
  void BitBtn12Click();    // "A-Copy"

 private:
  void ConnectBitmapsAndKeys();
  void ConnectBitmapTools();
  struct PictureChange;
  void FinishPictureChange(const PictureChange& change);
  void AngleChanged(const char* spin);
  void GridMouseUp(QTableView* grid, QPoint at, int firstColumn);
  std::string savePictureFolder_;

 public:
  // Formula curves (TNPresFormula.cpp): the editor Memo1 and the "Function" mode of the line
  // panel, where Button8 is "Calc".
  QPlainTextEdit* Memo1 = nullptr;
  void RadioButton23Click();
  void SpinEdit20Change();
  void Memo1Change();
  void CalcFormulaCurve();
  void JoinFormulaLines(int k);
  void SplitFormulaLines(int k);
  // The editor shows the formula lines of the model (after a read).
  void ShowFormulaLines();
  void BuildFormulaControls();
  void LoadFormulaCurve(int k, bool raiseUpdating);
  void SetFormulaEditor(const std::vector<std::string>& lines);
  bool fillingMemo_ = false;  // the editor is being filled: that is no edit

 public:
  // --- Panels, style tools and texts (TNPresPanels.cpp, TNPresTexts.cpp) ---
  // Key codes as the handlers take them: Enter 13, Escape 27, arrows 37..40.
  static constexpr int kKeyEnter = 13, kKeyEscape = 27, kKeyLeft = 37, kKeyUp = 38,
                       kKeyRight = 39, kKeyDown = 40;
  // The colour of the line colour button pressed last.
  std::int32_t CurrentLineColour = 0;
  // The changed flags of the spin edits by number: set by a change, cleared by a key-up.
  std::array<bool, 32> SpinChanged{};
  // The current shape colour and fill style of the shape tools.
  int CurrentShapeColour = 1, CurrentShapeFill = 1;

  void RadioButton1Click();
  void RadioButton2Click();
  void RadioButton3Click();
  void RadioButton4Click();
  void RadioButton5Click();
  // Enter in a range edit (1, 2, 5, 6) or a frame percentage (3, 4, 7, 8).
  void AxisEditKeyUp(int edit, int key);
  void Edit9Change();
  void Edit14Change();
  // The axis spin edits 1..6.
  void AxisSpinChange(int spin);
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox5Click();
  void CheckBox6Click();
  void StringGrid3KeyUp(int key);
  void StringGrid3Click();
  void StringGrid4KeyUp(int key);
  void StringGrid4Click();
  void Edit12Change();
  void Edit13Change();
  void SpinEdit21Change();
  void ToolButton52Click();
  void CheckBox4Click();
  // The arrow-key stepping of spin edit n.
  void SpinEditKeyUp(int spin, int key);
  // The tool-button families by button number.
  void PointColourClick(int button);
  void MarkerClick(int button);
  void LineColourClick(int button);
  void PenStyleClick(int button);
  void LineTypeClick(int button);
  void ShapeColourClick(int button);
  void FillStyleClick(int button);
  // BkGrd (4), Rect (5), Bord (6).
  void ColourButtonClick(int button);
  void FontDialog1Apply(const FontChoice& font);
  void ComboBox1Click();
  void RichEdit1SelectionChange();
  void ToolButton4Click();
  void ToolButton2Click();
  void TrackBar1Change();
  void CheckBox7Click();
  void SpinEdit22Change();
  void StringGrid6KeyUp(int key);
  void ToolButton1Click();
  void ToolButton3Click();
  // Layouts 2..8 (ToolButton53 .. ToolButton59).
  void LayoutButtonClick(int layout);
  void Edit16KeyUp(int key);
  void BitBtn7Click();
  void RichEdit1Change();
  void SpinEdit16Change();
  void BitBtn14Click();
  void Edit10KeyUp(int key);
  void SpinEdit19Change();
  void CheckBox3Click();
  void SpinEdit13Change();
  void BitBtn3Click();
  void BitBtn2Click();
  void BitBtn8Click();
  // Texts outside the frame keep their place on the picture when the axis limits change.
  void RepositionOuterTexts();

 private:
  void SetLineCells(int col, std::string_view value);
  void SetShapeCells(int col, int value);
  void ConnectPanels();
  void ConnectTexts();
  void ShowPointRow(int row);
  void IndexButtonClick(bool subscript);
  void StoreEditorText();
  void LoadTextInto(QTextEdit& edit, int row);
  void ShowTextLayout(int row);
  void ShowPanels(std::initializer_list<const char*> shown);
  // The panels' number ranges, text scale and switches show the model.
  void ShowPanelState();
  void ChooseKind(std::initializer_list<const char*> panels);
  void KindChosen();
  void ShowPointCaption(int row);
  void InterMarkClick(bool xAxis);

 public:
  // --- end of panels, style tools and texts ---

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;
  // Watches the application's input: a press on this window starts a new user action.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // "Any point is out of range" comes once per user action, however often it redraws.
  bool outOfRangeShown_ = false;
  void BuildForm();
  void LayOutPanels();
  int scaled(int design) const;
  void FormActivate();
  // "Save data ?" and the save; false when the window is to stay open.
  bool OfferSave();
  void FinishClose();
  bool closed_ = false;
};

}  // namespace zx
