#pragma once
// The data set-up of a Run (the first half of RunAnalysis): the concentration columns, the
// checks of the needed values and reference solutions, the total concentrations, the
// wavelength filters, the working absorbances, the reference spectra, the used objects and the
// profile grids. Each step is a routine of its own; RunAnalysis runs them in order and ends at
// the first message (an error box).
#include "equilibria/ComplexState.h"
#include "equilibria/FitDialog.h"

namespace zx::equil {

// Absorbances above it are saturated.
inline constexpr double kSaturationLimit = 3.0;

enum class AnalysisEnd {
  Done,       // ran to its end (the fit, or the hand-off of an EFA variant)
  Stopped,    // a message of the set-up or of the factor analysis ended it
  NotNumber,  // a cell or a wavelength name that is no number ended the Run
};

// Every filled cell of a column with role w, l, v, m or h and every "w" column's name must be
// a number: otherwise a message names the column and the object, AnalysisOk is cleared.
bool CheckCellNumbers(TComplexState& state);
// The message for a cell (object >= 1) or a wavelength column name (object 0).
std::string NotNumberText(const TComplexState& state, int column, int object);

// Step 1: StringGrid_E, EfaProfil, LambdaProfil and DerEfaProfil sized from XYmat.
void SizeAnalysisGrids(TComplexState& state);
// Step 2: the marks, ObjectUsed, the concentration table, JacobiValues, the reference spectra.
void ResetAnalysisTables(TComplexState& state);
// Step 3: at least SpeciesCount + 2 "w" columns; otherwise Run's "No "w" ..." box and
// AnalysisOk cleared.
bool CheckWaveColumns(TComplexState& state);
// Step 4: the smallest filled "v" cell (1e30 without one); "Any volume is zero" when <= 0.
bool FindReferenceVolume(const TComplexState& state, double& volume);
struct TMissingRoles {
  bool l = false, v = false, m = false, h = false;
};
// Step 5: the concentration columns read by role; which roles have an unfilled cell.
TMissingRoles ReadConcentrations(TComplexState& state, double referenceVolume);
// Step 6: the message of the first missing value the model needs. Models 1 and 2 use no volume
// and ignore a blank one.
bool CheckMissingValues(const TComplexState& state, const TMissingRoles& missing);
// Step 7: the reference solutions marked and required by ModelType.
bool MarkReferenceSolutions(TComplexState& state);
// Step 8: TotalMetal, TotalLigand, TotalAcid, TotalBase.
void ComputeTotals(TComplexState& state);
// Step 9: step filter, saturation, absorbance ranges and the intelligent filter; column 1 of
// XYrid holds the final roles afterwards.
void StepFilter(TComplexState& state);
void SaturationFilter(TComplexState& state);
// The range of absorbances of the mixture objects per "w" column (-200 without any) and the
// largest of them.
void AbsorbanceRanges(const TComplexState& state, ColumnTable& range, double& maxRange);
void IntelligentFilter(TComplexState& state, const ColumnTable& range, double maxRange);
void FilterWavelengths(TComplexState& state);
// Step 10: StringGrid_E from the kept columns, the reference spectra and the metal line.
bool BuildWorkingMatrix(TComplexState& state);
// Step 11: the rows of objects that are no mixtures emptied in StringGrid_E.
void KeepMixtureObjects(TComplexState& state);
// Step 12: the count of kept absorbances per object in column 0 of StringGrid_t.
void CountObjectAbsorbances(TComplexState& state);
// Step 13: the profile grids' columns, headers and concentration columns; ObjectUsed.
void LayOutProfileGrids(TComplexState& state);

// The line of absorbance on TotalMetal through the origin over the metal-only objects with a
// filled cell in the column: intercept 0, slope sum(cM A) / sum(cM^2).
void FitMetalSlope(const TComplexState& state, int column, double& intercept, double& slope);

// The whole analysis of a Run: the set-up, then the factor analysis and the fitting dialog
// for a model (an EFA variant returns after the set-up).
AnalysisEnd RunAnalysis(TComplexState& state, IFitDialog& dialog);

}  // namespace zx::equil
