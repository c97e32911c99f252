/*
 * Drives the matrix builder without its window: the tests call its handlers in the order a user
 * would, with file choices queued in scripted messages and a clipboard held in memory. A table of
 * cases runs through one builder, each case writing its input files first and then comparing the
 * target, both lists and the boxes shown. Further tests follow a save into the file and on to the
 * exchange record, and check when Save is offered, what a failed save leaves and which reader a
 * file gets. The rebuilding of a reconstruction target and the window size are tested as plain
 * functions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dataedit/MatrixBuilder.h"
#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "datafiles/TextHelpers.h"
#include "platform/Clipboard.h"
#include "platform/Errors.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

using test::MatrixOf;
using Rows = std::vector<std::vector<std::string>>;

// Turns the matrix into rows of cells, so that it compares directly with the literals below; Cell
// takes the column first, the result is indexed by row first.
Rows Cells(const TDataMatrix& m) {
  // The rows are made before the cells are read, so a matrix with rows but no columns gives empty
  // rows and not an empty result.
  Rows out(static_cast<std::size_t>(m.RowCount()));
  for (int r = 0; r < m.RowCount(); ++r)
    for (int c = 0; c < m.ColCount(); ++c) out[static_cast<std::size_t>(r)].push_back(m.Cell(c, r));
  return out;
}

TEST(ReconstructTarget, Cases) {
  struct Case {
    const char* what;
    Rows target;  // the last row is the tag row
    Rows result;
  };
  // In the first case two C columns over three rows stack into 2 * 3 = 6 data rows, and the D
  // column pH repeats its 2, 3, 4 beside each block. A row name joins the column's name and the
  // old row name, each cut to 9 characters: Absorbance1 and Solution001 give Absorbanc_Solution0.
  // Without a C column just the header row is left, with a blank where NewCol would stand.
  const Case cases[] = {
      {"pH (D), A1 (C), A2 (C) over three rows",
       {{"", "pH", "A1", "A2"}, {"s1", "2", "0.1", "0.4"}, {"s2", "3", "0.2", "0.5"},
        {"s3", "4", "0.3", "0.6"}, {"", "D", "C", "C"}},
       {{"", "NewCol", "pH"}, {"A1_s1", "0.1", "2"}, {"A1_s2", "0.2", "3"}, {"A1_s3", "0.3", "4"},
        {"A2_s1", "0.4", "2"}, {"A2_s2", "0.5", "3"}, {"A2_s3", "0.6", "4"}}},
      {"names longer than 9 characters are cut on both sides",
       {{"", "Absorbance1", "Temperature"}, {"Solution001", "0.5", "25"}, {"", "C", "D"}},
       {{"", "NewCol", "Temperature"}, {"Absorbanc_Solution0", "0.5", "25"}}},
      {"duplicated columns only leave no data rows",
       {{"", "pH", "T"}, {"s1", "2", "25"}, {"s2", "3", "30"}, {"", "D", "D"}},
       {{"", "", "pH", "T"}}},
      {"untagged columns are left out",
       {{"", "x", "A"}, {"s1", "9", "1"}, {"", "", "C"}}, {{"", "NewCol"}, {"A_s1", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDataMatrix m = MatrixOf(c.target);
    ReconstructTarget(m);
    EXPECT_EQ(Cells(m), c.result);
  }
}

TEST(BuilderClientSize, ScreenWidths) {
  EXPECT_EQ(BuilderClientSize(800).height, 550);
  EXPECT_EQ(BuilderClientSize(800).width, 800);
  EXPECT_EQ(BuilderClientSize(1024).height, 717);
  // A room of 740 is more than the 717 that width 1024 asks for, so the second argument changes
  // nothing here.
  EXPECT_EQ(BuilderClientSize(1024, 740).height, 717);
  // A wide, low screen: the height is what the screen leaves, the width stays.
  EXPECT_EQ(BuilderClientSize(1600, 970).height, 970);
  EXPECT_EQ(BuilderClientSize(1600, 970).width, 1600);
}

// Holds what the steps share: the clipboard, the scripted messages, a folder of the test's own and
// the builder under test.
class BuilderTest : public ::testing::Test {
 public:  // the steps of a case call the helpers
  void SetUp() override {
    SetClipboard(&clip_);
    // The folder carries the test's name, which keeps the files of different tests apart. The
    // closing slash matters, because paths are made by plain appending.
    root_ = std::string(ZX_TEST_TMP) + "/builder_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    // Leftovers of an earlier run go first, so that a test meets just the files it has written
    // itself.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ + "Data");
    // The builder is a member and was constructed before root_ had a value, so its root is set
    // here, ahead of the activation.
    builder_.DataRoot = root_;
    builder_.FormActivate();
  }
  // SetClipboard was given the address of clip_, so it has to be taken back before the fixture and
  // its clipboard are destroyed.
  void TearDown() override { SetClipboard(nullptr); }

  // A ';' file of the rows: names come back as written.
  std::string Csv(const std::string& name, const Rows& rows) {
    const std::string path = root_ + "Data/" + name;
    // ASSERT_TRUE returns without a value and cannot stand in a function returning a string; with
    // EXPECT_TRUE a failed write is reported and the steps go on.
    EXPECT_TRUE(WriteCsvDataFile(path, MatrixOf(rows)));
    return path;
  }
  // A data file of the rows: values stay as written, names come back padded to 20.
  std::string Dat(const std::string& name, const Rows& rows) {
    const std::string path = root_ + "Data/" + name;
    EXPECT_TRUE(WriteDataFile(path, MatrixOf(rows)));
    return path;
  }
  // The file name is queued before the call, because the handler asks for it while it runs. Load
  // and Save work the same way.
  void Input(const std::string& path) {
    messages_.FileNext(path);
    builder_.Input();
  }
  void Load(const std::string& path) {
    messages_.FileNext(path);
    builder_.Load();
  }
  void Save(const std::string& path) {
    messages_.FileNext(path);
    builder_.Save();
  }
  // A record can lie in the clipboard or in the overflow file, so both must be empty before a test
  // may say that none was left.
  bool RecordLeft() {
    return !clip_.Text().empty() || std::filesystem::exists(OverflowFilePath(root_));
  }

  MemoryClipboard clip_;
  ScriptedMessages messages_;
  std::string root_;
  TMatrixBuilder builder_{"", ""};
};

// Input takes the row names from this matrix in the column and reconstruction cases; its column n
// and the zeros do not show up in the expected targets.
const Rows kNames = {{"Zuba", "n"}, {"s1", "0"}, {"s2", "0"}, {"s3", "0"}};
// Has the same three rows as kNames, which lets it load as a source without the row count check
// refusing it.
const Rows kSource = {{"Zuba", "pH", "A1", "A2"},
                      {"s1", "2", "0.1", "0.4"},
                      {"s2", "3", "0.2", "0.5"},
                      {"s3", "4", "0.3", "0.6"}};

// The builder's edge cases as one table: the steps on the builder, then the target, the two
// lists and the boxes shown.
TEST_F(BuilderTest, Cases) {
  using Steps = std::function<void(BuilderTest&, TMatrixBuilder&)>;
  // The expected lists are in display order and boxes holds the message texts in the order shown,
  // so a missing or extra box fails the case as well.
  struct Case {
    const char* what;
    BuildMode mode;
    Steps steps;
    Rows target;
    std::vector<std::string> sourceList, targetList, boxes;
  };
  const Case cases[] = {
      {"columns moved back return to the end of the source list", BuildMode::Columns,
       [](BuilderTest& t, TMatrixBuilder& b) {
         t.Input(t.Csv("names.csv", kNames));
         t.Load(t.Csv("src.csv", kSource));
         // The first click takes pH and the list closes up to A1, A2, so the second click on item
         // 0 takes A1. Moving pH back then puts it behind A2.
         b.ListBox1Click(0);
         b.ListBox1Click(0);
         b.ListBox2Click(0);
       },
       {{"", "A1"}, {"s1", "0.1"}, {"s2", "0.2"}, {"s3", "0.3"}},
       {"A2", "pH"}, {"A1"}, {}},
      {"a double click moves every column", BuildMode::Columns,
       [](BuilderTest& t, TMatrixBuilder& b) {
         t.Input(t.Csv("names.csv", kNames));
         t.Load(t.Csv("src.csv", kSource));
         b.ListBox1Click(1);
         // A1 has gone over by the click before, so the double click adds the remaining pH and A2
         // behind it in source order.
         b.ListBox1DblClick();
       },
       {{"", "A1", "pH", "A2"}, {"s1", "0.1", "2", "0.4"}, {"s2", "0.2", "3", "0.5"},
        {"s3", "0.3", "4", "0.6"}},
       {}, {"A1", "pH", "A2"}, {}},
      {"a source with other rows is refused", BuildMode::Columns,
       [](BuilderTest& t, TMatrixBuilder&) {
         t.Input(t.Csv("names.csv", kNames));
         // One data row against the three names of Input: the target keeps its bare names and the
         // source list stays empty.
         t.Load(t.Csv("short.csv", {{"Zuba", "x"}, {"s1", "1"}}));
       },
       {{""}, {"s1"}, {"s2"}, {"s3"}}, {}, {}, {kRowsDiffer}},
      {"rows from two sources of one width", BuildMode::Rows,
       [](BuilderTest& t, TMatrixBuilder& b) {
         t.Input(t.Csv("names.csv", {{"Zuba", "a", "b"}, {"x", "0", "0"}}));
         t.Load(t.Csv("one.csv", {{"Zuba", "a", "b"}, {"r1", "1", "2"}, {"r2", "3", "4"}}));
         // Item 1 is r2. The next Load replaces the source list, so r1, which was not moved, is
         // gone from it.
         b.ListBox1Click(1);
         t.Load(t.Csv("two.csv", {{"Zuba", "a", "b"}, {"q1", "5", "6"}}));
         b.ListBox1Click(0);
         // Three data columns against the two of Input: the box is shown and the rows gathered so
         // far stay in the target.
         t.Load(t.Csv("wide.csv", {{"Zuba", "a", "b", "c"}, {"w", "1", "2", "3"}}));
       },
       {{"", "a", "b"}, {"r2", "3", "4"}, {"q1", "5", "6"}}, {}, {"r2", "q1"},
       {kColumnsDiffer}},
      {"levels 1, 2, 3 with a blank cell", BuildMode::Reconstruction,
       [](BuilderTest& t, TMatrixBuilder& b) {
         // The switch is set ahead of Input and Load because it matters to them too: with levels
         // the target gives up its tag row at the first Load.
         b.Switch = ReconstructionSwitch::ExpandLevel;
         t.Input(t.Csv("names.csv", {{"Zuba", "n"}, {"s1", "0"}, {"s2", "0"}, {"s3", "0"}, {"s4", "0"}}));
         // Level 2 becomes 0, 1, 0 across E1 to E3, while the blank cell of s3 stays blank in all
         // three columns and does not turn into zeros.
         t.Load(t.Csv("lv.csv", {{"Zuba", "L", "y"}, {"s1", "2"}, {"s2", "1"}, {"s3", ""}, {"s4", "3"}}));
         b.ListBox1Click(0);
       },
       {{"", "E1 L", "E2 L", "E3 L"}, {"s1", "0", "1", "0"}, {"s2", "1", "0", "0"},
        {"s3", "", "", ""}, {"s4", "0", "0", "1"}},
       {"y"}, {"E1 L", "E2 L", "E3 L"}, {}},
      {"levels from 3 give a column per level from the smallest", BuildMode::Reconstruction,
       [](BuilderTest& t, TMatrixBuilder& b) {
         b.Switch = ReconstructionSwitch::ExpandLevel;
         t.Input(t.Csv("names.csv", kNames));
         // The levels run from 3 to 5, giving three columns. Level 4 occurs in no row and still
         // gets its column of zeros.
         t.Load(t.Csv("lv.csv", {{"Zuba", "L"}, {"s1", "5"}, {"s2", "3"}, {"s3", "5"}}));
         b.ListBox1Click(0);
       },
       {{"", "E3 L", "E4 L", "E5 L"}, {"s1", "0", "0", "1"}, {"s2", "1", "0", "0"},
        {"s3", "0", "0", "1"}},
       {}, {"E3 L", "E4 L", "E5 L"}, {}},
      {"levels 2.0 and 1e1 are refused, the column leaves the source", BuildMode::Reconstruction,
       [](BuilderTest& t, TMatrixBuilder& b) {
         b.Switch = ReconstructionSwitch::ExpandLevel;
         t.Input(t.Csv("names.csv", kNames));
         // A data file keeps 2.0 and 1e1 as written, so the level check sees these spellings. Each
         // of the two bad cells gives its own box, and the valid 1 does not save the column.
         t.Load(t.Dat("lv.dat", {{"Zuba", "L", "y"}, {"s1", "2.0"}, {"s2", "1e1"}, {"s3", "1"}}));
         b.ListBox1Click(0);
       },
       {{""}, {"s1"}, {"s2"}, {"s3"}}, {PadRight20("y")}, {}, {kLevelNotInteger, kLevelNotInteger}},
      {"levels too far apart for one matrix are refused", BuildMode::Reconstruction,
       [](BuilderTest& t, TMatrixBuilder& b) {
         b.Switch = ReconstructionSwitch::ExpandLevel;
         t.Input(t.Csv("names.csv", kNames));
         // Two distinct levels are enough to ask for two million columns, since the count follows
         // the range and not the number of different values.
         t.Load(t.Dat("lv.dat", {{"Zuba", "L"}, {"s1", "1"}, {"s2", "2000000"}, {"s3", "1"}}));
         b.ListBox1Click(0);
       },
       {{""}, {"s1"}, {"s2"}, {"s3"}}, {}, {}, {"Levels from 1 to 2000000 give too many columns"}},
      {"with levels the first Load drops the tag row, a second is refused",
       BuildMode::Reconstruction,
       [](BuilderTest& t, TMatrixBuilder& b) {
         b.Switch = ReconstructionSwitch::ExpandLevel;
         t.Input(t.Csv("names.csv", kNames));
         t.Load(t.Csv("src.csv", kSource));
         // The refused second Load also clears the source list that the first one had filled.
         t.Load(t.Csv("src.csv", kSource));
       },
       {{""}, {"s1"}, {"s2"}, {"s3"}}, {}, {}, {kRowsDiffer}},
      {"duplicated and copied columns are tagged", BuildMode::Reconstruction,
       [](BuilderTest& t, TMatrixBuilder& b) {
         t.Input(t.Csv("names.csv", kNames));
         t.Load(t.Csv("src.csv", kSource));
         b.ListBox1Click(0);
         b.Switch = ReconstructionSwitch::Copy;
         b.ListBox1Click(0);
         b.ListBox1Click(0);
         // Item 1 is the copied A1; it goes back to the source under its plain name, without the
         // Copy prefix, and its tag leaves the target with it.
         b.ListBox2Click(1);
       },
       {{"", "pH", "A2"}, {"s1", "2", "0.4"}, {"s2", "3", "0.5"}, {"s3", "4", "0.6"},
        {"", "D", "C"}},
       {"A1"}, {"Dupl pH", "Copy A2"}, {}},
  };
  // The same builder serves all the cases, so the messages, the state, the mode and the switch are
  // set back before each one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.clear();
    builder_.FormActivate();
    builder_.SetMode(c.mode);
    builder_.Switch = ReconstructionSwitch::Duplicate;
    c.steps(*this, builder_);
    EXPECT_EQ(Cells(builder_.Target), c.target);
    EXPECT_EQ(builder_.SourceList, c.sourceList);
    EXPECT_EQ(builder_.TargetList, c.targetList);
    EXPECT_EQ(messages_.texts(), c.boxes);
  }
}

// Columns of two files and a reconstruction saved, read back cell for cell; the next item after
// a save starts a new target from the names of Input, and the close hands back the last save.
TEST_F(BuilderTest, SaveReadBackAndHandBack) {
  Input(Csv("names.csv", kNames));
  Load(Csv("a.csv", {{"Zuba", "x"}, {"s1", "1"}, {"s2", "2"}, {"s3", "3"}}));
  builder_.ListBox1Click(0);
  Load(Csv("b.csv", {{"Zuba", "y", "z"}, {"s1", "4", "7"}, {"s2", "5", "8"}, {"s3", "6", "9"}}));
  // Item 1 of the second file is z; y stays in the source list and is used after the save.
  builder_.ListBox1Click(1);
  const std::string first = root_ + "Data/built.dat";
  Save(first);
  EXPECT_EQ(builder_.MatrixBuilt, 1);
  EXPECT_EQ(builder_.Caption, "Building of Matrixs, File: " + first);
  EXPECT_TRUE(builder_.TargetList.empty());
  EXPECT_FALSE(builder_.SaveEnabled);
  TDataMatrix back, lines;
  int cols = 0, rows = 0;
  ASSERT_TRUE(ReadDataFile(first, cols, rows, back, lines));
  const Rows want = {{"Zuba", "x", "z"}, {"s1", "1", "7"}, {"s2", "2", "8"}, {"s3", "3", "9"}};
  ASSERT_EQ(back.ColCount(), 3);
  ASSERT_EQ(back.RowCount(), 4);
  // The condition holds when exactly one index is 0, which means a row or column name; those come
  // back padded to 20. The corner and the values are compared as written.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(back.Cell(c, r), (c == 0) != (r == 0) ? PadRight20(want[r][c]) : want[r][c]);
  // Another item after the save: a new target from the names of Input.
  builder_.ListBox1Click(0);
  EXPECT_EQ(Cells(builder_.Target), (Rows{{"", "y"}, {"s1", "4"}, {"s2", "5"}, {"s3", "6"}}));
  EXPECT_EQ(builder_.TargetList, std::vector<std::string>{"y"});
  EXPECT_TRUE(builder_.SaveEnabled);
  // The close hands back the matrix saved, under its name.
  clip_.Clear();
  EXPECT_TRUE(builder_.HandBack());
  TDataMatrix record;
  // The record is the saved matrix and not the target begun after it: column 2 exists just in the
  // saved one, and its row s3 holds the 9 of z.
  EXPECT_EQ(ReadExchange(root_, record), first);
  EXPECT_EQ(StripBlanks(record.Cell(2, 3)), "9");
  EXPECT_EQ(record.ColCount(), 3);

  // A reconstruction saved as the long matrix.
  builder_.SetMode(BuildMode::Reconstruction);
  Input(Csv("names.csv", kNames));
  Load(Csv("src.csv", kSource));
  builder_.ListBox1Click(0);
  builder_.Switch = ReconstructionSwitch::Copy;
  builder_.ListBox1DblClick();  // nothing more in reconstruction
  builder_.ListBox1Click(0);
  builder_.ListBox1Click(0);
  const std::string longFile = root_ + "Data/long.dat";
  Save(longFile);
  ASSERT_TRUE(ReadDataFile(longFile, cols, rows, back, lines));
  // Three columns are the row names, NewCol and pH; seven rows are the header and 2 * 3 data rows.
  // Row 4 is therefore the first of the A2 block.
  EXPECT_EQ(cols, 3);
  EXPECT_EQ(rows, 7);
  EXPECT_EQ(back.Cell(0, 4), PadRight20("A2_s1"));
  EXPECT_EQ(back.Cell(1, 4), "0.4");
  EXPECT_EQ(back.Cell(2, 6), "4");
  EXPECT_EQ(back.Cell(1, 0), PadRight20("NewCol"));
}

// Save is offered only while the target holds an item: an empty target saved would be handed
// back to the main program as its matrix.
TEST_F(BuilderTest, SaveOnlyWithItemsInTheTarget) {
  Input(Csv("names.csv", kNames));
  Load(Csv("src.csv", kSource));
  builder_.ListBox1Click(0);
  EXPECT_TRUE(builder_.SaveEnabled);
  // Moves the one item back, which must also withdraw the offer to save.
  builder_.ListBox2Click(0);
  EXPECT_EQ(builder_.TargetItemCount, 0);
  EXPECT_FALSE(builder_.SaveEnabled);
}

TEST_F(BuilderTest, FailedSaveLeavesNoRecordAndClosingWithoutSaveWritesNone) {
  Input(Csv("names.csv", kNames));
  Load(Csv("src.csv", kSource));
  builder_.ListBox1Click(0);
  clip_.Clear();
  // The folder does not exist, so the write fails and the error passes through Save to the caller.
  EXPECT_THROW(Save(root_ + "missing/folder/x.dat"), IoError);
  EXPECT_EQ(builder_.MatrixBuilt, 0);
  EXPECT_TRUE(builder_.SavePath.empty());
  EXPECT_FALSE(RecordLeft());
  // With no matrix built there is nothing to hand back; the record is checked again because this
  // call could have written one.
  EXPECT_FALSE(builder_.HandBack());
  EXPECT_FALSE(RecordLeft());
}

// The CSV reader is chosen by the file's name: a data file in a folder named like a CSV file
// is read as a data file.
TEST_F(BuilderTest, ReaderByTheFilesOwnName) {
  std::filesystem::create_directories(root_ + "Data/old.csv");
  const std::string path = root_ + "Data/old.csv/m.dat";
  ASSERT_TRUE(WriteDataFile(path, MatrixOf(kSource)));
  Input(path);
  EXPECT_TRUE(builder_.LoadEnabled);
  EXPECT_EQ(builder_.InputName, "m.dat");
  EXPECT_EQ(builder_.Target.RowCount(), 4);
  // The padded name shows which reader ran, since a CSV file gives its names back unpadded.
  EXPECT_EQ(builder_.Target.Cell(0, 2), PadRight20("s2"));
  // A file that cannot be read ends Input with the error; Load stays disabled.
  EXPECT_THROW(Input(root_ + "Data/none.dat"), IoError);
  // The earlier Input had succeeded, so the failed one has to take back both the enabled Load and
  // the name shown.
  EXPECT_FALSE(builder_.LoadEnabled);
  EXPECT_TRUE(builder_.InputName.empty());
}

}  // namespace
}  // namespace zx
