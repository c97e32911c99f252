/*
 * Runs the symmetry search on the loaded molecule and copies its outcome into the vibration state.
 * FindPointGroup builds the search over the state's own model, molecule and element table, orients
 * it and lets it find the elements; WriteResults then fills the character table, the saved
 * molecule and the counts. SymmetryDone is set last, and while it stands a further call returns
 * false at once.
 */
#include "vibrations/PointGroup.h"

#include "viewerkit/TextFields.h"

namespace zx::vibrations {

analysis::SymmetryAnalysis MakeSymmetryAnalysis(TVibrationState& s, IVibrationWindow& window) {
  analysis::SymmetryAnalysis a(s.Model, s.Molecule, s.Table, window);
  a.Variant = analysis::SymmetryVariant::Vibrations();
  a.Constants.orientationTolerance = kOrientationTolerance;
  a.PrecisionFactor = 1.0;
  a.ViewScale = s.Scale.ViewScale;
  return a;
}

namespace {

// The Vibrano part of the search's output: table, header line, the saved molecule, spins.
void WriteResults(TVibrationState& s, const analysis::SymmetryAnalysis& a, const std::string& stamp) {
  // An empty cell (0, 0) makes the table count as not loaded, so a search without a group name
  // leaves no earlier group in force.
  s.CharacterTable.Cell(0, 0).clear();
  if (!a.Name.Joined().empty()) FillCharacterTable(s.CharacterTable, a.Name.Joined());
  s.Molecule.SetLine(1, kit::HeaderLine(stamp));
  (void)kit::WriteWholeFile(s.Paths.WorkPath() + kTempMoleculeName, s.Molecule.ToText());
  const analysis::TSymmetryElements& e = a.Elements;
  const bool linear = s.IsLinear();
  s.SpinMax = {0,
               linear ? 1 : e.C2Count, e.C3Count, e.C4Count, e.C5Count, e.C6Count, e.CinfCount,
               e.VerticalPlaneCount, linear ? 1 : e.S2Count, e.S3Count, e.S4Count, e.S5Count,
               e.S6Count, e.SinfCount, 0, 3 * s.AtomCount};
  // A linear molecule has one rotation less, hence one vibration more: three atoms give 3 when
  // bent, 4 when linear.
  s.VibrationCount = 3 * s.AtomCount - (linear ? 5 : 6);
}

}  // namespace

bool FindPointGroup(TVibrationState& s, IVibrationWindow& window, const std::string& stamp) {
  if (s.SymmetryDone || !s.ArraysAllocated || s.AtomCount < 2) return false;
  window.SetBusyCursor(true);
  s.Symmetry.DiskPlanes = false;
  analysis::SymmetryAnalysis a = MakeSymmetryAnalysis(s, window);
  if (!a.Prepare()) {
    window.SetBusyCursor(false);
    return false;
  }
  a.OrientToPrincipalAxes();
  s.Scale.AxisFactor = static_cast<float>(a.MoleculeRadius);
  // Same formula as in RescaleFromScrollBars, which reads the AxisFactor stored here whenever the
  // scale changes.
  s.Scale.AxisLength = s.Scale.ViewScale * 15 * s.Scale.AxisFactor / 10;
  a.FindSymmetryElements();
  WriteResults(s, a, stamp);
  a.Finish();
  s.Symmetry = a.Elements;
  s.PointGroup = a.Name;
  s.CountTexts = a.CountTexts;
  s.RowCaptions = a.RowCaptions;
  s.CentreRayPoints = a.FrameSnapshot;
  s.SymmetryDone = true;
  window.SetBusyCursor(false);
  return true;
}

}  // namespace zx::vibrations
