#pragma once
// The mass checker's tables: the element table with isotope masses ("PeriodicTable
// Isotope.txt", held in the kit's Unchanged form) and the adduct list "FragList.dat".
#include <string>
#include <string_view>
#include <vector>

#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeText.h"

namespace zx::massfrag {

inline constexpr const char* kIsotopeTableFile = "PeriodicTable Isotope.txt";
inline constexpr const char* kFragListFile = "FragList.dat";

// The mass of element z, columns 24-33 of its line; 0 when the field is blank or the line is
// missing. Throws ConversionError when the field holds no number.
double IsotopeMass(const kit::ElementTable& isotopes, int z);

// The sum of IsotopeMass over the atoms 1..n of the text, in atom order (each atom's element
// found from columns 32-33).
double MolecularWeight(const kit::MoleculeText& text, const kit::ElementTable& isotopes);

// The isotope table as the checker loads it (Unchanged form) with the error box's text.
struct IsotopeTableRead {
  kit::ElementTable table;
  std::string message;  // empty when the table can be used
  bool ok() const { return message.empty(); }
};
// Loads tablesFolder + "PeriodicTable Isotope.txt" (tablesFolder ends in '/'). A missing or
// unreadable file gives "Missing file PeriodicTable Isotope.txt in <folder>"; a file without
// lines, or one whose radius or mass field on an element's line (1 to 103) holds no number,
// gives "Error in file PeriodicTable Isotope.txt in <folder>, line N" (line 1 for an empty file).
IsotopeTableRead LoadIsotopeTable(const std::string& tablesFolder);
// The same on the file's text.
IsotopeTableRead IsotopeTableFromText(std::string_view text, const std::string& tablesFolder);

// An adduct or loss entry: its name as cut from the list and the mass it adds.
struct Adduct {
  std::string name;
  double offset = 0;
};

// An entry name cut after the first character of its first double blank ("+1H   ..." gives
// "+1H "); a name without a double blank stays whole.
std::string CutAdductName(std::string_view name);

struct FragListResult {
  std::vector<Adduct> adducts;  // empty after a failure
  std::string message;          // the error box's text, empty when the list was read
};
// Reads tablesFolder + "FragList.dat" (tablesFolder ends in '/'). A missing file gives "Missing
// file FragList.dat in <folder>"; a file that breaks the layout or holds an offset that is no
// number gives "Error in file FragList.dat in <folder>".
FragListResult ReadFragList(const std::string& tablesFolder);
// The same on the file's text.
FragListResult ReadFragListText(std::string_view text, const std::string& tablesFolder);

}  // namespace zx::massfrag
