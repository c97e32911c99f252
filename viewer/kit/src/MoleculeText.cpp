/*
 * Builds, reads, edits and checks molecule texts in the fixed-column V2000 layout: a header whose
 * fourth line holds the counts, then atom lines, bond lines and an end line that may open an
 * EXTRAS block. The text stays a plain list of lines, and the readers parse columns on demand, so
 * nothing is cached and an edit shows at the next call. The position of every bond and EXTRAS line
 * follows from the counts line, which makes that line the root of nearly all lookups.
 * CheckMoleculeText runs the readers over a whole text and turns what they throw into one message.
 */
#include "viewerkit/MoleculeText.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "viewerkit/TextFields.h"

namespace zx::kit {

std::string_view BondCodeName(int code) {
  switch (code) {
    case 1: return "Single";
    case 2: return "Double";
    case 3: return "Triple";
    case 4: return "Resonance hybrid";
    case 7: return "Sphere";
    case 8: return "Rings";
    case 9: return "Hide bond";
    case 11: return "Single blending";
    case 12: return "Double blending";
    case 13: return "Triple blending";
    case 14: return "Resonance hybrid blending";
    default: return "";
  }
}

bool IsChemicalBond(int code) { return code != 0 && code != 7 && code != 8 && code != 9; }
// Codes 7, 8 and 9 become 0, the value for no bond, and the others pass through; a nonzero result
// therefore goes with IsChemicalBond being true.
int ModelBondCode(int code) { return (code == 7 || code == 8 || code == 9) ? 0 : code; }
// The blending codes are the plain codes 1 to 4 plus 10, so 12 is the blended form of 2.
bool IsBlendedBond(int code) { return code >= 11 && code <= 14; }

std::string CurrentDateTimeStamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char date[64], time[64];
  // %x and %X follow the C locale in force, so the stamp's layout and length may differ between
  // setups.
  std::strftime(date, sizeof date, "%x", &tm);
  std::strftime(time, sizeof time, "%X", &tm);
  return std::string(date) + " " + time;
}

std::string HeaderLine(std::string_view stamp, std::optional<std::string_view> tail) {
  std::string out = "  ";
  out += kProductWord;
  out += ' ';
  // An empty stamp stands for the current time; pass a fixed stamp where the output must be
  // repeatable.
  out += stamp.empty() ? CurrentDateTimeStamp() : std::string(stamp);
  if (tail) {
    // A tail that is present but empty still adds this blank, unlike a missing tail.
    out += ' ';
    out += *tail;
  }
  return out;
}

std::string Right3(int value) { return PadLeft(std::to_string(value), 3); }

std::string CountsLine(int atoms, int bonds) {
  // Both counts go into fields of three columns, so larger values are refused before anything is
  // written.
  if (atoms < 0 || atoms > kMaxCount || bonds < 0 || bonds > kMaxCount)
    throw MoleculeTextError("A molecule text holds at most 999 atoms and 999 bonds (" +
                            std::to_string(atoms) + " atoms, " + std::to_string(bonds) +
                            " bonds)");
  return Right3(atoms) + Right3(bonds) + kCountsTail;
}

std::string AtomLine(double x, double y, double z, std::string_view symbol) {
  // The symbol is cut or padded to exactly two characters, "C" becoming "C ", so that the tail
  // starts at the same column for every element.
  std::string sym(symbol.substr(0, 2));
  sym.resize(2, ' ');
  return FormatCoord(x) + FormatCoord(y) + FormatCoord(z) + " " + sym + kAtomTail;
}

std::string BondLine(int first, int second, int code) {
  return Right3(first) + Right3(second) + Right3(code) + kBondTail;
}

MoleculeText MoleculeText::FromText(std::string_view text) { return MoleculeText(SplitLines(text)); }

std::string MoleculeText::ToText() const { return JoinLines(lines_); }

std::string_view MoleculeText::Line(std::size_t index) const {
  // A line past the end reads as empty instead of failing, which lets the column readers run on
  // short texts. The returned view points into lines_, so SetLine or another edit can leave it
  // dangling.
  if (index >= lines_.size()) return {};
  return lines_[index];
}

void MoleculeText::SetLine(std::size_t index, std::string text) {
  // Writing past the end first fills the gap with empty lines.
  if (index >= lines_.size()) lines_.resize(index + 1);
  lines_[index] = std::move(text);
}

namespace {

// A right-aligned number field: blanks, then digits without a leading zero (or a single 0). A
// field wider than 3 is a number of exactly that many digits.
bool NumberField(std::string_view f, int& value) {
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  // A blank field is no number, and a four-column field must be filled completely: " 100" is
  // refused at width 4, while " 10" is accepted at width 3.
  if (i == f.size() || (f.size() > 3 && i > 0)) return false;
  if (f[i] == '0' && i + 1 < f.size()) return false;
  int v = 0;
  for (std::size_t j = i; j < f.size(); ++j) {
    if (f[j] < '0' || f[j] > '9') return false;
    v = v * 10 + (f[j] - '0');
  }
  // The value is stored only on success, so a refused field leaves the caller's variable as it
  // was.
  value = v;
  return true;
}

// The two leading fields at widths w1 and w2, followed by a blank or the line's end.
bool PairAt(std::string_view line, int w1, int w2, NumberPair& out) {
  const auto a = static_cast<std::size_t>(w1), b = static_cast<std::size_t>(w2);
  if (line.size() < a + b) return false;
  if (line.size() > a + b && line[a + b] != ' ') return false;
  NumberPair p;
  if (!NumberField(line.substr(0, a), p.first) || !NumberField(line.substr(a, b), p.second))
    return false;
  // The shift is the number of columns by which the rest of the line has moved right: widths 4 and
  // 3 give 1, widths 4 and 4 give 2.
  p.shift = w1 + w2 - 6;
  out = p;
  return true;
}

}  // namespace

std::vector<NumberPair> WidenedPairs(std::string_view line) {
  std::vector<NumberPair> out;
  NumberPair p;
  // The standard 3+3 layout wins outright. The wider layouts are tried only when it fails, and
  // more than one may fit: "1001101" reads as 1001 and 101 or as 100 and 1101.
  if (PairAt(line, 3, 3, p)) return {p};
  for (const auto& [w1, w2] : {std::pair{4, 3}, std::pair{3, 4}, std::pair{4, 4}})
    if (PairAt(line, w1, w2, p)) out.push_back(p);
  return out;
}

// Gets the atom and bond counts from the fourth line. A single reading is taken as it is; several
// are tested against the line where the end would then stand. If none qualifies, columns 1-3 and
// 4-6 are read with no shift.
NumberPair MoleculeText::Counts() const {
  const std::string_view line = Line(3);
  const std::vector<NumberPair> pairs = WidenedPairs(line);
  // Of two readings of a widened line, the one whose counts lead to "M  END".
  for (const NumberPair& p : pairs)
    if (pairs.size() == 1 ||
        Line(static_cast<std::size_t>(p.first) + static_cast<std::size_t>(p.second) + 4)
                .substr(0, 6) == "M  END")
      return p;
  return {ReadIntField(line, 1, 3), ReadIntField(line, 4, 6), 0};
}

int MoleculeText::AtomCount() const { return Counts().first; }
int MoleculeText::BondCount() const { return Counts().second; }

// Resolves an ambiguous bond line by the atom count: with 1050 atoms, "1001101" gives 1001 and
// 101, because the other reading names atom 1101. When both readings fit, the first one in the
// order of WidenedPairs is used.
NumberPair MoleculeText::BondAtoms(int k) const {
  const std::string_view line = BondLineOf(k);
  const std::vector<NumberPair> pairs = WidenedPairs(line);
  if (pairs.size() == 1) return pairs.front();
  const int n = AtomCount();
  for (const NumberPair& p : pairs)
    if (p.first <= n && p.second <= n) return p;
  return {ReadIntField(line, 1, 3), ReadIntField(line, 4, 6), 0};
}
bool MoleculeText::POrbitalDisplay() const { return ColumnChar(Line(3), 21) == '1'; }
bool MoleculeText::SpxOrbitalDisplay() const { return ColumnChar(Line(3), 24) == '1'; }

namespace {
void SetColumn(std::string& line, int col, char c) {
  // Columns count from 1, and a short line is padded with blanks up to the column, so the index
  // below is valid.
  if (line.size() < static_cast<std::size_t>(col)) line.resize(static_cast<std::size_t>(col), ' ');
  line[static_cast<std::size_t>(col - 1)] = c;
}
int IntOrZero(std::string_view line, int from, int to) {
  // Blank or absent columns count as 0, so lines cut off before these optional fields still read.
  const std::string t = StripBlanks(Field(line, from, to));
  return t.empty() ? 0 : TextToInt(t);
}
}  // namespace

void MoleculeText::SetPOrbitalDisplay(bool on) {
  // The counts line must exist before its column can be set; a shorter text gets empty lines up to
  // it.
  if (lines_.size() < 4) lines_.resize(4);
  SetColumn(lines_[3], 21, on ? '1' : '0');
}

void MoleculeText::SetSpxOrbitalDisplay(bool on) {
  if (lines_.size() < 4) lines_.resize(4);
  SetColumn(lines_[3], 24, on ? '1' : '0');
}

AtomXyz MoleculeText::AtomCoords(int i) const {
  const std::string_view l = AtomLineOf(i);
  return {ReadRealField(l, 1, 10), ReadRealField(l, 11, 20), ReadRealField(l, 21, 30)};
}

std::string MoleculeText::AtomSymbol(int i) const { return std::string(Field(AtomLineOf(i), 32, 33)); }
char MoleculeText::ChargeDigit(int i) const { return ColumnChar(AtomLineOf(i), 39); }
int MoleculeText::POrbitalParameter(int i) const { return IntOrZero(AtomLineOf(i), 55, 57); }
int MoleculeText::SpxOrbitalParameter(int i) const { return IntOrZero(AtomLineOf(i), 58, 60); }

void MoleculeText::SetAtomCoords(int i, double x, double y, double z, bool keepToEnd) {
  const std::size_t index = static_cast<std::size_t>(i) + 3;
  // In place when the line holds its columns 1-30 and every field fits them.
  if (index < lines_.size() && lines_[index].size() >= 30) {
    // The fields are formatted into a buffer first, so a value that does not fit leaves the line
    // untouched for the slower path below.
    char fields[30];
    if (FormatCoordInto(fields, x) && FormatCoordInto(fields + 10, y) && FormatCoordInto(fields + 20, z)) {
      std::string& line = lines_[index];
      std::copy(fields, fields + 30, line.begin());
      if (!keepToEnd && line.size() > 70) line.resize(70);
      return;
    }
  }
  // The old line is copied because SetLine replaces the string that the view points into. The 40
  // characters kept from column 31 on match the cut at column 70 above.
  const std::string old(Line(index));
  std::string rest = old.size() > 30 ? old.substr(30) : std::string();
  if (!keepToEnd && rest.size() > 40) rest.resize(40);
  SetLine(index, FormatCoord(x) + FormatCoord(y) + FormatCoord(z) + rest);
}

std::string_view MoleculeText::BondLineOf(int k) const {
  // Four header lines and the atom lines come first: with 6 atoms, bond 1 is at index 10.
  // AtomCount parses the counts line again on each call.
  return Line(static_cast<std::size_t>(AtomCount()) + static_cast<std::size_t>(k) + 3);
}

BondRecord MoleculeText::Bond(int k) const {
  const NumberPair p = BondAtoms(k);
  // The code sits behind the two atom numbers, so it moves with them: after "1000999" the shift is
  // 1 and the code is read from columns 8-10.
  return {p.first, p.second, ReadIntField(BondLineOf(k), 7 + p.shift, 9 + p.shift)};
}

int MoleculeText::BondOpacity(int k) const {
  const int shift = BondAtoms(k).shift;
  return IntOrZero(BondLineOf(k), 13 + shift, 15 + shift);
}

std::size_t MoleculeText::EndLineIndex() const {
  // Zero-based index of the line behind the last bond: 6 atoms and 6 bonds give 16.
  return static_cast<std::size_t>(AtomCount()) + static_cast<std::size_t>(BondCount()) + 4;
}

bool MoleculeText::HasExtrasBlock() const {
  return Line(EndLineIndex()).find("EXTRAS") != std::string_view::npos;
}

std::optional<ExtrasBlock> MoleculeText::Extras() const {
  if (!HasExtrasBlock()) return std::nullopt;
  const int n = AtomCount();
  const std::size_t start = EndLineIndex();
  ExtrasBlock block;
  block.atoms.resize(static_cast<std::size_t>(n));
  auto need = [&](std::size_t index) {
    if (index >= lines_.size())
      throw MoleculeTextError("The EXTRAS block ends before line " + std::to_string(index + 1) +
                              " (it needs one line per atom and a closing \"M  END\")");
    return std::string_view(lines_[index]);
  };
  for (int group = 0; group < 3; ++group) {
    const std::size_t first = start + 1 + static_cast<std::size_t>(group) * static_cast<std::size_t>(n);
    // The second and third groups are optional, and the end mark at a group's first line stops the
    // reading. With 6 atoms and the EXTRAS line at index 16, group two would start at index 23.
    if (group > 0 && need(first).find("M  END") != std::string_view::npos) break;
    for (int i = 1; i <= n; ++i) {
      const std::string_view l = need(first + static_cast<std::size_t>(i) - 1);
      ExtrasAtom& a = block.atoms[static_cast<std::size_t>(i - 1)];
      // Display colour and radius factor belong to the atom and come from the first group; surface
      // colour and weight are read anew for each group.
      if (group == 0) {
        a.displayColour = {ReadIntField(l, 6, 10), ReadIntField(l, 11, 15), ReadIntField(l, 16, 20)};
        a.radiusFactor = ReadRealField(l, 21, 30);
      }
      ExtrasGroupEntry& g = a.groups[static_cast<std::size_t>(group)];
      g.surfaceColour = {ReadIntField(l, 31, 35), ReadIntField(l, 36, 40), ReadIntField(l, 41, 45)};
      g.weight = ReadRealField(l, 46, 55);
    }
    block.groupCount = group + 1;
  }
  // Demands one more line behind the last group read, so a text that stops right there is refused.
  need(start + 1 + static_cast<std::size_t>(block.groupCount) * static_cast<std::size_t>(n));
  return block;
}

int CountBondLinesWithCode(const MoleculeText& text, int n, int b, int code) {
  int count = 0;
  for (int k = 1; k <= b; ++k)
    if (ReadIntField(text.Line(static_cast<std::size_t>(n + k + 3)), 7, 9) == code) ++count;
  return count;
}

std::string CheckMoleculeText(const MoleculeText& text) {
  // Index of the line being read, kept up to date so that the catch below can name it. It starts
  // at 3 because the counts line is read first.
  std::size_t at = 3;
  try {
    if (text.lines().size() < 4) return "The molecule text has no counts line (line 4)";
    if (text.Line(3).find("V3000") != std::string_view::npos)
      return "Line 4: a V3000 molfile; the viewer reads V2000 molfiles only";
    const int n = text.AtomCount();
    const int b = text.BondCount();
    if (n < 0 || b < 0) return "Line 4: negative atom or bond count";
    // The total is four header lines, the atoms, the bonds and the end line: 6 and 6 need 17
    // lines.
    if (text.lines().size() < static_cast<std::size_t>(n) + static_cast<std::size_t>(b) + 5)
      return "The molecule text ends before its last atom or bond line and \"M  END\"";
    for (int i = 1; i <= n; ++i) {
      at = static_cast<std::size_t>(i) + 3;
      // The values are dropped; the calls are made for the exceptions they may raise on unreadable
      // fields.
      text.AtomCoords(i);
      (void)text.POrbitalParameter(i);
      (void)text.SpxOrbitalParameter(i);
    }
    for (int k = 1; k <= b; ++k) {
      at = static_cast<std::size_t>(n + k) + 3;
      const BondRecord r = text.Bond(k);
      if (r.first < 1 || r.first > n || r.second < 1 || r.second > n)
        return "Line " + std::to_string(at + 1) + ": bond to an atom that does not exist";
      (void)text.BondOpacity(k);
    }
    at = text.EndLineIndex();
    text.Extras();
  } catch (const std::exception& e) {
    return "Line " + std::to_string(at + 1) + ": " + e.what();
  }
  return {};
}

std::string InSourceFile(std::string_view source, const std::string& problem) {
  if (source.empty()) return problem;
  const std::string file = "File " + std::string(source);
  if (problem.rfind("Line ", 0) == 0) return file + ", line " + problem.substr(5);
  return file + ": " + problem;
}

}  // namespace zx::kit
