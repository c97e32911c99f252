/*
 * Exercises the steps that lead up to a fit: loading a source matrix and a drive vector, choosing
 * a model, checking the roles against it, starting a run and writing the latent data text. State
 * is built in memory where the roles alone matter and read from scratch files where the loaders
 * are under test. A ScriptedMessages object collects the message boxes, so a refusal is checked by
 * its text as well as by the returned false. The loading tests also pin the order of calls, as a
 * failed drive vector can require the source matrix to be loaded again.
 */
#include "equilibria/Run.h"

#include <gtest/gtest.h>

#include "Fixture.h"
#include "datafiles/DataFile.h"
#include "datafiles/DriveVector.h"
#include "equilibria/Models.h"
#include "platform/ScriptedMessages.h"

namespace zx::equil {
namespace {

using zx::test::MatrixOf;

// Roles as an edited grid may hold them (the reader takes lower case only).
void SetRoles(TComplexState& s, const std::vector<std::string>& roles) {
  // Column 1 holds the role and row 0 is a header, so the role of data column n sits in cell (1,
  // n). Column 2, the other role column, stays empty here.
  s.XYrid.SetSize(3, static_cast<int>(roles.size()) + 1);
  for (std::size_t i = 0; i < roles.size(); ++i) s.XYrid.SetCell(1, static_cast<int>(i) + 1, roles[i]);
}

TEST(RunChecks, LatentBound) {
  // (5 * 9 - 1) / 15 = 2.93 is cut down to 2, not rounded.
  EXPECT_EQ(LatentBoundOf(10, 5), 2);
  EXPECT_EQ(LatentBoundOf(1, 5), 0);
  EXPECT_EQ(LatentBoundOf(0, 0), 0);
  EXPECT_EQ(LatentBoundOf(20, 40), 12);  // (40 * 19 - 1) / 60 = 12.65
}

TEST(RunChecks, DriveVectorAgainstModel) {
  struct Case {
    int button;
    std::vector<std::string> roles;
    int objects;
    std::string message;  // empty: the checks pass
    int components;       // ComponentCount afterwards
  };
  const std::vector<Case> cases = {
      {1, {"h", "l", "w", "w", "w", "w", "w", "w"}, 10, "", 3},  // no v for the pH models
      {2, {"H", "L", "W", "w", "w", "w", "w", "w"}, 10, "", 3},  // roles in any case
      {3, {"h", "l", "w", "w", "w", "w"}, 10, "No \"v\" in Drive Vector", 3},
      {3, {"v", "l", "w", "w", "w", "w"}, 10, "No \"h\" in Drive Vector", 3},
      {5, {"v", "l", "w", "w", "w", "w"}, 10, "No \"m\" in Drive Vector", 3},
      {5, {"v", "m", "w", "w", "w", "w"}, 10, "No \"l\" in Drive Vector", 3},
      {5, {"v", "m", "l", "w", "w", "w"}, 10,
       "No \"w\" in Drive Vector or Degrees of Freedom <=0", 3},
      {5, {"v", "m", "l", "w", "w", "w", "w", "w"}, 10, "", 2},  // latent bound 2 lowers 3
      {5, {"v", "m", "l", "w", "w", "w", "w", "w"}, 1, "", 0},
      {12, {"v", "m", "l", "w", "w", "w", "w"}, 10, "", 2},  // EFA: no "m" check
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    auto s = std::make_unique<TComplexState>();
    // One extra column and row hold the names. The cells stay blank because these checks depend on
    // the roles and on the number of columns and objects.
    s->XYmat.SetSize(static_cast<int>(c.roles.size()) + 1, c.objects + 1);
    SetRoles(*s, c.roles);
    ChooseModel(*s, c.button);
    // Set after ChooseModel so that the starting count is known. With 4 waves and 10 objects the
    // bound is (4 * 9 - 1) / 14 = 2.5, which lowers the 3 to 2.
    if (IsEfaButton(c.button)) s->ComponentCount = 3;
    ScriptedMessages msgs;
    EXPECT_EQ(CheckDriveVector(*s), c.message.empty());
    if (c.message.empty()) {
      EXPECT_TRUE(msgs.boxes().empty());
      EXPECT_EQ(s->ComponentCount, c.components);
    } else {
      // ASSERT stops the test here when there is no box, since the next lines index the first one.
      ASSERT_EQ(msgs.boxes().size(), 1u);
      EXPECT_EQ(msgs.boxes()[0].text, c.message);
      EXPECT_EQ(msgs.boxes()[0].icon, MsgIcon::Error);
    }
  }
}

TEST(RunChecks, RolesWrittenBackInLowerCase) {
  auto s = std::make_unique<TComplexState>();
  s->XYmat.SetSize(6, 4);
  SetRoles(*s, {"H", "L", "W", "w", "-"});
  ChooseModel(*s, 1);
  // One component keeps the two wave columns sufficient, so the check passes and the rewritten
  // roles can be looked at.
  s->ComponentCount = 1;
  ScriptedMessages msgs;
  EXPECT_TRUE(CheckDriveVector(*s));
  // "W" and "w" both count as waves, while "-" does not.
  EXPECT_EQ(s->WaveCount, 2);
  EXPECT_EQ(s->XYrid.Cell(1, 1), "h");
  EXPECT_EQ(s->XYrid.Cell(1, 2), "l");
  EXPECT_EQ(s->XYrid.Cell(1, 3), "W");  // only l, v, m and h are rewritten
}

TEST(RunChecks, NoMethodSelectedAndEmptyReport) {
  const std::string root = fx::ScratchRoot("startrun");
  auto s = fx::NewState(root, "Compl");
  WriteWholeFile(s->WorkFolder + "TempResult.txt", "old report");
  ScriptedMessages msgs;
  // Without a model StartRun returns before it touches the files, so the report of the previous
  // run survives.
  EXPECT_FALSE(StartRun(*s));
  EXPECT_EQ(msgs.texts(), std::vector<std::string>{"No method selected"});
  EXPECT_EQ(ReadWholeFile(s->WorkFolder + "TempResult.txt"), "old report");

  s->XYmat = MatrixOf({{"Zuba", "400", "cL"}, {"1", "0.1", "1"}});
  s->DriveFileName = fx::WriteDrive(root, {"w", "l"});
  ChooseModel(*s, 5);
  EXPECT_TRUE(StartRun(*s));
  // The roles w and l lack the "m" that button 5 needs. By the time this check fails the old
  // report has already been emptied, so a refused run does not show earlier results.
  EXPECT_FALSE(CheckDriveVector(*s));
  EXPECT_TRUE(std::filesystem::exists(s->WorkFolder + "TempResult.txt"));
  EXPECT_EQ(ReadWholeFile(s->WorkFolder + "TempResult.txt"), "");
  EXPECT_EQ(ReadWholeFile(s->WorkFolder + "ComplConc.plt"), "");
}

TEST(LoadSource, MatrixBeyondTheTablesIsRefused) {
  const std::string root = fx::ScratchRoot("limits");
  struct Case {
    int objects, columns;
    bool ok;
  };
  // The first case sits exactly on both limits, and the other two exceed one limit each by one.
  for (const Case& c : {Case{100, 600, true}, Case{101, 3, false}, Case{5, 601, false}}) {
    TDataMatrix m(c.columns + 1, c.objects + 1);
    m.SetCell(0, 0, "Zuba");
    for (int j = 1; j <= c.columns; ++j) m.SetCell(j, 0, std::to_string(400 + j));
    // Only the first data column is filled. The blank cells of the others are no reason for a
    // refusal.
    for (int i = 1; i <= c.objects; ++i) m.SetCell(1, i, "0.5");
    auto s = fx::NewState(root, "Compl");
    ScriptedMessages msgs;
    EXPECT_EQ(LoadSourceMatrix(*s, fx::WriteSource(root, m)), c.ok);
    EXPECT_EQ(s->SourceLoaded, c.ok);
    if (c.ok) {
      EXPECT_TRUE(msgs.boxes().empty());
    } else {
      ASSERT_EQ(msgs.boxes().size(), 1u);
      EXPECT_EQ(msgs.boxes()[0].text, SourceLimitsText(c.objects, c.columns));
      EXPECT_NE(msgs.boxes()[0].text.find("at most 100 objects and 600 data columns"),
                std::string::npos);
      // A refused matrix does not replace the one in the state: 101 objects would have given 102
      // rows, and 5 objects 6.
      EXPECT_EQ(s->XYmat.RowCount(), 2);
    }
  }
}

TEST(LoadSource, DriveVectorMustMatchTheColumns) {
  const std::string root = fx::ScratchRoot("drive");
  auto s = fx::NewState(root, "Compl");
  ScriptedMessages msgs;
  ASSERT_TRUE(LoadSourceMatrix(
      *s, fx::WriteSource(root, MatrixOf({{"Zuba", "400", "cL"}, {"1", "0.1", "1"}}))));
  // Three roles are offered for the two data columns 400 and cL.
  EXPECT_FALSE(LoadDriveVector(*s, fx::WriteDrive(root, {"w", "l", "m"})));
  EXPECT_EQ(msgs.texts(), std::vector<std::string>{
                              "Number of Columns in Source Matrix and Drive Vector are not agreeing"});
  msgs.clear();
  // A failed read leaves the source to be loaded again before the next drive vector.
  EXPECT_FALSE(LoadDriveVector(*s, fx::WriteDrive(root, {"q", "l"})));
  EXPECT_EQ(msgs.texts(), std::vector<std::string>{"In column 1 of Drive vector is bad symbol 'q'"});
  EXPECT_FALSE(LoadDriveVector(*s, fx::WriteDrive(root, {"w", "l"})));
  // Loading the same matrix again is what lets the drive vector refused just above pass below.
  ASSERT_TRUE(LoadSourceMatrix(
      *s, fx::WriteSource(root, MatrixOf({{"Zuba", "400", "cL"}, {"1", "0.1", "1"}}))));
  EXPECT_TRUE(LoadDriveVector(*s, fx::WriteDrive(root, {"w", "l"})));
  // A successful read also fills role column 2, the working copy beside column 1.
  EXPECT_EQ(s->XYrid.Cell(2, 2), "l");
  EXPECT_EQ(s->CheckedButton, 0);
}

TEST(LatentData, PadLeftCut10) {
  EXPECT_EQ(PadLeftCut10("1.5"), "       1.5");
  EXPECT_EQ(PadLeftCut10(""), "          ");
  // The cut keeps the first ten characters, so a longer number loses its last digits.
  EXPECT_EQ(PadLeftCut10("1234567890123"), "1234567890");
}

// Object 1 is left out as ligand only, although its metal to ligand ratio of 1 would fit. Objects
// 2 and 4 fall outside the accepted ratios with 0.15 and 5, which leaves "mix" with 2e-4 / 1e-4 =
// 2. The volume column is not written, the comma in "1,5" is read as a decimal point, and the 7 in
// the column with role x comes out blank.
TEST(LatentData, MixtureObjectsOnly) {
  auto s = std::make_unique<TComplexState>();
  s->DataRoot = "/r/";
  s->XYmat = MatrixOf({{"Zuba", "V", "cM", "400", "410", "x"},
                       {"ref", "1", "0", "0.2", "0.3", "1"},
                       {"low", "1", "1", "0.2", "0.3", "1"},
                       {"mix", "2", "1,5", "0.5", "", "7"},
                       {"high", "1", "1", "0.2", "0.3", "1"}});
  ReadDriveVectorText(fx::DriveText({"v", "m", "w", "-", "x"}), s->XYrid);
  s->LigandOnlyRow[1] = 1;
  const double tm[] = {0, 1, 0.15, 2e-4, 5};
  for (int i = 1; i <= 4; ++i) {
    s->TotalMetal[static_cast<std::size_t>(i)] = tm[i];
    s->TotalLigand[static_cast<std::size_t>(i)] = 1e-4 * (i == 3 ? 1 : 1e4);
  }
  // Index 3 is the column named 400, the only one with role w and so the only one corrected for
  // the free metal and ligand.
  s->EpsMetal[3] = 100;
  s->EpsLigand[3] = 1000;
  const std::string text = LatentDataText(*s, LatentDataFileName(*s));
  const std::string expected =
      "/r/Data/Results/DLP ComplLat.dat\r\n6\r\n1\r\n"
      "cM/cL               \r\n 2.000E+00#\r\n"
      "cL/cM               \r\n 5.000E-01#\r\n"
      "cM                  \r\n       1.5#\r\n"
      "400                 \r\n 3.800E-01#\r\n"  // 0.5 - 2e-4 * 100 - 1e-4 * 1000
      "410                 \r\n          #\r\n"
      "x                   \r\n          #\r\n"
      "mix                 #\r\n";
  EXPECT_EQ(text, expected);
  // What is written reads back as a data file.
  int cols = 0, rows = 0;
  TDataMatrix back, lines;
  EXPECT_TRUE(ReadDataFileText(text, cols, rows, back, lines));
  // The padding written after the name survives the reading, so a comparison by name has to allow
  // for it.
  EXPECT_EQ(back.Cell(0, 1), "mix                 ");
}

}  // namespace
}  // namespace zx::equil
