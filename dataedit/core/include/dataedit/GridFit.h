#pragma once
// The size of the editor's grid for the screen height and the matrix counts.

namespace zx {

struct GridFit {
  int colWidth = 0;      // default width of a data column
  int rowHeight = 0;     // default row height
  int nameColWidth = 0;  // width of the row-name column
  int width = 0;         // the grid's outer size, scroll bars included
  int height = 0;
  bool horizontalBar = false;
  bool verticalBar = false;
};

// colCount and rowCount include the name column and the name row. A height of exactly 605,
// 725 or 950 pixels is sized as the class below it.
GridFit FitGridToScreen(int screenHeight, int colCount, int rowCount);

}  // namespace zx
