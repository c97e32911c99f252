/*
 * Checks TDataMatrix as a sparse-feeling grid of texts addressed by column first, then row. The
 * column and row counts and the written cells are independent: a cell outside the counts holds its
 * text, and shrinking or growing the counts neither drops nor creates one. Two short tests pin
 * that down for single cells and row swaps. The last test replays lists of steps on a grid and on
 * a plain map side by side and compares both after every step.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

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
  // A cell that came inside the counts without ever being written reads as empty, and so does a
  // negative index on the next line.
  EXPECT_EQ(m.Cell(3, 3), "");
  EXPECT_EQ(m.Cell(-1, 0), "");
  m.ClearCells();
  EXPECT_EQ(m.Cell(5, 4), "");
  // ClearCells drops the texts, also those outside the counts, but leaves the counts as SetSize
  // last put them.
  EXPECT_EQ(m.ColCount(), 6);
}

TEST(TDataMatrix, SwapsRowsAlsoWithOneNeverWritten) {
  TDataMatrix m(3, 3);
  m.SetCell(0, 1, "a");
  m.SetCell(2, 1, "1.5");
  // Row 6 was never written and lies past the three rows, yet the swap has to carry row 1 there
  // and leave row 1 empty.
  m.SwapRows(1, 6);
  EXPECT_EQ(m.Cell(0, 1), "");
  EXPECT_EQ(m.Cell(0, 6), "a");
  EXPECT_EQ(m.Cell(2, 6), "1.5");
  m.SwapRows(6, 1);
  EXPECT_EQ(m.Cell(2, 1), "1.5");
}

// The grid against a plain map of the texts written, for write orders that grow the rows and
// the cells inside and outside the counts, before and after the counts change.
TEST(TDataMatrix, HoldsWhatAMapOfTheWrittenTextsHolds) {
  // Only kSet, kRef, kSwap and kClear alter the model. After kSize and kReserve it stays as it
  // was, so these two must not change what a single cell reads.
  enum Kind { kSet, kRef, kSize, kSwap, kReserve, kClear };
  struct Step {
    Kind kind;
    int a = 0, b = 0;
    const char* text = "";
  };
  struct Case {
    const char* name;
    int cols, rows;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"row by row", 3, 3,
       {{kSet, 0, 1, "a"}, {kSet, 1, 1, "1.5"}, {kSet, 2, 1, "2"}, {kRef, 0, 2, "b"},
        {kRef, 2, 2, "7"}}},
      {"last cell first", 4, 5, {{kSet, 3, 4, "x"}, {kSet, 0, 4, "y"}, {kSet, 1, 0, "c1"}}},
      {"past the counts, then the counts grow", 2, 2,
       {{kSet, 1, 1, "1"}, {kSet, 6, 1, "far"}, {kSize, 8, 9}, {kSet, 7, 1, "next"},
        {kSet, 0, 8, "low"}, {kRef, 3, 1, "mid"}}},
      {"the counts shrink under written cells", 5, 5,
       {{kSet, 4, 4, "corner"}, {kSize, 2, 2}, {kSet, 1, 1, "in"}, {kSet, 3, 1, "out"},
        {kSize, 5, 5}}},
      {"empty texts clear or stay away", 3, 3,
       {{kSet, 1, 1, "v"}, {kSet, 1, 1, ""}, {kSet, 2, 9, ""}, {kSet, 9, 2, ""},
        {kRef, 0, 0, "Zuba"}}},
      {"rows swapped, one never written", 3, 4,
       {{kSet, 0, 1, "a"}, {kSet, 2, 1, "1"}, {kSwap, 1, 6}, {kSet, 1, 6, "b"}, {kSwap, 6, 3},
        {kSet, 2, 1, "c"}}},
      {"reserved, then written", 3, 3,
       {{kSet, 1, 1, "before"}, {kReserve}, {kSet, 2, 2, "after"}, {kSet, 5, 2, "beyond"}}},
      {"cleared and written again", 2, 2,
       {{kSet, 1, 1, "x"}, {kSet, 4, 4, "y"}, {kClear}, {kSet, 0, 1, "z"}}},
      {"no counts", 0, 0, {{kSet, 2, 3, "alone"}, {kRef, 0, 0, "corner"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDataMatrix m(c.cols, c.rows);
    std::map<std::pair<int, int>, std::string> model;
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case kSet:
          m.SetCell(s.a, s.b, s.text);
          // An empty text is stored in the model too; it compares the same as a missing entry, so
          // the grid is free to store nothing for it.
          model[{s.a, s.b}] = s.text;
          break;
        case kRef:
          m.CellRef(s.a, s.b) = s.text;
          model[{s.a, s.b}] = s.text;
          break;
        case kSize: m.SetSize(s.a, s.b); break;
        case kSwap: {
          m.SwapRows(s.a, s.b);
          std::map<std::pair<int, int>, std::string> swapped;
          for (const auto& [at, text] : model) {
            // Exchanges the two row numbers and leaves other rows alone: for a swap of 1 and 6, a
            // text at row 1 moves to 6, one at 6 to 1, one at 3 stays. Building a second map keeps
            // a moved entry from overwriting one that has not moved yet.
            const int row = at.second == s.a ? s.b : at.second == s.b ? s.a : at.second;
            swapped[{at.first, row}] = text;
          }
          model = std::move(swapped);
          break;
        }
        case kReserve: m.ReserveCells(); break;
        case kClear:
          m.ClearCells();
          model.clear();
          break;
      }
      // The highest index in the steps is 9, so -1 to 10 reads one line beyond the used area on
      // each side.
      for (int row = -1; row <= 10; ++row)
        for (int col = -1; col <= 10; ++col) {
          const auto at = model.find({col, row});
          EXPECT_EQ(m.Cell(col, row), at == model.end() ? "" : at->second)
              << "cell " << col << ", " << row;
        }
    }
  }
}

}  // namespace
}  // namespace zx
