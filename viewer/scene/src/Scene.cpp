#include "viewerscene/Scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "platform/Errors.h"

namespace zx {

namespace {

constexpr double kAlignTolerance = 1e-5;
constexpr double kDeg = 180.0 / std::numbers::pi;

// The calls a frame records for the scene list.
enum Op : std::int32_t {
  kColour3b, kColour4f, kColour4b, kTranslate, kRotate, kScale, kPush, kPop, kCallList,
  kEnable, kDisable, kBindTexture, kDepthMask, kBlendFunc, kPolygonMode, kLineWidth, kNormal,
  kVertex, kBegin, kEnd, kCone, kCullOn, kCullOff, kMarkOn, kMarkOff
};

// The rotations that turn the local z axis onto a direction.
struct AlignAngles {
  bool flipZ = false, flipX = false;
  double yaw = 0, pitch = 0;
};

AlignAngles AlignmentOf(double dx, double dy, double dz) {
  const double e = kAlignTolerance;
  AlignAngles a;
  if (dz < -e) {
    dy = -dy;
    dz = -dz;
    a.flipZ = true;
  }
  if (dx < -e) {
    dy = -dy;
    dx = -dx;
    a.flipX = true;
  }
  if (std::fabs(dz) > e)
    a.yaw = std::atan(std::fabs(dx / dz)) * kDeg;
  else
    a.yaw = std::fabs(dx) >= e ? 90 : 0;
  const double b = std::sqrt(dx * dx + dz * dz);
  if (std::fabs(b) > e)
    a.pitch = std::atan(std::fabs(dy / b)) * kDeg;
  else
    a.pitch = std::fabs(dy) >= e ? 90 : 0;
  if (!(dy < -e)) a.pitch = -a.pitch;
  return a;
}

void Light(GLenum light, const GLfloat (&ambient)[4], const GLfloat (&diffuse)[4],
           const GLfloat (&specular)[4], const GLfloat (&position)[4]) {
  glLightfv(light, GL_AMBIENT, ambient);
  glLightfv(light, GL_DIFFUSE, diffuse);
  glLightfv(light, GL_SPECULAR, specular);
  glLightfv(light, GL_POSITION, position);
}


}  // namespace

std::vector<MeshStrip> CollarMesh(int slices, int stacks) {
  slices = std::max(slices, 3);
  stacks = std::max(stacks, 1);
  const auto n = static_cast<std::size_t>(slices);
  std::vector<float> sine(n + 1), cosine(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    const auto angle = static_cast<float>(2 * std::numbers::pi * static_cast<double>(i) / slices);
    sine[i] = static_cast<float>(std::sin(angle));
    cosine[i] = static_cast<float>(std::cos(angle));
  }
  sine[n] = sine[0];
  cosine[n] = cosine[0];
  std::vector<MeshStrip> mesh;
  float zTop = 0;
  for (int j = 0; j < stacks; ++j) {
    const auto zLow = static_cast<float>(j * 1.0 / stacks);
    zTop = static_cast<float>((j + 1) * 1.0 / stacks);
    MeshStrip& strip = mesh.emplace_back();
    for (std::size_t i = 0; i <= n; ++i) {
      strip.normals.push_back({sine[i], cosine[i], 0});
      strip.vertices.push_back({sine[i], cosine[i], zLow});
      strip.normals.push_back({sine[i], cosine[i], 0});
      strip.vertices.push_back({sine[i], cosine[i], zTop});
    }
  }
  // The rim runs clockwise seen from +z.
  for (const float z : {0.0f, zTop}) {
    MeshStrip& fan = mesh.emplace_back();
    fan.mode = MeshStrip::kTriangleFan;
    const float nz = z > 0 ? 1.0f : -1.0f;
    fan.normals.push_back({0, 0, nz});
    fan.vertices.push_back({0, 0, z});
    for (std::size_t k = 0; k <= n; ++k) {
      const std::size_t i = z > 0 ? n - k : k;
      fan.normals.push_back({0, 0, nz});
      fan.vertices.push_back({sine[i], cosine[i], z});
    }
  }
  return mesh;
}

std::vector<SceneAtom> SceneAtomsFromText(const kit::MoleculeText& text,
                                          const kit::ElementTable& table) {
  const int n = text.AtomCount();
  std::vector<SceneAtom> atoms(static_cast<std::size_t>(std::max(n, 0)) + 2);
  for (int i = 1; i <= n; ++i) {
    SceneAtom& a = atoms[static_cast<std::size_t>(i)];
    a.atomicNumber = table.Index(text.AtomSymbol(i));
    a.radius = table.Radius(a.atomicNumber);
    const std::array<int, 3> c = table.Colour(a.atomicNumber);
    for (int k = 0; k < 3; ++k) a.colour[static_cast<std::size_t>(k)] = c[static_cast<std::size_t>(k)] * 100 / 255;
  }
  return atoms;
}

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

AlignZ::~AlignZ() {
  glRotated(-pitch_, 1, 0, 0);
  glRotated(-yaw_, 0, 1, 0);
  if (flipX_) glRotated(180, 0, 0, 1);
  if (flipZ_) glRotated(-180, 1, 0, 0);
}

SceneRenderer::~SceneRenderer() { ReleaseGL(); }

void SceneRenderer::Emit(std::int32_t op, double a, double b, double c, double d,
                         std::uint32_t n) {
  // Culling stays on from one closed mesh to the next and goes off before anything else draws.
  if (culling_ && !closed_ && (op == kCallList || op == kBegin || op == kCone)) {
    culling_ = false;
    Emit(kCullOff);
  }
  const Command command{op, n, a, b, c, d};
  if (recording_)
    recorded_.push_back(command);
  else
    Execute(command);
}

void SceneRenderer::Execute(const Command& c) const {
  const auto f = [](double x) { return static_cast<GLfloat>(x); };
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
    case kCone: gluCylinder(solid_, c.a, c.b, c.c, 40, 10); break;
    case kCullOn: glEnable(GL_CULL_FACE); break;
    case kCullOff: glDisable(GL_CULL_FACE); break;
    case kMarkOn: glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE); break;
    case kMarkOff: glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE); break;
    default: break;
  }
}

SceneRenderer::Alignment SceneRenderer::Align(double dx, double dy, double dz) {
  const AlignAngles a = AlignmentOf(dx, dy, dz);
  if (a.flipZ) Emit(kRotate, 180, 1, 0, 0);
  if (a.flipX) Emit(kRotate, -180, 0, 0, 1);
  Emit(kRotate, a.yaw, 0, 1, 0);
  Emit(kRotate, a.pitch, 1, 0, 0);
  return {a.flipZ, a.flipX, a.yaw, a.pitch};
}

void SceneRenderer::Unalign(const Alignment& a) {
  Emit(kRotate, -a.pitch, 1, 0, 0);
  Emit(kRotate, -a.yaw, 0, 1, 0);
  if (a.flipX) Emit(kRotate, 180, 0, 0, 1);
  if (a.flipZ) Emit(kRotate, -180, 1, 0, 0);
}

void SceneRenderer::DeleteSceneLists() {
  if (sceneList_) glDeleteLists(sceneList_, 1);
  sceneList_ = 0;
  listed_.clear();
}

void SceneRenderer::DrawRecorded() {
  if (sceneList_ && recorded_.size() == listed_.size() &&
      (recorded_.empty() ||
       std::memcmp(recorded_.data(), listed_.data(), recorded_.size() * sizeof(Command)) == 0)) {
    glCallList(sceneList_);
    return;
  }
  // A new list is drawn as it is compiled.
  DeleteSceneLists();
  listed_.swap(recorded_);
  sceneList_ = glGenLists(1);
  glNewList(sceneList_, GL_COMPILE_AND_EXECUTE);
  for (const Command& c : listed_) Execute(c);
  glEndList();
  ++sceneListBuilds_;
}

int SceneRenderer::quadricCount() const {
  return (solid_ ? 1 : 0) + (textured_ ? 1 : 0);
}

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
  if (lists_) {
    glDeleteLists(lists_, kShapeCount * kLevels);
    lists_ = 0;
  }
  DeleteSceneLists();
  labelGeneration_ = -1;
  labelSource_ = nullptr;
}

unsigned SceneRenderer::Level(double radius) const {
  if (pixelsPerUnit_ <= 0) return 0;
  const double pixels = radius * pixelsPerUnit_ / std::max(depth_, 1e-6);
  return pixels >= 24 ? 0 : pixels >= 12 ? 1 : pixels >= 5 ? 2 : 3;
}

double SceneRenderer::EyeDepth(const std::array<double, 3>& p) const {
  const auto& m = modelView_;
  return -(m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]);
}

void SceneRenderer::BeginClosed() {
  closed_ = !translucent_;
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

void SceneRenderer::Sphere(Shape shape, double radius) {
  // A negative size would turn the faces inside out.
  const bool closed = radius > 0;
  if (closed) BeginClosed();
  Emit(kPush);
  Emit(kScale, radius, radius, radius);
  Emit(kCallList, 0, 0, 0, 0, lists_ + shape * kLevels + Level(radius));
  Emit(kPop);
  if (closed) EndClosed();
}

void SceneRenderer::Cylinder(double radius, double length) {
  Emit(kPush);
  Emit(kScale, radius, radius, length);
  Emit(kCallList, 0, 0, 0, 0, lists_ + kCylinder * kLevels + Level(radius));
  Emit(kPop);
}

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
    lists_ = glGenLists(kShapeCount * kLevels);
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
      glNewList(lists_ + kLabelSphere * kLevels + level, GL_COMPILE);
      gluSphere(textured_, 1, sphere80[level][0], sphere80[level][1]);
      glEndList();
      glNewList(lists_ + kCylinder * kLevels + level, GL_COMPILE);
      gluCylinder(solid_, 1, 1, 1, cylinder[level][0], cylinder[level][1]);
      glEndList();
      glNewList(lists_ + kCollar * kLevels + level, GL_COMPILE);
      for (const MeshStrip& strip : CollarMesh(cylinder[level][0], cylinder[level][1])) {
        glBegin(strip.mode == MeshStrip::kQuadStrip ? GL_QUAD_STRIP : GL_TRIANGLE_FAN);
        for (std::size_t k = 0; k < strip.vertices.size(); ++k) {
          glNormal3fv(strip.normals[k].data());
          glVertex3fv(strip.vertices[k].data());
        }
        glEnd();
      }
      glEndList();
    }
  }
}

void SceneRenderer::InitGLContext(const TViewState& view, int width, int height) {
  // A new context: objects of the old one are gone with it.
  for (GLUquadric** q : {&solid_, &textured_})
    if (*q) {
      gluDeleteQuadric(*q);
      *q = nullptr;
    }
  lists_ = 0;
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
  glFogf(GL_FOG_START, static_cast<GLfloat>(view.NearPlane) * 12 / 10);
  glFogf(GL_FOG_END, static_cast<GLfloat>(view.NearPlane) * 3);

  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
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
  Light(GL_LIGHT3, {0.6f, 0.6f, 0.6f, 0}, {0.2f, 0.2f, 0.2f, 0}, {0.6f, 0.6f, 0.6f, 0},
        {-2, -2, 0, 1});
  glLightf(GL_LIGHT3, GL_CONSTANT_ATTENUATION, 1);
  glLightf(GL_LIGHT3, GL_LINEAR_ATTENUATION, 0);
  glLightf(GL_LIGHT3, GL_QUADRATIC_ATTENUATION, 0);
  glDisable(GL_LIGHT3);
  Light(GL_LIGHT4, {0.4f, 0.4f, 0.4f, 1}, {0.8f, 0.8f, 0.8f, 1}, {1, 1, 1, 1}, {-2, 0.2f, -1, 1});
  glLightf(GL_LIGHT4, GL_CONSTANT_ATTENUATION, 1);
  glDisable(GL_LIGHT4);
  glPopMatrix();

  glEnable(GL_LIGHTING);
  glEnable(GL_NORMALIZE);
  glEnable(GL_DEPTH_TEST);

  glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_POINT_SMOOTH);
  glDisable(GL_POLYGON_SMOOTH);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void SceneRenderer::UpdateLabelTextures(const SceneLabels* labels) {
  const int generation = labels ? labels->generation : -1;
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
    if (pic.size() >= static_cast<std::size_t>(n * n * 3))
      glTexImage2D(GL_TEXTURE_2D, 0, 3, n, n, 0, GL_RGB, GL_UNSIGNED_BYTE, pic.data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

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
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  modelView_ = in.frame.singleAngles ? ModelViewMatrix(v, in.frame.angles, in.frame.shiftX)
                                     : ModelViewMatrix(v);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(modelView_.data());
  if (!draw) return {};

  EnsureObjects();
  pixelsPerUnit_ = v.FieldOfView > 0 && in.viewportHeight > 0
                       ? in.viewportHeight / 2.0 /
                             std::tan(v.FieldOfView * std::numbers::pi / 360.0)
                       : 0;
  const GLfloat specular[] = {1, 1, 1, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128);
  glEnable(GL_COLOR_MATERIAL);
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
  culling_ = false;
  try {
    const int n = (in.text && in.atoms) ? std::min<int>(in.atomCount, static_cast<int>(in.atoms->size()) - 1) : 0;
    std::vector<std::array<double, 3>> pos(static_cast<std::size_t>(std::max(n, 0)) + 1);
    for (int i = 1; i <= n; ++i) {
      const kit::AtomXyz c = in.text->AtomCoords(i);
      pos[static_cast<std::size_t>(i)] = ScenePoint(v, c.x, c.y, c.z);
    }
    SceneInput bounded = in;
    bounded.atomCount = n;
    if (in.fragment.on) {
      // Opaque first, then the see-through rest without writing depth, so that an invisible
      // atom hides nothing behind it.
      Emit(kEnable, 0, 0, 0, 0, GL_BLEND);
      Emit(kBlendFunc, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      for (int pass : {0, 1}) {
        fragmentPass_ = pass;
        if (pass == 1) BeginTranslucent();
        DrawAtoms(bounded, pos);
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
    error = e.what();
  } catch (const kit::MoleculeTextError& e) {
    error = e.what();
  }
  if (recording_) {
    recording_ = false;
    if (error.empty()) {
      DrawRecorded();
    } else {
      // A frame cut short is drawn as far as it came and is not kept.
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
  glLoadMatrixd(modelView_.data());
  if (!error.empty()) return error;

  if (in.symmetryOverlay) in.symmetryOverlay();
  DrawPlane(in);
  if (in.surfaceOverlay) in.surfaceOverlay();
  if (in.orbitalOverlay) in.orbitalOverlay();
  glFlush();
  return {};
}

void SceneRenderer::DrawAtoms(const SceneInput& in, const std::vector<std::array<double, 3>>& pos) {
  const TViewState& v = in.view;
  const SceneSwitches& sw = in.switches;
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
      colour = highlight;
      if (ownColourModes) colour = a.colour;
      if (sw.stereo) colour = {100, 50, 100};
    }
    if (!in.fragment.on) {
      if (!ownColourModes && (i == in.pickedA || i == in.pickedB)) colour = highlight;
      Colour(colour);
    }
    const auto& p = pos[static_cast<std::size_t>(i)];
    depth_ = EyeDepth(p);
    Emit(kTranslate, p[0], p[1], p[2]);
    if (a.radius > 0 && (a.atomicNumber != 1 || sw.showHydrogens)) {
      const float r = std::max(atomScale * a.radius, v.BondRadius);
      const int picture = in.labels ? in.labels->PictureOf(i) : -1;
      const auto label = static_cast<std::size_t>(picture);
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
        Sphere(kSphere80, r);
      }
    }
    Emit(kTranslate, -p[0], -p[1], -p[2]);
  }
}

void SceneRenderer::DrawRingTorus(float ringRadius, float tubeRadius,
                                  const std::array<double, 3>& axisPoint,
                                  const std::array<double, 3>& centre, const TViewState& v) {
  const double bigR = ringRadius * v.Scale, r = tubeRadius * v.Scale;
  const auto c = ScenePoint(v, centre[0], centre[1], centre[2]);
  const auto q = ScenePoint(v, axisPoint[0], axisPoint[1], axisPoint[2]);
  Emit(kTranslate, c[0], c[1], c[2]);
  {
    const Alignment align = Align(q[0] - c[0], q[1] - c[1], q[2] - c[2]);
    Emit(kRotate, 90, 1, 0, 0);
    Colour(65, 65, 65);
    constexpr int kRings = 40, kSides = 40;
    Emit(kBegin, 0, 0, 0, 0, GL_TRIANGLE_STRIP);
    for (int i = 0; i < kRings; ++i)
      for (int j = 0; j <= kSides; ++j) {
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
    if (count < 3 || count > 7) continue;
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
  EndTranslucent();
  Emit(kEnable, 0, 0, 0, 0, GL_LIGHT0);
  Emit(kDisable, 0, 0, 0, 0, GL_LIGHT3);
}

void SceneRenderer::Cone(double r0, double r1, double z0, double z1) {
  Emit(kPush);
  Emit(kTranslate, 0, 0, z0);
  Emit(kCone, r0, r1, z1 - z0);
  Emit(kPop);
}

void SceneRenderer::Collar(double radius, double z0, double z1) {
  const bool closed = radius > 0 && z1 > z0;
  if (closed) BeginClosed();
  Emit(kPush);
  Emit(kTranslate, 0, 0, z0);
  Emit(kScale, radius, radius, z1 - z0);
  Emit(kCallList, 0, 0, 0, 0, lists_ + kCollar * kLevels + Level(radius));
  Emit(kPop);
  if (closed) EndClosed();
}

void SceneRenderer::Colour(const std::array<int, 3>& c) { Emit(kColour3b, c[0], c[1], c[2]); }

void SceneRenderer::Colour(int r, int g, int b) { Emit(kColour3b, r, g, b); }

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

void SceneRenderer::ApplyHalf(const HalfColour& h) {
  if (h.translucent)
    Emit(kColour4f, h.rgb[0] / 100.0f, h.rgb[1] / 100.0f, h.rgb[2] / 100.0f, h.alpha);
  else
    Colour(h.rgb);
}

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
      Colour(0, 0, 0);
      Emit(kLineWidth, 1);
      Emit(kBegin, 0, 0, 0, 0, GL_LINES);
      Emit(kVertex, p1[0], p1[1], p1[2]);
      Emit(kVertex, p2[0], p2[1], p2[2]);
      Emit(kEnd);
      continue;
    }
    if ((a1.atomicNumber == 1 || a2.atomicNumber == 1) && !sw.showHydrogens) continue;
    const bool stick = (code >= 1 && code <= 4) || (avi && code >= 15);
    const bool blended = code >= 11 && code <= 14;
    if (!stick && !blended && code != kit::kSphere && code != kit::kRings) continue;

    const double dx = p2[0] - p1[0], dy = p2[1] - p1[1], dz = p2[2] - p1[2];
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double radiusSum = static_cast<double>(a1.radius) + a2.radius;
    // Two atoms without size share the bond evenly.
    const double l1 = radiusSum > 0 ? d / radiusSum * a1.radius : d / 2;
    const double l2 = radiusSum > 0 ? d / radiusSum * a2.radius : d / 2;

    HalfColour h1{a1.colour}, h2{a2.colour};
    if (stick && sw.bondTypeMode) {
      const bool pair = (bond.first == in.pickedA && bond.second == in.pickedB) ||
                        (bond.first == in.pickedB && bond.second == in.pickedA);
      if ((a1.marked && a2.marked) || pair) h1.rgb = h2.rgb = highlight;
    }
    if (blended) {
      const float alpha = static_cast<float>(text.BondOpacity(k)) / 100;
      h1.translucent = h2.translucent = true;
      h1.alpha = h2.alpha = alpha;
    }

    depth_ = EyeDepth(p1);
    Emit(kTranslate, p1[0], p1[1], p1[2]);
    {
      const Alignment align = Align(dx, dy, dz);
      const int base = blended ? code - 10 : code;
      if (stick || blended) {
        // The AVI look keeps the halves of codes 12-14 opaque and draws code 11 once.
        const bool halvesTranslucent = blended && (!avi || code == kit::kSingleBlend);
        HalfColour o1 = h1, o2 = h2;
        o1.translucent = o2.translucent = false;
        const HalfColour& c1 = halvesTranslucent ? h1 : o1;
        const HalfColour& c2 = halvesTranslucent ? h2 : o2;
        const int passes = code == kit::kSingleBlend && !avi ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
          if (halvesTranslucent) BeginTranslucent();
          ApplyHalf(c1);
          Cylinder(bigR, l1);
          Emit(kTranslate, 0, 0, l1);
          ApplyHalf(c2);
          Cylinder(bigR, l2);
          Emit(kTranslate, 0, 0, -l1);
          if (halvesTranslucent) EndTranslucent();
        }
        // One decoration, translucent or opaque.
        auto decorate = [&](bool translucent, auto&& draw) {
          if (translucent) BeginTranslucent();
          draw(translucent ? h1 : o1, translucent ? h2 : o2);
          if (translucent) EndTranslucent();
        };
        const double cr = 1.4 * bigR;
        if ((sw.multiplicity || avi) && base >= 2 && base <= 4) {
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
        const double r1 = std::max<double>(atomScale * a1.radius, bigR);
        const double r2 = std::max<double>(atomScale * a2.radius, bigR);
        const double g = d - r1 - r2;
        for (double f : {0.25, 0.5, 0.75}) {
          Emit(kPush);
          Emit(kTranslate, 0, 0, r1 + g * f);
          Sphere(kSphere60, 2 * bigR / 3);
          Emit(kPop);
        }
      } else if (code == kit::kRings && bigR > 0) {
        Colour(10, 73, 64);
        double covered = 0;
        Emit(kPush);
        while (true) {
          Emit(kTranslate, 0, 0, bigR / 2);
          Cylinder(bigR, bigR / 2);
          Emit(kTranslate, 0, 0, bigR / 2);
          covered += bigR;
          if (covered > d) break;
        }
        Emit(kPop);
      }
      Unalign(align);
    }
    Emit(kTranslate, -p1[0], -p1[1], -p1[2]);
  }
}

bool SceneRenderer::SeeThrough(const SceneInput& in, int i) {
  const auto* f = in.fragment.fragmentAtom;
  const auto s = static_cast<std::size_t>(i);
  return f && (s >= f->size() || (*f)[s] == 0);
}

void SceneRenderer::DrawFragmentBond(const SceneInput& in, int code, bool seeThrough,
                                     const SceneAtom& a1, const SceneAtom& a2,
                                     const std::array<double, 3>& p1,
                                     const std::array<double, 3>& p2) {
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
    Cylinder(bigR, l1);
    Emit(kTranslate, 0, 0, l1);
    atomColour(c2);
    Cylinder(bigR, l2);
    Emit(kTranslate, 0, 0, -l1);
    const double cr = 1.4 * bigR;
    if (code == 2 || code == 3 || code == 13) {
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

void SceneRenderer::DrawPlane(const SceneInput& in) {
  if (!in.plane.shown) return;
  const double w = std::max(2.0, std::nearbyint(std::sqrt(in.view.Scale * 150.0 / 10)));
  glColor4f(0.5f, 1, 1, 0.5f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBegin(GL_QUADS);
  for (const auto& c : in.plane.corners) glVertex3d(c[0], c[1], c[2]);
  glEnd();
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
