#pragma once
// Internal coordinates and the Z-matrix on the rows of TMoleculeModel.
#include <string>
#include <vector>

#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::kit {

// The three fixed reference points (rows 1 to 3 of Coords).
inline constexpr double kRefNearPi = -3.141592653589793;
inline constexpr double kRefFarPi = -13.141592653589793;
TVector4 ReferencePoint(int row);  // row 1..3

// Writes the reference points into rows 1..3 of Coords.
void SetReferencePoints(TMoleculeModel& model);

// ChooseBondReference for row r (atom r - 3): the reference row and the bond length.
struct BondReference {
  int row = 0;
  double length = 0;
};
BondReference ChooseBondReference(const TMoleculeModel& model, int row);
// Rows 1 to 5 of the internal coordinates: the reference points (also written into Coords),
// atom 1 from them and atom 2 from its bond reference; every Cartesian-to-internal conversion
// starts so.
void FirstInternalRows(TMoleculeModel& model);
// One internal-coordinate row: its references A, B, C and its length, angle and dihedral.
void SetInternalRow(TMoleculeModel& model, int row, int a, int b, int c, const TInternalRow& values);

// ChooseNearestReferences for row r: writes RefAtomA/B/C and InternalCoords of the row and
// corrects LinearMolecule.
void ChooseNearestReferences(TMoleculeModel& model, int row);

// CartesianToInternal: rows 1..N + 3 of InternalCoords and the references from Coords; the shape
// flags. The caller sets LinearMolecule and NonLinearMolecule to true before.
void CartesianToInternal(TMoleculeModel& model);

// The point of one internal-coordinate row: at the row's distance from pA, its angle (degrees) at
// pA towards pB and its dihedral about pA-pB from pC. A straight angle (|cos| >= 0.99999) puts it
// on the line pA-pB and pC is not read.
inline constexpr double kDegToRad = 3.141592653589793 / 180.0;
bool StraightInternalAngle(double degrees);
Point3 PlaceFromInternal(Point3 pA, Point3 pB, Point3 pC, const TInternalRow& row);
// The same placement in two parts, for rows that share pA, pB and pC: the frame of the three
// points once, then each row from it with cosAlpha = cos(bondAngle in radians), as
// PlaceFromInternal computes it.
struct InternalFrame {
  Point3 a, v;
  double s = 0, c1 = 1, s1 = 0, ct = 0, st = 0, c2 = 1, s2 = 0;
};
InternalFrame MakeInternalFrame(Point3 pA, Point3 pB, Point3 pC);
Point3 PlaceInFrame(const InternalFrame& f, const TInternalRow& row, double cosAlpha);

// InternalToCartesian: rebuilds Coords of the atom rows and rewrites the coordinates of every
// atom line (columns 1-30, the line kept from column 31); sets ConversionFailed. Returns false
// (and shows the message) when a row names a reference that is not before it; then nothing is
// rewritten and ConversionFailed is unchanged.
inline constexpr const char* kZRefErrorB = "Error, mB >= i or mC >= i";
inline constexpr const char* kZRefErrorC = "Error, mA >= i";
bool InternalToCartesian(TMoleculeModel& model, MoleculeText& text, bool showMessages = true);

// WriteZMatrixText: the lines of Memo1 (line 0 the inserted empty line), for the molecule file
// name (its folder is dropped; empty gives the seven-blank title form).
std::vector<std::string> WriteZMatrixText(const TMoleculeModel& model, const MoleculeText& text,
                                          const std::string& moleculeFileName);
// One atom line of the Z-matrix text (64 characters).
std::string ZMatrixAtomLine(const TMoleculeModel& model, const MoleculeText& text, int atom);

}  // namespace zx::kit
