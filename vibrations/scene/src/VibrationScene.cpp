/*
 * Turns the state of the vibration window into one OpenGL frame. The view functions write a whole
 * projection preset into a TViewState, and the input builder copies the state's atoms into arrays
 * owned by its caller. The render call applies the view's fog, builds that input and passes it to
 * the SceneRenderer. Symmetry elements travel with the input as a callback, set only when they are
 * asked for and the symmetry has been found.
 */
#include "vibrationsscene/VibrationScene.h"

#include <GL/gl.h>

#include <algorithm>

namespace zx::vibrations {

namespace {

constexpr double kOrthoTransX = 0.32, kOrthoTransY = -1.0 / 13, kOrthoTransZ = -2.0;
constexpr double kPerspTransX = 0.35, kPerspTransY = -1.0 / 14, kPerspTransZ = -1000.0;

// The drawn translation also collects the shift of mouse drags, so copying the stored one over it
// discards any drag.
void TakeStoredTranslation(TViewState& v) {
  v.TransX = static_cast<float>(v.DefaultTransX);
  v.TransY = static_cast<float>(v.DefaultTransY);
  v.TransZ = static_cast<float>(v.DefaultTransZ);
}

// The window's view with the scale values and the centre of the state.
TViewState ScaledView(const TVibrationState& s, const TViewState& view) {
  // Works on a copy, so the caller's view keeps its own scale and centre.
  TViewState v = view;
  v.Scale = s.Scale.ViewScale;
  v.AtomFactor = s.Scale.AtomDiameterFactor;
  v.BondFactor = s.Scale.BondDiameterFactor;
  v.BondRadius = s.Scale.BondRadius;
  v.CentreX = s.Model.CentreX;
  v.CentreY = s.Model.CentreY;
  v.CentreZ = s.Model.CentreZ;
  v.MoleculeRadius = s.MoleculeRadius;
  return v;
}

}  // namespace

void ResetVibrationView(TViewState& v) {
  // The orthographic branch does not read centreZ, so the 0 has no effect.
  SetVibrationProjection(v, false, 0);
  v.AngleX = v.AngleY = v.AngleZ = 0;
}

void SetVibrationProjection(TViewState& v, bool perspective, double centreZ) {
  if (perspective) {
    v.NearPlane = 9;
    v.FarPlane = 1200;
    v.DefaultTransX = kPerspTransX;
    v.DefaultTransY = kPerspTransY;
    v.DefaultTransZ = kPerspTransZ;
    v.FieldOfView = 0.083;
    v.FogStart = static_cast<float>(centreZ - 1000);
    v.FogEnd = static_cast<float>(centreZ + 3000);
  } else {
    v.NearPlane = 1;
    v.FarPlane = 10;
    v.DefaultTransX = kOrthoTransX;
    v.DefaultTransY = kOrthoTransY;
    v.DefaultTransZ = kOrthoTransZ;
    v.FieldOfView = 40.0;
    // The cast comes before the division and keeps the fraction: 1 x 12 / 10 gives 1.2.
    v.FogStart = static_cast<float>(v.NearPlane * 12) / 10;
    v.FogEnd = static_cast<float>(v.NearPlane * 3);
  }
  v.FogDensity = 0.3f;
  TakeStoredTranslation(v);
}

void InitVibrationContext(SceneRenderer& renderer, const TViewState& view, int width, int height) {
  renderer.InitGLContext(view, width, height);
  // Set after InitGLContext so that the view's range is the one left in force.
  glFogf(GL_FOG_START, view.FogStart);
  glFogf(GL_FOG_END, view.FogEnd);
}

SceneInput VibrationSceneInput(const TVibrationState& s, const TViewState& view,
                               const VibrationFrame& frame, std::vector<SceneAtom>& atoms,
                               std::vector<std::array<double, 3>>& positions) {
  // Without allocated arrays the count is 0: the loop is skipped, no state array is read and the
  // scene has no atoms or bonds.
  const int n = s.ArraysAllocated ? s.AtomCount : 0;
  const kit::TMoleculeModel& m = s.Model;
  atoms.assign(static_cast<std::size_t>(n) + 1, {});
  positions.assign(static_cast<std::size_t>(n) + 1, {});
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    SceneAtom& a = atoms[k];
    a.atomicNumber = m.AtomicNumber[k];
    a.radius = m.AtomRadius[k];
    a.colour = {m.AtomColour[k].r, m.AtomColour[k].g, m.AtomColour[k].b};
    // The rest coordinates lie three places further on than the atom number: atom 1 is read from
    // index 4.
    positions[k] = {s.RestX[k + 3], s.RestY[k + 3], s.RestZ[k + 3]};
  }
  SceneInput in;
  in.text = &s.Molecule;
  in.atomCount = n;
  in.bondCount = n > 0 ? s.BondCount : 0;
  in.atoms = &atoms;
  in.atomPositions = &positions;
  in.atomSpheres60 = true;
  in.stippledAxes = frame.axes;
  in.view = ScaledView(s, view);
  in.switches.fog = frame.fog;
  in.switches.blackBackground = frame.blackBackground;
  in.frame.aviBonds = true;
  in.viewportWidth = frame.width;
  in.viewportHeight = frame.height;
  return in;
}

std::string RenderVibrationScene(SceneRenderer& renderer, analysis::SymmetryDrawing& drawing,
                                 const TVibrationState& s, const TViewState& view,
                                 const VibrationFrame& frame) {
  // Repeated for each frame because the projection button changes only the view, not the GL state.
  glFogf(GL_FOG_START, view.FogStart);
  glFogf(GL_FOG_END, view.FogEnd);
  glFogf(GL_FOG_DENSITY, view.FogDensity);
  std::vector<SceneAtom> atoms;
  std::vector<std::array<double, 3>> positions;
  SceneInput in = VibrationSceneInput(s, view, frame, atoms, positions);
  if (frame.symmetry && s.SymmetryDone) {
    // The callback refers to this call's arguments and is valid only while they live; the scaled
    // view is copied into v.
    in.symmetryOverlay = [&drawing, &s, &frame, v = in.view] {
      analysis::SymmetryOverlayInput o;
      o.elements = &s.Symmetry;
      o.rows = frame.rows;
      o.L = s.Scale.AxisLength;
      o.scale = s.Scale.ViewScale;
      o.frame = &s.CentreRayPoints;
      o.axisSlices = 20;
      o.infiniteRowsWhole = true;
      // The push and pop confine the shift to the overlay. With a centre x of 2 and a scale of 0.1
      // the origin moves to -0.2.
      glPushMatrix();
      // The atoms are drawn at (p - centre) x scale: the frame's origin lies at -centre x scale.
      glTranslated(-v.CentreX * v.Scale, -v.CentreY * v.Scale, -v.CentreZ * v.Scale);
      analysis::DrawSymmetryOverlay(drawing, o);
      glPopMatrix();
    };
  }
  return renderer.RenderScene(in, true);
}

}  // namespace zx::vibrations
