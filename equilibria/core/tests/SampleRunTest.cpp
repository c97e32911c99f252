// The shipped sample titrations through Run's checks and the analysis, up to the dialog.
#include <gtest/gtest.h>

#include <cmath>

#include "Fixture.h"
#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"
#include "equilibria/FactorAnalysis.h"
#include "equilibria/Models.h"
#include "equilibria/Run.h"
#include "platform/ScriptedMessages.h"

namespace zx::equil {
namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// The samples are read from the source tree, while results go to a scratch folder, so a run leaves
// the shipped files unchanged.
const std::string kEquil = std::string(ZX_SOURCE_ROOT) + "/install/Data/Equil/";

struct Sample {
  std::string mode, folder, name;
  int button;
  int references;  // leading reference objects
};

// Takes the calls in the order the window makes them: matrix, drive vector, model, run. The
// ASSERTs end the test at the first failing step, because the later values depend on it.
TEST(SampleRun, EachSampleRunsUpToTheDialog) {
  const std::vector<Sample> samples = {
      {"Compl", "Complexes", "Metal-ligand 1-1", 5, 3},
      {"Compl", "Complexes", "Metal-ligand 1-2", 6, 3},
      {"Acid", "AcidBase", "Indicator pKa 6", 1, 1},
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.name);
    const std::string root = fx::ScratchRoot("sample");
    auto s = fx::NewState(root, sample.mode);
    ScriptedMessages msgs;
    ASSERT_TRUE(LoadSourceMatrix(*s, kEquil + sample.folder + "/" + sample.name + ".dat"));
    ASSERT_TRUE(LoadDriveVector(*s, kEquil + sample.folder + "/Ridvec/" + sample.name + ".riv"));
    ChooseModel(*s, sample.button);
    // Stands in for the fitting window and counts how often it is opened, so the test ends where
    // the user's fitting would begin.
    TClosingFitDialog dialog;
    ASSERT_TRUE(RunThroughAnalysis(*s, dialog));
    EXPECT_TRUE(msgs.boxes().empty());
    EXPECT_TRUE(s->AnalysisOk);
    EXPECT_EQ(dialog.Opened, 1);

    // The set-up: the reference solutions, the used mixtures, the reference spectra.
    const int objects = s->ObjectCount(), S = s->SpeciesCount;
    // The leading reference solutions give the pure spectra and are kept out of the fit. With 3
    // references, objects 1 to 3 are unused and object 4 is the first one used.
    for (int i = 1; i <= objects; ++i)
      EXPECT_EQ(s->ObjectUsed[At(i)], i > sample.references) << i;
    EXPECT_EQ(s->WaveCount, 26);
    EXPECT_EQ(KeptColumnCount(*s), 26);
    // The 26 wave columns come last. With three concentration columns before them there are 29
    // data columns, and first is 29 - 25 = 4.
    const int first = s->DataColumnCount() - 25;  // column of 400 nm
    // Object 1 is the ligand reference, so its absorbance divided by the stock concentration gives
    // the ligand's absorptivity.
    EXPECT_DOUBLE_EQ(s->EpsLigand[At(first)],
                     std::stod(StripBlanks(s->XYmat.Cell(first, 1))) / s->LigandStock[1]);
    // Starting values: finite everywhere; the reference rows of EpsL replaced.
    for (int c = first; c <= s->DataColumnCount(); ++c) {
      // Species 1 is the free ligand and species S the free metal. Their rows must equal the
      // reference values exactly, as they are copied and not estimated. Button 1 has no metal row
      // to compare.
      EXPECT_EQ(s->EpsL[1][At(c)], s->EpsLigand[At(c)]);
      if (sample.button != 1) {
        EXPECT_EQ(s->EpsL[At(S)][At(c)], s->EpsMetal[At(c)]);
      }
      for (int k = 1; k <= S; ++k) EXPECT_TRUE(std::isfinite(s->EpsL[At(k)][At(c)]));
    }
    for (int i = sample.references + 1; i <= objects; ++i)
      for (int k = 1; k <= s->ComponentCount; ++k) {
        EXPECT_TRUE(std::isfinite(s->SpeciesConc[At(k)][At(i)]));
        EXPECT_FALSE(s->StringGrid_t.Cell(k, i).empty());
      }

    // The profile plot reads back with its profiles.
    int cols = 0, rows = 0;
    TDataMatrix plot, lines;
    ASSERT_TRUE(ReadDataFile(s->WorkFolder + "ComplEfaProfile.plt", cols, rows, plot, lines));
    EXPECT_EQ(cols, S + 3);
    EXPECT_EQ(rows, objects + 1);
    // The profiles begin in column 3 of the plot.
    EXPECT_EQ(plot.Cell(3, 0).substr(0, 6), "EFA p1");
    // The last object is compared with the grid in the state after stripping the blanks that pad
    // the file's cells.
    EXPECT_EQ(StripBlanks(plot.Cell(3, objects)), s->EfaProfil.Cell(3, objects));
  }
}

TEST(SampleRun, EfaVariantWritesTheLatentDataFile) {
  const std::string root = fx::ScratchRoot("sample-efa");
  auto s = fx::NewState(root, "Compl");
  ScriptedMessages msgs;
  ASSERT_TRUE(LoadSourceMatrix(*s, kEquil + "Complexes/Metal-ligand 1-1.dat"));
  ASSERT_TRUE(LoadDriveVector(*s, kEquil + "Complexes/Ridvec/Metal-ligand 1-1.riv"));
  ChooseModel(*s, 12);
  TClosingFitDialog dialog;
  ASSERT_TRUE(RunThroughAnalysis(*s, dialog));
  EXPECT_TRUE(msgs.boxes().empty());
  // The component-analysis buttons end with the latent data file and never open the fitting
  // dialog.
  EXPECT_EQ(dialog.Opened, 0);
  int cols = 0, rows = 0;
  TDataMatrix latent, lines;
  ASSERT_TRUE(ReadDataFile(root + "Data/Results/DLP ComplLat.dat", cols, rows, latent, lines));
  EXPECT_EQ(cols, 31);      // the ratio column and the 29 data columns
  EXPECT_EQ(rows, 14 + 1);  // the mixtures; no reference solution
  EXPECT_EQ(StripBlanks(latent.Cell(1, 0)), "cM/cL");
  EXPECT_EQ(StripBlanks(latent.Cell(2, 0)), "cL/cM");
  // The lowest metal to ligand ratio kept, which belongs to the first mixture.
  EXPECT_EQ(StripBlanks(latent.Cell(1, 1)), "2.000E-01");
  EXPECT_EQ(ReadWholeFile(s->WorkFolder + "TempResult.txt"), "");
}

TEST(SampleRun, ChecksOfRunStopBeforeTheAnalysis) {
  const std::string root = fx::ScratchRoot("sample-checks");
  auto s = fx::NewState(root, "Compl");
  ScriptedMessages msgs;
  ASSERT_TRUE(LoadSourceMatrix(*s, kEquil + "Complexes/Metal-ligand 1-1.dat"));
  // The same columns with the metal left out.
  std::string riv = ReadWholeFile(kEquil + "Complexes/Ridvec/Metal-ligand 1-1.riv");
  // The search finds the line that begins with the role m, and + 1 steps over the line break to
  // the role itself. Only that character changes, so the number of columns still matches the
  // matrix and the drive vector loads.
  riv[riv.find("\nm") + 1] = '-';
  WriteWholeFile(root + "no-metal.riv", riv);
  ASSERT_TRUE(LoadDriveVector(*s, root + "no-metal.riv"));
  ChooseModel(*s, 5);
  TClosingFitDialog dialog;
  EXPECT_FALSE(RunThroughAnalysis(*s, dialog));
  // The reader accepts "-" as a role, so it is the check against the chosen model that stops the
  // run.
  EXPECT_EQ(msgs.texts(), std::vector<std::string>{"No \"m\" in Drive Vector"});
  EXPECT_EQ(dialog.Opened, 0);
  // The report has been emptied before the check fails and nothing is written to it afterwards.
  EXPECT_EQ(ReadWholeFile(s->WorkFolder + "TempResult.txt"), "");
}

}  // namespace
}  // namespace zx::equil
