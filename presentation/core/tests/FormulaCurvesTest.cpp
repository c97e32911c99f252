// Formula curves in the function-line table: sampling, storing, removing.
#include "presentation/FormulaCurves.h"

#include <gtest/gtest.h>

#include <string>

namespace zx {
namespace {

using Lines = std::vector<std::string>;

TEST(FormulaCurves, LinesJoinAndSplitAtEachHash) {
  const Lines three = {"z1 := x;", "z2 := 2;", "Result := z1*z2;"};
  const std::string cell = JoinFormulaLines(three);
  EXPECT_EQ(cell, "z1 := x;#z2 := 2;#Result := z1*z2;#");
  EXPECT_EQ(SplitFormulaText(cell), three);
  EXPECT_EQ(SplitFormulaText(cell + "dropped"), three);  // a piece no '#' ends
  EXPECT_EQ(JoinFormulaLines({}), "");
  EXPECT_EQ(SplitFormulaText("#"), Lines{""});
}

// A picture as a new one starts, with curves 1 .. n of y = k * x.
PictureModel WithCurves(int n) {
  PictureModel m;
  ResetPicture(m);
  for (int k = 1; k <= n; ++k) {
    const auto f = Formula::Compile("Result := " + std::to_string(k) + " * x", nullptr);
    std::string message;
    const auto y = SampleFormula(*f, 0, 10, message);
    const std::string number = std::to_string(k);
    StoreFormulaCurve(m, k, 0, 10, *y, {"c" + number, "1", number, "2", "0", "10"});
    m.FunctionLineTable.SetCell(14, k, "Result := " + std::to_string(k) + " * x#");
  }
  return m;
}

TEST(FormulaCurves, ANewCurveTakesTheNextBlock) {
  PictureModel m = WithCurves(3);
  const TextGrid& t = m.FunctionLineTable;
  EXPECT_EQ(m.MaxFunctionLineNumber, 3);
  EXPECT_EQ(m.Controls.SpinEdit20Max, 4);
  EXPECT_EQ(t.RowCount(), 4 * kFunctionCurveRows + 1);  // each new curve adds 100000 rows
  EXPECT_EQ(t.Cell(1, 200000), "2");
  EXPECT_EQ(t.Cell(1, 200001), "3");
  EXPECT_EQ(t.Cell(1, 300000), "3");
  EXPECT_EQ(t.Cell(0, 200001), "c3");
  EXPECT_EQ(t.Cell(2, 200001), "0");
  EXPECT_EQ(t.Cell(2, 300000), "9.9999");  // the last x stays below xEnd
  EXPECT_EQ(t.Cell(3, 300000), "29.9997");
  EXPECT_EQ(t.Cell(14, 3), "Result := 3 * x#");
  for (int c : {4, 5, 6, 7, 10}) EXPECT_TRUE(t.Empty(c, 250000)) << c;
  // Computing curve 2 again writes into its own block.
  std::string message;
  const auto y = SampleFormula(*Formula::Compile("Result := -1", nullptr), 0, 10, message);
  StoreFormulaCurve(m, 2, 0, 10, *y, {"again", "", "", "1", "0", "10"});
  EXPECT_EQ(t.RowCount(), 4 * kFunctionCurveRows + 1);
  EXPECT_EQ(t.Cell(3, 150000), "-1");
  EXPECT_EQ(t.Cell(8, 100001), "");
  EXPECT_EQ(t.Cell(3, 250000), "14.9997");
}

TEST(FormulaCurves, AFaultNamesItsXAndGivesNoValues) {
  const auto f = Formula::Compile("Result := 1 / (x - 2.5)", nullptr);
  std::string message;
  EXPECT_FALSE(SampleFormula(*f, 0, 10, message).has_value());
  EXPECT_EQ(message, "Floating point division by zero at x = 2.5");
}

TEST(FormulaCurves, RemovingCurveTwoOfThreeRenumbersTheThird) {
  PictureModel m = WithCurves(3);
  RemoveFormulaCurve(m, 2);
  const TextGrid& t = m.FunctionLineTable;
  EXPECT_EQ(m.MaxFunctionLineNumber, 2);
  EXPECT_EQ(m.Controls.SpinEdit20Max, 3);
  EXPECT_EQ(t.RowCount(), 200001);
  EXPECT_EQ(t.Cell(14, 2), "Result := 3 * x#");
  EXPECT_EQ(t.Cell(14, 3), "");
  EXPECT_EQ(t.Cell(1, 100001), "2");
  EXPECT_EQ(t.Cell(0, 100001), "c3");
  EXPECT_EQ(t.Cell(3, 200000), "29.9997");
  EXPECT_EQ(t.Cell(1, 50000), "1");
  // Nothing of the old third block is left for the next scan to find.
  EXPECT_TRUE(t.Empty(1, 200001));
  EXPECT_TRUE(t.Empty(2, 300000));
  EXPECT_EQ(LargestFormulaCurve(t), 2);
  // Removing the only curve leaves the row of the curve shown.
  PictureModel one = WithCurves(1);
  RemoveFormulaCurve(one, 1);
  EXPECT_EQ(one.MaxFunctionLineNumber, 0);
  EXPECT_EQ(one.FunctionLineTable.RowCount(), 2);
  EXPECT_TRUE(one.FunctionLineTable.Empty(1, 1));
  EXPECT_TRUE(one.FunctionLineTable.Empty(14, 1));
}

}  // namespace
}  // namespace zx
