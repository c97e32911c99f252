/*
 * Checks the element table from two sides: the shipped file's raw columns, and the lookups by
 * symbol or element number that read them. Tables come from the shared ViewerTable and
 * UnchangedTable or are built from short texts in one of the two forms. The viewer form puts a
 * dummy line at index 0, so element z is found at index z, whereas in the raw file it is line z -
 * 1. A blank or missing field gives a default, while a field that holds something other than a
 * number throws ConversionError.
 */
#include <gtest/gtest.h>

#include "TestTable.h"
#include "platform/Errors.h"
#include "viewerkit/TextFields.h"

using namespace zx::kit;
using zx::kit::test::UnchangedTable;
using zx::kit::test::ViewerTable;

TEST(ShippedTable, HasTheFixedColumns) {
  const std::string text = ReadWholeFile(zx::kit::test::ShippedTablePath());
  const auto lines = SplitLines(text);
  ASSERT_EQ(lines.size(), 105u);
  for (int z = 1; z <= 103; ++z) {
    const std::string& l = lines[static_cast<std::size_t>(z - 1)];
    SCOPED_TRACE(l);
    // Column 34 is read by index below, so a shorter line has to stop the test here.
    ASSERT_GE(l.size(), 34u);
    // Field columns count from one and include both ends, while l[33] further down counts from
    // zero and is column 34.
    EXPECT_EQ(ReadIntField(l, 3, 5), z);
    const double r = ReadRealField(l, 7, 10);
    EXPECT_GT(r, 1.0);
    EXPECT_LT(r, 3.6);
    // Three colour parts of three characters each, with one column between them.
    for (int from : {13, 17, 21}) {
      const int c = ReadIntField(l, from, from + 2);
      EXPECT_GE(c, 0);
      EXPECT_LE(c, 255);
    }
    EXPECT_TRUE(l[33] >= '0' && l[33] <= '9');
    EXPECT_EQ(l[10], ' ');
    EXPECT_EQ(l[11], ' ');
  }
  // The spelling is part of the format: the PrecisionFactor test shows that "Precision" is not
  // recognised.
  EXPECT_EQ(lines[104].substr(0, 10), "Precission");
}

TEST(ShippedTable, RadiiAreLargeEnoughForTheXyzBondRule) {
  // Two carbons 1.54 apart bond only when the carbon radius exceeds 1.54 (the XYZ rule).
  EXPECT_GT(ViewerTable().Radius(6), 1.54f);
  EXPECT_EQ(ViewerTable().Symbol(6), "C ");
  EXPECT_EQ(ViewerTable().Valence(1), 1);
  EXPECT_EQ(ViewerTable().Valence(6), 4);
  EXPECT_EQ(ViewerTable().Valence(8), 2);
  EXPECT_EQ(ViewerTable().Valence(17), 1);
  EXPECT_EQ(ViewerTable().Colour(8), (std::array<int, 3>{255, 13, 13}));
  EXPECT_NEAR(ViewerTable().ForceFieldValue(6), 2.55, 1e-12);
  EXPECT_EQ(ViewerTable().ForceFieldValue(2), 0.0);  // blank
  EXPECT_DOUBLE_EQ(ViewerTable().PrecisionFactor(), 1.0);
  EXPECT_DOUBLE_EQ(UnchangedTable().PrecisionFactor(), 1.0);
}

TEST(ElementIndex, BothForms) {
  struct Case {
    const char* symbol;
    int index;
  };
  // Case is ignored, but the blank of a one-letter symbol counts: "C " is 6, while a bare "C"
  // matches nothing and gives 103. As 103 is also the index of Lr, the result alone does not tell
  // an unknown symbol from lawrencium.
  const Case viewer[] = {{"CL", 17}, {"cl", 17}, {"Cl", 17}, {"C ", 6},   {"C", 103},
                         {"_ ", 0},  {"Xx", 103}, {"H ", 1},  {"Lr", 103}, {"No", 102},
                         {"Clx", 17}};  // only two characters count
  const Case unchanged[] = {{"CL", 17}, {"cl", 17}, {"C ", 6},  {"C", 103},
                            {"Xx", 103}, {"H ", 1},  {"No", 102}};
  for (const Case& c : viewer) EXPECT_EQ(ViewerTable().Index(c.symbol), c.index) << c.symbol;
  for (const Case& c : unchanged)
    EXPECT_EQ(UnchangedTable().Index(c.symbol), c.index) << c.symbol;
  EXPECT_EQ(ViewerTable().lines()[0], ElementTable::kDummyLine);

  const ElementTable& t = UnchangedTable();
  EXPECT_EQ(t.Radius(6), ViewerTable().Radius(6));
  EXPECT_EQ(t.Valence(8), 2);
  EXPECT_EQ(t.Colour(17), ViewerTable().Colour(17));
  EXPECT_EQ(t.Symbol(17), "Cl");
}

TEST(ElementLookups, DummyAndBlankFields) {
  // Line 2: columns 7-10 and 34 blank.
  const std::string c = "C   6" + std::string(7, ' ') + "128 128 128" + std::string(11, ' ');
  // 5 + 7 + 11 + 11 = 34 characters, so the radius and valence columns exist but are blank, which
  // differs from a line that is too short.
  ASSERT_EQ(c.size(), 34u);
  ElementTable t = ElementTable::FromFileText("H   1 1.10  255 255 255   2.20   1\n" + c + "\n", TableForm::Viewer);
  // Index 0 reads the dummy line, whose radius is 0 and not the 5.0 given for a blank field.
  EXPECT_EQ(t.Radius(0), 0.0f);
  EXPECT_EQ(t.Valence(0), 1);
  EXPECT_EQ(t.Radius(2), 5.0f);   // blank columns 7-10
  EXPECT_EQ(t.Valence(2), 0);     // blank column 34
  EXPECT_EQ(t.Radius(50), 5.0f);  // a missing line counts as blank
  EXPECT_EQ(t.Valence(50), 0);
  // The strict lookup refuses the same blank column that Valence reads as 0.
  EXPECT_THROW(t.ValenceDigitStrict(2), zx::ConversionError);
  EXPECT_EQ(t.Index("C "), 2);
  // The fallback is the fixed number 103, even though this table has just two elements.
  EXPECT_EQ(t.Index("Zz"), 103);

  ElementTable u = ElementTable::FromFileText("H   1 1.10\n", TableForm::Unchanged);
  // Without the dummy line there is nothing at index 0, so the default for a blank radius applies.
  EXPECT_EQ(u.Radius(0), 5.0f);
  EXPECT_EQ(u.Radius(1), 1.1f);
}

TEST(ElementLookups, NoNumberIsAConversionError) {
  // The radius, the first colour part and the valence each hold letters, so each lookup has its
  // own reason to throw.
  ElementTable t = ElementTable::FromFileText("H   1 x.10   ab 255 255   2.20   x\n", TableForm::Viewer);
  EXPECT_THROW(t.Radius(1), zx::ConversionError);
  EXPECT_THROW(t.Colour(1), zx::ConversionError);
  EXPECT_THROW(t.Valence(1), zx::ConversionError);
}

namespace {
std::string TableWithLine105(const std::string& line105) {
  std::string text;
  for (int i = 1; i <= 104; ++i) text += "Xx  1 1.00    0   0   0   0.00   0\n";
  return text + line105 + "\n";
}
}  // namespace

TEST(PrecisionFactor, Line105) {
  // The entry is in tenths: 15 gives 1.5.
  EXPECT_DOUBLE_EQ(ElementTable::FromFileText(TableWithLine105("Precission 15"), TableForm::Viewer).PrecisionFactor(), 1.5);
  // The two blanks keep the 15 in the same columns, so the different word is what brings back the
  // default of 1.0.
  EXPECT_DOUBLE_EQ(ElementTable::FromFileText(TableWithLine105("Precision  15"), TableForm::Viewer).PrecisionFactor(), 1.0);
  EXPECT_DOUBLE_EQ(ElementTable::FromFileText(TableWithLine105("Precission 15"), TableForm::Unchanged).PrecisionFactor(), 1.5);
  EXPECT_DOUBLE_EQ(ElementTable::FromFileText("H\n", TableForm::Viewer).PrecisionFactor(), 1.0);
}

// A file that cannot be read is no error. The lookups then work with their fallbacks, index 103
// and radius 5.0.
TEST(ElementTableLoad, MissingFileGivesTheDummyOnly) {
  const ElementTable t = ElementTable::Load("/nonexistent/PeriodicTable.txt", TableForm::Viewer);
  ASSERT_EQ(t.lines().size(), 1u);
  EXPECT_EQ(t.Index("C "), 103);
  EXPECT_EQ(t.Radius(6), 5.0f);
}
