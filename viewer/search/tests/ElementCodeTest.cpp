/*
 * Tests how element symbols become codes and how a molecule's text fills the engine's matrix.
 * ElementCodeOfSymbol takes its code from the position of the matching table line; LoadMolecule
 * puts the codes on the matrix diagonal and the bond types off it, with atoms numbered from 1. A
 * later load overwrites the earlier result.
 */
#include <gtest/gtest.h>

#include "SearchTestSupport.h"

using namespace zx::search;
using zx::search::test::TableLines;

TEST(ElementCodeOfSymbol, ReadsTheTableLines) {
  struct Case {
    const char* symbol;
    int code;
    bool unknown;
  };
  // Two characters are compared without regard to case, so "Cl extra" gives 17, while "C" without
  // its trailing blank is unknown. "Xx" also gives 0 but leaves the flag false, so code 0 alone
  // does not prove an unknown symbol.
  const Case cases[] = {
      {"C ", 6, false},   {"c ", 6, false},  {"Cl", 17, false}, {"CL", 17, false},
      {"H ", 1, false},   {"Lr", 103, false}, {"Fm", 100, false}, {"Cl extra", 17, false},
      {"X ", kGenericAtom, false}, {" X", kGenericAtom, false}, {"Xx", 0, false},
      {"Qq", 0, true},    {"C", 0, true},     {"", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    bool unknown = false;
    EXPECT_EQ(ElementCodeOfSymbol(TableLines(), c.symbol, &unknown), c.code);
    EXPECT_EQ(unknown, c.unknown);
  }
}

TEST(ElementCodeOfSymbol, StopsAtTheFirstEqualLineAndCapsAt103) {
  // The code is the line's position, not the number written on it: the first C line gives 1
  // although it says 6.
  const std::vector<std::string> lines = {"C   6", "C   again", "Aa", "Bb"};
  EXPECT_EQ(ElementCodeOfSymbol(lines, "c "), 1);
  std::vector<std::string> long_(110, "Zz");
  long_[105] = "Qq";  // beyond line 104: not read
  long_[103] = "Yy";  // line 104
  EXPECT_EQ(ElementCodeOfSymbol(long_, "Yy"), 103);
  bool unknown = false;
  EXPECT_EQ(ElementCodeOfSymbol(long_, "Qq", &unknown), 0);
  EXPECT_TRUE(unknown);
}

TEST(LoadMolecule, ReportsAnUnknownSymbolOncePerMolecule) {
  StructureEngine engine(TableLines());
  int messages = 0;
  engine.SetMessageHandler([&](std::string_view m) {
    EXPECT_EQ(m, kIncorrectSymbol);
    ++messages;
  });
  const auto text = test::Build({"Qq", "C ", "Qq"}, {{1, 2, 1}, {2, 3, 1}});
  engine.LoadMolecule(text, 3, 2, MatchMode::Test);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(engine.Matrix()(1, 1), 0);
  EXPECT_EQ(engine.Matrix()(2, 2), 6);
  EXPECT_EQ(engine.StartMarks()[1], 0);
  EXPECT_EQ(engine.StartMarks()[2], 1);
}

TEST(LoadMolecule, PatternKeepsTheFirstBondOfAPairAMoleculeTheLast) {
  StructureEngine engine(TableLines());
  // The counts take in all three records, even those that leave no mark in the matrix: 1-2 and 3-3
  // make two singles, 2-1 one double.
  const auto text = test::Build({"C ", "C ", "H "}, {{1, 2, 1}, {2, 1, 2}, {3, 3, 1}});
  const BondTypeCounts p = engine.LoadMolecule(text, 3, 3, MatchMode::Pattern);
  EXPECT_EQ(engine.Matrix()(1, 2), 1);
  EXPECT_EQ(engine.Matrix()(3, 3), 1);  // a bond to itself leaves the element code alone
  EXPECT_EQ(p, (BondTypeCounts{2, 1, 0, 0}));
  engine.LoadMolecule(text, 3, 3, MatchMode::Test);
  EXPECT_EQ(engine.Matrix()(1, 2), 2);
  EXPECT_EQ(engine.Matrix()(2, 1), 2);
  EXPECT_EQ(engine.StartMarks()[3], 0);  // hydrogen
}

TEST(LoadMolecule, RefusesBondsToMissingAtomsAndHugeMolecules) {
  StructureEngine engine(TableLines());
  const auto text = test::Build({"C ", "C "}, {{1, 3, 1}});
  EXPECT_THROW(engine.LoadMolecule(text, 2, 1, MatchMode::Test), zx::kit::MoleculeTextError);
  EXPECT_THROW(engine.LoadMolecule(text, 1000, 0, MatchMode::Test), zx::kit::MoleculeTextError);

  std::string message;
  engine.SetMessageHandler([&](std::string_view m) { message = m; });
  // MatchStructure answers with a message and false where LoadMolecule throws, and a matrix
  // already resized to 1000 does not lift the limit.
  engine.Matrix().Resize(1000);
  EXPECT_FALSE(engine.MatchStructure(text, 1000, 0, MatchMode::Test));
  EXPECT_EQ(message, kMoleculeTooLarge);
}
