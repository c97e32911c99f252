#include <gtest/gtest.h>

#include "dataedit/GridFit.h"

namespace zx {
namespace {

TEST(FitGridToScreen, HeightsAndCounts) {
  struct Case {
    int screen, cols, rows;  // counts with the name column and row
    int width, height;
    bool hBar, vBar;
  };
  const Case cases[] = {
      // 768 high, 12 data columns: 768 - 15 + 4 wide, the bar added when the rows overflow too.
      {768, 13, 11, 757, 11 * 20 + 0 + 18, true, false},
      {768, 13, 41, 757 + 18, 768 - 179 + 0 + 18, true, true},
      // 8 columns and 30 rows fit without a bar.
      {768, 9, 31, 144 + 8 * 76 + 4, 31 * 20, false, false},
      {768, 9, 32, 144 + 8 * 76 + 4 + 18, 768 - 179, false, true},
      // The class borders: 605, 725 and 950 belong to the class below.
      {600, 3, 3, 128 + 2 * 76 + 4, 3 * 19 + 4, false, false},
      {605, 3, 3, 128 + 2 * 76 + 4, 3 * 19 + 4, false, false},
      {606, 3, 3, 144 + 2 * 80 + 3, 3 * 20 + 10, false, false},
      {725, 3, 3, 144 + 2 * 80 + 3, 3 * 20 + 10, false, false},
      {726, 3, 3, 144 + 2 * 76 + 4, 3 * 20, false, false},
      {950, 3, 3, 144 + 2 * 76 + 4, 3 * 20, false, false},
      {951, 3, 3, 118 + 2 * 82 + 4, 3 * 21 + 4, false, false},
      {1024, 12, 40, 1024 - 18 + 4 + 19, 1024 - 220 + 4 + 19, true, true},
  };
  for (const Case& c : cases) {
    const GridFit f = FitGridToScreen(c.screen, c.cols, c.rows);
    EXPECT_EQ(f.width, c.width) << c.screen << " " << c.cols << " " << c.rows;
    EXPECT_EQ(f.height, c.height) << c.screen << " " << c.cols << " " << c.rows;
    EXPECT_EQ(f.horizontalBar, c.hBar) << c.screen << " " << c.cols;
    EXPECT_EQ(f.verticalBar, c.vBar) << c.screen << " " << c.rows;
  }
}

}  // namespace
}  // namespace zx
