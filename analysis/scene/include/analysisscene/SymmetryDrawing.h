#pragma once
// The symmetry elements in the molecule scene, drawn with fixed-function OpenGL and GLU:
// rotation axes as thin rods, mirror planes as translucent squares or disks, the centre as
// rays through every atom; and the rule by which the panel rows choose what is drawn. The
// caller's model-view matrix must have its origin at the origin of the symmetry frame.
#include <array>
#include <string>
#include <vector>

#include "analysiscore/SymmetryAnalysis.h"
#include "analysiscore/SymmetryElements.h"
#include "viewerkit/Geometry.h"

class GLUquadric;

namespace zx::analysis {

// The line widths: planes round(sqrt(s * 150 / 10)), rays round(s * 350 / 10), at least 2.
int PlaneLineWidth(float scale);
int RayLineWidth(float scale);

// The quadrics of one context, made at the first draw and reused.
class SymmetryDrawing {
 public:
  SymmetryDrawing() = default;
  ~SymmetryDrawing();
  SymmetryDrawing(const SymmetryDrawing&) = delete;
  SymmetryDrawing& operator=(const SymmetryDrawing&) = delete;

  // single: entry `number` of the list alone; else entries 1..number. L is the half-length.
  // The rods have `slices` segments around and, for a single axis, as many stacks (50 for a
  // whole list).
  void DrawSymmetryAxes(bool single, int number, const TOrientationList& list, float L,
                        int slices = 40);
  void DrawSymmetryPlanes(bool single, int number, const TOrientationList& list, float L,
                          float scale, bool diskPlanes);
  // A line from the origin to every atom of the frame snapshot ([1..n]) times 1.5 x scale.
  void DrawInversionRays(const std::vector<kit::Point3>& frame, float scale);
  // Deletes the quadrics; their context must be current. A new context needs this first.
  void ReleaseGL();
  int quadricCount() const { return (rod_ ? 1 : 0) + (cap_ ? 1 : 0); }

 private:
  void EnsureQuadrics();
  GLUquadric* rod_ = nullptr;
  GLUquadric* cap_ = nullptr;
};

// What the panel shows of one row: the count edit's text, the draw box and the index spin edit.
struct SymmetryRowState {
  std::string count = "0";
  bool ticked = false;
  int index = 0;
};

struct SymmetryOverlayInput {
  const TSymmetryElements* elements = nullptr;
  std::array<SymmetryRowState, kPanelRows + 1> rows{};  // [1..15]
  bool animating = false;
  float L = 0;      // the element half-length
  float scale = 1;  // the view scale
  const std::vector<kit::Point3>* frame = nullptr;
  int axisSlices = 40;  // the segments of the axis rods
  // An "oo" row draws its whole list whatever its index says.
  bool infiniteRowsWhole = false;
};

// What the scene draws in symmetry mode: while animating only the rod along z, otherwise row
// by row the ticked rows with a count above 0 (or "oo" in rows 1, 7 and 10); index 0 draws the
// row's whole list, k > 0 entry k alone.
void DrawSymmetryOverlay(SymmetryDrawing& drawing, const SymmetryOverlayInput& input);

// The list and count of an axis or plane row (rows 1-7 and 10-15), nullptr for rows 8 and 9.
const TOrientationList* RowList(const TSymmetryElements& e, int row);

}  // namespace zx::analysis
