#pragma once
// The vibration analysis of one molfile without a window.
#include <string>
#include <vector>

namespace zx::vibrations {

struct TModeRow {
  std::string Label, Translation, Rotation, Ir, Raman;
  double Eigenvalue;
  int Degeneracy;
};

struct TBatchModesResult {
  std::vector<std::string> Messages;  // every message the window would have shown, in order
  std::string PointGroup;             // "C2v", "Dooh", "Td", "NoSym"; empty when none was named
  int VibrationCount;
  std::vector<TModeRow> Modes;
};

// Loads the molfile as the open button does (element table installFolder +
// "PeriodicTable.txt", results folder "Results": "TempMolecule.mol" goes to dataRoot +
// "Data/Results/") and analyses it as the analysis button does.
TBatchModesResult RunBatchModes(const std::string& molFile, const std::string& installFolder,
                                const std::string& dataRoot);

}  // namespace zx::vibrations
