/*
 * Writes numbered bitmap frames to a scratch folder, turns them into an AVI with
 * WriteAviFromFrames and checks the result. Two readers judge the file: ffprobe, run through
 * helpers such as test::Probe, for rate, size, tags and packet flags, and AviDecoder for the
 * pictures themselves. The fault tests instead compare the returned message and look at what is
 * left on disk. Tests share no files, since each uses folder names of its own; within a test,
 * though, one run may overwrite the AVI of the run before, so it has to be measured before the
 * next write.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MovieFrames.h"
#include "movies/AviWriter.h"

namespace zx::movies {
namespace {

using test::FrameName;

// Arguments are positional, so a test that wants a data rate must also pass quality and keys, as
// in Codec(fourcc, 100, 0, 4) for 4 KB per second.
AviCodecChoice Codec(const std::string& fourcc, int quality = 75, int keys = 0, int rate = 0) {
  AviCodecChoice c;
  c.fourcc = fourcc;
  c.quality = quality;
  c.keyFrameEvery = keys;
  c.dataRateKBps = rate;
  return c;
}

// The top-left w x h of a decoded picture of side W.
std::vector<std::uint8_t> Crop(const std::vector<std::uint8_t>& rgb, int W, int w, int h) {
  // W is the row length in pixels, with no padding between rows. For a 127 x 95 picture decoded at
  // 128 x 96, row 1 starts at byte 384 and gives 381 bytes, so the added column and row drop out.
  std::vector<std::uint8_t> out;
  for (int y = 0; y < h; ++y)
    out.insert(out.end(), rgb.begin() + y * W * 3, rgb.begin() + (y * W + w) * 3);
  return out;
}

TEST(AviCodecs, OfferedWithDibFirst) {
  const std::vector<AviCodecOffer> offers = AvailableAviCodecs();
  ASSERT_FALSE(offers.empty());
  EXPECT_EQ(offers.front().fourcc, "DIB ");
  EXPECT_EQ(offers.front().name, "Full Frames (Uncompressed)");
  std::vector<std::string> codes;
  // Comparing the whole list pins the order as well as the content.
  for (const auto& o : offers) codes.push_back(o.fourcc);
  // Debian's FFmpeg has all four encoders.
  EXPECT_EQ(codes, (std::vector<std::string>{"DIB ", "MJPG", "FMP4", "H264"}));
}

TEST(WriteAviFromFrames, ThreeFramesLastThreeTenthsOfASecond) {
  const std::string folder = test::FreshFolder("three");
  test::WriteFrames(folder, 3, 40, 30);
  const std::string avi = folder + "out.avi";
  const AviResult r = WriteAviFromFrames(avi, ListFrameFiles(folder), 10, Codec("DIB "));
  ASSERT_TRUE(r.ok) << r.message;
  // Probe returns ffprobe's text, so counts and sizes are compared as strings; the duration, 3
  // frames / 10 per second, is converted because its decimals may vary.
  EXPECT_EQ(test::Probe(avi, "nb_read_packets"), "3");
  EXPECT_EQ(test::Probe(avi, "r_frame_rate"), "10/1");
  EXPECT_NEAR(std::stod(test::Probe(avi, "duration")), 0.3, 1e-6);
  EXPECT_EQ(test::Probe(avi, "width"), "40");
  EXPECT_EQ(test::Probe(avi, "height"), "30");
  // The AVI is built under the .part name, which must be gone after success.
  EXPECT_FALSE(std::filesystem::exists(avi + ".part"));
}

// Every codec at an even and an odd size: "DIB " bit for bit, the others above 35 dB at
// quality 90 (MPEG-4's qscale 9 of quality 75 gives 33 dB here, as ffmpeg's own does).
TEST(WriteAviFromFrames, FramesComeBackFromEveryCodec) {
  // The odd size adds two things: bitmap rows that need padding (381 bytes to 384) and dimensions
  // that the compressing codecs round up.
  for (const auto& [w, h] : {std::pair{128, 96}, std::pair{127, 95}}) {
    const std::string folder = test::FreshFolder("codecs" + std::to_string(w));
    const auto pictures = test::WriteFrames(folder, 5, w, h);
    for (const AviCodecOffer& offer : AvailableAviCodecs()) {
      SCOPED_TRACE(offer.fourcc + " " + std::to_string(w) + " x " + std::to_string(h));
      const std::string avi = folder + "out.avi";
      const AviResult r = WriteAviFromFrames(avi, ListFrameFiles(folder), 10, Codec(offer.fourcc, 90));
      ASSERT_TRUE(r.ok) << r.message;
      AviDecoder decoder;
      std::string error;
      ASSERT_TRUE(decoder.Open(avi, error)) << error;
      ASSERT_EQ(decoder.frameCount(), 5);
      EXPECT_EQ(decoder.framesPerSecond(), 10);
      const bool raw = offer.fourcc == "DIB ";
      // Rounds up to even: (127 + 1) / 2 * 2 = 128, while 128 stays 128 because 129 / 2 is cut to
      // 64. Uncompressed frames keep the odd size.
      EXPECT_EQ(decoder.width(), raw ? w : (w + 1) / 2 * 2);
      EXPECT_EQ(decoder.height(), raw ? h : (h + 1) / 2 * 2);
      for (int i = 0; i < 5; ++i) {
        // Without the crop, odd sizes would fail for the wrong reason: Psnr returns 0 for pictures
        // of different size.
        const auto got = Crop(decoder.Frame(i), decoder.width(), w, h);
        if (raw)
          EXPECT_EQ(got, pictures[i]) << "frame " << i;
        else
          EXPECT_GT(test::Psnr(got, pictures[i]), 35.0) << "frame " << i;
      }
    }
  }
}

TEST(WriteAviFromFrames, NameOrderNotWritingOrder) {
  const std::string folder = test::FreshFolder("order");
  std::vector<std::vector<std::uint8_t>> pictures(4);
  // Files are created in the order 3, 1, 4, 2, but each picture is kept at index n - 1, so the
  // final comparison holds only if frames are taken by name. Zero-padded numbers make name order
  // and number order agree.
  for (int n : {3, 1, 4, 2}) {
    pictures[n - 1] = test::Picture(16, 16, n);
    ASSERT_TRUE(WriteBmpFile(folder + FrameName(n), 16, 16, pictures[n - 1]));
  }
  const std::string avi = folder + "out.avi";
  ASSERT_TRUE(WriteAviFromFrames(avi, ListFrameFiles(folder), 10, Codec("DIB ")).ok);
  AviDecoder decoder;
  std::string error;
  ASSERT_TRUE(decoder.Open(avi, error)) << error;
  ASSERT_EQ(decoder.frameCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(decoder.Frame(i), pictures[i]) << i;
}

// Key frames are indexed as the encoder marks them, so players can seek.
TEST(WriteAviFromFrames, KeyFramesAndSettingsReachTheFile) {
  // Still frames, so that no encoder adds a key frame at a scene cut.
  const std::string folder = test::FreshFolder("keys");
  for (int i = 1; i <= 10; ++i)
    ASSERT_TRUE(WriteBmpFile(folder + FrameName(i), 64, 64, test::Picture(64, 64, 1)));
  const auto frames = ListFrameFiles(folder);
  const std::string avi = folder + "out.avi";
  // One flag per packet, for ten frames. A spacing of 4 puts key frames at 0, 4 and 8, a spacing
  // of 5 at 0 and 5; MJPG marks every frame although a spacing of 4 is asked for.
  const struct {
    AviCodecChoice codec;
    const char* flags;
  } cases[] = {
      {Codec("DIB "), "KKKKKKKKKK"},
      {Codec("MJPG", 75, 4), "KKKKKKKKKK"},
      {Codec("FMP4", 75, 4), "K___K___K_"},
      {Codec("H264", 75, 5), "K____K____"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteAviFromFrames(avi, frames, 10, c.codec).ok) << c.codec.fourcc;
    EXPECT_EQ(test::PacketFlags(avi), c.flags) << c.codec.fourcc;
    // Uncompressed video carries a tag of four zero bytes, which ffprobe prints in this bracketed
    // form.
    EXPECT_EQ(test::Probe(avi, "codec_tag_string"), c.codec.fourcc == "DIB " ? "[0][0][0][0]" : c.codec.fourcc);
  }
  // A higher quality gives a bigger file.
  test::WriteFrames(folder, 10, 64, 64);
  // The rewritten frames bear the same names, so the list in frames still fits, but the disc now
  // moves from frame to frame.
  for (const char* fourcc : {"MJPG", "FMP4", "H264"}) {
    ASSERT_TRUE(WriteAviFromFrames(avi, frames, 10, Codec(fourcc, 10)).ok);
    // Read now, because the next write replaces this file.
    const auto low = std::filesystem::file_size(avi);
    ASSERT_TRUE(WriteAviFromFrames(avi, frames, 10, Codec(fourcc, 95)).ok);
    EXPECT_GT(std::filesystem::file_size(avi), low) << fourcc;
  }
}

TEST(WriteAviFromFrames, DataRateSetsTheBitRate) {
  const std::string folder = test::FreshFolder("rate");
  // Noisy frames, which need more than the rate allows.
  std::uint32_t state = 1;
  // i % 12 keeps the disc's centre inside the picture and its green value in range: 60 + 10 * k is
  // 170 for k = 11, but would pass 255 from k = 20 on.
  for (int i = 1; i <= 30; ++i) {
    std::vector<std::uint8_t> rgb = test::Picture(128, 128, i % 12);
    for (std::uint8_t& v : rgb) {
      // The product wraps modulo 2^32, and the fixed start value gives the same noise on each run.
      state = state * 134775813u + 1;
      // Half of v is at most 127 and the top seven bits of state add at most 127, so the sum fits
      // a byte.
      v = static_cast<std::uint8_t>(v / 2 + (state >> 25));
    }
    ASSERT_TRUE(WriteBmpFile(folder + FrameName(i), 128, 128, rgb));
  }
  const auto frames = ListFrameFiles(folder);
  const std::string avi = folder + "out.avi";
  for (const char* fourcc : {"FMP4", "H264"}) {
    // 30 frames at 10 per second; 4 KB per second against the best quality.
    ASSERT_TRUE(WriteAviFromFrames(avi, frames, 10, Codec(fourcc, 100)).ok);
    // 3 is the length in seconds, 30 / 10. Only packet sizes are summed, so the container's own
    // bytes do not count.
    const double free = test::SampleBitRate(avi, 3);
    ASSERT_TRUE(WriteAviFromFrames(avi, frames, 10, Codec(fourcc, 100, 0, 4)).ok);
    const double limited = test::SampleBitRate(avi, 3);
    // 4 KB per second is 32000 bits per second, and half as much again is tolerated. The check
    // after it shows that the limit did the work: without it, the same frames take over three
    // times as much.
    EXPECT_LT(limited, 32000 * 1.5) << fourcc;
    EXPECT_GT(free, limited * 3) << fourcc;
  }
}

// Each fault stops with a message naming the file, and the earlier AVI stays byte for byte.
TEST(WriteAviFromFrames, FaultsStopAndKeepTheEarlierFile) {
  const std::string folder = test::FreshFolder("faults");
  test::WriteFrames(folder, 3, 20, 20);
  const std::string good2 = folder + FrameName(2);
  const std::string other = folder + "other.bmp";
  ASSERT_TRUE(WriteBmpFile(other, 22, 20, test::Picture(22, 20, 0)));
  const std::string garbage = folder + "garbage.bmp";
  // Starting with BM gets it past the signature check, and its 57 bytes exceed the 54 of the
  // headers, so the format fields are what fails. The temporary stream closes at the end of the
  // statement, before the file is read.
  std::ofstream(garbage, std::ios::binary) << "BM not a bitmap at all, but long enough to hold a header.";
  const std::string avi = folder + "ZelvixAvi.avi";
  const std::string earlier = "an earlier AVI file";
  const std::vector<std::string> frames = {folder + FrameName(1), good2, folder + FrameName(3)};

  // Faults lie in the arguments, in the first frame or in a later one, after a good frame. The
  // rates 0 and 101 are the nearest values outside the range.
  const struct {
    std::vector<std::string> frames;
    int rate;
    std::string fourcc;
    std::string message;
  } cases[] = {
      {frames, 0, "DIB ", "AVI file " + avi + ": the rate must be 1 to 100 frames per second, not 0"},
      {frames, 101, "DIB ", "AVI file " + avi + ": the rate must be 1 to 100 frames per second, not 101"},
      {{}, 10, "DIB ", "AVI file " + avi + ": there are no frames"},
      {{frames[0], folder + "gone.bmp", frames[2]}, 10, "DIB ", "Cannot read the frame file " + folder + "gone.bmp"},
      {{folder + "gone.bmp", frames[1]}, 10, "FMP4", "Cannot read the frame file " + folder + "gone.bmp"},
      {{frames[0], other}, 10, "DIB ",
       "The frame file " + other + " has 22 x 20 pixels, the first frame 20 x 20"},
      {{frames[0], other}, 10, "H264",
       "The frame file " + other + " has 22 x 20 pixels, the first frame 20 x 20"},
      {{garbage, frames[0]}, 10, "DIB ",
       "The frame file " + garbage + " is not usable: not a 24-bit BI_RGB bitmap"},
      {frames, 10, "XVID", "AVI file " + avi + ": choosing the codec failed (\"XVID\" is not offered)"},
  };
  for (const auto& c : cases) {
    // Written anew for each case, so that one case cannot spoil the next.
    std::ofstream(avi, std::ios::binary) << earlier;
    const AviResult r = WriteAviFromFrames(avi, c.frames, c.rate, Codec(c.fourcc));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(test::ReadBytes(avi), std::vector<std::uint8_t>(earlier.begin(), earlier.end()));
    EXPECT_FALSE(std::filesystem::exists(avi + ".part"));
  }
}

TEST(WriteAviFromFrames, UnwritableFolderNamesFileAndStep) {
  const std::string folder = test::FreshFolder("unwritable");
  test::WriteFrames(folder, 1, 8, 8);
  const std::string avi = folder + "no/such/folder/x.avi";
  const AviResult r = WriteAviFromFrames(avi, ListFrameFiles(folder), 10, Codec("DIB "));
  EXPECT_FALSE(r.ok);
  // rfind at position 0 tests for a prefix; the reason in the brackets is not compared.
  EXPECT_EQ(r.message.rfind("AVI file " + avi + ": creating " + avi + ".part failed (", 0), 0u) << r.message;
}

}  // namespace
}  // namespace zx::movies
