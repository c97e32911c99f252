/*
 * Compares a molecule with a pattern by increasingly costly features: element counts, bond kinds,
 * neighbouring groups, rings, and finally PathStage. For a pattern, call LoadMolecule,
 * ResetPattern and MatchStructure in Pattern mode, which stores its features; then LoadMolecule
 * and MatchStructure in Test mode for a candidate. The stages share one matrix with element codes
 * on the diagonal and bond codes elsewhere, and the atom lists that BondPass fills for PairCounts.
 * In Test mode a stage that falls short of the pattern ends the comparison.
 */
#include "viewersearch/StructureEngine.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <unordered_set>

#include "datafiles/TextHelpers.h"
#include "viewerkit/TextFields.h"

namespace zx::search {

namespace {

// Element codes as ElementCodeOfSymbol returns them, that is, table lines counted from 1.
constexpr int kH = 1, kC = 6, kN = 7, kO = 8, kP = 15;
// Basic cycles: start atoms are skipped from this count on, enumeration stops above the
// overflow count; at most this many reduced rings are kept.
constexpr std::size_t kSkipStartsAt = 500;
constexpr std::size_t kBasicOverflow = 9000;
constexpr std::size_t kMaxReduced = 900;

std::string UpperTwo(std::string_view s) {
  std::string out(s.substr(0, 2));
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The order of the two atoms in a bond record carries no meaning, so both orders match.
bool IsPair(int e1, int e2, int a, int b) { return (e1 == a && e2 == b) || (e1 == b && e2 == a); }

// Pattern values above zero that the molecule does not reach reject it.
template <std::size_t N>
bool Reaches(const std::array<int, N>& molecule, const std::array<int, N>& pattern,
             std::size_t from = 0, std::size_t to = N) {
  for (std::size_t i = from; i < to; ++i)
    if (pattern[i] > 0 && molecule[i] < pattern[i]) return false;
  return true;
}

}  // namespace

// Compares the first two characters without regard to case, so "CL" finds Cl. One-letter symbols
// need the same trailing blank as the table line. "Xx" gives 0 without setting the unknown flag,
// unlike other symbols that are not found.
int ElementCodeOfSymbol(const std::vector<std::string>& tableLines, std::string_view symbol,
                        bool* unknown) {
  if (unknown) *unknown = false;
  const std::string key = UpperTwo(symbol);
  const std::size_t lines = std::min<std::size_t>(tableLines.size(), 104);
  // Codes from table lines past kLastElement are capped to it, so the result fits arrays indexed
  // by element.
  for (std::size_t i = 0; i < lines; ++i)
    if (UpperTwo(tableLines[i]) == key) return std::min(static_cast<int>(i) + 1, kLastElement);
  if (StripBlanks(symbol) == "X") return kGenericAtom;
  if (symbol == "Xx") return 0;
  if (unknown) *unknown = true;
  return 0;
}

void ConnectionMatrix::Resize(int n) {
  n_ = std::max(n, 0);
  // Row and column 0 are spare so that atoms can be numbered from 1. Assigning also clears what
  // the previous molecule left.
  cells_.assign(static_cast<std::size_t>(n_ + 1) * static_cast<std::size_t>(n_ + 1), 0);
}

StructureEngine::StructureEngine(std::vector<std::string> elementTableLines)
    : table_(std::move(elementTableLines)) {}

int StructureEngine::StepLimitOfLevel(int level) {
  return level <= 0 ? 250 : level == 1 ? 500 : 1000;
}

int StructureEngine::ElementCodeOfSymbol(std::string_view symbol, bool* unknown) const {
  return search::ElementCodeOfSymbol(table_, symbol, unknown);
}

// Fills the matrix that the later stages read, so it must run before ResetPattern and
// MatchStructure. The returned counts cover bond codes 1 to 4 and include self-bonds and repeated
// records, which are filtered only after counting.
BondTypeCounts StructureEngine::LoadMolecule(const kit::MoleculeText& text, int n, int b,
                                             MatchMode mode) {
  if (n > kMaxAtoms) throw kit::MoleculeTextError(kMoleculeTooLarge);
  matrix_.Resize(n);
  startMarks_.assign(static_cast<std::size_t>(matrix_.Size()) + 1, 0);
  bool anyUnknown = false;
  for (int a = 1; a <= n; ++a) {
    bool unknown = false;
    const int code = ElementCodeOfSymbol(kit::Field(text.AtomLineOf(a), 32, 33), &unknown);
    anyUnknown = anyUnknown || unknown;
    matrix_(a, a) = code;
    // Hydrogen and unknown atoms start unmarked; BondPass marks some of them later, such as
    // hydrogen on oxygen.
    startMarks_[static_cast<std::size_t>(a)] = code >= 2 ? 1 : 0;
  }
  if (anyUnknown) Report(kIncorrectSymbol);
  BondTypeCounts counts{};
  for (int k = 1; k <= b; ++k) {
    const kit::BondRecord r = text.Bond(k);
    // The check comes before the matrix is touched, since a bad number would index outside it.
    if (r.first < 1 || r.first > n || r.second < 1 || r.second > n)
      throw kit::MoleculeTextError("Bond " + std::to_string(k) + " names an atom that does not exist");
    if (r.code >= 1 && r.code <= 4) ++counts[static_cast<std::size_t>(r.code - 1)];
    if (r.first == r.second) continue;
    // In a pattern the first nonzero record for a pair wins, otherwise the last one does.
    if (mode == MatchMode::Pattern && matrix_(r.first, r.second) != 0) continue;
    matrix_(r.first, r.second) = r.code;
    matrix_(r.second, r.first) = r.code;
  }
  return counts;
}

// Takes the pattern's element counts from the matrix, so the pattern must still be loaded. It also
// clears the stored features, so it has to come before MatchStructure in Pattern mode, not after.
void StructureEngine::ResetPattern(int n) {
  patternFeatures_ = StructureFeatures{};
  patternCounts_.fill(0);
  for (int a = 1; a <= std::min(n, matrix_.Size()); ++a) {
    const int code = matrix_(a, a);
    if (code >= 1 && code <= kLastElement) ++patternCounts_[static_cast<std::size_t>(code)];
  }
}

// In Pattern mode it returns false even when it succeeds, because the result is patternFeatures_.
// Only in Test mode does the return value answer whether the pattern was found.
bool StructureEngine::MatchStructure(const kit::MoleculeText& text, int n, int b,
                                     MatchMode mode) {
  if (n > kMaxAtoms) {
    Report(kMoleculeTooLarge);
    return false;
  }
  if (n < 0 || n > matrix_.Size())
    throw std::invalid_argument("MatchStructure: the matrix does not hold the molecule");
  if (startMarks_.size() < static_cast<std::size_t>(n) + 1)
    startMarks_.resize(static_cast<std::size_t>(n) + 1, 0);
  // The stages count upwards from what they find here, so values of the previous molecule must be
  // gone.
  features_ = StructureFeatures{};
  ringAtom_.assign(static_cast<std::size_t>(n) + 1, 0);
  moleculeCounts_.fill(0);
  for (int a = 1; a <= n; ++a) {
    const int code = matrix_(a, a);
    if (code >= 1 && code <= kLastElement) ++moleculeCounts_[static_cast<std::size_t>(code)];
  }
  const bool test = mode == MatchMode::Test;
  // The cheapest test comes first: a pattern with two nitrogens rejects a molecule with one before
  // its bonds are read. Extra atoms in the molecule do no harm.
  if (test && !Reaches(moleculeCounts_, patternCounts_, 1)) return false;
  if (!BondPass(text, n, b, mode)) return false;
  if (!PairCounts(mode)) return false;
  if (!RingStage(n, mode)) return false;
  const bool found = PathStage(n, mode);
  if (!test) {
    patternFeatures_ = features_;
    return false;
  }
  return found;
}

// Sets one flag per kind of bond and collects the atoms that PairCounts combines. It reads the
// bonds from the text but the elements from the matrix, so both must describe the same molecule.
bool StructureEngine::BondPass(const kit::MoleculeText& text, int n, int b, MatchMode mode) {
  // The lists are members reused from molecule to molecule, so they are emptied first.
  for (auto* list : {&coCarbons_, &coOxygens_, &ohOxygens_, &carbonyls_, &ccAtoms_, &xhRecords_,
                     &esterCarbons_, &esterOxygens_, &anhydrides_, &hydroxylCarbons_})
    list->clear();
  auto& f = features_.flags;
  auto mark = [&](int a) { startMarks_[static_cast<std::size_t>(a)] = 1; };
  auto markSingleNeighbours = [&](int c) {
    for (int j = 1; j <= n; ++j)
      if (matrix_(c, j) == 1) mark(j);
  };
  int heteroHydrogen = 0;
  for (int k = 1; k <= b; ++k) {
    const kit::BondRecord r = text.Bond(k);
    if (r.first < 1 || r.first > n || r.second < 1 || r.second > n)
      throw kit::MoleculeTextError("Bond " + std::to_string(k) + " names an atom that does not exist");
    const int a1 = r.first, a2 = r.second, t = r.code;
    const int e1 = matrix_(a1, a1), e2 = matrix_(a2, a2);
    const bool xh = (e1 == kH && e2 != kC) || (e1 != kC && e2 == kH);
    if (t == 1 && xh) {
      ++heteroHydrogen;
      mark(a1);
      mark(a2);
      xhRecords_.push_back(a2);
    } else if (t == 4) {
      ++heteroHydrogen;
    }
    // These two are meaningful only under an IsPair test that includes carbon. For O-C as for C-O,
    // carbon then names the C atom.
    const int carbon = e1 == kC ? a1 : a2;
    const int other = e1 == kC ? a2 : a1;
    switch (t) {
      case 1:
        if (IsPair(e1, e2, kC, kN)) f[0] = 1;
        if (IsPair(e1, e2, kC, kO)) {
          f[1] = 1;
          // The two lists run in parallel: entry k of both comes from the same C-O single bond.
          // PairCounts depends on this.
          coCarbons_.push_back(carbon);
          coOxygens_.push_back(other);
        }
        if (IsPair(e1, e2, kN, kN)) f[2] = 1;
        if (IsPair(e1, e2, kN, kO)) f[3] = 1;
        if (IsPair(e1, e2, kO, kH)) {
          f[4] = 1;
          ohOxygens_.push_back(e1 == kO ? a1 : a2);
        }
        if (IsPair(e1, e2, kO, kO)) f[5] = 1;
        break;
      case 2:
        if (IsPair(e1, e2, kC, kC)) {
          f[6] = 1;
          // Both ends go in, so a C=C bond adds two entries and an atom in two such bonds appears
          // twice.
          ccAtoms_.push_back(a1);
          ccAtoms_.push_back(a2);
        }
        if (IsPair(e1, e2, kC, kN)) f[7] = 1;
        if (IsPair(e1, e2, kC, kO)) {
          f[8] = 1;
          carbonyls_.push_back(carbon);
          // Atoms singly bonded to a carbonyl carbon become start atoms, including an aldehyde's
          // hydrogen, which LoadMolecule leaves unmarked.
          markSingleNeighbours(carbon);
        }
        if (IsPair(e1, e2, kN, kN)) f[9] = 1;
        if (IsPair(e1, e2, kN, kO)) f[10] = 1;
        if (IsPair(e1, e2, kP, kO)) f[11] = 1;
        break;
      case 3:
        if (IsPair(e1, e2, kC, kC)) f[12] = 1;
        if (IsPair(e1, e2, kC, kN)) {
          f[13] = 1;
          markSingleNeighbours(a1);
          markSingleNeighbours(a2);
        }
        if (IsPair(e1, e2, kN, kN)) f[14] = 1;
        break;
      case 4:
        if (IsPair(e1, e2, kC, kO)) f[15] = 1;
        if (IsPair(e1, e2, kN, kO)) f[16] = 1;
        break;
      default:
        break;
    }
    if (heteroHydrogen < b) f[17] = 1;
  }
  if (mode == MatchMode::Pattern) return true;
  // Flags the molecule has and the pattern lacks are accepted; the reverse rejects it.
  for (std::size_t i = 0; i < f.size(); ++i)
    if (patternFeatures_.flags[i] && !f[i]) return false;
  return true;
}

// Counts how the collected groups share atoms or adjoin, testing after each group of counters so a
// mismatch skips the remaining work.
bool StructureEngine::PairCounts(MatchMode mode) {
  auto& p = features_.pairs;
  const auto& want = patternFeatures_.pairs;
  const bool test = mode == MatchMode::Test;
  // The lists can hold one carbon twice. The diagonal then gives its element code 6, not 1, so an
  // atom does not count as its own neighbour.
  auto single = [&](int x, int y) { return matrix_(x, y) == 1; };
  auto pairsOf = [](const std::vector<int>& list, auto&& joined) {
    int count = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
      for (std::size_t j = i + 1; j < list.size(); ++j)
        if (joined(list[i], list[j])) ++count;
    return count;
  };
  // Takes counter numbers from 1, both ends included: group(4, 9) tests p[3] to p[8].
  auto group = [&](std::size_t from, std::size_t to) {
    return !test || Reaches(p, want, from - 1, to);
  };

  const std::size_t co = coCarbons_.size();
  for (std::size_t i = 0; i < co; ++i)
    for (std::size_t j = i + 1; j < co; ++j) {
      // Two C-O bonds meeting in one oxygen count in p[0], as in C-O-C; two at one carbon count in
      // p[1]; two on singly bonded carbons count in p[2].
      if (coOxygens_[i] == coOxygens_[j]) ++p[0];
      if (coCarbons_[i] == coCarbons_[j]) ++p[1];
      if (single(coCarbons_[i], coCarbons_[j])) ++p[2];
    }
  if (!group(1, 3)) return false;

  if (co > 0) {
    for (int c : carbonyls_)
      for (std::size_t k = 0; k < co; ++k)
        if (coCarbons_[k] == c) {
          // A carbonyl carbon that also has a single bond to oxygen, as in acids and esters.
          // Carbon and oxygen are stored in step for the next test.
          ++p[3];
          esterCarbons_.push_back(c);
          esterOxygens_.push_back(coOxygens_[k]);
        }
    // Two such carbons sharing the single-bonded oxygen form C(=O)-O-C(=O). Acetic anhydride gives
    // p[3] = 2 and p[4] = 1.
    if (carbonyls_.size() >= 2 && esterCarbons_.size() >= 2)
      for (std::size_t i = 0; i < esterOxygens_.size(); ++i)
        for (std::size_t j = i + 1; j < esterOxygens_.size(); ++j)
          if (esterOxygens_[i] == esterOxygens_[j]) {
            ++p[4];
            anhydrides_.push_back(esterCarbons_[i]);
            anhydrides_.push_back(esterCarbons_[j]);
          }
    for (std::size_t k = 0; k < co; ++k)
      for (int o : ohOxygens_)
        if (coOxygens_[k] == o) {
          ++p[5];
          // These carbons feed p[6] here and p[9] further down; acetic acid's carboxyl carbon
          // counts in p[5] and p[9].
          hydroxylCarbons_.push_back(coCarbons_[k]);
        }
    if (hydroxylCarbons_.size() >= 2) p[6] = pairsOf(hydroxylCarbons_, single);
    if (!ccAtoms_.empty())
      for (int x : ccAtoms_)
        for (std::size_t k = 0; k < co; ++k) {
          if (x == coCarbons_[k]) ++p[7];
          if (single(x, coCarbons_[k])) ++p[8];
        }
  }
  if (!group(4, 9)) return false;

  if (!carbonyls_.empty()) {
    for (int c : carbonyls_)
      for (int h : hydroxylCarbons_)
        if (c == h) ++p[9];
    // P11 (carbonyl carbons among the X-H records) cannot count: a record is never a carbon.
    if (!ccAtoms_.empty())
      for (int c : carbonyls_)
        for (int x : ccAtoms_) {
          // p[11] counts carbons in both a C=C and a C=O bond; p[12] counts the two joined by a
          // single bond, as in C=C-C=O.
          if (x == c) ++p[11];
          if (single(c, x)) ++p[12];
        }
  }
  // In C=C-C=C the entries are atoms 1, 2, 3 and 4, and the single bond 2-3 gives p[13] = 1.
  if (ccAtoms_.size() >= 2) p[13] = pairsOf(ccAtoms_, single);
  if (!group(10, 14)) return false;

  if (carbonyls_.size() >= 2) p[14] = pairsOf(carbonyls_, single);
  return group(15, 15);
}

// Compares the rings by class, then by size within a class, then by how many rings an atom belongs
// to. It also marks the ring atoms in ringAtom_.
bool StructureEngine::RingStage(int n, MatchMode mode) {
  const bool test = mode == MatchMode::Test;
  PerceiveRings(n);
  features_.reducedRings = static_cast<int>(reduced_.size());
  auto classOf = [](const Ring& r) {
    return r.aromatic ? (r.hetero ? kAromaticHetero : kAromaticCarbo)
                      : (r.hetero ? kHeteroRing : kCarboRing);
  };
  for (const Ring& r : reduced_) ++features_.ringClasses[static_cast<std::size_t>(classOf(r))];
  if (test && !Reaches(features_.ringClasses, patternFeatures_.ringClasses)) return false;

  for (const Ring& r : reduced_) {
    for (int s = 0; s < r.size; ++s) ringAtom_[static_cast<std::size_t>(r.atoms[static_cast<std::size_t>(s)])] = 1;
    // Sizes 3 to 8 use slots 0 to 5, so a six-membered ring counts in slot 3.
    if (r.size >= 3 && r.size <= 8)
      ++features_.ringSizes[static_cast<std::size_t>(classOf(r))][static_cast<std::size_t>(r.size - 3)];
  }
  if (test)
    for (std::size_t c = 0; c < 4; ++c)
      if (!Reaches(features_.ringSizes[c], patternFeatures_.ringSizes[c])) return false;

  std::vector<int> memberships(static_cast<std::size_t>(n) + 1, 0);
  for (const Ring& r : reduced_)
    for (int s = 0; s < r.size; ++s) ++memberships[static_cast<std::size_t>(r.atoms[static_cast<std::size_t>(s)])];
  for (int a = 1; a <= n; ++a) {
    const int m = memberships[static_cast<std::size_t>(a)];
    // Atoms in two, three or four rings use slots 0, 1 and 2. Naphthalene has two atoms shared by
    // its two rings, so slot 0 becomes 2.
    if (m >= 2 && m <= 4) ++features_.multiRing[static_cast<std::size_t>(m - 2)];
  }
  return !test || Reaches(features_.multiRing, patternFeatures_.multiRing);
}

// Collects cycles of up to eight atoms from successive start atoms, then removes duplicates. The
// return value is true only without overflow and with at least one cycle.
bool StructureEngine::PerceiveRings(int n) {
  basic_.clear();
  reduced_.clear();
  ringNeighbours_.assign(static_cast<std::size_t>(n) + 1, {});
  // Hydrogen and atoms with code 0 cannot be ring members, and leaving them out shortens the
  // search.
  auto takesPart = [&](int a) { return matrix_(a, a) > 1; };
  for (int a = 1; a <= n; ++a) {
    if (!takesPart(a)) continue;
    for (int j = 1; j <= n; ++j)
      if (j != a && takesPart(j) && matrix_(a, j) > 0) ringNeighbours_[static_cast<std::size_t>(a)].push_back(j);
  }
  bool overflow = false;
  std::array<int, 9> path{};
  for (int i1 = 1; i1 <= n; ++i1) {
    if (!takesPart(i1)) continue;
    // From 500 cycles on no further start is searched, so passing 9000 takes one start that begins
    // below 500 and adds the rest. The test runs when the next start atom is reached.
    if (basic_.size() > kBasicOverflow) {
      Report(kBasicCycleOverflow);
      overflow = true;
      break;
    }
    if (basic_.size() >= kSkipStartsAt) continue;
    path[1] = i1;
    FindCycles(2, path);
  }
  Reduce();
  return !overflow && reduced_.size() <= kMaxReduced && !basic_.empty();
}

// path[1..level-1] is a chordless path from path[1]; tries every candidate for path[level].
void StructureEngine::FindCycles(int level, std::array<int, 9>& path) {
  const int last = path[static_cast<std::size_t>(level - 1)];
  const int first = path[1];
  for (int c : ringNeighbours_[static_cast<std::size_t>(last)]) {
    // A candidate must be new to the path and not bonded to its inner atoms, or the cycle would
    // have a chord. The first atom is left out of the bond test because a bond to it closes the
    // ring.
    bool ok = true;
    for (int t = 1; t < level && ok; ++t) ok = path[static_cast<std::size_t>(t)] != c;
    for (int t = 2; t <= level - 2 && ok; ++t) ok = matrix_(c, path[static_cast<std::size_t>(t)]) <= 0;
    if (!ok) continue;
    // Level 3 is the least that can close; at level 2 the bond just walked would look like a ring.
    const bool closes = level >= 3 && matrix_(c, first) > 0;
    if (closes || level == 8) {
      // Eight atoms without closure end this branch, which bounds both the recursion and the path
      // array.
      if (!closes) continue;
      Ring r;
      for (int t = 1; t < level; ++t) r.atoms[static_cast<std::size_t>(t - 1)] = path[static_cast<std::size_t>(t)];
      r.atoms[static_cast<std::size_t>(level - 1)] = c;
      r.size = level;
      basic_.push_back(r);
      continue;
    }
    // The slot needs no reset afterwards, since the next candidate overwrites it.
    path[static_cast<std::size_t>(level)] = c;
    FindCycles(level + 1, path);
  }
}

// Keeps the first of the basic cycles with the same members, then their classes.
void StructureEngine::Reduce() {
  struct Hash {
    std::size_t operator()(const std::array<int, 8>& a) const {
      std::size_t h = 0;
      for (int v : a) h = h * 1000003u + static_cast<std::size_t>(v);
      return h;
    }
  };
  std::unordered_set<std::array<int, 8>, Hash> seen;
  for (const Ring& c : basic_) {
    // Empty slots are 0, so the sorted slots name the members whatever the ring's size.
    std::array<int, 8> members = c.atoms;
    for (std::size_t i = 1; i < members.size(); ++i)
      for (std::size_t j = i; j > 0 && members[j - 1] > members[j]; --j)
        std::swap(members[j - 1], members[j]);
    if (!seen.insert(members).second) continue;
    if (reduced_.size() == kMaxReduced) {
      Report(kReducCycleOverflow);
      break;
    }
    // The unsorted cycle is kept because the class test below walks from one bonded atom to the
    // next.
    reduced_.push_back(c);
  }
  for (Ring& r : reduced_) {
    r.aromatic = true;
    r.hetero = false;
    for (int s = 0; s < r.size; ++s) {
      const int a = r.atoms[static_cast<std::size_t>(s)];
      const int next = r.atoms[static_cast<std::size_t>((s + 1) % r.size)];
      // Aromatic requires bond code 4 all the way round, including the step from the last atom to
      // the first. A benzene drawn with alternating codes 1 and 2 is therefore classed as an
      // ordinary carbon ring.
      if (matrix_(a, next) != 4) r.aromatic = false;
      if (matrix_(a, a) != kC) r.hetero = true;
    }
  }
}

}  // namespace zx::search
