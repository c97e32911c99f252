/*
 * Tests the comparison of two molecules: numbering by Morgan passes, alignment to principal axes,
 * pairing of equal atoms, manual renumbering and the search that lowers the mean distance.
 * Molecule 1 is loaded first and molecule 2 is then checked and paired against it, which fills the
 * grid rows that the later steps read. Many tests load a molecule together with a turned copy of
 * itself, where paired distances must be close to zero. Conformers, which no rotation can make
 * coincide, serve the search, and its result is held against an independently computed RMSD.
 */
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstdint>
#include <set>

#include "TestMolecules.h"
#include "didedevo/Similarity.h"
#include "viewerkit/TextFields.h"

namespace zx::didedevo {
namespace {

// Appends one empty line to a built molecule before it is loaded. Sample does the same to lines
// read from disk.
kit::MoleculeText Loaded(kit::MoleculeText text) {
  text.lines().emplace_back();
  return text;
}

// Atoms 1..n with `bonds`, all carbon, on a line (positions do not matter to the numbering).
kit::MoleculeText Graph(int n, const std::vector<test::Bond>& bonds, const char* symbol = "C") {
  std::vector<test::Atom> atoms;
  for (int i = 0; i < n; ++i) atoms.push_back({symbol, 1.5 * i, 0.3 * (i % 2), 0});
  return test::Molecule(atoms, bonds);
}

// Bonds each pair once with i < j, so n atoms get n(n - 1) / 2 bonds, 45 for n = 10.
std::vector<test::Bond> Complete(int n) {
  std::vector<test::Bond> b;
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) b.push_back({i, j, 1});
  return b;
}

struct MorganCase {
  const char* name;
  kit::MoleculeText text;
  int passes;
  std::vector<std::int32_t> values;  // by new number; empty: not checked
};

class Morgan : public ::testing::TestWithParam<MorganCase> {};

TEST_P(Morgan, PassesAndValues) {
  // A copy, because MorganRenumber rewrites the text it is given while the parameter is const.
  kit::MoleculeText text = GetParam().text;
  const MorganResult r = MorganRenumber(text);
  EXPECT_EQ(r.passes, GetParam().passes);
  if (!GetParam().values.empty()) {
    // Index 0 of r.values is a placeholder, as atoms count from 1; the expected list has none,
    // hence begin() + 1.
    EXPECT_EQ(std::vector<std::int32_t>(r.values.begin() + 1, r.values.end()), GetParam().values);
  }
  // Falling values: the largest value is atom 1.
  for (std::size_t k = 2; k < r.values.size(); ++k) EXPECT_GE(r.values[k - 1], r.values[k]);
}

// Multiplies unsigned because signed overflow is undefined, while unsigned values wrap modulo
// 2^32. 9^11 = 31381059609 leaves 1316288537 after taking off 7 times 2^32.
std::int32_t Wrapped(std::uint32_t base, int power) {
  std::uint32_t v = 1;
  for (int i = 0; i < power; ++i) v *= base;
  return static_cast<std::int32_t>(v);
}

// The expected values show one factor of the neighbour count per pass: 2048 is 2^11 for the ring
// and 9^11 belongs to the complete graph, both after 11 passes. The star never settles, so only
// the pass limit ends it. A change to the stopping rule shows up in the pass counts first.
INSTANTIATE_TEST_SUITE_P(
    Graphs, Morgan,
    ::testing::Values(
        // All atoms with two neighbours: the statistic is 0 in every pass.
        MorganCase{"Ring", Graph(6, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 2}}),
                   11, std::vector<std::int32_t>(6, 2048)},
        // A pair and a lone atom: the statistic is 2 from the first pass on.
        MorganCase{"ConstantStatistic", Graph(3, {{1, 2, 1}}), 12, {1, 1, 0}},
        MorganCase{"NoBonds", Graph(4, {}), 11, {0, 0, 0, 0}},
        MorganCase{"OneAtom", Graph(1, {}), 11, {0}},
        // A centre with three neighbours: the values swing between two classes and one, times 3,
        // and the statistic with them.
        MorganCase{"SwingingStatisticStops", Graph(4, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}),
                   kMaxMorganPasses, {}},
        // Nine neighbours each: 9^11 passes 2^31 and wraps; equal atoms stay equal.
        MorganCase{"WrapsPast2To31", Graph(10, Complete(10)), 11,
                   std::vector<std::int32_t>(10, Wrapped(9, 11))}),
    test::CaseName());

TEST(Morgan, TwoAtomOrdersNumberAlike) {
  kit::MoleculeText a = test::Skewed();
  kit::MoleculeText b = test::TurnedReversed(test::Skewed(), 10, 20, 30);
  const MorganResult ra = MorganRenumber(a), rb = MorganRenumber(b);
  // Equal value lists are not enough: the symbols and bonds below show that the same atoms
  // received the same numbers.
  EXPECT_EQ(ra.values, rb.values);
  for (int k = 1; k <= a.AtomCount(); ++k) EXPECT_EQ(a.AtomSymbol(k).substr(0, 2), b.AtomSymbol(k).substr(0, 2)) << k;
  // The bonds follow their atoms.
  std::set<std::pair<int, int>> bondsA, bondsB;
  for (int j = 1; j <= a.BondCount(); ++j) {
    const kit::BondRecord x = a.Bond(j), y = b.Bond(j);
    // Sorting the two ends makes 1-2 and 2-1 the same bond, and the set ignores the order of the
    // bond lines.
    bondsA.insert(std::minmax(x.first, x.second));
    bondsB.insert(std::minmax(y.first, y.second));
  }
  EXPECT_EQ(bondsA, bondsB);
}

TEST(AlignPrincipalAxes, LongestAlongXLargestMomentAlongZ) {
  // Rebuilds centre, extents and inertia tensor from the loaded coordinates instead of asking the
  // class for them, so the check is independent of the aligning code.
  MoleculeComparison cmp(test::Elements());
  // A zigzag chain of six carbons with a chlorine and an oxygen on its sides, turned.
  const kit::MoleculeText chain = test::Molecule(
      {{"C", 0, 0, 0}, {"C", 1.25, 0.85, 0}, {"C", 2.5, 0, 0}, {"C", 3.75, 0.85, 0}, {"C", 5, 0, 0},
       {"C", 6.25, 0.85, 0}, {"Cl", 2.5, -1.2, 1.1}, {"O", 5, -1.1, -0.7}},
      {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {3, 7, 1}, {5, 8, 1}});
  ASSERT_TRUE(cmp.LoadMolecule1(test::TurnedReversed(chain, 37, -52, 118)));
  const kit::MoleculeText& t = cmp.molecule1();
  const int n = t.AtomCount();
  double c[3] = {}, lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  Eigen::Matrix3d inertia = Eigen::Matrix3d::Zero();
  for (int k = 1; k <= n; ++k) {
    const kit::AtomXyz p = t.AtomCoords(k);
    const double v[3] = {p.x, p.y, p.z};
    // The tensor weights each atom by its atomic number, whereas the centre is a plain mean over
    // the atoms. A carbon at (1, 0, 0) adds 0 to the xx moment and 6 to yy and zz.
    const double z = test::Elements().Index(t.AtomSymbol(k));
    for (int a = 0; a < 3; ++a) {
      c[a] += v[a] / n;
      lo[a] = std::min(lo[a], v[a]);
      hi[a] = std::max(hi[a], v[a]);
      for (int b = 0; b < 3; ++b)
        inertia(a, b) += z * ((a == b ? v[0] * v[0] + v[1] * v[1] + v[2] * v[2] : 0) - v[a] * v[b]);
    }
  }
  for (double x : c) EXPECT_NEAR(x, 0, 1e-3);
  EXPECT_GT(hi[0] - lo[0], hi[1] - lo[1]);
  EXPECT_GT(hi[0] - lo[0], hi[2] - lo[2]);
  EXPECT_GT(inertia(2, 2), inertia(1, 1));
  EXPECT_GT(inertia(1, 1), inertia(0, 0));
  // Vanishing off-diagonal terms mean that x, y and z are the principal axes themselves. The
  // tolerance is wider than for the centre because coordinate rounding is multiplied by atomic
  // numbers and positions.
  EXPECT_NEAR(inertia(0, 1), 0, 1e-2);
  EXPECT_NEAR(inertia(0, 2), 0, 1e-2);
  EXPECT_NEAR(inertia(1, 2), 0, 1e-2);
}

struct TurnCase {
  double ax, ay, az;
  int signs;  // the sign choice that the turn forces
};

class TurnedCopy : public ::testing::TestWithParam<TurnCase> {};

// The principal axes fix a molecule only up to the directions of the axes, so a turned copy may
// come out flipped. Each case forces one sign choice, and whichever it is the copy must end up on
// the original.
TEST_P(TurnedCopy, PairsAtZeroInEverySignCase) {
  const TurnCase& c = GetParam();
  MoleculeComparison cmp(test::Elements());
  ASSERT_TRUE(cmp.LoadMolecule1(Loaded(test::Skewed())));
  ASSERT_TRUE(cmp.LoadMolecule2(test::TurnedReversed(test::Skewed(), c.ax, c.ay, c.az)));
  EXPECT_EQ(cmp.message(), "");
  EXPECT_EQ(cmp.axisSignChoice(), c.signs);
  // The molecule has seven atoms but the grid only five rows, since hydrogens get none. Cells 0
  // and 2 hold the two atom numbers, which are equal here because molecule 2 has been renumbered
  // to match; cell 4 marks the pair and cell 5 is its distance.
  ASSERT_EQ(cmp.rows().size(), 5u);
  for (const PairRow& row : cmp.rows()) {
    EXPECT_EQ(row.cells[0], row.cells[2]);
    EXPECT_EQ(row.cells[1], row.cells[3]);
    EXPECT_EQ(row.cells[4], "x");
    EXPECT_LE(std::stod(row.cells[5]), 2e-4) << row.cells[0];
  }
  EXPECT_LE(cmp.AverageDistance(), 2e-4);
  // The overlay holds both molecules, molecule 2 as paired.
  EXPECT_EQ(cmp.combined().AtomCount(), 14);
  // Molecule 2 follows the seven atoms of molecule 1 in the overlay, so its atom 5 is number 12.
  EXPECT_NEAR(test::Distance(cmp.combined().AtomCoords(5), cmp.combined().AtomCoords(12)), 0, 2e-4);
}

// Covers each sign choice from 0 to 7 once; the turns are in degrees.
INSTANTIATE_TEST_SUITE_P(Signs, TurnedCopy,
                         ::testing::Values(TurnCase{0, 0, 0, 0}, TurnCase{0, 0, 282, 1},
                                           TurnCase{0, 0, 94, 2}, TurnCase{0, 0, 188, 3},
                                           TurnCase{0, 124, 235, 4}, TurnCase{0, 0, 329, 5},
                                           TurnCase{0, 124, 141, 6}, TurnCase{0, 0, 235, 7}));

TEST(PairAtoms, EqualAtomsGoToTheNearestTheLowestOnATie) {
  // Atom 1 of molecule 1 lies nearer molecule 2's atom 3 than its atom 2 and takes it; atom 2
  // gets the carbon that is left; atom 3 (oxygen) has its own.
  const std::vector<std::int32_t> v = {5, 5, 2}, v2 = {2, 5, 5};
  const std::vector<kit::Point3> p = {{}, {1, 0, 0}, {0, 0, 0}, {0, 3, 0}};
  const std::vector<kit::Point3> q = {{}, {0, 3.5, 0}, {-1, 0, 0}, {1.2, 0, 0}};
  const AtomPairing r = PairAtoms({0, 6, 6, 8}, v, p, {0, 8, 6, 6}, v2, q);
  // Atom 1 at x = 1 is 0.2 from candidate 3 and 2 from candidate 2. Atom 2 at the origin is left
  // with candidate 2 at distance 1, and the oxygen pairs with the only oxygen.
  EXPECT_EQ(r.partner, (std::vector<int>{0, 3, 2, 1}));
  EXPECT_NEAR(r.distance[1], 0.2, 1e-12);
  EXPECT_NEAR(r.distance[2], 1.0, 1e-12);
  EXPECT_TRUE(r.complete);
  // Atom 2 alone, between two free candidates at distance 1: the lower number wins.
  const AtomPairing tie = PairAtoms({0, 6, 6, 6}, {5, 5, 5}, {{}, {0, 9, 0}, {0, 0, 0}, {0, -9, 0}},
                                    {0, 6, 6, 6}, {5, 5, 5}, {{}, {0, 9, 0}, {1, 0, 0}, {-1, 0, 0}});
  EXPECT_EQ(tie.partner[2], 2);
}

TEST(MatchAtoms, IncompatibleMoleculesShowNoDistance) {
  MoleculeComparison cmp(test::Elements());
  ASSERT_TRUE(cmp.LoadMolecule1(Loaded(test::Skewed())));
  kit::MoleculeText other = test::TurnedReversed(test::Skewed(), 5, 6, 7);
  // Atom lines begin at index 4, after three header lines and the counts line, so this is atom 3.
  // Characters 31 and 32 belong to its element symbol; the coordinates before and the fields after
  // keep their columns.
  other.lines()[4 + 2] = other.lines()[4 + 2].substr(0, 31) + "S " + other.lines()[4 + 2].substr(33);
  ASSERT_TRUE(cmp.LoadMolecule2(other));
  EXPECT_EQ(cmp.message(), kNotCompatibleText);
  EXPECT_EQ(cmp.AverageText(), kNotCompatibleText);
  EXPECT_TRUE(std::isnan(cmp.AverageDistance()));
  int empty = 0;
  for (const PairRow& row : cmp.rows()) {
    // A row without a partner has an empty distance cell, and std::stod would throw on it.
    if (row.cells[5].empty()) {
      ++empty;
    } else {
      EXPECT_TRUE(std::isfinite(std::stod(row.cells[5])));
    }
  }
  EXPECT_GE(empty, 1);
}

TEST(LoadMolecule, RefusalsChangeNothing) {
  MoleculeComparison cmp(test::Elements());
  ASSERT_TRUE(cmp.LoadMolecule1(Loaded(test::Skewed())));
  const std::string before = cmp.molecule1().ToText();
  kit::MoleculeText bad = Loaded(test::Skewed());
  // Index 5 is the line of atom 2, with a letter in place of the y coordinate. The message counts
  // lines from 1 and so says 6. The molecule loaded earlier must survive the refused load.
  bad.lines()[5] = "    1.5200       x      0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0";
  EXPECT_FALSE(cmp.LoadMolecule1(bad));
  EXPECT_NE(cmp.message().find("Line 6"), std::string::npos) << cmp.message();
  EXPECT_EQ(cmp.molecule1().ToText(), before);
  EXPECT_TRUE(cmp.molecule1Loaded());
  // Three atoms against seven: the count alone is enough to refuse.
  EXPECT_FALSE(cmp.LoadMolecule2(Loaded(Graph(3, {{1, 2, 1}}))));
  EXPECT_EQ(cmp.message(), kCountDiffersText);
  EXPECT_FALSE(cmp.molecule2Loaded());
}

TEST(LoadMolecule, OnlyHydrogensGiveNoMean) {
  MoleculeComparison cmp(test::Elements());
  // With no heavy atom there are no rows, so a mean would divide by zero; a text takes its place.
  // The loads themselves still succeed.
  const kit::MoleculeText h2 = test::Molecule({{"H", 0, 0, 0}, {"H", 0.74, 0, 0}}, {{1, 2, 1}});
  ASSERT_TRUE(cmp.LoadMolecule1(Loaded(h2)));
  ASSERT_TRUE(cmp.LoadMolecule2(Loaded(h2)));
  EXPECT_TRUE(cmp.rows().empty());
  EXPECT_EQ(cmp.AverageText(), kNoHeavyAtomText);
}

TEST(BuildSimilarityModel, ABondGivenTwiceLosesItsSecondLine) {
  MoleculeComparison cmp(test::Elements());
  // The C-O bond is listed as 1-2 and again as 2-1, so the duplicate has to be found whichever end
  // comes first.
  const kit::MoleculeText twice =
      test::Molecule({{"C", 0, 0, 0}, {"O", 1.2, 0, 0}, {"H", -0.5, 0.9, 0}}, {{1, 2, 2}, {2, 1, 1}, {1, 3, 1}});
  ASSERT_TRUE(cmp.LoadMolecule1(Loaded(twice)));
  const kit::MoleculeText& t = cmp.molecule1();
  EXPECT_EQ(t.BondCount(), 2);
  // Three header lines, the counts line, three atoms and two bonds fill indices 0 to 8, which puts
  // M  END at index 9 as the last of ten lines. The empty line added by Loaded is gone as well.
  EXPECT_EQ(t.Line(3 + 3 + 2 + 1), "M  END");
  EXPECT_EQ(t.lines().size(), 3u + 3u + 2u + 2u);
}

class Paired : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: molecule 2 is paired while it loads, against the molecule 1 already
    // present.
    ASSERT_TRUE(cmp.LoadMolecule1(Loaded(test::Skewed())));
    ASSERT_TRUE(cmp.LoadMolecule2(test::TurnedReversed(test::Skewed(), 20, 30, 40)));
    ASSERT_EQ(cmp.message(), "");
  }
  MoleculeComparison cmp{test::Elements()};
};

TEST_F(Paired, RepeatedManualNumberRestoresTheAutomaticPairing) {
  const std::string automatic = cmp.molecule2().ToText();
  // Row 1 now repeats the number of row 2 and its own number is missing, so the column is no
  // longer a permutation. Everything must fall back to the automatic pairing, grid cell included.
  cmp.rows()[0].cells[2] = cmp.rows()[1].cells[2];
  EXPECT_FALSE(cmp.ApplyManualRenumbering());
  EXPECT_EQ(cmp.message(), kManualErrorText);
  EXPECT_EQ(cmp.rows()[0].cells[2], cmp.rows()[0].cells[0]);
  EXPECT_EQ(cmp.molecule2().ToText(), automatic);
}

// The save turns about x first, then y (sign reversed), then z: (0, 1, 0) goes to (0, 0, 1) by
// x = 90 and stays there with z = 90 after it; z first would end at (-1, 0, 0).
TEST_F(Paired, SaveTurnsTheShownTextOnly) {
  cmp.Show(ShownMolecule::kMolecule1);
  const std::string buffer = cmp.molecule1().ToText();
  const kit::AtomXyz p = cmp.shownText().AtomCoords(1);
  struct Case {
    int x, y, z;
    kit::AtomXyz expected;
  };
  // The last case fixes the order: 90 about x gives (x, -z, y), and 90 about z then gives (z, x,
  // y).
  const Case cases[] = {{90, 0, 0, {p.x, -p.z, p.y}},
                        {0, 90, 0, {p.z, p.y, -p.x}},
                        {0, 0, 90, {-p.y, p.x, p.z}},
                        {90, 0, 90, {p.z, p.x, p.y}}};
  for (const Case& c : cases) {
    // Showing molecule 1 again discards the turn of the previous case, so each case starts from p.
    cmp.Show(ShownMolecule::kMolecule1);
    int ax = c.x, ay = c.y, az = c.z;
    cmp.TurnShownText(ax, ay, az);
    // The angles are passed by reference and come back as zero; otherwise the same turn could be
    // applied a second time.
    EXPECT_EQ(ax + ay + az, 0);
    EXPECT_NEAR(test::Distance(cmp.shownText().AtomCoords(1), c.expected), 0, 2e-4)
        << c.x << " " << c.y << " " << c.z;
  }
  EXPECT_EQ(cmp.molecule1().ToText(), buffer);
}

TEST_F(Paired, ManualSwapRenumbersMolecule2) {
  const kit::AtomXyz first = cmp.molecule2().AtomCoords(1), second = cmp.molecule2().AtomCoords(2);
  std::swap(cmp.rows()[0].cells[2], cmp.rows()[1].cells[2]);
  ASSERT_TRUE(cmp.ApplyManualRenumbering()) << cmp.message();
  // The old atom 2 is now atom 1. Renumbering moves whole atoms without recalculating positions,
  // hence the tight tolerance.
  EXPECT_NEAR(test::Distance(cmp.molecule2().AtomCoords(1), second), 0, 1e-9);
  EXPECT_NEAR(test::Distance(cmp.molecule2().AtomCoords(2), first), 0, 1e-9);
}

TEST_F(Paired, GridCellWithoutANumberIsNamed) {
  cmp.rows()[2].cells[2] = "abc";
  const std::string before = cmp.molecule2().ToText();
  EXPECT_FALSE(cmp.ApplyManualRenumbering());
  // rows()[2] is reported as row 3, counted from 1. The optimiser reads the same column, so it
  // must refuse too, and neither call may change molecule 2.
  EXPECT_NE(cmp.message().find("Row 3, column \"Molecule 2\""), std::string::npos) << cmp.message();
  EXPECT_FALSE(cmp.OptimizeDistance().ran);
  EXPECT_EQ(cmp.molecule2().ToText(), before);
}

TEST_F(Paired, OptimiserRefusesWithoutMarkedPairOrWithTheOverlayShown) {
  // Both operations are refused while the overlay is shown; showing molecule 2 again clears the
  // way for the next refusal.
  cmp.Show(ShownMolecule::kCombined);
  EXPECT_FALSE(cmp.OptimizeDistance().ran);
  EXPECT_EQ(cmp.message(), kCombinedShownText);
  EXPECT_FALSE(cmp.ApplyManualRenumbering());
  cmp.Show(ShownMolecule::kMolecule2);
  for (PairRow& row : cmp.rows()) row.cells[4].clear();
  RandomSequence random;
  EXPECT_FALSE(cmp.OptimizeDistance(random).ran);
  EXPECT_EQ(cmp.message(), kNoMarkedPairText);
  // The refusal comes before any number is drawn, so a failed attempt does not change the search
  // that follows.
  EXPECT_EQ(random.state(), 0u);
}

// The values fit state = state * 134775813 + 1 modulo 2^32, divided by 2^32: state 0 leads to 1,
// and 1 leads to 134775814. Searches repeat only as long as this sequence stays the same.
TEST(RandomSequence, StartsAtZeroAndRunsOn) {
  RandomSequence r;
  EXPECT_EQ(r.Next(), 1 / 4294967296.0);
  EXPECT_EQ(r.state(), 1u);
  EXPECT_EQ(r.Next(), 134775814 / 4294967296.0);
  EXPECT_EQ(ProcessRandom().state(), 0u);  // no test before this one ran the optimiser
}

// A conformer of the skewed molecule: the O, Cl and H of atom 2 turned 60 degrees about 1-2.
kit::MoleculeText Conformer() {
  kit::MoleculeText t = test::Skewed();
  const kit::AtomXyz a = t.AtomCoords(1), b = t.AtomCoords(2);
  // Turning about the bond 1-2 keeps the distances of the moved atoms to atoms 1 and 2, so the
  // bonds stay the same and only the torsion changes. The pairing therefore still works, but no
  // rotation brings all atoms together.
  Eigen::Vector3d axis(b.x - a.x, b.y - a.y, b.z - a.z);
  // AngleAxisd needs a unit vector. The axis passes through atom 2, so each point is taken
  // relative to b before the turn and put back after it.
  const Eigen::AngleAxisd turn(60 * 3.141592653589793 / 180, axis.normalized());
  for (int k : {3, 5, 7}) {
    const kit::AtomXyz p = t.AtomCoords(k);
    const Eigen::Vector3d q = turn * Eigen::Vector3d(p.x - b.x, p.y - b.y, p.z - b.z);
    t.SetAtomCoords(k, q.x() + b.x, q.y() + b.y, q.z() + b.z);
  }
  return test::TurnedReversed(t, 15, 70, -25);
}

// The RMSD of the best rotation of the paired heavy atoms (Kabsch, by SVD).
double BestRotationRmsd(const MoleculeComparison& cmp) {
  const std::size_t m = cmp.rows().size();
  // One column per grid row: P from molecule 1 and Q from molecule 2, matched through the atom
  // numbers in cells 0 and 2.
  Eigen::MatrixXd P(3, m), Q(3, m);
  for (std::size_t r = 0; r < m; ++r) {
    const kit::AtomXyz p = cmp.molecule1().AtomCoords(std::stoi(cmp.rows()[r].cells[0]));
    const kit::AtomXyz q = cmp.molecule2().AtomCoords(std::stoi(cmp.rows()[r].cells[2]));
    P.col(static_cast<Eigen::Index>(r)) << p.x, p.y, p.z;
    Q.col(static_cast<Eigen::Index>(r)) << q.x, q.y, q.z;
  }
  // Centring both sets removes the translation, so only a rotation is left to find.
  const Eigen::Vector3d pc = P.rowwise().mean(), qc = Q.rowwise().mean();
  P.colwise() -= pc;
  Q.colwise() -= qc;
  const Eigen::JacobiSVD<Eigen::Matrix3d> svd(Q * P.transpose(), Eigen::ComputeFullU | Eigen::ComputeFullV);
  Eigen::Matrix3d d = Eigen::Matrix3d::Identity();
  // V * U^T may be a reflection, with determinant -1, which would mirror the molecule. Flipping
  // the last axis, that of the smallest singular value, gives the best proper rotation.
  d(2, 2) = (svd.matrixV() * svd.matrixU().transpose()).determinant() < 0 ? -1 : 1;
  const Eigen::Matrix3d rot = svd.matrixV() * d * svd.matrixU().transpose();
  return std::sqrt((rot * Q - P).colwise().squaredNorm().mean());
}

// Runs the optimiser from state 0 on the paired molecules: the mean never rises and ends within
// 0.05 of the best-rotation RMSD. Returns the final mean.
double OptimizeBesideRmsd(MoleculeComparison& cmp) {
  // Taken before the search changes the coordinates. For one placement a mean of distances cannot
  // exceed their root mean square, so this is a fair mark for the mean, with 0.05 left for the
  // random search.
  const double rmsd = BestRotationRmsd(cmp);
  RandomSequence random;
  const OptimizeOutcome out = cmp.OptimizeDistance(random);
  EXPECT_TRUE(out.ran);
  // Strictly lower, so callers must pass molecules that are not yet at their best placement.
  EXPECT_LT(out.best, out.start);
  EXPECT_LE(out.best, rmsd + 0.05) << "start " << out.start << " rmsd " << rmsd;
  EXPECT_NEAR(cmp.AverageDistance(), out.best, 1e-12);
  // rfind with position 0 tests for a prefix. The minus sign in the difference shows that the mean
  // has fallen.
  EXPECT_EQ(cmp.AverageText().rfind("Average distance = ", 0), 0u);
  EXPECT_NE(cmp.AverageText().find("   Difference = -"), std::string::npos);
  return out.best;
}

TEST(Optimizer, LowersTheMeanToTheBestRotation) {
  std::vector<double> finals;
  // Each run builds a new comparison and starts its own sequence at state 0; carrying either over
  // would make the second search differ.
  for (int run = 0; run < 2; ++run) {
    MoleculeComparison cmp(test::Elements());
    ASSERT_TRUE(cmp.LoadMolecule1(Loaded(test::Skewed())));
    ASSERT_TRUE(cmp.LoadMolecule2(Conformer()));
    ASSERT_EQ(cmp.message(), "");
    finals.push_back(OptimizeBesideRmsd(cmp));
  }
  // The same sequence from state 0 gives the same search.
  EXPECT_EQ(finals[0], finals[1]);
}

kit::MoleculeText Sample(const char* name) {
  std::vector<std::string> lines = kit::SplitLines(
      kit::ReadWholeFile(std::string(ZX_SOURCE_ROOT "/install/Data/Similarity of Molecules/") + name));
  lines.emplace_back();
  return kit::MoleculeText(std::move(lines));
}

TEST(ShippedSamples, TurnedCopyPairsAtZeroAndConformersOptimise) {
  MoleculeComparison cmp(test::Elements());
  ASSERT_TRUE(cmp.LoadMolecule1(Sample("lidocaine_conformer1.mol")));
  ASSERT_TRUE(cmp.LoadMolecule2(Sample("lidocaine_conformer1_turned.mol")));
  EXPECT_EQ(cmp.message(), "");
  // Lidocaine has 14 carbons, two nitrogens and one oxygen, which makes 17 rows.
  ASSERT_EQ(cmp.rows().size(), 17u);
  for (const PairRow& row : cmp.rows()) EXPECT_LE(std::stod(row.cells[5]), 2e-4) << row.cells[0];
  // Replaces molecule 2 while molecule 1 stays loaded, so the pairing is made anew for the second
  // conformer.
  ASSERT_TRUE(cmp.LoadMolecule2(Sample("lidocaine_conformer2.mol")));
  EXPECT_EQ(cmp.message(), "");
  OptimizeBesideRmsd(cmp);
}

}  // namespace
}  // namespace zx::didedevo
