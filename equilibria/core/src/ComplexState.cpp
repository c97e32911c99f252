/*
 * Prepares the shared state for a new analysis: paths, default model, cleared result files and
 * emptied grids. The two count methods bound the loops that other code runs over objects and
 * columns.
 */
#include "equilibria/ComplexState.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "equilibria/Models.h"

namespace zx::equil {

// Row 0 is the header, so it is not counted; a grid without rows gives 0 and not -1.
int TComplexState::ObjectCount() const {
  return std::clamp(XYmat.RowCount() - 1, 0, kMaxObjects);
}

int TComplexState::DataColumnCount() const {
  return std::clamp(XYmat.ColCount() - 1, 0, kMaxColumns);
}

void ActivateState(TComplexState& state, const std::string& modeWord, const std::string& dataRoot,
                   const std::string& resultsName, const std::string& equilName) {
  state.ModeWord = modeWord;
  state.DataRoot = dataRoot;
  state.ResultsName = resultsName;
  state.EquilName = equilName;
  state.WorkFolder = dataRoot + "Data/" + resultsName + "/";
  state.ParamsArchived = false;
  state.CheckedButton = 0;
  if (modeWord != "Acid") {
    state.SpeciesCount = 3;
    state.ComponentCount = 3;
    state.ModelType = 5;
  } else {
    state.SpeciesCount = 2;
    state.ComponentCount = 3;
    state.ModelType = 1;
  }
  ShowModelDefinition(state);
  // The error code keeps a missing file from throwing, and it is ignored.
  std::error_code ec;
  std::filesystem::remove(state.WorkFolder + "Temp.txt", ec);
  state.AnalysisOk = true;
  state.ModelGroupVisited = false;
  state.SourceFileName.clear();
  state.DriveFileName.clear();
  state.SpinEdit3 = 5;
  // These grids take their sizes from XYmat, so they must be set before XYmat shrinks to 2 by 2
  // below.
  state.StringGrid_t.SetSize(state.ComponentCount + 1, state.XYmat.RowCount());
  state.StringGrid_st.SetSize(state.ComponentCount + 1, state.XYmat.RowCount());
  state.StringGrid_p.SetSize(state.XYmat.ColCount(), state.ComponentCount + 8);
  state.XYmat.SetSize(2, 2);
  state.LatentBound = 5;
  state.SpinEdit1 = 0;
  state.SpinEdit2 = 0;
  for (const char* name : {"TempResult.txt", "ComplConc.plt", "ComplEpsL.plt", "ComplEfaProfile.plt",
                           "ComplDerEfaProfile.plt", "ComplResid.plt"})
    std::filesystem::remove(state.WorkFolder + name, ec);
  state.Memo1.clear();
}

}  // namespace zx::equil
