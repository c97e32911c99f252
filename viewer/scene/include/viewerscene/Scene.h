#pragma once
// The molecule scene drawn with fixed-function OpenGL and GLU: the fixed state of the window's
// context, and one frame of atoms, label textures, ring tori, crystal faces, bonds in the look
// of their code and the fitted plane. The caller makes the target context current first and
// presents the frame afterwards. Plain C++ on OpenGL 1.1; no window classes.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeText.h"
#include "viewerscene/ViewState.h"

class GLUquadric;

namespace zx {

// What the scene needs of one atom (1-based, index 0 unused).
struct SceneAtom {
  int atomicNumber = 0;
  float radius = 0;                // radius factor
  std::array<int, 3> colour{};     // percent 0..100
  bool marked = false;
};

// The model's atom arrays as the builder fills them from the text and the element table:
// atomic number, radius factor and colour (table value x 100 / 255). Index 0 is unused.
std::vector<SceneAtom> SceneAtomsFromText(const kit::MoleculeText& text,
                                          const kit::ElementTable& table);

struct SceneRing {
  double centreX = 0, centreY = 0, centreZ = 0;
  double normalX = 0, normalY = 0, normalZ = 0;  // as stored: the torus axis runs towards it
  float radius = 0;
};

struct SceneFace {
  std::vector<int> corners;  // atom numbers, 3 to 8
  double normalX = 0, normalY = 0, normalZ = 0;
};

struct FittedPlaneState {
  bool shown = false;
  std::array<std::array<double, 3>, 4> corners{};  // scene coordinates
};

// Label pictures: 128 x 128 RGB, rows from the bottom; `generation` changes with the content.
struct SceneLabels {
  static constexpr int kSize = 128;
  int generation = 0;
  std::vector<std::vector<std::uint8_t>> pictures;  // picture i - 1 belongs to atom i
  // When not empty: atom i shows picture pictureOf[i] - 1, none for 0.
  std::vector<int> pictureOf;
  int PictureOf(int atom) const {
    if (pictureOf.empty()) return atom - 1;
    const auto i = static_cast<std::size_t>(atom);
    return i < pictureOf.size() ? pictureOf[i] - 1 : -1;
  }
};

// The display switches of the tool bar.
struct SceneSwitches {
  bool fog = false;              // ToolButton39
  bool blackBackground = false;  // ToolButton57
  bool showHydrogens = true;     // ToolButton30
  bool multiplicity = true;      // ToolButton61
  bool crystalFaces = false;     // ToolButton60
  bool atomLabels = false;       // ToolButton27 or ToolButton35
  bool surfaceMode = false;      // ToolButton43
  bool bondTypeMode = false;     // ToolButton63
  bool stereo = false;           // ToolButton21, ToolButton22 or ToolButton59
  int blendingPosition = 50;     // ScrollBar7, 0..100
};

struct SceneInput {
  const kit::MoleculeText* text = nullptr;
  int atomCount = 0;
  int bondCount = 0;
  const std::vector<SceneAtom>* atoms = nullptr;  // atomCount + 1 entries or more
  bool crystalMode = false;
  bool ringsFound = false;
  const std::vector<SceneRing>* rings = nullptr;
  const std::vector<SceneFace>* faces = nullptr;
  const SceneLabels* labels = nullptr;
  FittedPlaneState plane;
  int pickedA = 0, pickedB = 0;
  std::array<std::int8_t, 3> highlight{91, 44, 12};
  TViewState view;
  SceneSwitches switches;
  int viewportWidth = 1, viewportHeight = 1;
  // The clear colour in place of white (without fog and black background); pictures for the
  // clipboard ask for another.
  std::array<float, 3> whiteBackground{1, 1, 1};
  // Overlays of the analysis tools, drawn in the frame's order when set.
  std::function<void()> symmetryOverlay, surfaceOverlay, orbitalOverlay;
};

// Tube radius of the ring tori, model units.
inline constexpr float kRingTubeRadius = 0.07f;

// Turns the local z axis onto (dx, dy, dz) and undoes it.
class AlignZ {
 public:
  AlignZ(double dx, double dy, double dz);
  ~AlignZ();
  AlignZ(const AlignZ&) = delete;
  AlignZ& operator=(const AlignZ&) = delete;

 private:
  bool flipZ_ = false, flipX_ = false;
  double yaw_ = 0, pitch_ = 0;
};

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // The fixed state of a new context (shading, clear values, depth test, fog, the five
  // lights, the label texture parameters); the context must be current. Forgets the GL
  // objects of an earlier context.
  void InitGLContext(const TViewState& view, int width, int height);
  // One frame: projection, clear, view; with draw the whole scene. Returns the error text of
  // a field that is no number (the frame ends there), empty otherwise.
  std::string RenderScene(const SceneInput& input, bool draw);
  // Deletes the quadrics and textures; the context they belong to must be current.
  void ReleaseGL();

  // GL objects alive, for tests: quadrics, label textures and compiled shapes.
  int quadricCount() const;
  int shapeListCount() const { return lists_ ? static_cast<int>(kShapeCount * kLevels) : 0; }
  int textureCount() const { return static_cast<int>(textures_.size()); }

  void DrawRingTorus(float ringRadius, float tubeRadius, const std::array<double, 3>& axisPoint,
                     const std::array<double, 3>& centre, const TViewState& view);

 private:
  void EnsureObjects();
  void UpdateLabelTextures(const SceneLabels* labels);
  void DrawAtoms(const SceneInput& in, const std::vector<std::array<double, 3>>& pos);
  void DrawFaces(const SceneInput& in, const std::vector<std::array<double, 3>>& pos);
  void DrawBonds(const SceneInput& in, const std::vector<std::array<double, 3>>& pos);
  void DrawPlane(const SceneInput& in);

  // Unit shapes compiled once per context, each in four levels of detail: level 0 is the full
  // shape (spheres of 80 x 60 and 60 x 40 segments, the textured sphere, the cylinder of
  // 40 x 10, the disk of 500 x 1); the coarser levels serve shapes a few pixels across, whose
  // picture they do not change.
  enum Shape : unsigned { kSphere80, kSphere60, kLabelSphere, kCylinder, kDisk, kShapeCount };
  static constexpr unsigned kLevels = 4;
  // The level for a shape of the given radius at the current model-view position.
  unsigned Level(double radius) const;
  void Sphere(Shape shape, double radius) const;
  void Cylinder(double radius, double length) const;
  void Disk(double radius) const;
  // Pixels per scene unit at unit eye distance, for the levels of detail.
  double pixelsPerUnit_ = 0;
  // Eye distance of the shape being drawn, and the frame's model-view matrix.
  double depth_ = 1;
  std::array<double, 16> modelView_{};
  double EyeDepth(const std::array<double, 3>& scenePoint) const;
  // A cylinder from z0 to z1 closed by disks at both ends.
  void Collar(double radius, double z0, double z1) const;
  unsigned lists_ = 0;
  GLUquadric* solid_ = nullptr;     // spheres and cylinders
  GLUquadric* textured_ = nullptr;  // label spheres
  GLUquadric* disk_ = nullptr;      // collar ends
  std::vector<unsigned> textures_;
  int labelGeneration_ = -1;
  const void* labelSource_ = nullptr;
};

}  // namespace zx
