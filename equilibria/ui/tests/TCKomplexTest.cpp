// The stability-constant window: the guided steps, the drive vectors offered, the model
// buttons, Run's checks, the component analysis, bad input and the keys.
#include <QCheckBox>
#include <QProgressBar>
#include <QGroupBox>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <fstream>

#include "Fixture.h"
#include "datafiles/DriveVector.h"
#include "datafiles/TextHelpers.h"
#include "equilibria/ComplDialog.h"
#include "equilibria/Run.h"
#include "equilibria/WindowSteps.h"
#include "platform/qt/QtPlatform.h"

namespace zx::test {
namespace {

namespace fs = std::filesystem;

// These tests take the window through its steps, source matrix, drive vector, model, Run, and
// check after each what is enabled, what the instruction and memo say, what the core state holds
// and which files were written. An answer for a file dialog is queued in messages_ before the
// click that opens it, and message boxes are collected there instead of being shown. Each window
// test has its own copy of the sample folders, so it may rewrite or delete samples at will.
const std::string kSource11 = "Metal-ligand 1-1.dat";
const std::string kDrive11 = "Metal-ligand 1-1.riv";

std::string Label1(TCKomplex& w) { return w.Label1->text().toStdString(); }

std::vector<std::string> MemoLines(TCKomplex& w) {
  const QString text = w.Memo1->toPlainText();
  std::vector<std::string> lines;
  // Splitting an empty text gives one empty line, so an empty memo is answered here as no lines at
  // all.
  if (text.isEmpty()) return lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
  return lines;
}

// The cells of a matrix, row by row.
std::vector<std::string> Cells(const TDataMatrix& m) {
  std::vector<std::string> cells;
  for (int r = 0; r < m.RowCount(); ++r)
    for (int c = 0; c < m.ColCount(); ++c) cells.push_back(m.Cell(c, r));
  return cells;
}

// Counts over all the radio buttons, whatever group they sit in. The array is indexed by button
// number, so slot 0 has no button and null entries must be passed over.
int CheckedCount(TCKomplex& w) {
  int n = 0;
  for (QRadioButton* r : w.RadioButton)
    if (r && r->isChecked()) ++n;
  return n;
}

// A drive vector text: the roles with their names.
std::string DriveText(const std::string& name, const std::vector<std::pair<char, std::string>>& roles) {
  // The head is the name and the number of entries, each on its own line. The count is taken from
  // the roles, so the two always agree.
  std::string t = name + "\r\n" + std::to_string(roles.size()) + "\r\n";
  for (std::size_t i = 0; i < roles.size(); ++i) {
    std::string idx = std::to_string(i + 1);
    // The index is right-aligned to end in column 7, followed by five blanks and the name: {'v',
    // "V"} as the first entry gives "v", five blanks, "1", five blanks, "V". From the tenth entry
    // on there is one blank less before the index.
    t += std::string(1, roles[i].first) + std::string(6 - idx.size(), ' ') + idx + "     " +
         roles[i].second + "\r\n";
  }
  return t;
}

// The roles of a shipped drive vector, one character per entry.
std::vector<std::pair<char, std::string>> Roles(const std::string& file) {
  TDataMatrix grid;
  EXPECT_TRUE(ReadDriveVector(file, grid));
  std::vector<std::pair<char, std::string>> roles;
  // Row 0 is passed over as the heading. The names are replaced by c1, c2 and so on, because the
  // callers only vary the roles.
  for (int r = 1; r < grid.RowCount(); ++r)
    roles.emplace_back(grid.Cell(1, r)[0], "c" + std::to_string(r));
  return roles;
}

using KomplexWindow = KomplexFixture;

TEST_F(KomplexWindow, FourGuidedStepsLeadToRun) {
  Show([&](TCKomplex& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Spectrum - Stability/Dissociation Constants"));
    EXPECT_EQ(Label1(w), " Select file of source matrix ");
    EXPECT_FALSE(w.Button2->isEnabled());
    EXPECT_FALSE(w.Edit2->isEnabled());
    EXPECT_FALSE(w.Button3->isEnabled());
    // Buttons 1 to 4 are the acid-base models, and the fixture's arguments keep the default mode
    // "Compl".
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(w.RadioButton[static_cast<std::size_t>(n)]->isEnabled()) << n;

    messages_.FileNext(Complexes(kSource11));
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    // A copy, taken before the next dialog is added to the list.
    const FileDialogRequest source = messages_.dialogs().back();
    EXPECT_EQ(source.title, "Source Matrix");
    EXPECT_EQ(source.initialDir, root_ + "Data/Equil/Complexes/");
    EXPECT_EQ(source.filter, "Zuba (*.dat)|*.dat|All (*.*)|*.*");
    EXPECT_EQ(Label1(w), " Select file of drive vector ");
    EXPECT_EQ(w.Edit1->text().toStdString(), kSource11);
    EXPECT_EQ(w.windowTitle().toStdString(),
              "Spectrum - Stability/Dissociation Constants, File: " + Complexes(kSource11));
    EXPECT_TRUE(w.Button2->isEnabled());

    // The shipped vector lies in the sample's Ridvec folder. The file named here appears in the
    // scratch folder only through the click on Button2, which fills that folder before it asks.
    messages_.FileNext(Scratch(kDrive11));
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    const FileDialogRequest drive = messages_.dialogs().back();
    EXPECT_EQ(drive.title, "Drive vector");
    EXPECT_EQ(drive.initialDir, root_ + "Data/PracRidVec/");
    EXPECT_EQ(drive.filter, "Zuba (*.riv)|*.riv");
    EXPECT_EQ(Label1(w), " Select model and conditions ");
    EXPECT_EQ(w.Edit2->text().toStdString(), kDrive11);
    EXPECT_TRUE(w.Button3->isEnabled());
    EXPECT_TRUE(w.GroupBox2->isEnabled());
    // Loading does not preselect a model; the user has to choose one.
    EXPECT_EQ(CheckedCount(w), 0);

    // Into the Models group: the instruction says Run.
    Click(w.RadioButton[5]);
    EXPECT_EQ(Label1(w), " Run ");
    EXPECT_TRUE(w.RadioButton[5]->isChecked());
    EXPECT_TRUE(messages_.boxes().empty()) << messages_.texts().front();
  });
}

TEST_F(KomplexWindow, OnlyDriveVectorsWithTheMatrixEntryCountAreOffered) {
  // A source matrix of 3 data columns; drive vectors of 3 and of 4 entries, and a stale one in
  // the scratch folder.
  const std::string ridvec = root_ + "Data/Equil/Complexes/Ridvec/";
  // The vector of three entries fits the first matrix below, the one of four fits neither.
  WriteWholeFile(ridvec + "three.riv", DriveText("three.riv", {{'v', "V"}, {'l', "cL"}, {'w', "400"}}));
  WriteWholeFile(ridvec + "four.riv",
                 DriveText("four.riv", {{'v', "V"}, {'l', "cL"}, {'w', "400"}, {'w', "410"}}));
  // The fixture does not create the scratch folder, and the stale file has to be there before the
  // click.
  fs::create_directories(root_ + "Data/PracRidVec");
  WriteWholeFile(Scratch("stale.riv"), "stale");
  for (int columns : {3, 5}) {
    // One column more than the data columns, since column 0 is not data: 4 columns for 3, and 6
    // for 5.
    TDataMatrix m(columns + 1, 3);
    m.SetCell(0, 0, "Zuba");
    for (int c = 1; c <= columns; ++c) m.SetCell(c, 1, "1");
    WriteDataFile(Complexes(columns == 3 ? "three.dat" : "five.dat"), m);
  }

  Show([&](TCKomplex& w) {
    messages_.FileNext(Complexes("three.dat"));
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    // The dialog is cancelled: the scratch folder is already filled by then, and its content is
    // all that matters here.
    messages_.FileNext(std::nullopt);
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    std::vector<std::string> offered;
    for (const auto& e : fs::directory_iterator(root_ + "Data/PracRidVec"))
      offered.push_back(e.path().filename().string());
    // One expected name also shows that the stale file is gone and that four.riv was held back;
    // with a single entry the order of the directory listing plays no part.
    EXPECT_EQ(offered, std::vector<std::string>{"three.riv"});
    EXPECT_TRUE(messages_.boxes().empty());

    // Five columns: none fits.
    messages_.FileNext(Complexes("five.dat"));
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    // No answer is queued for the next click, as it must end in the message box before any dialog
    // is asked for.
    const std::size_t dialogs = messages_.dialogs().size();
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    ASSERT_EQ(messages_.boxes().size(), 1u);
    EXPECT_EQ(messages_.boxes()[0].text, "Drive Vector not Found");
    EXPECT_EQ(messages_.boxes()[0].icon, MsgIcon::Error);
    EXPECT_EQ(messages_.dialogs().size(), dialogs);  // no dialog
    EXPECT_EQ(CheckedCount(w), 0);
    EXPECT_TRUE(MemoLines(w).empty());
  });
}

TEST_F(KomplexWindow, ModelButtonsSetTheModelAndShowItsDefinition) {
  const std::vector<std::string> b11 = {" L + M <=> ML", "     Beta11 = [ML]/([M][L])"};
  const std::vector<std::string> b12 = {" 2L + M <=> ML2", "     Beta12 = [ML2]/([M][L]^2)"};
  const std::vector<std::string> b21 = {" L + 2M <=> M2L", "     Beta21 = [M2L]/([M]^2[L])"};
  // Puts two definitions into one memo text with an empty line between them. The first is taken by
  // value, so the shared blocks stay as they are for the other cases.
  const auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.push_back("");
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The button and the model type are listed separately because they do not run in step: button 9
  // sets type 7, and button 7 sets type 8.
  struct Case {
    const char* mode;
    int button, modelType, species, components, help;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"Acid", 1, 1, 2, 3, 4100, {" B + H+ <=> BH+", "     pKa = ([B]*[H+])/[BH+])"}},
      {"Acid", 2, 2, 2, 3, 4200, {" AH <=> A- + H+", "     pKa = ([A-][H+])/[AH]"}},
      {"Acid", 3, 3, 2, 3, 4300, {" B + Acid <=> BH+", "     pKa = ([B].cAcid)/[BH+]"}},
      {"Acid", 4, 4, 2, 3, 4400, {" AH + Base <=> A-", "     pK = [A-]/([AH].cBase)"}},
      {"Compl", 5, 5, 3, 3, 4500, b11},
      {"Compl", 6, 6, 4, 4, 4700, join(b11, b12)},
      {"Compl", 9, 7, 4, 4, 4800, join(b21, b11)},
      {"Compl", 7, 8, 5, 5, 4900, join(join(b21, b11), b12)},
      {"Compl", 10, 10, 3, 3, 4600, b12},
      {"Compl", 14, 12, 3, 3, 4450, b21},
      {"Compl", 15, 13, 4, 4, 4750, join(b21, b12)},
      {"Compl", 16, 14, 4, 4, 4750, join(b12, {" L + M <=> M3L2", "     Beta32 = [M3L2]/([M]^2[L]^3)"})},
  };
  // The mode is read when a window is made, so each mode gets its own window and within it only
  // the cases of that mode are clicked.
  for (const char* mode : {"Acid", "Compl"}) {
    args_.mode = mode;
    const bool acid = std::string(mode) == "Acid";
    Show([&](TCKomplex& w) {
      if (acid) Load(w, AcidBase("Indicator pKa 6.dat"), "Indicator pKa 6.riv");
      else Load(w, Complexes(kSource11), kDrive11);
      for (const Case& c : cases) {
        if (std::string(c.mode) != mode) continue;
        QRadioButton* b = w.RadioButton[static_cast<std::size_t>(c.button)];
        ASSERT_TRUE(b->isEnabled()) << c.button;
        Click(b);
        const auto& s = w.State();
        EXPECT_EQ(s.ModelType, c.modelType) << c.button;
        EXPECT_EQ(s.SpeciesCount, c.species) << c.button;
        EXPECT_EQ(s.ComponentCount, c.components) << c.button;
        EXPECT_FALSE(s.EfaMode) << c.button;
        // The whole memo is compared, so text left from the button clicked before would show up
        // here.
        EXPECT_EQ(MemoLines(w), c.lines) << c.button;
        EXPECT_EQ(CheckedCount(w), 1) << c.button;
        // The last button's page is set on the one before it.
        QRadioButton* helped = w.RadioButton[static_cast<std::size_t>(c.button == 16 ? 15 : c.button)];
        // Buttons 15 and 16 both expect 4750, so for 16 the check reads the same button as for 15.
        EXPECT_EQ(helped->property("helpContext").toInt(), c.help) << c.button;
      }
      if (!acid) {
        Click(w.RadioButton[13]);
        // The component analysis has a model type of its own, 51, and sets EfaMode, which the
        // model buttons leave off. One checked button means that the model chosen last was
        // cleared.
        EXPECT_EQ(w.State().ModelType, 51);
        EXPECT_EQ(w.State().SpeciesCount, 5);
        EXPECT_TRUE(w.State().EfaMode);
        EXPECT_EQ(CheckedCount(w), 1);
      }
    });
  }
}

// F1 reads the helpContext of the control or of the window around it; both contexts have pages.
TEST_F(KomplexWindow, HelpContextsAndTheirPages) {
  Show([&](TCKomplex& w) {
    EXPECT_EQ(w.property("helpContext").toInt(), 4000);
    for (QWidget* c : std::initializer_list<QWidget*>{w.Button1, w.Edit2, w.RadioButton[5], w.CheckBox1,
                                                      w.Memo1, w.Button8, w.BitBtn1})
      EXPECT_EQ(c->property("helpContext").toInt(), 4000) << c->metaObject()->className();
    for (QWidget* c : std::initializer_list<QWidget*>{w.GroupBox4, w.RadioButton[12], w.SpinEdit3,
                                                      w.Button6, w.RadioButton[16], w.Gauge1})
      EXPECT_EQ(c->property("helpContext").toInt(), 0) << c->metaObject()->className();
  });
  const std::string help = std::string(ZX_SOURCE_ROOT) + "/install/ExeC/Zelvix.chm";
  // 4000 is the window's context and 4050 the fitting dialog's.
  for (int context : {4000, 4050})
    EXPECT_TRUE(HelpPageFor(help, context).endsWith(QString::number(context) + QStringLiteral(".html")))
        << context;
}

// The drive-vector step empties the scratch folder of ".riv" files: the installation keeps none
// there.
TEST(KomplexInstallation, TheScratchFolderHoldsNoShippedDriveVector) {
  // Looks at the source tree itself, not at a copy, and therefore needs no fixture.
  const fs::path scratch = fs::path(ZX_SOURCE_ROOT) / "install" / "Data" / "PracRidVec";
  // With the error code, a folder that does not exist gives an empty loop instead of an exception.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(scratch, ec))
    EXPECT_NE(e.path().extension(), ".riv") << e.path();
  // Guards the loop above: with a wrong source root it would find nothing and pass, while this
  // line would fail.
  EXPECT_TRUE(fs::exists(fs::path(ZX_SOURCE_ROOT) / "install" / "Data" / "Ridvec" / "Indicator titration.riv"));
}

TEST_F(KomplexWindow, RunWithoutAMethodOnlySaysSo) {
  Show([&](TCKomplex& w) {
    Load(w, Complexes(kSource11), kDrive11);
    // A mark to recognise the file by: without a method, Run must stop before it empties the
    // results, unlike the refusals in the next test, which leave the report empty.
    WriteWholeFile(Work("TempResult.txt"), "earlier");
    QTest::mouseClick(w.Button3, Qt::LeftButton);
    ASSERT_EQ(messages_.boxes().size(), 1u);
    EXPECT_EQ(messages_.boxes()[0].text, "No method selected");
    EXPECT_EQ(ReadWholeFile(Work("TempResult.txt")), "earlier");
    EXPECT_FALSE(w.Button8->isEnabled());
  });
}

TEST_F(KomplexWindow, RunChecksTheDriveVectorAgainstTheModel) {
  // Both samples are read before the loop, which deletes the shipped vectors from their folders.
  const std::vector<std::pair<char, std::string>> metal = Roles(Complexes("Ridvec/" + kDrive11));
  const std::vector<std::pair<char, std::string>> acid = Roles(AcidBase("Ridvec/Indicator pKa 6.riv"));
  // Blanks out a role but keeps the entry, so the vector still has as many entries as the matrix
  // has columns and is still offered. The first `keep` entries of the role stay: with keep 2, w w
  // w w becomes w w - -.
  const auto without = [](std::vector<std::pair<char, std::string>> roles, char role, int keep = 0) {
    for (auto& r : roles)
      if (r.first == role) {
        if (keep > 0) --keep;
        else r.first = '-';
      }
    return roles;
  };
  struct Case {
    const char* mode;
    std::vector<std::pair<char, std::string>> roles;
    int button;
    const char* message;
  };
  // The first case leaves three "w" entries, so it reaches the message by way of the degrees of
  // freedom rather than by a missing role.
  const std::vector<Case> cases = {
      {"Compl", without(metal, 'w', 3), 5, "No \"w\" in Drive Vector or Degrees of Freedom <=0"},
      {"Compl", without(metal, 'v'), 5, "No \"v\" in Drive Vector"},
      {"Acid", without(acid, 'h'), 1, "No \"h\" in Drive Vector"},
      {"Compl", without(metal, 'm'), 5, "No \"m\" in Drive Vector"},
      {"Compl", without(metal, 'l'), 6, "No \"l\" in Drive Vector"},
  };
  for (const Case& c : cases) {
    args_.mode = c.mode;
    const bool isAcid = std::string(c.mode) == "Acid";
    const std::string folder = isAcid ? AcidBase("Ridvec/") : Complexes("Ridvec/");
    // The folder is emptied so that case.riv is the only vector that can be offered.
    for (const auto& e : fs::directory_iterator(folder)) fs::remove(e.path());
    WriteWholeFile(folder + "case.riv", DriveText("case.riv", c.roles));
    messages_.clear();
    Show([&](TCKomplex& w) {
      Load(w, isAcid ? AcidBase("Indicator pKa 6.dat") : Complexes(kSource11), "case.riv");
      Click(w.RadioButton[static_cast<std::size_t>(c.button)]);
      QTest::mouseClick(w.Button3, Qt::LeftButton);
      ASSERT_EQ(messages_.boxes().size(), 1u) << c.message;
      EXPECT_EQ(messages_.boxes()[0].text, c.message);
      EXPECT_EQ(messages_.boxes()[0].icon, MsgIcon::Error);
      // The report must exist and be empty: Run has cleared the results by the time it refuses, so
      // no earlier report can pass for the outcome of this run.
      EXPECT_TRUE(fs::exists(Work("TempResult.txt"))) << c.message;
      EXPECT_EQ(ReadWholeFile(Work("TempResult.txt")), "") << c.message;
      EXPECT_EQ(ReadWholeFile(Work("ComplConc.plt")), "") << c.message;
      EXPECT_FALSE(w.Button8->isEnabled()) << c.message;
      EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.message;
    });
  }
}

TEST_F(KomplexWindow, ComponentAnalysisRunWritesTheLatentDataAndOffersTheProfiles) {
  Show([&](TCKomplex& w) {
    Load(w, Complexes(kSource11), kDrive11);
    Click(w.RadioButton[12]);
    // The profiles are out of reach until a component analysis has run.
    EXPECT_FALSE(w.Button6->isEnabled());
    QTest::mouseClick(w.Button3, Qt::LeftButton);
    EXPECT_TRUE(messages_.boxes().empty()) << messages_.texts().front();
    EXPECT_EQ(ReadWholeFile(Work("TempResult.txt")), "");
    EXPECT_TRUE(w.Button6->isEnabled());
    // Run hands the focus to the button that is of use next.
    EXPECT_EQ(w.focusWidget(), w.Button6);
    EXPECT_FALSE(w.Button8->isEnabled());
    TDataMatrix latent, lines;
    int cols = 0, rows = 0;
    ASSERT_TRUE(ReadDataFile(Work("DLP ComplLat.dat"), cols, rows, latent, lines));
    // The latent data has one column more than the source matrix.
    EXPECT_EQ(latent.ColCount(), w.State().XYmat.ColCount() + 1);
    EXPECT_GT(rows, 0);
    // One is taken off for the heading row of XYmat, so data rows are compared with data rows.
    EXPECT_LT(rows, w.State().XYmat.RowCount() - 1);  // the reference solutions are left out

    // "Lambda - profiles" of "Neat" opens its plot and sets the column to 1.
    QTest::mouseClick(w.Button6, Qt::LeftButton);
    ASSERT_EQ(gRecorder.plots.size(), 1u);
    EXPECT_EQ(gRecorder.plots[0].file, Work("ComplLambdaProfile.plt"));
    // The recorder hands back no pick in this test, so the 1 is set by the window.
    EXPECT_EQ(w.State().GridCol, 1);
    // Another smoothing count takes the profiles away.
    w.SpinEdit3->setValue(7);
    EXPECT_FALSE(w.Button6->isEnabled());
  });
}

TEST_F(KomplexWindow, CancelledDriveVectorStillEnablesRunAndTheNextClickEmptiesTheNames) {
  Show([&](TCKomplex& w) {
    messages_.FileNext(Complexes(kSource11));
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    messages_.FileNext(std::nullopt);
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    // Cancelling leaves the instruction at the drive vector step, although Run is already enabled.
    EXPECT_TRUE(w.Button3->isEnabled());
    EXPECT_EQ(w.Label1->text().toStdString(), " Select file of drive vector ");
    const std::size_t dialogs = messages_.dialogs().size();
    // This click opens no dialog, so no answer is queued for it; it only clears both names.
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    EXPECT_EQ(messages_.dialogs().size(), dialogs);
    EXPECT_TRUE(w.Edit1->text().isEmpty());
    EXPECT_TRUE(w.Edit2->text().isEmpty());
  });
}

TEST_F(KomplexWindow, BadInputIsReportedAndLosesNothing) {
  // 102 rows are the heading and 101 data rows, and 4 columns are 3 data columns, which gives the
  // 101 and 3 of the expected message.
  TDataMatrix big(4, 102);
  big.SetCell(0, 0, "Zuba");
  for (int i = 1; i <= 101; ++i) big.SetCell(1, i, "1");
  WriteDataFile(Complexes("big.dat"), big);
  const std::string ridvec = root_ + "Data/Equil/Complexes/Ridvec/";
  std::string bad = ReadWholeFile(ridvec + kDrive11);
  // Finds the first line that starts with "w"; the 1 steps over the line break to the role letter
  // itself. The number of entries stays the same, so the vector is still offered and it is the
  // reader that refuses it.
  bad[bad.find("\nw") + 1] = 'z';
  WriteWholeFile(ridvec + "bad.riv", bad);
  // A cell that is no number in a wavelength column.
  TDataMatrix text;
  int cols = 0, rows = 0;
  TDataMatrix lines;
  ASSERT_TRUE(ReadDataFile(Complexes(kSource11), cols, rows, text, lines));
  // Column 5, row 9. The file stays readable as a matrix, so the text is noticed only when Run
  // needs the number.
  text.SetCell(5, 9, "abc");
  WriteDataFile(Complexes("text.dat"), text);

  Show([&](TCKomplex& w) {
    Load(w, Complexes(kSource11), kDrive11);
    // Taken as text before the bad files are tried, to compare the state with afterwards.
    const std::vector<std::string> loaded = Cells(w.State().XYmat);
    // Beyond the tables: refused, the loaded matrix and its name stay.
    messages_.FileNext(Complexes("big.dat"));
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    ASSERT_EQ(messages_.boxes().size(), 1u);
    EXPECT_EQ(messages_.boxes()[0].text, equil::SourceLimitsText(101, 3));
    EXPECT_EQ(Cells(w.State().XYmat), loaded);
    EXPECT_EQ(w.Edit1->text().toStdString(), kSource11);
    EXPECT_TRUE(w.State().SourceLoaded);

    // A drive vector with a role the reader refuses: its box, the matrix stays.
    messages_.clear();
    messages_.FileNext(Scratch("bad.riv"));
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    ASSERT_FALSE(messages_.boxes().empty());
    // Only the first box is examined, and only for the letter, so the wording and any later boxes
    // are left open.
    EXPECT_NE(messages_.boxes()[0].text.find('z'), std::string::npos) << messages_.boxes()[0].text;
    EXPECT_EQ(Cells(w.State().XYmat), loaded);

    // A cell that is no number: the core's message, the window goes on.
    messages_.clear();
    Load(w, Complexes("text.dat"), kDrive11);
    Click(w.RadioButton[5]);
    QTest::mouseClick(w.Button3, Qt::LeftButton);
    ASSERT_EQ(messages_.boxes().size(), 1u);
    EXPECT_NE(messages_.boxes()[0].text.find("abc"), std::string::npos) << messages_.boxes()[0].text;
    // The cell keeps its text: a failed run does not alter the loaded matrix.
    EXPECT_EQ(w.State().XYmat.Cell(5, 9), "abc");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(w.Button8->isEnabled());
    // The window must be usable again after the message, so that another file can be loaded or Run
    // pressed once more.
    EXPECT_TRUE(w.Button1->isEnabled());
    EXPECT_TRUE(w.Button3->isEnabled());
  });
}

TEST_F(KomplexWindow, RunRefusesAResultsFolderThatCannotBeWritten) {
  Show([&](TCKomplex& w) {
    Load(w, Complexes(kSource11), kDrive11);
    Click(w.RadioButton[5]);
    fs::remove_all(root_ + "Data/Results");
    // A file in the folder's place stops every write beneath it, whatever rights the test runs
    // with.
    WriteWholeFile(root_ + "Data/Results", "a file where the folder should be");
    bool fitted = false;
    // Waits for a dialog that must not come. Should it come all the same, the flag makes the test
    // fail.
    QPointer<QTimer> dialog = WhenShown<TComplDialog>([&](TComplDialog&) { fitted = true; });
    QTest::mouseClick(w.Button3, Qt::LeftButton);
    // The waiting timer refers to the local flag, so it must not outlive this script. The QPointer
    // is null if the timer is already gone, and deleting null does nothing.
    delete dialog.data();
    EXPECT_FALSE(fitted);
    ASSERT_EQ(messages_.boxes().size(), 1u);
    EXPECT_EQ(messages_.boxes()[0].text, equil::WorkFolderText(root_ + "Data/Results/"));
    EXPECT_EQ(messages_.boxes()[0].icon, MsgIcon::Error);
    EXPECT_FALSE(w.Button8->isEnabled());
    // The refusal leaves the chosen model in place, so Run can be tried again.
    EXPECT_TRUE(w.RadioButton[5]->isChecked());
  });
}

TEST_F(KomplexWindow, EscClosesFromAnyControlAndHandsTheCursorBack) {
  // Different from the 1 and 1 that row_ and col_ start with, so in the first round the values
  // checked below can only have come through the window.
  args_.row = 4;
  args_.col = 6;
  for (int target = 0; target < 3; ++target) {
    bool visible = false;
    Show([&](TCKomplex& w) {
      // The key goes to an edit, a spin box and the window itself, since a control with the focus
      // gets the key before the window does. The casts give the three branches one pointer type.
      QWidget* control = target == 0 ? static_cast<QWidget*>(w.Edit1)
                         : target == 1 ? static_cast<QWidget*>(w.SpinEdit1)
                                       : static_cast<QWidget*>(&w);
      QTest::keyClick(control, Qt::Key_Escape);
      // Read inside the script, right after the key, because Show closes the window afterwards in
      // any case.
      visible = w.isVisible();
    });
    EXPECT_FALSE(visible) << target;
    EXPECT_EQ(row_, 4);
    EXPECT_EQ(col_, 6);
  }
}

}  // namespace
}  // namespace zx::test
