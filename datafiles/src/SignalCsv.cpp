/*
 * Reads a two-column signal file into a grid and can scale its signal to percent. The second line
 * of the text supplies the sample name, and records start at the fourth line. ReadSignalCsvText
 * fills the grid and then normalises the numbers by the rule the caller chooses, and
 * ScaleToPercent works on the signal column of such a grid.
 */
#include "datafiles/SignalCsv.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "datafiles/NumberText.h"
#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"

namespace zx {

namespace {

constexpr std::size_t kFieldLength = 255;

// The mass checker's rule: texts stay and raise the flag; numbers become "0" or their
// 15-digit general form.
bool GeneralPass(TDataMatrix& m) {
  bool textFound = false;
  for (int r = 1; r < m.RowCount(); ++r) {
    for (int c = 1; c <= 2 && c < m.ColCount(); ++c) {
      const std::string& cell = m.Cell(c, r);
      if (!IsNumericCellText(cell)) {
        textFound = true;
        continue;
      }
      // Blank cells are passed over, so a missing value does not turn into 0.
      if (StripBlanks(cell).empty()) continue;
      const double v = TextToFloat(cell);
      m.SetCell(c, r, std::fabs(v) <= 1e-30 ? std::string("0")
                                            : FormatDigits(v, 15, DigitsForm::General));
    }
  }
  return textFound;
}

}  // namespace

// Takes the text between the start position and the first dot. In "a, s1.raw" the comma is at 1,
// so the name starts at 3 and is "s1"; without a comma only the first character is skipped. A
// missing dot, or one at or before the start, gives an empty name.
std::string SampleNameOfHeader(std::string_view line) {
  line = line.substr(0, 255);
  const std::size_t comma = line.find(',');
  const std::size_t start = comma == std::string_view::npos ? 1 : comma + 2;
  const std::size_t dot = line.find('.');
  if (dot == std::string_view::npos || dot <= start) return {};
  return std::string(line.substr(start, dot - start));
}

// Returns the sample name. Refused counts throw IoError before the grid is changed.
std::string ReadSignalCsvText(std::string_view text, const char* xName, TDataMatrix& data,
                              SignalCells cells, bool* textFound) {
  const std::vector<std::string> lines = SplitTextLines(text);
  const std::string name = lines.size() > 1 ? SampleNameOfHeader(lines[1]) : std::string();
  const std::size_t records = lines.size() > 3 ? lines.size() - 3 : 0;
  if (!MatrixCountsAcceptable(3, static_cast<long long>(records) + 1))
    throw IoError("The file holds 2 columns and " + std::to_string(records) +
                  " rows, which cannot be read");
  data.ClearCells();
  data.SetSize(3, static_cast<int>(records) + 1);
  data.ReserveCells();
  data.SetCell(0, 0, kFamilyWord);
  data.SetCell(1, 0, xName);
  data.SetCell(2, 0, "Signal");
  for (std::size_t k = 0; k < records; ++k) {
    // SplitFields returns at least one field even for an empty line, so f[0] exists.
    std::vector<std::string> f = SplitFields(lines[k + 3], ',', kFieldLength);
    const int r = static_cast<int>(k) + 1;
    // The x value also serves as the row name; it is copied here before the next line moves it
    // away.
    data.SetCell(0, r, f[0]);
    data.SetCell(1, r, std::move(f[0]));
    if (f.size() > 1) data.SetCell(2, r, std::move(f[1]));
  }
  const bool found = cells == SignalCells::Importer ? NormalizeCsvCells(data) : GeneralPass(data);
  if (found) ShowWarning(kTextInDataArea);
  // The pointer may be null when the caller does not need the flag.
  if (textFound) *textFound = found;
  return name;
}

// Scales so that the largest signal becomes 100: 2, 5 and 4 turn into 40, 100 and 80. The maximum
// must be complete before the first cell is rewritten, hence the two loops.
bool ScaleToPercent(TDataMatrix& data) {
  double maximum = 0;
  for (int r = 1; r < data.RowCount(); ++r) {
    const std::string& cell = data.Cell(2, r);
    if (StripBlanks(cell).empty()) continue;
    maximum = std::max(maximum, TextToFloat(cell));
  }
  // Leaves the data unchanged here, which also rules out a division by zero.
  if (maximum <= 0) {
    ShowWarning("No signal above zero, not scaled");
    return false;
  }
  for (int r = 1; r < data.RowCount(); ++r) {
    const std::string& cell = data.Cell(2, r);
    if (StripBlanks(cell).empty()) continue;
    data.SetCell(2, r, FormatCellNumber(TextToFloat(cell) * 100 / maximum));
  }
  return true;
}

}  // namespace zx
