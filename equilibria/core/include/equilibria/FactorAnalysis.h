#pragma once
// The factor analysis of a Run for the equilibrium models (the second half of RunAnalysis):
// the object cross-product and its eigenvectors, the scores, the evolving factor analysis
// forwards and backwards, the EFA profiles and their table and plot file, the starting
// concentrations and absorptivities, the fitting dialog and the copy of its concentrations
// into StringGrid_t. Each step is a routine of its own.
#include <array>
#include <string>

#include "equilibria/Analysis.h"
#include "equilibria/ComplexState.h"
#include "equilibria/FitDialog.h"

namespace zx::equil {

// The eigenvalues (largest first) and unit eigenvectors (rows) of the symmetric matrix in
// state.Matrix of order state.Order; only its upper triangle is read and it is left as it was.
// An order of 0 leaves the results unchanged.
void JacobiEigen(TJacobiState& jacobi);

// The working absorbances of StringGrid_E's kept columns as numbers (NaN for an empty cell).
void LoadAbsorbances(TComplexState& state);
// The number of kept ("w") columns.
int KeptColumnCount(const TComplexState& state);
// Step 2: the object cross-product of the used objects (numbered 1..n in row order) into the
// Jacobi matrix; returns n.
int BuildObjectCrossProduct(TComplexState& state);
// Steps 3 and 4: "Step of filter wavelengths is too big" when the used objects outnumber the
// kept columns (AnalysisOk cleared); otherwise the eigenvectors and the scores, 0 for the
// components the objects cannot give.
bool ComputeScores(TComplexState& state, int usedObjects);
// Step 5: the eigenvalues of the cumulative score cross-products, forwards and backwards.
void EvolvingFactorAnalysis(TComplexState& state);
// Step 6: one profile per absorbing species from the forward and backward eigenvalues.
void BuildEfaProfiles(TComplexState& state);
// Step 7: the profiles as log10(p + 0.1) + 1 with 3 decimals in EfaProfil, smoothed over three
// used neighbours.
void FillProfileTable(TComplexState& state);
// "ComplLambdaProfile.plt" (the EFA variants but "Score") or "ComplEfaProfile.plt".
std::string ProfilePlotName(const TComplexState& state);
// The plot file of a profile grid; with lineBlock, the noise line's LINE block.
std::string ProfilePlotText(const TDataMatrix& grid, const std::string& fileName, bool lineBlock,
                            double noiseLevel);
// Writes the plot file of the state's profile grid into WorkFolder (an old one deleted first).
bool WriteProfilePlot(const TComplexState& state);
// Step 9: the mass-balance coefficients [1..S] from the profiles and the totals.
std::array<double, kMaxSpecies + 1> MassBalanceCoefficients(const TComplexState& state);
// Step 10: SpeciesConc from the coefficients; the extra row of the acid-base models.
void StartingConcentrations(TComplexState& state, const std::array<double, kMaxSpecies + 1>& coef);
// Step 11: EpsL by least squares on SpeciesConc.
void StartingAbsorptivities(TComplexState& state);
// Step 12: the rows of EpsL that come from the reference solutions.
void ReplaceReferenceRows(TComplexState& state);
// After the dialog: SpeciesConc of the used objects into StringGrid_t columns 1..ComponentCount.
void CopySpeciesConcentrations(TComplexState& state);

// Steps 2 to 13 in order.
AnalysisEnd RunFactorAnalysis(TComplexState& state, IFitDialog& dialog);

}  // namespace zx::equil
