#pragma once
// The wave data manager's work on spectra matrices: the library import of single-spectrum files
// (HP ".wav", Duetta ".dx" and ".txt"), the preparation of a loaded matrix, the display copy,
// the value ranges and pixel maps of the curve view, smoothing, zoom and deletion.
// Row 0 holds the column names, row 1 the x of each column, rows 2.. one spectrum each.
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datafiles/DataMatrix.h"

namespace zx {

// The manager's modes.
inline constexpr const char* kWaveModeZubaSpectra = "ZubaSpectra";
inline constexpr const char* kWaveModeHPwave = "HPwave";
inline constexpr const char* kWaveModeDuetta = "Duetta";
inline constexpr const char* kWaveModeHPired = "HPired";

inline constexpr const char* kNoDataInInput = "No data in input";
inline constexpr const char* kMissingWavelength = "Missing any wavelenght";
inline constexpr const char* kOneRowOnly = "One row only";
inline constexpr const char* kPointersSwapping = "Left and right pointers are swaping";

// Starts and wavelengths are column numbers: 1 .. kMaxWaveColumn.
inline constexpr int kMaxWaveColumn = 100000;

enum class WaveFileKind { None, Wav, Dx, Txt };

// A damaged library file; the message names the file.
class WaveFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The library kind: the first of ".wav", ".dx", ".txt" that a file of the folder has (any case).
WaveFileKind FindWaveLibraryKind(const std::string& folder);
// The folder's files of that kind (full paths), in name order.
std::vector<std::string> WaveLibraryFiles(const std::string& folder, WaveFileKind kind);

// One spectrum read from a library file: its row name and its cells by column number.
struct WaveSpectrum {
  std::string file;  // the file's name without folder
  std::string name;
  std::vector<std::pair<int, std::string>> cells;  // (column, text), columns >= 1
  std::vector<std::pair<int, std::string>> xLabels;  // ".dx": the x text of each column
  int step = 0;   // ".wav": the wavelength step of line 2
  int start = 0;  // ".wav": the first wavelength
  int points = 0;  // ".dx": the number of points
};

// The readers of one file's text; `fileName` is the name without folder. They throw
// ConversionError at a text that must be a number, and WaveFileError at a damaged file.
WaveSpectrum ReadWavSpectrum(std::string_view text, const std::string& fileName);
WaveSpectrum ReadDxSpectrum(std::string_view text, const std::string& fileName);
WaveSpectrum ReadTxtSpectrum(std::string_view text, const std::string& fileName);

// The spectra of one library as the working matrix, columns sorted by x (SortColumnsByX).
// Without any point the matrix has no data column. Throws ConversionError at an x that is no
// integer; the ".txt" low bound below 1 throws WaveFileError.
TDataMatrix BuildWaveMatrix(WaveFileKind kind, std::vector<WaveSpectrum> spectra);

// The library import of "Choice and Set Library": reads every file of the folder's kind into
// one spectra matrix. False with the message of the box to show when the import stops; the
// working matrix then keeps what it held.
bool ImportWaveLibrary(const std::string& folder, TDataMatrix& working, std::string& message);
// True for the message of a damaged file (it names the file): the manager then closes.
bool IsWaveFileMessage(std::string_view message);

// The integer of an x text: a whole number, also written with decimals ("400.0").
// Throws ConversionError ("'x' is not a valid integer value") otherwise.
int WaveXInteger(std::string_view text);

// Sorts keys ascending, carrying their indices along (quicksort with the middle pivot).
void SortIntKeysWithIndex(std::vector<int>& keys, std::vector<int>& index);
// Sorts the columns 1..C-1 of the matrix, all rows, by the integer of their row-1 text.
void SortColumnsByX(TDataMatrix& matrix);

// Fixed-point text with `decimals` decimals of the value rounded to at most `significant`
// significant digits (exponent form when the integer part needs more digits).
std::string FixedWaveText(double value, int decimals, int significant);

// The display copy: the matrix's size, rows 0 and 1 and column 0 as they are, every other
// non-blank cell as fixed-point text with 3 decimals (at most `significant` digits).
void MakeDisplayCopy(const TDataMatrix& working, TDataMatrix& display, int significant = 5);

// The preparation of a loaded matrix: in mode "ZubaSpectra" a falling x (column 1 above
// column 3) switches `mode` to "HPired"; only the columns with a whole-number x stay.
void PrepareLoadedMatrix(TDataMatrix& working, std::string& mode);

// x of column 2 minus x of column 1; 0 with fewer than two data columns.
int WaveXStep(const TDataMatrix& matrix);

// The value ranges of the curve view.
struct CurveRanges {
  int xmin = 0, xmax = 0;
  double ymin = 0, ymax = 0;
  int XRange() const { return xmax - xmin; }
  double YRange() const { return ymax - ymin; }
};
// Scans columns c1..c2 and rows r1..r2; false (ranges untouched) when a column has no x.
// Throws ConversionError at a cell that is no number.
bool ScanCurveRange(const TDataMatrix& grid, int c1, int c2, int r1, int r2, CurveRanges& ranges);

// The image the curves are drawn into: its left edge in window pixels, width and height.
struct CurveImage {
  int left = 0, width = 0, height = 0;
};

// The drawing map of a value.
int CurvePixelY(const CurveRanges& ranges, const CurveImage& image, double value);
// The y pixel of the value 0.
int ZeroLinePixel(const CurveRanges& ranges, const CurveImage& image);

// The x pixel of every column 0..C-1 of the display copy (kNoPixel for column 0 and for a
// column without x).
inline constexpr int kNoPixel = -2147483647;
std::vector<int> ColumnPixelsX(const TDataMatrix& display, const CurveRanges& ranges,
                               const CurveImage& image, bool equalSpacing);
// What the curve view draws, each cell of the display copy converted once: the ranges as
// ScanCurveRange finds them over the curves (false, the ranges kept, when a column has no x),
// then the points of every curve row r (lines[r]) in column order with those ranges, entered
// into the pixel table (row 1 the x pixels, row r the y pixels of curve r).
using CurveLines = std::vector<std::vector<std::pair<int, int>>>;
bool CurveDrawing(const TDataMatrix& display, bool equalSpacing, const CurveImage& image,
                  CurveRanges& ranges, TDataMatrix& pixels, CurveLines& lines);

// The working-matrix column whose x is nearest to the window pixel p (first on ties; 1 when
// none).
int PixelToNearestColumn(const TDataMatrix& working, const CurveRanges& ranges,
                         const CurveImage& image, int p);
// The column under the window pixel p in the equal-spacing view (the inverse of the drawing
// map), 1..C-1 with C the display copy's column count.
int PixelToColumnIndex(int displayColCount, const CurveImage& image, int p);
// The column (1..C-1) whose x is nearest to x, first on ties, skipping columns without x;
// 0 when none has an x.
int NearestXColumn(const TDataMatrix& grid, double x);
// The window pixel of column j's point: the drawing map plus the image's left edge.
int ColumnPixel(const TDataMatrix& working, int displayColCount, const CurveRanges& ranges,
                const CurveImage& image, bool equalSpacing, int col);

// The column of the pixel table whose x pixel is nearest to px (first on ties; 1 when none),
// then the curve row whose y pixel in that column is nearest to py (last on ties); 0 when none.
std::pair<int, int> PickCurvePoint(const TDataMatrix& pixels, int px, int py);

// The moving average of half-width k: display := working, then for k > 0 every inner cell of
// every curve is the mean of the non-empty cells of its window (empty when there is none).
void SmoothCurves(const TDataMatrix& working, int k, TDataMatrix& display);

// Column 0 and columns first..last of `source` as a matrix of its rows; with `format` the data
// cells become fixed-point text with 3 decimals and 5 digits.
TDataMatrix ColumnRange(const TDataMatrix& source, int first, int last, bool format);
// The zoom of the display copy to the columns nearest to leftX and rightX.
void ZoomColumns(TDataMatrix& display, double leftX, double rightX);
// Removes curve row `row` (rows below move up); nothing when it is no curve row.
void DeleteCurveRow(TDataMatrix& working, int row);

// Writes the display copy as a data file under fileName; false when it cannot be written.
bool WriteWaveDataFile(const std::string& fileName, const TDataMatrix& display);

}  // namespace zx
