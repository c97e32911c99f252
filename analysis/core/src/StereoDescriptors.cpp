/*
 * Assigns R/S descriptors to centres and E/Z descriptors to double bonds, and writes them into the
 * model's per-atom records and marks. For each candidate, StereoWork walks the paths out of every
 * branch and turns them into digit keys; the branches are ranked by falling key, and a dihedral
 * angle through the ranked atoms decides the sense. Equal keys mean no ranking and so no
 * descriptor. Walks first try to enumerate every path and fall back to a bounded search when room
 * runs out or the molecule is large. Both runs clear the same result arrays first, so the model
 * holds the outcome of one run at a time.
 */
#include "analysiscore/StereoDescriptors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

#include "viewerkit/Geometry.h"

namespace zx::analysis {

namespace {

constexpr int kMaxBranches = 12;
// The atom count from which the bounded walk is used (R/S and the first double-bond atom;
// the second double-bond atom).
constexpr int kBoundedFrom = 100, kBoundedSecondFrom = 50;
// A three-branch centre closer than this (degrees) to the plane of its branches is planar.
constexpr double kPlanarCentre = 10.0;

// These are special return values of the angle function, not angles, so they must be ruled out
// before the sign or size is used.
bool Degenerate(double dihedral) {
  return dihedral == kit::kDihedralBothDegenerate || dihedral == kit::kDihedralOneDegenerate;
}

// Pads every key with '0' on the right to the longest.
void PadKeys(std::vector<std::string*>& keys) {
  std::size_t longest = 0;
  for (const std::string* k : keys) longest = std::max(longest, k->size());
  for (std::string* k : keys) k->resize(longest, '0');
}

// Orders `atoms` by falling key (ties keep their order); false when two keys are equal.
bool OrderByKeys(std::vector<int>& atoms, std::vector<std::string>& keys) {
  // Only an index list is sorted: keys keeps its old order and no longer matches atoms after
  // success. On a tie atoms is left untouched.
  std::vector<std::size_t> order(atoms.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t x, std::size_t y) { return keys[x] > keys[y]; });
  std::vector<int> sorted;
  for (std::size_t k = 0; k < order.size(); ++k) {
    // Sorting puts equal keys side by side, so comparing neighbours finds every tie.
    if (k > 0 && keys[order[k]] == keys[order[k - 1]]) return false;
    sorted.push_back(atoms[order[k]]);
  }
  atoms = std::move(sorted);
  return true;
}

// The arrays are refilled, not resized, so they must already have their full length.
void ClearResults(kit::TMoleculeModel& model) {
  std::fill(model.StereoMarks.begin(), model.StereoMarks.end(), false);
  std::fill(model.StereoNeighbours.begin(), model.StereoNeighbours.end(), std::uint8_t{0});
  std::fill(model.AtomMarks.begin(), model.AtomMarks.end(), false);
}

}  // namespace

// Lets the run loops report progress without testing for null; all callers without a progress
// object share one instance.
IStereoProgress& OrSilent(IStereoProgress* progress) {
  static IStereoProgress silent;
  return progress ? *progress : silent;
}

StereoWork::StereoWork(const kit::TMoleculeModel& model, const kit::MoleculeText& text)
    : model_(model), text_(text), n_(model.N()) {
  const std::size_t size = static_cast<std::size_t>(n_) + 2;
  // Upper limit on walk entries, where each visited atom takes two. For 20 atoms it is 10 * 20 *
  // 20 + 1 = 4001 entries, or 2000 visits.
  room_ = 10 * static_cast<std::size_t>(n_) * static_cast<std::size_t>(n_) + 1;
  z_.assign(size, 0);
  visited_.assign(size, 0);
  positions_.resize(size);
  positionRead_.assign(size, 0);
  first_.assign(size + 1, 0);
  for (int i = 1; i <= n_; ++i) {
    z_[static_cast<std::size_t>(i)] = model.AtomicNumber[static_cast<std::size_t>(i)];
    // The neighbours of atom i occupy adjacent_ from first_[i] up to, but not including, first_[i
    // + 1], in rising atom number.
    first_[static_cast<std::size_t>(i)] = adjacent_.size();
    for (int j = 1; j <= n_; ++j)
      if (j != i && model.Bond(i, j) != 0) adjacent_.push_back(j);
  }
  // Closes the range of the last atom and gives the spare index after it an empty one.
  for (std::size_t a = static_cast<std::size_t>(n_) + 1; a <= size; ++a) first_[a] = adjacent_.size();
}

// Stores one segment per directed bond, so that long walks copy text instead of sorting
// substituents again at each step. The work is done once; segmentAt_ holds at least its end mark
// afterwards, which is what the first test relies on.
void StereoWork::BuildSegments() {
  if (!segmentAt_.empty()) return;
  reverse_.assign(adjacent_.size(), -1);
  segmentAt_.assign(adjacent_.size() + 1, 0);
  for (int i = 1; i <= n_; ++i)
    for (std::size_t e = first_[static_cast<std::size_t>(i)]; e < first_[static_cast<std::size_t>(i) + 1]; ++e) {
      const int x = adjacent_[e];
      const std::span<const int> there = NeighboursOf(x);
      const auto at = std::find(there.begin(), there.end(), i);
      if (at != there.end())
        reverse_[e] = static_cast<int>(first_[static_cast<std::size_t>(x)] + static_cast<std::size_t>(at - there.begin()));
      // The entry for i to x holds the segment of i with x left out, that is, what i adds when a
      // path reaches it from x. A step from i to x therefore needs the entry of the opposite bond,
      // found through reverse_.
      segmentAt_[e] = segments_.size();
      segments_ += Segment(i, x, false);
    }
  segmentAt_.back() = segments_.size();
}

// Coordinates are read from the text on first use and then kept. An atom number outside the table
// is still looked up, but not cached.
kit::Point3 StereoWork::Position(int atom) const {
  const auto a = static_cast<std::size_t>(atom);
  if (a < positions_.size() && positionRead_[a]) return positions_[a];
  const kit::AtomXyz p = text_.AtomCoords(atom);
  const kit::Point3 at{p.x, p.y, p.z};
  if (a < positions_.size()) {
    positions_[a] = at;
    positionRead_[a] = 1;
  }
  return at;
}

// Small numbers get a leading zero so that text order agrees with numeric order: 6 becomes 06,
// which sorts below 17. Of three digits the first two remain, so 117 gives 11.
std::string StereoWork::TwoDigits(int z) {
  std::string s = std::to_string(std::max(z, 0));
  if (s.size() < 2) s.insert(0, 1, '0');
  return s.substr(0, 2);
}

// Must give the same characters as TwoDigits, since Segment uses either one for the same key; 117
// is divided down to 11 here.
std::array<char, 2> StereoWork::Digits(int z) {
  z = std::max(z, 0);
  while (z >= 100) z /= 10;
  return {static_cast<char>('0' + z / 10), static_cast<char>('0' + z % 10)};
}

// Records +a on entering an atom and -a on leaving it, so a chain b-x becomes b, x, -x, -b.
// Clearing the visited mark on the way out lets other paths use the atom again, which yields every
// simple path. On failure the list is incomplete and the marks stay set; each walk starter resets
// both.
bool StereoWork::Full(int a, int c) {
  if (walk_.size() + 1 > room_) return false;
  walk_.push_back(a);
  visited_[static_cast<std::size_t>(a)] = 1;
  for (int x : NeighboursOf(a)) {
    if (!visited_[static_cast<std::size_t>(x)] && !Full(x, c)) return false;
  }
  visited_[static_cast<std::size_t>(a)] = 0;
  if (walk_.size() + 1 > room_) return false;
  walk_.push_back(-a);
  return true;
}

bool StereoWork::WalkBranch(int b, int c) {
  std::fill(visited_.begin(), visited_.end(), char{0});
  walk_.clear();
  // Marking c as visited keeps the walk from crossing the centre into another branch.
  visited_[static_cast<std::size_t>(c)] = visited_[static_cast<std::size_t>(b)] = 1;
  return Full(b, c);
}

bool StereoWork::WalkAllPaths(int start) {
  std::fill(visited_.begin(), visited_.end(), char{0});
  walk_.clear();
  visited_[static_cast<std::size_t>(start)] = 1;
  return Full(start, 0);
}

// Enters the neighbours in repeated rounds, but an atom from which nothing could be entered stays
// closed for the rest of the walk. This limits the growth in ring systems at the cost of missing
// some paths. It also creates short leaves: once y in b-x-y is closed, a second visit to x ends
// there and gives b-x, a prefix that the readers of the walk must drop.
void StereoWork::Bounded(int a, int c) {
  walk_.push_back(a);
  ++open_;
  visited_[static_cast<std::size_t>(a)] = 1;
  const std::span<const int> around = NeighboursOf(a);
  const auto repeats = std::count_if(around.begin(), around.end(), [c](int x) { return x != c; });
  for (long r = 0; r < repeats; ++r) {
    for (int x : around) {
      // Entering x needs its two entries and the closing entries of every open atom.
      if (x == c || visited_[static_cast<std::size_t>(x)]) continue;
      // Reserving the closing entries in advance keeps the list balanced: every entered atom still
      // gets its -x when room runs out.
      if (walk_.size() + static_cast<std::size_t>(open_) + 2 > room_) continue;
      Bounded(x, c);
    }
  }
  // The last entry is still +a only if no neighbour was entered; otherwise it is the closing entry
  // of one.
  const bool deadEnd = walk_.back() == a;
  walk_.push_back(-a);
  --open_;
  if (!deadEnd) visited_[static_cast<std::size_t>(a)] = 0;
}

void StereoWork::WalkBranchBounded(int b, int c) {
  std::fill(visited_.begin(), visited_.end(), char{0});
  walk_.clear();
  open_ = 0;
  visited_[static_cast<std::size_t>(c)] = visited_[static_cast<std::size_t>(b)] = 1;
  Bounded(b, c);
}

// A failed full walk leaves a partial list, which the bounded walk discards before it starts.
void StereoWork::Walk(int b, int c, bool bounded) {
  if (bounded || !WalkBranch(b, c)) WalkBranchBounded(b, c);
}

std::vector<std::vector<int>> StereoWork::MaximalPaths() const {
  // Every node of the walk gives the path from b to it; those of inner nodes are prefixes of
  // their children's, so only the leaves (+x directly followed by -x) can remain.
  std::vector<std::vector<int>> leaves;
  std::vector<int> stack;
  for (std::size_t k = 0; k < walk_.size(); ++k) {
    const int e = walk_[k];
    if (e > 0) {
      stack.push_back(e);
      continue;
    }
    if (k > 0 && walk_[k - 1] == -e) {
      const std::size_t length = std::min(stack.size(), static_cast<std::size_t>(kMaxPathLength));
      leaves.emplace_back(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(length));
    }
    stack.pop_back();
  }
  // Longest first, so that a path which is a prefix of another meets the longer one already in the
  // trie. Stable sorting keeps walk order among paths of equal length.
  std::stable_sort(leaves.begin(), leaves.end(),
                   [](const std::vector<int>& x, const std::vector<int>& y) {
                     return x.size() > y.size();
                   });
  // A path is dropped when it agrees with a kept one on all its positions: walk it in a trie
  // of the kept paths.
  std::vector<std::map<int, int>> trie(1);
  std::vector<std::vector<int>> kept;
  for (std::vector<int>& path : leaves) {
    int node = 0;
    bool inside = true;
    for (int atom : path) {
      auto& next = trie[static_cast<std::size_t>(node)];
      auto it = next.find(atom);
      if (it == next.end()) {
        inside = false;
        // The new node's index is the size before the node is added, so the link has to be set
        // first.
        const int fresh = static_cast<int>(trie.size());
        trie[static_cast<std::size_t>(node)][atom] = fresh;
        trie.emplace_back();
        node = fresh;
      } else {
        node = it->second;
      }
    }
    // A path that needed no new node is a prefix or a repeat of a kept path. Cutting at the length
    // limit can also make two leaves equal.
    if (!inside) kept.push_back(std::move(path));
  }
  return kept;
}

// Gives the atom's own digits followed by those of its neighbours except skip, each repeated by
// bond order and sorted falling. A carbon with =O and H gives 06 08 08 01. With firstEz the double
// bond to oxygen becomes the single token 0908, the first part raised by one, so the result is 06
// 0908 01. Bonds with codes outside 1 to 3 add nothing.
std::string StereoWork::Segment(int atom, int skip, bool firstEz) const {
  // Two-character tokens in a small array; the longer E/Z tokens of a first atom as strings.
  std::array<std::array<char, 2>, 3 * (kMaxBranches + 2)> pairs;
  std::size_t count = 0;
  std::vector<std::string> tokens;
  bool longTokens = false;
  for (int x : NeighboursOf(atom)) {
    if (x == skip) continue;
    const int code = BondCode(atom, x);
    if (code < 1 || code > 3) continue;
    const std::array<char, 2> digits = Digits(Z(x));
    if (firstEz && code > 1) longTokens = true;
    for (int m = 0; m < code; ++m)
      if (count < pairs.size()) pairs[count++] = digits;
  }
  const std::array<char, 2> own = Digits(Z(atom));
  std::string segment(own.begin(), own.end());
  // A full array may have dropped tokens, so that case is also built again from strings.
  if (longTokens || count == pairs.size()) {
    for (int x : NeighboursOf(atom)) {
      if (x == skip) continue;
      const int code = BondCode(atom, x);
      if (code < 1 || code > 3) continue;
      const std::string digits = TwoDigits(Z(x));
      if (firstEz && code > 1) {
        std::string token = TwoDigits(Z(x) + 1);
        for (int m = 1; m < code; ++m) token += digits;
        tokens.push_back(token);
      } else {
        for (int m = 0; m < code; ++m) tokens.push_back(digits);
      }
    }
    std::sort(tokens.begin(), tokens.end(), std::greater<>());
    for (const std::string& t : tokens) segment += t;
    return segment;
  }
  std::sort(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(count), std::greater<>());
  for (std::size_t k = 0; k < count; ++k) segment.append(pairs[k].data(), 2);
  return segment;
}

// Equals Segment(atom, prev, false), taken from the stored text when the bond is listed and the
// segments have been built, and computed otherwise.
void StereoWork::AppendSegmentAfter(std::string& key, int atom, int prev) const {
  const std::span<const int> around = NeighboursOf(atom);
  const auto at = std::find(around.begin(), around.end(), prev);
  if (at == around.end() || segmentAt_.empty()) {
    key += Segment(atom, prev, false);
    return;
  }
  const std::size_t e = first_[static_cast<std::size_t>(atom)] + static_cast<std::size_t>(at - around.begin());
  key.append(segments_, segmentAt_[e], segmentAt_[e + 1] - segmentAt_[e]);
}

// The first atom leaves out the centre c, and each later one leaves out the atom before it. Only
// the first can have the E/Z token form.
std::string StereoWork::PathKey(const std::vector<int>& path, int c, bool ez) const {
  if (path.empty()) return {};
  std::string key = Segment(path[0], c, ez);
  for (std::size_t k = 1; k < path.size(); ++k) AppendSegmentAfter(key, path[k], path[k - 1]);
  return key;
}

// Keeps top_ as the topCount_ greatest keys in falling order, repeats included, without storing
// the key of every path.
void StereoWork::OfferKey() {
  // Once the list is full, a key must beat the smallest one; an equal key would sort after it and
  // fall off.
  if (top_.size() == topCount_ && (topCount_ == 0 || !(key_ > top_.back()))) return;
  // After the keys greater than or equal to it: the order of a sort of all keys. A full list
  // gives its last string's room to the new key.
  const auto at = std::upper_bound(top_.begin(), top_.end(), key_, std::greater<>());
  if (top_.size() < topCount_) {
    top_.insert(at, key_);
    return;
  }
  // The smallest key is overwritten in place and then rotated to its position, which moves those
  // after it down by one.
  top_.back().assign(key_);
  std::rotate(at, top_.end() - 1, top_.end());
}

// Follows the same paths as Full but keeps only the current key, offering it at each atom that has
// no unvisited neighbour.
bool StereoWork::KeyWalk(int a, std::size_t depth) {
  // Each node stands for two walk entries, so this gives up on the same size as Full does. Paths
  // over the length limit are refused too, because cutting them could produce repeats that this
  // method does not detect.
  if (2 * ++nodes_ > room_ || depth > static_cast<std::size_t>(kMaxPathLength)) return false;
  const auto s = static_cast<std::size_t>(a);
  bool leaf = true;
  for (std::size_t e = first_[s]; e < first_[s + 1]; ++e) {
    const int x = adjacent_[e];
    if (visited_[static_cast<std::size_t>(x)]) continue;
    leaf = false;
    visited_[static_cast<std::size_t>(x)] = 1;
    const std::size_t length = key_.size();
    if (const int back = reverse_[e]; back >= 0) {
      const auto f = static_cast<std::size_t>(back);
      key_.append(segments_, segmentAt_[f], segmentAt_[f + 1] - segmentAt_[f]);
    } else {
      key_ += Segment(x, a, false);
    }
    if (!KeyWalk(x, depth + 1)) return false;
    // Cuts the key back to the parent's text before the next neighbour is tried.
    key_.resize(length);
    visited_[static_cast<std::size_t>(x)] = 0;
  }
  if (leaf) OfferKey();
  return true;
}

bool StereoWork::KeysOfFullWalk(int b, int c, bool ez, std::size_t count) {
  BuildSegments();
  std::fill(visited_.begin(), visited_.end(), char{0});
  visited_[static_cast<std::size_t>(c)] = visited_[static_cast<std::size_t>(b)] = 1;
  // The starting atom's segment is built directly, since the stored ones never use the E/Z form. A
  // false result leaves top_ and key_ partly filled, to be reset by the next call.
  key_ = Segment(b, c, ez);
  top_.clear();
  topCount_ = count;
  nodes_ = 0;
  return KeyWalk(b, 1);
}

std::vector<std::string> StereoWork::KeysOfWalkList(int c, bool ez) const {
  // The paths of the walk's leaves (cut at kMaxPathLength atoms) in a trie: a leaf whose node
  // has a child extends into a longer path, and of equal paths the first is kept; those are
  // the paths MaximalPaths keeps.
  std::unordered_map<std::uint64_t, int> children;
  children.reserve(walk_.size());
  std::vector<char> inner(1, 0);
  std::vector<int> nodes, leafNodes;
  for (std::size_t k = 0; k < walk_.size(); ++k) {
    const int e = walk_[k];
    if (e > 0) {
      const int parent = nodes.empty() ? 0 : nodes.back();
      int node = parent;
      // Atoms beyond the limit stay on the node of the last counted atom, so a long leaf is
      // treated as its cut path. The push below still happens, to match the later pop.
      if (nodes.size() < static_cast<std::size_t>(kMaxPathLength)) {
        // Parent node in the upper 32 bits and atom number in the lower 32 make one key per trie
        // edge.
        const std::uint64_t edge = static_cast<std::uint64_t>(parent) << 32 | static_cast<std::uint32_t>(e);
        const auto [at, fresh] = children.try_emplace(edge, static_cast<int>(inner.size()));
        if (fresh) {
          inner[static_cast<std::size_t>(parent)] = 1;
          inner.push_back(0);
        }
        node = at->second;
      }
      nodes.push_back(node);
      continue;
    }
    if (k > 0 && walk_[k - 1] == -e) leafNodes.push_back(nodes.back());
    nodes.pop_back();
  }
  // The keys along the walk, taken at the kept leaves.
  std::vector<char> taken(inner.size(), 0);
  std::vector<std::string> keys;
  std::vector<int> atoms;
  std::vector<std::size_t> lengths;
  std::string key;
  std::size_t leaf = 0;
  for (std::size_t k = 0; k < walk_.size(); ++k) {
    const int e = walk_[k];
    if (e > 0) {
      // The length before each atom is remembered, even when nothing is appended, so that closing
      // the atom restores its parent's key.
      lengths.push_back(key.size());
      if (atoms.empty())
        key = Segment(e, c, ez);
      else if (atoms.size() < static_cast<std::size_t>(kMaxPathLength))
        AppendSegmentAfter(key, e, atoms.back());
      atoms.push_back(e);
      continue;
    }
    if (k > 0 && walk_[k - 1] == -e) {
      // Both passes meet the leaves in the same order, so a running index pairs each leaf with its
      // node.
      const auto node = static_cast<std::size_t>(leafNodes[leaf++]);
      if (!inner[node] && !taken[node]) {
        taken[node] = 1;
        keys.push_back(key);
      }
    }
    key.resize(lengths.back());
    lengths.pop_back();
    atoms.pop_back();
  }
  return keys;
}

// Returns exactly count keys in falling order, so callers can index them without checking. The
// bounded flag skips the full attempt, which would be costly for large molecules.
std::vector<std::string> StereoWork::BranchKeys(int b, int c, bool bounded, bool ez, int count) {
  const auto wanted = static_cast<std::size_t>(std::max(count, 0));
  std::vector<std::string> keys;
  // In a full walk every leaf is a path of its own: no path repeats or extends another, so
  // the keys come straight from the walk.
  if (!bounded && KeysOfFullWalk(b, c, ez, wanted)) {
    keys = std::move(top_);
    top_.clear();
  } else {
    BuildSegments();
    Walk(b, c, bounded);
    keys = KeysOfWalkList(c, ez);
    std::sort(keys.begin(), keys.end(), std::greater<>());
  }
  // Drops surplus keys, or fills up with empty strings when the branch has fewer paths than asked
  // for.
  keys.resize(wanted);
  return keys;
}

// The greatest keys of all branches are compared first, then the second greatest, and so on. Every
// inner list must be as long as the first one. An empty result means a tie, or no branches.
std::vector<int> OrderBranches(const std::vector<int>& branches,
                               const std::vector<std::vector<std::string>>& keys) {
  // Each rank padded with '0' to its longest key, the ranks joined greatest first.
  const std::size_t ranks = keys.empty() ? 0 : keys.front().size();
  std::vector<std::size_t> longest(ranks, 0);
  for (const auto& k : keys)
    for (std::size_t r = 0; r < ranks; ++r) longest[r] = std::max(longest[r], k[r].size());
  std::size_t total = 0;
  for (std::size_t length : longest) total += length;
  std::vector<std::string> joined;
  joined.reserve(keys.size());
  for (const auto& k : keys) {
    std::string& s = joined.emplace_back();
    s.reserve(total);
    for (std::size_t r = 0; r < ranks; ++r) {
      s += k[r];
      // Without padding, a short first key would let the second key slide into its place. With
      // first keys 0608 and 06, the latter becomes 0600 and the second keys start at the same
      // position.
      s.append(longest[r] - k[r].size(), '0');
    }
  }
  std::vector<int> ordered = branches;
  if (!OrderByKeys(ordered, joined)) return {};
  return ordered;
}

// Points into the model's own array, so it is valid only until that array is reallocated.
std::uint8_t* StereoRecord(kit::TMoleculeModel& model, int atom) {
  return model.StereoNeighbours.data() + static_cast<std::size_t>(atom) * kStereoRecordSize;
}

// The sign of the dihedral angle through the ranked atoms gives the sense. With three branches the
// centre itself is the fourth point, so -35 degrees gives R, while 6 degrees counts as planar and
// gives none.
std::uint8_t CentreSense(const StereoWork& work, int centre, const std::vector<int>& ranked) {
  if (ranked.size() != 3 && ranked.size() != 4) return 0;
  const kit::Point3 p4 = work.Position(ranked.size() == 4 ? ranked[3] : centre);
  const double d =
      kit::DihedralAngle(work.Position(ranked[0]), work.Position(ranked[1]),
                         work.Position(ranked[2]), p4);
  if (Degenerate(d)) return 0;
  if (ranked.size() == 3 && std::fabs(d) < kPlanarCentre) return 0;
  return d < 0 ? kDescriptorR : kDescriptorS;
}

bool RankCentreBranches(StereoWork& work, kit::TMoleculeModel& model, int centre,
                        const std::vector<int>& branches) {
  // Applies to the whole molecule: from 100 atoms on, the full walk is not even tried.
  const bool bounded = work.N() >= kBoundedFrom;
  std::vector<std::vector<std::string>> keys;
  for (int b : branches) keys.push_back(work.BranchKeys(b, centre, bounded, false, 3));
  const std::vector<int> ranked = OrderBranches(branches, keys);
  // On a tie the record is left as it was, which after the clearing at the start of a run means
  // zeros.
  if (ranked.empty()) return false;
  std::uint8_t* record = StereoRecord(model, centre);
  // Byte 0 holds the sense and the following bytes the branch atoms in rank order; a zero marks
  // the end of the list for DetailLabels.
  std::fill(record + 1, record + 1 + kMaxBranches, std::uint8_t{0});
  for (std::size_t k = 0; k < ranked.size(); ++k)
    record[k + 1] = static_cast<std::uint8_t>(ranked[k]);
  record[0] = CentreSense(work, centre, ranked);
  model.StereoMarks[static_cast<std::size_t>(centre)] = record[0] != 0;
  // A ranking may be stored although no sense was found; the mark and the return value follow the
  // sense alone.
  return record[0] != 0;
}

// Searches depth first for a ring of three to seven non-hydrogen atoms through s. Only rings
// without cross bonds count, so the outline of two fused rings is not taken for a ring itself.
bool OnSmallRing(const StereoWork& work, int s) {
  if (work.Z(s) <= 1) return false;
  std::vector<int> ring{s};
  std::vector<char> onRing(static_cast<std::size_t>(work.N()) + 2, 0);
  onRing[static_cast<std::size_t>(s)] = 1;
  const auto chordless = [&] {
    const std::size_t size = ring.size();
    for (std::size_t p = 0; p < size; ++p)
      for (std::size_t q = p + 2; q < size; ++q)
        if (!(p == 0 && q == size - 1) && work.BondCode(ring[p], ring[q]) != 0) return false;
    return true;
  };
  // Follows bonds from the last atom of `ring` through up to six further atoms back to s.
  const auto search = [&](auto& self) -> bool {
    for (int x : work.NeighboursOf(ring.back())) {
      if (work.Z(x) <= 1) continue;
      if (x == s) {
        // With two atoms in the list, the bond back to s is the one just used, not a ring.
        if (ring.size() >= 3 && chordless()) return true;
        continue;
      }
      if (onRing[static_cast<std::size_t>(x)] || ring.size() >= 7) continue;
      ring.push_back(x);
      onRing[static_cast<std::size_t>(x)] = 1;
      const bool found = self(self);
      // The mark is removed before the result is looked at, so another route may pass through x.
      onRing[static_cast<std::size_t>(x)] = 0;
      ring.pop_back();
      if (found) return true;
    }
    return false;
  };
  return search(search);
}

// Sets flags but never clears them; the caller supplies at least N + 1 entries, initialised as
// needed.
void FlagSmallRings(const StereoWork& work, std::vector<bool>& flags) {
  for (int s = 1; s <= work.N(); ++s)
    if (OnSmallRing(work, s)) flags[static_cast<std::size_t>(s)] = true;
}

// Ranks the singly bonded atoms at one end of a double bond, highest first. A result that is not
// empty has at least two entries, because a lone substituent is paired with kNoSubstituent; the
// caller reads both. No substituents or equal keys give an empty list.
std::vector<int> RankDoubleBondEnd(StereoWork& work, int end, int other, int maxSubstituents,
                                   bool bounded) {
  std::vector<int> substituents;
  for (int x = 1; x <= work.N() && static_cast<int>(substituents.size()) < maxSubstituents; ++x)
    if (x != other && x != end && work.BondCode(end, x) == 1) substituents.push_back(x);
  if (substituents.empty()) return {};
  if (substituents.size() == 1) return {substituents[0], kNoSubstituent};
  std::vector<std::string> keys;
  // One key was requested, so the first element exists even if it is an empty string.
  for (int s : substituents) keys.push_back(work.BranchKeys(s, end, bounded, true, 1)[0]);
  std::vector<std::string*> all;
  for (std::string& k : keys) all.push_back(&k);
  PadKeys(all);
  if (!OrderByKeys(substituents, keys)) return {};
  return substituents;
}

// Compares the top-ranked substituents of both ends across the double bond: 180 degrees gives E, 0
// gives Z, and exactly 90 counts as E.
std::uint8_t DoubleBondSense(const StereoWork& work, int topA, int a, int j, int topJ) {
  const double d = kit::DihedralAngle(work.Position(topA), work.Position(a), work.Position(j),
                                      work.Position(topJ));
  if (Degenerate(d)) return 0;
  return std::fabs(d) >= 90 ? kDescriptorE : kDescriptorZ;
}

// The flag ez has to match the run that filled the model, because the two runs lay out the record
// differently.
std::vector<std::pair<int, std::string>> DetailLabels(const kit::TMoleculeModel& model, int atom,
                                                      bool ez) {
  std::vector<std::pair<int, std::string>> labels;
  if (atom < 1 || atom > model.N() || !model.StereoMarks[static_cast<std::size_t>(atom)])
    return labels;
  const std::uint8_t* r =
      model.StereoNeighbours.data() + static_cast<std::size_t>(atom) * kStereoRecordSize;
  if (!ez) {
    labels.emplace_back(atom, r[0] == kDescriptorR ? "R" : "S");
    for (int k = 1; k <= kMaxBranches && r[k] != 0; ++k) labels.emplace_back(r[k], std::to_string(k));
    return labels;
  }
  // Bytes 1 and 2 belong to one end and 3 and 4 to the other, so odd positions are rank 1 and even
  // ones rank 2.
  for (int k = 1; k <= 4; ++k)
    if (r[k] != 0 && r[k] != kNoSubstituent) labels.emplace_back(r[k], k % 2 == 1 ? "1" : "2");
  for (int k = 5; k <= 6; ++k) labels.emplace_back(r[k], r[0] == kDescriptorE ? "E" : "Z");
  return labels;
}

void RunRSDescriptors(kit::TMoleculeModel& model, const kit::MoleculeText& text,
                      IStereoProgress* progress) {
  IStereoProgress& show = OrSilent(progress);
  ClearResults(model);
  StereoWork work(model, text);
  const int n = work.N();
  show.SetProgressMax(static_cast<int>(std::lround(15.0 * n / 10.0)));
  for (int i = 1; i <= n; ++i) {
    const int z = work.Z(i);
    if (z == 6 || z == 7 || z == 16) {
      std::vector<int> branches;
      int hydrogens = 0, oxo = 0;
      bool otherBond = false;
      for (int x : work.NeighboursOf(i)) {
        const int code = work.BondCode(i, x);
        const bool sulfurOxo = z == 16 && code == 2 && work.Z(x) == 8;
        // Noted before unsuitable bonds are skipped, so that a C=C carbon is rejected even though
        // the double bond never becomes a branch.
        if (code != 1) otherBond = true;
        if (code != 1 && !sulfurOxo) continue;
        if (static_cast<int>(branches.size()) == kMaxBranches) continue;
        branches.push_back(x);
        if (work.Z(x) == 1) ++hydrogens;
        if (sulfurOxo) ++oxo;
      }
      // The S=O bond also sets otherBond, so this exception is what admits sulfur with one =O and
      // two single bonds. With a second =O there are two oxo branches, and the atom is rejected.
      const bool sulfoxide = z == 16 && branches.size() == 3 && oxo == 1;
      // Two hydrogens would tie in the ranking anyway, so such atoms are dropped before the costly
      // walks.
      if (hydrogens < 2 && (!otherBond || sulfoxide) && RankCentreBranches(work, model, i, branches))
        model.AtomMarks[static_cast<std::size_t>(i)] = true;
    }
    show.SetProgress(i);
    show.RenderScene();
  }
}

void RunEZDescriptors(kit::TMoleculeModel& model, const kit::MoleculeText& text,
                      IStereoProgress* progress) {
  IStereoProgress& show = OrSilent(progress);
  ClearResults(model);
  StereoWork work(model, text);
  const int n = work.N();
  show.SetProgressMax(n);
  const auto doubleBonds = [&](int atom) {
    int count = 0;
    for (int x : work.NeighboursOf(atom)) count += work.BondCode(atom, x) == 2 ? 1 : 0;
    return count;
  };
  for (int j = 1; j <= n; ++j) {
    show.SetProgress(j);
    int a = 0;
    if (work.Z(j) == 6 || work.Z(j) == 7)
      for (int x = 1; x < j && a == 0; ++x)
        if (work.BondCode(j, x) == 2) a = x;
    // An atom on a small ring is passed over; only an atom with a bond to rank needs the test.
    if (a != 0 && OnSmallRing(work, j)) {
      show.RenderScene();
      continue;
    }
    // Each end may have just this one double bond, which rules out chains such as C=C=C.
    if (a != 0 && doubleBonds(a) == 1 && doubleBonds(j) == 1) {
      const std::vector<int> rankA = RankDoubleBondEnd(work, a, j, 3, n >= kBoundedFrom);
      // The second end is ranked only if the first succeeded. It switches to the bounded walk at
      // 50 atoms instead of 100.
      const std::vector<int> rankJ =
          rankA.empty() ? std::vector<int>{}
                        : RankDoubleBondEnd(work, j, a, kMaxBranches, n >= kBoundedSecondFrom);
      const std::uint8_t sense =
          rankJ.empty() ? 0 : DoubleBondSense(work, rankA[0], a, j, rankJ[0]);
      if (sense != 0) {
        // Both ends get the same full record, so the labels can be drawn from whichever atom is
        // picked.
        for (int atom : {a, j}) {
          std::uint8_t* record = StereoRecord(model, atom);
          record[0] = sense;
          record[1] = static_cast<std::uint8_t>(rankA[0]);
          record[2] = static_cast<std::uint8_t>(rankA[1]);
          record[3] = static_cast<std::uint8_t>(rankJ[0]);
          record[4] = static_cast<std::uint8_t>(rankJ[1]);
          record[5] = static_cast<std::uint8_t>(a);
          record[6] = static_cast<std::uint8_t>(j);
          model.StereoMarks[static_cast<std::size_t>(atom)] = true;
          model.AtomMarks[static_cast<std::size_t>(atom)] = true;
        }
      }
    }
    show.RenderScene();
  }
}

}  // namespace zx::analysis
