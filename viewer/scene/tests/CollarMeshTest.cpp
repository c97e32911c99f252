// The collar mesh is closed and faces outwards at every level of detail, so culling its back
// faces leaves no hole.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "viewerscene/Scene.h"

namespace zx {
namespace {

using Point = std::array<float, 3>;

// Points compared by their bits: an edge is shared only where both meshes use the very same
// vertex values.
struct BitLess {
  bool operator()(const Point& a, const Point& b) const {
    return std::memcmp(a.data(), b.data(), sizeof(Point)) < 0;
  }
};

using Edge = std::pair<Point, Point>;
struct EdgeLess {
  bool operator()(const Edge& a, const Edge& b) const {
    const BitLess less;
    if (less(a.first, b.first)) return true;
    if (less(b.first, a.first)) return false;
    return less(a.second, b.second);
  }
};

struct Corner {
  Point p, normal;
};
using Triangle = std::array<Corner, 3>;

std::vector<Triangle> Triangles(const std::vector<MeshStrip>& mesh) {
  std::vector<Triangle> out;
  for (const MeshStrip& s : mesh) {
    const auto c = [&](std::size_t i) { return Corner{s.vertices[i], s.normals[i]}; };
    if (s.mode == MeshStrip::kQuadStrip) {
      for (std::size_t k = 0; k + 3 < s.vertices.size(); k += 2) {
        out.push_back({c(k), c(k + 1), c(k + 3)});
        out.push_back({c(k), c(k + 3), c(k + 2)});
      }
    } else {
      for (std::size_t k = 1; k + 1 < s.vertices.size(); ++k) out.push_back({c(0), c(k), c(k + 1)});
    }
  }
  return out;
}

TEST(CollarMesh, ClosedAndFacingOutwardsAtEveryLevel) {
  const int levels[][2] = {{40, 10}, {24, 4}, {16, 2}, {10, 1}, {3, 1}};
  for (const auto& level : levels) {
    SCOPED_TRACE(::testing::Message() << level[0] << " x " << level[1]);
    const std::vector<MeshStrip> mesh = CollarMesh(level[0], level[1]);
    for (const MeshStrip& s : mesh) ASSERT_EQ(s.normals.size(), s.vertices.size());
    const std::vector<Triangle> triangles = Triangles(mesh);
    ASSERT_EQ(triangles.size(), static_cast<std::size_t>(2 * level[0] * (level[1] + 1)));
    // Closed and consistently turned: every directed edge once, and once the other way.
    std::map<Edge, int, EdgeLess> directed;
    for (const Triangle& t : triangles)
      for (int i = 0; i < 3; ++i) ++directed[{t[i].p, t[(i + 1) % 3].p}];
    for (const auto& [edge, count] : directed) {
      EXPECT_EQ(count, 1);
      const auto back = directed.find({edge.second, edge.first});
      ASSERT_NE(back, directed.end()) << "open edge at " << edge.first[0] << ", "
                                      << edge.first[1] << ", " << edge.first[2];
      EXPECT_EQ(back->second, 1);
    }
    // The front of every face, counter-clockwise, on the side its normals point to.
    for (const Triangle& t : triangles) {
      const Point& a = t[0].p;
      const Point& b = t[1].p;
      const Point& c = t[2].p;
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                           u[0] * v[1] - u[1] * v[0]};
      for (const Corner& corner : t)
        EXPECT_GT(n[0] * corner.normal[0] + n[1] * corner.normal[1] + n[2] * corner.normal[2], 0);
    }
  }
}

}  // namespace
}  // namespace zx
