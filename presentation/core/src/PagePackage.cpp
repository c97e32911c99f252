/*
 * Packs the pictures, the picture file and the page file of a presentation into one package file
 * and unpacks them again. The package begins with a directory of fixed-width sizes, then a gap
 * byte, then the parts back to back, so the sizes alone tell where a part begins. WritePackage
 * gathers the parts in memory before it writes, and ReadPackage checks the directory and the page
 * text before it writes into the folder. The page file has its own line format, written by
 * PageFileText and read by ReadPageFileText, which must agree on the order of lines.
 */
#include "presentation/PagePackage.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/Convert.h"

namespace zx {
namespace {

constexpr const char* kDirectoryEnd = "Konec Pracovniho souboru";
constexpr const char* kTextEnd = "#Konec#";
// Three lines for the two file sizes and the picture count, then 100 lines for the JPEG sizes,
// used or not.
constexpr int kDirectoryLines = 103;

std::string JpegName(int n) { return "IntPresent" + std::to_string(n) + ".jpg"; }

std::optional<std::string> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a disk that fills up at the very end still shows in the state
  // tested next.
  out.close();
  return static_cast<bool>(out);
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Lines ended by CR LF (or a lone LF); a last line without an end counts too.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // The views point into the caller's text, which must outlive them. Text that ends with a line
  // end gives no extra empty line.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

// Pads with blanks on the right, so 1234 takes ten characters like any other number. Numbers of up
// to ten digits keep their value.
std::string PadNumber10(std::int64_t number) {
  std::string text = std::to_string(number);
  text.resize(10, ' ');
  return text;
}

std::string DirectoryText(const PackageDirectory& d) {
  std::string text;
  text.reserve(kDirectorySize);
  auto line = [&](std::int64_t v) { text += PadNumber10(v) + "\r\n"; };
  line(d.prsSize);
  line(d.prtSize);
  line(d.pictures);
  for (std::int64_t j : d.jpegSizes) line(j);
  text += kDirectoryEnd;
  text += "\r\n";
  return text;
}

// On refusal `why` holds a phrase that ReadPackage puts into its message; on success it is empty.
std::optional<PackageDirectory> ParseDirectory(std::string_view bytes, std::uint64_t fileSize,
                                               std::string& why) {
  why.clear();
  if (bytes.size() < kDirectorySize || fileSize < kPackageDataStart) {
    why = "the file is shorter than its directory";
    return std::nullopt;
  }
  const auto lines = SplitLines(bytes.substr(0, kDirectorySize));
  if (lines.size() < kDirectoryLines) {
    why = "the directory has too few lines";
    return std::nullopt;
  }
  std::array<std::int64_t, kDirectoryLines> v{};
  for (int i = 0; i < kDirectoryLines; ++i) {
    const auto n = TryTextToInt(lines[static_cast<std::size_t>(i)]);
    if (!n || *n < 0) {
      why = "line " + std::to_string(i + 1) + " of the directory is no size";
      return std::nullopt;
    }
    v[static_cast<std::size_t>(i)] = *n;
  }
  PackageDirectory d;
  d.prsSize = v[0];
  d.prtSize = v[1];
  d.pictures = v[2];
  for (int n = 0; n < kMaxPackagePictures; ++n)
    d.jpegSizes[static_cast<std::size_t>(n)] = v[static_cast<std::size_t>(n) + 3];
  // Must come before the sum below, which uses the count as the bound for indexing jpegSizes.
  if (d.pictures > kMaxPackagePictures) {
    why = "it holds more than 100 pictures";
    return std::nullopt;
  }
  // Adds up the start of the data, both files and the announced pictures; size lines past the
  // picture count are ignored. Once this sum fits, ReadPackage can cut the parts out without
  // leaving the file.
  std::uint64_t total = kPackageDataStart + static_cast<std::uint64_t>(d.prsSize) +
                        static_cast<std::uint64_t>(d.prtSize);
  for (int n = 0; n < d.pictures; ++n) total += static_cast<std::uint64_t>(d.jpegSizes[n]);
  if (total > fileSize) {
    why = "its parts reach beyond the end of the file";
    return std::nullopt;
  }
  return d;
}

std::string PageFileText(const PageFile& page) {
  std::string text;
  auto line = [&](std::string_view s) {
    text += s;
    text += "\r\n";
  };
  line(page.path);
  for (const auto& s : page.settings) line(s);
  line(page.formatWord);
  // Path, eight settings and format word fill the first ten lines; these four fillers bring the
  // column and row counts to indexes 14 and 15, where ReadPageFileText looks for them.
  for (int i = 0; i < 4; ++i) line("Rezerva");
  line(std::to_string(page.texts.ColCount()));
  line(std::to_string(page.texts.RowCount()));
  for (int r = 1; r < page.texts.RowCount(); ++r) {
    for (int c = 1; c <= 5; ++c) line(page.texts.Cell(c, r));
    line(kTextEnd);
  }
  return text;
}

std::optional<PageFile> ReadPageFileText(std::string_view text) {
  const auto lines = SplitLines(text);
  if (lines.size() < 16) return std::nullopt;
  PageFile page;
  page.path = std::string(lines[0]);
  for (std::size_t i = 0; i < 8; ++i) page.settings[i] = std::string(lines[i + 1]);
  page.formatWord = std::string(lines[9]);
  const auto cols = TryTextToInt(lines[14]);
  const auto rows = TryTextToInt(lines[15]);
  // The row count includes heading row 0, hence one more than the greatest number of pictures.
  if (!cols || !rows || *cols != 6 || *rows < 1 || *rows > kMaxPackagePictures + 1)
    return std::nullopt;
  page.texts = TextGrid(*cols, *rows);
  std::size_t at = 16;
  int r = 0;
  // Runs to the end of the text and not to the announced row count. A text cut short in the middle
  // of a row gives empty cells for what is missing.
  while (at < lines.size()) {
    ++r;
    if (r > kMaxPackagePictures) return std::nullopt;
    for (int c = 1; c <= 4; ++c) page.texts.SetCell(c, r, at < lines.size() ? lines[at++] : "");
    // A body may span several lines up to the end mark; they are joined without line ends.
    std::string body;
    while (at < lines.size() && lines[at] != kTextEnd) body += lines[at++];
    if (at < lines.size()) ++at;  // the end mark
    page.texts.SetCell(5, r, body);
  }
  // Grows the table when more texts followed than the count said. With fewer, the announced rows
  // stay.
  if (r + 1 > page.texts.RowCount()) page.texts.SetRowCount(r + 1);
  return page;
}

// The count stands on the second line of the picture file, after the title. `pictures` is set on
// success only.
PackageResult PackagePictureCount(const std::string& folder, int& pictures) {
  const auto prs = ReadBytes(folder + kPictureFileName);
  if (!prs || !IsFile(folder + kPictureFileName)) return {false, "IntPresent.prs was not found"};
  const auto lines = SplitLines(*prs);
  const auto n = lines.size() > 1 ? TryTextToInt(lines[1]) : std::nullopt;
  if (!n || *n < 0 || *n > kMaxPackagePictures)
    return {false, "IntPresent.prs holds no number of pictures"};
  pictures = *n;
  return {true, {}};
}

PackageResult WritePackage(const std::string& folder, const std::string& packagePath,
                           int pictures) {
  if (pictures < 0 || pictures > kMaxPackagePictures)
    return {false, "IntPresent.prs holds no number of pictures"};
  // Every part first, in the order the package holds them.
  std::vector<std::string> parts;
  for (int n = 1; n <= pictures; ++n) {
    auto bytes = IsFile(folder + JpegName(n)) ? ReadBytes(folder + JpegName(n)) : std::nullopt;
    if (!bytes) return {false, JpegName(n) + " was not found !"};
    parts.push_back(std::move(*bytes));
  }
  for (const char* name : {kPictureFileName, kPageFileName}) {
    auto bytes = IsFile(folder + name) ? ReadBytes(folder + name) : std::nullopt;
    if (!bytes) return {false, std::string(name) + " was not found !"};
    parts.push_back(std::move(*bytes));
  }
  PackageDirectory d;
  d.pictures = pictures;
  // The JPEG parts come first in `parts`, so picture n + 1 is at index n, the picture file at
  // index `pictures` and the page file right after it.
  for (int n = 0; n < pictures; ++n)
    d.jpegSizes[static_cast<std::size_t>(n)] = static_cast<std::int64_t>(parts[n].size());
  d.prsSize = static_cast<std::int64_t>(parts[static_cast<std::size_t>(pictures)].size());
  d.prtSize = static_cast<std::int64_t>(parts[static_cast<std::size_t>(pictures) + 1].size());
  std::string package = DirectoryText(d);
  package += '\0';  // the gap byte
  for (const auto& p : parts) package += p;
  // The bytes go to a temporary name and are renamed at the end, so a failed write leaves an
  // earlier package under the real name as it was.
  const std::string temporary = packagePath + ".part";
  if (!WriteBytes(temporary, package)) {
    std::remove(temporary.c_str());
    return {false, "Cannot create file " + packagePath};
  }
  std::error_code ec;
  std::filesystem::rename(temporary, packagePath, ec);
  if (ec) {
    std::remove(temporary.c_str());
    return {false, "Cannot create file " + packagePath};
  }
  return {true, {}};
}

PackageResult ReadPackage(const std::string& folder, const std::string& packagePath,
                          PageFile& page) {
  const auto bytes = IsFile(packagePath) ? ReadBytes(packagePath) : std::nullopt;
  if (!bytes) return {false, "Cannot open file " + packagePath};
  std::string why;
  const auto d = ParseDirectory(*bytes, bytes->size(), why);
  const std::string refused = "The file package " + packagePath + " is damaged: ";
  if (!d) return {false, refused + why + " !"};
  std::size_t at = kPackageDataStart;
  // The views point into `bytes`, which must stay alive and unchanged until the files are written.
  std::vector<std::pair<std::string, std::string_view>> files;
  const std::string_view all(*bytes);
  // The parts must be cut in the order WritePackage joined them: pictures, picture file, page
  // file.
  for (int n = 1; n <= d->pictures; ++n) {
    const auto size = static_cast<std::size_t>(d->jpegSizes[static_cast<std::size_t>(n) - 1]);
    files.emplace_back(JpegName(n), all.substr(at, size));
    at += size;
  }
  files.emplace_back(kPictureFileName, all.substr(at, static_cast<std::size_t>(d->prsSize)));
  at += static_cast<std::size_t>(d->prsSize);
  const std::string_view prt = all.substr(at, static_cast<std::size_t>(d->prtSize));
  files.emplace_back(kPageFileName, prt);
  // Parsed before the first file is written, so unreadable page settings leave the folder
  // untouched.
  auto parsed = ReadPageFileText(prt);
  if (!parsed) return {false, refused + "its page settings cannot be read !"};
  for (const auto& [name, content] : files)
    if (!WriteBytes(folder + name, content)) return {false, "Cannot create file " + folder + name};
  // Handed over last: after any failure the caller's page is as before.
  page = std::move(*parsed);
  return {true, {}};
}

}  // namespace zx
