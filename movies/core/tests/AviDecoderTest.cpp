/*
 * Tests the AVI decoder against files made by the ffmpeg program and against broken ones. Both
 * tests write numbered frames into a fresh folder and build an AVI from them. The first compares
 * decoded pixels byte for byte with raw frames from ffmpeg; the second checks messages and that a
 * failed open keeps the file opened before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MovieFrames.h"
#include "movies/AviWriter.h"

namespace zx::movies {
namespace {

// Files that ffmpeg wrote with other codecs decode to ffmpeg's own frames.
TEST(AviDecoder, PlaysFilesFromElsewhere) {
  const std::string folder = test::FreshFolder("elsewhere");
  test::WriteFrames(folder, 6, 48, 36);
  const struct {
    const char* name;
    const char* args;
  } cases[] = {
      {"ffv1.avi", "-c:v ffv1 -pix_fmt bgr0"},
      {"mpeg4.avi", "-c:v mpeg4 -q:v 4 -pix_fmt yuv420p"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string avi = folder + c.name;
    test::Run("ffmpeg -v error -y -framerate 12 -i " + test::Quote(folder + "AviBitMap%05d.bmp") +
              " " + c.args + " " + test::Quote(avi));
    const std::string raw = folder + "frames.rgb";
    // The reference comes from the finished AVI, not from the bitmaps, because mpeg4 changes the
    // pixels.
    test::Run("ffmpeg -v error -y -i " + test::Quote(avi) + " -f rawvideo -pix_fmt rgb24 " + test::Quote(raw));
    const std::vector<std::uint8_t> theirs = test::ReadBytes(raw);
    AviDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(avi, error)) << error;
    ASSERT_EQ(decoder.frameCount(), 6);
    EXPECT_EQ(decoder.framesPerSecond(), 12);
    // One frame is 48 * 36 * 3 = 5184 bytes, so six make 31104. The size must be right before the
    // loop below takes its slices.
    ASSERT_EQ(theirs.size(), 6u * 48 * 36 * 3);
    for (int i = 0; i < 6; ++i) {
      const auto begin = theirs.begin() + i * 48 * 36 * 3;
      EXPECT_EQ(decoder.Frame(i), std::vector<std::uint8_t>(begin, begin + 48 * 36 * 3)) << i;
    }
  }
}

// A file that does not open or decode gives a message naming it; the decoder keeps its file.
TEST(AviDecoder, BrokenFilesLeaveThePlayerAsItWas) {
  const std::string folder = test::FreshFolder("broken");
  test::WriteFrames(folder, 8, 32, 32);
  const std::string good = folder + "good.avi";
  AviCodecChoice dib;
  ASSERT_TRUE(WriteAviFromFrames(good, ListFrameFiles(folder), 10, dib).ok);
  const auto bytes = test::ReadBytes(good);
  const std::string cut = folder + "cut.avi";
  // The temporary stream closes at the end of the statement, so the half file is complete on disk
  // before it is opened.
  std::ofstream(cut, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size() / 2));
  const std::string text = folder + "text.avi";
  std::ofstream(text) << "not a movie\n";

  AviDecoder decoder;
  std::string error;
  ASSERT_TRUE(decoder.Open(good, error)) << error;
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {cut, "AVI file " + cut + ": decoding frame 4 failed (Invalid argument)"},
      {text, "AVI file " + text + ": opening the file failed ("},
      {folder + "none.avi", "AVI file " + folder + "none.avi: opening the file failed ("},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(decoder.Open(c.path, error));
    // Only the start is compared, since the expected texts for files that do not open stop before
    // the reason in brackets.
    EXPECT_EQ(error.substr(0, c.message.size()), c.message);
    // Eight frames are still those of good.avi.
    EXPECT_EQ(decoder.frameCount(), 8);
  }
}

}  // namespace
}  // namespace zx::movies
