/*
 * Checks how the program starts: reading the settings text, finding the installation root, naming
 * the help file and filling TMainState. The first tests pass text, paths or a store in memory
 * straight to one function. The Installation fixture instead builds a real folder tree and mostly
 * runs PrepareMainState on it, which joins those steps. SettingsText supplies the settings file to
 * both kinds of test. ScriptedMessages is created before the call under test, because the boxes
 * shown are read from it afterwards.
 */
#include "maincore/Startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Help.h"
#include "platform/ScriptedMessages.h"

namespace zx {
namespace {

namespace fs = std::filesystem;

// The 64-line settings file with the given lines replaced (1-based line numbers).
std::string SettingsText(std::initializer_list<std::pair<int, std::string>> changes = {}) {
  // Lines outside the layout hold "free", so a name taken from a wrong line shows up as a wrong
  // name, not as an empty one.
  std::vector<std::string> lines(64, "free");
  const std::pair<int, const char*> layout[] = {
      {1, "###Results"},        {2, "Results"},      {43, "###3D->2DGraphic"},
      {44, "Graphic"},          {49, "###Presentation"}, {50, "Presentation"},
      {51, "###Printer"},       {52, "Yes"},         {53, "###3R-Adododer"},
      {54, "3ROdur"},           {57, "###Equil"},    {58, "Equil"},
      {59, "###Kinet"},         {60, "Kinet"},       {61, "###Waves"},
      {62, "Waves"},            {63, "###Avi"},      {64, "Avi"}};
  for (const auto& [n, text] : layout) lines[static_cast<std::size_t>(n - 1)] = text;
  // Applied after the layout so that a change wins: {52, "No"} overwrites lines[51], which held
  // "Yes". Numbers must stay within 1 to 64, as the index is not checked.
  for (const auto& [n, text] : changes) lines[static_cast<std::size_t>(n - 1)] = text;
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

TEST(SettingsFile, FullLayoutFillsEverySlot) {
  const SettingsFileContent s = ReadSettingsFile(SettingsText());
  const std::array<std::string, 8> expected = {"Results", "Graphic", "Presentation", "3ROdur",
                                               "Equil",   "Kinet",   "Waves",        "Avi"};
  EXPECT_EQ(s.folderNames, expected);
  EXPECT_TRUE(s.printAllowed);
}

TEST(SettingsFile, TheInstalledFileFillsEverySlot) {
  // Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an
  // empty text, and the checks on the names then fail.
  std::ifstream in(ZX_SOURCE_ROOT "/install/ExeC/StructLib.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const SettingsFileContent s = ReadSettingsFile(text);
  EXPECT_EQ(s.folderNames[kResultsSlot], "Results");
  EXPECT_EQ(s.folderNames[kAviSlot], "Avi");
  for (const std::string& name : s.folderNames) EXPECT_FALSE(name.empty());
  EXPECT_TRUE(s.printAllowed);
}

TEST(SettingsFile, AKeyThatDoesNotMatchShiftsEveryLaterLine) {
  // One trailing blank is enough to break the match of the key. With the first key lost no slot is
  // filled, and printing keeps its default, allowed.
  const SettingsFileContent s = ReadSettingsFile(SettingsText({{1, "###Results "}}));
  for (const std::string& name : s.folderNames) EXPECT_EQ(name, "");
  EXPECT_TRUE(s.printAllowed);

  // A wrong Presentation key: its value line is read as the Printer key, and so on.
  const SettingsFileContent p = ReadSettingsFile(SettingsText({{49, "###presentation"}}));
  EXPECT_EQ(p.folderNames[kResultsSlot], "Results");
  EXPECT_EQ(p.folderNames[kGraphicSlot], "Graphic");
  // Slots filled before the wrong key keep their names; from the Presentation slot on they stay
  // empty. The key differs only in the case of one letter.
  for (int slot = kPresentationSlot; slot < kFolderSlotCount; ++slot)
    EXPECT_EQ(p.folderNames[static_cast<std::size_t>(slot)], "") << slot;
}

TEST(SettingsFile, OnlyAnExactNoSwitchesPrintingOff) {
  // Case and blanks count: "no" and "No " both leave printing on, as does an empty value.
  const std::pair<const char*, bool> cases[] = {
      {"No", false}, {"no", true}, {"No ", true}, {"", true}, {"Yes", true}};
  for (const auto& [value, allowed] : cases)
    EXPECT_EQ(ReadSettingsFile(SettingsText({{52, value}})).printAllowed, allowed) << value;
  // LF-only line ends read the same.
  std::string lf = SettingsText({{52, "No"}});
  std::erase(lf, '\r');
  EXPECT_FALSE(ReadSettingsFile(lf).printAllowed);
  EXPECT_EQ(ReadSettingsFile(lf).folderNames[kAviSlot], "Avi");
}

TEST(SettingsFile, ShortFileLeavesTheMissingSlotsEmpty) {
  // The text ends right after the value, without a line break, and the last line must still be
  // read.
  const SettingsFileContent s = ReadSettingsFile("###Results\r\nRes");
  EXPECT_EQ(s.folderNames[kResultsSlot], "Res");
  EXPECT_EQ(s.folderNames[kAviSlot], "");
  EXPECT_TRUE(s.printAllowed);
}

TEST(FirstRun, RootFromTheCurrentFolder) {
  // The result ends in one slash whether or not the input did. ExeC is cut only as a whole folder
  // name, so /opt/MyExeC stays and just gains the slash.
  const std::pair<const char*, const char*> cases[] = {
      {"/home/u/Chem/ExeC", "/home/u/Chem/"},
      {"/home/u/Chem/ExeC/", "/home/u/Chem/"},
      {"/home/u/Chem", "/home/u/Chem/"},
      {"/opt/ExeC/Chem/ExeC", "/opt/ExeC/Chem/"},  // only the last folder is cut
      {"/opt/ExeC/Chem", "/opt/ExeC/Chem/"},
      {"/opt/MyExeC", "/opt/MyExeC/"},
  };
  for (const auto& [dir, root] : cases) EXPECT_EQ(RootFromCurrentDir(dir), root) << dir;
}

TEST(FirstRun, WritesTheRootOnceAndReadsItAfterwards) {
  MemorySettingsStore store;
  TMainState first;
  // The store is still empty, so the root comes from the current folder: /srv/Chem/ExeC loses its
  // last part and /srv/Chem/ is stored.
  ReadRoots(store, "/srv/Chem/ExeC", first);
  EXPECT_EQ(first.DataRoot, "/srv/Chem/");
  EXPECT_EQ(first.InstallRoot, "/srv/Chem/");
  EXPECT_EQ(first.HelpFolder, "/srv/Chem/ExeC/");
  EXPECT_EQ(store.ReadString(kFamilyKey, "PathZuba"), "/srv/Chem/");
  for (const char* name : {"", "ExeC", "Data"})
    EXPECT_EQ(store.ReadString(kProgramKey, name), "/srv/Chem/") << name;

  TMainState second;
  // The stored root wins over the current folder, which would have given /elsewhere/.
  ReadRoots(store, "/elsewhere", second);
  EXPECT_EQ(second.DataRoot, "/srv/Chem/");
}

// Refuses to create any key and otherwise behaves as the store in memory, which leads ReadRoots
// into its error path.
class FailingStore : public MemorySettingsStore {
 public:
  bool CreateKey(std::string_view) override { return false; }
};

TEST(FirstRun, AKeyThatCannotBeCreatedIsReportedAndTheRunGoesOn) {
  ScriptedMessages messages;
  FailingStore store;
  TMainState state;
  ReadRoots(store, "/srv/Chem", state);
  // An ASSERT, because the next lines index the first box and must not run on an empty list.
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text, "Error in Opening Created Key");
  EXPECT_EQ(messages.boxes()[0].icon, MsgIcon::None);
  // The root is still worked out from the current folder, so a failed store does not leave the
  // state empty.
  EXPECT_EQ(state.DataRoot, "/srv/Chem/");
}

TEST(HelpFile, ChosenByTheVersionCode) {
  // Code 6 selects the .chm file, 3 the .hlp file, and 0 yields an empty name. The last check ties
  // the running platform to the .chm case.
  EXPECT_EQ(HelpFileNameFor("/r/ExeC/", 6), "/r/ExeC/Zelvix.chm");
  EXPECT_EQ(HelpFileNameFor("/r/ExeC/", 3), "/r/ExeC/Zelvix.hlp");
  EXPECT_EQ(HelpFileNameFor("/r/ExeC/", 0), "");
  EXPECT_EQ(CurrentWinVersionCode(), 6);
}

// An installation root in the test's scratch folder.
class Installation : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(ZX_TEST_TMP) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an earlier run or an earlier SetUp call left, so each call starts from the same
    // tree.
    fs::remove_all(root_);
    fs::create_directories(root_ / "ExeC");
    fs::create_directories(root_ / "Data");
    Write("OpenScreen.mol", "x");
    Write("PeriodicTable.txt", "x");
    Write("ExeC/StructLib.txt", SettingsText());
    // A leftover page that PrepareMainState has to delete; PreparesTheMainState checks that it is
    // gone.
    Write("ZubaInfo.txt", "old page");
    // With the roots already stored, the current folder passed to PrepareMainState plays no part.
    store_.WriteString(kProgramKey, "ExeC", Root());
    store_.WriteString(kProgramKey, "Data", Root());
  }
  // The trailing slash is needed because the expected paths are built by appending plain text.
  std::string Root() const { return root_.string() + "/"; }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the code under test opens it. The parent folder must exist already.
    std::ofstream(root_ / name, std::ios::binary) << text;
  }
  fs::path root_;
  MemorySettingsStore store_;
};

TEST_F(Installation, PreparesTheMainState) {
  ScriptedMessages messages;
  TMainState s;
  // No installation lies in /nowhere, so success shows that the root came from the store.
  EXPECT_EQ(PrepareMainState(s, store_, "/nowhere", true), StartupStop::None);
  EXPECT_TRUE(messages.boxes().empty());
  EXPECT_EQ(s.HelpFileName, Root() + "ExeC/Zelvix.chm");
  // The name has to reach the platform's help as well as the state.
  EXPECT_EQ(ApplicationHelpFile(), s.HelpFileName);
  EXPECT_EQ(s.ResultsFileName, Root() + "Data/Results/TempResult.txt");
  EXPECT_EQ(s.LastPlotFile, Root() + "Data/*.plt");
  EXPECT_EQ(s.CurrentFileName, "");
  EXPECT_EQ(s.CursorRow, 1);
  EXPECT_EQ(s.CursorCol, 1);
  EXPECT_TRUE(s.PrintEnabled);
  EXPECT_FALSE(fs::exists(root_ / "ZubaInfo.txt"));
}

TEST_F(Installation, PrintingNeedsAPrinterAndTheSwitch) {
  ScriptedMessages messages;
  TMainState noPrinter;
  // PrintAllowed mirrors the switch in the file, while PrintEnabled also needs the printer given
  // by the last argument: allowed but no printer gives false.
  PrepareMainState(noPrinter, store_, "", false);
  EXPECT_TRUE(noPrinter.PrintAllowed);
  EXPECT_FALSE(noPrinter.PrintEnabled);

  Write("ExeC/StructLib.txt", SettingsText({{52, "No"}}));
  TMainState switchedOff;
  PrepareMainState(switchedOff, store_, "", true);
  EXPECT_FALSE(switchedOff.PrintEnabled);
}

TEST_F(Installation, AMissingFileStopsWithItsMessage) {
  const struct {
    const char* file;
    StartupStop stop;
    const char* message;
  } cases[] = {
      {"OpenScreen.mol", StartupStop::OpenScreen,
       "File ...\\Program Zuba\\OpenScreen.mol was not found"},
      {"PeriodicTable.txt", StartupStop::PeriodicTable,
       "File ...\\Zuba\\PeriodicTable.txt was not found"},
      {"ExeC/StructLib.txt", StartupStop::SettingsFile,
       "File ...\\Program Zuba\\ExeC\\StructLib.txt was not found"},
  };
  for (const auto& c : cases) {
    // Puts back the file removed in the previous pass, so exactly one is missing each time.
    SetUp();
    fs::remove(root_ / c.file);
    ScriptedMessages messages;
    TMainState s;
    EXPECT_EQ(PrepareMainState(s, store_, "", true), c.stop) << c.file;
    ASSERT_EQ(messages.boxes().size(), 1u) << c.file;
    EXPECT_EQ(messages.boxes()[0].text, c.message);
    EXPECT_EQ(messages.boxes()[0].icon, MsgIcon::Error);
    EXPECT_EQ(messages.boxes()[0].buttons, MsgButtons::Ok);
  }
}

TEST_F(Installation, FirstRunFromTheProgramFolderFindsTheInstallation) {
  ScriptedMessages messages;
  // An empty store makes this a first run, and the ExeC folder is cut to reach the root.
  MemorySettingsStore fresh;
  TMainState s;
  EXPECT_EQ(PrepareMainState(s, fresh, (root_ / "ExeC").string(), true), StartupStop::None);
  EXPECT_EQ(s.DataRoot, Root());
  // Started from another folder the files are not found there.
  MemorySettingsStore other;
  TMainState t;
  // Data is not cut as ExeC is, so Data itself becomes the root and OpenScreen.mol is missing
  // there. A second store is needed, as the first already holds the right root.
  EXPECT_EQ(PrepareMainState(t, other, (root_ / "Data").string(), true), StartupStop::OpenScreen);
}

TEST_F(Installation, AviFolderIsCreatedOrReported) {
  ScriptedMessages messages;
  TMainState s;
  s.DataRoot = Root();
  s.FolderNames[kAviSlot] = "Avi";
  EXPECT_TRUE(EnsureAviFolder(s));
  EXPECT_TRUE(fs::is_directory(root_ / "Data/Avi"));

  // A plain file in the place of the parent folder makes creation fail whatever rights the user
  // running the test has.
  Write("Data/Blocked", "a file, not a folder");
  s.FolderNames[kAviSlot] = "Blocked/Avi";
  EXPECT_FALSE(EnsureAviFolder(s));
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text, "Cannot create " + Root() + "Data/Blocked/Avi");
  // With false as second argument the failure is only returned, so the count of boxes stays at
  // one.
  EXPECT_FALSE(EnsureAviFolder(s, false));
  EXPECT_EQ(messages.boxes().size(), 1u);
}

}  // namespace
}  // namespace zx
