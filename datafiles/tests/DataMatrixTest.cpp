#include <gtest/gtest.h>

#include "datafiles/DataMatrix.h"

namespace zx {
namespace {

TEST(TDataMatrix, KeepsCellsWrittenOutsideItsCounts) {
  TDataMatrix m(3, 2);
  m.SetCell(1, 1, "1.5");
  m.SetCell(5, 4, "outside");
  EXPECT_EQ(m.Cell(5, 4), "outside");
  m.SetSize(2, 2);
  EXPECT_EQ(m.Cell(1, 1), "1.5");
  m.SetSize(6, 5);
  EXPECT_EQ(m.Cell(5, 4), "outside");
  EXPECT_EQ(m.Cell(3, 3), "");
  EXPECT_EQ(m.Cell(-1, 0), "");
  m.ClearCells();
  EXPECT_EQ(m.Cell(5, 4), "");
  EXPECT_EQ(m.ColCount(), 6);
}

TEST(TDataMatrix, SwapsRowsAlsoWithOneNeverWritten) {
  TDataMatrix m(3, 3);
  m.SetCell(0, 1, "a");
  m.SetCell(2, 1, "1.5");
  m.SwapRows(1, 6);
  EXPECT_EQ(m.Cell(0, 1), "");
  EXPECT_EQ(m.Cell(0, 6), "a");
  EXPECT_EQ(m.Cell(2, 6), "1.5");
  m.SwapRows(6, 1);
  EXPECT_EQ(m.Cell(2, 1), "1.5");
}

}  // namespace
}  // namespace zx
