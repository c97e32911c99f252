#pragma once
// The molecule scene drawn with fixed-function OpenGL and GLU: the fixed state of the window's
// context, and one frame of atoms, label textures, ring tori, crystal faces, bonds in the look
// of their code and the fitted plane. The caller makes the target context current first and
// presents the frame afterwards. Plain C++ on OpenGL 1.1; no window classes.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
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

// The look and frame of the AVI creators; the defaults are the viewer's.
struct SceneFrameOptions {
  // Bonds as the AVI creators draw them: code 99 as plain halves, code 11 translucent once,
  // codes 12-14 opaque halves with translucent decorations (13: opaque collars, translucent
  // third collar), the decorations whatever the multiplicity switch says.
  bool aviBonds = false;
  // The single angles in the AVI creators' order in place of the view's integer angles.
  bool singleAngles = false;
  SingleAngles angles;
  // Subtracted from the x translation (frames without the tool panel on their left).
  float shiftX = 0;
  // The viewport's left edge (-10 for the AVI frames).
  int viewportX = 0;
  // The movie window's bonds: code 11's alpha from the bond length (MovieBondAlpha) in place of
  // columns 13-15, and codes 12-14 without translucent pieces.
  bool movieBonds = false;
};

// The mass checker's fragment view: the fragment's atoms opaque, every other atom and each bond
// that touches one see-through; blending for the whole draw, no ring tori.
struct SceneFragmentView {
  bool on = false;
  const std::vector<std::uint8_t>* fragmentAtom = nullptr;  // per atom, 0 = outside the fragment
  int transparency = 40;  // alpha of the others as a signed byte: 0 invisible, 100 is 100/127
  // Per bond; while set, a cleavable bond is drawn as a plain single bond in (0, 50, 50).
  const std::vector<std::uint8_t>* cleavableBond = nullptr;
  int hoveredBond = 0;  // drawn as code 99 in the highlight colour
};
// The code a bond of the fragment view takes while the mouse is over it.
inline constexpr int kHoveredBondCode = 99;
// Code 11's alpha in the movie window for a bond of d Angstrom: 1 below 1.5, else
// 0.5 / ((d - 1.7)^4 + 0.5).
float MovieBondAlpha(double d);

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
  SceneFrameOptions frame;
  SceneFragmentView fragment;
  // The clear colour in place of white (without fog and black background); pictures for the
  // clipboard ask for another.
  std::array<float, 3> whiteBackground{1, 1, 1};
  // The vibration tool's picture; the defaults keep the viewer's. Model coordinates of atoms
  // 1..atomCount (index 0 unused) in place of the text's; atoms as spheres of 60 x 40
  // segments; the stippled x, y and z axes from the origin, drawn before the atoms.
  const std::vector<std::array<double, 3>>* atomPositions = nullptr;
  bool atomSpheres60 = false;
  bool stippledAxes = false;
  // Overlays of the analysis tools, drawn in the frame's order when set.
  std::function<void()> symmetryOverlay, surfaceOverlay, orbitalOverlay;
};

// The colour of marked back faces (SceneRenderer::SetMarkBackFaces), RGB 0..1.
inline constexpr std::array<float, 3> kBackFaceMarker{0, 1, 0};

// Tube radius of the ring tori, model units.
inline constexpr float kRingTubeRadius = 0.07f;

// One strip or fan of a mesh as the GL draws it, a normal for every vertex.
struct MeshStrip {
  enum Mode { kQuadStrip, kTriangleFan } mode = kQuadStrip;
  std::vector<std::array<float, 3>> normals, vertices;
};

// An open tube of unit radius from z = 0 to z = 1 with the values and order of gluCylinder with
// smooth normals and no texture: slices x stacks quad strips around the z axis from z = 0 up
// (vertex i at 2 pi i / slices from +y towards +x), fronts outwards.
std::vector<MeshStrip> CylinderMesh(int slices, int stacks);

// CylinderMesh closed by a fan over each end on the tube's own rim vertices. Every face turns
// its front outwards.
std::vector<MeshStrip> CollarMesh(int slices, int stacks);

// A unit sphere of slices x stacks (fewer stacks than slices) with the values and order of
// gluSphere with smooth normals and no texture: a fan at +z, a fan at -z, then the quad strips
// from +z down. Every vertex carries the normal current when gluSphere gives it.
std::vector<MeshStrip> SphereMesh(int slices, int stacks);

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

  // By default a frame records the calls of its atoms, rings, faces and bonds. Calls that
  // differ from the last frame's (a change of model, sizes, colours, labels, mode, view or an
  // atom's level of detail) are issued as recorded; the second frame alike compiles them into
  // the scene list, and later ones alike draw from it. Direct drawing issues every call in
  // every frame; both give the same pixels.
  void SetDirectDrawing(bool direct) { directDrawing_ = direct; }
  // Listed frames cull the back faces of the closed opaque meshes (atom spheres, the spheres of
  // sphere bonds, opaque collars, and the opaque tubes of bonds whose two ends lie inside their
  // atoms' spheres); on by default. Those tubes and the collars leave out of their strips, before
  // GL sees them, the faces that certainly turn away from the eye, and the plain atom spheres the
  // triangles GL would cull or leave without a pixel; the rest go with the values and order of
  // the shape's list. Where a front and a back face of one mesh
  // meet at nearly equal depth on its outline, direct drawing may keep the back face's
  // fragment; culled, the front face or what lies behind shows there. No other pixel changes.
  void SetCullBackFaces(bool cull) { cullBackFaces_ = cull; }
  // Back faces of the closed opaque meshes lit in a colour of their own (two-sided lighting
  // with an emitting back material), front faces as always: tests find the pixels where the
  // frame shows a back face.
  void SetMarkBackFaces(bool mark) { markBackFaces_ = mark; }
  // Compilations of the scene list since the context was set up, for tests.
  int sceneListBuilds() const { return sceneListBuilds_; }

  void DrawRingTorus(float ringRadius, float tubeRadius, const std::array<double, 3>& axisPoint,
                     const std::array<double, 3>& centre, const TViewState& view);

 private:
  void EnsureObjects();
  void UpdateLabelTextures(const SceneLabels* labels);
  void DrawAtoms(const SceneInput& in, const std::vector<std::array<double, 3>>& pos);
  void DrawFaces(const SceneInput& in, const std::vector<std::array<double, 3>>& pos);
  void DrawBonds(const SceneInput& in, const std::vector<std::array<double, 3>>& pos);
  void DrawPlane(const SceneInput& in);
  // One bond of the fragment view, its code mapped (the hovered code, or -1 for the cleavable
  // mark).
  void DrawFragmentBond(const SceneInput& in, int code, bool seeThrough, const SceneAtom& a1,
                        const SceneAtom& a2, const std::array<double, 3>& p1,
                        const std::array<double, 3>& p2);
  // Whether atom i lies outside the shown fragment.
  static bool SeeThrough(const SceneInput& in, int i);
  // The fragment view draws what is opaque first (0), then the see-through rest (1); -1 draws
  // everything in one pass.
  int fragmentPass_ = -1;
  void DrawStippledAxes();

  // Unit shapes compiled once per context, each in four levels of detail: level 0 is the full
  // shape (spheres of 80 x 60 and 60 x 40 segments, the textured sphere, the cylinder of
  // 40 x 10 and the closed collar on the same tube); the coarser levels serve shapes a few
  // pixels across, whose picture they do not change.
  enum Shape : unsigned { kSphere80, kSphere60, kLabelSphere, kCylinder, kCollar, kShapeCount };
  static constexpr unsigned kLevels = 4;
  // The level for a shape of the given radius at the current model-view position.
  unsigned Level(double radius) const;
  // A sphere at the current model-view position; `centre` (scene coordinates) when that
  // position is the frame's matrix moved by it alone.
  void Sphere(Shape shape, double radius, const std::array<double, 3>* centre = nullptr);
  // A bond's tube (radius x radius x length from z0 in the bond's aligned frame). `covered`:
  // both ends of the bond lie inside opaque atom spheres, so no back face of it can show.
  void Cylinder(double radius, double length, double z0 = 0, bool covered = false);
  // Pixels per scene unit at unit eye distance, for the levels of detail.
  double pixelsPerUnit_ = 0;
  // Eye distance of the shape being drawn, and the frame's model-view matrix.
  double depth_ = 1;
  std::array<double, 16> modelView_{};
  std::array<double, 3> eye_{};  // the eye in scene coordinates
  double EyeDepth(const std::array<double, 3>& scenePoint) const;
  // The plain spheres as strips, with the plane of every triangle, so that a sphere can be
  // sent as the triangles GL makes of its list, corner for corner and value for value, without
  // those that GL would cull or leave without a pixel.
  struct FacePlane {
    double nx = 0, ny = 0, nz = 0, d = 0;  // unit normal n and n . corner
    double spread = 0;                     // perimeter / area: how thin the triangle is
  };
  struct MeshTriangle {
    std::uint32_t point[3];   // in SphereFaces::points
    std::uint32_t vertex[3];  // in the buffer
  };
  struct SphereFaces {
    std::vector<MeshStrip> strips;
    std::vector<std::vector<FacePlane>> planes;  // per strip: two a quad, one a fan triangle
    std::vector<int> first;                      // per strip: its first vertex in the buffer
    // The mesh's distinct points; its triangles in GL's order, with their planes.
    std::vector<std::array<float, 3>> points;
    std::vector<MeshTriangle> triangles;
    std::vector<FacePlane> trianglePlanes;
  };
  static void IndexTriangles(SphereFaces& faces);
  unsigned sphereBuffer_ = 0;  // the strips' normals and vertices, interleaved
  static FacePlane PlaneOf(const std::array<float, 3>& a, const std::array<float, 3>& b,
                           const std::array<float, 3>& c);
  // [shape * kLevels + level] for kSphere80, kSphere60; kCylinder and kCollar without planes.
  std::vector<SphereFaces> sphereFaces_;
  // The triangles of sphere `index` that GL may draw a pixel of, with the eye at (ex, ey, ez) in
  // the sphere's own units, for a sphere `pixels` in radius on the screen.
  void DrawSphereFront(std::uint32_t index, double ex, double ey, double ez,
                       double pixels) const;
  // The frame's projection and viewport as GL holds them, read before its calls go out; a
  // scene list is drawn again only under the same ones.
  struct FrameScreen {
    std::array<double, 16> projection{};
    std::array<int, 4> viewport{};
    int frontTurn = 1;  // +1 when front faces turn counter-clockwise in the window
    bool valid = false;
    bool operator==(const FrameScreen&) const = default;
  };
  FrameScreen frameScreen_, listedScreen_;
  void CaptureFrameScreen();
  // From a mesh's own units to window coordinates under GL's current model-view matrix.
  struct ScreenTransform {
    std::array<double, 16> m{};
    std::array<int, 4> viewport{};
    int frontTurn = 1;
    bool valid = false;
    // False when the point lies on or behind the eye plane.
    bool Project(const std::array<float, 3>& v, std::array<double, 2>& out) const;
    // Whether GL may draw a pixel of the triangle (window positions) with back faces culled:
    // false when it certainly turns away or no pixel centre lies within the margin of it.
    bool MayShow(const std::array<double, 2>& a, const std::array<double, 2>& b,
                 const std::array<double, 2>& c) const;
  };
  ScreenTransform CurrentScreenTransform() const;
  // Scratch of DrawSphereFront: the indices sent and the points' window positions.
  mutable std::vector<unsigned> keptIndices_;
  mutable std::vector<std::array<double, 2>> windowPoints_;
  // The tubes and collars of bonds leave out, like the plain spheres, the faces that certainly
  // turn away: the eye in the aligned frame of the bond being drawn (set while its tubes are
  // issued), and the larger eye distance of its two ends.
  std::optional<std::array<double, 3>> bondEye_;
  double bondFarDepth_ = 1;
  // Issues tube mesh `index` of the given size from z0, without the faces that certainly turn
  // away, when the bond's eye is known and back faces are culled; false otherwise.
  bool TubeFront(unsigned index, double radius, double length, double z0);
  // The faces of tube mesh `index` (a tube or a collar of unit size) that may face the eye at
  // (ex, ey, ez) in the mesh's own units, for a tube `k` times as long as its radius and
  // `pixels` in radius on the screen.
  void DrawTubeFront(std::uint32_t index, double ex, double ey, double ez, double k,
                     double pixels) const;
  // A closed tube from z0 to z1.
  void Collar(double radius, double z0, double z1);
  // Around a closed mesh: its back faces culled (listed frames) or marked, unless translucent.
  void BeginClosed();
  void EndClosed();
  // A cone from radius r0 at z0 to r1 at z1, open at both ends.
  void Cone(double r0, double r1, double z0, double z1);
  void Colour(const std::array<int, 3>& rgb);
  void Colour(int r, int g, int b);
  // Blended over what is drawn, without writing depth.
  void BeginTranslucent();
  void EndTranslucent();
  // The opaque or translucent colour of one bond half.
  struct HalfColour {
    std::array<int, 3> rgb{};
    bool translucent = false;
    float alpha = 1;
  };
  void ApplyHalf(const HalfColour& half);
  unsigned lists_ = 0;
  GLUquadric* solid_ = nullptr;     // spheres and cylinders
  GLUquadric* textured_ = nullptr;  // label spheres
  std::vector<unsigned> textures_;
  int labelGeneration_ = -1;
  const void* labelSource_ = nullptr;

  // One GL call of the scene's geometry: what (op), an integer and up to four numbers.
  struct Command {
    std::int32_t op = 0;
    std::uint32_t n = 0;
    double a = 0, b = 0, c = 0, d = 0, e = 0;
  };
  // Issues the call now (direct drawing) or records it for the scene list.
  void Emit(std::int32_t op, double a = 0, double b = 0, double c = 0, double d = 0,
            std::uint32_t n = 0, double e = 0);
  void Execute(const Command& c) const;
  // Turns the local z axis onto (dx, dy, dz) as AlignZ does; Unalign undoes it.
  struct Alignment {
    bool flipZ = false, flipX = false;
    double yaw = 0, pitch = 0;
  };
  Alignment Align(double dx, double dy, double dz);
  void Unalign(const Alignment& a);
  // Draws the recorded frame from the scene list, compiling it when the calls changed.
  void DrawRecorded();
  void DeleteSceneLists();
  bool directDrawing_ = false;
  bool cullBackFaces_ = true;
  bool markBackFaces_ = false;
  bool translucent_ = false;  // between BeginTranslucent and EndTranslucent
  bool closed_ = false;       // between BeginClosed and EndClosed
  bool culling_ = false;      // back faces culled from here on in the recorded frame
  bool recording_ = false;
  // The colour last recorded in this frame (kColour3b), while no other colour call followed.
  bool colourKnown_ = false;
  std::array<double, 3> colour_{};
  std::vector<Command> recorded_, listed_;  // this frame's calls, those of the scene list
  unsigned sceneList_ = 0;
  int sceneListBuilds_ = 0;
};

}  // namespace zx
