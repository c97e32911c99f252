/*
 * Reads the isotope table and the adduct list and looks up masses in the former. The two file
 * functions find the file and pass its text to a parser, and trouble with the contents comes back
 * as a message naming the file and folder. IsotopeMass alone knows where the mass stands in a
 * line, so checking the table and adding up a molecular weight follow the same rule.
 */
#include "massfrag/Tables.h"

#include <cmath>
#include <filesystem>

#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Errors.h"

namespace zx::massfrag {

// The mass is in the ten characters from offset 23. A short line or a blank field gives 0, while
// text that is no number raises ConversionError.
double IsotopeMass(const kit::ElementTable& isotopes, int z) {
  const std::string_view line = isotopes.LineOf(z);
  if (line.size() <= 23) return 0;
  const std::string field = StripBlanks(line.substr(23, 10));
  return field.empty() ? 0 : TextToFloat(field);
}

double MolecularWeight(const kit::MoleculeText& text, const kit::ElementTable& isotopes) {
  double sum = 0;
  const int n = text.AtomCount();
  for (int i = 1; i <= n; ++i) sum += IsotopeMass(isotopes, isotopes.Index(text.AtomSymbol(i)));
  return sum;
}

IsotopeTableRead LoadIsotopeTable(const std::string& tablesFolder) {
  const std::string file = tablesFolder + kIsotopeTableFile;
  std::error_code ec;
  try {
    // With the error code given, a failed file query does not throw. A file that is absent and one
    // that cannot be read both end in the message below.
    if (std::filesystem::is_regular_file(file, ec))
      return IsotopeTableFromText(ReadWholeFile(file, IoErrors::Raise), tablesFolder);
  } catch (const IoError&) {
  }
  IsotopeTableRead r;
  r.message = std::string("Missing file ") + kIsotopeTableFile + " in " + tablesFolder;
  return r;
}

IsotopeTableRead IsotopeTableFromText(std::string_view text, const std::string& tablesFolder) {
  IsotopeTableRead r;
  r.table = kit::ElementTable::FromFileText(text, kit::TableForm::Unchanged);
  const std::vector<std::string>& lines = r.table.lines();
  auto damaged = [&](std::size_t line) {
    r.message = std::string("Error in file ") + kIsotopeTableFile + " in " + tablesFolder +
                ", line " + std::to_string(line);
  };
  if (lines.empty()) {
    damaged(1);
    return r;
  }
  // Element look-ups end at 103; the lines after it may hold notes.
  const std::size_t lookedUp = std::min<std::size_t>(lines.size(), kit::ElementTable::kLastElement);
  // Line i describes element i + 1. The look-ups are made only to see whether they throw, and the
  // first bad line is reported. The table is returned even then, so the caller must look at the
  // message.
  for (std::size_t i = 0; i < lookedUp; ++i) {
    const int z = static_cast<int>(i) + 1;
    try {
      (void)r.table.Radius(z);
      (void)IsotopeMass(r.table, z);
    } catch (const ConversionError&) {
      damaged(i + 1);
      return r;
    }
  }
  return r;
}

std::string CutAdductName(std::string_view name) {
  const std::size_t gap = name.find("  ");
  if (gap == std::string_view::npos) return std::string(name);
  // Keeps one blank of the gap: "+1H   " becomes "+1H ". Labels such as " 1frg +1H " end in that
  // blank, and TakesPart compares them exactly.
  return std::string(name.substr(0, gap + 1));
}

FragListResult ReadFragList(const std::string& tablesFolder) {
  FragListResult result;
  const std::string file = tablesFolder + kFragListFile;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    result.message = "Missing file FragList.dat in " + tablesFolder;
    return result;
  }
  return ReadFragListText(ReadWholeFile(file), tablesFolder);
}

FragListResult ReadFragListText(std::string_view text, const std::string& tablesFolder) {
  FragListResult result;
  TDataMatrix grid, lines;
  int cols = 0, rows = 0;
  bool ok = false;
  try {
    ok = ReadDataFileText(text, cols, rows, grid, lines, tablesFolder + kFragListFile) &&
         grid.ColCount() >= 2;
    // Row 0 holds titles, column 0 the name and column 1 the mass offset. A table with titles only
    // gives an empty list and no message.
    for (int r = 1; ok && r < grid.RowCount(); ++r) {
      const auto offset = TryTextToFloat(StripBlanks(grid.Cell(1, r)));
      if (!offset || !std::isfinite(*offset)) {
        ok = false;
        break;
      }
      result.adducts.push_back({CutAdductName(grid.Cell(0, r)), *offset});
    }
  } catch (const ConversionError&) {
    ok = false;
  }
  if (!ok) {
    // One bad row voids the list, so the adducts read before it are dropped too and no partial
    // list is used.
    result.adducts.clear();
    result.message = "Error in file FragList.dat in " + tablesFolder;
  }
  return result;
}

}  // namespace zx::massfrag
