#pragma once
// The stability-constant window's steps that need no window: loading the source matrix and the
// drive vector after their dialogs, Run's checks of the drive vector against the model and the
// latent bound, and the latent data file of the EFA variants.
#include <string>
#include <string_view>

#include "equilibria/Analysis.h"
#include "equilibria/ComplexState.h"
#include "equilibria/FitDialog.h"

namespace zx::equil {

// Button1Click after its dialog: reads the source matrix into XYmat (a LINE block into XYrid);
// a matrix beyond the tables (kMaxObjects objects, kMaxColumns data columns) is refused with a
// message naming both limits. Sets SourceLoaded; unchecks the model and clears Memo1.
bool LoadSourceMatrix(TComplexState& state, const std::string& fileName);
// The message of a source matrix beyond the tables.
std::string SourceLimitsText(int objects, int dataColumns);

// Button2Click after its dialog, for a named drive vector: reads it into XYrid. True when it
// was read and has one entry per data column ("Number of Columns in Source Matrix and Drive
// Vector are not agreeing" otherwise). The roles are copied into the working column, the model
// unchecked.
bool LoadDriveVector(TComplexState& state, const std::string& fileName);

// Run steps 1 to 4: a checked button ("No method selected"), the drive vector read again,
// the grids sized, TempResult.txt (and ComplConc.plt for a model) created empty.
bool StartRun(TComplexState& state);
// Run steps 5 to 11: the role scan (WaveCount; l, v, m and h written back in lower case), the
// five checks of the drive vector with their error boxes, and the latent bound, which lowers
// ComponentCount. False after a failed check.
bool CheckDriveVector(TComplexState& state);
// The integer part of (waves x (objects - 1) - 1) / (objects + waves); 0 without either.
int LatentBoundOf(int objects, int waves);

// Blanks in front until the text has 10 characters, then its first 10 characters.
std::string PadLeftCut10(std::string_view text);

// "DLP ComplLat.dat", always in DataRoot + "Data/Results/".
std::string LatentDataFileName(const TComplexState& state);
// A kept object of the latent data file: no reference solution, 0.15 < cM/cL < 5.
bool IsLatentObject(const TComplexState& state, int object);
// The latent data file of the mixture objects (line 1 is fileName).
std::string LatentDataText(const TComplexState& state, const std::string& fileName);
bool WriteLatentDataFile(const TComplexState& state);

// Run up to its report: steps 1 to 11, RunAnalysis (the set-up, the factor analysis and the
// fitting dialog), and for an EFA variant the latent data file. False when a check of Run
// failed or a cell that is no number ended the Run (nothing written after it).
bool RunThroughAnalysis(TComplexState& state, IFitDialog& dialog);
struct TRunReport;
// The whole Run button: RunThroughAnalysis, then for a model the report and ComplConc.plt
// (WriteRunReport, which appends and deletes Temp.txt). A given report supplies the head's
// date and time and keeps the texts written and Label1.
bool RunWithReport(TComplexState& state, IFitDialog& dialog, TRunReport* report = nullptr);

}  // namespace zx::equil
