/*
 * Reads folders of spectra into one matrix and turns that matrix into display copies, curve pixels
 * and answers to mouse positions. ImportWaveLibrary finds the file kind, runs its reader on each
 * file and lets BuildWaveMatrix join the results. In the matrix column 0 holds the names, rows 0
 * and 1 the x labels and each row from 2 on a curve, and the later functions depend on this
 * layout. Parallel loops write only to places that belong to their own index and exist beforehand.
 * Readers refuse a damaged file by throwing, which the import turns into a message.
 */
#include "maincore/WaveData.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <cctype>
#include <charconv>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <thread>

#include "datafiles/DataFile.h"
#include "datafiles/NumberText.h"
#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Errors.h"

namespace zx {

namespace {

// The characters from 0-based position `from`, at most `count` of them; empty past the end.
std::string_view Sub(std::string_view text, std::size_t from,
                     std::size_t count = std::string_view::npos) {
  // substr throws for a start past the end, so that case is answered first.
  return from >= text.size() ? std::string_view() : text.substr(from, count);
}

// Runs body(0) .. body(count - 1) on a few threads; body must not throw.
template <typename F>
void ParallelFor(std::size_t count, F&& body) {
  // hardware_concurrency may return 0 when the number is unknown.
  const std::size_t hw = std::max(1u, std::thread::hardware_concurrency());
  // At most 8 threads, and one for each started group of 8 items: 20 items give (20 + 7) / 8 = 3,
  // so small jobs stay on the calling thread.
  const std::size_t n = std::min<std::size_t>({hw, 8, (count + 7) / 8});
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The atomic counter hands out each index once, so a slow item does not hold up the others.
    for (std::size_t i; (i = next++) < count;) body(i);
  };
  // Declared after the counter and the lambda, so it is destroyed first: the threads are joined
  // while both still exist, and the function returns only when the work is done.
  std::vector<std::jthread> threads;
  // Starts at 1 because the calling thread does its share in work() below.
  for (std::size_t k = 1; k < n; ++k) threads.emplace_back(work);
  work();
}

// Runs body(i) for every i on a few threads and rethrows the error of the lowest i.
template <typename F>
void ParallelForFirstError(std::size_t count, F&& body) {
  // One slot per index needs no lock. An error does not stop the other items, and picking the
  // lowest index makes the reported error independent of thread timing.
  std::vector<std::exception_ptr> errors(count);
  ParallelFor(count, [&](std::size_t i) {
    try {
      body(i);
    } catch (...) {
      errors[i] = std::current_exception();
    }
  });
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
}

using Lines = std::vector<std::string_view>;

std::string_view LineAt(const Lines& lines, std::size_t i) {
  return i < lines.size() ? lines[i] : std::string_view();
}

std::string PadToAtLeast20(std::string_view text) {
  return text.size() >= 20 ? std::string(text) : PadRight(text, 20);
}

// Only spaces count as blank, so a tab does not; an empty text is blank.
bool IsBlankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Fixed notation with `decimals` decimals (to_chars: correctly rounded, no locale).
std::string FixedDecimals(double value, int decimals) {
  // The largest double has 309 digits before the point, so 400 leaves room for the sign, the point
  // and the few decimals used here.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

std::string Fixed5(double value) { return FixedDecimals(value, 5); }

// Round half to even, kept inside the int range.
int RoundPixel(double v) {
  // The negated comparison also catches NaN, which would be undefined in the cast to int.
  if (!(v > -1e9)) return -1000000000;
  if (v > 1e9) return 1000000000;
  return static_cast<int>(std::nearbyint(v));
}

// These texts must stay at the end of a message, since IsWaveFileMessage recognizes a file error
// by its ending.
constexpr const char* kMissingPoints = ", Missing 'NPOINTS' ";
constexpr const char* kMissingEnd = ", Missing 'END =' in first part ";
constexpr const char* kMissingBlank = ", Missing blanck part ";
constexpr const char* kOutOfRange = ", Wavelength out of range ";

WaveFileError FileError(const std::string& file, const char* what) {
  return WaveFileError(file + what);
}
WaveFileError MissingPoints(const std::string& file) { return FileError(file, kMissingPoints); }

// The wavelength w of a column: 1..kMaxWaveColumn, or the file is refused.
int CheckedColumn(double value, const std::string& file) {
  // Written as a negation so that NaN is refused too.
  if (!(value >= 0.5 && value <= kMaxWaveColumn)) throw FileError(file, kOutOfRange);
  const int w = RoundPixel(value);
  // Still needed after the check above: 0.5 passes it but rounds half to even, to 0.
  if (w < 1 || w > kMaxWaveColumn) throw FileError(file, kOutOfRange);
  return w;
}


// Index of the first line from `from` (at most `count` lines) that holds `what`.
std::optional<std::size_t> FindLine(const Lines& lines, std::size_t from,
                                    std::size_t count, std::string_view what) {
  // Comparing i - from avoids an overflow of from + count.
  for (std::size_t i = from; i < lines.size() && i - from < count; ++i)
    if (lines[i].find(what) != std::string_view::npos) return i;
  return std::nullopt;
}

std::string LowerExtension(const std::filesystem::path& p) {
  std::string e = p.extension().string();
  // tolower is undefined for negative values, hence the cast to unsigned char.
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

const char* ExtensionOf(WaveFileKind kind) {
  switch (kind) {
    case WaveFileKind::Wav: return ".wav";
    case WaveFileKind::Dx: return ".dx";
    case WaveFileKind::Txt: return ".txt";
    case WaveFileKind::None: break;
  }
  return "";
}

// A matrix with one spectrum row per spectrum (rows 2..) and `cols` columns; the x labels of
// data column j come from label(j), the cells of column c go to column c - offset.
template <typename Label>
TDataMatrix SpectraMatrix(std::vector<WaveSpectrum>& spectra, int cols, int offset,
                          Label label) {
  // Two label rows come before the spectra.
  const int rows = static_cast<int>(spectra.size()) + 2;
  TDataMatrix m(std::max(cols, 1), rows);
  m.ReserveCells();
  for (int j = 1; j < cols; ++j) {
    const std::string x = label(j);
    m.SetCell(j, 0, x);
    m.SetCell(j, 1, x);
  }
  // Every cell exists already: the spectra fill their rows side by side.
  ParallelFor(spectra.size(), [&](std::size_t i) {
    const int r = static_cast<int>(i) + 2;
    // Names and cells are moved out, so the spectra are used up after this call.
    m.CellRef(0, r) = std::move(spectra[i].name);
    for (auto& [c, text] : spectra[i].cells) {
      // With an offset of 199 the cell of wavelength 200 goes to column 1. Columns outside the
      // matrix are dropped.
      const int j = c - offset;
      if (j >= 1 && j < cols && !text.empty()) m.CellRef(j, r) = std::move(text);
    }
  });
  m.SetCell(0, 0, kFamilyWord);
  m.SetCell(0, 1, "Lambda");
  return m;
}

// Sorts keys between lo and hi inclusive and makes the same swaps in index, so index[p] tells
// where key p came from. Equal keys may change their order.
void QuickSort(std::vector<int>& keys, std::vector<int>& index, int lo, int hi) {
  while (lo < hi) {
    int i = lo, j = hi;
    // The pivot is copied, because the swaps may move its element.
    const int pivot = keys[static_cast<std::size_t>(lo + (hi - lo) / 2)];
    while (i <= j) {
      while (keys[static_cast<std::size_t>(i)] < pivot) ++i;
      while (keys[static_cast<std::size_t>(j)] > pivot) --j;
      if (i <= j) {
        std::swap(keys[static_cast<std::size_t>(i)], keys[static_cast<std::size_t>(j)]);
        std::swap(index[static_cast<std::size_t>(i)], index[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    }
    // The smaller part recursively, the larger one in the loop: the depth stays logarithmic.
    if (j - lo < hi - i) {
      QuickSort(keys, index, lo, j);
      lo = i;
    } else {
      QuickSort(keys, index, i, hi);
      hi = j;
    }
  }
}

// The values of one row's columns 0..C-1; empty where the cell is blank.
std::vector<std::optional<double>> RowValues(const TDataMatrix& m, int row) {
  std::vector<std::optional<double>> v(static_cast<std::size_t>(std::max(m.ColCount(), 0)));
  // Column 0 holds the name of the curve, so it is not parsed and stays empty.
  for (int c = 1; c < m.ColCount(); ++c) {
    const std::string& cell = m.Cell(c, row);
    if (!IsBlankText(cell)) v[static_cast<std::size_t>(c)] = TextToFloat(cell);
  }
  return v;
}

std::string DisplayCell(const std::string& cell, int significant) {
  if (IsBlankText(cell)) return {};
  return FixedWaveText(TextToFloat(cell), 3, significant);
}

}  // namespace

// The order .wav, .dx, .txt decides in a mixed folder, whatever order the directory is listed in.
// A folder that cannot be read gives None, since the error code ends the loop.
WaveFileKind FindWaveLibraryKind(const std::string& folder) {
  namespace fs = std::filesystem;
  bool has[3] = {false, false, false};
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string e = LowerExtension(it->path());
    if (e == ".wav") has[0] = true;
    if (e == ".dx") has[1] = true;
    if (e == ".txt") has[2] = true;
  }
  if (has[0]) return WaveFileKind::Wav;
  if (has[1]) return WaveFileKind::Dx;
  if (has[2]) return WaveFileKind::Txt;
  return WaveFileKind::None;
}

std::vector<std::string> WaveLibraryFiles(const std::string& folder, WaveFileKind kind) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  if (kind == WaveFileKind::None) return files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && LowerExtension(it->path()) == ExtensionOf(kind))
      files.push_back(it->path().string());
  // Directory order is unspecified; sorting fixes the row order of the matrix and which damaged
  // file is reported.
  std::sort(files.begin(), files.end());
  return files;
}

WaveSpectrum ReadWavSpectrum(std::string_view text, const std::string& fileName) {
  const Lines lines = SplitTextLineViews(text);
  WaveSpectrum s;
  s.file = fileName;
  // The last four characters, the extension, are cut from the file name; the rest is padded to at
  // least 20.
  s.name = PadToAtLeast20(Sub(fileName, 0, fileName.size() >= 4 ? fileName.size() - 4 : 0));
  s.step = TextToInt(Sub(LineAt(lines, 1), 0, 1));
  const std::string_view startLine = LineAt(lines, 7);
  s.start = static_cast<int>(TextToInt(startLine.substr(0, startLine.find(','))));
  if (s.start < 1 || s.start > kMaxWaveColumn) throw FileError(fileName, kOutOfRange);
  // The points from line 9 on, one a line; a blank line is no point. A line "," is a point
  // without a value.
  std::vector<std::string_view> points;
  for (std::size_t i = 8; i < lines.size(); ++i)
    if (!IsBlankText(lines[i])) points.push_back(lines[i]);
  // Comma decimals: no point holds a '.', and some point has digits on both sides of its first
  // ','. The value then runs to the second ',', the first read as the decimal point.
  bool commaDecimals = false;
  for (const std::string_view v : points) {
    if (v.find('.') != std::string_view::npos) {
      // One '.' anywhere settles it for the whole file, even if earlier points looked like comma
      // decimals.
      commaDecimals = false;
      break;
    }
    const std::size_t p = v.find(',');
    if (p != std::string_view::npos && p > 0 && p + 1 < v.size() && IsAsciiDigit(v[p - 1]) &&
        IsAsciiDigit(v[p + 1]))
      commaDecimals = true;
  }
  for (std::size_t k = 0; k < points.size(); ++k) {
    const std::string_view line = points[k];
    std::string v(line.substr(0, line.find(',')));
    // A shorter v means that the line had a comma. With comma decimals "0,123,5" is read as 0.123;
    // without them only the part before the first comma counts.
    if (commaDecimals && v.size() < line.size()) {
      const std::string_view rest = line.substr(v.size() + 1);
      const std::string_view decimals = rest.substr(0, rest.find(','));
      if (!IsBlankText(decimals)) {
        v += '.';
        v += decimals;
      }
    }
    // Columns count the points and ignore the step, which only enters the labels. With start 200
    // and step 2 the third point has column 202, and BuildWaveMatrix labels it 204 if 200 is the
    // lowest start.
    const int col = s.start + static_cast<int>(k);
    s.cells.emplace_back(col, IsBlankText(v) ? std::string() : Fixed5(TextToFloat(v)));
  }
  return s;
}

// Reads two blocks of the same length, first the sample and then the blank, and stores sample
// minus blank for each point. Each block follows a line with "NPOINTS" and one more line.
WaveSpectrum ReadDxSpectrum(std::string_view text, const std::string& fileName) {
  const Lines lines = SplitTextLineViews(text);
  WaveSpectrum s;
  s.file = fileName;
  s.name = PadToAtLeast20(Sub(LineAt(lines, 0), 11));
  const auto header = FindLine(lines, 0, lines.size(), "NPOINTS");
  if (!header) throw MissingPoints(fileName);
  const int n = TextToInt(Sub(lines[*header], 13, 3));
  if (n < 0) throw MissingPoints(fileName);
  const std::size_t points = static_cast<std::size_t>(n);
  s.points = n;
  const std::size_t first = *header + 2;
  // The loop below indexes without a check, so the whole block must be present.
  if (lines.size() < first + points) throw MissingPoints(fileName);
  std::vector<std::string_view> samples;
  samples.reserve(points);
  for (std::size_t k = 0; k < points; ++k) {
    const std::string_view line = lines[first + k];
    const std::size_t blank = line.find(' ');
    const std::string_view x = line.substr(0, blank);
    // Points are numbered from 1, because column 0 of the matrix is taken by the names. The label
    // stays text as it stands in the file.
    s.xLabels.emplace_back(static_cast<int>(k) + 1, std::string(x));
    samples.push_back(blank == std::string_view::npos ? std::string_view()
                                                      : Sub(line, blank + 1, 20));
  }
  const std::size_t endLine = first + points;
  if (LineAt(lines, endLine).find("END =") == std::string_view::npos)
    throw FileError(fileName, kMissingEnd);
  // The blank block must begin within 30 lines after the "END =" line.
  const auto blankHeader = FindLine(lines, endLine + 1, 30, "NPOINTS");
  if (!blankHeader) throw FileError(fileName, kMissingBlank);
  const std::size_t blankFirst = *blankHeader + 2;
  // The blank is read with the count of the sample block; its own count is not looked at.
  if (lines.size() < blankFirst + points) throw MissingPoints(fileName);
  for (std::size_t k = 0; k < points; ++k) {
    const std::string_view line = lines[blankFirst + k];
    const std::size_t blank = line.find(' ');
    const double b =
        TextToFloat(blank == std::string_view::npos ? std::string_view() : Sub(line, blank + 1, 20));
    // The blocks are paired by position alone; the x values of the blank are not compared with
    // those of the sample.
    s.cells.emplace_back(static_cast<int>(k) + 1, Fixed5(TextToFloat(samples[k]) - b));
  }
  return s;
}

WaveSpectrum ReadTxtSpectrum(std::string_view text, const std::string& fileName) {
  const Lines lines = SplitTextLineViews(text);
  WaveSpectrum s;
  s.file = fileName;
  const std::string_view countLine = LineAt(lines, 1);
  const long long n = TextToInt(RemoveBlanks(countLine.substr(0, countLine.find('\t'))));
  s.name = PadRight20(LineAt(lines, 2));
  // A file with fewer lines than announced is read to its end. A count of zero or less gives a
  // spectrum without cells.
  const std::size_t end = n > 0 ? std::min<std::size_t>(lines.size(), static_cast<std::size_t>(n) + 4)
                                : 0;
  for (std::size_t i = 4; i < end; ++i) {
    const std::string_view line = lines[i];
    const std::size_t tab = line.find('\t');
    // Such a line is skipped but still uses up one of the n lines.
    if (tab == std::string_view::npos) continue;
    // The wavelength is rounded to a whole column, so 350.4 goes to 350.
    const int w = CheckedColumn(TextToFloat(line.substr(0, tab)), fileName);
    std::string v = FormatGeneral(TextToFloat(line.substr(tab + 1)), 5);
    if (v.size() < 10) v.insert(0, 10 - v.size(), ' ');
    s.cells.emplace_back(w, std::move(v));
  }
  return s;
}

// Takes the spectra by value, because SpectraMatrix moves their texts out. Each kind determines
// its own width, column offset and labels; the columns are sorted by x at the end.
TDataMatrix BuildWaveMatrix(WaveFileKind kind, std::vector<WaveSpectrum> spectra) {
  TDataMatrix m;
  if (kind == WaveFileKind::Wav) {
    int lowest = kMaxWaveColumn, highest = 0, step = 1;
    for (const WaveSpectrum& s : spectra) {
      lowest = std::min(lowest, s.start);
      // The last spectrum sets the step used for all labels.
      step = s.step;
      if (!s.cells.empty()) highest = std::max(highest, s.cells.back().first);
    }
    // One column for the names plus the range with both ends: 200..700 gives 502 columns. If no
    // spectrum has a point, highest stays 0 and only the name column is left.
    const int cols = highest >= lowest ? highest - lowest + 2 : 1;
    m = SpectraMatrix(spectra, cols, lowest - 1,
                      [&](int j) { return IntToText(static_cast<long long>(j - 1) * step + lowest); });
  } else if (kind == WaveFileKind::Dx) {
    int n = 0;
    for (const WaveSpectrum& s : spectra) n = std::max(n, s.points);
    std::vector<std::string> labels(static_cast<std::size_t>(n) + 1);
    // Spectra may differ in length; where several have a label for the same point, the last one
    // wins.
    for (const WaveSpectrum& s : spectra)
      for (const auto& [k, x] : s.xLabels) labels[static_cast<std::size_t>(k)] = x;
    m = SpectraMatrix(spectra, n > 0 ? n + 1 : 1, 0,
                      [&](int j) { return labels[static_cast<std::size_t>(j)]; });
  } else if (kind == WaveFileKind::Txt) {
    int lowest = 10000, highest = 0;
    std::string lowFile;
    for (const WaveSpectrum& s : spectra)
      for (const auto& cell : s.cells) {
        if (cell.first < lowest) {
          lowest = cell.first;
          lowFile = s.file;
        }
        highest = std::max(highest, cell.first);
      }
    // Wavelengths are at least 1, so 0 means that no spectrum has a cell.
    if (highest == 0) {
      m = SpectraMatrix(spectra, 1, 0, [](int) { return std::string(); });
    } else {
      // Widens the range to full tens with a margin: 353..698 gives low = 340 and high = 710, so
      // 372 columns with the names. A lowest wavelength of 15 gives low = 0 and is refused, naming
      // the file it came from.
      const int low = (lowest / 10) * 10 - 10, high = (highest / 10) * 10 + 20;
      if (low < 1) throw FileError(lowFile, kOutOfRange);
      m = SpectraMatrix(spectra, high - low + 2, low - 1,
                        [&](int j) { return IntToText(low + j - 1); });
    }
  }
  SortColumnsByX(m);
  return m;
}

// Returns false with a message on failure. The working matrix is assigned only as the last step,
// so a failed import leaves it as it was.
bool ImportWaveLibrary(const std::string& folder, TDataMatrix& working, std::string& message) {
  const WaveFileKind kind = FindWaveLibraryKind(folder);
  message.clear();
  try {
    const std::vector<std::string> files = WaveLibraryFiles(folder, kind);
    std::vector<WaveSpectrum> spectra(files.size());
    // The files are read side by side; the first damaged one in name order stops the import.
    ParallelForFirstError(files.size(), [&](std::size_t i) {
      const std::string text = ReadWholeFile(files[i]);
      const std::string name = std::filesystem::path(files[i]).filename().string();
      switch (kind) {
        case WaveFileKind::Wav: spectra[i] = ReadWavSpectrum(text, name); break;
        case WaveFileKind::Dx: spectra[i] = ReadDxSpectrum(text, name); break;
        case WaveFileKind::Txt: spectra[i] = ReadTxtSpectrum(text, name); break;
        case WaveFileKind::None: break;
      }
    });
    if (spectra.empty()) {
      message = kNoDataInInput;
      return false;
    }
    TDataMatrix m = BuildWaveMatrix(kind, std::move(spectra));
    // A single column holds only the names, so there is nothing to show.
    if (m.ColCount() < 2) {
      message = kNoDataInInput;
      return false;
    }
    // The readers wrote every value as number text: only the x labels need a look.
    for (int j = 1; j < m.ColCount(); ++j)
      if (IsBlankText(m.Cell(j, 1))) {
        message = kMissingWavelength;
        return false;
      }
    working = std::move(m);
    return true;
  } catch (const std::exception& e) {
    message = e.what();
    return false;
  }
}

bool IsWaveFileMessage(std::string_view message) {
  for (const char* what : {kMissingPoints, kMissingEnd, kMissingBlank, kOutOfRange})
    if (message.ends_with(what)) return true;
  return false;
}

// Accepts whole numbers written as decimals, such as "350.0", and throws for "350.5". The bound of
// 2e9 keeps the cast inside the int range.
int WaveXInteger(std::string_view text) {
  if (const auto i = TryTextToInt(text)) return *i;
  if (const auto v = TryTextToFloat(text); v && *v == std::floor(*v) && std::fabs(*v) < 2e9)
    return static_cast<int>(*v);
  throw IntConversionError(text);
}

void SortIntKeysWithIndex(std::vector<int>& keys, std::vector<int>& index) {
  if (keys.size() > 1) QuickSort(keys, index, 0, static_cast<int>(keys.size()) - 1);
}

// Reorders whole columns, labels and curve cells alike, by the integer in row 1, and leaves the
// names in column 0. It throws if there are two or more data columns and one has an x that is no
// whole number.
void SortColumnsByX(TDataMatrix& m) {
  const int cols = m.ColCount(), rows = m.RowCount();
  if (cols < 3) return;
  std::vector<int> keys, index;
  for (int j = 1; j < cols; ++j) {
    keys.push_back(WaveXInteger(m.Cell(j, 1)));
    index.push_back(j);
  }
  // greater_equal also finds equal neighbours, so columns with a repeated x go through the sort.
  if (std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<int>()) == keys.end())
    return;  // strictly ascending: the sort would leave every column in place
  SortIntKeysWithIndex(keys, index);
  TDataMatrix sorted(cols, rows);
  for (int r = 0; r < rows; ++r) {
    sorted.SetCell(0, r, m.Cell(0, r));
    for (int p = 0; p < cols - 1; ++p)
      if (const std::string& cell = m.Cell(index[static_cast<std::size_t>(p)], r); !cell.empty())
        sorted.SetCell(p + 1, r, cell);
  }
  m = std::move(sorted);
}

// Writes fixed decimals but calculates no more than `significant` digits; missing decimals are
// filled with zeros. With 3 decimals and 5 digits, 123.456 has exponent 2, so 2 decimals are
// allowed: "123.46" becomes "123.460".
std::string FixedWaveText(double value, int decimals, int significant) {
  if (!std::isfinite(value)) return FormatCellNumber(value);
  int allowed = decimals;
  // Below half of 10^(significant - decimals - 1) the decimals never exceed the digits.
  if (value != 0 && !(std::fabs(value) < 0.5 * std::pow(10.0, significant - decimals - 1))) {
    // The exponent of the value rounded to `significant` digits.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                 std::chars_format::scientific, significant - 1);
    const std::string_view t(buf, static_cast<std::size_t>(r.ptr - buf));
    const int exponent = std::atoi(std::string(t.substr(t.find('e') + 1)).c_str());
    allowed = significant - 1 - exponent;
    // The whole part alone has more digits than allowed, as with 123456 and 5 digits.
    if (allowed < 0) return FormatCellNumber(value);
  }
  const int d = std::min(decimals, allowed);
  std::string out = FixedDecimals(value, d);
  // Without decimals the point is missing too: 12345.6 gives "12346" and then ".000".
  if (d < decimals) out += (d == 0 ? "." : "") + std::string(static_cast<std::size_t>(decimals - d), '0');
  // A small negative value such as -0.0001 would otherwise show as "-0.000".
  if (out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  return out;
}

// Copies the label rows and the names unchanged and formats the other cells. The copy is built
// apart, so display keeps its old content if a cell is no number.
void MakeDisplayCopy(const TDataMatrix& working, TDataMatrix& display, int significant) {
  const int cols = working.ColCount(), rows = working.RowCount();
  TDataMatrix d(cols, rows);
  d.ReserveCells();
  for (int r = 0; r < std::min(rows, 2); ++r)
    for (int c = 0; c < cols; ++c) d.SetCell(c, r, working.Cell(c, r));
  // The curve rows side by side; every cell exists already, so each row is written in place.
  ParallelForFirstError(static_cast<std::size_t>(std::max(rows - 2, 0)), [&](std::size_t i) {
    const int r = static_cast<int>(i) + 2;
    for (int c = 0; c < cols; ++c) {
      const std::string& cell = working.Cell(c, r);
      if (!cell.empty()) d.CellRef(c, r) = c == 0 ? cell : DisplayCell(cell, significant);
    }
  });
  display = std::move(d);
}

void PrepareLoadedMatrix(TDataMatrix& working, std::string& mode) {
  // Four columns are needed for cell (3, 1) to exist. A first x greater than the third means a
  // descending axis, which switches the mode.
  if (mode == kWaveModeZubaSpectra && working.ColCount() > 3) {
    const auto a = TryTextToFloat(working.Cell(1, 1)), b = TryTextToFloat(working.Cell(3, 1));
    if (a && b && *a > *b) mode = kWaveModeHPired;
  }
  std::vector<int> keep;
  // Only columns whose x is a whole number are kept, since WaveXInteger would throw for the others
  // later on.
  for (int j = 1; j < working.ColCount(); ++j)
    if (const auto x = TryTextToFloat(working.Cell(j, 1)); x && *x == std::floor(*x))
      keep.push_back(j);
  const int rows = working.RowCount();
  TDataMatrix m(static_cast<int>(keep.size()) + 1, rows);
  for (int r = 0; r < rows; ++r) {
    m.SetCell(0, r, working.Cell(0, r));
    for (std::size_t p = 0; p < keep.size(); ++p)
      if (const std::string& cell = working.Cell(keep[p], r); !cell.empty())
        m.SetCell(static_cast<int>(p) + 1, r, cell);
  }
  working = std::move(m);
}

int WaveXStep(const TDataMatrix& m) {
  // A step needs two data columns. It is negative when x descends.
  if (m.ColCount() < 3) return 0;
  return WaveXInteger(m.Cell(2, 1)) - WaveXInteger(m.Cell(1, 1));
}

// Finds the x and y limits of a block of columns and rows, skipping blank cells. Returns false and
// leaves ranges alone if a column has a blank x.
bool ScanCurveRange(const TDataMatrix& grid, int c1, int c2, int r1, int r2, CurveRanges& ranges) {
  struct Column {
    bool hasX = false;
    int x = 0;
    double ymin = 1e30, ymax = -1e30;
  };
  const std::size_t count = static_cast<std::size_t>(std::max(c2 - c1 + 1, 0));
  std::vector<Column> columns(count);
  // Columns side by side; the error of the first bad cell in column order is raised.
  ParallelForFirstError(count, [&](std::size_t i) {
    const int c = c1 + static_cast<int>(i);
    Column& col = columns[i];
    const std::string& x = grid.Cell(c, 1);
    // Ends only this column; hasX stays false, and the loop after the scan turns that into the
    // result.
    if (IsBlankText(x)) return;
    col.hasX = true;
    col.x = WaveXInteger(x);
    for (int r = r1; r <= r2; ++r) {
      const std::string& cell = grid.Cell(c, r);
      if (IsBlankText(cell)) continue;
      const double v = TextToFloat(cell);
      col.ymin = std::min(col.ymin, v);
      col.ymax = std::max(col.ymax, v);
    }
  });
  int xmin = 100000, xmax = -100000;
  double ymin = 1e30, ymax = -1e30;
  for (const Column& col : columns) {
    if (!col.hasX) return false;
    xmin = std::min(xmin, col.x);
    xmax = std::max(xmax, col.x);
    ymin = std::min(ymin, col.ymin);
    ymax = std::max(ymax, col.ymax);
  }
  // Without any column or value the ranges are empty rather than inverted.
  if (xmin > xmax) xmin = xmax = 0;
  if (ymin > ymax) ymin = ymax = 0;
  ranges = {xmin, xmax, ymin, ymax};
  return true;
}

// Pixel rows grow downwards, so ymin lands at the height and ymax at 0. With a height of 200 and
// values 0..2, 0.5 gives 200 - 50 = 150. A flat range has no scale and is drawn at half height.
int CurvePixelY(const CurveRanges& ranges, const CurveImage& image, double value) {
  if (ranges.YRange() == 0) return image.height / 2;
  const double sy = ranges.YRange() / image.height;
  // The small addition pushes exact halves up, where RoundPixel alone would round them to even:
  // 150.5 gives 151.
  return RoundPixel(image.height - (value - ranges.ymin) / sy + 0.0001);
}

// The formula of CurvePixelY for the value 0, so the result lies outside the image when 0 is
// outside the range. For a flat range the line is put in the middle, at the bottom or at the top,
// depending on the sign of the value.
int ZeroLinePixel(const CurveRanges& ranges, const CurveImage& image) {
  if (ranges.YRange() == 0)
    return ranges.ymin == 0 ? image.height / 2 : (ranges.ymin > 0 ? image.height : 0);
  const double sy = ranges.YRange() / image.height;
  return RoundPixel(ranges.ymin / sy + image.height + 0.0001);
}

// Pixels are relative to the left edge of the image. Entry 0 and columns without a number as x
// keep kNoPixel, so callers must test for it.
std::vector<int> ColumnPixelsX(const TDataMatrix& display, const CurveRanges& ranges,
                               const CurveImage& image, bool equalSpacing) {
  const int cols = display.ColCount();
  std::vector<int> xs(static_cast<std::size_t>(std::max(cols, 1)), kNoPixel);
  const double w = image.width;
  for (int c = 1; c < cols; ++c) {
    int x;
    if (equalSpacing) {
      // The data columns share cols - 2 gaps: 5 columns on a width of 300 give 0, 100, 200 and
      // 300.
      x = cols - 2 <= 0 ? image.width / 2 : RoundPixel((c - 1) * (w / (cols - 2)) + 0.0001);
    } else {
      const auto xc = TryTextToFloat(display.Cell(c, 1));
      if (!xc) continue;
      if (ranges.XRange() == 0) {
        x = image.width / 2;
      } else {
        const double sx = ranges.XRange() / w;
        x = RoundPixel((*xc - ranges.xmin) / sx + 0.0001);
      }
    }
    xs[static_cast<std::size_t>(c)] = x;
  }
  return xs;
}

// Parses the display once, then derives the ranges, the points of each curve and the pixel matrix
// from those numbers. If a column has a blank x it returns false and draws the remaining columns
// with the ranges passed in.
bool CurveDrawing(const TDataMatrix& display, bool equalSpacing, const CurveImage& image,
                  CurveRanges& ranges, TDataMatrix& pixels, CurveLines& lines) {
  const int rows = display.RowCount(), cols = display.ColCount();
  const std::size_t width = static_cast<std::size_t>(std::max(cols, 0));
  // The x of every column, then every curve cell as a number (NaN where blank), rows side by side.
  std::vector<char> hasX(width, 0);
  std::vector<int> xValue(width, 0);
  bool ok = true;
  for (int c = 1; c < cols; ++c) {
    const std::string& x = display.Cell(c, 1);
    if (IsBlankText(x)) {
      ok = false;
      continue;
    }
    hasX[static_cast<std::size_t>(c)] = 1;
    xValue[static_cast<std::size_t>(c)] = WaveXInteger(x);
  }
  const std::size_t curves = static_cast<std::size_t>(std::max(rows - 2, 0));
  // One flat array, with curve i and column c at i * width + c. NaN marks a cell without a value,
  // because 0 is a valid one.
  std::vector<double> values(curves * width, std::numeric_limits<double>::quiet_NaN());
  // Each row keeps its own limits, merged after the loop, so the threads share nothing.
  std::vector<std::pair<double, double>> rowRange(curves, {1e30, -1e30});
  ParallelForFirstError(curves, [&](std::size_t i) {
    const int row = static_cast<int>(i) + 2;
    auto& [lo, hi] = rowRange[i];
    for (int c = 1; c < cols; ++c) {
      if (!hasX[static_cast<std::size_t>(c)]) continue;
      const std::string& cell = display.Cell(c, row);
      if (IsBlankText(cell)) continue;
      const double v = TextToFloat(cell);
      values[i * width + static_cast<std::size_t>(c)] = v;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  });
  // The ranges are replaced only when every column has an x.
  if (ok) {
    CurveRanges r{100000, -100000, 1e30, -1e30};
    for (int c = 1; c < cols; ++c) {
      r.xmin = std::min(r.xmin, xValue[static_cast<std::size_t>(c)]);
      r.xmax = std::max(r.xmax, xValue[static_cast<std::size_t>(c)]);
    }
    for (const auto& [lo, hi] : rowRange) {
      r.ymin = std::min(r.ymin, lo);
      r.ymax = std::max(r.ymax, hi);
    }
    // Without any column or value the ranges are empty rather than inverted.
    if (r.xmin > r.xmax) r.xmin = r.xmax = 0;
    if (r.ymin > r.ymax) r.ymin = r.ymax = 0;
    ranges = r;
  }

  const std::vector<int> xs = ColumnPixelsX(display, ranges, image, equalSpacing);
  // Indexed by matrix row, so the entries 0 and 1 stay empty.
  lines.assign(static_cast<std::size_t>(std::max(rows, 0)), {});
  // Runs parallel to lines: columns[row][k] is the matrix column of point lines[row][k], which
  // gives the pixel cell below.
  std::vector<std::vector<int>> columns(lines.size());
  ParallelFor(curves, [&](std::size_t i) {
    const std::size_t row = i + 2;
    for (int c = 1; c < cols; ++c) {
      const double v = values[i * width + static_cast<std::size_t>(c)];
      const int x = xs[static_cast<std::size_t>(c)];
      if (std::isnan(v) || x == kNoPixel) continue;
      lines[row].emplace_back(x, CurvePixelY(ranges, image, v));
      columns[row].push_back(c);
    }
  });
  pixels.SetSize(std::max(pixels.ColCount(), cols), std::max(pixels.RowCount(), rows));
  // The cells must exist before the parallel loop below takes references to them.
  pixels.ReserveCells();
  std::vector<char> drawn(width, 0);
  for (const auto& at : columns)
    for (int c : at) drawn[static_cast<std::size_t>(c)] = 1;
  // Row 1 gets an x pixel only for columns with at least one drawn point.
  for (int c = 1; c < cols; ++c)
    if (drawn[static_cast<std::size_t>(c)])
      pixels.SetCell(c, 1, IntToText(xs[static_cast<std::size_t>(c)]));
  ParallelFor(curves, [&](std::size_t i) {
    const std::size_t row = i + 2;
    for (std::size_t k = 0; k < lines[row].size(); ++k)
      pixels.CellRef(columns[row][k], static_cast<int>(row)) = IntToText(lines[row][k].second);
  });
  return ok;
}

// Returns 0, the name column, when no x is a number. On equal distance the lower column stays.
int NearestXColumn(const TDataMatrix& grid, double x) {
  int best = 0;
  double bestDistance = 0;
  for (int j = 1; j < grid.ColCount(); ++j) {
    const auto v = TryTextToFloat(grid.Cell(j, 1));
    if (!v) continue;
    const double d = std::fabs(*v - x);
    if (best == 0 || d < bestDistance) {
      best = j;
      bestDistance = d;
    }
  }
  return best;
}

// Turns a pixel back into x and takes the nearest column. With left = 50, width = 300 and x from
// 200 to 500, pixel 200 gives 150 / 300 * 300 + 200 = 350. A pixel outside the image ends up at
// the nearest outer column.
int PixelToNearestColumn(const TDataMatrix& working, const CurveRanges& ranges,
                         const CurveImage& image, int p) {
  const double x = image.width == 0
                       ? ranges.xmin
                       : static_cast<double>(p - image.left) / image.width * ranges.XRange() + ranges.xmin;
  const int j = NearestXColumn(working, x);
  return j == 0 ? 1 : j;
}

// The same for equal spacing: 5 columns on a width of 300 have 3 gaps, so a pixel 160 from the
// left gives 1.6, rounded to 2, and thus column 3.
int PixelToColumnIndex(int displayColCount, const CurveImage& image, int p) {
  const int gaps = displayColCount - 2;
  if (gaps <= 0 || image.width <= 0) return 1;
  // The cast to double comes first, otherwise the division would drop the fraction before
  // rounding.
  const int j = RoundPixel(static_cast<double>(p - image.left) * gaps / image.width) + 1;
  return std::clamp(j, 1, displayColCount - 1);
}

// Unlike ColumnPixelsX this includes the left edge of the image. The number of gaps comes from the
// display, the x value from the working matrix.
int ColumnPixel(const TDataMatrix& working, int displayColCount, const CurveRanges& ranges,
                const CurveImage& image, bool equalSpacing, int col) {
  const double w = image.width;
  if (equalSpacing) {
    const int gaps = displayColCount - 2;
    if (gaps <= 0) return image.left + image.width / 2;
    return RoundPixel((col - 1) * (w / gaps) + 0.0001) + image.left;
  }
  if (ranges.XRange() == 0) return image.left + image.width / 2;
  const double xj = TextToFloat(working.Cell(col, 1));
  return RoundPixel(w * (xj - ranges.xmin) / ranges.XRange() + 0.0001) + image.left;
}

// Picks the nearest column first and then the nearest point within that column only, so a closer
// point in the next column is not considered. Row 0 means that no point was found.
std::pair<int, int> PickCurvePoint(const TDataMatrix& pixels, int px, int py) {
  int col = 1;
  // Also the limit of the search: a column 10000 or more pixels away is not taken, and column 1
  // stays.
  long long best = 10000;
  for (int c = 1; c < pixels.ColCount(); ++c) {
    const auto x = TryTextToInt(pixels.Cell(c, 1));
    if (!x) continue;
    const long long d = std::llabs(static_cast<long long>(*x) - px);
    if (d < best) {
      best = d;
      col = c;
    }
  }
  int row = 0;
  best = 10000;
  for (int r = 2; r < pixels.RowCount(); ++r) {
    const auto y = TryTextToInt(pixels.Cell(col, r));
    if (!y) continue;
    const long long d = std::llabs(static_cast<long long>(*y) - py);
    // On equal distance the later row wins, while the column search above keeps the earlier
    // column.
    if (d <= best) {
      best = d;
      row = r;
    }
  }
  return {col, row};
}

// Moving average over up to k columns on each side. The sums read the working matrix, so smoothed
// values never feed into their neighbours. With k <= 0 display is a plain copy.
void SmoothCurves(const TDataMatrix& working, int k, TDataMatrix& display) {
  display = working;
  if (k <= 0) return;
  const int cols = working.ColCount();
  for (int r = 2; r < working.RowCount(); ++r) {
    const std::vector<std::optional<double>> v = RowValues(working, r);
    // The first and last data columns have no neighbour on one side and stay as they are.
    for (int c = 2; c <= cols - 2; ++c) {
      int lo = c - k, hi = c + k;
      // The window shrinks on both sides alike to stay centred: with data columns 1..7 and k = 2,
      // column 2 uses 1..3 and column 6 uses 5..7. If both edges are passed, the second test
      // corrects the first.
      if (lo < 1) {
        lo = 1;
        hi = 2 * c - 1;
      }
      if (hi > cols - 1) {
        hi = cols - 1;
        lo = 2 * c - hi;
      }
      double sum = 0;
      int n = 0;
      for (int j = lo; j <= hi; ++j)
        if (const auto& x = v[static_cast<std::size_t>(j)]) {
          sum += *x;
          ++n;
        }
      // Blank cells do not count in the mean, so a gap is filled from its neighbours; it stays
      // empty only if the whole window is blank.
      display.SetCell(c, r, n > 0 ? FixedWaveText(sum / n, 3, 5) : std::string());
    }
  }
}

// Copies the names and the columns first..last, after limiting them to the data columns. If
// nothing is left, the result holds only the names. Formatting affects the curve rows, never the
// labels.
TDataMatrix ColumnRange(const TDataMatrix& source, int first, int last, bool format) {
  first = std::max(first, 1);
  last = std::min(last, source.ColCount() - 1);
  const int rows = source.RowCount();
  const int kept = std::max(last - first + 1, 0);
  TDataMatrix m(kept + 1, rows);
  for (int r = 0; r < rows; ++r) {
    m.SetCell(0, r, source.Cell(0, r));
    for (int j = first; j <= last; ++j) {
      const std::string& cell = source.Cell(j, r);
      if (!cell.empty()) m.SetCell(j - first + 1, r, format && r >= 2 ? DisplayCell(cell, 5) : cell);
    }
  }
  return m;
}

// The two x values may come in either order. Without a numeric x in the display nothing changes.
void ZoomColumns(TDataMatrix& display, double leftX, double rightX) {
  int first = NearestXColumn(display, leftX), last = NearestXColumn(display, rightX);
  if (first == 0 || last == 0) return;
  if (first > last) std::swap(first, last);
  display = ColumnRange(display, first, last, true);
}

// Moves the rows below up by one and drops the last. Rows 0 and 1 hold the labels and are refused,
// as is a row past the end.
void DeleteCurveRow(TDataMatrix& m, int row) {
  const int rows = m.RowCount();
  if (row < 2 || row >= rows) return;
  for (int r = row; r < rows - 1; ++r)
    for (int c = 0; c < m.ColCount(); ++c) m.SetCell(c, r, m.Cell(c, r + 1));
  for (int c = 0; c < m.ColCount(); ++c) m.SetCell(c, rows - 1, std::string());
  m.SetRowCount(rows - 1);
}

bool WriteWaveDataFile(const std::string& fileName, const TDataMatrix& display) {
  return WriteWholeFile(fileName, DataFileText(fileName, display));
}

}  // namespace zx
