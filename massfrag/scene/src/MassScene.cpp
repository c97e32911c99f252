/*
 * Adapts the AVI creators' scene to the fragment view. The movies functions do the common work
 * first, then the values that differ here are written over their results: the default translation,
 * the scale, and the fragment, highlight and bond marks of the scene input. MassSceneState carries
 * the switches from the window to RenderMassScene, and PickBond turns a mouse position into a bond
 * number.
 */
#include "massfragscene/MassScene.h"

#include "viewerscene/Picking.h"

namespace zx::massfrag {

void ResetMassView(MassSceneState& s) {
  // Runs first because the assignments below replace part of what it sets.
  movies::ResetAviView(s.scene);
  TViewState& v = s.scene.view;
  v.DefaultTransX = kMassTransX;
  v.DefaultTransY = kMassTransY;
  v.DefaultTransZ = kMassTransZ;
  v.TransX = static_cast<float>(kMassTransX);
  v.TransY = static_cast<float>(kMassTransY);
  v.TransZ = static_cast<float>(kMassTransZ);
  v.AngleX = v.AngleY = v.AngleZ = 0;
  s.hoverMode = false;
  s.hoveredBond = 0;
  s.selectedA = s.selectedB = 0;
  s.showCleavable = false;
}

void UpdateMassViewScale(TViewState& v, int moleculePosition, int atomPosition, int bondPosition) {
  movies::UpdateAviViewScale(v, moleculePosition, atomPosition, bondPosition);
  const double p = moleculePosition;
  // At position 100 a radius of 2 gives 100 / (380 + 250) = 0.159, and no radius gives 100 / 330 =
  // 0.303. The test on the radius keeps the two cases apart.
  v.Scale = static_cast<float>(v.MoleculeRadius > 0 ? p / (190 * v.MoleculeRadius + 250) : p / 330);
  // Worked out again because it depends on the Scale just replaced.
  v.BondRadius = v.BondFactor * v.Scale / 10;
}

void InitMassGLContext(SceneRenderer& renderer, const TViewState& view, int width, int height) {
  movies::InitAviGLContext(renderer, view, width, height);
}

std::string RenderMassScene(SceneRenderer& renderer, const MassSceneState& state,
                            const kit::TMoleculeModel& model, const kit::MoleculeText& text,
                            const std::vector<std::uint8_t>& fragmentAtom,
                            const std::vector<std::uint8_t>& cleavableBond,
                            const SceneLabels* labels, bool drawModel, const AviTarget& target) {
  std::vector<SceneAtom> atoms;
  std::vector<SceneRing> rings;
  SceneInput in = movies::AviSceneInput(state.scene, model, text, labels, false, target, atoms, rings);
  // The view's own angles turn the molecule (y, then x, then z); no ring tori.
  in.frame.singleAngles = false;
  in.ringsFound = false;
  in.highlight = {91, 44, 12};
  in.fragment.on = true;
  // The input holds pointers to the caller's vectors, which must therefore live until RenderScene
  // returns.
  in.fragment.fragmentAtom = &fragmentAtom;
  in.fragment.transparency = state.transparency;
  in.fragment.cleavableBond = state.showCleavable ? &cleavableBond : nullptr;
  in.fragment.hoveredBond = state.hoverMode ? state.hoveredBond : 0;
  return renderer.RenderScene(in, drawModel && model.ModelBuilt && model.AtomCount > 0);
}

int PickBond(const TViewState& view, int width, int height, const kit::MoleculeText& text, int x,
             int y, int* a, int* b) {
  int first = 0, second = 0;
  if (!PickNearestBond(view, width, height, text, x, y, first, second)) return 0;
  if (a) *a = first;
  if (b) *b = second;
  const int m = text.BondCount();
  for (int k = 1; k <= m; ++k) {
    // The picker gives only the two atoms, so the bond number is found by looking for the same
    // pair in the same order. Bonds are numbered from 1, which leaves 0 free for no bond.
    const kit::BondRecord r = text.Bond(k);
    if (r.first == first && r.second == second) return k;
  }
  return 0;
}

}  // namespace zx::massfrag
