#pragma once
// The wave manager's export to the presentation: the shown spectra as the picture description
// "IntPresent.prs" (curves as polylines, ranges widened to whole axis ticks, two axis titles).
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/DataMatrix.h"
#include "maincore/WaveData.h"

namespace zx {

struct WaveAxisTicks {
  double first = 0;  // in units
  double step = 1;   // in units
  double unit = 1;
  int count = 2;     // at most 255
};
// Ticks over [min, max]. A zero range is widened around its value, a range that is no number
// gives 0 to 1; the count never exceeds 255.
WaveAxisTicks NiceAxisTicks(double max, double min);

// Widens the ranges to whole ticks and gives the text of "IntPresent.prs" for the display copy
// (row 0 the names, row 1 the x texts, rows 2.. the curves, columns 1..). Mode "HPired" mirrors
// x and takes the infrared titles; screenWidth sets the frame.
std::string WavePresentationText(const TDataMatrix& display, CurveRanges& ranges,
                                 std::string_view mode, std::string_view fileName,
                                 int screenWidth);

}  // namespace zx
