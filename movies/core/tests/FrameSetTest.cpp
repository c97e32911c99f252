/*
 * Checks the input side of movie making: which files of a folder count as frames, how the text of
 * Info.txt is parsed and which bitmap headers are accepted. The parsers return a result that tests
 * false on failure and describe the fault in an error string, which many cases compare word for
 * word. ParseFrameInfo works on text in memory and ReadFrameInfo on a file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "MovieFrames.h"
#include "movies/AviWriter.h"

namespace zx::movies {
namespace {

using test::FrameName;

TEST(ListFrameFiles, SortsByNameAndSkipsOtherFiles) {
  const std::string folder = test::FreshFolder("list");
  for (int n : {3, 1, 2}) ASSERT_TRUE(WriteBmpFile(folder + FrameName(n), 2, 2, std::vector<std::uint8_t>(12)));
  std::ofstream(folder + "Info.txt") << "x";
  // Its content is no bitmap, yet it is listed: the choice goes by name, with the extension
  // accepted in capitals too. The directory dir.bmp is left out despite its name.
  std::ofstream(folder + "Upper.BMP") << "x";
  std::filesystem::create_directory(folder + "dir.bmp");
  EXPECT_EQ(ListFrameFiles(folder),
            (std::vector<std::string>{folder + FrameName(1), folder + FrameName(2),
                                      folder + FrameName(3), folder + "Upper.BMP"}));
  EXPECT_TRUE(ListFrameFiles(folder + "missing/").empty());
}

TEST(ParseFrameInfo, ReadsLinesOneToFive) {
  std::string error;
  const auto info = ParseFrameInfo(
      "ZelvixAvi\r\n36\r\n500\r\n 500 \r\n10\r\nAngle X 0\r\nAngle Y \r\n", error);
  ASSERT_TRUE(info) << error;
  EXPECT_EQ(info->aviName, "ZelvixAvi");
  EXPECT_EQ(info->frameCount, 36);
  EXPECT_EQ(info->frameWidth, 500);
  EXPECT_EQ(info->frameHeight, 500);
  EXPECT_EQ(info->infoNumber, 10);
}

TEST(ParseFrameInfo, NamesTheLineWithoutAnInteger) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"A\n1x\n2\n3\n4\n", "line 2 holds no integer: \"1x\""},
      {"A\n1\n2.5\n3\n4\n", "line 3 holds no integer: \"2.5\""},
      {"A\r\n1\r\n2\r\n\r\n4\r\n", "line 4 holds no integer: \"\""},
      {"A\n1\n2\n3\n", "line 5 holds no integer: \"\""},
      {"A\n1\n2\n3\n99999999999\n", "line 5 holds no integer: \"99999999999\""},
      {"", "line 2 holds no integer: \"\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseFrameInfo(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(ReadFrameInfo, NamesTheFile) {
  const std::string folder = test::FreshFolder("info");
  std::ofstream(folder + "Info.txt", std::ios::binary) << "A\r\n3\r\nwide\r\n3\r\n10\r\n";
  std::string error;
  EXPECT_FALSE(ReadFrameInfo(folder + "Info.txt", error));
  // The parser's own message follows the path.
  EXPECT_EQ(error, folder + "Info.txt, line 3 holds no integer: \"wide\"");
  EXPECT_FALSE(ReadFrameInfo(folder + "none.txt", error));
  EXPECT_NE(error.find(folder + "none.txt"), std::string::npos);
}

// The header of a 5 x 3 bitmap from the platform's writer, then one field changed.
TEST(ReadFrameHeader, ChecksTheFieldsTheWriterRelieson) {
  const std::string folder = test::FreshFolder("header");
  ASSERT_TRUE(WriteBmpFile(folder + "f.bmp", 5, 3, std::vector<std::uint8_t>(45, 7)));
  const std::vector<std::uint8_t> good = test::ReadBytes(folder + "f.bmp");
  std::string error;
  const auto h = ReadFrameHeader(good.data(), good.size(), error);
  ASSERT_TRUE(h) << error;
  EXPECT_EQ(h->width, 5);
  EXPECT_EQ(h->height, 3);
  // The 15 pixel bytes of a row are padded to a multiple of 4, three rows make 48, and the headers
  // take 14 + 40 = 54.
  EXPECT_EQ(h->rowBytes(), 16u);
  EXPECT_EQ(h->imageSize, 48u);
  EXPECT_EQ(h->pixelOffset, 54u);

  // Each case overwrites bytes from offset at. 0xFFFFFFFD reads as -3 when signed, 45 is the image
  // size without row padding, offset 60 would need 60 + 48 = 108 bytes of a 102-byte file, and 20
  // points into the headers.
  const struct {
    std::size_t at;
    std::uint32_t value;
    int bytes;
    const char* error;
  } cases[] = {
      {0, 'X', 1, "no bitmap file header"},
      {28, 32, 2, "not a 24-bit BI_RGB bitmap"},
      {30, 1, 4, "not a 24-bit BI_RGB bitmap"},
      {22, 0xFFFFFFFDu, 4, "bitmap size 5 x -3 is not usable"},
      {34, 45, 4, "image size field 45 does not match 5 x 3 pixels"},
      {10, 60, 4, "pixel data offset 60 lies outside the file"},
      {10, 20, 4, "pixel data offset 20 lies outside the file"},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bad = good;
    // Bitmap fields store the lowest byte first.
    for (int b = 0; b < c.bytes; ++b) bad[c.at + b] = static_cast<std::uint8_t>(c.value >> (8 * b));
    EXPECT_FALSE(ReadFrameHeader(bad.data(), bad.size(), error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
  // One byte less cuts the pixel data; 20 bytes do not even hold the headers.
  EXPECT_FALSE(ReadFrameHeader(good.data(), good.size() - 1, error));
  EXPECT_FALSE(ReadFrameHeader(good.data(), 20, error));
}

}  // namespace
}  // namespace zx::movies
