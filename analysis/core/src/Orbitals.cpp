/*
 * Turns the orbital notation of each atom into a field that can be drawn as a surface. PRule and
 * HybridRule read the bonds around an atom and store points in the model that give the lobe
 * directions. BuildOrbitalLobes makes weighted points from them, LayOrbitalGrid fits a cubic grid
 * around the lobes, and OrbitalFieldGrid sums the points at every node. RefreshOrbitals runs these
 * steps in the order they need. The searches through the bonds share the model's VisitFlags, where
 * true means not yet visited, so the flags must be set before a new search.
 */
#include "analysiscore/Orbitals.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <numbers>

#include "FieldGrid.h"
#include "platform/Errors.h"
#include "viewerkit/Geometry.h"

namespace zx::analysis {

using kit::Point3;
using kit::TMoleculeModel;
using kit::MoleculeText;

namespace {

Point3 operator+(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 operator-(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 operator*(double s, Point3 a) { return {s * a.x, s * a.y, s * a.z}; }
Point3 operator-(Point3 a) { return {-a.x, -a.y, -a.z}; }
Point3 Cross(Point3 a, Point3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(Point3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
double Length2(Point3 a) { return a.x * a.x + a.y * a.y + a.z * a.z; }
// Pushes a point far from the origin so that subtracting an atom position later hardly turns its
// direction: a product of length 1 lands at 10000, where an atom 5 units from the origin shifts
// the angle by less than 0.03 degrees.
Point3 Far(Point3 a) { return 10000.0 * a; }
double TanHalfDeg(double t) { return std::tan(t / 2 * std::numbers::pi / 180); }

// Stands in as the third point of a plane when the bonds offer no reference atom.
constexpr Point3 kDefaultReference{10, 10, 10};

// The rules of one atom: the model, the text and the scale, with the scans of the notation.
struct Rules {
  TMoleculeModel& m;
  const MoleculeText& text;
  double scale;
  int n;

  Point3 Pos(int i) const { return OrbitalScenePoint(m, text, scale, i); }
  std::uint8_t Code(int i, int j) const { return m.Bond(i, j); }
  int Deg(int x) const;
  int Class(int j) const { return m.POrbitalCode[static_cast<std::size_t>(j)]; }
  // The nth (from 1) neighbour of x other than the excluded atoms; anyCode skips only code 0.
  int Neighbour(int x, int nth, bool anyCode, std::initializer_list<int> skip = {}) const {
    // When fewer than nth atoms qualify the result is the last atom n, not 0. It can be used as an
    // index, but a caller that needs a real bond must test the code itself.
    for (int j = 1; j <= n; ++j) {
      if (j == x) continue;
      const std::uint8_t c = Code(x, j);
      if (c == 0 || (!anyCode && c == 9)) continue;
      if (std::find(skip.begin(), skip.end(), j) != skip.end()) continue;
      if (--nth == 0) return j;
    }
    return n;
  }
  // Needed before each separate search, since the walks clear the mark of every atom they enter.
  void SetAllMarks() {
    for (int j = 1; j <= n; ++j) m.VisitFlags[static_cast<std::size_t>(j)] = true;
  }
  void Set(int a, int field, Point3 p) {
    m.OrbitalAxis(a, field) = p.x;
    m.OrbitalAxis(a, field + 1) = p.y;
    m.OrbitalAxis(a, field + 2) = p.z;
  }
  // The first (after `after`) atom j bonded to B with a code other than 0 and 9 (or exactly
  // `code` when given), j not B and not a, the class of j not 2; n when none.
  int Substituent(int b, int a, int after, int code = -1) const {
    // Passing an earlier result as `after` continues the scan, which is how callers get a second
    // substituent.
    for (int j = after + 1; j <= n; ++j) {
      const std::uint8_t c = Code(b, j);
      if (j == b || j == a || Class(j) == 2) continue;
      if (code >= 0 ? c != code : (c == 0 || c == 9)) continue;
      return j;
    }
    return n;
  }
  // All marks set; the branch atom of a, falling back to the bent atom past a crowded one.
  int BranchOrBent(int a, bool bentFallback) {
    SetAllMarks();
    int b = FindBranchAtom(m, a);
    if (bentFallback && Deg(b) > 3) {
      // The first walk has used up marks, and without setting them again the second would miss the
      // atoms it passed.
      SetAllMarks();
      b = FindBentAtom(m, text, scale, a);
    }
    return b;
  }
  void TwoPAxesAndBack(int a, Point3 A, Point3 N1, Point3 R) {
    // p1 is perpendicular to the bond and to the direction of R, p2 to the bond and p1, and the
    // third point is N1 mirrored through A. With A at the origin, N1 = (1, 0, 0) and R = (0, 1,
    // 0), they lie along +z, -y and -x.
    const Point3 p1 = Far(Cross(N1 - A, R - A));
    Set(a, kFrameP1, p1);
    Set(a, kFrameP2, Far(Cross(N1 - A, p1 - A)));
    Set(a, kFrameP3, 2.0 * A - N1);
  }
  void Class7(int a, Point3 A, int n1, Point3 N1) {
    Point3 R = kDefaultReference;
    const int b = BranchOrBent(a, false);
    if (b > 0) {
      int r = Substituent(b, a, 0);
      // A reference nearly in line with the bond would make the cross product almost vanish, so
      // the next substituent is tried.
      if (std::fabs(kit::BondAngle(N1, A, Pos(r)) - 180) < 10) r = Substituent(b, a, r);
      R = Pos(r);
    }
    (void)n1;
    TwoPAxesAndBack(a, A, N1, R);
  }
  // Fills the frame and PLobeClass for the p lobes. The class stored is what BuildOrbitalLobes
  // switches on: 1 is one axis, 2 two axes, 3 three axes, and 4 two axes plus a lobe on one side
  // only. Atoms with another code return early and keep what was stored before.
  void PRule(int a) {
    const int cls = Class(a);
    if (cls < 1 || cls > 9 || cls == 6) return;
    const Point3 A = Pos(a);
    Set(a, kFramePosition, A);
    const int n1 = Neighbour(a, 1, false);
    const Point3 N1 = Pos(n1);
    std::uint8_t& kind = m.PLobeClass[static_cast<std::size_t>(a)];
    switch (cls) {
      case 1: {
        kind = 1;
        SetAllMarks();
        const int r = FindPlaneReference(m, text, scale, a, n1);
        const Point3 R = r > 0 ? Pos(r) : kDefaultReference;
        Point3 p1 = Far(Cross(N1 - A, R - A));
        // A second product with the bond turns the axis by a quarter turn about it, from the
        // normal of the plane through A, N1 and R into that plane.
        if (Deg(a) == 1 && Deg(n1) == 2) p1 = Far(Cross(N1 - A, Far(p1) - A));
        Set(a, kFrameP1, p1);
        break;
      }
      case 2: {
        kind = 2;
        Point3 R = kDefaultReference;
        const int b = BranchOrBent(a, true);
        if (b > 0) {
          int r = n;
          for (int j = 1; j <= n; ++j)
            if (Code(b, j) != 0 && j != a && j != n1 && j != b && Class(j) != 2) {
              r = j;
              break;
            }
          R = Pos(r);
        }
        const Point3 p1 = Far(Cross(N1 - A, R - A));
        const Point3 p2 = Far(Cross(N1 - A, p1 - A));
        Set(a, kFrameP2, p2);
        // This is parallel to p1 but points the other way, which does not matter because the axis
        // gets lobes at both ends. It needs no Far, as p2 is already very long.
        Set(a, kFrameP1, Cross(N1 - A, p2 - A));
        break;
      }
      case 3: {
        kind = 3;
        Point3 R = kDefaultReference;
        const int b = BranchOrBent(a, true);
        if (b > 0) R = Pos(Substituent(b, a, 0));
        TwoPAxesAndBack(a, A, N1, R);
        break;
      }
      case 4: {
        kind = 1;
        // The two further neighbours of n1 span a plane with A, and the lobe axis is its normal.
        const Point3 X1 = Pos(Neighbour(n1, 1, false, {a}));
        const Point3 X2 = Pos(Neighbour(n1, 2, false, {a}));
        Set(a, kFrameP1, Far(Cross(X1 - A, X2 - A)));
        break;
      }
      case 5: {
        kind = 1;
        int x = n;
        // Looks for a neighbour of n1 that is itself bonded to something beyond n1. End atoms are
        // passed over, and x stays n when none qualifies.
        for (int j = 1; j <= n && x == n; ++j) {
          if (j == a || j == n1 || Code(n1, j) == 0) continue;
          for (int q = 1; q <= n; ++q)
            if (q != n1 && q != j && Code(j, q) != 0) {
              x = j;
              break;
            }
          if (x == j) break;
        }
        Set(a, kFrameP1, Far(Cross(N1 - A, Pos(x) - A)));
        break;
      }
      case 7:
        kind = 4;
        Class7(a, A, n1, N1);
        break;
      case 8: {
        kind = 4;
        // The references are opposite points, so without a branch atom their midpoint is the
        // origin of the scene.
        Point3 R1 = kDefaultReference, R2 = -kDefaultReference;
        const int b = BranchOrBent(a, false);
        if (b > 0) {
          const int r1 = Substituent(b, a, 0);
          R1 = Pos(r1);
          R2 = Pos(Substituent(b, a, r1));
        }
        const Point3 R = 0.5 * (R1 + R2);
        const Point3 p1 = Far(Cross(A - N1, R - N1));
        Set(a, kFrameP1, p1);
        Set(a, kFrameP2, Far(Cross(A - N1, p1 - A)));
        Set(a, kFrameP3, 2.0 * A - N1);
        break;
      }
      case 9: {
        kind = 4;
        const bool dbl = Code(a, n1) == 2;
        const int b = BranchOrBent(a, false);
        bool applies = false;
        Point3 R = kDefaultReference;
        if (b > 0) {
          const int r1 = Substituent(b, a, 0, 2);
          R = Pos(r1);
          int last = r1;
          // When the atom's own bond to n1 is not double, two double bonds at the branch atom are
          // wanted, and the reference is the midpoint of their far ends.
          if (!dbl) {
            const int r2 = Substituent(b, a, r1, 2);
            last = r2;
            if (Code(b, r2) == 2) R = 0.5 * (Pos(r1) + Pos(r2));
          }
          // Substituent answers n when it finds nothing, so the bond code has to be checked again
          // before the atom is trusted as a double-bond partner. A nearly straight arrangement,
          // over 150 degrees, is left to the rule of class 7.
          applies = Code(b, last) == 2 && kit::BondAngle(N1, A, R) <= 150;
        }
        if (applies)
          TwoPAxesAndBack(a, A, N1, R);
        else
          Class7(a, A, n1, N1);
        break;
      }
      default:
        break;
    }
  }

  // s1 and s2 turned by +-45 degrees about the line A -> axisPoint.
  void TurnedPair(int a, Point3 A, Point3 axisPoint, Point3 p) {
    const kit::TVector4 a4{A.x, A.y, A.z, 1}, b4{axisPoint.x, axisPoint.y, axisPoint.z, 1};
    const kit::TVector4 p4{p.x, p.y, p.z, 1};
    const kit::TVector4 s1 = kit::MulVectorMatrix(p4, kit::MakeAxisRotation(a4, b4, 45));
    const kit::TVector4 s2 = kit::MulVectorMatrix(p4, kit::MakeAxisRotation(a4, b4, -45));
    Set(a, kFrameS1, {s1.x, s1.y, s1.z});
    Set(a, kFrameS2, {s2.x, s2.y, s2.z});
  }
  // M +- h * w / |w| into s1 and s2.
  void Spread(int a, Point3 M, Point3 w, double h) {
    const double len = Length(w);
    Set(a, kFrameS1, M + (h / len) * w);
    Set(a, kFrameS2, M - (h / len) * w);
  }

  // Fills the frame, HybridLobeClass and, for the shapes that need it, OutOfPlaneAngle. Class 1
  // has unequal lobes on both sides of one axis, 2 a lobe on one side, 3 two directions S1 and S2,
  // and 4 a single point at the atom. The codes rejected here leave the stored values alone.
  void HybridRule(int a) {
    const int code = m.HybridCode[static_cast<std::size_t>(a)];
    if (code < 1 || code > 12 || code == 7 || code == 8) return;
    std::uint8_t& kind = m.HybridLobeClass[static_cast<std::size_t>(a)];
    double& angle = m.OutOfPlaneAngle[static_cast<std::size_t>(a)];
    const Point3 A = Pos(a);
    Set(a, kFramePosition, A);
    if (code == 12) {
      kind = 4;
      return;
    }
    // Code 11 also follows bonds of code 9, which the other codes skip.
    const int n1 = Neighbour(a, 1, code == 11);
    const Point3 N1 = Pos(n1);
    switch (code) {
      case 1: {
        kind = 1;
        const Point3 N2 = Pos(Neighbour(a, 2, false)), N3 = Pos(Neighbour(a, 3, false));
        const Point3 P = Far(Cross(N2 - N1, N3 - N1));
        const double d1 = Length2(P - A), d2 = Length2(P - N1), d3 = Length2(A - N1);
        const double den = 2 * std::sqrt(d2 * d3);
        // The law of cosines in the triangle P, N1, A gives the cosine of the angle at N1, which
        // is near 0 when the atom lies in the plane of its neighbours. The clamp keeps rounding
        // from leaving the range of asin, and coinciding points give 0.
        const double k = den > 0 ? std::clamp((d2 + d3 - d1) / den, -1.0, 1.0) : 0.0;
        // Chooses the side of the neighbour plane towards which the atom is raised.
        Set(a, kFrameS1, d2 + d3 - d1 >= 0 ? P - A : A - P);
        angle = std::asin(k) * 180 / std::numbers::pi - 90;
        break;
      }
      case 2: {
        kind = 2;
        const Point3 M = 0.5 * (N1 + Pos(Neighbour(a, 2, false)));
        // Points from the middle of the two neighbours through the atom and far beyond. With A at
        // the origin and neighbours at (1, 1, 0) and (-1, 1, 0), M is (0, 1, 0) and S1 is (0,
        // -9999, 0).
        Set(a, kFrameS1, M - 10000.0 * (M - A));
        break;
      }
      case 3: {
        kind = 3;
        const Point3 N2 = Pos(Neighbour(a, 2, false));
        double t = kit::BondAngle(A, N1, N2);
        if (t < 100) t = 100;
        const Point3 M = 0.5 * (N1 + N2);
        // The points stand above and below the plane of the neighbours at M. Their height is tan(t
        // / 2) times the distance from A to M, so the directions from A to them open at the angle
        // t.
        Spread(a, M, Cross(A - M, N1 - M), TanHalfDeg(t) * Length(A - M));
        angle = t;
        break;
      }
      case 4: {
        kind = 3;
        const int b = BranchOrBent(a, false);
        if (b > 0) {
          // Unlike Substituent, this scan accepts atoms of class 2 and leaves out n1.
          auto pick = [&](int after) {
            for (int j = after + 1; j <= n; ++j) {
              const std::uint8_t c = Code(b, j);
              if (c != 0 && c != 9 && j != a && j != n1 && j != b) return j;
            }
            return n;
          };
          const int x1 = pick(0), x2 = pick(x1);
          const Point3 X1 = Pos(x1), X2 = Pos(x2);
          // Shifting X1 and X2 by A - N1 makes the directions from A parallel to those from N1 to
          // them.
          Set(a, kFrameS1, A - N1 + X1);
          Set(a, kFrameS2, A - N1 + X2);
          angle = 120;
          if (Deg(n1) == 2) {
            const double t = kit::BondAngle(N1, X1, X2);
            const Point3 M = 0.5 * (X1 + X2);
            Spread(a, M, Cross(N1 - M, X1 - M), 3 * TanHalfDeg(t) * Length(A - M));
          }
        } else {
          Set(a, kFrameS1, {N1.x + std::fabs(N1.x - A.x), N1.y, 10000});
        }
        break;
      }
      case 5: {
        kind = 3;
        int x[2] = {0, 0}, found = 0;
        for (int j = 1; j <= n && found < 2; ++j)
          if (j != a && j != n1 && Code(n1, j) != 0) x[found++] = j;
        if (found == 2) {
          const Point3 X1 = Pos(x[0]), X2 = Pos(x[1]);
          const double t = kit::BondAngle(A, X1, X2);
          const Point3 M = 0.5 * (X1 + X2);
          const Point3 u = A - M;
          // w is normal to the plane of A, X1 and X2. Crossing it with u again gives w2, which
          // lies back in that plane across the line from M to A, and f scales w2 to the height
          // that matches the angle t.
          const Point3 w = Cross(u, X1 - M);
          const Point3 w2 = Cross(u, Far(w) - M);
          const double f = TanHalfDeg(t) * Length(A - M) / Length(w2);
          Set(a, kFrameS1, -(M + f * w2));
          Set(a, kFrameS2, -(M - f * w2));
          angle = t;
        }
        break;
      }
      case 6:
        kind = 2;
        Set(a, kFrameS1, 2.0 * A - N1);
        break;
      case 9: {
        kind = 3;
        const Point3 X = Pos(Neighbour(n1, 1, false, {a}));
        angle = 90;
        // The axis is the normal of the plane A, N1, X, so the turned points stay in that plane,
        // 90 degrees apart with the bond halfway between.
        TurnedPair(a, A, 100000.0 * Cross(N1 - A, X - A), N1);
        break;
      }
      case 10:
        kind = 3;
        // Both directions coincide, so the same lobe points are written twice and their shares of
        // the field add up.
        Set(a, kFrameS1, N1);
        Set(a, kFrameS2, N1);
        angle = 90;
        break;
      case 11: {
        kind = 3;
        const int x1 = Neighbour(n1, 1, true, {a});
        const int x2 = Neighbour(x1, 1, true, {a, n1});
        const Point3 X1 = Pos(x1), X2 = Pos(x2);
        angle = 90;
        const Point3 W1 = Cross(Far(X1) - A, Far(X2) - A);
        // W2 is perpendicular to X1 - A, so turning X1 about it by 45 degrees each way yields
        // directions 90 degrees apart with X1 in the middle.
        const Point3 W2 = Cross(X1 - A, Far(W1) - A);
        TurnedPair(a, A, W2, X1);
        break;
      }
      default:
        break;
    }
  }
};

// Counts bonds of every non-zero code, including 9. It can therefore exceed the number of atoms
// that Neighbour reaches when that skips code 9.
int Degree(const TMoleculeModel& m, int x) {
  int d = 0;
  if (x < 0 || x > m.AtomCount + 1) return 0;
  for (int j = 1; j <= m.AtomCount; ++j)
    if (j != x && m.Bond(x, j) != 0) ++d;
  return d;
}

int Rules::Deg(int x) const { return Degree(m, x); }

Rules MakeRules(TMoleculeModel& model, const MoleculeText& text, double scale) {
  return Rules{model, text, scale, model.AtomCount};
}

// Depth-first step: goes on to the neighbours of k still marked, in index order, and passes the
// first positive answer straight up. Marks are read as the loop advances, so atoms reached through
// an earlier neighbour are not entered again. `visit` must clear the mark of the atom it enters,
// or a ring would never end.
int WalkOn(TMoleculeModel& m, int k, const std::function<int(int)>& visit) {
  const int n = m.AtomCount;
  for (int j = 1; j <= n; ++j)
    if (j != k && m.Bond(k, j) != 0 && m.VisitFlags[static_cast<std::size_t>(j)]) {
      const int r = visit(j);
      if (r > 0) return r;
    }
  return 0;
}

}  // namespace

Point3 OrbitalScenePoint(const TMoleculeModel& model, const MoleculeText& text,
                         double viewScale, int i) {
  // For example, x = 3 with the centre at 1 and a view scale of 2 gives 4.
  const kit::AtomXyz c = text.AtomCoords(i);
  return {(c.x - model.CentreX) * viewScale, (c.y - model.CentreY) * viewScale,
          (c.z - model.CentreZ) * viewScale};
}

Point3 FramePoint(const TMoleculeModel& model, int atom, int field) {
  // The cast is only there to call the accessor; the three consecutive fields are read and not
  // changed.
  auto& m = const_cast<TMoleculeModel&>(model);
  return {m.OrbitalAxis(atom, field), m.OrbitalAxis(atom, field + 1),
          m.OrbitalAxis(atom, field + 2)};
}

// Returns the first atom with more than two bonds, starting with k itself, or 0. The search goes
// deep along one neighbour before it tries the next, so the result need not be the nearest one.
int FindBranchAtom(TMoleculeModel& model, int k) {
  if (k < 1 || k > model.AtomCount) return 0;
  model.VisitFlags[static_cast<std::size_t>(k)] = false;
  if (Degree(model, k) > 2) return k;
  return WalkOn(model, k, [&](int j) { return FindBranchAtom(model, j); });
}

int FindBentAtom(TMoleculeModel& model, const MoleculeText& text, double viewScale, int k) {
  if (k < 1 || k > model.AtomCount) return 0;
  model.VisitFlags[static_cast<std::size_t>(k)] = false;
  const Rules r = MakeRules(model, text, viewScale);
  if (r.Deg(k) == 2) {
    // Exactly two bonds are present here, and bonds of any code count on both sides, so both
    // neighbours exist.
    const int j1 = r.Neighbour(k, 1, true), j2 = r.Neighbour(k, 2, true);
    if (kit::BondAngle(r.Pos(k), r.Pos(j1), r.Pos(j2)) < 150) return k;
  }
  return WalkOn(model, k, [&](int j) { return FindBentAtom(model, text, viewScale, j); });
}

int FindPlaneReference(TMoleculeModel& model, const MoleculeText& text, double viewScale, int a,
                       int n1) {
  const Rules r = MakeRules(model, text, viewScale);
  const Point3 A = r.Pos(a), N1 = r.Pos(n1);
  const int degA = r.Deg(a);
  std::function<int(int)> visit = [&](int k) -> int {
    model.VisitFlags[static_cast<std::size_t>(k)] = false;
    const double t = kit::BondAngle(A, N1, r.Pos(k));
    // Only an atom more than 10 degrees off the line of the bond can define a plane with it.
    if (std::fabs(t) > 10 && std::fabs(t - 180) > 10) {
      // An end atom accepts any such atom along the chain, while an atom with more bonds accepts
      // only one bonded to itself. Otherwise this branch ends and the walk tries the next
      // neighbour.
      if (degA == 1 || (degA > 1 && model.Bond(a, k) != 0)) return k;
      return 0;
    }
    // An end atom hands the walk to its only neighbour, even when that one has been visited. For a
    // start atom with one bond this is the first step.
    if (r.Deg(k) == 1) {
      const int only = r.Neighbour(k, 1, true);
      // Two bonded end atoms would send the walk back and forth for ever.
      if (!model.VisitFlags[static_cast<std::size_t>(only)] && r.Deg(only) == 1) return 0;
      return visit(only);
    }
    return WalkOn(model, k, visit);
  };
  return visit(a);
}

void BuildOrbitalAxes(TMoleculeModel& model, const MoleculeText& text, double viewScale,
                      int atom) {
  Rules r = MakeRules(model, text, viewScale);
  r.PRule(atom);
  r.HybridRule(atom);
}

void SetOrbitalAxes(TMoleculeModel& model, const MoleculeText& text, double viewScale) {
  for (int a = 1; a <= model.AtomCount; ++a) BuildOrbitalAxes(model, text, viewScale, a);
}

// ---------------------------------------------------------------- lobes

namespace {

struct LobeWriter {
  std::vector<kit::TSingle4>& lobes;  // [0] unused
  // The atom relative to the view centre, without the view scale. The stored frame points carry
  // the scale, but they serve for directions only.
  Point3 c;
  double extent = 0;
  void Add(double q, Point3 d, double dist) {
    const Point3 p = c + dist * d;
    kit::TSingle4 l;
    l.v[0] = static_cast<float>(q);
    l.v[1] = static_cast<float>(p.x);
    l.v[2] = static_cast<float>(p.y);
    l.v[3] = static_cast<float>(p.z);
    lobes.push_back(l);
    // The farthest lobe point from the origin later sets the size of the grid.
    extent = std::max(extent, Length(p));
  }
};

std::string AtomName(const MoleculeText& text, int a) {
  std::string sym = text.AtomSymbol(a);
  while (!sym.empty() && sym.back() == ' ') sym.pop_back();
  return "atom " + std::to_string(a) + (sym.empty() ? "" : " (" + sym + ")");
}

}  // namespace

bool BuildOrbitalLobes(TMoleculeModel& model, const MoleculeText& text, const OrbitalView& view,
                       TOrbitalGrid& grid) {
  // The frames must be fresh before the lobes read them. An OrbitalError thrown later leaves the
  // old lobes and the grid's counts in place, but the axes are already rewritten.
  SetOrbitalAxes(model, text, view.viewScale);
  std::vector<kit::TSingle4> lobes(1);
  lobes.reserve(model.OrbitalLobes.size());
  double extent = 0;
  const int n = model.AtomCount;
  for (int a = 1; a <= n; ++a) {
    int bp = 0, bs = 0;
    try {
      bp = text.POrbitalParameter(a);
      if (bp == 0) bs = text.SpxOrbitalParameter(a);
    } catch (const ConversionError&) {
      throw OrbitalError("The orbital percentage of " + AtomName(text, a) + " is not a whole number");
    }
    // An atom with a percentage of its own gets p lobes even when the p button is up.
    const bool pLobes = view.pDown || bp != 0 || bs != 0;
    const kit::AtomXyz xyz = text.AtomCoords(a);
    LobeWriter w{lobes, {xyz.x - model.CentreX, xyz.y - model.CentreY, xyz.z - model.CentreZ}};
    const Point3 pos = FramePoint(model, a, kFramePosition);
    auto direction = [&](int field) {
      const Point3 v = FramePoint(model, a, field) - pos;
      const double len = Length(v);
      // Written as a negated comparison so that NaN fails too. A zero length arises when the
      // points behind a cross product lie on one line.
      if (!(len > 0) || !std::isfinite(len))
        throw OrbitalError("The orbital axis of " + AtomName(text, a) + " has no direction");
      return (1 / len) * v;
    };
    const double r = model.SurfaceRadius[static_cast<std::size_t>(a)];
    if (pLobes) {
      const int kind = model.PLobeClass[static_cast<std::size_t>(a)];
      // A percentage below 1 means full size. At 100 the weight Q is 0.18 r^2 and the distance L
      // is 1.1; at 50 both are halved.
      const double b = bp < 1 ? 100 : bp;
      const double wp = 0.45 * b / 100, Q = r * r * 2 * wp / 5, L = 1.1 * b / 100;
      // An axis gets a strong point at each end and a weaker one, 0.4 of the weight, halfway out
      // on each side, which fills the lobe towards the atom.
      auto axis = [&](int field, double f) {
        const Point3 d = direction(field);
        w.Add(f * Q, d, L);
        w.Add(f * Q, d, -L);
        w.Add(0.4 * f * Q, d, L / 2);
        w.Add(0.4 * f * Q, d, -L / 2);
      };
      if (kind == 1) axis(kFrameP1, 1);
      if (kind == 2) {
        axis(kFrameP1, 0.85);
        axis(kFrameP2, 0.85);
      }
      if (kind == 3 || kind == 4) {
        axis(kFrameP1, 0.8);
        axis(kFrameP2, 0.8);
      }
      if (kind == 3) axis(kFrameP3, 0.8);
      if (kind == 4) {
        // The third direction points away from the first neighbour and is written on that side
        // alone, so no lobe runs into the bond.
        const Point3 d = direction(kFrameP3);
        w.Add(0.8 * Q, d, L);
        w.Add(0.32 * Q, d, L / 2);
      }
    }
    if (view.spxDown) {
      const int kind = model.HybridLobeClass[static_cast<std::size_t>(a)];
      int bsx = 0;
      try {
        bsx = text.SpxOrbitalParameter(a);
      } catch (const ConversionError&) {
        throw OrbitalError("The orbital percentage of " + AtomName(text, a) +
                           " is not a whole number");
      }
      const double b = bsx < 1 ? 100 : bsx;
      const double ws = 0.45 * b / 100, Qs = r * r * ws / 2, Ls = 1.1 * b / 100;
      const double t = model.OutOfPlaneAngle[static_cast<std::size_t>(a)];
      if (kind == 1) {
        const Point3 d = direction(kFrameS1);
        const double l = std::fabs(t) / 40;
        w.Add((1 + l) * Qs, d, (1 + l) * Ls);
        w.Add(0.4 * (1 + l) * Qs, d, (1 + l) * (Ls / 2));
        w.Add((1 - l) * Qs, d, -(1 - l) * Ls);
        w.Add(0.4 * (1 - l) * Qs, d, -(1 - l) * (Ls / 2));
      } else if (kind == 2) {
        const Point3 d = direction(kFrameS1);
        w.Add(1.3 * Qs, d, 1.1 * Ls);
        w.Add(0.52 * Qs, d, 0.55 * Ls);
      } else if (kind == 3) {
        // The larger part lies opposite to the stored point and the smaller part towards it. For
        // 120 degrees e is 2/3: the outer weights are 0.8 Qs at 0.733 Ls behind the atom and 0.2
        // Qs at 0.183 Ls in front.
        const double e = std::fabs(t) / 180;
        for (int field : {kFrameS1, kFrameS2}) {
          const Point3 d = direction(field);
          w.Add(1.2 * e * Qs, d, -1.1 * e * Ls);
          w.Add(0.48 * e * Qs, d, -0.55 * e * Ls);
          w.Add(0.6 * (1 - e) * Qs, d, 0.55 * (1 - e) * Ls);
          w.Add(0.24 * (1 - e) * Qs, d, 0.275 * (1 - e) * Ls);
        }
      } else if (kind == 4) {
        w.Add(Qs, {0, 0, 0}, 0);
      }
    }
    extent = std::max(extent, w.extent);
  }
  grid.LobeCount = static_cast<int>(lobes.size()) - 1;
  grid.LobeExtent = extent;
  // The array never shrinks, so LobeCount and not its size tells how many entries are in use.
  if (lobes.size() < model.OrbitalLobes.size()) lobes.resize(model.OrbitalLobes.size());
  model.OrbitalLobes = std::move(lobes);
  return grid.LobeCount > 0;
}

// ---------------------------------------------------------------- grid and field

void LayOrbitalGrid(TOrbitalGrid& grid, double moleculeRadius, IOrbitalWindow& window) {
  const int ng = grid.CellsPerSide;
  const std::size_t side = static_cast<std::size_t>(ng) + 1;
  // The range also covers OrbitalFieldGrid, which goes on stepping the same bar.
  window.ShowProgress(4 * ng);
  std::vector<TGridNode> nodes;
  std::vector<TGridCell> cells;
  if (grid.Nodes.size() != side * side * side) {
    nodes.resize(side * side * side);  // before the old arrays go
    cells = MakeCellTable(ng);
    // Both new arrays exist by now and a swap does not throw, so running out of memory above
    // leaves the old grid whole.
    grid.Nodes.swap(nodes);
    grid.Cells.swap(cells);
  } else if (grid.Cells.size() != static_cast<std::size_t>(ng) * ng * ng) {
    grid.Cells = MakeCellTable(ng);
  }
  // Leaves a margin of 60 percent around the farthest lobe point or the molecule, whichever
  // reaches further: an extent of 5 gives a cube from -8 to 8.
  const double e = std::max(grid.LobeExtent, moleculeRadius) * 160 / 100;
  grid.HalfExtent = e;
  for (int i = 0; i <= ng; ++i) {
    for (int j = 0; j <= ng; ++j)
      for (int k = 0; k <= ng; ++k) {
        TGridNode& node = grid.Nodes[NodeIndex(i, j, k, ng)];
        node.x = static_cast<float>((2.0 * i / ng - 1) * e);
        node.y = static_cast<float>((2.0 * j / ng - 1) * e);
        // z falls from +e to -e as k grows, while x and y rise with their indices.
        node.z = static_cast<float>((1 - 2.0 * k / ng) * e);
      }
    window.StepProgress();
  }
  for (int i = 0; i < ng; ++i) window.StepProgress();
}

float InverseSquareSum(const kit::TSingle4* points, int count, float x, float y, float z) {
  float value = 0;
  for (int l = 0; l < count; ++l) {
    const float q = points[l].v[0];
    if (q == 0) continue;  // adds nothing, not even at its own centre
    const float dx = x - points[l].v[1], dy = y - points[l].v[2], dz = z - points[l].v[3];
    const float d2 = dx * dx + dy * dy + dz * dz;
    if (d2 == 0) return kInsideValue;
    // A weight of 2 at distance 4 adds 4 / 16 = 0.25.
    value += q * q / d2;
    // Stops as soon as the cap is reached; the negated test also catches NaN.
    if (!(value < kInsideValue)) return kInsideValue;
  }
  return value;
}

void CentralDifferences(std::vector<TGridNode>& nodes, int ng, bool normalise) {
  // Nodes on the outer faces lack a neighbour on one side and keep the normal they had.
  for (int i = 1; i < ng; ++i)
    for (int j = 1; j < ng; ++j)
      for (int k = 1; k < ng; ++k) {
        TGridNode& node = nodes[NodeIndex(i, j, k, ng)];
        node.gx = nodes[NodeIndex(i - 1, j, k, ng)].value - nodes[NodeIndex(i + 1, j, k, ng)].value;
        node.gy = nodes[NodeIndex(i, j - 1, k, ng)].value - nodes[NodeIndex(i, j + 1, k, ng)].value;
        node.gz = nodes[NodeIndex(i, j, k - 1, ng)].value - nodes[NodeIndex(i, j, k + 1, ng)].value;
        if (!normalise) continue;
        const float len = std::sqrt(node.gx * node.gx + node.gy * node.gy + node.gz * node.gz);
        if (len > 0) {
          node.gx /= len;
          node.gy /= len;
          node.gz /= len;
        }
      }
}

void OrbitalFieldGrid(TOrbitalGrid& grid, const TMoleculeModel& model, IOrbitalWindow& window) {
  const int ng = grid.CellsPerSide;
  // Skips the unused entry 0, so the sum starts at the first real lobe.
  const kit::TSingle4* lobes = model.OrbitalLobes.data() + 1;
  for (int i = 0; i <= ng; ++i) {
    for (int j = 0; j <= ng; ++j)
      for (int k = 0; k <= ng; ++k) {
        TGridNode& node = grid.Nodes[NodeIndex(i, j, k, ng)];
        node.value = InverseSquareSum(lobes, grid.LobeCount, node.x, node.y, node.z);
      }
    window.StepProgress();
  }
  CentralDifferences(grid.Nodes, ng, false);
  for (int i = 1; i < ng; ++i) window.StepProgress();
}

bool UpdateOrbitalField(TOrbitalGrid& grid, const TMoleculeModel& model, const OrbitalView& view,
                        IOrbitalWindow& window) {
  window.SetBusyCursor(true);
  bool result = false;
  // Without lobes the field is left as it is and only the ready flag is dropped; the scene is
  // still redrawn below.
  if (grid.LobeCount == 0) {
    grid.OrbitalsReady = false;
    window.HideProgress();
  } else {
    OrbitalFieldGrid(grid, model, window);
    window.HideProgress();
    grid.OrbitalsReady = view.pDown || view.spxDown;
    result = true;
  }
  window.RenderScene();
  window.SetBusyCursor(false);
  return result;
}

void RefreshOrbitals(TMoleculeModel& model, const MoleculeText& text, const OrbitalView& view,
                     TOrbitalGrid& grid, IOrbitalWindow& window, bool skipButtonTest) {
  if (!skipButtonTest && !view.pDown && !view.spxDown) return;
  // With no lobes nothing is laid out or redrawn. The lobes come first because the grid takes its
  // size from LobeExtent.
  if (!BuildOrbitalLobes(model, text, view, grid)) return;
  LayOrbitalGrid(grid, model.MoleculeRadius, window);
  UpdateOrbitalField(grid, model, view, window);
}

}  // namespace zx::analysis
