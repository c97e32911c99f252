#pragma once
// The view of the molecule window: projection, translation and angles, the scale from the
// size sliders and the view centre, and the projection of a model point to the window.
#include <array>

namespace zx {

struct TViewState {
  int AngleX = 0, AngleY = 0, AngleZ = 0;
  float TransX = 0, TransY = 0, TransZ = 0;
  double DefaultTransX = 0.38, DefaultTransY = 0.0, DefaultTransZ = -2.0;
  double FieldOfView = 40.0;
  // Both 0 until the first reset.
  int NearPlane = 0, FarPlane = 0;
  float FogStart = 0, FogEnd = 0, FogDensity = 0.3f;
  float Scale = 0;
  float AtomFactor = 0.3f;
  float BondFactor = 1.6f;
  float BondRadius = 0;
  float SymmetryLength = 0;
  double SymmetryExtent = 0;
  int SizePosition = 100;
  double CentreX = 0, CentreY = 0, CentreZ = 0;
  double MoleculeRadius = 0;
};

// The reset's perspective view: near 1, far 10, fog 1.2 to 3, field of view 40, translation
// the defaults (0.38, 0, -2), angles 0.
void ResetPerspectiveView(TViewState& view);

// The scale rule for the molecule, atom and bond slider positions.
void ApplyViewScale(TViewState& view, int moleculePosition, int atomPosition, int bondPosition);

// Scene coordinates of a model point: (p - centre) x scale.
std::array<double, 3> ScenePoint(const TViewState& view, double x, double y, double z);

// The 4x4 column-major matrices that a frame sets (projection, model view).
std::array<double, 16> ProjectionMatrix(const TViewState& view, double aspect);
std::array<double, 16> ModelViewMatrix(const TViewState& view);

// Window position (x right, y down, in pixels of a width x height viewport) of a model
// point; false when it lies behind the viewer.
bool ProjectModelPoint(const TViewState& view, int width, int height, double x, double y,
                       double z, double& winX, double& winY);

}  // namespace zx
