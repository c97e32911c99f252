#pragma once
// The normal-coordinate analysis of a molecule in its standard frame: the Cartesian
// force-constant matrix of a valence force field built from the bond codes (no mass weighting),
// its eigen-decomposition, and the translations and rotations recognised among the eigenvectors
// and replaced by ideal ones.
//
// Coordinates are counted from 0: coordinate 3 i + a is component a (0 = x, 1 = y, 2 = z) of
// atom i. The program's y is the molecule's main axis.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "viewerkit/Geometry.h"

namespace zx::vibrations {

// Eigenvalues in falling order; row k of Vectors is the unit eigenvector of Values[k].
struct TEigenSolution {
  Eigen::VectorXd Values;
  Eigen::MatrixXd Vectors;
};

// The coordinate blocks a symmetric matrix decouples into exactly: the connected parts of its
// non-zero pattern, each listed by increasing coordinate, ordered by their first coordinate.
std::vector<std::vector<int>> DecoupledBlocks(const Eigen::MatrixXd& a);

// The eigen-decomposition of a symmetric matrix, block by block, so that the eigenvectors of a
// degenerate level never mix coordinates of different blocks. The blocks' values are merged in
// falling order; values equal to rounding keep the order of their blocks' first coordinates.
TEigenSolution JacobiEigenSym(const Eigen::MatrixXd& a);

// Which product terms D_a D_b / d of a flat pair (|D_a| < 0.001) become 1 / d.
enum class TFlatPairs {
  AllAxes,       // every coordinate
  MainAxisOnly,  // only the main axis y: a symmetric top with a C3..C6 axis
  Off,           // none: a spherical top, whose frame axes its operations do not keep
};

// What the force field reads of the molecule; all per-atom vectors have one entry per atom.
struct TForceField {
  std::vector<kit::Point3> Positions;
  std::vector<int> Elements;          // element index (the bond matrix's diagonal)
  std::vector<int> BondCodes;         // N x N by rows: the molfile's code, 0 for none
  std::vector<double> ElementValues;  // the element table's force-field values
  // N x N by table column: PairTable[i * N + j] is the table's constant of the pair i-j.
  // Empty when no table is used.
  std::vector<double> PairTable;
  TFlatPairs FlatPairs = TFlatPairs::AllAxes;  // see FlatPairRule

  int AtomCount() const { return static_cast<int>(Positions.size()); }
  int Bond(int i, int j) const {
    return BondCodes[static_cast<std::size_t>(i * AtomCount() + j)];
  }
  double Distance(int i, int j) const;
};

// The force constant of the pair i != j: the table's value to two decimals when a table is used,
// else by bond code: 1 the sum of the element values, 2 2.0, 3 -100.0, 4 12.0, 5 and above 1.0;
// no bond: 0.06 for equal elements, 1 / d otherwise.
double PairForceConstant(const TForceField& field, int i, int j);

// The flat-pair rule from the symmetry counts as shown (texts of C2, C3, C4, C5, C6): every
// coordinate when C2 shows "oo" or no C3..C6 count is above 0; none for more than one C3 axis
// (the cubic and icosahedral groups: the plain product terms keep all their operations, which
// a rule on frame coordinates does not); else the main axis alone.
TFlatPairs FlatPairRule(const std::array<std::string, 5>& axisCountTexts);

// The 3N x 3N force-constant matrix: -K D_a D_b / d between atoms, the negated sum on the
// diagonal blocks; a term a = b whose |D_a| < 0.001 becomes -K / d (+K / d on the diagonal)
// where the field's flat-pair rule allows.
// Two atoms at one point add nothing.
Eigen::MatrixXd BuildForceMatrix(const TForceField& field);

// The modes in their display order: vibrations (falling eigenvalues), then the rotations, then
// the translations. Each mode row carries its own eigenvalue and degeneracy.
struct TNormalModes {
  bool IsLinear = false;
  Eigen::MatrixXd Rows;                 // 3N x 3N, row m = displacement of mode m
  std::vector<double> Eigenvalues;      // of each row's eigenvector
  std::vector<std::string> TranslationMark, RotationMark;  // "y", "x", "z"; "Rx", "Ry", "Rz"
  std::vector<int> DegeneracyCount;     // size of the row's degenerate group, 0 alone
  // The species and activities that ClassifyModes gives (blank until then).
  std::vector<std::string> ModeLabel, IrActivity, RamanActivity;
  bool Classified = false;

  int ModeCount() const { return static_cast<int>(Eigenvalues.size()); }
  int VibrationCount() const { return ModeCount() - (IsLinear ? 5 : 6); }
  double Component(int mode, int atom, int axis) const { return Rows(mode, 3 * atom + axis); }
};

// Two neighbouring eigenvalues closer than this belong to one degenerate group.
inline constexpr double kDegeneracyWindow = 0.03;
// The turn of the ideal rotations, in radians.
inline constexpr double kIdealRotationAngle = 0.7834395644862328;

// The degeneracy count of each of the first `count` values: a group grows while neighbours differ
// by less than kDegeneracyWindow; its members get its size when it has more than one. The
// result has values.size() entries, 0 outside the groups.
std::vector<int> DegeneracyGroups(const std::vector<double>& values, int count);

// Recognises the translations (largest mean x, then y, then z displacement) and the two or three
// rotations (smallest sum of squared changes of the atom distances), orders the rows, replaces
// them by ideal translations and rotations and marks the degenerate groups of the vibrations.
TNormalModes SeparateTranslationsRotations(const TEigenSolution& solution,
                                           const std::vector<kit::Point3>& positions,
                                           bool isLinear);

// An operation of the molecule over its 3N coordinates: atom i goes to atom Image[i] and its
// displacement u to Turn u.
struct TAtomOperation {
  Eigen::Matrix3d Turn;
  std::vector<int> Image;
  Eigen::VectorXd Apply(const Eigen::VectorXd& v) const;
  Eigen::MatrixXd Matrix() const;  // 3N x 3N
};

// The operation `turn` (column vectors) as it moves the atoms, when it carries every atom onto
// an atom of its element within `tolerance`; nothing otherwise.
std::optional<TAtomOperation> AtomOperation(const std::vector<kit::Point3>& positions,
                                            const std::vector<int>& elements,
                                            const Eigen::Matrix3d& turn, double tolerance);

// Eigenvalues closer than this, relative to their size (at least 1), form one level.
inline constexpr double kLevelTolerance = 1e-6;

// Turns the basis of every degenerate level of vibrations so that each of its vectors is even
// or odd under each of `involutions` (commuting operations of order two of the molecule); the
// vectors of a level then follow the axes of those operations instead of the solver's choice.
void AlignDegenerateModes(TNormalModes& modes, const std::vector<TAtomOperation>& involutions);

// The force matrix, its solution and the separation.
TNormalModes BuildForceMatrixAndSolve(const TForceField& field, bool isLinear);

}  // namespace zx::vibrations
