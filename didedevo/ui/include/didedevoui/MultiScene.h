#pragma once
// The scene of the multi-molecule window on the viewer's SceneRenderer: the view reset, the
// scales of the three sliders, the normal and the stereo projection, the context set-up and one
// frame of the set with its reference planes. GL and GLU only; the caller makes the target
// context current.
#include <string>

#include "analysisscene/SymmetryDrawing.h"
#include "didedevo/MoleculeSet.h"
#include "viewerscene/Scene.h"

namespace zx::didedevo {

// The window's default translation (also of the normal projection).
inline constexpr double kMultiTransX = 0.32, kMultiTransY = -1.0 / 13, kMultiTransZ = -2.0;

struct MultiSceneState {
  TViewState view;
  bool fog = false;             // ToolButton12
  bool blackBackground = false;  // ToolButton42
  bool planeXY = false, planeXZ = true, planeYZ = false;  // ToolButton39, 40, 41
  int hoverAtom = 0;
  float planeHalfSize = 0;
};

// ResetMultiView's projection: near 1, far 10, fog 1.2 to 3 at 0.3, field of view 40, the
// default translation as the current one. The view angles stay.
void ResetMultiProjection(TViewState& view);
// The stereo toggle: near 9, far 1200, translation (0.33, -0.08, -1000), field of view 0.083,
// fog from c.z - 1000 to c.z + 3000; off, the normal projection. The translation becomes the
// default one.
void SetStereoProjection(TViewState& view, bool stereo);
// UpdateMultiViewScale: s = size / (300 R) (size / 330 for R = 0), atom factor atom / 100,
// bond factor bond / 10, bond radius factor x s / 10, plane half size 90 s / 10.
void UpdateMultiViewScale(MultiSceneState& state, int sizePosition, int atomPosition,
                          int bondPosition);
// The view centre and radius of the set.
void SetMultiViewCentre(TViewState& view, const MoleculeSet& set);
// InitMultiGLContext on the current context: the viewer's fixed state.
void InitMultiGLContext(SceneRenderer& renderer, const TViewState& view, int width, int height);

// One frame of the set on the current context (width x height pixels): atoms in their colours or
// the highlight colour (marked or hovered), bonds by code, and the ticked reference planes
// through the view centre. draw false only sets the projection, clears and sets the view.
// Returns the error text of a field that is no number.
std::string RenderMultiScene(SceneRenderer& renderer, analysis::SymmetryDrawing& planes,
                             const MultiSceneState& state, const MoleculeSet& set, int width,
                             int height, bool draw);

}  // namespace zx::didedevo
