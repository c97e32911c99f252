// The symmetrisation tool in the viewer window under X: a distorted methane symmetrised and its
// result files, a results folder that cannot be written, the atom limit and unsaved changes.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "AnalysisViewer.h"
#include "analysisui/TSymmetrizePanel.h"
#include "analysisui/TSymmetryPanel.h"
#include "datafiles/DataFile.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/QtWait.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/TextFields.h"
#include "viewerui/TNOko.h"

namespace zx {
namespace {

namespace fs = std::filesystem;
using analysis::TSymmetrizePanel;

// Every test its own data root: ctest runs them side by side.
std::string Root() {
  // Takes the name of the running test, so it works only inside one. The folder is made when
  // missing but never emptied; tests that need a clean start remove their files themselves.
  const std::string root = std::string(ZX_TEST_TMP "/") +
                           testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
  fs::create_directories(root);
  return root;
}

// Only names the folder, without creating it. It has to agree with the "Vysledky" that Viewer
// hands to the window.
std::string Results() { return Root() + "Data/Vysledky/"; }

// A sample with every coordinate moved by up to 0.03 (fixed seed), saved under `name`.
std::string Distorted(const char* sample, const std::string& name) {
  kit::MoleculeText text = kit::MoleculeText::FromText(kit::ReadWholeFile(
      std::string(ZX_SOURCE_ROOT "/install/Data/3ROdur/") + sample + ".mol"));
  // Seeded anew on each call, so a sample gets the same distortion every time and a failure can be
  // repeated.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> shift(-0.03, 0.03);
  for (int i = 1; i <= text.AtomCount(); ++i) {
    const kit::AtomXyz c = text.AtomCoords(i);
    text.SetAtomCoords(i, c.x + shift(random), c.y + shift(random), c.z + shift(random));
  }
  const std::string path = Root() + name;
  // EXPECT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(kit::WriteWholeFile(path, text.ToText()));
  return path;
}

// The molecule text without its program line, whose time changes with every build.
std::string Body(const kit::MoleculeText& text) {
  std::vector<std::string> lines = text.lines();
  // The program line is the second, index 1; a shorter text is compared as it is.
  if (lines.size() > 1) lines.erase(lines.begin() + 1);
  return kit::JoinLines(lines);
}

struct Viewer : test::AnalysisViewer {
  Viewer() : AnalysisViewer(test::AnalysisArgs(Root(), "Vysledky")) {}
  TSymmetrizePanel& s() { return *w.Symmetrize; }
  void Tool() { w.ToolButton(67)->click(); }
  // ToolButton68 is shown on the bar (it may sit in the bar's overflow).
  bool ResultsShown() const {
    // A button pushed into the overflow is itself not visible, so the action that carries it on
    // the bar is asked instead. A button without an action counts as not shown.
    for (QAction* a : w.ToolBar1->actions())
      if (w.ToolBar1->widgetForAction(a) == w.ToolButton(68)) return a->isVisible();
    return false;
  }
};

TEST(SymmetrizeTool, DistortedMethaneBecomesTd) {
  // Old results go first, so the files found below were written by this run.
  fs::remove_all(Results());
  fs::create_directories(Results());
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Distorted("methane", "methane_distorted.mol")));
  EXPECT_TRUE(v.w.ToolButton(67)->isEnabled());
  EXPECT_FALSE(v.s().Button1->isVisible());
  EXPECT_EQ(v.s().SpinEdit16->minimum(), 5);
  EXPECT_EQ(v.s().SpinEdit16->maximum(), 100);
  EXPECT_EQ(v.s().SpinEdit16->value(), 30);
  v.Tool();
  EXPECT_TRUE(v.s().Button1->isVisible());
  EXPECT_TRUE(v.s().CheckBox19->isVisible());
  EXPECT_FALSE(v.s().CheckBox17->isVisible());
  EXPECT_FALSE(v.s().CheckBox20->isVisible());
  EXPECT_EQ(v.s().CheckBox19->text(), QStringLiteral("Top/Bottom resolution"));
  v.s().RepaintPeriod = 0;
  // The whole run takes place inside the click, so its outcome can be checked straight after.
  v.s().Button1->click();
  // The text behind << is evaluated only on failure, when there is a box, so index 0 exists.
  EXPECT_TRUE(v.messages.boxes().empty()) << v.messages.texts()[0];
  // A finished run locks its button.
  EXPECT_FALSE(v.s().Button1->isEnabled());
  EXPECT_TRUE(v.ResultsShown());
  EXPECT_TRUE(v.s().Timer3.isActive());
  EXPECT_NE(v.s().ObjectiveText.find("   Final "), std::string::npos);
  EXPECT_LT(v.s().FinalObjective, v.s().StartObjective);
  EXPECT_EQ(v.s().ObjectiveText.find("nan"), std::string::npos);
  // A condition that is never met makes this a plain wait, which gives the window time to paint
  // before the picture is taken.
  test::WaitFor([] { return false; }, 200);
  v.w.grab().save(QString::fromStdString(Root() + "symmetrized_methane.png"));
  for (const char* f : {"SymFinal.mol", "Outliers.dat", "InterAtDist Ouput vs Input.dat"})
    EXPECT_TRUE(fs::exists(Results() + f)) << f;
  int cols = 0, rows = 0;
  TDataMatrix data, groups;
  // Reading the files with the program's own reader shows that they are well formed, beyond merely
  // existing.
  EXPECT_TRUE(ReadDataFile(Results() + "Outliers.dat", cols, rows, data, groups));
  EXPECT_TRUE(ReadDataFile(Results() + "InterAtDist Ouput vs Input.dat", cols, rows, data, groups));
  const std::string saved = kit::ReadWholeFile(Results() + "SymFinal.mol");
  // rfind from position 0 compared with 0 tests how the line begins.
  EXPECT_EQ(kit::SplitLines(saved)[1].rfind("  Zelvix ", 0), 0u);
  v.w.ToolButton(24)->click();
  EXPECT_EQ(v.Name(), "Td");
  // Symmetry mode is left again before the symmetrisation tool is pressed.
  v.w.ToolButton(24)->click();
  // Raising the tool stops the final texts.
  v.Tool();
  EXPECT_FALSE(v.s().Timer3.isActive());
  EXPECT_FALSE(v.s().Button1->isVisible());
  // The saved result reopens.
  ASSERT_TRUE(v.w.OpenMoleculeFile(Results() + "SymFinal.mol"));
  EXPECT_FALSE(v.ResultsShown());
  // Named once more from the file, so the symmetry has to survive the rounding of the written
  // coordinates.
  v.w.ToolButton(24)->click();
  EXPECT_EQ(v.Name(), "Td");
}

TEST(SymmetrizeTool, UnwritableResultsWarnForEachFileAndEndBeforeTheLastStep) {
  fs::remove_all(Root() + "Data");
  fs::create_directories(Root() + "Data");
  // A file where the results folder should be: nothing can be written into it.
  ASSERT_TRUE(kit::WriteWholeFile(Root() + "Data/Vysledky", "x"));
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Distorted("water", "water_distorted.mol")));
  v.Tool();
  v.s().Button1->click();
  const auto texts = v.messages.texts();
  // One message per file: a failed data file does not keep the next from being tried.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[0].find("Outliers.dat"), std::string::npos);
  EXPECT_NE(texts[1].find("InterAtDist Ouput vs Input.dat"), std::string::npos);
  EXPECT_NE(texts[2].find("SymFinal.mol"), std::string::npos);
  // The data files bring warnings and the run goes on; the molecule file is an error and ends it,
  // so the button stays enabled and no results are shown.
  EXPECT_EQ(v.messages.boxes()[0].icon, MsgIcon::Warning);
  EXPECT_EQ(v.messages.boxes()[2].icon, MsgIcon::Error);
  EXPECT_TRUE(v.s().Button1->isEnabled());
  EXPECT_FALSE(v.ResultsShown());
  fs::remove_all(Root() + "Data");
}

TEST(SymmetrizeTool, TopBottomReloadsTheStoredMoleculeAndEnablesTheRunAgain) {
  fs::create_directories(Results());
  Viewer v;
  const std::string path = Distorted("water", "water_tb.mol");
  ASSERT_TRUE(v.w.OpenMoleculeFile(path));
  // Taken before the run, as the state that the check box has to bring back.
  const std::string stored = Body(v.w.SynMemo2);
  v.Tool();
  v.s().Button1->click();
  ASSERT_FALSE(v.s().Button1->isEnabled());
  // Makes sure the run changed the molecule; otherwise the equality further down would prove
  // nothing.
  EXPECT_NE(Body(v.w.SynMemo2), stored);
  // Ticking the box puts the stored molecule back, which undoes the run and frees its button,
  // while the tool itself stays down.
  v.s().CheckBox19->click();
  EXPECT_TRUE(v.s().CheckBox19->isChecked());
  EXPECT_EQ(Body(v.w.SynMemo2), stored);
  EXPECT_TRUE(v.s().Button1->isEnabled());
  EXPECT_TRUE(v.w.ToolButton(67)->isChecked());
  EXPECT_TRUE(v.s().Button1->isVisible());
}

TEST(SymmetrizeTool, TooManyAtoms) {
  std::vector<std::string> lines = {"chain", kit::HeaderLine("1.1.2026 0:00:00"), "",
                                    kit::CountsLine(150, 0)};
  // 150 hydrogens along x from -75 to 74, one apart and without bonds, to go over the atom limit.
  for (int i = 0; i < 150; ++i) lines.push_back(kit::AtomLine(i - 75.0, 0, 0, "H"));
  lines.push_back("M  END");
  const std::string path = Root() + "chain150.mol";
  ASSERT_TRUE(kit::WriteTextLines(path, lines));
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(path));
  // Drops whatever opening the file may have reported, so the comparison below sees only the run's
  // message.
  v.messages.clear();
  const std::string before = Body(v.w.SynMemo2);
  v.Tool();
  v.s().Button1->click();
  ASSERT_EQ(v.messages.texts(), std::vector<std::string>{"Too many of atoms"});
  EXPECT_EQ(v.messages.boxes()[0].icon, MsgIcon::Error);
  // The refusal comes before any change to the molecule.
  EXPECT_EQ(Body(v.w.SynMemo2), before);
  EXPECT_FALSE(v.ResultsShown());
}

TEST(SymmetrizeTool, UnsavedChangesAreOfferedAndAMoleculeWithoutFileIsUsedAsItStands) {
  fs::create_directories(Results());
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Distorted("water", "water_changed.mol")));
  // Setting the flag alone is enough to bring the question; no real edit is needed.
  v.w.MoleculeChanged = true;
  v.messages.clear();
  // The answer has to be waiting before the click that asks. After "No" the run still goes
  // through.
  v.messages.AnswerNext(MsgAnswer::No);
  v.Tool();
  v.s().Button1->click();
  // Guards the index 0 used below.
  ASSERT_FALSE(v.messages.texts().empty());
  EXPECT_EQ(v.messages.texts()[0], "Save changes?");
  EXPECT_TRUE(v.ResultsShown());

  // The file behind the molecule is gone: the tool works on the molecule in the window.
  ASSERT_TRUE(v.w.OpenMoleculeFile(Distorted("water", "water_gone.mol")));
  // Removed only after opening, so the window holds the sole copy of the molecule.
  fs::remove(Root() + "water_gone.mol");
  v.messages.clear();
  v.s().Button1->click();
  EXPECT_TRUE(v.messages.boxes().empty());
  EXPECT_TRUE(v.ResultsShown());
  // The objective fell, so the run did work on the molecule in the window.
  EXPECT_LT(v.s().FinalObjective, v.s().StartObjective);
}

}  // namespace
}  // namespace zx
