/*
 * Takes a run from loading the matrix and drive vector to the written results. LoadSourceMatrix
 * comes first, LoadDriveVector then adds the column roles, and a method must be chosen before
 * RunWithReport can start. RunThroughAnalysis prepares the files and grids, checks the roles and
 * runs the analysis; after that EfaMode decides between the latent data file and the normal
 * report. All steps share the TComplexState, and most failures are told in a message box and by a
 * false result.
 */
#include "equilibria/Run.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "datafiles/DataFile.h"
#include "datafiles/DriveVector.h"
#include "datafiles/TextHelpers.h"
#include "Cells.h"
#include "equilibria/Models.h"
#include "equilibria/Report.h"
#include "platform/Messages.h"
#include "presentation/NumberForms.h"

namespace zx::equil {

namespace {

constexpr const char* kCrLf = "\r\n";

std::string LatentNumber(double value) {
  return PadLeftCut10(FormatExponent(value, 4, 2)) + "#";
}

// The text is cut to ten characters first, then its first comma becomes a point: "0,25" gives
// "0.25" set to the right and closed with '#'.
std::string CellText10(std::string text) {
  text = text.substr(0, 10);
  if (const std::size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
  return PadLeftCut10(text) + "#";
}

}  // namespace

std::string SourceLimitsText(int objects, int dataColumns) {
  return "The source matrix has " + std::to_string(objects) + " objects and " +
         std::to_string(dataColumns) + " data columns; at most " + std::to_string(kMaxObjects) +
         " objects and " + std::to_string(kMaxColumns) + " data columns can be analysed";
}

// Reading goes into copies that are moved into the state on success. After a refusal the old
// matrix is still there, but SourceLoaded is false, so LoadDriveVector declines until a load
// succeeds. The chosen method and the memo are reset in both cases.
bool LoadSourceMatrix(TComplexState& state, const std::string& fileName) {
  state.SourceLoaded = false;
  // A file that cannot be read or a matrix beyond the tables leaves the one loaded before (and
  // its name) as it was.
  TDataMatrix matrix = state.XYmat, lines = state.XYrid;
  int cols = 0, rows = 0;
  const bool read = ReadDataFile(fileName, cols, rows, matrix, lines);
  if (read && (matrix.RowCount() - 1 > kMaxObjects || matrix.ColCount() - 1 > kMaxColumns)) {
    ShowError(SourceLimitsText(matrix.RowCount() - 1, matrix.ColCount() - 1));
  } else if (read) {
    state.SourceFileName = fileName;
    state.XYmat = std::move(matrix);
    state.XYrid = std::move(lines);
    state.SourceLoaded = true;
  }
  // The drive vector belonged to the matrix before, so its name must not outlive it.
  if (state.SourceLoaded) state.DriveFileName.clear();
  state.CheckedButton = 0;
  state.Memo1.clear();
  return state.SourceLoaded;
}

// True when the vector was read and fits the matrix. A vector of the wrong length leaves
// SourceLoaded set, so another can be tried at once; one that cannot be read clears it, and the
// matrix has to be loaded again.
bool LoadDriveVector(TComplexState& state, const std::string& fileName) {
  if (!state.SourceLoaded) return false;
  bool matches = false;
  state.DriveFileName = fileName;
  state.SourceLoaded = ReadDriveVector(fileName, state.XYrid);
  if (state.SourceLoaded) {
    // Both counts include the entry at index 0, and row c of the vector holds the role of matrix
    // column c.
    if (state.XYmat.ColCount() == state.XYrid.RowCount()) {
      ChooseModel(state, 1);
      matches = true;
    } else {
      ShowError("Number of Columns in Source Matrix and Drive Vector are not agreeing");
    }
  }
  CopyRolesToWorkingColumn(state);
  // Cleared after ChooseModel, so a method has to be picked again for the new vector; StartRun
  // refuses to go on while this is 0.
  state.CheckedButton = 0;
  state.Memo1.clear();
  return matches;
}

// Roles are read from the file again for each run, because the analysis takes the "w" mark from
// columns it filters out and a second run would start without them.
bool StartRun(TComplexState& state) {
  if (state.CheckedButton == 0) {
    ShowMessage("No method selected");
    return false;
  }
  state.AnalysisOk = ReadDriveVector(state.DriveFileName, state.XYrid);
  CopyRolesToWorkingColumn(state);
  state.AnalysisOk = true;
  state.StringGrid_t.SetSize(std::max(state.LatentBound + 1, 1), state.XYmat.RowCount());
  state.StringGrid_p.SetSize(state.XYmat.ColCount(), std::max(state.LatentBound + 8, 1));
  // The result files are emptied before the analysis, so a run that ends early does not leave the
  // results of the last one behind.
  WriteWholeFile(state.WorkFolder + "TempResult.txt", {});
  if (state.ModelType < 50) WriteWholeFile(state.WorkFolder + "ComplConc.plt", {});
  return true;
}

// The largest f for which w(n-1) - f(n+w) is still at least 1. For 6 objects and 7 waves it is
// (7*5 - 1) / 13 = 34 / 13, cut to 2. The products are taken in long long so that they cannot
// overflow an int.
int LatentBoundOf(int objects, int waves) {
  const long long n = objects, w = waves;
  if (n + w <= 0) return 0;
  return static_cast<int>((w * (n - 1) - 1) / (n + w));
}

// Needs the roles that StartRun has read. It counts the wave columns, reports the first missing
// role in a fixed order, and on success sets LatentBound and lowers ComponentCount to it if
// needed.
bool CheckDriveVector(TComplexState& state) {
  bool l = false, v = false, m = false, h = false;
  state.WaveCount = 0;
  const int columns = std::min(state.XYmat.ColCount() - 1, state.XYrid.RowCount() - 1);
  for (int c = 1; c <= columns; ++c) {
    const std::string& role = state.XYrid.Cell(1, c);
    if (role.size() != 1) continue;
    const char r = static_cast<char>(std::tolower(static_cast<unsigned char>(role[0])));
    bool* seen = r == 'l' ? &l : r == 'v' ? &v : r == 'm' ? &m : r == 'h' ? &h : nullptr;
    if (r == 'w') ++state.WaveCount;
    if (seen) {
      *seen = true;
      // Written back in lower case because later lookups compare the character exactly.
      state.XYrid.SetCell(1, c, std::string(1, r));
    }
  }
  const char* failure = nullptr;
  if (state.WaveCount < state.ComponentCount + 1)
    failure = "No \"w\" in Drive Vector or Degrees of Freedom <=0";
  else if (!v && state.ModelType > 2)
    failure = "No \"v\" in Drive Vector";
  else if (IsAcidBaseButton(state.CheckedButton) && !h)
    failure = "No \"h\" in Drive Vector";
  else if (IsMetalButton(state.CheckedButton) && !m)
    failure = "No \"m\" in Drive Vector";
  else if (!l)
    failure = "No \"l\" in Drive Vector";
  if (failure) {
    ShowError(failure);
    return false;
  }
  state.LatentBound = LatentBoundOf(state.XYmat.RowCount() - 1, state.WaveCount);
  if (state.LatentBound < state.ComponentCount) state.ComponentCount = state.LatentBound;
  return true;
}

// Returns exactly ten characters: "5.000E+00" has nine and gets one blank in front, while longer
// text loses its end.
std::string PadLeftCut10(std::string_view text) {
  std::string out(text);
  if (out.size() < 10) out.insert(0, 10 - out.size(), ' ');
  return out.substr(0, 10);
}

std::string LatentDataFileName(const TComplexState& state) {
  return state.DataRoot + "Data/Results/DLP ComplLat.dat";
}

bool IsLatentObject(const TComplexState& state, int object) {
  const auto i = static_cast<std::size_t>(object);
  if (state.LigandOnlyRow[i] || state.MetalOnlyRow[i] || state.AcidOnlyRow[i] ||
      state.BaseOnlyRow[i])
    return false;
  const double ratio = state.TotalMetal[i] / state.TotalLigand[i];
  return ratio > 0.15 && ratio < 5;
}

std::string LatentDataText(const TComplexState& state, const std::string& fileName) {
  std::vector<int> kept;
  for (int i = 1; i <= state.ObjectCount(); ++i)
    if (IsLatentObject(state, i)) kept.push_back(i);
  const auto at = [](int i) { return static_cast<std::size_t>(i); };
  std::string out = fileName + kCrLf;
  // ColCount includes the name column 0, so with data columns 1 to ColCount - 1 it equals those
  // blocks plus the leading cM/cL block.
  out += std::to_string(state.XYmat.ColCount()) + kCrLf;
  out += std::to_string(kept.size()) + kCrLf;
  out += PadRight20("cM/cL") + kCrLf;
  for (int i : kept) out += LatentNumber(state.TotalMetal[at(i)] / state.TotalLigand[at(i)]) + kCrLf;
  for (int c = 1; c <= state.DataColumnCount(); ++c) {
    const std::string& role = state.XYrid.Cell(1, c);
    out += PadRight20(role == "v" ? std::string("cL/cM") : state.XYmat.Cell(c, 0).substr(0, 20));
    out += kCrLf;
    for (int i : kept) {
      const std::string& cell = state.XYmat.Cell(c, i);
      if (role == "w") {
        if (!detail::IsFilled(cell)) {
          out += PadLeftCut10("") + "#";
        } else {
          // Takes the share of metal and ligand out of the absorbance, each as total concentration
          // times its coefficient at this wavelength. What remains belongs to the other species.
          const double value = detail::CellValue(cell) -
                               state.TotalMetal[at(i)] * state.EpsMetal[at(c)] -
                               state.TotalLigand[at(i)] * state.EpsLigand[at(c)];
          out += LatentNumber(value);
        }
      } else if (role == "v") {
        // The metal total cannot be 0 here, since kept objects have a ratio above 0.15.
        out += LatentNumber(state.TotalLigand[at(i)] / state.TotalMetal[at(i)]);
      } else if (role == "m" || role == "l" || role == "h" || role == "-") {
        out += CellText10(cell);
      } else {
        out += PadLeftCut10("") + "#";
      }
      out += kCrLf;
    }
  }
  for (int i : kept) out += PadRight20(state.XYmat.Cell(0, i).substr(0, 20)) + "#" + kCrLf;
  return out;
}

bool WriteLatentDataFile(const TComplexState& state) {
  const std::string name = LatentDataFileName(state);
  return WriteWholeFile(name, LatentDataText(state, name));
}

bool RunThroughAnalysis(TComplexState& state, IFitDialog& dialog) {
  if (!StartRun(state) || !CheckDriveVector(state)) return false;
  if (RunAnalysis(state, dialog) == AnalysisEnd::NotNumber) return false;
  if (state.EfaMode) WriteLatentDataFile(state);
  return true;
}

// Without a report from the caller a local one is filled, so the files are written either way. In
// EfaMode the caller's report is left untouched although the result is true.
bool RunWithReport(TComplexState& state, IFitDialog& dialog, TRunReport* report) {
  if (!RunThroughAnalysis(state, dialog)) return false;
  if (!state.EfaMode) {
    TRunReport own;
    WriteRunReport(state, report ? *report : own);
  }
  return true;
}

}  // namespace zx::equil
