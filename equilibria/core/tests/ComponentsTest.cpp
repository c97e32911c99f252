// The number-of-components variants: the eigenvalue paths, the factor models' SD against a
// known noise, the derivative, normalisation and smoothing of the lambda profiles, Score.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Fixture.h"
#include "SetupData.h"
#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"
#include "equilibria/Analysis.h"
#include "equilibria/BatchFit.h"
#include "equilibria/Components.h"
#include "equilibria/Run.h"
#include "platform/ScriptedMessages.h"
#include "presentation/NumberForms.h"
#include "presentation/Splines.h"

namespace zx::equil {
namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

std::size_t At(int i) { return static_cast<std::size_t>(i); }

double Cell(const TDataMatrix& g, int c, int r) { return std::stod(g.Cell(c, r)); }

// A titration of `species` absorbing species: objects with rising metal over a fixed ligand,
// Gaussian bands over `waves` wavelengths, normal noise of `noise`. Object 1 is a ligand-only
// reference solution, the others are used; ratios 0.1 .. (cover the accepted range).
struct TSynthetic {
  std::unique_ptr<TComplexState> state;
  MatrixXd clean;  // objects x waves without noise
};

TSynthetic Synthetic(int modelType, int species, int objects, int waves, double noise, unsigned seed = 7) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> gauss(0, noise);
  std::vector<fx::Column> cols;
  MatrixXd clean = MatrixXd::Zero(objects, waves);
  for (int i = 0; i < objects; ++i) {
    const double x = i == 0 ? 0 : 0.1 + 0.2 * i;  // cM / cL
    for (int k = 0; k < species; ++k) {
      // Smooth, independent concentration profiles along the titration.
      const double c = std::exp(-std::pow((x - 0.4 - 1.1 * k) / (0.5 + 0.3 * k), 2));
      for (int w = 0; w < waves; ++w) {
        const double band = std::exp(-std::pow((w - (k + 1.0) * waves / (species + 1.0)) / (0.12 * waves), 2));
        clean(i, w) += c * band;
      }
    }
  }
  for (int w = 0; w < waves; ++w) {
    fx::Column c{std::to_string(400 + 2 * w), "w", {}};
    for (int i = 0; i < objects; ++i) c.cells.push_back(FormatGeneralForm(clean(i, w) + gauss(rng), 15, 0));
    cols.push_back(c);
  }
  TSynthetic out{fx::StateOf(modelType, cols), clean};
  TComplexState& s = *out.state;
  s.StringGrid_t.SetSize(2, s.XYmat.RowCount());
  for (int i = 1; i <= objects; ++i) {
    s.TotalLigand[At(i)] = 1e-3;
    s.TotalMetal[At(i)] = i == 1 ? 0 : 1e-3 * (0.1 + 0.2 * (i - 1));
    s.StringGrid_t.SetCell(0, i, i == 1 ? "" : std::to_string(waves));
  }
  s.LigandOnlyRow[1] = 1;
  s.SpinEdit3 = 0;
  s.DerEfaProfil.SetRowCount(s.XYmat.RowCount());
  s.EfaProfil.SetRowCount(s.XYmat.RowCount());
  LayOutProfileGrids(s);
  return out;
}

TEST(Components, FactorModelSdReachesTheNoiseAtTheSpeciesCount) {
  const double noise = 1e-3;
  for (const bool fa : {false, true})
    for (const int species : {2, 3, 4}) {
      SCOPED_TRACE((fa ? "EFA-FA, " : "PCA, ") + std::to_string(species) + " species");
      TSynthetic set = Synthetic(50, species, 26, 60, noise);
      TComplexState& s = *set.state;
      s.CheckBox4 = fa;
      ScriptedMessages msgs;
      RunComponentAnalysis(s);
      EXPECT_TRUE(msgs.boxes().empty());
      const TDataMatrix& t = s.DerEfaProfil;
      const double atCount = Cell(t, 2, species), below = Cell(t, 2, species - 1);
      EXPECT_GT(atCount, 0.7 * noise);
      EXPECT_LT(atCount, 1.3 * noise);
      EXPECT_GT(below, 5 * noise);
      // Flat from there on, and the noise level is its mean over 5..15 factors.
      for (int f = species + 1; f <= 15; ++f) EXPECT_LT(Cell(t, 2, f), 1.3 * noise) << f;
      // The noise level: the mean of SD(5..15), which fall slowly as the models take up noise.
      double mean = 0;
      for (int f = 5; f <= 15; ++f) mean += Cell(t, 2, f) / 11;
      EXPECT_DOUBLE_EQ(s.NoiseLevel, mean);
      EXPECT_GT(s.NoiseLevel, 0.4 * noise);
      EXPECT_EQ(t.Cell(1, 1), "");
      EXPECT_EQ(t.Cell(1, 15), "15");
    }
}

TEST(Components, FastEigenvaluesEqualJacobi) {
  // Gram and Lanczos against the Jacobi solve of the formed matrix, and the principal-axis
  // iteration on both; 50 columns take the Lanczos path, 12 the dense one.
  for (const int waves : {12, 50}) {
    SCOPED_TRACE(waves);
    TSynthetic set = Synthetic(50, 3, 9, waves, 1e-3);
    const MatrixXd& X = set.clean;
    MatrixXd noisy = X;
    std::mt19937_64 rng(3);
    std::normal_distribution<double> g(0, 1e-3);
    for (Eigen::Index i = 0; i < noisy.size(); ++i) noisy(i) += g(rng);
    for (const int rows : {3, 9}) {
      const MatrixXd Xr = noisy.topRows(rows);
      const TEigenPairs fast = LargestPairs(Xr, VectorXd(), 5, false, TEigenPath::Fast);
      const TEigenPairs jacobi = LargestPairs(Xr, VectorXd(), 5, false, TEigenPath::Jacobi);
      for (std::size_t u = 0; u < 5; ++u)
        EXPECT_NEAR(fast.Values[u], jacobi.Values[u], 1e-9 * jacobi.Values[0]) << rows << " " << u;
      for (int f = 1; f <= 5; ++f) {
        long long a = 0, b = 0;
        const TEigenPairs fa = AxisFactoring(Xr, f, false, TEigenPath::Fast, a);
        const TEigenPairs fj = AxisFactoring(Xr, f, false, TEigenPath::Jacobi, b);
        for (std::size_t u = 0; u < At(f); ++u)
          EXPECT_NEAR(fa.Values[u], fj.Values[u], 1e-9 * std::fabs(fj.Values[0])) << rows << " " << f << " " << u;
      }
    }
  }
}

TEST(Components, TablesOfBothPathsMatch) {
  for (const int model : {50, 51})
    for (const bool fa : {false, true}) {
      SCOPED_TRACE(std::to_string(model) + (fa ? " EFA-FA" : ""));
      TSynthetic a = Synthetic(model, 3, 10, 45, 1e-3), b = Synthetic(model, 3, 10, 45, 1e-3);
      a.state->CheckBox4 = b.state->CheckBox4 = fa;
      a.state->SpinEdit3 = b.state->SpinEdit3 = 1;
      RunComponentAnalysis(*a.state, TEigenPath::Fast);
      RunComponentAnalysis(*b.state, TEigenPath::Jacobi);
      const TDataMatrix &ta = a.state->DerEfaProfil, &tb = b.state->DerEfaProfil;
      ASSERT_EQ(ta.RowCount(), tb.RowCount());
      // SDs agree to their 4 digits; those of near-exact models (as many factors as objects)
      // are rounding noise on both paths.
      for (int r = 1; r <= 15; ++r)
        EXPECT_NEAR(Cell(ta, 2, r), Cell(tb, 2, r), 1e-3 * Cell(tb, 2, r) + 1e-8) << r;
      for (int r = 1; r < ta.RowCount(); ++r)
        for (int c = 7; c <= 21; ++c) {
          const double x = Cell(ta, c, r), y = Cell(tb, c, r);
          EXPECT_NEAR(x, y, 1e-4 + 1e-3 * std::fabs(y)) << r << " " << c;
        }
      // Std Smooth gives the source matrix back as it was.
      EXPECT_EQ(a.state->XYmat.Cell(5, 3), Synthetic(model, 3, 10, 45, 1e-3).state->XYmat.Cell(5, 3));
    }
}

TEST(Components, AxisFactoringConvergesWithAWavelengthWithoutSignal) {
  // A column of zeros has a communality of 0: the relative test of old / new - 1 never ends.
  TSynthetic set = Synthetic(50, 2, 8, 10, 0);
  MatrixXd X = set.clean;
  X.col(4).setZero();
  long long solves = 0;
  const TEigenPairs p = AxisFactoring(X, 2, false, TEigenPath::Fast, solves);
  EXPECT_LT(solves, 100);
  EXPECT_TRUE(std::isfinite(p.Values[0]));
}

TEST(Components, FewKeptColumnsLeaveTheHigherFactorCountsEmpty) {
  // Three wavelengths: no 4- or 5-factor solution and no SD from 4 factors on, so no noise
  // line in the plot file.
  const std::string root = fx::ScratchRoot("components-few");
  TSynthetic set = Synthetic(50, 2, 12, 3, 1e-3);
  TComplexState& s = *set.state;
  s.WorkFolder = root;
  ScriptedMessages msgs;
  RunComponentAnalysis(s);
  EXPECT_TRUE(msgs.boxes().empty());
  const TDataMatrix& t = s.DerEfaProfil;
  for (int r = 1; r < t.RowCount(); ++r) {
    EXPECT_FALSE(t.Cell(12, r).empty());  // LatVar 33
    for (int c = 13; c <= 21; ++c) EXPECT_EQ(t.Cell(c, r), "") << r << " " << c;
  }
  EXPECT_FALSE(t.Cell(2, 2).empty());
  EXPECT_EQ(t.Cell(2, 4), "");
  EXPECT_TRUE(std::isnan(s.NoiseLevel));
  const std::string plot = ReadWholeFile(root + "ComplLambdaProfile.plt");
  EXPECT_FALSE(plot.empty());
  EXPECT_EQ(plot.find("LINE"), std::string::npos);
}

TEST(Components, AcceptedObjectsHaveRatiosStrictlyInside) {
  auto s = fx::StateOf(50, {{"400", "w", {"1", "1", "1", "1", "1", "1"}}});
  const double ratios[] = {0.15, 0.16, 4.99, 5, 1, 1};
  for (int i = 1; i <= 6; ++i) {
    s->ObjectUsed[At(i)] = 1;
    s->TotalLigand[At(i)] = 1;
    s->TotalMetal[At(i)] = ratios[i - 1];
  }
  s->MetalOnlyRow[6] = 1;
  const bool accepted[] = {false, true, true, false, true, true};
  const bool latent[] = {false, true, true, false, true, false};
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(IsAcceptedObject(*s, i), accepted[i - 1]) << i;
    EXPECT_EQ(IsLatentObject(*s, i), latent[i - 1]) << i;
  }
}

// A lambda table with "cMetal" in column 3 and one LatVar column 7.
std::unique_ptr<TComplexState> Profile(const std::vector<std::pair<std::string, std::string>>& rows) {
  auto s = std::make_unique<TComplexState>();
  s->DerEfaProfil.SetSize(22, static_cast<int>(rows.size()) + 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    s->DerEfaProfil.SetCell(3, static_cast<int>(r) + 1, rows[r].first);
    s->DerEfaProfil.SetCell(7, static_cast<int>(r) + 1, rows[r].second);
  }
  return s;
}

TEST(Components, DerivativeProfileMergesEqualMetal) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> rows;  // cMetal, value
    std::vector<double> x, y;                                // the spline's points
  };
  const std::vector<Case> cases = {
      {"unsorted, distinct", {{"3", "9"}, {"1", "1"}, {"2", "4"}, {"4", "16"}}, {1, 2, 3, 4}, {1, 4, 9, 16}},
      {"equal pair inside: mean value", {{"1", "1"}, {"2", "3"}, {"2", "5"}, {"3", "9"}, {"4", "16"}},
       {1, 2, 3, 4}, {1, 4, 9, 16}},
      {"equal pair at the end: the last alone", {{"1", "1"}, {"2", "4"}, {"3", "9"}, {"3", "11"}},
       {1, 2, 3}, {1, 4, 11}},
      {"empty cells skipped", {{"1", "1"}, {"", "7"}, {"2", "4"}, {"3", ""}, {"3", "9"}}, {1, 2, 3}, {1, 4, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Profile(c.rows);
    DerivativeProfile(*s, 7);
    std::vector<double> x = {0}, y = {0}, coef(c.x.size() + 1);
    x.insert(x.end(), c.x.begin(), c.x.end());
    y.insert(y.end(), c.y.begin(), c.y.end());
    const int n = static_cast<int>(c.x.size());
    std::uint8_t error = 0;
    SplineSetup(n, x.data(), y.data(), 1, 0, 1, 0, coef.data(), error);
    ASSERT_EQ(error, 0);
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      const std::string& cell = s->DerEfaProfil.Cell(7, static_cast<int>(r) + 1);
      if (c.rows[r].first.empty() || c.rows[r].second.empty()) {
        EXPECT_EQ(cell, "") << r;
        continue;
      }
      const double expected = SplineDerivative(n, x.data(), y.data(), coef.data(), std::stod(c.rows[r].first), error);
      EXPECT_NEAR(std::stod(cell), expected, 1e-12) << r;
    }
  }
}

TEST(Components, DerivativeProfileReportsASplineError) {
  auto s = Profile({{"1", "1"}, {"1", "2"}});
  ScriptedMessages msgs;
  DerivativeProfile(*s, 7);
  EXPECT_EQ(msgs.texts(), std::vector<std::string>{"Error in calculation of Splines No 1"});
  EXPECT_EQ(s->DerEfaProfil.Cell(7, 2), "2");
}

TEST(Components, LocalLineValue) {
  struct Case {
    double x[3], y[3];
    int middle;
    double expected;
  };
  const Case cases[] = {
      {{1, 2, 3}, {2, 4, 6}, 2, 4},         // on the line
      {{1, 2, 3}, {0, 3, 0}, 2, 2},         // line y = 1: (3 + 1) / 2
      {{1, 2, 4}, {1, 1, 4}, 3, 3.892857142857143},  // line 15/14 x - 1/2
      {{5, 5, 5}, {1, 2, 6}, 1, 2},          // equal x: the mean 3, (1 + 3) / 2
  };
  for (const Case& c : cases) {
    TComplexState s;
    for (int r = 0; r < 3; ++r) {
      s.LambdaProfil.SetCell(0, r + 4, std::to_string(c.x[r]));
      s.LambdaProfil.SetCell(1, r + 4, std::to_string(c.y[r]));
    }
    EXPECT_NEAR(LocalLineValue(s, 4, 3 + c.middle), c.expected, 1e-12);
  }
}

TEST(Components, SmoothingPassesAndNormalisation) {
  // The profile is normalised to 0..1; a pass smooths rows 2..N-2 from the old values.
  for (const int passes : {0, 1, 2}) {
    SCOPED_TRACE(passes);
    TSynthetic set = Synthetic(50, 2, 12, 20, 1e-3);
    TComplexState& s = *set.state;
    s.SpinEdit3 = passes;
    RunComponentAnalysis(s);
    TSynthetic ref = Synthetic(50, 2, 12, 20, 1e-3);
    ref.state->SpinEdit3 = 0;
    RunComponentAnalysis(*ref.state);
    const TDataMatrix &t = s.DerEfaProfil, &u = ref.state->DerEfaProfil;
    const int N = t.RowCount() - 1;
    double lo = 1e30, hi = -1e30;
    for (int r = 1; r <= N; ++r) {
      lo = std::min(lo, Cell(u, 7, r));
      hi = std::max(hi, Cell(u, 7, r));
    }
    EXPECT_DOUBLE_EQ(lo, 0);
    EXPECT_DOUBLE_EQ(hi, 1);
    if (passes == 1) {
      // By hand from the unsmoothed values.
      for (int j = 2; j <= N - 2; ++j) {
        TComplexState line;
        for (int k = 0; k < 3; ++k) {
          line.LambdaProfil.SetCell(0, k + 1, u.Cell(3, j - 1 + k));
          line.LambdaProfil.SetCell(1, k + 1, u.Cell(7, j - 1 + k));
        }
        EXPECT_NEAR(Cell(t, 7, j), LocalLineValue(line, 1, 2), 1e-12) << j;
      }
    }
    for (const int r : {1, N - 1, N})
      if (passes > 0) {
        EXPECT_EQ(t.Cell(7, r), u.Cell(7, r)) << r;
      }
    if (passes == 0) {
      for (int r = 1; r <= N; ++r) EXPECT_EQ(t.Cell(7, r), u.Cell(7, r));
    }
  }
}

TEST(Components, ZeroRangeNormalisesToZero) {
  // Only the first accepted object absorbs: the largest eigenvalue is the same for every
  // growing set, its derivative 0 everywhere, and the normalisation has no range.
  TSynthetic set = Synthetic(50, 2, 10, 8, 0);
  TComplexState& s = *set.state;
  for (int c = 1; c <= s.DataColumnCount(); ++c)
    for (int i = 3; i <= s.ObjectCount(); ++i) s.XYmat.SetCell(c, i, "0");
  RunComponentAnalysis(s);
  for (int r = 1; r < s.DerEfaProfil.RowCount(); ++r) EXPECT_EQ(s.DerEfaProfil.Cell(7, r), "0") << r;
}

TEST(Components, ScoreWithEightColumns) {
  const std::string root = fx::ScratchRoot("components-score");
  TSynthetic set = Synthetic(52, 3, 10, 8, 1e-3);
  TComplexState& s = *set.state;
  s.WorkFolder = root;
  s.EfaMode = true;
  RunComponentAnalysis(s);
  const TDataMatrix& e = s.EfaProfil;
  EXPECT_EQ(e.ColCount(), 8 + 3);
  EXPECT_EQ(e.RowCount(), 9 + 1);
  EXPECT_EQ(e.Cell(1, 0), "cM/cL");
  EXPECT_EQ(e.Cell(10, 0), "t8");
  // The scores reproduce the data: sum over u of t(u)^2 = |x|^2 x (lambda_u / trace)...
  // with all 8 components, sum of t(u)^2 / (lambda_u / trace) = |x|^2.
  const TObjectMatrix U = ObjectMatrix(s, {2, 3, 4, 5, 6, 7, 8, 9, 10});
  const MatrixXd C = U.X.transpose() * U.X;
  const TEigenPairs p = LargestPairs(U.X, VectorXd(), 8, false, TEigenPath::Jacobi);
  for (int r = 1; r <= 9; ++r) {
    double sum = 0;
    for (int u = 1; u <= 8; ++u) sum += std::pow(Cell(e, u + 2, r), 2) / (p.Values[At(u - 1)] / C.trace());
    EXPECT_NEAR(sum, U.X.row(r - 1).squaredNorm(), 2e-3 * U.X.row(r - 1).squaredNorm()) << r;
    EXPECT_NEAR(Cell(e, 1, r), 0.1 + 0.2 * r, 1e-3);
  }
  int cols = 0, rows = 0;
  TDataMatrix plot, lines;
  ASSERT_TRUE(ReadDataFile(root + "ComplEfaProfile.plt", cols, rows, plot, lines));
  EXPECT_EQ(cols, 11);
}

TEST(Components, NeatOnTheSampleFlattensAtTheNoise) {
  // The shipped 1:2 titration: four absorbing species.
  const std::string root = fx::ScratchRoot("components-sample");
  auto s = fx::NewState(root, "Compl");
  ScriptedMessages msgs;
  const std::string equil = std::string(ZX_SOURCE_ROOT) + "/install/Data/Equil/Complexes/";
  ASSERT_TRUE(LoadSourceMatrix(*s, equil + "Metal-ligand 1-2.dat"));
  ASSERT_TRUE(LoadDriveVector(*s, equil + "Ridvec/Metal-ligand 1-2.riv"));
  ChooseModel(*s, 12);
  TClosingFitDialog dialog;
  ASSERT_TRUE(RunWithReport(*s, dialog));
  EXPECT_TRUE(msgs.boxes().empty());
  int cols = 0, rows = 0;
  TDataMatrix plot, lines;
  ASSERT_TRUE(ReadDataFile(s->WorkFolder + "ComplLambdaProfile.plt", cols, rows, plot, lines));
  EXPECT_EQ(StripBlanks(plot.Cell(2, 0)), "SDShortCurcuit");
  const TDataMatrix& t = s->DerEfaProfil;
  std::vector<double> sd(16);
  for (int f = 1; f <= 15; ++f) sd[At(f)] = Cell(t, 2, f);
  // The sample's noise is 0.001: reached at four factors, well above it below.
  const double noise = 1e-3;
  EXPECT_GT(sd[2], 5 * noise);
  EXPECT_GT(sd[3], 1.2 * noise);
  for (int f = 4; f <= 15; ++f) {
    EXPECT_LT(sd[At(f)], 1.1 * noise) << f;
    EXPECT_GT(sd[At(f)], 0.2 * noise) << f;
  }
  EXPECT_GT(s->NoiseLevel, 0.4 * noise);
  EXPECT_GT(lines.ColCount(), 1);  // the noise line
  ASSERT_TRUE(ReadDataFile(root + "Data/Results/DLP ComplLat.dat", cols, rows, plot, lines));
}

TEST(Components, BatchRunOfEachVariant) {
  struct Case {
    int model;
    bool fa;
    const char* plot;
  };
  for (const Case c : {Case{50, false, "ComplLambdaProfile.plt"}, Case{51, true, "ComplLambdaProfile.plt"},
                       Case{52, false, "ComplEfaProfile.plt"}}) {
    SCOPED_TRACE(c.model);
    const std::string root = fx::ScratchRoot("components-batch");
    TBatchFit fit = fx::SampleBatchFit(root, "Metal-ligand 1-2", c.model);
    fit.EfaFa = c.fa;
    const TBatchFitResult r = RunBatchFit(fit);
    EXPECT_TRUE(r.Messages.empty()) << r.Messages.front();
    int cols = 0, rows = 0;
    TDataMatrix plot, lines;
    EXPECT_TRUE(ReadDataFile(root + "Data/Results/" + c.plot, cols, rows, plot, lines));
    EXPECT_GT(rows, 10);
    EXPECT_EQ(ReadWholeFile(root + "Data/Results/TempResult.txt"), "");
    EXPECT_TRUE(ReadDataFile(root + "Data/Results/DLP ComplLat.dat", cols, rows, plot, lines));
  }
}

}  // namespace
}  // namespace zx::equil
