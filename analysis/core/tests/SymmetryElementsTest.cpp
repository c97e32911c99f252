// The list operations of the symmetry elements: tilts, duplicates, merging and tidying.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysiscore/SymmetryElements.h"

namespace zx::analysis {
namespace {

// Exercises, on small worked inputs, the helpers that turn a direction into two tilts and that
// keep lists of axes, normals and angles short. An orientation list is filled from slot 1 and its
// count is held by the caller, while a normal list keeps its own count. The tilt of (1, -1) is -45
// rather than 135, so it follows the quotient of its arguments, and a tiny first argument over
// zero gives 0 instead of 90.
TEST(Tilts, TiltAngleTable) {
  const struct {
    double a, b, expected;
  } cases[] = {{1, 0, 90}, {1, -1, -45}, {0, 0, 0}, {1, 1, 45}, {-1, 1, -45}, {1e-6, 0, 0}};
  for (const auto& c : cases) EXPECT_NEAR(TiltAngle(c.a, c.b), c.expected, 1e-12) << c.a << "," << c.b;
}

TEST(Tilts, DirectionTiltsTurnTheDirectionOntoZ) {
  const double directions[][3] = {{1, 0, 0},   {0, 1, 0},  {0, 0, -1}, {1, 2, 3},
                                  {-1, -2, -3}, {0.3, -0.8, 0.1}, {-2, 0.5, -0.1}};
  for (const auto& d : directions) {
    const Tilts t = DirectionTilts(d[0], d[1], d[2]);
    // The order matters: the turn about x brings y to zero, then the turn about y, which leaves y
    // alone, brings x to zero.
    const kit::TVector4 v =
        kit::MulVectorMatrix(kit::MulVectorMatrix({d[0], d[1], d[2], 0}, Rx(t.A)), Ry(t.B));
    EXPECT_NEAR(v.x, 0, 1e-9);
    EXPECT_NEAR(v.y, 0, 1e-9);
    // Either end of z will do, since an axis has no sense. The length must survive because both
    // steps are rotations.
    EXPECT_NEAR(std::fabs(v.z), std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1e-9);
  }
}

TEST(Orientations, DuplicatesInEitherSenseAndAFullList) {
  TOrientationList list(3);
  int count = 0;
  AddUniqueOrientation(count, list, 30, 40, 120);
  AddUniqueOrientation(count, list, 30, 40, 0);          // the same axis, another angle
  AddUniqueOrientation(count, list, 30 + 180, -40, 0);   // the opposite direction
  EXPECT_EQ(count, 1);
  AddUniqueOrientation(count, list, 30, 41.5, 0);        // differs by more than 0.01
  EXPECT_EQ(count, 2);
  AddUniqueOrientation(count, list, 0, 0, 0);
  AddUniqueOrientation(count, list, 90, 0, 0);           // dropped: the list is full
  EXPECT_EQ(count, 3);
  EXPECT_EQ(list[3], (TOrientation{0, 0, 0}));
  // A looser tolerance, as another build uses, merges the second one.
  TOrientationList loose(3);
  int n = 0;
  // Tilts of 40 and 41.5 degrees put the two directions about 0.026 apart on the unit sphere: more
  // than 0.01, less than 0.08.
  AddUniqueOrientation(n, loose, 30, 40, 0, 0.08);
  AddUniqueOrientation(n, loose, 30, 41.5, 0, 0.08);
  EXPECT_EQ(n, 1);
}

TEST(Orientations, MergeCloseOrientationsExample) {
  TOrientationList list(300);
  list[1] = {0, 0, 180};
  list[2] = {5, 5, 180};
  list[3] = {30, 0, 180};
  int count = 3;
  MergeCloseOrientations(count, list);
  ASSERT_EQ(count, 2);
  // The result is a weighted mean, (2 * 0 + 5) / 3, and not the midpoint 2.5. The entry 30 degrees
  // away stays out of it and moves down from slot 3 to slot 2.
  EXPECT_NEAR(list[1].AngleX, 5.0 / 3, 1e-12);
  EXPECT_NEAR(list[1].AngleY, 5.0 / 3, 1e-12);
  EXPECT_EQ(list[1].AngleZ, 180);
  EXPECT_EQ(list[2], (TOrientation{30, 0, 180}));
}

TEST(Normals, DuplicatesWithin005InEitherSense) {
  TNormalList normals;
  // Reversed and normalised, b is about (-0.03, 0, 1), within 0.05 of a. Normalised, c has x near
  // 0.0995 and counts as new.
  double a[3] = {0, 0, 2}, b[3] = {0.03, 0, -1}, c[3] = {0.1, 0, 1};
  EXPECT_TRUE(normals.AddUniqueDirection(a));
  EXPECT_DOUBLE_EQ(a[2], 1);
  EXPECT_FALSE(normals.AddUniqueDirection(b));
  EXPECT_TRUE(normals.AddUniqueDirection(c));
  // Directions spread over a half sphere until the list is full.
  for (int k = 0; k < 400 && normals.count() < kNormalCapacity; ++k) {
    // z falls in equal steps from 0.99875 to 0.00125 and stays positive, so no two of these
    // directions are opposites.
    const double z = 1 - (k + 0.5) / 400, r = std::sqrt(1 - z * z), t = k * 2.399963;
    double v[3] = {r * std::cos(t), r * std::sin(t), z};
    normals.AddUniqueDirection(v);
  }
  ASSERT_EQ(normals.count(), kNormalCapacity);
  double last[3] = {1, 1, -7};
  EXPECT_FALSE(normals.AddUniqueDirection(last));
}

std::vector<double> Ys(const TOrientationList& list, int count) {
  std::vector<double> y;
  for (int k = 1; k <= count; ++k) y.push_back(list[k].AngleY);
  return y;
}

TOrientationList FromYs(const std::vector<double>& ys) {
  TOrientationList list(300);
  // Slot 0 stays unused. The constant 7 and 9 mark the other two angles, so a helper that moved
  // more than y would show.
  for (std::size_t k = 0; k < ys.size(); ++k) list[static_cast<int>(k) + 1] = {7, ys[k], 9};
  return list;
}

TEST(Tidying, WindowKeepOrReplaceAndSortAndSpace) {
  const struct {
    const char* what;
    std::vector<double> in;
    std::vector<double> out;
  } cases[] = {
      {"window", {0, 45, 90, 135, 180}, {0, 90, 180}},
      {"keep-or-replace", {0, 3, 90}, {3, 90}},
      {"sort-and-space", {120, 0, 1, 60, 240}, {0, 60, 120, 240}},
      {"sort-and-space, last near the first turned", {0, 60, 178}, {0, 60}},
      {"sort-and-space, past the span", {0, 120, 356}, {0, 120}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TOrientationList list = FromYs(c.in);
    const int n = static_cast<int>(c.in.size());
    int kept = 0;
    // With gaps counted from the last angle kept, 45 and 135 fall short of 80 and go.
    // Keep-or-replace lets 3 take the place of 0. Sort-and-space drops 1 as too near 0, 178
    // because it is 2 short of a half turn from 0, and 356 because it exceeds 355.
    if (std::string(c.what) == "window")
      kept = WindowAngles(list, n, 80, 170);
    else if (std::string(c.what) == "keep-or-replace")
      kept = KeepOrReplace(list, n, 5);
    else
      kept = SortAndSpace(list, n, 50, 5, 355);
    EXPECT_EQ(Ys(list, kept), c.out);
    EXPECT_EQ(list[1].AngleX, 7);  // only y moves
  }
  TOrientationList single = FromYs({40});
  EXPECT_EQ(SortAndSpace(single, 1, 15, 5), 1);
}

}  // namespace
}  // namespace zx::analysis
