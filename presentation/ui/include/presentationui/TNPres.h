#pragma once
// The picture composer: shows the square picture drawn from the picture model and, when it
// closes, asks "Save data ?" and leaves the picture at the output side as "IntPresent.bmp".
#include <QDialog>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Messages.h"
#include "presentation/PictureModel.h"
#include "presentationui/PictureRenderer.h"

class QLabel;
class QPushButton;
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

  // --- Panels, style tools and texts (TNPresPanels.cpp, TNPresTexts.cpp) ---
  // Key codes as the handlers take them: Enter 13, Escape 27, arrows 37..40.
  static constexpr int kKeyEnter = 13, kKeyEscape = 27, kKeyLeft = 37, kKeyUp = 38,
                       kKeyRight = 39, kKeyDown = 40;
  // The colour of the line colour button pressed last.
  std::int32_t CurrentLineColour = 0;
  // The next press in the picture picks the line to edit.
  bool LinePickPending = false;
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

 private:
  void BuildForm();
  void LayOutPanels();
  int scaled(int design) const;
  void FormActivate();
  void FinishClose();
  bool closed_ = false;
};

}  // namespace zx
