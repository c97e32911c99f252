/*
 * Tests the calculations behind the opening screen without a window or GL. Text lines, from a file
 * or built by Molfile, go through ReadOpeningMolecule together with the element table, and the
 * molecule it returns goes with a size factor into BuildOpeningScene. The remaining tests cover
 * timing: the processor clock that sets the start delay, the meter that turns the frame rate into
 * a factor, and the animation that scales its steps by such a factor.
 */
#include "maincore/OpeningScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "datafiles/TextHelpers.h"
#include "platform/Errors.h"

namespace zx {
namespace {

// Reads in binary mode, so line ends reach SplitTextLines as they are in the file. A file that
// cannot be opened gives empty text, not an exception.
std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return SplitTextLines(text);
}

std::vector<std::string> Table() { return FileLines(ZX_TEST_DATA "/PeriodicTable.txt"); }

// The columns are fixed: three numbers of ten characters, a blank, then the symbol padded to two.
// So 1.5 becomes four blanks and 1.5000, and "C" becomes "C ".
std::string AtomLine(double x, double y, double z, const char* symbol) {
  char line[80];
  std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-2s  0  0  0  0", x, y, z, symbol);
  return line;
}

// Three header lines come first, so the counts line has index 3 and the first atom index 4; tests
// that spoil a line rely on this.
std::vector<std::string> Molfile(const std::vector<std::string>& atoms,
                                 const std::vector<std::string>& bonds) {
  char counts[40];
  std::snprintf(counts, sizeof counts, "%3zu%3zu  0  0  0  0  0  0  0  0  1 V2000", atoms.size(),
                bonds.size());
  std::vector<std::string> lines = {"name", "  Zelvix", "", counts};
  lines.insert(lines.end(), atoms.begin(), atoms.end());
  lines.insert(lines.end(), bonds.begin(), bonds.end());
  lines.push_back("M  END");
  return lines;
}

TEST(ElementTable, SymbolsRadiiAndColours) {
  const std::vector<std::string> table = Table();
  // Symbols match on both characters and on case. "H" without its blank and "c " in lower case
  // therefore get 104, the number for not found.
  const std::pair<const char*, int> cases[] = {
      {"H ", 1}, {"He", 2}, {"C ", 6}, {"O ", 8}, {"Xx", 104}, {"H", 104}, {"c ", 104}};
  for (const auto& [symbol, number] : cases)
    EXPECT_EQ(ElementIndexOfSymbol(table, symbol), number) << symbol;
  EXPECT_FLOAT_EQ(ElementRadiusOf(table, 6), 1.70f);
  EXPECT_EQ(ElementColourOf(table, 1), (std::array<std::uint8_t, 3>{100, 100, 100}));
  EXPECT_EQ(ElementColourOf(table, 8), (std::array<std::uint8_t, 3>{100, 5, 5}));
  // An element beyond the table has no radius and no colour.
  EXPECT_EQ(ElementRadiusOf(table, 104), 0.0f);
  EXPECT_EQ(ElementColourOf(table, 104), (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST(OpeningMolecule, TheInstalledMoleculeReads) {
  const OpeningMolecule m =
      ReadOpeningMolecule(FileLines(ZX_SOURCE_ROOT "/install/OpenScreen.mol"), Table());
  ASSERT_EQ(m.atoms.size(), 14u);
  EXPECT_EQ(m.bonds.size(), 14u);
  // An unknown symbol would have radius 0, so a positive radius shows that the table knows every
  // atom of the file.
  for (const OpeningAtom& a : m.atoms) EXPECT_GT(a.radius, 0.0f) << a.symbol;
}

TEST(OpeningMolecule, BondsToAtomsThatDoNotExistAreLeftOut) {
  // Atoms are numbered from 1 in the text and from 0 in the result, so "1 2" becomes {0, 1}. Atoms
  // 9 and 0 do not exist, and a bond line that is no number is passed over without an error.
  const OpeningMolecule m = ReadOpeningMolecule(
      Molfile({AtomLine(0, 0, 0, "C"), AtomLine(1.5, 0, 0, "O")},
              {"  1  2  1", "  1  9  1", "  0  1  1", "junk"}),
      Table());
  ASSERT_EQ(m.bonds.size(), 1u);
  EXPECT_EQ(m.bonds[0], (std::pair<int, int>{0, 1}));
  EXPECT_EQ(m.atoms[1].symbol, "O ");
  // A count beyond the file reads the atoms there are.
  std::vector<std::string> lines = Molfile({AtomLine(0, 0, 0, "C")}, {});
  // The counts line now claims 50 atoms, but one atom line and the closing line are all that
  // follow, and the closing line must not be taken for an atom.
  lines[3] = " 50  0";
  EXPECT_EQ(ReadOpeningMolecule(lines, Table()).atoms.size(), 1u);
}

TEST(OpeningMolecule, ACoordinateThatIsNoNumberRaises) {
  std::vector<std::string> lines = Molfile({AtomLine(0, 0, 0, "C")}, {});
  // Ten characters replace ten, so the other columns stay in place and only x is unreadable.
  // Unlike a bad bond line, this stops the reading.
  lines[4].replace(0, 10, "      abcd");
  EXPECT_THROW(ReadOpeningMolecule(lines, Table()), ConversionError);
}

TEST(OpeningScene, BondsAppearOnlyBelowFullSize) {
  const OpeningMolecule m = ReadOpeningMolecule(
      Molfile({AtomLine(0, 0, 0, "C"), AtomLine(2, 0, 0, "O")}, {"  1  2  1"}), Table());
  const OpeningScene full = BuildOpeningScene(m, 1.0);
  EXPECT_EQ(full.spheres.size(), 2u);
  EXPECT_TRUE(full.cylinders.empty());
  EXPECT_DOUBLE_EQ(full.scale, 2.0 / 10.0);  // e = 1
  EXPECT_DOUBLE_EQ(full.bondRadius, 0.04);
  // With the scale of 0.2 a carbon sphere gets 0.2 * 0.8 * 1.70 = 0.272.
  EXPECT_NEAR(full.spheres[0].radius, 0.2 * 8 / 10 * 1.70, 1e-6);

  const OpeningScene breathing = BuildOpeningScene(m, 0.5);
  // One bond gives two cylinders, one for each atom, which share its length in proportion to the
  // radii: about 0.211 for C and 0.189 for O, together 0.4. The second runs from O back towards C,
  // hence its direction of -1, and has O's colour.
  ASSERT_EQ(breathing.cylinders.size(), 2u);
  const double d = 0.4;  // 2 Å scaled
  EXPECT_NEAR(breathing.cylinders[0].length, d * 1.70 / (1.70 + 1.52), 1e-6);
  EXPECT_NEAR(breathing.cylinders[1].length, d * 1.52 / (1.70 + 1.52), 1e-6);
  EXPECT_EQ(breathing.cylinders[1].direction, (std::array<double, 3>{-1, 0, 0}));
  EXPECT_EQ(breathing.cylinders[1].colour, m.atoms[1].colour);
}

TEST(OpeningScene, AtomsInOnePointStillGiveAFiniteScene) {
  // The molecule has no extent to scale by, and its bond has no length and so no direction. The
  // scale must stay finite and the bond is left out.
  const OpeningMolecule m = ReadOpeningMolecule(
      Molfile({AtomLine(1, 1, 1, "C"), AtomLine(1, 1, 1, "H")}, {"  1  2  1"}), Table());
  const OpeningScene scene = BuildOpeningScene(m, 0.5);
  EXPECT_TRUE(std::isfinite(scene.scale));
  for (const SceneSphere& s : scene.spheres) EXPECT_TRUE(std::isfinite(s.radius));
  EXPECT_TRUE(scene.cylinders.empty());
}

TEST(ProcessorClock, StartDelayAndEstimate) {
  // Both values fit a base of 65 ticks plus a quarter of the clock rate: 65 + 2000 / 4 = 565. A
  // rate of 0, which stands for unknown, leaves the base alone.
  EXPECT_EQ(DriftStartTicks(2000), 565);
  EXPECT_EQ(DriftStartTicks(0), 65);
  // 5 GHz for a second does not wrap at 32 bits.
  EXPECT_EQ(ProcessorMHzFrom(5'000'000'000ull, std::chrono::seconds(1)), 5000u);
  // No elapsed time gives 0 in place of a division by zero.
  EXPECT_EQ(ProcessorMHzFrom(1000, std::chrono::nanoseconds(0)), 0u);
  const unsigned mhz = EstimateProcessorMHz(std::chrono::milliseconds(50));
#if defined(__x86_64__)
  // The bounds are wide because a measurement over 50 ms on a busy machine is only rough.
  EXPECT_GT(mhz, 100u);
  EXPECT_LT(mhz, 20000u);
#else
  EXPECT_EQ(mhz, 0u);
#endif
}

TEST(FrameMeter, FactorIsTwentyOverFramesPerSecond) {
  const std::pair<int, double> rates[] = {{50, 0.4}, {100, 0.2}, {10, 2.0}};
  for (const auto& [fps, factor] : rates) {
    FrameMeter meter;
    const std::int64_t frequency = 1'000'000'000;
    // Feeds three seconds of evenly spaced counter values; at 50 frames a second they lie
    // 20,000,000 apart and the factor is 20 / 50 = 0.4. The count starts far from zero, so the
    // result must come from differences.
    for (int frame = 0; frame < 3 * fps; ++frame)
      meter.Measure(1'000'000'000'000 + frame * frequency / fps + 1, frequency);
    EXPECT_NEAR(meter.frameFactor(), factor, 1e-9) << fps;
  }
}

TEST(OpeningAnimation, DriftStartsAfterTheDelay) {
  OpeningAnimation a;
  // Ticks 1 to 565 return false and leave x alone. Tick 566 returns true and moves x by 0.0004, a
  // thousandth of the factor 0.4.
  for (int tick = 1; tick <= 565; ++tick) ASSERT_FALSE(a.Tick(0.4, 565, 0.02));
  EXPECT_FLOAT_EQ(a.posX, -0.225f);
  EXPECT_TRUE(a.Tick(0.4, 565, 0.02));
  EXPECT_FLOAT_EQ(a.posX, -0.225f + 0.0004f);
  EXPECT_GT(a.angleX, 0.0f);
}

TEST(OpeningAnimation, StaysInsideItsBoundsWhateverTheFrameFactor) {
  OpeningAnimation a;
  double lowest = 1.0;
  double factor = 1.0;
  for (int tick = 0; tick < 200000; ++tick) {
    // Steps of changing size reach the turning points at ever different places, so a turn that
    // waited for one exact value would be missed and the bounds broken.
    factor = tick % 7 == 0 ? 0.7 : 1.3;  // an uneven frame rate
    a.Tick(factor, 0, 0.02);
    ASSERT_GT(a.posX, -1.03f);
    ASSERT_LT(a.posX, 0.99f);
    ASSERT_GT(a.posY, -0.61f);
    ASSERT_LT(a.posY, 0.61f);
    ASSERT_LE(a.angleX, 360.0f);
    ASSERT_LT(a.sizeFactor, 1.01);
    ASSERT_GT(a.sizeFactor, 0.07);
    lowest = std::min(lowest, a.sizeFactor);
  }
  // Without this, an animation that never shrank could pass the bounds above.
  EXPECT_LT(lowest, 0.09);  // the breathing reaches ball and stick and comes back
  EXPECT_GT(a.sizeFactor, 0.07);
}

}  // namespace
}  // namespace zx
