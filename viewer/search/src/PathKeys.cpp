// The path stage: bounded walks over the simple paths from a start atom, their root-to-leaf
// paths, the atoms' keys and the path texts that decide a match.
#include <algorithm>
#include <cctype>
#include <functional>
#include <unordered_set>

#include "viewersearch/StructureEngine.h"

namespace zx::search {

namespace {

constexpr int kB = 5, kC = 6, kN = 7, kO = 8, kP = 15, kS = 16;
// Codes above this one, the generic atom's 111 among them, get an empty key and add no letters to
// a path text.
constexpr int kLastKeyedElement = 100;

constexpr const char* kSymbols[kLastKeyedElement + 1] = {
    "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm"};

// The bond field of the elements that have one: which codes count, how many bonds at most,
// and the width of the field.
struct FieldRule {
  bool readsTriple;
  int limit;
  int width;
};

const FieldRule* FieldRuleOf(int code) {
  static constexpr FieldRule kBoron{true, 4, 4}, kCarbon{true, 4, 4}, kNitrogen{true, 4, 3},
      kOxygen{false, 2, 2}, kPhosphorus{false, 5, 5}, kSulfur{false, 6, 6};
  switch (code) {
    case kB: return &kBoron;
    case kC: return &kCarbon;
    case kN: return &kNitrogen;
    case kO: return &kOxygen;
    case kP: return &kPhosphorus;
    case kS: return &kSulfur;
    default: return nullptr;
  }
}

// The mark says that the atom at this 1-based position is bonded back to the path's first atom: a
// path round a six-membered ring ends in '$', round a five-membered one in '#'.
void AppendRingMark(std::string& out, int position) {
  out += position <= 5 ? '#' : position == 6 ? '$' : '&';
}

}  // namespace

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Whether an occurrence of the pattern at `pos` counts: no digit of the same key follows.
bool EndsAKey(std::string_view keyText, std::size_t pos, std::string_view pattern) {
  // A digit after the match means that the molecule's key goes on: "NN111" must not be found in
  // "NN1110", the key of a nitrogen with four single bonds to fluorine.
  const std::size_t end = pos + pattern.size();
  return pattern.empty() || !IsDigit(pattern.back()) || end >= keyText.size() ||
         !IsDigit(keyText[end]);
}

}  // namespace

bool KeyTextOccurs(std::string_view keyText, std::string_view pattern) {
  for (std::size_t pos = keyText.find(pattern); pos != std::string_view::npos;
       pos = keyText.find(pattern, pos + 1))
    if (EndsAKey(keyText, pos, pattern)) return true;
  return false;
}

bool StructureEngine::PatternSearcher::OccursIn(std::string_view keyText) const {
  // Restarting one character on lets overlapping occurrences be tried. An empty pattern counts as
  // found, even in an empty text, as in KeyTextOccurs.
  for (auto it = std::search(keyText.begin(), keyText.end(), searcher_); it != keyText.end();
       it = std::search(it + 1, keyText.end(), searcher_)) {
    if (EndsAKey(keyText, static_cast<std::size_t>(it - keyText.begin()), pattern_)) return true;
    if (pattern_.empty()) break;
  }
  return pattern_.empty();
}

void StructureEngine::AppendAtomKey(int a, std::string& keyText) const {
  const int code = matrix_(a, a);
  if (code < 1 || code > kLastKeyedElement) return;
  const std::string_view symbol = kSymbols[code];
  keyText += symbol;
  // One-letter symbols are doubled so that each key opens with two characters: carbon is "CC" and
  // cannot be found inside chlorine's "Cl".
  if (symbol.size() == 1) keyText += symbol;
  const FieldRule* rule = FieldRuleOf(code);
  if (!rule) return;

  const auto isRing = [&](int x) { return ringAtom_[static_cast<std::size_t>(x)] != 0; };
  bool ringDoubleEntered = true;
  if (code == kC && isRing(a)) {
    // A ring carbon's double bond is entered only when the atom is listed in anhydrides_ or
    // belongs to a pair in ccAtoms_ (entries i and i + 1) with both atoms in rings. Otherwise the
    // bond is passed over: two single bonds in the ring and an unentered double bond to an outside
    // oxygen give "CC1111".
    ringDoubleEntered = std::find(anhydrides_.begin(), anhydrides_.end(), a) != anhydrides_.end();
    for (std::size_t i = 0; i + 1 < ccAtoms_.size() && !ringDoubleEntered; i += 2)
      ringDoubleEntered = (ccAtoms_[i] == a || ccAtoms_[i + 1] == a) && isRing(ccAtoms_[i]) &&
                          isRing(ccAtoms_[i + 1]);
  }
  std::string ones, twos, threes, fours, sixes;
  int counted = 0;
  for (int j : neighbours_[static_cast<std::size_t>(a)]) {
    if (counted >= rule->limit) break;
    const int t = matrix_(a, j);
    if (t < 1 || t > 4 || (t == 3 && !rule->readsTriple)) continue;
    if (t == 2 && !ringDoubleEntered) continue;
    ++counted;
    switch (t) {
      case 1:
        ones += '1';
        // A '6' stands for a single bond to a carbon outside the rings. A carbon with three of
        // these and one other single bond has sixes "666" and ones "1111"; joined and cut to four
        // places, they read "6661".
        if ((code == kC || code == kN) && matrix_(j, j) == kC && !isRing(j)) sixes += '6';
        break;
      case 2: twos += '2'; break;
      case 3: threes += '3'; break;
      default: fours += '4'; break;
    }
  }
  // Grouping by code makes the digits independent of neighbour order: one double and one single
  // bond give "21" either way, later filled up to "2111".
  std::string field = fours + threes + twos;
  if (code == kC)
    field += sixes.size() < 3 ? ones : sixes + ones;
  else if (code == kN)
    field += sixes.size() < 2 ? ones : sixes;
  else
    field += ones;
  // Cuts a long field and fills a short one with '1', so an open place reads as a single bond:
  // carbon alone and carbon with four fluorines are both "CC1111".
  field.resize(static_cast<std::size_t>(rule->width), '1');
  if (code == kN && counted == 4) field += '0';
  keyText += field;
}

std::string StructureEngine::PathKeyText(const std::vector<int>& path) const {
  std::string out;
  if (path.empty()) return out;
  const int first = path.front();
  for (std::size_t i = 0; i < path.size(); ++i) {
    const int atom = path[i];
    out += keys_[static_cast<std::size_t>(atom)];
    if (i >= 2 && matrix_(first, atom) > 0) AppendRingMark(out, static_cast<int>(i) + 1);
  }
  return out;
}

void StructureEngine::PrepareWalks(int n) {
  neighbours_.assign(static_cast<std::size_t>(n) + 1, {});
  for (int a = 1; a <= n; ++a)
    for (int j = 1; j <= n; ++j)
      if (j != a && matrix_(a, j) != 0) neighbours_[static_cast<std::size_t>(a)].push_back(j);
  // Only grown, so marks left by ring perception survive. The keys below read them along with the
  // neighbour lists, so both must be ready first.
  if (ringAtom_.size() < static_cast<std::size_t>(n) + 1)
    ringAtom_.resize(static_cast<std::size_t>(n) + 1, 0);
  keys_.clear();
  std::vector<std::string> keys(static_cast<std::size_t>(n) + 1);
  for (int a = 1; a <= n; ++a) AppendAtomKey(a, keys[static_cast<std::size_t>(a)]);
  keys_ = std::move(keys);
  available_.assign(static_cast<std::size_t>(n) + 1, 1);
}

void StructureEngine::ClearWalk() {
  // A log must hold a single walk: WalkKeyText takes its first entry as the root for the ring
  // marks.
  stepLog_.clear();
  std::fill(available_.begin(), available_.end(), std::uint8_t{1});
}

void StructureEngine::WalkFromAtom(int a) { Walk(a); }

// Logs a on entry and -a on leaving. From atom 1 of a three-membered ring the log is 1 2 3 -3 -2 3
// 2 -2 -3 -1.
void StructureEngine::Walk(int a) {
  if (turn_) turn_();
  if (stepLog_.size() > static_cast<std::size_t>(stepLimit_)) return;
  available_[static_cast<std::size_t>(a)] = 0;
  stepLog_.push_back(a);
  for (int b : neighbours_[static_cast<std::size_t>(a)]) {
    // At the limit no further neighbour is entered, but the atoms still open log their leaving, so
    // entries stay paired and the log can end above the limit. An atom cut off before its first
    // neighbour looks like a leaf, and its path counts as finished.
    if (stepLog_.size() > static_cast<std::size_t>(stepLimit_)) break;
    if (available_[static_cast<std::size_t>(b)]) Walk(b);
  }
  // Released so that other branches can pass through it; the walk covers the simple paths up to
  // the limit, not just one tree.
  available_[static_cast<std::size_t>(a)] = 1;
  stepLog_.push_back(-a);
}

std::vector<std::vector<int>> StructureEngine::ExtractPaths() const {
  std::vector<std::vector<int>> paths;
  std::vector<int> open;
  for (std::size_t i = 0; i < stepLog_.size(); ++i) {
    const int x = stepLog_[i];
    if (x > 0) {
      open.push_back(x);
      const bool leaf = i + 1 < stepLog_.size() && stepLog_[i + 1] == -x;
      if (leaf && open.size() >= 2) paths.push_back(open);
    } else if (!open.empty()) {
      open.pop_back();
    }
  }
  return paths;
}

void StructureEngine::DropRepeatedPaths(std::vector<std::vector<int>>& paths) {
  std::string seen;
  std::size_t kept = 0;
  for (std::size_t p = 0; p < paths.size(); ++p) {
    std::string text;
    for (int a : paths[p]) text += std::to_string(a) + "_";
    if (seen.find(text) == std::string::npos) {
      if (kept != p) paths[kept] = std::move(paths[p]);
      ++kept;
    }
    seen += text + "#";
  }
  paths.resize(kept);
}

void StructureEngine::DropRepeatedPatternPaths(std::vector<std::string>& texts) {
  std::string joined;
  std::unordered_set<std::string> met;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // A text met before occurs in the joined text already (it only grows).
    if (!met.insert(texts[i]).second) continue;
    // Only earlier texts are looked at, so order matters: after "CC1111OO11" the text "OO11" is
    // dropped, but in the reverse order both stay.
    if (kept > 0 && KeyTextOccurs(joined, texts[i])) continue;
    if (kept > 0) joined += '#';
    joined += texts[i];
    if (kept != i) texts[kept] = std::move(texts[i]);
    ++kept;
  }
  texts.resize(kept);
}

// The key texts of the walk's root-to-leaf paths, each followed by "_": ExtractPaths and
// PathKeyText in one pass over the log, sharing each path's prefix with the one before.
void StructureEngine::WalkKeyText(std::string& out) {
  out.clear();
  std::string& path = pathText_;
  path.clear();
  pathLengths_.clear();
  const std::size_t entries = stepLog_.size();
  const int root = entries ? stepLog_[0] : 0;
  for (std::size_t i = 0; i < entries; ++i) {
    const int x = stepLog_[i];
    if (x < 0) {
      // The length was noted before the atom's key was added, so this cuts off the key together
      // with any ring mark behind it.
      path.resize(pathLengths_.back());
      pathLengths_.pop_back();
      continue;
    }
    pathLengths_.push_back(path.size());
    path += keys_[static_cast<std::size_t>(x)];
    const std::size_t position = pathLengths_.size();
    if (position >= 3 && matrix_(root, x) > 0) AppendRingMark(path, static_cast<int>(position));
    if (position >= 2 && i + 1 < entries && stepLog_[i + 1] == -x) {
      out += path;
      out += '_';
    }
  }
}

bool StructureEngine::PathStage(int n, MatchMode mode) {
  PrepareWalks(n);
  if (mode == MatchMode::Pattern) {
    patternPaths_.clear();
    // Each atom serves as a start, so a carbon singly bonded to an oxygen gives both "CC1111OO11"
    // and "OO11CC1111".
    for (int s = 1; s <= n; ++s) {
      ClearWalk();
      WalkFromAtom(s);
      std::vector<std::vector<int>> paths = ExtractPaths();
      DropRepeatedPaths(paths);
      for (const auto& p : paths) patternPaths_.push_back(PathKeyText(p));
    }
    DropRepeatedPatternPaths(patternPaths_);
    // New texts could have the same count and address as the old ones, which the test-mode check
    // would take as unchanged.
    searchers_.clear();
    return false;
  }
  // The searchers point into the pattern texts: built once per pattern, after any move.
  if (searchers_.size() != patternPaths_.size() || searchersFor_ != patternPaths_.data()) {
    searchers_.clear();
    for (const std::string& p : patternPaths_) searchers_.emplace_back(p);
    searchersFor_ = patternPaths_.data();
  }
  // Kept across start atoms: a pattern text found from one start need not be found again, and the
  // molecule matches once none is pending. With no pattern texts, as for a lone atom, the first
  // marked start atom already gives a match.
  std::vector<std::uint8_t> pending(patternPaths_.size(), 1);
  std::string keyText;
  for (int s = 1; s <= n; ++s) {
    if (!startMarks_[static_cast<std::size_t>(s)]) continue;
    ClearWalk();
    WalkFromAtom(s);
    WalkKeyText(keyText);
    bool success = true;
    for (std::size_t i = 0; i < pending.size(); ++i) {
      if (!pending[i]) continue;
      if (searchers_[i].OccursIn(keyText))
        pending[i] = 0;
      else
        success = false;
    }
    if (success) return true;
  }
  return false;
}

}  // namespace zx::search
