// SphereMesh and CylinderMesh against GLU itself: this program defines the GL calls that
// gluSphere and gluCylinder make, so GLU's calls land here and are recorded instead of drawn. No
// context is needed.
#include <GL/gl.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "viewerscene/Scene.h"

namespace {

std::vector<zx::MeshStrip> recorded;
std::array<float, 3> currentNormal{0, 0, 1};

}  // namespace

extern "C" {
void glBegin(GLenum mode) {
  recorded.emplace_back().mode =
      mode == GL_TRIANGLE_FAN ? zx::MeshStrip::kTriangleFan : zx::MeshStrip::kQuadStrip;
  // Anything else would fail the comparison below.
  if (mode != GL_TRIANGLE_FAN && mode != GL_QUAD_STRIP) recorded.back().vertices.push_back({});
}
void glEnd() {}
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) { currentNormal = {x, y, z}; }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  recorded.back().normals.push_back(currentNormal);
  recorded.back().vertices.push_back({x, y, z});
}
}

namespace zx {
namespace {

// The strips GLU gave since `recorded` was cleared against a mesh, value for value.
void ExpectSameStrips(const std::vector<MeshStrip>& mesh) {
  ASSERT_EQ(mesh.size(), recorded.size());
  for (std::size_t s = 0; s < mesh.size(); ++s) {
    SCOPED_TRACE(::testing::Message() << "strip " << s);
    EXPECT_EQ(mesh[s].mode, recorded[s].mode);
    ASSERT_EQ(mesh[s].vertices.size(), recorded[s].vertices.size());
    ASSERT_EQ(mesh[s].normals.size(), recorded[s].normals.size());
    for (std::size_t v = 0; v < mesh[s].vertices.size(); ++v) {
      EXPECT_EQ(std::memcmp(mesh[s].vertices[v].data(), recorded[s].vertices[v].data(),
                            sizeof(float) * 3), 0) << "vertex " << v;
      EXPECT_EQ(std::memcmp(mesh[s].normals[v].data(), recorded[s].normals[v].data(),
                            sizeof(float) * 3), 0) << "normal " << v;
    }
  }
}

// For every size: what `glu` draws on a smooth quadric against what `mesh` gives.
template <std::size_t N, class Glu, class Mesh>
void ExpectLikeGlu(const int (&sizes)[N][2], Glu glu, Mesh mesh) {
  GLUquadric* quadric = gluNewQuadric();
  ASSERT_NE(quadric, nullptr);
  gluQuadricNormals(quadric, GLU_SMOOTH);
  for (const auto& size : sizes) {
    SCOPED_TRACE(::testing::Message() << size[0] << " x " << size[1]);
    recorded.clear();
    currentNormal = {0, 0, 1};
    glu(quadric, size[0], size[1]);
    ExpectSameStrips(mesh(size[0], size[1]));
  }
  gluDeleteQuadric(quadric);
}

// The renderer's plain spheres at every level of detail, and a few more.
TEST(SphereMesh, GivesGluSpheresValuesAndOrderBitForBit) {
  const int sizes[][2] = {{80, 60}, {40, 30}, {20, 15}, {12, 9}, {60, 40},
                          {40, 27}, {20, 14}, {12, 8},  {7, 3},  {3, 2}};
  ExpectLikeGlu(sizes, [](GLUquadric* q, int slices, int stacks) { gluSphere(q, 1, slices, stacks); },
                SphereMesh);
}

// The bonds' tubes at every level of detail, and a few more; the collars share their rows.
TEST(CylinderMesh, GivesGluCylindersValuesAndOrderBitForBit) {
  const int sizes[][2] = {{40, 10}, {24, 4}, {16, 2}, {10, 1}, {7, 3}, {3, 1}};
  const auto glu = [](GLUquadric* q, int slices, int stacks) {
    gluCylinder(q, 1, 1, 1, slices, stacks);
  };
  ExpectLikeGlu(sizes, glu, CylinderMesh);
  ExpectLikeGlu(sizes, glu, [](int slices, int stacks) {
    std::vector<MeshStrip> collar = CollarMesh(slices, stacks);
    collar.resize(static_cast<std::size_t>(stacks));
    return collar;
  });
}

}  // namespace
}  // namespace zx
