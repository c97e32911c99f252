/*
 * Turns the state of an AVI window and a molecule into one picture of the SceneRenderer. The reset
 * and scale functions fill a TViewState, which AviSceneInput copies into a SceneInput together
 * with the atoms, the aromatic circles and fixed switches. RenderAviScene owns the atom and ring
 * vectors for the length of a call, adds the orbitals as a callback and hands it all to
 * RenderScene. InitAviGLContext has to prepare the current context before the first picture.
 */
#include "moviesscene/AviScene.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "analysisscene/SurfacePasses.h"

namespace zx::movies {

void SetDefaultTranslation(TViewState& v, double x, double y, double z) {
  v.DefaultTransX = x;
  v.DefaultTransY = y;
  v.DefaultTransZ = z;
  v.TransX = static_cast<float>(x);
  v.TransY = static_cast<float>(y);
  v.TransZ = static_cast<float>(z);
}

void ResetAviView(AviSceneState& s) {
  TViewState& v = s.view;
  v.NearPlane = 1;
  v.FarPlane = 10;
  v.FogStart = 1.2f;
  v.FogEnd = 3.0f;
  v.FogDensity = 0.3f;
  v.FieldOfView = 40;
  SetDefaultTranslation(v, kRotationTransX, kRotationTransY, kRotationTransZ);
  v.AngleX = v.AngleY = v.AngleZ = 0;
  s.angles = {};
  s.drawModel = true;
  s.orbitalsReady = false;
}

// MoleculeRadius has to be set before the call. With radius 2, position 100 gives the scale 100 /
// (150 * 2 + 200) = 0.2; bond position 20 then gives factor 2 and bond radius 2 * 0.2 / 10 = 0.04.
// BondRadius reads the new Scale and BondFactor, so it comes last.
void UpdateAviViewScale(TViewState& v, int moleculePosition, int atomPosition, int bondPosition) {
  v.SizePosition = moleculePosition;
  const double p = moleculePosition;
  v.Scale = static_cast<float>(v.MoleculeRadius > 0 ? p / (150 * v.MoleculeRadius + 200) : p / 330);
  v.AtomFactor = static_cast<float>(atomPosition) / 100;
  v.BondFactor = static_cast<float>(bondPosition) / 10;
  v.BondRadius = v.BondFactor * v.Scale / 10;
}

void InitAviGLContext(SceneRenderer& renderer, const TViewState& view, int width, int height) {
  renderer.InitGLContext(view, width, height);
  // Follows InitGLContext so that these settings have the last word over the viewer's.
  glDisable(GL_BLEND);
  glDisable(GL_POINT_SMOOTH);
  glDisable(GL_POLYGON_SMOOTH);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

SceneInput AviSceneInput(const AviSceneState& state, const kit::TMoleculeModel& model, const kit::MoleculeText& text,
                         const SceneLabels* labels, bool shiftX, const AviTarget& target, std::vector<SceneAtom>& atoms,
                         std::vector<SceneRing>& rings) {
  // Atoms count from 1 and the arrays keep a spare slot at both ends, so an array of 12 allows at
  // most 10 atoms. A model that is not built gives 0.
  const int n = model.ModelBuilt ? std::min<int>(model.AtomCount, static_cast<int>(model.AtomicNumber.size()) - 2) : 0;
  atoms.assign(static_cast<std::size_t>(std::max(n, 0)) + 2, SceneAtom{});
  for (int i = 1; i <= n; ++i) {
    const std::size_t s = static_cast<std::size_t>(i);
    atoms[s].atomicNumber = model.AtomicNumber[s];
    atoms[s].radius = model.AtomRadius[s];
    const kit::TColour3 c = model.AtomColour[s];
    atoms[s].colour = {c.r, c.g, c.b};
  }
  rings.clear();
  for (int k = 1; k <= model.AromaticRings.count; ++k) {
    const kit::RingRecord& r = model.AromaticRings[k];
    rings.push_back({r.centre.x, r.centre.y, r.centre.z, r.axisPoint.x, r.axisPoint.y, r.axisPoint.z,
                     static_cast<float>(r.radius)});
  }
  SceneInput in;
  // The input keeps pointers to the text and to the caller's two vectors, so these have to outlive
  // it.
  in.text = &text;
  in.atomCount = n;
  in.bondCount = n > 0 ? std::max(0, std::min(model.BondCount, text.BondCount())) : 0;
  in.atoms = &atoms;
  in.ringsFound = model.RingsFound;
  in.rings = &rings;
  in.labels = labels;
  in.view = state.view;
  in.switches = state.switches;
  in.whiteBackground = state.whiteBackground;
  // Set after the copy of the state's switches, so these values override whatever the window
  // chose.
  in.switches.multiplicity = true;
  in.switches.crystalFaces = false;
  in.switches.surfaceMode = in.switches.bondTypeMode = in.switches.stereo = false;
  in.viewportWidth = std::max(target.width, 1);
  in.viewportHeight = std::max(target.height, 1);
  in.frame.aviBonds = true;
  in.frame.singleAngles = true;
  in.frame.angles = state.angles;
  in.frame.shiftX = shiftX ? kRotationShiftX : 0.0f;
  in.frame.viewportX = target.frame ? -10 : 0;
  in.highlight = {0, 0, 0};
  return in;
}

std::string RenderAviScene(SceneRenderer& renderer, const AviSceneState& state,
                           const kit::TMoleculeModel& model, const kit::MoleculeText& text,
                           const SceneLabels* labels, const analysis::TOrbitalGrid* grid,
                           bool drawModel, bool shiftX, const AviTarget& target) {
  std::vector<SceneAtom> atoms;
  std::vector<SceneRing> rings;
  SceneInput in = AviSceneInput(state, model, text, labels, shiftX, target, atoms, rings);
  if (state.orbitalsReady && grid) {
    const float scale = state.view.Scale;
    const int blend = state.blendPosition;
    // Captures the grid's pointer, not a copy, so the grid has to stay alive until RenderScene
    // returns.
    in.orbitalOverlay = [grid, scale, blend] {
      analysis::OrbitalLook look;
      look.blendingPosition = blend;
      analysis::DrawOrbitals(*grid, scale, look);
    };
  }
  // The argument decides whether the model is drawn; state.drawModel is not consulted here.
  return renderer.RenderScene(in, drawModel);
}

}  // namespace zx::movies
