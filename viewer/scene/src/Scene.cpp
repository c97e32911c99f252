/*
 * Draws a molecule with fixed-function OpenGL: atoms as spheres, bonds as tubes with collars or
 * cones, rings as tori, crystal faces and a cutting plane. RenderScene sets viewport, matrices and
 * lights, and the drawing methods then pass their calls through Emit, which records them as
 * commands or runs them at once. DrawRecorded compares the recorded commands with the previous
 * frame's and replays them one by one or through a display list. Spheres and covered tubes seen
 * from outside are thinned on the CPU, using the eye position, the matrices and the meshes that
 * EnsureObjects builds. InitGLContext has to run for a new context before RenderScene, and the
 * methods that size a mesh rely on depth_ having been set for the current atom or bond.
 */
#include "viewerscene/Scene.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <numbers>
#include <optional>

#include "platform/Errors.h"
#include "viewerkit/Geometry.h"

namespace zx {

namespace {

// Direction components smaller than this count as zero, which keeps the quotients in AlignmentOf
// away from divisors near zero.
constexpr double kAlignTolerance = 1e-5;
// Degrees per radian: multiplying turns atan results into the degrees glRotated takes, dividing
// turns them back for cos and sin.
constexpr double kDeg = 180.0 / std::numbers::pi;

// The calls a frame records for the scene list.
enum Op : std::int32_t {
  // Numbers travel in a Command's a to e; list and texture names, capabilities, flags and mesh
  // indices travel in n. Execute must have a case for each new entry, and one that draws geometry
  // also belongs in Emit's list of drawing calls, or it may be drawn with culling still on.
  kColour3b, kColour4f, kColour4b, kTranslate, kRotate, kScale, kPush, kPop, kCallList,
  kEnable, kDisable, kBindTexture, kDepthMask, kBlendFunc, kPolygonMode, kLineWidth, kNormal,
  kVertex, kBegin, kEnd, kCone, kCullOn, kCullOff, kMarkOn, kMarkOff, kSphereFront,
  kLineStipple, kTubeFront
};

// A face is left out only when it turns away from the eye by more than this (the cosine of
// the angle between its normal and the view ray), widened for faces a few pixels across so that
// rounding to the raster's sub-pixel grid cannot turn one towards the eye.
constexpr double kCertainlyAway = 0.01;
constexpr double kSubPixel = 1.0 / 128;  // twice the raster's vertex rounding, pixels
// Runs of a tube's or collar's rows (each row at most two: the rim is a circle).
constexpr int kMaxRuns = 2 * 60;
// A bond's tube counts as inside an atom's sphere up to this part of the sphere's radius: the
// coarsest sphere mesh keeps every face farther out than 0.94 of it.
constexpr double kCoveredTube = 0.8;
// A triangle is sent when a pixel centre lies within this of it (pixels): well above the
// raster's vertex rounding and the float rounding of GL's own transform.
constexpr double kPixelMargin = 1.0 / 32;
// The triangles of a sphere are tested against the pixel centres while their mean area on the
// screen is below this (pixels): larger ones nearly all cover a centre.
constexpr double kPixelTestArea = 0.6;

// The rotations that turn the local z axis onto a direction.
struct AlignAngles {
  // The flips are half turns applied before yaw and pitch, and the angles are in degrees. The
  // defaults stand for a direction that already lies along +z.
  bool flipZ = false, flipX = false;
  double yaw = 0, pitch = 0;
};

AlignAngles AlignmentOf(double dx, double dy, double dz) {
  const double e = kAlignTolerance;
  AlignAngles a;
  // A half turn about x negates y as well as z, so dy has to change sign along with dz.
  if (dz < -e) {
    dy = -dy;
    dz = -dz;
    a.flipZ = true;
  }
  // The half turn about z negates x and y. It works on the dy left by the first flip, so these two
  // blocks cannot change places.
  if (dx < -e) {
    dy = -dy;
    dx = -dx;
    a.flipX = true;
  }
  if (std::fabs(dz) > e)
    a.yaw = std::atan(std::fabs(dx / dz)) * kDeg;
  else
    a.yaw = std::fabs(dx) >= e ? 90 : 0;
  // Length of the direction's shadow on the xz plane, the side that yaw has already dealt with;
  // pitch is measured against it.
  const double b = std::sqrt(dx * dx + dz * dz);
  if (std::fabs(b) > e)
    a.pitch = std::atan(std::fabs(dy / b)) * kDeg;
  else
    a.pitch = std::fabs(dy) >= e ? 90 : 0;
  // A positive turn about x carries +z towards -y, so a direction with positive dy needs a
  // negative pitch.
  if (!(dy < -e)) a.pitch = -a.pitch;
  return a;
}

// A scene direction in the frame that the rotations of `a` set up (their inverse, in reverse).
std::array<double, 3> IntoAligned(const AlignAngles& a, std::array<double, 3> v) {
  // Right-handed turn of v about one coordinate axis, matching glRotated. The cyclic indices keep
  // the handedness: axis 1 gives i = 2 (z) and j = 0 (x).
  const auto turn = [&v](int axis, double degrees) {
    const double t = degrees / kDeg, c = std::cos(t), s = std::sin(t);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    const double p = v[i], q = v[j];
    v[i] = c * p - s * q;
    v[j] = s * p + c * q;
  };
  // GL applies flipZ, flipX, yaw, pitch to the matrix in that order, so the inverse has to undo
  // flipZ first and pitch last. Fed with the direction that `a` was made from, the result lies
  // along +z.
  if (a.flipZ) turn(0, -180);
  if (a.flipX) turn(2, 180);
  turn(1, -a.yaw);
  turn(0, -a.pitch);
  return v;
}

// The normal and vertex arrays from a buffer of interleaved normals and vertices, and back.
void EnableMeshArrays(GLuint buffer) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  // While a buffer is bound, the pointer arguments are byte offsets into it. A vertex takes six
  // floats, the normal first, so positions start three floats in.
  glNormalPointer(GL_FLOAT, 6 * sizeof(GLfloat), nullptr);
  glVertexPointer(3, GL_FLOAT, 6 * sizeof(GLfloat),
                  reinterpret_cast<const void*>(3 * sizeof(GLfloat)));
}

void DisableMeshArrays() {
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  // Unbinding makes later array pointers count as client memory again instead of offsets into this
  // buffer.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The point that a model-view matrix (column-major, affine) takes to the eye.
std::array<double, 3> EyeOf(const std::array<double, 16>& m) {
  // Solve A e = -t for the upper 3 x 3 block A and the translation t.
  const double a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6],
               i = m[10];
  const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  // Written as a negated comparison so that a NaN determinant is caught along with a zero one.
  // Both give the origin as the eye.
  if (!(std::fabs(det) > 0)) return {0, 0, 0};
  const double t0 = -m[12], t1 = -m[13], t2 = -m[14];
  // Rows of the adjugate of A times -t, divided by the determinant. With A the identity and t =
  // (0, 0, -10) the eye comes out at (0, 0, 10).
  return {((e * i - f * h) * t0 - (b * i - c * h) * t1 + (b * f - c * e) * t2) / det,
          (-(d * i - f * g) * t0 + (a * i - c * g) * t1 - (a * f - c * d) * t2) / det,
          ((d * h - e * g) * t0 - (a * h - b * g) * t1 + (a * e - b * d) * t2) / det};
}

// GL transforms the position by the model-view matrix current at this call, so the caller decides
// which frame the light is fixed to. InitGLContext loads the identity first and thereby fixes the
// lights to the eye.
void Light(GLenum light, const GLfloat (&ambient)[4], const GLfloat (&diffuse)[4],
           const GLfloat (&specular)[4], const GLfloat (&position)[4]) {
  glLightfv(light, GL_AMBIENT, ambient);
  glLightfv(light, GL_DIFFUSE, diffuse);
  glLightfv(light, GL_SPECULAR, specular);
  glLightfv(light, GL_POSITION, position);
}


}  // namespace

// Finds the unit normal n from the cross product of two edges and d = n . a, so that n . x - d is
// the signed distance of a point x from the face. The normal points to the side from which a, b, c
// run counter-clockwise, hence callers must pass corners in GL's front-face order.
SceneRenderer::FacePlane SceneRenderer::PlaneOf(const std::array<float, 3>& a,
                                                const std::array<float, 3>& b,
                                                const std::array<float, 3>& c) {
  const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
  const double w[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
  double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  const double twiceArea = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  FacePlane p;
  // A triangle of no area is never left out.
  if (!(twiceArea > 0)) {
    // With d at minus infinity the signed distance becomes plus infinity, which the test for faces
    // turned away can never find below its negative bound.
    p.d = -std::numeric_limits<double>::infinity();
    return p;
  }
  for (double& x : n) x /= twiceArea;
  p.nx = n[0];
  p.ny = n[1];
  p.nz = n[2];
  p.d = n[0] * a[0] + n[1] * a[1] + n[2] * a[2];
  const auto length = [](const std::array<float, 3>& p0, const std::array<float, 3>& p1) {
    const double x = double(p1[0]) - p0[0], y = double(p1[1]) - p0[1], z = double(p1[2]) - p0[2];
    return std::sqrt(x * x + y * y + z * z);
  };
  // Perimeter over area, large for small or thin triangles, whose normal tilts most when a corner
  // is rounded. DrawSphereFront widens its margin by it. A right triangle with legs of 1 has 3.41
  // / 0.5, about 6.8.
  p.spread = (length(a, b) + length(b, c) + length(c, a)) / (twiceArea / 2);
  return p;
}

// Builds the wall of a tube of radius 1 from z = 0 to z = 1, one quad strip per stack and open at
// both ends. Each slice adds a low and then a top vertex, so face f of a row uses vertices 2f to
// 2f + 3; CollarMesh and DrawTubeFront count on this layout. Slices run from +y towards +x, which
// with low before top puts the front faces outside.
std::vector<MeshStrip> CylinderMesh(int slices, int stacks) {
  // Fewer than three slices could not enclose anything, and zero would divide by zero below.
  slices = std::max(slices, 3);
  stacks = std::max(stacks, 1);
  const auto n = static_cast<std::size_t>(slices);
  std::vector<float> sine(n + 1), cosine(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    const auto angle = static_cast<float>(2 * std::numbers::pi * static_cast<double>(i) / slices);
    sine[i] = static_cast<float>(std::sin(angle));
    cosine[i] = static_cast<float>(std::cos(angle));
  }
  // The closing entry is copied instead of computed, because the sine of a rounded 2 pi is not
  // exactly zero and the seam would not meet bit for bit.
  sine[n] = sine[0];
  cosine[n] = cosine[0];
  std::vector<MeshStrip> mesh;
  for (int j = 0; j < stacks; ++j) {
    // The top of row j and the bottom of row j + 1 come from the same expression, so neighbouring
    // rows share identical heights without cracks.
    const auto zLow = static_cast<float>(j * 1.0 / stacks);
    const auto zTop = static_cast<float>((j + 1) * 1.0 / stacks);
    MeshStrip& strip = mesh.emplace_back();
    for (std::size_t i = 0; i <= n; ++i) {
      strip.normals.push_back({sine[i], cosine[i], 0});
      strip.vertices.push_back({sine[i], cosine[i], zLow});
      strip.normals.push_back({sine[i], cosine[i], 0});
      strip.vertices.push_back({sine[i], cosine[i], zTop});
    }
  }
  return mesh;
}

// Adds a disk at each end of the tube, which makes the mesh closed, so its back faces can be
// culled without showing the inside. The disks come after the rows, and the lower one before the
// upper.
std::vector<MeshStrip> CollarMesh(int slices, int stacks) {
  std::vector<MeshStrip> mesh = CylinderMesh(slices, stacks);
  // The rim of the top row, vertex 2 i + 1 at slice i.
  const std::vector<std::array<float, 3>> top = mesh.back().vertices;
  // A row holds 2 (n + 1) vertices because the first slice is repeated at the end: 82 vertices
  // mean n = 40.
  const std::size_t n = top.size() / 2 - 1;
  const float zTop = top[1][2];
  // The rim runs clockwise seen from +z.
  for (const float z : {0.0f, zTop}) {
    // Adding a strip may move the ones already in the mesh, which is why the rim was copied into
    // `top` beforehand.
    MeshStrip& fan = mesh.emplace_back();
    fan.mode = MeshStrip::kTriangleFan;
    const float nz = z > 0 ? 1.0f : -1.0f;
    fan.normals.push_back({0, 0, nz});
    fan.vertices.push_back({0, 0, z});
    for (std::size_t k = 0; k <= n; ++k) {
      // The upper disk walks the rim backwards and the lower one forwards, so both run
      // counter-clockwise seen from outside and agree with their normals.
      const std::size_t i = z > 0 ? n - k : k;
      fan.normals.push_back({0, 0, nz});
      fan.vertices.push_back({top[2 * i + 1][0], top[2 * i + 1][1], z});
    }
  }
  return mesh;
}

// Builds a unit sphere in the order: fan at +z, fan at -z, then the quad strips between them from
// top to bottom. With 80 slices and 60 stacks that is 2 fans and 58 strips. Other code takes the
// last strip's last normal as the one the mesh leaves current, so the order matters.
std::vector<MeshStrip> SphereMesh(int slices, int stacks) {
  slices = std::max(slices, 3);
  // The stack count stays below the slice count because the normal of the low pole reads the slice
  // tables at index m, which must be an entry the loop has filled. Three slices at least also keep
  // the clamp's bounds in order.
  stacks = std::clamp(stacks, 2, slices - 1);
  const auto n = static_cast<std::size_t>(slices), m = static_cast<std::size_t>(stacks);
  // Angles as floats, their sines and cosines as double rounded to float; the vertex values
  // are float products.
  std::vector<float> sinA(n + 1), cosA(n + 1), sinB(m + 1), cosB(m + 1);
  for (std::size_t i = 0; i < n; ++i) {
    const auto angle = static_cast<float>(2 * std::numbers::pi * static_cast<double>(i) / slices);
    sinA[i] = static_cast<float>(std::sin(angle));
    cosA[i] = static_cast<float>(std::cos(angle));
  }
  for (std::size_t j = 0; j <= m; ++j) {
    const auto angle = static_cast<float>(std::numbers::pi * static_cast<double>(j) / stacks);
    sinB[j] = static_cast<float>(std::sin(angle));
    cosB[j] = static_cast<float>(std::cos(angle));
  }
  // The radii of the rows come to a point at the poles; the normals keep the plain sines.
  std::vector<float> rowRadius = sinB;
  rowRadius[0] = rowRadius[m] = 0;
  // The normal given before the -z fan takes the slice tables at the index of the stack count.
  const std::array<float, 3> lowPole{sinA[m] * sinB[m], cosA[m] * sinB[m], cosB[m]};
  // Repeating entry 0 closes the seam with identical floats, which lets IndexTriangles merge the
  // two ends into one point.
  sinA[n] = sinA[0];
  cosA[n] = cosA[0];
  const auto normal = [&](std::size_t i, std::size_t j) {
    return std::array<float, 3>{sinA[i] * sinB[j], cosA[i] * sinB[j], cosB[j]};
  };
  const auto vertex = [&](std::size_t i, std::size_t j) {
    return std::array<float, 3>{rowRadius[j] * sinA[i], rowRadius[j] * cosA[i], cosB[j]};
  };
  std::vector<MeshStrip> mesh;
  MeshStrip& top = mesh.emplace_back();
  top.mode = MeshStrip::kTriangleFan;
  top.normals.push_back(normal(0, 0));
  top.vertices.push_back({0, 0, 1});
  for (std::size_t k = 0; k <= n; ++k) {
    top.normals.push_back(normal(n - k, 1));
    top.vertices.push_back(vertex(n - k, 1));
  }
  // This may move the strips, so the reference `top` must not be used from here on.
  MeshStrip& low = mesh.emplace_back();
  low.mode = MeshStrip::kTriangleFan;
  low.normals.push_back(lowPole);
  low.vertices.push_back({0, 0, -1});
  // Forwards here and backwards for the +z fan: each fan is thereby counter-clockwise seen from
  // outside.
  for (std::size_t i = 0; i <= n; ++i) {
    low.normals.push_back(normal(i, m - 1));
    low.vertices.push_back(vertex(i, m - 1));
  }
  // The lower row j + 1 goes before the upper row j, the same winding as in CylinderMesh. With two
  // stacks the loop does not run and the two fans meet at the equator.
  for (std::size_t j = 1; j + 1 < m; ++j) {
    MeshStrip& strip = mesh.emplace_back();
    for (std::size_t i = 0; i <= n; ++i) {
      strip.normals.push_back(normal(i, j + 1));
      strip.vertices.push_back(vertex(i, j + 1));
      strip.normals.push_back(normal(i, j));
      strip.vertices.push_back(vertex(i, j));
    }
  }
  return mesh;
}

// Atoms are numbered from 1 as in the molecule text. A text without atoms still gives two default
// entries.
std::vector<SceneAtom> SceneAtomsFromText(const kit::MoleculeText& text,
                                          const kit::ElementTable& table) {
  const int n = text.AtomCount();
  // Slot 0 stays unused and one spare slot follows the last atom: three atoms give five entries,
  // with the atoms at 1 to 3.
  std::vector<SceneAtom> atoms(static_cast<std::size_t>(std::max(n, 0)) + 2);
  for (int i = 1; i <= n; ++i) {
    SceneAtom& a = atoms[static_cast<std::size_t>(i)];
    a.atomicNumber = table.Index(text.AtomSymbol(i));
    a.radius = table.Radius(a.atomicNumber);
    const std::array<int, 3> c = table.Colour(a.atomicNumber);
    // Brings 0..255 to 0..100 with integer truncation, so 255 becomes 100 and 128 becomes 50. The
    // scale of 100 fits the signed bytes that glColor3b and glColor4b take, which end at 127.
    for (int k = 0; k < 3; ++k) a.colour[static_cast<std::size_t>(k)] = c[static_cast<std::size_t>(k)] * 100 / 255;
  }
  return atoms;
}

// Multiplies the rotations onto GL's current matrix at once, while Align sends the same ones
// through Emit. The angles are kept so that the destructor can undo them.
AlignZ::AlignZ(double dx, double dy, double dz) {
  const AlignAngles a = AlignmentOf(dx, dy, dz);
  flipZ_ = a.flipZ;
  flipX_ = a.flipX;
  yaw_ = a.yaw;
  pitch_ = a.pitch;
  if (flipZ_) glRotated(180, 1, 0, 0);
  if (flipX_) glRotated(-180, 0, 0, 1);
  glRotated(yaw_, 0, 1, 0);
  glRotated(pitch_, 1, 0, 0);
}

// Applies the opposite rotations in reverse order instead of popping a matrix. This restores the
// old matrix, up to rounding, if the code in the object's lifetime has undone its own transforms.
AlignZ::~AlignZ() {
  glRotated(-pitch_, 1, 0, 0);
  glRotated(-yaw_, 0, 1, 0);
  if (flipX_) glRotated(180, 0, 0, 1);
  if (flipZ_) glRotated(-180, 1, 0, 0);
}

// Opacity of a bond of length d in a movie: 1 up to 1.5, then falling with the fourth power of the
// distance from 1.7. At 1.7 it is 1, at 2.7 it is 0.5 / 1.5, about 0.33, and at 3.7 about 0.03.
float MovieBondAlpha(double d) {
  if (d < 1.5) return 1;
  const double e = d - 1.7;
  return static_cast<float>(0.5 / (e * e * e * e + 0.5));
}

// The GL names are deleted here, so the context they belong to must still be current when the
// renderer is destroyed.
SceneRenderer::~SceneRenderer() { ReleaseGL(); }

// The gate for the scene's drawing calls: while recording_ is set a command is stored for
// DrawRecorded, otherwise it runs immediately. A command can be preceded by a switch-off of
// culling or, when recording, be dropped as a repeated colour.
void SceneRenderer::Emit(std::int32_t op, double a, double b, double c, double d,
                         std::uint32_t n, double e) {
  // Culling stays on from one closed mesh to the next and goes off before anything else draws.
  if (culling_ && !closed_ &&
      (op == kCallList || op == kBegin || op == kCone || op == kSphereFront ||
       op == kTubeFront)) {
    // The nested call puts kCullOff in front of the command now being handled. Clearing the flag
    // first keeps the state in step with what has been emitted.
    culling_ = false;
    Emit(kCullOff);
  }
  const Command command{op, n, a, b, c, d, e};
  if (recording_) {
    // A colour equal to the current one changes nothing; with colour material it would still
    // cost GL a material update.
    if (op == kColour3b) {
      // colour_ is trusted only after a kColour3b, because that call also sets alpha to 1; equal
      // components then mean an equal colour.
      if (colourKnown_ && colour_ == std::array<double, 3>{a, b, c}) return;
      colourKnown_ = true;
      colour_ = {a, b, c};
    } else if (op == kColour4f || op == kColour4b) {
      // These calls may leave an alpha other than 1, so the next kColour3b must be recorded even
      // if its red, green and blue match the last ones.
      colourKnown_ = false;
    }
    recorded_.push_back(command);
  } else {
    Execute(command);
  }
}

// Turns one command into its GL call. It changes no recording state, so the same commands can be
// run again or compiled into a list. The front-only draws read the current model-view matrix, so
// commands must run in their recorded order.
void SceneRenderer::Execute(const Command& c) const {
  const auto f = [](double x) { return static_cast<GLfloat>(x); };
  // GL enums are small integers, which a double holds exactly, so storing them in a and b loses
  // nothing.
  const auto e = [](double x) { return static_cast<GLenum>(x); };
  switch (c.op) {
    case kColour3b:
      glColor3b(static_cast<GLbyte>(c.a), static_cast<GLbyte>(c.b), static_cast<GLbyte>(c.c));
      break;
    case kColour4f: glColor4f(f(c.a), f(c.b), f(c.c), f(c.d)); break;
    case kColour4b:
      glColor4b(static_cast<GLbyte>(c.a), static_cast<GLbyte>(c.b), static_cast<GLbyte>(c.c),
                static_cast<GLbyte>(c.d));
      break;
    case kTranslate: glTranslated(c.a, c.b, c.c); break;
    case kRotate: glRotated(c.a, c.b, c.c, c.d); break;
    case kScale: glScaled(c.a, c.b, c.c); break;
    case kPush: glPushMatrix(); break;
    case kPop: glPopMatrix(); break;
    case kCallList: glCallList(c.n); break;
    case kEnable: glEnable(c.n); break;
    case kDisable: glDisable(c.n); break;
    case kBindTexture: glBindTexture(GL_TEXTURE_2D, c.n); break;
    case kDepthMask: glDepthMask(c.n ? GL_TRUE : GL_FALSE); break;
    case kBlendFunc: glBlendFunc(e(c.a), e(c.b)); break;
    case kPolygonMode: glPolygonMode(e(c.a), e(c.b)); break;
    case kLineWidth: glLineWidth(f(c.a)); break;
    case kNormal: glNormal3d(c.a, c.b, c.c); break;
    case kVertex: glVertex3d(c.a, c.b, c.c); break;
    case kBegin: glBegin(c.n); break;
    case kEnd: glEnd(); break;
    // The segment count is fixed whatever the size on the screen. The piece starts at z = 0 with
    // radius a and ends at z = c with radius b, open at both ends.
    case kCone: gluCylinder(solid_, c.a, c.b, c.c, 40, 10); break;
    case kCullOn: glEnable(GL_CULL_FACE); break;
    case kCullOff: glDisable(GL_CULL_FACE); break;
    case kMarkOn: glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE); break;
    case kMarkOff: glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE); break;
    case kSphereFront: DrawSphereFront(c.n, c.a, c.b, c.c, c.d); break;
    case kTubeFront: DrawTubeFront(c.n, c.a, c.b, c.c, c.d, c.e); break;
    case kLineStipple: glLineStipple(static_cast<GLint>(c.a), static_cast<GLushort>(c.b)); break;
    default: break;
  }
}

// Emits the rotations that turn the local z axis onto the direction and returns them. Pass the
// result to Unalign once the drawing in between has undone its own translations.
SceneRenderer::Alignment SceneRenderer::Align(double dx, double dy, double dz) {
  const AlignAngles a = AlignmentOf(dx, dy, dz);
  if (a.flipZ) Emit(kRotate, 180, 1, 0, 0);
  if (a.flipX) Emit(kRotate, -180, 0, 0, 1);
  Emit(kRotate, a.yaw, 0, 1, 0);
  Emit(kRotate, a.pitch, 1, 0, 0);
  return {a.flipZ, a.flipX, a.yaw, a.pitch};
}

// Opposite angles in reverse order; any other order would leave the matrix turned for what is
// drawn next.
void SceneRenderer::Unalign(const Alignment& a) {
  Emit(kRotate, -a.pitch, 1, 0, 0);
  Emit(kRotate, -a.yaw, 0, 1, 0);
  if (a.flipX) Emit(kRotate, 180, 0, 0, 1);
  if (a.flipZ) Emit(kRotate, -180, 1, 0, 0);
}

// Reads back what the window position of a point depends on besides the model-view matrix. It has
// to run before the frame's commands are executed, since the front-only draws use it, and
// DrawRecorded compares it with the state a list was made for.
void SceneRenderer::CaptureFrameScreen() {
  GLdouble p[16];
  glGetDoublev(GL_PROJECTION_MATRIX, p);
  std::copy(p, p + 16, frameScreen_.projection.begin());
  GLint v[4];
  glGetIntegerv(GL_VIEWPORT, v);
  std::copy(v, v + 4, frameScreen_.viewport.begin());
  GLint front = GL_CCW, samples = 0;
  glGetIntegerv(GL_FRONT_FACE, &front);
  glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
  // MayShow multiplies the signed area by this, so that a positive product means front-facing
  // under either winding rule.
  frameScreen_.frontTurn = front == GL_CW ? -1 : 1;
  // With several samples a pixel, its centre alone does not decide.
  frameScreen_.valid = samples == 0;
}

// Clearing listed_ as well makes a following frame that records anything count as changed, so a
// deleted list is not taken for a valid one.
void SceneRenderer::DeleteSceneLists() {
  if (sceneList_) glDeleteLists(sceneList_, 1);
  sceneList_ = 0;
  listed_.clear();
}

// Draws the frame just recorded. When nothing changes, the first frame runs its commands one by
// one and keeps them, the second compiles them into a list while drawing, and the third and later
// ones are a single glCallList.
void SceneRenderer::DrawRecorded() {
  CaptureFrameScreen();
  // The commands are compared byte by byte, which also makes 0 and -0 differ. The screen state
  // belongs to the comparison because the triangles chosen for spheres depend on projection and
  // viewport, which no command mentions.
  const bool same = frameScreen_ == listedScreen_ && recorded_.size() == listed_.size() &&
                    (recorded_.empty() || std::memcmp(recorded_.data(), listed_.data(),
                                                      recorded_.size() * sizeof(Command)) == 0);
  if (same && sceneList_) {
    glCallList(sceneList_);
    return;
  }
  if (!same) {
    // Calls that change from frame to frame (a turning view) are not worth a list: they are
    // issued as they are, and kept to compare with the next frame.
    DeleteSceneLists();
    // The swap has to follow DeleteSceneLists, which empties listed_. It hands over the new
    // commands without a copy and leaves recorded_ with the old storage to refill.
    listed_.swap(recorded_);
    listedScreen_ = frameScreen_;
    for (const Command& c : listed_) Execute(c);
    return;
  }
  // The second frame alike: a new list, drawn as it is compiled.
  sceneList_ = glGenLists(1);
  // Executing while compiling is needed: the front-only draws read the model-view matrix back from
  // GL, and with GL_COMPILE alone the recorded translations and scalings would not have reached
  // it. The list keeps the triangles chosen at this moment.
  glNewList(sceneList_, GL_COMPILE_AND_EXECUTE);
  for (const Command& c : listed_) Execute(c);
  glEndList();
  ++sceneListBuilds_;
}

int SceneRenderer::quadricCount() const {
  return (solid_ ? 1 : 0) + (textured_ ? 1 : 0);
}

// Deletes what EnsureObjects, UpdateLabelTextures and DrawRecorded created, with the context
// current. Each name is tested and then zeroed, so a second call does nothing and a later frame
// builds the objects anew.
void SceneRenderer::ReleaseGL() {
  for (GLUquadric** q : {&solid_, &textured_})
    if (*q) {
      gluDeleteQuadric(*q);
      *q = nullptr;
    }
  if (!textures_.empty()) {
    glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    textures_.clear();
  }
  // A zero lists_ is also what makes EnsureObjects rebuild the meshes and the vertex buffer, so
  // the lists and the buffer have to go together.
  if (lists_) {
    glDeleteLists(lists_, kShapeCount * kLevels);
    lists_ = 0;
  }
  if (sphereBuffer_) {
    glDeleteBuffers(1, &sphereBuffer_);
    sphereBuffer_ = 0;
  }
  DeleteSceneLists();
  labelGeneration_ = -1;
  labelSource_ = nullptr;
}

// Chooses the mesh detail from the radius in pixels at depth_, 0 being the finest. With radius
// 0.5, 600 pixels per unit and depth 20 the radius is 15 pixels, which gives level 1. The caller
// must have set depth_ for the atom or bond at hand.
unsigned SceneRenderer::Level(double radius) const {
  // Without a usable field of view or viewport height the size on the screen is unknown, so the
  // finest mesh is taken.
  if (pixelsPerUnit_ <= 0) return 0;
  // The lower limit on the depth avoids a division by zero and gives objects at or behind the eye
  // a huge size, hence the finest level.
  const double pixels = radius * pixelsPerUnit_ / std::max(depth_, 1e-6);
  return pixels >= 24 ? 0 : pixels >= 12 ? 1 : pixels >= 5 ? 2 : 3;
}

// Distance in front of the eye along the view direction: the third row of the model-view matrix,
// negated because the eye looks along -z. Points behind the eye give negative values.
double SceneRenderer::EyeDepth(const std::array<double, 3>& p) const {
  const auto& m = modelView_;
  return -(m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]);
}

// Announces a mesh whose inside cannot be seen, so its back faces may be culled. Pair it with
// EndClosed, which leaves culling on; Emit switches it off when something open is drawn.
void SceneRenderer::BeginClosed() {
  // Through a translucent mesh the far wall is visible, so such a mesh does not count as closed.
  closed_ = !translucent_;
  // culling_ is set while recording and not in direct drawing, so direct drawing also goes without
  // the front-only draws, which require it.
  if (closed_ && recording_ && cullBackFaces_ && !culling_) {
    Emit(kCullOn);
    culling_ = true;
  }
  if (closed_ && markBackFaces_) Emit(kMarkOn);
}

void SceneRenderer::EndClosed() {
  if (closed_ && markBackFaces_) Emit(kMarkOff);
  closed_ = false;
}

// Draws a sphere around the current origin, either whole from its display list or as the triangles
// that may be visible. Pass `centre` when the matrix is the frame's model-view translated to that
// scene point; in a rotated frame leave it null, since the eye is converted by a shift and a scale
// alone.
void SceneRenderer::Sphere(Shape shape, double radius, const std::array<double, 3>* centre) {
  // A negative size would turn the faces inside out.
  const bool closed = radius > 0;
  if (closed) BeginClosed();
  Emit(kPush);
  Emit(kScale, radius, radius, radius);
  const unsigned level = Level(radius);
  // The display lists and sphereFaces_ share this numbering. Label spheres have lists but no
  // strips in sphereFaces_, so the test below sends them to GL whole.
  const unsigned index = shape * kLevels + level;
  // The eye in the sphere's own units; from inside or close by, the faces go to GL whole.
  std::array<double, 3> eye{};
  bool skipAway = centre && closed_ && culling_ && !markBackFaces_ &&
                  index < sphereFaces_.size() && !sphereFaces_[index].strips.empty();
  if (skipAway) {
    // Shift and scale the eye as the model matrix does the sphere, so that it can be compared with
    // the planes of the unit mesh. A centre at the origin, radius 0.5 and an eye at (0, 0, 10)
    // give (0, 0, 20).
    for (std::size_t k = 0; k < 3; ++k) eye[k] = (eye_[k] - (*centre)[k]) / radius;
    // The eye must be more than two radii from the centre, compared as squares to avoid the root.
    skipAway = eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2] > 4;
  }
  if (skipAway)
    Emit(kSphereFront, eye[0], eye[1], eye[2], radius * pixelsPerUnit_ / std::max(depth_, 1e-6),
         index);
  else
    Emit(kCallList, 0, 0, 0, 0, lists_ + index);
  Emit(kPop);
  if (closed) EndClosed();
}

// Tells whether a triangle, given by its window positions, could colour a pixel. It errs on the
// side of true: false comes back only for a triangle clearly turned away or clear of all pixel
// centres by more than the margin.
inline bool SceneRenderer::ScreenTransform::MayShow(const std::array<double, 2>& a,
                                                    const std::array<double, 2>& b,
                                                    const std::array<double, 2>& c) const {
  constexpr double m = kPixelMargin;
  const double xMin = std::min(std::min(a[0], b[0]), c[0]);
  const double xMax = std::max(std::max(a[0], b[0]), c[0]);
  const double yMin = std::min(std::min(a[1], b[1]), c[1]);
  const double yMax = std::max(std::max(a[1], b[1]), c[1]);
  // Far outside any raster, or not a number: kept.
  constexpr double kFar = 1 << 24;
  if (!(xMin > -kFar && xMax < kFar && yMin > -kFar && yMax < kFar)) return true;
  // No edge, and half the perimeter at most, is longer than the box's width plus height.
  const double span = (xMax - xMin) + (yMax - yMin);
  const double abx = b[0] - a[0], aby = b[1] - a[1], bcx = c[0] - b[0], bcy = c[1] - b[1],
               cax = a[0] - c[0], cay = a[1] - c[1];
  // Twice the area, positive when the corners turn the way of GL's front faces. Moving the
  // corners by the margin changes it by less than the margin times the perimeter: below that,
  // GL culls the triangle.
  if (frontTurn * (abx * bcy - aby * bcx) < -2 * m * span) return false;
  // Pixel centres i + 0.5, j + 0.5 in the triangle's box widened by the margin.
  const auto floorOf = [](double x) {
    // The cast cuts towards zero, so a negative fraction needs one less: -0.3 becomes 0 and then
    // -1. The test against kFar keeps the values within the range of a 32-bit integer.
    const auto i = static_cast<std::int32_t>(x);
    return i - (x < i ? 1 : 0);
  };
  // The first index is a ceiling, written as a negated floor. A box from x = 3.2 to 3.4 gives 3
  // and 2, an empty range, so the triangle misses the centres at 2.5 and 3.5. From 3.4 to 3.6 both
  // are 3 and the centre at 3.5 is tested.
  const std::int32_t i0 = -floorOf(-(xMin - m - 0.5)), i1 = floorOf(xMax + m - 0.5);
  if (i0 > i1) return false;
  const std::int32_t j0 = -floorOf(-(yMin - m - 0.5)), j1 = floorOf(yMax + m - 0.5);
  if (j0 > j1) return false;
  // A centre on the inner side of each edge's line, or less than the margin beyond it,
  // whichever way the triangle turns.
  const double s = m * span;
  for (std::int32_t j = j0; j <= j1; ++j) {
    const double py = j + 0.5;
    // The parts of the three edge functions that stay constant along a pixel row. An edge function
    // is the edge's length times the distance of the centre from its line, which is why it is
    // compared with the margin times span, a bound on that length.
    const double f0 = abx * (py - a[1]), f1 = bcx * (py - b[1]), f2 = cax * (py - c[1]);
    for (std::int32_t i = i0; i <= i1; ++i) {
      const double px = i + 0.5;
      const double e0 = f0 - aby * (px - a[0]);
      const double e1 = f1 - bcy * (px - b[0]);
      const double e2 = f2 - cay * (px - c[0]);
      if ((e0 >= -s && e1 >= -s && e2 >= -s) || (e0 <= s && e1 <= s && e2 <= s)) return true;
    }
  }
  return false;
}

// Picks the triangles of one sphere that may be visible and draws them from the shared buffer. It
// runs when the command is executed, since it needs the model-view matrix with the sphere's
// translation and scale applied. The eye is in units of the radius, and `pixels` is the radius on
// the screen.
void SceneRenderer::DrawSphereFront(std::uint32_t index, double ex, double ey, double ez,
                                    double pixels) const {
  const SphereFaces& sphere = sphereFaces_[index];
  // The triangles that remain, in the order GL makes them of the strips and fans. With the
  // window positions of the points known: those GL would neither cull nor leave without a
  // pixel. Otherwise those that may face the eye at (ex, ey, ez).
  // Worth the test while the front triangles (half of them) are small on the screen.
  const bool small = pixels * pixels * std::numbers::pi <
                     kPixelTestArea * double(sphere.triangles.size()) / 2;
  // The 80 by 60 mesh has 9440 triangles, so the limit is an area of 0.6 * 4720 = 2832 pixels, a
  // radius of about 30. Larger spheres take the default transform, which is not valid, and so skip
  // the pixel test.
  const ScreenTransform screen = small ? CurrentScreenTransform() : ScreenTransform{};
  // Window positions and kept indices live in members so that their storage is reused from sphere
  // to sphere; both are overwritten by the next call.
  std::vector<std::array<double, 2>>& window = windowPoints_;
  window.resize(sphere.points.size());
  bool onScreen = screen.valid;
  // A single point that cannot be projected ends the loop and sends the whole sphere down the path
  // that uses the planes alone.
  for (std::size_t i = 0; i < sphere.points.size() && onScreen; ++i)
    onScreen = screen.Project(sphere.points[i], window[i]);
  std::vector<GLuint>& kept = keptIndices_;
  kept.clear();
  const std::size_t n = sphere.triangles.size();
  // Certainly turned away (GL would cull them wherever they fall): n . (eye - corner) <
  // -margin |eye - corner|, with |eye - corner| at most |eye| + 1.
  const double reach = std::sqrt(ex * ex + ey * ey + ez * ez) + 1;
  // The raster's rounding as a fraction of the radius. At 10 pixels it is 3 / 128 / 10, about
  // 0.0023, and grows as the sphere shrinks.
  const double thin = 3 * kSubPixel / std::max(pixels, 1e-6);
  const auto away = [&](const FacePlane& p) {
    // The left side is the signed distance of the eye from the face's plane. Scaling the margin by
    // `reach` makes it an angle limit: the face must be turned away by more than the margin as a
    // cosine.
    return p.nx * ex + p.ny * ey + p.nz * ez - p.d < -(kCertainlyAway + thin * p.spread) * reach;
  };
  if (onScreen) {
    for (std::size_t t = 0; t < n; ++t) {
      const MeshTriangle& tri = sphere.triangles[t];
      if (away(sphere.trianglePlanes[t]) ||
          !screen.MayShow(window[tri.point[0]], window[tri.point[1]], window[tri.point[2]]))
        continue;
      // `point` numbers the merged positions used for projection, while `vertex` numbers the
      // entries of the vertex buffer, which keep their own normals. Mixing them up would draw
      // wrong corners.
      kept.insert(kept.end(), tri.vertex, tri.vertex + 3);
    }
  } else {
    for (std::size_t t = 0; t < n; ++t) {
      if (away(sphere.trianglePlanes[t])) continue;
      kept.insert(kept.end(), sphere.triangles[t].vertex, sphere.triangles[t].vertex + 3);
    }
  }
  if (!kept.empty()) {
    EnableMeshArrays(sphereBuffer_);
    // The indices come from client memory and are read during the call, also while a list is
    // compiled, so keptIndices_ may be reused afterwards.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(kept.size()), GL_UNSIGNED_INT, kept.data());
    DisableMeshArrays();
  }
  // The current normal as the whole sphere leaves it.
  glNormal3fv(sphere.strips.back().normals.back().data());
}

// Lists a sphere's triangles with their planes and merges equal positions, so that each is
// projected once per draw. The strips, `first` and `planes` of the mesh must be filled before.
void SceneRenderer::IndexTriangles(SphereFaces& faces) {
  faces.points.clear();
  faces.triangles.clear();
  faces.trianglePlanes.clear();
  std::map<std::array<float, 3>, std::uint32_t> seen;
  for (std::size_t s = 0; s < faces.strips.size(); ++s) {
    const MeshStrip& strip = faces.strips[s];
    std::vector<std::uint32_t> point;
    for (const auto& v : strip.vertices) {
      // emplace leaves an existing entry alone and returns it, so a repeated position, such as the
      // seam, gets the number of its first occurrence.
      const auto [it, added] = seen.emplace(v, static_cast<std::uint32_t>(faces.points.size()));
      if (added) faces.points.push_back(v);
      point.push_back(it->second);
    }
    const auto base = static_cast<std::uint32_t>(faces.first[s]);
    const auto add = [&](std::size_t plane, std::size_t a, std::size_t b, std::size_t c) {
      faces.triangles.push_back({{point[a], point[b], point[c]},
                                 {base + static_cast<std::uint32_t>(a),
                                  base + static_cast<std::uint32_t>(b),
                                  base + static_cast<std::uint32_t>(c)}});
      faces.trianglePlanes.push_back(faces.planes[s][plane]);
    };
    // GL's triangles of a quad strip and of a fan, corner for corner.
    if (strip.mode == MeshStrip::kQuadStrip) {
      for (std::size_t k = 0; k + 3 < strip.vertices.size(); k += 2) {
        // `planes` holds two entries per quad, in the order EnsureObjects added them, so k and k +
        // 1 are their indices. For k = 2 the triangles are 2, 3, 5 and 4, 2, 5; the latter is a
        // rotation of the 2, 5, 4 its plane was computed from, with the same normal.
        add(k, k, k + 1, k + 3);
        add(k + 1, k + 2, k, k + 3);
      }
    } else {
      for (std::size_t k = 1; k + 1 < strip.vertices.size(); ++k) add(k - 1, 0, k, k + 1);
    }
  }
}

// Combines the captured projection with the model-view matrix as GL holds it now, including the
// transforms of the object being drawn. Without a valid captured screen the default result comes
// back and callers skip the pixel test.
SceneRenderer::ScreenTransform SceneRenderer::CurrentScreenTransform() const {
  ScreenTransform t;
  if (!frameScreen_.valid) return t;
  GLfloat mv[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, mv);
  const auto& p = frameScreen_.projection;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      // Both matrices are column-major: element (r, c) of the product sums projection (r, k) times
      // model-view (k, c).
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += p[4 * k + r] * double(mv[4 * c + k]);
      t.m[4 * c + r] = sum;
    }
  t.viewport = frameScreen_.viewport;
  t.frontTurn = frameScreen_.frontTurn;
  t.valid = true;
  return t;
}

// Follows GL's path from object to window coordinates for one point. It returns false when the
// point has no usable window position, and `out` must not be read then.
bool SceneRenderer::ScreenTransform::Project(const std::array<float, 3>& v,
                                             std::array<double, 2>& out) const {
  const double x = v[0], y = v[1], z = v[2];
  const double w = m[3] * x + m[7] * y + m[11] * z + m[15];
  // Points at or behind the eye plane have no meaningful projection. The negated comparison also
  // turns away NaN.
  if (!(w > 1e-6)) return false;
  const double cx = m[0] * x + m[4] * y + m[8] * z + m[12];
  const double cy = m[1] * x + m[5] * y + m[9] * z + m[13];
  // After the division by w the visible range is -1 to 1, mapped here to the viewport. In a
  // viewport 800 wide that starts at 0, a value of 0 lands at 400.
  out[0] = viewport[0] + (cx / w + 1) * 0.5 * viewport[2];
  out[1] = viewport[1] + (cy / w + 1) * 0.5 * viewport[3];
  return std::isfinite(out[0]) && std::isfinite(out[1]);
}

// Draws an open tube along local z from the current origin. `covered` promises that both ends lie
// hidden inside opaque spheres, so the tube may be culled like a closed mesh. z0 is the tube's
// start measured from the bond's first atom, needed because bondEye_ is relative to that atom.
void SceneRenderer::Cylinder(double radius, double length, double z0, bool covered) {
  if (covered) BeginClosed();
  Emit(kPush);
  Emit(kScale, radius, radius, length);
  const unsigned index = kCylinder * kLevels + Level(radius);
  // TubeFront emits its own command when it returns true; otherwise the whole tube is drawn from
  // its display list.
  if (!covered || !TubeFront(index, radius, length, z0))
    Emit(kCallList, 0, 0, 0, 0, lists_ + index);
  Emit(kPop);
  if (covered) EndClosed();
}

// Emits a front-only draw of a tube or collar if the conditions allow it, and returns false if the
// caller has to draw the mesh whole. bondEye_ is set only while DrawBonds works in a bond's
// aligned frame, so other tubes fall back to the list.
bool SceneRenderer::TubeFront(unsigned index, double radius, double length, double z0) {
  if (!bondEye_ || !closed_ || !culling_ || markBackFaces_ || !(radius > 0) || !(length > 0) ||
      index >= sphereFaces_.size() || sphereFaces_[index].strips.empty() || !(bondFarDepth_ > 0))
    return false;
  const std::array<double, 3>& e = *bondEye_;
  // The eye in the unit mesh's coordinates. x and y are divided by the radius and z, counted from
  // the tube's start, by the length, as in the caller's kScale.
  const double ex = e[0] / radius, ey = e[1] / radius, ez = (e[2] - z0) / length;
  // From inside or close by, the faces go to GL whole.
  if (ex * ex + ey * ey <= 4) return false;
  // The last operand is the radius in pixels at the farther atom, where the tube looks thinnest.
  // Taking the smaller size gives the wider margin.
  Emit(kTubeFront, ex, ey, ez, length / radius, index,
       radius * pixelsPerUnit_ / bondFarDepth_);
  return true;
}

// Draws the faces of a tube or collar that may face the eye. Neighbouring faces of a row are
// joined into runs so that each run remains one quad strip. k is length over radius and restores
// the true proportions that the unit mesh lacks.
void SceneRenderer::DrawTubeFront(std::uint32_t index, double ex, double ey, double ez, double k,
                                  double pixels) const {
  const SphereFaces& tube = sphereFaces_[index];
  // In units of the radius: |eye - corner| is at most the reach, and the faces are rectangles
  // of the chord by the row's length (spread = perimeter / area).
  const double rho = std::sqrt(ex * ex + ey * ey);
  // Upper bound on the distance from the eye to any corner, in radii: across the axis at most rho
  // + 1, along it at most k (|ez| + 1), as corners have z between 0 and 1.
  const double reach = std::hypot(rho + 1, k * (std::fabs(ez) + 1));
  const double thin = 3 * kSubPixel / std::max(pixels, 1e-6);
  GLint firsts[kMaxRuns], fanFirsts[2];
  GLsizei counts[kMaxRuns], fanCounts[2];
  int quadRuns = 0, fanRuns = 0;
  for (std::size_t s = 0; s < tube.strips.size(); ++s) {
    const MeshStrip& strip = tube.strips[s];
    const auto& v = strip.vertices;
    const auto base = static_cast<GLint>(tube.first[s]);
    if (strip.mode == MeshStrip::kTriangleFan) {
      // An end disk: normal (0, 0, +-1) at v[0].
      const double nz = strip.normals[0][2];
      // A fan holds the centre and slices + 1 rim points, the first repeated, hence the 2. Its
      // triangles have two sides of length 1 and one chord, from which perimeter and area follow.
      const std::size_t slices = v.size() - 2;
      const double chord = 2 * std::sin(std::numbers::pi / double(slices));
      const double area = std::sin(2 * std::numbers::pi / double(slices)) / 2;
      const double margin = kCertainlyAway + thin * (2 + chord) / area;
      // nz k (ez - z) is the eye's height above the disk in radii, positive on the outer side.
      if (!(nz * k * (ez - v[0][2]) < -margin * reach) && fanRuns < 2) {
        fanFirsts[fanRuns] = base;
        fanCounts[fanRuns++] = static_cast<GLsizei>(v.size());
      }
      continue;
    }
    const std::size_t faces = v.size() / 2 - 1;
    const double chord = 2 * std::sin(std::numbers::pi / double(faces));
    const double height = k * std::fabs(double(v[1][2]) - v[0][2]);
    // A rectangle of chord by height has the perimeter 2 (chord + height), so this is the same
    // perimeter over area that PlaneOf stores as spread.
    const double margin = kCertainlyAway + thin * 2 * (chord + height) / (chord * height);
    // Face f spans slices f and f + 1 (vertices 2f .. 2f + 3); its outward normal points to the
    // middle of its chord.
    const auto faceAway = [&](std::size_t f) {
      // The sum of the two rim points is parallel to the normal at the middle of the chord. z can
      // be left out because the wall runs parallel to the axis.
      const auto& p = v[2 * f];
      const auto& q = v[2 * f + 2];
      double nx = double(p[0]) + q[0], ny = double(p[1]) + q[1];
      const double length = std::hypot(nx, ny);
      if (!(length > 0)) return false;
      nx /= length;
      ny /= length;
      return nx * (ex - p[0]) + ny * (ey - p[1]) < -margin * reach;
    };
    // Looks for the next face that may be visible, extends the run while its neighbours are
    // visible too, and goes on behind it. A visible stretch that crosses the seam at face 0 is not
    // joined, so a row can give two runs.
    for (std::size_t f = 0; f < faces && quadRuns < kMaxRuns;) {
      if (faceAway(f)) {
        ++f;
        continue;
      }
      std::size_t last = f;
      while (last + 1 < faces && !faceAway(last + 1)) ++last;
      // Faces f to last use vertices 2f to 2 last + 3. For faces 3 to 5 the run starts at vertex 6
      // and has 2 * 2 + 4 = 8 vertices, 6 to 13.
      firsts[quadRuns] = base + static_cast<GLint>(2 * f);
      counts[quadRuns++] = static_cast<GLsizei>(2 * (last - f) + 4);
      f = last + 1;
    }
  }
  EnableMeshArrays(sphereBuffer_);
  // The mesh's order: the rows, then the end disks.
  if (quadRuns > 0) glMultiDrawArrays(GL_QUAD_STRIP, firsts, counts, quadRuns);
  if (fanRuns > 0) glMultiDrawArrays(GL_TRIANGLE_FAN, fanFirsts, fanCounts, fanRuns);
  DisableMeshArrays();
  // The current normal as the whole mesh leaves it.
  glNormal3fv(tube.strips.back().normals.back().data());
}

// Creates the quadrics, display lists, CPU meshes and vertex buffer on first use; later calls find
// them and return. It needs a current context, and RenderScene calls it before recording, so that
// the list names exist when commands refer to them.
void SceneRenderer::EnsureObjects() {
  if (!solid_) {
    solid_ = gluNewQuadric();
    gluQuadricNormals(solid_, GLU_SMOOTH);
  }
  if (!textured_) {
    textured_ = gluNewQuadric();
    gluQuadricNormals(textured_, GLU_SMOOTH);
    gluQuadricTexture(textured_, GL_TRUE);
  }
  if (!lists_) {
    // One block of consecutive names, addressed as shape * kLevels + level, and deleted as one
    // block in ReleaseGL.
    lists_ = glGenLists(kShapeCount * kLevels);
    sphereFaces_.assign(kShapeCount * kLevels, {});
    // Segments of every level: slices and stacks.
    constexpr int sphere80[kLevels][2] = {{80, 60}, {40, 30}, {20, 15}, {12, 9}};
    constexpr int sphere60[kLevels][2] = {{60, 40}, {40, 27}, {20, 14}, {12, 8}};
    constexpr int cylinder[kLevels][2] = {{40, 10}, {24, 4}, {16, 2}, {10, 1}};
    for (unsigned level = 0; level < kLevels; ++level) {
      glNewList(lists_ + kSphere80 * kLevels + level, GL_COMPILE);
      gluSphere(solid_, 1, sphere80[level][0], sphere80[level][1]);
      glEndList();
      glNewList(lists_ + kSphere60 * kLevels + level, GL_COMPILE);
      gluSphere(solid_, 1, sphere60[level][0], sphere60[level][1]);
      glEndList();
      // Made with the second quadric, the one with texture coordinates. This shape gets no CPU
      // mesh and is drawn whole.
      glNewList(lists_ + kLabelSphere * kLevels + level, GL_COMPILE);
      gluSphere(textured_, 1, sphere80[level][0], sphere80[level][1]);
      glEndList();
      glNewList(lists_ + kCylinder * kLevels + level, GL_COMPILE);
      gluCylinder(solid_, 1, 1, 1, cylinder[level][0], cylinder[level][1]);
      glEndList();
      // The CPU meshes use the same segment counts as the GLU lists above, because Sphere may
      // switch between the two forms as the eye moves and the shape should not change with it.
      for (const Shape shape : {kSphere80, kSphere60}) {
        const int(&segments)[kLevels][2] = shape == kSphere80 ? sphere80 : sphere60;
        SphereFaces& faces = sphereFaces_[shape * kLevels + level];
        faces.strips = SphereMesh(segments[level][0], segments[level][1]);
        faces.planes.clear();
        for (const MeshStrip& strip : faces.strips) {
          std::vector<FacePlane>& planes = faces.planes.emplace_back();
          const auto& v = strip.vertices;
          const auto add = [&](std::size_t a, std::size_t b, std::size_t c) {
            // The planes are added in the order IndexTriangles expects: two for each quad, one for
            // each fan triangle. A change here has to be made there as well.
            planes.push_back(PlaneOf(v[a], v[b], v[c]));
          };
          if (strip.mode == MeshStrip::kQuadStrip) {
            for (std::size_t k = 0; k + 3 < v.size(); k += 2) {
              add(k, k + 1, k + 3);
              add(k, k + 3, k + 2);
            }
          } else {
            for (std::size_t k = 1; k + 1 < v.size(); ++k) add(0, k, k + 1);
          }
        }
      }
      // Tubes and collars get no planes; DrawTubeFront works out its normals from the rim points.
      sphereFaces_[kCylinder * kLevels + level].strips =
          CylinderMesh(cylinder[level][0], cylinder[level][1]);
      sphereFaces_[kCollar * kLevels + level].strips =
          CollarMesh(cylinder[level][0], cylinder[level][1]);
      // Compiled from the mesh itself, so the list and the buffer hold the same vertices and
      // normals.
      glNewList(lists_ + kCollar * kLevels + level, GL_COMPILE);
      for (const MeshStrip& strip : sphereFaces_[kCollar * kLevels + level].strips) {
        glBegin(strip.mode == MeshStrip::kQuadStrip ? GL_QUAD_STRIP : GL_TRIANGLE_FAN);
        for (std::size_t k = 0; k < strip.vertices.size(); ++k) {
          glNormal3fv(strip.normals[k].data());
          glVertex3fv(strip.vertices[k].data());
        }
        glEnd();
      }
      glEndList();
    }
    // All plain spheres, tubes and collars in one buffer, normal and vertex of each vertex side
    // by side.
    std::vector<GLfloat> data;
    for (SphereFaces& faces : sphereFaces_) {
      faces.first.clear();
      for (const MeshStrip& strip : faces.strips) {
        // Number of the strip's first vertex in the buffer, six floats to a vertex: after 82
        // vertices data holds 492 floats and the next strip starts at 82.
        faces.first.push_back(static_cast<int>(data.size() / 6));
        for (std::size_t k = 0; k < strip.vertices.size(); ++k) {
          data.insert(data.end(), strip.normals[k].begin(), strip.normals[k].end());
          data.insert(data.end(), strip.vertices[k].begin(), strip.vertices[k].end());
        }
      }
    }
    // Runs after the loop above because the triangles' indices are built on `first`.
    for (unsigned level = 0; level < kLevels; ++level)
      for (const Shape shape : {kSphere80, kSphere60})
        IndexTriangles(sphereFaces_[shape * kLevels + level]);
    glGenBuffers(1, &sphereBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, sphereBuffer_);
    // GL copies the data, so the local vector may go. The CPU meshes stay, since the front-only
    // draws test them against the eye.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(GLfloat)),
                 data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
}

// Prepares a new context and forgets what belonged to the previous one. The settings made here are
// the state that RenderScene assumes at its start and mostly leaves alone.
void SceneRenderer::InitGLContext(const TViewState& view, int width, int height) {
  // A new context: objects of the old one are gone with it.
  for (GLUquadric** q : {&solid_, &textured_})
    if (*q) {
      gluDeleteQuadric(*q);
      *q = nullptr;
    }
  // These names are dropped without deleting: in the new context the same numbers could belong to
  // other objects. The quadrics above are GLU's own memory and do have to be freed.
  lists_ = 0;
  sphereBuffer_ = 0;
  sceneList_ = 0;
  listed_.clear();
  sceneListBuilds_ = 0;
  textures_.clear();
  labelGeneration_ = -1;
  labelSource_ = nullptr;

  glShadeModel(GL_SMOOTH);
  glClearColor(1, 1, 1, 1);
  glClearDepth(1.0);
  glViewport(0, 0, width, height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();

  const GLfloat fogColour[] = {0.5f, 0.5f, 0.5f, 1.0f};
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogfv(GL_FOG_COLOR, fogColour);
  glFogf(GL_FOG_DENSITY, 0.3f);
  glHint(GL_FOG_HINT, GL_DONT_CARE);
  // Linear fog starts at 1.2 times the near plane and is complete at 3 times: a near plane at 10
  // gives 12 to 30.
  glFogf(GL_FOG_START, static_cast<GLfloat>(view.NearPlane) * 12 / 10);
  glFogf(GL_FOG_END, static_cast<GLfloat>(view.NearPlane) * 3);

  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // With the identity loaded the light positions are taken as eye coordinates, so the lights stay
  // with the viewer while the molecule turns. The push and pop keep the previous matrix.
  glLoadIdentity();
  Light(GL_LIGHT0, {0.8f, 0.8f, 0.8f, 0}, {0.6f, 0.6f, 0.6f, 0}, {1, 1, 1, 0}, {-2, -0.3f, -1, 1});
  glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0);
  glEnable(GL_LIGHT0);
  Light(GL_LIGHT1, {0, 0, 0, 0}, {0.1f, 0.1f, 0.1f, 0}, {0.1f, 0.1f, 0.1f, 0},
        {0.3f, 0.5f, -0.5f, 2.0f / 3});
  glLightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, 0);
  glEnable(GL_LIGHT1);
  Light(GL_LIGHT2, {1, 1, 1, 0}, {0, 0, 0, 0}, {0.3f, 0.3f, 0.3f, 0}, {-2, 2, 0, 1});
  glLightf(GL_LIGHT2, GL_LINEAR_ATTENUATION, 0);
  glDisable(GL_LIGHT2);
  // Set up but off; DrawFaces switches it on in place of light 0 for translucent crystal faces.
  Light(GL_LIGHT3, {0.6f, 0.6f, 0.6f, 0}, {0.2f, 0.2f, 0.2f, 0}, {0.6f, 0.6f, 0.6f, 0},
        {-2, -2, 0, 1});
  glLightf(GL_LIGHT3, GL_CONSTANT_ATTENUATION, 1);
  glLightf(GL_LIGHT3, GL_LINEAR_ATTENUATION, 0);
  glLightf(GL_LIGHT3, GL_QUADRATIC_ATTENUATION, 0);
  glDisable(GL_LIGHT3);
  // Set up but off; RenderScene uses it instead of light 0 on a black background.
  Light(GL_LIGHT4, {0.4f, 0.4f, 0.4f, 1}, {0.8f, 0.8f, 0.8f, 1}, {1, 1, 1, 1}, {-2, 0.2f, -1, 1});
  glLightf(GL_LIGHT4, GL_CONSTANT_ATTENUATION, 1);
  glDisable(GL_LIGHT4);
  glPopMatrix();

  glEnable(GL_LIGHTING);
  // The unit meshes are enlarged or shrunk with glScaled, which also changes the length of their
  // normals; without renormalising, the lighting would vary with the radius.
  glEnable(GL_NORMALIZE);
  glEnable(GL_DEPTH_TEST);

  glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
  // Only the mode is set here. DrawAtoms turns texture generation on around a labelled sphere and
  // off again.
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The meshes are wound counter-clockwise seen from outside, so this setting and culling of
  // GL_BACK belong together.
  glFrontFace(GL_CCW);
  glDisable(GL_POINT_SMOOTH);
  glDisable(GL_POLYGON_SMOOTH);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// Keeps one texture per label picture, under the same index. DrawAtoms calls it while recording,
// and because it issues its GL calls directly, the textures exist before a command binds them.
void SceneRenderer::UpdateLabelTextures(const SceneLabels* labels) {
  const int generation = labels ? labels->generation : -1;
  // Pictures are not compared: a change is noticed through the address of the labels or their
  // generation number, so whoever edits pictures in place must raise the generation.
  if (labels == labelSource_ && generation == labelGeneration_) return;
  if (!textures_.empty()) {
    glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    textures_.clear();
  }
  labelSource_ = labels;
  labelGeneration_ = generation;
  if (!labels || labels->pictures.empty()) return;
  textures_.resize(labels->pictures.size());
  glGenTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
  constexpr int n = SceneLabels::kSize;
  for (std::size_t i = 0; i < textures_.size(); ++i) {
    glBindTexture(GL_TEXTURE_2D, textures_[i]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const auto& pic = labels->pictures[i];
    // glTexImage2D reads n * n * 3 bytes, so a shorter picture is left out rather than read past
    // its end.
    if (pic.size() >= static_cast<std::size_t>(n * n * 3))
      glTexImage2D(GL_TEXTURE_2D, 0, 3, n, n, 0, GL_RGB, GL_UNSIGNED_BYTE, pic.data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Draws one frame and returns an empty string, or the message of the error that cut it short. With
// `draw` false it sets viewport, matrices and background, clears, and stops. After an error the
// overlays and the plane are left out, but the GL state is still put back.
std::string SceneRenderer::RenderScene(const SceneInput& in, bool draw) {
  const TViewState& v = in.view;
  glViewport(in.frame.viewportX, 0, in.viewportWidth, in.viewportHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(ProjectionMatrix(v, in.viewportHeight > 0
                                        ? double(in.viewportWidth) / in.viewportHeight
                                        : 1.0)
                    .data());
  // The background of this frame: fog, or the black or white clear colour, chosen before the
  // clear so that a switch shows in the frame it asks for.
  const SceneSwitches& sw = in.switches;
  if (sw.fog) {
    glEnable(GL_FOG);
    glClearColor(0.5f, 0.5f, 0.5f, 1);
  } else {
    glDisable(GL_FOG);
    if (sw.blackBackground)
      glClearColor(0, 0, 0, 1);
    else
      glClearColor(in.whiteBackground[0], in.whiteBackground[1], in.whiteBackground[2], 1);
  }
  // The targets have no alpha planes: alpha stays opaque, whatever the colours say.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The clear runs with alpha writes on and so sets alpha to 1; the mask after it protects that
  // value from blended drawing.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  modelView_ = in.frame.singleAngles ? ModelViewMatrix(v, in.frame.angles, in.frame.shiftX)
                                     : ModelViewMatrix(v);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(modelView_.data());
  // Eye position in scene coordinates, the base of the front-only draws. It has to follow each
  // change of modelView_.
  eye_ = EyeOf(modelView_);
  if (!draw) return {};

  EnsureObjects();
  // Pixels covered by one unit at distance 1. FieldOfView is the full angle in degrees, so
  // dividing by 360 gives the half angle in radians. A height of 600 and 60 degrees give 300 / tan
  // 30, about 520. Zero makes Level take the finest meshes.
  pixelsPerUnit_ = v.FieldOfView > 0 && in.viewportHeight > 0
                       ? in.viewportHeight / 2.0 /
                             std::tan(v.FieldOfView * std::numbers::pi / 360.0)
                       : 0;
  const GLfloat specular[] = {1, 1, 1, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128);
  glEnable(GL_COLOR_MATERIAL);
  // Back faces lose their reflecting colours and emit the marker colour instead. BeginClosed turns
  // on two-sided lighting around closed meshes, so a back face visible there shows in the marker
  // colour.
  if (markBackFaces_) {
    const GLfloat none[] = {0, 0, 0, 1};
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    for (GLenum p : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR}) glMaterialfv(GL_BACK, p, none);
    const GLfloat marker[] = {kBackFaceMarker[0], kBackFaceMarker[1], kBackFaceMarker[2], 1};
    glMaterialfv(GL_BACK, GL_EMISSION, marker);
  }

  if (sw.blackBackground) {
    glDisable(GL_LIGHT0);
    glEnable(GL_LIGHT4);
  } else {
    glDisable(GL_LIGHT4);
    glEnable(GL_LIGHT0);
  }

  std::string error;
  recorded_.clear();
  recording_ = !directDrawing_;
  // GL's current colour is not known at the start of a frame, so the first colour is recorded in
  // any case.
  colourKnown_ = false;
  culling_ = false;
  bondEye_.reset();
  try {
    // Atoms count from 1, so a vector of size s can hold at most s - 1 of them. Without text or
    // atoms the frame goes on with none.
    const int n = (in.text && in.atoms) ? std::min<int>(in.atomCount, static_cast<int>(in.atoms->size()) - 1) : 0;
    std::vector<std::array<double, 3>> pos(static_cast<std::size_t>(std::max(n, 0)) + 1);
    // Ready positions are used only if they reach up to atom n; otherwise the coordinates of all
    // atoms come from the text.
    const bool given = in.atomPositions && static_cast<int>(in.atomPositions->size()) > n;
    for (int i = 1; i <= n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (given) {
        const auto& c = (*in.atomPositions)[k];
        pos[k] = ScenePoint(v, c[0], c[1], c[2]);
      } else {
        const kit::AtomXyz c = in.text->AtomCoords(i);
        pos[k] = ScenePoint(v, c.x, c.y, c.z);
      }
    }
    if (in.stippledAxes) DrawStippledAxes();
    // The drawing methods index pos and atoms up to atomCount without checking, so they get a copy
    // of the input with the bounded count.
    SceneInput bounded = in;
    bounded.atomCount = n;
    if (in.fragment.on) {
      // Opaque first, then the see-through rest without writing depth, so that an invisible
      // atom hides nothing behind it.
      Emit(kEnable, 0, 0, 0, 0, GL_BLEND);
      Emit(kBlendFunc, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      for (int pass : {0, 1}) {
        // DrawAtoms and DrawBonds go over everything in both passes and skip what belongs to the
        // other one: pass 0 takes the opaque parts, pass 1 the see-through ones.
        fragmentPass_ = pass;
        if (pass == 1) BeginTranslucent();
        DrawAtoms(bounded, pos);
        // From an AtomFactor of 1 upwards no bonds are drawn, here as in the normal view below.
        if (v.AtomFactor < 1.0f && in.text) DrawBonds(bounded, pos);
        if (pass == 1) EndTranslucent();
      }
      fragmentPass_ = -1;
    } else {
      DrawAtoms(bounded, pos);
    }
    if (!in.fragment.on && in.ringsFound && (sw.multiplicity || in.frame.aviBonds) && in.rings)
      for (const SceneRing& r : *in.rings)
        DrawRingTorus(r.radius, kRingTubeRadius, {r.normalX, r.normalY, r.normalZ},
                      {r.centreX, r.centreY, r.centreZ}, v);
    if (!in.fragment.on) {
      DrawFaces(bounded, pos);
      if (v.AtomFactor < 1.0f && in.text) DrawBonds(bounded, pos);
    }
  } catch (const ConversionError& e) {
    // The message is kept and the function carries on, so that what has been recorded is drawn and
    // the state below is restored.
    error = e.what();
  } catch (const kit::MoleculeTextError& e) {
    error = e.what();
  }
  if (recording_) {
    // Switched off before the commands run, so that later Emit calls, such as the one behind
    // Colour in DrawPlane, go straight to GL.
    recording_ = false;
    if (error.empty()) {
      DrawRecorded();
    } else {
      // A frame cut short is drawn as far as it came and is not kept.
      CaptureFrameScreen();
      for (const Command& c : recorded_) Execute(c);
      DeleteSceneLists();
    }
    recorded_.clear();
  }
  // Whatever ended the frame, the state of a full frame is left behind.
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  if (markBackFaces_) {
    const GLfloat none[] = {0, 0, 0, 1};
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_BACK, GL_EMISSION, none);
  }
  // Transforms are undone by opposite ones, which leaves rounding, and a frame cut short does not
  // undo its last ones. Reloading gives the overlays the exact matrix.
  glLoadMatrixd(modelView_.data());
  if (!error.empty()) return error;

  // Overlays and plane are issued directly and are not part of the recorded commands, so they may
  // change from frame to frame without a rebuild of the scene list. The blended plane comes after
  // the opaque scene.
  if (in.symmetryOverlay) in.symmetryOverlay();
  DrawPlane(in);
  if (in.surfaceOverlay) in.surfaceOverlay();
  if (in.orbitalOverlay) in.orbitalOverlay();
  glFlush();
  return {};
}

// Each atom sets its colour, moves to its position, draws a sphere and moves back. In a fragment
// view fragmentPass_ selects the atoms of the current pass.
void SceneRenderer::DrawAtoms(const SceneInput& in, const std::vector<std::array<double, 3>>& pos) {
  const TViewState& v = in.view;
  const SceneSwitches& sw = in.switches;
  // DrawBonds uses the same factor and the same lower limit to judge whether a tube's ends are
  // hidden in the spheres, so both places must agree. With Scale 1 and AtomFactor 0.25 it is 0.2,
  // and an atom of radius 1.5 is drawn with 0.3.
  const float atomScale = 8 * v.Scale * v.AtomFactor / 10;
  const std::array<int, 3> highlight{in.highlight[0], in.highlight[1], in.highlight[2]};
  const bool ownColourModes = sw.surfaceMode || sw.bondTypeMode;
  if (sw.atomLabels) UpdateLabelTextures(in.labels);
  for (int i = 1; i <= in.atomCount; ++i) {
    const SceneAtom& a = (*in.atoms)[static_cast<std::size_t>(i)];
    std::array<int, 3> colour = a.colour;
    if (in.fragment.on) {
      const bool seeThrough = SeeThrough(in, i);
      if (fragmentPass_ >= 0 && seeThrough != (fragmentPass_ == 1)) continue;
      if (seeThrough)
        Emit(kColour4b, colour[0], colour[1], colour[2], in.fragment.transparency);
      else
        Colour(colour);
    } else if (a.marked) {
      // Later lines win: a marked atom takes the highlight, keeps its own colour in the surface
      // and bond type modes, and takes the stereo colour whenever that switch is on.
      colour = highlight;
      if (ownColourModes) colour = a.colour;
      if (sw.stereo) colour = {100, 50, 100};
    }
    if (!in.fragment.on) {
      // Picked atoms are checked last, so outside the two modes the highlight also replaces the
      // stereo colour.
      if (!ownColourModes && (i == in.pickedA || i == in.pickedB)) colour = highlight;
      Colour(colour);
    }
    const auto& p = pos[static_cast<std::size_t>(i)];
    // Sphere needs this for the choice of detail level.
    depth_ = EyeDepth(p);
    Emit(kTranslate, p[0], p[1], p[2]);
    if (a.radius > 0 && (a.atomicNumber != 1 || sw.showHydrogens)) {
      // An atom is never drawn thinner than a bond, so a tube does not stick out around a small
      // atom.
      const float r = std::max(atomScale * a.radius, v.BondRadius);
      const int picture = in.labels ? in.labels->PictureOf(i) : -1;
      const auto label = static_cast<std::size_t>(picture);
      // An atom without a picture, or with a number beyond the textures, is drawn as a plain
      // sphere.
      if (sw.atomLabels && picture >= 0 && label < textures_.size()) {
        Emit(kEnable, 0, 0, 0, 0, GL_TEXTURE_2D);
        Emit(kEnable, 0, 0, 0, 0, GL_TEXTURE_GEN_S);
        Emit(kEnable, 0, 0, 0, 0, GL_TEXTURE_GEN_T);
        Emit(kBindTexture, 0, 0, 0, 0, textures_[label]);
        Emit(kEnable, 0, 0, 0, 0, GL_COLOR_MATERIAL);
        Sphere(kLabelSphere, r);
        Emit(kDisable, 0, 0, 0, 0, GL_TEXTURE_GEN_S);
        Emit(kDisable, 0, 0, 0, 0, GL_TEXTURE_GEN_T);
        Emit(kDisable, 0, 0, 0, 0, GL_TEXTURE_2D);
      } else {
        // The matrix is only translated here, not rotated, so the centre can be passed on and a
        // front-only draw is possible.
        Sphere(in.atomSpheres60 ? kSphere60 : kSphere80, r, &p);
      }
    }
    // Moves back by the opposite translation; it runs for undrawn atoms as well, since the move
    // forward did too.
    Emit(kTranslate, -p[0], -p[1], -p[2]);
  }
}

// Three lines of length 1 from the scene's origin, in red, green and blue along x, y and z.
void SceneRenderer::DrawStippledAxes() {
  Emit(kEnable, 0, 0, 0, 0, GL_LINE_STIPPLE);
  // Pattern 3 has its two lowest bits set: two pixels drawn, then fourteen left out.
  Emit(kLineStipple, 1, 3);
  Emit(kLineWidth, 2);
  constexpr int kAxes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const auto& a : kAxes) {
    Colour(100 * a[0], 100 * a[1], 100 * a[2]);
    Emit(kBegin, 0, 0, 0, 0, GL_LINES);
    Emit(kVertex, 0, 0, 0);
    Emit(kVertex, a[0], a[1], a[2]);
    Emit(kEnd);
  }
  Emit(kDisable, 0, 0, 0, 0, GL_LINE_STIPPLE);
}

// Draws a ring of tube radius `tubeRadius` around `centre`. The ring's axis runs from the centre
// to `axisPoint`, so it is a point and not a direction. Both radii are multiplied by the view's
// Scale.
void SceneRenderer::DrawRingTorus(float ringRadius, float tubeRadius,
                                  const std::array<double, 3>& axisPoint,
                                  const std::array<double, 3>& centre, const TViewState& v) {
  const double bigR = ringRadius * v.Scale, r = tubeRadius * v.Scale;
  const auto c = ScenePoint(v, centre[0], centre[1], centre[2]);
  const auto q = ScenePoint(v, axisPoint[0], axisPoint[1], axisPoint[2]);
  Emit(kTranslate, c[0], c[1], c[2]);
  {
    const Alignment align = Align(q[0] - c[0], q[1] - c[1], q[2] - c[2]);
    // The vertices below circle the y axis; this quarter turn about x brings y onto the aligned z,
    // the ring's axis.
    Emit(kRotate, 90, 1, 0, 0);
    Colour(65, 65, 65);
    constexpr int kRings = 40, kSides = 40;
    // The whole torus is one triangle strip that winds around the tube and advances one ring step
    // per turn.
    Emit(kBegin, 0, 0, 0, 0, GL_TRIANGLE_STRIP);
    for (int i = 0; i < kRings; ++i)
      for (int j = 0; j <= kSides; ++j) {
        // For j = 0 the remainder is -1, so s = -1/40. The angle theta then equals the one that
        // ended the previous turn, i - 1 + 39/40, and the tube angle is the same up to a full
        // turn, so the strip continues without a gap.
        const double s = static_cast<double>((j - 1) % kSides) / kSides;
        const double phi = 2 * std::numbers::pi * s;
        const double rho = bigR + r * std::cos(phi);
        for (int k = 0; k < 2; ++k) {
          const double theta = (i + k + s) * 2 * std::numbers::pi / kRings;
          Emit(kNormal, std::sin(theta) * std::cos(phi), std::sin(phi),
               std::cos(theta) * std::cos(phi));
          Emit(kVertex, rho * std::sin(theta), r * std::sin(phi), rho * std::cos(theta));
        }
      }
    Emit(kEnd);
    Emit(kRotate, -90, 1, 0, 0);
    Unalign(align);
  }
  Emit(kTranslate, -c[0], -c[1], -c[2]);
}

// Draws crystal faces as flat polygons through the positions of their corner atoms. Blending
// positions below 99 make them see-through, lit by light 3 instead of light 0.
void SceneRenderer::DrawFaces(const SceneInput& in, const std::vector<std::array<double, 3>>& pos) {
  if (!in.switches.crystalFaces || !in.crystalMode || !in.faces) return;
  const int position = in.switches.blendingPosition;
  Emit(kColour4b, 55, 90, 0, static_cast<GLbyte>(position));
  const bool translucent = position < 99;
  if (translucent) {
    Emit(kDisable, 0, 0, 0, 0, GL_LIGHT0);
    Emit(kEnable, 0, 0, 0, 0, GL_LIGHT3);
    Emit(kPolygonMode, GL_FRONT_AND_BACK, GL_FILL);
    BeginTranslucent();
  } else {
    Emit(kEnable, 0, 0, 0, 0, GL_LIGHT0);
    Emit(kDisable, 0, 0, 0, 0, GL_LIGHT3);
  }
  for (const SceneFace& f : *in.faces) {
    const std::size_t count = f.corners.size();
    // Faces with fewer than 3 or more than 7 corners are skipped.
    if (count < 3 || count > 7) continue;
    // One corner that names no atom drops the whole face, since pos has no entry for it.
    const bool inRange = std::all_of(f.corners.begin(), f.corners.end(),
                                     [&](int a) { return a >= 1 && a <= in.atomCount; });
    if (!inRange) continue;
    Emit(kNormal, f.normalX, f.normalY, f.normalZ);
    Emit(kBegin, 0, 0, 0, 0, count == 3 ? GL_TRIANGLES : GL_POLYGON);
    for (int a : f.corners) {
      const auto& p = pos[static_cast<std::size_t>(a)];
      Emit(kVertex, p[0], p[1], p[2]);
    }
    Emit(kEnd);
  }
  // For opaque faces this merely restates depth writing on and blending off.
  EndTranslucent();
  Emit(kEnable, 0, 0, 0, 0, GL_LIGHT0);
  Emit(kDisable, 0, 0, 0, 0, GL_LIGHT3);
}

// A round piece whose radius goes from r0 at z0 to r1 at z1. It has no end disks, so it is not
// announced as closed and Emit switches culling off before it.
void SceneRenderer::Cone(double r0, double r1, double z0, double z1) {
  Emit(kPush);
  Emit(kTranslate, 0, 0, z0);
  Emit(kCone, r0, r1, z1 - z0);
  Emit(kPop);
}

// A short thick ring with end disks between z0 and z1 along the bond. As a closed mesh it needs no
// covered ends to be culled. An empty or reversed range is not treated as closed and takes the
// whole list.
void SceneRenderer::Collar(double radius, double z0, double z1) {
  const bool closed = radius > 0 && z1 > z0;
  if (closed) BeginClosed();
  Emit(kPush);
  Emit(kTranslate, 0, 0, z0);
  Emit(kScale, radius, radius, z1 - z0);
  const unsigned index = kCollar * kLevels + Level(radius);
  if (!closed || !TubeFront(index, radius, z1 - z0, z0))
    Emit(kCallList, 0, 0, 0, 0, lists_ + index);
  Emit(kPop);
  if (closed) EndClosed();
}

void SceneRenderer::Colour(const std::array<int, 3>& c) { Emit(kColour3b, c[0], c[1], c[2]); }

void SceneRenderer::Colour(int r, int g, int b) { Emit(kColour3b, r, g, b); }

// Depth is still tested but no longer written, so see-through parts hide nothing drawn after them.
// translucent_ also keeps BeginClosed from culling their far walls.
void SceneRenderer::BeginTranslucent() {
  translucent_ = true;
  Emit(kDepthMask, 0, 0, 0, 0, GL_FALSE);
  Emit(kEnable, 0, 0, 0, 0, GL_BLEND);
  Emit(kBlendFunc, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void SceneRenderer::EndTranslucent() {
  translucent_ = false;
  Emit(kDepthMask, 0, 0, 0, 0, GL_TRUE);
  Emit(kDisable, 0, 0, 0, 0, GL_BLEND);
}

// Colours are kept on a scale of 100; glColor4f wants 0 to 1, so the translucent path divides.
void SceneRenderer::ApplyHalf(const HalfColour& h) {
  if (h.translucent)
    Emit(kColour4f, h.rgb[0] / 100.0f, h.rgb[1] / 100.0f, h.rgb[2] / 100.0f, h.alpha);
  else
    Colour(h.rgb);
}

// Draws each bond in a frame moved to its first atom with z turned towards the second. There a
// stick is two tubes of lengths l1 and l2 in the atoms' colours, with collars or a thickening to
// show its multiplicity. Fragment views are handed to DrawFragmentBond.
void SceneRenderer::DrawBonds(const SceneInput& in, const std::vector<std::array<double, 3>>& pos) {
  const TViewState& v = in.view;
  const SceneSwitches& sw = in.switches;
  const kit::MoleculeText& text = *in.text;
  const float atomScale = 8 * v.Scale * v.AtomFactor / 10;
  const double bigR = v.BondRadius;
  const std::array<int, 3> highlight{in.highlight[0], in.highlight[1], in.highlight[2]};
  const int b = std::max(in.bondCount, 0);
  for (int k = 1; k <= b; ++k) {
    const kit::BondRecord bond = text.Bond(k);
    // Atom numbers outside 1..n name no atom: the bond is left out.
    if (bond.first < 1 || bond.first > in.atomCount || bond.second < 1 ||
        bond.second > in.atomCount)
      continue;
    const SceneAtom& a1 = (*in.atoms)[static_cast<std::size_t>(bond.first)];
    const SceneAtom& a2 = (*in.atoms)[static_cast<std::size_t>(bond.second)];
    const auto& p1 = pos[static_cast<std::size_t>(bond.first)];
    const auto& p2 = pos[static_cast<std::size_t>(bond.second)];
    const int code = bond.code;
    const bool avi = in.frame.aviBonds;
    if (in.fragment.on) {
      if ((a1.atomicNumber == 1 || a2.atomicNumber == 1) && !sw.showHydrogens) continue;
      const bool seeThrough = SeeThrough(in, bond.first) || SeeThrough(in, bond.second);
      if (fragmentPass_ >= 0 && seeThrough != (fragmentPass_ == 1)) continue;
      const auto* cleavable = in.fragment.cleavableBond;
      // The hovered bond takes precedence over the cleavable mark; a bond beyond the end of the
      // list counts as unmarked.
      int shown = code;
      if (k == in.fragment.hoveredBond)
        shown = kHoveredBondCode;
      else if (cleavable && static_cast<std::size_t>(k) < cleavable->size() &&
               (*cleavable)[static_cast<std::size_t>(k)] != 0)
        shown = -1;  // the cleavable mark: a plain single bond in its own colour
      DrawFragmentBond(in, shown, seeThrough, a1, a2, p1, p2);
      continue;
    }
    if (code == kit::kCrystalEdge && !avi) {
      // A crystal edge is a thin black line between the atom centres, with no tube and no split.
      Colour(0, 0, 0);
      Emit(kLineWidth, 1);
      Emit(kBegin, 0, 0, 0, 0, GL_LINES);
      Emit(kVertex, p1[0], p1[1], p1[2]);
      Emit(kVertex, p2[0], p2[1], p2[2]);
      Emit(kEnd);
      continue;
    }
    if ((a1.atomicNumber == 1 || a2.atomicNumber == 1) && !sw.showHydrogens) continue;
    // Codes 1 to 4 are plain sticks and 11 to 14 their blended forms, so code - 10 below gives the
    // matching plain code.
    const bool stick = (code >= 1 && code <= 4) || (avi && code >= 15);
    const bool blended = code >= 11 && code <= 14;
    if (!stick && !blended && code != kit::kSphere && code != kit::kRings) continue;

    const double dx = p2[0] - p1[0], dy = p2[1] - p1[1], dz = p2[2] - p1[2];
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double radiusSum = static_cast<double>(a1.radius) + a2.radius;
    // Two atoms without size share the bond evenly.
    const double l1 = radiusSum > 0 ? d / radiusSum * a1.radius : d / 2;
    // The bond is divided in proportion to the radii and l1 + l2 = d. With d = 1.5 and radii 1 and
    // 0.5 the parts are 1 and 0.5.
    const double l2 = radiusSum > 0 ? d / radiusSum * a2.radius : d / 2;

    HalfColour h1{a1.colour}, h2{a2.colour};
    if (stick && sw.bondTypeMode) {
      const bool pair = (bond.first == in.pickedA && bond.second == in.pickedB) ||
                        (bond.first == in.pickedB && bond.second == in.pickedA);
      if ((a1.marked && a2.marked) || pair) h1.rgb = h2.rgb = highlight;
    }
    if (blended) {
      // In a movie the opacity follows the current distance of the atoms; otherwise it is the
      // bond's own value in percent.
      const float alpha = in.frame.movieBonds ? MovieBondAlpha(kit::AtomDistance(text, bond.first, bond.second))
                                              : static_cast<float>(text.BondOpacity(k)) / 100;
      h1.translucent = h2.translucent = true;
      h1.alpha = h2.alpha = alpha;
    }

    // Both ends inside the opaque spheres of their atoms: a ray can reach the tube's inside
    // only through its front wall or a sphere's front.
    const double r1 = std::max<double>(atomScale * a1.radius, bigR);
    const double r2 = std::max<double>(atomScale * a2.radius, bigR);
    // With sphere radii 0.34 and 0.3 a tube of 0.2 is covered, as the limit is 0.8 * 0.3 = 0.24; a
    // tube of 0.25 is not. Atoms without a radius get no sphere and so cover nothing.
    const bool coveredEnds = stick && !blended && a1.radius > 0 && a2.radius > 0 &&
                         bigR <= kCoveredTube * std::min(r1, r2);

    depth_ = EyeDepth(p1);
    // The farther end decides the margin in TubeFront, while depth_ at the first atom decides the
    // detail level.
    bondFarDepth_ = std::max(depth_, EyeDepth(p2));
    Emit(kTranslate, p1[0], p1[1], p1[2]);
    {
      const Alignment align = Align(dx, dy, dz);
      // The eye seen from the first atom, turned into the bond's frame. It must be built from the
      // same direction as Align, or faces would be tested against the wrong eye.
      bondEye_ = IntoAligned(AlignmentOf(dx, dy, dz),
                             {eye_[0] - p1[0], eye_[1] - p1[1], eye_[2] - p1[2]});
      const int base = blended ? code - 10 : code;
      if (stick || blended) {
        // The AVI look keeps the halves of codes 12-14 opaque and draws code 11 once.
        const bool halvesTranslucent = blended && (!avi || code == kit::kSingleBlend);
        // Opaque copies of both halves, for the parts that stay solid on a blended bond.
        HalfColour o1 = h1, o2 = h2;
        o1.translucent = o2.translucent = false;
        const HalfColour& c1 = halvesTranslucent ? h1 : o1;
        const HalfColour& c2 = halvesTranslucent ? h2 : o2;
        // Code 11 outside the AVI look is drawn twice. As depth is not written, the second pass
        // blends over the first: a wall of opacity 0.5 ends at 1 - 0.5 * 0.5 = 0.75.
        const int passes = code == kit::kSingleBlend && !avi ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
          if (halvesTranslucent) BeginTranslucent();
          ApplyHalf(c1);
          Cylinder(bigR, l1, 0, coveredEnds);
          Emit(kTranslate, 0, 0, l1);
          ApplyHalf(c2);
          // The matrix has already moved by l1, but bondEye_ still counts from the first atom, so
          // the start of this half is passed along.
          Cylinder(bigR, l2, l1, coveredEnds);
          Emit(kTranslate, 0, 0, -l1);
          if (halvesTranslucent) EndTranslucent();
        }
        // One decoration, translucent or opaque.
        auto decorate = [&](bool translucentPiece, auto&& draw) {
          // Movie bonds keep their decorations opaque even where the halves fade.
          const bool translucent = translucentPiece && !in.frame.movieBonds;
          if (translucent) BeginTranslucent();
          draw(translucent ? h1 : o1, translucent ? h2 : o2);
          if (translucent) EndTranslucent();
        };
        // Wider than the tube, so that the collars stand out from it.
        const double cr = 1.4 * bigR;
        if ((sw.multiplicity || avi) && base >= 2 && base <= 4) {
          // Orders 2 and 3 share a collar on each half; order 3 adds one in two colours around the
          // joint at l1.
          if (base == 2 || base == 3)
            decorate(blended && (!avi || code == kit::kDoubleBlend), [&](const HalfColour& first, const HalfColour& second) {
              ApplyHalf(first);
              Collar(cr, 0.7 * l1, 0.8 * l1);
              ApplyHalf(second);
              Collar(cr, l1 + 0.2 * l2, l1 + 0.3 * l2);
            });
          if (base == 3)
            decorate(blended, [&](const HalfColour& first, const HalfColour& second) {
              ApplyHalf(first);
              Collar(cr, 0.95 * l1, l1);
              ApplyHalf(second);
              Collar(cr, l1, l1 + 0.05 * l2);
            });
          if (base == 4)
            decorate(blended, [&](const HalfColour& first, const HalfColour& second) {
              // For order 4 the bond swells from its own radius at l1 / 2 to 1.5 times at 3 l1 /
              // 4, stays so across the joint and is back at the bond radius at l1 + l2 / 2. The
              // pieces share radii at their ends, so no steps show.
              ApplyHalf(first);
              Cone(bigR, 1.5 * bigR, l1 / 2, 3 * l1 / 4);
              Cone(1.5 * bigR, 1.5 * bigR, 3 * l1 / 4, l1);
              ApplyHalf(second);
              Cone(1.5 * bigR, 1.5 * bigR, l1, l1 + l2 / 4);
              Cone(1.5 * bigR, bigR, l1 + l2 / 4, l1 + l2 / 2);
            });
        }
      } else if (code == kit::kSphere) {
        Colour(10, 73, 64);
        // The free gap between the two atom spheres. With d = 3 and both radii 0.5 it is 2, and
        // the three small balls sit at 1, 1.5 and 2.
        const double g = d - r1 - r2;
        for (double f : {0.25, 0.5, 0.75}) {
          Emit(kPush);
          Emit(kTranslate, 0, 0, r1 + g * f);
          // No centre is passed because the frame is rotated here, and Sphere's shift of the eye
          // would not hold.
          Sphere(kSphere60, 2 * bigR / 3);
          Emit(kPop);
        }
      } else if (code == kit::kRings && bigR > 0) {
        Colour(10, 73, 64);
        double covered = 0;
        Emit(kPush);
        // Each turn leaves a gap of half the bond radius, draws a tube of the same length and
        // advances by one radius. It ends because bigR > 0 was checked. With d = 1 and bigR = 0.3
        // four rings are drawn, the last ending at 1.2.
        while (true) {
          Emit(kTranslate, 0, 0, bigR / 2);
          Cylinder(bigR, bigR / 2);
          Emit(kTranslate, 0, 0, bigR / 2);
          covered += bigR;
          if (covered > d) break;
        }
        Emit(kPop);
      }
      // Cleared before leaving the aligned frame, since the value means nothing outside it and
      // TubeFront takes its presence as permission.
      bondEye_.reset();
      Unalign(align);
    }
    Emit(kTranslate, -p1[0], -p1[1], -p1[2]);
  }
}

// An atom is see-through if a fragment list exists and the atom is outside it, either with a 0
// entry or beyond the end of the list. Without a list every atom is opaque.
bool SceneRenderer::SeeThrough(const SceneInput& in, int i) {
  const auto* f = in.fragment.fragmentAtom;
  const auto s = static_cast<std::size_t>(i);
  return f && (s >= f->size() || (*f)[s] == 0);
}

// The fragment view's counterpart to the stick drawing in DrawBonds. It emits no blending state
// itself: RenderScene sets that for the pass, and `seeThrough` here decides whether the colours
// carry an alpha.
void SceneRenderer::DrawFragmentBond(const SceneInput& in, int code, bool seeThrough,
                                     const SceneAtom& a1, const SceneAtom& a2,
                                     const std::array<double, 3>& p1,
                                     const std::array<double, 3>& p2) {
  // -1 is the caller's mark for a cleavable bond. It is remembered for the colour and then drawn
  // as code 1.
  const bool cleavableMark = code == -1;
  if (cleavableMark) code = 1;
  // Codes 7 to 11 (and anything not a bond) draw nothing.
  if (code < 1 || (code >= 7 && code <= 11)) return;
  const double bigR = in.view.BondRadius;
  const double dx = p2[0] - p1[0], dy = p2[1] - p1[1], dz = p2[2] - p1[2];
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
  const double radiusSum = static_cast<double>(a1.radius) + a2.radius;
  const double l1 = radiusSum > 0 ? d / radiusSum * a1.radius : d / 2;
  const double l2 = radiusSum > 0 ? d / radiusSum * a2.radius : d / 2;
  const int alpha = in.fragment.transparency;
  // The atoms' colours, see-through when an atom lies outside the fragment.
  auto atomColour = [&](const std::array<int, 3>& c) {
    if (seeThrough)
      Emit(kColour4b, c[0], c[1], c[2], alpha);
    else
      Colour(c);
  };
  std::array<int, 3> c1 = a1.colour, c2 = a2.colour;
  // The hovered, cleavable and code 5 colours replace both halves, in that order of precedence.
  // See-through bonds keep their atoms' colours.
  if (!seeThrough) {
    std::optional<std::array<int, 3>> own;
    if (code == kHoveredBondCode) own = std::array<int, 3>{in.highlight[0], in.highlight[1], in.highlight[2]};
    else if (cleavableMark) own = std::array<int, 3>{0, 50, 50};
    else if (code == 5) own = std::array<int, 3>{100, 50, 100};
    if (own) c1 = c2 = *own;
  }
  depth_ = EyeDepth(p1);
  Emit(kTranslate, p1[0], p1[1], p1[2]);
  {
    const Alignment align = Align(dx, dy, dz);
    atomColour(c1);
    // Not passed as covered: the atom spheres may be see-through here and would not hide the open
    // ends.
    Cylinder(bigR, l1);
    Emit(kTranslate, 0, 0, l1);
    atomColour(c2);
    Cylinder(bigR, l2);
    Emit(kTranslate, 0, 0, -l1);
    const double cr = 1.4 * bigR;
    if (code == 2 || code == 3 || code == 13) {
      // The decorations go back to the atoms' own colours even when the tube has a special one.
      atomColour(a1.colour);
      Collar(cr, 0.7 * l1, 0.8 * l1);
      atomColour(a2.colour);
      Collar(cr, l1 + 0.2 * l2, l1 + 0.3 * l2);
    }
    if (code == 3) {
      atomColour(a1.colour);
      Collar(cr, 0.95 * l1, l1);
      atomColour(a2.colour);
      Collar(cr, l1, l1 + 0.05 * l2);
    }
    if (code == 4) {
      atomColour(a1.colour);
      Cone(bigR, 1.5 * bigR, l1 / 2, 3 * l1 / 4);
      Cone(1.5 * bigR, 1.5 * bigR, 3 * l1 / 4, l1);
      atomColour(a2.colour);
      Cone(1.5 * bigR, 1.5 * bigR, l1, l1 + l2 / 4);
      Cone(1.5 * bigR, bigR, l1 + l2 / 4, l1 + l2 / 2);
    }
    Unalign(align);
  }
  Emit(kTranslate, -p1[0], -p1[1], -p1[2]);
}

// Draws the plane as a half transparent quad with a solid outline, directly in GL. It runs after
// the recorded scene, so the scene shows through it, and does nothing if the plane is not shown.
void SceneRenderer::DrawPlane(const SceneInput& in) {
  if (!in.plane.shown) return;
  // Outline width in pixels, growing with the square root of the Scale and at least 2: Scale 1
  // gives sqrt(15) rounded to 4, Scale 10 gives 12.
  const double w = std::max(2.0, std::nearbyint(std::sqrt(in.view.Scale * 150.0 / 10)));
  glColor4f(0.5f, 1, 1, 0.5f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBegin(GL_QUADS);
  for (const auto& c : in.plane.corners) glVertex3d(c[0], c[1], c[2]);
  glEnd();
  // The outline is drawn without lighting, so that its colour does not depend on the plane's
  // orientation.
  glDisable(GL_LIGHTING);
  Colour(40, 80, 80);
  glLineWidth(static_cast<GLfloat>(w));
  glBegin(GL_LINE_LOOP);
  for (const auto& c : in.plane.corners) glVertex3d(c[0], c[1], c[2]);
  glEnd();
  glEnable(GL_LIGHTING);
  glDisable(GL_BLEND);
}

}  // namespace zx
