#pragma once
// Marching cubes at the field level 1.0 on one cell of a node grid. A cell emits its triangles
// into a sink (Normal, Colour, Vertex, called per vertex in that order) and allocates nothing.
// The GL sink of the scene sends them inside the caller's triangle batch; the recording sink
// keeps them for tests and benchmarks.
#include <array>
#include <cstdint>
#include <vector>

namespace zx::analysis {

inline constexpr float SurfaceLevel = 1.0f;

// One sample of a field: position, normal (gradient as its grid computes it), value.
struct TGridNode {
  float x = 0, y = 0, z = 0;
  float gx = 0, gy = 0, gz = 0;
  float value = 0;
};

// One cube: the node indices of corners 0..7 (0-3 around face j, 4-7 around face j + 1).
struct TGridCell {
  std::array<std::uint32_t, 8> corner{};
};

// The node offsets (di, dj, dk) of the eight corners.
inline constexpr int kCornerOffset[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                            {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}};
// The corners A and B of each of the twelve edges.
inline constexpr int kEdgeCorners[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                            {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// The edge mask of a case (bit e: edge e crossed).
std::uint16_t EdgeMask(int caseIndex);
// The triangle row of a case: up to five edge triples, ended by -1 (16 entries).
const std::array<std::int8_t, 16>& TriangleRow(int caseIndex);

// The vertex (scaled) and normal on the edge from node a to node b.
struct TEdgeVertex {
  float v[3];
  float n[3];
};
TEdgeVertex InterpolateEdgeVertex(const TGridNode& a, const TGridNode& b, float scale);

// Bit c set when corner c lies below the level.
inline int CaseIndex(const TGridNode* const corners[8]) {
  int index = 0;
  for (int c = 0; c < 8; ++c)
    if (corners[c]->value < SurfaceLevel) index |= 1 << c;
  return index;
}

// Polygonises the corners: per vertex sink.Normal, colour(vertex), sink.Vertex.
template <class Sink, class ColourHook>
void PolygoniseCorners(const TGridNode* const corners[8], float scale, Sink& sink,
                       ColourHook&& colour) {
  const int index = CaseIndex(corners);
  const std::uint16_t mask = EdgeMask(index);
  if (mask == 0) return;
  TEdgeVertex at[12];
  for (int e = 0; e < 12; ++e)
    if (mask & (1u << e))
      at[e] = InterpolateEdgeVertex(*corners[kEdgeCorners[e][0]], *corners[kEdgeCorners[e][1]],
                                    scale);
  const std::array<std::int8_t, 16>& row = TriangleRow(index);
  for (int t = 0; row[static_cast<std::size_t>(t)] != -1; ++t) {
    const TEdgeVertex& p = at[row[static_cast<std::size_t>(t)]];
    sink.Normal(p.n);
    colour(p.v);
    sink.Vertex(p.v);
  }
}

inline void GatherCorners(const TGridNode* nodes, const TGridCell& cell,
                          const TGridNode* corners[8]) {
  for (int c = 0; c < 8; ++c) corners[c] = nodes + cell.corner[static_cast<std::size_t>(c)];
}

// MarchingCubesCell: one cell of the orbital grid.
template <class Sink>
void MarchingCubesCell(const TGridNode* nodes, const TGridCell& cell, float scale, Sink& sink) {
  const TGridNode* corners[8];
  GatherCorners(nodes, cell, corners);
  PolygoniseCorners(corners, scale, sink, [](const float*) {});
}

// PolygoniseSurfaceCell: one cell of the isosurface grid, its corner 0 at (i, j, k); with
// vertexColours each vertex first gets sink.Colour(vertexColour(i, j, k, vertex)).
template <class Sink, class VertexColour>
void PolygoniseSurfaceCell(int i, int j, int k, const TGridNode* nodes, const TGridCell& cell,
                           float scale, bool vertexColours, Sink& sink,
                           VertexColour&& vertexColour) {
  const TGridNode* corners[8];
  GatherCorners(nodes, cell, corners);
  if (vertexColours)
    PolygoniseCorners(corners, scale, sink,
                      [&](const float* v) { sink.Colour(vertexColour(i, j, k, v)); });
  else
    PolygoniseCorners(corners, scale, sink, [](const float*) {});
}

// RGBA colour of the sinks.
struct TColour4 {
  float r = 0, g = 0, b = 0, a = 1;
};

// Keeps what a cell emits: vertices and normals, three floats each, and the colours set.
struct RecordingSink {
  std::vector<float> vertices, normals;
  std::vector<TColour4> colours;
  void Normal(const float* n) { normals.insert(normals.end(), n, n + 3); }
  void Colour(const TColour4& c) { colours.push_back(c); }
  void Vertex(const float* v) { vertices.insert(vertices.end(), v, v + 3); }
};

// The node index of (i, j, k) in a grid of side + 1 nodes a side (x outermost, z innermost).
inline std::uint32_t NodeIndex(int i, int j, int k, int side) {
  const auto s = static_cast<std::uint32_t>(side) + 1;
  return (static_cast<std::uint32_t>(i) * s + static_cast<std::uint32_t>(j)) * s +
         static_cast<std::uint32_t>(k);
}
// The cell of corner 0 at (i, j, k) in a grid of `side` cells a side.
TGridCell MakeCell(int i, int j, int k, int side);
// The cell table of a grid of `side` cells a side, i outermost, then j, then k.
std::vector<TGridCell> MakeCellTable(int side);

// A cube of (cells + 1)^3 node values (x outermost, then y, then z; node (i, j, k) at
// step * (i, j, k), no normals) polygonised at the level 1.0 with scale 1: the vertices, nine
// floats a triangle, cells in the order i, j, k.
std::vector<float> PolygoniseValues(const std::vector<float>& values, int cells, float step);

}  // namespace zx::analysis
