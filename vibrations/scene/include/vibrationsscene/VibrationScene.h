#pragma once
// The scene of the vibration window on the viewer's SceneRenderer: the view of the reset and
// of the projection button, the context set-up and one frame of the molecule at its drawn
// positions with the axes and the ticked symmetry elements. GL and GLU only; the caller makes
// the context current.
#include <array>
#include <string>

#include "analysisscene/SymmetryDrawing.h"
#include "vibrations/VibrationState.h"
#include "viewerscene/Scene.h"
#include "viewerscene/ViewState.h"

namespace zx::vibrations {

// The view of ResetViewer and of the orthographic projection: near 1, far 10, fog 1.2 to 3 at
// 0.3, translation (0.32, -1/13, -2), field of view 40, angles 0.
void ResetVibrationView(TViewState& view);
// ToolButton6Click: perspective (near 9, far 1200, translation (0.35, -1/14, -1000), field of
// view 0.083, fog from the centre's z - 1000 to z + 3000) or orthographic; the drawn
// translation takes the stored one. The angles stay.
void SetVibrationProjection(TViewState& view, bool perspective, double centreZ);

// What the window's buttons and panel ask of a frame.
struct VibrationFrame {
  bool fog = false;              // ToolButton39
  bool blackBackground = false;  // ToolButton7
  bool axes = false;             // ToolButton31
  bool symmetry = false;         // ToolButton24: the ticked rows are drawn
  std::array<analysis::SymmetryRowState, analysis::kPanelRows + 1> rows{};
  int width = 1, height = 1;
};

// CreateVibrationContext's GL state: the viewer's (fog, five lights) with the view's fog.
void InitVibrationContext(SceneRenderer& renderer, const TViewState& view, int width, int height);

// The scene input of a frame: the state's atoms at RestX/Y/Z, its bonds in the vibration look
// (codes 1-4 and 12 and above as sticks, 11-14 with their translucent parts), spheres of 60 x
// 40, the stippled axes, and the view scaled by the scroll bars about the view centre.
// `atoms` and `positions` are filled and must outlive the input.
SceneInput VibrationSceneInput(const TVibrationState& state, const TViewState& view,
                               const VibrationFrame& frame, std::vector<SceneAtom>& atoms,
                               std::vector<std::array<double, 3>>& positions);

// RenderVibrationScene: one frame; the symmetry elements through `drawing` with this window's
// AxisLength, ViewScale, CentreRayPoints and PlanesAsDisks, axes of 20 slices, and an "oo"
// row drawn whole. Returns the error text of a field that is no number.
std::string RenderVibrationScene(SceneRenderer& renderer, analysis::SymmetryDrawing& drawing,
                                 const TVibrationState& state, const TViewState& view,
                                 const VibrationFrame& frame);

}  // namespace zx::vibrations
