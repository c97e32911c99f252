/*
 * Turns the bond paths leading out of each non-hydrogen atom into digit strings, keeps the
 * greatest string of every neighbouring branch and compares them. Build drives the work:
 * StereoWork walks the paths of one atom at a time, and the strings are padded to one length only
 * after the last atom is done. AllBranchStringsPaired reads the stored strings, so it belongs
 * after a successful Build.
 */
#include "analysiscore/StereoBranches.h"

#include <algorithm>
#include <map>
#include <set>

namespace zx::analysis {

namespace {
constexpr std::size_t kMaxBranchAtoms = 12;
}  // namespace

ChiralityBranches::ChiralityBranches(StereoWork& work)
    : work_(work), atoms_(static_cast<std::size_t>(work.N()) + 2) {}

// The first atom adds nothing; a later atom adds its two digits once per order of the bond leading
// to it. The path C-C=O gives 06 for the second carbon and 0808 for the oxygen, hence 060808.
std::string ChiralityBranches::PathString(const std::vector<int>& path) {
  std::string s;
  for (std::size_t k = 1; k < path.size(); ++k) {
    const int x = path[k];
    const int code = work_.BondCode(path[k - 1], x);
    const std::string digits = StereoWork::TwoDigits(work_.Z(x));
    if (code >= 1 && code <= 3) {
      for (int m = 0; m < code; ++m) s += digits;
    } else if (code == kit::kResonance) {
      s += digits + digits;
      int heavy = 0;
      for (int y = 1; y <= work_.N(); ++y)
        if (y != x && work_.BondCode(x, y) != 0 && work_.Z(y) > 1) ++heavy;
      if (work_.Z(x) > 1 && (heavy == 2 || heavy == 3)) {
        s += heavy == 2 ? "98" : "99";
        aromaticMarker_ = true;
      }
    }
  }
  return s;
}

bool ChiralityBranches::BuildBranchStrings(int j) {
  AtomBranches& a = atoms_[static_cast<std::size_t>(j)];
  std::vector<int> neighbours;
  for (int x = 1; x <= work_.N(); ++x)
    if (x != j && work_.BondCode(j, x) != 0) neighbours.push_back(x);
  if (neighbours.size() < 2) return true;
  a.environment = true;
  a.neighbourCount = static_cast<int>(neighbours.size());
  // A walk that runs out of room ends the whole build, before any string is padded.
  if (!work_.WalkAllPaths(j)) return false;
  std::vector<std::pair<std::string, int>> strings;  // (string, branch atom) in path order
  std::map<int, std::string> greatest;
  for (const std::vector<int>& path : work_.MaximalPaths()) {
    if (path.size() < 2) continue;
    std::string s = PathString(path);
    std::string& g = greatest[path[1]];
    g = std::max(g, s);
    strings.emplace_back(std::move(s), path[1]);
  }
  // Distinct strings in falling order, each owned by the first path that carries it.
  std::stable_sort(strings.begin(), strings.end(),
                   [](const auto& x, const auto& y) { return x.first > y.first; });
  std::vector<int> order;
  std::size_t distinct = 0;
  for (std::size_t k = 0; k < strings.size(); ++k) {
    // Repeats are skipped, so a branch that owns no distinct string gets no place here; it is
    // appended below in neighbour order.
    if (k > 0 && strings[k].first == strings[k - 1].first) continue;
    ++distinct;
    if (std::find(order.begin(), order.end(), strings[k].second) == order.end())
      order.push_back(strings[k].second);
  }
  a.symmetric = distinct == 4;
  a.environment = !order.empty();
  for (int x : neighbours)
    if (std::find(order.begin(), order.end(), x) == order.end()) order.push_back(x);
  if (order.size() > kMaxBranchAtoms) order.resize(kMaxBranchAtoms);
  a.branchAtoms = order;
  for (int x : order) a.branchStrings.push_back(greatest[x]);
  const std::vector<std::string>& b = a.branchStrings;
  if (b.size() == 4 && b[0] == b[1] && b[2] == b[3]) a.environment = false;
  if (b.size() == 4 && b[0] == b[1] && b[1] == b[2]) {
    a.symmetric = true;
    axial_ = false;
  }
  return true;
}

bool ChiralityBranches::Build() {
  for (int j = 1; j <= work_.N(); ++j)
    if (work_.Z(j) != 1 && !BuildBranchStrings(j)) return false;
  PadStrings();
  return true;
}

// The length is taken over all atoms, so strings of different centres can be compared. Zero is the
// lowest digit, so padding can make two strings equal but never reverses their order.
void ChiralityBranches::PadStrings() {
  std::size_t longest = 0;
  for (const AtomBranches& a : atoms_)
    for (const std::string& s : a.branchStrings) longest = std::max(longest, s.size());
  for (AtomBranches& a : atoms_)
    for (std::string& s : a.branchStrings) s.resize(longest, '0');
}

// With no strings at all the result is true.
bool ChiralityBranches::AllBranchStringsPaired() const {
  std::multiset<std::string> all;
  for (const AtomBranches& a : atoms_) all.insert(a.branchStrings.begin(), a.branchStrings.end());
  return std::all_of(all.begin(), all.end(), [&](const std::string& s) { return all.count(s) > 1; });
}

}  // namespace zx::analysis
