#pragma once
// The symmetry analysis of one molecule: the operation test, the principal-axis orientation,
// the element finder and the naming of the point group. One SymmetryAnalysis per window; it
// talks to the window through ISymmetryWindow, and NamePointGroup runs it with no window.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "analysiscore/SymmetryElements.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::analysis {

// The texts of ShowPointGroupName: the group letter and up to three subscript pieces.
struct PointGroupTexts {
  PointGroupTexts() = default;
  PointGroupTexts(std::string l, std::string f = {}, std::string s = {}, std::string t = {})
      : letter(std::move(l)), first(std::move(f)), second(std::move(s)), third(std::move(t)) {}
  std::string letter, first, second, third;
  bool operator==(const PointGroupTexts&) const = default;
  // The pieces joined ("D6h", "Coov", "NoSym").
  std::string Joined() const { return letter + first + second + third; }
};

inline constexpr const char* kHighSymmetryError = "Error in high symmetry";

// The panel rows (1-based): C2, C3, C4, C5, C6, Coo, vertical planes, horizontal plane,
// centre, S2, S3, S4, S5, S6, Soo. Index spin edits 1..13 belong to rows 1-7 and 10-15.
inline constexpr int kPanelRows = 15;

// What the analysis asks of its window. Every method has an empty default.
class ISymmetryWindow {
 public:
  virtual ~ISymmetryWindow() = default;
  // The count edit of a row (Edit2 .. Edit16).
  virtual void SetCountText(int row, const std::string& text) { (void)row; (void)text; }
  // The caption of row 5 ("C6", "C7", "C8", "C10") or row 14 ("S6", ...).
  virtual void SetRowCaption(int row, const std::string& text) { (void)row; (void)text; }
  // Panel4 with ProgressBar1.
  virtual void ShowProgress(bool shown) { (void)shown; }
  virtual void SetProgressMax(int max) { (void)max; }
  virtual void SetProgressPosition(int position) { (void)position; }
  // Let pending window messages run.
  virtual void ProcessMessages() {}
  // The coordinates changed: redraw the molecule.
  virtual void RenderScene() {}
  // The range 0 .. max of index spin edit 1..13.
  virtual void SetSpinRange(int spin, int max) { (void)spin; (void)max; }
  virtual void ShowPointGroupName(const PointGroupTexts& name) { (void)name; }
  // An error box with an OK button; by default through zx::Messages().
  virtual void ShowErrorBox(const std::string& text);
};

// The constants that another build of the routines may choose differently.
struct SymmetryConstants {
  double orientationTolerance = 0.01;  // AddUniqueOrientation
  double jacobiFinalFactor = 1e-10;    // the final threshold of JacobiEigen3
};

// Where the vibration tool's build of the search differs from the analysis tool's. The
// defaults are the analysis tool's; Vibrations() gives the vibration tool's.
struct SymmetryVariant {
  // The operation test widens each atom's reach by its HalfCentroidDistance; otherwise by 0.
  bool atomSlack = true;
  // Equal first two moments of a non-linear molecule swap y and z; otherwise x and y.
  bool swapYZForEqualMoments = true;
  // After the main axis, the turn about y that puts the heaviest repeated atoms at a fixed angle.
  bool alignAboutMainAxis = true;
  double linearInversionTolerance = 0.001;
  // A linear molecule lists its ten perpendicular C2 axes also without a centre.
  bool linearTwoFoldAxesAlways = false;
  // The tolerance of the inversion and axis tests of the spherical-top search.
  double sphericalTolerance = 0.001;
  // The central atom and the usable pair midpoints of the spherical-top search: nearer than
  // this to the origin, farther than this.
  double centreDistance = 0.01;
  // A rotation-reflection passes only with all its powers; otherwise the operation alone.
  bool rotationReflectionPowers = true;
  // The order-4 scan: its first azimuth, and its clean-ups sorted and spaced as orders 7 to 3
  // (C2 gap 80 with the 5 and 355 checks, plane gap 80 with the 5 check) instead of
  // keep-or-replace and the 80..170 window.
  double orderFourScanStart = -1;
  bool sortedOrderFourCleanUp = false;
  // The two-fold scan: from 18 degrees (each whole degree twice up to 179, 180 once) with the
  // gap-40 C2 clean-up and the snapping of angles to 0, 90 and 180; otherwise from 0 with
  // keep-or-replace.
  bool vibrationTwoFoldScan = false;
  // After the Td frame, y is negated when the atoms with |x| < 0.1 sum to y > 0.
  bool negateYAfterTdFrame = true;
  // The Cs branch counts the plane as horizontal only when the reflection y -> -y holds after
  // the turn.
  bool planeTestInCsBranch = true;
  // The handedness correction also flips the C2 and plane lists of a molecule with two planes.
  bool flipListsInHandedness = true;
  // A main axis of order 5 or more with nothing else is named Cn; otherwise nothing is named.
  bool nameHighOrderCn = true;
  // The run ends with the search for aromatic rings.
  bool findRings = true;

  static SymmetryVariant Vibrations();
};

class SymmetryAnalysis {
 public:
  SymmetryAnalysis(kit::TMoleculeModel& model, kit::MoleculeText& text,
                   const kit::ElementTable& table, ISymmetryWindow& window);

  // ---- inputs
  double PrecisionFactor = 1.0;  // P
  double ViewScale = 1.0;
  SymmetryConstants Constants;
  SymmetryVariant Variant;
  // Test every operation as written (every atom through every stage, every reference atom);
  // otherwise the same test through one composed matrix and a grid of the reference atoms.
  bool PlainTests = false;
  // Try every candidate plane of the spherical-top search; otherwise only those whose normal
  // a bound from a few atoms leaves possible (the same elements, found in the same order).
  bool ExhaustiveSearch = false;

  // ---- results
  TSymmetryElements Elements;
  PointGroupTexts Name;
  std::array<std::string, kPanelRows + 1> CountTexts;  // [1..15]
  std::array<std::string, kPanelRows + 1> RowCaptions;  // rows 5 and 14
  double MoleculeRadius = 0;   // R: the largest distance of an atom from the origin
  double SymmetryLength = 0;   // L = 1.5 * view scale * R
  int ReferenceAtoms[3] = {0, 0, 0};
  double ReferenceDihedral = 1e30;
  bool HandednessCorrected = false;
  std::vector<kit::Point3> FrameSnapshot;  // [1..n]
  std::string Error;                       // why the analysis stopped; empty when it ran
  long long TestCount = 0;                 // operation tests of the last run

  // The whole analysis of one press: reset, reference triple, orientation, finder, naming,
  // handedness, frame snapshot and rings. False (nothing changed) for a text that cannot be
  // read; the message names the line.
  bool Run();
  // Run in parts, for a caller with steps of its own between the search and the handedness:
  // the reset, the atoms and the reference triple (false as Run) ...
  bool Prepare();
  // ... then OrientToPrincipalAxes and FindSymmetryElements, then the handedness correction,
  // the frame snapshot and the rings.
  void Finish();

  // ---- steps, public for tests
  // Loads the working positions (relative to the model's view centre), element numbers and
  // slack from the text and model; false with Error set for a text that cannot be read.
  bool LoadAtoms();
  bool TestSymmetryOperation(const kit::TMatrix4& m1, bool use1, const kit::TMatrix4& m2,
                             bool use2, const kit::TMatrix4& m3, bool use3,
                             const kit::TMatrix4& m4, int referenceStage, double tolerance);
  void OrientToPrincipalAxes();
  void PickMainAxis();
  void AlignAboutMainAxis();
  void FindSymmetryElements();
  void AverageOverRotations(int n);
  double PlaneAngleOffset(int n);
  void SnapLevels();
  void ChooseReferenceTriple();

  int AtomCount() const { return n_; }
  // Working position of atom i (1-based).
  kit::TVector4& Position(int i) {
    gridValid_ = false;
    return pos_[static_cast<std::size_t>(i)];
  }
  const kit::TVector4& Position(int i) const { return pos_[static_cast<std::size_t>(i)]; }
  int ElementNumber(int i) const { return element_[static_cast<std::size_t>(i)]; }
  void SetAtoms(const std::vector<kit::TVector4>& positions, const std::vector<int>& elements,
                const std::vector<double>& slack);

 private:
  struct Scratch {
    // [stage 0..4][atom] for x, y, z: reference, after M1, M2, M3, final.
    std::array<std::vector<double>, 5> x, y, z;
  };
  bool PlainTest(const kit::TMatrix4 m[4], const bool use[3], int referenceStage, double tol);
  bool FastTest(const kit::TMatrix4 m[4], const bool use[3], int referenceStage, double tol);
  bool TestReflection(const double n[3], double tol);
  bool MatchAll(const double k[3][3], double tol);
  bool MatchAtom(const double k[3][3], int i, double reach) const;
  // The first atom the composed test tries already fails the reflection.
  bool ReflectionMayHold(const double n[3], double tol);
  void BuildGrid();
  void Transform(const kit::TMatrix4& m, double w);
  void Permute(int newX, int newY, int newZ);
  void SubtractMeanXZ();
  void WriteBack();
  void ShowCounts();
  void SetCount(int row, int value) { CountTexts[static_cast<std::size_t>(row)] = std::to_string(value); }
  void LinearStage();
  void SphericalSearch();
  bool PlaneCandidates(const std::vector<std::array<double, 3>>& dirs, const std::vector<char>& usable,
                       int centreAtom, bool bothOrders, std::vector<std::uint64_t>& keys);
  void SphericalAlignment();
  void SymmetricTopSearch();
  void TwoFoldCleanUp();
  void Completion(double& theta);
  void NameAndComplete();
  void FinishRun();
  void CorrectHandedness();
  bool TestC(double angle, double tol);
  bool TestS(double angle, double tol);
  bool TestRotationReflection(kit::TMatrix4 (*turn)(double), const kit::TMatrix4& mirror,
                              double angle, double tol);
  int HighestOrder() const;

  kit::TMoleculeModel& model_;
  kit::MoleculeText& text_;
  const kit::ElementTable& table_;
  ISymmetryWindow& window_;
  int n_ = 0;
  std::vector<kit::TVector4> pos_;
  std::vector<int> element_;
  std::vector<double> slack_;
  // The element lists were turned with the atoms by the spherical-top alignment and are not
  // the fixed sets of a cubic frame: the handedness correction reflects them too.
  bool listsTurned_ = false;
  Scratch scratch_;
  TNormalList normals_;
  // Grid of the working positions for the composed test.
  bool gridValid_ = false;
  double cell_ = 0, minX_ = 0, minY_ = 0, minZ_ = 0, slackMax_ = 0;
  int gx_ = 0, gy_ = 0, gz_ = 0;
  std::vector<int> cellStart_, cellAtoms_, checkOrder_, elementStart_, elementAtoms_;
  kit::TMatrix4 e_, mirrorXY_, mirrorXZ_, mirrorYZ_, inversion_;
};

// The whole analysis without a window: P from the table's "Precission" line, view scale 1.
// Builds the model from the text first when it does not hold the text's atoms.
PointGroupTexts NamePointGroup(kit::TMoleculeModel& model, kit::MoleculeText& text,
                               const kit::ElementTable& table);

}  // namespace zx::analysis
