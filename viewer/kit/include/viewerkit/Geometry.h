#pragma once
// 4x4 matrices of doubles for row vectors (p' = p . M, translation in row 3), the
// rotation, reflection and inversion makers, the rotation about an axis through two points,
// the elementary measurements and the two whole-molecule operations.
//
// Senses differ on purpose between the families and bind every 3D tool:
//   MakeRotationX/Y/Z take radians; X and Z turn counterclockwise (seen from the positive end
//   of the axis), Y clockwise. MakeRotationX/Y/ZDeg take degrees and all turn clockwise (they
//   are the transposes of the radian ones for x and z; for y both are the same matrix).
#include <array>
#include <vector>

#include "viewerkit/MoleculeText.h"

namespace zx::kit {

struct TVector4 {
  double x = 0, y = 0, z = 0, w = 0;
  double& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  double operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  bool operator==(const TVector4&) const = default;
};

struct TMatrix4 {
  double m[4][4] = {};
  static TMatrix4 Identity();
  bool operator==(const TMatrix4&) const = default;
};

// r[j] = sum_k v[k] M[k][j].
TVector4 MulVectorMatrix(TVector4 v, const TMatrix4& m);
// C = A . B (p . C applies A first).
TMatrix4 MulMatrixMatrix(const TMatrix4& a, const TMatrix4& b);

TMatrix4 MakeTranslation(TVector4 t);
TMatrix4 MakeRotationX(double radians);
TMatrix4 MakeRotationY(double radians);
TMatrix4 MakeRotationZ(double radians);
TMatrix4 MakeRotationXDeg(double degrees);
TMatrix4 MakeRotationYDeg(double degrees);
TMatrix4 MakeRotationZDeg(double degrees);

TMatrix4 MakeC2X();
TMatrix4 MakeC2Y();
TMatrix4 MakeC2Z();
TMatrix4 MakeMirrorXY();
TMatrix4 MakeMirrorXZ();
TMatrix4 MakeMirrorYZ();
TMatrix4 MakeInversion();

// The axis alignment G of MakeAxisRotation (steps 1-5): moves A to the origin and the direction
// A->B onto +z. The rotation of atom groups uses it on its own.
struct AxisAlignment {
  TMatrix4 matrix;  // G
  double beta = 0, gamma = 0;
  bool flip1 = false, flip2 = false;
  bool dyNegative = false;  // dy < -1e-5 after the flips
};
AxisAlignment MakeAxisAlignment(TVector4 a, TVector4 b);
// The rotation by -d degrees about the directed line A->B (right-hand rule), G.Z(d).G^-1.
TMatrix4 MakeAxisRotation(TVector4 a, TVector4 b, double degrees);

struct Point3 {
  double x = 0, y = 0, z = 0;
};

// (P2 - P1) x (P3 - P1), not normalised.
Point3 PlaneNormal(Point3 p1, Point3 p2, Point3 p3);
// Angle A-V-B in degrees, 0 for a degenerate arm (squared length below 1e-5).
double BondAngle(Point3 v, Point3 a, Point3 b);
// As BondAngle, but 179 for a degenerate arm (squared length at most 1e-5).
double BondAngleOrLinear(Point3 v, Point3 a, Point3 b);
// Signed dihedral P1-P2-P3-P4 in [-180, 180] (the opposite of the IUPAC sign); 9999 when both
// triples are collinear, -9999 when one plane is degenerate.
double DihedralAngle(Point3 p1, Point3 p2, Point3 p3, Point3 p4);
inline constexpr double kDihedralBothDegenerate = 9999;
inline constexpr double kDihedralOneDegenerate = -9999;

// Measurements on atoms of a molecule text by number (from 1).
double AtomDistance(const MoleculeText& text, int i, int j);
double AtomAngle(const MoleculeText& text, int i, int j, int k);  // at the middle atom j
double AtomDihedral(const MoleculeText& text, int i, int j, int k, int l);

// Subtracts the centroid of atoms 1..n from every atom's coordinates, rewriting columns 1-30
// and keeping each line from column 31. Nothing happens for n <= 0. Throws
// zx::ConversionError at a coordinate that is no number (lines already rewritten stay so).
void CenterMolecule(MoleculeText& text, int n);

// What ComputeViewCentre sets: the view centre (the centroid), the molecule radius and the
// half distance of every atom from the centre (HalfCentroidDistance, 1-based, n + 2 entries).
// The caller resets its view translation to the defaults and reapplies its view scale.
struct ViewCentre {
  double centreX = 0, centreY = 0, centreZ = 0;
  double moleculeRadius = 0;
  std::vector<double> halfCentroidDistance;
};
// For n <= 0 the centre stays at 0 and the radius 0.
ViewCentre ComputeViewCentre(const MoleculeText& text, int n);

}  // namespace zx::kit
