/*
 * Checks how the geometry of lowest energy is taken out of a Gaussian log. ExtractGaussianText
 * works on text in memory and returns the energy, the atom count and the geometry as XYZ text.
 * ExtractGaussianLog does the same for a log on disk and writes an XYZ file and an energy file
 * next to it; ReadXyzFile then turns the former into a molecule. A coordinate table is paired with
 * the SCF Done line that follows it, and the tests cover logs where either the energy or the
 * table's closing line is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ReaderTestUtil.h"
#include "platform/ScriptedMessages.h"

using namespace zx::kit;
using namespace zx::kit::test;

TEST(GaussianReader, LowestEnergyGeometryOfAnOptimisation) {
  const GaussianExtract g = ExtractGaussianText(Data("water_opt.log"), ViewerTable(), Context("water_opt.log"));
  ASSERT_TRUE(g.found) << g.message;
  EXPECT_DOUBLE_EQ(g.energy, -76.4089641);
  EXPECT_EQ(g.atomCount, 3);
  // The input orientation of step 2 (not its standard orientation, not the last step).
  EXPECT_EQ(g.xyzText,
            "3\n\n"
            "O       0.000000    0.000000    0.117300\n"
            "H       0.000000    0.757200   -0.469200\n"
            "H       0.000000   -0.757200   -0.469200\n");
}

TEST(GaussianReader, SideFilesAndTheXyzRead) {
  const std::filesystem::path dir = std::filesystem::path(ZX_TEST_TMP) / "gauss";
  std::filesystem::create_directories(dir);
  const std::string log = (dir / "water.log").string();
  ASSERT_TRUE(WriteWholeFile(log, Data("water_opt.log")));
  const GaussianResult r = ExtractGaussianLog(log, ViewerTable());
  ASSERT_TRUE(r.found) << r.message;
  // The side files take the log's name with its dot turned into a blank: "water.log" becomes
  // "water log input.xyz".
  EXPECT_EQ(r.xyzPath, (dir / "water log input.xyz").string());
  EXPECT_EQ(r.energyPath, (dir / "water log input_Emin.txt").string());
  // The energy file is one line: the energy, three blanks and the file's own path.
  EXPECT_EQ(ReadWholeFile(r.energyPath), "-76.4089641   " + r.energyPath + "\n");
  const ReadResult x = ReadXyzFile(r.xyzPath, ViewerTable(), kStamp);
  ASSERT_TRUE(x.ok) << x.message;
  EXPECT_EQ(x.saveName, (dir / "water log input.mol").string());
  EXPECT_EQ(Symbols(x.text), (std::vector<std::string>{"O ", "H ", "H "}));
  // An XYZ file carries no bonds, so these come from the distances: O-H is about 0.96 and bonds,
  // H-H is about 1.51 and does not. The higher atom number stands first.
  EXPECT_EQ(BondList(x.text), (std::vector<std::string>{"2-1:1", "3-1:1"}));
  // Atom lines start at index 4, so index 5 is the second atom, the first hydrogen.
  EXPECT_EQ(x.text.Line(5).substr(0, 30), "  0.000000  0.757200 -0.469200");
}

TEST(GaussianReader, NoScfDone) {
  const std::filesystem::path dir = std::filesystem::path(ZX_TEST_TMP) / "gauss2";
  std::filesystem::create_directories(dir);
  const std::string log = (dir / "bad.log").string();
  ASSERT_TRUE(WriteWholeFile(log, Data("no_scf.log")));
  // The message recorder has to exist before the extraction, which reports its failure through a
  // message box.
  zx::ScriptedMessages boxes;
  const GaussianResult r = ExtractGaussianLog(log, ViewerTable());
  EXPECT_FALSE(r.found);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "No coordinates data");
  // The energy file is written even without a result and then holds 1E30, whereas no XYZ file
  // appears.
  EXPECT_EQ(ReadWholeFile(r.energyPath), "1E30   " + r.energyPath + "\n");
  EXPECT_FALSE(std::filesystem::exists(r.xyzPath));
}

TEST(GaussianReader, TableWithoutClosingLineEndsAtTheEndOfTheLog) {
  std::string text = Data("water_opt.log");
  // Keep everything up to the first SCF Done line plus one line, then cut the log inside a
  // following table: only the first table pairs with the SCF energy.
  const auto scf = text.find(" SCF Done:");
  text = text.substr(0, text.find('\n', scf) + 1) + "tail\n";
  const GaussianExtract g = ExtractGaussianText(text, ViewerTable(), Context("cut.log"));
  ASSERT_TRUE(g.found) << g.message;
  EXPECT_EQ(g.atomCount, 3);
  // A best table whose atom lines run to the end of the log.
  const std::string open =
      " Coordinates (Angstroms)\n x\n ---\n      1          8           0        0.000000    0.000000    0.117300\n"
      " SCF Done:  E(RHF) =  -75.0 A.U.\n last\n";
  const GaussianExtract h = ExtractGaussianText(open, ViewerTable(), Context("open.log"));
  EXPECT_FALSE(h.found);  // the SCF line itself is read as an atom line and is no atom
  EXPECT_NE(h.message.find("open.log, line 5"), std::string::npos) << h.message;
}

TEST(GaussianReader, EnergyText) {
  // 1e30 marks "no energy found" and has a spelling of its own; real energies keep their digits,
  // fifteen of them in the last case.
  EXPECT_EQ(GaussianEnergyText(1e30), "1E30");
  EXPECT_EQ(GaussianEnergyText(-76.4089641), "-76.4089641");
  EXPECT_EQ(GaussianEnergyText(-1234.56789012345), "-1234.56789012345");
}

TEST(GaussianReader, MethodNamesWithAMinus) {
  // The minus in "RB-P86" stands before the equals sign and must not be read as the start of the
  // energy. Here the dashes close the table, so its one atom is complete.
  const std::string log =
      " Coordinates (Angstroms)\n x\n ---\n      1          8           0        0.000000    0.000000    0.117300\n"
      " ----\n SCF Done:  E(RB-P86) =  -76.25 A.U. after 9 cycles\n end\n";
  const GaussianExtract g = ExtractGaussianText(log, ViewerTable(), Context("m.log"));
  ASSERT_TRUE(g.found) << g.message;
  EXPECT_DOUBLE_EQ(g.energy, -76.25);
  EXPECT_EQ(g.xyzText, "1\n\nO       0.000000    0.000000    0.117300\n");
}
