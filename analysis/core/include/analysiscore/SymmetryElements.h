#pragma once
// The symmetry elements found for one molecule, one orientation per element, and the list
// operations the element finder is built from: tilt angles, duplicate checks, merging and the
// tidying of scan results.
#include <array>
#include <string>
#include <vector>

#include "viewerkit/Geometry.h"

namespace zx::analysis {

// One element's orientation in degrees. For an axis, turning the z axis by these angles gives
// the axis direction; AngleZ holds the angle of the tested operation (or 0).
struct TOrientation {
  double AngleX = 0, AngleY = 0, AngleZ = 0;
  bool operator==(const TOrientation&) const = default;
};

// A list of orientations numbered from 1 (entry 0 unused) with a fixed capacity.
class TOrientationList {
 public:
  explicit TOrientationList(int capacity) : entries_(static_cast<std::size_t>(capacity) + 1) {}
  int capacity() const { return static_cast<int>(entries_.size()) - 1; }
  TOrientation& operator[](int k) { return entries_[static_cast<std::size_t>(k)]; }
  const TOrientation& operator[](int k) const { return entries_[static_cast<std::size_t>(k)]; }
  void Clear() { entries_.assign(entries_.size(), TOrientation{}); }

 private:
  std::vector<TOrientation> entries_;
};

inline constexpr int kAxisCapacity = 300;
inline constexpr int kPlaneCapacity = 100;
inline constexpr int kNormalCapacity = 100;

struct TSymmetryElements {
  int C2Count = 0, C3Count = 0, C4Count = 0, C5Count = 0, C6Count = 0, CinfCount = 0;
  int VerticalPlaneCount = 0, HorizontalPlaneCount = 0, CentreCount = 0;
  int S2Count = 0, S3Count = 0, S4Count = 0, S5Count = 0, S6Count = 0, SinfCount = 0;
  int C7Count = 0, C8Count = 0, C10Count = 0, S7Count = 0, S8Count = 0, S10Count = 0;
  TOrientationList C2List{kAxisCapacity}, C3List{kAxisCapacity}, C4List{kAxisCapacity},
      C5List{kAxisCapacity}, C6List{kAxisCapacity}, CinfList{kAxisCapacity};
  TOrientationList VerticalPlaneList{kPlaneCapacity}, HorizontalPlaneList{kPlaneCapacity};
  TOrientationList S2List{kAxisCapacity}, S3List{kAxisCapacity}, S4List{kAxisCapacity},
      S5List{kAxisCapacity}, S6List{kAxisCapacity}, SinfList{kAxisCapacity};
  bool AsymmetricTop = false, SymmetricTop = false, SphericalTop = false, DiskPlanes = false;

  // Every count 0, every entry cleared, every flag off.
  void Clear();
};

// Appends at count + 1 unless the list is full (then the entry is dropped).
void AppendOrientation(int& count, TOrientationList& list, TOrientation entry);

// The 4x4 identity.
kit::TMatrix4 MakeIdentity();
// Rotations by degrees through the radian makers (angle * pi / 180).
kit::TMatrix4 Rx(double degrees);
kit::TMatrix4 Ry(double degrees);
kit::TMatrix4 Rz(double degrees);

// arcsin(a / L) in degrees, L = sqrt(a^2 + b^2), negated when b < 0; 0 when L <= 1e-5.
double TiltAngle(double a, double b);
// The tilts (A, B) with d * Rx(A) * Ry(B) on the z axis.
struct Tilts {
  double A = 0, B = 0;
};
Tilts DirectionTilts(double dx, double dy, double dz);
void CrossProduct(const double u[3], const double v[3], double& x, double& y, double& z);

// The vector AddUniqueOrientation compares: (0, 0, 1) turned by Rz(-Z) Ry(-Y) Rx(-X).
kit::TVector4 AxisDirection(const TOrientation& o);

// The unit direction of an axis entry (a, b, c): the one that Rx(-a) then Ry(b) turns onto z.
kit::TVector4 ElementAxis(const TOrientation& o);
// The entry of an element after the atoms were turned by m (row vectors, no shift). An axis
// keeps the angle of its operation; a plane gets the frame (Rx(X), Ry(Y), Rz(Z) as drawn) of
// its old frame turned with the atoms.
TOrientation TurnedAxis(const TOrientation& o, const kit::TMatrix4& m);
TOrientation TurnedPlane(const TOrientation& o, const kit::TMatrix4& m);
// Every listed axis and plane of the counts turned by m.
void TurnElements(TSymmetryElements& e, const kit::TMatrix4& m);

// Appends (X, Y, Z) unless its axis direction equals a stored one, in either sense, within
// `tolerance` in every component.
void AddUniqueOrientation(int& count, TOrientationList& list, double x, double y, double z,
                          double tolerance = 0.01);

// The unit plane normals of one run of the finder.
class TNormalList {
 public:
  // Normalises v and appends it unless an equal or opposite normal (within 0.05 in every
  // component) is stored; false for a duplicate or when the list is full.
  bool AddUniqueDirection(double v[3]);
  // An equal or opposite normal of the unit vector u is stored.
  bool Contains(const double u[3]) const;
  int count() const { return static_cast<int>(normals_.size()); }
  void Clear() { normals_.clear(); }

 private:
  std::vector<std::array<double, 3>> normals_;
};

// Entries within 10 degrees in all three angles of a kept entry are merged into the last
// such one as (2 * kept + entry) / 3.
void MergeCloseOrientations(int& count, TOrientationList& list);

// The tidying of perpendicular scan results (AngleY only is compared and moved).
// Sorts by y, keeps entries more than d apart, drops the last when it lies within w of the
// first turned by 180 and, with s > 0, when it lies more than s past the first. Returns the
// number kept.
int SortAndSpace(TOrientationList& list, int count, double d, double w, double s = 0);
// Entries more than `d` from the last retained one are retained; the others replace its y.
int KeepOrReplace(TOrientationList& list, int count, double d);
// Keeps the entries whose y lies more than `low` and less than `high` past the last kept.
int WindowAngles(TOrientationList& list, int count, double low, double high);

}  // namespace zx::analysis
