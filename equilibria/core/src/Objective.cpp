#include "equilibria/Objective.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "Cells.h"

namespace zx::equil {

namespace {

constexpr double kTiny = 1e-20;
constexpr double kInf = std::numeric_limits<double>::infinity();
// Passes go on until the concentrations have settled (at most kSettleFactor + 1 times the
// model's passes), and stop there: a strong complex converges slowly from the last
// evaluation's concentrations, and a sum of unsettled concentrations depends on the
// evaluations before it, so the optimisers would compare sums of different states.
constexpr int kSettleFactor = 100;

// The largest relative move of one pass, and whether the passes have settled: the distance
// left, estimated from the contraction of the last two moves, is below 1e-10 relative (or the
// move is at rounding level).
class TSettle {
 public:
  void Track(double before, double after) {
    const double d = std::abs(after - before);
    if (d > 0) move_ = std::max(move_, d / std::max(std::abs(after), kTiny));
  }
  bool PassDone() {
    const double move = move_, ratio = last_ > 0 ? move / last_ : 1;
    last_ = move;
    move_ = 0;
    if (move <= 1e-14) return true;
    return ratio < 1 && move * ratio / (1 - ratio) <= 1e-10;
  }

 private:
  double move_ = 0, last_ = 0;
};

std::size_t At(int i) { return static_cast<std::size_t>(i); }

double TenTo(double exponent) { return std::exp(exponent * std::log(10.0)); }

// The species rows of one object.
struct Rows {
  SpeciesObjectTable& c;
  std::size_t i;
  double& operator[](int row) { return c[At(row)][i]; }
};

void Floor0(double& x) {
  if (x < 0) x = 0;
}
void FloorTiny(double& x) {
  if (x < kTiny) x = kTiny;
}

// Models 3 and 4: the protonated (or deprotonated) form from the free acid (or base) x; at
// x = 0 the limit: none of it, all of the indicator free.
void AcidBasePass(Rows r, double K, double cT, double total) {
  Floor0(r[1]);
  Floor0(r[3]);
  const double x = r[3];
  if (x == 0) {
    r[2] = 0;
    r[1] = cT;
  } else {
    r[2] = cT * x / (K + x);
    r[1] = K * r[2] / x;
  }
  r[3] = total - r[2];
}

// The row a pass of the model starts from: the others follow from it within the pass.
int LeadRow(int type) {
  switch (type) {
    case 6:
    case 14: return 4;
    case 7:
    case 8:
    case 12:
    case 13: return 1;
    default: return 3;  // 3, 4 (the free acid or base), 5 and 10 (the free metal)
  }
}

void ObjectPasses(int type, int passes, Rows r, const double* k, double cM, double cL, double cT,
                  double h) {
  switch (type) {
    case 1:  // B, BH+, H+
      r[2] = cT * h / (h + k[1]);
      r[1] = k[1] * r[2] / h;
      return;
    case 2:  // HA, A-, H+
      r[2] = cT * k[1] / (k[1] + h);
      r[1] = r[2] * h / k[1];
      return;
    default: break;
  }
  auto pass = [&]() {
    switch (type) {
      case 3:
      case 4: AcidBasePass(r, k[1], cT, h); break;
      case 5:  // L, ML, M
        Floor0(r[3]);
        r[1] = cL / (1 + k[1] * r[3]);
        r[2] = k[1] * r[3] * r[1];
        r[3] = cM / (1 + k[1] * r[1]);
        break;
      case 6:  // L, ML2, ML, M; beta12, beta11
        Floor0(r[4]);
        r[1] = PositiveRoot(2 * k[1] * r[4], 1 + k[2] * r[4], cL, 0);
        Floor0(r[1]);
        r[2] = k[1] * r[1] * r[1] * r[4];
        r[3] = k[2] * r[1] * r[4];
        r[4] = cM / (1 + k[2] * r[1] + k[1] * r[1] * r[1]);
        break;
      case 7:  // L, M2L, ML, M; beta21, beta11
        Floor0(r[1]);
        r[4] = PositiveRoot(2 * k[1] * r[1], 1 + k[2] * r[1], cM, 0);
        Floor0(r[4]);
        r[2] = k[1] * r[4] * r[4] * r[1];
        r[3] = k[2] * r[1] * r[4];
        r[1] = cL / (1 + k[2] * r[4] + k[1] * r[4] * r[4]);
        break;
      case 10:  // L, ML2, M; beta12
        Floor0(r[3]);
        r[1] = PositiveRoot(2 * k[1] * r[3], 1, cL, 0);
        Floor0(r[1]);
        r[2] = k[1] * r[1] * r[1] * r[3];
        r[3] = cM / (1 + k[1] * r[1] * r[1]);
        break;
      case 12:  // L, M2L, M; beta21
        FloorTiny(r[1]);
        r[3] = PositiveRoot(2 * k[1] * r[1], 1, cM, kTiny);
        r[1] = cL / (1 + k[1] * r[3] * r[3]);
        r[2] = k[1] * r[3] * r[3] * r[1];
        break;
      // Models 8 and 13: the free metal from the ligand, then the ligand from the metal. Each
      // object takes its own passes: sweeps over all the objects would give each the same
      // values, as the objects do not meet.
      case 8:  // L, M2L, ML, ML2, M; beta21, beta11, beta12
        FloorTiny(r[1]);
        r[5] = PositiveRoot(2 * k[1] * r[1], 1 + k[2] * r[1] + k[3] * r[1] * r[1], cM, kTiny);
        FloorTiny(r[5]);
        r[1] = PositiveRoot(2 * k[3] * r[5], 1 + k[1] * r[5] * r[5] + k[2] * r[5], cL, kTiny);
        break;
      case 13:  // L, M2L, ML2, M; beta21, beta12
        FloorTiny(r[1]);
        r[4] = PositiveRoot(2 * k[1] * r[1], 1 + k[2] * r[1] * r[1], cM, kTiny);
        FloorTiny(r[4]);
        r[1] = PositiveRoot(2 * k[2] * r[4], 1 + k[1] * r[4] * r[4], cL, kTiny);
        break;
      case 14: {  // L, ML2, M3L2, M; beta12, beta32
        FloorTiny(r[4]);
        const double m = r[4];
        r[1] = PositiveRoot(2 * k[1] * m + 2 * k[2] * m * m * m, 1, cL, kTiny);
        Floor0(r[1]);
        r[4] = cM / (1 + k[1] * r[1] * r[1] + 3 * k[2] * m * m * r[1] * r[1]);
        break;
      }
      default: break;
    }
  };
  // A pass is a map of one row (the one it starts from) onto itself, which converges
  // linearly, slowly for a strong complex (a move of 0.99 times the one before). After every
  // two passes that have not settled, that row jumps to Aitken's extrapolation of its last
  // three values, when the two moves contract and the jump keeps it positive and at most
  // doubles it. The pass after a jump brings the other rows to it and is no move of the
  // passes; the passes from there decide whether they have settled, so a jump changes how soon
  // the passes settle, not where.
  const int lead = LeadRow(type);
  TSettle settle;
  double x0 = r[lead], x1 = x0;
  int since = 0;  // passes since the start or the last jump
  bool jumped = false;
  for (int p = 0; p < (kSettleFactor + 1) * passes; ++p) {
    const std::array<double, 5> before = {r[1], r[2], r[3], r[4], r[5]};
    pass();
    if (jumped) {
      jumped = false;
      x0 = r[lead];
      continue;
    }
    for (int row = 1; row <= 5; ++row) settle.Track(before[At(row - 1)], r[row]);
    if (settle.PassDone()) break;
    if (++since == 1) {
      x1 = r[lead];
      continue;
    }
    const double x2 = r[lead], d1 = x1 - x0, d2 = x2 - x1, bend = d2 - d1;
    const double jump = bend != 0 ? -d2 * d2 / bend : 0;
    if (jump != 0 && std::isfinite(jump) && std::abs(d2) < std::abs(d1) && std::abs(jump) <= x2 &&
        x2 + jump > 0) {
      r[lead] = x2 + jump;
      settle = TSettle();
      jumped = true;
    }
    x0 = r[lead];
    since = 0;
  }
  if (type == 8 || type == 13) {
    FloorTiny(r[1]);
    const int metal = type == 8 ? 5 : 4;
    FloorTiny(r[metal]);
    const double L = r[1], M = r[metal];
    r[2] = k[1] * M * M * L;
    if (type == 8) {
      r[3] = k[2] * M * L;
      r[4] = k[3] * L * L * M;
    } else {
      r[3] = k[2] * L * L * M;
    }
  }
  if (type == 14) {
    FloorTiny(r[1]);
    FloorTiny(r[4]);
    r[2] = k[1] * r[1] * r[1] * r[4];
    r[3] = k[2] * r[1] * r[1] * r[4] * r[4] * r[4];
  }
}

void Evaluate(TComplexState& state, bool epsM, const TObjectiveSettings& settings,
              std::span<const double> observed, std::span<double> params, double& sum,
              std::span<double> predicted) {
  const TEquilibriumModel* model = EquilibriumModel(state.ModelType);
  if (!model) {
    sum = kInf;
    return;
  }
  ReadModelParameters(*model, epsM, settings.KeptWaveCount, params, state.Fit);
  UpdateConcentrations(*model, state, state.Fit);
  KeepComplexRising(*model, state, state.Fit);
  sum = PredictAndSum(*model, state, state.Fit, settings.Relative, observed, predicted);
}

}  // namespace

double PositiveRoot(double a, double b, double c, double otherwise) {
  const double d = b * b + 4 * a * c;
  if (a <= kTiny || d <= kTiny) return otherwise;
  // (sqrt(d) - b) / 2a, written without the cancellation of the two terms
  return 2 * c / (std::sqrt(d) + b);
}

void ReadModelParameters(const TEquilibriumModel& model, bool epsM, int keptWaves,
                         std::span<double> params, TFitTables& fit) {
  std::size_t next = 1;
  auto block = [&](int row) {
    for (int k = 1; k <= keptWaves && next < params.size(); ++k, ++next) {
      if (params[next] <= model.Floor) params[next] = model.Floor;
      fit.WorkEps[At(row)][At(k)] = params[next];
    }
  };
  for (int b = 0; b < model.BlockCount; ++b) block(model.BlockRows[b]);
  if (epsM && model.MetalIndex) block(model.MetalIndex);
  for (int j = 1; j <= model.ConstantCount && next < params.size(); ++j, ++next)
    fit.Constants[At(j)] = TenTo((model.AcidConstant() ? -1 : 1) * params[next] / 1000);
  fit.MetalIndex = epsM ? 0 : model.MetalIndex;
}

void UpdateConcentrations(const TEquilibriumModel& model, const TComplexState& s, TFitTables& fit) {
  const int type = model.ModelType;
  for (int i = 1; i <= s.ObjectCount(); ++i) {
    const std::size_t k = At(i);
    if (!s.ObjectUsed[k]) continue;
    Rows r{fit.WorkConc, k};
    const double cT = type <= 2 ? s.LigandStock[k] : s.TotalLigand[k];
    const double h = type <= 2 ? r[3] : type == 3 ? s.TotalAcid[k] : s.TotalBase[k];
    ObjectPasses(type, model.Passes, r, fit.Constants.data(), s.TotalMetal[k], s.TotalLigand[k], cT, h);
  }
}

void KeepComplexRising(const TEquilibriumModel& model, const TComplexState& s, TFitTables& fit) {
  if (!model.RisingRow) return;
  ObjectTable& row = fit.WorkConc[At(model.RisingRow)];
  for (int i = 2; i <= s.ObjectCount(); ++i)
    if (s.ObjectUsed[At(i - 1)] && row[At(i)] < row[At(i - 1)]) row[At(i)] = row[At(i - 1)];
}

// The predictions and the sum over the species rows 1..kSpecies, the last one the free metal
// from its line when kMetalLast. The observations come in runs of one object over consecutive
// kept wavelengths and data columns (the dialog lists them so): a run's loops read its
// absorptivities and lines in order, and four partial sums break the chain of additions.
template <int kSpecies, bool kMetalLast>
double PredictRuns(const TComplexState& s, const TFitTables& fit, bool relative, std::size_t count,
                   const double* observed, double* predicted) {
  constexpr int kFromEps = kMetalLast ? kSpecies - 1 : kSpecies;
  const int* rows = s.ResidualRow.data();
  const int* waves = s.ResidualWave.data();
  const int* cols = s.ResidualCol.data();
  double sums[4] = {0, 0, 0, 0};
  for (std::size_t n = 1; n < count;) {
    const int i = rows[n], k = waves[n], c = cols[n];
    std::size_t len = 1;
    while (n + len < count && rows[n + len] == i && waves[n + len] == k + static_cast<int>(len) &&
           cols[n + len] == c + static_cast<int>(len))
      ++len;
    std::array<double, kSpecies + 1> conc{};
    std::array<const double*, kSpecies + 1> eps{};
    for (int J = 1; J <= kSpecies; ++J) {
      conc[At(J)] = fit.WorkConc[At(J)][At(i)];
      eps[At(J)] = fit.WorkEps[At(J)].data() + k;
    }
    const double* __restrict line0 = s.MetalFitIntercept.data() + c;
    const double* __restrict line1 = s.MetalFitSlope.data() + c;
    const double* __restrict o = observed + n;
    double* __restrict out = predicted + n;
    for (std::size_t t = 0; t < len; ++t) {
      double p = 0;
      for (int J = 1; J <= kFromEps; ++J) p += conc[At(J)] * eps[At(J)][t];
      if constexpr (kMetalLast) p += line0[t] + conc[At(kSpecies)] * line1[t];
      out[t] = p;
    }
    std::size_t t = 0;
    if (!relative)
      for (; t + 4 <= len; t += 4)
        for (std::size_t u = 0; u < 4; ++u) {
          const double d = out[t + u] - o[t + u];
          sums[u] += d * d;
        }
    for (; t < len; ++t) sums[t & 3] += ResidualTerm(out[t], o[t], relative);
    n += len;
  }
  return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

// A model's free metal is its last species row, or none.
template <int kSpecies>
double PredictRows(const TComplexState& s, const TFitTables& fit, int metal, bool relative, std::size_t count,
                   const double* observed, double* predicted) {
  return metal == kSpecies ? PredictRuns<kSpecies, true>(s, fit, relative, count, observed, predicted)
                           : PredictRuns<kSpecies, false>(s, fit, relative, count, observed, predicted);
}

double PredictAndSum(const TEquilibriumModel& model, const TComplexState& s, const TFitTables& fit,
                     bool relative, std::span<const double> observed, std::span<double> predicted) {
  const std::size_t count = std::min({observed.size(), predicted.size(), s.ResidualRow.size(),
                                      s.ResidualWave.size(), s.ResidualCol.size()});
  const int metal = fit.MetalIndex;
  const double* o = observed.data();
  double* p = predicted.data();
  double sum = 0;
  switch (model.SpeciesCount) {
    case 2: sum = PredictRows<2>(s, fit, metal, relative, count, o, p); break;
    case 3: sum = PredictRows<3>(s, fit, metal, relative, count, o, p); break;
    case 4: sum = PredictRows<4>(s, fit, metal, relative, count, o, p); break;
    case 5: sum = PredictRows<5>(s, fit, metal, relative, count, o, p); break;
    default: sum = kInf; break;  // no model has another count
  }
  return std::isfinite(sum) ? sum : kInf;
}

void EvaluateModel(TComplexState& state, const TObjectiveSettings& settings,
                   std::span<const double> observed, std::span<double> params, double& sum,
                   std::span<double> predicted) {
  Evaluate(state, false, settings, observed, params, sum, predicted);
}

void EvaluateModelM(TComplexState& state, const TObjectiveSettings& settings,
                    std::span<const double> observed, std::span<double> params, double& sum,
                    std::span<double> predicted) {
  Evaluate(state, true, settings, observed, params, sum, predicted);
}

void FitThroughOrigin(const TComplexState& s, int column, double& intercept, double& slope) {
  double sxy = 0, sxx = 0;
  for (int i = 1; i <= s.ObjectCount(); ++i) {
    const std::string& cell = s.XYmat.Cell(column, i);
    if (!s.MetalOnlyRow[At(i)] || !detail::IsFilled(cell)) continue;
    const double x = s.MetalStock[At(i)];
    sxy += x * detail::CellValue(cell);
    sxx += x * x;
  }
  intercept = 0;
  slope = sxy / sxx;
}

bool EstimateMetalEps(TComplexState& s) {
  for (int c = 1; c <= s.DataColumnCount(); ++c) {
    if (s.XYrid.Cell(1, c) != "w") continue;
    double sum = 0;
    int count = 0;
    for (int i = 1; i <= s.ObjectCount(); ++i) {
      const std::string& cell = s.XYmat.Cell(c, i);
      if (!detail::IsFilled(cell)) continue;
      s.StringGrid_E.SetCell(c, i, cell);
      if (s.MetalOnlyRow[At(i)]) {
        sum += detail::CellValue(cell) / s.MetalStock[At(i)];
        ++count;
      }
    }
    if (count == 0) continue;
    const std::size_t k = At(c);
    s.EpsMetal[k] = sum / count;
    if (count <= 5) {
      s.MetalFitIntercept[k] = 0;
      s.MetalFitSlope[k] = s.EpsMetal[k];
    } else {
      FitThroughOrigin(s, c, s.MetalFitIntercept[k], s.MetalFitSlope[k]);
    }
  }
  return true;
}

}  // namespace zx::equil
