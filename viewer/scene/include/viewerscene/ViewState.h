#pragma once
// The view of the molecule window: projection, translation and angles, the scale from the
// size sliders and the view centre, and the projection of a model point to the window.
#include <array>
#include <cmath>
#include <string_view>

namespace zx {

namespace kit {
struct ClipboardView;
struct TMoleculeModel;
}  // namespace kit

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

// An angle brought into -180..180 by whole turns (an angle above 180 loses 360).
int WrapViewAngle(int degrees);
// The idle spin's tick: each angle, x then y then z, turned by a step of 10..20 degrees drawn by
// random(), a uniform number in [0, 1), and wrapped.
template <typename Random>
void SpinViewAngles(TViewState& view, Random&& random);

// Mouse drags by (dx, dy) pixels from the last handled position. A turn candidate is stored only
// inside -179..179; otherwise that angle keeps its value.
// Left drag in rotation mode: AngleY += dx, AngleX -= dy.
void DragTurn(TViewState& view, int dx, int dy);
// Right drag in rotation mode: AngleZ -= dx.
void DragTurnAboutScreenAxis(TViewState& view, int dx);
// Left drag in shift mode: D = (client width x 40) div 3, TransX += dx x 14 / D,
// TransY -= dy x 14 / D. Nothing for a client width that gives D = 0.
void DragShift(TViewState& view, int dx, int dy, int clientWidth);

// The slider position that the text of a size percent box asks for: every blank removed, an
// empty text gives the minimum, else the number's nearest integer (halves to even), clamped into
// minimum..maximum. Throws zx::ConversionError for a text that is no number.
int PercentBoxPosition(std::string_view text, int minimum, int maximum);

// Scene coordinates of a model point: (p - centre) x scale.
std::array<double, 3> ScenePoint(const TViewState& view, double x, double y, double z);

// The 4x4 column-major matrices that a frame sets (projection, model view).
std::array<double, 16> ProjectionMatrix(const TViewState& view, double aspect);
std::array<double, 16> ModelViewMatrix(const TViewState& view);
// The AVI creators' view: single-precision angles, angle Z about the vertical screen axis, then
// angle Y about the horizontal one, then angle X about the viewing axis; the x translation
// less shiftX.
struct SingleAngles {
  float x = 0, y = 0, z = 0;
};
std::array<double, 16> ModelViewMatrix(const TViewState& view, const SingleAngles& angles,
                                       float shiftX);
// a . b of two such matrices (b applied first to a point).
std::array<double, 16> MultiplyMatrices(const std::array<double, 16>& a,
                                        const std::array<double, 16>& b);

// Window position (x right, y down, in pixels of a width x height viewport) of a model
// point; false when it lies behind the viewer.
bool ProjectModelPoint(const TViewState& view, int width, int height, double x, double y,
                       double z, double& winX, double& winY);

template <typename Random>
void SpinViewAngles(TViewState& view, Random&& random) {
  for (int* angle : {&view.AngleX, &view.AngleY, &view.AngleZ}) {
    const double step = (random() + 1) * 10;
    *angle = WrapViewAngle(*angle + static_cast<int>(std::nearbyint(step)));
  }
}

// The view lines of a clipboard molecule: the view's translation, radius, size position, scale,
// centre and angles, the model's three reference points (the kit's own without a model) and the
// three size sliders.
kit::ClipboardView ClipboardViewOf(const TViewState& view, const kit::TMoleculeModel& model,
                                   int atomSlider, int moleculeSlider, int bondSlider);
// The view lines read back into the view and the model (radius, centre, reference points); the
// sliders are left to the window.
void TakeClipboardView(const kit::ClipboardView& lines, TViewState& view,
                       kit::TMoleculeModel& model);

}  // namespace zx
