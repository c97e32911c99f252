#pragma once
// The scene of the AVI creators on the viewer's SceneRenderer: the view reset, the scales of
// the size sliders, the context set-up and one picture for the window or for a frame. GL and
// GLU only; the caller makes the target context current.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "analysiscore/Orbitals.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"
#include "viewerscene/Scene.h"

namespace zx::movies {

// The rotation window's x shift of the frames and its default translation.
inline constexpr float kRotationShiftX = 0.32f;
inline constexpr double kRotationTransX = 0.32, kRotationTransY = -1.0 / 13, kRotationTransZ = -2.0;

// The scene state of the rotation window besides the model and the text.
struct AviSceneState {
  TViewState view;
  SingleAngles angles;
  SceneSwitches switches;  // fog, blackBackground, showHydrogens, atomLabels
  bool drawModel = true;
  bool orbitalsReady = false;
  int blendPosition = 80;  // ScrollBar7
  std::array<float, 3> whiteBackground{1, 1, 1};  // the clear colour without fog or black
};

// The default translation, and the translation set to it.
void SetDefaultTranslation(TViewState& view, double x, double y, double z);
// ResetAviView's scene part: near 1, far 10, fog 1.2 to 3 at 0.3, field of view 40, the
// default translation, angles 0, the draw-model flag set, the orbitals not ready.
void ResetAviView(AviSceneState& state);
// UpdateAviViewScale: scale = molecule position / (150 radius + 200), or / 330 without a
// radius; atom factor, bond factor and bond radius from the other two positions.
void UpdateAviViewScale(TViewState& view, int moleculePosition, int atomPosition, int bondPosition);
// InitAviGLContext on the current context: the viewer's fixed state (lights, fog, textures),
// blending and smoothing off.
void InitAviGLContext(SceneRenderer& renderer, const TViewState& view, int width, int height);

struct AviTarget {
  int width = 1, height = 1;  // the window's pixels, or the frame bitmap's
  bool frame = false;         // an off-screen frame: viewport (-10, 0, W, H)
};

// The scene input of RenderAviScene without its orbital surface; atoms and rings hold what it
// points to.
SceneInput AviSceneInput(const AviSceneState& state, const kit::TMoleculeModel& model, const kit::MoleculeText& text,
                         const SceneLabels* labels, bool shiftX, const AviTarget& target, std::vector<SceneAtom>& atoms,
                         std::vector<SceneRing>& rings);

// RenderAviScene on the current context: the model's atoms (hydrogens as the switch says, labels
// from `labels`), bonds in the AVI look, the aromatic circles and, when ready, the orbital surface
// of `grid`. drawModel false only clears. Returns the error text of a field that is no number.
std::string RenderAviScene(SceneRenderer& renderer, const AviSceneState& state,
                           const kit::TMoleculeModel& model, const kit::MoleculeText& text,
                           const SceneLabels* labels, const analysis::TOrbitalGrid* grid,
                           bool drawModel, bool shiftX, const AviTarget& target);

}  // namespace zx::movies
