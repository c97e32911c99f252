/*
 * Runs the entries of the Results menu through RunResultsEntry with a window, dialogs and services
 * that only record. A test queues the answer to the file dialog with FileNext before it runs an
 * entry; a dialog with no answer counts as cancelled. Afterwards it reads what was asked, called
 * and started, and what became of the shared TMainState, which carries the chosen file on to later
 * entries. The two tests of copying call its helper functions directly and need none of this.
 */
#include "maincore/ResultsMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FakeWindow.h"
#include "datafiles/DataFile.h"
#include "platform/ScriptedMessages.h"

namespace zx {
namespace {

namespace fs = std::filesystem;

// Writes each call down as one line of text, so a test compares the name and all arguments at
// once.
class FakeServices : public IResultsServices {
 public:
  void VyslMan(const std::string& h, const std::string& d, const std::string& f) override {
    calls.push_back("VyslMan " + h + " " + d + " " + f);
  }
  void VysTisk(const std::string& h, const std::string& d, const std::string& f) override {
    calls.push_back("VysTisk " + h + " " + d + " " + f);
  }
  bool StartProgram(const ProgramStart& s) override {
    started.push_back(s);
    return startable;
  }
  // Set to false before an entry runs to play a program that cannot be started; the attempt is
  // still recorded.
  bool startable = true;
  std::string TextEditor() override { return "editor"; }
  std::vector<std::string> calls;
  std::vector<ProgramStart> started;
};

// One ".dat" at the very end is replaced by ".txt"; any other ending stays and gets ".txt" added.
// So "x.dat.dat" loses only its last part, and an empty name becomes ".txt".
TEST(ResultsCopy, ProposesTheCurrentNameWithTxt) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/x.dat", "/d/x.txt"},
      {"/d/x.plt", "/d/x.plt.txt"},
      {"/d/x.dat.dat", "/d/x.dat.txt"},
      {"/my.dat/x.plt", "/my.dat/x.plt.txt"},  // folders are not looked at
      {"", ".txt"},
  };
  for (const auto& [current, proposal] : cases) EXPECT_EQ(CopyProposal(current), proposal);
}

TEST(ResultsCopy, EveryLineIsCutToEightyCharacters) {
  const std::string dir = std::string(ZX_TEST_TMP) + "/copy";
  fs::remove_all(dir);  // no file of an earlier run may pass for one written now
  fs::create_directories(dir);
  const std::string line120(120, 'a');
  const std::string line80(80, 'a');
  // The source mixes a line over the limit, an empty line and one of 79 characters that ends in a
  // bare line feed. The copy keeps the empty line, cuts only the long one and ends each line with
  // CR LF, which does not count towards the 80.
  WriteWholeFile(dir + "/src.txt", line120 + "\r\nshort\r\n\r\n" + std::string(79, 'b') + "\n");
  ASSERT_TRUE(CopyResultsFile(dir + "/src.txt", dir + "/out.txt"));
  EXPECT_EQ(ReadWholeFile(dir + "/out.txt"),
            line80 + "\r\nshort\r\n\r\n" + std::string(79, 'b') + "\r\n");

  // The source is checked before the target is created, so a failed copy leaves no empty file
  // behind.
  EXPECT_FALSE(CopyResultsFile(dir + "/missing.txt", dir + "/empty.txt"));
  EXPECT_FALSE(fs::exists(dir + "/empty.txt"));
}

class ResultsMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest runs the cases in parallel: each has a data root of its own.
    root_ = std::string(ZX_TEST_TMP) + "/results-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    fs::create_directories(root_ + "Data/Res");
    // The line of 100 characters is over the limit of 80, so a copy of this file shows whether it
    // was cut.
    WriteWholeFile(root_ + "Data/Res/TempResult.txt", std::string(100, 'r') + "\r\n");
    s_.DataRoot = root_;
    s_.HelpFileName = "/h.chm";
    s_.FolderNames[kResultsSlot] = "Res";
    // Comes after the data root and the folder name, because ResultsFilePath() is made from them:
    // here Data/Res/TempResult.txt below the root.
    s_.ResultsFileName = s_.ResultsFilePath();
    s_.CurrentFileName = root_ + "Data/x.dat";
    s_.PrintEnabled = true;
  }
  std::string root_;
  TMainState s_;
  FakeWindow w_;
  FakeServices services_;
  ScriptedMessages messages_;
};

TEST_F(ResultsMenu, ListShowsTheChosenFile) {
  // The file need not exist, since the viewer only records its name.
  messages_.FileNext(root_ + "Data/Res/Other.txt");
  RunResultsEntry(ResultsEntry::List, s_, w_, services_);
  ASSERT_EQ(messages_.dialogs().size(), 1u);
  const FileDialogRequest& d = messages_.dialogs()[0];
  EXPECT_EQ(d.title, "Results List");
  EXPECT_EQ(d.fileName, root_ + "Data/Res/TempResult.txt");
  EXPECT_EQ(d.filter, "Zuba Results (*.txt)|*.txt|Text (*.txt)|*.txt|All (*.*)|*.*");
  EXPECT_EQ(services_.calls,
            (std::vector<std::string>{"VyslMan /h.chm " + root_ + " " + root_ +
                                      "Data/Res/Other.txt"}));
  // The choice is remembered, so it is the current results file for the next entry.
  EXPECT_EQ(s_.ResultsFileName, root_ + "Data/Res/Other.txt");
  EXPECT_EQ(w_.calls, (std::vector<std::string>{"HideForTool", "Repaint", "ShowAfterTool"}));
  // List sets no caption at all, whereas the printing, copying and editor entries end by emptying
  // it.
  EXPECT_EQ(w_.caption, "unset");
}

// No answer is queued, so each of the five dialogs comes back cancelled. The remembered results
// file must survive that too, not just the services stay unused.
TEST_F(ResultsMenu, CancelledDialogsDoNothing) {
  for (ResultsEntry e : {ResultsEntry::List, ResultsEntry::PrintList, ResultsEntry::Copy,
                         ResultsEntry::NotePad, ResultsEntry::WordPad})
    RunResultsEntry(e, s_, w_, services_);
  EXPECT_TRUE(services_.calls.empty());
  EXPECT_TRUE(services_.started.empty());
  EXPECT_EQ(s_.ResultsFileName, s_.ResultsFilePath());
}

TEST_F(ResultsMenu, PrintListPrintsOnlyWhenPrintingIsPossible) {
  messages_.FileNext(root_ + "Data/Res/TempResult.txt");
  RunResultsEntry(ResultsEntry::PrintList, s_, w_, services_);
  EXPECT_EQ(messages_.dialogs().at(0).title, "Print of Results");
  ASSERT_EQ(services_.calls.size(), 1u);
  EXPECT_EQ(services_.calls[0].substr(0, 8), "VysTisk ");
  EXPECT_EQ(w_.caption, "");

  s_.PrintEnabled = false;
  // Forgets the first dialog, so the check below speaks of the second run alone: without printing
  // the user is not even asked for a file.
  messages_.clear();
  RunResultsEntry(ResultsEntry::PrintList, s_, w_, services_);
  EXPECT_TRUE(messages_.dialogs().empty());
  EXPECT_EQ(services_.calls.size(), 1u);
}

TEST_F(ResultsMenu, CopyWritesTheResultsFileCut) {
  const std::string target = root_ + "Data/Res/x.txt";
  messages_.FileNext(target);
  RunResultsEntry(ResultsEntry::Copy, s_, w_, services_);
  const FileDialogRequest& d = messages_.dialogs().at(0);
  EXPECT_EQ(d.title, "File Copy");
  EXPECT_EQ(d.initialDir, root_ + "Data/Res");
  // The proposed name comes from the current data file, x.dat turned into x.txt, while the dialog
  // opens in the results folder.
  EXPECT_EQ(d.fileName, root_ + "Data/x.txt");
  EXPECT_EQ(d.filter, "Zuba Results (*.txt)|*.txt");
  // The 100 characters written by SetUp arrive as 80.
  EXPECT_EQ(ReadWholeFile(target), std::string(80, 'r') + "\r\n");
  EXPECT_EQ(w_.calls[1], "Caption Copy Results, File: TempResult.txt");
  EXPECT_EQ(w_.caption, "");
}

TEST_F(ResultsMenu, CopyWithoutResultsSaysSoAndWritesNothing) {
  fs::remove(s_.ResultsFilePath());
  // The answer is queued although no dialog should appear: if one did, the copy would go ahead and
  // the checks below would notice.
  messages_.FileNext(root_ + "Data/Res/x.txt");
  RunResultsEntry(ResultsEntry::Copy, s_, w_, services_);
  EXPECT_TRUE(messages_.dialogs().empty());
  EXPECT_FALSE(fs::exists(root_ + "Data/Res/x.txt"));
  ASSERT_EQ(messages_.boxes().size(), 1u);
  EXPECT_EQ(messages_.boxes()[0].icon, MsgIcon::Information);
  EXPECT_EQ(messages_.boxes()[0].text,
            "There is no result to copy: " + s_.ResultsFilePath() + " does not exist");
  EXPECT_EQ(w_.caption, "");
  // Leaving early must still empty the caption and bring the window back, or the user would be
  // left without it.
  EXPECT_EQ(w_.calls.back(), "ShowAfterTool");
}

TEST_F(ResultsMenu, AMissingEditorNamesTheSetting) {
  services_.startable = false;
  messages_.FileNext(s_.ResultsFilePath());
  RunResultsEntry(ResultsEntry::NotePad, s_, w_, services_);
  ASSERT_EQ(messages_.boxes().size(), 1u);
  EXPECT_EQ(messages_.boxes()[0].icon, MsgIcon::Error);
  // The box has to name both the program that was tried and the setting that changes it, so the
  // user can put it right.
  EXPECT_NE(messages_.boxes()[0].text.find("\"editor\""), std::string::npos);
  EXPECT_NE(messages_.boxes()[0].text.find("\"TextEditor\""), std::string::npos);
}

TEST_F(ResultsMenu, EditorsGetAnArgumentList) {
  // A name with blanks and a semicolon must reach the program as one argument, not split or read
  // as a command.
  const std::string chosen = root_ + "Data/Res/a b; rm -rf x.txt";
  messages_.FileNext(chosen);
  RunResultsEntry(ResultsEntry::NotePad, s_, w_, services_);
  messages_.FileNext(chosen);
  RunResultsEntry(ResultsEntry::WordPad, s_, w_, services_);
  ASSERT_EQ(services_.started.size(), 2u);
  EXPECT_EQ(services_.started[0].program, "editor");
  EXPECT_EQ(services_.started[0].arguments, std::vector<std::string>{chosen});
  // NotePad gets the full path and no working folder; WordPad gets the bare file name and the
  // file's folder to work in.
  EXPECT_EQ(services_.started[0].workingFolder, "");
  EXPECT_EQ(services_.started[1].arguments, std::vector<std::string>{"a b; rm -rf x.txt"});
  EXPECT_EQ(services_.started[1].workingFolder, root_ + "Data/Res");
  // This call belongs to the first entry and names the results file that was current before the
  // choice, not the chosen one.
  EXPECT_EQ(w_.calls[1], "Caption Results, File: TempResult.txt");
  EXPECT_EQ(w_.caption, "");
}

}  // namespace
}  // namespace zx
