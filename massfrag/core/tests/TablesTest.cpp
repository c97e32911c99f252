/*
 * Checks the mass checker's tables against known values and exact error texts: isotope masses,
 * molecular weights and the adduct list. Good input comes from the shipped files in the install
 * folder, through test::Isotopes() or by path, and bad input is made by damaging fixed-width lines
 * or by writing a small data file under the test's temporary folder. The loaders report failure in
 * a message naming file and folder, so the tests compare those texts whole.
 */
#include "massfrag/Tables.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestMolecules.h"
#include "datafiles/DataFile.h"
#include "platform/ScriptedMessages.h"

namespace zx::massfrag {
namespace {

namespace fs = std::filesystem;

TEST(Tables, IsotopeMassesAreMonoisotopic) {
  const kit::ElementTable& t = test::Isotopes();
  const struct {
    const char* symbol;
    double mass;
  } cases[] = {{"H ", 1.007825}, {"C ", 12.0}, {"N ", 14.003074}, {"O ", 15.994915},
               {"Cl", 34.968853}, {"Br", 78.918337}, {"Na", 22.989769}, {"U ", 238.050788}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    EXPECT_NEAR(IsotopeMass(t, t.Index(c.symbol)), c.mass, 1e-6);
  }
  // The element columns stay those of the viewer's table.
  const kit::ElementTable viewer = kit::ElementTable::Load(
      ZX_SOURCE_ROOT "/install/PeriodicTable.txt", kit::TableForm::Unchanged);
  // The prefix ends at offset 23, where the ten-character mass field begins, so the two tables may
  // differ in mass but not in the columns before it.
  for (int z = 1; z <= 103; ++z) {
    EXPECT_EQ(t.LineOf(z).substr(0, 23), viewer.LineOf(z).substr(0, 23)) << z;
    EXPECT_EQ(t.Valence(z), viewer.Valence(z)) << z;
  }
}

TEST(Tables, BlankFieldsReadAsTheirDefaults) {
  std::string hydrogen(test::Isotopes().LineOf(1));
  hydrogen.replace(6, 4, 4, ' ');    // radius
  // Each replacement keeps the line's length. The fields are found by offset, so a shorter line
  // would shift those behind it.
  hydrogen.replace(23, 10, 10, ' ');  // mass
  const kit::ElementTable t({hydrogen}, kit::TableForm::Unchanged);
  EXPECT_EQ(IsotopeMass(t, 1), 0.0);
  EXPECT_EQ(t.Radius(1), 5.0f);
  EXPECT_EQ(IsotopeMass(t, 50), 0.0);  // no such line
}

TEST(Tables, IsotopeTableLoadsOrNamesTheFileAndLine) {
  const std::string shipped = std::string(ZX_SOURCE_ROOT) + "/install/";
  EXPECT_TRUE(LoadIsotopeTable(shipped).ok()) << LoadIsotopeTable(shipped).message;
  const std::string missing = std::string(ZX_TEST_TMP) + "/no-such-folder/";
  EXPECT_EQ(LoadIsotopeTable(missing).message,
            "Missing file PeriodicTable Isotope.txt in " + missing);
  std::string text;
  for (int z = 1; z <= 3; ++z) text += std::string(test::Isotopes().LineOf(z)) + "\r\n";
  EXPECT_TRUE(IsotopeTableFromText(text, "T/").ok());
  std::string damagedMass = text;
  damagedMass.replace(damagedMass.find("\r\n") + 2 + 23, 10, "  1.00x   ");
  EXPECT_EQ(IsotopeTableFromText(damagedMass, "T/").message,
            "Error in file PeriodicTable Isotope.txt in T/, line 2");
  EXPECT_EQ(IsotopeTableFromText("", "T/").message,
            "Error in file PeriodicTable Isotope.txt in T/, line 1");
}

TEST(Tables, MolecularWeightSumsTheAtoms) {
  EXPECT_NEAR(MolecularWeight(test::Alkane(2), test::Isotopes()), 2 * test::kC + 6 * test::kH, 1e-9);
}

TEST(Tables, AdductNamesAreCutAtTheirFirstDoubleBlank) {
  // One blank of the pair is kept, so the padded "+1H" becomes "+1H " with a single trailing
  // blank.
  EXPECT_EQ(CutAdductName("+1H                 "), "+1H ");
  EXPECT_EQ(CutAdductName("+Na"), "+Na");
  EXPECT_EQ(CutAdductName("-H2O  x"), "-H2O ");
}

TEST(Tables, TheShippedAdductList) {
  const FragListResult r = ReadFragList(ZX_SOURCE_ROOT "/install/");
  EXPECT_EQ(r.message, "");
  ASSERT_EQ(r.adducts.size(), 4u);
  EXPECT_EQ(r.adducts[0].name, "+1H ");
  EXPECT_NEAR(r.adducts[0].offset, 1.007276, 1e-9);
  EXPECT_EQ(r.adducts[1].name, "-1H ");
  EXPECT_NEAR(r.adducts[1].offset, -1.007276, 1e-9);
  EXPECT_EQ(r.adducts[2].name, "+Na ");
  EXPECT_EQ(r.adducts[3].name, "+K ");
}

TEST(Tables, AdductListFailures) {
  ScriptedMessages boxes;
  const std::string folder = std::string(ZX_TEST_TMP) + "/fraglist/";
  // A file left by an earlier run would spoil the missing-file check below, so the folder starts
  // empty.
  fs::remove_all(folder);
  fs::create_directories(folder);
  EXPECT_EQ(ReadFragList(folder).message, "Missing file FragList.dat in " + folder);

  TDataMatrix bad(2, 2);
  bad.SetCell(0, 0, "Zuba");
  bad.SetCell(1, 0, "Mass");
  bad.SetCell(0, 1, "+1H");
  // A mass that is no number rejects the list as a whole: a message and no adducts.
  bad.SetCell(1, 1, "one");
  ASSERT_TRUE(WriteDataFile(folder + "FragList.dat", bad));
  const FragListResult r = ReadFragList(folder);
  EXPECT_EQ(r.message, "Error in file FragList.dat in " + folder);
  EXPECT_TRUE(r.adducts.empty());
}

}  // namespace
}  // namespace zx::massfrag
