/*
 * Pins the size rules from both directions: reducing a normal size and restoring the result must
 * give the start value, and rounding is probed on both sides of several band edges.
 */
#include <gtest/gtest.h>

#include "presentation/TextSizes.h"

namespace zx {
namespace {

TEST(TextSizes, IndexSizesStepDownAndBack) {
  struct Case {
    int normal, index;
  };
  const Case cases[] = {{3, 1}, {8, 4}, {10, 6}, {12, 8}, {24, 15}, {72, 43}, {144, 86}};
  for (const Case& c : cases) {
    EXPECT_EQ(ReduceIndexSize(c.normal), c.index) << c.normal;
    EXPECT_EQ(RestoreIndexSize(c.index), c.normal) << c.index;
  }
  // Sizes outside the tables stay.
  for (int size : {4, 13, 100}) EXPECT_EQ(ReduceIndexSize(size), size);
  for (int size : {14, 18, 100}) EXPECT_EQ(RestoreIndexSize(size), size);
}

TEST(TextSizes, RoundFontSizeBands) {
  // The pairs straddle the edges: 63 falls to 56 while 64 rises to 72, and 73 and 2 come back
  // unchanged.
  const std::pair<int, int> cases[] = {{3, 3},   {11, 11}, {12, 12}, {13, 12}, {15, 14},
                                       {28, 28}, {30, 28}, {31, 32}, {34, 32}, {35, 36},
                                       {42, 40}, {56, 56}, {63, 56}, {64, 72}, {72, 72},
                                       {73, 73}, {2, 2},   {0, 0}};
  for (const auto& [in, out] : cases) EXPECT_EQ(RoundFontSize(in), out) << in;
}

}  // namespace
}  // namespace zx
