/*
 * Sets up the view state of the multi-molecule window and draws one frame of it through the shared
 * renderer. The projection functions choose planes, fog, field of view and default shifts.
 * SetMultiViewCentre then takes centre and radius from the set, and UpdateMultiViewScale must
 * follow it because the scale depends on that radius. RenderMultiScene copies the model's atom
 * looks into the renderer's input and leaves the set unchanged. InitMultiGLContext and
 * RenderMultiScene make GL calls directly, so they need a current context.
 */
#include "didedevoui/MultiScene.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

namespace zx::didedevo {

void ResetMultiProjection(TViewState& v) {
  v.NearPlane = 1;
  v.FarPlane = 10;
  v.FogStart = 1.2f;
  v.FogEnd = 3.0f;
  v.FogDensity = 0.3f;
  v.FieldOfView = 40;
  v.DefaultTransX = kMultiTransX;
  v.DefaultTransY = kMultiTransY;
  v.DefaultTransZ = kMultiTransZ;
  v.TransX = static_cast<float>(v.DefaultTransX);
  v.TransY = static_cast<float>(v.DefaultTransY);
  v.TransZ = static_cast<float>(v.DefaultTransZ);
}

void SetStereoProjection(TViewState& v, bool stereo) {
  if (stereo) {
    v.NearPlane = 9;
    v.FarPlane = 1200;
    v.DefaultTransX = 0.33;
    v.DefaultTransY = -0.08;
    v.DefaultTransZ = -1000;
    v.FieldOfView = 0.083;
    // The fog range is fixed from CentreZ at the time of the call: CentreZ 2 gives -998 to 3002. A
    // later change of centre does not move it.
    v.FogStart = static_cast<float>(v.CentreZ - 1000);
    v.FogEnd = static_cast<float>(v.CentreZ + 3000);
  } else {
    v.NearPlane = 1;
    v.FarPlane = 10;
    v.DefaultTransX = kMultiTransX;
    v.DefaultTransY = kMultiTransY;
    v.DefaultTransZ = kMultiTransZ;
    v.FieldOfView = 40;
    v.FogStart = 1.2f;
    v.FogEnd = 3.0f;
  }
  v.FogDensity = 0.3f;
  v.TransX = static_cast<float>(v.DefaultTransX);
  v.TransY = static_cast<float>(v.DefaultTransY);
  v.TransZ = static_cast<float>(v.DefaultTransZ);
}

void UpdateMultiViewScale(MultiSceneState& s, int sizePosition, int atomPosition, int bondPosition) {
  TViewState& v = s.view;
  v.SizePosition = sizePosition;
  v.Scale = static_cast<float>(MultiViewScale(sizePosition, v.MoleculeRadius));
  v.AtomFactor = static_cast<float>(atomPosition) / 100;
  v.BondFactor = static_cast<float>(bondPosition) / 10;
  // Needs Scale and BondFactor from the lines above. Bond position 16 gives a factor of 1.6 and a
  // radius of 0.16 times the scale; the planes get a half size of 9 times the scale.
  v.BondRadius = v.BondFactor * v.Scale / 10;
  s.planeHalfSize = 90 * v.Scale / 10;
}

void SetMultiViewCentre(TViewState& v, const MoleculeSet& set) {
  const kit::Point3 c = set.centroid();
  v.CentreX = c.x;
  v.CentreY = c.y;
  v.CentreZ = c.z;
  v.MoleculeRadius = set.radius();
}

void InitMultiGLContext(SceneRenderer& renderer, const TViewState& view, int width, int height) {
  renderer.InitGLContext(view, width, height);
  glDisable(GL_BLEND);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

std::string RenderMultiScene(SceneRenderer& renderer, analysis::SymmetryDrawing& planes,
                             const MultiSceneState& state, const MoleculeSet& set, int width,
                             int height, bool draw) {
  const kit::TMoleculeModel& model = set.model();
  const int n = set.tablesAllocated() ? set.N() : 0;
  // Atoms are numbered from 1, so entry 0 stays unused. Without allocated tables n is 0 and
  // nothing of the model is read.
  std::vector<SceneAtom> atoms(static_cast<std::size_t>(n) + 2);
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    atoms[k].atomicNumber = model.AtomicNumber[k];
    atoms[k].radius = model.AtomRadius[k];
    const kit::TColour3 c = model.AtomColour[k];
    atoms[k].colour = {c.r, c.g, c.b};
    // The hovered atom is drawn like a marked one without being written to the model, so moving
    // the mouse away leaves no mark behind.
    atoms[k].marked = model.AtomMarks[k] || i == state.hoverAtom;
  }
  SceneInput in;
  in.text = &set.text();
  in.atomCount = n;
  in.bondCount = n > 0 ? set.B() : 0;
  in.atoms = &atoms;
  in.view = state.view;
  in.switches.fog = state.fog;
  in.switches.blackBackground = state.blackBackground;
  in.switches.multiplicity = true;
  in.viewportWidth = std::max(width, 1);
  in.viewportHeight = std::max(height, 1);
  // The planes pass through the view centre, the origin of the scene's frame.
  const float e = state.planeHalfSize, s = state.view.Scale;
  const bool xy = state.planeXY, xz = state.planeXZ, yz = state.planeYZ;
  if (xy || xz || yz) {
    in.symmetryOverlay = [&planes, e, s, xy, xz, yz] {
      // The list holds one orientation, at index 1, which is overwritten for each plane drawn.
      // Angles of zero give the XY plane, and the other two are turned from it by 90 degrees.
      analysis::TOrientationList one(1);
      auto plane = [&](double ax, double ay, double az) {
        one[1] = {ax, ay, az};
        planes.DrawSymmetryPlanes(true, 1, one, e, s, false);
      };
      if (xy) plane(0, 0, 0);
      if (xz) plane(90, 0, 0);
      if (yz) plane(0, 0, 90);
    };
  }
  glFogf(GL_FOG_START, state.view.FogStart);
  glFogf(GL_FOG_END, state.view.FogEnd);
  glFogf(GL_FOG_DENSITY, state.view.FogDensity);
  return renderer.RenderScene(in, draw && n > 0);
}

}  // namespace zx::didedevo
