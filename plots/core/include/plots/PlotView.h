#pragma once
// The plot inspector's drawing and interaction without a window: the chosen columns, ranges
// and ticks, the drawing of every Y column with its lines, curves, marks and LINE groups onto
// three canvases (picture, x strip, y strip), the rows recorded for the presentation export,
// and what the list, the mode controls, the mouse and the view controls do. The window shows
// the controls' states kept here and passes the user's actions in.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/DataMatrix.h"
#include "plots/AxisTicks.h"
#include "plots/PlotCanvas.h"
#include "plots/PlotFile.h"

namespace zx {

enum class MarkMode { Number, Circle, Point };

// The check boxes and radio buttons that decide the drawing.
struct PlotControls {
  MarkMode mark = MarkMode::Circle;
  bool curve = false;  // RadioButton5 "Curve" (else RadioButton4 "Line")
  bool connect = false, vert = false, sortX = true, multiPlots = false, cross = false;
};

// What the window shows besides the controls.
enum class PlotCursor { Cross, Hand };
struct PlotUiState {
  std::string instruction = " Select X ";  // Label1
  std::string sizeText = "5";               // Edit1
  bool sizeVisible = true;                  // Label2 and Edit1
  bool exportEnabled = true;                // BitBtn2 (waits for the export itself)
  bool zoomToRectangleEnabled = false;      // Button5 "#"
  bool imageToolsVisible = true;            // GroupBox6 (hidden in difference mode)
  PlotCursor cursor = PlotCursor::Cross;    // Image1's cursor
};

// The floating label of the inspector, in picture pixels.
struct PlotLabel {
  std::string text;
  int left = 0, top = 0, width = 0;
};

struct PlotBounds {
  int left = 0, lower = 0, right = 0, upper = 0;
};

// One point of the current column (the points table), in matrix row order; its row name and
// texts are those of its matrix row.
struct PlotPoint {
  double x = 0, y = 0;
  int px = 0, py = 0;  // pixel position, filled by Circle and Point
  int row = 0;         // matrix row
};

enum class MouseButton { Left, Right };

// The picture of a print or a copy: the square plot bitmap and the page that holds it at
// (PageLeft, PageTop), with the tick labels around it.
struct PlotBitmaps {
  IPlotCanvas& PlotBitmap;
  IPlotCanvas& PageBitmap;
  int PageLeft = 0, PageTop = 0;
};

class PlotView {
 public:
  // The canvases must outlive the view.
  PlotView(IPlotCanvas& picture, IPlotCanvas& xStrip, IPlotCanvas& yStrip);

  // The file read last (StringGrid1 and StringGrid3, kinds and ranges).
  PlotFileData file;
  // The working copy of the matrix that curves are drawn from (StringGrid5).
  TDataMatrix work;
  PlotControls controls;
  PlotUiState ui;

  // Plot state.
  int xColumn = 0, yColumn = 0;
  std::vector<int> yColumns;  // the Y columns in the order chosen
  std::string xName;
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0, xSpan = 0, ySpan = 0;
  AxisTicks xTicks, yTicks;
  PlotBounds bounds, baseBounds;
  double markSizeFactor = 0.005;
  int lineColourCode = 8;
  bool plotActive = false, selectXNext = true;
  bool scaled = false;  // the last scaling gave ticks on both axes
  bool notSortedInX = false;
  int stripHeight = 0;  // height of the x strip's panel
  int crossX = 0, crossY = 0;
  bool differenceMode = false;
  std::string lastRowName;
  int resultRow = 1, resultColumn = 1;
  double zoomStep = 0.01;

  // Rows for the presentation export: points (7 columns) and lines (12), rows from 1.
  TDataMatrix pointsTable, linesTable;
  int pointRowCount = 0, lineRowCount = 0, lineNumber = 0;
  int lastLinePairX = 0, lastLinePairY = 0;
  // The y-axis title of the export, kept from the last export of a single Y column.
  std::string yName;

  // The points of the column drawn last and its drawing order (0-based indices into points).
  std::vector<PlotPoint> points;
  std::vector<int> order;
  // Curve points of the current column, from index 1.
  std::vector<double> curveX, curveY;
  int curvePointCount = 0;

  // Rubber band and curve drag.
  bool rubberBandActive = false;
  int rectStartX = 0, rectStartY = 0, rectEndX = 0, rectEndY = 0;
  bool curveDragActive = false;
  int dragIndex = 0, dragRow = 0;

  // Set-up after a successful read: resets the plot and the controls and applies the presets
  // of the file's kind (each check runs its handler, as a click would).
  void SetUp();

  // Mode controls: each sets its control and runs its handler.
  void CheckMark(MarkMode mode);
  void CheckCurve(bool curve);  // true: Curve, false: Line
  void SetConnect(bool on);
  void SetVert(bool on);
  void SetSortX(bool on) { controls.sortX = on; }
  void SetMultiPlots(bool on) { controls.multiPlots = on; }
  void SetCross(bool on);
  // Enter in Edit1 with its text. Throws ConversionError for a text that is no number.
  void SizeEnter(const std::string& text);

  // A click on item `item` (0-based) of the column list.
  void ListClick(int item);
  // Scaling of a new plot: ranges over every Y column, the identical-values check, the file's
  // ranges, the ticks, then the redraw. Throws ConversionError at a cell that is no number.
  void Scale();
  void RedrawPlot();
  void DrawColumn();
  // The n-th LINE pair (1-based) that matches the plot's columns, as (X column, Y column).
  std::optional<std::pair<int, int>> FindLinePair(int n) const;
  bool DrawLineGroup(int n);
  void DrawSplineCurve();
  void ClearAxisStrips();
  void ClearPicture();

  // The plot drawn again onto the bitmaps of a print or a copy. Nothing is recorded for the
  // export and nothing is cleared; the bounds are left at the bitmap's, so the screen is to
  // be redrawn afterwards.
  void RedrawPlot(const PlotBitmaps& bitmaps);
  void DrawColumnOnBitmap(const PlotBitmaps& bitmaps);
  // Draws every n-th pair found, repeats included, in the current pen.
  bool DrawLineGroupOnBitmap(const PlotBitmaps& bitmaps, int n);
  void DrawSplineCurveOnBitmap(const PlotBitmaps& bitmaps);
  void DrawXTicksOnBitmap(const PlotBitmaps& bitmaps);
  void DrawYTicksOnBitmap(const PlotBitmaps& bitmaps);

  int XToPixel(double t) const;
  int YToPixel(double t) const;

  // Mouse on the picture. MouseDown returns the label to show, if any.
  std::optional<PlotLabel> MouseDown(MouseButton button, int x, int y);
  void MouseMove(int x, int y);
  // True when the label is to be hidden.
  bool MouseUp(MouseButton button);
  void DoubleClick();

  // View controls.
  void ZoomOut();
  void ZoomIn();
  void ShiftXDown();
  void ShiftXUp();
  void ShiftYDown();
  void ShiftYUp();
  void ZoomToRectangle();
  void Clear();

 private:
  void MarginBounds();
  // The margin bounds of a square bitmap of side `side`, its rows counted downwards.
  void BitmapBounds(int side);
  PixelPoint BitmapPixel(double x, double y) const;
  // Loads the curve points of column c from the working copy.
  void LoadCurvePoints(int c);
  // The 101 points of the current column's curve; false after an error box. `sortedMessage`:
  // an unsorted set-up has its own message.
  bool SplineCurvePoints(bool sortedMessage, double (&px)[101], double (&py)[101]);
  // Draws each polyline of a LINE pair, in screen or bitmap pixels, as soon as its rows are
  // read; on screen their line numbers and rows are recorded for the export.
  void DrawLinePair(int xc, int yc, bool onBitmap,
                    const std::function<void(const std::vector<PixelPoint>&)>& draw);
  void AddLineRow(const std::string& name, const std::string& x, const std::string& y,
                  const char* code, int colour);
  void AddPointRow(const PlotPoint& p, const std::string& size, const char* colour);
  void DrawBaseline(const char* code);
  void BuildPoints();
  const std::string& NameOf(const PlotPoint& p) const { return file.grid.Cell(0, p.row); }
  const std::string& XTextOf(const PlotPoint& p) const { return file.grid.Cell(xColumn, p.row); }
  const std::string& YTextOf(const PlotPoint& p) const { return file.grid.Cell(yColumn, p.row); }
  void BuildOrder();
  void DrawXTicks();
  void DrawYTicks();
  void DrawLineGroups();
  void DrawCross();
  PixelPoint ToPixel(double x, double y) const;
  // The nearest point over every Y column: (column, row), or nullopt without points.
  std::optional<std::pair<int, int>> NearestPoint(int x, int y) const;
  PlotLabel PlaceLabel(const std::string& text, int x, int y);
  void SizeZero();
  // After a size change: white brush, the pen, the next click chooses X, and the redraw.
  void SizeApplied(Rgb pen);
  void RubberBandRectangle(int x2, int y2);
  void CursorFromModes();
  void StepRange(double& lo, double& hi, int loSign, int hiSign);
  void StepView(int xLo, int xHi, int yLo, int yHi);

  int pointRowsFilled_ = 0, lineRowsFilled_ = 0;  // table rows whose constant cells are written
  IPlotCanvas& picture_;
  IPlotCanvas& xStrip_;
  IPlotCanvas& yStrip_;
};

// A cell's number; throws ConversionError for a text that is no finite number.
double CellNumber(const std::string& text);
// While the character before the last is a blank, that blank is removed.
std::string TrimInnerTrailingBlanks(std::string text);

inline constexpr Rgb kPaleYellow{255, 255, 238};
inline constexpr Rgb kCrossColour{255, 223, 187};
// The window's and the axis strips' colour.
inline constexpr Rgb kStripColour{255, 255, 170};

}  // namespace zx
