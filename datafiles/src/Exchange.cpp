#include "datafiles/Exchange.h"

#include <algorithm>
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
constexpr std::size_t kValuesStart = kCountsStart + 20;  // 0-based position of the first value

std::string_view Field(std::string_view text, std::size_t pos, std::size_t len) {
  if (pos >= text.size()) return {};
  return text.substr(pos, len);
}

void RefuseCounts(long long cols, long long rows) {
  ShowError("The exchanged data hold " + std::to_string(cols) + " columns and " +
            std::to_string(rows) + " rows, which cannot be read");
}

}  // namespace

bool ExchangeUsesOverflowFile(int colCount, int rowCount) {
  const long long r = rowCount, c = colCount;
  return 10 * r * c + 40 * r >= 500000;
}

std::string OverflowFilePath(const std::string& dataRoot) {
  return dataRoot + "Data/" + kOverflowFileName;
}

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
  for (int r = 1; r < rows; ++r)
    for (int c = 1; c < cols; ++c) out += PadRight10(FitNumberField(m.Cell(c, r)));
  for (int r = 1; r < rows; ++r) out += PadRight20(m.Cell(0, r));
  for (int c = 1; c < cols; ++c) out += PadRight20(m.Cell(c, 0));
  return out;
}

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
  for (int r = 1; r < rows && pos < text.size(); ++r)
    for (int c = 1; c < cols && pos < text.size(); ++c, pos += 10)
      grid.SetCell(c, r, StripBlanks(Field(text, pos, 10)));
  pos = kValuesStart + static_cast<std::size_t>(std::max(rows - 1, 0)) *
                           static_cast<std::size_t>(std::max(cols - 1, 0)) * 10;
  for (int r = 1; r < rows && pos < text.size(); ++r, pos += 20)
    grid.SetCell(0, r, std::string(Field(text, pos, 20)));
  for (int c = 1; c < cols && pos < text.size(); ++c, pos += 20)
    grid.SetCell(c, 0, std::string(Field(text, pos, 20)));
  grid.SetCell(0, 0, kFamilyWord);
  return name;
}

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
  for (int r = 0; r < rows && !in.AtEnd(); ++r)
    for (int c = 0; c < cols && in.Next(line); ++c)
      grid.SetCell(c, r, std::string(line.substr(0, 255)));
  return name;
}

bool WriteExchange(const std::string& dataRoot, const std::string& name, const TDataMatrix& m) {
  BusyCursor busy;
  Clipboard().Clear();
  const std::string path = OverflowFilePath(dataRoot);
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ExchangeUsesOverflowFile(m.ColCount(), m.RowCount())) {
    if (!WriteWholeFile(path, ExchangeOverflowText(name, m))) {
      ShowError("Cannot write file " + path);
      return false;
    }
    return true;
  }
  Clipboard().SetText(ExchangeClipboardText(name, m));
  return true;
}

std::string ReadExchange(const std::string& dataRoot, TDataMatrix& grid) {
  BusyCursor busy;
  std::string name;
  if (Clipboard().HasText()) {
    const std::string text = Clipboard().Text();
    Clipboard().Clear();
    if (text.compare(0, kMarkerLength, kExchangeMarker) == 0) name = ParseExchangeClipboardText(text, grid);
  }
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
  s.dataEntries = grid.Cell(0, 0) == kFamilyWord;
  s.printEntry = s.dataEntries && printAllowed;
  return s;
}

}  // namespace zx
