/*
 * Runs the window keys, sliders, button pair, tool bar and square picture output on real widgets,
 * with the outside services replaced by recorders. The help and printer recorders are registered
 * before the code under test runs and unregistered before they are destroyed, so no pointer to a
 * dead object stays behind. Save box answers are queued in the scripted messages before the call
 * that asks for them, and the boxes and dialogs are read back afterwards.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

#include <array>
#include <filesystem>

#include "platform/Help.h"
#include "platform/ScriptedMessages.h"
#include "platform/qt/PagePrinter.h"
#include "viewercommon/PictureFile.h"
#include "viewercommon/ToolGlyph.h"
#include "viewercommon/ToolWindow.h"

namespace zx {
namespace {

// Registers itself for its own lifetime and keeps the last help call. A context of 0 and an empty
// file mean that no help was opened.
struct HelpCalls : IHelpViewer {
  HelpCalls() { SetHelpViewer(this); }
  ~HelpCalls() override { SetHelpViewer(nullptr); }
  void HtmlHelp(const std::string& helpFile, unsigned command, std::int32_t data) override {
    file = helpFile;
    EXPECT_EQ(command, kHhHelpContext);
    context = data;
  }
  std::string file;
  std::int32_t context = 0;
};

TEST(ToolWindowKey, EscapeClosesTheWindowAndF1OpensItsHelp) {
  struct Case {
    QEvent::Type type;
    int key;
    bool taken, closed;
    std::int32_t help;
  };
  // Each row gives the event, whether the key is taken, whether the window closes and the help
  // context expected, 0 for none.
  const Case cases[] = {
      {QEvent::KeyPress, Qt::Key_Escape, true, true, 0},
      {QEvent::KeyPress, Qt::Key_F1, true, false, 5200},
      {QEvent::KeyPress, Qt::Key_Return, false, false, 0},
      // The release of a key the press closed with reaches the filters too.
      {QEvent::KeyRelease, Qt::Key_Escape, false, false, 0},
      {QEvent::KeyRelease, Qt::Key_F1, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A new recorder and window for each row, so that a call or a close from one row cannot pass
    // for the next one's.
    HelpCalls help;
    QDialog window;
    window.show();
    const QKeyEvent event(c.type, c.key, Qt::NoModifier);
    EXPECT_EQ(ToolWindowKey(window, event, "/help/Zelvix.chm", 5200), c.taken);
    EXPECT_EQ(!window.isVisible(), c.closed);
    EXPECT_EQ(help.context, c.help);
    // The file is expected only together with a context, so a row with help 0 also proves that the
    // viewer was not called.
    EXPECT_EQ(help.file, c.help ? "/help/Zelvix.chm" : "");
  }
}

// Runs once without and once with names. The panel serves as both parent and event filter, so it
// is also the context of the connections.
TEST(SizeSliders, NamedOnlyWhenAskedAndEachMoveCalled) {
  for (const bool named : {false, true}) {
    QWidget panel;
    int moves = 0;
    const SizeSliders s = AddSizeSliders(&panel, &panel, [&] { ++moves; }, named);
    const QList<QScrollBar*> made = panel.findChildren<QScrollBar*>();
    // findChildren lists children in the order they were added, so this checks the creation order
    // as well as the count.
    ASSERT_EQ(made, (QList<QScrollBar*>{s.scale, s.atom, s.bond}));
    EXPECT_EQ(s.scale->objectName(), named ? "ScrollBar2" : "");
    EXPECT_EQ(s.atom->objectName(), named ? "ScrollBar1" : "");
    EXPECT_EQ(s.bond->objectName(), named ? "ScrollBar3" : "");
    EXPECT_EQ(s.scale->maximum(), 400);
    EXPECT_EQ(moves, 0);  // the ranges are set before the handler is connected
    // 50 lies inside all three ranges and differs from the starting values 10, 2 and 2, so each
    // bar reports exactly one change.
    for (QScrollBar* bar : made) bar->setValue(50);
    EXPECT_EQ(moves, 3);
  }
}

// Uses click() because setChecked alone would not send the signal the pairing listens to. Rotate
// starts down, as the pairing itself sets no first state.
TEST(PairMouseModeButtons, AClickOnEitherPutsTheOtherInTheOppositeState) {
  QToolButton rotate, move;
  rotate.setCheckable(true);
  move.setCheckable(true);
  rotate.setChecked(true);
  PairMouseModeButtons(&rotate, &move);
  move.click();
  EXPECT_TRUE(move.isChecked());
  EXPECT_FALSE(rotate.isChecked());
  rotate.click();
  EXPECT_TRUE(rotate.isChecked());
  EXPECT_FALSE(move.isChecked());
  // Rotate toggles to up, and its handler then sets move to the opposite, down, so one of the two
  // stays pressed.
  rotate.click();  // up again: moving takes over
  EXPECT_TRUE(move.isChecked());
}

TEST(ToolButtons, HelpContextsAndAHiddenPlace) {
  // The numbers have gaps on purpose: buttons are found by number, not by position in the table.
  // Only number 6 has a help context.
  const ToolButtonDef defs[] = {{1, "Open", "a", false}, {6, "Save", "b", false, 6100}, {28, "Rot", "c", true}};
  QToolBar bar;
  // 30 entries cover the highest number, 28; the unused ones stay null.
  std::array<QToolButton*, 30> buttons{};
  AddToolButtons(&bar, defs, buttons);
  HideToolButton(&bar, buttons[6]);
  ASSERT_EQ(bar.actions().size(), 3);
  // The hidden button keeps its action in the bar, so the count above is still 3 and only its
  // visibility differs.
  for (QAction* a : bar.actions()) EXPECT_EQ(a->isVisible(), bar.widgetForAction(a) != buttons[6]);
  EXPECT_FALSE(buttons[1]->property("helpContext").isValid());
  EXPECT_EQ(buttons[6]->property("helpContext").toInt(), 6100);
}

// Records the size and target of the last picture and answers with `works`, so a test can make
// printing fail.
struct Printer : IPagePrinter {
  int PixelsPerInch() override { return 300; }
  bool PrintImage(const QImage& image, const QRect& target) override {
    printed = image.size();
    rect = target;
    return works;
  }
  bool works = true;
  QSize printed;
  QRect rect;
};

// Gives each test an empty folder, a red 8 x 8 picture, scripted messages and a registered
// printer.
class SquarePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Files left by an earlier run would make the checks for missing files fail.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    square_.fill(Qt::red);
    SetPagePrinter(&printer_);
  }
  // Runs before the members are destroyed, so the registered pointer never outlives printer_.
  void TearDown() override { SetPagePrinter(nullptr); }
  // A folder of each test's own: ctest runs the cases side by side.
  const std::string dir_ = std::string(ZX_TEST_TMP) + "/" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
  QImage square_{8, 8, QImage::Format_RGB888};
  ScriptedMessages messages_;
  Printer printer_;
};

// The same call is made twice, and only the printer's answer changes between them: success shows
// no box, failure shows exactly one.
TEST_F(SquarePictureTest, PrintsAtThePrintSquareAndSaysWhenItCannot) {
  const kit::PrintSquare print = kit::PrintSquareAt(300);
  EXPECT_TRUE(OutputSquarePicture(square_, 1, print, dir_ + "p.bmp", "a.mol"));
  EXPECT_EQ(printer_.printed, square_.size());
  EXPECT_EQ(printer_.rect, QRect(print.left, print.top, print.Side(), print.Side()));
  EXPECT_TRUE(messages_.boxes().empty());
  printer_.works = false;
  EXPECT_FALSE(OutputSquarePicture(square_, 1, print, dir_ + "p.bmp", "a.mol"));
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"The picture was not printed !"});
}

// SetUp leaves the Presentation folder missing, so the call with makeFolder false must fail with a
// message. The second call relies on the default, true, and writes the file.
TEST_F(SquarePictureTest, ThePresentationPictureMakesItsFolderOnlyWhenAsked) {
  const std::string file = dir_ + "Presentation/IntPresent1.bmp";
  EXPECT_FALSE(OutputSquarePicture(square_, 3, {}, file, "a.mol", false));
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Cannot create file " + file});
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(OutputSquarePicture(square_, 3, {}, file, "a.mol"));
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(SquarePictureTest, APictureFileInTheFormatOfTheNameChosen) {
  // An empty answer is a cancel, which still counts as success because nothing failed to be
  // written.
  messages_.FileNext(std::nullopt);
  EXPECT_TRUE(OutputSquarePicture(square_, 5, {}, {}, dir_ + "Water.mol"));
  ASSERT_EQ(messages_.dialogs().size(), 1u);
  const FileDialogRequest& r = messages_.dialogs()[0];
  EXPECT_EQ(r.title, "Image Save");
  EXPECT_EQ(r.fileName, kit::ProposedPictureName(dir_ + "Water.mol"));
  EXPECT_EQ(r.filter, "Save as *.bmp|*.bmp|Save as *.jpg|*.jpg|Save as *.gif|*.gif");
  EXPECT_EQ(r.filterIndex, 1);
  EXPECT_EQ(r.defaultExt, "*.bmp");
  messages_.FileNext(dir_ + "Water.gif");
  EXPECT_TRUE(OutputSquarePicture(square_, 5, {}, {}, dir_ + "Water.mol"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "Water.gif"));
  // The clipboard's picture is the copy's: nothing is asked or written.
  EXPECT_TRUE(OutputSquarePicture(square_, 2, {}, dir_ + "p.bmp", "a.mol"));
  // Still the two dialogs of the calls above, so target 2 opened none.
  EXPECT_EQ(messages_.dialogs().size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "p.bmp"));
}

}  // namespace
}  // namespace zx
