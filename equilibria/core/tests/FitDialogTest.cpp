// The fitting dialog without its window: the matrix routines against Eigen, the common steps
// of the optimisers, the archive and the batch run on the shipped 1:1 titration.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <filesystem>
#include <random>

#include "Fixture.h"
#include "datafiles/DataFile.h"
#include "equilibria/BatchFit.h"
#include "equilibria/ComplDialog.h"
#include "equilibria/Models.h"
#include "equilibria/Run.h"
#include "platform/ScriptedMessages.h"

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

TEST(FitDialogMatrices, InversesAgreeWithEigen) {
  std::mt19937 random(7);
  std::normal_distribution<double> normal;
  for (int m : {1, 2, 5, 12}) {
    Eigen::MatrixXd b(m + 3, m);
    for (int i = 0; i < b.rows(); ++i)
      for (int j = 0; j < m; ++j) b(i, j) = normal(random);
    const Eigen::MatrixXd a = b.transpose() * b;
    const Eigen::MatrixXd inv = a.inverse();
    for (auto invert : {InvertCholesky, InvertGaussJordan}) {
      TSquareMatrix r = ToRows(a);
      bool failed = true;
      invert(r, m, failed);
      ASSERT_FALSE(failed) << m;
      for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
          EXPECT_NEAR(r[At(i + 1)][At(j + 1)], inv(i, j), 1e-9 * (1 + std::abs(inv(i, j)))) << m;
    }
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
  const std::string temp = ReadWholeFile(Work() + "Temp.txt");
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
