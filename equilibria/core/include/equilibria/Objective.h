#pragma once
// The one objective of the fitting dialog: the parameters into absorptivities and constants,
// the species concentrations by the model's mass balances (passes from the concentrations the
// previous evaluation left, until they settle), the predicted absorbances
// and the sum of squared residuals. EvaluateModelM (the epsM window) also fits the free
// metal's absorptivities. Nothing is allocated per evaluation.
//
// Vectors of the dialog are indexed from 1 (element 0 unused): Params [1..ParamCount],
// Observed and Predicted [1..ObsCount]; observation n is object state.ResidualRow[n], kept
// wavelength state.ResidualWave[n] and data column state.ResidualCol[n].
#include <limits>
#include <span>

#include "equilibria/ComplexState.h"
#include "equilibria/Models.h"

namespace zx::equil {

struct TObjectiveSettings {
  int KeptWaveCount = 0;  // K: absorptivities per block
  bool Relative = false;  // the dialog's "Weight S      Value": residuals relative to the prediction
};

// The objective on the state's fit tables (state.Fit). sum is +infinity whenever a term or the
// sum is not finite (a relative residual whose prediction is 0 included).
void EvaluateModel(TComplexState& state, const TObjectiveSettings& settings,
                   std::span<const double> observed, std::span<double> params, double& sum,
                   std::span<double> predicted);
void EvaluateModelM(TComplexState& state, const TObjectiveSettings& settings,
                    std::span<const double> observed, std::span<double> params, double& sum,
                    std::span<double> predicted);

// The steps of an evaluation; epsM selects the epsM variant.
// 1: the blocks into WorkEps (raised to the floor in params too), the constants, MetalIndex.
void ReadModelParameters(const TEquilibriumModel& model, bool epsM, int keptWaves,
                         std::span<double> params, TFitTables& fit);
// 2: the passes of the model over the used objects.
void UpdateConcentrations(const TEquilibriumModel& model, const TComplexState& state,
                          TFitTables& fit);
// 3: the complex row kept non-decreasing over the objects (after a used object).
void KeepComplexRising(const TEquilibriumModel& model, const TComplexState& state, TFitTables& fit);
// 4 and 5: the predictions and the sum of squared (or relative) residuals.
double PredictAndSum(const TEquilibriumModel& model, const TComplexState& state,
                     const TFitTables& fit, bool relative, std::span<const double> observed,
                     std::span<double> predicted);

// One observation's term of the sum: the squared residual, or relative to the prediction
// (+infinity for a prediction of 0).
inline double ResidualTerm(double predicted, double observed, bool relative) {
  const double d = predicted - observed;
  if (!relative) return d * d;
  return predicted == 0 ? std::numeric_limits<double>::infinity() : (d / predicted) * (d / predicted);
}

// The positive root of a x^2 + b x - c = 0, or `otherwise` when a or the discriminant is at
// most 1e-20.
double PositiveRoot(double a, double b, double c, double otherwise);

// At the dialog's activation: the absorbances of the "w" columns into StringGrid_E, and per
// column the free metal's absorptivity and line from the metal-only objects.
bool EstimateMetalEps(TComplexState& state);
// Least squares through the origin of absorbance on MetalStock over the metal-only objects.
void FitThroughOrigin(const TComplexState& state, int column, double& intercept, double& slope);

}  // namespace zx::equil
