#include "analysiscore/MarchingCubes.h"

#include <stdexcept>

namespace zx::analysis {

namespace {

#include "MarchingTables.inc"

struct Tables {
  std::array<std::array<std::int8_t, 16>, 256> rows{};
};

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
  if (a.value == b.value) {
    r.v[0] = a.x * scale;
    r.v[1] = a.y * scale;
    r.v[2] = a.z * scale;
    r.n[0] = a.gx;
    r.n[1] = a.gy;
    r.n[2] = a.gz;
    return r;
  }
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

std::vector<float> PolygoniseValues(const std::vector<float>& values, int cells, float step) {
  const std::size_t s = static_cast<std::size_t>(cells) + 1;
  if (cells < 1 || values.size() != s * s * s)
    throw std::invalid_argument("PolygoniseValues: (cells + 1)^3 values needed");
  std::vector<TGridNode> nodes(values.size());
  for (int i = 0; i <= cells; ++i)
    for (int j = 0; j <= cells; ++j)
      for (int k = 0; k <= cells; ++k) {
        TGridNode& node = nodes[NodeIndex(i, j, k, cells)];
        node.x = step * static_cast<float>(i);
        node.y = step * static_cast<float>(j);
        node.z = step * static_cast<float>(k);
        node.value = values[NodeIndex(i, j, k, cells)];
      }
  RecordingSink sink;
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j)
      for (int k = 0; k < cells; ++k)
        MarchingCubesCell(nodes.data(), MakeCell(i, j, k, cells), 1.0f, sink);
  return std::move(sink.vertices);
}

}  // namespace zx::analysis
