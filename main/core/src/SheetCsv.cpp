/*
 * Converts a sheet to semicolon-separated UTF-8 text and back, with the cells held in code page
 * 1250.
 */
#include "maincore/SheetCsv.h"

#include <algorithm>

#include "platform/Cp1250.h"

namespace zx {

std::string SheetCsvText(const TDataMatrix& sheet) {
  std::string out;
  for (int r = 0; r < sheet.RowCount(); ++r) {
    for (int c = 0; c < sheet.ColCount(); ++c) {
      if (c > 0) out += ';';
      const std::string cell = Cp1250ToUtf8(sheet.Cell(c, r));
      // Only a cell with a separator, quote or line break is quoted; a quote inside is doubled, so
      // a"b becomes "a""b".
      if (cell.find_first_of(";\"\r\n") == std::string::npos) {
        out += cell;
        continue;
      }
      out += '"';
      for (char ch : cell) {
        if (ch == '"') out += '"';
        out += ch;
      }
      out += '"';
    }
    out += '\n';
  }
  return out;
}

void ReadSheetCsv(std::string_view text, TDataMatrix& sheet) {
  sheet.ClearCells();
  int row = 0, col = 0, widest = 0;
  std::string cell;
  bool quoted = false, open = false;
  auto endCell = [&] {
    sheet.SetCell(col++, row, Utf8ToCp1250(cell));
    cell.clear();
  };
  auto endRow = [&] {
    endCell();
    widest = std::max(widest, col);
    col = 0;
    ++row;
    open = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (quoted) {
      if (ch != '"') cell += ch;
      else if (i + 1 < text.size() && text[i + 1] == '"') cell += text[++i];
      else quoted = false;
      continue;
    }
    open = true;
    if (ch == '"') {
      quoted = true;
    } else if (ch == ';') {
      endCell();
    } else if (ch == '\r' || ch == '\n') {
      // CR LF ends one row, not two.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRow();
    } else {
      cell += ch;
    }
  }
  // Ends a last row that has no line break; after a final line break no extra row is added.
  if (open || quoted) endRow();
  // The longest row sets the width: "a;b", then "c", gives 2 by 2.
  sheet.SetSize(widest, row);
}

}  // namespace zx
