/*
 * Looks for an axis, helix or plane of chirality in a molecule, reads its sense from the sign of a
 * dihedral angle and marks the atoms that define it. RunAxialChirality clears the old marks,
 * builds and pads the branch strings, then runs AxialSearch if the strings allow it. PlanarSearch
 * follows unless a result or an overrun came first, and it hands over to PlanarFallback when its
 * own four atoms are incomplete or nearly flat. Branch strings rank the ligands of an atom
 * throughout, and equal strings count as equal ligands. Atoms are numbered from 1, and 0 stands
 * for no atom.
 */
#include "analysiscore/StereoAxial.h"

#include <algorithm>
#include <cmath>

#include "viewerkit/Geometry.h"
#include "viewerkit/Perception.h"

namespace zx::analysis {

namespace {

std::string Joined(const AtomBranches& a, const char* after = "") {
  std::string s;
  for (const std::string& b : a.branchStrings) s += b + after;
  return s;
}

// A candidate axis: s and r are its ends, q is the reference atom at s and sRef the one at r, so
// the dihedral runs q, s, r, sRef. Each step may clear on, and only the fallback of AxialSearch
// sets it again. helix only changes the wording of the result.
struct Axis {
  int s = 0, r = 0, q = 0, sRef = 0;
  bool on = true;
  bool helix = false;
};

// A slot past the end gives 0, or an empty string in StringAt, so callers can probe up to four
// slots without checking the branch count. The 0 is caught later by the test for four different
// atoms.
int BranchAt(const AtomBranches& a, std::size_t k) {
  return k < a.branchAtoms.size() ? a.branchAtoms[k] : 0;
}
std::string StringAt(const AtomBranches& a, std::size_t k) {
  return k < a.branchStrings.size() ? a.branchStrings[k] : std::string();
}

// The reference atom of `atom` among its branches, the path neighbour excepted.
int ChooseReference(const AtomBranches& a, int pathNeighbour, int current, bool& on) {
  const std::size_t count = a.branchAtoms.size();
  // The first two strings differ, so the first slot that is not the path neighbour is the
  // reference.
  if (StringAt(a, 0) != StringAt(a, 1))
    return BranchAt(a, 0) == pathNeighbour ? BranchAt(a, 1) : BranchAt(a, 0);
  // Slots 0 and 1 are equal here, so the odd one out is slot 2. If that is the path neighbour,
  // slot 3 is next; with strings A, A, B and only three branches there is none, so the axis is
  // switched off and 0 is returned.
  if (StringAt(a, 1) != StringAt(a, 2)) {
    if (BranchAt(a, 2) != pathNeighbour) return BranchAt(a, 2);
    if (count < 4) on = false;
    return BranchAt(a, 3);
  }
  // The first three strings are equal here. Only a differing fourth can serve, and not if it is
  // the path neighbour itself.
  if (count > 3 && StringAt(a, 2) != StringAt(a, 3)) {
    if (BranchAt(a, 3) == pathNeighbour) on = false;
    return BranchAt(a, 3);
  }
  // No slot stands out, so the caller's provisional reference is kept.
  return current;
}

// As ChooseReference; an axis end whose other branches equal the reference in their string
// (as the hydrogens of ethane) has no axial chirality.
int Reference(const AtomBranches& a, int pathNeighbour, int current, bool& on) {
  const int ref = ChooseReference(a, pathNeighbour, current, on);
  const auto at = std::find(a.branchAtoms.begin(), a.branchAtoms.end(), ref);
  // A reference that is not a branch of this atom, such as 0 or one carried over from the outer
  // pair, has no string to compare and is returned untested.
  if (at == a.branchAtoms.end()) return ref;
  const std::string& refString = a.branchStrings[static_cast<std::size_t>(at - a.branchAtoms.begin())];
  // The path neighbour is left out because it lies on the axis; only the remaining ligands can
  // make this end symmetric.
  for (std::size_t k = 0; k < a.branchAtoms.size(); ++k)
    if (a.branchAtoms[k] != ref && a.branchAtoms[k] != pathNeighbour &&
        a.branchStrings[k] == refString)
      on = false;
  return ref;
}

int Hydrogens(const StereoWork& work, int atom) {
  int count = 0;
  for (int x = 1; x <= work.N(); ++x)
    if (x != atom && work.BondCode(atom, x) != 0 && work.Z(x) == 1) ++count;
  return count;
}

bool HasSingleBond(const StereoWork& work, int atom) {
  for (int x = 1; x <= work.N(); ++x)
    if (x != atom && work.BondCode(atom, x) == 1) return true;
  return false;
}

// Metals by atomic number: every element but the nonmetals and the metalloids (B, Si, Ge, As,
// Sb, Te).
bool IsMetal(int z) {
  switch (z) {
    case 1: case 2: case 5: case 6: case 7: case 8: case 9: case 10: case 14: case 15: case 16:
    case 17: case 18: case 32: case 33: case 34: case 35: case 36: case 51: case 52: case 53:
    case 54: case 85: case 86:
      return false;
    default:
      // Zero and negative numbers fall through to here and do not count as metals.
      return z >= 3;
  }
}

// The greatest branch string of j, its branches to `skip` left out; empty without one.
std::string GreatestBranchString(const AtomBranches& a, int skip) {
  std::string best;
  for (std::size_t k = 0; k < a.branchAtoms.size(); ++k)
    if (a.branchAtoms[k] != skip) best = std::max(best, a.branchStrings[k]);
  return best;
}

// Both limits are exclusive, so a nearly flat arrangement, cis or trans, gets no sense: -90 passes
// and is named R, while 15 and 170 fail.
bool InPlanarWindow(double d) { return std::fabs(d) > 15 && std::fabs(d) < 165; }
const char* PlanarText(double d) { return d >= 0 ? "Planar chirality S" : "Planar chirality R"; }

// The planar search's fallback: a ring bound to an atom through ring bonds (code 8) of the
// bond lines, else a metal atom with unlike ligands. The atoms found are marked before the
// sense window is tested.
ChiralityResult PlanarFallback(const StereoWork& work, const ChiralityBranches& branches,
                               kit::TMoleculeModel& model, const kit::MoleculeText& text) {
  ChiralityResult result;
  result.labels = {"1", "2", "3", "4"};
  const int n = work.N();
  // Two counters per atom, one for ring bonds and one for single bonds. They are indexed directly
  // by atom number, so slot 0 is unused.
  std::vector<int> ringBonds(static_cast<std::size_t>(n) + 2, 0), singles(ringBonds);
  for (int k = 1; k <= text.BondCount(); ++k) {
    const kit::BondRecord b = text.Bond(k);
    // Bond lines naming an atom outside 1 to n would index past the counters, so they are skipped.
    if (b.first < 1 || b.second < 1 || b.first > n || b.second > n) continue;
    std::vector<int>* count = b.code == kit::kRings ? &ringBonds : b.code == kit::kSingle ? &singles : nullptr;
    if (!count) continue;
    ++(*count)[static_cast<std::size_t>(b.first)];
    ++(*count)[static_cast<std::size_t>(b.second)];
  }
  // Gives the accepted atom with the highest count, or 0 if no accepted atom has one. The strict
  // comparison leaves a tie with the lowest atom number.
  const auto most = [&](const std::vector<int>& count, auto take) {
    int best = 0;
    for (int j = 1; j <= n; ++j)
      if (count[static_cast<std::size_t>(j)] > 0 && take(j) &&
          (best == 0 || count[static_cast<std::size_t>(j)] > count[static_cast<std::size_t>(best)]))
        best = j;
    return best;
  };
  const auto mark = [&](std::initializer_list<int> atoms) {
    for (int a : atoms) model.AtomMarks[static_cast<std::size_t>(a)] = true;
  };
  if (const int p = most(ringBonds, [](int) { return true; }); p != 0) {
    // The ring complex: V and R on the bound ring, the sense about the ring's centre.
    int v = 0, ring = 0;
    std::string vString;
    // V is the member with the greatest branch string over all aromatic rings that have at least
    // one atom with a ring bond. Branches to p are left out, so the bond to the complexed atom
    // does not affect the ranking.
    for (int r = 1; r <= model.AromaticRings.count; ++r) {
      const kit::RingRecord& rr = model.AromaticRings[r];
      bool bound = false;
      for (int m = 1; m <= rr.size; ++m)
        bound = bound || ringBonds[static_cast<std::size_t>(rr.members[static_cast<std::size_t>(m)])] > 0;
      if (!bound) continue;
      for (int m = 1; m <= rr.size; ++m) {
        const int j = rr.members[static_cast<std::size_t>(m)];
        const std::string g = GreatestBranchString(branches.Atom(j), p);
        if (v == 0 || g > vString) {
          v = j;
          vString = g;
          ring = r;
        }
      }
    }
    if (v == 0) return result;
    const kit::RingRecord& rr = model.AromaticRings[ring];
    int r = 0;
    std::string rString;
    kit::Point3 centre;
    for (int m = 1; m <= rr.size; ++m) {
      const int j = rr.members[static_cast<std::size_t>(m)];
      const kit::Point3 at = work.Position(j);
      // Adding each coordinate divided by the ring size yields the mean position. This has to come
      // before V is skipped below, or the centre would shift away from V.
      centre.x += at.x / rr.size;
      centre.y += at.y / rr.size;
      centre.z += at.z / rr.size;
      if (j == v) continue;
      const std::string g = GreatestBranchString(branches.Atom(j), p);
      // R is the best remaining member of V's own ring, ranked in the same way as V.
      if (r == 0 || g > rString) {
        r = j;
        rString = g;
      }
    }
    if (r == 0) return result;
    mark({p, v, r});
    const double d = kit::DihedralAngle(work.Position(p), centre, work.Position(v), work.Position(r));
    // Outside the window the text stays empty, yet the atoms are still reported as found.
    if (InPlanarWindow(d)) result.text = PlanarText(d);
    // The second slot is 0 because the ring centre, not an atom, takes that place in the dihedral.
    // RunAxialChirality skips it when marking.
    result.atoms = {p, 0, v, r};
    result.found = true;
    return result;
  }
  // The coordination centre: only a metal atom.
  const int q = most(singles, [&](int j) { return IsMetal(work.Z(j)); });
  if (q == 0) return result;
  const AtomBranches& bq = branches.Atom(q);
  const std::size_t count = bq.branchAtoms.size();
  // Finds the two ligands with the widest angle at q, the pair lying most nearly opposite each
  // other. In an ideal octahedron this is the first pair at 180 degrees rather than one at 90.
  std::size_t far1 = 0, far2 = 0;
  double widest = -1;
  for (std::size_t a = 0; a < count; ++a)
    for (std::size_t b = a + 1; b < count; ++b) {
      const double angle = std::fabs(kit::BondAngle(work.Position(q), work.Position(bq.branchAtoms[a]),
                                                    work.Position(bq.branchAtoms[b])));
      if (angle > widest) {
        widest = angle;
        far1 = a;
        far2 = b;
      }
    }
  // widest is still -1 if q has fewer than two branches. A widest pair with equal strings gives no
  // way to choose P, so the search ends there too.
  if (widest < 0 || bq.branchStrings[far1] == bq.branchStrings[far2]) return result;
  const int p = bq.branchStrings[far1] > bq.branchStrings[far2] ? bq.branchAtoms[far1] : bq.branchAtoms[far2];
  // The rest without the widest pair and without every pair of equal strings.
  std::vector<std::size_t> rest;
  // Ligands that occur twice among the rest cannot define a sense. With rest strings C, D, E, E
  // only C and D stay; with C, C nothing stays and the search ends below.
  for (std::size_t k = 0; k < count; ++k) {
    if (k == far1 || k == far2) continue;
    bool paired = false;
    for (std::size_t m = 0; m < count; ++m)
      paired = paired || (m != k && m != far1 && m != far2 && bq.branchStrings[m] == bq.branchStrings[k]);
    if (!paired) rest.push_back(k);
  }
  // Greatest string first, so V outranks R.
  std::stable_sort(rest.begin(), rest.end(), [&](std::size_t x, std::size_t y) {
    return bq.branchStrings[x] > bq.branchStrings[y];
  });
  if (rest.size() < 2) return result;
  const int v = bq.branchAtoms[rest[0]], r = bq.branchAtoms[rest[1]];
  mark({p, q, v, r});
  const double d = kit::DihedralAngle(work.Position(p), work.Position(q), work.Position(v), work.Position(r));
  if (!InPlanarWindow(d)) return result;
  result.text = PlanarText(d);
  result.atoms = {p, q, v, r};
  result.found = true;
  return result;
}

}  // namespace

// Works on one Axis in numbered steps: a pair of equivalent atoms is connected by its best path,
// the axis is moved to the middle of that path, and references are chosen at both ends. If on is
// cleared along the way, step 7 starts again with a pair from symmetric molecules. The caller must
// have built and padded the branch strings.
ChiralityResult AxialSearch(StereoWork& work, const ChiralityBranches& branches) {
  ChiralityResult result;
  const int n = work.N();
  Axis ax;
  ax.on = branches.AxialAllowed();
  // 1. Equivalent pairs, greatest joined strings first.
  std::vector<std::pair<std::string, std::pair<int, int>>> pairs;
  for (int j = 1; j <= n; ++j)
    for (int k = j + 1; k <= n; ++k) {
      // Equivalent means the same Z, the same neighbour count and identical branch strings in the
      // same order. Each pair is stored once, with the lower atom number first.
      const AtomBranches &a = branches.Atom(j), &b = branches.Atom(k);
      if (a.environment && b.environment && work.Z(j) == work.Z(k) &&
          a.neighbourCount == b.neighbourCount && a.branchStrings == b.branchStrings)
        pairs.push_back({Joined(a), {j, k}});
    }
  // Being stable, the sort leaves ties in atom order, which makes the chosen pair reproducible.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& x, const auto& y) { return x.first > y.first; });
  if (pairs.empty()) ax.on = false;
  if (!pairs.empty()) {
    ax.s = pairs[0].second.first;
    ax.r = pairs[0].second.second;
    const AtomBranches &bs = branches.Atom(ax.s), &br = branches.Atom(ax.r);
    // Provisional references: the first branch, or the second if the first is the other end of the
    // pair. They last if step 4 finds nothing better or no unique path exists.
    ax.q = BranchAt(bs, 0) == ax.r && bs.branchAtoms.size() > 1 ? BranchAt(bs, 1) : BranchAt(bs, 0);
    ax.sRef =
        BranchAt(br, 0) == ax.s && br.branchAtoms.size() > 1 ? BranchAt(br, 1) : BranchAt(br, 0);
    // 2. Connecting paths cut after R, by rising score.
    if (!work.WalkAllPaths(ax.s)) {
      result.overrun = true;
      return result;
    }
    std::vector<std::vector<int>> routes;
    // Each path is copied because it is cut after R. Paths that differ only beyond R become
    // identical then, so duplicates are dropped; otherwise one route could tie with itself below.
    for (std::vector<int> path : work.MaximalPaths()) {
      const auto at = std::find(path.begin(), path.end(), ax.r);
      if (at == path.end()) continue;
      path.erase(at + 1, path.end());
      if (std::find(routes.begin(), routes.end(), path) == routes.end()) routes.push_back(path);
    }
    // The score is the number of atoms, plus one per resonance bond, plus the hydrogens at both
    // ends of each single bond. The bond between the rings of biphenyl scores 2, while the carbon
    // pair of ethane with its hydrogens present scores 2 + 3 + 3 = 8, so short routes over
    // substituted atoms win.
    const auto score = [&](const std::vector<int>& p) {
      int total = static_cast<int>(p.size());
      for (std::size_t k = 1; k < p.size(); ++k) {
        const int code = work.BondCode(p[k - 1], p[k]);
        if (code == kit::kResonance) ++total;
        if (code == kit::kSingle) total += Hydrogens(work, p[k - 1]) + Hydrogens(work, p[k]);
      }
      return total;
    };
    std::stable_sort(routes.begin(), routes.end(),
                     [&](const auto& x, const auto& y) { return score(x) < score(y); });
    bool equivalent = false;
    // Two best routes with equal score, length and sequence of elements, as two ways round a ring,
    // give no unique middle. Steps 3 to 6 are then skipped and the pair and references from step 1
    // stay.
    if (routes.size() > 1 && score(routes[0]) == score(routes[1]) &&
        routes[0].size() == routes[1].size()) {
      equivalent = true;
      for (std::size_t k = 0; k < routes[0].size(); ++k)
        if (work.Z(routes[0][k]) != work.Z(routes[1][k])) equivalent = false;
    }
    if (!routes.empty() && !equivalent) {
      const std::vector<int>& p = routes[0];
      const std::size_t c = p.size();
      int v = 0;
      // 3. The central atom or bond.
      if (c % 2 == 1 && c >= 3) {
        // An odd path has a central atom, and its two neighbours become the axis ends. With five
        // atoms V is p[2], S is p[1] and R is p[3].
        v = p[c / 2];
        ax.s = p[c / 2 - 1];
        ax.r = p[c / 2 + 1];
        if (work.BondCode(ax.s, v) == kit::kResonance && HasSingleBond(work, ax.s)) ax.on = false;
      } else if (c % 2 == 0) {
        // An even path has a central bond, and its two atoms become the axis ends: p[1] and p[2]
        // for four atoms.
        ax.s = p[c / 2 - 1];
        ax.r = p[c / 2];
        const int code = work.BondCode(ax.s, ax.r);
        // A central double bond is ruled out outright. A resonance bond is ruled out only if S
        // also has a single bond, because the helix test of the even case needs a resonance bond
        // in the middle.
        if ((code == kit::kResonance && HasSingleBond(work, ax.s)) || code == kit::kDouble)
          ax.on = false;
      }
      // 4. Reference atoms.
      ax.q = Reference(branches.Atom(ax.s), v != 0 ? v : ax.r, ax.q, ax.on);
      ax.sRef = Reference(branches.Atom(ax.r), v != 0 ? v : ax.s, ax.sRef, ax.on);
      // 5. Helicity.
      const auto aromatic = [&](int x, int y) { return work.BondCode(x, y) == kit::kResonance; };
      // With a central atom only the two outer bonds must be aromatic; with a central bond all
      // three bonds along q, s, r, sRef must be.
      ax.helix = c % 2 == 1 ? aromatic(ax.q, ax.s) && aromatic(ax.r, ax.sRef)
                            : aromatic(ax.q, ax.s) && aromatic(ax.s, ax.r) &&
                                  aromatic(ax.r, ax.sRef);
      // 6. Allenes with a reference atom without two different branches.
      if (c % 2 == 1 && v != 0) {
        int doubles = 0;
        for (int x = 1; x <= n; ++x)
          if (x != v && work.BondCode(v, x) == kit::kDouble) ++doubles;
        const AtomBranches& bq = branches.Atom(ax.q);
        if (doubles == 2 && BranchAt(bq, 0) == BranchAt(bq, 1)) ax.on = false;
      }
    }
  }
  // 7. Fallback: the first group of four unequal strings of symmetric molecules.
  if (!ax.on) {
    // Drops everything the earlier steps left behind, so no end or reference from the failed axis
    // can mix with the new one.
    ax = Axis{};
    ax.on = false;
    bool anySymmetric = false;
    std::vector<std::pair<std::string, int>> strings;
    for (int j = 1; j <= n; ++j) {
      anySymmetric = anySymmetric || branches.Atom(j).symmetric;
      if (branches.Atom(j).environment) strings.push_back({Joined(branches.Atom(j), "00"), j});
    }
    if (anySymmetric) {
      std::stable_sort(strings.begin(), strings.end(),
                       [](const auto& x, const auto& y) { return x.first > y.first; });
      // Walks the sorted strings in blocks of four. A block of four equal strings is passed over,
      // and the first other block decides, whether or not it yields an axis. For A, A, A, A, B, B,
      // C, C the two B atoms become S and R. A remainder of fewer than four is not examined.
      for (std::size_t g = 0; g + 4 <= strings.size(); g += 4) {
        if (strings[g].first == strings[g + 1].first && strings[g + 1].first == strings[g + 2].first &&
            strings[g + 2].first == strings[g + 3].first)
          continue;
        if (strings[g].first == strings[g + 1].first) {
          ax.s = strings[g].second;
          ax.r = strings[g + 1].second;
          ax.q = BranchAt(branches.Atom(ax.s), 0);
          ax.sRef = BranchAt(branches.Atom(ax.r), 0);
          ax.on = true;
        }
        break;
      }
    }
  }
  // 8. Four different atoms, and no aromatic N-O reference bond.
  const std::array<int, 4> four = {ax.q, ax.s, ax.r, ax.sRef};
  for (std::size_t x = 0; x < 4; ++x) {
    if (four[x] == 0) ax.on = false;
    for (std::size_t y = x + 1; y < 4; ++y)
      if (four[x] == four[y]) ax.on = false;
  }
  if (ax.on && work.BondCode(ax.q, ax.s) == kit::kResonance) {
    const int zq = work.Z(ax.q), zs = work.Z(ax.s);
    if ((zq == 7 && zs == 8) || (zq == 8 && zs == 7)) ax.on = false;
  }
  if (!ax.on) return result;
  // 9. The sense.
  const double d = kit::DihedralAngle(work.Position(ax.q), work.Position(ax.s),
                                      work.Position(ax.r), work.Position(ax.sRef));
  // Nearly flat arrangements are no result at all, which lets PlanarSearch have its turn.
  if (std::fabs(d) <= 20 || std::fabs(d) >= 160) return result;
  // From 159 up to 160 degrees the atoms are reported without a text. Below that the sign decides:
  // 90 gives R and -90 gives S, or M and P for a helix.
  if (std::fabs(d) < 159) {
    if (ax.helix)
      result.text = d >= 0 ? "Helicity M" : "Helicity P";
    else
      result.text = d >= 0 ? "Axial chirality R" : "Axial chirality S";
  }
  result.atoms = four;
  result.found = true;
  return result;
}

// Looks for a stereogenic plane held by a bridge: a substituted aromatic ring or a trans double
// bond whose atom is tied back to itself through a chain. It flags the atoms of both kinds, keeps
// those on a bridge and derives P, Q, V and R from them.
ChiralityResult PlanarSearch(StereoWork& work, const ChiralityBranches& branches,
                             kit::TMoleculeModel& model, const kit::MoleculeText& text) {
  ChiralityResult result;
  const int n = work.N();
  const std::size_t size = static_cast<std::size_t>(n) + 2;
  // The flags are char rather than bool so that the helper below can hand out a real reference to
  // one element, which std::vector<bool> cannot do.
  std::vector<char> branched(size, 0), inRing(size, 0), trans(size, 0), bridged(size, 0);
  const auto heavy = [&](int x) { return work.Z(x) > 1; };
  const auto atomOf = [&](int j) -> const AtomBranches& { return branches.Atom(j); };
  const auto flag = [](std::vector<char>& f, int j) -> char& { return f[static_cast<std::size_t>(j)]; };
  // 1. Branched atoms.
  kit::FindAromaticRings(model, text);
  for (int j = 1; j <= n; ++j) {
    int count = 0;
    for (int x : atomOf(j).branchAtoms) count += heavy(x) ? 1 : 0;
    flag(branched, j) = count > 2;
  }
  // 2. Ends of trans double bonds.
  for (int k = 1; k <= text.BondCount(); ++k) {
    const kit::BondRecord b = text.Bond(k);
    if (b.code != kit::kDouble || b.first < 1 || b.second < 1 || b.first > n || b.second > n) continue;
    const int h = b.first, l = b.second;
    const auto cn = [&](int x) { return work.Z(x) == 6 || work.Z(x) == 7; };
    if (!cn(h) || !cn(l)) continue;
    for (int x : atomOf(h).branchAtoms)
      for (int y : atomOf(l).branchAtoms) {
        if (x == l || y == h || !heavy(x) || !heavy(y)) continue;
        const double d = kit::DihedralAngle(work.Position(x), work.Position(h), work.Position(l),
                                            work.Position(y));
        // One pair of heavy substituents on opposite sides is enough to mark both ends of the
        // double bond.
        if (std::fabs(d) > 150 && std::fabs(d) <= 180) flag(trans, h) = flag(trans, l) = 1;
      }
  }
  // 3. Substituted aromatic rings.
  for (int r = 1; r <= model.AromaticRings.count; ++r) {
    const kit::RingRecord& ring = model.AromaticRings[r];
    // Counts the heavy neighbours of all ring members, those in the ring included, plus one per
    // hetero atom. Plain benzene gives 12 and the limit is 2 * 6 + 2 = 14, so two substituents are
    // not enough but three, giving 15, are.
    int count = 0;
    for (int m = 1; m <= ring.size; ++m) {
      const int j = ring.members[static_cast<std::size_t>(m)];
      for (int x : atomOf(j).branchAtoms) count += heavy(x) ? 1 : 0;
      if (heavy(j) && work.Z(j) != 6) ++count;
    }
    if (count > 2 * ring.size + 2)
      for (int m = 1; m <= ring.size; ++m) flag(inRing, ring.members[static_cast<std::size_t>(m)]) = 1;
  }
  // 4-5. Bridged candidates.
  std::vector<int> candidates;
  for (int j = 1; j <= n; ++j) {
    if (!heavy(j)) continue;
    // A ring atom must also be branched, meaning it has more than two heavy neighbours. The end of
    // a trans double bond needs no such condition.
    const bool ringEnd = flag(inRing, j) && flag(branched, j), transEnd = flag(trans, j) != 0;
    if (!ringEnd && !transEnd) continue;
    if (!work.WalkAllPaths(j)) {
      result.overrun = true;
      return result;
    }
    for (const std::vector<int>& path : work.MaximalPaths()) {
      if (path.size() < 3) continue;
      const int h = path[1];
      const bool sameKind = ringEnd ? flag(inRing, h) != 0 : flag(trans, h) != 0;
      // The first step away from j must leave the ring or double bond and land on an unbranched
      // atom, as at the start of a bridging chain.
      if (sameKind || flag(branched, h)) continue;
      // A later path atom bonded to j closes a ring through h, so j carries a bridge. On a path j,
      // h, a, b this holds if a or b is bonded to j.
      for (std::size_t k = 2; k < path.size(); ++k)
        if (work.BondCode(path[k], j) != 0) flag(bridged, j) = 1;
    }
    if (flag(bridged, j)) candidates.push_back(j);
  }
  // All candidates are marked, even if no sense is found afterwards or the fallback supplies the
  // result.
  for (int j : candidates) model.StereoMarks[static_cast<std::size_t>(j)] = true;
  // 6. V, R, Q, P.
  const auto ringOrTrans = [&](int x) { return flag(inRing, x) || flag(trans, x); };
  // The string that x has as a branch of j, or an empty one if x is not a branch of j. The same
  // atom can rank differently seen from different neighbours.
  const auto stringOf = [&](int j, int x) {
    const AtomBranches& a = atomOf(j);
    for (std::size_t k = 0; k < a.branchAtoms.size(); ++k)
      if (a.branchAtoms[k] == x) return a.branchStrings[k];
    return std::string();
  };
  // The branch atom of j with the greatest string among those `take` accepts.
  const auto greatest = [&](int j, auto take) {
    // Testing for 0 lets the first accepted atom in even with an empty string. Ties keep the
    // earlier branch, and 0 means that none was accepted.
    int best = 0;
    std::string bestString;
    for (int x : atomOf(j).branchAtoms)
      if (take(x) && (best == 0 || stringOf(j, x) > bestString)) {
        best = x;
        bestString = stringOf(j, x);
      }
    return best;
  };
  int v = 0;
  std::string vString;
  // V is the candidate whose best ring or trans neighbour has the greatest string; a candidate
  // without such a neighbour cannot become V.
  for (int j : candidates) {
    const int x = greatest(j, ringOrTrans);
    if (x != 0 && (v == 0 || stringOf(j, x) > vString)) {
      v = j;
      vString = stringOf(j, x);
    }
  }
  if (v == 0) return PlanarFallback(work, branches, model, text);
  // A double bond partner of V takes precedence as R, whatever its string. Only without one does
  // the greatest branch string decide.
  int r = 0;
  for (int x : atomOf(v).branchAtoms)
    if (work.BondCode(v, x) == kit::kDouble) r = x;
  if (r == 0) r = greatest(v, [](int) { return true; });
  // Q must lie outside the rings and double bonds flagged above, which puts it on the bridge side
  // of V. P is then the best branch beyond Q, so the dihedral looks along the bond from Q to V.
  const int q = greatest(v, [&](int x) { return x != r && !ringOrTrans(x); });
  const int p = q == 0 ? 0 : greatest(q, [&](int x) { return x != v && x != q; });
  if (p == 0 || q == 0 || r == 0) return PlanarFallback(work, branches, model, text);
  const double d = kit::DihedralAngle(work.Position(p), work.Position(q), work.Position(v),
                                      work.Position(r));
  if (!InPlanarWindow(d)) return PlanarFallback(work, branches, model, text);
  // 8. The result.
  result.text = PlanarText(d);
  result.atoms = {p, q, v, r};
  result.labels = {"1", "2", "3", "4"};
  result.found = true;
  return result;
}

ChiralityResult RunAxialChirality(kit::TMoleculeModel& model, const kit::MoleculeText& text,
                                  IStereoProgress* progress) {
  IStereoProgress& show = OrSilent(progress);
  // Marks from an earlier run are cleared before the early return below, so a molecule that is too
  // small or linear does not keep old ones.
  std::fill(model.AtomMarks.begin(), model.AtomMarks.end(), false);
  std::fill(model.StereoMarks.begin(), model.StereoMarks.end(), false);
  ChiralityResult result;
  if (model.N() < 3 || model.LinearMolecule) return result;
  StereoWork work(model, text);
  ChiralityBranches branches(work);
  show.SetProgressMax(model.N());
  for (int j = 1; j <= model.N(); ++j) {
    show.SetProgress(j);
    // Hydrogens get no branch strings of their own. A failed build ends the run as an overrun
    // before either search, because the strings would be incomplete.
    if (work.Z(j) != 1 && !branches.BuildBranchStrings(j)) {
      result.overrun = true;
      return result;
    }
  }
  // Padding comes after the last string is built and before the searches start comparing them.
  branches.PadStrings();
  if (branches.AllBranchStringsPaired() || branches.AromaticMarker())
    result = AxialSearch(work, branches);
  // Planar chirality is tried if the axial search was not called or found nothing, but not after
  // an overrun.
  if (!result.found && !result.overrun) result = PlanarSearch(work, branches, model, text);
  if (result.found)
    for (int atom : result.atoms)
      if (atom > 0) model.AtomMarks[static_cast<std::size_t>(atom)] = true;
  // Comes last so that the scene is drawn with the new marks.
  show.RenderScene();
  return result;
}

}  // namespace zx::analysis
