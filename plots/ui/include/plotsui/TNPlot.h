#pragma once
// The plot window "2D-Inspector, 2D-Plots": the column list, the mark, connection, view and
// size controls beside a square picture with its two axis strips. The drawing and what the
// controls do live in PlotView; this window lays the controls out, shows PlotView's states
// and passes the user's actions in.
#include <QDialog>
#include <QFont>
#include <QPainter>
#include <QImage>
#include <QSize>

#include <functional>
#include <memory>
#include <string>

#include "platform/ToolExports.h"
#include "plots/PlotCanvas.h"
#include "plots/PlotView.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class QFrame;

namespace zx {

// A canvas over a QImage, drawn with QPainter.
// One painter stays open across the drawing calls; reading the image ends it.
class QtPlotCanvas : public IPlotCanvas {
 public:
  QtPlotCanvas();
  ~QtPlotCanvas() override;
  QtPlotCanvas(const QtPlotCanvas&) = delete;
  QtPlotCanvas& operator=(const QtPlotCanvas&) = delete;
  // The picture as drawn so far.
  const QImage& Image() const;
  void Resize(int width, int height);
  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  void SetPen(Rgb colour, PenStyle style, PenMode mode) override;
  void SetBrush(Rgb colour, bool clear) override;
  void SetFontSize(int points) override;
  void SetFontFamily(const QString& family);
  // Stretches the image into the rectangle.
  void DrawImage(const QRect& target, const QImage& image);
  int FontSize() const override { return fontSize_; }
  void Line(int x1, int y1, int x2, int y2) override;
  void Polyline(const std::vector<PixelPoint>& points) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void Text(int x, int y, const std::string& text) override;
  int TextWidth(const std::string& text) override;
  int TextHeight(const std::string& text) override;
  void Fill(Rgb colour) override;
  // Called after each change of the image.
  std::function<void()> changed;

 private:
  // The open painter with the current pen, brush, mode and font.
  QPainter& Painter();
  void Changed();
  QImage image_;
  mutable std::unique_ptr<QPainter> painter_;
  bool dirty_ = true;
  // Ellipses drawn once, for the next of the same size and colours: opaque pixels or 0.
  struct Sprite {
    int width, height;
    Rgb pen, brush;
    bool clear;
    std::vector<QRgb> pixels;
    std::vector<std::pair<int, int>> spans;  // per row the opaque run [first, last + 1)
  };
  std::vector<Sprite> sprites_;  // pen, brush or mode changed since the painter took them
  std::unique_ptr<QFont> font_;
  Rgb pen_{}, brush_{255, 255, 255};
  bool brushClear_ = false;
  PenStyle style_ = PenStyle::Solid;
  PenMode mode_ = PenMode::Copy;
  int fontSize_ = 8;
};

// The screen size the window lays itself out for; tests set it.
QSize PlotScreenSize();
void SetPlotScreenSizeForTests(QSize size);  // an empty size restores the real screen

struct TNPlotArgs {
  std::string helpFile, dataRoot, file, resultsFolder, presentationFolder;
  int row = 1, column = 1;
  bool fromMenu = false, printEnabled = false;
};

class TPlotImage;
class TSpinButton;

class TNPlot : public QDialog {
  Q_OBJECT

 public:
  explicit TNPlot(const TNPlotArgs& args, QWidget* parent = nullptr);
  ~TNPlot() override;

  std::string HelpFile, DataRoot, ResultsPath, CurrentFile, ResultsFolder, PresentationFolder;
  bool FromMenu = false, PrintEnabled = false, FileLoaded = false;
  int PictureSide = 0;
  int PrinterDpi = 0;

  PlotView& View() { return *view_; }
  const QImage& Picture() const { return picture_.Image(); }
  int ResultRow() const { return view_->resultRow; }
  int ResultColumn() const { return view_->resultColumn; }

  // FormActivate: lays out, reads CurrentFile and sets the plot up. Runs when first shown.
  void Activate();
  // Input (BitBtn4): a new file through the open dialog.
  void Input();
  // The name of the JPEG the close saves.
  std::string PictureFileName() const;
  // Where Image1 lies in the window.
  QRect PictureGeometry() const;
  Qt::CursorShape PictureCursor() const;

  // Print (BitBtn3): the A4 page with a header, the plot, its ticks and axis names, on the
  // page printer at the resolution of Edit2.
  void BitBtn3Click();
  // Copy (BitBtn5): the plot with its ticks and axis names to the clipboard and to
  // "2D-PlotsTemp.jpg" in the results folder.
  void BitBtn5Click();
  // Export and run (BitBtn2): "IntPresent.prs" in the presentation folder, then the picture
  // composer and, when the user saved there, the presentation page.
  void BitBtn2Click();
  // The presentation library's entries (tests record the calls here).
  exports::PresPictFn PresPictEntry = nullptr;
  exports::PresentFn PresentEntry = nullptr;

  // The user's actions on the picture, in picture pixels (tests script them).
  void PictureMouseDown(MouseButton button, int x, int y);
  void PictureMouseMove(int x, int y);
  void PictureMouseUp(MouseButton button);
  void PictureDoubleClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildControls();
  void LayOut();
  void SetUpPlot();
  void Sync();
  // Runs a handler of PlotView with the hourglass; a conversion error shows its box.
  template <typename F>
  void Run(F&& handler);
  void FormClose();
  // The plot drawn onto the page with the plot's top edge at pageTop: the ticks, the plot
  // stretched and framed at (PageLeft, pageTop). Returns the plot's side.
  int DrawPlotOnPage(QtPlotCanvas& page, int pageTop);

  std::unique_ptr<PlotView> view_;
  QtPlotCanvas picture_, xStrip_, yStrip_;
  bool activated_ = false, closed_ = false;
  double scale_ = 1;

 public:
  // The controls, named as their object names.
  QFrame* Panel1 = nullptr;
  QFrame* Panel2 = nullptr;
  QFrame* Panel3 = nullptr;
  QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr, *GroupBox4 = nullptr,
            *GroupBox5 = nullptr, *GroupBox6 = nullptr, *GroupBox7 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
         *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr,
         *Label9 = nullptr;
  QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr,
              *BitBtn5 = nullptr, *Button1 = nullptr, *Button5 = nullptr;
  QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr,
            *CheckBox5 = nullptr;
  QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr,
               *RadioButton4 = nullptr, *RadioButton5 = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr;
  QListWidget* ListBox1 = nullptr;
  TSpinButton *SpinButton1 = nullptr, *SpinButton2 = nullptr, *SpinButton3 = nullptr;
  TPlotImage *Image1 = nullptr, *Image2 = nullptr, *Image3 = nullptr;
};

}  // namespace zx
