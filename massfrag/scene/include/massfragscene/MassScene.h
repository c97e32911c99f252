#pragma once
// The mass checker's fragment view: the AVI creators' scene with the fragment's atoms opaque and
// the rest of the molecule see-through, the cleavable-bond marks and the bond-type editor's
// hovered bond. GL and GLU only; the caller makes the target context current.
#include <cstdint>
#include <string>
#include <vector>

#include "moviesscene/AviScene.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"
#include "viewerscene/Scene.h"

namespace zx::massfrag {

using movies::AviSceneState;
using movies::AviTarget;

inline constexpr double kMassTransX = 0.38, kMassTransY = 0, kMassTransZ = -2.0;

struct MassSceneState {
  AviSceneState scene;    // the view (its integer angles turn the molecule) and the switches
  int transparency = 40;  // Edit7, 0..100
  bool showCleavable = false;  // ToolButton36 down
  bool hoverMode = false;
  int hoveredBond = 0;
  int selectedA = 0, selectedB = 0;  // the bond picked for a type change
};

// ResetMassView's scene part: near 1, far 10, fog 1.2 to 3 at 0.3, field of view 40, the
// translation (0.38, 0, -2), angles 0, the draw-model flag set, no hovered or selected bond.
void ResetMassView(MassSceneState& state);
// UpdateMassViewScale: scale = molecule position / (190 radius + 250), or / 330 without a
// radius; atom factor, bond factor and bond radius as the AVI creators have them.
void UpdateMassViewScale(TViewState& view, int moleculePosition, int atomPosition,
                         int bondPosition);
// InitMassGLContext on the current context: the AVI creators' fixed state.
void InitMassGLContext(SceneRenderer& renderer, const TViewState& view, int width, int height);

// RenderMassScene on the current context: `fragmentAtom` (per atom, 1 = in the fragment) and,
// while the cleavable bonds are shown, `cleavableBond` (per bond). Off-screen targets take the
// frame viewport (-10, 0, W, H). Returns the error text of a field that is no number.
std::string RenderMassScene(SceneRenderer& renderer, const MassSceneState& state,
                            const kit::TMoleculeModel& model, const kit::MoleculeText& text,
                            const std::vector<std::uint8_t>& fragmentAtom,
                            const std::vector<std::uint8_t>& cleavableBond,
                            const SceneLabels* labels, bool drawModel, const AviTarget& target);

// PickBond: the number of the bond whose midpoint lies nearest to client pixel (x, y), 0 when
// the molecule has no bond; a and b receive its atoms.
int PickBond(const TViewState& view, int width, int height, const kit::MoleculeText& text, int x,
             int y, int* a = nullptr, int* b = nullptr);

}  // namespace zx::massfrag
