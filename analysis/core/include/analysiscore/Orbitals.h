#pragma once
// The orbital display's geometry: every atom's orbital axes (SetOrbitalAxes with its three
// bond-graph searches), the lobes placed along them (BuildOrbitalLobes) and the field of
// the lobes sampled on a cube of 100 cells a side (TOrbitalGrid). Plain C++ on the model and the
// molecule text; the window is reached through IOrbitalWindow.
#include <stdexcept>
#include <string>
#include <vector>

#include "analysiscore/MarchingCubes.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::analysis {

// The fields of one atom's TOrbitalFrame in the model's OrbitalAxes (28 doubles an atom).
enum OrbitalFrameField { kFramePosition = 0, kFrameP1 = 3, kFrameS1 = 6, kFrameS2 = 9,
                         kFrameP2 = 12, kFrameP3 = 15 };

// What the orbital rules read besides the model and the text.
struct OrbitalView {
  double viewScale = 1.0;  // TViewState's scale; the centre is the model's CentreX/Y/Z
  bool pDown = false;      // ToolButton11
  bool spxDown = false;    // ToolButton12
};

// A lobe rebuild that cannot go on: the text names the atom.
class OrbitalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- axes
// Scene position of atom i: (coordinates - view centre) * scale, from its atom line.
kit::Point3 OrbitalScenePoint(const kit::TMoleculeModel& model, const kit::MoleculeText& text,
                              double viewScale, int i);
// The p rule of the atom's POrbitalCode, then the hybrid rule of its HybridCode.
void BuildOrbitalAxes(kit::TMoleculeModel& model, const kit::MoleculeText& text,
                      double viewScale, int atom);
// BuildOrbitalAxes for atoms 1..n in order.
void SetOrbitalAxes(kit::TMoleculeModel& model, const kit::MoleculeText& text, double viewScale);
// The searches; the caller sets every VisitFlags entry (1 = not yet visited) first.
int FindBranchAtom(kit::TMoleculeModel& model, int k);
int FindBentAtom(kit::TMoleculeModel& model, const kit::MoleculeText& text, double viewScale,
                 int k);
int FindPlaneReference(kit::TMoleculeModel& model, const kit::MoleculeText& text,
                       double viewScale, int a, int n1);
// The axis point of a frame field.
kit::Point3 FramePoint(const kit::TMoleculeModel& model, int atom, int field);

// ---- lobes and field
struct TOrbitalGrid {
  int CellsPerSide = 100;
  int LobeCount = 0;          // lobes in model.OrbitalLobes[1..LobeCount]
  double LobeExtent = 0;
  double HalfExtent = 0;
  std::vector<TGridNode> Nodes;   // (n + 1)^3, NodeIndex order
  std::vector<TGridCell> Cells;   // n^3, i outermost
  bool OrbitalsReady = false;
};

// The value of a node on a lobe centre (or inside an atom of the isosurface): inside, finite.
inline constexpr float kInsideValue = 1e30f;

// The progress strip, cursor and repaint of the window.
class IOrbitalWindow {
 public:
  virtual ~IOrbitalWindow() = default;
  virtual void SetBusyCursor(bool busy) { (void)busy; }
  virtual void ShowProgress(int max) { (void)max; }  // Panel4 shown, ProgressBar1 0..max
  virtual void StepProgress() {}
  virtual void HideProgress() {}
  virtual void RenderScene() {}
};

// Axes, then the lobe list (grown as needed); true when a lobe exists. On an OrbitalError the
// lobe list and the grid keep what they had.
bool BuildOrbitalLobes(kit::TMoleculeModel& model, const kit::MoleculeText& text,
                       const OrbitalView& view, TOrbitalGrid& grid);
// E, the node positions and the cell table (arrays allocated before the old ones are freed;
// std::bad_alloc leaves the grid as it was).
void LayOrbitalGrid(TOrbitalGrid& grid, double moleculeRadius, IOrbitalWindow& window);
// Node values (single-precision sums in lobe order) and the interior central differences.
void OrbitalFieldGrid(TOrbitalGrid& grid, const kit::TMoleculeModel& model,
                      IOrbitalWindow& window);
bool UpdateOrbitalField(TOrbitalGrid& grid, const kit::TMoleculeModel& model,
                        const OrbitalView& view, IOrbitalWindow& window);
// The refresh sequence: with a button down and lobes, LayOrbitalGrid and UpdateOrbitalField.
// skipButtonTest: the atom panel's variant. Throws OrbitalError (grid unchanged).
void RefreshOrbitals(kit::TMoleculeModel& model, const kit::MoleculeText& text,
                     const OrbitalView& view, TOrbitalGrid& grid, IOrbitalWindow& window,
                     bool skipButtonTest = false);

}  // namespace zx::analysis
