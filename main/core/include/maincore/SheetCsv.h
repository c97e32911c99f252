#pragma once
// The workbook file of a spreadsheet session: the sheet as ';'-separated UTF-8 text, cells
// quoted with '"' where they hold ';', '"' or a line end, rows ended by LF. Spreadsheet
// programs open it and save it back in the same form. Cells are cp1250 bytes in the grid.
#include <string>
#include <string_view>

#include "datafiles/DataMatrix.h"

namespace zx {

std::string SheetCsvText(const TDataMatrix& sheet);
// Reads the text (CR LF, CR or LF line ends, quoted cells) into the cleared sheet, sized to the
// rows read and the widest row.
void ReadSheetCsv(std::string_view utf8, TDataMatrix& sheet);

}  // namespace zx
