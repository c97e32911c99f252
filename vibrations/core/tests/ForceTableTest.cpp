/*
 * Checks how a table of force constants is located beside a molfile and read for a given list of
 * atoms. WaterTable writes a valid three-atom table with one cell changed, so each case differs
 * from a good table in a single place. ReadForceTable then has to report the outcome, the exact
 * message and, only when the table is used, the values.
 */
#include "vibrations/ForceTable.h"

#include <gtest/gtest.h>

#include "datafiles/DataFile.h"

namespace zx::vibrations {
namespace {

const std::vector<std::string> kWater = {"O", "H", "H"};

// A water table written with one cell replaced.
std::string WaterTable(const std::string& name, int col, int row, const std::string& cell) {
  // Four by four: captions in row 0 and column 0, then three atoms.
  TDataMatrix m(4, 4);
  const char* names[] = {"", "O 1", "H 2", "H 3"};
  for (int k = 1; k <= 3; ++k) {
    m.SetCell(k, 0, names[k]);
    m.SetCell(0, k, names[k]);
    for (int j = 1; j <= 3; ++j) m.SetCell(k, j, k == j ? "0" : "7.66");
  }
  // Written last so that it can replace a caption as well as a value.
  m.SetCell(col, row, cell);
  const std::string file = std::string(ZX_TEST_TMP) + "/" + name;
  EXPECT_TRUE(WriteDataFile(file, m));
  return file;
}

// The extension is matched in any case, while the base name keeps its capitals.
TEST(ForceTable, FileBesideTheMolfile) {
  EXPECT_EQ(ForceTableFileName("/data/3ROdur/water.mol"), "/data/3ROdur/Force/water.tfc");
  EXPECT_EQ(ForceTableFileName("/data/3ROdur/Water.Mol"), "/data/3ROdur/Force/Water.tfc");
}

TEST(ForceTable, OutcomesAndMessages) {
  struct Case {
    const char* what;
    std::string file;
    TForceTableOutcome outcome;
    std::string message;
  };
  // Captions match by symbol, so "O 1" fits atom "O". A blank cell and an unreadable one have
  // different outcomes, and 1E+300 is refused although a double can hold it.
  const Case cases[] = {
      {"shipped sample", std::string(ZX_SOURCE_ROOT) + "/install/Data/3ROdur/Force/water.tfc",
       TForceTableOutcome::Used, ""},
      {"row 2 named O", std::string(ZX_TEST_DATA) + "/Force/water.tfc",
       TForceTableOutcome::SymbolsDiffer, "Atom symbols in water.mol and water.tfc are different"},
      {"column 3 named N", WaterTable("column.tfc", 3, 0, "N 3"), TForceTableOutcome::SymbolsDiffer,
       "Atom symbols in water.mol and column.tfc are different"},
      {"no file", std::string(ZX_TEST_TMP) + "/none.tfc", TForceTableOutcome::NoTable, ""},
      {"empty cell", WaterTable("empty.tfc", 2, 3, "   "), TForceTableOutcome::EmptyCell,
       "Bad value in Table of force constants"},
      {"no number", WaterTable("text.tfc", 2, 3, "7.6x"), TForceTableOutcome::BadNumber,
       "'7.6x' is not a valid floating point value\rFile text.tfc, column 2, row 3"},
      {"too large", WaterTable("large.tfc", 3, 1, "1E+300"), TForceTableOutcome::BadNumber,
       "'1E+300' is not a valid floating point value\rFile large.tfc, column 3, row 1"},
  };
  for (const Case& c : cases) {
    const TForceTable t = ReadForceTable(c.file, "/somewhere/water.mol", kWater);
    EXPECT_EQ(t.Outcome, c.outcome) << c.what;
    EXPECT_EQ(t.Message, c.message) << c.what;
    // No partly read values may remain after a failure.
    EXPECT_EQ(t.Values.empty(), c.outcome != TForceTableOutcome::Used) << c.what;
  }
}

TEST(ForceTable, ValuesByColumnAndRow) {
  const TForceTable t = ReadForceTable(WaterTable("values.tfc", 3, 2, "0.25"), "water.mol", kWater);
  ASSERT_EQ(t.Outcome, TForceTableOutcome::Used);
  // The index is (column - 1) * atoms + (row - 1), here 2 * 3 + 1 = 7. The next line reads the
  // mirrored cell, which shows that the two are not swapped.
  EXPECT_DOUBLE_EQ(t.Values[2 * 3 + 1], 0.25);  // column 3, row 2
  EXPECT_DOUBLE_EQ(t.Values[1 * 3 + 2], 7.66);  // column 2, row 3
}

// A table too small for the molecule is reported as differing symbols, not as an empty cell.
TEST(ForceTable, FewerColumnsThanAtoms) {
  const std::vector<std::string> four = {"O", "H", "H", "H"};
  EXPECT_EQ(ReadForceTable(WaterTable("short.tfc", 1, 1, "0"), "x.mol", four).Outcome,
            TForceTableOutcome::SymbolsDiffer);
}

}  // namespace
}  // namespace zx::vibrations
