/*
 * Turns data file text into a TDataMatrix and back, in the native fixed-column form and the ';'
 * CSV form. The functions that take a file name load or store the bytes whole and leave parsing
 * and formatting to the text functions. The native reader makes one pass with a single LineReader:
 * counts, values column by column, row names, then a possible LINE block. Bad lines are counted in
 * a shared ReadErrors and skipped, while a count or CSV cell that cannot be converted ends the
 * read with a ConversionError.
 */
#include "datafiles/DataFile.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "LineReader.h"
#include "datafiles/NumberText.h"
#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"

namespace zx {

namespace {

constexpr const char* kCrLf = "\r\n";

// Where a read went wrong: the file, when it is known, and the line.
std::string Place(std::string_view source, long long line) {
  const std::string n = std::to_string(line);
  return source.empty() ? "\rLine " + n : "\rFile " + std::string(source) + ", line " + n;
}

// The integer of a count text at `line`; its error quotes the text printably and says where.
int IntAt(std::string_view source, long long line, std::string_view text) {
  if (const std::optional<int> v = TryTextToInt(text)) return *v;
  throw ConversionError(IntConversionError(text).what() + Place(source, line));
}

// Counts the errors of one file and shows the first two, with the place of each.
class ReadErrors {
 public:
  explicit ReadErrors(std::string_view source) : source_(source) {}
  void Report(int kind, std::string_view name, long long number, std::string_view content,
              long long line) {
    // Errors past the second are still counted, so any(), and with it the reader's result, covers
    // them although no box appears.
    if (++count_ <= 2)
      ShowError(ReadErrorText(kind, PrintableText(name, name.size()), number, PrintableText(content)) +
                Place(source_, line));
  }
  bool any() const { return count_ > 0; }
  std::string_view source() const { return source_; }

 private:
  // Only a view: the name passed in must outlive this object.
  std::string_view source_;
  int count_ = 0;
};

// out = text without its blanks; a field that is only padded on the left is copied at once.
void AssignWithoutBlanks(std::string& out, std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    out.clear();
    return;
  }
  text.remove_prefix(first);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Short fields: plain loops beat the library's searches here.
  bool inner = false;
  for (char c : text) inner |= c == ' ';
  if (!inner) out.assign(text);
  else out = RemoveBlanks(text);
}

// Turns a decimal comma into a point and leaves later commas: "1,5" becomes "1.5", "1,2,3" becomes
// "1.2,3".
void FirstCommaToPoint(std::string& s) {
  for (char& c : s)
    if (c == ',') {
      c = '.';
      return;
    }
}

// The count on a line: its first blank-delimited word (the whole line when it is blank).
std::string_view LeadingWord(std::string_view line) {
  std::size_t b = line.find_first_not_of(' ');
  if (b == std::string_view::npos) return line;
  std::size_t e = line.find(' ', b);
  return line.substr(b, e == std::string_view::npos ? e : e - b);
}

// Each group takes one column g: the header's first 10 characters give the value count k, kept as
// text in row 0, and the next k lines fill rows 1 to k.
void ReadLineBlock(LineReader& in, TDataMatrix& lines, ReadErrors& errors) {
  lines.ClearCells();
  lines.SetCell(0, 0, "LINE");
  long long largest = 0;
  int g = 0;
  std::string_view header;
  while (in.Next(header)) {
    // Counted before the header is checked, so a refused header or a NewLine entry leaves its
    // column empty but uses up its number.
    ++g;
    const bool at11 = header.size() >= 11 && header[10] == '#';
    const bool at21 = header.size() >= 21 && header[20] == '#';
    if (!at11 && !at21) {
      errors.Report(2, "", 1, header.substr(0, 10), in.LineNumber());
      continue;
    }
    const std::string key = RemoveBlanks(header.substr(0, 10));
    if (key.compare(0, 7, "NewLine") == 0) continue;
    const int k = IntAt(errors.source(), in.LineNumber(), key);
    lines.SetCell(g, 0, key);
    int read = 0;
    std::string_view data;
    // i <= k is tested before Next, so no line of the following group is consumed; a k of zero or
    // less reads nothing.
    for (int i = 1; i <= k && in.Next(data); ++i, ++read) {
      const auto hash = data.find('#');
      if (hash == std::string_view::npos) {
        // The line still counts in `read` and i, so the values after it keep their row numbers.
        errors.Report(1, std::to_string(g), i, data, in.LineNumber());
        continue;
      }
      // Only the first '#' is dropped and the text behind it is joined on: "12#5" becomes "125".
      std::string value(data.substr(0, hash));
      value += data.substr(hash + 1);
      value = RemoveBlanks(value);
      FirstCommaToPoint(value);
      lines.SetCell(g, i, std::move(value));
    }
    // A count beyond the end of the file sizes the grid by the lines the file holds.
    largest = std::max<long long>(largest, std::min(k, read));
  }
  lines.SetSize(g + 1, static_cast<int>(largest) + 1);
}

}  // namespace

std::string ReadWholeFile(const std::string& fileName, IoErrors io) {
  std::ifstream f(fileName, std::ios::binary);
  if (!f) {
    if (io == IoErrors::Raise) throw IoError("Cannot open file " + fileName);
    return {};
  }
  std::string bytes;
  f.seekg(0, std::ios::end);
  const std::streamoff size = f.tellg();
  f.seekg(0, std::ios::beg);
  if (size > 0) {
    bytes.resize(static_cast<std::size_t>(size));
    f.read(bytes.data(), size);
    // Keeps just the bytes delivered, so a short read leaves no zero bytes at the end.
    bytes.resize(static_cast<std::size_t>(f.gcount()));
  }
  if (f.bad() && io == IoErrors::Raise) throw IoError("Cannot read file " + fileName);
  return bytes;
}

bool WriteWholeFile(const std::string& fileName, std::string_view bytes) {
  std::ofstream f(fileName, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer; a test before it would miss a write error that shows up only then.
  f.close();
  return !f.fail();
}

bool ReadDataFileText(std::string_view text, int& colCount, int& rowCount, TDataMatrix& data,
                      TDataMatrix& lines, std::string_view source) {
  LineReader in(text);
  ReadErrors errors(source);
  std::string_view line;
  in.Next(line);  // the file's own name
  // These counts hold when the text ends before its count lines: an empty text gives a 6 by 6 grid
  // with rows named 1 to 5, and the result is true.
  long long n = 5, m = 5;
  if (in.Next(line))
    n = IntAt(source, in.LineNumber(), RemoveBlanks(line.substr(0, 10)));
  if (in.Next(line)) m = IntAt(source, in.LineNumber(), LeadingWord(line));
  // The sums are long long, so adding 1 to the largest int cannot overflow. Refusal comes before
  // ClearCells, so the caller's matrix and counts keep their values.
  if (n < 0 || m < 0 || !MatrixCountsAcceptable(n + 1, m + 1)) {
    ShowError("The data file holds " + std::to_string(n) + " columns and " + std::to_string(m) +
              " rows, which cannot be read" + Place(source, 2));
    return false;
  }
  const int cols = static_cast<int>(n) + 1, rows = static_cast<int>(m) + 1;
  data.ClearCells();
  data.SetSize(cols, rows);
  // Room for the cells only when the text can hold them (a value line has 11 characters and its
  // line end): a short file with large counts stays small.
  if (static_cast<long long>(text.size()) >= 12 * n * m) data.ReserveCells();
  colCount = cols;
  rowCount = rows;
  data.SetCell(0, 0, kFamilyWord);

  for (int j = 1; j < cols; ++j) {
    if (!in.Next(line)) break;
    const std::string name = PadRight(line.substr(0, 20), 20);
    data.SetCell(j, 0, name);
    for (int r = 1; r < rows; ++r) {
      if (!in.NextField(line, 10)) break;
      // A value line needs '#' as its eleventh character. Without it the cell stays empty and the
      // next line goes to the next row, so one bad line does not shift the values after it.
      if (line.size() < 11 || line[10] != '#') {
        errors.Report(1, name, r, line.substr(0, 10), in.LineNumber());
        continue;
      }
      std::string& value = data.CellRef(j, r);
      AssignWithoutBlanks(value, line.substr(0, 10));
      FirstCommaToPoint(value);
    }
  }

  if (in.AtEnd()) {
    for (int r = 1; r < rows; ++r) data.SetCell(0, r, std::to_string(r));
  } else {
    for (int r = 1; r < rows; ++r) {
      const bool read = in.Next(line);
      if (line.size() >= 21 && line[20] == '#') data.SetCell(0, r, std::string(line.substr(0, 20)));
      else errors.Report(2, "", r, line.substr(0, 20), in.LineNumber() + (read ? 0 : 1));
    }
  }

  if (in.Next(line) && line.substr(0, 20).compare(0, 4, "LINE") == 0) ReadLineBlock(in, lines, errors);
  return !errors.any();
}

bool ReadDataFile(const std::string& fileName, int& colCount, int& rowCount, TDataMatrix& data,
                  TDataMatrix& lines, IoErrors io) {
  const std::string text = ReadWholeFile(fileName, io);
  return ReadDataFileText(text, colCount, rowCount, data, lines, fileName);
}

std::string DataFileText(const std::string& fileName, const TDataMatrix& m) {
  // At least one, so an empty matrix writes the counts 0 and 0 instead of -1.
  const int cols = std::max(m.ColCount(), 1), rows = std::max(m.RowCount(), 1);
  std::string out;
  out.reserve(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows) * 13 + 256);
  out += fileName + kCrLf;
  out += std::to_string(cols - 1) + kCrLf;
  out += std::to_string(rows - 1) + kCrLf;
  for (int j = 1; j < cols; ++j) {
    out += PadRight20(m.Cell(j, 0));
    out += kCrLf;
    for (int r = 1; r < rows; ++r) {
      std::string value = m.Cell(j, r);
      FirstCommaToPoint(value);
      value = FitNumberField(value);
      // Right-aligns the value so that '#' lands on character 11, where the reader looks for it:
      // "1.5" gets seven blanks. The fitted value must not exceed 10 characters, or the unsigned
      // difference wraps.
      out.append(10 - value.size(), ' ');
      out += value;
      out += '#';
      out += kCrLf;
    }
  }
  for (int r = 1; r < rows; ++r) {
    out += PadRight20(m.Cell(0, r));
    out += '#';
    out += kCrLf;
  }
  return out;
}

bool WriteDataFile(const std::string& fileName, const TDataMatrix& matrix) {
  return WriteWholeFile(fileName, DataFileText(fileName, matrix));
}

void ReadCsvDataText(std::string_view text, TDataMatrix& data, std::string_view source) {
  data.ClearCells();
  int row = 0, widest = 0;
  std::size_t pos = 0;
  const std::size_t size = text.size();
  while (pos < size) {
    // One row: cells end at ';', the row at CR LF, LF or CR (or the end of the text).
    int col = 0;
    while (true) {
      std::size_t end = pos;
      while (end < size && text[end] != ';' && text[end] != '\r' && text[end] != '\n') ++end;
      // Empty cells are counted but not stored: "a;;b" fills columns 0 and 2 of a row three wide.
      if (end > pos) data.CellRef(col, row).assign(text.data() + pos, end - pos);
      ++col;
      if (end >= size) {
        pos = end;
        break;
      }
      const char stop = text[end];
      pos = end + 1;
      // Going on even at the end of the text makes a closing ';' count one more, empty cell: "a;"
      // is two wide.
      if (stop == ';') continue;
      if (stop == '\r' && pos < size && text[pos] == '\n') ++pos;
      break;
    }
    widest = std::max(widest, col);
    ++row;
  }
  data.SetSize(widest, row);
  // Replaces whatever the file had in its first cell; for an empty text the word lies outside the
  // zero counts.
  data.SetCell(0, 0, kFamilyWord);
  try {
    if (NormalizeCsvCells(data)) ShowWarning(kTextInDataArea);
  } catch (const ConversionError& e) {
    // The first cell that looks like a number and is none: row r is line r + 1.
    long long at = 0;
    for (int r = 1; r < data.RowCount() && at == 0; ++r)
      for (int c = 1; c < data.ColCount() && at == 0; ++c)
        if (IsNumericCellText(data.Cell(c, r)) && !RemoveBlanks(data.Cell(c, r)).empty() &&
            !TryTextToFloat(data.Cell(c, r)))
          at = r + 1;
    throw ConversionError(e.what() + Place(source, at));
  }
}

bool ReadCsvDataFile(const std::string& fileName, TDataMatrix& data, IoErrors io) {
  ReadCsvDataText(ReadWholeFile(fileName, io), data, fileName);
  return true;
}

std::string CsvDataText(const TDataMatrix& m) {
  std::string out;
  for (int r = 0; r < m.RowCount(); ++r) {
    for (int c = 0; c < m.ColCount(); ++c) {
      // A row of C cells gets C - 1 separators, empty cells included, so the reader counts C
      // columns again.
      if (c > 0) out += ';';
      out += m.Cell(c, r);
    }
    out += kCrLf;
  }
  return out;
}

bool WriteCsvDataFile(const std::string& fileName, const TDataMatrix& matrix) {
  return WriteWholeFile(fileName, CsvDataText(matrix));
}

}  // namespace zx
