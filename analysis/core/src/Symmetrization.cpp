/*
 * Moves the atoms of a nearly symmetric molecule so that distances which should be equal become
 * equal. Run reads and orients the molecule, sorts atoms and then atom pairs into classes, and
 * takes the mean distance of a class as the target for its pairs. A simplex phase and, if needed,
 * a line search phase then shift single atoms towards the targets, and a clean-up snaps the result
 * to planes and axes. The classes are fixed once, while the targets are recomputed as the atoms
 * move. The free functions at the end write the coordinates back and produce the report lines.
 */
#include "analysiscore/Symmetrization.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "viewerkit/JacobiEigen3.h"
#include "viewerkit/Perception.h"
#include "viewerkit/TextFields.h"

namespace zx::analysis {

namespace {

// Largest gap in centre distance between successive atoms of one subclass.
constexpr double kRadialTolerance = 0.05;
// Largest gap between successive sorted distances of one pair class.
constexpr double kPairTolerance = 0.1;
// Compared after weighting by the atomic number, so heavier atoms must fit more closely: hydrogen
// may be off by 0.5 in total, carbon by 0.5 / 6, about 0.083.
constexpr double kInversionTolerance = 0.5;
constexpr double kSnapTolerance = 0.07;
// Wider than kSnapTolerance because it applies to resonance bonds, which SnapToPlane flattens all
// together or not at all.
constexpr double kRingPlaneTolerance = 0.3;
constexpr int kNotConnected = 255;
// Objectives at which the phases count the molecule as done and as converged.
constexpr double kDone = 1e-5;
constexpr double kConverged = 1e-4;

std::size_t U(int i) { return static_cast<std::size_t>(i); }

double Sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// Both values take their own sign times the mean of the two magnitudes.
void MeanMagnitude(double& a, double& b) {
  // 1.02 and -0.98 become 1.00 and -1.00. A value of exactly 0 has no sign and stays 0, while its
  // partner is halved.
  const double mean = (std::fabs(a) + std::fabs(b)) / 2;
  a = Sign(a) * mean;
  b = Sign(b) * mean;
}

std::string PadRight(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// Small seeds for the neighbour sums in AtomKeys. Elements that share the value 10 are still told
// apart there, because the key also includes 1000 times the element.
int InitialValue(int z) {
  switch (z) {
    case 1: return 1;
    case 6: return 2;
    case 8: return 3;
    case 7: return 4;
    case 16: return 5;
    case 9: return 6;
    case 17: return 7;
    case 35: return 8;
    case 53: return 9;
    default: return 10;
  }
}

// The per-atom sums: sum over i of (t_i - |p - r_i|)^2, with |p - r_i|^2 given whole (Misfit3)
// or as its part along one axis plus the precomputed rest w_i (Misfit1). Eight partial sums,
// combined in one fixed order, let the compiler vectorise the loop at any width while every
// instruction set gives the same bits.
constexpr int kLanes = 8;

inline double Combine(const double (&acc)[kLanes]) {
  return ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
}

[[gnu::always_inline]] inline double Misfit3Body(const double* t, const double* x, const double* y,
                                                 const double* z, double px, double py, double pz,
                                                 int n) {
  double acc[kLanes] = {};
  int i = 0;
  for (; i + kLanes <= n; i += kLanes)
    for (int k = 0; k < kLanes; ++k) {
      const double dx = px - x[i + k], dy = py - y[i + k], dz = pz - z[i + k];
      const double d = t[i + k] - std::sqrt(dx * dx + dy * dy + dz * dz);
      acc[k] += d * d;
    }
  // The remainder goes into the lanes from 0 upwards. With n = 10, atoms 0 to 7 fill one block and
  // atoms 8 and 9 are added to lanes 0 and 1.
  for (int k = 0; i < n; ++i, ++k) {
    const double dx = px - x[i], dy = py - y[i], dz = pz - z[i];
    const double d = t[i] - std::sqrt(dx * dx + dy * dy + dz * dz);
    acc[k] += d * d;
  }
  return Combine(acc);
}

[[gnu::always_inline]] inline double Misfit1Body(const double* t, const double* c, const double* w,
                                                 double p, int n) {
  double acc[kLanes] = {};
  int i = 0;
  for (; i + kLanes <= n; i += kLanes)
    for (int k = 0; k < kLanes; ++k) {
      const double dc = p - c[i + k];
      const double d = t[i + k] - std::sqrt(dc * dc + w[i + k]);
      acc[k] += d * d;
    }
  for (int k = 0; i < n; ++i, ++k) {
    const double dc = p - c[i];
    const double d = t[i] - std::sqrt(dc * dc + w[i]);
    acc[k] += d * d;
  }
  return Combine(acc);
}

double Misfit3Base(const double* t, const double* x, const double* y, const double* z, double px,
                   double py, double pz, int n) {
  return Misfit3Body(t, x, y, z, px, py, pz, n);
}

double Misfit1Base(const double* t, const double* c, const double* w, double p, int n) {
  return Misfit1Body(t, c, w, p, n);
}

#if defined(__GNUC__) && defined(__x86_64__)
// The same loops in 256-bit registers where the processor has them (no fused multiply-add, so
// the results do not change).
[[gnu::target("avx2")]] double Misfit3Wide(const double* t, const double* x, const double* y,
                                           const double* z, double px, double py, double pz,
                                           int n) {
  return Misfit3Body(t, x, y, z, px, py, pz, n);
}

[[gnu::target("avx2")]] double Misfit1Wide(const double* t, const double* c, const double* w,
                                           double p, int n) {
  return Misfit1Body(t, c, w, p, n);
}

bool Wide() {
  // The processor is asked once, on the first call, and the answer is kept, since this sits on the
  // path of every misfit evaluation.
  static const bool wide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return wide;
}
#endif

double Misfit3(const double* t, const double* x, const double* y, const double* z, double px,
               double py, double pz, int n) {
#if defined(__GNUC__) && defined(__x86_64__)
  if (Wide()) return Misfit3Wide(t, x, y, z, px, py, pz, n);
#endif
  return Misfit3Base(t, x, y, z, px, py, pz, n);
}

double Misfit1(const double* t, const double* c, const double* w, double p, int n) {
#if defined(__GNUC__) && defined(__x86_64__)
  if (Wide()) return Misfit1Wide(t, c, w, p, n);
#endif
  return Misfit1Base(t, c, w, p, n);
}

}  // namespace

// Writes three decimals and an exponent of at least two digits, so 0.00123 becomes 1.230E-03.
// Infinite and undefined values are written as zero.
std::string FormatExponent4(double value) {
  if (!std::isfinite(value)) value = 0;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 3);
  std::string s(buf, r.ptr);
  const std::size_t e = s.find('e');
  if (e == std::string::npos) return s;
  std::string mantissa = s.substr(0, e);
  std::string exp = s.substr(e + 1);
  char sign = '+';
  if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
    sign = exp[0];
    exp.erase(0, 1);
  }
  while (exp.size() < 2) exp.insert(0, "0");
  return mantissa + "E" + sign + exp;
}

std::string FormatFixed4(double value) {
  if (!std::isfinite(value)) value = 0;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 4);
  std::string s(buf, r.ptr);
  // A small negative value such as -0.00001 rounds to -0.0000, and the sign is dropped.
  if (s == "-0.0000") s = "0.0000";
  return s;
}

SymmetrizationEngine::SymmetrizationEngine(kit::TMoleculeModel& model,
                                           const kit::MoleculeText& text,
                                           SymmetrizationOptions options)
    : model_(model), text_(text), options_(std::move(options)) {}

double SymmetrizationEngine::Distance(int i, int j) const {
  const std::size_t a = U(i), b = U(j);
  // For i == j this is the distance from the origin, not 0. Once the molecule is centred, the
  // diagonal thus holds each atom's distance from the centre, and the classes and targets use it
  // as one more distance to keep.
  if (i == j) return std::sqrt(x_[a] * x_[a] + y_[a] * y_[a] + z_[a] * z_[a]);
  const double dx = x_[a] - x_[b], dy = y_[a] - y_[b], dz = z_[a] - z_[b];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Loads coordinates and elements into arrays numbered from 1 and sizes the working tables. Returns
// false with Error set when the counts or an atom line cannot be read, the atom limit is reached,
// or model and text disagree.
bool SymmetrizationEngine::ReadMolecule() {
  try {
    n_ = text_.AtomCount();
    m_ = text_.BondCount();
  } catch (...) {
    Error = "The counts line cannot be read";
    return false;
  }
  if (n_ >= kSymmetrizeAtomLimit) {
    Error = kTooManyAtoms;
    return false;
  }
  // The bond matrix is read by atom number from here on, so its size and the atom count are
  // checked before the first access.
  if (n_ < 0 || m_ < 0 || model_.AtomCount != n_ ||
      model_.BondMatrix.size() < model_.Stride() * model_.Stride()) {
    Error = "The model does not hold the molecule";
    return false;
  }
  const std::size_t size = U(n_) + 4;
  x_.assign(size, 0);
  y_.assign(size, 0);
  z_.assign(size, 0);
  element_.assign(size, 0);
  key_.assign(size, 0);
  subclass_.assign(size, 0);
  topo_.assign(U(kSymmetrizeAtomLimit) * kSymmetrizeAtomLimit, 0);
  class_.assign(topo_.size(), 0);
  target_.assign(topo_.size(), 0);
  for (int i = 1; i <= n_; ++i) {
    try {
      const kit::AtomXyz c = text_.AtomCoords(i);
      X(i) = c.x;
      Y(i) = c.y;
      Z(i) = c.z;
    } catch (...) {
      Error = "Atom line " + std::to_string(i + 4) + " cannot be read";
      return false;
    }
    // The diagonal of the bond matrix holds the element of the atom.
    element_[U(i)] = model_.Bond(i, i);
  }
  return true;
}

// Moves the unweighted mean position to the origin. Diagonal distances, inversion and mirror tests
// are all measured from there, so it is repeated whenever atoms may have moved.
void SymmetrizationEngine::Centre() {
  if (n_ < 1) return;
  double sx = 0, sy = 0, sz = 0;
  for (int i = 1; i <= n_; ++i) {
    sx += X(i);
    sy += Y(i);
    sz += Z(i);
  }
  sx /= n_;
  sy /= n_;
  sz /= n_;
  for (int i = 1; i <= n_; ++i) {
    X(i) -= sx;
    Y(i) -= sy;
    Z(i) -= sz;
  }
}

// Makes the molecule exactly symmetric about its centre, provided that it nearly is already. One
// atom without an opposite of its own element leaves the coordinates merely centred.
void SymmetrizationEngine::InversionSnap() {
  Centre();
  auto opposite = [&](int i, int j) {
    return Element(i) * (std::fabs(X(i) + X(j)) + std::fabs(Y(i) + Y(j)) +
                         std::fabs(Z(i) + Z(j))) < kInversionTolerance;
  };
  for (int i = 1; i <= n_; ++i) {
    bool found = false;
    // j may equal i, so an atom lying at the centre counts as its own opposite.
    for (int j = 1; j <= n_ && !found; ++j) found = Element(i) == Element(j) && opposite(i, j);
    if (!found) return;
  }
  for (int i = 1; i <= n_; ++i)
    for (int j = i + 1; j <= n_; ++j)
      if (Element(i) == Element(j) && opposite(i, j)) {
        MeanMagnitude(X(i), X(j));
        MeanMagnitude(Y(i), Y(j));
        MeanMagnitude(Z(i), Z(j));
      }
}

// Turns the molecule into the axes of its inertia tensor, with atomic numbers as weights, so that
// likely symmetry planes fall onto the coordinate planes that the clean-up uses.
void SymmetrizationEngine::PrincipalAxes() {
  Centre();
  long double t[3][3] = {};
  for (int i = 1; i <= n_; ++i) {
    const long double c[3] = {X(i), Y(i), Z(i)};
    const long double w = Element(i);
    const long double r2 = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    // The diagonal term r2 - c[a]^2 is the squared distance from axis a; the others are the
    // negative products of inertia.
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) t[a][b] += a == b ? w * (r2 - c[a] * c[a]) : -w * c[a] * c[b];
  }
  // The six values are the lower triangle row by row: 00, 01, 11, 02, 12, 22.
  const auto eig = kit::JacobiEigen3<long double>({t[0][0], t[0][1], t[1][1], t[0][2], t[1][2], t[2][2]},
                                                  1e-15L);
  for (int i = 1; i <= n_; ++i) {
    long double p[3];
    for (int k = 0; k < 3; ++k)
      p[k] = X(i) * eig.vectors[U(k)][0] + Y(i) * eig.vectors[U(k)][1] +
             Z(i) * eig.vectors[U(k)][2];
    // The first eigenvector becomes z, the second x and the third y. This cyclic order keeps the
    // handedness of the eigenvector frame, where swapping two axes would mirror the molecule.
    X(i) = static_cast<double>(p[1]);
    Y(i) = static_cast<double>(p[2]);
    Z(i) = static_cast<double>(p[0]);
  }
  Centre();
}

// Gives atoms with like surroundings the same key by repeatedly replacing an atom's value with the
// sum of its neighbours' values. RadialSubclasses sorts by these keys.
void SymmetrizationEngine::AtomKeys() {
  std::vector<std::vector<int>> adjacent(U(n_) + 1);
  for (int k = 1; k <= m_; ++k) {
    kit::BondRecord b;
    try {
      b = text_.Bond(k);
    } catch (...) {
      continue;
    }
    // Bonds that point outside the atom range are skipped, as unreadable ones are above, so the
    // neighbour lists hold valid indices.
    if (b.first < 1 || b.first > n_ || b.second < 1 || b.second > n_) continue;
    adjacent[U(b.first)].push_back(b.second);
    adjacent[U(b.second)].push_back(b.first);
  }
  // Wrapping unsigned sums: deep cycles of a dense network outgrow any integer, and the
  // classes only need equal sums to stay equal.
  std::vector<std::uint64_t> value(U(n_) + 1, 0);
  for (int i = 1; i <= n_; ++i) {
    std::uint64_t v = static_cast<std::uint64_t>(InitialValue(Element(i)));
    // Separates atoms above and below the y = 0 plane, so that the two sides are not made equal.
    // It relies on PrincipalAxes having set the orientation.
    if (options_.topBottom) {
      if (Y(i) > 0.1) v += 20;
      if (Y(i) < -0.1) v += 40;
    }
    value[U(i)] = v;
  }
  int stable = 0, changed = 0, previous = 0;
  for (int cycle = 1; cycle <= 21; ++cycle) {
    // Sums go into a fresh vector so that a cycle reads only values of the previous one; updating
    // in place would make the result depend on atom order.
    std::vector<std::uint64_t> next(U(n_) + 1, 0);
    for (int i = 1; i <= n_; ++i)
      for (int j : adjacent[U(i)]) next[U(i)] += value[U(j)];
    value = next;
    std::vector<std::uint64_t> sorted = value;
    std::vector<int> index(U(n_) + 1);
    for (int i = 0; i <= n_; ++i) index[U(i)] = i;
    kit::SortIntKeysWithIndex(sorted, index, 1, n_);
    // Measures how many different values there are. Only a change from the cycle before matters,
    // not the number itself.
    int count = 0;
    for (int j = 2; j <= n_; ++j)
      if (sorted[U(j)] != sorted[U(j - 1)]) ++count;
    if (n_ >= 2 && sorted[1] != sorted[2]) ++count;
    if (count == previous)
      ++stable;
    else
      ++changed;
    previous = count;
    // Stops once unchanged cycles outnumber changed ones by more than 3. Counts of 3, 5, 5, 5, 5,
    // 5, 5, 5 give 2 changed and 6 unchanged, so the eighth cycle is the last.
    if (stable - changed > 3) break;
  }
  for (int i = 1; i <= n_; ++i) {
    std::uint64_t codes = 0;
    for (int j = 1; j <= n_; ++j)
      if (j != i) codes += model_.Bond(i, j);
    // Combines the element, the neighbour sum and the sum of the atom's bond codes. An atom
    // without bonds keeps just 1000 times its element.
    key_[U(i)] = 1000u * static_cast<std::uint64_t>(Element(i)) + value[U(i)] + 10u * codes;
  }
}

// Splits atoms of equal key by their distance from the centre and numbers the groups from 1.
// Neighbours in sorted order are compared, so distances 1.00, 1.04 and 1.08 form one subclass
// although the ends differ by 0.08.
void SymmetrizationEngine::RadialSubclasses() {
  std::vector<int> order(U(n_));
  for (int i = 0; i < n_; ++i) order[U(i)] = i + 1;
  // By key, then by distance from the centre.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (Key(a) != Key(b)) return Key(a) < Key(b);
    return Distance(a, a) < Distance(b, b);
  });
  int counter = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int a = order[k];
    if (k == 0 || Key(a) != Key(order[k - 1])) {
      subclass_[U(a)] = ++counter;
      continue;
    }
    const int p = order[k - 1];
    // The key is a sum, so different elements may reach the same value; the element is therefore
    // compared too.
    if (Distance(a, a) - Distance(p, p) > kRadialTolerance || Element(a) != Element(p))
      subclass_[U(a)] = ++counter;
    else
      subclass_[U(a)] = subclass_[U(p)];
  }
}

// Shortest path lengths in bonds, found by allowing one more atom k as a stop on each outer turn.
// The loop over k must stay outermost. Pairs with no path between them keep 255, and the diagonal
// starts at 1 where the atom has a nonzero element.
void SymmetrizationEngine::TopologicalDistances() {
  for (int i = 1; i <= n_; ++i)
    for (int j = 1; j <= n_; ++j) topo_[Cell(i, j)] = model_.Bond(i, j) != 0 ? 1 : kNotConnected;
  // Sums as integers: 255 + 255 does not wrap.
  for (int k = 1; k <= n_; ++k)
    for (int i = 1; i <= n_; ++i)
      for (int j = 1; j <= n_; ++j)
        topo_[Cell(i, j)] = std::min(topo_[Cell(i, j)], topo_[Cell(i, k)] + topo_[Cell(k, j)]);
}

// Groups atom pairs whose distances should become equal: first by a text key of both subclasses,
// bond code, bond surroundings and path length, then by the distance itself. Needs the results of
// RadialSubclasses and TopologicalDistances.
void SymmetrizationEngine::PairClasses() {
  // Per atom the number of entries 1, 2, 3 and 4 of its bond-code row (diagonal included).
  std::vector<std::array<int, 5>> codeCount(U(n_) + 1);
  for (int i = 1; i <= n_; ++i) {
    codeCount[U(i)] = {};
    for (int j = 1; j <= n_; ++j) {
      const int c = model_.Bond(i, j);
      if (c >= 1 && c <= 4) ++codeCount[U(i)][U(c)];
    }
  }
  struct Pair {
    std::string key;
    int i, j;
    double value = 0;
  };
  std::vector<Pair> pairs;
  pairs.reserve(U(n_) * U(n_) / 2);
  for (int i = 1; i <= n_; ++i)
    for (int j = i + 1; j <= n_; ++j) {
      // The smaller subclass comes first, so the key does not depend on which atom of the pair has
      // the lower number.
      const int lo = std::min(Subclass(i), Subclass(j)), hi = std::max(Subclass(i), Subclass(j));
      std::string key = PadRight(std::to_string(lo), 3) + PadRight(std::to_string(hi), 3) +
                        std::to_string(model_.Bond(i, j));
      for (int c = 1; c <= 4; ++c)
        key += std::to_string(codeCount[U(i)][U(c)] + codeCount[U(j)][U(c)]);
      key += PadRight(std::to_string(TopDistance(i, j)), 3);
      pairs.push_back({std::move(key), i, j});
    }
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const Pair& a, const Pair& b) { return a.key > b.key; });
  int k = 0;
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    if (p == 0 || pairs[p].key != pairs[p - 1].key) ++k;
    // The group number times 1000 keeps groups apart in a single sort as long as distances stay
    // far below 1000: a distance of 1.39 in group 2 becomes 2001.39.
    pairs[p].value = k * 1000.0 + Distance(pairs[p].i, pairs[p].j);
  }
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const Pair& a, const Pair& b) { return a.value < b.value; });
  int cls = 0;
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    // Values are ascending, so a gap above 0.1 starts a new class. A change of group makes such a
    // gap too.
    if (p == 0 || pairs[p].value - pairs[p - 1].value > kPairTolerance) ++cls;
    class_[Cell(pairs[p].i, pairs[p].j)] = cls;
    class_[Cell(pairs[p].j, pairs[p].i)] = cls;
  }
  // Diagonal cells get classes of their own after those of the pairs, so distances from the centre
  // are never averaged with distances between atoms.
  for (int i = 1; i <= n_; ++i) {
    if (i == 1 || Subclass(i) != Subclass(i - 1)) ++cls;
    class_[Cell(i, i)] = cls;
  }
  classCount_ = cls;
}

// Sets every cell to the mean current distance of its class, rounded to four decimals. Distances
// 1.39 and 1.41 in one class both get the target 1.4. The result depends on the coordinates, so
// Run calls it again in each cycle.
void SymmetrizationEngine::Targets() {
  std::vector<double> sum(U(classCount_) + 1, 0);
  std::vector<int> count(U(classCount_) + 1, 0);
  for (int i = 1; i <= n_; ++i)
    for (int j = 1; j <= n_; ++j) {
      const int c = PairClass(i, j);
      sum[U(c)] += Distance(i, j);
      ++count[U(c)];
    }
  for (int i = 1; i <= n_; ++i)
    for (int j = 1; j <= n_; ++j) {
      const int c = PairClass(i, j);
      // The count cannot be 0, because class c was met at this very cell in the first pass.
      target_[Cell(i, j)] = std::round(sum[U(c)] / count[U(c)] * 10000.0) / 10000.0;
    }
}

// Root mean square deviation of the pair distances from their targets, without the diagonal.
// Deviations of 0.01, 0.02 and 0.02 give sqrt(0.0009 / 3), about 0.0173. Each call also overwrites
// MaxDif and reports progress.
double SymmetrizationEngine::Objective() {
  double sum = 0, worst = 0;
  for (int i = 1; i <= n_; ++i)
    for (int j = i + 1; j <= n_; ++j) {
      const double dev = std::fabs(Target(i, j) - Distance(i, j));
      sum += dev * dev;
      worst = std::max(worst, dev);
    }
  // Fewer than two atoms have no pair: objective 0.
  const double pairs = n_ * (n_ - 1) / 2.0;
  const double value = pairs > 0 ? std::sqrt(sum / pairs) : 0.0;
  MaxDif = worst;
  if (options_.progress) options_.progress({Cycle, StartObjective, value, MaxDif});
  return value;
}

double SymmetrizationEngine::AtomError(int a) const {
  // As the optimiser sees it: the atom lifted out of the arrays, its slot at the centre.
  std::vector<double> c[3] = {x_, y_, z_};
  // With the slot at the origin, the atom's own term compares its distance from the centre with
  // the diagonal target instead of giving a distance of 0.
  for (auto& v : c) v[U(a)] = 0;
  const double sum =
      Misfit3(&target_[Cell(a, 1)], &c[0][1], &c[1][1], &c[2][1], X0(a), Y0(a), Z0(a), n_);
  return std::sqrt(sum / n_);
}

// Coordinates are kept together with their targets, because an objective has meaning only against
// the targets it was measured with.
SymmetrizationEngine::Snapshot SymmetrizationEngine::Take() const { return {x_, y_, z_, target_}; }

void SymmetrizationEngine::Put(const Snapshot& s) {
  x_ = s.x;
  y_ = s.y;
  z_ = s.z;
  target_ = s.target;
}

// Runs step and restores the coordinates if the objective ends above the limit. Starting from
// 0.00005 with a StartObjective of 0.02, the limit is 0.0001, so a snap that ends at 0.00008 is
// kept. Targets are not saved, so step must leave them alone.
template <class Step>
void SymmetrizationEngine::KeepIfNoWorse(Step step) {
  std::vector<double> before[3];
  Save(before);
  const double was = Objective();
  step();
  // Below the converged level the targets' rounding dominates the objective: a snap that stays
  // there is kept, but never one that ends above the start.
  const double limit = std::max(was, std::min(kConverged, StartObjective));
  const double now = Objective();
  if (now > limit) Restore(before);
}

void SymmetrizationEngine::Save(std::vector<double> (&to)[3]) const {
  to[0] = x_;
  to[1] = y_;
  to[2] = z_;
}

void SymmetrizationEngine::Restore(const std::vector<double> (&from)[3]) {
  x_ = from[0];
  y_ = from[1];
  z_ = from[2];
}

// Error of atom a if it stood at p. The atom must have been lifted first, so that its own slot is
// the origin and the diagonal target acts as a pull towards the right centre distance. Row a of
// target_ is read as one run from atom 1 to n.
double SymmetrizationEngine::LiftedError(int a, const std::array<double, 3>& p) const {
  return std::sqrt(
      Misfit3(&target_[Cell(a, 1)], &x_[1], &y_[1], &z_[1], p[0], p[1], p[2], n_) / n_);
}

// Must be followed by Drop. Until then the arrays show the atom at the origin, so Objective and
// Centre would give wrong results.
std::array<double, 3> SymmetrizationEngine::Lift(int a) {
  const std::array<double, 3> p = {X(a), Y(a), Z(a)};
  X(a) = Y(a) = Z(a) = 0;
  return p;
}

void SymmetrizationEngine::Drop(int a, const std::array<double, 3>& p) {
  X(a) = p[0];
  Y(a) = p[1];
  Z(a) = p[2];
}

// Searches a better place for one atom with a small tetrahedron of trial points, whose worst
// corner is reflected while that helps. s is shared with the caller, so a size reduced here also
// applies to the following atoms. moved is set only when a reflection beats the best corner.
void SymmetrizationEngine::Simplex(int a, double& s, bool& moved) {
  static const double a1 = std::sqrt(1.0 / 4), a2 = std::sqrt(1.0 / 12), a3 = std::sqrt(1.0 / 24);
  // Corners of a regular tetrahedron with edge 1, centred on the origin.
  static const double offset[4][3] = {{a1, a2, a3}, {-a1, a2, a3}, {0, -2 * a2, a3}, {0, 0, -3 * a3}};
  std::array<std::array<double, 3>, 4> v{};
  std::array<double, 4> e{};
  // The atom's place is kept here while its slot holds the centre (see LiftedError).
  std::array<double, 3> at = Lift(a);
  auto build = [&](const std::array<double, 3>& centre) {
    for (std::size_t k = 0; k < 4; ++k) {
      // Offsets scale with the coordinate itself: 2 with s = 0.1 and offset 0.5 becomes 2.1. A
      // coordinate of exactly 0 stays 0, so an atom lying in a coordinate plane is not pushed out
      // of it.
      for (std::size_t c = 0; c < 3; ++c) v[k][c] = centre[c] * (1 + s * offset[k][c]);
      at = v[k];
      e[k] = LiftedError(a, at);
    }
  };
  build(std::array<double, 3>(at));
  for (int round = 0; round < n_ && (round == 0 || s >= 1e-4); ++round) {
    std::size_t best = 0, worst = 0;
    for (std::size_t k = 1; k < 4; ++k) {
      if (e[k] < e[best]) best = k;
      if (e[k] > e[worst]) worst = k;
    }
    std::array<double, 3> r{};
    for (std::size_t c = 0; c < 3; ++c) {
      double g = 0;
      for (std::size_t k = 0; k < 4; ++k)
        if (k != worst) g += v[k][c];
      // Reflects the worst corner through the mean of the other three: with a mean of 1.0, a value
      // of 1.3 becomes 0.7.
      r[c] = 2 * (g / 3) - v[worst][c];
    }
    at = r;
    const double f = LiftedError(a, at);
    if (f < e[best]) {
      v[worst] = r;
      e[worst] = f;
      moved = true;
      continue;
    }
    at = v[best];
    if (f > e[worst]) {
      s *= 0.1;
      build(v[best]);
    }
    break;
  }
  Drop(a, at);
}

// Three passes over the atoms with the trial size cut to a tenth after each. A pass ends early
// when a whole sweep moves no atom, and after 11 sweeps at the latest.
void SymmetrizationEngine::SimplexSweep() {
  double s = Objective() * 0.05;
  for (int pass = 0; pass < 3; ++pass) {
    bool moved = true;
    for (int sweep = 0; sweep < 11 && moved; ++sweep) {
      moved = false;
      for (int a = 1; a <= n_; ++a) Simplex(a, s, moved);
    }
    s *= 0.1;
  }
}

// Adjusts one coordinate of a lifted atom. The step keeps its direction while the error does not
// grow; when it does, the step turns round at a fifth of its size: 0.01, -0.002, 0.0004 and so on
// until it falls below 1e-8.
double SymmetrizationEngine::LineSearch(int a, std::size_t axis, std::array<double, 3>& p,
                                        double step) {
  // Along one axis the other two parts of every distance to the atom stay: summed once here.
  const std::vector<double>* c[3] = {&x_, &y_, &z_};
  const double* along = &(*c[axis])[1];
  const double* o1 = &(*c[(axis + 1) % 3])[1];
  const double* o2 = &(*c[(axis + 2) % 3])[1];
  const double p1 = p[(axis + 1) % 3], p2 = p[(axis + 2) % 3];
  double* w = &across_[0];
  // The lifted atom's own slot is 0 here too, so its term again measures the distance from the
  // centre.
  for (int i = 0; i < n_; ++i) {
    const double d1 = p1 - o1[i], d2 = p2 - o2[i];
    w[i] = d1 * d1 + d2 * d2;
  }
  const double* t = &target_[Cell(a, 1)];
  auto error = [&](double sum) { return std::sqrt(sum / n_); };
  double& v = p[axis];
  const double old = v;
  // The errors e = sqrt(sum / n) are compared through their sums: a sum no larger never gives
  // a larger error, so the roots only settle a larger sum that may round to the same error.
  const double s0 = Misfit1(t, along, w, v, n_);
  double sb = s0, dx = step;
  while (std::fabs(dx) >= 1e-8) {
    v += dx;
    const double sum = Misfit1(t, along, w, v, n_);
    if (sum > sb && error(sum) > error(sb))
      dx = -dx / 5;
    else
      sb = sum;
  }
  const double b = error(sb);
  // Without a real gain the old coordinate comes back, so rounding alone never moves an atom.
  if (!(b < error(s0))) v = old;
  return b;
}

// Runs LineSearch along x, y and z for each atom, for up to 5n rounds against fixed targets, and
// ends on the best coordinates seen even if later rounds were worse.
void SymmetrizationEngine::LineSearchSweep() {
  double best = Objective();
  std::vector<double> saved[3];
  Save(saved);
  // LineSearch writes its precomputed parts here, so it must be sized before the first call.
  across_.assign(U(n_) + 8, 0);
  for (int r = 1; r <= 5 * n_; ++r) {
    // The first step is 1 percent of the best objective and changes direction from round to round:
    // 0.02 gives 0.0002, then -0.0002.
    const double step = best * 0.01 * (r % 2 == 1 ? 1 : -1);
    if (step == 0) break;
    for (int a = 1; a <= n_; ++a) {
      // Moving the previous atom shifted the centre, and the diagonal targets are distances from
      // it. It has to happen before Lift, while the atom is still in its slot.
      Centre();
      std::array<double, 3> p = Lift(a);
      for (std::size_t axis = 0; axis < 3; ++axis) LineSearch(a, axis, p, step);
      Drop(a, p);
    }
    const double value = Objective();
    if (value < best) {
      best = value;
      Save(saved);
    }
    if (value < kDone) break;
  }
  Restore(saved);
}

// Evens out distances from the plane avg = 0, where c1 and c2 are the coordinates within that
// plane. If one atom is neither on the plane nor has a partner, the coordinates are only centred.
void SymmetrizationEngine::MirrorPass(std::vector<double>& c1, std::vector<double>& c2,
                                      std::vector<double>& avg) {
  Centre();
  auto partners = [&](int i, int j) {
    return std::fabs(c1[U(i)] - c1[U(j)]) < kSnapTolerance &&
           std::fabs(c2[U(i)] - c2[U(j)]) < kSnapTolerance &&
           std::fabs(avg[U(i)] + avg[U(j)]) < kSnapTolerance;
  };
  // The plane must map the molecule onto itself: every atom on it or with a mirror partner of
  // its element.
  for (int i = 1; i <= n_; ++i) {
    // An atom within 0.07 of the plane is its own mirror image and needs no partner.
    if (std::fabs(avg[U(i)]) < kSnapTolerance) continue;
    bool found = false;
    for (int j = 1; j <= n_ && !found; ++j)
      found = j != i && Element(i) == Element(j) && partners(i, j);
    if (!found) return;
  }
  for (int i = 1; i <= n_; ++i)
    for (int j = i + 1; j <= n_; ++j)
      if (partners(i, j)) MeanMagnitude(avg[U(i)], avg[U(j)]);
}

void SymmetrizationEngine::CleanUp() {
  // Every step is judged by the objective against the targets of the best coordinates: a snap
  // that does not fit the molecule (a tolerance wider than its asymmetry, a plane that is not
  // a mirror) is undone, so the clean-up never loses what the optimiser reached.
  if (model_.LinearMolecule) {
    // The first entry of a row is the axis tested, the other two are the directions across it.
    std::vector<double>* axes[3][3] = {{&y_, &x_, &z_}, {&x_, &y_, &z_}, {&z_, &x_, &y_}};
    for (auto& axis : axes)
      KeepIfNoWorse([&] {
        Centre();
        std::vector<double>& on = *axis[0];
        std::vector<double>& o1 = *axis[1];
        std::vector<double>& o2 = *axis[2];
        for (int i = 1; i <= n_; ++i) {
          // Picks atoms that lie on the axis but not at the centre, since a central atom has no
          // opposite to be averaged with.
          if (!(std::fabs(o1[U(i)]) < kSnapTolerance && std::fabs(o2[U(i)]) < kSnapTolerance &&
                !(std::fabs(on[U(i)]) < kSnapTolerance)))
            continue;
          for (int j = 1; j <= n_; ++j)
            if (j != i && Element(j) == Element(i) &&
                std::fabs(on[U(i)] + on[U(j)]) < kSnapTolerance) {
              MeanMagnitude(on[U(i)], on[U(j)]);
              o1[U(i)] = 0;
              o2[U(i)] = 0;
            }
        }
      });
  }
  Centre();
  model_.NonLinearMolecule = false;
  // A linear molecule has been handled along its axes, so the plane steps below do not apply.
  if (model_.LinearMolecule) return;

  // Each step is judged alone, so a rejected one does not undo those before it. The mirror passes
  // take the planes z = 0, y = 0 and x = 0 in turn.
  KeepIfNoWorse([&] { SnapToPlane(); });
  KeepIfNoWorse([&] { MirrorPass(x_, y_, z_); });
  KeepIfNoWorse([&] { MirrorPass(x_, z_, y_); });
  KeepIfNoWorse([&] { MirrorPass(y_, z_, x_); });
  Centre();
}

// Moves nearly flat parts of the molecule into the plane z = 0 and carries their substituents
// along. It has no check of its own result and relies on KeepIfNoWorse.
void SymmetrizationEngine::SnapToPlane() {
  // The heights before snapping are needed below to work out how far a snapped atom has moved.
  const std::vector<double> oldZ = z_;
  std::vector<bool> marked(U(n_) + 1, false);
  std::vector<kit::BondRecord> bonds;
  for (int k = 1; k <= m_; ++k) {
    try {
      const kit::BondRecord b = text_.Bond(k);
      if (b.first >= 1 && b.first <= n_ && b.second >= 1 && b.second <= n_) bonds.push_back(b);
    } catch (...) {
    }
  }
  // Resonance bonds are flattened only if both ends of every one of them lie within 0.3 of the
  // plane; a single one outside leaves them all as they are.
  int resonance = 0, flat = 0;
  for (const auto& b : bonds)
    if (b.code == kit::kResonance) {
      ++resonance;
      if (std::fabs(Z(b.first)) < kRingPlaneTolerance && std::fabs(Z(b.second)) < kRingPlaneTolerance)
        ++flat;
    }
  bool any = false;
  if (resonance > 0 && resonance == flat)
    for (const auto& b : bonds)
      if (b.code == kit::kResonance) {
        Z(b.first) = Z(b.second) = 0;
        marked[U(b.first)] = marked[U(b.second)] = true;
        any = true;
      }
  // Other bonds are judged one by one with the narrow tolerance. Atoms flattened just before have
  // height 0 and so pass as one end.
  for (const auto& b : bonds)
    if (b.code != kit::kResonance && std::fabs(Z(b.first)) < kSnapTolerance &&
        std::fabs(Z(b.second)) < kSnapTolerance) {
      Z(b.first) = Z(b.second) = 0;
      marked[U(b.first)] = marked[U(b.second)] = true;
      any = true;
    }
  if (!any) return;
  // Spreads outwards from the snapped atoms along bonds until nothing changes. Atoms with no bond
  // path to a snapped one stay where they are.
  bool changed = true;
  while (changed) {
    changed = false;
    for (int j = 1; j <= n_; ++j) {
      if (marked[U(j)]) continue;
      for (int i = 1; i <= n_; ++i)
        if (i != j && marked[U(i)] && model_.Bond(i, j) != 0) {
          // The atom takes over its neighbour's shift, which keeps their height difference. If a
          // ring atom goes from 0.2 to 0, a hydrogen on it goes from 0.25 to 0.05.
          Z(j) += Z(i) - oldZ[U(i)];
          marked[U(j)] = true;
          changed = true;
          break;
        }
    }
  }
}

// Carries out the whole procedure in an order where each step needs the one before. Returns false
// only if the molecule cannot be read; true does not mean that anything improved. Cycle counts the
// preparation steps as well as the optimiser cycles and is passed on with the progress.
bool SymmetrizationEngine::Run() {
  Error.clear();
  Cycle = 1;
  Phase1Improved = Phase2Improved = false;
  if (!ReadMolecule()) return false;
  Cycle = 2;
  InversionSnap();
  Cycle = 3;
  PrincipalAxes();
  AtomKeys();
  Cycle = 4;
  RadialSubclasses();
  Cycle = 5;
  TopologicalDistances();
  Cycle = 6;
  PairClasses();
  Cycle = 7;
  Targets();
  Cycle = 8;
  Centre();
  StartObjective = 0;
  BestObjective = Objective();
  StartObjective = BestObjective;

  // The best coordinates and their targets, the start until a cycle improves on it.
  Snapshot best = Take();
  if (BestObjective > kDone) {
    // A cycle continues from the latest coordinates even if they got worse, while best keeps the
    // lowest objective. That lets the search pass over a small rise.
    for (int c = 1; c <= 3 * n_; ++c) {
      ++Cycle;
      Centre();
      // The last sweep changed the mean distances of the classes, so the targets follow before the
      // next one.
      Targets();
      SimplexSweep();
      const double value = Objective();
      if (value < BestObjective) {
        BestObjective = value;
        best = Take();
        Phase1Improved = true;
      }
      if (BestObjective < kDone) break;
    }
    // Brings back the targets along with the coordinates, so that the objective below equals the
    // best one up to rounding.
    Put(best);
  }
  Centre();
  BestObjective = Objective();
  if (BestObjective > kConverged) {
    // Runs at least once. The limit is on Cycle, which includes preparation and the first phase:
    // with maxIterations 100 another round starts while Cycle is at most 98.
    do {
      ++Cycle;
      Centre();
      Targets();
      LineSearchSweep();
      const double value = Objective();
      if (value < BestObjective) {
        BestObjective = value;
        best = Take();
        Phase2Improved = true;
      }
      if (BestObjective < kDone) break;
    } while (Cycle <= options_.maxIterations - 2);
    Put(best);
  }
  if (Improved()) {
    // The optimiser moves atoms one by one and lets the molecule turn a little; the clean-up
    // snaps onto the coordinate planes, so it starts from the principal axes of the result.
    PrincipalAxes();
    CleanUp();
  }
  return true;
}

std::vector<SymmetrizationEngine::Outlier> SymmetrizationEngine::Outliers() const {
  std::vector<Outlier> out;
  for (int i = 1; i <= n_; ++i)
    for (int j = i + 1; j <= n_; ++j) {
      const double dev = std::fabs(Target(i, j) - Distance(i, j));
      // BestObjective is a root mean square deviation, so the pairs listed are those that deviate
      // more than that.
      if (dev > BestObjective) out.push_back({i, j, dev});
    }
  return out;
}

// Replaces the three coordinate fields in the text and leaves it untouched if the engine found no
// improvement.
void ApplySymmetrizedCoordinates(SymmetrizationEngine& engine, kit::MoleculeText& text) {
  if (!engine.Improved()) return;
  for (int i = 1; i <= engine.n(); ++i) {
    const std::string old(text.AtomLineOf(i));
    std::string line = kit::PadLeft10(FormatFixed4(engine.X(i))) +
                       kit::PadLeft10(FormatFixed4(engine.Y(i))) +
                       kit::PadLeft10(FormatFixed4(engine.Z(i)));
    // The three fields take 30 characters, and the rest of the old atom line is kept as it was.
    if (old.size() > 30) line += old.substr(30);
    text.SetLine(static_cast<std::size_t>(i) + 3, line);
  }
}

// Runs the engine on the molecule and writes the result into text. If Run fails, text stays
// unchanged and the summary carries just the error.
SymmetrizationSummary RunSymmetrization(kit::TMoleculeModel& model, kit::MoleculeText& text,
                                        int maxIterations, bool topBottom) {
  SymmetrizationSummary summary;
  SymmetrizationEngine engine(model, text, {maxIterations, topBottom, {}});
  if (!engine.Run()) {
    summary.error = engine.Error;
    return summary;
  }
  ApplySymmetrizedCoordinates(engine, text);
  summary.ran = true;
  summary.startObjective = engine.StartObjective;
  // Must come before MaxDif is read, because this call measures the final coordinates and sets it;
  // a rejected clean-up step may have left another value there.
  summary.finalObjective = engine.Objective();
  summary.maxDif = engine.MaxDif;
  return summary;
}

// Writes the name, a column count and the number of rows, followed by the blocks one below the
// other: row numbers, deviations and atom pairs. The blocks have equally many lines in the same
// order, so a row is found by its position.
std::vector<std::string> OutliersLines(SymmetrizationEngine& engine, const std::string& fileName) {
  const auto outliers = engine.Outliers();
  std::vector<std::string> lines = {fileName, "2", std::to_string(outliers.size()), "ijOut "};
  for (std::size_t k = 0; k < outliers.size(); ++k)
    lines.push_back(kit::PadLeft10(std::to_string(k + 1)) + "#");
  lines.push_back("delOut ");
  for (const auto& o : outliers) lines.push_back(kit::PadLeft10(FormatExponent4(o.deviation)) + "#");
  for (const auto& o : outliers)
    lines.push_back(kit::PadRightMin20(std::to_string(o.i) + "-" + std::to_string(o.j)) + "#");
  return lines;
}

// Lists all n * n ordered pairs, the diagonal included, in blocks of the same order. For 3 atoms
// each block has 9 lines.
std::vector<std::string> InterAtDistLines(SymmetrizationEngine& engine,
                                          const std::string& fileName) {
  const int n = engine.n();
  std::vector<std::string> lines = {fileName, "4", std::to_string(n * n), "Kombinace"};
  auto each = [&](auto&& make) {
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) lines.push_back(make(i, j));
  };
  // Shows 0 for an atom with itself, since Distance(i, i) would give the distance from the centre.
  // The target and difference blocks keep that centre distance on the diagonal.
  auto final = [&](int i, int j) { return i == j ? 0.0 : engine.Distance(i, j); };
  each([](int i, int j) { return kit::PadLeft10(std::to_string(i) + "_" + std::to_string(j)) + "#"; });
  lines.push_back("Input");
  each([&](int i, int j) { return kit::PadLeft10(FormatFixed4(final(i, j))) + "#"; });
  lines.push_back("Output");
  each([&](int i, int j) { return kit::PadLeft10(FormatFixed4(engine.Target(i, j))) + "#"; });
  lines.push_back("Difference");
  each([&](int i, int j) {
    return kit::PadLeft10(FormatExponent4(engine.Target(i, j) - engine.Distance(i, j))) + "#";
  });
  each([](int i, int j) { return kit::PadRightMin20(std::to_string(i) + " " + std::to_string(j)) + "#"; });
  return lines;
}

std::string ResultPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  std::string path = folder;
  // Either kind of slash at the end of the folder is accepted, and one is added only if both are
  // absent.
  if (path.back() != '/' && path.back() != '\\') path += '/';
  return path + name;
}

}  // namespace zx::analysis
