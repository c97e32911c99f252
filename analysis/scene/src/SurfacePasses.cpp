/*
 * Draws the orbital lobes and the isosurface in OpenGL immediate mode. Each pass returns early if
 * its grid is not ready, then sets lights, polygon mode and blending, and walks the cells inside
 * one glBegin/glEnd pair while the cell routines emit through GLSink. Both end in
 * RestoreAfterPass, which writes fixed values and not the caller's earlier ones.
 */
#include "analysisscene/SurfacePasses.h"

#include <GL/gl.h>

namespace zx::analysis {

void GLSink::Normal(const float* n) { glNormal3fv(n); }
void GLSink::Colour(const TColour4& c) { glColor4f(c.r, c.g, c.b, c.a); }
void GLSink::Vertex(const float* v) { glVertex3fv(v); }

namespace {

// Colour, blend function and point size are not touched here; DrawSurface puts the point size back
// itself.
void RestoreAfterPass() {
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_POINT_SMOOTH);
  glDisable(GL_POLYGON_SMOOTH);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHT1);
  glDisable(GL_LIGHT2);
  glDisable(GL_LIGHT3);
}

}  // namespace

void DrawOrbitals(const TOrbitalGrid& grid, float scale, const OrbitalLook& look) {
  const int n = grid.CellsPerSide;
  // The cast comes first so that the whole product is computed as size_t. Leaving here means no GL
  // state has changed yet.
  if (!grid.OrbitalsReady || grid.Cells.size() < static_cast<std::size_t>(n) * n * n) return;
  glColor4f(look.red, look.green, look.blue, look.blendingPosition / 100.0f);
  glDisable(GL_LIGHT0);
  glEnable(GL_LIGHT3);
  // Without depth writes a translucent triangle does not hide those behind it that are drawn
  // later.
  if (look.blendingPosition < 99) {
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  glPolygonMode(GL_BACK, GL_LINE);
  glPolygonMode(GL_FRONT, GL_FILL);
  GLSink sink;
  glBegin(GL_TRIANGLES);
  for (const TGridCell& cell : grid.Cells) MarchingCubesCell(grid.Nodes.data(), cell, scale, sink);
  glEnd();
  RestoreAfterPass();
}

void DrawSurface(const TSurfaceGrid& grid, float scale, SurfaceMode mode, double intensity) {
  if (!grid.Ready || !grid.Exists()) return;
  glDisable(GL_LIGHT0);
  glDisable(GL_LIGHT1);
  glEnable(GL_LIGHT2);
  if (mode == SurfaceMode::Full) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (mode == SurfaceMode::Lines) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  if (mode == SurfaceMode::Points) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    glPointSize(2);
    glEnable(GL_POINT_SMOOTH);
  }
  if (mode == SurfaceMode::Blend) {
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  if (mode == SurfaceMode::BlendSaturation) {
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glEnable(GL_POLYGON_SMOOTH);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glBlendFunc(GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA);
  }
  const bool lit = mode == SurfaceMode::FullNormal;
  const int n = grid.n;
  GLSink sink;
  auto vertexColour = [&](int i, int j, int k, const float* v) {
    return SurfaceVertexColour(grid, i, j, k, v, intensity);
  };
  glBegin(GL_TRIANGLES);
  std::size_t at = 0;
  // The cells are stored with k running fastest: for n = 32 the cell (1, 2, 3) is number (1 * 32 +
  // 2) * 32 + 3 = 1091.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        const TGridCell& cell = grid.Cells[at++];
        // The colour stays current until the next one, so it has to precede the cell's vertices.
        if (!lit) sink.Colour(SurfaceCellColour(grid, i, j, k));
        PolygoniseSurfaceCell(i, j, k, grid.Nodes.data(), cell, scale, lit, sink, vertexColour);
      }
  glEnd();
  glPointSize(1);
  RestoreAfterPass();
}

}  // namespace zx::analysis
