// Marching cubes on single cells and on whole value cubes, through the recording sink.
#include <gtest/gtest.h>

#include <cmath>

#include "analysiscore/MarchingCubes.h"

namespace zx::analysis {
namespace {

// A unit cell whose corner c has the value below (0.5) when bit c of the case is set, else 1.5.
struct UnitCell {
  // Node c is corner c, so the cell's index list is the identity and a failure can be read
  // straight from the corner numbers.
  TGridNode nodes[8];
  TGridCell cell;
  explicit UnitCell(int caseIndex, float below = 0.5f, float above = 1.5f) {
    for (int c = 0; c < 8; ++c) {
      nodes[c].x = static_cast<float>(kCornerOffset[c][0]);
      nodes[c].y = static_cast<float>(kCornerOffset[c][1]);
      nodes[c].z = static_cast<float>(kCornerOffset[c][2]);
      nodes[c].value = (caseIndex >> c) & 1 ? below : above;
      // The corner number serves as the x normal: on the middle of an edge between corners a and b
      // the interpolated normal must be (a + b) / 2, which shows that normals follow the same edge
      // as the position.
      nodes[c].gx = static_cast<float>(c);
      cell.corner[static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(c);
    }
  }
  RecordingSink Run(float scale = 1) const {
    RecordingSink sink;
    MarchingCubesCell(nodes, cell, scale, sink);
    return sink;
  }
};

// The edges of one table row, three to a triangle, up to the -1 that ends a shorter row.
std::vector<int> RowEdges(int c) {
  std::vector<int> edges;
  for (std::int8_t e : TriangleRow(c)) {
    if (e == -1) break;
    edges.push_back(e);
  }
  return edges;
}

TEST(MarchingTables, QuotedEntriesAndEveryRowMatchesItsCrossedEdges) {
  EXPECT_EQ(EdgeMask(0), 0x0);
  EXPECT_EQ(EdgeMask(1), 0x109);
  EXPECT_EQ(EdgeMask(2), 0x203);
  EXPECT_EQ(EdgeMask(3), 0x30a);
  EXPECT_EQ(EdgeMask(255), 0);
  EXPECT_EQ(RowEdges(1), (std::vector<int>{0, 8, 3}));
  EXPECT_EQ(RowEdges(3), (std::vector<int>{1, 8, 3, 9, 8, 1}));
  EXPECT_EQ(RowEdges(254), (std::vector<int>{0, 3, 8}));
  EXPECT_TRUE(RowEdges(0).empty());
  EXPECT_TRUE(RowEdges(255).empty());
  for (int c = 0; c < 256; ++c) {
    // An edge is crossed when exactly one of its two corners is below the level. For case 1 just
    // corner 0 is below, so edges 0, 3 and 8 are crossed: 1 + 8 + 256 = 0x109. The row must use
    // those edges and no others, or the surface would have holes or stray vertices.
    std::uint16_t crossed = 0, used = 0;
    for (int e = 0; e < 12; ++e)
      if (((c >> kEdgeCorners[e][0]) & 1) != ((c >> kEdgeCorners[e][1]) & 1)) crossed |= 1u << e;
    const std::vector<int> row = RowEdges(c);
    for (int e : row) used |= static_cast<std::uint16_t>(1u << e);
    EXPECT_EQ(EdgeMask(c), crossed) << "case " << c;
    EXPECT_EQ(used, crossed) << "case " << c;
    EXPECT_EQ(row.size() % 3, 0u) << "case " << c;
    EXPECT_LE(row.size(), 15u);
    // The complement has the same surface: as many triangles up to the ambiguous cases.
    EXPECT_EQ(EdgeMask(255 - c), crossed);
  }
}

TEST(MarchingCubesCell, EveryCaseGivesItsRowOnCrossedEdgesOnly) {
  for (int c = 0; c < 256; ++c) {
    const RecordingSink sink = UnitCell(c).Run();
    const std::vector<int> row = RowEdges(c);
    ASSERT_EQ(sink.vertices.size(), 3 * row.size()) << "case " << c;
    for (std::size_t t = 0; t < row.size(); ++t) {
      // Entry t of the row gives vertex t. The values 0.5 and 1.5 lie evenly about the level 1, so
      // each vertex falls on the middle of its edge.
      const int a = kEdgeCorners[row[t]][0], b = kEdgeCorners[row[t]][1];
      for (int q = 0; q < 3; ++q)
        EXPECT_FLOAT_EQ(sink.vertices[3 * t + static_cast<std::size_t>(q)],
                        0.5f * static_cast<float>(kCornerOffset[a][q] + kCornerOffset[b][q]))
            << "case " << c << " vertex " << t;
      EXPECT_FLOAT_EQ(sink.normals[3 * t], 0.5f * static_cast<float>(a + b));
    }
  }
}

TEST(MarchingCubesCell, CasesOneAndOneTwentyEightInTheirOrder) {
  // The row for case 1 is 0, 8, 3, and the vertices must come in that order, since the order sets
  // the winding. Corner 4 lies along y and corner 3 along z from corner 0, hence (0, 0.5, 0)
  // before (0, 0, 0.5).
  const RecordingSink one = UnitCell(1).Run();
  EXPECT_EQ(one.vertices, (std::vector<float>{0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f}));
  const RecordingSink last = UnitCell(128).Run();
  // edges 7 (7-4), 6 (6-7), 11 (3-7)
  EXPECT_EQ(last.vertices, (std::vector<float>{0, 1, 0.5f, 0.5f, 1, 1, 0, 0.5f, 1}));
}

TEST(MarchingCubesCell, CornersAtExactlyOneAreNotBelowAndTakeTheVertex) {
  // A corner at exactly 1.0 counts as not below, so the case stays 1, and t = (1 - 0.5) / (1 -
  // 0.5) = 1 puts the vertex on the far corner.
  UnitCell cell(1, 0.5f, 1.0f);
  const RecordingSink sink = cell.Run();
  // t = 1: the vertices sit on corners 1, 4 and 3.
  EXPECT_EQ(sink.vertices, (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  // With the eight corners at the level none is below, which is case 0 and gives no triangles.
  for (auto& n : cell.nodes) n.value = 1.0f;
  EXPECT_TRUE(cell.Run().vertices.empty());
}

TEST(MarchingCubesCell, ScaleDoublesVerticesAndKeepsNormals) {
  // Case 77 has corners 0, 2, 3 and 6 below and the rest above, so there is a surface to compare.
  const UnitCell cell(77);
  const RecordingSink one = cell.Run(1), two = cell.Run(2);
  ASSERT_FALSE(one.vertices.empty());
  for (std::size_t q = 0; q < one.vertices.size(); ++q)
    EXPECT_FLOAT_EQ(two.vertices[q], 2 * one.vertices[q]);
  EXPECT_EQ(one.normals, two.normals);
  EXPECT_EQ(one.vertices, cell.Run(1).vertices);  // same triangles on every call
}

TEST(MarchingCubesCell, EqualValuesGiveTheFirstCornerAndItsNormal) {
  // Equal values would make the interpolation divide by zero. The result has to be the first
  // corner: x = 1 times the scale 2 gives 2, while the normal 3 is not scaled.
  TGridNode a, b;
  a.x = 1;
  a.value = b.value = 1.0f;
  a.gx = 3;
  b.x = 2;
  const TEdgeVertex e = InterpolateEdgeVertex(a, b, 2);
  EXPECT_EQ(e.v[0], 2);
  EXPECT_EQ(e.n[0], 3);
}

TEST(PolygoniseValues, NeedsTheWholeCubeAndClosesASphereWithOneWinding) {
  // Two cells a side need 3 * 3 * 3 = 27 values, so 7 must be refused.
  EXPECT_THROW(PolygoniseValues(std::vector<float>(7), 2, 1), std::invalid_argument);
  const int cells = 24;
  const float step = 0.1f, c = 1.2f;
  std::vector<float> values;
  // There is one more node than cells on each side, and k runs fastest; the order must agree with
  // how PolygoniseValues reads the cube.
  for (int i = 0; i <= cells; ++i)
    for (int j = 0; j <= cells; ++j)
      for (int k = 0; k <= cells; ++k) {
        const float dx = i * step - c, dy = j * step - c, dz = k * step - c;
        // 0.64 / r² is 1 at r = 0.8 and larger inside. The small addend keeps the middle node,
        // where r is about 0, finite. The sphere spans 0.4 to 2.0 in a cube from 0 to 2.4, so it
        // does not touch a face and its surface is closed.
        values.push_back(0.64f / (dx * dx + dy * dy + dz * dz + 1e-12f));
      }
  const std::vector<float> v = PolygoniseValues(values, cells, step);
  ASSERT_EQ(v.size() % 9, 0u);
  ASSERT_GT(v.size(), 9u * 100);
  int positive = 0, negative = 0;
  for (std::size_t t = 0; t < v.size(); t += 9) {
    const float ax = v[t + 3] - v[t], ay = v[t + 4] - v[t + 1], az = v[t + 5] - v[t + 2];
    const float bx = v[t + 6] - v[t], by = v[t + 7] - v[t + 1], bz = v[t + 8] - v[t + 2];
    const float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    // The cross product of two sides, dotted with the direction from the centre, is positive for
    // one winding and negative for the other. Slivers with a product within 1e-9 of zero have no
    // clear side and are not counted.
    const float d = nx * (v[t] - c) + ny * (v[t + 1] - c) + nz * (v[t + 2] - c);
    if (d > 1e-9f) ++positive;
    if (d < -1e-9f) ++negative;
    for (int q = 0; q < 3; ++q) {
      const float r = std::hypot(v[t + 3 * q] - c, v[t + 3 * q + 1] - c, v[t + 3 * q + 2] - c);
      // Interpolating 1/r² linearly puts a vertex slightly off the true sphere, but within one
      // grid step.
      EXPECT_NEAR(r, 0.8f, step);
    }
  }
  EXPECT_TRUE(positive == 0 || negative == 0) << positive << " / " << negative;
}

}  // namespace
}  // namespace zx::analysis
