#pragma once
// The molecule model: the per-atom arrays that BuildMoleculeModel rebuilds from the
// MoleculeText after every change, and what the builder's steps need of the window, as a small
// interface (IModelWindow) so that the builder stays free of Qt.
//
// Every per-atom array is indexed by atom number i = 1..n (index 0 and the extra slots are
// unused unless said); the lengths are: n + 2 for most arrays, n + 11
// for the Z-matrix rows (row 0 the origin, rows 1..3 the reference points, row i + 3 atom i),
// (n + 2) x (n + 2) for BondMatrix. A build frees every array first and allocates it zero-filled;
// the ring and face lists, RingsFound and FittedPlane live with the window and survive a build.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "viewerkit/ElementTable.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/MoleculeText.h"

namespace zx::kit {

// Three colour components (red, green, blue).
struct TColour3 {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const TColour3&) const = default;
};

// One Z-matrix row of InternalCoords: bond length, bond angle and dihedral (degrees).
struct TInternalRow {
  double bondLength = 0, bondAngle = 0, dihedral = 0;
};

// Four singles (SurfaceAtoms, OrbitalLobes).
struct TSingle4 {
  float v[4] = {};
};

// One ring or crystal face.
struct RingRecord {
  int size = 0;                    // ring: 3..7; face: 3..8
  std::array<int, 9> members{};    // [1..8] atom numbers in path order; [0] unused
  Point3 centre;                   // mean of the member coordinates
  Point3 axisPoint;                // ring: a far point on the axis; face: the normal / |centre|
  double radius = 0;               // ring: by size (3 0.1, 4 0.35, 5 0.55, 6 0.75, 7 0.95)
};

// A list of RingRecord numbered from 1 (entries[0] unused), with its count and capacity.
struct RingList {
  static constexpr int kCapacity = 5000;
  std::vector<RingRecord> entries;  // entries[1..count]
  int count = 0;
  const RingRecord& operator[](int k) const { return entries[static_cast<std::size_t>(k)]; }
};

// FittedPlane: the shown flag and the rectangle's corners in drawing order.
struct TFittedPlane {
  bool shown = false;
  std::array<Point3, 4> corners{};
};

// The bond-order tables of the Bird mode: 11 x 11 entries indexed [class][class]
// with class = atomic number - 5 from 1 to 11 (C 1, N 2, O 3, S 11; index 0 unused). The bond
// order of a bond of length R is a / R^2 - b.
struct BirdTables {
  double a[12][12] = {};
  double b[12][12] = {};
};
// Fills both tables with the ring-bond pairs (both orders of each pair), everything else 0.
BirdTables MakeBirdTables();
// The element class of an atomic number for the tables (1..11), or -1 outside them.
int BirdClass(int atomicNumber);

struct TMoleculeModel {
  // ---- counts
  int AtomCount = 0;
  int BondCount = 0;

  // ---- per-atom arrays (n + 2 entries unless said)
  std::vector<std::uint8_t> AtomicNumber;
  std::vector<std::uint8_t> BondMatrix;  // (n + 2) x (n + 2), use Bond(i, j)
  std::vector<float> AtomRadius;
  std::vector<float> SurfaceRadius;
  std::vector<TColour3> AtomColour;     // percent 0..100
  std::vector<TColour3> SurfaceColour;  // 0..255
  std::vector<bool> AtomMarks;
  std::vector<bool> BranchFlags;
  std::vector<bool> InAromaticRing;
  std::vector<std::uint8_t> POrbitalCode;
  std::vector<std::uint8_t> HybridCode;
  std::vector<std::uint8_t> PLobeClass;
  std::vector<std::uint8_t> HybridLobeClass;
  std::vector<double> OrbitalAxes;  // (n + 2) x 28
  std::vector<double> OutOfPlaneAngle;
  std::vector<bool> VisitFlags;
  // ---- Z-matrix rows (n + 11 entries)
  std::vector<TVector4> Coords;        // row 0 origin, 1..3 reference points, i + 3 atom i
  std::vector<TVector4> WorkCoords;
  std::vector<TInternalRow> InternalCoords;
  std::vector<int> RefAtomA, RefAtomB, RefAtomC;
  // ---- drawing and analyses
  std::vector<double> PictureX, PictureY, PictureDepth;  // PictureCoords
  std::vector<TSingle4> SurfaceAtoms;
  std::vector<TSingle4> OrbitalLobes;  // 12 n + 2
  std::vector<bool> StereoMarks;
  std::vector<int> AtomLabelIndex;
  std::vector<std::uint8_t> StereoNeighbours;  // (n + 2) x 14
  std::vector<double> HalfCentroidDistance;
  int HydrogenCount = 0;

  // ---- view centre of the last build (ComputeViewCentre, step 10)
  double CentreX = 0, CentreY = 0, CentreZ = 0;
  double MoleculeRadius = 0;

  // ---- flags
  bool ModelBuilt = false;
  bool ConvertedInput = false;
  bool ConversionFailed = false;
  bool CrystalMode = false;
  bool RingsFound = false;
  bool ExtrasLoaded = false;
  bool SurfaceColoursMixed = false;
  bool FixedSurfaceColour = false;
  bool LinearMolecule = false;
  bool NonLinearMolecule = false;

  // ---- state that lives with the window (not freed by a build)
  RingList AromaticRings;
  RingList CrystalFaces;  // the crystal faces (kept apart from the rings, see FindCrystalFaces)
  TFittedPlane FittedPlane;
  BirdTables BondOrders;

  // ---- accessors
  int N() const { return AtomCount; }
  std::size_t Stride() const { return static_cast<std::size_t>(AtomCount) + 2; }
  std::uint8_t Bond(int i, int j) const {
    return BondMatrix[static_cast<std::size_t>(i) * Stride() + static_cast<std::size_t>(j)];
  }
  std::uint8_t& Bond(int i, int j) {
    return BondMatrix[static_cast<std::size_t>(i) * Stride() + static_cast<std::size_t>(j)];
  }
  double& OrbitalAxis(int i, int k) { return OrbitalAxes[static_cast<std::size_t>(i) * 28 + k]; }
  // Position of atom i (Coords[i + 3]).
  Point3 AtomPoint(int i) const;
  // The neighbours of atom i: j != i with Bond(i, j) != 0, in increasing number.
  std::vector<int> Neighbours(int i) const;

  // Allocates every array zero-filled for n atoms (sets AtomCount, ModelBuilt).
  void Allocate(int n);
  // FreeMoleculeArrays: every array becomes empty (counts and lists stay).
  void FreeArrays();
};

// What the build tells the window about its tool buttons (steps 14-16). The window maps the
// facts onto its buttons.
struct ModelToolState {
  bool orbitalButtons = false;  // ToolButton11, ToolButton12 enabled (HydrogenCount > 0)
  bool crystalMode = false;     // ToolButton21, 22, 59 disabled
  int symmetrizeMin = 0, symmetrizeMax = 0, symmetrizeValue = 0;  // SpinEdit16: n, 20 n, 4 n + 10
};

// The window side of BuildMoleculeModel. Every method has an empty default so that the kit's
// tests and tools without a window need not implement them.
class IModelWindow {
 public:
  virtual ~IModelWindow() = default;
  // Hourglass (true) or normal cursor (false).
  virtual void SetBusyCursor(bool busy) { (void)busy; }
  // Let the window handle pending events (repaint).
  virtual void ProcessMessages() {}
  // HideEditPanels.
  virtual void HideEditPanels() {}
  // ResetViewer: back to the state without a molecule.
  virtual void ResetViewer() {}
  // FreeMoleculeArrays' button part: put ToolButton52 (surface grid 32) down.
  virtual void ArraysFreed() {}
  // Step 2: enable ToolButton44; put ToolButton14-18, 63, 26, 31, 65 up.
  virtual void BuildStarted() {}
  // ExtrasBlock step 1: ToolButton61 up, ToolButton44 disabled, ScrollBar3 := 25.
  virtual void ExtrasApplied() {}
  // Steps 14-15: FittedPlane's shown flag is already cleared; enable the model's tools.
  virtual void EnableModelTools(const ModelToolState& state) { (void)state; }
  // Step 16: put the orbital buttons down and run their handlers (ToolButton12Click once when
  // both are down, ToolButton11Click for p only, ToolButton12Click for spx only).
  virtual void ShowOrbitals(bool pDown, bool spxDown) { (void)pDown; (void)spxDown; }
  // Step 17 (and after the Bird mode): RenderScene.
  virtual void RenderScene() {}
  // A message box of the build was confirmed: clear the left and right drag flags.
  virtual void ClearDragFlags() {}
};

// The choices of AssignOrbitalTypes where the molecule viewer and the AVI creators differ; the
// defaults are the viewer's.
struct OrbitalTypeRules {
  // A carbon or silicon with two neighbours counts as straight within this many degrees of 180.
  double straightDegrees = 10;
  // The out-of-plane limit for the partner of an O or S atom whose partner has two further
  // neighbours.
  double outOfPlaneDegrees = 10;
  // Such a partner up to Mg gives p class 4 only when |oop - 180| exceeds the limit, else 1
  // (off: always 4).
  bool outOfPlaneTestUpToMg = false;
  // The partner rule's second atom X is the partner's first neighbour, which may be the O or S
  // atom itself (off: the first neighbour other than the atom).
  bool partnerXMayBeSelf = false;
  // Fewer than 7 C, N and O atoms set the hydrogen count to 1 (off: to at least 1).
  bool fewCnoCountIsOne = false;
};

// The choices of a build; the defaults are the molecule viewer's.
struct ModelBuildOptions {
  // Step 8's conversion to internal coordinates; empty: CartesianToInternal.
  std::function<void(TMoleculeModel&)> cartesianToInternal;
  // Step 13: the ExtrasBlock's radii, colours and surface weights.
  bool applyExtras = true;
  // Step 12: the orbital classes and valence warnings; off, only the hydrogen rule's count.
  bool classify = true;
  // The aromatic ring search outside crystal mode.
  bool findRings = true;
  OrbitalTypeRules orbitalTypes;
};

// What BuildMoleculeModel reads of the window besides the text.
struct ModelBuildContext {
  // MoleculeFileName: proposed by the save offer (step 7) and replaced by the chosen name.
  std::string fileName;
  // Set by the file opener for .MOL2, .PDB, .XYZ and .LOG input; the build never clears it.
  bool convertedInput = false;
  // "date time" for the header line; empty means now.
  std::string stamp;
  // The file the text was just read from, named in the refusals; empty for a rebuild.
  std::string source;
  // The view scale of TViewState (ComputeOutOfPlaneAngle scales the positions by it).
  double viewScale = 1.0;
  // Show message boxes (valence and error messages); they go through zx::Messages().
  bool showMessages = true;
  ModelBuildOptions options;
  // Filled by the build: every message it showed (or would have shown), in order.
  std::vector<std::string> messages;
  // Filled by the build: whether the save offer of step 7 was made and whether it saved.
  bool saveOffered = false;
  bool saved = false;
};

// The texts of the build's messages.
inline constexpr const char* kConversionErrorText =
    "Error in conversion from internal to Cartesian coordinates";

// The largest coordinate magnitude the build accepts (centred, it still fits 10 columns).
inline constexpr double kMaxCoordinate = 5000.0;
// The refusal (after "Line N: ") when the internal-coordinate round trip puts an atom there.
inline constexpr const char* kRebuiltOutsideText =
    "the atom's rebuilt coordinates leave -5000..5000 and do not fit the molecule text";

// BuildMoleculeModel: rebuilds the whole model from the molecule text, repairing
// and rewriting the text where needed. Returns false when the coordinate conversion failed
// (the model is freed and the window reset) or when the text is refused before any array is
// indexed (a bond naming an atom outside 1..n, a missing line, a field that is no number, a
// coordinate of magnitude kMaxCoordinate or more):
// then the message is shown, the window is reset and the arrays stay empty.
bool BuildMoleculeModel(TMoleculeModel& model, MoleculeText& text, const ElementTable& table,
                        ModelBuildContext& context, IModelWindow& window);
// A build without a window.
bool BuildMoleculeModel(TMoleculeModel& model, MoleculeText& text, const ElementTable& table,
                        ModelBuildContext& context);

// FreeMoleculeArrays.
void FreeMoleculeArrays(TMoleculeModel& model, IModelWindow& window);

}  // namespace zx::kit
