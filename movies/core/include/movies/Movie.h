#pragma once
// The movie window's molecule: the model of the movie build with its text, the orbital lobes of
// the blending trajectories, and the setters that apply one trajectory at one value.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "viewerkit/ElementTable.h"
#include "viewerkit/GeometryEdit.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::movies {

// Trajectory kinds.
enum TrajectoryKind : int {
  kLengthKind = 1,
  kAngleKind = 2,
  kDihedralKind = 3,
  kImproperKind = 4,
  kFourAtomBlendKind = 5,  // the orbital at B with neighbours A, C, D
  kThreeAtomBlendKind = 6, // the orbital at B perpendicular to the plane A-B-C
};

// Lobe intensity of an atom without lobes; the scene draws lobes only above kLobesFrom.
inline constexpr double kNoLobes = -9999;
inline constexpr double kLobesFrom = -500;

// The lobes of one atom, in scene units.
struct AtomLobes {
  int kind = 0;  // 0 none, 1 three-atom, 2 four-atom
  double intensity = kNoLobes;
  bool inverted = false;
  bool degenerate = false;  // a four-atom set whose neighbours span no plane: nothing drawn
  kit::Point3 position, farPoint, axis;
  double angle = 0;  // four-atom lobes: elevation of A-B over the neighbours' plane, degrees
};

// Where scene units come from: (text coordinate - centre) * scale per axis.
struct SceneFrame {
  double centreX = 0, centreY = 0, centreZ = 0;
  double scale = 1;
};

// When the setters rewrite the atom lines of the atoms they moved: at once, or at the
// molecule's next WritePendingLines (a time step writes each line once, after its last
// trajectory).
enum class LineWrite { kNow, kDeferred };

class MovieMolecule {
 public:
  MovieMolecule() = default;
  // The movie build of the window's preparation without a window: no message box; `ok` false
  // with the build's messages when it was refused. The scene frame is the model's centre at
  // scale 1.
  static MovieMolecule FromText(kit::MoleculeText text, const kit::ElementTable& table);
  // Takes a model that the window prepared from `text`.
  static MovieMolecule FromModel(kit::TMoleculeModel model, kit::MoleculeText text);

  const kit::MoleculeText& text() const { return text_; }
  kit::MoleculeText& text() { return text_; }
  int AtomCount() const { return model.AtomCount; }

  bool ok = false;
  std::vector<std::string> messages;  // of a refused build
  kit::TMoleculeModel model;
  std::vector<AtomLobes> lobes;  // 1..n
  SceneFrame frame;
  // Atoms whose degenerate lobes were reported already.
  std::vector<bool> degenerateReported;
  // The moving branch of each chain met so far (the bonds stay while a movie runs).
  std::map<std::array<int, 4>, std::vector<int>> branches;

  // Every atom without lobes (kind 0, intensity kNoLobes, not inverted).
  void ClearLobes();
  // A text point in scene units.
  kit::Point3 ScenePointOf(int atom) const;

  // The atom's line waits for WritePendingLines to take its coordinates.
  void MarkLinePending(int atom);
  // Columns 1-30 of every pending atom line from its coordinates; the line ends at column 70.
  void WritePendingLines();

 private:
  kit::MoleculeText text_;
  std::vector<char> pendingLines_;  // 1..n
  bool anyPending_ = false;
};

inline constexpr const char* kLengthCaption = "Length bond";
inline constexpr const char* kAngleCaption = "Angle";
inline constexpr const char* kDihedralCaption = "Dihedral angle";
inline constexpr const char* kImproperCaption = "Improper angle";
inline constexpr const char* kBlendingCaption = "Blending";
// The caption of a kind ("" for others).
const char* KindCaption(int kind);

// What applying a trajectory did: error stops the time step (nothing moved); notice is said
// once and the step goes on.
struct TrajectoryOutcome {
  std::string error;
  std::string notice;
  bool ok() const { return error.empty(); }
};

// The reference table of the chain's rows: WorkCartesianToInternal of the kit, for the count of
// the running setter (3: the moving atoms hang on C, B, A; 4: on D, C, B).
inline void ChainCartesianToInternal(kit::WorkChain& w, int m, int count) {
  kit::WorkCartesianToInternal(w, m, count);
}

enum class ChainQuantity { kLength, kAngle, kDihedral };
// Moves the atoms flagged in the model's BranchFlags so that the length A-B (count 2), the angle
// A-B-C (count 3) or the dihedral A-B-C-D (count 4) becomes `value`, then rewrites every atom
// line (columns 1-30 from the coordinates, 31-70 kept, the rest dropped; the moved atoms' lines
// at once or, deferred, at the next WritePendingLines). An undefined dihedral in a working row
// gives kAtomsInLineText and moves nothing.
TrajectoryOutcome SetChainGeometry(MovieMolecule& molecule, const std::array<int, 4>& chain,
                                   ChainQuantity quantity, double value, LineWrite lines = LineWrite::kNow);

// Lobe geometry of B: three-atom lobes stand perpendicular to the plane A-B-C; four-atom lobes
// run along the normal of the plane of B's neighbours A, C, D, towards A's side, with the
// elevation angle of A-B over that plane. Four-atom neighbours that span no plane (or B on A)
// mark the lobes degenerate. Both write the pending atom lines first: they read the text.
void SetThreeAtomLobe(MovieMolecule& molecule, int b, int a, int c);
void SetFourAtomLobe(MovieMolecule& molecule, int b, int a, int c, int d);

// Applies one trajectory at one value: kinds 1-4 move atoms, 5 and 6 set the lobes of B and
// their intensity; other kinds do nothing. Atoms outside 1..n, a length of 0 or less and a
// result that is not finite are refused, moving nothing.
TrajectoryOutcome ApplyTrajectoryValue(MovieMolecule& molecule, int kind, int a, int b, int c, int d,
                                       double value, LineWrite lines = LineWrite::kNow);

}  // namespace zx::movies
