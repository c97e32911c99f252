/*
 * Drives the data editor window through real clicks, keys and events and checks what comes back to
 * its caller. Most tests follow one path: a matrix is written as the exchange record, the editor
 * runs modally while a scripted callback acts on it, and then the record, the cursor and the
 * changed flag are examined. The fixture supplies an in-memory clipboard, recorded message boxes
 * and a directory for the running test, so the record must be written anew before a run that needs
 * known contents. Values seen inside the callback are copied to locals, because the window is gone
 * once the run returns. The scaling test builds the window directly, and the library test enters
 * by the exported call on the system clipboard.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QMouseEvent>
#include <QFocusEvent>

#include <filesystem>
#include <functional>

#include "dataedit/ColumnOperations.h"
#include "dataeditui/TNoDatEdit.h"
#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "datafiles/TextHelpers.h"
#include "platform/Clipboard.h"
#include "platform/ScriptedMessages.h"
#include "platform/qt/QtPlatform.h"
#include "tabulo/Tabulo.h"
#include "testsupport/ModalScript.h"
#include "testsupport/QtWait.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

using test::MatrixOf;

// Shared set-up for the editor tests. The clipboard and the directory together carry the exchange
// record: a small matrix travels as clipboard text, a large one through a file under Data.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClipboard(&clip_);
    // The directory is named after the running test, so tests do not read files left by one
    // another. It ends with a slash because paths are made by plain appending, as in root_ +
    // "Data".
    root_ = std::string(ZX_TEST_TMP) + "/" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    // Leftovers of an earlier run go first, then Data is created, since both the overflow file and
    // PracSoub are written there.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ + "Data");
    args_.dataRoot = root_;
    // A fixed height keeps the grid's size, and so the points clicked in it, independent of the
    // screen the test runs on.
    args_.screenHeight = 768;
  }
  // The clipboard is registered by pointer and clip_ dies with the fixture, so the registration
  // must be dropped here.
  void TearDown() override { SetClipboard(nullptr); }

  // Runs the editor on the record; `script` acts on the shown window, which then closes.
  void Run(const std::function<void(TNoDatEdit&)>& script, std::int32_t row = 1,
           std::int32_t col = 1) {
    // The cursor goes through members because RunDataEditor writes the final cell back into them;
    // tests compare row_ and col_ after the run.
    row_ = row;
    col_ = col;
    // The script has to be scheduled first: RunDataEditor blocks in the modal loop until the
    // window closes, and the script runs inside that loop.
    test::WhenModalShown<TNoDatEdit>(script);
    RunDataEditor(args_, row_, col_, changed_);
  }

  // Converts a matrix cell to a model index. Matrix row 0 and column 0 hold the names and appear
  // as headers, so cell (1, 1) is model index (0, 0).
  static QModelIndex Index(TNoDatEdit& w, int col, int row) {
    return w.StringGrid1->model()->index(row - 1, col - 1);
  }
  // The centre of a cell in viewport coordinates, which is why mouse events made with it go to the
  // table's viewport and not to the table.
  static QPoint CellPoint(TNoDatEdit& w, int col, int row) {
    return w.StringGrid1->visualRect(Index(w, col, row)).center();
  }
  // The table view gives no accessor for its corner button, so it is looked up as a child of the
  // view.
  static QWidget* CornerButton(TNoDatEdit& w) {
    return w.StringGrid1->findChild<QAbstractButton*>();
  }

  // Stands in for the system clipboard, so a test can inspect the text left there and does not
  // disturb the desktop's.
  MemoryClipboard clip_;
  // Records the message boxes and supplies queued answers, so a question in the middle of a drag
  // does not wait for a user.
  ScriptedMessages messages_;
  std::string root_;
  TNoDatEditArgs args_;
  std::int32_t row_ = 1, col_ = 1;
  // Starts at a value that is neither 0 nor 1, so a check for 0 also proves that the editor wrote
  // the flag.
  std::uint8_t changed_ = 9;
};

// Three data rows and columns plus names. A cell's value is 3 * (row - 1) + column, so a misplaced
// cell shows at once: Cell(1, 3) is 7 and Cell(3, 1) is 3.
const TDataMatrix kSmall = MatrixOf({{"Zuba", "A", "B", "C"},
                                     {"r1", "1", "2", "3"},
                                     {"r2", "4", "5", "6"},
                                     {"r3", "7", "8", "9"}});

// With an empty clipboard and directory there is no record to read. The matrix then has five rows
// and columns including the names, which leaves a 4 x 4 model.
TEST_F(EditorTest, NoRecordGivesAnEmptyCaptionAndTheFiveByFiveGrid) {
  QString caption;
  int rows = 0, cols = 0;
  Run([&](TNoDatEdit& w) {
    caption = w.windowTitle();
    rows = w.StringGrid1->model()->rowCount();
    cols = w.StringGrid1->model()->columnCount();
  });
  EXPECT_EQ(caption, QStringLiteral("Data Manager, File: "));
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(cols, 4);
  EXPECT_EQ(changed_, 0);
}

TEST_F(EditorTest, CallersCursorIsClampedAndHandedBack) {
  struct Case {
    int row, col, wantRow, wantCol;
  };
  // A coordinate outside 1..3 becomes 1, not the nearest end, and the two are handled separately:
  // (4, 4) gives (1, 1), while (-1, 3) keeps its column and gives (1, 3).
  const Case cases[] = {{0, 0, 1, 1}, {4, 4, 1, 1}, {3, 2, 3, 2}, {-1, 3, 1, 3}};
  for (const Case& c : cases) {
    WriteExchange(root_, "m.dat", kSmall);
    int seenRow = 0, seenCol = 0;
    Run([&](TNoDatEdit& w) {
      seenRow = w.CurrentRow();
      seenCol = w.CurrentCol();
    }, c.row, c.col);
    EXPECT_EQ(seenRow, c.wantRow) << c.row;
    EXPECT_EQ(seenCol, c.wantCol) << c.col;
    EXPECT_EQ(row_, c.wantRow);
    EXPECT_EQ(col_, c.wantCol);
  }
}

TEST_F(EditorTest, ZubaInTheCornerFromEitherModeInBothRecordForms) {
  // 51 x 1001 is 51051 cells, enough for the record to use the overflow file; the ASSERT below
  // guards that assumption, since otherwise the loop would test the clipboard form twice.
  TDataMatrix large(51, 1001);
  large.SetCell(0, 0, kFamilyWord);
  for (int r = 1; r < 1001; ++r) large.SetCell(0, r, std::to_string(r));
  for (int c = 1; c < 51; ++c) large.SetCell(c, 0, "c" + std::to_string(c));
  large.SetCell(3, 7, "1.5");
  ASSERT_TRUE(ExchangeUsesOverflowFile(51, 1001));
  for (const TDataMatrix* m : {&kSmall, static_cast<const TDataMatrix*>(&large)}) {
    for (bool eMode : {false, true}) {
      WriteExchange(root_, "name.dat", *m);
      std::string caption;
      Run([&](TNoDatEdit& w) {
        caption = w.windowTitle().toStdString();
        // The window is left in E-Mode on purpose: the corner then displays the mode, and that
        // text must not replace the word in cell (0, 0) of the record.
        if (eMode) w.ToggleMode();
      });
      EXPECT_EQ(caption, "Data Manager, File: name.dat");
      if (m == &large) {
        const std::string text = ReadWholeFile(OverflowFilePath(root_));
        // The nested searches find the third line end, after the name, the column count and the
        // row count. Adding 6 takes in that line end (2 characters) and the four letters of the
        // corner cell.
        EXPECT_EQ(text.substr(0, text.find("\r\n", text.find("\r\n", text.find("\r\n") + 2) + 2) + 6),
                  "name.dat\r\n51\r\n1001\r\nZuba");
      } else {
        EXPECT_EQ(clip_.Text().substr(0, 6), kExchangeMarker);
      }
      TDataMatrix back;
      EXPECT_EQ(ReadExchange(root_, back), "name.dat");
      EXPECT_EQ(back.Cell(0, 0), "Zuba");
      EXPECT_EQ(back.RowCount(), m->RowCount());
      // Column 3 is probed in a row with a known value: row 7 of the large matrix was set to 1.5,
      // and row 1 of the small one holds 3.
      EXPECT_EQ(back.Cell(3, m == &large ? 7 : 1), m == &large ? "1.5" : "3");
    }
  }
}

// The flag is set as soon as a character is typed, even when the cell's editor is never confirmed
// with Return. Moving the cursor leaves it at 0.
TEST_F(EditorTest, ChangedFlagFollowsTypingNotNavigation) {
  struct Case {
    const char* what;
    std::function<void(TNoDatEdit&)> keys;
    std::uint8_t changed;
  };
  const Case cases[] = {
      {"open and close", [](TNoDatEdit&) {}, 0},
      {"one typed character",
       [](TNoDatEdit& w) { QTest::keyClick(w.StringGrid1, Qt::Key_5); }, 1},
      {"arrow keys only",
       [](TNoDatEdit& w) {
         for (Qt::Key k : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_End,
                           Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageUp})
           QTest::keyClick(w.StringGrid1, k);
       },
       0},
  };
  for (const Case& c : cases) {
    WriteExchange(root_, "m.dat", kSmall);
    Run(c.keys);
    EXPECT_EQ(changed_, c.changed) << c.what;
  }
  // The typed character reached the cell.
  WriteExchange(root_, "m.dat", kSmall);
  Run([](TNoDatEdit& w) {
    QTest::keyClick(w.StringGrid1, Qt::Key_Down);
    QTest::keyClick(w.StringGrid1, Qt::Key_7);
    // The first digit opens an editor in the cell and focus moves there, so the remaining keys go
    // to the focused widget. The text "7,5" is stored with a point, as 7.5.
    QTest::keyClicks(QApplication::focusWidget(), ",5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();  // the editor commits by a queued call
  });
  TDataMatrix back;
  ReadExchange(root_, back);
  EXPECT_EQ(back.Cell(1, 2), "7.5");
}

TEST_F(EditorTest, OnlyTheCornersDoubleClickSwitchesTheMode) {
  WriteExchange(root_, "m.dat", kSmall);
  std::vector<int> modes;
  QString cornerText;
  Run([&](TNoDatEdit& w) {
    // The first two double clicks, on a cell and on a column header, must leave N-Mode on; the
    // next two, on the corner, switch to E-Mode and back. That gives 1, 1, 0, 1.
    QTest::mouseDClick(w.StringGrid1->viewport(), Qt::LeftButton, {}, CellPoint(w, 2, 2));
    modes.push_back(w.InNMode);
    QTest::mouseDClick(w.StringGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                       QPoint(w.StringGrid1->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    modes.push_back(w.InNMode);
    if (w.isVisible()) {
      QTest::mouseDClick(CornerButton(w), Qt::LeftButton, {}, QPoint(5, 5));
      modes.push_back(w.InNMode);
      cornerText = w.Corner->text();
      QTest::mouseDClick(CornerButton(w), Qt::LeftButton, {}, QPoint(5, 5));
      modes.push_back(w.InNMode);
    }
  });
  EXPECT_EQ(modes, (std::vector<int>{1, 1, 0, 1}));
  EXPECT_EQ(cornerText, QStringLiteral("E-Mode"));
}

// The plot window's stand-in: checks the file it is given and picks a cell.
std::string gPlotFile;
// The editor takes a plain function pointer, which cannot capture, so the received path is passed
// to the test through a global. The picked cell returns through the row and col references, and it
// is set when fromMenu is 1, the value the Plots button must send.
void FakePlot(ShortString&, ShortString&, ShortString&, ShortString& file, ShortString&,
              ShortString&, std::int32_t& row, std::int32_t& col, std::uint8_t fromMenu,
              std::uint8_t) {
  gPlotFile = file.str();
  if (fromMenu == 1) {
    row = 3;
    col = 2;
  }
}

// The name boxes select a padded name from its start, so its first letters stay in view.
TEST_F(EditorTest, NameBoxesShowAPaddedNameFromItsStart) {
  TDataMatrix m = kSmall;
  for (int i = 1; i <= 3; ++i) {
    // Names are padded with blanks, so a box that put its cursor at the end could scroll the
    // letters out of view.
    m.SetCell(i, 0, PadRight20(m.Cell(i, 0)));
    m.SetCell(0, i, PadRight20(m.Cell(0, i)));
  }
  WriteExchange(root_, "m.dat", m);
  Run([&](TNoDatEdit& w) {
    const auto check = [&](QLineEdit* box, const char* name) {
      EXPECT_EQ(box->text().trimmed(), QString::fromLatin1(name));
      // The whole text is selected and yet the cursor stands at 0, so the selection has to run
      // backwards from the end to the start.
      EXPECT_EQ(box->selectedText(), box->text());
      EXPECT_EQ(box->cursorPosition(), 0);
    };
    QTest::mouseClick(w.SpinButton2Down, Qt::LeftButton);
    check(w.Edit3, "B");
    QTest::mouseClick(w.SpinButton1Down, Qt::LeftButton);
    check(w.Edit2, "r2");
    // Return in the column name box steps to the next column, here from B to C, just as the down
    // button stepped from A to B.
    QTest::keyClick(w.Edit3, Qt::Key_Return);
    check(w.Edit3, "C");
  });
}

TEST_F(EditorTest, PlotsWritesPracSoubAndLandsOnThePickedCell) {
  WriteExchange(root_, "m.dat", kSmall);
  bool enabledWithout = true;
  // A first run without a plot function shows that the button is disabled, then a second run
  // supplies one.
  Run([&](TNoDatEdit& w) { enabledWithout = w.Button1->isEnabled(); });
  EXPECT_FALSE(enabledWithout);

  args_.plot = &FakePlot;
  WriteExchange(root_, "m.dat", kSmall);
  int row = 0, col = 0;
  std::string written;
  QString rowName, colName;
  Run([&](TNoDatEdit& w) {
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    row = w.CurrentRow();
    col = w.CurrentCol();
    rowName = w.Edit2->text().trimmed();  // names come padded as the file keeps them
    colName = w.Edit3->text().trimmed();
    // Read while the window is still open, to show that the file was written by the button and not
    // by closing the window.
    written = ReadWholeFile(root_ + "Data/PracSoub");
  });
  EXPECT_EQ(gPlotFile, root_ + "Data/PracSoub");
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(rowName, QStringLiteral("r3"));  // the name boxes follow the picked cell
  EXPECT_EQ(colName, QStringLiteral("B"));
  EXPECT_EQ(row_, 3);
  EXPECT_EQ(col_, 2);
  // The file must hold exactly the text DataFileText gives for the unedited matrix, so the plot
  // sees what the grid shows.
  EXPECT_EQ(written, DataFileText(root_ + "Data/PracSoub", kSmall));
}

TEST_F(EditorTest, EveryBlockToolButCopyMarksTheMatrixChanged) {
  struct Case {
    const char* name;
    // A pointer to member lets one loop pick its button from whichever window the run creates; it
    // is applied as w.*c.button.
    QPushButton* TNoDatEdit::*button;
    std::uint8_t changed;
  };
  const Case cases[] = {
      {"Clear", &TNoDatEdit::BitBtn2, 1},   {"Cut", &TNoDatEdit::BitBtn3, 1},
      {"Copy", &TNoDatEdit::BitBtn4, 0},    {"Paste", &TNoDatEdit::BitBtn5, 1},
      {"Fill column", &TNoDatEdit::BitBtn8, 1}, {"Fill row", &TNoDatEdit::BitBtn15, 1},
      {"Round 2", &TNoDatEdit::BitBtn9, 1}, {"Round 3", &TNoDatEdit::BitBtn10, 1},
      {"Round 4", &TNoDatEdit::BitBtn11, 1}, {"General", &TNoDatEdit::BitBtn12, 1},
      {"Column insert", &TNoDatEdit::BitBtn6, 1}, {"Column delete", &TNoDatEdit::BitBtn7, 1},
      {"Row insert", &TNoDatEdit::BitBtn13, 1}, {"Row delete", &TNoDatEdit::BitBtn14, 1},
  };
  for (const Case& c : cases) {
    WriteExchange(root_, "m.dat", kSmall);
    // Gives Paste one line of two tab-separated cells to take.
    clip_.SetText("1\t2\r\n");
    bool visible = false;
    Run([&](TNoDatEdit& w) {
      w.ToggleMode();
      w.Block = {1, 1, 2, 2};
      w.SelectBlock(w.Block);
      // The four insert and delete buttons are exempt because they stay hidden until a header is
      // clicked. click() still triggers them while hidden, as they are enabled.
      visible = (w.*c.button)->isVisibleTo(&w) || c.button == &TNoDatEdit::BitBtn6 ||
                c.button == &TNoDatEdit::BitBtn7 || c.button == &TNoDatEdit::BitBtn13 ||
                c.button == &TNoDatEdit::BitBtn14;
      (w.*c.button)->click();
    });
    EXPECT_TRUE(visible) << c.name;
    EXPECT_EQ(changed_, c.changed) << c.name;
    // The streamed text is evaluated only when the check fails, that is when a box exists, so
    // front() is not called on an empty list.
    EXPECT_TRUE(messages_.boxes().empty()) << c.name << ": " << messages_.texts().front();
  }
}

// A block copied in another program before New Data: the record goes and comes by the
// clipboard, and the block is there for Paste in the editor and after it. Nothing to paste
// says so and changes nothing.
TEST_F(EditorTest, ABlockCopiedBeforeTheEditorOpenedIsPasted) {
  const std::string block = "x\ty\r\n1,5\t2\r\n";
  const struct {
    const char* name;
    bool withBlock;
  } cases[] = {{"block from another program", true}, {"empty clipboard", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    // The clipboard is filled before the record is written, so WriteExchange has to preserve a
    // foreign block while the record occupies the clipboard.
    if (c.withBlock) clip_.SetText(block);
    else clip_.Clear();
    // New Data: a 2 x 2 matrix as the record.
    TDataMatrix fresh(2, 2);
    fresh.SetCell(0, 1, "1");
    fresh.SetCell(1, 0, "1");
    WriteExchange(root_, "New", fresh);
    Run([&](TNoDatEdit& w) {
      w.ToggleMode();
      w.Block = {1, 1, 1, 1};
      w.SelectBlock(w.Block);
      QTest::mouseClick(w.BitBtn5, Qt::LeftButton);
    });
    TDataMatrix back;
    EXPECT_EQ(ReadExchange(root_, back), "New");
    if (c.withBlock) {
      EXPECT_TRUE(messages_.boxes().empty());
      EXPECT_EQ(changed_, 1);
      EXPECT_EQ(back.Cell(1, 1), "x");
      // The matrix had a single data cell, so a 2 x 2 block pasted at (1, 1) must enlarge it for
      // (2, 2) to exist. The decimal comma of "1,5" becomes a point on the way in.
      EXPECT_EQ(back.Cell(2, 2), "2");
      EXPECT_EQ(back.Cell(1, 2), "1.5");
      // Once the record has been read, the clipboard holds the block again, unchanged, ready for
      // another paste elsewhere.
      EXPECT_EQ(clip_.Text(), block);
    } else {
      EXPECT_EQ(messages_.texts(), std::vector<std::string>{"No data in Clipboard"});
      EXPECT_EQ(changed_, 0);
      EXPECT_EQ(back.ColCount(), 2);
      EXPECT_FALSE(clip_.HasText());
    }
  }
}

TEST_F(EditorTest, HeaderClickInEModeSelectsTheColumnAndDeleteLeavesItCurrent) {
  WriteExchange(root_, "m.dat", MatrixOf({{"Zuba", "a", "b", "c", "d", "e", "f"},
                                          {"1", "1", "2", "3", "4", "5", "6"}}));
  bool shown = false;
  int current = 0, cols = 0, countBox = 0;
  Run([&](TNoDatEdit& w) {
    w.ToggleMode();
    // Sections count from 0, so section 2 is matrix column 3. A column header brings up the column
    // pair of buttons and keeps the row pair hidden.
    w.HeaderClicked(Qt::Horizontal, 2);
    shown = w.BitBtn6->isVisibleTo(&w) && w.BitBtn7->isVisibleTo(&w) &&
            !w.BitBtn13->isVisibleTo(&w);
    // The block is left, top, right, bottom: columns 3 to 4 of row 1. Deleting c and d leaves four
    // of six columns, and e moves into column 3, which stays current.
    w.Block = {3, 1, 4, 1};
    w.BitBtn7->click();
    current = w.CurrentCol();
    cols = w.StringGrid1->model()->columnCount();
    countBox = w.SpinEdit2->value();
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(current, 3);
  EXPECT_EQ(cols, 4);
  EXPECT_EQ(countBox, 4);
  TDataMatrix back;
  ReadExchange(root_, back);
  // Names come back padded with blanks, so comparing "e" plus one blank shows that the name is e
  // alone and not a longer one starting with it.
  EXPECT_EQ(back.Cell(3, 0).substr(0, 2), "e ");
}

TEST_F(EditorTest, CountBoxLoweredAndRaisedWithAndWithoutLeaving) {
  WriteExchange(root_, "m.dat", kSmall);
  int rowsBack = 0;
  std::string kept, discarded;
  Run([&](TNoDatEdit& w) {
    // Lowering the count does not discard the rows at once: raised again while the box keeps the
    // focus, row 3 returns with its 7. Leaving the box makes the cut final, and row 3 then comes
    // back empty.
    w.SpinEdit1->setValue(1);
    w.SpinEdit1->setValue(3);
    rowsBack = w.StringGrid1->model()->rowCount();
    kept = w.Grid().Cell(1, 3);
    w.SpinEdit1->setValue(1);
    // The focus event is sent directly, so the result does not depend on whether the test window
    // is active on the desktop.
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(w.SpinEdit1, &leave);
    w.SpinEdit1->setValue(3);
    discarded = w.Grid().Cell(1, 3) + "|" + w.Grid().Cell(0, 3);
  });
  EXPECT_EQ(rowsBack, 3);
  EXPECT_EQ(kept, "7");
  EXPECT_EQ(discarded, "|3");  // emptied, then named by its number
  EXPECT_EQ(changed_, 1);
}

TEST_F(EditorTest, DraggedCellMovesOnlyOntoAnEmptyCellOrAfterYes) {
  struct Case {
    int toCol, toRow;
    // An answer is present exactly where a question is expected, so it both feeds the box and sets
    // the expected number of boxes, 1 or 0.
    std::optional<MsgAnswer> answer;
    std::string source, target;
    std::uint8_t changed;
  };
  const Case cases[] = {
      {1, 1, std::nullopt, "1", "1", 0},  // onto itself
      {2, 2, MsgAnswer::No, "1", "5", 0},
      {2, 2, MsgAnswer::Yes, "", "1", 1},
      {3, 3, std::nullopt, "", "1", 1},  // an empty cell
  };
  for (const Case& c : cases) {
    TDataMatrix m = kSmall;
    // Empties the 9 in the last cell to provide a target that needs no question.
    m.SetCell(3, 3, "");
    WriteExchange(root_, "m.dat", m);
    messages_.clear();
    if (c.answer) messages_.AnswerNext(*c.answer);
    Run([&](TNoDatEdit& w) {
      QWidget* v = w.StringGrid1->viewport();
      QTest::mousePress(v, Qt::LeftButton, {}, CellPoint(w, 1, 1));
      // Built by hand to state that no button changed but the left one is held, which is what
      // marks a move as part of a drag.
      QMouseEvent move(QEvent::MouseMove, CellPoint(w, c.toCol, c.toRow), v->mapToGlobal(CellPoint(w, c.toCol, c.toRow)),
                       Qt::NoButton, Qt::LeftButton, {});
      QApplication::sendEvent(v, &move);
      QTest::mouseRelease(v, Qt::LeftButton, {}, CellPoint(w, c.toCol, c.toRow));
    });
    TDataMatrix back;
    ReadExchange(root_, back);
    EXPECT_EQ(back.Cell(1, 1), c.source) << c.toCol << c.toRow;
    EXPECT_EQ(back.Cell(c.toCol, c.toRow), c.target) << c.toCol << c.toRow;
    EXPECT_EQ(changed_, c.changed) << c.toCol << c.toRow;
    EXPECT_EQ(messages_.boxes().size(), c.answer ? 1u : 0u);
  }
}

TEST_F(EditorTest, ColumnDraggedByItsHeaderMovesInTheMatrix) {
  WriteExchange(root_, "m.dat", kSmall);
  QString firstHeader;
  Run([&](TNoDatEdit& w) {
    // Moves the first section to the third place, turning A, B, C into B, C, A. A header can
    // reorder its display alone, so the model's own header and the record are checked to prove
    // that the matrix changed.
    w.StringGrid1->horizontalHeader()->moveSection(0, 2);
    firstHeader = w.StringGrid1->model()->headerData(0, Qt::Horizontal).toString().trimmed();
  });
  EXPECT_EQ(firstHeader, QStringLiteral("B"));
  EXPECT_EQ(changed_, 1);
  TDataMatrix back;
  ReadExchange(root_, back);
  EXPECT_EQ(back.Cell(3, 1), "1");
  EXPECT_EQ(back.Cell(3, 0).substr(0, 2), "A ");
}

TEST_F(EditorTest, TheLibraryEntryRunsTheWindowOnTheSystemClipboard) {
  // The library has platform services of its own: the record goes by the system clipboard.
  QtClipboard system;
  // Registered here too, so that the test's own WriteExchange and ReadExchange use the same
  // clipboard as the library.
  SetClipboard(&system);
  WriteExchange(root_, "lib.dat", kSmall);
  ShortString help("Zelvix.chm"), root(root_), results("Results"), presentation("Presentation");
  // Row 9 is outside the three data rows and must return as 1, while column 2 is kept. The flag
  // starts at 7 to show that it is written.
  std::int32_t row = 9, col = 2;
  std::uint8_t changed = 7;
  QString caption;
  // Queued before the blocking call and run by its event loop. It waits until a modal window
  // exists, since the timer may fire before the window is up.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(test::WaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    caption = QApplication::activeModalWidget()->windowTitle();
    QApplication::activeModalWidget()->close();
  });
  EditaceDat(help, root, results, presentation, row, col, 1, changed);
  EXPECT_EQ(caption, QStringLiteral("Data Manager, File: lib.dat"));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(changed, 0);
  TDataMatrix back;
  EXPECT_EQ(ReadExchange(root_, back), "lib.dat");
  EXPECT_EQ(back.Cell(3, 3), "9");
  // The local clipboard object is destroyed at the end of this body, before TearDown runs, so the
  // registration moves back to the fixture's.
  SetClipboard(&clip_);
}

TEST_F(EditorTest, AWriteThatFailsShowsAnErrorBoxAndTheWindowStaysOpen) {
  TDataMatrix large(51, 1001);
  large.SetCell(2, 2, "5");
  WriteExchange(root_, "big.dat", large);
  args_.plot = &FakePlot;
  // The global may still hold the path from another test; cleared, it shows whether the plot
  // function was called in this one.
  gPlotFile.clear();
  bool openAfterClose = false;
  Run([&](TNoDatEdit& w) {
    // Without the directory both writes fail: the button cannot create PracSoub and does not call
    // the plot, and closing cannot write the overflow file, so the window refuses to close and the
    // edits are not lost.
    std::filesystem::remove_all(root_ + "Data");
    w.Button1->click();
    w.close();
    openAfterClose = w.isVisible();
    // The directory returns before the script ends, so the close that follows succeeds and adds no
    // third box.
    std::filesystem::create_directories(root_ + "Data");
  });
  EXPECT_TRUE(gPlotFile.empty());
  ASSERT_EQ(messages_.boxes().size(), 2u);
  EXPECT_EQ(messages_.boxes()[0].text, "Cannot create file " + root_ + "Data/PracSoub");
  EXPECT_EQ(messages_.boxes()[1].text, "Cannot write file " + OverflowFilePath(root_));
  EXPECT_TRUE(openAfterClose);
  TDataMatrix back;
  EXPECT_EQ(ReadExchange(root_, back), "big.dat");
  EXPECT_EQ(back.Cell(2, 2), "5");
}

TEST_F(EditorTest, EscInTheControlsClosesTheWindow) {
  // Each entry brings its control into reach and returns it. The last is an open cell editor,
  // where Esc would ordinarily just cancel the edit but here must close the window as well.
  const std::function<QWidget*(TNoDatEdit&)> controls[] = {
      [](TNoDatEdit& w) -> QWidget* { return w.StringGrid1; },
      [](TNoDatEdit& w) -> QWidget* { return w.Edit2; },
      [](TNoDatEdit& w) -> QWidget* { return w.SpinEdit1; },
      [](TNoDatEdit& w) -> QWidget* {
        w.ToggleMode();
        return w.Edit5;
      },
      [](TNoDatEdit& w) -> QWidget* {
        QTest::keyClick(w.StringGrid1, Qt::Key_7);  // the cell's editor
        return QApplication::focusWidget();
      },
  };
  int i = 0;
  for (const auto& control : controls) {
    WriteExchange(root_, "m.dat", kSmall);
    bool closed = false;
    Run([&](TNoDatEdit& w) {
      QWidget* target = control(w);
      ASSERT_NE(target, nullptr);
      QTest::keyClick(target, Qt::Key_Escape);
      // Taken inside the script, because the window is closed after the script in any case.
      closed = !w.isVisible();
    });
    EXPECT_TRUE(closed) << i;
    ++i;
  }
}

// The window follows the screen height: fonts and fixed sizes by height / 600, the grid by its
// class of screen heights, whatever screen the test runs on.
TEST_F(EditorTest, WindowScalesByTheScreenHeight) {
  struct Case {
    int screen;
    int cols, rows;  // data columns and rows
    int font, listWidth;
    int colWidth, rowHeight, nameWidth, gridWidth, gridHeight;
    bool hBar, vBar;
  };
  // Fonts and list widths are rounded from the 600-pixel design: at 768 the scale is 1.28, so 11
  // gives 14 and 180 gives 230; at 1024 they become 19 and 307. A grid that fits is as wide as its
  // names, columns and frame, 128 + 4 * 76 + 4 at 600, where 76 is a column of 75 and its line. A
  // larger one is capped by the screen height and scrolls.
  const Case cases[] = {
      {600, 4, 4, 11, 180, 75, 18, 128, 128 + 4 * 76 + 4, 5 * 19 + 4, false, false},
      {768, 12, 40, 14, 230, 75, 19, 144, 768 - 15 + 4 + 18, 768 - 179 + 18, true, true},
      {768, 8, 30, 14, 230, 75, 19, 144, 144 + 8 * 76 + 4, 31 * 20, false, false},
      {1024, 4, 50, 19, 307, 81, 20, 118, 118 + 4 * 82 + 4 + 19, 1024 - 220 + 4, false, true},
  };
  for (const Case& c : cases) {
    args_.screenHeight = c.screen;
    TNoDatEdit w(args_);
    // One more than the data counts, for the names in row 0 and column 0. The size is set before
    // show(), so the window is laid out for this matrix when it appears.
    w.Grid().SetSize(c.cols + 1, c.rows + 1);
    w.show();
    QApplication::processEvents();
    const std::string at = std::to_string(c.screen) + " " + std::to_string(c.cols);
    EXPECT_DOUBLE_EQ(w.Scale(), c.screen / 600.0) << at;
    EXPECT_EQ(w.font().pixelSize(), c.font) << at;
    EXPECT_EQ(w.BitBtn1->font().pixelSize(), c.font) << at;
    EXPECT_EQ(w.ListBox1->width(), c.listWidth) << at;
    const QPoint list = w.ListBox1->mapTo(&w, QPoint(0, 0));
    EXPECT_EQ(list.x(), 9) << at;
    EXPECT_EQ(list.y(), w.StringGrid1->mapTo(&w, QPoint(0, 0)).y()) << at;
    for (QWidget* box : std::initializer_list<QWidget*>{w.SpinEdit1, w.SpinEdit2, w.Edit2, w.Edit3})
      EXPECT_EQ(box->font(), w.ListBox1->font()) << at;
    EXPECT_EQ(w.StringGrid1->font().pointSize(), 8) << at;
    auto* h = w.StringGrid1->horizontalHeader();
    auto* v = w.StringGrid1->verticalHeader();
    EXPECT_EQ(h->sectionSize(0), c.colWidth + 1) << at;
    EXPECT_EQ(v->sectionSize(0), c.rowHeight + 1) << at;
    EXPECT_EQ(v->width(), c.nameWidth + 1) << at;
    EXPECT_EQ(w.StringGrid1->width(), c.gridWidth) << at;
    EXPECT_EQ(w.StringGrid1->height(), c.gridHeight) << at;
    EXPECT_EQ(w.StringGrid1->horizontalScrollBar()->isVisible(), c.hBar) << at;
    EXPECT_EQ(w.StringGrid1->verticalScrollBar()->isVisible(), c.vBar) << at;
    EXPECT_TRUE(w.StringGrid1->horizontalHeader()->defaultAlignment() & Qt::AlignLeft) << at;
    // Both modes keep the grid and the buttons in place, on the screen.
    const int gridLeft = w.StringGrid1->x();
    // Positions are mapped to the window, so they compare correctly even if the button sits inside
    // a nested container.
    const QRect close(w.BitBtn1->mapTo(&w, QPoint(0, 0)), w.BitBtn1->size());
    EXPECT_LT(close.bottom(), c.screen) << at;
    w.ToggleMode();
    QApplication::processEvents();
    EXPECT_EQ(w.StringGrid1->x(), gridLeft) << at << " E-Mode";
    EXPECT_EQ(QRect(w.BitBtn1->mapTo(&w, QPoint(0, 0)), w.BitBtn1->size()), close) << at;
    EXPECT_TRUE(w.BitBtn12->isVisible()) << at;
    w.hide();
  }
}

TEST_F(EditorTest, ScreenshotsOfBothModes) {
  WriteExchange(root_, "sample.dat", kSmall);
  Run([&](TNoDatEdit& w) {
    w.resize(1100, 700);
    QApplication::processEvents();
    // The pictures go beside the tests' directories, not into this one, so SetUp does not delete
    // them on the next run.
    EXPECT_TRUE(w.grab().save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/nmode.png")));
    w.ToggleMode();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/emode.png")));
    EXPECT_EQ(w.ListBox1->count(), 22);
  });
}

// Header clicks as the user makes them: press and release on one section.
void ClickHeader(TNoDatEdit& w, Qt::Orientation o, int index) {
  QHeaderView* h = o == Qt::Horizontal ? w.StringGrid1->horizontalHeader()
                                       : w.StringGrid1->verticalHeader();
  // The index counts from 1 like the matrix, the header from 0. The middle of the section keeps
  // the press away from the borders, where a header can take it as a resize.
  const int pos = h->sectionViewportPosition(index - 1) + h->sectionSize(index - 1) / 2;
  const QPoint p = o == Qt::Horizontal ? QPoint(pos, h->height() / 2) : QPoint(h->width() / 2, pos);
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
}

// The operation constants serve directly as rows of the list, so their order must match the order
// of its items.
void PickOperation(TNoDatEdit& w, int item) {
  QListWidget* list = w.ListBox1;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(item)).center());
}

void TypeIntoInput(TNoDatEdit& w, const char* text) {
  // A failed ASSERT leaves just this helper; the calling script continues with its next step.
  ASSERT_TRUE(w.Edit1->isVisible());
  QTest::keyClicks(w.Edit1, QString::fromLatin1(text));
  QTest::keyClick(w.Edit1, Qt::Key_Return);
}

// From the list: a column of x + 2.5 and one of ln(x), a sort, the transposition and a row
// removed; the edited matrix goes back as the record.
TEST_F(EditorTest, OperationListByClicks) {
  // The new columns are 5.5, 3.5, 4.5 and the logarithms of 3, 1, 2. The descending sort on x
  // orders the rows a, c, b, so removing row 2 drops c, and the transposition turns a and b into
  // columns.
  WriteExchange(root_, "m.dat", MatrixOf({{"Zuba", "x"}, {"a", "3"}, {"b", "1"}, {"c", "2"}}));
  std::vector<std::string> prompts;
  bool listEnabled = false;
  QString listAfter;
  Run([&](TNoDatEdit& w) {
    listEnabled = w.ListBox1->isEnabled();
    w.show();
    PickOperation(w, kConstAdd);
    // The prompt is read after each step: adding a constant asks for the new column's name, then
    // the source column, then the constant, and returns to idle.
    prompts.push_back(w.Label1->text().toStdString());
    TypeIntoInput(w, "x+2.5");
    prompts.push_back(w.Label1->text().toStdString());
    ClickHeader(w, Qt::Horizontal, 1);
    prompts.push_back(w.Label1->text().toStdString());
    TypeIntoInput(w, "2,5");
    prompts.push_back(w.Label1->text().toStdString());
    PickOperation(w, kLnX);
    TypeIntoInput(w, "ln");
    ClickHeader(w, Qt::Horizontal, 1);
    PickOperation(w, kDescSort);
    ClickHeader(w, Qt::Horizontal, 1);
    PickOperation(w, kRowRemove);
    ClickHeader(w, Qt::Vertical, 2);
    PickOperation(w, kTransposition);
    // A finished operation moves the selection back to the editing entry, so the next click in the
    // grid is not taken as input for it.
    listAfter = w.ListBox1->currentItem()->text();
  });
  EXPECT_TRUE(listEnabled);
  EXPECT_EQ(prompts, (std::vector<std::string>{kPromptColumnName, kPromptSelectColumn,
                                               kPromptConstant, kPromptIdle}));
  EXPECT_EQ(listAfter, QStringLiteral("Date Edit"));
  EXPECT_EQ(changed_, 1);
  TDataMatrix back;
  ASSERT_EQ(ReadExchange(root_, back), "m.dat");
  ASSERT_EQ(back.ColCount(), 3);
  ASSERT_EQ(back.RowCount(), 4);
  const std::vector<std::vector<std::string>> want = {
      {"Zuba", "a", "b"}, {"x", "3", "1"}, {"x+2.5", "5.5", "3.5"}, {"ln", "1.0986", "0.000E+00"}};
  // Blanks are stripped because names come padded; ln(1) is expected in exponent form, 0.000E+00,
  // whereas ln(3) appears as 1.0986.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(StripBlanks(back.Cell(c, r)), want[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
          << c << "," << r;
}

}  // namespace
}  // namespace zx
