// The composer window: activation on the hand-off files, and the close with "Save data ?".
#include <QApplication>
#include <QImage>
#include <QAbstractItemView>
#include <QLabel>
#include <QTest>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/Help.h"
#include "platform/ScriptedMessages.h"
#include "presentationui/TNPres.h"
#include "TestFolders.h"

namespace zx {
namespace {

namespace fs = std::filesystem;
using testing::FourColourPicture;
using testing::FreshDataRoot;
using testing::WorkFolderOf;

// Opens the window, lets it activate, closes it with the scripted answer.
void OpenAndClose(TNPres& window) {
  window.show();
  QApplication::processEvents();
  // The scripted answer must be queued before this call: close() asks its question and is answered
  // before it returns.
  window.close();
  QApplication::processEvents();
}

// Both hand-off flags default to 0, which stands for a new picture. Tests that seed the data root
// with a .prs file pass 1, 1 instead.
TNPresArgs Args(const std::string& dataRoot, int outputSide, std::uint8_t pictureExists = 0,
               std::uint8_t bitmapsCurrent = 0) {
  TNPresArgs args;
  args.dataRoot = dataRoot;
  args.presentationFolder = "Pres";
  args.outputSide = outputSide;
  args.pictureExists = pictureExists;
  args.bitmapsCurrent = bitmapsCurrent;
  return args;
}

// The output bitmap is written during the close, so call this only after it. A failed load is
// recorded with its message but does not stop the caller, which is why the tests assert the width
// before they read pixels.
Image24 Output(const std::string& dataRoot) {
  const ImageResult r = LoadBmpFile(WorkFolderOf(dataRoot) + "IntPresent.bmp");
  EXPECT_TRUE(r.ok) << r.message;
  return r.image;
}

TEST(TNPres, NewPictureAnsweredNoLeavesTheEmptyFrame) {
  ScriptedMessages messages;
  messages.AnswerNext(MsgAnswer::No);
  TNPresArgs args = Args(FreshDataRoot("new"), 300);
  args.screenHeight = 768;
  TNPres window(args);
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Preparing of presentation"));
  EXPECT_EQ(window.Label46->text(), QStringLiteral(" Create picture "));
  // Two sizes are in play: the bitmap on screen has a side of 552 for this screen height of 768,
  // while the file written at the close has the requested output side of 300.
  EXPECT_EQ(window.ScreenSide, 552);
  EXPECT_EQ(window.Renderer.PictureBitmap.width(), 552);
  // The window gets the focus back from a dialog without activating again.
  window.hide();
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(window.ActivationCount, 1);
  window.close();
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Save data ?"});
  EXPECT_EQ(window.PictureExists, 0);
  EXPECT_EQ(window.BitmapsCurrent, 0);
  // No only skips the description. The output bitmap is still written, and Output relies on that.
  EXPECT_FALSE(fs::exists(WorkFolderOf(args.dataRoot) + "IntPresent.prs"));
  const Image24 out = Output(args.dataRoot);
  ASSERT_EQ(out.Width(), 300);
  EXPECT_EQ(out.Pixel(36, 36), (Rgb{0, 0, 0}));    // frame corner at 12 %
  EXPECT_EQ(out.Pixel(264, 264), (Rgb{0, 0, 0}));  // and at 88 %
}

TEST(TNPres, ViewerHandOffAnsweredYesWritesEveryFile) {
  ScriptedMessages messages;
  messages.AnswerNext(MsgAnswer::Yes);
  const TNPresArgs args = Args(FreshDataRoot("viewer", "viewer_handoff.prs"), 400, 1, 1);
  const std::string work = WorkFolderOf(args.dataRoot);
  std::string message;
  // The molecule picture has to be in the work folder before the window opens on the hand-off.
  // FreshDataRoot runs first because it provides that folder.
  ASSERT_TRUE(SaveBmpFile(work + "IntPresent1.bmp", FourColourPicture(64), message));
  TNPres window(args);
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(window.Label46->text(), QStringLiteral(" Modify picture or close "));
  window.grab().save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/composer.png"));
  window.close();
  EXPECT_EQ(window.PictureExists, 1);
  EXPECT_EQ(window.BitmapsCurrent, 1);
  for (const char* name : {"IntPresent.prs", "IntPresent1.bmp", "IntPresent1.jpg"})
    EXPECT_TRUE(fs::exists(work + name)) << name;
  // The molecule picture fills the square: each quadrant keeps its colour.
  const Image24 out = Output(args.dataRoot);
  ASSERT_EQ(out.Width(), 400);
  // The 64-pixel picture is stretched to 400, so its quadrants meet at 200. Samples at 100 and 300
  // are the quadrant centres, far from the seams where scaling could mix colours.
  EXPECT_EQ(out.Pixel(100, 100), (Rgb{255, 0, 0}));
  EXPECT_EQ(out.Pixel(300, 100), (Rgb{0, 255, 0}));
  EXPECT_EQ(out.Pixel(100, 300), (Rgb{0, 0, 255}));
  EXPECT_EQ(out.Pixel(300, 300), (Rgb{255, 255, 0}));
}

TEST(TNPres, WaveExportAnsweredNoDrawsTheFramedPlot) {
  ScriptedMessages messages;
  messages.AnswerNext(MsgAnswer::No);
  const TNPresArgs args = Args(FreshDataRoot("wave", "wave_export.prs"), 620, 1, 1);
  TNPres window(args);
  OpenAndClose(window);
  // Answering No keeps PictureExists as it was handed over, here 1, but BitmapsCurrent went in as
  // 1 and comes back as 0.
  EXPECT_EQ(window.PictureExists, 1);
  EXPECT_EQ(window.BitmapsCurrent, 0);
  const Image24 out = Output(args.dataRoot);
  ASSERT_EQ(out.Width(), 620);
  // This copy is only for looking at the result by eye. Whether saving it succeeds is not checked
  // and does not affect the test.
  QImage shot(out.Width(), out.Height(), QImage::Format_RGB888);
  int coloured = 0;
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      const Rgb c = out.Pixel(x, y);
      shot.setPixel(x, y, qRgb(c.r, c.g, c.b));
      // The comparison yields 0 or 1, so the sum counts the pixels that are not pure white.
      coloured += !(c == Rgb{255, 255, 255});
    }
  shot.save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/wave_export.png"));
  EXPECT_EQ(out.Pixel(74, 74), (Rgb{0, 0, 0}));  // frame corner: round(620 * 12 / 100)
  // The far corner is round(620 * 88 / 100) = round(545.6) = 546; cutting off the fraction would
  // give 545.
  EXPECT_EQ(out.Pixel(546, 546), (Rgb{0, 0, 0}));
  // The limit is low, under one percent of the 384400 pixels, because a line plot leaves most of
  // the square white.
  EXPECT_GT(coloured, 3000);  // not a blank picture
}

// "Save data ?" Yes and a description that cannot be written: the window stays open with
// the picture; a close answered No then ends it.
// The picture a description gives without the window is the one the composer leaves when it
// closes on that description unchanged.
TEST(TNPres, DescribedPictureIsTheComposersOutput) {
  ScriptedMessages messages;
  messages.AnswerNext(MsgAnswer::No);
  TNPresArgs args = Args(FreshDataRoot("described", "wave_export.prs"), 620, 1, 1);
  // The screen height is fixed so that the same 768 can be passed to DrawDescribedPicture below.
  // The pictures are compared pixel by pixel, so both the side and the screen height must agree.
  args.screenHeight = 768;
  TNPres window(args);
  OpenAndClose(window);
  const QImage drawn = DrawDescribedPicture(WorkFolderOf(args.dataRoot), 620, 768);
  ASSERT_EQ(drawn.width(), 620);
  EXPECT_EQ(ToImage24(drawn), Output(args.dataRoot));
  // Read after both drawings: the close's question is the only message, so drawing the description
  // without the window reported nothing.
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Save data ?"});
}

TEST(TNPres, FailedWritesAreReportedAndKeepTheWindowOpen) {
  ScriptedMessages messages;
  messages.AnswerNext(MsgAnswer::Yes);
  TNPresArgs args = Args(FreshDataRoot("nofolder"), 100);
  // The test never creates this folder, so whatever the close tries to write there fails.
  args.presentationFolder = "Missing";
  TNPres window(args);
  window.show();
  QApplication::processEvents();
  // A value set by hand marks the model. If the failed save reset or reloaded the description, the
  // 7 would be gone.
  window.Model.Axis.XMax = 7;
  // QWidget::close returns false when the window refuses to close, which is how the failed
  // description after a Yes shows up here.
  EXPECT_FALSE(window.close());
  QApplication::processEvents();
  EXPECT_TRUE(window.isVisible());
  ASSERT_EQ(messages.texts().size(), 2u);  // the question and the description
  EXPECT_EQ(messages.texts().front(), "Save data ?");
  EXPECT_EQ(window.Renderer.PictureBitmap.width(), window.ScreenSide);
  EXPECT_DOUBLE_EQ(window.Model.Axis.XMax, 7);
  // The first answer was used up by the refused close, so the second question needs its own.
  messages.AnswerNext(MsgAnswer::No);
  // With No there is no description to lose. The bitmap still cannot be written, but that is only
  // reported and does not hold the window open.
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.BitmapsCurrent, 0);
  EXPECT_EQ(window.PictureExists, 0);
  // Two messages from the refused close plus two from this one.
  ASSERT_EQ(messages.texts().size(), 4u);  // the question again and "IntPresent.bmp"
  EXPECT_FALSE(fs::exists(args.dataRoot + "Data/Missing/IntPresent.bmp"));
}

TEST(TNPres, RedrawEndedByAConversionErrorLowersUpdating) {
  ScriptedMessages messages;
  TNPres window(Args(FreshDataRoot("conversion"), 100));
  window.show();
  QApplication::processEvents();
  window.Model.PointTable.SetCell(1, 1, "abc");
  // Columns 2 to 6 get valid numbers so that "abc" in column 1 is the only cell that can fail to
  // convert.
  for (int c = 2; c <= 6; ++c) window.Model.PointTable.SetCell(c, 1, "1");
  // The row was written straight into the table, so the count has to be raised by hand for the
  // redraw to take the point in.
  window.Model.PointCount = 1;
  // The conversion error must end inside this call: it turns into one message, and Updating is
  // lowered on this path as well as after a complete redraw.
  window.RedrawPicture(true);
  EXPECT_FALSE(window.Model.Updating);
  EXPECT_EQ(messages.texts(),
            std::vector<std::string>{"'abc' is not a valid floating point value"});
  messages.AnswerNext(MsgAnswer::No);
  window.close();
}

TEST(TNPres, HelpKeyAndEscape) {
  struct Viewer : IHelpViewer {
    std::string file;
    // Starts at -1 because toInt gives 0 for a property that is not set; without a help call the
    // comparison below therefore fails even in that case.
    std::int32_t context = -1;
    void HtmlHelp(const std::string& helpFile, unsigned, std::int32_t data) override {
      file = helpFile;
      context = data;
    }
  } viewer;
  SetHelpViewer(&viewer);
  ScriptedMessages messages;
  messages.AnswerNext(MsgAnswer::No);
  TNPresArgs args = Args(FreshDataRoot("keys"), 100);
  args.helpFile = "zelvix.chm";
  TNPres window(args);
  window.show();
  QApplication::processEvents();
  auto* edit1 = window.findChild<QWidget*>(QStringLiteral("Edit1"));
  // The key goes to a field and not to the window, so this also covers F1 reaching the window's
  // help from a focused child.
  QTest::keyClick(edit1, Qt::Key_F1);
  EXPECT_EQ(viewer.file, "zelvix.chm");
  EXPECT_EQ(viewer.context, window.property("helpContext").toInt());
  // Escape in a field closes the composer, which asks as its close does.
  QTest::keyClick(edit1, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Save data ?"});
  EXPECT_TRUE(fs::exists(WorkFolderOf(args.dataRoot) + "IntPresent.bmp"));
  // The viewer is a local object registered by address, so it is taken out before it goes out of
  // scope. An ASSERT above this line would return early and leave a dangling pointer; the test
  // uses EXPECT only.
  SetHelpViewer(nullptr);
}

TEST(TNPres, FormControlsAndGrids) {
  ScriptedMessages messages;
  messages.AnswerNext(MsgAnswer::No);
  TNPresArgs args = Args(testing::FreshDataRoot("form"), 100);
  // The height becomes 580 * 768 / 600 = 742.4, which integer division cuts to 742.
  args.screenHeight = 768;
  TNPres window(args);
  // Scaled by 768 / 600 from the 600-pixel design.
  EXPECT_EQ(window.height(), 580 * 768 / 600);
  window.show();
  QApplication::processEvents();
  for (const char* name : {"GroupBox1", "GroupBox5", "Label46", "BitBtn1", "Edit1", "SpinEdit21",
                           "CheckBox12", "RichEdit1", "ComboBox1", "ToolButton5", "ToolButton51",
                           "ToolButton59", "Image3", "BitBtn23", "RadioButton56", "SpinEdit29"})
    EXPECT_NE(window.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  auto* g5 = window.findChild<QWidget*>(QStringLiteral("GroupBox5"));
  auto* g9 = window.findChild<QWidget*>(QStringLiteral("GroupBox9"));
  auto* g10 = window.findChild<QWidget*>(QStringLiteral("GroupBox10"));
  auto* g15 = window.findChild<QWidget*>(QStringLiteral("GroupBox15"));
  // The two group boxes share one place, so exactly one of them may be visible; at the start it is
  // GroupBox5.
  EXPECT_EQ(g9->pos(), g5->pos());
  EXPECT_TRUE(g5->isVisible());
  EXPECT_FALSE(g9->isVisible());
  // The distance scales with the screen height: 768 * 117 / 100 = 898 in integer arithmetic.
  EXPECT_EQ(g15->x(), g10->x() + 768 * 117 / 100);
  EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("ToolButton52"))->toolTip(),
            QString::fromUtf8("Vodorovný text"));
  // A formula table of 300001 rows shows through the model at once.
  window.Model.FunctionLineTable.SetRowCount(300001);
  // SetCell takes the column first, while the model's index takes the row first, so (2, 300000)
  // here and (300000, 2) below are the same cell. Row numbers start at 0, which makes 300000 the
  // last row.
  window.Model.FunctionLineTable.SetCell(2, 300000, "7.5");
  // The table was changed directly and not through the grid, so the views are told before the
  // model is read.
  window.RefreshGrids();
  auto* grid = window.findChild<QAbstractItemView*>(QStringLiteral("StringGrid5"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->model()->rowCount(), 300001);
  EXPECT_EQ(grid->model()->data(grid->model()->index(300000, 2)).toString(),
            QStringLiteral("7.5"));
  window.close();
}

}  // namespace
}  // namespace zx
