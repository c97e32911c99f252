/*
 * Runs the AVI window on real frame sets in a fresh data root, with ScriptedMessages answering the
 * codec and file dialogs and recording every message text. Each test queues its answers before the
 * click or show that needs them, then checks the window's state and the files on disk. Creation is
 * covered in its automatic, cancelled and failing forms. Playback is checked pixel by pixel
 * against pictures_, which WriteFrameSet keeps for that purpose, so the clips compared that way
 * must be stored without loss.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>

#include "MovieFrames.h"
#include "moviesui/TNAviExec.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/QtWait.h"

namespace zx::movies {
namespace {

// A data root whose Avi folder holds a frame set of `count` frames of `side` pixels.
class AviWindowTest : public ::testing::Test {
 public:
  void SetUp() override {
    root_ = test::FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    temp_ = root_ + "Data/Avi/Temp/";
    std::filesystem::create_directories(temp_);
  }
  // Writes the frames and the Info.txt that describes them. Its first line becomes the AVI's base
  // name (ZelvixAvi gives ZelvixAvi.avi), and the next three are frame count, width and height.
  // Passing info replaces the whole text, which lets a test break a single line. The temporary
  // stream closes at the end of its statement, so the file is complete before a window reads it.
  void WriteFrameSet(int count, int side, const std::string& info = {}) {
    pictures_ = test::WriteFrames(temp_, count, side, side);
    std::ofstream(temp_ + "Info.txt", std::ios::binary)
        << (info.empty() ? "ZelvixAvi\r\n" + std::to_string(count) + "\r\n" + std::to_string(side) +
                               "\r\n" + std::to_string(side) + "\r\n10\r\nAngle X 0\r\n"
                         : info);
  }
  AviWindowArgs Args(bool autoCreate) const { return {"Zelvix.chm", root_, "Avi", autoCreate}; }
  static std::vector<std::uint8_t> Rgb(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<std::uint8_t> out;
    // QImage pads its scan lines to a multiple of 4 bytes, so rows are copied one by one with
    // width * 3 bytes each; a block copy could carry padding into the comparison.
    for (int y = 0; y < rgb.height(); ++y)
      out.insert(out.end(), rgb.constScanLine(y), rgb.constScanLine(y) + rgb.width() * 3);
    return out;
  }

  ScriptedMessages messages_;
  std::string root_, temp_;
  std::vector<std::vector<std::uint8_t>> pictures_;
};

TEST_F(AviWindowTest, AutomaticCreationWritesAndShowsTheFirstFrame) {
  WriteFrameSet(3, 64);
  // The default choice is the uncompressed one, which is what lets the shown frame equal the
  // source picture exactly further down.
  messages_.AviCodecNext(AviCodecChoice{});
  // With autoCreate set, no button is clicked: showing the window starts the creation, and WaitFor
  // keeps the event loop running until the player has the file.
  TNAviExec window(Args(true));
  window.showMaximized();
  ASSERT_TRUE(zx::test::WaitFor([&] { return window.Player().isOpen(); }, 20000)) << testing::PrintToString(messages_.texts());
  const std::string avi = root_ + "Data/Avi/ZelvixAvi.avi";
  EXPECT_EQ(window.OutputPath(), avi);
  EXPECT_EQ(test::Probe(avi, "nb_read_packets"), "3");
  EXPECT_EQ(test::Probe(avi, "r_frame_rate"), "10/1");
  ASSERT_EQ(messages_.aviCodecRequests().size(), 1u);
  EXPECT_EQ(messages_.aviCodecRequests()[0].start.fourcc, "DIB ");
  EXPECT_EQ(messages_.aviCodecRequests()[0].offers.size(), AvailableAviCodecs().size());
  EXPECT_TRUE(messages_.texts().empty());
  EXPECT_TRUE(window.Panel2->isVisible());
  EXPECT_FALSE(window.Label4->isVisible());
  EXPECT_TRUE(window.BitBtn1->isEnabled() && window.BitBtn2->isEnabled() && window.SpinEdit1->isEnabled());
  EXPECT_EQ(window.CurrentFrame(), 0);
  EXPECT_EQ(Rgb(window.Shown()), pictures_[0]);
  window.grab().save(QString::fromStdString(root_ + "window.png"));
}

TEST_F(AviWindowTest, CancelKeepsTheEarlierFile) {
  WriteFrameSet(3, 32);
  const std::string avi = root_ + "Data/Avi/ZelvixAvi.avi";
  // The seven bytes stand for a result of an earlier run. They survive only if the output is not
  // opened for writing before the codec dialog has been accepted.
  std::ofstream(avi, std::ios::binary) << "earlier";
  TNAviExec window(Args(false));
  window.show();
  messages_.AviCodecNext(std::nullopt);
  window.BitBtn1->click();
  EXPECT_EQ(messages_.aviCodecRequests().size(), 1u);
  EXPECT_EQ(test::ReadBytes(avi), (std::vector<std::uint8_t>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
  EXPECT_TRUE(window.BitBtn1->isEnabled() && window.BitBtn2->isEnabled());
  EXPECT_FALSE(window.Panel2->isVisible());
  EXPECT_FALSE(window.Player().isOpen());
  EXPECT_TRUE(messages_.texts().empty());
}

TEST_F(AviWindowTest, FailuresGiveTheirMessageAndOpenNothing) {
  // The messages are functions of the fixture because three of them contain the test's own folder
  // path. The cases fail at successive stages: Info.txt absent, Info.txt unreadable, the frame
  // list empty, and a frame broken in the middle of a set.
  const struct {
    const char* name;
    std::function<void(AviWindowTest&)> make;
    std::function<std::string(const AviWindowTest&)> message;
  } cases[] = {
      {"no Info.txt", [](AviWindowTest&) {},
       [](const AviWindowTest&) { return std::string("Set of bitmaps is not complet, try again"); }},
      {"bad Info.txt", [](AviWindowTest& t) { t.WriteFrameSet(2, 16, "A\r\n2\r\nx\r\n16\r\n10\r\n"); },
       [](const AviWindowTest& t) { return t.temp_ + "Info.txt, line 3 holds no integer: \"x\""; }},
      {"no frames",
       [](AviWindowTest& t) {
         // Info.txt stays in place and still announces one frame, so the failure comes from the
         // empty folder and not from the description.
         t.WriteFrameSet(1, 16);
         std::filesystem::remove(t.temp_ + test::FrameName(1));
       },
       [](const AviWindowTest& t) { return "No bitmaps are on the folder " + t.temp_; }},
      {"bad frame",
       [](AviWindowTest& t) {
         t.WriteFrameSet(3, 16);
         std::ofstream(t.temp_ + test::FrameName(2), std::ios::binary) << "garbage";
       },
       [](const AviWindowTest& t) {
         return "The frame file " + t.temp_ + test::FrameName(2) + " is not usable: no bitmap file header";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case must not inherit frames or an Info.txt from the one before, since the first case
    // depends on an empty folder.
    std::filesystem::remove_all(temp_);
    std::filesystem::create_directories(temp_);
    c.make(*this);
    messages_.clear();
    messages_.AviCodecNext(AviCodecChoice{});
    TNAviExec window(Args(false));
    window.show();
    window.BitBtn1->click();
    // Comparing the whole list demands exactly one message, so a second one following from the
    // first failure would also fail the test.
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{c.message(*this)});
    EXPECT_FALSE(window.Player().isOpen());
    EXPECT_FALSE(std::filesystem::exists(root_ + "Data/Avi/A.avi"));
    EXPECT_TRUE(window.BitBtn1->isEnabled() && window.BitBtn2->isEnabled() && window.SpinEdit1->isEnabled());
  }
}

TEST_F(AviWindowTest, OpenAviPlaysAndSteps) {
  WriteFrameSet(6, 32);
  const std::string avi = root_ + "elsewhere.avi";
  // FFV1 is lossless and bgr0 avoids a conversion to YUV, so the decoded frames can be compared
  // byte for byte with the bitmaps. At 20 frames per second the six frames last 0.3 seconds, far
  // below the 5 second wait for the end of playback.
  test::Run("ffmpeg -v error -y -framerate 20 -i " + test::Quote(temp_ + "AviBitMap%05d.bmp") +
            " -c:v ffv1 -pix_fmt bgr0 " + test::Quote(avi));
  TNAviExec window(Args(false));
  window.show();
  messages_.FileNext(root_ + "notes.txt");  // ignored: not an AVI
  window.BitBtn2->click();
  EXPECT_FALSE(window.Player().isOpen());
  messages_.FileNext(avi);
  window.BitBtn2->click();
  ASSERT_EQ(messages_.dialogs().size(), 2u);
  EXPECT_EQ(messages_.dialogs()[1].title, "AVI File");
  EXPECT_EQ(messages_.dialogs()[1].filter, "AVI (*.avi)|*.avi");
  EXPECT_EQ(messages_.dialogs()[1].initialDir, root_ + "Data/Avi/");
  ASSERT_TRUE(window.Player().isOpen());
  EXPECT_EQ(window.windowTitle().toStdString(), "AVI creator and player, File: " + avi);

  // The six frames have indices 0 to 5 and the file opens at 0. The table tries both ends: Step at
  // 5 stays at 5 and Back at 0 stays at 0, while Next and Prev jump straight to the last and first
  // frame. It finishes on 0, so the playback below runs through the whole clip.
  const struct {
    QToolButton* button;
    int frame;
  } steps[] = {{window.StepButton, 1}, {window.StepButton, 2}, {window.BackButton, 1},
               {window.NextButton, 5}, {window.StepButton, 5}, {window.BackButton, 4},
               {window.PrevButton, 0}, {window.BackButton, 0}};
  for (const auto& s : steps) {
    s.button->click();
    EXPECT_EQ(window.CurrentFrame(), s.frame) << s.button->text().toStdString();
    EXPECT_EQ(Rgb(window.Shown()), pictures_[static_cast<std::size_t>(s.frame)]);
  }
  window.PlayButton->click();
  EXPECT_TRUE(window.Playing());
  // Nobody presses Stop here; playback has to end by itself and leave the last frame showing.
  ASSERT_TRUE(zx::test::WaitFor([&] { return !window.Playing(); }, 5000));
  EXPECT_EQ(window.CurrentFrame(), 5);

  // A cut file gives its message; the player keeps its file.
  const auto bytes = test::ReadBytes(avi);
  const std::string cut = root_ + "cut.avi";
  std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 300);
  messages_.FileNext(cut);
  window.BitBtn2->click();
  ASSERT_EQ(messages_.texts().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the decoder's own wording open.
  EXPECT_EQ(messages_.texts()[0].rfind("AVI file " + cut + ": ", 0), 0u) << messages_.texts()[0];
  EXPECT_EQ(window.Player().frameCount(), 6);
  EXPECT_EQ(window.windowTitle().toStdString(), "AVI creator and player, File: " + avi);
}

TEST_F(AviWindowTest, RateIsOneToHundredAndEscCloses) {
  TNAviExec window(Args(false));
  window.show();
  EXPECT_EQ(window.SpinEdit1->value(), 10);
  EXPECT_EQ(window.SpinEdit1->minimum(), 1);
  EXPECT_EQ(window.SpinEdit1->maximum(), 100);
  // The key goes to the spin box and not to the window, so closing must also work while a child
  // control has the focus.
  QTest::keyClick(window.SpinEdit1, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace zx::movies
