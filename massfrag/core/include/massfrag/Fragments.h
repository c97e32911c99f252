#pragma once
// The fragment generator: every piece that at most spinEdit1 - 1 cut bonds separate from a
// molecule, with monoisotopic masses, doubled rows and one row per adduct, sorted by mass.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "massfrag/Tables.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeText.h"

namespace zx::massfrag {

// Bond types of the mass checker's bond lines (columns 7-9).
inline constexpr int kNoSplitBond = 5;
// At most this many bonds are cut at all, and this many rings are recorded.
inline constexpr int kMaxCutBonds = 30;
inline constexpr int kMaxRings = 5000;
// At most this many combinations are used.
inline constexpr int kMaxCombinations = 212000;

inline constexpr const char* kSpliterOverflow = "Overflow of maximal value of Spliter";
inline constexpr const char* kNoBondForSpliter = "No bond for Spliter";
inline constexpr const char* kCombinationOverflow = "Overflow of maximal value of combinations";

// The cleavage buttons: true = the button is down, so such bonds may be cut (a ring switch
// that is down lets its rings be opened; one that is up protects their atoms).
struct CleavageSwitches {
  bool aromatic = false;
  bool doubleBonds = false;
  bool hydrogen = false;
  bool ring3 = false, ring4 = false, ring5 = false, ring6 = false;
};

// One row of the fragment table. members: one '0'/'1' per atom (the parent's for doubled and
// adduct rows); mass: the value of its 15-digit text.
struct FragmentRow {
  double mass = 0;
  std::string members;
  std::string label;
};

struct FragmentTable {
  std::vector<FragmentRow> rows;  // table rows 1.. (index 0 is row 1), ascending mass
  double molecularWeight = 0;     // the header row's mass (row 0)
  int spinEdit1 = 2;              // lowered when fewer bonds can be cut
  int uniqueRows = 0;             // the rows left after removing repeated fragments
  std::vector<std::uint8_t> cleavableBond;  // bond k (1-based) at index k
  std::vector<std::string> messages;        // error boxes, in order
  // False after "Overflow of maximal value of Spliter" (or a text that cannot be read): the
  // window keeps its earlier table then.
  bool completed = false;
};

enum class FragmentStage { Enumerate, Combine, Deduplicate };
// Progress: stage, position and total of the stage.
using FragmentProgress = std::function<void(FragmentStage, long long, long long)>;

FragmentTable GenerateFragments(const kit::MoleculeText& text, const kit::ElementTable& isotopes,
                                const CleavageSwitches& switches, int spinEdit1,
                                const std::vector<Adduct>& adducts,
                                const FragmentProgress& progress = {});

// ---- the steps, for tests

// The molecule as the generator sees it: atoms 1..n, bonds 1..b (index 0 unused).
struct FragmentMolecule {
  int n = 0, b = 0;
  std::vector<int> element;                 // atomic number per atom
  std::vector<kit::AtomXyz> xyz;            // coordinates per atom
  std::vector<kit::BondRecord> bonds;       // bond lines as read
  std::vector<std::uint8_t> bondMatrix;     // (n + 1) x (n + 1): type, 0 none, diagonal Z
  std::vector<std::vector<int>> neighbours;  // bonded atoms, ascending
  std::uint8_t Bond(int a, int c) const {
    return bondMatrix[static_cast<std::size_t>(a) * static_cast<std::size_t>(n + 1) +
                      static_cast<std::size_t>(c)];
  }
  bool Bonded(int a, int c) const { return a != c && Bond(a, c) != 0; }
};
// Throws MoleculeTextError with the kit's message when the text cannot be read.
FragmentMolecule ReadFragmentMolecule(const kit::MoleculeText& text,
                                      const kit::ElementTable& isotopes);

struct RingMarks {
  std::vector<std::uint8_t> ringBond;           // per bond
  std::vector<std::uint8_t> protectedRingAtom;  // per atom
  std::vector<std::vector<int>> rings;          // the ring store, atoms in chain order
};
RingMarks FindRings(const FragmentMolecule& m, const CleavageSwitches& switches);

// Clears the cleavable mark of C-C single bonds whose ends both carry exactly two hydrogens
// by single bonds. Returns the number of cleavable bonds left.
int ReduceMethyleneBonds(const FragmentMolecule& m, std::vector<std::uint8_t>& cleavable);

// The combinations of at most maxCuts of k bonds, in increasing counter value (bit j - 1 =
// cut-list bond j). Stops at kMaxCombinations rows (overflow set).
struct CutCombinations {
  std::vector<std::uint32_t> rows;
  bool overflow = false;
};
CutCombinations EnumerateCuts(int k, int maxCuts, const FragmentProgress& progress = {});

// Marks in `marked` (sized n + 1 by the caller) the atoms reachable from s over the bonds of
// the molecule less the cut atom pairs, and returns how many it marked now.
struct AtomPair {
  int a = 0, b = 0;
};
int MarkComponent(const FragmentMolecule& m, int s, const std::vector<AtomPair>& cut,
                  std::vector<std::uint8_t>& marked);

// Ascending by mass with the kit's SortKeysWithIndex; rows of equal mass stay as it leaves them.
void SortFragmentsByMass(std::vector<FragmentRow>& rows);

}  // namespace zx::massfrag
