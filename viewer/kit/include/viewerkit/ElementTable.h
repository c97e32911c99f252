#pragma once
// The ElementTable "PeriodicTable.txt" and its look-ups, in both forms:
//  - Viewer: as the molecule viewer holds it, with the dummy line "_  0   0.00 ..." inserted
//    in front, so that buffer line Z holds element Z and line 0 the dummy element 0;
//  - Unchanged: as subsystems 8 to 11 (and the opening screen) load it, element Z on line Z-1.
// The look-ups read the lines each time (no cache), so a caller may edit lines() in between.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zx::kit {

enum class TableForm { Viewer, Unchanged };

class ElementTable {
 public:
  static constexpr const char* kDummyLine = "_  0   0.00   0   0   0 0.0";
  static constexpr int kLastElement = 103;

  ElementTable() = default;
  ElementTable(std::vector<std::string> lines, TableForm form)
      : lines_(std::move(lines)), form_(form) {}

  // The file's text as loaded by either form (the Viewer form inserts the dummy line).
  static ElementTable FromFileText(std::string_view fileText, TableForm form);
  // Loads PeriodicTable.txt; a missing file gives a table of the dummy line only (Viewer) or
  // no line at all (Unchanged): every symbol then maps to 103 with radius 5.
  static ElementTable Load(const std::string& path, TableForm form);

  TableForm form() const { return form_; }
  const std::vector<std::string>& lines() const { return lines_; }
  std::vector<std::string>& lines() { return lines_; }

  // The table line of element Z (Viewer: line Z; Unchanged: line Z-1); empty when missing.
  std::string_view LineOf(int z) const;

  // Atomic number of a symbol (its first two characters, case ignored); 103 when no line of
  // the first 104 matches. Viewer form: "_ " gives 0 and the match is the line number;
  // Unchanged form: the match on line i gives i + 1, never more than 103.
  int Index(std::string_view symbol) const;
  // Radius factor, columns 7-10; 5 when blank or missing; 0 for Z = 0 in the Viewer form.
  // Throws zx::ConversionError when the field holds no number.
  float Radius(int z) const;
  // Valence digit, column 34 (ElementValence / ElementDigit): blank or missing gives 0;
  // Z = 0 gives 1 in the Viewer form. Throws zx::ConversionError for another character.
  int Valence(int z) const;
  // Column 34 converted as it stands (the XYZ reader's free valences): a blank or missing
  // character is a conversion error.
  int ValenceDigitStrict(int z) const;
  // Force-field value, columns 24-30 (ElementValue): blank gives 0.
  double ForceFieldValue(int z) const;
  // Red, green, blue of columns 13-15, 17-19, 21-23, blanks removed; throws when empty.
  std::array<int, 3> Colour(int z) const;
  // Columns 1-2 of the element's line, padded with a blank to two characters.
  std::string Symbol(int z) const;
  // Line 105 of the viewer's buffer (the 105th line of the file): "Precission" in columns
  // 1-10 and p in 12-13 give p / 10; otherwise 1.0. Throws when p is no number.
  double PrecisionFactor() const;

 private:
  std::vector<std::string> lines_;
  TableForm form_ = TableForm::Viewer;
};

}  // namespace zx::kit
