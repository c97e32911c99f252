#pragma once
// Cell texts of the stability-constant grids as numbers.
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"

namespace zx::equil::detail {

// A cell is filled when it holds a character other than a blank.
inline bool IsFilled(std::string_view text) { return text.find_first_not_of(' ') != text.npos; }

// The number of a filled cell: blanks removed, a ',' taken as the decimal point; nullopt when
// the text is no number.
inline std::optional<double> CellNumber(std::string_view text) {
  std::string t = StripBlanks(text);
  for (char& ch : t)
    if (ch == ',') ch = '.';
  return TryTextToFloat(t);
}

// The number of a cell that was checked to be one (0 otherwise).
inline double CellValue(std::string_view text) { return CellNumber(text).value_or(0.0); }

}  // namespace zx::equil::detail
