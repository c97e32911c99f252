/*
 * Builds a cubic grid around a molecule and fills its nodes with a field value, a gradient and a
 * colour for drawing a surface. AllocateSurfaceGrid must come first, then LaySurfaceGrid for node
 * positions and cells, then ComputeSurfaceField, which reads those positions. The colour functions
 * at the end read the node colours that ComputeSurfaceField stored. Positions are relative to the
 * model centre, so the grid is laid around the origin.
 */
#include "analysiscore/Surface.h"

#include <cmath>
#include <algorithm>
#include <functional>
#include <new>
#include <thread>

#include "FieldGrid.h"

namespace zx::analysis {

std::string SurfaceMemoryMessage(int n) {
  return "Not enough memory for the surface grid of " + std::to_string(n) +
         " nodes a side; the previous grid is kept";
}

// Everything is allocated into local vectors and swapped in at the end, so a failed allocation
// leaves the grid as it was. Old and new vectors therefore exist together for a moment. For n = 2
// there are 27 nodes and 8 cells.
bool AllocateSurfaceGrid(TSurfaceGrid& grid, int n) {
  const std::size_t side = static_cast<std::size_t>(n) + 1, count = side * side * side;
  // Cells refer to nodes by 32-bit indices.
  if (n < 1 || count > std::size_t{1} << 32) return false;
  try {
    std::vector<TGridNode> nodes(count);
    std::vector<std::uint8_t> red(count), green(count), blue(count);
    std::vector<TGridCell> cells(static_cast<std::size_t>(n) * n * n);
    grid.Nodes.swap(nodes);
    grid.Red.swap(red);
    grid.Green.swap(green);
    grid.Blue.swap(blue);
    grid.Cells.swap(cells);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  grid.n = n;
  return true;
}

// Influence, clip limits and colour settings are not touched.
void FreeSurfaceGrid(TSurfaceGrid& grid) {
  grid.Nodes = {};
  grid.Red = {};
  grid.Green = {};
  grid.Blue = {};
  grid.Cells = {};
  grid.Included = {};
  grid.n = 0;
  grid.Ready = false;
}

void LaySurfaceGrid(TSurfaceGrid& grid, double moleculeRadius, IOrbitalWindow& window) {
  if (!grid.Exists()) return;
  const int n = grid.n;
  const double g = 3.7 * grid.Influence + moleculeRadius;
  grid.HalfExtent = g;
  double low[3], step[3];
  for (int a = 0; a < 3; ++a) {
    const double max = grid.ClipMax > 0 ? grid.ClipMax : 1;
    // The low clip value runs from -g to 0 and the high one from 0 to g. With ClipMax 100, a low
    // value of 50 starts the grid at -g/2 and a high value of 50 ends it at g/2.
    low[a] = (grid.Clip[static_cast<std::size_t>(2 * a)] / max - 1) * g;
    const double high = grid.Clip[static_cast<std::size_t>(2 * a + 1)] / max * g;
    step[a] = (high - low[a]) / n;
  }
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j)
      for (int k = 0; k <= n; ++k) {
        TGridNode& node = grid.Nodes[NodeIndex(i, j, k, n)];
        node.x = static_cast<float>(low[0] + i * step[0]);
        node.y = static_cast<float>(low[1] + j * step[1]);
        node.z = static_cast<float>(low[2] + k * step[2]);
      }
    window.StepProgress();
  }
  std::size_t at = 0;
  // Cells are stored with k running fastest, then j, then i.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) grid.Cells[at++] = MakeCell(i, j, k, n);
    window.StepProgress();
  }
}

namespace {

// Runs slice(i) for i = first..last, a batch of slices on threads at a time; every slice is
// independent, so the results are those of one thread. step() runs once per slice, here.
void ForSlices(int first, int last, const std::function<void(int)>& slice,
               const std::function<void()>& step) {
  // hardware_concurrency may return 0, which the clamp turns into one thread. With 4 threads,
  // slices 0 to 10 run as 0-3, 4-7 and 8-10.
  const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  for (int i = first; i <= last; i += threads) {
    const int end = std::min(last, i + threads - 1);
    std::vector<std::thread> pool;
    for (int q = i + 1; q <= end; ++q) pool.emplace_back(slice, q);
    // The calling thread takes the first slice of the batch itself, so one thread fewer is
    // started.
    slice(i);
    for (std::thread& t : pool) t.join();
    // Runs after the joins, so progress is reported from the calling thread and counts finished
    // slices.
    for (int q = i; q <= end; ++q) step();
  }
}

std::uint8_t Nearest(double v) {
  const double r = std::nearbyint(v);  // halves to the even integer
  // Clamped before the cast, since converting a double outside the range of the byte type is
  // undefined.
  return static_cast<std::uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
}

}  // namespace

// Averages the atom colours with weight 1 / d2^MixExponent, d2 being the squared distance. With
// exponent 1, atoms at distances 1 and 2 weigh 1 and 0.25, so the nearer one gives 80 percent.
kit::TColour3 MixNodeColour(const TSurfaceGrid& grid, const kit::TMoleculeModel& model,
                            const std::vector<float>& atomX, const std::vector<float>& atomY,
                            const std::vector<float>& atomZ, int i, int j, int k) {
  const TGridNode& p = grid.Nodes[NodeIndex(i, j, k, grid.n)];
  double sw = 0, sr = 0, sg = 0, sb = 0;
  for (int a = 1; a <= model.AtomCount; ++a) {
    const auto ia = static_cast<std::size_t>(a);
    const kit::TColour3 c = model.SurfaceColour[ia];
    const float dx = p.x - atomX[ia], dy = p.y - atomY[ia], dz = p.z - atomZ[ia];
    const double d2 = static_cast<double>(dx * dx + dy * dy + dz * dz);
    // A node exactly on an atom takes its colour, which also avoids dividing by zero.
    if (d2 == 0) return c;
    double power = 1;
    for (int e = 0; e < grid.MixExponent; ++e) power *= d2;
    const double w = 1 / power;
    sw += w;
    sr += w * c.r;
    sg += w * c.g;
    sb += w * c.b;
  }
  // The sum is 0 without atoms and infinite when a tiny distance underflows the power; both give
  // the default colour.
  if (!(sw > 0) || !std::isfinite(sw)) return {};
  return {Nearest(sr / sw), Nearest(sg / sw), Nearest(sb / sw)};
}

void NormaliseVector3(float* v) {
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len == 0) return;
  v[0] /= len;
  v[1] /= len;
  v[2] /= len;
}

void ComputeSurfaceField(TSurfaceGrid& grid, const kit::TMoleculeModel& model,
                         const kit::MoleculeText& text, IOrbitalWindow& window) {
  if (!grid.Exists()) return;
  const int n = grid.n, atoms = model.AtomCount;
  window.ShowProgress(4 * n);
  std::vector<float> ax(static_cast<std::size_t>(atoms) + 2), ay(ax.size()), az(ax.size());
  grid.Included.clear();
  for (int a = 1; a <= atoms; ++a) {
    const auto ia = static_cast<std::size_t>(a);
    const kit::AtomXyz c = text.AtomCoords(a);
    ax[ia] = static_cast<float>(c.x - model.CentreX);
    ay[ia] = static_cast<float>(c.y - model.CentreY);
    az[ia] = static_cast<float>(c.z - model.CentreZ);
    // Marked atoms add nothing to the field, but their positions are already stored above because
    // MixNodeColour goes over all atoms.
    if (ia < model.AtomMarks.size() && model.AtomMarks[ia]) continue;
    kit::TSingle4 rec;
    rec.v[0] = static_cast<float>(grid.Influence * model.SurfaceRadius[ia]);
    rec.v[1] = ax[ia];
    rec.v[2] = ay[ia];
    rec.v[3] = az[ia];
    grid.Included.push_back(rec);
  }
  const int m = static_cast<int>(grid.Included.size());
  const auto step = [&] { window.StepProgress(); };
  // A slice writes only the nodes with its own i, so threads never write the same node.
  ForSlices(0, n, [&](int i) {
    for (int j = 0; j <= n; ++j)
      for (int k = 0; k <= n; ++k) {
        TGridNode& node = grid.Nodes[NodeIndex(i, j, k, n)];
        node.value = InverseSquareSum(grid.Included.data(), m, node.x, node.y, node.z);
      }
  }, step);
  // Needs the finished values of neighbouring nodes, so it has to wait until the slices above are
  // joined.
  CentralDifferences(grid.Nodes, n, true);
  // Colours are written for inner nodes only; with n = 1 the range is empty.
  ForSlices(1, n - 1, [&](int i) {
    for (int j = 1; j < n; ++j)
      for (int k = 1; k < n; ++k) {
        const std::size_t at = NodeIndex(i, j, k, n);
        const kit::TColour3 c =
            grid.SingleColourMode ? grid.SingleColour : MixNodeColour(grid, model, ax, ay, az, i, j, k);
        grid.Red[at] = c.r;
        grid.Green[at] = c.g;
        grid.Blue[at] = c.b;
      }
  }, step);
}

TColour4 SurfaceVertexColour(const TSurfaceGrid& grid, int i, int j, int k, const float* vertex,
                             double intensity) {
  const std::size_t at = NodeIndex(i, j, k, grid.n);
  const float r = grid.Red[at] / 255.0f, g = grid.Green[at] / 255.0f, b = grid.Blue[at] / 255.0f;
  if (grid.ExtrasColours) {
    const float s = static_cast<float>(intensity);
    // Red and blue mix 5 to 1 with the intensity and green 10 to 1, so red 1 with intensity 0
    // gives 5/6.
    return {(5 * r + s) / 6, (10 * g + s) / 11, (5 * b + s) / 6, 1};
  }
  // Brightness grows with the length of vertex: length 0.5 keeps the colour, 0.1 gives 0.2 and is
  // raised to 0.3.
  float f = 2 * std::sqrt(vertex[0] * vertex[0] + vertex[1] * vertex[1] + vertex[2] * vertex[2]);
  if (f < 0.3f) f = 0.3f;
  return {r * f, g * f, b * f, grid.Alpha};
}

// One unshaded colour for the whole cell, taken from its node (i, j, k).
TColour4 SurfaceCellColour(const TSurfaceGrid& grid, int i, int j, int k) {
  const std::size_t at = NodeIndex(i, j, k, grid.n);
  return {grid.Red[at] / 255.0f, grid.Green[at] / 255.0f, grid.Blue[at] / 255.0f, grid.Alpha};
}

}  // namespace zx::analysis
