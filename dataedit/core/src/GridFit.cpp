/*
 * Works out grid cell sizes, total width and height, and scroll bars from the screen height and
 * the grid's counts, using a table of size classes.
 */
#include "dataedit/GridFit.h"

namespace zx {

namespace {

struct SizeClass {
  int maxHeight;  // the class holds screen heights up to this one
  int colWidth, rowHeight, nameColWidth, bar, heightReserve, widthReserve, colLimit, rowLimit,
      widthMargin, heightMargin;
};

// Searched from the top, so the heights must rise and the catch-all entry with 0 must come last.
constexpr SizeClass kClasses[] = {
    {605, 75, 18, 128, 17, 144, 16, 6, 23, 4, 4},
    {725, 79, 19, 144, 18, 170, 15, 8, 27, 3, 10},
    {950, 75, 19, 144, 18, 179, 15, 8, 30, 4, 0},
    {0, 81, 20, 118, 19, 220, 18, 10, 38, 4, 4},
};

const SizeClass& ClassOf(int screenHeight) {
  for (const SizeClass& c : kClasses)
    if (c.maxHeight == 0 || screenHeight <= c.maxHeight) return c;
  return kClasses[3];
}

}  // namespace

// Counts include the name row and column. Height 768 falls in the third class: 5 columns give 144
// + 4 * 76 + 4 = 452, while 10 columns exceed the limit of 8 and give 768 - 15 + 4 = 757.
GridFit FitGridToScreen(int screenHeight, int colCount, int rowCount) {
  const SizeClass& k = ClassOf(screenHeight);
  GridFit f;
  f.colWidth = k.colWidth;
  f.rowHeight = k.rowHeight;
  f.nameColWidth = k.nameColWidth;
  f.width = k.nameColWidth + (colCount - 1) * (k.colWidth + 1) + k.widthMargin;
  if (colCount - 1 > k.colLimit) {
    // The screen height, as the window has always sized it.
    f.width = screenHeight - k.widthReserve + k.widthMargin;
    f.horizontalBar = true;
  }
  f.height = rowCount * (k.rowHeight + 1) + k.heightMargin;
  if (rowCount - 1 > k.rowLimit) {
    f.height = screenHeight - k.heightReserve + k.heightMargin;
    f.verticalBar = true;
  }
  // A bar takes room across its own direction: the vertical one widens the grid, the horizontal
  // one heightens it.
  if (f.verticalBar) f.width += k.bar;
  if (f.horizontalBar) f.height += k.bar;
  return f;
}

}  // namespace zx
