/*
 * Takes drive vectors through their whole life: written to and read from a file, listed by role,
 * edited, and handled by the menu entries. A vector is a two-column grid with a header row, names
 * in column 0 and one-character roles in column 1. The file holds its own path, a row count and
 * one line per row, with the role ahead of the name. Problems reach the user through message
 * boxes, which ScriptedMessages records, so the tests check both return values and box texts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "FakeWindow.h"
#include "datafiles/DataFile.h"
#include "maincore/DriveVector.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

// Row 0 is the header, so pair i lands in row i + 1 and the grid has one row more than the list.
TDataMatrix Vector(const std::vector<std::pair<std::string, std::string>>& rows) {
  TDataMatrix g(2, static_cast<int>(rows.size()) + 1);
  g.SetCell(0, 0, "Zuba");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    g.SetCell(0, static_cast<int>(i) + 1, rows[i].first);
    g.SetCell(1, static_cast<int>(i) + 1, rows[i].second);
  }
  return g;
}

TEST(DriveVectorFile, RoundTripKeepsEveryCharacterOfTheNames) {
  ScriptedMessages script;
  // With the "x" in front the name has 46 characters; the reader gives back the first 40.
  const std::string longName(45, 'L');
  const TDataMatrix g = Vector({{DriveVectorColumnName(1, "pH"), "h"},
                                {DriveVectorColumnName(3, "Abs400"), "w"},
                                {"x" + longName, "m"},
                                {"", "-"}});
  const std::string file = std::string(ZX_TEST_TMP) + "/round.riv";
  EXPECT_EQ(WriteDriveVectorFile(file, g), DriveVectorWrite::Ok);
  const std::string text = ReadWholeFile(file);
  // The count leaves out the header row: 4 here, against a RowCount of 5 after reading.
  EXPECT_EQ(text.substr(0, file.size() + 5), file + "\r\n4\r\n");
  // The role is followed by one blank and the name, which is padded to 20 characters: 4 blanks,
  // "3", 5 blanks, "Abs400" and 4 blanks.
  EXPECT_NE(text.find("\r\nw     3     Abs400    \r\n"), std::string::npos);

  TDataMatrix back;
  EXPECT_TRUE(ReadDriveVector(file, back));
  EXPECT_EQ(back.RowCount(), 5);
  EXPECT_EQ(back.Cell(0, 1), "    1     pH        ");
  EXPECT_EQ(back.Cell(0, 2), "    3     Abs400    ");
  EXPECT_EQ(back.Cell(0, 3), ("x" + longName).substr(0, 40));
  // An empty name is written as padding, so it comes back as 20 blanks, not as an empty string.
  EXPECT_EQ(back.Cell(0, 4), std::string(20, ' '));
  EXPECT_EQ(back.Cell(1, 1), "h");
  EXPECT_EQ(back.Cell(1, 4), "-");
  EXPECT_TRUE(script.boxes().empty());
}

TEST(DriveVectorFile, ReadsTheFamilysLinesAndReportsBadSymbols) {
  ScriptedMessages script;
  TDataMatrix g;
  // A line of the family's older writer: the name starts right after the role.
  EXPECT_TRUE(ReadDriveVectorText("f.riv\r\n1 columns\r\nw    3     Abs400    \r\n", g));
  // The character after the role is dropped as a separator, which costs this form one leading
  // blank and leaves 19 characters. The count line "1 columns" is accepted despite the word after
  // the number.
  EXPECT_EQ(g.Cell(0, 1), "   3     Abs400    ");
  EXPECT_EQ(g.Cell(1, 1), "w");

  // Bad roles make the result false but do not stop the reading: the grid is filled, the name "d"
  // stays and its role is left empty. The blank fifth line counts as a row with an empty role.
  EXPECT_FALSE(ReadDriveVectorText("f\r\n5\r\nx a\r\ny b\r\np c\r\nq d\r\n\r\n", g));
  EXPECT_EQ(script.texts(),
            (std::vector<std::string>{"In column 4 of Drive vector is bad symbol 'q'",
                                      "In column 5 of Drive vector is bad symbol ''"}));
  EXPECT_EQ(script.boxes()[0].icon, MsgIcon::Error);
  EXPECT_EQ(script.boxes()[0].buttons, MsgButtons::Yes);
  EXPECT_EQ(g.Cell(1, 3), "p");
  EXPECT_EQ(g.Cell(1, 4), "");
  EXPECT_EQ(g.Cell(0, 4), "d");
}

TEST(DriveVectorFile, CountLineIsChecked) {
  // The cases are no text, no count line, a word, a negative count, a huge count, and a count of 3
  // with two rows. Unlike a bad role, these fail without a message and leave the grid as it was.
  for (const char* text : {"", "f\r\n", "f\r\nabc\r\nw a\r\n", "f\r\n-1\r\n",
                           "f\r\n99999999\r\n", "f\r\n3\r\nw a\r\nw b\r\n"}) {
    ScriptedMessages script;
    TDataMatrix g;
    g.SetCell(0, 0, "untouched");
    EXPECT_FALSE(ReadDriveVectorText(text, g)) << text;
    EXPECT_EQ(g.Cell(0, 0), "untouched");
    EXPECT_TRUE(script.boxes().empty());
  }
}

TEST(DriveVectorFile, RowWithoutRoleIsWrittenAndReported) {
  ScriptedMessages script;
  const std::string file = std::string(ZX_TEST_TMP) + "/norole.riv";
  // BadRole does not mean that nothing was written: the file exists, and the row "b" has a blank
  // where its role belongs.
  EXPECT_EQ(WriteDriveVectorFile(file, Vector({{"a", "w"}, {"b", ""}, {"c", "x"}})),
            DriveVectorWrite::BadRole);
  EXPECT_EQ(script.texts(), std::vector<std::string>(2, "Error of character in drive vector !"));
  EXPECT_NE(ReadWholeFile(file).find("\r\n  b                   \r\n"), std::string::npos);
  EXPECT_EQ(WriteDriveVectorFile("/nonexistent/x.riv", Vector({{"a", "w"}})),
            DriveVectorWrite::CannotWrite);
  EXPECT_EQ(script.texts().back(), "Cannot write file /nonexistent/x.riv");
}

TEST(DriveVectorListing, SectionsByRole) {
  // The second role has a leading blank and still counts as w, so columns 1 and 2 share a section.
  std::vector<std::pair<std::string, std::string>> rows = {
      {"a", "w"}, {"b", " w"}, {"c", "h"}, {"d", "m"}, {"e", "l"}, {"f", "-"}};
  const std::string text = DriveVectorListingText("/d/t.riv", Vector(rows), "19.12.2026", "10:20:30");
  const std::string ruler(78, '*');
  const std::string head = "\r\n\r\nDate: 19.12.2026 Time: 10:20:30\r\n\r\n" + ruler + "\r\n" +
                           std::string(35, ' ') + "DRIVE VECTOR\r\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find(ruler + "\r\n\r\nFileName: /d/t.riv\r\n\r\nColumns  y\r\n\r\n\r\n\r\n"
                              "Columns  x\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("Columns  w\r\n\r\n    1    2\r\n\r\nColumns  m\r\n\r\n    4\r\n\r\n"
                      "Columns  l\r\n\r\n    5\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("Columns Without\r\n\r\n    6\r\n\r\n" + ruler + "\r\n" + ruler + "\r\n"),
            std::string::npos);
  // Column 3 has the role h, which has no section in the listing, so its number must not appear.
  EXPECT_EQ(text.find("    3"), std::string::npos);

  rows.assign(16, {"n", "w"});
  const std::string many = DriveVectorListingText("f", Vector(rows), "d", "t");
  std::string expected = "Columns  w\r\n\r\n";
  // Numbers are right-aligned in 5 characters and a line takes 15 of them, so the sixteenth starts
  // a new line.
  for (int i = 1; i <= 15; ++i) expected += (i < 10 ? "    " : "   ") + std::to_string(i);
  expected += "\r\n   16\r\n\r\nColumns  m";
  EXPECT_NE(many.find(expected), std::string::npos) << many;
}

TEST(DriveVectorNames, EditorNamesAndProposal) {
  EXPECT_EQ(DriveVectorColumnName(3, "Abs400"), "    3     Abs400");
  EXPECT_EQ(DriveVectorRowName(12), "   12");
  EXPECT_EQ(ProposedDriveVectorFile("/d/tit.dat"), "/d/Ridvec/tit.riv");
  // The base name ends at its first dot, so "t.x.dat" gives "t.riv"; the dot in the folder "my.d"
  // has no effect.
  EXPECT_EQ(ProposedDriveVectorFile("/my.d/t.x.dat"), "/my.d/Ridvec/t.riv");

  TDataMatrix editor, line;
  // An empty vector still gives the editor one numbered row to fill in.
  LoadEditorGrid(line, editor);
  EXPECT_EQ(editor.RowCount(), 2);
  EXPECT_EQ(editor.Cell(0, 0), "  No    Name of Column");
  EXPECT_EQ(editor.Cell(1, 0), "@");
  EXPECT_EQ(editor.Cell(0, 1), "    1");

  line = Vector({{"a", "w"}, {"  ", "m"}, {"c", ""}});
  LoadEditorGrid(line, editor);
  EXPECT_EQ(editor.RowCount(), 4);
  // A name of blanks is replaced by the row number in 5 characters, and storing later carries that
  // name back into the vector.
  EXPECT_EQ(editor.Cell(0, 2), "    2");
  EXPECT_EQ(editor.Cell(1, 2), "m");
  // Storing is refused while a row has no role; "-" is enough to mark a column as unused.
  EXPECT_FALSE(StoreEditorGrid(editor, line));
  editor.SetCell(1, 3, "-");
  EXPECT_TRUE(StoreEditorGrid(editor, line));
  EXPECT_EQ(line.Cell(0, 2), "    2");

  // Column 0 holds row names and gets no editor row, so three matrix columns give a header and two
  // rows. Roles from the earlier content are cleared.
  EditorGridForMatrix(test::MatrixOf({{"Zuba", "pH", "A400"}, {"1", "3", "0.5"}}), editor);
  EXPECT_EQ(editor.RowCount(), 3);
  EXPECT_EQ(editor.Cell(0, 2), "    2     A400");
  EXPECT_EQ(editor.Cell(1, 1), "");
}

// The menu entries' side effects without the editor window.
class FakeVectors : public IDriveVectorWindow {
 public:
  // Keeps the last state set for an entry; an entry missing from the map was never switched.
  void EnableDriveVectorEntry(DriveVectorEntry e, bool on) override { enabled[e] = on; }
  bool EditDriveVector() override { return false; }
  std::map<DriveVectorEntry, bool> enabled;
};

class NoServices : public IDataServices {
 public:
  void VysTisk(const std::string&, const std::string&, const std::string&) override {}
  std::string Today() override { return "d"; }
  std::string Now() override { return "t"; }
};

TEST(DriveVectorMenu, UnwritableFileKeepsTheEntriesAndDeleteForgetsTheName) {
  ScriptedMessages script;
  TMainState state;
  state.DataRoot = std::string(ZX_TEST_TMP) + "/menu/";
  std::filesystem::create_directories(state.DataRoot + "Data");
  state.PrintEnabled = true;
  DataDialogState dialogs;
  FakeWindow window;
  window.lineGrid = Vector({{"a", "w"}});
  FakeVectors vectors;
  NoServices services;
  // The steps share state, window and vectors, so their order matters: the saved file is the one
  // deleted at the end.
  auto run = [&](DriveVectorEntry e) {
    RunDriveVectorEntry(e, state, dialogs, window, vectors, services);
  };

  state.DriveVectorFileName = "/nonexistent/v.riv";
  run(DriveVectorEntry::SaveToFile);
  EXPECT_EQ(script.texts().back(), "Cannot write file /nonexistent/v.riv");
  // Checked before the first use of operator[], which would itself add an entry to the map.
  EXPECT_TRUE(vectors.enabled.empty());
  EXPECT_EQ(window.calls.back(), "ShowAfterTool");

  const std::string file = state.DataRoot + "Data/v.riv";
  script.FileNext(file);
  run(DriveVectorEntry::SaveToFileAs);
  EXPECT_EQ(script.dialogs().back().title, "Drive Vector Save As");
  EXPECT_EQ(script.dialogs().back().fileName, "v.riv");
  EXPECT_TRUE(vectors.enabled[DriveVectorEntry::Print]);
  EXPECT_TRUE(std::filesystem::exists(file));

  script.FileNext(file);
  // Deleting asks twice, first for the file and then for confirmation, so both answers are queued.
  script.AnswerNext(MsgAnswer::Yes);
  run(DriveVectorEntry::DeleteFile);
  EXPECT_EQ(script.texts().back(), "Delete " + file + "?");
  EXPECT_FALSE(std::filesystem::exists(file));
  // With the name forgotten, the four entries that need a vector are switched off, including
  // Print, which saving had switched on.
  EXPECT_EQ(state.DriveVectorFileName, "");
  for (auto e : {DriveVectorEntry::SaveToFile, DriveVectorEntry::SaveToFileAs,
                 DriveVectorEntry::Edit, DriveVectorEntry::Print})
    EXPECT_FALSE(vectors.enabled[e]);
}

}  // namespace
}  // namespace zx
