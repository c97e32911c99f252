/*
 * Converts MOL2, PDB and XYZ text into molfile text, and pulls the lowest-energy geometry out of a
 * Gaussian log as .xyz text. A file entry loads the text and hands it to its text entry, which
 * runs a body function inside Guarded; the body throws on bad input and Guarded turns that into a
 * failed result with a message. The bodies fill the lines in a fixed order: blank, header, blank,
 * counts at index 3, atoms from index 4, bonds, end mark. MOL2 and PDB CONECT records supply
 * bonds, otherwise they come from distances, and the free-format XYZ path also derives bond orders
 * through BondGraph.
 */
#include "viewerkit/Readers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <unordered_set>

#include "datafiles/TextHelpers.h"
#include "platform/BusyCursor.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "viewerkit/BondPerception.h"
#include "viewerkit/TextFields.h"

namespace zx::kit {

namespace {

// A refusal of the file; its text is the error box's.
class ReadFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string FileLabel(const ReadContext& c) {
  return c.fileName.empty() ? std::string("(no name)") : c.fileName;
}

[[noreturn]] void Fail(const ReadContext& c, int fileLine, const std::string& what) {
  std::string text = "File " + FileLabel(c);
  if (fileLine > 0) text += ", line " + std::to_string(fileLine);
  throw ReadFailure(text + ": " + what);
}

// PDB serials: the five columns 7-11 hold 0 to 99999.
constexpr int kPdbSerials = 100000;

// A line of the scratch buffer with its line number in the file (from 1).
struct ScratchLine {
  std::string text;
  int fileLine = 0;
};

std::string Upper(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a plain char above 127 can be.
  for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return out;
}

bool Contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

// Only the blank character separates fields, so tabs have to be replaced beforehand, as Mol2Body
// does. Runs of blanks count as one separator and no field comes out empty.
std::vector<std::string> BlankFields(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

// The conversion error is built just for its wording and is not thrown; Fail adds the file and
// line to it, so a bad number is reported with its place.
int ParseInt(const ReadContext& c, int fileLine, std::string_view text) {
  if (auto v = TryTextToInt(text)) return *v;
  Fail(c, fileLine, IntConversionError(text).what());
}

double ParseReal(const ReadContext& c, int fileLine, std::string_view text) {
  if (auto v = TryTextToFloat(text)) return *v;
  Fail(c, fileLine, FloatConversionError(text).what());
}

// A message is shown for a failed read and a notice for a successful one, so at most one box
// appears. With showMessages off both remain in the result for the caller.
ReadResult Finish(ReadResult r, const ReadContext& c) {
  if (!r.ok && c.showMessages && !r.message.empty()) ShowError(r.message);
  if (r.ok && c.showMessages && !r.notice.empty()) ShowWarning(r.notice);
  return r;
}

// A stamp given by the caller fixes the header text, so the same input gives the same output; an
// empty one takes the current time.
std::string Stamp(const ReadContext& c) {
  return c.stamp.empty() ? CurrentDateTimeStamp() : c.stamp;
}

// ---------------------------------------------------------------------------------- MOL2

void Mol2Body(std::string_view fileText, const ReadContext& c, ReadResult& r) {
  std::vector<ScratchLine> scratch;
  {
    const std::vector<std::string> lines = SplitLines(fileText);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string l = lines[i];
      std::replace(l.begin(), l.end(), '\t', ' ');
      // Removing the 8 characters turns "@<TRIPOS>ATOM" into "@ATOM", the form that the searches
      // below use. A record written without the tag is therefore found as well.
      if (const auto p = l.find("<TRIPOS>"); p != std::string::npos) l.erase(p, 8);
      if (StripBlanks(l).empty()) continue;
      scratch.push_back({std::move(l), static_cast<int>(i) + 1});
    }
  }
  auto& out = r.text.lines();
  out.clear();
  out.emplace_back();
  const int total = static_cast<int>(scratch.size());
  // Gives the first scratch index from `from` on whose line contains the record name in either
  // case, or -1. Later searches start at at + 1, so the records must come in the order MOLECULE,
  // ATOM, BOND.
  auto find = [&](int from, std::string_view record) {
    for (int i = std::max(from, 0); i < total; ++i)
      if (Contains(Upper(scratch[static_cast<std::size_t>(i)].text), record)) return i;
    return -1;
  };
  const int lastFileLine = scratch.empty() ? 0 : scratch.back().fileLine;
  // Line `at` as entry done + 1 of a record of `count` entries; the end of the file or the
  // next record ("@...") before it refuses the file.
  auto recordLine = [&](int at, const std::string& record, int done, int count,
                        const std::string& entries) -> const ScratchLine& {
    // A line belongs to the next record when its first non-blank character is '@'; an '@' further
    // along the line does not end the record. Blank lines were dropped from scratch, so the two
    // searches cannot agree merely by both finding nothing.
    if (at >= total || scratch[static_cast<std::size_t>(at)].text.find_first_not_of(' ') ==
                           scratch[static_cast<std::size_t>(at)].text.find('@'))
      Fail(c, at < total ? scratch[static_cast<std::size_t>(at)].fileLine : lastFileLine,
           "the " + record + " record ends after " + std::to_string(done) + " of " +
               std::to_string(count) + " " + entries);
    return scratch[static_cast<std::size_t>(at)];
  };
  const int mol = find(0, "@MOLECULE");
  if (mol < 0) Fail(c, 0, "no @<TRIPOS>MOLECULE record; the file is not an acceptable MOL2 file");
  // The name is read from mol + 1 and the counts from mol + 2, so this one test covers both
  // accesses.
  if (mol + 2 >= total) Fail(c, lastFileLine, "the MOLECULE record ends before its counts line");
  // Name: from the first non-blank character, at most 30 characters, then the first 10.
  const std::string& nameLine = scratch[static_cast<std::size_t>(mol + 1)].text;
  const std::size_t nb = nameLine.find_first_not_of(' ');
  std::string name = nb == std::string::npos ? std::string() : nameLine.substr(nb, 30);
  name = name.substr(0, 10);
  out.push_back(HeaderLine(Stamp(c), name));
  out.emplace_back();

  const ScratchLine& countsLine = scratch[static_cast<std::size_t>(mol + 2)];
  const std::vector<std::string> counts = BlankFields(countsLine.text);
  // The line is not blank, as blank lines were dropped, so a first field exists. The bond count
  // may be absent and is then taken as 0.
  const int atoms = ParseInt(c, countsLine.fileLine, counts.at(0));
  const int bonds = counts.size() > 1 ? ParseInt(c, countsLine.fileLine, counts[1]) : 0;
  if (atoms < 0 || bonds < 0) Fail(c, countsLine.fileLine, "negative atom or bond count");
  if (atoms > kMaxCount) Fail(c, countsLine.fileLine, "more than 999 atoms (" + counts[0] + ")");
  if (bonds > kMaxCount) Fail(c, countsLine.fileLine, "more than 999 bonds (" + counts[1] + ")");
  out.push_back(CountsLine(atoms, bonds));

  int at = mol + 2;
  if (atoms >= 1) {
    const int atomRec = find(at + 1, "@ATOM");
    if (atomRec < 0) Fail(c, countsLine.fileLine, "no @<TRIPOS>ATOM record");
    at = atomRec;
    for (int i = 1; i <= atoms; ++i) {
      const ScratchLine& l = recordLine(++at, "ATOM", i - 1, atoms, "atoms");
      const std::vector<std::string> f = BlankFields(l.text);
      if (f.size() < 6) Fail(c, l.fileLine, "an atom line needs 6 fields (id, name, x, y, z, type)");
      std::string xyz;
      for (int k = 2; k <= 4; ++k) {
        // A coordinate column of the output is 10 wide, so longer text is cut: "1.23456789012"
        // becomes "1.23456789". ParseReal only checks the cut text here; the file's own digits are
        // copied, not a reformatted value.
        const std::string v = f[static_cast<std::size_t>(k)].substr(0, 10);
        ParseReal(c, l.fileLine, v);
        xyz += PadLeft10(v);
      }
      const std::string& type = f[5];
      // The symbol is the part before the dot: "C.ar" gives "C", stored as " C ". Without a dot
      // find returns npos and the limit of 10 applies. The padding to 3 keeps the fixed tail in
      // its columns.
      std::string sym = type.substr(0, std::min(type.find('.'), std::size_t{10}));
      sym = " " + sym;
      if (sym.size() < 3) sym.resize(3, ' ');
      out.push_back(xyz + sym + kAtomTail);
    }
  }
  if (bonds >= 1) {
    const int bondRec = find(at + 1, "@BOND");
    if (bondRec < 0) Fail(c, lastFileLine, "no @<TRIPOS>BOND record");
    at = bondRec;
    for (int k = 1; k <= bonds; ++k) {
      const ScratchLine& l = recordLine(++at, "BOND", k - 1, bonds, "bonds");
      const std::vector<std::string> f = BlankFields(l.text);
      if (f.size() < 4) Fail(c, l.fileLine, "a bond line needs 4 fields (id, origin, target, type)");
      const int a = ParseInt(c, l.fileLine, f[1].substr(0, 10));
      const int b = ParseInt(c, l.fileLine, f[2].substr(0, 10));
      // Atom numbers in the bond lines must refer to the atoms just written, 1 to atoms; with an
      // atom count of 0 any bond line is refused here.
      if (a < 1 || a > atoms || b < 1 || b > atoms)
        Fail(c, l.fileLine, "bond to an atom that does not exist (" + f[1] + " - " + f[2] + ")");
      const std::string type = Upper(f[3].substr(0, 5));
      int code = kSingle;
      // Types other than these, such as "1" or "am", stay single bonds. The comparison uses the
      // upper-case text, so "ar" and "AR" are the same.
      if (type == "AR") code = kResonance;
      else if (type == "2" || type == "3" || type == "4") code = type[0] - '0';
      out.push_back(BondLine(a, b, code));
    }
  }
  out.emplace_back("M  END");
  out.emplace_back();
  r.ok = true;
}

// ----------------------------------------------------------------------------------- PDB

std::string PdbSymbol(std::string_view line) {
  // Two blanks are appended so that at least two characters remain after digits and marks are
  // removed: "1H" ends as "H  ". The position of the name matters: " CA " has " C" in columns
  // 13-14 and gives carbon, while "CA  " gives "Ca".
  std::string s = StripBlanks(Field(line, 13, 14)) + "  ";
  for (char ch : std::string_view("0123456789'*")) {
    if (const auto p = s.find(ch); p != std::string::npos) s.erase(p, 1);
  }
  if (s.size() >= 2) s[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[1])));
  static const struct {
    char first;
    const char* keep;
  } kTable[] = {{'B', "erak"}, {'C', "laroudsem"}, {'H', "efog"}, {'I', "nfog"},
                {'N', "eaibdo"}, {'O', "s"}, {'P', "drmtboau"}, {'S', "icernbm"}};
  if (s.size() >= 2) {
    for (const auto& e : kTable) {
      if (s[0] != e.first) continue;
      // The second letter survives only when it forms a listed symbol with the first: "Hg" is
      // kept, "Hd" becomes "H ". First letters without a row in the table keep their second
      // letter, as in "Zn".
      if (std::string_view(e.keep).find(s[1]) == std::string_view::npos) s = std::string(1, e.first) + " ";
      break;
    }
  }
  s = s.substr(0, 2);
  s.resize(2, ' ');
  return s;
}

// Columns 77-78, right-aligned, hold the element symbol in current files; a symbol the table
// knows decides, else (empty, older files) the atom name's rule does.
std::string PdbAtomSymbol(std::string_view line, const ElementTable& table) {
  std::string e = StripBlanks(Field(line, 77, 78));
  const bool letters = !e.empty() && std::all_of(e.begin(), e.end(), [](char ch) {
    return std::isalpha(static_cast<unsigned char>(ch)) != 0;
  });
  if (letters) {
    e.resize(2, ' ');
    // Going to the index and back tests whether the table really knows the symbol: if Index
    // answers unknown text with some other element, the comparison fails and the atom name
    // decides. The table's spelling is returned, so "CL" comes out in the table's own letter case.
    const std::string known = table.Symbol(table.Index(e));
    if (Upper(known) == Upper(e)) return known;
  }
  return PdbSymbol(line);
}

// The perceived bonds within the molecule text's limit; `leftOut` counts those beyond it.
std::vector<PerceivedBond> PerceiveWithinLimit(const std::vector<PerceptionAtom>& atoms,
                                               DistanceRule rule, int& leftOut) {
  PerceptionOptions o;
  o.rule = rule;
  // The limit is lifted so that PerceiveBonds reports the surplus as well; with a limit of 999,
  // 1005 bonds leave 999 in the list and set leftOut to 6. Passing kMaxCount here would cut the
  // list without a number for the notice.
  o.maxBonds = std::numeric_limits<int>::max();
  o.stopInsideAtom = true;
  std::vector<PerceivedBond> bonds = PerceiveBonds(atoms, o);
  leftOut = std::max(0, static_cast<int>(bonds.size()) - kMaxCount);
  if (leftOut > 0) bonds.resize(static_cast<std::size_t>(kMaxCount));
  return bonds;
}

// Atoms of valence 1 are terminal for the bond perception; an element table that cannot say
// fails the read.
void MarkTerminalAtoms(const ReadContext& c, const ElementTable& table,
                       std::vector<PerceptionAtom>& atoms) {
  try {
    for (auto& a : atoms) a.terminal = table.Valence(a.atomicNumber) == 1;
  } catch (const ConversionError& e) {
    Fail(c, 0, std::string("element table: ") + e.what());
  }
}

std::string LeftOutNotice(const ReadContext& c, int leftOut) {
  return "File " + FileLabel(c) + ": a molecule holds at most 999 bonds; " +
         std::to_string(leftOut) + " more bonds found from the distances were left out";
}

void PdbBody(std::string_view fileText, const ElementTable& table, const ReadContext& c,
             ReadResult& r) {
  std::vector<ScratchLine> scratch;
  {
    const std::vector<std::string> lines = SplitLines(fileText);
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (!StripBlanks(lines[i]).empty()) scratch.push_back({lines[i], static_cast<int>(i) + 1});
  }
  auto& out = r.text.lines();
  out.clear();
  out.emplace_back();
  std::string title;
  for (const auto& l : scratch)
    if (Upper(Field(l.text, 1, 6)) == "COMPND") {
      title = std::string(Field(l.text, 9, 69));
      break;
    }
  out.push_back(HeaderLine(Stamp(c), title));
  out.emplace_back();
  // This line, index 3, is a placeholder. The counts line can be written only when the bonds are
  // known, and it replaces this one near the end; adding or removing a line before it would make
  // that assignment hit the wrong line.
  out.emplace_back();

  // First pass: atom records, serial map (every serial of the five columns).
  std::vector<int> serialMap(kPdbSerials, 0);
  // The pointers refer into scratch, so scratch must not grow or be reordered while they are in
  // use.
  std::vector<const ScratchLine*> atomLines;
  bool tooMany = false;
  for (const auto& l : scratch) {
    const std::string head = Upper(Field(l.text, 1, 6));
    if (head != "ATOM  " && head != "HETATM") continue;
    atomLines.push_back(&l);
    // The 1000th atom record stops the pass before its serial is parsed; the refusal follows after
    // the loop.
    if (atomLines.size() > 999) {
      tooMany = true;
      break;
    }
    const std::string serialText = StripBlanks(Field(l.text, 7, 11));
    const int serial = ParseInt(c, l.fileLine, serialText);
    if (serial < 0 || serial >= kPdbSerials)
      Fail(c, l.fileLine, "atom serial " + serialText + " is outside 0 to 99999");
    // The map leads from a file serial to the atom's position from 1, the number that bond lines
    // use. Unused serials keep 0, which isFree later rejects as no atom. When a serial occurs
    // twice, CONECT records reach the last atom that carries it.
    serialMap[static_cast<std::size_t>(serial)] = static_cast<int>(atomLines.size());
  }
  if (atomLines.empty()) throw ReadFailure("No acceptable type of data");
  if (tooMany) throw ReadFailure("Number of Atoms > 999");
  const int n = static_cast<int>(atomLines.size());

  std::vector<PerceptionAtom> atoms(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const ScratchLine& l = *atomLines[static_cast<std::size_t>(i)];
    std::string xyz;
    double v[3];
    for (int k = 0; k < 3; ++k) {
      // The three fields are columns 31-38, 39-46 and 47-54. Their text is kept and only padded
      // from 8 to 10 characters, so no digit changes.
      const std::string t = StripBlanks(Field(l.text, 31 + 8 * k, 38 + 8 * k));
      v[k] = ParseReal(c, l.fileLine, t);
      xyz += PadLeft10(t);
    }
    const std::string sym = PdbAtomSymbol(l.text, table);
    out.push_back(xyz + " " + sym + kAtomTail);
    PerceptionAtom& a = atoms[static_cast<std::size_t>(i)];
    a.x = v[0];
    a.y = v[1];
    a.z = v[2];
    a.atomicNumber = table.Index(sym);
  }
  MarkTerminalAtoms(c, table, atoms);

  // Bonds from CONECT records.
  std::vector<std::string> bondLines;
  // The pair table: a pair of existing atoms is free until a bond is written for it.
  std::unordered_set<long long> usedPairs;
  auto isFree = [&](int a, int b) {
    // With at most 999 atoms, a * 1000 + b is unique for an ordered pair: 12 and 345 give 12345,
    // 345 and 12 give 345012. Both keys are stored once a bond is written, so the same bond listed
    // from its other atom is skipped.
    return a >= 1 && a <= n && b >= 1 && b <= n && !usedPairs.count(static_cast<long long>(a) * 1000 + b);
  };
  auto order = [&](const ScratchLine& l, const std::string& t) {
    const int serial = ParseInt(c, l.fileLine, t);
    if (serial < 0 || serial >= kPdbSerials)
      Fail(c, l.fileLine, "CONECT serial " + t + " is outside 0 to 99999");
    return serialMap[static_cast<std::size_t>(serial)];
  };
  bool conect = false;
  for (const auto& l : scratch) {
    if (bondLines.size() >= 996) break;
    if (Upper(Field(l.text, 1, 6)) != "CONECT") continue;
    conect = true;
    const std::string self = StripBlanks(Field(l.text, 7, 11));
    if (self.empty() || self == "0") continue;
    const int from = order(l, self);
    // The target fields are five columns wide, from 12-16 up to 37-41. Empty ones and "0" are
    // passed over, and a serial without an atom maps to 0 and is dropped by isFree rather than
    // refused.
    for (int f = 0; f < 6; ++f) {
      const std::string t = StripBlanks(Field(l.text, 12 + 5 * f, 16 + 5 * f));
      if (t.empty() || t == "0") continue;
      const int to = order(l, t);
      if (!isFree(from, to)) continue;
      usedPairs.insert(static_cast<long long>(from) * 1000 + to);
      usedPairs.insert(static_cast<long long>(to) * 1000 + from);
      // The bond is single however often the pair is listed, since repeats were dropped above.
      bondLines.push_back(BondLine(std::max(from, to), std::min(from, to), kSingle));
    }
    if (bondLines.size() > static_cast<std::size_t>(kMaxCount))
      Fail(c, l.fileLine, "the CONECT records give more than 999 bonds");
  }
  // One CONECT record is enough to turn the distance search off, even if no bond came from it.
  // Mixing both sources is thus excluded.
  if (!conect) {
    int leftOut = 0;
    for (const PerceivedBond& b : PerceiveWithinLimit(atoms, DistanceRule::Pdb, leftOut))
      bondLines.push_back(BondLine(b.first, b.second, kSingle));
    if (leftOut > 0) r.notice = LeftOutNotice(c, leftOut);
  }
  out[3] = CountsLine(n, static_cast<int>(bondLines.size()));
  out.insert(out.end(), bondLines.begin(), bondLines.end());
  out.emplace_back("M  END");
  out.emplace_back();
  r.ok = true;
}

// ----------------------------------------------------------------------------------- XYZ

bool IsNumberChar(char ch) {
  // This accepts more than a number can hold: ',' and '/' and a '-' in the middle keep the run
  // going. It only marks where a field ends; whether the text is a number is decided by ParseReal.
  return ch == ',' || ch == '-' || ch == '.' || ch == '/' || (ch >= '0' && ch <= '9');
}

bool IsDigitChar(char ch) { return ch >= '0' && ch <= '9'; }

// The end of the number field that starts at `q`: a run of the number characters, with a
// leading '+' and an exponent ("1.17E-01", "2e+3") as the number text reads them.
std::size_t NumberFieldEnd(std::string_view line, std::size_t q) {
  auto at = [&](std::size_t i) { return i < line.size() ? line[i] : '\0'; };
  if (at(q) == '+') ++q;
  while (q < line.size()) {
    if (IsNumberChar(line[q])) {
      ++q;
    } else if ((line[q] == 'E' || line[q] == 'e') && q > 0 &&
               (IsDigitChar(line[q - 1]) || line[q - 1] == '.') &&
               (IsDigitChar(at(q + 1)) ||
                ((at(q + 1) == '+' || at(q + 1) == '-') && IsDigitChar(at(q + 2))))) {
      // Steps over the E and the sign or digit after it, then the remaining digits: in "1.17E-01"
      // q goes from 4 to 6 and on to 8. An E without a digit behind it, with or without a sign,
      // ends the field before the E.
      q += 2;
      while (IsDigitChar(at(q))) ++q;
    } else {
      break;
    }
  }
  return q;
}

bool StartsNumberField(std::string_view line, std::size_t q) {
  return IsNumberChar(line[q]) ||
         (line[q] == '+' && q + 1 < line.size() && (IsDigitChar(line[q + 1]) || line[q + 1] == '.'));
}

// Builds one atom line from free-format text: the first capital letter within 10 characters starts
// the symbol, and the next three number fields are the coordinates. Whatever follows the third
// number is ignored.
std::string XyzAtomLine(const ReadContext& c, int fileLine, std::string_view line) {
  const std::string_view head = line.substr(0, 10);
  std::size_t p = 0;
  while (p < head.size() && !(head[p] >= 'A' && head[p] <= 'Z')) ++p;
  if (p >= head.size()) Fail(c, fileLine, "no element symbol (a capital letter) in the first 10 characters");
  std::string sym(1, head[p]);
  // Just a lower-case letter can extend the symbol: "Cl1" gives "Cl", while "C12" and "CL" give "C
  // ". The symbol is two characters wide in either case.
  sym += (p + 1 < line.size() && line[p + 1] >= 'a' && line[p + 1] <= 'z') ? line[p + 1] : ' ';
  // The number fields are read after the symbol's word, so that labels like "Cl1" or "C12"
  // do not add a field and shift the coordinates.
  std::size_t q = p;
  while (q < line.size() && line[q] != ' ' && line[q] != '\t') ++q;
  std::vector<std::string> fields;
  while (q < line.size() && fields.size() < 3) {
    if (!StartsNumberField(line, q)) {
      ++q;
      continue;
    }
    const std::size_t start = q;
    q = NumberFieldEnd(line, q);
    fields.emplace_back(line.substr(start, q - start));
  }
  if (fields.size() < 3) Fail(c, fileLine, "an atom line needs a symbol and three coordinates");
  std::string out;
  for (auto& f : fields) {
    if (f.find_first_of("Ee+") != std::string::npos) {
      // Written in the molecule text's own fixed form, which must fit its 10 columns.
      const std::string fixed = FormatCoord(ParseReal(c, fileLine, f));
      if (fixed.size() > 10) Fail(c, fileLine, "the coordinate " + f + " does not fit 10 columns");
      out += fixed;
      continue;
    }
    // Plain numbers keep the file's digits, cut to 10 characters: "-12.3456789" becomes
    // "-12.345678". An exponent could be lost in such a cut and change the value, which is why
    // those fields took the other branch.
    f = f.substr(0, 10);
    ParseReal(c, fileLine, f);
    out += PadLeft10(f);
  }
  return out + " " + sym + kAtomTail;
}

// The three header lines of an .xyz conversion (the comment of file line 2 in the header) and
// the atom count of file line 1 without blanks, cut to `countWidth` characters when given.
int XyzHeader(const std::vector<std::string>& lines, const ReadContext& c, ReadResult& r,
              std::size_t countWidth, std::string& countText) {
  auto& out = r.text.lines();
  out.clear();
  out.emplace_back();
  out.push_back(HeaderLine(Stamp(c), lines.size() > 1 ? std::string_view(lines[1]) : std::string_view()));
  out.emplace_back();
  if (lines.empty()) Fail(c, 1, "the file is empty; an .xyz file starts with the atom count");
  countText = StripBlanks(lines[0]).substr(0, countWidth);
  const int n = ParseInt(c, 1, countText);
  // The count sizes vectors and is converted to size_t by the callers, where a negative number
  // would turn into a huge one.
  if (n < 0) Fail(c, 1, "negative atom count");
  return n;
}

void XyzBody(std::string_view fileText, const ElementTable& table, const ReadContext& c,
             ReadResult& r) {
  const std::vector<std::string> lines = SplitLines(fileText);
  auto& out = r.text.lines();
  std::string countText;
  const int n = XyzHeader(lines, c, r, std::string::npos, countText);
  if (n > kMaxCount) Fail(c, 1, "more than 999 atoms (" + countText + ")");
  // Written with 0 bonds to hold index 3; it is replaced once the bonds have been found.
  out.push_back(CountsLine(n, 0));
  // Two lines precede the atoms, so n atoms need n + 2 lines. Lines beyond that are not read, so
  // of several geometries in one file the first is taken.
  if (lines.size() < static_cast<std::size_t>(n) + 2)
    Fail(c, static_cast<int>(lines.size()),
         "the file holds " + std::to_string(lines.size() > 2 ? lines.size() - 2 : 0) +
             " atom lines, its count says " + std::to_string(n));
  for (int i = 1; i <= n; ++i)
    out.push_back(XyzAtomLine(c, i + 2, lines[static_cast<std::size_t>(i) + 1]));

  // Working data.
  std::vector<PerceptionAtom> atoms(static_cast<std::size_t>(n));
  std::vector<int> digit(static_cast<std::size_t>(n) + 2, 0);
  try {
    for (int i = 1; i <= n; ++i) {
      PerceptionAtom& a = atoms[static_cast<std::size_t>(i - 1)];
      // Atom i stands at index i + 3, after the four lines written before the atoms. Reading the
      // working data back from there makes the bond search use the coordinates exactly as they
      // were cut or rewritten for the output, with the symbol in columns 32-33.
      const std::string_view l = out[static_cast<std::size_t>(i) + 3];
      a.atomicNumber = table.Index(Field(l, 32, 33));
      a.radius = table.Radius(a.atomicNumber);
      a.terminal = table.Valence(a.atomicNumber) == 1;
      a.x = ReadRealField(l, 1, 10);
      a.y = ReadRealField(l, 11, 20);
      a.z = ReadRealField(l, 21, 30);
    }
    for (int i = 1; i <= n; ++i)
      digit[static_cast<std::size_t>(i)] = table.ValenceDigitStrict(atoms[static_cast<std::size_t>(i - 1)].atomicNumber);
  } catch (const ConversionError& e) {
    Fail(c, 0, std::string("element table: ") + e.what());
  }

  int leftOut = 0;
  const std::vector<PerceivedBond> perceived = PerceiveWithinLimit(atoms, DistanceRule::Xyz, leftOut);
  if (leftOut > 0) r.notice = LeftOutNotice(c, leftOut);

  // Duplicate bonds are dropped.
  BondGraph g;
  g.n = n;
  // Atoms are numbered from 1, and n + 2 each way leaves room for that. An entry of 0 means no
  // bond, and the matrix is kept symmetric by writing both (a, b) and (b, a).
  g.code.assign(static_cast<std::size_t>(n + 2) * static_cast<std::size_t>(n + 2), 0);
  std::vector<PerceivedBond> kept;
  for (const PerceivedBond& b : perceived) {
    // The matrix also serves as the record of pairs already seen, so the first occurrence is kept,
    // and its place in the list with it. A pair left in twice would be counted twice in the
    // neighbour lists and lower the free valences.
    if (g.at(b.first, b.second) != 0) continue;
    g.at(b.first, b.second) = 1;
    g.at(b.second, b.first) = 1;
    kept.push_back(b);
  }
  // Decides only whether the text ends with a blank line after the end mark.
  const bool duplicates = kept.size() != perceived.size();

  g.neighbours.assign(static_cast<std::size_t>(n) + 2, {});
  for (const PerceivedBond& b : kept) {
    g.neighbours[static_cast<std::size_t>(b.first)].push_back(b.second);
    g.neighbours[static_cast<std::size_t>(b.second)].push_back(b.first);
  }
  // Ascending order matches what EnsureNeighbours would build, so ring search and valence steps
  // visit atoms in the same order for either origin of the lists.
  for (auto& list : g.neighbours) std::sort(list.begin(), list.end());

  // Free valences, never below zero.
  g.freeValence.assign(static_cast<std::size_t>(n) + 2, 0);
  for (int i = 1; i <= n; ++i) {
    const int bondsOf = static_cast<int>(g.neighbours[static_cast<std::size_t>(i)].size());
    // An atom with digit 4 and three neighbours gets 1; one with more bonds than its digit gets 0,
    // as the later steps treat a nonzero value as open.
    g.freeValence[static_cast<std::size_t>(i)] = std::max(0, digit[static_cast<std::size_t>(i)] - bondsOf);
  }
  // The order of the three calls matters. The first step settles atoms with exactly one open
  // neighbour; a benzene ring is untouched by it, as its atoms each have two. The ring step then
  // marks such rings and uses up their free valences, and the last step handles what has become
  // unambiguous since.
  FreeValenceStep(g);
  MarkAromaticRingBonds(g);
  FreeValenceStep(g);

  out[3] = CountsLine(n, static_cast<int>(kept.size()));
  // The code is read from the matrix, not from the perceived bond, because the steps above raised
  // it there.
  for (const PerceivedBond& b : kept)
    out.push_back(BondLine(b.first, b.second, g.at(b.first, b.second)));
  out.emplace_back("M  END");
  if (!duplicates) out.emplace_back();
  r.ok = true;
}

// ------------------------------------------------------------------ fixed-column XYZ

void XyzFixedBody(std::string_view fileText, const ElementTable& table, const ReadContext& c,
                  ReadResult& r) {
  const std::vector<std::string> lines = SplitLines(fileText);
  auto& out = r.text.lines();
  // The count is the first three characters of the line without blanks: at most 999 atoms.
  std::string countText;
  // The width of 3 means that a count line "1234" is read as 123, so the count cannot exceed 999
  // and needs no check of its own.
  const int n = XyzHeader(lines, c, r, 3, countText);
  out.push_back(CountsLine(n, 0));
  if (lines.size() < static_cast<std::size_t>(n) + 2)
    Fail(c, static_cast<int>(lines.size()),
         "the file holds " + std::to_string(lines.size() > 2 ? lines.size() - 2 : 0) +
             " atom lines, its count says " + std::to_string(n));

  std::vector<PerceptionAtom> atoms(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    const int fileLine = i + 2;
    const std::string_view l = lines[static_cast<std::size_t>(i) + 1];
    std::string xyz;
    double v[3];
    for (int k = 0; k < 3; ++k) {
      // Here the symbol fills columns 1-2 and the coordinates columns 3-10, 11-18 and 19-26,
      // whatever stands between them. Numbers that touch without a blank are thus still separated.
      const std::string_view t = Field(l, 3 + 8 * k, 10 + 8 * k);
      const std::string stripped = StripBlanks(t);
      if (stripped.empty())
        Fail(c, fileLine, "characters " + std::to_string(3 + 8 * k) + "-" +
                              std::to_string(10 + 8 * k) + " hold no coordinate");
      v[k] = ParseReal(c, fileLine, stripped);
      xyz += PadLeft10(t);
    }
    std::string sym(Field(l, 1, 2));
    sym.resize(2, ' ');
    out.push_back(xyz + " " + sym + kAtomTail);
    PerceptionAtom& a = atoms[static_cast<std::size_t>(i - 1)];
    a.x = v[0];
    a.y = v[1];
    a.z = v[2];
    a.atomicNumber = table.Index(sym);
  }
  MarkTerminalAtoms(c, table, atoms);

  PerceptionOptions o;
  o.rule = DistanceRule::Pdb;
  // The limit goes straight to PerceiveBonds, so unlike in PerceiveWithinLimit no surplus is
  // counted and no notice is set. Bond orders are not derived on this path; the bonds are written
  // as single.
  o.maxBonds = kMaxCount;
  o.stopInsideAtom = true;
  o.loneTerminalToAtom1 = true;
  const std::vector<PerceivedBond> bonds = PerceiveBonds(atoms, o);
  out[3] = CountsLine(n, static_cast<int>(bonds.size()));
  for (const PerceivedBond& b : bonds) out.push_back(BondLine(b.first, b.second, kSingle));
  out.emplace_back("M  END");
  out.emplace_back();
  r.ok = true;
}

// ------------------------------------------------------------------------------ Gaussian

void GaussianBody(std::string_view logText, const ElementTable& table, const ReadContext& c,
                  GaussianExtract& g) {
  const std::vector<std::string> lines = SplitLines(logText);
  const int count = static_cast<int>(lines.size());
  // nextScf[i]: the first line at or after i that contains "SCF Done:", -1 for none; only
  // lines up to the second-to-last count.
  std::vector<int> nextScf(static_cast<std::size_t>(count) + 1, -1);
  // Filling from the end lets an entry copy its successor, so one pass answers all later lookups.
  // The extra last entry of -1 makes nextScf[i + 1] valid for the last line too.
  for (int i = count - 1; i >= 0; --i) {
    const bool here = i <= count - 2 && Contains(lines[static_cast<std::size_t>(i)], "SCF Done:");
    nextScf[static_cast<std::size_t>(i)] = here ? i : nextScf[static_cast<std::size_t>(i) + 1];
  }
  int best = -1;
  for (int i = 0; i < count; ++i) {
    if (!Contains(lines[static_cast<std::size_t>(i)], "Coordinates (Angstroms)")) continue;
    // A geometry is paired with the first energy line after its heading. Two headings with no
    // energy between them share the same line, and one with none behind it is skipped.
    const int s = nextScf[static_cast<std::size_t>(i) + 1];
    if (s < 0) continue;
    const std::string& l = lines[static_cast<std::size_t>(s)];
    const std::size_t end = l.find("A.U.");
    if (end == std::string::npos) continue;
    // The energy runs from its '-' to "A.U.". The '-' is looked for after the '=' when there
    // is one, so that a method name such as "E(RB-P86)" is not taken for the number; a
    // positive energy (no '-') is the text after the '='.
    const std::size_t eq = l.rfind('=', end);
    // In "E(RB-P86) = -40.5 A.U." the search starts at the '=' and finds the sign of -40.5. A '-'
    // behind "A.U." does not belong to the energy, so it is treated like none at all.
    std::size_t start = l.find('-', eq == std::string::npos ? 0 : eq);
    if (start == std::string::npos || start > end) {
      if (eq == std::string::npos) continue;
      start = eq + 1;
    }
    const std::string text = RemoveBlanks(std::string_view(l).substr(start, end - start));
    if (text.empty()) continue;
    const double e = ParseReal(c, s + 1, text);
    // The comparison is strict, so of equal energies the earlier geometry stays. The start value
    // of g.energy is the bar for the first one; if nothing falls below it, best remains -1 and the
    // log is refused.
    if (e < g.energy) {
      g.energy = e;
      best = i;
    }
  }
  if (best < 0) throw ReadFailure("No coordinates data");
  std::vector<std::string> atomLines;
  // The rows start three lines below the heading and run to the first line with "----", or to the
  // end of the log if that is missing.
  for (int i = best + 3; i < count; ++i) {
    const std::string& l = lines[static_cast<std::size_t>(i)];
    if (Contains(l, "----")) break;
    const int z = ParseInt(c, i + 1, StripBlanks(Field(l, 12, 29)));
    // The number is used as an index into the element table, so it is checked first; 0 is
    // accepted.
    if (z < 0 || z > ElementTable::kLastElement)
      Fail(c, i + 1, "atomic number " + std::to_string(z) + " is not in the element table");
    atomLines.push_back(table.Symbol(z) + "  " + (l.size() > 34 ? l.substr(34) : std::string()));
  }
  g.atomCount = static_cast<int>(atomLines.size());
  // A count line and an empty comment line come first, so that atom i stands on line i + 2 as
  // XyzBody expects.
  std::string xyz = std::to_string(g.atomCount) + "\n\n";
  for (const auto& a : atomLines) xyz += a + "\n";
  g.xyzText = std::move(xyz);
  g.found = true;
}

}  // namespace

// ------------------------------------------------------------------------------- entries

namespace {
// Runs a body on a fresh result and maps its known exceptions to ok = false with a message; other
// exception types pass through to the caller. The save name is set beforehand, so a failed result
// has it as well. After a failure r.text may hold the lines written so far, so ok has to be
// checked before the text is used.
template <typename F>
ReadResult Guarded(const ReadContext& c, F&& body) {
  ReadResult r;
  r.saveName = ReplaceExtension(c.fileName, ".mol");
  try {
    body(r);
  } catch (const ReadFailure& e) {
    r.ok = false;
    r.message = e.what();
  } catch (const MoleculeTextError& e) {
    r.ok = false;
    r.message = "File " + FileLabel(c) + ": " + e.what();
  } catch (const ConversionError& e) {
    r.ok = false;
    r.message = "File " + FileLabel(c) + ": " + e.what();
  }
  return Finish(std::move(r), c);
}

ReadContext FileContext(const std::string& path, const std::string& stamp) {
  ReadContext c;
  c.fileName = path;
  c.stamp = stamp;
  return c;
}
}  // namespace

ReadResult ReadMol2Text(std::string_view fileText, const ReadContext& c) {
  return Guarded(c, [&](ReadResult& r) { Mol2Body(fileText, c, r); });
}

ReadResult ReadMol2File(const std::string& path, const std::string& stamp) {
  BusyCursor busy;
  // The file is loaded before Guarded is entered, so an exception from ReadWholeFile goes to the
  // caller instead of becoming a result message. The same holds for the other file entries.
  return ReadMol2Text(ReadWholeFile(path), FileContext(path, stamp));
}

ReadResult ReadPdbText(std::string_view fileText, const ElementTable& table, const ReadContext& c) {
  return Guarded(c, [&](ReadResult& r) { PdbBody(fileText, table, c, r); });
}

ReadResult ReadPdbFile(const std::string& path, const ElementTable& table, const std::string& stamp) {
  BusyCursor busy;
  return ReadPdbText(ReadWholeFile(path), table, FileContext(path, stamp));
}

ReadResult ReadXyzText(std::string_view fileText, const ElementTable& table, const ReadContext& c) {
  return Guarded(c, [&](ReadResult& r) { XyzBody(fileText, table, c, r); });
}

ReadResult ReadXyzFile(const std::string& path, const ElementTable& table, const std::string& stamp) {
  BusyCursor busy;
  return ReadXyzText(ReadWholeFile(path), table, FileContext(path, stamp));
}

ReadResult ReadXyzFixedText(std::string_view fileText, const ElementTable& table,
                            const ReadContext& c) {
  return Guarded(c, [&](ReadResult& r) { XyzFixedBody(fileText, table, c, r); });
}

ReadResult ReadXyzFixedColumns(const std::string& path, const ElementTable& table,
                               const std::string& stamp) {
  BusyCursor busy;
  return ReadXyzFixedText(ReadWholeFile(path), table, FileContext(path, stamp));
}

// Does for the log what Guarded does for the readers, but catches any runtime_error. On failure
// the text and the atom count are cleared, while energy keeps the value that the scan had reached.
GaussianExtract ExtractGaussianText(std::string_view logText, const ElementTable& table,
                                    const ReadContext& c) {
  GaussianExtract g;
  try {
    GaussianBody(logText, table, c, g);
  } catch (const std::runtime_error& e) {
    g.found = false;
    g.xyzText.clear();
    g.atomCount = 0;
    g.message = e.what();
  }
  if (!g.found && c.showMessages && !g.message.empty()) ShowError(g.message);
  return g;
}

std::string GaussianEnergyText(double energy) {
  char buf[64];
  // At most 15 significant digits are written and trailing zeros are dropped, so -40.50 gives
  // "-40.5".
  std::snprintf(buf, sizeof buf, "%.15G", energy);
  std::string s(buf);
  // "1E+30" -> "1E30", "1.5E-07" -> "1.5E-7" (the platform's general form).
  const auto e = s.find('E');
  if (e != std::string::npos) {
    std::string mant = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    bool neg = !exp.empty() && exp[0] == '-';
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.erase(0, 1);
    while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
    s = mant + "E" + (neg ? "-" : "") + exp;
  }
  return s;
}

GaussianResult ExtractGaussianLog(const std::string& logPath, const ElementTable& table) {
  BusyCursor busy;
  GaussianResult r;
  const std::string base = CutExtension(logPath);
  r.xyzPath = base + " log input.xyz";
  r.energyPath = base + " log input_Emin.txt";
  ReadContext c;
  c.fileName = logPath;
  const GaussianExtract g = ExtractGaussianText(ReadWholeFile(logPath), table, c);
  r.found = g.found;
  r.energy = g.energy;
  r.message = g.message;
  if (g.found) WriteWholeFile(r.xyzPath, g.xyzText);
  // The energy file is written whether or not a geometry was found, whereas the .xyz file needs
  // one. Its single line holds the energy, three blanks and the file's own path.
  WriteWholeFile(r.energyPath, GaussianEnergyText(g.energy) + "   " + r.energyPath + "\n");
  return r;
}

// ------------------------------------------------------------------- bond orders, rings

namespace {
// A list size of n + 2 is taken as the sign that the lists are already built, so whoever adds or
// removes a bond in the matrix afterwards must rebuild them. The steps below only change one
// nonzero code into another, which leaves the lists valid.
void EnsureNeighbours(BondGraph& g) {
  if (g.neighbours.size() == static_cast<std::size_t>(g.n) + 2) return;
  g.neighbours.assign(static_cast<std::size_t>(g.n) + 2, {});
  for (int i = 1; i <= g.n; ++i)
    for (int j = 1; j <= g.n; ++j)
      if (g.at(i, j) != 0) g.neighbours[static_cast<std::size_t>(i)].push_back(j);
}
}  // namespace

// Raises the bond between an open atom and its only open neighbour by the smaller of their free
// valences. Changes act at once on later atoms: in a chain of four atoms with 1 each, atom 1 pairs
// with 2, after which atom 3 sees just atom 4 and pairs with it, giving double, single, double.
void FreeValenceStep(BondGraph& g) {
  EnsureNeighbours(g);
  for (int a = 1; a <= g.n; ++a) {
    int& fa = g.freeValence[static_cast<std::size_t>(a)];
    if (fa == 0) continue;
    int count = 0, c = 0;
    for (int j : g.neighbours[static_cast<std::size_t>(a)])
      if (j != a && g.freeValence[static_cast<std::size_t>(j)] != 0) {
        ++count;
        c = j;
      }
    if (count != 1) continue;
    int& fc = g.freeValence[static_cast<std::size_t>(c)];
    const int o = std::min(fa, fc);
    // The code stays a molfile bond code: single, double or triple at most.
    const int code = g.at(a, c);
    // Two atoms with 2 each turn a single bond into a triple one, 1 + 2 = 3. A resonance bond set
    // by the ring step is outside this range and keeps its code.
    if (code >= 1 && code <= 3) {
      const int next = std::min(code + o, 3);
      g.at(a, c) = static_cast<unsigned char>(next);
      g.at(c, a) = static_cast<unsigned char>(next);
    }
    fa = std::max(0, fa - o);
    fc = std::max(0, fc - o);
  }
}

namespace {
// Extends the path (path[0] the start atom) by each neighbour of its last atom. The path closes
// into a ring of 3 to 8 atoms at a neighbour bonded to the start atom; it goes on only through
// atoms bonded to no member but the last, and from its sixth atom on only through atoms with a
// free valence. At most 500 rings are kept.
void ExtendRingPath(const BondGraph& g, std::vector<int>& path, std::vector<std::vector<int>>& rings) {
  const std::size_t size = path.size();
  for (int x : g.neighbours[static_cast<std::size_t>(path.back())]) {
    // With five atoms on the path x would be the sixth. Demanding a free valence from here on cuts
    // the search, and it costs nothing for rings of 6 and 7, which are marked only if their atoms
    // all have one.
    if (size >= 5 && g.freeValence[static_cast<std::size_t>(x)] == 0) continue;
    if (std::find(path.begin(), path.end(), x) != path.end()) continue;
    bool chord = false;
    // Index 0 is left out because a bond to the start atom closes the ring, and the last index
    // because x is its neighbour by construction. Any other bond would mean a shorter ring inside
    // this one.
    for (std::size_t t = 1; t + 1 < size && !chord; ++t) chord = g.at(x, path[t]) != 0;
    if (chord) continue;
    if (size >= 2 && g.at(x, path[0]) != 0) {
      // The same ring is found from each of its atoms and in both directions, so a lone benzene
      // ring takes 12 of the 500 places.
      if (rings.size() < 500) {
        rings.push_back(path);
        rings.back().push_back(x);
      }
      continue;
    }
    if (size < 7) {
      path.push_back(x);
      ExtendRingPath(g, path, rings);
      path.pop_back();
    }
  }
}
}  // namespace

void MarkAromaticRingBonds(BondGraph& g) {
  const int n = g.n;
  EnsureNeighbours(g);
  auto freeOf = [&](int a) { return g.freeValence[static_cast<std::size_t>(a)]; };
  std::vector<std::vector<int>> rings;
  std::vector<int> path;
  for (int i = 1; i <= n && rings.size() < 500; ++i) {
    path.assign(1, i);
    ExtendRingPath(g, path, rings);
  }
  std::vector<bool> marked(static_cast<std::size_t>(n) + 2, false);
  auto setRing = [&](const std::vector<int>& ring) {
    for (std::size_t t = 0; t < ring.size(); ++t) {
      // The modulo joins the last atom back to the first, so the closing bond is marked too.
      const int a = ring[t], b = ring[(t + 1) % ring.size()];
      g.at(a, b) = 4;
      g.at(b, a) = 4;
      marked[static_cast<std::size_t>(a)] = true;
    }
  };
  for (const auto& ring : rings) {
    // Rings of 6 or 7 need a free valence of exactly 1 on each atom. Rings of 3, 4 and 8 atoms are
    // collected but match neither branch and stay as they are.
    if (ring.size() == 6 || ring.size() == 7) {
      if (std::all_of(ring.begin(), ring.end(), [&](int a) { return freeOf(a) == 1; })) setRing(ring);
    } else if (ring.size() == 5) {
      // The first valence step may already have made double bonds in a five-membered ring. In a
      // pyrrole ring the four carbons have been paired and stand at 0, so an atom with a double
      // bond inside the ring gets its 1 back before the count.
      for (int a : ring)
        for (int b : ring)
          if (a != b && g.at(a, b) == 2) g.freeValence[static_cast<std::size_t>(a)] = 1;
      const auto ones = std::count_if(ring.begin(), ring.end(), [&](int a) { return freeOf(a) == 1; });
      // Four fits a ring where one atom, such as the nitrogen of pyrrole, has no free valence;
      // five fits a ring where each atom has one.
      if (ones == 4 || ones == 5) setRing(ring);
    }
  }
  // The free valences are cleared after all rings have been tested. Fused rings share atoms, and
  // clearing them with the first ring would make the second fail its test.
  for (int a = 1; a <= n; ++a)
    if (marked[static_cast<std::size_t>(a)]) g.freeValence[static_cast<std::size_t>(a)] = 0;
}

}  // namespace zx::kit
