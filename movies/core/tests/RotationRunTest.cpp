/*
 * Drives the helpers of a rotation run with fixed inputs: limits and names, then the angle
 * sequences, then the files a run leaves. The angle tests pin where a sequence stops as well as
 * its values, because its length decides how many frames there are. The file tests work in real
 * folders below ZX_TEST_TMP, and the info text is checked byte by byte before ReadFrameInfo parses
 * it, so writer and reader cannot drift apart.
 */
#include "movies/RotationRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "movies/AviWriter.h"

namespace zx::movies {
namespace {

TEST(RotationRun, Clamps) {
  EXPECT_EQ(ClampStepCount(5), 10);
  EXPECT_EQ(ClampStepCount(360), 360);
  EXPECT_EQ(ClampStepCount(3000), 2000);
  EXPECT_EQ(ClampFrameSize(50), 100);
  EXPECT_EQ(ClampFrameSize(2500), 2000);
  // 100.4 is already within the limits, so it is the rounding to whole pixels that gives 100.
  EXPECT_EQ(FramePixels(ClampFrameSize(100.4)), 100);
  EXPECT_EQ(FramePixels(500.5), 500);  // halves to even
  EXPECT_EQ(FramePixels(501.5), 502);
  EXPECT_EQ(FrameFileName(7), "AviBitMap00007.bmp");
  EXPECT_EQ(FrameFileName(36), "AviBitMap00036.bmp");
}

TEST(RotationRun, OneAxisFrames) {
  const std::vector<float> ten = OneAxisAngles(0, ClampStepCount(5));
  ASSERT_EQ(ten.size(), 10u);
  // The step is 360 / (n - 1): ten frames advance by 40 and run 40, 80 and so on to 400. The start
  // angle is no frame of its own, and the last frame lies past the full turn.
  for (std::size_t i = 0; i < ten.size(); ++i) EXPECT_NEAR(ten[i], 40.0 * (i + 1), 1e-3) << i;
  for (int n : {10, 360, ClampStepCount(3000)}) {
    const std::vector<float> a = OneAxisAngles(0, n);
    // n frames, one fewer when the single-precision sum passes 360 early.
    EXPECT_TRUE(a.size() == static_cast<std::size_t>(n) || a.size() + 1 == static_cast<std::size_t>(n))
        << n << ": " << a.size();
    EXPECT_GT(a.back(), 360.0f) << n;
    EXPECT_LE(a[a.size() - 2], 360.0f) << n;
  }
  // From 180 about half a turn.
  EXPECT_EQ(OneAxisAngles(180, 10).size(), 5u);
}

TEST(RotationRun, AllAxesFrames) {
  for (int n : {10, 36, ClampStepCount(3000)}) {
    const std::vector<AxesAngles> a = AllAxesAngles({0, 0, 0}, n);
    // n frames with exact arithmetic; single-precision sums may take one more.
    ASSERT_TRUE(a.size() == static_cast<std::size_t>(n) || a.size() == static_cast<std::size_t>(n) + 1)
        << n << ": " << a.size();
    if (n < 100) {
      EXPECT_EQ(a.size(), static_cast<std::size_t>(n)) << n;
    }
    // X, the slowest, ends the run back at its start.
    EXPECT_EQ(a.back().x, 0) << n;
    EXPECT_NE(a[a.size() - 2].x, 0) << n;
    // For n = 10 the steps are 360/8 = 45 for Y, 360/9 = 40 for Z and 360/10 = 36 for X, so the
    // axes return to their starts at frames 8, 9 and 10.
    if (n == 10) {
      EXPECT_EQ(a[7].y, 0);  // frame 8
      EXPECT_NE(a[7].z, 0);
      EXPECT_EQ(a[8].z, 0);  // frame 9
      EXPECT_NE(a[8].x, 0);
      EXPECT_NEAR(a[0].y, 45, 1e-4);
      EXPECT_NEAR(a[0].z, 40, 1e-4);
      EXPECT_NEAR(a[0].x, 36, 1e-4);
      // After its turn Y keeps turning from its start.
      EXPECT_NEAR(a[8].y, 45, 1e-4);
    }
  }
}

TEST(RotationRun, InfoTextLineByLine) {
  InfoText i;
  i.aviName = "ZelvixAvi";
  i.frameCount = 36;
  i.width = i.height = 500;
  i.angleX = "0";
  i.angleY = "-15";
  // An empty angle still gets its line, which then ends in the space after the letter.
  i.angleZ = "";
  i.moleculeSize = "100";
  i.atomSize = "30";
  i.bondSize = "16";
  i.blend = "80";
  const std::string path = std::string(ZX_TEST_TMP) + "/Info.txt";
  ASSERT_TRUE(WriteInfoText(path, i));
  // Binary mode keeps the \r\n pairs as they are on disk, so the comparison sees the real line
  // ends.
  std::ifstream f(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "ZelvixAvi\r\n36\r\n500\r\n500\r\n10\r\nAngle X 0\r\nAngle Y -15\r\nAngle Z \r\n"
            "ProgressBar 1 100\r\nProgressBar 2 30\r\nProgressBar 3 16\r\nProgressBar Blend 80\r\n");
  // The AVI window reads it back.
  std::string error;
  const std::optional<FrameInfo> back = ReadFrameInfo(path, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->frameCount, 36);
}

TEST(RotationRun, ClearFrameFolderTakesOnlyFramesAndInfo) {
  namespace fs = std::filesystem;
  const std::string dir = std::string(ZX_TEST_TMP) + "/frames/";
  fs::remove_all(dir);
  // A folder with a frame-like name shows that only files are removed.
  fs::create_directories(dir + "sub.bmp");
  for (const char* name : {"Info.txt", "AviBitMap00001.bmp", "other.BMP", "keep.txt", "ZelvixAvi.avi"})
    std::ofstream(dir + name) << "x";
  ClearFrameFolder(dir);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  // The order of a directory listing is unspecified. After sorting, the capital Z comes before the
  // small letters.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"ZelvixAvi.avi", "keep.txt", "sub.bmp"}));
}

}  // namespace
}  // namespace zx::movies
