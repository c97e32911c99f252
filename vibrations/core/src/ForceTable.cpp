/*
 * Finds and reads the optional table of pair force constants that belongs to a molfile. The
 * table's name is derived from the molfile's, the atom names in its first row and column are
 * checked against the molecule, and then each cell must hold a usable number. The first problem
 * ends the reading with a result that carries no values; they are handed over only when the whole
 * table has passed.
 */
#include "vibrations/ForceTable.h"

#include <cmath>
#include <filesystem>

#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Errors.h"

namespace zx::vibrations {

namespace {

std::string NameOnly(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// Two characters are taken before the blanks go, so "C 1" gives "C" and "Cl3" gives "Cl", while
// "C1" stays "C1".
std::string SymbolOfName(const std::string& name) { return StripBlanks(name.substr(0, 2)); }

}  // namespace

std::string ForceTableFileName(const std::string& molFile) {
  const std::filesystem::path path(molFile);
  std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  // Only the last extension is replaced: "a/b.c.mol" becomes "a/Force/b.c.tfc".
  if (dot != std::string::npos) name = name.substr(0, dot) + ".tfc";
  return (path.parent_path() / "Force" / name).string();
}

TForceTable ReadForceTable(const std::string& tableFile, const std::string& molFile,
                           const std::vector<std::string>& symbols) {
  TForceTable result;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(tableFile, ec)) return result;
  TDataMatrix data, lines;
  int cols = 0, rows = 0;
  try {
    if (!ReadDataFile(tableFile, cols, rows, data, lines, IoErrors::Raise)) return result;
  } catch (const std::exception& error) {  // IoError, or a count that is no integer
    result.Message = error.what();
    return result;
  }
  const int n = static_cast<int>(symbols.size());
  for (int i = 1; i <= n; ++i) {
    const std::string& symbol = symbols[static_cast<std::size_t>(i - 1)];
    if (SymbolOfName(data.Cell(i, 0)) != symbol || SymbolOfName(data.Cell(0, i)) != symbol) {
      result.Outcome = TForceTableOutcome::SymbolsDiffer;
      result.Message = "Atom symbols in " + NameOnly(molFile) + " and " + NameOnly(tableFile) +
                       " are different";
      return result;
    }
  }
  std::vector<double> values(static_cast<std::size_t>(n * n));
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      const std::string text = StripBlanks(data.Cell(i, j));
      if (text.empty()) {
        result.Outcome = TForceTableOutcome::EmptyCell;
        result.Message = kBadForceTableValue;
        return result;
      }
      std::optional<double> value = TryTextToFloat(text);
      // A force constant is a finite number of moderate size; others read as no number.
      if (value && !(std::fabs(*value) < kLargestForceConstant)) value.reset();
      if (!value) {
        result.Outcome = TForceTableOutcome::BadNumber;
        result.Message = std::string(FloatConversionError(text).what()) + "\rFile " +
                         NameOnly(tableFile) + ", column " + std::to_string(i) + ", row " +
                         std::to_string(j);
        return result;
      }
      // With n = 3, column 2 and row 3 go to index 1 * 3 + 2 = 5.
      values[static_cast<std::size_t>((i - 1) * n + (j - 1))] = *value;
    }
  result.Outcome = TForceTableOutcome::Used;
  result.Values = std::move(values);
  return result;
}

}  // namespace zx::vibrations
