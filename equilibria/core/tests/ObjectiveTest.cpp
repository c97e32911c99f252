/*
 * Checks the model objective against absorbances computed from the test's own mass-balance
 * solutions. MakeSet turns a model type and its constants into a state, a parameter vector and
 * matching observations, and EvaluateModel then fills the predictions and the residual sum. The
 * concentrations live in the state's Fit and last from one evaluation to the next, which several
 * tests rely on or probe. Other tests call single steps, with ReadModelParameters before
 * UpdateConcentrations because the update needs the constants stored by the reading. Lists count
 * from 1, with a dummy at index 0.
 */
#include "equilibria/Objective.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "SetupData.h"
#include "Titrations.h"
#include "equilibria/Analysis.h"

namespace zx::equil {
namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// The test's own exact solutions of the mass balances.
using fx::Complex;
using fx::SolveAcidBase;
using fx::SolveMetalLigand;

// ---- One noise-free set per model -----------------------------------------------------
// The objects are ordered so that the complexes rise; every metal-ligand object holds some
// metal (without any, models 6 and 10 set [L] to 0 by design). The acid-base constants keep
// the fixed-point passes of models 3 and 4 contracting (cT K / (K + x)^2 < 1).

struct ModelCase {
  int modelType;
  std::vector<double> constants;  // pKa or log beta, in parameter order
};

constexpr int kObjects = 12, kWaves = 6;

// Absorptivity of species row J at kept wavelength k.
double Eps(int J, int k) { return 1000.0 * J + 150.0 * k + (37 * J * k) % 400; }

// The state is held by a unique pointer, so a Set can be moved but not copied; a test that needs
// the original parameters copies that vector alone.
struct Set {
  std::unique_ptr<TComplexState> state;
  std::vector<double> params, observed, predicted;
  TObjectiveSettings settings;
};

// Solves each object exactly for the observations, but leaves only starting values in the state's
// work concentrations, so the objective has to find the equilibrium by itself. With epsM the free
// metal's absorptivities become one more parameter block; without it they come from the metal line
// of each data column.
Set MakeSet(const ModelCase& mc, bool epsM) {
  const TEquilibriumModel& model = *EquilibriumModel(mc.modelType);
  Set set;
  set.state = std::make_unique<TComplexState>();
  TComplexState& s = *set.state;
  s.ModelType = mc.modelType;
  s.SpeciesCount = model.SpeciesCount;
  // Columns 0 to 9 and rows 0 to 12: wavelengths 1 to 6 take data columns 4 to 9, which is why k +
  // 3 appears wherever a data column is needed.
  s.XYmat.SetSize(kWaves + 4, kObjects + 1);
  const int S = model.SpeciesCount, rows = model.Rows;
  SpeciesObjectTable conc{};
  for (int i = 1; i <= kObjects; ++i) {
    const std::size_t k = At(i);
    s.ObjectUsed[k] = 1;
    const double x = (i - 1) / double(kObjects - 1);  // 0 .. 1 through the titration
    if (mc.modelType <= 4) {
      const double K = std::pow(10.0, -mc.constants[0]);
      s.LigandStock[k] = s.TotalLigand[k] = 1e-4;
      const double cT = 1e-4;
      double P = 0, h = 0;
      if (mc.modelType <= 2) {
        // Row 2 grows along the titration in both models, with pH falling from 9.5 to 4.5 in model
        // 1 and climbing from 2.5 to 7.5 in model 2. A row 2 that fell would conflict with the
        // rising order the test data keeps.
        const double pH = mc.modelType == 1 ? 9.5 - 5 * x : 2.5 + 5 * x;  // the acid form rises
        h = std::pow(10.0, -pH);
        P = mc.modelType == 1 ? cT * h / (h + K) : cT * K / (K + h);
        set.state->Fit.WorkConc[3][k] = h;
      } else {
        // The total runs from 0 at object 1 to 2e-4 at object 12, twice the ligand. Object 1 thus
        // has no acid or base at all, which the test of the zero limit depends on.
        const double total = 2e-4 * x;
        (mc.modelType == 3 ? s.TotalAcid : s.TotalBase)[k] = total;
        P = SolveAcidBase(K, cT, total);
        // Each bound acid or base uses up one unit of the total, so the free part is what remains.
        h = total - P;
        set.state->Fit.WorkConc[3][k] = total;
      }
      conc[2][k] = P;
      conc[1][k] = cT - P;
      conc[3][k] = h;
      set.state->Fit.WorkConc[1][k] = cT;
    } else {
      std::vector<Complex> cx;
      std::vector<double> beta;
      for (int r = 2; r < rows; ++r) {
        const std::string name = model.Species[r - 1];
        // The stoichiometry is read from the species name: "M2L" gives m = 2 and l = 1, "ML2"
        // gives 1 and 2, "M3L2" gives 3 and 2. Names outside this pattern count as one metal and
        // one ligand.
        const int m = name.starts_with("M3") ? 3 : name.starts_with("M2") ? 2 : 1;
        const int l = name.ends_with("L2") ? 2 : 1;
        cx.push_back({m, l});
        beta.push_back(std::pow(10.0, mc.constants[At(r - 2)]));
      }
      // Metal goes from about 1.67e-4 to 2e-3 against a constant ligand of 1e-3, so the ratio runs
      // from 1:6 to 2:1.
      const double cL = 1e-3, cM = 2e-3 * i / kObjects;  // some metal in every object
      s.TotalLigand[k] = cL;
      s.TotalMetal[k] = cM;
      double M = 0, L = 0;
      SolveMetalLigand(cx, beta, cM, cL, M, L);
      conc[1][k] = L;
      conc[At(rows)][k] = M;
      for (int r = 2; r < rows; ++r)
        conc[At(r)][k] = beta[At(r - 2)] * std::pow(M, cx[At(r - 2)].m) * std::pow(L, cx[At(r - 2)].l);
      // The totals serve as the first guess of the free ligand and the free metal; the exact
      // values stay in conc for the observations only.
      set.state->Fit.WorkConc[1][k] = cL;
      set.state->Fit.WorkConc[At(rows)][k] = cM;
    }
  }
  // Parameters: the fitted blocks (and the metal's in the epsM variant), then the constants.
  set.params.push_back(0);
  // The parameter order is fixed: six values for each block, then the constants. With one block,
  // indices 1 to 6 are absorptivities and index 7 is the first constant.
  for (int b = 0; b < model.BlockCount; ++b)
    for (int k = 1; k <= kWaves; ++k) set.params.push_back(Eps(model.BlockRows[b], k));
  const bool metalBlock = epsM && model.MetalIndex;
  if (metalBlock)
    for (int k = 1; k <= kWaves; ++k) set.params.push_back(Eps(model.MetalIndex, k));
  // Constants are passed in thousandths of a log unit, so a pKa of 7.0 is the parameter 7000.
  for (double c : mc.constants) set.params.push_back(1000 * c);
  for (int k = 1; k <= kWaves; ++k) {
    s.Fit.WorkEps[1][At(k)] = Eps(1, k);
    const int c = k + 3;
    // In this variant the metal's absorptivity must come from the line of its data column. The
    // huge negative value in its work row would ruin the prediction if that row were used instead.
    if (model.MetalIndex && !epsM) {
      s.MetalFitSlope[At(c)] = Eps(model.MetalIndex, k);
      s.Fit.WorkEps[At(model.MetalIndex)][At(k)] = -1e9;  // never read
    }
  }
  s.ResidualRow.push_back(0);
  s.ResidualWave.push_back(0);
  s.ResidualCol.push_back(0);
  set.observed.push_back(0);
  // Observations run object by object, so number n is (i - 1) * 6 + k; object 2 at wavelength 3 is
  // number 9. The three index lists must grow in step with the observed values.
  for (int i = 1; i <= kObjects; ++i)
    for (int k = 1; k <= kWaves; ++k) {
      double a = 0;
      // The sum stops at the absorbing species. Model 1 has two of them, so the hydrogen ion held
      // in row 3 adds nothing to the absorbance.
      for (int J = 1; J <= S; ++J) a += conc[At(J)][At(i)] * Eps(J, k);
      set.observed.push_back(a);
      s.ResidualRow.push_back(i);
      s.ResidualWave.push_back(k);
      s.ResidualCol.push_back(k + 3);
    }
  set.predicted.assign(set.observed.size(), 0);
  set.settings.KeptWaveCount = kWaves;
  return set;
}

TEST(Objective, RecoversNoiseFreeSetsOfEveryModel) {
  const std::vector<ModelCase> cases = {
      {1, {7.0}},           {2, {4.5}},      {3, {3.5}},           {4, {3.2}},
      {5, {4.0}},           {6, {7.5, 4.0}}, {7, {7.0, 4.0}},      {8, {7.0, 4.0, 7.5}},
      {10, {7.0}},          {12, {6.5}},     {13, {6.5, 7.0}},     {14, {7.0, 17.0}},
  };
  for (bool epsM : {false, true}) {
    for (const ModelCase& mc : cases) {
      SCOPED_TRACE(::testing::Message() << "model " << mc.modelType << (epsM ? " epsM" : ""));
      Set set = MakeSet(mc, epsM);
      const std::vector<double> params = set.params;
      double sum = 0, scale = 0;
      for (double o : set.observed) scale += o * o;
      // Repeating the evaluation lets the concentrations converge from the totals, as each call
      // starts from what the last one left in the state.
      for (int e = 0; e < 300; ++e)
        (epsM ? EvaluateModelM : EvaluateModel)(*set.state, set.settings, set.observed, set.params,
                                                 sum, set.predicted);
      EXPECT_EQ(set.params, params);  // nothing at a floor
      double worst = 0;
      for (std::size_t n = 1; n < set.observed.size(); ++n)
        worst = std::max(worst, std::fabs(set.predicted[n] - set.observed[n]) / set.observed[n]);
      EXPECT_LT(worst, 1e-8);
      // The bound matches the one above: a relative error of 1e-8 per value gives, once squared,
      // 1e-16 of the summed squares.
      EXPECT_LT(sum, 1e-16 * scale);
    }
  }
}

// ---- The edge cases of the objective ----------------------------------------------------

TEST(Objective, BlocksAreRaisedToTheirFloor) {
  struct Case {
    int model;
    double value, floor;
  };
  // The floor depends on the model: 0.01 for model 5 and 1.0 for model 1. The third case lies
  // above its floor and must pass unchanged.
  for (const Case& c : {Case{5, 0.005, 0.01}, Case{1, 0.5, 1.0}, Case{5, 0.02, 0.02}}) {
    Set set = MakeSet({c.model, {4.0}}, false);
    set.params[1] = c.value;
    double sum = 0;
    EvaluateModel(*set.state, set.settings, set.observed, set.params, sum, set.predicted);
    // The raised value is written back into the caller's parameter vector as well as into the work
    // table, so the vector is both input and output.
    EXPECT_EQ(set.params[1], std::max(c.value, c.floor));
    EXPECT_EQ(set.state->Fit.WorkEps[2][1], std::max(c.value, c.floor));
  }
}

TEST(Objective, HalfProtonatedAtPkaEqualPh) {
  auto s = std::make_unique<TComplexState>();
  const TEquilibriumModel& m = *EquilibriumModel(1);
  s->XYmat.SetSize(2, 2);
  s->ObjectUsed[1] = 1;
  s->LigandStock[1] = 2e-4;
  s->Fit.WorkConc[3][1] = 1e-7;
  // With one wavelength there is one block value, 5000, followed by the constant 7000, that is pKa
  // 7. At a hydrogen ion concentration of 1e-7 the ligand of 2e-4 splits into two halves of 1e-4.
  std::vector<double> params = {0, 5000, 7000};
  ReadModelParameters(m, false, 1, params, s->Fit);
  UpdateConcentrations(m, *s, s->Fit);
  EXPECT_NEAR(s->Fit.WorkConc[1][1], 1e-4, 1e-16);
  EXPECT_NEAR(s->Fit.WorkConc[2][1], 1e-4, 1e-16);
}

TEST(Objective, ComplexKeptRising) {
  struct Case {
    std::vector<unsigned char> used;
    std::vector<double> before, after;
  };
  // Whether a value is raised depends on the object before it. In the second case object 2 is
  // itself unused but goes from 2 to 4 because object 1 is used, while object 3 keeps its 1
  // because object 2 is not.
  const std::vector<Case> cases = {
      {{1, 1, 1, 1}, {1, 3, 2, 5}, {1, 3, 3, 5}},
      {{1, 0, 1, 1}, {4, 2, 1, 5}, {4, 4, 1, 5}},  // raised after a used object only
      {{1, 1, 1, 1}, {5, 1, 2, 3}, {5, 5, 5, 5}},  // a raised value carries on
  };
  const TEquilibriumModel& m = *EquilibriumModel(5);
  for (const Case& c : cases) {
    auto s = std::make_unique<TComplexState>();
    s->XYmat.SetSize(2, 5);
    for (int i = 1; i <= 4; ++i) {
      s->ObjectUsed[At(i)] = c.used[At(i - 1)];
      s->Fit.WorkConc[2][At(i)] = c.before[At(i - 1)];
    }
    KeepComplexRising(m, *s, s->Fit);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(s->Fit.WorkConc[2][At(i)], c.after[At(i - 1)]) << i;
  }
}

TEST(Objective, PassesAtTheEdges) {
  // Model 6 without metal: a is 0 and [L] becomes 0 for the pass.
  auto s = std::make_unique<TComplexState>();
  s->XYmat.SetSize(2, 3);
  s->ObjectUsed[1] = 1;
  s->TotalLigand[1] = 1e-3;
  s->Fit.WorkConc[1][1] = 1e-3;
  std::vector<double> params = {0, 7000, 4000};
  const TEquilibriumModel& m6 = *EquilibriumModel(6);
  // A wavelength count of 0 means no absorptivity block, so the two constants follow the dummy
  // directly.
  ReadModelParameters(m6, false, 0, params, s->Fit);
  UpdateConcentrations(m6, *s, s->Fit);
  EXPECT_EQ(s->Fit.WorkConc[1][1], 0);
  EXPECT_EQ(s->Fit.WorkConc[2][1], 0);
  // An unused object keeps its concentrations.
  s->Fit.WorkConc[1][2] = 0.5;
  UpdateConcentrations(m6, *s, s->Fit);
  EXPECT_EQ(s->Fit.WorkConc[1][2], 0.5);
  // The last argument is the fallback returned when the leading coefficient is too small to divide
  // by. The third one enters with a minus sign: 1, 1, 2 stands for x^2 + x - 2, with roots 1 and
  // -2, of which 1 is returned.
  EXPECT_EQ(PositiveRoot(1e-21, 1, 1, -7), -7);
  EXPECT_DOUBLE_EQ(PositiveRoot(1, 1, 2, 0), 1.0);  // x^2 + x - 2
}

TEST(Objective, RelativeResidualsUseThePrediction) {
  Set set = MakeSet({5, {4.0}}, false);
  set.settings.Relative = true;
  // Observations 10 percent too high make the choice of divisor visible: for a prediction equal to
  // the noise-free value p, the term is (0.1p / p)^2 = 0.01, while dividing by the observation
  // would give about 0.0083.
  for (std::size_t n = 1; n < set.observed.size(); ++n) set.observed[n] *= 1.1;
  double sum = 0;
  EvaluateModel(*set.state, set.settings, set.observed, set.params, sum, set.predicted);
  double expected = 0;
  for (std::size_t n = 1; n < set.observed.size(); ++n) {
    const double p = set.predicted[n], o = set.observed[n];
    expected += ((p - o) / p) * ((p - o) / p);
  }
  EXPECT_DOUBLE_EQ(sum, expected);
  EXPECT_GT(sum, 0);
}

// Observation lists in other orders and with gaps (runs of one object over consecutive
// wavelengths of every length, the data columns not consecutive): each prediction is the sum over the species of concentration
// times absorptivity, the free metal's from its line, in both residual forms.
TEST(Objective, PredictionsOfAnyListOfObservations) {
  for (const ModelCase& mc : {ModelCase{6, {7.5, 4.0}}, ModelCase{2, {4.5}}}) {
    for (const char* order : {"gaps", "reversed"}) {
      for (bool relative : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "model " << mc.modelType << " " << order << (relative ? " relative" : ""));
        Set set = MakeSet(mc, false);
        set.settings.Relative = relative;
        TComplexState& s = *set.state;
        const std::size_t all = set.observed.size() - 1;
        std::vector<int> rows{0}, waves{0}, cols{0};
        std::vector<double> observed{0};
        for (std::size_t t = 1; t <= all; ++t) {
          // Reversing maps t = 1 to observation 72, so objects and wavelengths both run downwards
          // and no two neighbours are consecutive upwards.
          const std::size_t n = std::string(order) == "gaps" ? t : all + 1 - t;
          // Leaving out multiples of 5 and 7 cuts the list into uneven runs: 1 to 4 and 6 for
          // object 1, then 8 to 9 and 11 to 12 for object 2.
          if (std::string(order) == "gaps" && (n % 7 == 0 || n % 5 == 0)) continue;
          rows.push_back(s.ResidualRow[n]);
          waves.push_back(s.ResidualWave[n]);
          cols.push_back(s.ResidualCol[n]);
          // A shift of at most 1 percent keeps the residual sum above zero, so the comparison of
          // the sums has something to measure.
          observed.push_back(set.observed[n] * (1 + 0.01 * std::sin(1.0 * n)));
        }
        s.ResidualRow = rows;
        s.ResidualWave = waves;
        // Kept wavelengths of every second data column, as a wavelength filter leaves them.
        const ColumnTable intercept = s.MetalFitIntercept, slope = s.MetalFitSlope;
        // The metal line is read from the copies because old and new columns overlap: wavelength 1
        // moves to column 5, which is where wavelength 2 came from. The added 0.01 per wavelength
        // index gives the intercepts values that a wrong column would not match.
        for (std::size_t n = 1; n < cols.size(); ++n) {
          cols[n] = 2 * waves[n] + 3;
          s.MetalFitIntercept[At(cols[n])] = intercept[At(waves[n] + 3)] + 0.01 * waves[n];
          s.MetalFitSlope[At(cols[n])] = slope[At(waves[n] + 3)];
        }
        s.ResidualCol = cols;
        std::vector<double> out(observed.size(), 0.0);
        double sum = 0;
        EvaluateModel(s, set.settings, observed, set.params, sum, out);
        const TEquilibriumModel& model = *EquilibriumModel(mc.modelType);
        double expected = 0;
        for (std::size_t n = 1; n < out.size(); ++n) {
          // The expected value uses the concentrations the evaluation left in the state, so this
          // checks the summing and indexing, not the equilibrium.
          const std::size_t i = At(rows[n]), k = At(waves[n]), c = At(cols[n]);
          double p = 0;
          for (int J = 1; J <= model.SpeciesCount; ++J)
            p += J == model.MetalIndex ? s.MetalFitIntercept[c] + s.Fit.WorkConc[At(J)][i] * s.MetalFitSlope[c]
                                       : s.Fit.WorkConc[At(J)][i] * s.Fit.WorkEps[At(J)][k];
          EXPECT_NEAR(out[n], p, 1e-12 * std::abs(p)) << n;
          expected += ResidualTerm(p, observed[n], relative);
        }
        EXPECT_NEAR(sum, expected, 1e-12 * expected);
        EXPECT_GT(sum, 0);
      }
    }
  }
}

// Mends: no 0/0 in models 3 and 4 at a free acid or base of 0; a sum that is not finite is
// +infinity, never NaN.
TEST(ObjectiveMends, ZeroFreeAcidOrBaseTakesTheLimit) {
  for (int model : {3, 4}) {
    Set set = MakeSet({model, {4.0}}, false);
    // Object 1 has no acid (base): its free acid stays 0 at every pass.
    double sum = 0;
    EvaluateModel(*set.state, set.settings, set.observed, set.params, sum, set.predicted);
    // With a total of 0 in object 1 nothing can bind, so row 2 is 0 and the whole 1e-4 of ligand
    // stays in row 1.
    EXPECT_EQ(set.state->Fit.WorkConc[2][1], 0);
    EXPECT_EQ(set.state->Fit.WorkConc[1][1], 1e-4);
    EXPECT_TRUE(std::isfinite(sum));
    for (std::size_t n = 1; n < set.predicted.size(); ++n) EXPECT_TRUE(std::isfinite(set.predicted[n]));
  }
}

TEST(ObjectiveMends, SumsThatAreNotFiniteAreInfinite) {
  const double inf = std::numeric_limits<double>::infinity();
  Set set = MakeSet({5, {4.0}}, false);
  set.settings.Relative = true;
  set.state->ObjectUsed.fill(0);  // concentrations stay as set: object 1 has no complex
  set.state->Fit.WorkConc[1][1] = 0;
  set.state->Fit.WorkConc[2][1] = 0;
  set.state->Fit.WorkConc[3][1] = 0;
  // The prediction for this observation is 0 as well, since all concentrations of object 1 are 0
  // and the metal line has no intercept here. The relative residual then has both numerator and
  // divisor 0.
  set.observed[1] = 0;  // 0 / 0 without the guard
  double sum = 0;
  EvaluateModel(*set.state, set.settings, set.observed, set.params, sum, set.predicted);
  EXPECT_EQ(set.predicted[1], 0);
  EXPECT_EQ(sum, inf);

  set = MakeSet({5, {4.0}}, false);
  // The last parameter is the constant, so the NaN reaches the concentrations. An infinite sum
  // still compares as worse than a finite one, whereas comparisons with NaN are false and would
  // mislead a search for the minimum.
  set.params.back() = std::numeric_limits<double>::quiet_NaN();
  EvaluateModel(*set.state, set.settings, set.observed, set.params, sum, set.predicted);
  EXPECT_EQ(sum, inf);
  set = MakeSet({8, {7.0, 4.0, 7.5}}, false);
  set.params.back() = 1e6;  // beta12 = 10^1000 overflows
  EvaluateModel(*set.state, set.settings, set.observed, set.params, sum, set.predicted);
  EXPECT_EQ(sum, inf);
}

TEST(Objective, MetalAbsorptivityFromFiveOrSixMetalOnlyObjects) {
  // The count decides the method: with five metal-only objects the slope is the mean of absorbance
  // over concentration, with six it is the least-squares line through the origin, sxy / sxx.
  // EpsMetal is the mean in both cases.
  for (int metalOnly : {5, 6}) {
    auto s = std::make_unique<TComplexState>();
    s->XYmat.SetSize(3, metalOnly + 2);
    s->XYrid.SetSize(3, 3);
    s->XYrid.SetCell(1, 1, "w");
    s->XYrid.SetCell(1, 2, "W");  // only an exact "w" is estimated
    double sum = 0, sxy = 0, sxx = 0;
    for (int i = 1; i <= metalOnly + 1; ++i) {
      const double cm = 1e-3 * i, a = 50 * cm + 0.002 * i;
      s->XYmat.SetCell(1, i, std::to_string(a));
      s->XYmat.SetCell(2, i, "0.5");
      if (i > metalOnly) continue;  // the last object is a mixture
      s->MetalOnlyRow[At(i)] = 1;
      s->MetalStock[At(i)] = cm;
      // std::to_string keeps six decimals, so the expected values are built from the cell text
      // read back, not from the unrounded absorbance.
      const double read = std::stod(std::to_string(a));
      sum += read / cm;
      sxy += cm * read;
      sxx += cm * cm;
    }
    // A marker in the "W" column: it must still be 7 afterwards, which shows that this column was
    // left alone.
    s->MetalFitSlope[2] = 7;
    EXPECT_TRUE(EstimateMetalEps(*s));
    EXPECT_DOUBLE_EQ(s->EpsMetal[1], sum / metalOnly);
    EXPECT_DOUBLE_EQ(s->MetalFitSlope[1], metalOnly == 5 ? sum / metalOnly : sxy / sxx);
    EXPECT_EQ(s->MetalFitSlope[2], 7);
    EXPECT_EQ(s->StringGrid_E.Cell(1, metalOnly + 1), s->XYmat.Cell(1, metalOnly + 1));
  }
}

// Strong complexes converge slowly from the last evaluation's concentrations; every
// evaluation settles them, so a parameter vector gives the same predictions whatever was
// evaluated before it (the optimisers compare those sums).
TEST(ObjectiveMends, EvaluationsSettleTheConcentrations) {
  const std::vector<ModelCase> cases = {{5, {7.0}},   {6, {12.0, 6.0}},   {7, {12.0, 6.0}}, {8, {12.0, 6.0, 12.0}},
                                        {10, {12.0}}, {12, {12.0}},       {13, {12.0, 12.0}}, {14, {12.0, 24.0}},
                                        {3, {3.5}},   {4, {3.2}}};
  for (const ModelCase& mc : cases) {
    SCOPED_TRACE(::testing::Message() << "model " << mc.modelType);
    Set set = MakeSet(mc, false);
    double sum = 0;
    // Enough repetitions to give a settled reference, even for the strongest complexes in the
    // list.
    for (int e = 0; e < 3000; ++e)
      EvaluateModel(*set.state, set.settings, set.observed, set.params, sum, set.predicted);
    const std::vector<double> settled = set.predicted;
    std::vector<double> weaker = set.params;
    // The constants sit at the end of the vector, so counting back from it reaches them all.
    // Taking off 3000 lowers each by three log units, for example from 12 to 9 and from 6 to 3 in
    // model 6.
    for (int j = 1; j <= static_cast<int>(mc.constants.size()); ++j) weaker[weaker.size() - At(j)] -= 3000;
    EvaluateModel(*set.state, set.settings, set.observed, weaker, sum, set.predicted);
    // The call before moved the concentrations away to the weaker constants. This single
    // evaluation has to bring them back, with no repeats to help it.
    EvaluateModel(*set.state, set.settings, set.observed, set.params, sum, set.predicted);
    for (std::size_t n = 1; n < settled.size(); ++n)
      EXPECT_NEAR(set.predicted[n], settled[n], 1e-8 * std::abs(settled[n])) << n;
  }
}

}  // namespace
}  // namespace zx::equil
