#pragma once
// The force-constant table beside a molfile: a DataFile of N columns and N rows named by the
// atoms' element symbols, cell (column i, row j) the force constant of the pair i-j.
#include <string>
#include <vector>

namespace zx::vibrations {

// The molfile's folder + "Force/" + its name with the extension letters "mol" replaced by "tfc".
std::string ForceTableFileName(const std::string& molFile);

enum class TForceTableOutcome {
  NoTable,        // no file, or the reader failed (its message, if any, in Message)
  Used,           // Values holds the table
  SymbolsDiffer,  // the analysis runs without table
  EmptyCell,      // the analysis runs without table
  BadNumber,      // a cell that is no number: the analysis ends
};

struct TForceTable {
  TForceTableOutcome Outcome = TForceTableOutcome::NoTable;
  std::vector<double> Values;  // N x N by column: Values[i * N + j] is cell (column i+1, row j+1)
  std::string Message;
};

// Cells of this magnitude or above, or not finite, count as no number.
inline constexpr double kLargestForceConstant = 1e30;

inline constexpr const char* kBadForceTableValue = "Bad value in Table of force constants";

// Reads and tests the table for atoms with the given element symbols (blanks removed).
// molName and the table's name appear in the messages without their folders.
TForceTable ReadForceTable(const std::string& tableFile, const std::string& molFile,
                           const std::vector<std::string>& symbols);

}  // namespace zx::vibrations
