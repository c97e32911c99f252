/*
 * Checks the page package, a single file that holds a text directory, a zero byte, the images, the
 * picture description and the page settings. The format tests work on strings alone: number
 * padding, the directory and the page text with its round trip. The PackageFolder tests fill a
 * work folder, pack it with WritePackage and unpack it with ReadPackage, comparing folder
 * snapshots. Failed writes must leave an earlier package as it was, and failed reads must leave
 * the work folder as it was.
 */
#include "presentation/PagePackage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace zx {
namespace {

namespace fs = std::filesystem;

// Binary mode matters here and in Write, since sizes and line ends are compared byte by byte.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void Write(const fs::path& p, std::string_view s) {
  std::ofstream(p, std::ios::binary).write(s.data(), static_cast<std::streamsize>(s.size()));
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  // The map sorts by name, so two snapshots compare equal whatever order the folder is listed in.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder))
    files[e.path().filename().string()] = Read(e.path());
  return files;
}

// Gives each test its own folder, named after the test, with work for the loose files and out for
// the packages.
class PackageFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("zx_prp_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left.
    fs::remove_all(root_);
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "out");
    // The closing slash is needed because file names are simply appended to this string.
    work_ = (root_ / "work").string() + "/";
  }
  void TearDown() override { fs::remove_all(root_); }

  // Row 1 has a text that spans two lines, and row 2 sets one column only, so the package also
  // carries an empty text.
  PageFile SamplePage() const {
    PageFile page;
    page.path = work_ + kPageFileName;
    page.settings = {"300", "10", "10", "10", "10", "190", "10", "54"};
    page.formatWord = "24bit";
    page.texts = TextGrid(6, 3);
    page.texts.SetCell(1, 1, "1");
    page.texts.SetCell(2, 1, "80");
    page.texts.SetCell(3, 1, "30");
    page.texts.SetCell(4, 1, "2");
    page.texts.SetCell(5, 1, "{\\rtf1 Title\r\n\\par }");
    page.texts.SetCell(4, 2, "1");
    return page;
  }
  // A composer's folder with two images, a description and the page settings file.
  void FillWork(int pictures) {
    // Image n is 100 * n copies of one letter, 100 times 'B' and then 200 times 'C', so a wrong
    // offset or length is visible. The bytes need not be a real JPEG, as packing only copies them.
    for (int n = 1; n <= pictures; ++n)
      Write(work_ + "IntPresent" + std::to_string(n) + ".jpg", std::string(100 * n, char('A' + n)));
    // The second line is the number that PackagePictureCount returns.
    Write(work_ + kPictureFileName, "IntPresent\r\n" + std::to_string(pictures) + "\r\nrest\r\n");
    Write(work_ + kPageFileName, PageFileText(SamplePage()));
  }

  fs::path root_;
  std::string work_;
};

TEST(PagePackageFormat, PadNumber10AndDirectory) {
  EXPECT_EQ(PadNumber10(0), "0         ");
  EXPECT_EQ(PadNumber10(1234567890), "1234567890");
  PackageDirectory d;
  d.prsSize = 5;
  d.prtSize = 7;
  const std::string text = DirectoryText(d);
  ASSERT_EQ(text.size(), kDirectorySize);
  EXPECT_EQ(text.substr(0, 24), "5         \r\n7         \r\n");
  // Each number takes 12 bytes, ten characters and a line end. The two part sizes, the picture
  // count and 100 image sizes make 103 * 12 = 1236 bytes before the closing line.
  EXPECT_EQ(text.substr(1236), "Konec Pracovniho souboru\r\n");
  std::string why;
  // The smallest file size that fits: the directory, the zero byte after it, and 5 + 7 bytes of
  // parts.
  const auto back = ParseDirectory(text, kDirectorySize + 1 + 12, why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->prsSize, 5);
  EXPECT_EQ(back->prtSize, 7);
}

TEST(PagePackageFormat, DamagedDirectoriesAreRefused) {
  PackageDirectory ok;
  ok.pictures = 2;
  ok.jpegSizes[0] = 10;
  ok.jpegSizes[1] = 20;
  ok.prsSize = 3;
  ok.prtSize = 4;
  // The parts add up to 10 + 20 + 3 + 4 = 37 bytes, so one byte less must be refused.
  const std::uint64_t exact = kPackageDataStart + 37;
  std::string why;
  EXPECT_TRUE(ParseDirectory(DirectoryText(ok), exact, why));
  EXPECT_FALSE(ParseDirectory(DirectoryText(ok), exact - 1, why));  // sizes beyond the file
  PackageDirectory many = ok;
  many.pictures = 101;
  // The large file size rules out a refusal for lack of bytes, leaving the count of 101 as the
  // reason.
  EXPECT_FALSE(ParseDirectory(DirectoryText(many), 1u << 30, why));
  PackageDirectory negative = ok;
  negative.prsSize = -3;
  EXPECT_FALSE(ParseDirectory(DirectoryText(negative), 1u << 30, why));
  std::string letters = DirectoryText(ok);
  // Byte 12 is the first digit of the second number.
  letters[12] = 'x';
  EXPECT_FALSE(ParseDirectory(letters, 1u << 30, why));
  EXPECT_FALSE(ParseDirectory(DirectoryText(ok).substr(0, 600), 600, why));  // truncated
}

TEST(PagePackageFormat, PageFileTextRoundTrip) {
  PageFile page;
  page.path = "/w/IntPresent.prt";
  page.settings = {"300", "10", "11", "12", "13", "190", "10", "54"};
  page.formatWord = "16bit";
  page.texts = TextGrid(6, 3);
  page.texts.SetCell(1, 1, "1");
  page.texts.SetCell(5, 1, "{\\rtf1 a\r\nb}");  // spans two lines
  page.texts.SetCell(4, 2, "3");                  // empty text
  const std::string text = PageFileText(page);
  EXPECT_NE(text.find("16bit\r\nRezerva\r\nRezerva\r\nRezerva\r\nRezerva\r\n6\r\n3\r\n"),
            std::string::npos);
  // The empty text of the last row still takes a line of its own, between the "3" and the end
  // mark.
  EXPECT_NE(text.find("\r\n3\r\n\r\n#Konec#\r\n"), std::string::npos);
  const auto back = ReadPageFileText(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->settings, page.settings);
  EXPECT_EQ(back->texts.RowCount(), 3);
  EXPECT_EQ(back->texts.Cell(5, 1), "{\\rtf1 ab}");  // joined without line ends
  EXPECT_EQ(back->texts.Cell(4, 2), "3");
  EXPECT_EQ(back->texts.Cell(5, 2), "");
  std::string bad = text;
  // This spoils the column count; the line ends in the search text keep it from matching a digit
  // inside another number.
  bad.replace(bad.find("\r\n6\r\n"), 5, "\r\nx\r\n");
  EXPECT_FALSE(ReadPageFileText(bad));
}

TEST_F(PackageFolder, WriteThenReadRestoresEveryFile) {
  FillWork(2);
  const auto before = Snapshot(work_);
  const std::string package = (root_ / "out" / "Talk.prp").string();
  // Starts at a value no count can have, so the call has to set it.
  int n = -1;
  ASSERT_TRUE(PackagePictureCount(work_, n).ok);
  ASSERT_EQ(n, 2);
  ASSERT_TRUE(WritePackage(work_, package, n).ok);
  const std::string bytes = Read(package);
  EXPECT_EQ(bytes[kDirectorySize], '\0');
  EXPECT_EQ(bytes.substr(kPackageDataStart, 100), std::string(100, 'B'));
  // The 300 bytes are the two images of 100 and 200.
  EXPECT_EQ(bytes.size(), kPackageDataStart + 300 + before.at(kPictureFileName).size() +
                              before.at(kPageFileName).size());
  // With the folder emptied, whatever the later snapshot finds must have come from the package.
  for (const auto& e : fs::directory_iterator(work_)) fs::remove(e.path());
  PageFile page;
  const PackageResult read = ReadPackage(work_, package, page);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(Snapshot(work_), before);
  EXPECT_EQ(page.texts.Cell(5, 1), "{\\rtf1 Title\\par }");  // its lines joined
  EXPECT_FALSE(fs::exists(work_ + kDirectoryFileName));
}

TEST_F(PackageFolder, PageWithoutPictures) {
  FillWork(0);
  const std::string package = (root_ / "out" / "Empty.prp").string();
  ASSERT_TRUE(WritePackage(work_, package, 0).ok);
  std::string why;
  const std::string bytes = Read(package);
  // Here the parser gets the whole package, not just the directory, so bytes after the closing
  // line must not disturb it.
  const auto d = ParseDirectory(bytes, bytes.size(), why);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->pictures, 0);
  for (auto j : d->jpegSizes) EXPECT_EQ(j, 0);
  EXPECT_EQ(bytes.size(), kPackageDataStart + static_cast<std::size_t>(d->prsSize + d->prtSize));
}

TEST_F(PackageFolder, MissingPartKeepsAnEarlierPackage) {
  FillWork(2);
  const std::string package = (root_ / "out" / "Talk.prp").string();
  ASSERT_TRUE(WritePackage(work_, package, 2).ok);
  const std::string earlier = Read(package);
  struct Case {
    std::string removed;
    std::string message;
  };
  for (const Case& c : {Case{"IntPresent2.jpg", "IntPresent2.jpg was not found !"},
                        Case{kPageFileName, "IntPresent.prt was not found !"},
                        Case{kPictureFileName, "IntPresent.prs was not found !"}}) {
    // Puts back the file that the previous pass removed, so just one part is missing each time.
    FillWork(2);
    fs::remove(work_ + c.removed);
    const PackageResult r = WritePackage(work_, package, 2);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(Read(package), earlier);
  }
  int n = 0;
  // The last pass left the description removed, which this call relies on. Its message has no "
  // !", unlike the one from WritePackage.
  EXPECT_EQ(PackagePictureCount(work_, n).message, "IntPresent.prs was not found");
}

TEST_F(PackageFolder, DamagedPackagesChangeNoFile) {
  FillWork(2);
  const std::string package = (root_ / "out" / "Talk.prp").string();
  ASSERT_TRUE(WritePackage(work_, package, 2).ok);
  const std::string good = Read(package);
  // Makes the folder differ from the package; otherwise a wrongly restored file would hold the
  // same bytes and go unnoticed.
  Write(work_ + kPictureFileName, "current picture");
  const auto before = Snapshot(work_);
  std::string many = good;
  // Offset 24 is the third entry, the picture count, and 36 below is the size of the first image.
  many.replace(24, 10, PadNumber10(101));
  std::string beyond = good;
  beyond.replace(36, 10, PadNumber10(1000000));
  std::string badPrt = good;
  // Both texts are 8 bytes long, so the directory still fits and only reading the page text can
  // reveal the damage. It has to be found before any work file is replaced.
  badPrt.replace(badPrt.find("\r\n6\r\n3\r\n"), 8, "\r\n6\r\nz\r\n");
  for (const std::string& damaged : {good.substr(0, good.size() - 1), good.substr(0, 1000), many,
                                     beyond, badPrt}) {
    Write(package, damaged);
    PageFile page;
    const PackageResult r = ReadPackage(work_, package, page);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("damaged"), std::string::npos);
    EXPECT_EQ(Snapshot(work_), before);
  }
}

}  // namespace
}  // namespace zx
