#pragma once
// The page editor: one A4 sheet with the composer's square picture and up to 100 numbered
// rich texts, placed in millimetres, drawn at the print density, printed and kept as a
// package (.prp).
#include <QDialog>
#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Messages.h"
#include "presentation/PageLayout.h"
#include "presentation/PagePackage.h"
#include "presentation/TextGrid.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QToolButton;

namespace zx {

struct TNPaPresArgs {
  std::string helpFile;
  std::string dataRoot;  // ends with '/'
  std::string presentationFolder;
  std::uint8_t deleteOld = 1;
  std::uint8_t pictureReady = 0;
  std::uint8_t print = 1;
  int screenHeight = 0;  // 0: the primary screen's
};

class TNPaPres : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "Zuba presentation";
  static constexpr int kDesignHeight = 600;

  explicit TNPaPres(const TNPaPresArgs& args, QWidget* parent = nullptr);
  ~TNPaPres() override;

  // The composer as CreatePict calls it: (side, pixel format, pictureExists, bitmapsCurrent).
  std::function<void(int, std::uint8_t, std::uint8_t&, std::uint8_t&)> ComposePicture;

  std::string HelpFile, DataRoot, PresentationFolder, WorkFolder;
  std::string WindowsVersionWord = "?";
  std::string LastPackageName;
  bool DeleteOld = true, PictureReady = false, PrintAllowed = true;
  bool PictureExists = false, PageSaved = false;
  std::uint8_t BitmapsCurrent = 0;
  bool StoreEnabled = true, EditorIdle = true;
  enum class IndexMode { None, Subscript, Superscript } Index = IndexMode::None;
  int ScreenHeight = 600;
  int ScreenPixelsPerInch = 96;
  int ActivationCount = 0;
  double Bpi = 300;
  double FontScale = 300.0 / 91;
  PagePixelFormat PixelFormat = PagePixelFormat::Bit24;

  TextGrid PageTextTable{6, 2};  // StringGrid2
  QImage PageBitmap, PagePicture, Preview;
  PageRect PreviewArea;

  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr,
            *Edit5 = nullptr, *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr,
            *Edit10 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QSpinBox* SpinEdit16 = nullptr;
  QTextEdit* RichEdit1 = nullptr;
  QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr,
              *BitBtn5 = nullptr, *BitBtn6 = nullptr, *BitBtn7 = nullptr, *BitBtn8 = nullptr;
  QToolButton *ToolButton1 = nullptr, *ToolButton2 = nullptr, *ToolButton3 = nullptr,
              *ToolButton4 = nullptr, *ToolButton5 = nullptr, *ToolButton6 = nullptr,
              *ToolButton7 = nullptr;
  QLabel *Label12 = nullptr, *Image1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;

  // The page's routines.
  bool SizePageBitmap();
  bool RenderPage();
  void DrawPageTexts();
  void DrawPageText(int row);
  int MeasureTextWidth(int row);
  void PlaceTextByAlignment(int row);
  // The package through the save dialog; false when it was not written (the dialog cancelled).
  bool SavePackage();

  // The handlers.
  void New();            // BitBtn2Click
  void Open();           // BitBtn3Click
  void Save();           // BitBtn4Click
  void CreatePict();     // BitBtn5Click
  void Print();          // BitBtn6Click
  void DeletePackage();  // BitBtn8Click
  void ChooseSelectionFont();  // BitBtn7Click
  void SetAlignment(int code);
  void SetIndex(IndexMode mode, bool down);
  void SwitchText(int n);  // SpinEdit16Change
  void TextEdited();       // RichEdit1Change
  void SelectionMoved();   // RichEdit1SelectionChange
  void SettingEntered(QLineEdit* edit);  // Edit1KeyUp .. Edit10KeyUp on Enter
  void PixelFormatChosen(int index);     // ComboBox1Click

  int CurrentText() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildForm();
  int scaled(int design) const;
  void FormActivate();
  // The save offer of the close; false when the window is to stay open.
  bool FinishClose();
  void ClearPreview();
  void ShowPreview();
  void StoreEditorText();
  void LoadText(int row);
  void ShowAlignment(int code);
  void PictureArrived();
  PageMargins Margins() const;  // Edit2 .. Edit5, all set
  // The package file dialogs: the last package name in the work folder, filter index 1.
  FileDialogRequest PackageDialog(const char* title, const char* filter) const;
  bool closed_ = false;
};

}  // namespace zx
