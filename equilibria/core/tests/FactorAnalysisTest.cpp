/*
 * Checks the Jacobi eigenvalue solver and the factor analysis, first step by step on tiny inputs
 * and then through RunAnalysis. The solver's results are held against Eigen's or against values
 * worked out by hand. Most step tests write the arrays of a TComplexState directly, call one
 * function and read the result from the same state, so no earlier step has to run first. The tests
 * of the whole analysis build a state from columns of text cells and hand it to RunAnalysis with a
 * dialog object, while a ScriptedMessages created beforehand collects the message texts.
 */
#include "equilibria/FactorAnalysis.h"

#include <gtest/gtest.h>

#include <Eigen/Eigenvalues>
#include <chrono>
#include <cmath>
#include <random>

#include "SetupData.h"
#include "datafiles/DataFile.h"
#include "datafiles/NumberText.h"
#include "datafiles/TextHelpers.h"
#include "platform/ScriptedMessages.h"
#include "viewerkit/JacobiEigen.h"

namespace zx::equil {
namespace {

// Objects, species and columns are counted from 1 with int loops here; the cast keeps vector and
// array indexing free of sign conversion. A negative i would wrap to a huge index.
std::size_t At(int i) { return static_cast<std::size_t>(i); }

// ---- JacobiEigen -------------------------------------------------------------------------

TEST(JacobiEigen, RandomSymmetricMatricesAgainstEigen) {
  // The fixed seed gives the same sequence of matrices on every run, so a failure can be repeated.
  // Adding or reordering sizes changes the matrices that follow.
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int n : {1, 2, 3, 7, 40, 150, 600}) {
    SCOPED_TRACE(n);
    // B B^T / n + I: eigenvalues between 1 and about 5, so every one has relative meaning.
    Eigen::MatrixXd b(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) b(i, j) = u(random);
    const Eigen::MatrixXd a = b * b.transpose() / n + Eigen::MatrixXd::Identity(n, n);
    std::vector<double> packed, vectors(At(n * n)), values(At(n));
    // The solver takes the upper triangle packed column by column: for n = 3 the order is (0,0),
    // (0,1), (1,1), (0,2), (1,2), (2,2), six values instead of nine.
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) packed.push_back(a(i, j));
    // The time is only recorded as a test property for order 600. No limit is asserted, so a slow
    // machine cannot fail the test.
    const auto start = std::chrono::steady_clock::now();
    kit::JacobiEigen<double>(n, packed.data(), vectors.data(), values.data());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (n == 600) RecordProperty("order600_seconds", std::to_string(seconds));
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eig(a);
    double worstValue = 0, worstResidual = 0;
    for (int k = 0; k < n; ++k) {
      if (k > 0) {
        EXPECT_GE(values[At(k - 1)], values[At(k)]);
      }
      // Eigen sorts its eigenvalues ascending and JacobiEigen descending, so value k pairs with n
      // - 1 - k: for n = 3, k = 0 is compared with Eigen's index 2.
      const double expected = eig.eigenvalues()(n - 1 - k);
      worstValue = std::max(worstValue, std::fabs(values[At(k)] - expected) / expected);
      // Eigenvector k occupies n consecutive doubles starting at k * n. It is checked by its
      // residual and length rather than against Eigen's vector, because the sign of an eigenvector
      // is arbitrary and the two solvers may differ in it.
      const Eigen::Map<const Eigen::VectorXd> v(vectors.data() + k * n, n);
      worstResidual = std::max(worstResidual, (a * v - values[At(k)] * v).norm());
      EXPECT_NEAR(v.norm(), 1.0, 1e-12);
    }
    EXPECT_LT(worstValue, 1e-9);
    EXPECT_LT(worstResidual, 1e-8);
  }
}

TEST(JacobiEigen, TheTwoSmallCasesWithTheirSigns) {
  auto s = std::make_unique<TComplexState>();
  TJacobiState& j = s->Jacobi;
  // The matrix {2 1; 1 2} has eigenvalues 3 and 1 with vectors along (1, 1) and (-1, 1), each
  // scaled by sqrt(1/2). In Vector(k, i) k is the eigenvector and i its component. The minus sign
  // at Vector(2, 1) pins the solver's choice of sign, which a residual test would not notice.
  j.Order = 2;
  j.M(1, 1) = 2;
  j.M(1, 2) = 1;
  j.M(2, 2) = 2;
  j.M(2, 1) = 99;  // the lower triangle is not read
  JacobiEigen(j);
  EXPECT_NEAR(j.Values[1], 3, 1e-14);
  EXPECT_NEAR(j.Values[2], 1, 1e-14);
  const double h = std::sqrt(0.5);
  EXPECT_NEAR(j.Vector(1, 1), h, 1e-14);
  EXPECT_NEAR(j.Vector(1, 2), h, 1e-14);
  EXPECT_NEAR(j.Vector(2, 1), -h, 1e-14);
  EXPECT_NEAR(j.Vector(2, 2), h, 1e-14);
  EXPECT_EQ(j.M(1, 2), 1);  // the matrix is left as it was

  // The same state is used again, so the off-diagonal 1 and the 99 of the first case must be
  // cleared before the diagonal matrix is set.
  for (int p = 1; p <= 3; ++p)
    for (int q = 1; q <= 3; ++q) j.M(p, q) = 0;
  j.Order = 3;
  j.M(1, 1) = 1;
  j.M(2, 2) = 3;
  j.M(3, 3) = 2;
  JacobiEigen(j);
  const double values[] = {3, 2, 1};
  // Position of the 1 in each eigenvector after sorting: the largest value, 3, stood at diagonal
  // place 2, then 2 at place 3 and 1 at place 1. A diagonal matrix needs no rotation, so the
  // results are compared exactly.
  const int unit[] = {2, 3, 1};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(j.Values[At(k)], values[k - 1]);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(j.Vector(k, i), i == unit[k - 1] ? 1.0 : 0.0);
  }
  // Order 0 leaves the results as they were.
  j.Order = 0;
  JacobiEigen(j);
  EXPECT_EQ(j.Values[1], 3);
}

// ---- The steps of the factor analysis on small grids ----------------------------------------

TEST(FactorAnalysis, TooManyObjectsForTheWavelengths) {
  auto cols = fx::MetalLigandColumns(10);
  for (auto& c : cols) c.cells.resize(14, c.cells.back());  // 12 mixtures, 10 wavelengths
  auto s = fx::StateOf(5, cols);
  ScriptedMessages msgs;
  TClosingFitDialog dialog;
  // The check on the object count ends the run before the fit dialog is reached: one message,
  // Opened still 0 and AnalysisOk false.
  EXPECT_EQ(RunAnalysis(*s, dialog), AnalysisEnd::Stopped);
  EXPECT_EQ(msgs.texts(), std::vector<std::string>{"Step of filter wavelengths is too big"});
  EXPECT_FALSE(s->AnalysisOk);
  EXPECT_EQ(dialog.Opened, 0);
}

TEST(FactorAnalysis, ProfilesFromForwardAndBackwardEigenvalues) {
  for (int S : {2, 3, 5}) {
    auto s = std::make_unique<TComplexState>();
    s->XYmat.SetSize(2, 3);
    s->SpeciesCount = S;
    s->ObjectUsed[1] = s->ObjectUsed[2] = 1;
    for (int k = 1; k <= S; ++k)
      for (int i = 1; i <= 2; ++i) {
        s->ForwardEigen[At(k)][At(i)] = 10 * k + i;
        // The offset alternates in sign so that each direction wins the minimum once. With S = 5
        // and object 1, species 2 has forward 21 and backward 16, giving 16; species 3 has forward
        // 31 and backward 36, giving 31.
        s->BackwardEigen[At(k)][At(i)] = 10 * k + (k % 2 ? 5 : -5) + i;
      }
    BuildEfaProfiles(*s);
    for (int i = 1; i <= 2; ++i) {
      std::vector<double> expected(At(S + 1));
      expected[1] = s->BackwardEigen[At(S)][At(i)];
      // This range is empty for S = 2 and 3, so only S = 5 exercises the minimum. The order of the
      // assignments matters for S = 2, where rows 1 and S - 1 are the same.
      for (int k = 2; k <= S - 2; ++k)
        expected[At(k)] = std::min(s->ForwardEigen[At(k)][At(i)], s->BackwardEigen[At(k)][At(i)]);
      expected[At(S - 1)] = s->ForwardEigen[At(S - 1)][At(i)];  // with S = 2 it overwrites row 1
      expected[At(S)] = s->ForwardEigen[At(S)][At(i)];
      for (int k = 1; k <= S; ++k) EXPECT_EQ(s->EfaProfile[At(k)][At(i)], expected[At(k)]) << S << k;
    }
  }
}

TEST(FactorAnalysis, ProfileTableAndItsSmoothing) {
  auto s = std::make_unique<TComplexState>();
  s->XYmat.SetSize(2, 7);  // objects 1..6
  s->SpeciesCount = 1;
  s->EfaProfil.SetSize(4, 7);
  // Entry 0 is filler, as objects count from 1. The expected texts fit log10(value + 0.1) + 1,
  // which keeps a zero eigenvalue finite: 0 gives 0 and 9.9 gives 2. Object 2 then becomes (1 + 0
  // + 2) / 3 = 1.
  const double profile[] = {0, 0.9, 0, 9.9, 0.9, 0, 0.9};
  const unsigned char used[] = {0, 1, 1, 1, 0, 1, 1};
  for (int i = 1; i <= 6; ++i) {
    s->EfaProfile[1][At(i)] = profile[i];
    s->ObjectUsed[At(i)] = used[i];
  }
  FillProfileTable(*s);
  // 0.9 -> 1.000, 0 -> 0.000, 9.9 -> 2.000; object 2 is smoothed over 1..3, object 3 is not
  // (object 4 is unused), nor are 5's neighbours.
  const std::vector<std::string> expected = {"1.000", "1.000", "2.000", "", "0.000", "1.000"};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(s->EfaProfil.Cell(3, i), expected[At(i - 1)]) << i;
}

TEST(FactorAnalysis, ProfilePlotReadsBack) {
  TDataMatrix g(4, 3);
  g.SetCell(0, 0, "Zuba");
  g.SetCell(1, 0, "cMetal");
  g.SetCell(2, 0, "cLigand");
  g.SetCell(3, 0, "EFA p1");
  g.SetCell(0, 1, "1");
  g.SetCell(0, 2, "2");
  g.SetCell(1, 1, "1.000E-04");
  // A decimal comma in the cell has to come out as a point, right-aligned in ten characters, or
  // the file could not be read back as numbers.
  g.SetCell(3, 1, "0,123");
  // The header counts leave out the grid's heading row and first column, so a 4 x 3 grid writes 3
  // and 2; the reader returns the full 4 and 3.
  const std::string text = ProfilePlotText(g, "/w/ComplEfaProfile.plt", false, 0);
  EXPECT_EQ(text.substr(0, text.find("cMetal")),
            "/w/ComplEfaProfile.plt$&#\r\n3\r\n2\r\n");
  EXPECT_NE(text.find("     0.123#"), std::string::npos);
  int cols = 0, rows = 0;
  TDataMatrix back, lines;
  ASSERT_TRUE(ReadDataFileText(text, cols, rows, back, lines));
  EXPECT_EQ(cols, 4);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(StripBlanks(back.Cell(3, 1)), "0.123");

  const std::string lambda = ProfilePlotText(g, "/w/ComplLambdaProfile.plt", true, 0.00123);
  ASSERT_TRUE(ReadDataFileText(lambda, cols, rows, back, lines));
  // The substring runs to the end of the text, so the line block must also be the last thing
  // written. The level 0.00123 appears twice, once for each end, which makes the line horizontal.
  EXPECT_EQ(lambda.substr(lambda.find("LINE")),
            "LINE\r\n         6#\r\n         X#\r\n         1#\r\n         2#\r\n         2#\r\n"
            "         1#\r\n        15#\r\n         6#\r\n         Y#\r\n         1#\r\n"
            "         2#\r\n         1#\r\n 1.230E-03#\r\n 1.230E-03#\r\n");
}

TEST(FactorAnalysis, MassBalanceDivisionsByModel) {
  // One used object, orthonormal profiles: every coefficient is the object's total.
  struct Case {
    int model, S;
    std::vector<double> divisors;  // of coef(1..S)
  };
  const std::vector<Case> cases = {
      {5, 3, {1, 2, 1}},       {6, 4, {1, 3, 2, 1}},    {7, 4, {1, 2, 2, 1}},
      {8, 5, {1, 3, 2, 3, 1}}, {9, 4, {1, 1, 2, 1}},    {10, 3, {1, 2, 1}},
      {12, 3, {1, 1, 1}},      {13, 4, {1, 2, 3, 1}},   {14, 4, {1, 3, 5, 1}},
      {3, 2, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    auto s = std::make_unique<TComplexState>();
    s->XYmat.SetSize(2, 2 + c.S);
    s->ModelType = c.model;
    s->SpeciesCount = c.S;
    for (int i = 1; i <= c.S; ++i) {
      s->ObjectUsed[At(i)] = 1;
      // Profiles that are 1 at a single object each make the cross-product the identity, so
      // solving for the coefficients changes nothing and only the divisor of the model shows.
      s->EfaProfile[At(i)][At(i)] = 1;  // profile a is 1 at object a only
      s->TotalMetal[At(i)] = 1e-3 * i;
      s->TotalLigand[At(i)] = 2e-3;
    }
    const auto coef = MassBalanceCoefficients(*s);
    for (int a = 1; a <= c.S; ++a) {
      // Model 3 balances the ligand alone, the others in this table metal plus ligand. For model 5
      // and a = 2 the total is 2e-3 + 2e-3 = 4e-3, and its divisor 2 leaves a coefficient of 2e-3.
      const double total = c.model == 3 ? 2e-3 : 1e-3 * a + 2e-3;
      EXPECT_NEAR(coef[At(a)], total / c.divisors[At(a - 1)], 1e-15) << a;
    }
  }
  auto s = std::make_unique<TComplexState>();
  s->ModelType = 1;
  s->SpeciesCount = 2;
  EXPECT_EQ(MassBalanceCoefficients(*s)[1], 0);
}

// ---- The whole analysis on a small model-1 set --------------------------------------------

std::vector<fx::Column> IndicatorColumns() {
  // Object 1: indicator at pH 0 (the reference); 2..7 mixtures from pH 3 to 8.
  std::vector<fx::Column> cols = {{"pH", "h", {"0", "3", "4", "5", "6", "7", "8"}},
                                  {"cInd", "l", {"1E-4", "1E-4", "1E-4", "1E-4", "1E-4", "1E-4", "1E-4"}}};
  for (int w = 0; w < 8; ++w) {
    fx::Column c{std::to_string(400 + 20 * w), "w", {}};
    for (int i = 0; i < 7; ++i) {
      // Object i + 1 has pH i + 2, and the acid form's share is h / (h + 1e-5), a pK of 5. At pH 5
      // half of the 1e-4 is acid, so the first wavelength absorbs 5e-5 * 1000 + 5e-5 * 5000 = 0.3.
      const double h = i == 0 ? 1 : std::pow(10.0, -(2.0 + i)), acid = 1e-4 * h / (h + 1e-5);
      c.cells.push_back(FormatCellNumber(acid * (1000 + 300 * w) + (1e-4 - acid) * (5000 - 400 * w)));
    }
    cols.push_back(c);
  }
  return cols;
}

TEST(FactorAnalysis, ModelOneStartsFromTheLowestPh) {
  auto s = fx::StateOf(1, IndicatorColumns());
  s->WorkFolder = std::string(ZX_TEST_TMP) + "/";
  ScriptedMessages msgs;
  TClosingFitDialog dialog;
  EXPECT_EQ(RunAnalysis(*s, dialog), AnalysisEnd::Done);
  EXPECT_TRUE(msgs.boxes().empty());
  EXPECT_EQ(dialog.Opened, 1);
  // The loop covers the mixtures only, since object 1 is the reference. The third species starts
  // as the hydrogen ion concentration from the pH column, 1e-3 for object 2, while the two
  // indicator forms start at 0.
  for (int i = 2; i <= 7; ++i) {
    EXPECT_EQ(s->SpeciesConc[1][At(i)], 0);
    EXPECT_EQ(s->SpeciesConc[2][At(i)], 0);
    EXPECT_DOUBLE_EQ(s->SpeciesConc[3][At(i)], std::pow(10.0, -(1.0 + i)));
    EXPECT_EQ(s->StringGrid_t.Cell(1, i), "0");
  }
  // Columns 1 and 2 hold pH and cInd, so the eight wavelengths are columns 3 to 10. One form
  // starts from the reference spectrum, the other from the absorbance of the most acidic mixture
  // divided by the indicator total 1e-4.
  for (int c = 3; c <= 10; ++c) {
    EXPECT_TRUE(std::isfinite(s->EpsL[1][At(c)]));
    EXPECT_EQ(s->EpsL[1][At(c)], s->EpsLigand[At(c)]);
    // Object 2 (pH 3) has the lowest pH of the used objects.
    EXPECT_DOUBLE_EQ(s->EpsL[2][At(c)], std::stod(s->XYmat.Cell(c, 2)) / 1e-4);
  }
}

// Mends: singular matrices at Inver1 give finite starting values; fewer used objects than
// species leave the missing scores 0; the per-species tables hold five species.
TEST(FactorAnalysisMends, FewerObjectsThanSpecies) {
  // A Run on six mixtures leaves eigenvectors of order 6 in the window's state.
  auto cols = fx::MetalLigandColumns(9);
  for (auto& c : cols) c.cells.resize(9, c.cells.back());
  auto s = fx::StateOf(8, cols);
  s->WorkFolder = std::string(ZX_TEST_TMP) + "/";
  ScriptedMessages msgs;
  TClosingFitDialog dialog;
  EXPECT_EQ(RunAnalysis(*s, dialog), AnalysisEnd::Done);
  // Taken by value, because s is replaced below and its state goes with it.
  const TJacobiState previous = s->Jacobi;
  // Then two mixtures for a model of five species.
  cols = fx::MetalLigandColumns(9);
  for (auto& c : cols) c.cells.resize(4);
  s = fx::StateOf(8, cols);
  // The larger run's eigenvectors are planted in the new state. If the scores of the species
  // beyond the available objects were computed from them, they would come out as leftovers instead
  // of the zeros expected below.
  s->Jacobi = previous;
  s->WorkFolder = std::string(ZX_TEST_TMP) + "/";
  s->ComponentCount = 1;  // lowered by the latent bound
  EXPECT_EQ(RunAnalysis(*s, dialog), AnalysisEnd::Done);
  EXPECT_TRUE(msgs.boxes().empty());
  for (int k = 3; k <= 5; ++k)
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(s->UnitScores[At(k)][At(i)], 0) << k;
  for (int k = 1; k <= 5; ++k)
    for (int i = 3; i <= 4; ++i) EXPECT_TRUE(std::isfinite(s->SpeciesConc[At(k)][At(i)]));
  for (int k = 1; k <= 5; ++k)
    for (int c = 4; c <= 12; ++c) EXPECT_TRUE(std::isfinite(s->EpsL[At(k)][At(c)])) << k << " " << c;
  EXPECT_EQ(s->StringGrid_t.Cell(2, 3), "");  // only ComponentCount columns are copied

  // Model 5 on two mixtures: the profile cross-product has rank 2 of 3.
  cols = fx::MetalLigandColumns(6);
  for (auto& c : cols) c.cells.resize(5);
  s = fx::StateOf(5, cols);
  s->WorkFolder = std::string(ZX_TEST_TMP) + "/";
  EXPECT_EQ(RunAnalysis(*s, dialog), AnalysisEnd::Done);
  double largest = 0;
  for (int k = 1; k <= 3; ++k)
    for (int i = 3; i <= 5; ++i) largest = std::max(largest, std::fabs(s->SpeciesConc[At(k)][At(i)]));
  // The bound is about a thousand times the totals, so it says nothing about accuracy; it catches
  // starting concentrations blown up by inverting a singular matrix.
  EXPECT_LT(largest, 1.0);  // of the order of the totals (1e-3)
}

}  // namespace
}  // namespace zx::equil
