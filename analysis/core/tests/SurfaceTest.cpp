// The isosurface grid: the sphere of one atom, clipping, marking and colour mixing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "AnalysisTestUtil.h"
#include "FieldGrid.h"
#include "analysiscore/Surface.h"

namespace zx::analysis {
namespace {

// Holds a molecule, its model and its grid together, since the field is computed from all three.
// Tests change radii, colours or marks on the model and then run Make or ComputeSurfaceField,
// because the grid does not follow such changes by itself.
struct Surface {
  kit::MoleculeText text;
  kit::TMoleculeModel model;
  TSurfaceGrid grid;
  IOrbitalWindow window;
  explicit Surface(kit::MoleculeText t) : text(std::move(t)) {
    kit::ModelBuildContext context;
    context.showMessages = false;
    context.stamp = "1.1.2026 0:00:00";
    kit::BuildMoleculeModel(model, text, test::Table(), context);
  }
  // The order matters: allocation sizes the arrays, laying places the nodes, and the field is then
  // evaluated at those places.
  void Make(int n) {
    ASSERT_TRUE(AllocateSurfaceGrid(grid, n));
    LaySurfaceGrid(grid, model.MoleculeRadius, window);
    ComputeSurfaceField(grid, model, text, window);
  }
  RecordingSink Polygonise(bool lit = true) const {
    RecordingSink sink;
    // `Cells` is read in step with the loops, k running fastest, so the loop order must match the
    // order in which the cells are stored.
    std::size_t at = 0;
    for (int i = 0; i < grid.n; ++i)
      for (int j = 0; j < grid.n; ++j)
        for (int k = 0; k < grid.n; ++k)
          PolygoniseSurfaceCell(i, j, k, grid.Nodes.data(), grid.Cells[at++], 1.0f, lit, sink,
                                [&](int a, int b, int c, const float* v) {
                                  return SurfaceVertexColour(grid, a, b, c, v, 3.0);
                                });
    return sink;
  }
};

TEST(SurfaceGrid, OneAtomGivesASphereOfRadiusKR) {
  for (int n : {32, 64, 128}) {
    Surface s(test::FromAtoms({{"C", 0, 0, 0}}));
    // Set before Make, which computes the field from it. At the starting influence of 0.3, a
    // radius of 1.5 gives the expected sphere radius of 0.45.
    s.model.SurfaceRadius[1] = 1.5f;
    s.Make(n);
    // The length of one cell edge, used as tolerance: a vertex may be off by at most one cell, so
    // finer grids are held to a tighter limit.
    const double step = 2 * s.grid.HalfExtent / n;
    const RecordingSink sink = s.Polygonise();
    const std::vector<float>& v = sink.vertices;
    ASSERT_FALSE(v.empty());
    double area = 0;
    int positive = 0, negative = 0;
    // Nine floats make one triangle, three corners of x, y and z.
    for (std::size_t t = 0; t < v.size(); t += 9) {
      for (int q = 0; q < 3; ++q)
        ASSERT_NEAR(std::hypot(v[t + 3 * q], v[t + 3 * q + 1], v[t + 3 * q + 2]), 0.45, step);
      // Two edges of the triangle; half the length of their cross product is its area.
      const double ax = v[t + 3] - v[t], ay = v[t + 4] - v[t + 1], az = v[t + 5] - v[t + 2];
      const double bx = v[t + 6] - v[t], by = v[t + 7] - v[t + 1], bz = v[t + 8] - v[t + 2];
      const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
      area += std::hypot(nx, ny, nz) / 2;
      // The sign tells whether the corner order makes the face point away from the atom or towards
      // it. Slivers within 1e-12 of zero count for neither side, and the remaining triangles must
      // agree.
      const double d = nx * v[t] + ny * v[t + 1] + nz * v[t + 2];
      positive += d > 1e-12;
      negative += d < -1e-12;
    }
    EXPECT_TRUE(positive == 0 || negative == 0) << n << ": " << positive << " / " << negative;
    const double sphere = 4 * std::numbers::pi * 0.45 * 0.45;
    // The area is held to one percent on the finest grid alone, as flat triangles on coarser grids
    // cut off more of the sphere.
    if (n == 128) {
      EXPECT_NEAR(area, sphere, 0.01 * sphere);
    }
    // The normals point away from the atom.
    EXPECT_GT(sink.normals[0] * v[0] + sink.normals[1] * v[1] + sink.normals[2] * v[2], 0);
  }
}

TEST(SurfaceGrid, EdgeCases) {
  Surface s(test::Sample("water"));
  s.Make(32);
  const double g = s.grid.HalfExtent;
  EXPECT_NEAR(g, 3.7 * 0.3 + s.model.MoleculeRadius, 1e-12);
  // There are 33 nodes per axis for 32 cells, numbered 0 to 32, so the first and last lie on the
  // faces of the box.
  EXPECT_FLOAT_EQ(s.grid.Nodes[NodeIndex(0, 0, 0, 32)].x, static_cast<float>(-g));
  EXPECT_FLOAT_EQ(s.grid.Nodes[NodeIndex(32, 0, 0, 32)].x, static_cast<float>(g));
  // Every value equals the plain single-precision sum (the slices run on threads).
  for (std::size_t at = 0; at < s.grid.Nodes.size(); at += 97) {
    // The comparison is exact, so the grid must add the atoms in the same order and precision as
    // InverseSquareSum; reordering the sum could change the last bits.
    const TGridNode& node = s.grid.Nodes[at];
    ASSERT_EQ(node.value, InverseSquareSum(s.grid.Included.data(),
                                           static_cast<int>(s.grid.Included.size()), node.x,
                                           node.y, node.z));
  }
  // Faces keep black and a zero normal.
  EXPECT_EQ(s.grid.Red[NodeIndex(0, 5, 5, 32)], 0);
  EXPECT_EQ(s.grid.Nodes[NodeIndex(0, 5, 5, 32)].gx, 0);

  // TrackBar2 at 0: the box ends at x = 0; TrackBar1 at its maximum: it starts there.
  s.grid.Clip[1] = 0;
  // A changed clip takes effect when the grid is laid again.
  LaySurfaceGrid(s.grid, s.model.MoleculeRadius, s.window);
  EXPECT_EQ(s.grid.Nodes[NodeIndex(32, 3, 3, 32)].x, 0);
  // The first pair of clip values bounds x on a scale from 0 to 10. A lower bound of 10 moves the
  // low face to the middle of the box.
  s.grid.Clip = {10, 10, 0, 10, 0, 10};
  LaySurfaceGrid(s.grid, s.model.MoleculeRadius, s.window);
  ComputeSurfaceField(s.grid, s.model, s.text, s.window);
  EXPECT_EQ(s.grid.Nodes[NodeIndex(0, 3, 3, 32)].x, 0);
  EXPECT_EQ(SurfaceCellColour(s.grid, 0, 16, 16).r, 0);

  // The influence bar.
  EXPECT_DOUBLE_EQ(InfluenceFromBar(0), 0.15);
  // The three values lie on one line, 0.15 + 0.003 times the position: 400 gives 0.15 + 1.2 =
  // 1.35.
  EXPECT_DOUBLE_EQ(InfluenceFromBar(400), 1.35);
  EXPECT_DOUBLE_EQ(InfluenceFromBar(50), 0.3);

  // Every atom marked: no atom is included, every value is 0, nothing is drawn.
  for (int a = 1; a <= s.model.N(); ++a) s.model.AtomMarks[static_cast<std::size_t>(a)] = true;
  ComputeSurfaceField(s.grid, s.model, s.text, s.window);
  EXPECT_TRUE(s.grid.Included.empty());
  EXPECT_TRUE(s.Polygonise().vertices.empty());
}

TEST(SurfaceColours, MarkedAtomsLendColourAndMixingSharpensWithTheExponent) {
  Surface s(test::FromAtoms({{"O", -1, 0, 0}, {"H", 1, 0, 0}}));
  s.model.SurfaceColour[1] = {200, 0, 0};
  s.model.SurfaceColour[2] = {0, 0, 200};
  s.Make(32);
  // A node nearer the oxygen, a quarter of the way in.
  const int i = 13, j = 16, k = 16;
  // Atoms are numbered from 1, so entry 0 is a filler: the oxygen is at x = -1 and the hydrogen at
  // x = 1.
  std::vector<float> x{0, -1, 1, 0}, y(4, 0), z(4, 0);
  const kit::TColour3 mix1 = MixNodeColour(s.grid, s.model, x, y, z, i, j, k);
  s.grid.MixExponent = 6;
  const kit::TColour3 mix4 = MixNodeColour(s.grid, s.model, x, y, z, i, j, k);
  EXPECT_GT(mix4.r, mix1.r);
  EXPECT_LT(mix4.b, mix1.b);
  EXPECT_GE(mix4.r, 195);
  s.grid.MixExponent = 0;  // no radio button: plain mean
  // With equal weights, red is (200 + 0) / 2 = 100, and blue likewise.
  EXPECT_EQ(MixNodeColour(s.grid, s.model, x, y, z, i, j, k), (kit::TColour3{100, 0, 100}));
  // Back to 1, so the colour that the field stores can be compared with `mix1`.
  s.grid.MixExponent = 1;
  // A marked atom is left out of the field, not out of the colours.
  s.model.AtomMarks[1] = true;
  ComputeSurfaceField(s.grid, s.model, s.text, s.window);
  EXPECT_EQ(s.grid.Included.size(), 1u);
  EXPECT_EQ(s.grid.Red[NodeIndex(i, j, k, 32)], mix1.r);
  // A node on an atom: inside and that atom's colour.
  std::vector<float> xs{0, 0, 1, 0};
  // `xs` moves atom 1 to the centre, where node 16 of 32 lies. The distance is 0, so
  // inverse-distance weights would divide by zero without a case of their own.
  EXPECT_EQ(MixNodeColour(s.grid, s.model, xs, y, z, 16, 16, 16), (kit::TColour3{200, 0, 0}));
}

TEST(SurfaceColours, LitVertexColourAndSingleColour) {
  Surface s(test::FromAtoms({{"C", 0, 0, 0}}));
  s.Make(32);
  const std::size_t at = NodeIndex(5, 5, 5, 32);
  s.grid.Red[at] = 255;
  s.grid.Green[at] = 51;
  s.grid.Blue[at] = 0;
  const float near[3] = {0.1f, 0, 0}, far[3] = {1, 0, 0};
  // Brightness is the vertex's distance from the origin times the factor: 0.1 * 3 = 0.3 for full
  // red. The far vertex would give 3 and is capped at 2.
  const TColour4 a = SurfaceVertexColour(s.grid, 5, 5, 5, near, 3.0);
  EXPECT_FLOAT_EQ(a.r, 0.3f);
  EXPECT_FLOAT_EQ(a.a, 0.5f);
  EXPECT_FLOAT_EQ(SurfaceVertexColour(s.grid, 5, 5, 5, far, 3.0).r, 2.0f);
  s.grid.ExtrasColours = true;
  // The extras colours blend towards white without using the distance. Red gives (5 * 1 + 3) / 6,
  // about 1.33, and green, stored as 51 / 255 = 0.2, gives (2 + 3) / 11, about 0.45.
  const TColour4 e = SurfaceVertexColour(s.grid, 5, 5, 5, far, 3.0);
  EXPECT_FLOAT_EQ(e.r, (5 + 3.0f) / 6);
  EXPECT_FLOAT_EQ(e.g, (10 * 0.2f + 3.0f) / 11);
  EXPECT_FLOAT_EQ(e.a, 1);
  s.grid.SingleColourMode = true;
  // Run again because the mode is applied when the field is computed; it replaces the node
  // colours.
  ComputeSurfaceField(s.grid, s.model, s.text, s.window);
  EXPECT_EQ(s.grid.Green[NodeIndex(7, 8, 9, 32)], 191);
}

TEST(SurfaceGrid, DensityThatCannotBeIndexedKeepsTheGrid) {
  Surface s(test::FromAtoms({{"C", 0, 0, 0}}));
  s.Make(32);
  // 5001 nodes per axis would make about 1.25e11 nodes, far beyond a 32-bit index. The refusal
  // must come before the old arrays are touched, which the next two checks confirm.
  EXPECT_FALSE(AllocateSurfaceGrid(s.grid, 5000));
  EXPECT_EQ(s.grid.n, 32);
  EXPECT_EQ(s.grid.Nodes.size(), 33u * 33 * 33);
  EXPECT_NE(SurfaceMemoryMessage(5000).find("5000"), std::string::npos);
}

}  // namespace
}  // namespace zx::analysis
