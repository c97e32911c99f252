/*
 * Runs launcher entries against fake tool exports and checks three things: the arguments each tool
 * gets, what its answers change in TMainState, and what the window is asked to do. The fakes write
 * into the global gArgs, texts first and then the numbers joined by blanks, and they change their
 * reference parameters as a tool would. Both gArgs and the clipboard outlive a test, so tests that
 * depend on either being empty clear it first.
 */
#include "maincore/Launcher.h"

#include <gtest/gtest.h>

#include <set>

#include "FakeWindow.h"
#include "datafiles/Exchange.h"
#include "platform/Clipboard.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

// What the last fake export received.
std::vector<std::string> gArgs;
std::string gTool;

// Copies the contents at once, so what a fake writes into its reference parameters afterwards does
// not change the record.
std::vector<std::string> Texts(std::initializer_list<const ShortString*> texts) {
  std::vector<std::string> out;
  for (const ShortString* t : texts) out.push_back(t->str());
  return out;
}

void FakeKonst(ShortString& mode, ShortString& help, ShortString& root, ShortString& results,
               ShortString& equil, ShortString& presentation, std::int32_t unused,
               std::int32_t& row, std::int32_t& col, std::uint8_t print) {
  gArgs = Texts({&mode, &help, &root, &results, &equil, &presentation});
  gArgs.push_back(std::to_string(unused) + " " + std::to_string(row) + " " + std::to_string(col) +
                  " " + std::to_string(print));
  // Set after the incoming values were recorded. 7 and 3 differ from each other and from the
  // starting 1 and 1, so swapped or lost cursor values would show.
  row = 7;
  col = 3;
}

void FakeViewer(ShortString& result, std::int32_t version, ShortString& help, ShortString& root,
                ShortString& install, ShortString& results, ShortString& presentation,
                ShortString& adododer, std::uint8_t print) {
  gArgs = Texts({&help, &root, &install, &results, &presentation, &adododer});
  gArgs.push_back(std::to_string(version) + " " + std::to_string(print));
  // A plausible file name that the launcher must ignore: the test finds CurrentFileName unchanged
  // after the run.
  result.assign("/r/Data/3ROdur/x.mol");
}

// Stands in for three exports with the same signature. In gArgs the folder is at index 5, the AVI
// folder at 6 and the numbers at 7, which the test's indexes rely on.
void FakeAvi(ShortString&, std::int32_t version, ShortString& help, ShortString& root,
             ShortString& install, ShortString& results, ShortString& presentation,
             ShortString& folder, ShortString& avi, std::uint8_t print) {
  gArgs = Texts({&help, &root, &install, &results, &presentation, &folder, &avi});
  gArgs.push_back(std::to_string(version) + " " + std::to_string(print));
}

void FakeUvisSim(ShortString& result, ShortString& help, ShortString& root, ShortString& waves,
                 ShortString& results, ShortString& presentation, std::uint8_t print) {
  gArgs = Texts({&help, &root, &waves, &results, &presentation});
  gArgs.push_back(std::to_string(print));
  // Differs from the record's name on purpose: the current file must become "Similarity", taken
  // from the record, and not this result.
  result.assign("last");
  WriteExchange(root.str(), "Similarity", test::MatrixOf({{"Zuba", "r"}, {"a", "1"}}));
}

void FakePloty(ShortString& result, ShortString& help, ShortString& root, ShortString& file,
               ShortString& results, ShortString& presentation, std::int32_t& row,
               std::int32_t& col, std::uint8_t fromMenu, std::uint8_t print) {
  gArgs = Texts({&help, &root, &file, &results, &presentation});
  gArgs.push_back(std::to_string(row) + " " + std::to_string(col) + " " +
                  std::to_string(fromMenu) + " " + std::to_string(print));
  result.assign(file.view());
}

TMainState State() {
  TMainState s;
  s.DataRoot = std::string(ZX_TEST_TMP) + "/";
  s.InstallRoot = "/inst/";
  s.HelpFileName = "/inst/ExeC/Zelvix.chm";
  s.WinVersionCode = 6;
  // Each folder has its own short name, so a recorded argument tells which one was passed.
  s.FolderNames = {"Res", "Gra", "Pres", "3RO", "Equ", "Kin", "Wav", "Avi"};
  s.PrintEnabled = true;
  // Not empty, so a test can tell a refresh that clears the name from a launch that leaves it
  // alone.
  s.CurrentFileName = "/d/x.dat";
  return s;
}

TEST(LauncherTable, EveryEntryWithItsExactCaption) {
  std::multiset<std::string> captions;
  for (const LauncherEntry& e : LauncherTable()) captions.insert(e.caption);
  // A multiset makes a duplicated or extra entry fail as well as a missing one; the order of the
  // table is not checked. The doubled ampersand is how a Qt menu text shows a single one.
  const std::multiset<std::string> expected = {
      "Presentation",        "Acid-Base MultiWaves",    "Metal-Ligand MultiWaves",
      "Metal-Ligand MultiWaves && epsM", "2D-Inspector, 2D-Plots,  y = f(x)", "BuildMat",
      "DeduRoz Viewer",      "DidedEvo Viewer",         "IR_Raman",
      "Rotatation AVI Creator", "Movies AVI Creator",   "Mass Checker",
      "Similarity of Molecules", "UV VIS Spectra Similarity"};
  EXPECT_EQ(captions, expected);
}

TEST(Launcher, AMissingLibraryLeavesItsEntryOffAndCallsNothing) {
  ToolExports none;
  FakeWindow w;
  TMainState s = State();
  for (const LauncherEntry& e : LauncherTable()) {
    EXPECT_FALSE(LauncherAvailable(e.id, none)) << e.caption;
    // Run although the entry is reported as unavailable: the launcher has to check the export
    // itself, before it hides the window.
    RunLauncher(e.id, s, none, w);
  }
  EXPECT_TRUE(w.calls.empty());
}

TEST(Launcher, TheGridCursorGoesFromOneToolToTheNext) {
  ScriptedMessages messages;
  // A record left by an earlier test would be picked up by the refresh after the tool and change
  // the caption and file name expected below.
  Clipboard().Clear();
  ToolExports x;
  x.KonstKomplexity = &FakeKonst;
  FakeWindow w;
  TMainState s = State();
  RunLauncher(LauncherId::AcidBase, s, x, w);
  EXPECT_EQ(gArgs, (std::vector<std::string>{"Acid", "/inst/ExeC/Zelvix.chm", s.DataRoot, "Res",
                                             "Equ", "Pres", "1 1 1 1"}));
  EXPECT_EQ(s.CursorRow, 7);
  EXPECT_EQ(s.CursorCol, 3);
  // Another entry on the same export, told apart by the mode text alone. Its numbers 1 7 3 1 hold
  // the row and column the first run left in the state.
  RunLauncher(LauncherId::MetalLigand, s, x, w);
  EXPECT_EQ(gArgs.front(), "Compl");
  EXPECT_EQ(gArgs.back(), "1 7 3 1");
  EXPECT_EQ(w.calls.front(), "HideForTool");
  EXPECT_EQ(w.calls.back(), "ShowAfterTool");
  // No record came back: the refresh leaves an empty name and the plain caption.
  EXPECT_EQ(w.caption, "Zelvix");
  EXPECT_EQ(s.CurrentFileName, "");
  EXPECT_FALSE(w.data);
}

TEST(Launcher, PlotInspectorWithoutAFilePickedStillRefreshes) {
  ScriptedMessages messages;
  // Stands for a cancelled dialog: the tool is not called, yet the refresh still empties the
  // current file name.
  messages.FileNext(std::nullopt);
  Clipboard().Clear();
  ToolExports x;
  x.Ploty = &FakePloty;
  FakeWindow w;
  TMainState s = State();
  gArgs.clear();
  RunLauncher(LauncherId::Plots, s, x, w);
  EXPECT_TRUE(gArgs.empty());
  ASSERT_EQ(messages.dialogs().size(), 1u);
  const FileDialogRequest& d = messages.dialogs()[0];
  EXPECT_EQ(d.title, "Plot");
  EXPECT_EQ(d.fileName, s.DataRoot + "Data/Res/*.plt");
  EXPECT_EQ(d.filter, "Zuba Plot (*.plt)|*.plt|Zuba Data (*.dat)|*.dat|All (*.*)|*.*");
  EXPECT_EQ(d.defaultExt, "*.plt");
  EXPECT_EQ(w.caption, "Zelvix");
  EXPECT_EQ(s.CurrentFileName, "");

  messages.FileNext("/d/curve.plt");
  // In the numbers expected next, the third 1 marks the call as coming from the menu and the last
  // is the print flag.
  RunLauncher(LauncherId::Plots, s, x, w);
  EXPECT_EQ(gArgs, (std::vector<std::string>{"/inst/ExeC/Zelvix.chm", s.DataRoot, "/d/curve.plt",
                                             "Res", "Pres", "1 1 1 1"}));
  EXPECT_EQ(s.LastPlotFile, "/d/curve.plt");
}

TEST(Launcher, ThreeDToolsGetTheirFoldersAndTheContextIsMadeAgain) {
  ToolExports x;
  x.ProhlizecMolekul3D = &FakeViewer;
  x.Massak = &FakeAvi;
  x.Similar = &FakeAvi;
  x.RotaceAVI = &FakeAvi;
  FakeWindow w;
  TMainState s = State();
  RunLauncher(LauncherId::DeduRozViewer, s, x, w);
  EXPECT_EQ(gArgs, (std::vector<std::string>{"/inst/ExeC/Zelvix.chm", s.DataRoot, "/inst/",
                                             "Res", "Pres", "3RO", "6 1"}));
  // The context is made again after the tool returns and before the window shows. Comparing the
  // whole list also proves that no caption was set, so this entry does no refresh.
  EXPECT_EQ(w.calls, (std::vector<std::string>{"HideForTool", "RecreateGLContext",
                                               "ShowAfterTool"}));
  EXPECT_EQ(s.CurrentFileName, "/d/x.dat");  // the viewer's result is not used

  // The first two folders are fixed names that do not come from FolderNames; the rotation entry
  // gets the configured 3RO.
  const std::pair<LauncherId, const char*> folders[] = {
      {LauncherId::MassChecker, "RoreRuru"},
      {LauncherId::SimilarityOfMolecules, "Similarity of Molecules"},
      {LauncherId::RotationAvi, "3RO"}};
  for (const auto& [id, folder] : folders) {
    RunLauncher(id, s, x, w);
    // Stops the test here if the fake was not reached, before the indexes below are used.
    ASSERT_EQ(gArgs.size(), 8u);
    EXPECT_EQ(gArgs[5], folder);
    EXPECT_EQ(gArgs[6], "Avi");
  }
}

TEST(Launcher, UvVisSimilarityLeavesARecordThatTheMainWindowTakes) {
  ScriptedMessages messages;
  Clipboard().Clear();
  ToolExports x;
  x.UvisSim = &FakeUvisSim;
  FakeWindow w;
  TMainState s = State();
  // Has to show up twice: as the 0 passed to the tool and as the print flag given to the window,
  // while the data flag still goes on.
  s.PrintEnabled = false;
  RunLauncher(LauncherId::UvVisSimilarity, s, x, w);
  EXPECT_EQ(gArgs, (std::vector<std::string>{"/inst/ExeC/Zelvix.chm", s.DataRoot, "Wav", "Res",
                                             "Pres", "0"}));
  EXPECT_EQ(s.CurrentFileName, "Similarity");
  EXPECT_EQ(w.caption, "Zelvix, File: Similarity");
  EXPECT_TRUE(w.data);
  EXPECT_FALSE(w.print);
  EXPECT_EQ(w.grid.Cell(1, 1), "1");
  // Taking the record empties the clipboard, so a later refresh cannot take the same one again.
  EXPECT_FALSE(Clipboard().HasText());
}

}  // namespace
}  // namespace zx
