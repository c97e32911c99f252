/*
 * Tests the data menu entries without a real window: opening, saving, deleting, printing,
 * clipboard transfer and editing. A test queues dialog answers, runs an entry through the fixture,
 * then checks the fake window, the shared state, the files on disk and the clipboard. The matrix
 * also travels as a record that starts with #Zuba# on the clipboard, so several tests check who
 * wrote there last. Runs within one test build on each other's state, and a file dialog with no
 * queued answer counts as cancelled.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FakeWindow.h"
#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "maincore/DataMenu.h"
#include "platform/Clipboard.h"
#include "platform/Errors.h"
#include "datafiles/TextHelpers.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

// Stands in for printing and the clock: print requests are only recorded, and the fixed date and
// time make the listing's text predictable.
class FakeDataServices : public IDataServices {
 public:
  void VysTisk(const std::string& help, const std::string& root, const std::string& file) override {
    printed.push_back(help + "|" + root + "|" + file);
  }
  std::string Today() override { return "2026-12-19"; }
  std::string Now() override { return "10:20:30"; }
  std::vector<std::string> printed;
};

// A data editor that changes cell (1,1) of the record it is given.
void FakeEditor(ShortString&, ShortString& root, ShortString&, ShortString&, std::int32_t& row,
                std::int32_t& col, std::uint8_t, std::uint8_t& changed) {
  // The record is read and written back under the same name, as an editor hands over its result.
  // Row 3 and column 2 are reported so that a test can find them again in the state.
  TDataMatrix m;
  const std::string name = ReadExchange(root.str(), m);
  m.SetCell(1, 1, "42");
  WriteExchange(root.str(), name, m);
  row = 3;
  col = 2;
  changed = 1;
}

// Gives each test its own folder, named after the test, with a small matrix in the window and no
// current file name. Answers must be queued in script_ before Run, since the entry asks for them
// while it runs.
class DataEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clipboard is set for the whole program and points to a member, so TearDown must clear it
    // before the fixture is destroyed.
    SetClipboard(&clipboard_);
    root_ = std::string(ZX_TEST_TMP) + "/" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    // Files left by an earlier run would falsify the checks that a file does or does not exist.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ + "Data/Results");
    state_.DataRoot = root_;
    state_.FolderNames[kResultsSlot] = "Results";
    state_.HelpFileName = "/inst/ExeC/Zelvix.chm";
    state_.PrintEnabled = true;
    window_.grid = Small();
  }
  void TearDown() override { SetClipboard(nullptr); }

  // Three columns by two rows. Cell takes the column first, so Cell(1, 1) is 7.25 and Cell(2, 1)
  // is 0.5.
  static TDataMatrix Small() { return test::MatrixOf({{"Zuba", "pH", "A"}, {"s1", "7.25", "0.5"}}); }
  void Run(DataEntry e) { RunDataEntry(e, state_, dialogs_, exports_, window_, services_); }
  std::string Path(const std::string& name) const { return root_ + "Data/" + name; }

  MemoryClipboard clipboard_;
  ScriptedMessages script_;
  TMainState state_;
  DataDialogState dialogs_;
  ToolExports exports_;
  FakeWindow window_;
  FakeDataServices services_;
  std::string root_;
};

TEST_F(DataEntriesTest, OpenFileReadsTheMatrixAndLeavesTheRecord) {
  ASSERT_TRUE(WriteDataFile(Path("x.dat"), Small()));
  // Emptied so that the values checked below can only come from the file.
  window_.grid = TDataMatrix();
  script_.FileNext(Path("x.dat"));
  Run(DataEntry::OpenFile);
  // An assertion that stops the test, because the next lines index the first dialog.
  ASSERT_EQ(script_.dialogs().size(), 1u);
  EXPECT_EQ(script_.dialogs()[0].title, "Open File");
  EXPECT_EQ(script_.dialogs()[0].fileName, "*.dat");  // proposed from the empty current name
  EXPECT_EQ(script_.dialogs()[0].filterIndex, 1);
  EXPECT_EQ(window_.grid.Cell(1, 1), "7.25");
  EXPECT_EQ(window_.caption, "Zelvix, File: " + Path("x.dat"));
  EXPECT_TRUE(window_.data);
  EXPECT_TRUE(window_.print);
  EXPECT_TRUE(clipboard_.Text().rfind("#Zuba#", 0) == 0);
  // The window steps back before anything else happens and returns as the last step.
  EXPECT_EQ(window_.calls.front(), "HideForTool");
  EXPECT_EQ(window_.calls.back(), "ShowAfterTool");

  window_.calls.clear();
  Run(DataEntry::OpenFile);  // cancelled
  EXPECT_EQ(state_.CurrentFileName, Path("x.dat"));
  EXPECT_EQ(window_.grid.Cell(1, 1), "7.25");
}

// A file that cannot be read leaves the current matrix, its file name, the caption and the
// matrix entries as they were, whichever entry picked it.
TEST_F(DataEntriesTest, OpenFileRefusesMolfilesAndDamagedFiles) {
  ASSERT_TRUE(WriteWholeFile(Path("bad.dat"), "x\r\n1\r\n1\r\nA\r\nno terminator\r\n"));
  // The length is given because the text holds a zero byte, which would otherwise end it: 6 bytes,
  // a line end of 2 and 3 more make 11. The literal is split after \x7f since the E would be read
  // as another hex digit. The second line is thus the bytes 0, 1, 2 that the message quotes.
  ASSERT_TRUE(WriteWholeFile(Path("binary.dat"), std::string("\x7f" "ELF\x02\x01\r\n\0\x01\x02", 11)));
  // An empty message means that only the appearance of some box is checked. The file benzene.mol
  // is not created here, so its refusal rests on the name alone.
  const struct {
    const char* file;
    DataEntry entry;
    std::string message;
  } cases[] = {
      {"benzene.mol", DataEntry::OpenFile, "This is .mol format. You must use modul Visualizations"},
      {"bad.dat", DataEntry::OpenFile, ""},
      {"binary.dat", DataEntry::OpenFile,
       "'\\x00\\x01\\x02' is not a valid integer value\rFile " + Path("binary.dat") + ", line 2"},
      {"binary.dat", DataEntry::OpenFileEdit,
       "'\\x00\\x01\\x02' is not a valid integer value\rFile " + Path("binary.dat") + ", line 2"},
  };
  exports_.EditaceDat = &FakeEditor;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    script_.clear();
    // State is set afresh for each case, so damage done by one cannot show up in the next.
    window_.data = true;
    window_.caption = "Zelvix, File: " + Path("x.dat");
    state_.CurrentFileName = Path("x.dat");
    script_.FileNext(Path(c.file));
    RunGuarded([&] { Run(c.entry); });  // as the main window runs its entries
    ASSERT_FALSE(script_.boxes().empty());
    if (!c.message.empty()) {
      EXPECT_EQ(script_.boxes().back().text, c.message);
    }
    EXPECT_TRUE(window_.data);
    EXPECT_EQ(state_.CurrentFileName, Path("x.dat"));
    EXPECT_EQ(window_.caption, "Zelvix, File: " + Path("x.dat"));
    EXPECT_EQ(window_.grid.ColCount(), 3);
    EXPECT_EQ(window_.grid.Cell(1, 1), "7.25");
  }

  // A folder named like a molfile does not stop a data file.
  std::filesystem::create_directories(Path("set.mol"));
  ASSERT_TRUE(WriteDataFile(Path("set.mol/x.dat"), Small()));
  script_.FileNext(Path("set.mol/x.dat"));
  Run(DataEntry::OpenFile);
  EXPECT_TRUE(window_.data);
}

// The extension picks the layout: .csv gives semicolons and CRLF line ends, while .txt is refused
// with a warning and no file is written.
TEST_F(DataEntriesTest, SaveWritesTheLayoutOfTheName) {
  state_.CurrentFileName = Path("x.csv");
  Run(DataEntry::SaveToFile);
  EXPECT_EQ(ReadWholeFile(Path("x.csv")), "Zuba;pH;A\r\ns1;7.25;0.5\r\n");
  EXPECT_EQ(window_.caption, "Zelvix, File: " + Path("x.csv"));

  // The dot in the folder name must not be taken for the start of the extension.
  std::filesystem::create_directories(Path("My.Data"));
  state_.CurrentFileName = Path("My.Data/y.csv");
  Run(DataEntry::SaveToFile);
  EXPECT_EQ(ReadWholeFile(Path("My.Data/y.csv")), "Zuba;pH;A\r\ns1;7.25;0.5\r\n");

  state_.CurrentFileName = Path("notes.txt");
  Run(DataEntry::SaveToFile);
  EXPECT_FALSE(std::filesystem::exists(Path("notes.txt")));
  EXPECT_EQ(script_.boxes().back().icon, MsgIcon::Warning);
}

TEST_F(DataEntriesTest, SaveAsCancelledKeepsTheNameAndWritesNothing) {
  state_.CurrentFileName = Path("x.dat");
  Run(DataEntry::SaveToFileAs);
  ASSERT_EQ(script_.dialogs().size(), 1u);
  EXPECT_EQ(script_.dialogs()[0].title, "File Save As");
  // The proposed name is the current one without its extension.
  EXPECT_EQ(script_.dialogs()[0].fileName, "x");
  EXPECT_EQ(state_.CurrentFileName, Path("x.dat"));
  EXPECT_FALSE(std::filesystem::exists(Path("x.dat")));

  // With an answer queued, the same entry writes the file and takes over its name.
  script_.FileNext(Path("y.dat"));
  Run(DataEntry::SaveToFileAs);
  EXPECT_EQ(state_.CurrentFileName, Path("y.dat"));
  TDataMatrix back, lines;
  int c = 0, r = 0;
  EXPECT_TRUE(ReadDataFile(Path("y.dat"), c, r, back, lines));
  EXPECT_EQ(back.Cell(1, 1), "7.25");
  EXPECT_TRUE(window_.data);
}

// Goes through the three ways out in turn: dialog cancelled, question answered No, and question
// answered Yes. Only the last removes the file and resets the name to *.*.
TEST_F(DataEntriesTest, DeleteFileAsksAndForgetsTheName) {
  ASSERT_TRUE(WriteDataFile(Path("old.dat"), Small()));
  state_.CurrentFileName = Path("x.dat");
  Run(DataEntry::DeleteFile);  // cancelled
  EXPECT_EQ(state_.CurrentFileName, Path("x.dat"));

  script_.FileNext(Path("old.dat"));
  script_.AnswerNext(MsgAnswer::No);
  Run(DataEntry::DeleteFile);
  EXPECT_EQ(script_.boxes().back().text, "Delete " + Path("old.dat") + "?");
  EXPECT_TRUE(std::filesystem::exists(Path("old.dat")));

  // The record of the matrix goes; what the user had on the clipboard before it comes back.
  clipboard_.SetText("something");
  // Writing the record covers the text set just before, so getting that text back shows that the
  // delete restored it.
  WriteExchange(root_, Path("old.dat"), Small());
  window_.data = true;
  script_.FileNext(Path("old.dat"));
  script_.AnswerNext(MsgAnswer::Yes);
  Run(DataEntry::DeleteFile);
  EXPECT_FALSE(std::filesystem::exists(Path("old.dat")));
  EXPECT_EQ(state_.CurrentFileName, "*.*");
  EXPECT_EQ(window_.caption, "Zelvix, File: ");
  EXPECT_FALSE(window_.data);
  EXPECT_FALSE(ExchangePending(root_));
  EXPECT_EQ(clipboard_.Text(), "something");
  EXPECT_EQ(window_.grid.Cell(1, 1), "7.25");  // the matrix stays
}

TEST_F(DataEntriesTest, PrintWritesTheListingForTheLister) {
  // Without a current file name nothing is sent to print.
  Run(DataEntry::Print);
  EXPECT_TRUE(services_.printed.empty());

  state_.CurrentFileName = Path("x.dat");
  Run(DataEntry::Print);
  // The listing goes to the results folder whose name SetUp put in the state.
  const std::string listing = Path("Results/TempDat.txt");
  ASSERT_EQ(services_.printed.size(), 1u);
  EXPECT_EQ(services_.printed[0], "/inst/ExeC/Zelvix.chm|" + root_ + "|" + listing);
  const std::string text = ReadWholeFile(listing);
  EXPECT_NE(text.find("Date: 2026-12-19 Time: 10:20:30"), std::string::npos);
  EXPECT_NE(text.find("File Name:" + Path("x.dat")), std::string::npos);
}

// Copied text has tabs between cells, a lone CR after each row and decimal commas, while the grid
// keeps its points. Pasting turns the commas back into points, asks for a file name and saves the
// matrix under it.
TEST_F(DataEntriesTest, ClipboardCopyAndPaste) {
  Run(DataEntry::CopyToClipboard);
  EXPECT_EQ(clipboard_.Text(), "Zuba\tpH\tA\rs1\t7,25\t0,5\r");
  EXPECT_EQ(window_.grid.Cell(1, 1), "7.25");
  EXPECT_TRUE(window_.calls.empty());  // no step back for the copy

  clipboard_.Clear();
  Run(DataEntry::CopyFromClipboard);
  EXPECT_EQ(script_.boxes().back().text, "No data in Clipboard");

  // Here rows end in CRLF and the last has no line end at all; both must be accepted, giving 3
  // columns and 3 rows.
  clipboard_.SetText("c\ta\tb\r\nr1\t1,5\t2\r\nr2\t3\t4");
  state_.CurrentFileName = Path("x.dat");
  script_.FileNext(Path("pasted.dat"));
  Run(DataEntry::CopyFromClipboard);
  EXPECT_EQ(window_.grid.ColCount(), 3);
  EXPECT_EQ(window_.grid.RowCount(), 3);
  EXPECT_EQ(window_.grid.Cell(1, 1), "1.5");
  EXPECT_EQ(window_.grid.Cell(2, 2), "4");
  EXPECT_EQ(script_.dialogs().back().filter, "Zuba Data (*.dat)|*.dat");
  EXPECT_EQ(script_.dialogs().back().initialDir, Path(""));
  EXPECT_TRUE(std::filesystem::exists(Path("pasted.dat")));
  EXPECT_EQ(state_.CurrentFileName, Path("pasted.dat"));
  // A successful paste empties the clipboard.
  EXPECT_FALSE(clipboard_.HasText());
  EXPECT_EQ(window_.calls.back(), "ShowAfterTool");
}

// Open, copy, save, paste, save: the saved file holds the opened matrix, whatever the last
// writer left on the clipboard.
TEST_F(DataEntriesTest, PasteAfterASaveReadsTheRecordAsItsMatrix) {
  const TDataMatrix opened =
      test::MatrixOf({{"Zuba", "A400", "A480"}, {"s1", "0.12", "0.5"}, {"s2", "0.3", "1.25"}});
  ASSERT_TRUE(WriteDataFile(Path("x.dat"), opened));
  script_.FileNext(Path("x.dat"));
  Run(DataEntry::OpenFile);
  Run(DataEntry::CopyToClipboard);
  // Saving replaces the tabbed text of the copy with a record, so the paste below has to read a
  // record rather than plain cells.
  Run(DataEntry::SaveToFile);
  ASSERT_EQ(clipboard_.Text().rfind("#Zuba#", 0), 0u);
  script_.FileNext(Path("pasted.dat"));
  Run(DataEntry::CopyFromClipboard);
  // The streamed text is evaluated only if the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(script_.boxes().empty()) << script_.texts().front();
  Run(DataEntry::SaveToFile);
  TDataMatrix back, lines;
  int c = 0, r = 0;
  ASSERT_TRUE(ReadDataFile(Path("pasted.dat"), c, r, back, lines));
  ASSERT_EQ(c, 3);
  ASSERT_EQ(r, 3);
  for (int row = 1; row < 3; ++row)
    for (int col = 1; col < 3; ++col) EXPECT_EQ(back.Cell(col, row), opened.Cell(col, row));
  // Column names come back padded with blanks, so they are compared without them.
  EXPECT_EQ(RemoveBlanks(back.Cell(2, 0)), "A480");
}

// Text that holds no matrix leaves the matrix as it was.
TEST_F(DataEntriesTest, PasteOfTextWithoutAMatrixChangesNothing) {
  // A single cell, a single row, a record mark with nothing valid behind it, and blanks only.
  const char* texts[] = {"one cell only", "a\tb\tc", "#Zuba#damaged record", "   \r\n"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    script_.clear();
    window_.grid = Small();
    clipboard_.SetText(text);
    Run(DataEntry::CopyFromClipboard);
    ASSERT_FALSE(script_.boxes().empty());
    EXPECT_EQ(script_.boxes().back().text, "No data in Clipboard");
    EXPECT_TRUE(script_.dialogs().empty());
    EXPECT_EQ(window_.grid.ColCount(), 3);
    EXPECT_EQ(window_.grid.Cell(1, 1), "7.25");
    // The clipboard is emptied even when its text is refused.
    EXPECT_FALSE(clipboard_.HasText());
  }
}

// Without an editor function the three entries are unavailable, and running Edit does not even
// hide the window. With one set, its changed cell and cursor position reach the window and the
// state, and the changed matrix is saved under the name picked.
TEST_F(DataEntriesTest, EditorEntriesNeedTheEditor) {
  for (DataEntry e : {DataEntry::NewData, DataEntry::OpenFileEdit, DataEntry::Edit})
    EXPECT_FALSE(DataEntryAvailable(e, exports_));
  Run(DataEntry::Edit);
  EXPECT_TRUE(window_.calls.empty());

  exports_.EditaceDat = &FakeEditor;
  state_.CurrentFileName = Path("x.dat");
  script_.FileNext(Path("edited.dat"));
  Run(DataEntry::Edit);
  EXPECT_EQ(window_.grid.Cell(1, 1), "42");
  EXPECT_EQ(state_.CursorRow, 3);
  EXPECT_EQ(state_.CursorCol, 2);
  EXPECT_TRUE(std::filesystem::exists(Path("edited.dat")));

  script_.FileNext(Path("new.dat"));
  // A new matrix starts with row and column names of 1, padded to 20 characters; the 42 in cell
  // (1,1) comes from the fake editor.
  Run(DataEntry::NewData);
  EXPECT_EQ(window_.grid.Cell(0, 1), "1" + std::string(19, ' '));  // names travel as fields
  EXPECT_EQ(window_.grid.Cell(1, 0), "1" + std::string(19, ' '));
  EXPECT_EQ(window_.grid.Cell(1, 1), "42");
  EXPECT_EQ(state_.CurrentFileName, Path("new.dat"));
}

// A data editor that changes cell (1,1) in its first run only.
int gEditorRuns = 0;
void EditorChangingOnce(ShortString& help, ShortString& root, ShortString& results,
                        ShortString& presentation, std::int32_t& row, std::int32_t& col,
                        std::uint8_t print, std::uint8_t& changed) {
  if (++gEditorRuns == 1) {
    FakeEditor(help, root, results, presentation, row, col, print, changed);
    return;
  }
  // Later runs hand the record back as it was read and report no change, which ends the round of
  // editing and save offers.
  TDataMatrix m;
  WriteExchange(root.str(), ReadExchange(root.str(), m), m);
  changed = 0;
}

// The save offer after a changed matrix cancelled: the editor opens again on the edited
// matrix; left without a further change, the matrix stays the current one, editable and
// savable.
TEST_F(DataEntriesTest, CancelledSaveOfferReopensTheEditorAndKeepsTheMatrix) {
  exports_.EditaceDat = &EditorChangingOnce;
  for (DataEntry entry : {DataEntry::NewData, DataEntry::Edit}) {
    SCOPED_TRACE(static_cast<int>(entry));
    // Counting starts again for each entry; otherwise the second one would begin at run 3 and
    // never see a change.
    gEditorRuns = 0;
    script_.clear();
    window_.data = entry == DataEntry::Edit;
    state_.CurrentFileName = Path("x.dat");
    Run(entry);  // the save dialog is cancelled
    EXPECT_EQ(gEditorRuns, 2);
    // One dialog for two editor runs: the second run changed nothing, so no further save is
    // offered.
    ASSERT_EQ(script_.dialogs().size(), 1u);
    EXPECT_EQ(script_.dialogs()[0].title, "File Save As");
    EXPECT_EQ(window_.grid.Cell(1, 1), "42");
    EXPECT_TRUE(window_.data);
    // A new matrix is called New until it is saved, while Edit keeps the name it had.
    EXPECT_EQ(state_.CurrentFileName, entry == DataEntry::NewData ? "New" : Path("x.dat"));
  }
  // Saving after the cancelled offers shows that the edited matrix was not lost.
  script_.FileNext(Path("kept.dat"));
  Run(DataEntry::SaveToFileAs);
  TDataMatrix back, lines;
  int c = 0, r = 0;
  ASSERT_TRUE(ReadDataFile(Path("kept.dat"), c, r, back, lines));
  EXPECT_EQ(back.Cell(1, 1), "42");
}

TEST_F(DataEntriesTest, SaveOfferAfterTheSpreadsheet) {
  // A dimension of 1 is refused with a message, even though the sheet reports a change.
  window_.grid = TDataMatrix(1, 5);
  SaveOfferAfterSheet(true, state_, dialogs_, window_);
  EXPECT_EQ(script_.boxes().back().text, "NoRows or NoColumns < 2");

  window_.grid = Small();
  window_.grid.SetCell(1, 1, "12345.678");
  state_.CurrentFileName = Path("x.dat");
  // Without a change no save is offered.
  SaveOfferAfterSheet(false, state_, dialogs_, window_);
  EXPECT_TRUE(script_.dialogs().empty());

  script_.FileNext(Path("sheet.dat"));
  SaveOfferAfterSheet(true, state_, dialogs_, window_);
  // After a change, numbers are cut to four significant digits: 12345.678 becomes 1.235E+04.
  EXPECT_EQ(window_.grid.Cell(1, 1), "1.235E+04");
  EXPECT_TRUE(std::filesystem::exists(Path("sheet.dat")));
}

}  // namespace
}  // namespace zx
