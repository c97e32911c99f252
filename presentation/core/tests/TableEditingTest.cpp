// Table edits of the composer: shapes written and turned, numbered rows compacted, picture
// slots.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/Convert.h"
#include "presentation/TableEditing.h"

namespace zx {
namespace {

// Converts a cell to a number so that computed offsets can be compared within a tolerance rather
// than as text.
double Num(const TextGrid& t, int col, int row) { return TextToFloat(t.Cell(col, row)); }

TEST(TableEditing, ShapesOfEveryKindGetTheirOffsetRows) {
  // size 100, frame 400 px, range 20: one offset unit a = 1.
  const struct {
    int kind;
    std::vector<std::pair<double, double>> offsets;
  } cases[] = {
      {0, {{-1, 1}, {1, -1}}},
      {1, {{-1, 1}, {1, -1}, {0, 1}, {1, 1}}},
      {2, {{-1, 1}, {1, -1}, {-1, 1}, {1, -1}}},
      {4, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}},
  };
  for (const auto& c : cases) {
    TextGrid t(kShapeColumns, 10);
    NewShape s;
    s.number = "2";
    s.kind = c.kind;
    s.x = 3;
    s.y = 4;
    s.frameWidth = 400;
    s.rangeX = 20;
    // Row 1 takes the shape itself and the offsets follow from row 2, and the result is the last
    // row written: 5 for kind 4 with its four offsets.
    EXPECT_EQ(CreateShape(t, 1, s), 1 + static_cast<int>(c.offsets.size()));
    EXPECT_EQ(t.Cell(8, 1), std::to_string(c.kind));
    EXPECT_EQ(t.Cell(2, 1), "3");
    for (std::size_t i = 0; i < c.offsets.size(); ++i) {
      const int r = 2 + static_cast<int>(i);
      EXPECT_EQ(t.Cell(1, r), "2");
      EXPECT_NEAR(Num(t, 6, r), c.offsets[i].first, 1e-7) << c.kind << " " << i;
      EXPECT_NEAR(Num(t, 7, r), c.offsets[i].second, 1e-7) << c.kind << " " << i;
    }
    // No number is written behind the last offset row, so the rows that bear this number end
    // there.
    EXPECT_TRUE(t.Empty(1, 2 + static_cast<int>(c.offsets.size())));
    EXPECT_GE(t.RowCount(), 11);
  }
}

// Kind 1 has its bounding box in rows 2 and 3 and its line ends in rows 4 and 5; a turn may change
// only the latter.
TEST(TableEditing, TurnsTouchOnlyTheRowsOfTheKind) {
  TextGrid t(kShapeColumns, 12);
  NewShape s;
  s.number = "1";
  s.kind = 1;
  s.frameWidth = 400;
  s.rangeX = 20;
  CreateShape(t, 1, s);
  TurnShape(t, "1", 1, std::numbers::pi / 2);
  // The bounding box stays; start (0, 1) and end (1, 1) turn by 90 degrees.
  EXPECT_EQ(t.Cell(6, 2), "-1");
  EXPECT_EQ(t.Cell(7, 3), "-1");
  // A quarter turn takes (x, y) to (-y, x): the start (0, 1) becomes (-1, 0) and the end (1, 1)
  // becomes (-1, 1).
  EXPECT_NEAR(Num(t, 6, 4), -1, 1e-7);
  EXPECT_NEAR(Num(t, 7, 4), 0, 1e-7);
  EXPECT_NEAR(Num(t, 6, 5), -1, 1e-7);
  EXPECT_NEAR(Num(t, 7, 5), 1, 1e-7);
  // The zoom is in percent and, unlike the turn, scales the bounding box too: -1 becomes -0.5. The
  // position in row 1 stays.
  ZoomShape(t, "1", 50);
  EXPECT_EQ(t.Cell(6, 2), "-0.5");
  EXPECT_EQ(t.Cell(2, 1), "0");
}

TEST(TableEditing, CompactingDropsOneNumberAndRenumbersTheHigherOnes) {
  TextGrid t(kLineColumns, 10);
  const char* numbers[] = {"1", "2", "", "3", "2", "1"};
  for (int r = 1; r <= 6; ++r) {
    t.SetCell(0, r, "n" + std::to_string(r));
    t.SetCell(1, r, numbers[r - 1]);
    t.SetCell(2, r, std::to_string(r));
  }
  // Drops both rows numbered 2 and the one without a number. Rows 1, 4 and 6 move up, and the 3 of
  // row 4 becomes 2.
  EXPECT_EQ(CompactNumbered(t, 2), 3);
  const char* kept[][3] = {{"n1", "1", "1"}, {"n4", "2", "4"}, {"n6", "1", "6"}};
  for (int r = 1; r <= 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(t.Cell(c, r), kept[r - 1][c]) << r << " " << c;
  // Row 4 still holds its old number 3, so a caller has to go by the returned row count.
  EXPECT_EQ(MaxNumberIn(t), 3);  // the old rows after the kept ones still stand
}

TEST(TableEditing, PictureSlotsGrowUpToTenImages) {
  PictureModel m;
  m.ImageList1.resize(2);
  m.ImageList3.resize(2);
  EXPECT_TRUE(MakeImageSlot(m, 4));
  EXPECT_EQ(m.ImageList1.size(), 4u);
  // Storing enlarges the second list by itself: index 4 needs 5 entries.
  StorePictureImage(m, 4, PictureImage{Image24(2, 2), false, 0});
  EXPECT_EQ(m.ImageList3.size(), 5u);
  EXPECT_TRUE(MakeImageSlot(m, 10));
  // Slot 11 is refused and the list keeps its 10 entries.
  EXPECT_FALSE(MakeImageSlot(m, 11));
  EXPECT_EQ(m.ImageList1.size(), 10u);
}

}  // namespace
}  // namespace zx
