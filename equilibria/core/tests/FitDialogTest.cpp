// The fitting dialog without its window: the matrix routines against Eigen, the common steps
// of the optimisers, the archive and the batch run on the shipped 1:1 titration.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "Fixture.h"
#include "Titrations.h"
#include "datafiles/DataFile.h"
#include "equilibria/BatchFit.h"
#include "equilibria/ComplDialog.h"
#include "equilibria/Models.h"
#include "equilibria/Run.h"
#include "platform/ScriptedMessages.h"
#include "presentation/NumberForms.h"

namespace zx::equil {
namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }
const std::string kEquil = std::string(ZX_SOURCE_ROOT) + "/install/Data/Equil/";

TSquareMatrix ToRows(const Eigen::MatrixXd& a) {
  const int m = static_cast<int>(a.rows());
  TSquareMatrix r(At(m + 2), std::vector<double>(At(m + 2), 0.0));
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) r[At(i + 1)][At(j + 1)] = a(i, j);
  return r;
}

// Dense matrices, and mostly-zero ones whose factor fills in: an arrow with its full row
// first, and a random pattern of about one element in five.
TEST(FitDialogMatrices, InversesAgreeWithEigen) {
  std::mt19937 random(7);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> uniform;
  struct Case {
    int m;
    const char* pattern;
  };
  for (const Case& c : {Case{1, "dense"}, Case{2, "dense"}, Case{5, "dense"}, Case{12, "dense"},
                        Case{9, "arrow"}, Case{30, "sparse"}}) {
    const int m = c.m;
    const std::string pattern = c.pattern;
    SCOPED_TRACE(pattern + " " + std::to_string(m));
    Eigen::MatrixXd a(m, m);
    if (pattern == "dense") {
      Eigen::MatrixXd b(m + 3, m);
      for (int i = 0; i < b.rows(); ++i)
        for (int j = 0; j < m; ++j) b(i, j) = normal(random);
      a = b.transpose() * b;
    } else {
      a = Eigen::MatrixXd::Zero(m, m);
      for (int i = 0; i < m; ++i)
        for (int j = 0; j < i; ++j)
          if (pattern == "arrow" ? j == 0 : uniform(random) < 0.2) a(i, j) = a(j, i) = normal(random);
      for (int i = 0; i < m; ++i) a(i, i) = a.row(i).cwiseAbs().sum() + 1;  // dominant diagonal
    }
    const Eigen::MatrixXd inv = a.inverse();
    for (auto invert : {InvertCholesky, InvertGaussJordan}) {
      TSquareMatrix r = ToRows(a);
      bool failed = true;
      invert(r, m, failed);
      ASSERT_FALSE(failed);
      for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) EXPECT_NEAR(r[At(i + 1)][At(j + 1)], inv(i, j), 1e-9 * (1 + std::abs(inv(i, j))));
    }
    // The LevMar step: the factor's solve of a right-hand side.
    TCholeskyFactor factor;
    ASSERT_TRUE(factor.Factor(ToRows(a), m));
    Eigen::VectorXd g(m);
    std::vector<double> b(At(m + 1)), x;
    for (int i = 0; i < m; ++i) b[At(i + 1)] = g(i) = normal(random);
    factor.Solve(b, x);
    const Eigen::VectorXd expected = inv * g;
    for (int i = 0; i < m; ++i) EXPECT_NEAR(x[At(i + 1)], expected(i), 1e-9 * (1 + std::abs(expected(i))));
  }
}

TEST(FitDialogMatrices, SingularMatrixFailsAndStaysAsItWas) {
  Eigen::MatrixXd b(3, 4);
  b << 1, 2, 3, 4, 0, 1, 1, 0, 2, 5, 7, 8;  // rank 3
  const Eigen::MatrixXd a = b.transpose() * b;
  for (auto invert : {InvertCholesky, InvertGaussJordan}) {
    TSquareMatrix r = ToRows(a);
    // Rounding may leave a tiny positive pivot; a zero row is singular for both.
    for (int j = 1; j <= 4; ++j) r[4][At(j)] = r[At(j)][4] = 0;
    const TSquareMatrix before = r;
    bool failed = false;
    invert(r, 4, failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(r, before);
  }
  TSquareMatrix indefinite = ToRows((Eigen::MatrixXd(2, 2) << 1, 2, 2, 1).finished());
  bool failed = false;
  InvertCholesky(indefinite, 2, failed);
  EXPECT_TRUE(failed);
  InvertGaussJordan(indefinite, 2, failed);
  EXPECT_FALSE(failed);
  EXPECT_NEAR(indefinite[1][2], 2.0 / 3, 1e-12);
}

TEST(FitDialogTexts, RealsOfTheTextFiles) {
  EXPECT_EQ(RealText(1000, 23), " 1.00000000000000E+0003");
  EXPECT_EQ(RealText(1234.4, 12), " 1.234E+0003");
  EXPECT_EQ(RealText(-0.5, 12), "-5.000E-0001");
  EXPECT_EQ(ValueText(0.00123456789), "1.234568E-03");
}

// The shipped 1:1 titration through a batch run: the initial values, three LevMar runs and
// the closing with the diagnostics.
struct SampleFit : ::testing::Test {
  std::string root = fx::ScratchRoot("samplefit");
  TBatchFit Fit(std::vector<TBatchRun> runs) {
    TBatchFit f;
    f.DataRoot = root;
    f.SourceFile = kEquil + "Complexes/Metal-ligand 1-1.dat";
    f.DriveFile = kEquil + "Complexes/Ridvec/Metal-ligand 1-1.riv";
    f.ModelType = 5;
    f.Diagnostics = true;
    f.Runs = std::move(runs);
    return f;
  }
  std::string Work() const { return root + "Data/Results/"; }
};

TEST_F(SampleFit, ThreeLevMarRunsGiveTheConstantWithItsStatistics) {
  const TBatchFitResult r = RunBatchFit(Fit({{'L', 1, 10}, {'L', 1, 10}, {'L', 1, 10}}));
  EXPECT_TRUE(r.Messages.empty()) << r.Messages.front();
  ASSERT_FALSE(r.Names.empty());
  EXPECT_EQ(r.Names.back(), "log Beta11   ");
  EXPECT_NEAR(r.Values.back(), 4.5, 0.02);
  EXPECT_GT(r.BestSd, 0);
  EXPECT_LT(r.BestSd, 0.01);
  const std::string temp = ReadWholeFile(Work() + "TempResult.txt");
  EXPECT_NE(temp.find("Optimization Part"), std::string::npos);
  const auto row = temp.find("  log Beta11");
  ASSERT_NE(row, std::string::npos);
  const std::string line = temp.substr(row, temp.find('\r', row) - row);
  EXPECT_NE(line.find("Significant"), std::string::npos) << line;
  EXPECT_NE(temp.find(" Residual standard deviation = "), std::string::npos);
  for (const char* plot : {"ComplEpsL.plt", "ComplResid.plt"}) {
    TDataMatrix grid, lines;
    int cols = 0, rows = 0;
    const bool ok = ReadDataFile(Work() + plot, cols, rows, grid, lines);
    EXPECT_TRUE(ok) << plot;
    EXPECT_GT(rows, 1) << plot;
  }
  EXPECT_TRUE(std::filesystem::exists(Work() + "ZalPar.par"));
}

}  // namespace
}  // namespace zx::equil

namespace zx::equil {
namespace {

TEST(FitDialogResiduals, NormalScoresOfTiedRanks) {
  const std::vector<double> u = NormalScores({0, 0.5, -0.1, 0.5, 0.2});
  const double positions[] = {0, 8.0 / 13, 2.0 / 13, 8.0 / 13, 5.0 / 13};
  // Quantiles of the plotting positions: a normal sample lies on a line.
  const double quantiles[] = {0, 0.293381, -1.020076, 0.293381, -0.293381};
  for (std::size_t k = 1; k <= 4; ++k) {
    EXPECT_NEAR(u[k], quantiles[k], 1e-5) << k;
    EXPECT_GT(positions[k], 0);
  }
}

// The shipped 1:1 titration up to the dialog; the test drives the dialog itself.
struct DialogOnSample : ::testing::Test {
  // One folder per test: ctest runs them side by side.
  std::string root =
      fx::ScratchRoot(std::string("dialog-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<TComplexState> s = fx::NewState(root, "Compl");
  ScriptedMessages msgs;
  std::string Work() const { return root + "Data/Results/"; }
  void Open(TComplDialog& dialog, const std::string& name = "Metal-ligand 1-1", int model = 5) {
    ASSERT_TRUE(LoadSourceMatrix(*s, kEquil + "Complexes/" + name + ".dat"));
    ASSERT_TRUE(LoadDriveVector(*s, kEquil + "Complexes/Ridvec/" + name + ".riv"));
    ChooseModel(*s, ButtonOfModel(model)->Button);
    ASSERT_TRUE(RunThroughAnalysis(*s, dialog));
  }
};

TEST_F(DialogOnSample, NoChangeOfTheSdKeepsTheBestSd) {
  TComplDialog d;
  d.Script = [](TComplDialog& g) {
    g.LastSum = 0;
    g.Edit10 = "0";
    g.ShowRunResult();
    EXPECT_EQ(g.Edit11, "9999");
    EXPECT_EQ(g.Edit10, "0");
  };
  Open(d);
}

TEST_F(DialogOnSample, ArchiveAloneGivesTheStatisticsOfItsParameters) {
  {
    TComplDialog d;
    d.Script = [](TComplDialog& g) {
      g.Edit5 = "1";
      g.Edit6 = "10";
      g.Button3Click();
    };
    Open(d);
  }
  ASSERT_TRUE(std::filesystem::exists(Work() + "ZalPar.par"));
  const std::string archive = ReadWholeFile(Work() + "ZalPar.par");
  s = fx::NewState(root, "Compl");
  s->CheckBox1 = true;
  TComplDialog d;
  d.Script = [](TComplDialog& g) { g.Button4Click(); };
  Open(d);
  EXPECT_TRUE(msgs.boxes().empty());
  const std::string temp = ReadWholeFile(Work() + "Temp.txt");
  const auto row = temp.find("  log Beta11");
  ASSERT_NE(row, std::string::npos);
  const std::string line = temp.substr(row, temp.find('\r', row) - row);
  EXPECT_EQ(line.find("<1e-6"), std::string::npos) << line;
  // An SD of about 1e-3 log units: the third number of the row.
  std::istringstream fields(line.substr(line.find("Beta11") + 6));
  double value = 0, sd = 0;
  fields >> value >> sd;
  EXPECT_GT(sd, 3e-4) << line;
  EXPECT_LT(sd, 3e-3) << line;
  // The parameters of the archive are those reported (the concentrations settle further).
  const std::string after = ReadWholeFile(Work() + "ZalPar.par");
  const std::size_t params = archive.find(" 4.5");
  ASSERT_NE(params, std::string::npos);
  EXPECT_EQ(after.substr(0, params + 23), archive.substr(0, params + 23));
}

TEST_F(DialogOnSample, ResidualsAreThoseOfTheReportedParameters) {
  TComplDialog d;
  d.Seed = 3;
  std::vector<double> expected;
  d.Script = [&](TComplDialog& g) {
    g.Edit1 = "0.01";
    g.Edit2 = "50";
    g.Button1Click();
    ASSERT_TRUE(s->ParamsArchived);
    g.FormClose();
    std::vector<double> params = g.Params, predicted(g.Predicted.size());
    g.Evaluate(params, predicted);
    // The warm start moves the concentrations a little; a rejected trial moves them by the scale.
    for (int k = 1; k <= g.ObsCount; ++k)
      EXPECT_NEAR(g.Predicted[At(k)], predicted[At(k)], 1e-4 * std::abs(predicted[At(k)])) << k;
  };
  Open(d);
}

TEST_F(DialogOnSample, ArchiveReaderRefusesBadFiles) {
  TComplDialog d;
  d.Script = [&](TComplDialog& g) {
    const std::string good = g.ArchiveText();
    const std::vector<double> before = g.Params;
    std::string other = good;
    other.replace(other.find("\r\n") + 2, 1, "-");  // another model's values, the same count
    struct Case {
      const char* what;
      std::string text;
      bool accepted;
    };
    const int count = g.ParamCount + g.UsedObjectCount * g.ComponentCount;
    const std::vector<Case> cases = {
        {"wrong count", std::to_string(count + 1) + good.substr(good.find('\r')), false},
        {"short file", good.substr(0, good.size() / 2), false},
        {"no number", good.substr(0, good.find("\r\n") + 2) + "abc\r\n" +
                          good.substr(good.find("\r\n", good.find("\r\n") + 2) + 2), false},
        {"missing file", "", false},
        {"same count", other, true},
    };
    for (const Case& c : cases) {
      g.Params = before;
      msgs.clear();
      WriteWholeFile(g.ArchiveFile(), c.text);
      g.Button4Click();
      EXPECT_EQ(msgs.boxes().empty(), c.accepted) << c.what;
      if (!c.accepted) {
        EXPECT_EQ(g.Params, before) << c.what;
        EXPECT_EQ(msgs.boxes().front().text, "Missing data of storaged parameters") << c.what;
      }
    }
    // Written and read back unchanged.
    WriteWholeFile(g.ArchiveFile(), good);
    g.Params.assign(g.Params.size(), 0.0);
    EXPECT_TRUE(g.ReadArchive(good));
    EXPECT_EQ(g.ArchiveText(), good);
  };
  Open(d);
}

TEST_F(DialogOnSample, SmoothingUsesTheLastEvaluationOnTheRight) {
  TComplDialog d;
  d.Script = [](TComplDialog& g) {
    const int K = g.KeptWaveCount;
    ASSERT_GE(K, 3);
    g.Params[1] = 1;
    g.Params[2] = 4;
    g.Params[3] = 1;
    g.S->Fit.WorkEps[2][3] = 1;
    g.S->Fit.WorkEps[2][4] = 7;  // the last evaluation's value, not the parameter's
    g.SmoothEpsBlocks();
    EXPECT_DOUBLE_EQ(g.Params[1], 1);
    EXPECT_DOUBLE_EQ(g.Params[2], 2);
    EXPECT_DOUBLE_EQ(g.Params[3], (2 + 1 + 7) / 3.0);
  };
  Open(d);
}

// A zero denominator reads "NAN": rel of a zero constant, R squared of constant data and the
// Akaike value of an exact fit.
TEST_F(DialogOnSample, ZeroDenominatorsReadNan) {
  TComplDialog d;
  d.Script = [](TComplDialog& g) {
    g.Edit5 = "1";
    g.Edit6 = "10";
    g.Button3Click();
    ASSERT_TRUE(g.S->ParamsArchived);
    int beta = 0;
    for (int j = 1; j <= g.ParamCount; ++j)
      if (g.ParamNames[At(j)].find("Beta") != std::string::npos) beta = j;
    ASSERT_GT(beta, 0);
    const std::vector<double> params = g.Params, observed = g.Observed;
    auto line = [](const std::string& text, const std::string& head) {
      const std::size_t at = text.find(head);
      return at == std::string::npos ? std::string("(none)") : text.substr(at, text.find('\r', at) - at);
    };
    struct Case {
      const char* what;
      std::function<void(TComplDialog&)> set;
      std::string head;
    };
    const std::vector<Case> cases = {
        {"zero constant", [&](TComplDialog& h) { h.Params[At(beta)] = 0; }, "  log Beta11"},
        {"constant data", [](TComplDialog& h) { std::fill(h.Observed.begin() + 1, h.Observed.end(), 0.25); },
         " Regression rabat"},
        {"exact fit",
         [](TComplDialog& h) {
           for (int t = 0; t < 20 && h.Evaluate(h.Params, h.Predicted) > 0; ++t) h.Observed = h.Predicted;
         },
         " Akaic criterion"},
    };
    for (const Case& c : cases) {
      g.Params = params;
      g.Observed = observed;
      for (int j = 1; j <= g.ParamCount; ++j) g.Hessian[At(j)][At(j)] = 1e6;  // a 95 % interval wide enough to be written
      c.set(g);
      std::string out;
      g.WriteParameterStatistics(out);
      const std::string row = line(out, c.head);
      EXPECT_NE(row.find(" NAN"), std::string::npos) << c.what << ": " << row;
    }
  };
  Open(d);
}

}  // namespace
}  // namespace zx::equil

namespace zx::equil {
namespace {

// The Hessian forms each derivative column once and an absorptivity's from its wavelength
// only; at a converged start that is the plain product of the full derivative columns.
TEST_F(DialogOnSample, HessianEqualsThePlainForm) {
  TComplDialog d;
  d.Script = [](TComplDialog& g) {
    g.Edit5 = "1";
    g.Edit6 = "10";
    g.Button3Click();
    const int m = g.ParamCount, n = g.ObsCount;
    std::vector<double> x = g.Params;
    for (int t = 0; t < 20; ++t) g.Evaluate(x, g.Predicted);  // settle the warm start
    std::vector<std::vector<double>> D(At(m + 1), std::vector<double>(At(n + 1)));
    std::vector<double> up(g.Predicted.size()), down(g.Predicted.size());
    for (int j = 1; j <= m; ++j) {
      // An absorptivity by 1 %, a constant by 0.001 log units.
      const double h = j > g.EpsParamCount ? 1.0 : 0.01 * std::abs(x[At(j)]);
      std::vector<double> xu = x, xd = x;
      xu[At(j)] += h;
      xd[At(j)] -= h;
      // An absorptivity on its floor (0.01) from the point itself.
      const bool forward = j <= g.EpsParamCount && x[At(j)] - h < 0.01;
      if (forward) xd = x;
      for (int t = 0; t < 3; ++t) g.Evaluate(xu, up);
      for (int t = 0; t < 3; ++t) g.Evaluate(xd, down);
      for (int k = 1; k <= n; ++k) D[At(j)][At(k)] = (up[At(k)] - down[At(k)]) / (forward ? h : 2 * h);
    }
    bool valid = false;
    std::vector<double> p = x;
    g.NumericHessian(p, g.Hessian, g.Gradient, valid);
    EXPECT_TRUE(valid);
    for (int j = 1; j <= m; ++j)
      for (int k = 1; k <= m; ++k) {
        double plain = 0;
        for (int o = 1; o <= n; ++o) plain += D[At(j)][At(o)] * D[At(k)][At(o)];
        const double scale = std::sqrt(g.Hessian[At(j)][At(j)] * g.Hessian[At(k)][At(k)]);
        EXPECT_NEAR(g.Hessian[At(j)][At(k)], plain, 1e-6 * scale) << j << " " << k;
      }
  };
  Open(d);
}

}  // namespace
}  // namespace zx::equil

namespace zx::equil {
namespace {

// The derivatives of the 1:2 titration, whose complexes are dilute (an absorptivity's
// curvature, the sum of its species' squared concentrations, is about 1e-10): the predictions
// are linear in an absorptivity, so its column is its species' concentration, also on the
// floor; a constant's gradient is the slope of the sum.
TEST_F(DialogOnSample, DerivativesOfTheDiluteComplexes) {
  TComplDialog d;
  d.Script = [](TComplDialog& g) {
    // The constants at the initial values (log Beta12 12, log Beta11 6).
    {
      const int m = g.ParamCount;
      std::vector<double> x = g.Params;
      for (int t = 0; t < 20; ++t) g.Evaluate(x, g.Predicted);
      bool valid = false;
      std::vector<double> p = x;
      g.NumericHessian(p, g.Hessian, g.Gradient, valid);
      for (int j = g.EpsParamCount + 1; j <= m; ++j) {
        auto sumAt = [&](double shift) {
          std::vector<double> y = x;
          y[At(j)] += shift;
          double sum = 0;
          for (int t = 0; t < 5; ++t) sum = g.Evaluate(y, g.Predicted);
          return sum;
        };
        const double slope = (sumAt(0.05) - sumAt(-0.05)) / 0.1;
        EXPECT_NEAR(g.Gradient[At(j)], slope, 0.01 * std::abs(slope)) << g.ParamNames[At(j)];
      }
    }
    g.Edit5 = "1";
    g.Edit6 = "20";
    for (int run = 0; run < 5; ++run) g.Button3Click();
    const int n = g.ObsCount, K = g.KeptWaveCount;
    std::vector<double> x = g.Params;
    for (int t = 0; t < 20; ++t) g.Evaluate(x, g.Predicted);
    const std::vector<double> predicted = g.Predicted;
    const SpeciesObjectTable conc = g.S->Fit.WorkConc;
    const TEquilibriumModel& model = *EquilibriumModel(6);
    int floored = 0, dilute = 0;
    for (int j = 1; j <= g.EpsParamCount; ++j) floored += x[At(j)] <= model.Floor;
    EXPECT_GT(floored, 0);
    bool valid = false;
    std::vector<double> p = x;
    g.NumericHessian(p, g.Hessian, g.Gradient, valid);
    for (int j = 1; j <= g.EpsParamCount; ++j) {
      const int row = model.BlockRows[(j - 1) / K], k = (j - 1) % K + 1;
      double curvature = 0, slope = 0;
      for (int o = 1; o <= n; ++o) {
        if (g.S->ResidualWave[At(o)] != k) continue;
        const double c = conc[At(row)][At(g.S->ResidualRow[At(o)])];
        curvature += c * c;
        slope += 2 * c * (predicted[At(o)] - g.Observed[At(o)]);
      }
      dilute += curvature < 1e-9;
      EXPECT_NEAR(g.Hessian[At(j)][At(j)], curvature, 1e-6 * curvature) << j;
      // A forward difference on the floor (step 1e-4) is off by the step times the curvature.
      EXPECT_NEAR(g.Gradient[At(j)], slope, 1e-6 * std::abs(slope) + 1e-3 * curvature) << j;
    }
    EXPECT_GT(dilute, 0);
  };
  Open(d, "Metal-ligand 1-2", 6);
}

}  // namespace
}  // namespace zx::equil

namespace zx::equil {
namespace {

// The SDs of the constants in Temp.txt against sqrt(s^2 diag (J'J)^-1) from a Jacobian the
// test forms itself (forward steps of 1e-4 log units and 0.1 % of an absorptivity, each
// evaluation settled), on the shipped 1:1 and 1:2 titrations after LevMar runs.
TEST_F(DialogOnSample, ConstantSdsAgreeWithTheJacobian) {
  struct Case {
    const char* name;
    int model, runs;
  };
  for (const Case& c : {Case{"Metal-ligand 1-1", 5, 3}, Case{"Metal-ligand 1-2", 6, 6}}) {
    SCOPED_TRACE(c.name);
    s = fx::NewState(root, "Compl");
    s->CheckBox1 = true;
    TComplDialog d;
    std::vector<double> expected;
    std::vector<std::string> names;
    d.Script = [&](TComplDialog& g) {
      g.Edit5 = "1";
      g.Edit6 = "50";
      for (int r = 0; r < c.runs; ++r) g.Button3Click();
      g.FormClose();
      const int m = g.ParamCount, n = g.ObsCount;
      std::vector<double> x = g.Params, base(g.Predicted.size()), moved(g.Predicted.size());
      double sum = 0;
      for (int t = 0; t < 5; ++t) sum = g.Evaluate(x, base);
      Eigen::MatrixXd J(n, m);
      for (int j = 1; j <= m; ++j) {
        const double h = j > g.EpsParamCount ? 0.1 : 1e-3 * std::max(std::abs(x[At(j)]), 1.0);
        std::vector<double> y = x;
        y[At(j)] += h;
        for (int t = 0; t < 5; ++t) g.Evaluate(y, moved);
        for (int o = 1; o <= n; ++o) J(o - 1, j - 1) = (moved[At(o)] - base[At(o)]) / h;
      }
      const Eigen::MatrixXd cov = (J.transpose() * J).inverse() * (sum / (n - m));
      for (int j = g.EpsParamCount + 1; j <= m; ++j) {
        expected.push_back(std::sqrt(cov(j - 1, j - 1)) / 1000);
        std::string name = g.ParamNames[At(j)];
        name.erase(name.find_last_not_of(' ') + 1);
        names.push_back(name);
      }
    };
    Open(d, c.name, c.model);
    const std::string temp = ReadWholeFile(Work() + "Temp.txt");
    ASSERT_FALSE(expected.empty());
    for (std::size_t j = 0; j < expected.size(); ++j) {
      const auto row = temp.find("  " + names[j] + " ");
      ASSERT_NE(row, std::string::npos) << names[j];
      std::istringstream fields(temp.substr(row + 2 + names[j].size()));
      double value = 0, sd = 0;
      fields >> value >> sd;
      EXPECT_NEAR(sd, expected[j], 0.05 * expected[j]) << names[j];
    }
  }
}

}  // namespace
}  // namespace zx::equil

namespace zx::equil {
namespace {

// Titrations made with known constants (noise 0.001).
// The strong 1:2 titration has bands that leave most absorptivities near 0 (log Beta12 9,
// log Beta11 4.5): the initial values are 19 and 10, where 50 passes do not settle the
// concentrations, and the fit ends with many absorptivities on their floor.
fx::Titration StrongOneTwo() {
  return fx::MetalLigandTitration("Strong 1-2", {{1, 2}, {1, 1}}, {9.0, 4.5}, 1e-4, 1.5, 20,
                                  {350, 480, 420, 300}, {8000, 15000, 10000, 500});
}

// M2L, ML and ML2 (log Beta21 9, log Beta11 5, log Beta12 9): the metal up to four times the
// ligand, so that each complex dominates somewhere. The initial values are 9, 3 and 10 (the
// starting absorptivities favour the other two complexes): with log Beta11 4.5 and the others
// at 8 to 8.5, the fit from there loses ML (log Beta11 falls without end).
fx::Titration ThreeComplexes() {
  return fx::MetalLigandTitration("Three complexes", {{2, 1}, {1, 1}, {1, 2}}, {9.0, 5.0, 9.0}, 1e-4, 4, 30,
                                  {350, 520, 420, 470, 300}, {8000, 12000, 10000, 14000, 500});
}

// ML2 and M3L2 (log Beta12 5, log Beta32 10) at centimolar concentrations, where M3L2 forms
// with constants inside the grid of the initial values (whole logarithms 1 to 10); at
// millimolar ones and log Beta12 7, the grid's 10 and 10 leave the Hessian singular.
fx::Titration TrinuclearComplex() {
  return fx::MetalLigandTitration("Trinuclear", {{1, 2}, {3, 2}}, {5.0, 10.0}, 1e-2, 2, 25, {350, 480, 420, 300},
                                  {80, 150, 120, 5});
}

// An indicator acid HA (pKa 4.5) over pH: its acid form at "pH" 0, then pH 2.5 to 7.5.
fx::Titration IndicatorOverPh() {
  fx::Titration t;
  t.name = "Indicator pH";
  t.columns = {{'h', "pH", {}}, {'l', "cIndicator", {}}};
  const double K = std::pow(10.0, -4.5), cT = 1e-4;
  for (int i = 0; i <= 15; ++i) {
    const double pH = i == 0 ? 0 : 2.5 + (i - 1) * 5.0 / 14, h = std::pow(10.0, -pH);
    t.columns[0].values.push_back(pH);
    t.columns[1].values.push_back(cT);
    const double A = cT * K / (K + h), HA = cT - A;
    std::vector<double> row;
    for (int k = 0; k < t.waves; ++k) {
      const double nm = fx::Titration::Wavelength(k);
      row.push_back(HA * fx::Band(nm, 380, 6000) + A * fx::Band(nm, 470, 9000));
    }
    t.absorbance.push_back(row);
  }
  return t;
}

// An indicator base B (pKa 3.5) titrated with an acid: the acid alone, the indicator alone,
// then the acid added up to ten times the indicator; the acid does not absorb.
fx::Titration IndicatorWithAcid() {
  fx::Titration t;
  t.name = "Indicator acid";
  t.columns = {{'v', "V", {}}, {'h', "cAcid", {}}, {'l', "cIndicator", {}}};
  const double K = std::pow(10.0, -3.5);
  for (int i = 1; i <= 16; ++i) {
    const double acid = i == 1 ? 1e-3 : i == 2 ? 0 : 1e-3 * (i - 2) / 14, cT = i == 1 ? 0 : 1e-4;
    t.columns[0].values.push_back(10);
    t.columns[1].values.push_back(acid);
    t.columns[2].values.push_back(cT);
    const double BH = cT > 0 ? fx::SolveAcidBase(K, cT, acid) : 0, B = cT - BH;
    std::vector<double> row;
    for (int k = 0; k < t.waves; ++k) {
      const double nm = fx::Titration::Wavelength(k);
      row.push_back(B * fx::Band(nm, 360, 7000) + BH * fx::Band(nm, 450, 9000));
    }
    t.absorbance.push_back(row);
  }
  return t;
}

struct RecoveryCase {
  const char* what;
  std::string mode, source;  // a shipped sample, or none when `made` writes the titration
  std::function<fx::Titration()> made;
  int model;
  bool epsM;
  std::vector<TBatchRun> runs;
  std::vector<double> constants;
  double tolerance = 0.02, sd = 0.003;
};

void Recover(const RecoveryCase& c) {
  SCOPED_TRACE(c.what);
  TBatchFit f;
  f.DataRoot = fx::ScratchRoot(std::string("recovery-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  if (c.made) {
    const fx::Titration t = c.made();
    fx::WriteTitration(t, f.DataRoot, 0.001, 11);
    f.SourceFile = f.DataRoot + t.name + ".dat";
    f.DriveFile = f.DataRoot + t.name + ".riv";
  } else {
    const std::size_t slash = c.source.find('/');
    f.SourceFile = kEquil + c.source + ".dat";
    f.DriveFile = kEquil + c.source.substr(0, slash) + "/Ridvec" + c.source.substr(slash) + ".riv";
  }
  f.Mode = c.mode;
  f.ModelType = c.model;
  f.EpsM = c.epsM;
  f.Runs = c.runs;
  const TBatchFitResult r = RunBatchFit(f);
  EXPECT_TRUE(r.Messages.empty()) << (r.Messages.empty() ? "" : r.Messages.front());
  ASSERT_GE(r.Values.size(), c.constants.size());
  const std::size_t first = r.Values.size() - c.constants.size();
  for (std::size_t j = 0; j < c.constants.size(); ++j)
    EXPECT_NEAR(r.Values[first + j], c.constants[j], c.tolerance) << r.Names[first + j];
  EXPECT_LT(r.BestSd, c.sd);
}

const std::vector<TBatchRun> kLevMar = {{'L', 1, 10}, {'L', 1, 10}, {'L', 1, 10}};

// The shipped titrations (known constants, noise 0.001) fitted by LevMar runs, and by the
// simplex after a LevMar run.
TEST(FitRecovery, BatchRunsFindTheConstants) {
  // The 1:2 titration from its initial values 12 and 6, along the valley of the two
  // correlated constants; its noise leaves log Beta12 a few hundredths from the true value.
  const std::vector<TBatchRun> long12(6, TBatchRun{'L', 1, 50});
  const std::vector<RecoveryCase> cases = {
      {"1:1", "Compl", "Complexes/Metal-ligand 1-1", nullptr, 5, false, kLevMar, {4.5}},
      {"pKa", "Acid", "AcidBase/Indicator pKa 6", nullptr, 1, false, kLevMar, {6.0}},
      {"1:1 simplex", "Compl", "Complexes/Metal-ligand 1-1", nullptr, 5, false, {{'L', 1, 10}, {'S', 0.001, 2000}},
       {4.5}},
      {"1:2", "Compl", "Complexes/Metal-ligand 1-2", nullptr, 6, false, long12, {7.5, 4.0}, 0.05, 0.0011},
  };
  for (const RecoveryCase& c : cases) Recover(c);
}

// Titrations the test makes, one for each kind of model: the constants come back.
TEST(FitRecovery, MadeTitrationsGiveBackTheirConstants) {
  const std::vector<TBatchRun> four(4, TBatchRun{'L', 1, 10});
  const std::vector<RecoveryCase> cases = {
      // The indicator's reference spectrum is one noisy solution whose absorptivities are not
      // fitted: its noise comes back in every mixture, and the SD is about 1.15 times the noise.
      {"pKa over pH", "Acid", "", IndicatorOverPh, 2, false, kLevMar, {4.5}, 0.02, 0.0012},
      {"pKa with acid", "Acid", "", IndicatorWithAcid, 3, false, kLevMar, {3.5}, 0.02, 0.0012},
      {"strong 1:2", "Compl", "", StrongOneTwo, 6, false, four, {9.0, 4.5}, 0.02, 0.0011},
      {"M2L, ML, ML2", "Compl", "", ThreeComplexes, 8, false, four, {9.0, 5.0, 9.0}, 0.02, 0.0011},
      {"ML2, M3L2", "Compl", "", TrinuclearComplex, 14, false, four, {5.0, 10.0}, 0.02, 0.0011},
  };
  for (const RecoveryCase& c : cases) Recover(c);
}

}  // namespace
}  // namespace zx::equil
