#include "vibrations/NormalModes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ModesTestUtil.h"

namespace zx::vibrations {
namespace {

using modes_test::Atom;
using modes_test::Molecule;

std::vector<Molecule> TestMolecules() {
  return {modes_test::Water(),   modes_test::CarbonDioxide(),      modes_test::HydrogenCyanide(), modes_test::Ammonia(),
          modes_test::Methane(), modes_test::SulfurHexafluoride(), modes_test::Benzene(),         modes_test::Irregular()};
}

TEST(PairForceConstant, ByBondCode) {
  struct Case {
    int code, elementA, elementB;
    double expected;
  };
  // Atoms 1.5 apart; H 2.20 and O 3.44 as element values.
  const Case cases[] = {
      {1, 8, 1, 3.44 + 2.20}, {2, 8, 1, 2.0}, {3, 8, 1, -100.0}, {4, 8, 1, 12.0},
      {5, 8, 1, 1.0},         {6, 8, 1, 1.0}, {0, 1, 1, 0.06},   {0, 8, 1, 1 / 1.5},
  };
  for (const Case& c : cases) {
    const TForceField f =
        modes_test::MakeField({{c.elementA, 0, 0, 0}, {c.elementB, 0, 1.5, 0}}, {{0, 1, c.code}});
    EXPECT_DOUBLE_EQ(PairForceConstant(f, 0, 1), c.expected) << "code " << c.code;
    EXPECT_DOUBLE_EQ(PairForceConstant(f, 1, 0), c.expected) << "code " << c.code;
  }
}

TEST(PairForceConstant, TableValueTakenToTwoDecimalsReplacesBondCode) {
  TForceField f = modes_test::MakeField({{8, 0, 0, 0}, {1, 0, 1, 0}}, {{0, 1, 3}});
  f.PairTable = {0, 7.456, 7.454, 0};
  EXPECT_DOUBLE_EQ(PairForceConstant(f, 0, 1), 7.46);
  EXPECT_DOUBLE_EQ(PairForceConstant(f, 1, 0), 7.45);
}

TEST(FlatPairRule, ByTheShownAxisCounts) {
  struct Case {
    std::array<std::string, 5> counts;
    TFlatPairs rule;
  };
  const Case cases[] = {
      {{"1", "0", "0", "0", "0"}, TFlatPairs::AllAxes},        // C2v
      {{"3", "1", "0", "0", "0"}, TFlatPairs::MainAxisOnly},   // D3h
      {{"0", "0", "0", "0", "1"}, TFlatPairs::MainAxisOnly},   // C6
      {{"oo", "0", "0", "0", "0"}, TFlatPairs::AllAxes},       // Dooh
      {{"oo", "1", "0", "0", "0"}, TFlatPairs::AllAxes},
      {{"0", "0", "0", "0", "0"}, TFlatPairs::AllAxes},
      {{"0", "x", "", "0", "0"}, TFlatPairs::AllAxes},        // no plain count
      {{"3", "4", "0", "0", "0"}, TFlatPairs::Off},            // T, Td
      {{"9", "4", "3", "0", "0"}, TFlatPairs::Off},            // O, Oh
      {{"15", "10", "0", "6", "0"}, TFlatPairs::Off},          // Ih
  };
  for (const Case& c : cases)
    EXPECT_EQ(FlatPairRule(c.counts), c.rule) << c.counts[0] << " " << c.counts[1] << " " << c.counts[3];
}

TEST(ForceMatrix, SymmetricWithTheTranslationsAsNullVectors) {
  for (const Molecule& m : TestMolecules()) {
    const Eigen::MatrixXd f = BuildForceMatrix(m.Field());
    EXPECT_EQ((f - f.transpose()).cwiseAbs().maxCoeff(), 0.0) << m.name;
    const int n = static_cast<int>(m.atoms.size());
    for (int axis = 0; axis < 3; ++axis) {
      Eigen::VectorXd t = Eigen::VectorXd::Zero(3 * n);
      for (int i = 0; i < n; ++i) t(3 * i + axis) = 1;
      EXPECT_LT((f * t).cwiseAbs().maxCoeff(), 1e-12) << m.name << " axis " << axis;
    }
  }
}

TEST(ForceMatrix, FlatPairTermsFollowTheRule) {
  // A pair along y: x and z differences are 0, so their product terms are flat.
  const double d = 1.5, k = 2.0;
  TForceField f = modes_test::MakeField({{8, 0, 0, 0}, {8, 0, d, 0}}, {{0, 1, 2}});
  Eigen::MatrixXd m = BuildForceMatrix(f);
  EXPECT_DOUBLE_EQ(m(1, 4), -k * d);  // y: -K D_y D_y / d
  EXPECT_DOUBLE_EQ(m(0, 3), -k / d);  // x flat
  EXPECT_DOUBLE_EQ(m(2, 5), -k / d);  // z flat
  EXPECT_DOUBLE_EQ(m(0, 0), k / d);
  f.FlatPairs = TFlatPairs::MainAxisOnly;  // only y may be replaced, and y is not flat here
  m = BuildForceMatrix(f);
  EXPECT_DOUBLE_EQ(m(0, 3), 0.0);
  EXPECT_DOUBLE_EQ(m(1, 4), -k * d);
  // A pair along x: y is flat and replaced also under the main-axis rule.
  f = modes_test::MakeField({{8, 0, 0, 0}, {8, d, 0, 0}}, {{0, 1, 2}});
  f.FlatPairs = TFlatPairs::MainAxisOnly;
  m = BuildForceMatrix(f);
  EXPECT_DOUBLE_EQ(m(1, 4), -k / d);
  EXPECT_DOUBLE_EQ(m(2, 5), 0.0);
  f.FlatPairs = TFlatPairs::Off;  // the plain product terms
  m = BuildForceMatrix(f);
  EXPECT_DOUBLE_EQ(m(0, 3), -k * d);
  EXPECT_DOUBLE_EQ(m(1, 4), 0.0);
  EXPECT_DOUBLE_EQ(m(2, 2), 0.0);
}

TEST(ForceMatrix, AtomsAtOnePointAddNothing) {
  const TForceField f = modes_test::MakeField({{6, 0, 0, 0}, {8, 0, 0, 0}, {1, 0, 1, 0}}, {{0, 1, 1}, {0, 2, 1}});
  const Eigen::MatrixXd m = BuildForceMatrix(f);
  EXPECT_TRUE(m.allFinite());
  EXPECT_EQ(m.block(0, 3, 3, 3).cwiseAbs().maxCoeff(), 0.0);
  EXPECT_EQ(BuildForceMatrixAndSolve(f, false).ModeCount(), 9);
}

TEST(ForceMatrix, TripleBondConstantIsNegative) {
  const double d = 1.2;
  const TForceField f = modes_test::MakeField({{6, 0, 0, 0}, {7, 0, d, 0}}, {{0, 1, 3}});
  const Eigen::MatrixXd m = BuildForceMatrix(f);
  EXPECT_DOUBLE_EQ(m(1, 4), 100.0 * d);
  EXPECT_DOUBLE_EQ(m(1, 1), -100.0 * d);
}

TEST(JacobiEigenSym, AgreesWithEigenOnTheWholeMatrix) {
  for (const Molecule& m : TestMolecules()) {
    const Eigen::MatrixXd f = BuildForceMatrix(m.Field());
    const TEigenSolution s = JacobiEigenSym(f);
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> whole(f);
    const int n = static_cast<int>(f.rows());
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(s.Values(k), whole.eigenvalues()(n - 1 - k), 1e-9) << m.name << " value " << k;
      // Falling, up to the values that are equal to rounding.
      if (k > 0) {
        EXPECT_GE(s.Values(k - 1), s.Values(k) - 1e-12) << m.name;
      }
      const Eigen::VectorXd v = s.Vectors.row(k).transpose();
      EXPECT_LT((f * v - s.Values(k) * v).norm(), 1e-9) << m.name << " vector " << k;
    }
    EXPECT_LT((s.Vectors * s.Vectors.transpose() - Eigen::MatrixXd::Identity(n, n)).norm(), 1e-9)
        << m.name;
  }
}

TEST(JacobiEigenSym, DegenerateVectorsStayInsideOneBlock) {
  for (const Molecule& m : {modes_test::CarbonDioxide(), modes_test::SulfurHexafluoride()}) {
    const Eigen::MatrixXd f = BuildForceMatrix(m.Field());
    const std::vector<std::vector<int>> blocks = DecoupledBlocks(f);
    std::vector<int> blockOf(static_cast<std::size_t>(f.rows()));
    for (std::size_t b = 0; b < blocks.size(); ++b)
      for (int c : blocks[b]) blockOf[static_cast<std::size_t>(c)] = static_cast<int>(b);
    const TEigenSolution s = JacobiEigenSym(f);
    for (int k = 0; k < s.Values.size(); ++k) {
      std::vector<int> used;
      for (int c = 0; c < f.rows(); ++c)
        if (s.Vectors(k, c) != 0.0) used.push_back(blockOf[static_cast<std::size_t>(c)]);
      std::sort(used.begin(), used.end());
      EXPECT_EQ(std::unique(used.begin(), used.end()) - used.begin(), 1) << m.name << " vector " << k;
    }
  }
  // The linear molecule along y decouples into its x, y and z coordinates.
  const std::vector<std::vector<int>> co2 = DecoupledBlocks(BuildForceMatrix(modes_test::CarbonDioxide().Field()));
  const std::vector<std::vector<int>> expected = {{0, 3, 6}, {1, 4, 7}, {2, 5, 8}};
  EXPECT_EQ(co2, expected);
}

TEST(JacobiEigenSym, EqualValuesComeInTheOrderOfTheirBlocks) {
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(4, 4);
  a(0, 0) = 1;
  a(1, 1) = 3;
  a(2, 2) = 1;
  a(3, 3) = 1;
  const TEigenSolution s = JacobiEigenSym(a);
  const int expectedAxis[] = {1, 0, 2, 3};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(std::fabs(s.Vectors(k, expectedAxis[k])), 1.0) << k;
}

TEST(NormalModes, DiatomicHandDerived) {
  // Bond code 1 between H and F along y: stretch 2 K d, the two bends 2 K / d from the flat terms.
  const double d = 0.92, k = 2.20 + 3.98;
  const Molecule m{"hydrogen fluoride", {{1, 0, d / 2, 0}, {9, 0, -d / 2, 0}}, {{0, 1, 1}}, true};
  const TNormalModes modes = BuildForceMatrixAndSolve(m.Field(), true);
  ASSERT_EQ(modes.ModeCount(), 6);
  EXPECT_EQ(modes.VibrationCount(), 1);
  const double expected[] = {2 * k * d, 2 * k / d, 2 * k / d, 0, 0, 0};
  const char* rotation[] = {"    ", "Rx", "Ry", "    ", "    ", "    "};
  const char* translation[] = {"    ", "    ", "    ", "y", "x", "z"};
  for (int r = 0; r < 6; ++r) {
    EXPECT_NEAR(modes.Eigenvalues[static_cast<std::size_t>(r)], expected[r], 1e-9) << r;
    EXPECT_EQ(modes.RotationMark[static_cast<std::size_t>(r)], rotation[r]) << r;
    EXPECT_EQ(modes.TranslationMark[static_cast<std::size_t>(r)], translation[r]) << r;
  }
  // The stretch moves the atoms along the bond in opposite senses.
  EXPECT_NE(modes.Component(0, 0, 1), 0.0);
  EXPECT_NEAR(modes.Component(0, 0, 1), -modes.Component(0, 1, 1), 1e-12);
}

TEST(NormalModes, SymmetricLinearTriatomicHandDerived) {
  // O=C=O along y: C-O springs K = 2 at L, the O-O pair 0.06 at 2 L. Along y the springs are
  // K L and 0.06 x 2 L, across the axis K / L and 0.06 / (2 L); each chain gives 3 k_CO
  // (antisymmetric), k_CO + 2 k_OO (symmetric) and 0.
  const double l = 1.16;
  const double along[2] = {2 * l, 0.06 * 2 * l}, across[2] = {2 / l, 0.06 / (2 * l)};
  std::vector<double> expected = {3 * along[0],  along[0] + 2 * along[1],  3 * across[0],
                                  3 * across[0], across[0] + 2 * across[1], across[0] + 2 * across[1],
                                  0, 0, 0};
  std::sort(expected.rbegin(), expected.rend());
  const TEigenSolution s = JacobiEigenSym(BuildForceMatrix(modes_test::CarbonDioxide().Field()));
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(s.Values(k), expected[static_cast<std::size_t>(k)], 1e-9) << k;
}

TEST(NormalModes, WaterRowLayoutAndOwnEigenvalues) {
  const Molecule m = modes_test::Water();
  const Eigen::MatrixXd f = BuildForceMatrix(m.Field());
  const TNormalModes modes = BuildForceMatrixAndSolve(m.Field(), false);
  ASSERT_EQ(modes.ModeCount(), 9);
  EXPECT_EQ(modes.VibrationCount(), 3);
  const char* rotation[] = {"    ", "    ", "    ", "Rx", "Ry", "Rz", "    ", "    ", "    "};
  const char* translation[] = {"    ", "    ", "    ", "    ", "    ", "    ", "y", "x", "z"};
  for (int r = 0; r < 9; ++r) {
    EXPECT_EQ(modes.RotationMark[static_cast<std::size_t>(r)], rotation[r]) << r;
    EXPECT_EQ(modes.TranslationMark[static_cast<std::size_t>(r)], translation[r]) << r;
  }
  for (int r = 0; r < 3; ++r) {
    // A vibration row is its eigenvector with its own eigenvalue, in falling order.
    const Eigen::VectorXd v = modes.Rows.row(r).transpose();
    const double value = modes.Eigenvalues[static_cast<std::size_t>(r)];
    EXPECT_GT(value, 0.1) << r;
    EXPECT_LT((f * v - value * v).norm(), 1e-9) << r;
    if (r > 0) {
      EXPECT_GE(modes.Eigenvalues[static_cast<std::size_t>(r - 1)], value);
    }
  }
  // Ideal translations: x, z, y of every atom.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(modes.Component(6, i, 0), 1.0);
    EXPECT_EQ(modes.Component(7, i, 2), 1.0);
    EXPECT_EQ(modes.Component(8, i, 1), 1.0);
    EXPECT_EQ(modes.Component(6, i, 1), 0.0);
  }
  // Ideal rotation about program y: no displacement along the axis.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(modes.Component(5, i, 1), 0.0);
}

TEST(NormalModes, PlanarRotationEigenvaluesFollowTheirRows) {
  // Benzene's out-of-plane rotations carry flat-pair terms; every row keeps its own value.
  const Molecule m = modes_test::Benzene();
  const Eigen::MatrixXd f = BuildForceMatrix(m.Field());
  const TNormalModes modes = BuildForceMatrixAndSolve(m.Field(), false);
  for (int r = 0; r < modes.VibrationCount(); ++r) {
    const Eigen::VectorXd v = modes.Rows.row(r).transpose();
    EXPECT_LT((f * v - modes.Eigenvalues[static_cast<std::size_t>(r)] * v).norm(), 1e-9) << r;
  }
}

TEST(Degeneracy, WindowOfThreeHundredths) {
  struct Case {
    std::vector<double> values;
    int count;
    std::vector<int> groups;
  };
  const Case cases[] = {
      {{1.0, 0.971, 0.5}, 3, {2, 2, 0}},
      {{1.0, 0.97, 0.5}, 3, {0, 0, 0}},
      {{1.0, 0.98, 0.96, 0.5}, 4, {3, 3, 3, 0}},   // neighbours, not the first of the group
      {{2.0, 1.0, 0.99, 0.98}, 3, {0, 2, 2, 0}},   // the walk stops at the last vibration
      {{1.0, 1.0, 0.2, 0.2}, 4, {2, 2, 2, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(DegeneracyGroups(c.values, c.count), c.groups);
}

TEST(Degeneracy, DegenerateVibrationsOfCarbonDioxide) {
  const TNormalModes modes = BuildForceMatrixAndSolve(modes_test::CarbonDioxide().Field(), true);
  ASSERT_EQ(modes.VibrationCount(), 4);
  std::vector<int> counts(modes.DegeneracyCount.begin(), modes.DegeneracyCount.begin() + 4);
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts, (std::vector<int>{0, 0, 2, 2}));
}

}  // namespace
}  // namespace zx::vibrations
