/*
 * Drives the codec dialog through its widget getters and compares the AviCodecChoice it returns
 * with what was set. The first test needs no shown dialog and no file. The second feeds
 * dialog.choice() to WriteAviFromFrames and measures the resulting AVI, so a setting lost between
 * widget and encoder shows up. The last goes through ChooseAviCodec, where the dialog runs modally
 * and has to be answered from inside its own event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include "MovieFrames.h"
#include "movies/AviWriter.h"
#include "moviesui/AviCompressorDialog.h"

namespace zx::movies {
namespace {

TEST(AviCompressorDialog, ListsTheOffersAndGreysOutFullFrames) {
  const std::vector<AviCodecOffer> offers = AvailableAviCodecs();
  AviCompressorDialog dialog(AviCodecChoice{}, offers);
  ASSERT_EQ(dialog.codecs()->count(), static_cast<int>(offers.size()));
  EXPECT_EQ(dialog.codecs()->itemText(0), "Full Frames (Uncompressed)");
  EXPECT_EQ(dialog.codecs()->currentIndex(), 0);
  EXPECT_EQ(dialog.quality()->value(), 75);
  EXPECT_FALSE(dialog.quality()->isEnabled());
  EXPECT_FALSE(dialog.keyFrames()->isEnabled());
  EXPECT_FALSE(dialog.dataRate()->isEnabled());
  EXPECT_EQ(dialog.choice(), AviCodecChoice{});

  // Picking a codec with settings frees the quality slider and both check boxes, while each spin
  // box waits for its own check box. A checked data rate takes the quality slider away again.
  dialog.codecs()->setCurrentIndex(dialog.codecs()->findText("MPEG-4 Part 2"));
  EXPECT_TRUE(dialog.quality()->isEnabled());
  EXPECT_TRUE(dialog.keyFrames()->isEnabled());
  EXPECT_FALSE(dialog.keyFrameEvery()->isEnabled());
  dialog.dataRate()->setChecked(true);
  EXPECT_TRUE(dialog.dataRateKBps()->isEnabled());
  EXPECT_FALSE(dialog.quality()->isEnabled());

  // A start choice comes back as it went in.
  const AviCodecChoice start{"H264", 40, 12, 250};
  EXPECT_EQ(AviCompressorDialog(start, offers).choice(), start);
}

// The dialog's settings as the encoder gets them: the key frames and bit rate in the file.
TEST(AviCompressorDialog, SettingsReachTheEncoder) {
  const std::string folder = test::FreshFolder("dialog");
  // One noisy still: no scene cuts, and key frames that cost more than the rate allows.
  std::vector<std::uint8_t> rgb = test::Picture(96, 96, 1);
  std::uint32_t state = 7;
  // The shift leaves 7 random bits (0 to 127) and the halved pixel is at most 127, so the sum is
  // at most 254 and cannot wrap in a byte.
  for (std::uint8_t& v : rgb) {
    state = state * 134775813u + 1;
    v = static_cast<std::uint8_t>(v / 2 + (state >> 25));
  }
  for (int i = 1; i <= 20; ++i) ASSERT_TRUE(WriteBmpFile(folder + test::FrameName(i), 96, 96, rgb));
  const auto frames = ListFrameFiles(folder);
  const std::string avi = folder + "out.avi";

  AviCompressorDialog dialog(AviCodecChoice{}, AvailableAviCodecs());
  dialog.codecs()->setCurrentIndex(dialog.codecs()->findText("MPEG-4 Part 2"));
  dialog.keyFrames()->setChecked(true);
  dialog.keyFrameEvery()->setValue(7);
  ASSERT_TRUE(WriteAviFromFrames(avi, frames, 10, dialog.choice()).ok);
  // An interval of 7 over 20 frames puts key packets at indices 0, 7 and 14, with five dependent
  // packets after the last.
  EXPECT_EQ(test::PacketFlags(avi), "K______K______K_____");

  // Noisy frames that change: the best quality against 20 KB per second.
  for (int i = 1; i <= 20; ++i) {
    for (std::uint8_t& v : rgb) {
      state = state * 134775813u + 1;
      v = static_cast<std::uint8_t>(v / 2 + (state >> 25));
    }
    ASSERT_TRUE(WriteBmpFile(folder + test::FrameName(i), 96, 96, rgb));
  }
  // The frames above overwrote the same file names, so the list in frames still holds. Both runs
  // below differ only in the data rate.
  dialog.keyFrames()->setChecked(false);
  dialog.quality()->setValue(100);
  ASSERT_TRUE(WriteAviFromFrames(avi, frames, 10, dialog.choice()).ok);
  const double free = test::SampleBitRate(avi, 2);
  dialog.dataRate()->setChecked(true);
  dialog.dataRateKBps()->setValue(20);
  ASSERT_TRUE(WriteAviFromFrames(avi, frames, 10, dialog.choice()).ok);
  const double limited = test::SampleBitRate(avi, 2);
  // 20 KB per second is 160000 bits per second; half as much again is allowed because rate control
  // is not exact on so short a clip. The second check shows that the limit really did the work.
  EXPECT_LT(limited, 160000 * 1.5);
  EXPECT_GT(free, limited * 3);
}

TEST(AviQtMessages, AnswersWithTheDialog) {
  AviQtMessages messages;
  for (const bool accept : {true, false}) {
    // ChooseAviCodec blocks until the dialog closes, so the answer is queued first and runs once
    // the modal loop is turning.
    QTimer::singleShot(0, [accept] {
      auto* d = qobject_cast<AviCompressorDialog*>(QApplication::activeModalWidget());
      ASSERT_TRUE(d);
      d->codecs()->setCurrentIndex(1);
      accept ? d->accept() : d->reject();
    });
    const auto choice = messages.ChooseAviCodec(AviCodecChoice{}, AvailableAviCodecs());
    EXPECT_EQ(choice.has_value(), accept);
    if (choice) {
      EXPECT_EQ(choice->fourcc, "MJPG");
    }
  }
}

}  // namespace
}  // namespace zx::movies
