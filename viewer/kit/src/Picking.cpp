/*
 * Walks a molecule's bonds to flag a branch, and rates from bond lengths how even the bond orders
 * of a ring are. The MarkBranch entries differ only in how many atoms they exclude; they share one
 * stack walk that writes BranchFlags. BirdIndex returns a status beside its figures, and BirdText
 * prints the figures without looking at that status, so it has to be checked in between.
 */
#include "viewerkit/Picking.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "viewerkit/Geometry.h"

namespace zx::kit {
namespace {

bool Bonded(const TMoleculeModel& m, int i, int j) { return i == j || m.Bond(i, j) != 0; }

// An excluded atom and the atoms bonded to it are neither flagged nor crossed, except that s is
// expanded whatever its own state. Flags already set stop the walk too, so marks left by an
// earlier call shape the result.
void MarkBranch(TMoleculeModel& m, std::initializer_list<int> excluded, int s) {
  const int n = m.N();
  std::vector<int> stack{s};
  while (!stack.empty()) {
    const int from = stack.back();
    stack.pop_back();
    for (int i = 1; i <= n; ++i) {
      if (m.BranchFlags[static_cast<std::size_t>(i)] || !Bonded(m, i, from)) continue;
      bool blocked = false;
      for (int x : excluded) blocked = blocked || (x >= 1 && x <= n && Bonded(m, i, x));
      if (blocked) continue;
      m.BranchFlags[static_cast<std::size_t>(i)] = true;
      stack.push_back(i);
    }
  }
}

bool BirdElement(int z) { return z == 6 || z == 7 || z == 8 || z == 16; }

}  // namespace

void MarkBranchExcept1(TMoleculeModel& model, int x1, int s) { MarkBranch(model, {x1}, s); }
void MarkBranchExcept2(TMoleculeModel& model, int x1, int x2, int s) {
  MarkBranch(model, {x1, x2}, s);
}
void MarkBranchExcept3(TMoleculeModel& model, int x1, int x2, int x3, int s) {
  MarkBranch(model, {x1, x2, x3}, s);
}

BirdResult BirdIndex(const MoleculeText& text, const TMoleculeModel& model,
                     const std::vector<int>& ring, const BirdTables& tables) {
  BirdResult r;
  std::vector<int> cls;
  for (int a : ring) {
    const int z = model.AtomicNumber[static_cast<std::size_t>(a)];
    if (!BirdElement(z)) {
      r.status = BirdResult::Status::kOtherElement;
      return r;
    }
    cls.push_back(BirdClass(z));
  }
  std::vector<double> orders;
  for (std::size_t i = 0; i < ring.size(); ++i)
    for (std::size_t j = 0; j < ring.size(); ++j) {
      if (i == j || model.Bond(ring[i], ring[j]) != kResonance) continue;
      const double d = AtomDistance(text, ring[i], ring[j]);
      const auto ci = static_cast<std::size_t>(cls[i]), cj = static_cast<std::size_t>(cls[j]);
      orders.push_back(tables.a[ci][cj] / (d * d) - tables.b[ci][cj]);
    }
  // Without a resonance bond w is 0 and the mean becomes 0, which ends in kNotDefined before the
  // spread is divided by w.
  const double w = static_cast<double>(orders.size());
  double sum = 0;
  for (double v : orders) sum += v;
  const double mean = w > 0 ? sum / w : 0;
  if (!(std::isfinite(mean) && mean != 0)) {
    r.status = BirdResult::Status::kNotDefined;
    return r;
  }
  double spread = 0;
  for (double v : orders) spread += (v - mean) * (v - mean);
  const double variation = 100 * std::sqrt(spread / w) / mean;
  r.index = (1 - variation / kBirdVK) * 100;
  if (ring.size() == 6) {
    auto dist = [&](int p, int q) {
      return AtomDistance(text, ring[static_cast<std::size_t>(p - 1)], ring[static_cast<std::size_t>(q - 1)]);
    };
    // The positions need ring to list its atoms in order around the ring. Four bonds of 1.44 and
    // two of 1.35 give q = 5.76 - 5.40 = 0.36, so quinoid is 0.09 and the percentage 45.
    const double q = dist(2, 3) + dist(3, 4) + dist(5, 6) + dist(6, 1) - 2 * dist(1, 2) - 2 * dist(4, 5);
    r.hasQuinoid = true;
    r.quinoid = q / 4;
    r.quinoidPercent = q * 100 / 4 / 0.2;
  }
  return r;
}

std::string FixedText(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s = buf;
  // At one decimal -0.04 prints as "-0.0"; the sign of such a zero is dropped.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string BirdText(const BirdResult& r) {
  std::string s = "Bird index " + FixedText(r.index, 1);
  if (r.hasQuinoid)
    s += "\n\nQuinoid character " + FixedText(r.quinoid, 3) + "  (" +
         FixedText(r.quinoidPercent, 2) + " %)";
  return s;
}

}  // namespace zx::kit
