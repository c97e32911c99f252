#pragma once
// The symmetry species of the normal modes: every mode is displaced, tested against one
// operation of each class of the character table (as its operation code says) and matched
// against the table's characters; the matched row gives its label and its IR and Raman entries.
//
// The frame is that of the standard orientation: the main axis is program y; the table's x, y
// and z are the program's z, x and y.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysiscore/SymmetryAnalysis.h"
#include "analysiscore/SymmetryElements.h"
#include "vibrations/CharacterTables.h"
#include "vibrations/NormalModes.h"
#include "viewerkit/Geometry.h"

namespace zx::vibrations {

// The first representation row of the table named `name`, 0 when there is none.
int RepresentationRow(const TCharacterTable& table, std::string_view name);

// The integer value of a character text: 2 x [10000 cos(k pi / m)] for the cosine forms (negated
// with a "-"), 0 for the golden-ratio and complex forms, else the integer.
int EvaluateCharacter(std::string_view text);

// The real value of a character text: an integer, 2cos(k Pi/m) or (a+sqrt(b))/c and
// (a-sqrt(b))/c, each negated by a leading "-"; nothing for the complex forms.
std::optional<double> CharacterNumber(std::string_view text);

// The angle in degrees between two in-plane vectors; 179.99 when one is (near) zero.
double PlanarAngle(double u1, double u2, double w1, double w2);

// Does the operation carry the atoms onto atoms of the same element? Each position P goes to
// P M1 (then M2 when applyM2); the images are compared with the positions themselves, or with
// P M1 when conjugate (M2 tested on the molecule turned by M1). The bound is 0.1 on the
// squared distance.
bool TestOperation(const std::vector<kit::Point3>& positions, const std::vector<int>& elements,
                   const kit::TMatrix4& m1, const kit::TMatrix4& m2, bool conjugate, bool applyM2);

// For every atom the atom nearest to its position after the turn by -360/k (first) and +360/k
// (second) degrees about the main axis; both turns applied to the rest positions.
struct TRotationMaps {
  std::vector<int> Minus, Plus;  // -1 where none was built
};
TRotationMaps BuildRotationMaps(const std::vector<kit::Point3>& rest, int k);

// The improper codes with an axis digit this leaves undefined get this value; their classes
// always carry "%" and are never compared.
inline constexpr int kUndefinedImproperValue = -1;

// What the classifier reads beside the modes.
struct TClassifierInput {
  std::vector<int> Elements;               // element index of every atom
  std::vector<kit::Point3> RestPositions;  // the atoms in the standard frame
  const TCharacterTable* Table = nullptr;
  const analysis::TSymmetryElements* Symmetry = nullptr;
  analysis::PointGroupTexts PointGroup;    // letter, first and second subscript as shown
};

// The per-class value of one mode for each class column 1..n (index 0 unused), from the codes.
// `values` holds the previous mode's values (a class whose code is none keeps its value).
class TModeTester {
 public:
  TModeTester(const TClassifierInput& input, const TRotationMaps& maps);
  // Displaces the atoms by 10 x the mode's displacement and fills values[1..n].
  void Evaluate(const TNormalModes& modes, int mode, std::vector<int>& values);
  // The value of one operation code on the current displaced atoms.
  int CodeValue(std::string_view code, int previous);

 private:
  bool Test(const kit::TMatrix4& m);
  bool TestImproper(const kit::TMatrix4& rotation);
  bool TestTurned(const kit::TMatrix4& turn, const kit::TMatrix4& m);
  int TestAxisList(bool improper, int count, int order, const analysis::TOrientationList& list);
  int TestPlaneList(int count, const analysis::TOrientationList& list);
  int TestThreeC2();
  int TestAnyC4();
  int TestThreePlanes();
  int TestHorizontalPlane();
  int PerpendicularSet(bool planes, int w, int q, int r);
  int RotationEstimate(int n);
  int ImproperEstimate(int n);
  // The mean of (c(A[h]) + c(B[h])) / c(h); false when a quotient is not finite.
  template <class Component>
  bool MapMean(Component component, double& mean) const;

  const TClassifierInput& input_;
  const TRotationMaps& maps_;
  std::vector<kit::Point3> displaced_;
  std::vector<kit::Point3> displacement_;
};

// Labels every mode (ModeLabel, IrActivity, RamanActivity) and sets Classified; without a table
// the modes keep blank marks. The two rows of a complex pair (one name, "exp" characters) are
// matched as one real two-dimensional row, the sums of their characters. The vibrations of an
// icosahedral molecule are named by their levels instead: the trace of one operation of each
// class over the level's vectors, matched with the table's characters as numbers.
void ClassifyModes(const TClassifierInput& input, TNormalModes& modes);

}  // namespace zx::vibrations
