#pragma once
// The wave data manager: imports libraries of single spectra or opens a spectra matrix, draws
// the spectra as curves, reads them with two pointers and a read-out cursor, zooms, smooths,
// deletes curves and hands the shown matrix back to the main window.
#include <QDialog>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

#include "datafiles/DataMatrix.h"
#include "maincore/WaveData.h"
#include "platform/ShortString.h"
#include "platform/ToolExports.h"

class QCheckBox;
class QFileSystemModel;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeView;

namespace zx {

// Opens the manager modally. Afterwards row and column are 1 and saved tells whether the
// manager handed its matrix back as the exchange record (under its current file name).
// Mode "HPired" opens the main window's current file.
void ShowWaveManager(ShortString& helpFile, ShortString& mode, ShortString& dataRoot,
                     ShortString& wavesFolder, ShortString& presentationFolder, std::int32_t& row,
                     std::int32_t& col, std::uint8_t print, std::uint8_t& saved);

// The drawing surface: an image the curves are painted into.
class TWaveImage : public QWidget {
  Q_OBJECT
 public:
  explicit TWaveImage(QWidget* parent) : QWidget(parent) {}
  QImage& image() { return image_; }
 signals:
  void pressed(int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage image_;
};

// The presentation library's entries that "Export and Run" calls; without them the button
// stays disabled.
void SetWavePresentation(exports::PresPictFn presPict, exports::PresentFn present);

class TNWave : public QDialog {
  Q_OBJECT
 public:
  enum class Side { Left, Right };

  TNWave(const std::string& helpFile, const std::string& mode, const std::string& dataRoot,
         const std::string& wavesFolder, const std::string& presentationFolder, bool print,
         QWidget* parent = nullptr);

  // The set-up of the window for its mode (run when the window is shown; again by "Input of
  // Data"). Closes the window when nothing was loaded.
  void Setup();

  const TDataMatrix& working() const { return grid1_; }
  const TDataMatrix& display() const { return grid2_; }
  const TDataMatrix& pixels() const { return grid3_; }
  const std::string& mode() const { return mode_; }
  const std::string& currentFileName() const { return currentFileName_; }
  void setCurrentFileName(const std::string& name) { currentFileName_ = name; }
  bool saved() const { return saved_; }
  bool loaded() const { return loaded_; }
  bool equalSpacing() const { return equalSpacing_; }
  int curveRow() const { return curveRow_; }
  int readoutPoint() const { return readout_; }
  int xStep() const { return xStep_; }
  const CurveRanges& ranges() const { return ranges_; }
  CurveImage imageGeometry() const;
  int pointerPosition(Side side) const { return side == Side::Left ? leftPos_ : rightPos_; }
  // The folder list's folder (no trailing '/').
  std::string listFolder() const;
  void setListFolder(const std::string& folder);

  QPushButton* button(const QString& caption) const;
  QTreeView* folderList() const { return directoryListBox1_; }
  TWaveImage* image() const { return image1_; }
  QLabel* mark(Side side) const { return side == Side::Left ? leftLabel_ : rightLabel_; }
  QLineEdit* xBox(Side side) const { return side == Side::Left ? edit1_ : edit2_; }
  QLineEdit* yBox(Side side) const { return side == Side::Left ? edit4_ : edit5_; }
  QLineEdit* nameBox() const { return edit3_; }
  QLineEdit* keyCatcher() const { return edit6_; }
  QSpinBox* curveBox() const { return spinEdit1_; }
  QSpinBox* smoothBox() const { return spinEdit2_; }
  QCheckBox* readoutBox() const { return checkBox1_; }
  QFrame* readoutMarker() const { return bevel1_; }
  QLabel* readoutLabel() const { return panel2_; }
  QGroupBox* instructions() const { return groupBox1_; }
  QWidget* drawingPanel() const { return panel1_; }

  // Buttons and handlers.
  void BitBtn1Click();  // "Input of Data"
  void BitBtn2Click();  // "Choice and Set Library"
  void BitBtn3Click();  // "Zoom"
  void BitBtn4Click();  // "Source"
  void BitBtn5Click();  // "Save Scrap to File"
  void BitBtn6Click();  // "Delete Curve"
  void BitBtn7Click();  // "Export and Run"
  void Image1MouseDown(int x, int y);
  void SpinEdit1Change();
  void SpinEdit2Change();
  void CheckBox1Click();
  void Edit6KeyDown(int key);
  void DrawCurves();
  void UpdatePointer(Side side, int p);
  void PlacePointerAtX(Side side, const std::string& xText);
  void PlaceReadoutCursor();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <typename F>
  void Guarded(F&& body);
  void LayOut();
  void PrepareMatrix();
  void ShowCurveView();
  void PlacePointersAtEdges();
  void PlaceMark(Side side, int p);
  void SetNameBox();
  void SetWindowColour(unsigned colour);
  bool BothXBoxes() const;
  std::string ProposedFileName() const;
  std::optional<std::string> AskSaveFile(const std::string& proposed) const;
  void HorizItemMouseDown(Side side, int x);
  void HorizItemMouseMove(Side side, int x);
  void HorizItemMouseUp();
  void Edit3KeyUp(int key);
  void SpinEdit1KeyUp(int key);

  std::string helpFile_, mode_, dataRoot_, wavesFolder_, presentationFolder_;
  bool print_ = false;
  std::string currentFileName_;
  std::string libraryFolder_;
  TDataMatrix grid1_, grid2_, grid3_, lines_;
  CurveRanges ranges_;
  bool saved_ = false;
  bool loaded_ = false;
  bool equalSpacing_ = false;
  bool shownOnce_ = false;
  bool dragging_ = false;
  bool inSmoothChange_ = false;
  int curveRow_ = 2;
  int xStep_ = 0;
  int readout_ = 1;
  int leftPos_ = 0, rightPos_ = 0;
  int imageTop_ = 0;
  int boxWidth_ = 40;

  QTreeView* directoryListBox1_;
  QFileSystemModel* folderModel_;
  QWidget* panel1_;
  TWaveImage* image1_;
  QLabel* leftLabel_;
  QLabel* rightLabel_;
  QFrame* levyBevel_;
  QFrame* pravyBevel_;
  QLineEdit* edit1_;
  QLineEdit* edit2_;
  QLineEdit* edit4_;
  QLineEdit* edit5_;
  QGroupBox* groupBox1_;
  QPushButton* bitBtn1_;
  QPushButton* bitBtn2_;
  QPushButton* bitBtn3_;
  QPushButton* bitBtn4_;
  QPushButton* bitBtn5_;
  QPushButton* bitBtn6_;
  QPushButton* bitBtn7_;
  QPushButton* bitBtn8_;
  QLabel* curveLabel_;
  QSpinBox* spinEdit1_;
  QLabel* nameLabel_;
  QLineEdit* edit3_;
  QCheckBox* checkBox1_;
  QLabel* stepLabel_;
  QSpinBox* spinEdit2_;
  QFrame* bevel1_;
  QLabel* panel2_;
  QLineEdit* edit6_;
};

}  // namespace zx
