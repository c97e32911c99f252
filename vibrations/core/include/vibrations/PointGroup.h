#pragma once
// The first press of the analysis button for a molecule: the point group, the standard frame,
// the character table and the vibration count.
#include <string>

#include "analysiscore/SymmetryAnalysis.h"
#include "vibrations/VibrationState.h"

namespace zx::vibrations {

// The search constants of the vibration tool.
inline constexpr double kOrientationTolerance = 0.08;

// A SymmetryAnalysis on the state's model, molecule and element table with the vibration
// tool's variant, constants and view scale.
analysis::SymmetryAnalysis MakeSymmetryAnalysis(TVibrationState& state, IVibrationWindow& window);

// Steps 1 and 2 of the analysis button: unless SymmetryDone, the reference triple, the
// principal axes, the search, the character table, the header line and "TempMolecule.mol" in
// the work folder, the spin bounds and VibrationCount, then the handedness correction and
// CentreRayPoints; SymmetryDone is set. False (nothing done) without a molecule or when it
// was done already. `stamp` is the "date time" of the header line; empty means now.
bool FindPointGroup(TVibrationState& state, IVibrationWindow& window, const std::string& stamp = {});

}  // namespace zx::vibrations
