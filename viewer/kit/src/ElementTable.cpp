/*
 * Answers questions about chemical elements from the fixed columns of a text table, one line per
 * atomic number. FromFileText puts a dummy line in front for the Viewer form, so there the line
 * index equals the atomic number, while otherwise it is one less. LineOf holds this rule for the
 * lookups by number; a number outside the table gives an empty line, and several getters then fall
 * back to defaults.
 */
#include "viewerkit/ElementTable.h"

#include <cctype>

#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "viewerkit/TextFields.h"

namespace zx::kit {

namespace {
std::string Upper2(std::string_view s) {
  std::string out(s.substr(0, 2));
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

ElementTable ElementTable::FromFileText(std::string_view fileText, TableForm form) {
  std::vector<std::string> lines = SplitLines(fileText);
  if (form == TableForm::Viewer) lines.insert(lines.begin(), kDummyLine);
  return ElementTable(std::move(lines), form);
}

ElementTable ElementTable::Load(const std::string& path, TableForm form) {
  return FromFileText(ReadWholeFile(path), form);
}

std::string_view ElementTable::LineOf(int z) const {
  const long long index = form_ == TableForm::Viewer ? z : static_cast<long long>(z) - 1;
  if (index < 0 || index >= static_cast<long long>(lines_.size())) return {};
  return lines_[static_cast<std::size_t>(index)];
}

// Compares two characters without regard to case and takes the first match. A symbol shorter than
// two characters is not padded, so C without its blank does not match a line starting with C and a
// blank.
int ElementTable::Index(std::string_view symbol) const {
  const std::string_view two = symbol.substr(0, 2);
  if (form_ == TableForm::Viewer && two == "_ ") return 0;
  const std::string key = Upper2(two);
  const std::size_t last = std::min<std::size_t>(lines_.size(), 104);
  for (std::size_t i = 0; i < last; ++i) {
    if (Upper2(lines_[i]) == key) {
      if (form_ == TableForm::Viewer) return static_cast<int>(i);
      // The 104th line would give 104 here, hence the cap at kLastElement.
      return std::min<int>(static_cast<int>(i) + 1, kLastElement);
    }
  }
  return kLastElement;
}

float ElementTable::Radius(int z) const {
  if (form_ == TableForm::Viewer && z == 0) return 0.0f;
  const std::string text = StripBlanks(Field(LineOf(z), 7, 10));
  if (text.empty()) return 5.0f;
  return static_cast<float>(TextToFloat(text));
}

int ElementTable::Valence(int z) const {
  if (form_ == TableForm::Viewer && z == 0) return 1;
  const char c = ColumnChar(LineOf(z), 34);
  if (c == ' ') return 0;
  return TextToInt(std::string(1, c));
}

// Unlike Valence, passes a blank or missing column to TextToInt instead of answering 0.
int ElementTable::ValenceDigitStrict(int z) const {
  const std::string_view line = LineOf(z);
  const std::string c = line.size() >= 34 ? std::string(1, line[33]) : std::string();
  return TextToInt(c);
}

double ElementTable::ForceFieldValue(int z) const {
  const std::string text = StripBlanks(Field(LineOf(z), 24, 30));
  if (text.empty()) return 0.0;
  return TextToFloat(text);
}

std::array<int, 3> ElementTable::Colour(int z) const {
  const std::string_view line = LineOf(z);
  return {ReadIntField(line, 13, 15), ReadIntField(line, 17, 19), ReadIntField(line, 21, 23)};
}

std::string ElementTable::Symbol(int z) const {
  std::string s(Field(LineOf(z), 1, 2));
  s.resize(2, ' ');
  return s;
}

double ElementTable::PrecisionFactor() const {
  // Both indexes mean the 105th line of the file, as the Viewer form has the dummy line in front.
  // Columns 12 and 13 hold tenths: 12 gives 1.2.
  const std::size_t index = form_ == TableForm::Viewer ? 105 : 104;
  if (index >= lines_.size()) return 1.0;
  const std::string& line = lines_[index];
  if (Field(line, 1, 10) != "Precission") return 1.0;
  return TextToFloat(StripBlanks(Field(line, 12, 13))) / 10.0;
}

}  // namespace zx::kit
