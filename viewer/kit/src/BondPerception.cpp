#include "viewerkit/BondPerception.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zx::kit {

namespace {

double Sq(const PerceptionAtom& a, const PerceptionAtom& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

double PdbTolerance(const PerceptionAtom& a, const PerceptionAtom& b) {
  return (a.atomicNumber > 9 || b.atomicNumber > 9) ? 2.2 : 1.74;
}

double XyzThreshold(const PerceptionAtom& a, const PerceptionAtom& b) {
  const double sum = a.radius + b.radius;
  if (a.atomicNumber == 6 && b.atomicNumber == 6) return sum / 2;
  return sum * 1.3 / 2;
}

bool HasPartner(const std::vector<PerceptionAtom>& atoms) {
  for (const auto& a : atoms)
    if (a.atomicNumber != 1) return true;
  return false;
}

}  // namespace

bool WithinBondTolerance(const PerceptionAtom& a, const PerceptionAtom& b, DistanceRule rule) {
  if (rule == DistanceRule::Pdb) {
    const double l = PdbTolerance(a, b);
    return std::fabs(a.x - b.x) < l && std::fabs(a.y - b.y) < l && std::fabs(a.z - b.z) < l &&
           std::sqrt(Sq(a, b)) < l;
  }
  return std::sqrt(Sq(a, b)) < XyzThreshold(a, b);
}

std::vector<PerceivedBond> PerceiveBondsQuadratic(const std::vector<PerceptionAtom>& atoms,
                                                  const PerceptionOptions& o) {
  std::vector<PerceivedBond> bonds;
  const int count = static_cast<int>(atoms.size());
  const bool anyPartner = HasPartner(atoms);
  for (int n = 0; n < count && static_cast<int>(bonds.size()) < o.maxBonds; ++n) {
    const PerceptionAtom& a = atoms[static_cast<std::size_t>(n)];
    if (a.terminal) {
      if (!anyPartner) {
        if (o.loneTerminalToAtom1) bonds.push_back({n + 1, 1});
        continue;
      }
      double best = 1e30;
      int partner = -1;
      for (int m = 0; m < count; ++m) {
        if (m == n || atoms[static_cast<std::size_t>(m)].atomicNumber == 1) continue;
        const double d = Sq(a, atoms[static_cast<std::size_t>(m)]);
        if (d < best) {
          best = d;
          partner = m;
        }
      }
      if (partner < 0) {  // only a partner at 1e30 or beyond, or NaN coordinates
        if (o.loneTerminalToAtom1) bonds.push_back({n + 1, 1});
        continue;
      }
      bonds.push_back({std::max(n, partner) + 1, std::min(n, partner) + 1});
    } else {
      for (int m = n + 1; m < count; ++m) {
        if (o.stopInsideAtom && static_cast<int>(bonds.size()) >= o.maxBonds) break;
        const PerceptionAtom& b = atoms[static_cast<std::size_t>(m)];
        if (b.atomicNumber == 1) continue;
        if (WithinBondTolerance(a, b, o.rule)) bonds.push_back({m + 1, n + 1});
      }
    }
  }
  return bonds;
}

namespace {

// A dense grid of cubic cells over the bounding box of the atoms that can be partners
// (atomic number not 1); each cell lists its atoms in increasing order.
class CellGrid {
 public:
  bool Build(const std::vector<PerceptionAtom>& atoms, double minCell) {
    bool any = false;
    for (const auto& a : atoms) {
      if (a.atomicNumber == 1) continue;
      if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) return false;
      if (!any) {
        lo_ = {a.x, a.y, a.z};
        hi_ = lo_;
        any = true;
      }
      lo_[0] = std::min(lo_[0], a.x); hi_[0] = std::max(hi_[0], a.x);
      lo_[1] = std::min(lo_[1], a.y); hi_[1] = std::max(hi_[1], a.y);
      lo_[2] = std::min(lo_[2], a.z); hi_[2] = std::max(hi_[2], a.z);
    }
    if (!any) return false;
    double extent = 0;
    for (int k = 0; k < 3; ++k) extent = std::max(extent, hi_[k] - lo_[k]);
    if (!std::isfinite(extent) || !std::isfinite(minCell)) return false;
    // A larger cell is always correct; cap the cells per axis so that far outliers cannot
    // make the grid huge.
    const double perAxis = std::max(8.0, 4.0 * std::cbrt(static_cast<double>(atoms.size())));
    cell_ = std::max({minCell, extent / perAxis, 1e-6});
    for (int k = 0; k < 3; ++k) {
      dim_[k] = static_cast<int>((hi_[k] - lo_[k]) / cell_) + 1;
      if (dim_[k] < 1 || dim_[k] > 100000) return false;
    }
    cells_.assign(static_cast<std::size_t>(dim_[0]) * dim_[1] * dim_[2], {});
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      const auto& a = atoms[i];
      if (a.atomicNumber == 1) continue;
      cells_[Flat(CellOf(a))].push_back(static_cast<int>(i));
    }
    return true;
  }

  std::array<int, 3> CellOf(const PerceptionAtom& a) const {
    const double p[3] = {a.x, a.y, a.z};
    std::array<int, 3> c{};
    for (int k = 0; k < 3; ++k) {
      const double f = std::floor((p[k] - lo_[k]) / cell_);
      c[static_cast<std::size_t>(k)] = static_cast<int>(std::clamp(f, -1.0, static_cast<double>(dim_[k])));
    }
    return c;
  }

  // Calls f(atom index) for every atom of the cells whose indices differ from c by at most r
  // in each axis and by exactly r in at least one (the shell at Chebyshev distance r).
  template <typename F>
  void Shell(std::array<int, 3> c, int r, F&& f) const {
    for (int x = c[0] - r; x <= c[0] + r; ++x) {
      if (x < 0 || x >= dim_[0]) continue;
      for (int y = c[1] - r; y <= c[1] + r; ++y) {
        if (y < 0 || y >= dim_[1]) continue;
        const bool edgeXY = (x == c[0] - r || x == c[0] + r || y == c[1] - r || y == c[1] + r);
        for (int z = c[2] - r; z <= c[2] + r; ++z) {
          if (z < 0 || z >= dim_[2]) continue;
          if (!edgeXY && z != c[2] - r && z != c[2] + r) {
            z = c[2] + r - 1;  // skip the inside of the shell
            continue;
          }
          for (int i : cells_[Flat({x, y, z})]) f(i);
        }
      }
    }
  }

  int MaxShell() const { return std::max({dim_[0], dim_[1], dim_[2]}) + 1; }
  double cell() const { return cell_; }

 private:
  std::size_t Flat(std::array<int, 3> c) const {
    return (static_cast<std::size_t>(c[0]) * dim_[1] + c[1]) * dim_[2] + c[2];
  }
  std::array<double, 3> lo_{}, hi_{};
  std::array<int, 3> dim_{};
  double cell_ = 1;
  std::vector<std::vector<int>> cells_;
};

double MaxTolerance(const std::vector<PerceptionAtom>& atoms, DistanceRule rule) {
  if (rule == DistanceRule::Pdb) return 2.2;
  double maxR = 0;
  for (const auto& a : atoms)
    if (a.atomicNumber != 1) maxR = std::max(maxR, a.radius);
  // The terminal atom of a pair may be any atom; its radius counts too.
  double maxAny = maxR;
  for (const auto& a : atoms) maxAny = std::max(maxAny, a.radius);
  return (maxR + maxAny) * 1.3 / 2;
}

}  // namespace

std::vector<PerceivedBond> PerceiveBonds(const std::vector<PerceptionAtom>& atoms,
                                         const PerceptionOptions& o) {
  const double tol = MaxTolerance(atoms, o.rule);
  CellGrid grid;
  // Slack on the cell size keeps rounding at cell borders harmless.
  if (!std::isfinite(tol) || !grid.Build(atoms, std::max(tol, 0.0) * 1.001 + 1e-9))
    return PerceiveBondsQuadratic(atoms, o);

  std::vector<PerceivedBond> bonds;
  const int count = static_cast<int>(atoms.size());
  std::vector<int> candidates;
  for (int n = 0; n < count && static_cast<int>(bonds.size()) < o.maxBonds; ++n) {
    const PerceptionAtom& a = atoms[static_cast<std::size_t>(n)];
    // An atom with a coordinate that is no finite number is within no tolerance and has no
    // nearest partner below 1e30, in PerceiveBondsQuadratic as here.
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) continue;
    const auto c = grid.CellOf(a);
    if (a.terminal) {
      double best = std::numeric_limits<double>::infinity();
      int partner = -1;
      for (int r = 0; r <= grid.MaxShell(); ++r) {
        grid.Shell(c, r, [&](int m) {
          if (m == n) return;
          const double d = Sq(a, atoms[static_cast<std::size_t>(m)]);
          if (d < best || (d == best && m < partner)) {
            best = d;
            partner = m;
          }
        });
        // Atoms of shell r + 1 and beyond lie farther than (r - 1) cells from a.
        if (partner >= 0 && r >= 1) {
          const double reach = (r - 1) * grid.cell();
          if (best < reach * reach) break;
        }
      }
      if (partner < 0 || !(best < 1e30)) {
        if (o.loneTerminalToAtom1) bonds.push_back({n + 1, 1});
        continue;
      }
      bonds.push_back({std::max(n, partner) + 1, std::min(n, partner) + 1});
    } else {
      candidates.clear();
      grid.Shell(c, 0, [&](int m) { if (m > n) candidates.push_back(m); });
      grid.Shell(c, 1, [&](int m) { if (m > n) candidates.push_back(m); });
      std::sort(candidates.begin(), candidates.end());
      for (int m : candidates) {
        if (o.stopInsideAtom && static_cast<int>(bonds.size()) >= o.maxBonds) break;
        if (WithinBondTolerance(a, atoms[static_cast<std::size_t>(m)], o.rule))
          bonds.push_back({m + 1, n + 1});
      }
    }
  }
  return bonds;
}

}  // namespace zx::kit
