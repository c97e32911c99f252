#include "viewersearch/KekuleForm.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zx::search {

namespace {

struct Edge {
  int atom = 0;  // the other end
  int bond = 0;  // the bond's number
};

// Backtracking over one system's atoms in ascending order: each atom is matched to a free
// neighbour (its double bond) or, when it may, left without one. The step budget bounds the
// search of large systems, which then keep their resonance bonds.
class Assignment {
 public:
  Assignment(const std::vector<std::vector<Edge>>& edges, const std::vector<bool>& mayStaySingle,
             const std::vector<int>& atoms)
      : edges_(edges), mayStaySingle_(mayStaySingle), atoms_(atoms),
        mate_(edges.size(), 0), single_(edges.size(), false) {}

  bool Solve() { return Next(0); }
  // The double bond of an atom, 0 for none.
  int DoubleBondOf(int atom) const { return mate_[static_cast<std::size_t>(atom)]; }

 private:
  bool Free(int a) const {
    return mate_[static_cast<std::size_t>(a)] == 0 && !single_[static_cast<std::size_t>(a)];
  }
  bool Next(std::size_t from) {
    if (++steps_ > kStepBudget) return false;
    while (from < atoms_.size() && !Free(atoms_[from])) ++from;
    if (from == atoms_.size()) return true;
    const int a = atoms_[from];
    const auto ia = static_cast<std::size_t>(a);
    for (const Edge& e : edges_[ia]) {
      if (!Free(e.atom)) continue;
      mate_[ia] = mate_[static_cast<std::size_t>(e.atom)] = e.bond;
      if (Next(from + 1)) return true;
      mate_[ia] = mate_[static_cast<std::size_t>(e.atom)] = 0;
      if (steps_ > kStepBudget) return false;
    }
    if (mayStaySingle_[ia]) {
      single_[ia] = true;
      if (Next(from + 1)) return true;
      single_[ia] = false;
    }
    return false;
  }

  static constexpr long kStepBudget = 200000;
  const std::vector<std::vector<Edge>>& edges_;
  const std::vector<bool>& mayStaySingle_;
  const std::vector<int>& atoms_;
  std::vector<int> mate_;
  std::vector<bool> single_;
  long steps_ = 0;
};

}  // namespace

bool ToKekuleForm(kit::MoleculeText& text) {
  const int n = text.AtomCount();
  const int b = text.BondCount();
  if (n <= 0) return false;
  const auto size = static_cast<std::size_t>(n) + 1;
  std::vector<std::vector<Edge>> edges(size);
  bool any = false;
  for (int k = 1; k <= b; ++k) {
    const kit::BondRecord r = text.Bond(k);
    if (r.code != kit::kResonance || r.first < 1 || r.first > n || r.second < 1 ||
        r.second > n || r.first == r.second)
      continue;
    edges[static_cast<std::size_t>(r.first)].push_back({r.second, k});
    edges[static_cast<std::size_t>(r.second)].push_back({r.first, k});
    any = true;
  }
  if (!any) return false;
  std::vector<bool> mayStaySingle(size, false);
  for (int a = 1; a <= n; ++a) {
    std::string symbol = text.AtomSymbol(a);
    while (!symbol.empty() && symbol.back() == ' ') symbol.pop_back();
    mayStaySingle[static_cast<std::size_t>(a)] = symbol != "C" && symbol != "c";
  }

  bool changed = false;
  std::vector<bool> seen(size, false);
  for (int start = 1; start <= n; ++start) {
    if (seen[static_cast<std::size_t>(start)] || edges[static_cast<std::size_t>(start)].empty())
      continue;
    // The system of the start atom, its atoms in ascending order.
    std::vector<int> atoms{start};
    seen[static_cast<std::size_t>(start)] = true;
    for (std::size_t i = 0; i < atoms.size(); ++i)
      for (const Edge& e : edges[static_cast<std::size_t>(atoms[i])])
        if (!seen[static_cast<std::size_t>(e.atom)]) {
          seen[static_cast<std::size_t>(e.atom)] = true;
          atoms.push_back(e.atom);
        }
    std::sort(atoms.begin(), atoms.end());
    Assignment assignment(edges, mayStaySingle, atoms);
    if (!assignment.Solve()) continue;
    for (const int a : atoms)
      for (const Edge& e : edges[static_cast<std::size_t>(a)]) {
        if (e.atom < a) continue;
        const int code = assignment.DoubleBondOf(a) == e.bond ? kit::kDouble : kit::kSingle;
        const std::size_t line = static_cast<std::size_t>(n + e.bond) + 3;
        // Columns 7-9 hold the code; the atoms and the columns after it stay as they were.
        std::string rewritten(text.Line(line));
        rewritten.resize(std::max<std::size_t>(rewritten.size(), 9), ' ');
        rewritten.replace(6, 3, kit::Right3(code));
        text.SetLine(line, std::move(rewritten));
        changed = true;
      }
  }
  return changed;
}

}  // namespace zx::search
