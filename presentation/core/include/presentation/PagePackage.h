#pragma once
// The page's files: the page settings file "IntPresent.prt" (settings and numbered rich texts)
// and the package (.prp) that carries it with the picture description and the composer's JPEG
// images, behind a directory of 103 ten-character numbers.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "presentation/TextGrid.h"

namespace zx {

inline constexpr const char* kPageFileName = "IntPresent.prt";
inline constexpr const char* kPictureFileName = "IntPresent.prs";
inline constexpr const char* kPageBitmapName = "IntPresent.bmp";
inline constexpr const char* kDirectoryFileName = "PracSoub.txt";
inline constexpr int kMaxPackagePictures = 100;
inline constexpr std::size_t kDirectorySize = 1262;  // 103 x 12 bytes + the closing line
inline constexpr std::size_t kPackageDataStart = kDirectorySize + 1;  // after the gap byte

// The decimal text padded with blanks to 10 characters (longer texts are cut to 10).
std::string PadNumber10(std::int64_t number);

struct PackageDirectory {
  std::int64_t prsSize = 0;  // P
  std::int64_t prtSize = 0;  // Q
  std::int64_t pictures = 0;  // N
  std::array<std::int64_t, kMaxPackagePictures> jpegSizes{};  // J1 .. J100
};
std::string DirectoryText(const PackageDirectory& directory);
// The directory of a package of fileSize bytes; nothing, with the reason, when a number is no
// whole number, is negative, N is above 100 or the parts reach beyond the file.
std::optional<PackageDirectory> ParseDirectory(std::string_view bytes, std::uint64_t fileSize,
                                               std::string& why);

// The page settings file: the settings as the fields hold them (bpi, margins left, right, top,
// bottom, picture side, left, top), the pixel format word and the text table (6 columns).
struct PageFile {
  std::string path;
  std::array<std::string, 8> settings;
  std::string formatWord;
  TextGrid texts{6, 2};
};
// CR LF after every line; column 5 is written as it is, its own line breaks included.
std::string PageFileText(const PageFile& page);
// Nothing when the column or row count is no whole number or out of range (6 columns, at
// most 101 rows); rows beyond the row count grow it. Column 5 is read back without line ends.
std::optional<PageFile> ReadPageFileText(std::string_view text);

struct PackageResult {
  bool ok = false;
  std::string message;  // what the user is told when !ok; empty for a quiet stop
};

// N, the second line of "IntPresent.prs" in the folder (folder ends with '/').
PackageResult PackagePictureCount(const std::string& folder, int& pictures);
// Writes the package of the N images, the description and the page settings file of the
// folder. Every part is checked before the package is created; the package appears whole
// or not at all.
PackageResult WritePackage(const std::string& folder, const std::string& packagePath,
                           int pictures);
// Unpacks a package into the folder after checking its directory and its page settings file;
// a bad package changes no file. On success the page settings file is returned.
PackageResult ReadPackage(const std::string& folder, const std::string& packagePath,
                          PageFile& page);

}  // namespace zx
