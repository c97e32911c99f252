#pragma once
// Reading drive vectors: the role of every column of a data matrix (wavelength, volume, pH,
// metal, ligand, left out), kept in ".riv" files. In memory a drive vector is a two-column
// grid: row r (1..n) holds the name of matrix column r in column 0 and its role character in
// column 1; row 0 is a header.
#include <string>
#include <string_view>

#include "datafiles/DataMatrix.h"

namespace zx {

// The roles of the family's programs that the reader accepts.
inline constexpr std::string_view kReadableRoles = "xy-1obcpwmlvh";

// Reads a ".riv" file into the grid (cleared first): line 2 the count, then one line a column
// with the role in character 1 and the name in characters 3-42. False (after one bad-symbol box
// per line) when a role is not accepted, and false without a box when the count is no number,
// too large or beyond the lines of the file.
bool ReadDriveVector(const std::string& fileName, TDataMatrix& grid);
bool ReadDriveVectorText(std::string_view text, TDataMatrix& grid);

}  // namespace zx
