#pragma once
// The isosurface tool's grid: the level 1.0 of the field sum (k r)^2 / d^2 over the atoms
// that are not marked, on a box clipped by six bars, with node colours mixed from every atom.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysiscore/MarchingCubes.h"
#include "analysiscore/Orbitals.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::analysis {

struct TSurfaceGrid {
  int n = 0;                           // nodes a side as the user chose it (32..256); 0: none
  std::vector<TGridNode> Nodes;        // (n + 1)^3, NodeIndex order
  std::vector<std::uint8_t> Red, Green, Blue;
  std::vector<TGridCell> Cells;        // n^3, i outermost
  double HalfExtent = 0;               // G
  double Influence = 0.3;              // k
  std::vector<kit::TSingle4> Included;  // (k r, x, y, z) of each unmarked atom
  bool Ready = false;
  bool SingleColourMode = false;
  kit::TColour3 SingleColour{186, 191, 239};
  bool ExtrasColours = false;
  bool ExtrasGroups = false;
  float Alpha = 0.5f;
  bool MarkingMode = false;
  std::array<int, 2> HoverAtoms{};
  int MixExponent = 1;                 // 1, 2, 3, 6; 0: no radio button selected (weight 1)
  std::array<int, 6> Clip{0, 10, 0, 10, 0, 10};  // TrackBar1..6
  int ClipMax = 10;

  bool Exists() const { return n > 0 && !Nodes.empty(); }
};

// The single colour's value as the colour dialog gives it (red in the low byte).
inline constexpr int kDefaultSurfaceColour = 15712186;
// k from ScrollBar6 (50 = 0.3).
inline double InfluenceFromBar(int position) { return ((position - 50) / 100.0 + 1) * 0.3; }

// The message of a density whose arrays cannot be had.
std::string SurfaceMemoryMessage(int n);
// The five arrays for n nodes a side, taken before the old ones are freed; false (grid as it
// was) when the memory cannot be had.
bool AllocateSurfaceGrid(TSurfaceGrid& grid, int n);
void FreeSurfaceGrid(TSurfaceGrid& grid);

// G, the node positions between the bars and the cell table.
void LaySurfaceGrid(TSurfaceGrid& grid, double moleculeRadius, IOrbitalWindow& window);
// The included atoms, every value, the interior normals and colours.
void ComputeSurfaceField(TSurfaceGrid& grid, const kit::TMoleculeModel& model,
                         const kit::MoleculeText& text, IOrbitalWindow& window);
// The colour of node (i, j, k) mixed from every atom (positions relative to the view centre,
// as singles: atomX/Y/Z 1-based); a node on an atom takes that atom's colour.
kit::TColour3 MixNodeColour(const TSurfaceGrid& grid, const kit::TMoleculeModel& model,
                            const std::vector<float>& atomX, const std::vector<float>& atomY,
                            const std::vector<float>& atomZ, int i, int j, int k);
// The colour of a lit vertex (vertex as emitted, scaled); intensity: ScrollBar8 / 100.
TColour4 SurfaceVertexColour(const TSurfaceGrid& grid, int i, int j, int k, const float* vertex,
                             double intensity);
// The colour of a whole cell in the unlit modes.
TColour4 SurfaceCellColour(const TSurfaceGrid& grid, int i, int j, int k);
void NormaliseVector3(float* v);

}  // namespace zx::analysis
