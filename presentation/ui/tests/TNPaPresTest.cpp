// The page editor: set-up, the composed picture on the page, texts, package round trip,
// damaged packages, printing.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/ScriptedMessages.h"
#include "platform/SystemMemory.h"
#include "platform/qt/PagePrinter.h"
#include "presentation/PagePackage.h"
#include "presentationui/PictureRenderer.h"
#include "presentationui/RichTextEdit.h"
#include "presentationui/TNPaPres.h"
#include "TestFolders.h"

namespace zx {
namespace {

namespace fs = std::filesystem;
using testing::FourColourPicture;
using testing::FreshDataRoot;
using testing::WorkFolderOf;

// Reads the directory entries into a map from bare file name to bytes, so one comparison of two
// snapshots notices an added, removed or altered file. Subfolders are not entered.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    // Binary mode keeps line ends as they are on disk; text mode could hide a changed byte on
    // Windows.
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// Replaces the file's content. The temporary stream dies at the end of the statement, so the file
// is flushed and closed before the caller goes on.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The composer stand-in: one list picture, the description and the picture at the side asked.
// With a description file it saves that one and the picture it describes, unchanged.
struct FakeComposer {
  // File names are appended to work directly, so it must end in a separator. An empty description
  // selects the made-up four-colour picture.
  std::string work, description;
  // False plays a user who closes the composer without a result: nothing is written, and exists
  // and current keep the values they came with.
  bool save = true;
  int calls = 0, lastSide = 0;
  void operator()(int side, std::uint8_t, std::uint8_t& exists, std::uint8_t& current) {
    ++calls;
    lastSide = side;
    if (!save) return;
    std::string message;
    if (!description.empty()) {
      // The copy comes first because DrawDescribedPicture is told the folder, not the file.
      // Without the overwrite option copy_file throws when an earlier call has left a description
      // there.
      fs::copy_file(description, work + kPictureFileName, fs::copy_options::overwrite_existing);
      const QImage picture = DrawDescribedPicture(work, side, 600);
      // A fatal assertion returns from this function only: exists and current stay unset and the
      // test body carries on with the failure recorded.
      ASSERT_FALSE(picture.isNull());
      SaveBmpFile(work + kPageBitmapName, ToImage24(picture), message);
      exists = current = 1;
      return;
    }
    SaveJpegFile(work + "IntPresent1.jpg", FourColourPicture(32), message);
    WriteText(work + kPictureFileName, "IntPresent\r\n1\r\nrest\r\n");
    SaveBmpFile(work + kPageBitmapName, FourColourPicture(side), message);
    exists = current = 1;
  }
};

// Tests build the window through Open, script the dialogs through messages_ and let composer_ play
// the composer. The window's callback points into the fixture, so the window must go first; the
// local unique_ptr in the test bodies sees to that.
class PageEditor : public ::testing::Test {
 protected:
  // Reports 4 GiB free whatever the machine has, so a busy machine cannot change the outcome. The
  // braces make a 64-bit one; shifting a 32-bit int by 32 is undefined.
  void SetUp() override { SetFreePhysicalMemory(std::uint64_t{1} << 32); }
  // Drops the override, so the small figure one test sets does not reach the tests after it.
  void TearDown() override { SetFreePhysicalMemory(std::nullopt); }

  // Connects the composer before the window is shown, then runs the pending events so that work
  // posted by show() is done before the test looks.
  std::unique_ptr<TNPaPres> Open(const std::string& root, std::uint8_t deleteOld = 1,
                                 std::uint8_t pictureReady = 0) {
    TNPaPresArgs args;
    args.dataRoot = root;
    args.presentationFolder = "Pres";
    args.deleteOld = deleteOld;
    args.pictureReady = pictureReady;
    args.screenHeight = 600;
    auto w = std::make_unique<TNPaPres>(args);
    composer_.work = WorkFolderOf(root);
    w->ComposePicture = [this](int s, std::uint8_t f, std::uint8_t& e, std::uint8_t& c) {
      composer_(s, f, e, c);
    };
    w->show();
    QApplication::processEvents();
    return w;
  }
  // Moving to the end first appends the text and drops a selection left by SelectLast, which
  // insertPlainText would otherwise replace.
  static void Type(TNPaPres& w, const char* text) {
    w.RichEdit1->moveCursor(QTextCursor::End);
    w.RichEdit1->insertPlainText(QString::fromLatin1(text));
  }
  // The anchor stays at the end of the text while the cursor walks left, so a count of 1 on "H2"
  // selects the "2".
  static void SelectLast(TNPaPres& w, int count) {
    QTextCursor c = w.RichEdit1->textCursor();
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, count);
    w.RichEdit1->setTextCursor(c);
  }
  // setText does not emit returnPressed, so the signal is raised by hand. This also skips the
  // validator check Qt makes on a real Enter key.
  static void Enter(QLineEdit* edit, const char* value) {
    edit->setText(QString::fromLatin1(value));
    emit edit->returnPressed();
  }

  ScriptedMessages messages_;
  FakeComposer composer_;
};

TEST_F(PageEditor, SetUpRemovesTheOldPictureAndShowsTheEmptyPage) {
  const std::string root = FreshDataRoot("page_setup");
  const std::string work = WorkFolderOf(root);
  WriteText(work + kPictureFileName, "old");
  WriteText(work + kPageBitmapName, "old");
  auto w = Open(root);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Zuba presentation"));
  EXPECT_FALSE(fs::exists(work + kPictureFileName));
  EXPECT_FALSE(fs::exists(work + kPageBitmapName));
  EXPECT_EQ(w->Label12->text(), QStringLiteral(" Set bpi and press New or Open "));
  // These three wait for a page: New releases BitBtn5, and a composed picture releases BitBtn4 and
  // BitBtn6.
  EXPECT_FALSE(w->BitBtn4->isEnabled());
  EXPECT_FALSE(w->BitBtn5->isEnabled());
  EXPECT_FALSE(w->BitBtn6->isEnabled());
  EXPECT_EQ(w->ComboBox1->currentIndex(), 2);
  EXPECT_EQ(w->Image1->width(), 360);
  // The preview has the proportions of an A4 sheet: 360 * 297 / 210 = 509.1.
  EXPECT_EQ(w->Image1->height(), 509);
  EXPECT_EQ(w->Preview.pixel(2, 2), QColor(0, 0xDD, 0xF0).rgb());
  EXPECT_NE(w->findChild<QLineEdit*>(QStringLiteral("Edit10")), nullptr);
}

TEST_F(PageEditor, ComposedPictureLandsAtItsRectangle) {
  const std::string root = FreshDataRoot("page_picture");
  auto w = Open(root);
  w->BitBtn2->click();  // New
  EXPECT_EQ(w->Label12->text(), QStringLiteral(" Create picture "));
  ASSERT_TRUE(w->BitBtn5->isEnabled());
  w->BitBtn5->click();  // CreatePict
  // The width is 190 mm at 300 dpi: 190 * 300 / 25.4 = 2244.1. The height of 3272 follows in the
  // same way from 277 mm, which is A4 less 10 mm at either end.
  EXPECT_EQ(composer_.lastSide, 2244);
  ASSERT_EQ(w->PageBitmap.size(), QSize(2244, 3272));
  EXPECT_TRUE(w->PictureExists);
  EXPECT_TRUE(w->BitBtn4->isEnabled());
  EXPECT_FALSE(w->BitBtn5->isEnabled());
  EXPECT_TRUE(w->BitBtn6->isEnabled());
  EXPECT_EQ(w->Label12->text(), QStringLiteral(" Modify attributes or create text or print "));
  // Picture rectangle (0, 520, 2244, 2764): red top left, yellow bottom right, white above.
  EXPECT_EQ(QColor(w->PageBitmap.pixel(5, 525)), QColor(255, 0, 0));
  // The lower edge is 520 + 2244 = 2764. The probes keep five or six pixels away from the edges,
  // 2758 inside and 2770 outside.
  EXPECT_EQ(QColor(w->PageBitmap.pixel(2238, 2758)), QColor(255, 255, 0));
  EXPECT_EQ(QColor(w->PageBitmap.pixel(5, 515)), QColor(Qt::white));
  EXPECT_EQ(QColor(w->PageBitmap.pixel(5, 2770)), QColor(Qt::white));
}

TEST_F(PageEditor, ComposerClosedWithoutPictureRunsNoPage) {
  auto w = Open(FreshDataRoot("page_nopicture"));
  composer_.save = false;
  w->BitBtn2->click();
  w->BitBtn5->click();
  // One call proves that the composer did run, so the missing page comes from exists being left
  // unset.
  EXPECT_EQ(composer_.calls, 1);
  EXPECT_FALSE(w->PictureExists);
  EXPECT_FALSE(w->BitBtn5->isEnabled());
  EXPECT_FALSE(w->BitBtn4->isEnabled());
  EXPECT_EQ(w->Label12->text(), QStringLiteral(" Create picture "));
}

TEST_F(PageEditor, TextsAreAlignedAndDrawn) {
  auto w = Open(FreshDataRoot("page_texts"));
  w->BitBtn2->click();
  w->BitBtn5->click();
  Type(*w, "Title");
  EXPECT_EQ(w->PageTextTable.Cell(1, 1), "1");
  // Columns 2 and 3 hold the position in millimetres: x on the left margin of 10, baseline 20
  // below the top margin of 10.
  EXPECT_EQ(w->PageTextTable.Cell(2, 1), "10");
  EXPECT_EQ(w->PageTextTable.Cell(3, 1), "30");
  EXPECT_NE(w->PageTextTable.Cell(5, 1).find("Title"), std::string::npos);
  // Drawn ink on the baseline at y = 30 mm (pixel 236), from x = 0.
  auto inkIn = [&](int x0, int x1) {
    // The bitmap starts at the 10 mm margin, so the baseline is at (30 - 10) * 300 / 25.4 = 236.
    // The scan ends far above row 520, where the picture starts, so ink found here is text.
    for (int y = 150; y < 240; ++y)
      for (int x = x0; x < x1; ++x)
        if (QColor(w->PageBitmap.pixel(x, y)) != QColor(Qt::white)) return true;
    return false;
  };
  EXPECT_TRUE(inkIn(0, 200));
  w->ToolButton6->click();  // centred
  const int width = w->MeasureTextWidth(1);
  // Pixels at 300 dpi to millimetres. A width of 150 gives 12.7 mm; centred in the 190 mm from 10
  // to 200 it starts at 10 + 177.3 / 2 = 98.65, stored as 99.
  const double mm = width * 254.0 / 300 / 10;
  EXPECT_EQ(w->PageTextTable.Cell(2, 1), std::to_string(RoundToEven(10 + (190 - mm) / 2)));
  // The old place must be blank again: a new alignment redraws the page and does not paint over
  // it.
  EXPECT_FALSE(inkIn(0, 200));
  w->ToolButton7->click();  // right
  // The text now ends at 200 mm, so one of 12.7 mm would start at 187.3, stored as 187.
  EXPECT_EQ(w->PageTextTable.Cell(2, 1), std::to_string(RoundToEven(200 - mm)));
  // Text 7 grows the table to 8 rows; row 7 left aligned, rows 3 .. 6 incomplete.
  w->SpinEdit16->setValue(7);
  // Text n sits in row n and row 0 counts too, hence 8 rows for text 7.
  EXPECT_EQ(w->PageTextTable.RowCount(), 8);
  EXPECT_EQ(w->PageTextTable.Cell(4, 7), "1");
  EXPECT_TRUE(w->ToolButton5->isChecked());
  // A baseline above the top margin becomes top margin + 20.
  Enter(w->Edit10, "5");
  EXPECT_EQ(w->Edit10->text(), QStringLiteral("30"));
}

TEST_F(PageEditor, SubscriptLowersAndShrinksTheSelection) {
  auto w = Open(FreshDataRoot("page_index"));
  w->BitBtn2->click();
  w->BitBtn5->click();
  Type(*w, "H2");
  SelectLast(*w, 1);
  w->ToolButton1->click();  // subscript on
  ASSERT_TRUE(w->ToolButton1->isChecked());
  // Parses the RTF stored in the table, not the editor's own document, so the format is checked
  // where the page keeps it.
  const RichText text = ReadRtf(w->PageTextTable.Cell(5, 1));
  ASSERT_EQ(text.Length(), 2u);
  EXPECT_EQ(text.FormatAt(0).offsetTwips, 0);
  // A negative offset lies below the baseline; the "H" before the selection must keep 0.
  EXPECT_LT(text.FormatAt(1).offsetTwips, 0);
  EXPECT_LT(text.FormatAt(1).sizeHalfPoints, text.FormatAt(0).sizeHalfPoints);
  // Superscript while subscript is down releases subscript.
  w->ToolButton3->click();
  EXPECT_FALSE(w->ToolButton1->isChecked());
  EXPECT_TRUE(w->ToolButton3->isChecked());
}

TEST_F(PageEditor, BitmapOfImpossibleSizeIsRefused) {
  auto w = Open(FreshDataRoot("page_refuse"));
  w->BitBtn2->click();
  const QSize before = w->PageBitmap.size();
  // Forgets earlier boxes, so the count at the end comes from the entries below.
  messages_.clear();
  Enter(w->Edit2, "250");
  EXPECT_EQ(w->PageBitmap.size(), before);
  // Both fields get acceptable values again, so that memory is what the next refusal is about.
  Enter(w->Edit2, "10");
  Enter(w->Edit6, "190");
  // At three bytes a pixel a page of 2244 x 3272 needs about 22 million bytes, far over this
  // figure. It must be set before the entry that triggers the check.
  SetFreePhysicalMemory(1000000);
  Enter(w->Edit1, "600");
  EXPECT_EQ(w->PageBitmap.size(), before);
  EXPECT_GE(messages_.boxes().size(), 2u);
}

TEST_F(PageEditor, SavedPageOpensAgainToTheSamePage) {
  const std::string root = FreshDataRoot("page_roundtrip");
  const std::string work = WorkFolderOf(root);
  const std::string package = root + "Talk.prp";
  auto w = Open(root);
  w->BitBtn2->click();
  w->BitBtn5->click();
  Type(*w, "Title");
  w->ToolButton6->click();
  w->SpinEdit16->setValue(2);
  Enter(w->Edit10, "280");
  Type(*w, "H2O");
  // Subscript goes on for "2O" and off again for "O", which leaves the 2 alone lowered: one text
  // with three runs of format to carry through the package.
  SelectLast(*w, 2);
  w->ToolButton1->click();
  SelectLast(*w, 1);
  w->ToolButton1->click();
  const QImage first = w->PageBitmap.copy();
  // The answer is queued before the click because the dialog is asked for inside the click.
  messages_.FileNext(package);
  w->BitBtn4->click();  // Save
  ASSERT_TRUE(fs::exists(package)) << ::testing::PrintToString(messages_.texts());
  EXPECT_TRUE(w->PageSaved);
  EXPECT_TRUE(fs::exists(work + "Talk.jpg"));
  EXPECT_EQ(messages_.dialogs().back().title, "File Save As");
  w->BitBtn2->click();  // New
  // With the page bitmap gone from the work folder, what appears after Open has to come from the
  // package.
  EXPECT_FALSE(fs::exists(work + kPageBitmapName));
  messages_.FileNext(package);
  w->BitBtn3->click();  // Open
  EXPECT_EQ(w->windowTitle(), QString::fromStdString("Zuba presentation, File package: " + package));
  EXPECT_EQ(w->Label12->text(), QStringLiteral(" Create picture "));
  EXPECT_TRUE(w->BitBtn5->isEnabled());
  EXPECT_TRUE(w->ToolButton6->isChecked());
  w->BitBtn5->click();  // CreatePict
  // Pixel equality covers both texts with their positions and formats as well as the picture.
  EXPECT_EQ(w->PageBitmap, first);
}

TEST_F(PageEditor, DamagedPackagesAreRefusedWithNoFileChanged) {
  const std::string root = FreshDataRoot("page_damaged");
  const std::string work = WorkFolderOf(root);
  auto w = Open(root);
  w->BitBtn2->click();
  w->BitBtn5->click();
  const std::string package = root + "Talk.prp";
  messages_.FileNext(package);
  w->BitBtn4->click();
  std::ifstream in(package, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string many = good;
  // Overwrites ten characters at offset 24, and below at offset 36, in fresh copies of the good
  // package, so each variant carries a single kind of damage.
  many.replace(24, 10, PadNumber10(101));
  std::string beyond = good;
  beyond.replace(36, 10, PadNumber10(999999));
  for (const std::string& bad : {good.substr(0, good.size() / 2), many, beyond}) {
    WriteText(package, bad);
    // Taken before Open, so even a file that is written and then left behind by a refused package
    // would show.
    const auto before = Snapshot(work);
    messages_.clear();
    messages_.FileNext(package);
    w->BitBtn3->click();
    EXPECT_EQ(Snapshot(work), before);
    ASSERT_EQ(messages_.boxes().size(), 1u);
    EXPECT_NE(messages_.boxes()[0].text.find("damaged"), std::string::npos);
    // CreatePict had set this flag; a refused Open must not leave it standing.
    EXPECT_FALSE(w->PictureExists);
  }
}

TEST_F(PageEditor, SaveWithoutDescriptionSaysSo) {
  auto w = Open(FreshDataRoot("page_nodescription"));
  w->BitBtn2->click();
  // Set by hand, and SavePackage called directly, because the save button stays disabled until a
  // picture is composed. The missing description must be reported before a file dialog appears.
  w->PictureExists = true;
  w->SavePackage();
  ASSERT_FALSE(messages_.texts().empty());
  EXPECT_EQ(messages_.texts().back(), "IntPresent.prs was not found");
  EXPECT_TRUE(messages_.dialogs().empty());
}

TEST_F(PageEditor, PrintsToAPdfPrinterAt600Dpi) {
  // Notes the rectangle the editor asks for and still prints, so both the placement and the
  // resulting file can be checked.
  struct Recorder : QtPagePrinter {
    using QtPagePrinter::QtPagePrinter;
    QRect target;
    bool PrintImage(const QImage& image, const QRect& r) override {
      target = r;
      return QtPagePrinter::PrintImage(image, r);
    }
  };
  const std::string root = FreshDataRoot("page_print");
  Recorder printer(QString::fromStdString(root + "page.pdf"), 600);
  SetPagePrinter(&printer);
  auto w = Open(root);
  w->BitBtn2->click();
  w->BitBtn5->click();
  w->BitBtn6->click();
  // The registered pointer refers to a local object, so it is withdrawn before the test ends.
  SetPagePrinter(nullptr);
  // The offset is 10 mm at 600 dpi, 236 pixels. The page is the 300 dpi bitmap doubled, 4488 x
  // 6544, and QRect's second corner is inclusive: 236 + 4488 - 1 = 4723 and 236 + 6544 - 1 = 6779.
  EXPECT_EQ(printer.target, QRect(QPoint(236, 236), QPoint(4723, 6779)));
  EXPECT_GT(fs::file_size(root + "page.pdf"), 1000u);
}

TEST_F(PageEditor, DeleteRemovesThePickedPackage) {
  const std::string root = FreshDataRoot("page_delete");
  // One letter is no valid package; Delete goes by the picked path and does not need readable
  // content.
  WriteText(root + "Old.prp", "x");
  auto w = Open(root);
  messages_.FileNext(root + "Old.prp");
  w->BitBtn8->click();
  EXPECT_FALSE(fs::exists(root + "Old.prp"));
  EXPECT_EQ(messages_.dialogs().back().title, "Delete File package");
  EXPECT_EQ(messages_.dialogs().back().filter, "Zuba Presentation|*.prp|All|*.*");
  EXPECT_TRUE(messages_.boxes().empty());
}

TEST_F(PageEditor, EscapeInAFieldClosesTheWindow) {
  auto w = Open(FreshDataRoot("page_escape"));
  QTest::keyClick(w->Edit3, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(messages_.boxes().empty());  // no description, no question
}

TEST_F(PageEditor, CloseWithUnsavedDescriptionAsks) {
  auto w = Open(FreshDataRoot("page_close"));
  w->BitBtn2->click();
  w->BitBtn5->click();
  messages_.AnswerNext(MsgAnswer::No);
  w->close();
  // The size check guards the index below and shows that the question comes once.
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_EQ(messages_.texts()[0], "Save data ?");
}

// "Save data ?" Yes and Cancel in "File Save As": the page stays open with its picture; the
// next close saves it.
TEST_F(PageEditor, CancelledSaveKeepsThePageOpen) {
  const std::string root = FreshDataRoot("page_cancelsave");
  auto w = Open(root);
  w->BitBtn2->click();
  w->BitBtn5->click();
  Type(*w, "Title");
  const QImage page = w->PageBitmap.copy();
  messages_.clear();
  messages_.AnswerNext(MsgAnswer::Yes);
  // No value stands for Cancel in the file dialog.
  messages_.FileNext(std::nullopt);
  // QWidget::close returns false when the window refuses the close event.
  EXPECT_FALSE(w->close());
  QApplication::processEvents();
  EXPECT_TRUE(w->isVisible());
  ASSERT_EQ(messages_.dialogs().size(), 1u);
  EXPECT_EQ(messages_.dialogs()[0].title, "File Save As");
  EXPECT_EQ(w->PageBitmap, page);
  EXPECT_NE(w->PageTextTable.Cell(5, 1).find("Title"), std::string::npos);
  messages_.AnswerNext(MsgAnswer::Yes);
  messages_.FileNext(root + "Talk.prp");
  EXPECT_TRUE(w->close());
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(fs::exists(root + "Talk.prp"));
  // Two questions and nothing else since the clear: neither the cancelled nor the completed save
  // adds a message.
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"Save data ?", "Save data ?"}));
}

// A saved page opened again shows its page and its first text at once, before CreatePict.
TEST_F(PageEditor, OpenedPackageShowsItsPageAndText) {
  const std::string root = FreshDataRoot("page_openshows");
  // A real description is needed here, since Open has to show the picture without the composer's
  // help.
  composer_.description = std::string(ZX_SOURCE_ROOT) + "/presentation/core/tests/data/wave_export.prs";
  auto w = Open(root);
  w->BitBtn2->click();
  w->BitBtn5->click();
  Type(*w, "Title");
  const QImage page = w->PageBitmap.copy(), preview = w->Preview.copy();
  const std::string package = root + "Talk.prp";
  messages_.FileNext(package);
  w->BitBtn4->click();
  ASSERT_TRUE(fs::exists(package));
  w->BitBtn2->click();  // New
  // Proves that New changed the preview; otherwise the equality after Open would say nothing.
  ASSERT_NE(w->Preview, preview);
  messages_.clear();
  messages_.FileNext(package);
  w->BitBtn3->click();  // Open
  // The streamed part is evaluated only on failure, so front() is not reached while the list is
  // empty.
  EXPECT_TRUE(messages_.boxes().empty()) << messages_.texts().front();
  EXPECT_EQ(w->RichEdit1->toPlainText(), QStringLiteral("Title"));
  EXPECT_EQ(w->PageBitmap, page);
  EXPECT_EQ(w->Preview, preview);
  w->grab().save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/page_opened.png"));
  // The preview holds the page, not only its background.
  const QRgb cyan = QColor(0x00, 0xDD, 0xF0).rgb();
  int other = 0;
  for (int y = 0; y < w->Preview.height(); ++y)
    for (int x = 0; x < w->Preview.width(); ++x) other += w->Preview.pixel(x, y) != cyan;
  EXPECT_GT(other, w->Preview.width() * w->Preview.height() / 2);
  // Editing the text goes on from the opened one.
  Type(*w, "!");
  EXPECT_NE(w->PageTextTable.Cell(5, 1).find("Title!"), std::string::npos);
}

}  // namespace
}  // namespace zx
