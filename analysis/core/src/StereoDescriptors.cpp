#include "analysiscore/StereoDescriptors.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "viewerkit/Geometry.h"

namespace zx::analysis {

namespace {

constexpr int kMaxBranches = 12;
// The atom count from which the bounded walk is used (R/S and the first double-bond atom;
// the second double-bond atom).
constexpr int kBoundedFrom = 100, kBoundedSecondFrom = 50;
// A three-branch centre closer than this (degrees) to the plane of its branches is planar.
constexpr double kPlanarCentre = 10.0;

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
  std::vector<std::size_t> order(atoms.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t x, std::size_t y) { return keys[x] > keys[y]; });
  std::vector<int> sorted;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k > 0 && keys[order[k]] == keys[order[k - 1]]) return false;
    sorted.push_back(atoms[order[k]]);
  }
  atoms = std::move(sorted);
  return true;
}

void ClearResults(kit::TMoleculeModel& model) {
  std::fill(model.StereoMarks.begin(), model.StereoMarks.end(), false);
  std::fill(model.StereoNeighbours.begin(), model.StereoNeighbours.end(), std::uint8_t{0});
  std::fill(model.AtomMarks.begin(), model.AtomMarks.end(), false);
}

}  // namespace

IStereoProgress& OrSilent(IStereoProgress* progress) {
  static IStereoProgress silent;
  return progress ? *progress : silent;
}

StereoWork::StereoWork(const kit::TMoleculeModel& model, const kit::MoleculeText& text)
    : model_(model), text_(text), n_(model.N()) {
  const std::size_t size = static_cast<std::size_t>(n_) + 2;
  room_ = 10 * static_cast<std::size_t>(n_) * static_cast<std::size_t>(n_) + 1;
  z_.assign(size, 0);
  neighbours_.resize(size);
  visited_.assign(size, 0);
  for (int i = 1; i <= n_; ++i) {
    z_[static_cast<std::size_t>(i)] = model.AtomicNumber[static_cast<std::size_t>(i)];
    neighbours_[static_cast<std::size_t>(i)] = model.Neighbours(i);
  }
}

kit::Point3 StereoWork::Position(int atom) const {
  const kit::AtomXyz p = text_.AtomCoords(atom);
  return {p.x, p.y, p.z};
}

std::string StereoWork::TwoDigits(int z) {
  std::string s = std::to_string(std::max(z, 0));
  if (s.size() < 2) s.insert(0, 1, '0');
  return s.substr(0, 2);
}

bool StereoWork::Full(int a, int c) {
  if (walk_.size() + 1 > room_) return false;
  walk_.push_back(a);
  visited_[static_cast<std::size_t>(a)] = 1;
  for (int x : neighbours_[static_cast<std::size_t>(a)]) {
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
  visited_[static_cast<std::size_t>(c)] = visited_[static_cast<std::size_t>(b)] = 1;
  return Full(b, c);
}

bool StereoWork::WalkAllPaths(int start) {
  std::fill(visited_.begin(), visited_.end(), char{0});
  walk_.clear();
  visited_[static_cast<std::size_t>(start)] = 1;
  return Full(start, 0);
}

void StereoWork::Bounded(int a, int c) {
  walk_.push_back(a);
  ++open_;
  visited_[static_cast<std::size_t>(a)] = 1;
  const std::vector<int>& around = neighbours_[static_cast<std::size_t>(a)];
  const auto repeats = std::count_if(around.begin(), around.end(), [c](int x) { return x != c; });
  for (long r = 0; r < repeats; ++r) {
    for (int x : around) {
      // Entering x needs its two entries and the closing entries of every open atom.
      if (x == c || visited_[static_cast<std::size_t>(x)]) continue;
      if (walk_.size() + static_cast<std::size_t>(open_) + 2 > room_) continue;
      Bounded(x, c);
    }
  }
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
        const int fresh = static_cast<int>(trie.size());
        trie[static_cast<std::size_t>(node)][atom] = fresh;
        trie.emplace_back();
        node = fresh;
      } else {
        node = it->second;
      }
    }
    if (!inside) kept.push_back(std::move(path));
  }
  return kept;
}

std::string StereoWork::PathKey(const std::vector<int>& path, int c, bool ez) const {
  std::string key;
  for (std::size_t k = 0; k < path.size(); ++k) {
    const int atom = path[k];
    const int skip = k == 0 ? c : path[k - 1];
    const bool firstEz = ez && k == 0;
    std::vector<std::string> tokens;
    for (int x : neighbours_[static_cast<std::size_t>(atom)]) {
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
    key += TwoDigits(Z(atom));
    for (const std::string& t : tokens) key += t;
  }
  return key;
}

std::vector<std::string> StereoWork::BranchKeys(int b, int c, bool bounded, bool ez, int count) {
  Walk(b, c, bounded);
  std::vector<std::string> keys;
  for (const std::vector<int>& path : MaximalPaths()) keys.push_back(PathKey(path, c, ez));
  std::sort(keys.begin(), keys.end(), std::greater<>());
  keys.resize(static_cast<std::size_t>(count));
  return keys;
}

std::vector<int> OrderBranches(const std::vector<int>& branches,
                               const std::vector<std::vector<std::string>>& keys) {
  std::vector<std::vector<std::string>> padded = keys;
  const std::size_t ranks = padded.empty() ? 0 : padded.front().size();
  for (std::size_t r = 0; r < ranks; ++r) {
    std::vector<std::string*> column;
    for (auto& k : padded) column.push_back(&k[r]);
    PadKeys(column);
  }
  std::vector<std::string> joined;
  for (const auto& k : padded) {
    std::string s;
    for (const std::string& part : k) s += part;
    joined.push_back(std::move(s));
  }
  std::vector<int> ordered = branches;
  if (!OrderByKeys(ordered, joined)) return {};
  return ordered;
}

std::uint8_t* StereoRecord(kit::TMoleculeModel& model, int atom) {
  return model.StereoNeighbours.data() + static_cast<std::size_t>(atom) * kStereoRecordSize;
}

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
  const bool bounded = work.N() >= kBoundedFrom;
  std::vector<std::vector<std::string>> keys;
  for (int b : branches) keys.push_back(work.BranchKeys(b, centre, bounded, false, 3));
  const std::vector<int> ranked = OrderBranches(branches, keys);
  if (ranked.empty()) return false;
  std::uint8_t* record = StereoRecord(model, centre);
  std::fill(record + 1, record + 1 + kMaxBranches, std::uint8_t{0});
  for (std::size_t k = 0; k < ranked.size(); ++k)
    record[k + 1] = static_cast<std::uint8_t>(ranked[k]);
  record[0] = CentreSense(work, centre, ranked);
  model.StereoMarks[static_cast<std::size_t>(centre)] = record[0] != 0;
  return record[0] != 0;
}

void FlagSmallRings(const StereoWork& work, std::vector<bool>& flags) {
  const int n = work.N();
  std::vector<int> ring;
  std::vector<char> onRing(static_cast<std::size_t>(n) + 2, 0);
  const auto chordless = [&] {
    const std::size_t size = ring.size();
    for (std::size_t p = 0; p < size; ++p)
      for (std::size_t q = p + 2; q < size; ++q)
        if (!(p == 0 && q == size - 1) && work.BondCode(ring[p], ring[q]) != 0) return false;
    return true;
  };
  // Follows bonds from the last atom of `ring` through up to six further atoms back to start.
  const auto search = [&](auto& self, int start) -> bool {
    const int last = ring.back();
    for (int x = 1; x <= n; ++x) {
      if (x == last || work.BondCode(last, x) == 0 || work.Z(x) <= 1) continue;
      if (x == start) {
        if (ring.size() >= 3 && chordless()) return true;
        continue;
      }
      if (onRing[static_cast<std::size_t>(x)] || ring.size() >= 7) continue;
      ring.push_back(x);
      onRing[static_cast<std::size_t>(x)] = 1;
      const bool found = self(self, start);
      onRing[static_cast<std::size_t>(x)] = 0;
      ring.pop_back();
      if (found) return true;
    }
    return false;
  };
  for (int s = 1; s <= n; ++s) {
    if (work.Z(s) <= 1) continue;
    ring.assign(1, s);
    onRing[static_cast<std::size_t>(s)] = 1;
    if (search(search, s)) flags[static_cast<std::size_t>(s)] = true;
    onRing[static_cast<std::size_t>(s)] = 0;
  }
}

std::vector<int> RankDoubleBondEnd(StereoWork& work, int end, int other, int maxSubstituents,
                                   bool bounded) {
  std::vector<int> substituents;
  for (int x = 1; x <= work.N() && static_cast<int>(substituents.size()) < maxSubstituents; ++x)
    if (x != other && x != end && work.BondCode(end, x) == 1) substituents.push_back(x);
  if (substituents.empty()) return {};
  if (substituents.size() == 1) return {substituents[0], kNoSubstituent};
  std::vector<std::string> keys;
  for (int s : substituents) keys.push_back(work.BranchKeys(s, end, bounded, true, 1)[0]);
  std::vector<std::string*> all;
  for (std::string& k : keys) all.push_back(&k);
  PadKeys(all);
  if (!OrderByKeys(substituents, keys)) return {};
  return substituents;
}

std::uint8_t DoubleBondSense(const StereoWork& work, int topA, int a, int j, int topJ) {
  const double d = kit::DihedralAngle(work.Position(topA), work.Position(a), work.Position(j),
                                      work.Position(topJ));
  if (Degenerate(d)) return 0;
  return std::fabs(d) >= 90 ? kDescriptorE : kDescriptorZ;
}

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
      for (int x : model.Neighbours(i)) {
        const int code = work.BondCode(i, x);
        const bool sulfurOxo = z == 16 && code == 2 && work.Z(x) == 8;
        if (code != 1) otherBond = true;
        if (code != 1 && !sulfurOxo) continue;
        if (static_cast<int>(branches.size()) == kMaxBranches) continue;
        branches.push_back(x);
        if (work.Z(x) == 1) ++hydrogens;
        if (sulfurOxo) ++oxo;
      }
      const bool sulfoxide = z == 16 && branches.size() == 3 && oxo == 1;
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
  std::vector<bool> flags(static_cast<std::size_t>(n) + 2, false);
  FlagSmallRings(work, flags);
  const auto doubleBonds = [&](int atom) {
    int count = 0;
    for (int x : model.Neighbours(atom)) count += work.BondCode(atom, x) == 2 ? 1 : 0;
    return count;
  };
  for (int j = 1; j <= n; ++j) {
    show.SetProgress(j);
    if (flags[static_cast<std::size_t>(j)]) {
      flags[static_cast<std::size_t>(j)] = false;
      show.RenderScene();
      continue;
    }
    int a = 0;
    if (work.Z(j) == 6 || work.Z(j) == 7)
      for (int x = 1; x < j && a == 0; ++x)
        if (work.BondCode(j, x) == 2) a = x;
    if (a != 0 && doubleBonds(a) == 1 && doubleBonds(j) == 1) {
      const std::vector<int> rankA = RankDoubleBondEnd(work, a, j, 3, n >= kBoundedFrom);
      const std::vector<int> rankJ =
          rankA.empty() ? std::vector<int>{}
                        : RankDoubleBondEnd(work, j, a, kMaxBranches, n >= kBoundedSecondFrom);
      const std::uint8_t sense =
          rankJ.empty() ? 0 : DoubleBondSense(work, rankA[0], a, j, rankJ[0]);
      if (sense != 0) {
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
