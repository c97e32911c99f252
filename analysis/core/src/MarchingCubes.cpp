/*
 * Cuts a grid of values into the triangles of the surface where the value equals SurfaceLevel. The
 * corners of a cell below that level form an eight-bit case number, for which EdgeMask and
 * TriangleRow answer from constant tables, and InterpolateEdgeVertex places a vertex on a cut
 * edge. MakeCellTable prepares the corner indices of a whole grid once, while PolygoniseValues
 * takes bare values, works out the corners as it goes and returns vertices alone.
 */
#include "analysiscore/MarchingCubes.h"

#include <stdexcept>

namespace zx::analysis {

namespace {

#include "MarchingTables.inc"

struct Tables {
  std::array<std::array<std::int8_t, 16>, 256> rows{};
};

// Spreads the flat list, whose runs each end with -1, into rows of 16 padded with -1: a run of six
// numbers becomes those six and ten times -1. It runs at compile time, so a run too long for its
// row stops the build.
constexpr Tables BuildRows() {
  Tables t;
  std::size_t at = 0;
  for (std::size_t c = 0; c < 256; ++c) {
    for (std::size_t k = 0; k < 16; ++k) t.rows[c][k] = -1;
    std::size_t k = 0;
    while (kTriangleRows[at] != -1) t.rows[c][k++] = kTriangleRows[at++];
    ++at;
  }
  return t;
}

constexpr Tables kRows = BuildRows();

}  // namespace

std::uint16_t EdgeMask(int caseIndex) { return kEdgeTableData[caseIndex & 255]; }

const std::array<std::int8_t, 16>& TriangleRow(int caseIndex) {
  return kRows.rows[static_cast<std::size_t>(caseIndex & 255)];
}

TEdgeVertex InterpolateEdgeVertex(const TGridNode& a, const TGridNode& b, float scale) {
  TEdgeVertex r;
  // Equal ends would divide by zero below, so the first end is taken.
  if (a.value == b.value) {
    r.v[0] = a.x * scale;
    r.v[1] = a.y * scale;
    r.v[2] = a.z * scale;
    r.n[0] = a.gx;
    r.n[1] = a.gy;
    r.n[2] = a.gz;
    return r;
  }
  // t runs from 0 at a to 1 at b: ends 0.5 below and 1.5 above the level give 0.25.
  const float t = (SurfaceLevel - a.value) / (b.value - a.value);
  r.v[0] = (a.x + t * (b.x - a.x)) * scale;
  r.v[1] = (a.y + t * (b.y - a.y)) * scale;
  r.v[2] = (a.z + t * (b.z - a.z)) * scale;
  r.n[0] = a.gx + t * (b.gx - a.gx);
  r.n[1] = a.gy + t * (b.gy - a.gy);
  r.n[2] = a.gz + t * (b.gz - a.gz);
  return r;
}

TGridCell MakeCell(int i, int j, int k, int side) {
  TGridCell cell;
  for (int c = 0; c < 8; ++c)
    cell.corner[static_cast<std::size_t>(c)] =
        NodeIndex(i + kCornerOffset[c][0], j + kCornerOffset[c][1], k + kCornerOffset[c][2], side);
  return cell;
}

std::vector<TGridCell> MakeCellTable(int side) {
  std::vector<TGridCell> cells;
  cells.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) *
                static_cast<std::size_t>(side));
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      for (int k = 0; k < side; ++k) cells.push_back(MakeCell(i, j, k, side));
  return cells;
}

namespace {

// Keeps only the vertices.
struct VertexSink {
  std::vector<float> vertices;
  void Normal(const float*) {}
  void Colour(const TColour4&) {}
  void Vertex(const float* v) { vertices.insert(vertices.end(), v, v + 3); }
};

}  // namespace

std::vector<float> PolygoniseValues(const std::vector<float>& values, int cells, float step) {
  const std::size_t s = static_cast<std::size_t>(cells) + 1;
  if (cells < 1 || values.size() != s * s * s)
    throw std::invalid_argument("PolygoniseValues: (cells + 1)^3 values needed");
  std::uint32_t offset[8];
  // Worked out once for the cell at the origin and added to each cell's own start, which relies on
  // NodeIndex being linear in i, j and k.
  for (int c = 0; c < 8; ++c)
    offset[c] = NodeIndex(kCornerOffset[c][0], kCornerOffset[c][1], kCornerOffset[c][2], cells);
  VertexSink sink;
  TGridNode local[8];
  const TGridNode* corners[8];
  for (int c = 0; c < 8; ++c) corners[c] = &local[c];
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      const float* row = values.data() + NodeIndex(i, j, 0, cells);
      for (int k = 0; k < cells; ++k) {
        // Cells wholly on one side cost the eight comparisons only.
        int index = 0;
        // A corner exactly at the level leaves its bit clear.
        for (int c = 0; c < 8; ++c)
          if (row[k + offset[c]] < SurfaceLevel) index |= 1 << c;
        if (index == 0 || index == 255) continue;
        for (int c = 0; c < 8; ++c) {
          local[c].x = step * static_cast<float>(i + kCornerOffset[c][0]);
          local[c].y = step * static_cast<float>(j + kCornerOffset[c][1]);
          local[c].z = step * static_cast<float>(k + kCornerOffset[c][2]);
          local[c].value = row[k + offset[c]];
        }
        PolygoniseCorners(corners, 1.0f, sink, [](const float*) {});
      }
    }
  return std::move(sink.vertices);
}

}  // namespace zx::analysis
