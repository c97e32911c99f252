/*
 * Reflects a molecule in the plane x = CentreX and tests whether the reflected atoms can be laid
 * back on the originals by shifting and turning alone. MakeMirrorImage rewrites the stored
 * coordinates, while TestMirrorSuperposition works on copies and changes neither model nor text.
 * The test fits one atom, then a second, then a third, and after the third fit counts the
 * coinciding atoms. AtomMatcher prunes the search by comparing bond surroundings before geometry
 * is tried. Atoms are numbered from 1 throughout.
 */
#include "analysiscore/StereoMirror.h"

#include <array>
#include <cmath>

#include "viewerkit/Geometry.h"
#include "viewerkit/Perception.h"

namespace zx::analysis {

namespace {

using kit::TVector4;

// Squared distance without the root, so the limits it is compared with are squared too: 0.01 means
// 0.1 apart.
double Squared(const TVector4& a, const TVector4& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

kit::Point3 AsPoint(const TVector4& v) { return {v.x, v.y, v.z}; }

// Every position turned about the line a->b.
std::vector<TVector4> Turned(const std::vector<TVector4>& points, TVector4 a, TVector4 b,
                             double degrees) {
  a.w = b.w = 1;
  const kit::TMatrix4 turn = kit::MakeAxisRotation(a, b, degrees);
  std::vector<TVector4> out(points.size());
  // Slot 0 stays zeroed, because atom numbers index the vector directly.
  for (std::size_t k = 1; k < points.size(); ++k) {
    TVector4 v = points[k];
    v.w = 1;
    out[k] = kit::MulVectorMatrix(v, turn);
  }
  return out;
}

}  // namespace

void MakeMirrorImage(kit::TMoleculeModel& model, kit::MoleculeText& text) {
  const double cx = model.CentreX;
  for (int i = 1; i <= model.N(); ++i) {
    const kit::AtomXyz p = text.AtomCoords(i);
    // With CentreX = 2, an atom at x = 5 goes to 4 - 5 = -1.
    const double x = 2 * cx - p.x;
    text.SetAtomCoords(i, x, p.y, p.z);
    // Atom i sits at index i + 3 here, and text and model must receive the same position.
    kit::TVector4& c = model.Coords[static_cast<std::size_t>(i) + 3];
    c.x = x;
    c.y = p.y;
    c.z = p.z;
  }
  kit::FindAromaticRings(model, text);
}

AtomMatcher::AtomMatcher(const kit::TMoleculeModel& model) : model_(model) {}

// For each matched bond code, adds code times the neighbour's atomic number. If code 2 is matched,
// a double bond to oxygen adds 2 * 8 = 16.
AtomMatcher::Sums AtomMatcher::BondSums(int a) const {
  Sums sums{};
  for (int x : model_.Neighbours(a)) {
    const int code = model_.Bond(a, x);
    for (std::size_t c = 0; c < kMatchedBondCodes.size(); ++c)
      if (kMatchedBondCodes[c] == code) sums[c] += code * model_.AtomicNumber[static_cast<std::size_t>(x)];
  }
  sums.back() = model_.Bond(a, a);
  return sums;
}

bool AtomMatcher::AtomsMatch(int a, int b) const {
  const Sums sa = BondSums(a), sb = BondSums(b);
  if (sa != sb) return false;
  const std::vector<int> na = model_.Neighbours(a), nb = model_.Neighbours(b);
  // Atoms with a single neighbour carry little information themselves, so their neighbours' sums
  // must agree as well.
  if (na.size() == 1 && nb.size() == 1) return BondSums(na[0]) == BondSums(nb[0]);
  return true;
}

bool TestMirrorSuperposition(const kit::TMoleculeModel& model, const kit::MoleculeText& text,
                             IStereoProgress* progress) {
  IStereoProgress& show = OrSilent(progress);
  const int n = model.N();
  if (n <= 2) return false;
  const AtomMatcher match(model);
  const std::size_t size = static_cast<std::size_t>(n) + 1;
  std::vector<TVector4> P(size), M(size);
  for (int i = 1; i <= n; ++i) {
    const kit::AtomXyz a = text.AtomCoords(i);
    P[static_cast<std::size_t>(i)] = {a.x, a.y, a.z, 1};
    M[static_cast<std::size_t>(i)] = {2 * model.CentreX - a.x, a.y, a.z, 1};
  }
  const auto at = [](const std::vector<TVector4>& v, int k) -> const TVector4& {
    return v[static_cast<std::size_t>(k)];
  };
  show.SetProgressMax(n);
  std::vector<TVector4> L(size);
  for (int s = 1; s <= n; ++s) {
    show.SetProgress(s);
    for (int p = 1; p <= n; ++p) {
      if (!match.AtomsMatch(s, p)) continue;
      for (std::size_t k = 1; k < size; ++k) {
        // Shifts the mirror image so that its atom p lies on atom s, which stays the fixed point
        // of both turns below.
        L[k] = M[k];
        L[k].x += at(P, s).x - at(M, p).x;
        L[k].y += at(P, s).y - at(M, p).y;
        L[k].z += at(P, s).z - at(M, p).z;
      }
      for (int i = 1; i <= n; ++i) {
        if (i == s) continue;
        for (int j = 1; j <= n; ++j) {
          if (j == p || !match.AtomsMatch(i, j)) continue;
          if (std::fabs(Squared(at(P, s), at(P, i)) - Squared(at(L, p), at(L, j))) >= 0.001)
            continue;
          const TVector4 mid = {(at(P, i).x + at(L, j).x) / 2, (at(P, i).y + at(L, j).y) / 2,
                                (at(P, i).z + at(L, j).z) / 2, 1};
          // Atoms i and j are almost equally far from s, so a half turn about the line from s to
          // their midpoint carries j onto i.
          const std::vector<TVector4> L2 = Turned(L, at(P, s), mid, 180);
          if (Squared(at(P, i), at(L2, j)) >= 0.01) continue;
          for (int q = 1; q <= n; ++q) {
            if (q == s || q == i) continue;
            for (int r = 1; r <= n; ++r) {
              if (r == p || r == j || !match.AtomsMatch(q, r)) continue;
              if (std::fabs(Squared(at(P, s), at(P, q)) - Squared(at(L2, p), at(L2, r))) >= 0.01)
                continue;
              double angle = kit::DihedralAngle(AsPoint(at(P, q)), AsPoint(at(P, i)),
                                                AsPoint(at(P, s)), AsPoint(at(L2, r)));
              // On the axis the turn leaves the atom where it is whatever the angle.
              if (std::fabs(angle) > 360) angle = 0;
              // The third fit turns about the line s-i, which leaves the first two fitted atoms in
              // place, by the angle that brings r to q.
              const std::vector<TVector4> L3 = Turned(L2, at(P, s), at(P, i), angle);
              if (Squared(at(P, q), at(L3, r)) >= 0.01) continue;
              int count = 0;
              for (int k = 1; k <= n; ++k)
                for (int m = 1; m <= n; ++m)
                  if (Squared(at(P, k), at(L3, m)) < 0.01 && match.AtomsMatch(k, m)) ++count;
              // A superposition was found, so the result is false; true means that no combination
              // tried gave one.
              if (count >= n) return false;
            }
          }
        }
      }
    }
  }
  return true;
}

}  // namespace zx::analysis
