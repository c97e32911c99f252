#include "presentation/TextSizes.h"

#include <utility>

namespace zx {

namespace {

// Pairs of (normal size, index size).
constexpr std::pair<int, int> kIndexSizes[] = {
    {3, 1},   {5, 2},   {7, 3},   {8, 4},   {9, 5},   {10, 6},  {11, 7},  {12, 8},  {14, 9},
    {16, 10}, {18, 11}, {20, 12}, {22, 13}, {24, 15}, {26, 16}, {28, 17}, {32, 19}, {36, 21},
    {40, 23}, {44, 25}, {48, 28}, {52, 31}, {56, 34}, {72, 43}, {96, 58}, {144, 86}};

// Upper bound of each rounding band and the size it gives; bands start after the previous one.
constexpr std::pair<int, int> kRoundBands[] = {
    {13, 12}, {15, 14}, {17, 16}, {19, 18}, {21, 20}, {23, 22}, {25, 24}, {27, 26}, {30, 28},
    {34, 32}, {37, 36}, {42, 40}, {46, 44}, {50, 48}, {55, 52}, {63, 56}, {72, 72}};

}  // namespace

int ReduceIndexSize(int size) {
  for (const auto& [normal, index] : kIndexSizes)
    if (normal == size) return index;
  return size;
}

int RestoreIndexSize(int size) {
  for (const auto& [normal, index] : kIndexSizes)
    if (index == size) return normal;
  return size;
}

int RoundFontSize(int size) {
  if (size < 12) return size;
  for (const auto& [upper, rounded] : kRoundBands)
    if (size <= upper) return rounded;
  return size;
}

}  // namespace zx
