/*
 * Hands a named matrix from one program to another through a text record on the clipboard or, when
 * it is large, through an overflow file. WriteExchange picks the way and saves the clipboard
 * content that a record displaces; ReadExchange and DiscardExchange take the record away and put
 * that content back. The saved content lives in a file of its own under the data root, so it
 * outlasts the process that wrote it. Reading consumes the exchange, so a second read finds
 * nothing unless a new one was written.
 */
#include "datafiles/Exchange.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "LineReader.h"
#include "datafiles/DataFile.h"
#include "datafiles/NumberText.h"
#include "datafiles/TextHelpers.h"
#include "platform/BusyCursor.h"
#include "platform/Clipboard.h"
#include "platform/Convert.h"
#include "platform/Messages.h"

namespace zx {

namespace {

// The clipboard record: the marker, the name padded with '=', the column and row counts in 10
// characters each, then the values in 10 and the names in 20 characters each.
constexpr std::size_t kMarkerLength = 6;
constexpr std::size_t kNameField = 255;
constexpr std::size_t kCountsStart = kMarkerLength + kNameField;
// 6 + 255 + 20 puts the first value at position 281.
constexpr std::size_t kValuesStart = kCountsStart + 20;  // 0-based position of the first value

// The test on pos is needed because substr throws when it starts beyond the end; a record cut
// short yields empty fields instead.
std::string_view Field(std::string_view text, std::size_t pos, std::size_t len) {
  if (pos >= text.size()) return {};
  return text.substr(pos, len);
}

bool IsRecordText(std::string_view text) {
  return text.compare(0, kMarkerLength, kExchangeMarker) == 0;
}

bool ClipboardHoldsRecord() {
  IClipboard& clip = Clipboard();
  return clip.HasText() && IsRecordText(clip.Text());
}

std::string ReplacedClipboardPath(const std::string& dataRoot) {
  return dataRoot + "Data/" + kReplacedClipboardFileName;
}

// The error_code overload keeps a missing or locked file from throwing; callers go on either way.
void RemoveFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// The clipboard content as the replaced-content file holds it: a line "text <length>" or
// "none", the text, a line "picture <width> <height>" and the pixels.
void KeepClipboardContent(const std::string& dataRoot) {
  IClipboard& clip = Clipboard();
  const bool hasText = clip.HasText();
  const ClipboardPicture picture = clip.HasPicture() ? clip.Picture() : ClipboardPicture{};
  const std::string path = ReplacedClipboardPath(dataRoot);
  // An old file must go as well, or a later restore would bring back content from an earlier
  // exchange.
  if (!hasText && picture.Empty()) {
    RemoveFile(path);
    return;
  }
  const std::string text = hasText ? clip.Text() : std::string();
  // The byte count lets the text hold line ends of its own: "ab", LF, "cd" is stored as "text 5",
  // LF, those five bytes, and then LF and the picture line.
  std::string out = hasText ? "text " + std::to_string(text.size()) + "\n" + text : "none";
  out += "\npicture " + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n";
  out.append(picture.rgb.begin(), picture.rgb.end());
  // Without room for the file the record still goes; the content it replaces is then lost.
  if (!WriteWholeFile(path, out)) RemoveFile(path);
}

// Puts back what the record on the clipboard replaced (nothing: an empty clipboard) and
// forgets it.
void RestoreClipboardContent(const std::string& dataRoot) {
  const std::string path = ReplacedClipboardPath(dataRoot);
  std::error_code ec;
  std::string kept;
  if (std::filesystem::is_regular_file(path, ec)) {
    try {
      kept = ReadWholeFile(path);
    } catch (...) {
      kept.clear();
    }
  }
  // Removed before the clipboard is set, so the kept content is put back at most once, even if a
  // later step fails.
  RemoveFile(path);
  bool hasText = false;
  std::string text;
  ClipboardPicture picture;
  std::size_t pos = 0;
  // Returns the text up to the next LF and moves pos behind it. Without an LF the rest is dropped
  // and pos goes to the end, which makes the later reads come up empty.
  auto line = [&]() -> std::string {
    const std::size_t end = kept.find('\n', pos);
    if (end == std::string::npos) {
      pos = kept.size();
      return {};
    }
    std::string l = kept.substr(pos, end - pos);
    pos = end + 1;
    return l;
  };
  const std::string head = line();
  if (head.rfind("text ", 0) == 0) {
    const std::size_t n = static_cast<std::size_t>(TryTextToInt(head.substr(5)).value_or(0));
    text = kept.substr(pos, std::min(n, kept.size() - pos));
    // The extra 1 steps over the LF that follows the text; the min keeps pos inside a file that
    // was cut short.
    pos = std::min(kept.size(), pos + n + 1);
    hasText = true;
  }
  const std::string pic = line();
  int w = 0, h = 0;
  // The pixels are taken only when exactly three bytes per pixel remain, so a 2 x 3 picture needs
  // 18 bytes. A shorter or longer rest means no picture, while the text is still restored.
  if (std::sscanf(pic.c_str(), "picture %d %d", &w, &h) == 2 && w > 0 && h > 0 &&
      kept.size() - pos == static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {
    picture.width = w;
    picture.height = h;
    picture.rgb.assign(kept.begin() + static_cast<std::ptrdiff_t>(pos), kept.end());
  }
  IClipboard& clip = Clipboard();
  // Text and picture go in through one call when both were kept, as they were one clipboard
  // content.
  if (hasText && !picture.Empty()) clip.SetTextAndPicture(text, picture);
  else if (hasText) clip.SetText(text);
  else if (!picture.Empty()) clip.SetPicture(picture);
  else clip.Clear();
}

void RefuseCounts(long long cols, long long rows) {
  ShowError("The exchanged data hold " + std::to_string(cols) + " columns and " +
            std::to_string(rows) + " rows, which cannot be read");
}

}  // namespace

// Estimates the record length and sends large matrices to the file. With 100 columns a row counts
// 1040, so 480 rows (499200) still use the clipboard and 481 rows (500240) use the file. The
// 64-bit operands keep the product from overflowing int.
bool ExchangeUsesOverflowFile(int colCount, int rowCount) {
  const long long r = rowCount, c = colCount;
  return 10 * r * c + 40 * r >= 500000;
}

std::string OverflowFilePath(const std::string& dataRoot) {
  return dataRoot + "Data/" + kOverflowFileName;
}

// Builds the fixed-width record that ParseExchangeClipboardText reads by position; field widths
// and order must change in both together. The counts include the name row and name column, but the
// corner cell is not written.
std::string ExchangeClipboardText(const std::string& name, const TDataMatrix& m) {
  const int cols = m.ColCount(), rows = m.RowCount();
  std::string out = kExchangeMarker;
  out.reserve(kValuesStart + static_cast<std::size_t>(std::max(rows - 1, 0)) *
                                 (static_cast<std::size_t>(std::max(cols - 1, 0)) * 10 + 20) +
              static_cast<std::size_t>(std::max(cols - 1, 0)) * 20);
  std::string head = name.substr(0, kNameField);
  head.resize(kNameField, '=');
  out += head;
  out += PadRight10(std::to_string(cols));
  out += PadRight10(std::to_string(rows));
  // Values go row by row, and FitNumberField shortens a long number by rounding it, where plain
  // padding would cut off its exponent.
  for (int r = 1; r < rows; ++r)
    for (int c = 1; c < cols; ++c) out += PadRight10(FitNumberField(m.Cell(c, r)));
  for (int r = 1; r < rows; ++r) out += PadRight20(m.Cell(0, r));
  for (int c = 1; c < cols; ++c) out += PadRight20(m.Cell(c, 0));
  return out;
}

// One cell per line, row by row, with the name row, the name column and the corner included.
// Nothing is padded or cut here, unlike in the clipboard record.
std::string ExchangeOverflowText(const std::string& name, const TDataMatrix& m) {
  std::string out = name + "\r\n" + std::to_string(m.ColCount()) + "\r\n" +
                    std::to_string(m.RowCount()) + "\r\n";
  for (int r = 0; r < m.RowCount(); ++r)
    for (int c = 0; c < m.ColCount(); ++c) {
      out += m.Cell(c, r);
      out += "\r\n";
    }
  return out;
}

// Returns the matrix name with its '=' padding removed. Refused counts give an empty name and
// leave the grid untouched, since the check comes before ClearCells.
std::string ParseExchangeClipboardText(std::string_view text, TDataMatrix& grid) {
  std::string name;
  for (char ch : Field(text, kMarkerLength, kNameField))
    if (ch != '=') name.push_back(ch);
  const int cols = TextToInt(RemoveBlanks(Field(text, kCountsStart, 10)));
  const int rows = TextToInt(RemoveBlanks(Field(text, kCountsStart + 10, 10)));
  if (!MatrixCountsAcceptable(cols, rows)) {
    RefuseCounts(cols, rows);
    return {};
  }
  grid.ClearCells();
  grid.SetSize(cols, rows);
  std::size_t pos = kValuesStart;
  // Testing pos in both loops ends the reading at the end of a shortened record; the cells not
  // reached stay empty.
  for (int r = 1; r < rows && pos < text.size(); ++r)
    for (int c = 1; c < cols && pos < text.size(); ++c, pos += 10)
      grid.SetCell(c, r, StripBlanks(Field(text, pos, 10)));
  // The names start behind the full value block: 3 columns and 4 rows hold 2 x 3 values, or 60
  // characters, so the row names begin at 281 + 60 = 341.
  pos = kValuesStart + static_cast<std::size_t>(std::max(rows - 1, 0)) *
                           static_cast<std::size_t>(std::max(cols - 1, 0)) * 10;
  // Names keep the blanks that pad them to 20 characters, while the values above lose theirs.
  for (int r = 1; r < rows && pos < text.size(); ++r, pos += 20)
    grid.SetCell(0, r, std::string(Field(text, pos, 20)));
  for (int c = 1; c < cols && pos < text.size(); ++c, pos += 20)
    grid.SetCell(c, 0, std::string(Field(text, pos, 20)));
  // The record carries no corner cell, so it is set here; RefreshAfterTool looks for this word.
  grid.SetCell(0, 0, kFamilyWord);
  return name;
}

// Counterpart of ExchangeOverflowText: name, column count, row count, then the cells from (0,0)
// on. Here the corner comes from the text itself.
std::string ParseExchangeOverflowText(std::string_view text, TDataMatrix& grid) {
  LineReader in(text);
  std::string_view line;
  in.Next(line);
  std::string name(line);
  in.Next(line);
  const int cols = TextToInt(line);
  in.Next(line);
  const int rows = TextToInt(line);
  if (!MatrixCountsAcceptable(cols, rows)) {
    RefuseCounts(cols, rows);
    return {};
  }
  grid.ClearCells();
  grid.SetSize(cols, rows);
  // When the text ends early, Next fails and both loops stop, leaving the remaining cells empty.
  for (int r = 0; r < rows && !in.AtEnd(); ++r)
    for (int c = 0; c < cols && in.Next(line); ++c)
      grid.SetCell(c, r, std::string(line.substr(0, 255)));
  return name;
}

// Returns false only when the overflow file cannot be written, after showing an error.
bool WriteExchange(const std::string& dataRoot, const std::string& name, const TDataMatrix& m) {
  BusyCursor busy;
  const std::string path = OverflowFilePath(dataRoot);
  // An old overflow file must not survive a clipboard exchange, because ReadExchange would let its
  // matrix replace the one from the record.
  RemoveFile(path);
  const bool overflow = ExchangeUsesOverflowFile(m.ColCount(), m.RowCount());
  // An earlier record on the clipboard keeps what it replaced: that is the user's content.
  if (ClipboardHoldsRecord()) {
    // The matrix travels by file this time, so the old record leaves the clipboard and the user's
    // content returns.
    if (overflow) RestoreClipboardContent(dataRoot);
  } else if (!overflow) {
    // Must happen before SetText below overwrites the clipboard.
    KeepClipboardContent(dataRoot);
  } else {
    // The clipboard is not touched on this path, so saved content from an earlier exchange no
    // longer has a use.
    RemoveFile(ReplacedClipboardPath(dataRoot));
  }
  if (overflow) {
    if (!WriteWholeFile(path, ExchangeOverflowText(name, m))) {
      ShowError("Cannot write file " + path);
      return false;
    }
    return true;
  }
  Clipboard().SetText(ExchangeClipboardText(name, m));
  return true;
}

bool ExchangePending(const std::string& dataRoot) {
  std::error_code ec;
  return ClipboardHoldsRecord() || std::filesystem::is_regular_file(OverflowFilePath(dataRoot), ec);
}

// Drops a waiting exchange in either form without reading it. Clipboard content that is not a
// record stays where it is.
void DiscardExchange(const std::string& dataRoot) {
  if (ClipboardHoldsRecord()) RestoreClipboardContent(dataRoot);
  else RemoveFile(ReplacedClipboardPath(dataRoot));
  RemoveFile(OverflowFilePath(dataRoot));
}

// Returns the name of the matrix read, or an empty string when nothing was waiting, in which case
// the grid keeps its content.
std::string ReadExchange(const std::string& dataRoot, TDataMatrix& grid) {
  BusyCursor busy;
  std::string name;
  if (ClipboardHoldsRecord()) {
    // The record is copied first because the restore on the next line replaces it on the
    // clipboard.
    const std::string text = Clipboard().Text();
    RestoreClipboardContent(dataRoot);
    name = ParseExchangeClipboardText(text, grid);
  } else {
    // Content the user put there since: it stays, and what a record replaced is obsolete.
    RemoveFile(ReplacedClipboardPath(dataRoot));
  }
  // The file is looked at even after a record was read; if both exist, the matrix and name from
  // the file win.
  const std::string path = OverflowFilePath(dataRoot);
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    // The record is consumed even when it cannot be read, so a damaged file does not come back.
    const std::string text = ReadWholeFile(path);
    std::filesystem::remove(path, ec);
    name = ParseExchangeOverflowText(text, grid);
  }
  return name;
}

RefreshState RefreshAfterTool(const std::string& dataRoot, TDataMatrix& grid, bool printAllowed) {
  RefreshState s;
  s.fileName = ReadExchange(dataRoot, grid);
  s.caption = s.fileName.empty() ? "Zelvix" : "Zelvix, File: " + s.fileName;
  // Judged by the grid and not by the name, so a matrix that was there before stays usable when
  // nothing was read.
  s.dataEntries = grid.Cell(0, 0) == kFamilyWord;
  s.printEntry = s.dataEntries && printAllowed;
  return s;
}

}  // namespace zx
