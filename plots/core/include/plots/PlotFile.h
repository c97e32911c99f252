#pragma once
// The plot file (.plt): a data file whose first line may carry kind markers, whose second line
// may fix the axis ranges, whose path may name the kind of measurement and which may end with a
// LINE block of extra polylines. Plain data files (.dat) read the same way.
#include <string>
#include <string_view>

#include "datafiles/DataMatrix.h"

namespace zx {

// The kind of plot, decided at every read from line 1 and from the full path.
struct PlotKind {
  bool markerPoints = false;      // "#$&" on line 1: Point marks, MultiPlots off
  bool markerOriginRays = false;  // "&$#": in Circle mode a segment from the origin to each point
  bool markerCircles = false;     // "$&#": Circle marks, Connect on
  bool mass = false;              // "Mass", "Maldi" or "RoreRuru" in the path
  bool chrom = false;             // "Chrom" in the path
  bool electroChem = false;       // "ElectroChem" in the path
  bool operator==(const PlotKind&) const = default;
};

// The kind words of a path (case-sensitive, folders included).
void SetKindFromPath(std::string_view path, PlotKind& kind);

struct PlotFileData {
  TDataMatrix grid;   // the matrix: (0,0) "Zuba", row 0 names padded to 20, column 0 row names
  TDataMatrix lines;  // the LINE block: (0,0) "LINE", row 0 the counts; 0 x 0 without one
  PlotKind kind;
  bool rangeFromFileX = false, rangeFromFileY = false;
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// Reads the file into `data`. Returns the success flag: false after a rejected line (at most
// two error boxes per read), and after a file that cannot be opened or whose counts or ranges
// are no numbers (one message naming the line; the read stops there). With a LINE block the
// flag is the one left by its last column. LF-only and CR-only line ends read like CR LF.
bool ReadPlotFile(const std::string& path, PlotFileData& data);
// The same on the file's text; `path` gives the kind words.
bool ReadPlotText(std::string_view text, const std::string& path, PlotFileData& data);

// The reader's error box: kind 1 "Column <name>    Row <row>   <text>", kind 2 "Row <row>   <text>".
std::string PlotReadErrorText(int kind, std::string_view columnName, long long row,
                              std::string_view text);
void ShowPlotReadError(int kind, std::string_view columnName, long long row, std::string_view text);

}  // namespace zx
