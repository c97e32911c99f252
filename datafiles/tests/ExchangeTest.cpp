/*
 * Checks the record by which a grid and its file name are handed over, either as fixed-width
 * clipboard text or, for big grids, as an overflow file under the data root. WriteExchange picks
 * the form and ReadExchange returns the name, fills the grid and consumes the record; an empty
 * name means there was none. The tests also cover damaged records, the return of the user's own
 * clipboard content, and the caption and menu state that RefreshAfterTool derives. They run on an
 * in-memory clipboard and a separate folder per test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "datafiles/TextHelpers.h"
#include "platform/Clipboard.h"
#include "platform/Errors.h"
#include "platform/ScriptedMessages.h"

namespace zx {
namespace {

class ExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clipboard is handed over as a pointer to a member of this fixture, so TearDown must
    // unset it before the fixture is destroyed.
    SetClipboard(&clipboard_);
    // ctest runs the cases in parallel: each has a data root of its own.
    root_ = std::string(ZX_TEST_TMP) + "/" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::create_directories(root_ + "Data");
    // The folder outlives a run. An overflow file left in it would win over the clipboard and
    // spoil the next run of the same test.
    std::filesystem::remove(OverflowFilePath(root_));
  }
  void TearDown() override { SetClipboard(nullptr); }

  // Builds a grid whose texts tell their place: names in row 0 and column 0, and row * 1000 +
  // column elsewhere, so column 5 of row 12 holds 12005. The corner text "Zuba" is what
  // RefreshAfterTool needs to see the grid as data.
  static TDataMatrix Matrix(int cols, int rows) {
    TDataMatrix m(cols, rows);
    m.SetCell(0, 0, "Zuba");
    for (int c = 1; c < cols; ++c) m.SetCell(c, 0, "col" + std::to_string(c));
    for (int r = 1; r < rows; ++r) m.SetCell(0, r, "row" + std::to_string(r));
    for (int r = 1; r < rows; ++r)
      for (int c = 1; c < cols; ++c) m.SetCell(c, r, std::to_string(r * 1000 + c));
    return m;
  }

  MemoryClipboard clipboard_;
  ScriptedMessages script_;
  std::string root_;
};

TEST_F(ExchangeTest, ChoosesTheFormByTheThreshold) {
  // The cell count alone does not decide: 1 by 10000 goes to the file although 100 by 480, with
  // 48000 cells, still fits the clipboard.
  const struct { int cols, rows; bool file; } cases[] = {
      {6, 13, false}, {100, 490, true}, {100, 480, false}, {1, 10000, true}, {1, 9999, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExchangeUsesOverflowFile(c.cols, c.rows), c.file) << c.cols << "x" << c.rows;
}

TEST_F(ExchangeTest, ClipboardTextHasTheFixedLayout) {
  TDataMatrix m = Matrix(6, 13);
  const std::string t = ExchangeClipboardText("/data/a.dat", m);
  // 281 characters of head, 5 * 12 values of 10 make 600, 12 row names of 20 make 240 and 5 column
  // names of 20 make 100: 1221 in all.
  EXPECT_EQ(t.size(), 1221u);
  EXPECT_EQ(t.substr(0, 6), "#Zuba#");
  EXPECT_EQ(t.substr(6, 11), "/data/a.dat");
  // The name field is 255 wide and filled up with equals signs: 11 characters of name and 244 of
  // filling, so the counts start at 6 + 255 = 261.
  EXPECT_EQ(t.substr(17, 244), std::string(244, '='));
  EXPECT_EQ(t.substr(261, 20), "6         13        ");
  EXPECT_EQ(t.substr(281, 10), "1001      ");
  // The values come first, row by row, then the row names, then the column names. With 60 values
  // the row names begin 600 after the head, and the column names 240 after that.
  EXPECT_EQ(t.substr(281 + 600, 20), PadRight20("row1"));
  EXPECT_EQ(t.substr(281 + 600 + 240, 20), PadRight20("col1"));
}

TEST_F(ExchangeTest, RoundTripByClipboard) {
  TDataMatrix m = Matrix(6, 13);
  // Thirteen characters for a field of ten: the clipboard form brings back only "1.23456789".
  m.SetCell(1, 1, "1.23456789012");
  m.SetCell(2, 1, " 1 000");
  m.SetCell(0, 2, "A = B");
  // The equals sign fills the name field, so one inside the name is lost and "A=B" comes back as
  // "AB". Row names have no such filling and keep theirs.
  ASSERT_TRUE(WriteExchange(root_, "A=B", m));
  EXPECT_TRUE(clipboard_.HasText());
  EXPECT_FALSE(std::filesystem::exists(OverflowFilePath(root_)));

  TDataMatrix back;
  EXPECT_EQ(ReadExchange(root_, back), "AB");
  EXPECT_EQ(back.ColCount(), 6);
  EXPECT_EQ(back.RowCount(), 13);
  EXPECT_EQ(back.Cell(0, 0), "Zuba");
  EXPECT_EQ(back.Cell(1, 1), "1.23456789");
  EXPECT_EQ(back.Cell(2, 1), "1000");
  // Row and column names come back with the blanks that pad them to 20, while values lose their
  // blanks, even inner ones as in " 1 000".
  EXPECT_EQ(back.Cell(0, 2), PadRight20("A = B"));
  EXPECT_EQ(back.Cell(5, 12), "12005");
  EXPECT_EQ(back.Cell(5, 0), PadRight20("col5"));
  EXPECT_FALSE(clipboard_.HasText());
}

TEST_F(ExchangeTest, RoundTripByOverflowFile) {
  TDataMatrix m = Matrix(100, 490);
  m.SetCell(1, 1, "1.23456789012");
  ASSERT_TRUE(WriteExchange(root_, "big", m));
  EXPECT_FALSE(clipboard_.HasText());
  ASSERT_TRUE(std::filesystem::exists(OverflowFilePath(root_)));

  TDataMatrix back;
  EXPECT_EQ(ReadExchange(root_, back), "big");
  EXPECT_EQ(back.ColCount(), 100);
  EXPECT_EQ(back.RowCount(), 490);
  EXPECT_EQ(back.Cell(1, 1), "1.23456789012");  // whole, not cut
  EXPECT_EQ(back.Cell(0, 0), "Zuba");
  EXPECT_EQ(back.Cell(99, 489), "489099");
  // Names in the overflow file come back without padding, unlike those from the clipboard.
  EXPECT_EQ(back.Cell(0, 489), "row489");
  EXPECT_FALSE(std::filesystem::exists(OverflowFilePath(root_)));
}

TEST_F(ExchangeTest, OtherClipboardTextIsNoRecordAndStays) {
  clipboard_.SetText("some other text");
  TDataMatrix grid(2, 2);
  grid.SetCell(1, 1, "kept");
  EXPECT_EQ(ReadExchange(root_, grid), "");
  EXPECT_EQ(grid.Cell(1, 1), "kept");
  EXPECT_EQ(clipboard_.Text(), "some other text");
  EXPECT_FALSE(ExchangePending(root_));
}

// What the user had on the clipboard (a block from a spreadsheet, a picture, both or nothing)
// is there again once the record that replaced it is read or dropped, by either form, and an
// earlier record written over keeps it.
TEST_F(ExchangeTest, TheUsersClipboardComesBackAfterTheRecord) {
  const ClipboardPicture picture{2, 1, {1, 2, 3, 4, 5, 6}};
  const std::string block = "a\tb\r\n1,5\t2\r\n";
  enum class Content { Text, Picture, Both, Nothing };
  enum class End { Read, Discard, ReadAfterSecondWrite, OverflowRead };
  for (Content content : {Content::Text, Content::Picture, Content::Both, Content::Nothing})
    for (End end : {End::Read, End::Discard, End::ReadAfterSecondWrite, End::OverflowRead}) {
      // The tens give the content and the units the ending, so 12 in a failure message means
      // Picture with ReadAfterSecondWrite.
      SCOPED_TRACE(static_cast<int>(content) * 10 + static_cast<int>(end));
      switch (content) {
        case Content::Text: clipboard_.SetText(block); break;
        case Content::Picture: clipboard_.SetPicture(picture); break;
        case Content::Both: clipboard_.SetTextAndPicture(block, picture); break;
        case Content::Nothing: clipboard_.Clear(); break;
      }
      const bool big = end == End::OverflowRead;
      ASSERT_TRUE(WriteExchange(root_, "n", big ? Matrix(100, 500) : Matrix(3, 3)));
      EXPECT_TRUE(ExchangePending(root_));
      TDataMatrix grid;
      if (end == End::ReadAfterSecondWrite) {
        // At this point the clipboard holds the first record. The second write must not take that
        // for the user's content, or the read below would bring back a record instead.
        ASSERT_TRUE(WriteExchange(root_, "m", Matrix(4, 4)));
      }
      if (end == End::Discard) {
        DiscardExchange(root_);
      } else {
        EXPECT_EQ(ReadExchange(root_, grid), end == End::ReadAfterSecondWrite ? "m" : "n");
      }
      EXPECT_FALSE(ExchangePending(root_));
      const bool text = content == Content::Text || content == Content::Both;
      const bool pic = content == Content::Picture || content == Content::Both;
      EXPECT_EQ(clipboard_.HasText(), text);
      EXPECT_EQ(clipboard_.Text(), text ? block : std::string());
      EXPECT_EQ(clipboard_.Picture(), pic ? picture : ClipboardPicture{});
      // The file that keeps the replaced content must be gone after each ending, or a later record
      // could bring back old content.
      EXPECT_FALSE(std::filesystem::exists(root_ + "Data/" + kReplacedClipboardFileName));
    }

  // Copied since the record was written: the new content stays.
  clipboard_.SetText(block);
  ASSERT_TRUE(WriteExchange(root_, "n", Matrix(3, 3)));
  clipboard_.SetText("copied later");
  TDataMatrix grid;
  EXPECT_EQ(ReadExchange(root_, grid), "");
  EXPECT_EQ(clipboard_.Text(), "copied later");
}

TEST_F(ExchangeTest, ShortTextGivesEmptyCellsAndNoStaleOnes) {
  TDataMatrix grid;
  for (int c = 0; c < 4; ++c) grid.SetCell(c, 3, "stale");
  const std::string full = ExchangeClipboardText("n", Matrix(3, 4));
  // The 23 characters are "1001" and "1002" in their ten-wide fields and then "200", the start of
  // 2001. The cut value is taken as it stands, and cells past the end of the text are emptied, not
  // left stale.
  clipboard_.SetText(full.substr(0, 281 + 23));  // two values and a part of the third
  EXPECT_EQ(ReadExchange(root_, grid), "n");
  EXPECT_EQ(grid.Cell(1, 1), "1001");
  EXPECT_EQ(grid.Cell(2, 1), "1002");
  EXPECT_EQ(grid.Cell(1, 2), "200");  // what the text holds of it
  EXPECT_EQ(grid.Cell(2, 3), "");
  EXPECT_EQ(grid.Cell(0, 3), "");
}

TEST_F(ExchangeTest, BadCountsStopOrAreRefused) {
  TDataMatrix grid;
  std::string t = ExchangeClipboardText("n", Matrix(3, 3));
  // Overwrites the ten-wide column count. Text that is no number throws, and the record is gone
  // from the clipboard all the same.
  t.replace(261, 10, "x         ");
  clipboard_.SetText(t);
  EXPECT_THROW(ReadExchange(root_, grid), ConversionError);
  EXPECT_FALSE(clipboard_.HasText());

  t.replace(261, 10, "-5        ");
  clipboard_.SetText(t);
  EXPECT_EQ(ReadExchange(root_, grid), "");
  // Only the negative count has shown a message box; the conversion error before it reached the
  // caller as an exception without one.
  EXPECT_EQ(script_.boxes().size(), 1u);

  // A damaged overflow file is consumed all the same.
  ASSERT_TRUE(WriteWholeFile(OverflowFilePath(root_), "name\r\nmany\r\n3\r\n"));
  EXPECT_THROW(ReadExchange(root_, grid), ConversionError);
  EXPECT_FALSE(std::filesystem::exists(OverflowFilePath(root_)));
}

TEST_F(ExchangeTest, OverflowFileWinsOverTheClipboard) {
  clipboard_.SetText(ExchangeClipboardText("clip", Matrix(3, 3)));
  // The file has one item per line: name, column count, row count, then the cells beginning with
  // the corner and, for 2 by 2, ending with the value 9.
  ASSERT_TRUE(WriteWholeFile(OverflowFilePath(root_), "file\r\n2\r\n2\r\nZuba\r\nc\r\nr\r\n9\r\n"));
  TDataMatrix grid;
  EXPECT_EQ(ReadExchange(root_, grid), "file");
  EXPECT_EQ(grid.Cell(1, 1), "9");
  EXPECT_EQ(grid.ColCount(), 2);
  // The losing clipboard record is removed as well, so it cannot turn up at the next read.
  EXPECT_FALSE(clipboard_.HasText());
}

TEST_F(ExchangeTest, WriterRemovesTheOtherForm) {
  // If this old file survived the small write, ReadExchange would prefer it to the newer clipboard
  // record.
  ASSERT_TRUE(WriteWholeFile(OverflowFilePath(root_), "old\r\n1\r\n1\r\nx\r\n"));
  ASSERT_TRUE(WriteExchange(root_, "small", Matrix(2, 2)));
  EXPECT_FALSE(std::filesystem::exists(OverflowFilePath(root_)));
  ASSERT_TRUE(WriteExchange(root_, "big", Matrix(100, 500)));
  EXPECT_FALSE(clipboard_.HasText());
}

TEST_F(ExchangeTest, RefreshAfterToolSetsCaptionAndMenus) {
  TDataMatrix grid;
  ASSERT_TRUE(WriteExchange(root_, "/d/x.dat", Matrix(3, 3)));
  RefreshState s = RefreshAfterTool(root_, grid, true);
  EXPECT_EQ(s.fileName, "/d/x.dat");
  EXPECT_EQ(s.caption, "Zelvix, File: /d/x.dat");
  EXPECT_TRUE(s.dataEntries);
  EXPECT_TRUE(s.printEntry);

  // The record was consumed by the refresh above, so this grid is judged by its own corner, which
  // is not "Zuba": plain caption and no menu entries.
  TDataMatrix other(2, 2);
  other.SetCell(0, 0, "not data");
  RefreshState none = RefreshAfterTool(root_, other, true);
  EXPECT_EQ(none.caption, "Zelvix");
  EXPECT_FALSE(none.dataEntries);
  EXPECT_FALSE(none.printEntry);

  ASSERT_TRUE(WriteExchange(root_, "n", Matrix(3, 3)));
  // The last argument can switch off the print entry even when a valid data grid has arrived.
  EXPECT_FALSE(RefreshAfterTool(root_, grid, false).printEntry);
}

}  // namespace
}  // namespace zx
