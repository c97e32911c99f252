#pragma once
// The composer's picture model: the six tables, the axis-frame settings, the window fields
// and the state of the controls that show them. The composer window only mirrors this model.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "presentation/Image.h"
#include "presentation/TextGrid.h"

namespace zx {

// Column counts of the tables as the composer keeps them.
inline constexpr int kPictureListColumns = 17;
inline constexpr int kPointColumns = 7;
inline constexpr int kLineColumns = 12;
inline constexpr int kFunctionLineColumns = 15;
inline constexpr int kShapeColumns = 11;
inline constexpr int kTextColumns = 7;
// Rows a formula curve takes in the function-line table.
inline constexpr int kFunctionCurveRows = 100000;
// The most pictures a picture list (and a package) holds.
inline constexpr int kMaxPictures = 100;

// The picture's colour codes 1..8 as Windows colour values (0 for other codes).
std::int32_t ColourOfCode(int code);

struct AxisFrameSettings {
  double XMin = 0, XMax = 10;
  int FrameLeftPercent = 12, FrameRightPercent = 88;
  double YMin = 0, YMax = 10;
  int FrameTopPercent = 12, FrameBottomPercent = 88;
  std::int32_t BackgroundColour = kWhiteColour;
  std::int32_t InsideColour = kWhiteColour;
  std::int32_t FrameColour = 0;
  std::int32_t AxisFontColour = 0;
  int KeptValue1 = 0, KeptValue2 = 0;
  int PenWidth = 2;
  int FrameLeftPx = 0, FrameRightPx = 0, FrameTopPx = 0, FrameBottomPx = 0;
  std::int32_t DefaultBrushColour = kWhiteColour;
  int InnerLeftPx = 0, InnerRightPx = 0, InnerTopPx = 0, InnerBottomPx = 0;
  int XMarkCount = 5, YMarkCount = 5;
  bool MarksInOut = false;
  bool LeastMark = true;
  bool XInterMarkOn = false, YInterMarkOn = false;
  int XInterMarkCount = 2, YInterMarkCount = 2;
  int XDigits = 3, YDigits = 3;
  int AxisFontSize = 8;
  int AxisFontStyle = 0;  // 0 regular, 1 bold, 2 italic
  std::string AxisFontName = "Arial";
  bool BoxAxis = true;
  bool XExponent = false, YExponent = false;
  bool XAxisReversed = false;
};

// What the composer's controls show of the model (named after the controls).
struct ComposerControls {
  // Largest values of the number spin edits: pictures, lines, formula curves, shapes, texts,
  // points.
  int SpinEdit17Max = 1, SpinEdit9Max = 1, SpinEdit20Max = 1, SpinEdit12Max = 1,
      SpinEdit16Max = 1, SpinEdit19Max = 1;
  int SpinEdit17 = 0;  // current picture
  int SpinEdit16 = 1;  // current text
  // Axis panel.
  std::string Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit14;
  int SpinEdit1 = 5, SpinEdit2 = 5, SpinEdit3 = 2, SpinEdit4 = 2, SpinEdit5 = 2, SpinEdit6 = 2;
  bool SpinEdit3Visible = false, SpinEdit4Visible = false;
  bool Label13Visible = false, Label14Visible = false;
  bool CheckBox1 = false, CheckBox2 = false;  // inter-marks
  bool CheckBox3 = false;                     // names of points in picture
  bool CheckBox4 = true;                      // picture transparent
  bool CheckBox5 = false, CheckBox6 = false;  // exponent x, y
  bool CheckBox7 = false;                     // shape border
  bool CheckBox8 = true;                      // box/axis
  bool CheckBox9 = false;                     // marks in/out
  bool CheckBox10 = true, CheckBox10Visible = false;  // least mark
  bool CheckBox12 = true;                     // axis frame shown with the pictures
  int TrackBar1 = 100;                        // text scale
  // Picture panel.
  int SpinEdit18 = 100, SpinEdit27 = 100, SpinEdit29 = 0, SpinEdit28 = 0, SpinEdit23 = 0,
      SpinEdit24 = 128, SpinEdit25 = 128;
  // Formula panel: Edit12 "xBegin", Edit13 "xEnd", the formula editor's lines.
  std::string Edit12, Edit13;
  std::vector<std::string> FormulaLines;
  // Text panel and the remaining panels a new picture sets.
  std::string Edit16, LastPictureFile, RichEdit1;
  int RichEditFontSize = 10;
  bool SpinEdit13Enabled = true;
  int SpinEdit13 = 0, SpinEdit14 = 0, SpinEdit15 = 100, SpinEdit11 = 1, SpinEdit7 = 8,
      SpinEdit8 = 1;
  bool SpinEdit9Visible = true, SpinEdit20Visible = false, Panel6Visible = true;
  char IndexMode = '0';  // 'D' subscript, 'H' superscript, '0' none
  bool ReduceSubscriptPending = true, ReduceSuperscriptPending = true, RestorePending = false;
  bool TextStoreEnabled = true, TextLoaded = true;
};

struct PictureModel {
  TextGrid PictureList{kPictureListColumns, 3};
  TextGrid PointTable{kPointColumns, 10};
  TextGrid LineTable{kLineColumns, 10};
  TextGrid FunctionLineTable{kFunctionLineColumns, 5};
  TextGrid ShapeTable{kShapeColumns, 10};
  TextGrid TextTable{kTextColumns, 50};
  AxisFrameSettings Axis;

  int PictureCount = 0;
  int MaxLineNumber = 0, MaxFunctionLineNumber = 0, MaxShapeNumber = 0, MaxTextNumber = 0;
  int PointCount = 0;
  int TextSizePercent = 100;
  bool ShapeStyleMark = true;
  bool BitmapReady = false;
  bool RectangleFillArmed = false;  // the next "Color" fills the selection
  bool PicturesLoading = false;
  bool RedrawBlocked = false;
  bool Updating = false;
  bool PictureExists = false;

  // ImageList1 (base images) and ImageList3 (working images); index 0 holds no picture.
  std::vector<PictureImage> ImageList1, ImageList3;
  Image24 Image1;  // the current picture's base image
  int ScreenSide = 552;
  std::string WorkFolder;  // ends with the folder separator

  ComposerControls Controls;

  // The window's drawing: axis marks, the whole picture, the picture-list thumbnail. Empty
  // hooks do nothing.
  std::function<void()> DrawAxisMarks, RedrawPicture, ShowPictureThumbnail;
};

// The file names in the work folder.
inline constexpr const char* kPresentationFileName = "IntPresent.prs";
inline constexpr const char* kDefaultAxisFileName = "PresentDefault.prs";
std::string PictureFileName(int n, bool jpeg);  // "IntPresent<n>.bmp" / ".jpg"

// Writes "IntPresent.prs" and the pictures (".bmp", and ".jpg" when alsoJpeg is 1). A file that
// cannot be written is reported; then the result is false and PictureExists stays.
bool WritePresentationFile(PictureModel& model, std::uint8_t alsoJpeg);
// Reads "IntPresent.prs" and its pictures (".jpg" when fromJpeg is 1). Text that is no number,
// a table count the rest of the file cannot hold and a picture count outside 0..100 stop the
// reader with a message; what was read stays, and the result is false.
bool ReadPresentationFile(PictureModel& model, std::uint8_t fromJpeg);
// The same from the file's text (the pictures still come from the work folder).
bool ReadPresentationText(PictureModel& model, std::string text, std::uint8_t fromJpeg);
// The text WritePresentationFile writes (it sets the text table's column count to 7).
std::string PresentationFileText(PictureModel& model);
// "IntPresent.prs" of a 3D tool's hand-off (the molecule viewers): picture 1 of the given side
// with one text, titled "From Plot " and the file name.
std::string ViewerPresentationText(const std::string& fileName, int side);
// A new, empty picture with every default; the clipboard gets the composer's mark.
bool ResetPicture(PictureModel& model);
// The same without the clipboard: a model of its own for drawing a described picture.
bool ResetPictureModel(PictureModel& model);
// "PresentDefault.prs": the 43 header lines.
bool SaveDefaultAxis(PictureModel& model);
bool LoadDefaultAxis(PictureModel& model);

// A loaded image as a picture of the list: padded to a square at the top left (white), then
// stretched to side x side.
Image24 FitPictureToSquare(const Image24& image, int side);

}  // namespace zx
