#pragma once
// What the orbital and the isosurface grids share: the inverse-square sum of weighted points
// and the central differences of the interior nodes.
#include <vector>

#include "analysiscore/MarchingCubes.h"
#include "viewerkit/MoleculeModel.h"

namespace zx::analysis {

// The sum over the points (q, x, y, z) of q^2 / d^2 in single precision, in point order; a node
// on a point of non-zero weight is inside with kInsideValue.
float InverseSquareSum(const kit::TSingle4* points, int count, float x, float y, float z);
// Normal of every interior node: the central differences towards falling values
// (v[i-1] - v[i+1] per axis), normalised unless its length is 0 when `normalise`.
void CentralDifferences(std::vector<TGridNode>& nodes, int side, bool normalise);

}  // namespace zx::analysis
