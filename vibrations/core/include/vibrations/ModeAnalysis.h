#pragma once
// The normal-mode half of the analysis press on the window state: the positions taken from
// the molecule in its standard frame, the force-constant table beside the molfile, the force
// matrix with its solution and separation, and the symmetry species.
//
// The state's arrays are 1-based (ForceMatrix row m is the displacement of mode m, EigenMatrix
// row m eigenvector m, Eigenvalues[m] the eigenvalue of mode row m); the per-mode texts and
// DegeneracyCount hold mode m at index m - 1.
#include <string>

#include "vibrations/ForceTable.h"
#include "vibrations/ModeClassification.h"
#include "vibrations/NormalModes.h"
#include "vibrations/VibrationState.h"

namespace zx::vibrations {

// AtomPositions (Model.Coords) := the molfile coordinates minus the view centre; RestX, RestY,
// RestZ := the molfile coordinates.
void TakeRestPositions(TVibrationState& state);

// Reads and tests the table of state.Paths.LastMolFile; its messages go to error boxes. Sets
// PairForceTable and ForceTableUsed when the table is used. False when a cell is no number:
// the analysis ends there.
bool ReadForceConstantTable(TVibrationState& state, IVibrationWindow& window, bool& tableRead);

// The force field of the state: positions, bond codes, element values, the table when read,
// and the flat-pair rule from the symmetry counts.
TForceField StateForceField(const TVibrationState& state, bool tableRead);

// BuildForceMatrixAndSolve on the state: the modes, their marks, eigenvalues and degeneracies
// written into the state's arrays, then the species when 1 < N <= 100.
TNormalModes BuildForceMatrixAndSolve(TVibrationState& state, bool tableRead);

// The positions, the table and the modes, in the order of the analysis press. False when the
// table ended the analysis.
bool ComputeNormalModes(TVibrationState& state, IVibrationWindow& window);

}  // namespace zx::vibrations
