/*
 * Runs the whole analysis on small made-up matrices and checks what its set-up leaves in the
 * state: dilution, messages, filters, reference solutions and profile grids. RunSetUp collects the
 * message texts, so an empty list means that the set-up had no complaint. Columns and objects
 * count from 1 in the state but from 0 in the test vectors, hence the shifts by one. With
 * MetalLigandColumns the wavelengths start at state column 4, after V, cM and cL.
 */
#include "equilibria/Analysis.h"

#include <gtest/gtest.h>

#include "SetupData.h"
#include "platform/ScriptedMessages.h"

namespace zx::equil {
namespace {

using fx::Column;
using fx::MetalLigandColumns;
using fx::StateOf;

// The set-up up to the working matrix, as RunAnalysis runs it; the texts of its boxes.
std::vector<std::string> RunSetUp(TComplexState& s) {
  // Must exist before the analysis starts, so that the message boxes land in its list, which is
  // returned at the end.
  ScriptedMessages msgs;
  TClosingFitDialog dialog;
  RunAnalysis(s, dialog);
  return msgs.texts();
}

// A filtered column stays in the matrix and merely loses its "w" role, so the roles tell which
// wavelengths survived.
std::vector<std::string> KeptWaves(const TComplexState& s) {
  std::vector<std::string> out;
  for (int c = 1; c <= s.DataColumnCount(); ++c)
    if (s.XYrid.Cell(1, c) == "w") out.push_back(s.XYmat.Cell(c, 0));
  return out;
}

TEST(DataSetUp, ReferenceVolumeAndDilution) {
  auto cols = MetalLigandColumns();
  cols.push_back({"V2", "v", {"20", "5", "20", "20", "20", "40"}});
  auto s = StateOf(5, cols);
  double volume = 0;
  ASSERT_TRUE(FindReferenceVolume(*s, volume));
  EXPECT_EQ(volume, 5);  // the smallest of both columns
  EXPECT_TRUE(RunSetUp(*s).empty());
  // The reference volume is 5, from object 2 of V2. Object 6 takes its volume 40 from V2, not from
  // V, so its factor is 0.125 and its metal total 8e-4 falls to 1e-4.
  EXPECT_DOUBLE_EQ(s->DilutionFactor[6], 5.0 / 40);  // the later column wins
  EXPECT_DOUBLE_EQ(s->TotalMetal[6], 8e-4 * 5 / 40);

  // The zero is put into the first volume column while V2 stays filled, which shows that a later
  // column does not hide it.
  cols[0].cells[3] = "0";
  s = StateOf(5, cols);
  EXPECT_EQ(RunSetUp(*s), std::vector<std::string>{"Any volume is zero"});
}

TEST(DataSetUp, MessagesOfMissingValuesAndReferences) {
  struct Case {
    int model;
    int column, object;  // the cell changed (column 0: none)
    std::string text;
    std::string message;
  };
  // Columns: 1 V, 2 cM, 3 cL; objects: 1 ligand only, 2 metal only.
  const std::vector<Case> cases = {
      {5, 3, 4, "", "Missing any values of concentration of ligand "},
      {5, 2, 4, "", "Missing any values of concentration of metal "},
      {5, 1, 4, "", "Missing any values of volume"},
      {5, 2, 2, "1E-10", "Missing values of concentrations c(ligand) = any and c(metal) = 0"},
      {6, 3, 1, "0", "Missing values of concentrations c(metal) = any and c(ligand) = 0"},
      {8, 2, 2, "0", "Missing values of concentrations c(ligand) = any and c(metal) = 0, pH = 0"},
      {6, 4, 2, "", "Missing any absorbance of metal only"},   // 400 of the metal-only object
      {6, 4, 1, "", "Missing any absorbance of for ligand only"},
      {5, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto cols = MetalLigandColumns(7);
    // Case numbers count from 1 as in the state, the vectors from 0: column 3, object 4 is
    // cols[2].cells[3].
    if (c.column) cols[static_cast<std::size_t>(c.column - 1)].cells[static_cast<std::size_t>(c.object - 1)] = c.text;
    auto s = StateOf(c.model, cols);
    const auto texts = RunSetUp(*s);
    EXPECT_EQ(texts, c.message.empty() ? std::vector<std::string>{}
                                       : std::vector<std::string>{c.message});
  }
}

TEST(DataSetUp, AcidBaseMessages) {
  // Columns h, l and five wavelengths; object 1: indicator only (h = 0), 2: acid only.
  auto columns = [](std::vector<std::string> h, std::vector<std::string> l) {
    std::vector<Column> cols = {{"V", "v", {"10", "10", "10", "10"}}, {"h", "h", h}, {"cL", "l", l}};
    for (int w = 0; w < 5; ++w) cols.push_back({std::to_string(400 + w), "w", {"0.1", "0.2", "0.3", "0.4"}});
    return cols;
  };
  struct Case {
    int model;
    std::vector<std::string> h, l;
    std::string message;
  };
  // The h column means pH in model 1, acid in model 3 and base in model 4, so a blank cell in it
  // brings a different text by model. Model 1 is content with one object of pH 0, while model 3
  // also needs one with l = 0.
  const std::vector<Case> cases = {
      {1, {"2", "3", "4", "5"}, {"1", "1", "1", "1"},
       "Missing values of concentrations c(indicator) = any and c(acid) = 0"},
      {1, {"0", "3", "", "5"}, {"1", "1", "1", "1"}, "Missing any values of pH"},
      {1, {"0", "3", "4", "5"}, {"1", "1", "1", "1"}, ""},
      {3, {"0", "1", "1", "1"}, {"1", "0", "1", "1"}, ""},
      {3, {"0", "1", "1", "1"}, {"1", "1", "1", "1"},
       "Missing values of concentrations c(indicator) = any and c(acid) = 0"},
      {3, {"1", "1", "1", "1"}, {"0", "1", "1", "1"},
       "Missing values of concentrations c(acid) = any and c(indicator) = 0"},
      {4, {"0", "1", "1", "1"}, {"1", "1", "1", "1"},
       "Missing values of concentrations c(indicator) = any and c(base) = 0"},
      {4, {"", "1", "1", "1"}, {"1", "0", "1", "1"}, "Missing any values of concentration of base"},
      {3, {"0", "1", "1", "1"}, {"", "0", "1", "1"}, "Missing any values of concentration of indicator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    SCOPED_TRACE(c.message);
    auto s = StateOf(c.model, columns(c.h, c.l));
    EXPECT_EQ(RunSetUp(*s), c.message.empty() ? std::vector<std::string>{}
                                           : std::vector<std::string>{c.message});
  }
}

TEST(DataSetUp, WavelengthFilters) {
  struct Case {
    std::vector<std::string> names;
    int step, percent;
    std::vector<std::string> kept;
  };
  // With step 5 the distance counts from the last kept wavelength: 402 is 2 from 400 and goes, 405
  // is 5 from 400 and stays although it is only 3 from 402. In the second row 403.5 is still too
  // near to 400, and the column named 3 is dropped too. Step 0 keeps all.
  const std::vector<Case> cases = {
      {{"400", "402", "405", "411", "420"}, 5, 0, {"400", "405", "411", "420"}},
      {{"3", "400", "402.5", "403.5", "410"}, 5, 0, {"400", "410"}},  // 402.5 rounds to 402
      {{"400", "401", "402", "403", "404"}, 0, 0, {"400", "401", "402", "403", "404"}},
  };
  for (const Case& c : cases) {
    auto cols = MetalLigandColumns(5);
    // Wave columns follow V, cM and cL, so the first of them is index 3 here.
    for (std::size_t k = 0; k < 5; ++k) cols[3 + k].name = c.names[k];
    auto s = StateOf(5, cols);
    s->SpinEdit2 = c.step;
    s->SpinEdit1 = c.percent;
    s->SpeciesCount = 1;  // fewer kept columns do not stop the set-up here
    RunSetUp(*s);
    EXPECT_EQ(KeptWaves(*s), c.kept);
  }
}

TEST(DataSetUp, SaturationAndRangeFilters) {
  auto cols = MetalLigandColumns(6);
  cols[3].cells[3] = "4.2";          // 400: saturated in a mixture: the cell goes
  cols[4].cells[0] = "4.2";          // 410: saturated in the ligand-only object: the column goes
  for (int i = 2; i < 6; ++i) cols[5].cells[static_cast<std::size_t>(i)] = "";  // 420: no mixture
  for (int i = 2; i < 6; ++i) cols[6].cells[static_cast<std::size_t>(i)] = "0.5";  // 430: range 0
  auto s = StateOf(5, cols);
  s->SpeciesCount = 1;
  RunSetUp(*s);
  // 410 and 420 are gone. 430 has no range at all among the mixtures but stays, as no percentage
  // is set in this part.
  EXPECT_EQ(KeptWaves(*s), (std::vector<std::string>{"400", "430", "440", "450"}));
  // The saturated cell is blanked in both the matrix and the working grid, while its neighbour,
  // object 5, keeps its text in the working grid.
  EXPECT_EQ(s->XYmat.Cell(4, 4), "");
  EXPECT_EQ(s->StringGrid_E.Cell(4, 4), "");
  EXPECT_EQ(s->StringGrid_E.Cell(4, 5), cols[3].cells[4]);

  // An intelligent filter of 50 %: only columns whose range reaches half the largest stay.
  cols = MetalLigandColumns(5);
  // Objects 3 to 6 are the mixtures, with 0.1 three times and 0.4 once. Half of the largest range
  // 0.3 is 0.15, and the other four columns do not reach it.
  cols[7].cells = {"0.1", "0.1", "0.1", "0.1", "0.1", "0.4"};  // range 0.3 of the mixtures
  s = StateOf(5, cols);
  s->SpeciesCount = 1;
  s->SpinEdit1 = 50;
  RunSetUp(*s);
  EXPECT_EQ(KeptWaves(*s), std::vector<std::string>{"440"});
}

// Up to the five objects tried here the slope is the plain mean of the single ratios; with six it
// is a least-squares line through the origin, sum(xy) / sum(xx). EpsMetal stays the mean in both
// cases.
TEST(DataSetUp, MetalLineFromFiveOrSixMetalOnlyObjects) {
  for (int metalOnly : {5, 6}) {
    std::vector<Column> cols = {{"V", "v", {}}, {"cM", "m", {}}, {"cL", "l", {}}};
    for (int w = 0; w < 5; ++w) cols.push_back({std::to_string(400 + w), "w", {}});
    const int objects = metalOnly + 3;
    for (int i = 0; i < objects; ++i) {
      const bool metal = i < metalOnly, ligand = i == metalOnly;
      const double cm = metal ? 1e-3 * (i + 1) : ligand ? 0 : 5e-4;
      // With a reference volume of 10, object 2 has a metal total of 1e-3 from its 2e-3. That
      // makes MetalStock and TotalMetal differ, so a mix-up of the two in the set-up would show.
      cols[0].cells.push_back(i == 1 ? "20" : "10");  // object 2 diluted twice
      cols[1].cells.push_back(std::to_string(cm));
      cols[2].cells.push_back(metal ? "0" : "1E-3");
      for (int w = 0; w < 5; ++w)
        cols[3 + static_cast<std::size_t>(w)].cells.push_back(std::to_string(metal ? 100 * cm + 0.01 * i : 0.3));
    }
    auto s = StateOf(5, cols);
    ASSERT_TRUE(RunSetUp(*s).empty());
    double sum = 0, sxy = 0, sxx = 0;
    for (int i = 1; i <= metalOnly; ++i) {
      // Reads back the text that the matrix holds, so the six decimals of to_string affect the
      // expected value in the same way.
      const double a = std::stod(cols[3].cells[static_cast<std::size_t>(i - 1)]);
      sum += a / s->MetalStock[static_cast<std::size_t>(i)];
      sxy += s->TotalMetal[static_cast<std::size_t>(i)] * a;
      sxx += s->TotalMetal[static_cast<std::size_t>(i)] * s->TotalMetal[static_cast<std::size_t>(i)];
    }
    EXPECT_DOUBLE_EQ(s->EpsMetal[4], sum / metalOnly);
    EXPECT_EQ(s->MetalFitIntercept[4], 0);
    EXPECT_DOUBLE_EQ(s->MetalFitSlope[4], metalOnly == 5 ? sum / metalOnly : sxy / sxx);
  }
}

TEST(DataSetUp, ModelNineWithoutLigandOnlyObject) {
  std::vector<Column> cols = {{"V", "v", {"10", "10", "10", "10"}},
                              {"cM", "m", {"1E-3", "0", "1E-3", "1E-3"}},
                              {"cL", "l", {"0", "0", "1E-3", "1E-3"}},
                              {"h", "h", {"0", "1E-2", "1E-2", "1E-2"}}};
  for (int w = 0; w < 6; ++w) cols.push_back({std::to_string(400 + w), "w", {"0.1", "0.2", "0.3", "0.4"}});
  auto s = StateOf(9, cols);
  EXPECT_TRUE(RunSetUp(*s).empty());
  EXPECT_TRUE(s->MetalOnlyRow[1]);
  EXPECT_TRUE(s->AcidOnlyRow[2]);
  // Column 5 is the first wavelength, after V, cM, cL and h. Object 2 has acid alone, so 0.2 /
  // 1e-2 = 20. With no ligand-only object the ligand coefficient stays 0.
  EXPECT_DOUBLE_EQ(s->EpsAcid[5], 0.2 / 1e-2);
  EXPECT_EQ(s->EpsLigand[5], 0);
}

TEST(DataSetUp, UsedObjectsAndProfileGrids) {
  auto cols = MetalLigandColumns(7);
  // Object 6 loses its absorbance at the first of 7 wavelengths, which is why its count below is
  // 6.
  cols[3].cells[5] = "";
  auto s = StateOf(5, cols);
  ASSERT_TRUE(RunSetUp(*s).empty());
  // The reference solutions lose their rows; the mixtures count their absorbances.
  const std::vector<std::string> counts = {"", "", "7", "7", "7", "6"};
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(s->StringGrid_t.Cell(0, i), counts[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(s->ObjectUsed[static_cast<std::size_t>(i)], i >= 3);
  }
  EXPECT_EQ(s->StringGrid_E.Cell(4, 1), "");
  EXPECT_EQ(s->EfaProfil.ColCount(), 6);
  EXPECT_EQ(s->EfaProfil.Cell(1, 0), "cMetal");
  EXPECT_EQ(s->EfaProfil.Cell(5, 0), "EFA p3");
  EXPECT_EQ(s->EfaProfil.Cell(0, 4), "4");
  EXPECT_EQ(s->EfaProfil.Cell(1, 4), "3.636E-04");  // 4E-4 x 10/11
  EXPECT_EQ(s->EfaProfil.Cell(1, 1), "");
  EXPECT_EQ(s->DerEfaProfil.ColCount(), 8);
  // Object 3 has five times as much ligand as metal. Its inverse, cM/cL = 0.2, is what the last
  // check of this test looks for.
  EXPECT_EQ(s->DerEfaProfil.Cell(2, 3), "5.000E+00");  // cL/cM
  EXPECT_EQ(s->DerEfaProfil.Cell(4, 0), "cLigand");

  s = StateOf(5, cols);
  ChooseModel(*s, 12);
  ASSERT_TRUE(RunSetUp(*s).empty());
  EXPECT_EQ(s->EfaProfil.ColCount(), 6);
  EXPECT_EQ(s->EfaProfil.Cell(3, 0), "");
  EXPECT_EQ(s->DerEfaProfil.ColCount(), 22);
  EXPECT_EQ(s->DerEfaProfil.Cell(21, 0), "LatVar 55");
  // The component analysis that follows lists the accepted objects from row 1: object 3 first.
  EXPECT_EQ(s->DerEfaProfil.Cell(5, 1), "2.000E-01");
}

// Mends: the set-up ends with a message and a cleared AnalysisOk where it ended silently, and
// models without volume ignore a blank volume cell.
TEST(DataSetUpMends, TooFewWavelengthsIsReported) {
  auto s = StateOf(6, MetalLigandColumns(5));  // 4 species need 6 "w" columns
  EXPECT_EQ(RunSetUp(*s),
            std::vector<std::string>{"No \"w\" in Drive Vector or Degrees of Freedom <=0"});
  EXPECT_FALSE(s->AnalysisOk);
}

TEST(DataSetUpMends, PhModelsIgnoreABlankVolume) {
  std::vector<Column> cols = {{"V", "v", {"10", "", "10", "10"}},
                              {"pH", "h", {"0", "3", "4", "5"}},
                              {"cL", "l", {"1E-4", "1E-4", "1E-4", "1E-4"}}};
  for (int w = 0; w < 5; ++w) cols.push_back({std::to_string(400 + w), "w", {"0.1", "0.2", "0.3", "0.4"}});
  auto s = StateOf(1, cols);
  EXPECT_TRUE(RunSetUp(*s).empty());
  // Object 2 has the blank volume but counts all 5 absorbances, so the pH model takes it as a full
  // object. Model 3 refuses the same columns below.
  EXPECT_EQ(s->StringGrid_t.Cell(0, 2), "5");
  s = StateOf(3, cols);
  EXPECT_EQ(RunSetUp(*s), std::vector<std::string>{"Missing any values of volume"});
}

TEST(DataSetUpMends, NoNumberEndsTheRunUntouched) {
  struct Case {
    int column, object;
    std::string text;
  };
  // An absorbance, a metal concentration and a wavelength heading in turn; object 0 stands for the
  // heading of the column.
  for (const Case& c : {Case{4, 3, "0.1x"}, Case{2, 5, "abc"}, Case{6, 0, "Abs420"}}) {
    auto cols = MetalLigandColumns();
    if (c.object == 0)
      cols[static_cast<std::size_t>(c.column - 1)].name = c.text;
    else
      cols[static_cast<std::size_t>(c.column - 1)].cells[static_cast<std::size_t>(c.object - 1)] = c.text;
    auto s = StateOf(5, cols);
    // Kept from before the run to show that the roles are unchanged. Together with the empty
    // StringGrid_E it proves that the cells are checked before the first write.
    const TDataMatrix rid = s->XYrid;
    const auto texts = RunSetUp(*s);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], NotNumberText(*s, c.column, c.object));
    EXPECT_NE(texts[0].find(c.text), std::string::npos);
    EXPECT_FALSE(s->AnalysisOk);
    EXPECT_EQ(s->StringGrid_E.RowCount(), 0);  // nothing of the set-up was written
    for (int r = 1; r < rid.RowCount(); ++r) EXPECT_EQ(s->XYrid.Cell(1, r), rid.Cell(1, r));
  }
  // A cell of a column the set-up does not read may hold any text.
  auto cols = MetalLigandColumns();
  // Role "-" marks the column as unused, so its letters must not end the run as they would in a
  // column that is read.
  cols.push_back({"note", "-", {"a", "b", "c", "d", "e", "f"}});
  auto s = StateOf(5, cols);
  EXPECT_TRUE(RunSetUp(*s).empty());
}

}  // namespace
}  // namespace zx::equil
