/*
 * Runs the normal mode analysis on loaded molecules and checks which force constants it used. A
 * table is looked up in a Force folder beside the molecule file, so the tests steer the outcome by
 * choosing or building that folder. A missing or mismatching table lets the analysis go on without
 * it, while an unreadable number stops it. The last test confirms that table values reach the
 * eigenvalues and that each vibration keeps its own.
 */
#include "vibrations/ModeAnalysis.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "VibrationTestUtil.h"
#include "datafiles/DataFile.h"

namespace zx::vibrations {
namespace {

// A molecule that has been opened but not analysed. The constructor uses EXPECT because ASSERT
// returns from the function, which a constructor does not allow.
struct Loaded {
  TVibrationState state = test::NewState();
  test::Recorder window;
  explicit Loaded(const std::string& molFile) {
    EXPECT_TRUE(OpenMoleculeFile(state, window, molFile, "1.1.2026 0:00:00"));
  }
};

// water.mol copied into a scratch folder with a table of its own beside it.
std::string WaterWithTable(const std::string& folder, const std::string& badCell) {
  // Callers pass different folder names, so their tables do not overwrite each other.
  const std::filesystem::path dir = std::filesystem::path(ZX_TEST_TMP) / folder;
  std::filesystem::create_directories(dir / "Force");
  // Overwriting lets the test run again on a scratch folder that still holds the copy.
  std::filesystem::copy_file(std::string(ZX_TEST_DATA) + "/water.mol", dir / "water.mol",
                             std::filesystem::copy_options::overwrite_existing);
  // Row 0 and column 0 carry the atom symbols, which leaves 3 by 3 cells for the pairs of water's
  // atoms.
  TDataMatrix m(4, 4);
  const char* names[] = {"", "O", "H", "H"};
  for (int k = 1; k <= 3; ++k) {
    m.SetCell(k, 0, names[k]);
    m.SetCell(0, k, names[k]);
    for (int j = 1; j <= 3; ++j) m.SetCell(k, j, k == j ? "0" : "7.66");
  }
  // SetCell takes the column first, which is why the expected message says column 3, row 2.
  if (!badCell.empty()) m.SetCell(3, 2, badCell);
  EXPECT_TRUE(WriteDataFile((dir / "Force" / "water.tfc").string(), m));
  return (dir / "water.mol").string();
}

TEST(ModeAnalysis, ForceTableOutcomesOnTheState) {
  struct Case {
    const char* what;
    std::string molFile;
    bool goesOn, tableUsed;
    std::string message;
  };
  const Case cases[] = {
      {"no table", std::string(ZX_SOURCE_ROOT) + "/install/Data/3ROdur/ammonia.mol", true, false, ""},
      {"shipped table", std::string(ZX_SOURCE_ROOT) + "/install/Data/3ROdur/water.mol", true, true, ""},
      {"row 2 named O", std::string(ZX_TEST_DATA) + "/water.mol", true, false,
       "Atom symbols in water.mol and water.tfc are different"},
      {"cell no number", WaterWithTable("bad", "7.6x"), false, false,
       "'7.6x' is not a valid floating point value\rFile water.tfc, column 3, row 2"},
  };
  for (const Case& c : cases) {
    Loaded l(c.molFile);
    // Counts the messages from loading, so that only those raised by the analysis are compared.
    const std::size_t boxes = l.window.errors.size();
    EXPECT_EQ(ComputeNormalModes(l.state, l.window), c.goesOn) << c.what;
    EXPECT_EQ(l.state.ForceTableUsed, c.tableUsed) << c.what;
    const std::vector<std::string> shown(l.window.errors.begin() + static_cast<std::ptrdiff_t>(boxes),
                                         l.window.errors.end());
    EXPECT_EQ(shown, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
        << c.what;
    // The modes are there whenever the analysis went on: 3N rows, translations last.
    const int n = l.state.AtomCount;
    EXPECT_EQ(l.state.TranslationMark[static_cast<std::size_t>(3 * n - 1)] == "z", c.goesOn)
        << c.what;
  }
}

TEST(ModeAnalysis, TableValuesChangeTheModes) {
  Loaded plain(WaterWithTable("plain", ""));
  Loaded bonds(std::string(ZX_TEST_DATA) + "/water.mol");  // its table is refused
  ASSERT_TRUE(ComputeNormalModes(plain.state, plain.window));
  ASSERT_TRUE(ComputeNormalModes(bonds.state, bonds.window));
  EXPECT_TRUE(plain.state.ForceTableUsed);
  EXPECT_DOUBLE_EQ(plain.state.PairForce(1, 2), 7.66);
  // Both molecules are water, so the difference can only come from the table's force constants.
  EXPECT_GT(std::fabs(plain.state.Eigenvalues[1] - bonds.state.Eigenvalues[1]), 1.0);
  // Each mode row's eigenvalue belongs to that row: F v = value v for the vibrations.
  const TForceField field = StateForceField(plain.state, true);
  const Eigen::MatrixXd f = BuildForceMatrix(field);
  for (int m = 1; m <= 3; ++m) {
    Eigen::VectorXd v(9);
    // The state counts modes and coordinates from 1, the Eigen vector from 0.
    for (int c = 1; c <= 9; ++c) v(c - 1) = plain.state.Force(m, c);
    // A near-zero residual would be lost if the eigenvalues were sorted without moving their rows
    // along.
    EXPECT_LT((f * v - plain.state.Eigenvalues[static_cast<std::size_t>(m)] * v).norm(), 1e-9) << m;
  }
}

}  // namespace
}  // namespace zx::vibrations
