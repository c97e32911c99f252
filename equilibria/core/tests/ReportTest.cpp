// The report of a model Run, ComplConc.plt and the regression of every wavelength.
#include <gtest/gtest.h>

#include <filesystem>

#include "Fixture.h"
#include "SetupData.h"
#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"
#include "equilibria/BatchFit.h"
#include "equilibria/Report.h"

namespace zx::equil {
namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// Each line gets its own line end, the last one included, so whole files can be compared byte for
// byte.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

const std::string kStars(77, '*');

// Model 5 with six objects: object 1 (no metal) is not used, 2..6 are. Species [L] and [ML]
// vary, [M] is constant. At 400 nm A = 0.05 + 800 [L] + 300 [ML] with a little noise; at 410 nm
// A = 0.02 + 500 [L] with noise, so [ML] is eliminated; 420 nm has two values only.
std::unique_ptr<TComplexState> SmallFit() {
  // Each column is a heading, a role letter and its cells from object 1 on. The data columns are
  // therefore 1 for V, 2 for cM, 3 for cL and 4 to 6 for the wavelengths, the numbers the report
  // shows under j.
  auto s = fx::StateOf(5, {
                              {"V", "v", {"10", "10", "11", "12", "13", "14"}},
                              {"cM", "m", {"0", "2E-4", "2E-4", "2E-4", "2E-4", "2E-4"}},
                              {"cL", "l", {"1E-3", "1E-3", "1E-3", "1E-3", "1E-3", "1E-3"}},
                              {"400", "w", {"0.05", "0.281", "0.298", "0.4115", "0.4005", "0.509"}},
                              {"410", "w", {"0.02", "0.072", "0.119", "0.168", "0.2225", "0.2685"}},
                              {"420", "w", {"", "0.1", "0.2", "", "", ""}},
                          });
  s->SourceFileName = "/data/x/tit.dat";
  s->DriveFileName = "/data/x/Ridvec/tit.riv";
  s->SpinEdit1 = 0;
  s->SpinEdit2 = 1;
  s->WaveCount = 3;
  s->ParamsArchived = true;
  s->CheckBox2 = true;
  s->StringGrid_p.SetSize(s->XYmat.ColCount(), s->LatentBound + 8);
  const char* L[] = {"1E-4", "2E-4", "3E-4", "4E-4", "5E-4"};
  const char* ML[] = {"5E-4", "3E-4", "4E-4", "1E-4", "2E-4"};
  // The concentration grid starts at object 2, and the arrays at index 0, hence i - 2. Object 1
  // gets neither concentrations nor the used flag.
  for (int i = 2; i <= 6; ++i) {
    s->ObjectUsed[At(i)] = 1;
    // Column 0 holds how many wavelengths have a value for the object: objects 2 and 3 have all
    // three, the others lack 420 nm. The report prints these counts as 100.0 and 66.7 percent.
    s->StringGrid_t.SetCell(0, i, i <= 3 ? "3" : "2");
    s->StringGrid_t.SetCell(1, i, L[i - 2]);
    s->StringGrid_t.SetCell(2, i, ML[i - 2]);
    s->StringGrid_t.SetCell(3, i, "2E-4");
  }
  return s;
}

// The 16 blanks fill the name field to 20 characters only for a one-digit object number, which is
// enough for these tests.
std::string ObjectHead(int k, const std::string& values) {
  return "    " + std::to_string(k) + "   obj" + std::to_string(k) + std::string(16, ' ') + "   " + values;
}

TEST(Report, SmallFitAgainstItsFixture) {
  const std::string root = fx::ScratchRoot("report-small");
  auto s = SmallFit();
  s->WorkFolder = root;
  // The dialog's lines: one longer than 80 characters.
  const std::string longLine = "  log Beta11 " + std::string(90, '7');
  // The report has to take these lines over at its end, cut the long one, and then remove the
  // file.
  WriteWholeFile(root + "Temp.txt", Lines({"Parameter statistics", longLine}));
  TRunReport out;
  // Date and time are set by the test, so the expected text does not depend on the clock.
  out.Date = "19.12.2026";
  out.Time = "17:00:00";
  ASSERT_TRUE(WriteRunReport(*s, out));
  EXPECT_EQ(out.Label1, " Please wait! ");

  std::vector<std::string> head = {
      "", "", "Date: 19.12.2026 Time: 17:00:00", "", kStars,
      std::string(20, ' ') + "Program Stability/Dissociation constants", kStars, "", "",
      "File path    : /data/x/", "Source matrix: tit.dat", "Drive vector : tit.riv", "", kStars, "",
      " L + M <=> ML", "     Beta11 = [ML]/([M][L])", "", "", "", "", "", "", "", kStars, "",
      "Input data and conditions", "", "  Wavelength, step      1", "  Intelligent filter, % 0", "",
      "", "    k       Object                Volume   c(Ligand)    c(Metal)", ""};
  // Volumes are printed with two decimals, so "10" becomes "10.00". The ligand comes before the
  // metal in this table, although the source has the metal column first.
  const char* volumes[] = {"10.00", "11.00", "12.00", "13.00", "14.00"};
  for (int k = 2; k <= 6; ++k)
    head.push_back(ObjectHead(k, std::string("    ") + volumes[k - 2] + "    1.000E-03    2.000E-04"));
  for (const std::string& l : {std::string(), kStars, std::string(), std::string(),
                               std::string("Concentrations"), std::string()})
    head.push_back(l);

  const char* labels[] = {"[L]", "[ML]", "[M]"};
  const char* headings[] = {"n(L)    n(L),%     [L]", "n(ML)   n(ML),%   [ML]", "n(M)    n(M),%    [M]"};
  const char* conc[3][5] = {{"1.000E-04", "2.000E-04", "3.000E-04", "4.000E-04", "5.000E-04"},
                            {"5.000E-04", "3.000E-04", "4.000E-04", "1.000E-04", "2.000E-04"},
                            {"2.000E-04", "2.000E-04", "2.000E-04", "2.000E-04", "2.000E-04"}};
  // One table per species, in the order of the concentration grid. The count and percentage are
  // the same in all three, as they belong to the object and not to the species.
  for (int k = 0; k < 3; ++k) {
    for (const std::string& l : {std::string(), "Actual concentrations of " + std::string(labels[k]),
                                 std::string(), "    k       Object            " + std::string(headings[k]),
                                 std::string()})
      head.push_back(l);
    for (int i = 2; i <= 6; ++i)
      head.push_back("    " + std::to_string(i) + "   obj" + std::to_string(i) + (i <= 3 ? "    3     100.0   " : "    2      66.7   ") +
                     conc[k][i - 2]);
  }
  head.push_back("");

  // The 400 nm line can be checked by hand over the five used objects: the mean absorbance is 0.38
  // and both mean concentrations are 3E-4, so a0 = 0.38 - 803.6 * 3E-4 - 306.4 * 3E-4 = 0.047. At
  // 410 nm only [L] stays: 0.17 - 496.5 * 3E-4 = 0.02105. Coefficients that drop out leave blanks
  // of the same width, so the columns stay aligned.
  const std::vector<std::string> regression = {
      kStars, "", "Regression Nonstandardized Absorbance Matrix on Concentrations", "",
      "Model: A=a0+a1*[L]+a2*[ML]+a3*[M]", "", "",
      "   j     Wavelengths           N        s       R(r)      h2", "",
      "   4 400      6   1.845E-03   0.9999   0.9998",
      "   5 410      6   2.329E-03   0.9997   0.9993",
      "   6 420      2   Regression Model is not Valid", "", "", "Regression coefficients", "",
      "   j       a0           a1          a2          a3          ", "",
      "   4    4.700E-02   8.036E+02   3.064E+02            ",
      "   5    2.105E-02   4.965E+02                        ",
      "   6                                                 ", "",
      // The dialog's lines, cut to 80 characters.
      "Parameter statistics", longLine.substr(0, 80)};
  std::vector<std::string> report = head;
  report.insert(report.end(), regression.begin(), regression.end());
  EXPECT_EQ(ReadWholeFile(root + "TempResult.txt"), Lines(report));
  EXPECT_FALSE(std::filesystem::exists(root + "Temp.txt"));

  // Pads to ten characters and closes the cell with "#". The text must not be longer than ten, or
  // the count of blanks would wrap around.
  const auto cell = [](const std::string& t) { return std::string(10 - t.size(), ' ') + t + "#"; };
  // The eight columns are cM, cL, three species and three wavelengths; the volume is not plotted.
  // Object 1 has a metal cell of "0" in the source, which is expected blank here, while its ligand
  // cell is kept.
  std::vector<std::string> plot = {" 19.12.2026 17:00:00$&#", "         8", "         6", "cM", cell("")};
  for (int i = 2; i <= 6; ++i) plot.push_back(cell("2E-4"));
  plot.push_back("cL");
  for (int i = 1; i <= 6; ++i) plot.push_back(cell("1E-3"));
  // Object 1 was not used, so each species column starts with a blank cell; this keeps the other
  // values on their own rows.
  for (int k = 0; k < 3; ++k) {
    plot.push_back(labels[k]);
    plot.push_back(cell(""));
    for (int i = 0; i < 5; ++i) plot.push_back(cell(conc[k][i]));
  }
  // Absorbances go out as the source text, not reformatted, and the empty cells at 420 nm stay
  // empty.
  for (int c = 4; c <= 6; ++c) {
    plot.push_back("A(wavelength = " + s->XYmat.Cell(c, 0) + ")");
    for (int i = 1; i <= 6; ++i) plot.push_back(cell(s->XYmat.Cell(c, i)));
  }
  // Row names follow the columns in the same file, with a blank name for the unused object 1.
  plot.push_back(std::string(20, ' ') + "#");
  for (int i = 2; i <= 6; ++i) plot.push_back("obj" + std::to_string(i) + std::string(16, ' ') + "#");
  EXPECT_EQ(ReadWholeFile(root + "ComplConc.plt"), Lines(plot));
  // Entry 0 is a filler; entries 1 to 3 lead from a curve to its data column in the source matrix.
  EXPECT_EQ(s->CurveColumn, (std::vector<int>{0, 4, 5, 6}));

  // The plot reader opens it: eight columns, six objects, their names.
  int cols = 0, rows = 0;
  TDataMatrix data, groups;
  ASSERT_TRUE(ReadDataFile(root + "ComplConc.plt", cols, rows, data, groups));
  // The reader counts the name column and the heading row too, hence 9 and 7 for eight columns and
  // six objects.
  EXPECT_EQ(cols, 9);
  EXPECT_EQ(rows, 7);
  EXPECT_EQ(StripBlanks(data.Cell(3, 0)), "[L]");
  EXPECT_EQ(data.Cell(3, 2), "1.000E-04");
  EXPECT_EQ(StripBlanks(data.Cell(0, 2)), "obj2");
}

TEST(Report, WithoutArchiveOnlyTheHeadAndTheRowNames) {
  const std::string root = fx::ScratchRoot("report-unarchived");
  auto s = SmallFit();
  s->WorkFolder = root;
  // Both switches are off and there is no Temp.txt. The run must still succeed, leaving the tables
  // and the regression text out.
  s->ParamsArchived = false;
  s->CheckBox2 = false;
  TRunReport out;
  ASSERT_TRUE(WriteRunReport(*s, out));
  const std::string report = ReadWholeFile(root + "TempResult.txt");
  EXPECT_NE(report.find("Input data and conditions"), std::string::npos);
  EXPECT_EQ(report.find("Concentrations"), std::string::npos);
  EXPECT_EQ(report.find("Regression"), std::string::npos);
  // The plot file then consists of the row names alone, with no date line or column counts before
  // them.
  EXPECT_EQ(ReadWholeFile(root + "ComplConc.plt"), ConcRowNameBlock(*s));
  // The regression ran all the same.
  EXPECT_EQ(s->StringGrid_p.Cell(4, 0), "4.700E-02");
}

TEST(Report, CellsThatAreNoNumberAreWrittenEmpty) {
  // Object 2's ligand cell is no number, object 3's metal cell empty, object 4's [ML] no
  // number: each is an empty value or cell, and the writers go on.
  auto s = SmallFit();
  // In this state column 3 is the ligand and column 2 the metal, so the two header lines below
  // fail in different fields.
  s->XYmat.SetCell(3, 2, "abc");
  s->XYmat.SetCell(2, 3, "");
  s->StringGrid_t.SetCell(2, 4, "x");
  TRunReport out;
  WriteReportHeader(*s, "T", out);
  // A value that cannot be read is dropped without padding, so only the separators remain and the
  // metal moves to the left.
  EXPECT_NE(out.Text.find(ObjectHead(2, "    10.00        2.000E-04")), std::string::npos);
  EXPECT_NE(out.Text.find(ObjectHead(3, "    11.00    1.000E-03    ") + "\r\n"), std::string::npos);
  WriteConcentrationTables(*s, 3, 'w', 0, 3, out);
  int cols = 0, rows = 0;
  TDataMatrix data, groups;
  // Reading the plot text back shows that the blank cells keep their places and do not shift the
  // values after them.
  ASSERT_TRUE(ReadDataFileText(out.Conc + ConcRowNameBlock(*s), cols, rows, data, groups));
  EXPECT_EQ(data.Cell(1, 2), "");   // m: its l cell is no number
  EXPECT_EQ(data.Cell(1, 3), "");   // m: empty
  EXPECT_EQ(data.Cell(1, 4), "2E-4");
  EXPECT_EQ(data.Cell(4, 4), "");   // [ML]
  EXPECT_EQ(data.Cell(4, 5), "1.000E-04");
  // The [ML] line of object 4 keeps its count and percentage and ends where the concentration
  // would stand.
  EXPECT_NE(out.Text.find("    4   obj4    2      66.7   \r\n"), std::string::npos);
}

TEST(Report, ConcentrationPlotOfThePhModel) {
  // Model 1: the h column, the l column, two species and one column per wavelength; line 2
  // announces n + W + 1 columns. Object 1 is acid only: its h cell is empty.
  auto s = fx::StateOf(1, {
                              {"pH", "h", {"2.0", "5.1", "7.3"}},
                              {"cL", "l", {"1E-3", "1E-3", "1E-3"}},
                              {"400", "w", {"0.1", "0.2", "0.3"}},
                              {"410", "w", {"0.4", "0.5", "0.6"}},
                          });
  s->ParamsArchived = true;
  s->AcidOnlyRow[1] = 1;
  s->WaveCount = 2;
  // Three grid columns are filled although the plot shows only two species for this model, so the
  // column count below also tests that the third is left out.
  for (int i = 2; i <= 3; ++i) {
    s->StringGrid_t.SetCell(0, i, "2");
    for (int k = 1; k <= 3; ++k) s->StringGrid_t.SetCell(k, i, "1E-4");
  }
  TRunReport out;
  WriteConcentrationTables(*s, 3, 'w', 0, 3, out);
  int cols = 0, rows = 0;
  TDataMatrix data, groups;
  ReadDataFileText(out.Conc + ConcRowNameBlock(*s), cols, rows, data, groups);
  // Counts the columns without the name column: pH, cL, two species and two wavelengths make 6.
  EXPECT_EQ(cols - 1, 3 + 2 + 1);
  const std::vector<std::string> names = {"pH", "cL", "[B]", "[BH+]", "A(wavelength = 400)",
                                          "A(wavelength = 410)"};
  for (std::size_t c = 0; c < names.size(); ++c)
    EXPECT_EQ(StripBlanks(data.Cell(static_cast<int>(c) + 1, 0)), StripBlanks(names[c]));
  EXPECT_EQ(data.Cell(1, 1), "");
  EXPECT_EQ(data.Cell(1, 2), "5.1");
  EXPECT_EQ(data.Cell(3, 1), "");  // not used
  // The report's tables name the acid model's third species [Acid].
  EXPECT_EQ(ReportSpeciesLabel(3, 3), "[Acid]");
  // The two headings are padded differently because "n(BH+)" is one character longer than "n(BH)";
  // the concentration column starts at the same place in both.
  EXPECT_EQ(SpeciesHeading(3, 2), "    k       Object            n(BH)   n(BH),%   [BH+]");
  EXPECT_EQ(SpeciesHeading(1, 2), "    k       Object            n(BH+)  n(BH+),%  [BH+]");
}

// Regressions on three species over eight used objects, one wavelength each.
struct ElimCase {
  const char* name;
  std::vector<double> coef;  // a0, a1, a2, a3 of the absorbance
  double noise;
  std::vector<bool> kept;    // the species whose coefficient stays
};

// Builds absorbances from known coefficients plus a small fixed error, then checks which
// coefficients survive. A species with a true coefficient of 0 has to go, and in the third case
// two of them must.
TEST(Report, BackwardEliminationRemovesTheWeakestFirst) {
  const std::vector<ElimCase> cases = {
      {"all significant: one pass", {0.1, 500, 300, 200}, 1e-4, {true, true, true}},
      {"one without effect", {0.1, 500, 0, 200}, 1e-3, {true, false, true}},
      {"two without effect, removed one by one", {0.1, 0, 400, 0}, 1e-3, {false, true, false}},
      {"none with effect", {0.3, 0, 0, 0}, 1e-3, {false, false, false}},
  };
  // Each species takes the values 1 to 8 in a different order, so all three have the same spread
  // and none is a copy of another. Scaled by 1e-4 they still fit into the six decimals of
  // std::to_string.
  const double x[3][8] = {{1, 2, 3, 4, 5, 6, 7, 8},
                          {5, 3, 4, 1, 2, 8, 6, 7},
                          {2, 7, 1, 8, 3, 5, 4, 6}};
  // The errors add up to 0 and are fixed, so the outcome does not change from run to run. At a
  // noise of 1e-3 the largest is 0.002, while a coefficient of 500 contributes up to 0.4.
  const double e[8] = {1, -2, 1.5, 0.5, -1, 2, -1.5, -0.5};
  for (const ElimCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<fx::Column> cols = {{"cL", "l", {}}, {"400", "w", {}}};
    for (int i = 0; i < 8; ++i) {
      double a = c.coef[0] + c.noise * e[i];
      for (int k = 0; k < 3; ++k) a += c.coef[At(k + 1)] * x[k][i] * 1e-4;
      cols[0].cells.push_back("1E-3");
      cols[1].cells.push_back(std::to_string(a));
    }
    auto s = fx::StateOf(5, cols);
    s->StringGrid_p.SetSize(s->XYmat.ColCount(), 11);
    for (int i = 1; i <= 8; ++i) {
      s->StringGrid_t.SetCell(0, i, "1");
      for (int k = 1; k <= 3; ++k)
        s->StringGrid_t.SetCell(k, i, std::to_string(x[k - 1][i - 1] * 1e-4));
    }
    RegressPerWavelength(*s, 3);
    const bool any = c.kept[0] || c.kept[1] || c.kept[2];
    // The intercept is written only if at least one species stays; with none left the column has
    // no valid regression.
    EXPECT_EQ(s->StringGrid_p.Cell(2, 0).empty(), !any);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(!s->StringGrid_p.Cell(2, k).empty(), c.kept[At(k - 1)]) << k;
      if (c.kept[At(k - 1)]) {
        // Survivors may be off by 5 percent, since the errors shift the fitted values a little. At
        // a true 500 the range is 475 to 525.
        EXPECT_NEAR(std::stod(s->StringGrid_p.Cell(2, k)), c.coef[At(k)], 0.05 * c.coef[At(k)]) << k;
      }
    }
    // Row 6 holds the number of values at the wavelength, and it is filled even where no
    // coefficient remains.
    EXPECT_EQ(s->StringGrid_p.Cell(2, 6), "8");
  }
}

TEST(Report, SpeciesWithoutSpreadOrCollinearLeaveTheirCellsBlank) {
  // [M] constant: left out, its cell blank, the others fitted. [L] + [ML] constant (a mass
  // balance): collinear with the intercept, the regression is not valid.
  struct Case {
    const char* name;
    const char* ml[6];
    bool valid;
  };
  const Case cases[] = {
      {"constant species", {"5E-4", "3E-4", "4E-4", "1E-4", "2E-4", "6E-4"}, true},
      {"mass balance", {"9E-4", "8E-4", "7E-4", "6E-4", "5E-4", "4E-4"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = fx::StateOf(5, {{"cL", "l", {"1", "1", "1", "1", "1", "1"}},
                             {"400", "w", {"0.15", "0.26", "0.38", "0.44", "0.57", "0.61"}}});
    s->StringGrid_p.SetSize(s->XYmat.ColCount(), 11);
    for (int i = 1; i <= 6; ++i) {
      s->StringGrid_t.SetCell(0, i, "1");
      // [L] runs from 1E-4 to 6E-4. In the second case [ML] falls from 9E-4 to 4E-4 alongside, so
      // every object adds up to 1E-3 and the two cannot be told apart from the intercept.
      s->StringGrid_t.SetCell(1, i, std::to_string(i) + "E-4");
      s->StringGrid_t.SetCell(2, i, c.ml[i - 1]);
      s->StringGrid_t.SetCell(3, i, "2E-4");
    }
    s->CheckBox2 = true;
    RegressPerWavelength(*s, 3);
    EXPECT_EQ(s->StringGrid_p.Cell(2, 0).empty(), !c.valid);
    // [M] is 2E-4 throughout, so its cell has to be blank in both cases, whether the regression is
    // valid or not.
    EXPECT_EQ(s->StringGrid_p.Cell(2, 3), "");
    TRunReport out;
    WriteRegressionReport(*s, 3, 'w', 0, 'a', out);
    EXPECT_EQ(out.Text.find("Regression Model is not Valid") == std::string::npos, c.valid);
    // A missing spread can lead to a division by 0, so the text is searched for a printed NaN in
    // both spellings.
    EXPECT_EQ(out.Text.find("nan"), std::string::npos);
    EXPECT_EQ(out.Text.find("NAN"), std::string::npos);
  }
}

TEST(Report, BatchFitOfTheSampleWritesEverySection) {
  const std::string root = fx::ScratchRoot("report-sample");
  TBatchFit fit = fx::SampleBatchFit(root, "Metal-ligand 1-1", 5);
  fit.Residuals = true;
  fit.Runs = {{'L', 1, 10}};
  const TBatchFitResult r = RunBatchFit(fit);
  // The message is streamed only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(r.Messages.empty()) << r.Messages.front();
  const std::string work = root + "Data/Results/";
  const std::string report = ReadWholeFile(work + "TempResult.txt");
  std::size_t at = 0;
  for (const char* section : {"Date: ", "Program Stability/Dissociation constants", "Source matrix: Metal-ligand 1-1.dat",
                              "Input data and conditions", "Concentrations", "Actual concentrations of [L]",
                              "Actual concentrations of [ML]", "Actual concentrations of [M]",
                              "Regression Nonstandardized Absorbance Matrix on Concentrations",
                              "Model: A=a0+a1*[L]+a2*[ML]+a3*[M]", "Regression coefficients", "Optimization Part"}) {
    // Each search starts at the section found before, so this checks the order of the sections and
    // not just their presence.
    const std::size_t next = report.find(section, at);
    ASSERT_NE(next, std::string::npos) << section;
    at = next;
  }
  // The limit is the same 80 characters to which the dialog's lines are cut, here applied to the
  // whole report.
  for (const std::string& line : SplitTextLines(report)) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_FALSE(std::filesystem::exists(work + "Temp.txt"));
  int cols = 0, rows = 0;
  TDataMatrix data, groups;
  ASSERT_TRUE(ReadDataFile(work + "ComplConc.plt", cols, rows, data, groups));
  EXPECT_EQ(StripBlanks(data.Cell(3, 0)), "[L]");
  // A result of 0 from rfind with start 0 means the heading begins with this text. Blanks are
  // stripped first, hence no spaces around the equals sign.
  EXPECT_EQ(StripBlanks(data.Cell(cols - 1, 0)).rfind("A(wavelength=", 0), 0u);
  EXPECT_EQ(rows - 1, 17);
}

}  // namespace
}  // namespace zx::equil
