/*
 * Checks the character tables that FillCharacterTable writes into a TCharacterTable: their
 * completeness for the listed groups, selected cells, and what remains when one table replaces
 * another. Cells are addressed by column, then row. For n representations, row 0 and column 0 hold
 * captions, rows and columns 1 to n the characters, row n + 1 the codes and columns n + 1 to n + 4
 * the properties. Size() reads n from cell (0, 0).
 */
#include "vibrations/CharacterTables.h"

#include <gtest/gtest.h>

#include <string>

namespace zx::vibrations {
namespace {

TEST(CharacterTables, EveryGroupHasAllItsCells) {
  // Group, representations, order (0: infinite or not checked).
  struct Case {
    const char* group;
    int n;
    // Zero skips the sum-of-squares check below, not the other checks.
    int order;
  };
  const Case cases[] = {
      {"Ci", 2, 2},   {"Cs", 2, 2},   {"C2", 2, 2},   {"C3", 3, 0},   {"C4", 4, 0},   {"S4", 4, 0},
      {"C2v", 4, 4},  {"C3v", 3, 6},  {"C4v", 5, 8},  {"C5v", 4, 10}, {"C6v", 6, 12}, {"C2h", 4, 4},
      {"C3h", 4, 0},  {"C4h", 6, 0},  {"D2", 4, 4},   {"D3", 3, 6},   {"D4", 5, 8},   {"D6", 6, 12},
      {"D2h", 8, 8},  {"D3h", 6, 12}, {"D4h", 10, 16}, {"D5h", 8, 20}, {"D6h", 12, 24}, {"D7h", 10, 28},
      {"D2d", 5, 8},  {"D3d", 6, 12}, {"D4d", 7, 16}, {"D5d", 8, 20}, {"T", 4, 12},   {"Td", 5, 24},
      {"Th", 8, 24},  {"O", 5, 24},   {"Oh", 10, 48}, {"Ih", 10, 120}, {"Coov", 3, 0}, {"Dooh", 6, 0}};
  // A group added to the descriptions without a case here fails at this line.
  ASSERT_EQ(std::size(cases), GroupDescriptions().size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    TCharacterTable t;
    ASSERT_TRUE(FillCharacterTable(t, c.group));
    ASSERT_EQ(t.Size(), c.n);
    EXPECT_EQ(t.Cell(1, 0), "E");
    // The fallback species under E, as its representation + 1: T2 of Td and O, E of T, Eg of Th.
    const std::string g = c.group;
    // Row n + 1 under E holds a row number plus 1: T2 is the fifth representation of Td, hence
    // "6", and Eg the third of Th, hence "4".
    EXPECT_EQ(t.Cell(1, c.n + 1), g == "Td" || g == "O" ? "6" : g == "T" ? "3" : g == "Th" ? "4" : "1");
    EXPECT_EQ(t.Cell(c.n + 1, 0), "Translation");
    EXPECT_EQ(t.Cell(c.n + 4, 0), "Vibration Ra");
    int squares = 0;
    for (int r = 1; r <= c.n; ++r) {
      EXPECT_FALSE(t.Cell(0, r).empty());
      for (int k = 1; k <= c.n; ++k) EXPECT_FALSE(t.Cell(k, r).empty()) << k << "," << r;
      // The character under E is the dimension of the representation. The squares of the
      // dimensions add up to the group's order: C3v has 1 + 1 + 4 = 6, Td 1 + 1 + 4 + 9 + 9 = 24.
      const int d = std::stoi(t.Cell(1, r));
      squares += d * d;
    }
    if (c.order > 0) {
      EXPECT_EQ(squares, c.order);
    }
    // Starts at 2 because the code under E was compared exactly above.
    for (int k = 2; k <= c.n; ++k) EXPECT_FALSE(t.Cell(k, c.n + 1).empty()) << k;
  }
}

TEST(CharacterTables, ListedCells) {
  struct Case {
    const char* group;
    int column, row;
    const char* text;
  };
  // Property columns shift with the group's size. C2 has n = 2, so its rotations are in column 4,
  // while D4d with n = 7 has them in column 9. An empty text is an expectation as well: that cell
  // must hold nothing.
  const Case cases[] = {
      {"C2", 0, 1, "A"},          {"C2", 4, 1, "Rz"},          {"C2", 5, 1, "z"},
      {"Cs", 0, 1, "A'"},         {"Cs", 4, 1, "Rz"},          {"Cs", 5, 1, "x,y"},
      {"Cs", 2, 3, "398"},        {"C2v", 8, 1, "x^2, y^2, z^2"}, {"C2v", 3, 0, "sv(xz)"},
      {"C2v", 4, 3, "-1"},        {"C2v", 4, 4, "1"},          {"C3v", 3, 4, "360033#"},
      {"D4d", 9, 2, "Rz"},        {"D4d", 9, 7, "Rx,Ry"},      {"D4d", 8, 5, "x,y"},
      {"D4d", 11, 5, ""},         {"D4d", 4, 5, "2cos(2Pi/8)"}, {"D4d", 5, 7, "2cos(2Pi/8)"},
      {"D4", 6, 2, "z"},          {"D4", 6, 5, "x,y"},
      {"D7h", 9, 3, "2cos(6Pi/7)"}, {"D7h", 14, 1, "x^2+y^2,z^2"}, {"D7h", 14, 3, ""},
      {"D7h", 14, 4, "x^2-y^2,xy"}, {"D7h", 14, 8, "xz,yz"},   {"D7h", 0, 6, "A1''"},
      {"Dooh", 10, 6, ""},        {"Dooh", 9, 6, "x,y"},       {"Dooh", 3, 7, "29712"},
      {"C3h", 8, 4, "xz,yz"},     {"C3h", 4, 4, "1"},          {"Td", 7, 4, "Rx,Ry,Rz"},
      {"Td", 7, 5, ""},           {"Td", 4, 4, "-1"},          {"Td", 5, 5, "-1"},
      {"T", 2, 2, "exp(i.2Pi/3)"}, {"T", 3, 2, "exp(i.2Pi/3)*"}, {"T", 2, 3, "exp(i.2Pi/3)*"},
      {"Th", 6, 5, "-exp(i.2Pi/3)"}, {"Ih", 2, 2, "(1+sqrt(5))/2"}, {"Ih", 8, 7, "-(1+sqrt(5))/2"},
      {"Ih", 10, 0, "15s"},       {"Oh", 3, 5, "2"},           {"Oh", 10, 7, "1"},
      {"D6h", 4, 9, "1"},         {"D6h", 10, 10, "-1"},        {"D6h", 12, 0, "sv"},
      {"D3h", 2, 2, "-1"},        {"D3h", 2, 5, "2"},          {"D5d", 6, 5, "2cos(4Pi/5)"},
      {"D5h", 6, 6, "-2cos(2Pi/5)"}, {"C4", 5, 4, "y"},        {"C4", 6, 4, "Rx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.column) + "," + std::to_string(c.row));
    TCharacterTable t;
    ASSERT_TRUE(FillCharacterTable(t, c.group));
    EXPECT_EQ(t.Cell(c.column, c.row), c.text);
  }
}

// A group known to have no table still returns true, but the size is emptied, so callers must ask
// Loaded() before reading cells. An unknown name returns false and keeps the previous table.
TEST(CharacterTables, GroupsWithoutTableOnlyEmptyTheSize) {
  ASSERT_EQ(GroupsWithoutTable().size(), 13u);
  for (std::string_view g : GroupsWithoutTable()) {
    SCOPED_TRACE(std::string(g));
    TCharacterTable t;
    // Loads a large table first, so that leftover cells can show what the second call touches.
    ASSERT_TRUE(FillCharacterTable(t, "D6h"));
    EXPECT_TRUE(FillCharacterTable(t, g));
    EXPECT_FALSE(t.Loaded());
    EXPECT_EQ(t.Cell(1, 0), "E");  // nothing else is touched
  }
  TCharacterTable t;
  ASSERT_TRUE(FillCharacterTable(t, "C2v"));
  EXPECT_FALSE(FillCharacterTable(t, "D7d"));  // no routine: the table stays
  EXPECT_EQ(t.Size(), 4);
}

TEST(CharacterTables, SmallTableAfterLargeReadsOnlyItsCells) {
  TCharacterTable t;
  ASSERT_TRUE(FillCharacterTable(t, "D6h"));
  // Both cells lie beyond C2's last column, 2 + 4 = 6. Column 13 is the first property column of
  // D6h, whose n is 12.
  const std::string oldOutside = t.Cell(7, 5);
  const std::string oldHeader = t.Cell(13, 0);
  ASSERT_TRUE(FillCharacterTable(t, "C2"));
  EXPECT_EQ(t.Size(), 2);
  // Columns 0..6, rows 0..2 are C2's, with the codes in row 3; cells beyond keep D6h's.
  EXPECT_EQ(t.Cell(2, 0), "C2");
  EXPECT_EQ(t.Cell(3, 0), "Translation");
  EXPECT_EQ(t.Cell(6, 0), "Vibration Ra");
  EXPECT_EQ(t.Cell(2, 3), "223");
  EXPECT_EQ(t.Cell(3, 2), "x,y");
  EXPECT_EQ(t.Cell(4, 1), "Rz");
  // Old text survives outside the new table, so readers have to keep within the limits given by
  // Size().
  EXPECT_EQ(t.Cell(7, 5), oldOutside);
  EXPECT_EQ(t.Cell(13, 0), oldHeader);
  // D6h's property cells of rows 1..2 inside C2's area were rewritten, empty ones too.
  EXPECT_EQ(t.Cell(5, 2), "x,y");
  EXPECT_EQ(t.Cell(6, 2), "yz,xz");
}

// Text that is no number in cell (0, 0) counts as size 0, just like an empty cell.
TEST(CharacterTables, SizeOfEmptyOrForeignCell) {
  TCharacterTable t;
  EXPECT_EQ(t.Size(), 0);
  EXPECT_FALSE(t.Loaded());
  t.Cell(0, 0) = "x";
  EXPECT_EQ(t.Size(), 0);
}

}  // namespace
}  // namespace zx::vibrations
