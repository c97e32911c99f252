#pragma once
// The structure search engine: whether a molecule contains a pattern. Screening counts
// (elements, characteristic bonds and bond pairs, rings by class and size, atoms shared by
// rings) reject a molecule early; the path keys then decide. One engine holds one pattern (its
// screening record and path texts) and the scratch of the molecule under analysis.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "viewerkit/MoleculeText.h"

namespace zx::search {

// Element codes: 1..103 the atomic number, kGenericAtom the atom "X", 0 no atom.
inline constexpr int kGenericAtom = 111;
inline constexpr int kLastElement = 103;
// The largest molecule the engine takes (the count fields' limit).
inline constexpr int kMaxAtoms = 999;

inline constexpr const char* kIncorrectSymbol = "Incorrect symbol";
inline constexpr const char* kBasicCycleOverflow = "Basic cycle overflow";
inline constexpr const char* kReducCycleOverflow = "Reduc cycle overflow";
inline constexpr const char* kMoleculeTooLarge = "Molecule has more than 999 atoms";

// The code of a symbol (its first two characters, case ignored) against the lines of the
// element table text "PeriodicTable.txt" as the file holds them: the 1-based number of the
// first of lines 1..104 whose first two characters equal it, at most 103; "X" (blanks removed)
// gives kGenericAtom, "Xx" gives 0. Anything else gives 0 and sets *unknown.
int ElementCodeOfSymbol(const std::vector<std::string>& tableLines, std::string_view symbol,
                        bool* unknown = nullptr);

// Square table of atoms 1..n: [i][i] the element code, [i][j] the bond code (0 = none).
class ConnectionMatrix {
 public:
  // n x n cells, all zero.
  void Resize(int n);
  int Size() const { return n_; }
  int& operator()(int i, int j) { return cells_[Index(i, j)]; }
  int operator()(int i, int j) const { return cells_[Index(i, j)]; }

 private:
  std::size_t Index(int i, int j) const {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(n_ + 1) +
           static_cast<std::size_t>(j);
  }
  int n_ = 0;
  std::vector<int> cells_;
};

enum RingClass : int { kAromaticHetero = 0, kAromaticCarbo = 1, kHeteroRing = 2, kCarboRing = 3 };

// The screening record of one analysis.
struct StructureFeatures {
  std::array<std::uint8_t, 18> flags{};  // F1..F18 at 0..17
  std::array<int, 15> pairs{};           // P1..P15 at 0..14
  std::array<int, 3> multiRing{};        // atoms in exactly 2, 3, 4 reduced rings
  int reducedRings = 0;                  // recorded, never compared
  std::array<int, 4> ringClasses{};      // by RingClass
  std::array<std::array<int, 6>, 4> ringSizes{};  // [RingClass][size - 3], sizes 3..8
};

using ElementCounts = std::array<int, kLastElement + 1>;  // by code 1..103; [0] unused

struct Ring {
  std::array<int, 8> atoms{};  // in ring order, empty slots 0
  int size = 0;
  bool aromatic = false;
  bool hetero = false;
};

enum class MatchMode : std::uint8_t { Pattern = 0, Test = 1 };

// Bond-type counts of codes 1..4 at 0..3.
using BondTypeCounts = std::array<int, 4>;

class StructureEngine {
 public:
  // The element table text's lines, as the file holds them.
  explicit StructureEngine(std::vector<std::string> elementTableLines);

  // An error message (kIncorrectSymbol, kBasicCycleOverflow, ...); the analysis goes on.
  void SetMessageHandler(std::function<void(std::string_view)> handler) {
    message_ = std::move(handler);
  }
  // Called at every step of a walk: the caller's event loop gets its turn there.
  void SetTurnHandler(std::function<void()> handler) { turn_ = std::move(handler); }
  // The walk's event limit: 250, 500 or 1000.
  void SetStepLimit(int limit) { stepLimit_ = limit; }
  int StepLimit() const { return stepLimit_; }
  // StepLimit of a search level 0, 1, 2.
  static int StepLimitOfLevel(int level);

  int ElementCodeOfSymbol(std::string_view symbol, bool* unknown = nullptr) const;

  // Loads columns 32-33 of atoms 1..n into the matrix (resized to n) with their start marks
  // (code 2 or more), then the bond lines 1..b (pattern: the first line of a pair wins; test:
  // a later line overwrites; a bond of an atom to itself is left out). Reports
  // kIncorrectSymbol once when a symbol is unknown. Returns the bond-type counts.
  // Throws zx::ConversionError for a field that is no number and kit::MoleculeTextError for
  // a bond to an atom that does not exist or n above kMaxAtoms.
  BondTypeCounts LoadMolecule(const kit::MoleculeText& text, int n, int b, MatchMode mode);
  // Zeroes the pattern's record and counts, then counts the elements of atoms 1..n.
  void ResetPattern(int n);

  ConnectionMatrix& Matrix() { return matrix_; }
  const ConnectionMatrix& Matrix() const { return matrix_; }
  std::vector<std::uint8_t>& StartMarks() { return startMarks_; }  // index 1..n
  ElementCounts& PatternElementCounts() { return patternCounts_; }
  StructureFeatures& PatternFeatures() { return patternFeatures_; }
  const ElementCounts& PatternElementCounts() const { return patternCounts_; }
  const StructureFeatures& PatternFeatures() const { return patternFeatures_; }
  const StructureFeatures& Features() const { return features_; }
  const ElementCounts& MoleculeElementCounts() const { return moleculeCounts_; }

  // Pattern mode: analyses the pattern in the matrix and keeps its record and path texts;
  // returns false. Test mode: true when the molecule in the matrix contains the pattern.
  // The bond block is read again from the text. A molecule above kMaxAtoms is refused with
  // kMoleculeTooLarge.
  bool MatchStructure(const kit::MoleculeText& text, int n, int b, MatchMode mode);

  // Chordless rings of up to 8 atoms among atoms 1..n (hydrogen and code 0 left out).
  bool PerceiveRings(int n);
  const std::vector<Ring>& BasicCycles() const { return basic_; }
  const std::vector<Ring>& ReducedRings() const { return reduced_; }
  bool IsRingAtom(int a) const { return ringAtom_[static_cast<std::size_t>(a)] != 0; }

  // Path keys of the molecule in the matrix, after the screening stages of an analysis.
  // PrepareWalks builds the neighbour lists and atom keys that the rest use.
  void PrepareWalks(int n);
  void WalkFromAtom(int a);  // appends to StepLog(); fresh walk: ClearWalk() first
  void ClearWalk();
  const std::vector<int>& StepLog() const { return stepLog_; }
  // The walk's root-to-leaf paths, in depth-first order (a lone start atom gives none).
  std::vector<std::vector<int>> ExtractPaths() const;
  // Keeps a path only when its number text ("1_2_3_") is not part of those kept before.
  static void DropRepeatedPaths(std::vector<std::vector<int>>& paths);
  // Keeps a text only when it does not occur in the "#"-joined texts kept before it.
  static void DropRepeatedPatternPaths(std::vector<std::string>& texts);
  // Appends the key of atom a: its element letters and the field of bond-order digits.
  void AppendAtomKey(int a, std::string& keyText) const;
  std::string PathKeyText(const std::vector<int>& path) const;
  const std::vector<std::string>& PatternPaths() const { return patternPaths_; }

 private:
  void Report(std::string_view text) const {
    if (message_) message_(text);
  }
  bool BondPass(const kit::MoleculeText& text, int n, int b, MatchMode mode);
  bool PairCounts(MatchMode mode);
  bool RingStage(int n, MatchMode mode);
  bool PathStage(int n, MatchMode mode);
  void FindCycles(int level, std::array<int, 9>& path);
  void Reduce();
  void Walk(int a);
  void WalkKeyText(std::string& out);

  std::vector<std::string> table_;
  std::function<void(std::string_view)> message_;
  std::function<void()> turn_;
  int stepLimit_ = 1000;

  ConnectionMatrix matrix_;
  std::vector<std::uint8_t> startMarks_;
  ElementCounts patternCounts_{};
  ElementCounts moleculeCounts_{};
  StructureFeatures patternFeatures_;
  StructureFeatures features_;

  // Work lists of the bond pass.
  std::vector<int> coCarbons_, coOxygens_, ohOxygens_, carbonyls_, ccAtoms_, xhRecords_;
  std::vector<int> esterCarbons_, esterOxygens_, anhydrides_, hydroxylCarbons_;

  std::vector<Ring> basic_;
  std::vector<Ring> reduced_;
  std::vector<std::uint8_t> ringAtom_;
  std::vector<std::vector<int>> ringNeighbours_;  // positive cells, ring atoms only

  std::vector<std::vector<int>> neighbours_;  // non-zero cells
  std::vector<std::string> keys_;
  std::vector<std::uint8_t> available_;
  std::vector<int> stepLog_;
  std::string pathText_;
  std::vector<std::size_t> pathLengths_;
  std::vector<std::string> patternPaths_;
  // KeyTextOccurs with a searcher prepared for one pattern text, which it points into (the key
  // texts repeat a few letters and digits, where skipping by the pattern's last characters pays).
  class PatternSearcher {
   public:
    explicit PatternSearcher(std::string_view pattern)
        : pattern_(pattern), searcher_(pattern_.begin(), pattern_.end()) {}
    bool OccursIn(std::string_view keyText) const;

   private:
    std::string_view pattern_;
    std::boyer_moore_horspool_searcher<std::string_view::const_iterator> searcher_;
  };
  std::vector<PatternSearcher> searchers_;
  const std::string* searchersFor_ = nullptr;
};

// A pattern text occurs in a key text where it is not followed by a digit of the same key.
bool KeyTextOccurs(std::string_view keyText, std::string_view pattern);

}  // namespace zx::search
