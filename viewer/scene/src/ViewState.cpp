/*
 * Turns the view state (shift, angles, scale, centre) into column-major OpenGL matrices and takes
 * model points to window pixels with them. ScenePoint centres and scales a point first, the
 * modelview matrix turns and shifts the result, and the projection matrix gives clip coordinates.
 * The scale and the centre are in neither matrix, so a caller must pass points through ScenePoint
 * before applying them. Drags and sliders change the same TViewState in place, and the two
 * clipboard functions copy it out and back along with three of the model's coordinate rows.
 */
#include "viewerscene/ViewState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "viewerkit/ClipboardMolecule.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/ZMatrix.h"

namespace zx {

namespace {
using M4 = std::array<double, 16>;

M4 Identity() {
  M4 m{};
  m[0] = m[5] = m[10] = m[15] = 1;
  return m;
}

// a . b for column-major matrices (b applied first to a vector).
M4 Mul(const M4& a, const M4& b) {
  M4 r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      // Element (row, c) is stored at c * 4 + row, so this walks a along a row and b down a
      // column.
      for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = s;
    }
  return r;
}

M4 Translate(double x, double y, double z) {
  M4 m = Identity();
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

// glRotate about a unit axis.
M4 Rotate(double degrees, double x, double y, double z) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a), t = 1 - c;
  M4 m = Identity();
  // Check by example: 90 degrees about z gives c = 0, s = 1, t = 1, so m[1] = 1 and m[4] = -1, and
  // (1, 0, 0) turns to (0, 1, 0).
  m[0] = x * x * t + c;
  m[1] = y * x * t + z * s;
  m[2] = x * z * t - y * s;
  m[4] = x * y * t - z * s;
  m[5] = y * y * t + c;
  m[6] = y * z * t + x * s;
  m[8] = x * z * t + y * s;
  m[9] = y * z * t - x * s;
  m[10] = z * z * t + c;
  return m;
}
}  // namespace

// Leaves Scale, MoleculeRadius and the centre alone; those are set elsewhere. With the near plane
// at 1 the fog runs from 1.2 to 3.
void ResetPerspectiveView(TViewState& v) {
  v.NearPlane = 1;
  v.FarPlane = 10;
  v.FogStart = static_cast<float>(v.NearPlane) * 12 / 10;
  v.FogEnd = static_cast<float>(v.NearPlane) * 3;
  v.FogDensity = 0.3f;
  v.DefaultTransX = 0.38;
  v.DefaultTransY = 0.0;
  v.DefaultTransZ = -2.0;
  v.FieldOfView = 40.0;
  v.TransX = static_cast<float>(v.DefaultTransX);
  v.TransY = static_cast<float>(v.DefaultTransY);
  v.TransZ = static_cast<float>(v.DefaultTransZ);
  v.AngleX = v.AngleY = v.AngleZ = 0;
}

// Reads MoleculeRadius and SymmetryExtent, so both must be current before the call. A larger
// radius gives a smaller scale: position 440 gives 1 at radius 1, while radius 0 needs only 360.
void ApplyViewScale(TViewState& v, int moleculePosition, int atomPosition, int bondPosition) {
  v.SizePosition = moleculePosition;
  const double p = moleculePosition;
  v.Scale = static_cast<float>(v.MoleculeRadius > 0 ? p / (v.MoleculeRadius * 190 + 250)
                                                    : p / 360);
  v.AtomFactor = static_cast<float>(atomPosition) / 100;
  v.BondFactor = static_cast<float>(bondPosition) / 10;
  // Needs the new BondFactor and Scale, so it must stay below both.
  v.BondRadius = v.BondFactor * v.Scale / 10;
  v.SymmetryLength = static_cast<float>(15 * v.Scale * v.SymmetryExtent / 10);
}

int WrapViewAngle(int degrees) {
  // The remainder keeps the sign of its operand and lies within -359..359, so one correction is
  // enough: 190 becomes -170, and 540 becomes 180. Both 180 and -180 can come back.
  degrees %= 360;
  if (degrees > 180) degrees -= 360;
  if (degrees < -180) degrees += 360;
  return degrees;
}

namespace {
void TurnIfInRange(int& angle, int candidate) {
  // A step past the limit is dropped whole, not clamped: at 175 a drag of 10 leaves 175.
  if (candidate >= -179 && candidate <= 179) angle = candidate;
}
}  // namespace

void DragTurn(TViewState& v, int dx, int dy) {
  TurnIfInRange(v.AngleY, v.AngleY + dx);
  TurnIfInRange(v.AngleX, v.AngleX - dy);
}

void DragTurnAboutScreenAxis(TViewState& v, int dx) { TurnIfInRange(v.AngleZ, v.AngleZ - dx); }

void DragShift(TViewState& v, int dx, int dy, int clientWidth) {
  // The width sets the step for both axes, so equal drags shift equally in x and y. At 640 pixels
  // d is 8533, and a drag of 100 shifts by about 0.164.
  const int d = clientWidth * 40 / 3;
  if (d == 0) return;
  v.TransX += static_cast<float>(dx * 14.0 / d);
  // Subtracted because window y grows downwards and scene y upwards.
  v.TransY -= static_cast<float>(dy * 14.0 / d);
}

int PercentBoxPosition(std::string_view text, int minimum, int maximum) {
  const std::string t = StripBlanks(text);
  if (t.empty()) return minimum;
  const double v = std::nearbyint(TextToFloat(t));
  // Clamped while still a double, so a huge number ends at maximum instead of overflowing the cast
  // to int.
  return static_cast<int>(std::clamp(v, static_cast<double>(minimum), static_cast<double>(maximum)));
}

std::array<double, 3> ScenePoint(const TViewState& v, double x, double y, double z) {
  return {(x - v.CentreX) * v.Scale, (y - v.CentreY) * v.Scale, (z - v.CentreZ) * v.Scale};
}

std::array<double, 16> ProjectionMatrix(const TViewState& v, double aspect) {
  M4 m = Identity();
  const double zNear = v.NearPlane, zFar = v.FarPlane;
  // Planes or an aspect that would divide by zero or turn the view inside out give the identity
  // instead.
  if (zNear <= 0 || zFar <= zNear || aspect <= 0) return m;
  // Dividing by 360 rather than 180 takes half the field of view: 40 degrees gives 1 / tan(20
  // degrees), about 2.75.
  const double f = 1.0 / std::tan(v.FieldOfView * std::numbers::pi / 360.0);
  m = M4{};
  m[0] = f / aspect;
  m[5] = f;
  m[10] = (zFar + zNear) / (zNear - zFar);
  // Makes clip w equal to -z, the distance in front of the eye, which ProjectModelPoint tests and
  // divides by.
  m[11] = -1;
  m[14] = 2 * zFar * zNear / (zNear - zFar);
  return m;
}

std::array<double, 16> MultiplyMatrices(const std::array<double, 16>& a,
                                        const std::array<double, 16>& b) {
  return Mul(a, b);
}

// The factor multiplied last acts first: a point turns about z, then x, then y, and is shifted at
// the end. Another order gives another picture for the same angles.
std::array<double, 16> ModelViewMatrix(const TViewState& v) {
  M4 m = Translate(v.TransX, v.TransY, v.TransZ);
  m = Mul(m, Rotate(v.AngleY, 0, 1, 0));
  m = Mul(m, Rotate(v.AngleX, 1, 0, 0));
  m = Mul(m, Rotate(v.AngleZ, 0, 0, 1));
  return m;
}

// Takes its angles from a and not from the view. The letters do not name the axes: a.z turns about
// y, a.y about x and a.x about z.
std::array<double, 16> ModelViewMatrix(const TViewState& v, const SingleAngles& a, float shiftX) {
  M4 m = Translate(v.TransX - shiftX, v.TransY, v.TransZ);
  m = Mul(m, Rotate(a.z, 0, 1, 0));
  m = Mul(m, Rotate(a.y, 1, 0, 0));
  m = Mul(m, Rotate(a.x, 0, 0, 1));
  return m;
}

bool ProjectModelPoint(const TViewState& v, int width, int height, double x, double y, double z,
                       double& winX, double& winY) {
  const auto s = ScenePoint(v, x, y, z);
  const M4 mvp = Mul(ProjectionMatrix(v, height > 0 ? double(width) / height : 1.0),
                     ModelViewMatrix(v));
  double clip[4];
  for (int r = 0; r < 4; ++r)
    clip[r] = mvp[r] * s[0] + mvp[4 + r] * s[1] + mvp[8 + r] * s[2] + mvp[12 + r];
  // At or behind the eye the division would fail or mirror the point, so winX and winY are left
  // untouched.
  if (clip[3] <= 0) return false;
  // Clip x / w runs from -1 to 1 across the window. In the default view at 640 x 480 the
  // molecule's centre lands near x 445, y 240.
  winX = (clip[0] / clip[3] + 1) / 2 * width;
  winY = (1 - (clip[1] / clip[3] + 1) / 2) * height;
  return true;
}

kit::ClipboardView ClipboardViewOf(const TViewState& view, const kit::TMoleculeModel& model,
                                   int atomSlider, int moleculeSlider, int bondSlider) {
  kit::ClipboardView v;
  v.TransX = view.TransX;
  v.TransY = view.TransY;
  v.TransZ = view.TransZ;
  v.MoleculeRadius = view.MoleculeRadius;
  v.SizePosition = view.SizePosition;
  v.Scale = view.Scale;
  v.CentreX = view.CentreX;
  v.CentreY = view.CentreY;
  v.CentreZ = view.CentreZ;
  for (int r = 0; r < 3; ++r) {
    const auto row = static_cast<std::size_t>(r + 1);
    // Coordinate rows count from 1 here, so rows 1 to 3 are read; a row the model lacks is filled
    // from kit::ReferencePoint.
    const kit::TVector4 p = row < model.Coords.size() ? model.Coords[row] : kit::ReferencePoint(r + 1);
    for (int c = 0; c < 3; ++c) v.Reference[r][c] = p[c];
  }
  v.AngleX = view.AngleX;
  v.AngleY = view.AngleY;
  v.AngleZ = view.AngleZ;
  v.AtomSlider = atomSlider;
  v.MoleculeSlider = moleculeSlider;
  v.BondSlider = bondSlider;
  return v;
}

void TakeClipboardView(const kit::ClipboardView& v, TViewState& view, kit::TMoleculeModel& model) {
  view.TransX = static_cast<float>(v.TransX);
  view.TransY = static_cast<float>(v.TransY);
  view.TransZ = static_cast<float>(v.TransZ);
  // Radius and centre are held by both the view and the model, and are written to both so that
  // they agree.
  model.MoleculeRadius = view.MoleculeRadius = v.MoleculeRadius;
  view.SizePosition = v.SizePosition;
  view.Scale = static_cast<float>(v.Scale);
  model.CentreX = view.CentreX = v.CentreX;
  model.CentreY = view.CentreY = v.CentreY;
  model.CentreZ = view.CentreZ = v.CentreZ;
  for (int r = 0; r < 3; ++r) {
    const auto row = static_cast<std::size_t>(r + 1);
    // A model with too few rows is not extended; the surplus reference points are dropped. The
    // slider positions in v are not applied here either.
    if (row < model.Coords.size())
      for (int c = 0; c < 3; ++c) model.Coords[row][c] = v.Reference[r][c];
  }
  view.AngleX = v.AngleX;
  view.AngleY = v.AngleY;
  view.AngleZ = v.AngleZ;
}

}  // namespace zx
