#pragma once
// Cartesian to internal coordinates with references along the bonds: the Z-matrix rows of the
// rotation and movie tools and of the vibration tool, on the rows of kit::TMoleculeModel.
#include "viewerkit/MoleculeModel.h"

namespace zx::movies {

// The references of one Z-matrix row.
struct TZMatrixReferences {
  int A = 0, B = 0, C = 0;  // rows of the distance, angle and dihedral references
  double bondLength = 0, bondAngle = 0, dihedral = 0;
  bool dihedralFound = false;  // a triple of earlier atoms with a defined dihedral was taken
};

// The references of row `row` (atom row - 3, at least atom 3) among earlier atoms: the first
// triple along the bonds whose dihedral is defined, then the first of any earlier atoms, else
// the bond reference with frame point 2 as the dihedral reference. Reads Coords and BondMatrix.
TZMatrixReferences ChooseZMatrixReferences(const kit::TMoleculeModel& model, int row);

// Writes the frame points into Coords rows 1..3 and fills RefAtomA/B/C and InternalCoords of
// rows 1..n + 3. Clears LinearMolecule when an atom takes a triple with a defined dihedral, or,
// for three atoms, when the angle at atom 1 lies strictly between 5 and 175 degrees.
void CartesianToInternalByBonds(kit::TMoleculeModel& model);

}  // namespace zx::movies
