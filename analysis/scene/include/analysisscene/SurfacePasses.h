#pragma once
// The orbital and isosurface passes of the scene, in fixed-function OpenGL: each opens one
// triangle batch and sends every cell's triangles through the GL sink. The caller has the
// context current with the scene's lights set up.
#include "analysiscore/MarchingCubes.h"
#include "analysiscore/Orbitals.h"
#include "analysiscore/Surface.h"

namespace zx::analysis {

// Normal, colour and vertex straight into the open batch.
struct GLSink {
  void Normal(const float* n);
  void Colour(const TColour4& c);
  void Vertex(const float* v);
};

// The orbital colour (224, 253, 186) / 256 and its alpha, ScrollBar7 / 100.
struct OrbitalLook {
  float red = 224 / 256.0f, green = 253 / 256.0f, blue = 186 / 256.0f;
  int blendingPosition = 50;
};
// Every cell of the grid with MarchingCubesCell, translucent below 99, light 3.
void DrawOrbitals(const TOrbitalGrid& grid, float scale, const OrbitalLook& look);

// The buttons of the surface's display modes.
enum class SurfaceMode { FullNormal, Full, Lines, Points, Blend, BlendSaturation };
// DrawSurface: light 2, the mode's polygon and blending state, every cell; intensity is
// ScrollBar8 / 100.
void DrawSurface(const TSurfaceGrid& grid, float scale, SurfaceMode mode, double intensity);

}  // namespace zx::analysis
