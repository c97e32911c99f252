#pragma once
// The picture composer: shows the square picture drawn from the picture model and, when it
// closes, asks "Save data ?" and leaves the picture at the output side as "IntPresent.bmp".
#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "presentation/PictureModel.h"
#include "presentationui/PictureRenderer.h"

class QLabel;
class QPlainTextEdit;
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
