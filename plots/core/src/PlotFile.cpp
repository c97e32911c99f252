/*
 * Parses a plot file's text in one forward pass into a PlotFileData. PlotLines hands out the lines
 * and Reader consumes them in the fixed order of the format: marker line, counts and ranges,
 * columns, row names, then an optional LINE block. The steps share the line position, so each must
 * consume exactly its own lines. A bad data line is rejected and the reading goes on, while an
 * unusable count or range throws StopRead, which Run turns into one message and a false result.
 */
#include "plots/PlotFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Messages.h"

namespace zx {

namespace {

// The file's lines one by one; CR LF, LF and CR end a line.
class PlotLines {
 public:
  // Only a view is kept, and the lines returned are views into the same text, so the text must
  // outlive the reader.
  explicit PlotLines(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  long long Number() const { return number_; }
  // The next line; nullopt at the end of the text.
  std::optional<std::string_view> Next() {
    if (AtEnd()) return std::nullopt;
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < text_.size()) {
      // CR LF is taken as one line end. Counting it as two would put an empty line after each real
      // one and shift the whole format.
      const bool cr = text_[pos_] == '\r';
      ++pos_;
      if (cr && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    }
    ++number_;
    return line;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  long long number_ = 0;
};

std::string_view Field(std::string_view line, std::size_t from, std::size_t length) {
  // substr throws when the start lies beyond the end; a short line gives an empty field instead.
  if (from >= line.size()) return {};
  return line.substr(from, length);
}

bool HasText(std::string_view field) {
  return field.find_first_not_of(' ') != std::string_view::npos;
}

void FirstCommaToPoint(std::string& s) {
  const auto comma = s.find(',');
  if (comma != std::string::npos) s[comma] = '.';
}

// A read that cannot go on: its message names the line.
struct StopRead {
  std::string message;
};

[[noreturn]] void Stop(long long line, const std::string& what) {
  throw StopRead{"Line " + std::to_string(line) + ": " + what};
}

class Reader {
 public:
  Reader(std::string_view text, PlotFileData& data) : in_(text), data_(data) {}

  bool Run(const std::string& path) {
    data_.rangeFromFileX = data_.rangeFromFileY = false;
    data_.lines.ClearCells();
    data_.lines.SetSize(0, 0);
    const std::string_view first = in_.Next().value_or(std::string_view{});
    data_.kind = {};
    data_.kind.markerPoints = first.find("#$&") != std::string_view::npos;
    data_.kind.markerOriginRays = first.find("&$#") != std::string_view::npos;
    data_.kind.markerCircles = first.find("$&#") != std::string_view::npos;
    // Runs after the kind was reset above, since it sets only the path flags and leaves the marker
    // flags alone.
    SetKindFromPath(path, data_.kind);
    try {
      ReadCounts();
      ReadColumns();
      ReadRowNames();
      if (!in_.AtEnd()) {
        const std::string_view line = *in_.Next();
        if (line.substr(0, 4) == "LINE") ReadLineBlock();
      }
    } catch (const StopRead& stop) {
      ShowError(stop.message);
      success_ = false;
    }
    return success_;
  }

 private:
  void Reject(int kind, std::string_view name, long long row, std::string_view text) {
    success_ = false;
    // Later rejections still clear the flag and are counted, but show no box.
    if (++errors_ <= 2) ShowPlotReadError(kind, name, row, text);
  }
  // A line missing at the end of the file: rejected; true while the reading goes on (the
  // rejections stop once the boxes are used up).
  bool RejectMissing(int kind, std::string_view name, long long row) {
    Reject(kind, name, row, "");
    return errors_ < 2;
  }

  double RangeValue(std::string_view field, const char* what) {
    const std::optional<double> v = TryTextToFloat(field);
    if (!v) Stop(2, std::string("the ") + what + " '" + std::string(field) + "' is not a number");
    return *v;
  }

  void ReadCounts() {
    const std::optional<std::string_view> line2 = in_.Next();
    if (!line2) Stop(2, "the column count is missing");
    const std::string nText = RemoveBlanks(Field(*line2, 0, 10));
    const std::optional<int> n = TryTextToInt(nText);
    if (!n) Stop(2, "the column count '" + nText + "' is not a number");
    const std::string_view x1 = Field(*line2, 10, 20), x2 = Field(*line2, 30, 20);
    const std::string_view y1 = Field(*line2, 50, 20), y2 = Field(*line2, 70, 20);
    if (HasText(x1) && HasText(x2)) {
      data_.xMin = RangeValue(x1, "x minimum");
      data_.xMax = RangeValue(x2, "x maximum");
      // Equal or reversed limits are stored, but the flag stays false: 5 and 5 do not count as a
      // range from the file.
      data_.rangeFromFileX = data_.xMin < data_.xMax;
    }
    if (HasText(y1) && HasText(y2)) {
      data_.yMin = RangeValue(y1, "y minimum");
      data_.yMax = RangeValue(y2, "y maximum");
      data_.rangeFromFileY = data_.yMin < data_.yMax;
    }
    const std::optional<std::string_view> line3 = in_.Next();
    if (!line3) Stop(3, "the row count is missing");
    const std::size_t b = line3->find_first_not_of(' ');
    // Without a blank after the word, find returns npos and the length becomes huge; substr cuts
    // it at the end of the line.
    const std::string_view word =
        b == std::string_view::npos ? std::string_view{} : line3->substr(b, line3->find(' ', b) - b);
    const std::optional<int> m = TryTextToInt(word);
    if (!m) Stop(3, "the row count '" + std::string(word) + "' is not a number");
    // The sums are made in long long because a count of 2147483647 plus the heading row or column
    // would overflow an int.
    if (*n < 0 || *m < 0 || !MatrixCountsAcceptable(*n + 1LL, *m + 1LL))
      Stop(2, "the file cannot hold " + std::to_string(*n) + " columns and " + std::to_string(*m) +
                  " rows");
    cols_ = *n;
    rows_ = *m;
    // The grid is touched only after both counts are accepted, so a stop before this point leaves
    // the grid of the previous read in place.
    data_.grid.ClearCells();
    data_.grid.SetSize(cols_ + 1, rows_ + 1);
    data_.grid.SetCell(0, 0, kFamilyWord);
  }

  void ReadColumns() {
    for (int j = 1; j <= cols_; ++j) {
      const std::optional<std::string_view> nameLine = in_.Next();
      if (!nameLine) {
        // Remembered for ReadRowNames, which then numbers the rows instead of rejecting each
        // missing name.
        ended_ = true;
        if (!RejectMissing(1, "", 1)) return;
        continue;
      }
      const std::string name = PadRight(nameLine->substr(0, 20), 20);
      data_.grid.SetCell(j, 0, name);
      for (int i = 1; i <= rows_; ++i) {
        const std::optional<std::string_view> line = in_.Next();
        if (!line) {
          ended_ = true;
          if (!RejectMissing(1, name, i)) return;
          continue;
        }
        // A value line has its '#' at index 10, right after the ten characters of the value. A
        // rejected line still uses up its row, so the rows after it keep their places.
        if (line->size() < 11 || (*line)[10] != '#') {
          Reject(1, name, i, line->substr(0, 10));
          continue;
        }
        std::string value = RemoveBlanks(line->substr(0, 10));
        FirstCommaToPoint(value);
        data_.grid.SetCell(j, i, std::move(value));
      }
    }
  }

  void ReadRowNames() {
    // A file that ends after its columns is accepted here: the rows are named "1", "2" and so on
    // without a rejection.
    if (ended_ || in_.AtEnd()) {
      for (int i = 1; i <= rows_; ++i) data_.grid.SetCell(0, i, std::to_string(i));
      return;
    }
    for (int i = 1; i <= rows_; ++i) {
      const std::optional<std::string_view> line = in_.Next();
      if (!line) {
        if (!RejectMissing(2, "", i)) return;
        continue;
      }
      if (line->size() >= 21 && (*line)[20] == '#') data_.grid.SetCell(0, i, std::string(line->substr(0, 20)));
      else Reject(2, "", i, line->substr(0, 20));
    }
  }

  void ReadLineBlock() {
    TDataMatrix& lines = data_.lines;
    lines.SetCell(0, 0, "LINE");
    long long largest = 0;
    int column = 0;
    while (!in_.AtEnd()) {
      // Each column starts with a fresh flag, which also replaces the result of the grid read
      // before it; the count of error boxes runs on.
      success_ = true;
      ++column;
      const std::string_view header = *in_.Next();
      // The count is the text before the '#', at most ten characters; without a '#' min picks 10.
      std::string text = RemoveBlanks(header.substr(0, std::min<std::size_t>(header.find('#'), 10)));
      if (!((header.size() >= 11 && header[10] == '#') || (header.size() >= 21 && header[20] == '#'))) {
        Reject(2, "", 1, text);
        continue;
      }
      success_ = false;
      // Such a header takes a column number, but no count is stored and no lines are read for it.
      if (text.compare(0, 7, "NewLine") == 0) continue;
      const std::optional<int> h = TryTextToInt(text);
      if (!h) Stop(in_.Number(), "the LINE count '" + text + "' is not a number");
      success_ = true;
      lines.SetCell(column, 0, text);
      int read = 0;
      for (int r = 1; r <= *h; ++r) {
        const std::optional<std::string_view> line = in_.Next();
        if (!line) {
          Reject(1, std::to_string(column), r, "");
          break;
        }
        // Counts lines present in the file, rejected ones included, rather than the number the
        // header promises: a header of 100 followed by 3 lines gives 3.
        ++read;
        const std::size_t hash = line->find('#');
        if (hash == std::string_view::npos) {
          Reject(1, std::to_string(column), r, *line);
          continue;
        }
        // The '#' is cut out and the text on both sides joined, so "1,5 #" becomes "1.5".
        std::string value(line->substr(0, hash));
        value += line->substr(hash + 1);
        value = RemoveBlanks(value);
        FirstCommaToPoint(value);
        lines.SetCell(column, r, std::move(value));
      }
      largest = std::max<long long>(largest, read);
    }
    // The size is known only now. Two columns with 3 and 5 lines give 3 x 6, with one column and
    // one row added for the headings.
    lines.SetSize(column + 1, static_cast<int>(largest) + 1);
  }

  PlotLines in_;
  PlotFileData& data_;
  bool success_ = true;
  bool ended_ = false;
  int errors_ = 0;
  int cols_ = 0, rows_ = 0;
};

}  // namespace

void SetKindFromPath(std::string_view path, PlotKind& kind) {
  // The words are tested independently, so a path can set several flags, and a word that is absent
  // clears its flag.
  const auto has = [&](const char* word) { return path.find(word) != std::string_view::npos; };
  kind.mass = has("Mass") || has("Maldi") || has("RoreRuru");
  kind.chrom = has("Chrom");
  kind.electroChem = has("ElectroChem");
}

bool ReadPlotText(std::string_view text, const std::string& path, PlotFileData& data) {
  // A new Reader for each read starts the flag, the error count and the line number afresh.
  return Reader(text, data).Run(path);
}

bool ReadPlotFile(const std::string& path, PlotFileData& data) {
  // Binary mode passes CR and LF through unchanged, leaving the line ends to PlotLines on every
  // platform.
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    // Ranges and LINE block are reset as at the start of a read; the grid and the kind keep their
    // earlier contents.
    data.rangeFromFileX = data.rangeFromFileY = false;
    data.lines.ClearCells();
    data.lines.SetSize(0, 0);
    ShowError("Cannot open the file " + path);
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return ReadPlotText(text, path, data);
}

std::string PlotReadErrorText(int kind, std::string_view columnName, long long row,
                              std::string_view text) {
  std::string out;
  // Kind 1 with column "2", row 7 and text "abc" gives "Column 2    Row 7   abc"; other kinds
  // start at "Row".
  if (kind == 1) out = "Column " + std::string(columnName) + "    ";
  out += "Row " + std::to_string(row) + "   " + std::string(text);
  return out;
}

void ShowPlotReadError(int kind, std::string_view columnName, long long row, std::string_view text) {
  ShowError(PlotReadErrorText(kind, columnName, row, text));
}

}  // namespace zx
