/*
 * Rewrites a molecule's Cartesian coordinates as internal ones, choosing the reference atoms along
 * chemical bonds where it can. Rows 1 to 3 are frame points and atom i is in row i + 3.
 * CartesianToInternalByBonds lets the kit fill the first rows, then goes through the rest in
 * order, choosing three earlier rows for each and storing the measured length, angle and dihedral.
 */
#include "movies/ZMatrixByBonds.h"

#include <cmath>
#include <cstddef>

#include "viewerkit/Geometry.h"
#include "viewerkit/ZMatrix.h"

namespace zx::movies {

namespace {

using kit::Point3;
using kit::TMoleculeModel;

Point3 RowPoint(const TMoleculeModel& m, int row) {
  const kit::TVector4& c = m.Coords[static_cast<std::size_t>(row)];
  return {c.x, c.y, c.z};
}

double Distance(Point3 a, Point3 b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// DihedralAngle marks an undefined result by a size no real angle has, so the size alone tells
// them apart.
bool Defined(double dihedral) { return std::fabs(dihedral) < 361; }

// The plane p1 p2 p3 has a normal of length exactly 0 (the first factor of DihedralAngle's
// degeneracy product, computed as it does): no fourth point gives a defined dihedral.
bool FlatFirstPlane(Point3 p1, Point3 p2, Point3 p3) {
  const Point3 a{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
  const Point3 b{p3.x - p2.x, p3.y - p2.y, p3.z - p2.z};
  const Point3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  return n.x * n.x + n.y * n.y + n.z * n.z == 0;
}

}  // namespace

// Needs row 6 or higher, so that at least two earlier atoms exist. Candidates are lower-numbered
// atoms, whose rows are already placed, and the first fit in ascending order wins. In a chain
// 1-2-3-4, atom 4 takes 3, 2 and 1, which are rows 6, 5 and 4.
TZMatrixReferences ChooseZMatrixReferences(const TMoleculeModel& model, int row) {
  const int a = row - 3;
  const Point3 pa = RowPoint(model, row);
  auto atom = [&](int i) { return RowPoint(model, i + 3); };
  auto bonded = [&](int i, int j) { return i != j && model.Bond(i, j) != 0; };

  TZMatrixReferences out;
  auto take = [&](int i, int j, int k, double dihedral) {
    out.A = i + 3;
    out.B = j + 3;
    out.C = k + 3;
    out.bondLength = Distance(pa, atom(i));
    out.bondAngle = kit::BondAngle(atom(i), pa, atom(j));
    out.dihedral = dihedral;
    out.dihedralFound = true;
  };

  // Along the bonds.
  for (int i = 1; i < a; ++i) {
    if (!bonded(a, i)) continue;
    for (int j = 1; j < a; ++j) {
      if (j == i || !(bonded(a, j) || bonded(i, j))) continue;
      // Skipping here saves the whole inner loop, since no k could give a dihedral.
      if (FlatFirstPlane(pa, atom(i), atom(j))) continue;
      for (int k = 1; k < a; ++k) {
        if (k == i || k == j || !(bonded(a, k) || bonded(i, k) || bonded(j, k))) continue;
        const double d = kit::DihedralAngle(pa, atom(i), atom(j), atom(k));
        if (Defined(d)) {
          take(i, j, k, d);
          return out;
        }
      }
    }
  }
  // Any three earlier atoms.
  for (int i = 1; i < a; ++i)
    for (int j = 1; j < a; ++j) {
      // Atoms on one line with the row's atom (straight chains, copies at the same place).
      if (j == i || FlatFirstPlane(pa, atom(i), atom(j))) continue;
      for (int k = 1; k < a; ++k) {
        if (k == i || k == j) continue;
        const double d = kit::DihedralAngle(pa, atom(i), atom(j), atom(k));
        if (Defined(d)) {
          take(i, j, k, d);
          return out;
        }
      }
    }
  // No defined dihedral: the bond reference, a second atom and frame point 2.
  const kit::BondReference ref = kit::ChooseBondReference(model, row);
  const int ai = ref.row - 3;
  int j = 0;
  // An atom bonded to either of the two is preferred. The next loop runs only if none was found
  // and takes any other earlier atom, so j is not 0 afterwards.
  for (int c = 1; c < a && j == 0; ++c)
    if (c != ai && (bonded(a, c) || bonded(ai, c))) j = c;
  for (int c = 1; c < a && j == 0; ++c)
    if (c != ai) j = c;
  out.A = ref.row;
  out.bondLength = ref.length;
  out.B = j + 3;
  out.bondAngle = kit::BondAngle(atom(ai), pa, atom(j));
  // Atom 3 always ends here, having no third earlier atom. dihedralFound stays false, because a
  // frame point says nothing about the molecule's shape.
  out.C = 2;
  out.dihedral = kit::DihedralAngle(pa, atom(ai), atom(j), RowPoint(model, 2));
  return out;
}

void CartesianToInternalByBonds(TMoleculeModel& model) {
  const int n = model.AtomCount;
  kit::FirstInternalRows(model);
  for (int row = 6; row <= n + 3; ++row) {
    const TZMatrixReferences z = ChooseZMatrixReferences(model, row);
    kit::SetInternalRow(model, row, z.A, z.B, z.C, {z.bondLength, z.bondAngle, z.dihedral});
    // A defined dihedral from four atoms proves they are not on one line. The flag is only cleared
    // here, never set.
    if (z.dihedralFound) model.LinearMolecule = false;
  }
  // Three atoms have no dihedral of their own, so the angle decides; up to 5 or from 175 on counts
  // as straight.
  if (n == 3) {
    const double t = kit::BondAngle(RowPoint(model, 4), RowPoint(model, 5), RowPoint(model, 6));
    if (t > 5 && t < 175) model.LinearMolecule = false;
  }
}

}  // namespace zx::movies
