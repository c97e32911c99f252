#pragma once
// The picture composer: shows the square picture drawn from the picture model and, when it
// closes, asks "Save data ?" and leaves the picture at the output side as "IntPresent.bmp".
#include <QDialog>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "presentation/PictureModel.h"
#include "presentationui/PictureRenderer.h"

class QLabel;
class QPoint;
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

  // Bitmap operations on the current picture (TNPresBitmaps.cpp) and the keyboard conventions
  // with the remaining small handlers (TNPresKeys.cpp).
  // The selection of the right-button drag in bitmap mode, from (AnchorX, AnchorY) to
  // (Renderer.LastMouseX, Renderer.LastMouseY) in window pixels, and the colour picked there.
  std::int32_t AnchorX = 0, AnchorY = 0;
  bool SelectionDrawn = false;
  std::int32_t PickedColour = 0;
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
