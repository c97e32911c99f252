#pragma once
// MoleculeText: a molecule held as MDL V2000 molfile text in fixed columns, with
// the program's header word, flag columns, extra bond codes and the optional ExtrasBlock.
// Lines count from 0: 0 name, 1 header, 2 comment, 3 counts, atom i on line i + 3, bond k on
// line n + k + 3, then "M  END" or the line that opens an ExtrasBlock.
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zx::kit {

// A molecule text that lacks a line its counts promise, or a count out of range.
class MoleculeTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The product word of the header line.
inline constexpr const char* kProductWord = "Zelvix";
// What the readers write after the two counts of the counts line.
inline constexpr const char* kCountsTail = "  0  0  0  0  0  0  0  0  1 V2000";
// What the readers write after the symbol of an atom line (columns 34-69).
inline constexpr const char* kAtomTail = "  0  0  0  0  0  0  0  0  0  0  0  0";
// What the readers write after the bond code (columns 10-21).
inline constexpr const char* kBondTail = "  0  0  0  0";
// The largest atom or bond count that the three-character count fields hold.
inline constexpr int kMaxCount = 999;

// Bond codes.
enum BondCode : int {
  kSingle = 1, kDouble = 2, kTriple = 3, kResonance = 4,
  kSphere = 7, kRings = 8, kHidden = 9,
  kSingleBlend = 11, kDoubleBlend = 12, kTripleBlend = 13, kResonanceBlend = 14,
  kCrystalEdge = 99,
};
// The editor's name of a code ("Single", ..., "Resonance hybrid blending"); "" for 99 and
// unknown codes.
std::string_view BondCodeName(int code);
// Codes 7, 8 and 9 (and 0) count as no bond for neighbours, valences, rings and duplicates.
bool IsChemicalBond(int code);
// The code as the model stores it: 7, 8 and 9 become 0.
int ModelBondCode(int code);
// Codes 11 to 14 are drawn translucent with the opacity of columns 13-15.
bool IsBlendedBond(int code);

// "date time" in the platform's short date and long time form, now.
std::string CurrentDateTimeStamp();
// "  Zelvix " + stamp, and " " + tail when a tail is given. An empty stamp means now.
std::string HeaderLine(std::string_view stamp = {}, std::optional<std::string_view> tail = {});
// Atom count and bond count right-aligned in 3 characters, then kCountsTail. Throws
// MoleculeTextError for a count outside 0..999.
std::string CountsLine(int atoms, int bonds);
// Three coordinates in FormatCoord, " ", the two-character symbol, kAtomTail.
std::string AtomLine(double x, double y, double z, std::string_view symbol);
// Two atom numbers and the code right-aligned in 3 characters, then kBondTail.
std::string BondLine(int first, int second, int code);
// A number right-aligned in 3 characters.
std::string Right3(int value);

struct AtomXyz {
  double x = 0, y = 0, z = 0;
};

struct BondRecord {
  int first = 0, second = 0, code = 0;
};

// The two leading numbers of a counts or bond line, and by how many columns the fields after
// them are moved (0 for the standard 3 + 3 columns).
struct NumberPair {
  int first = 0, second = 0, shift = 0;
};
// The readings of the two leading fields: the standard columns 1-3 and 4-6 alone when they hold
// right-aligned numbers followed by a blank; otherwise each reading with either field widened
// to 4 digits (as the set merge writes numbers of 1000 or more); none when nothing fits.
std::vector<NumberPair> WidenedPairs(std::string_view line);

// One atom of an ExtrasBlock; groups 2 and 3 give only surface colour and weight.
struct ExtrasGroupEntry {
  std::array<int, 3> surfaceColour{};
  double weight = 0;
};
struct ExtrasAtom {
  std::array<int, 3> displayColour{};
  double radiusFactor = 0;
  std::array<ExtrasGroupEntry, 3> groups{};  // [0] from group 1, [1], [2] when present
};
struct ExtrasBlock {
  int groupCount = 0;             // 1, 2 or 3
  std::vector<ExtrasAtom> atoms;  // atom i at index i - 1
};

class MoleculeText {
 public:
  MoleculeText() = default;
  explicit MoleculeText(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  static MoleculeText FromText(std::string_view text);
  // Every line followed by "\n"; FromText(ToText()) gives the same lines.
  std::string ToText() const;

  std::vector<std::string>& lines() { return lines_; }
  const std::vector<std::string>& lines() const { return lines_; }
  // Line `index`, or "" when the text is shorter.
  std::string_view Line(std::size_t index) const;
  // Sets line `index`, adding empty lines in front when the text is shorter.
  void SetLine(std::size_t index, std::string text);

  // Counts line (line 3): columns 1-3 and 4-6, or a field widened to 4 digits (a merged set of
  // 1000 atoms or more). Throw zx::ConversionError.
  int AtomCount() const;
  int BondCount() const;
  NumberPair Counts() const;
  // Columns 21 and 24 of the counts line are '1'.
  bool POrbitalDisplay() const;
  bool SpxOrbitalDisplay() const;
  // Writes '1' or '0' into column 21 (24), padding the line with blanks if needed.
  void SetPOrbitalDisplay(bool on);
  void SetSpxOrbitalDisplay(bool on);

  // Atom i (1-based) on line i + 3. Coordinates of columns 1-10, 11-20, 21-30.
  std::string_view AtomLineOf(int i) const { return Line(static_cast<std::size_t>(i) + 3); }
  AtomXyz AtomCoords(int i) const;
  // Columns 32-33, as they stand (may be shorter for a short line).
  std::string AtomSymbol(int i) const;
  // Column 39: '0' none, '3' +1, '5' -1 (blank for a short line).
  char ChargeDigit(int i) const;
  // Columns 55-57 and 58-60; blank or missing gives 0.
  int POrbitalParameter(int i) const;
  int SpxOrbitalParameter(int i) const;
  // Rewrites columns 1-30 with FormatCoord of x, y, z. keepToEnd: the line from column 31 to
  // its end (the rewriters of the Z-matrix, geometry and editing code); otherwise columns 31-70
  // (the model build).
  void SetAtomCoords(int i, double x, double y, double z, bool keepToEnd = true);

  // Bond k (1-based) on line n + k + 3, n = AtomCount().
  std::string_view BondLineOf(int k) const;
  // The bond's atoms: columns 1-3 and 4-6, or widened fields (atom numbers of 4 digits), the
  // columns after them shifted by the widening.
  NumberPair BondAtoms(int k) const;
  BondRecord Bond(int k) const;
  // Columns 13-15 (shifted as the atom fields are); blank or missing gives 0.
  int BondOpacity(int k) const;

  // Line n + b + 4: "M  END", or the line that opens an ExtrasBlock.
  std::size_t EndLineIndex() const;
  bool HasExtrasBlock() const;
  // The ExtrasBlock, or nullopt without one. Throws MoleculeTextError for missing lines and
  // zx::ConversionError for fields that are no numbers.
  std::optional<ExtrasBlock> Extras() const;

 private:
  std::vector<std::string> lines_;
};

// The bond lines among bonds 1..b of a text with n atoms whose code (columns 7-9) is `code`.
// Throws zx::ConversionError for a code that is no number.
int CountBondLinesWithCode(const MoleculeText& text, int n, int b, int code);

// Reads every field that the viewer reads of a molecule text (counts, coordinates, symbols,
// bond atoms and codes, the ExtrasBlock) and checks that bonds name atoms that exist. Returns
// an empty string when all is well, else a message naming the line (counted from 1).
std::string CheckMoleculeText(const MoleculeText& text);
// A problem of a text read from a file, with the file named: "Line N: ..." becomes
// "File <source>, line N: ...", any other "File <source>: ..."; unchanged without a source.
std::string InSourceFile(std::string_view source, const std::string& problem);

}  // namespace zx::kit
