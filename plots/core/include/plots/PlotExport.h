#pragma once
// The plot handed to the presentation: "IntPresent.prs", the picture description the picture
// composer opens, made from the plot's ranges and ticks and the rows its screen drawing
// recorded.
#include <string>

#include "plots/PlotView.h"

namespace zx {

// The RTF of an axis title (Arial CE, 7 points).
std::string AxisTitleRtf(const std::string& name);

// The whole file, lines ended by CR LF: the header for a picture of side `pictureSide`, then
// the tables of pictures (none), points, lines, function lines (none), shapes (none) and the
// two axis titles. The y title becomes the Y column's name when exactly one is plotted;
// otherwise it stays what the view kept.
std::string PlotPresentationText(PlotView& view, const std::string& currentFile, int pictureSide);

}  // namespace zx
