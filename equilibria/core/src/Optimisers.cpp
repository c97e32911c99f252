#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "Cells.h"
#include "datafiles/TextHelpers.h"
#include "equilibria/ComplDialog.h"
#include "equilibria/Models.h"
#include "platform/Messages.h"

namespace zx::equil {

namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }
constexpr double kConstantStep = 1.0;  // the derivative step of a constant parameter
bool Blank(const std::string& text) { return StripBlanks(text).empty(); }
double Number(const std::string& text) {
  return detail::CellNumber(text).value_or(std::numeric_limits<double>::quiet_NaN());
}
std::string SdText(double sd) {
  const std::string t = ValueText(sd);
  return std::isfinite(sd) && t != "NAN" ? t : "99999";
}

}  // namespace

bool TCholeskyFactor::Factor(const TSquareMatrix& a, int m) {
  const std::size_t n = At(m);
  if (n != n_ || l_.size() != (n + 1) * (n + 1)) {
    n_ = n;
    l_.assign((n + 1) * (n + 1), 0.0);
    rowNz_.assign(n + 1, {});
    colNz_.assign(n + 1, {});
    seen_.assign(n + 1, 0);
  } else {
    for (std::size_t i = 1; i <= n; ++i) {
      for (std::size_t k : rowNz_[i]) L(i, k) = 0;
      rowNz_[i].clear();
      colNz_[i].clear();
    }
  }
  // Column by column: element (i, j) of L is not 0 only where a is, or where rows i and j
  // share a nonzero column k < j; the sums run over those columns in rising order.
  for (std::size_t j = 1; j <= n; ++j) {
    const std::vector<std::size_t>& ks = rowNz_[j];
    double s = a[j][j];
    for (std::size_t k : ks) s -= L(j, k) * L(j, k);
    if (!(s > 0)) return false;
    const double d = std::sqrt(s);
    L(j, j) = d;
    rows_.clear();
    const std::vector<double>& row = a[j];
    for (std::size_t i = j + 1; i <= n; ++i)
      if (row[i] != 0) {
        seen_[i] = 1;
        rows_.push_back(i);
      }
    for (std::size_t k : ks)
      for (std::size_t i : colNz_[k])
        if (i > j && !seen_[i]) {
          seen_[i] = 1;
          rows_.push_back(i);
        }
    std::sort(rows_.begin(), rows_.end());
    for (std::size_t i : rows_) {
      seen_[i] = 0;
      double t = row[i];
      for (std::size_t k : ks) t -= L(i, k) * L(j, k);
      if (t == 0) continue;
      L(i, j) = t / d;
      rowNz_[i].push_back(j);
      colNz_[j].push_back(i);
    }
  }
  return true;
}

void TCholeskyFactor::Solve(const std::vector<double>& b, std::vector<double>& x) const {
  const std::size_t n = n_;
  if (&x != &b) x.assign(b.begin(), b.end());
  for (std::size_t i = 1; i <= n; ++i) {  // L y = b
    double t = x[i];
    for (std::size_t k : rowNz_[i]) t -= L(i, k) * x[k];
    x[i] = t / L(i, i);
  }
  for (std::size_t i = n; i >= 1; --i) {  // L' x = y
    double t = x[i];
    for (std::size_t r : colNz_[i]) t -= L(r, i) * x[r];
    x[i] = t / L(i, i);
  }
}

void InvertCholesky(TSquareMatrix& a, int m, bool& failed) {
  TCholeskyFactor factor;
  failed = !factor.Factor(a, m);
  if (failed) return;
  // Column j of the inverse; its elements from j on fill both triangles.
  const std::size_t n = At(m);
  std::vector<double> e(n + 1);
  for (std::size_t j = 1; j <= n; ++j) {
    std::fill(e.begin(), e.end(), 0.0);
    e[j] = 1;
    factor.Solve(e, e);
    for (std::size_t i = j; i <= n; ++i) a[i][j] = a[j][i] = e[i];
  }
}

void InvertGaussJordan(TSquareMatrix& a, int m, bool& failed) {
  failed = false;
  const std::size_t n = At(m);
  if (n == 1) {
    a[1][1] = 1 / a[1][1];
    return;
  }
  TSquareMatrix b = a;
  std::vector<int> used(n + 1, 0);
  std::vector<std::size_t> rowOf(n + 1, 0), colOf(n + 1, 0);
  for (std::size_t pass = 1; pass <= n; ++pass) {
    double big = 0;
    std::size_t pr = 0, pc = 0;
    for (std::size_t i = 1; i <= n; ++i) {
      if (used[i]) continue;
      for (std::size_t j = 1; j <= n; ++j)
        if (!used[j] && std::abs(b[i][j]) > big) {
          big = std::abs(b[i][j]);
          pr = i;
          pc = j;
        }
    }
    if (!(big > 1e-8)) {
      failed = true;
      return;
    }
    used[pc] = 1;
    if (pr != pc) std::swap(b[pr], b[pc]);
    rowOf[pass] = pr;
    colOf[pass] = pc;
    const double inv = 1 / b[pc][pc];
    b[pc][pc] = 1;
    for (std::size_t j = 1; j <= n; ++j) b[pc][j] *= inv;
    for (std::size_t i = 1; i <= n; ++i) {
      if (i == pc) continue;
      const double f = b[i][pc];
      b[i][pc] = 0;
      for (std::size_t j = 1; j <= n; ++j) b[i][j] -= b[pc][j] * f;
    }
  }
  for (std::size_t pass = n; pass >= 1; --pass)
    if (rowOf[pass] != colOf[pass])
      for (std::size_t k = 1; k <= n; ++k) std::swap(b[k][rowOf[pass]], b[k][colOf[pass]]);
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= n; ++j) a[i][j] = b[i][j];
}

void TComplDialog::NumericHessian(std::vector<double>& x, TSquareMatrix& hessian,
                                  std::vector<double>& gradient, bool& valid) {
  valid = true;
  const int m = ParamCount, n = ObsCount, K = KeptWaveCount;
  const TEquilibriumModel* model = EquilibriumModel(S->ModelType);
  if (!model) return;
  const double floor = model ? model->Floor : 0;
  const bool relative = Settings().Relative;
  // The observations of each kept wavelength: an absorptivity moves only those.
  std::vector<std::vector<int>> atWave(At(K + 1));
  for (int k = 1; k <= n; ++k) atWave[At(S->ResidualWave[At(k)])].push_back(k);
  auto waveOf = [&](int j) { return j <= EpsParamCount ? (j - 1) % K + 1 : 0; };
  // The species row of an absorptivity: the model's blocks, then the epsM metal block.
  auto rowOf = [&](int j) {
    const int b = (j - 1) / K;
    return b < model->BlockCount ? model->BlockRows[b] : model->MetalIndex;
  };
  // Derivative columns: an absorptivity's over its wavelength's observations (in the order of
  // atWave), a constant's over all of them.
  std::vector<std::vector<double>> D(At(m + 1));
  std::vector<double> up = x, down = x;
  const double s0 = Evaluate(x, Predicted);
  auto stepOf = [&](int j) {
    // An absorptivity moves by 1 %; a constant (1000 x its logarithm) by 0.001 log units, as
    // 1 % of a logarithm grows with the logarithm (0.19 at log beta 19) and the secant over
    // it leaves the fit at a wrong optimum.
    const double xj = x[At(j)];
    return j > EpsParamCount ? kConstantStep : xj == 0 ? 0.01 : 0.01 * std::abs(xj);
  };
  // The absorptivities first, while WorkConc holds the concentrations of x: the predictions
  // are linear in an absorptivity and the concentrations do not depend on it, so a step moves
  // the predictions of its wavelength by the step times its species' concentration; the sums
  // are those an evaluation of the stepped vector gives.
  for (int j = 1; j <= EpsParamCount && model; ++j) {
    const double h = stepOf(j);
    // On its floor an absorptivity cannot step down (the objective raises it back): the slope
    // from the point itself, not half of it.
    const bool forward = x[At(j)] - h < floor;
    const std::vector<int>& obs = atWave[At(waveOf(j))];
    const auto& conc = S->Fit.WorkConc[At(rowOf(j))];
    double sUp = s0, sDown = s0;
    std::vector<double>& d = D[At(j)];
    d.assign(obs.size(), 0.0);
    for (std::size_t t = 0; t < obs.size(); ++t) {
      const std::size_t o = At(obs[t]);
      const double p = Predicted[o], c = conc[At(S->ResidualRow[o])];
      const double pUp = p + h * c, pDown = forward ? p : p - h * c;
      const double before = ResidualTerm(p, Observed[o], relative);
      sUp += ResidualTerm(pUp, Observed[o], relative) - before;
      if (!forward) sDown += ResidualTerm(pDown, Observed[o], relative) - before;
      d[t] = (pUp - pDown) / (forward ? h : 2 * h);
    }
    gradient[At(j)] = (sUp - sDown) / (forward ? h : 2 * h);
  }
  for (int j = EpsParamCount + 1; j <= m; ++j) {
    const double xj = x[At(j)], h = stepOf(j);
    up[At(j)] = xj + h;
    down[At(j)] = xj - h;
    const double sUp = Evaluate(up, PredictedUp);
    const double sDown = Evaluate(down, PredictedDown);
    up[At(j)] = down[At(j)] = xj;
    gradient[At(j)] = (sUp - sDown) * 0.5 / h;
    std::vector<double>& d = D[At(j)];
    d.assign(At(n + 1), 0.0);
    for (int k = 1; k <= n; ++k) d[At(k)] = (PredictedUp[At(k)] - PredictedDown[At(k)]) * 0.5 / h;
  }
  // Only the elements that can be nonzero are summed: two absorptivities of one wavelength,
  // an absorptivity and a constant over its wavelength's observations, two constants over all.
  for (int j = 1; j <= m; ++j) std::fill_n(hessian[At(j)].begin() + 1, m, 0.0);
  auto put = [&](int j, int k, double t) { hessian[At(j)][At(k)] = hessian[At(k)][At(j)] = t; };
  for (int j = 1; j <= EpsParamCount; ++j) {
    const std::vector<double>& dj = D[At(j)];
    for (int k = j; k <= EpsParamCount; k += K) {
      const std::vector<double>& dk = D[At(k)];
      double t = 0;
      for (std::size_t o = 0; o < dj.size(); ++o) t += dj[o] * dk[o];
      put(j, k, t);
    }
    const std::vector<int>& obs = atWave[At(waveOf(j))];
    for (int k = EpsParamCount + 1; k <= m; ++k) {
      const std::vector<double>& dk = D[At(k)];
      double t = 0;
      for (std::size_t o = 0; o < obs.size(); ++o) t += dj[o] * dk[At(obs[o])];
      put(j, k, t);
    }
  }
  for (int j = EpsParamCount + 1; j <= m; ++j)
    for (int k = j; k <= m; ++k) {
      const std::vector<double>&dj = D[At(j)], &dk = D[At(k)];
      double t = 0;
      for (int o = 1; o <= n; ++o) t += dj[At(o)] * dk[At(o)];
      put(j, k, t);
    }
  // Only a parameter that moves no prediction gets the guard: the curvature of an absorptivity
  // is the sum of its species' squared concentrations, often far below 1e-9.
  for (int j = 1; j <= m; ++j)
    if (!(hessian[At(j)][At(j)] > 0)) hessian[At(j)][At(j)] += 1e-9;
}

void TComplDialog::SmoothEpsBlocks() {
  int p = 0;
  TFitTables& fit = S->Fit;
  for (int b = 1; b <= ComponentCount - 2; ++b) {
    const std::size_t row = At(b + 1);
    for (int k = 1; k <= KeptWaveCount; ++k) {
      ++p;
      if (p > EpsParamCount) return;
      fit.WorkEps[row][At(k)] = Params[At(p)];
      if (k > 1 && k < KeptWaveCount)
        fit.WorkEps[row][At(k)] =
            (fit.WorkEps[row][At(k - 1)] + fit.WorkEps[row][At(k)] + fit.WorkEps[row][At(k + 1)]) / 3;
      Params[At(p)] = fit.WorkEps[row][At(k)];
    }
  }
}

void TComplDialog::TakeBestParameters() {
  if (Blank(Edit9) || Blank(Edit10)) return;
  bool ok = true;
  if (Number(Edit9) < Number(Edit10)) {
    Edit10 = Edit9;
    for (int p = 0; p < ParamCount; ++p) {
      if (!Blank(ListBox1[At(p)]))
        ListBox2[At(p)] = ListBox1[At(p)];
      else {
        ok = false;
        ShowError("Missing value for optimized parameters");
      }
    }
    if (ok) SaveBestConc();
  }
  if (!ok) return;
  for (int p = 1; p <= ParamCount; ++p) {
    const double v = Number(ListBox2[At(p - 1)]);
    Params[At(p)] = p > EpsParamCount ? 1000 * v : v;
  }
  RestoreBestConc();
  // One evaluation, not one per parameter: each settles the concentrations, so further ones
  // from the state it leaves give the same sum.
  const double sum = Evaluate(Params, Predicted);
  Edit10 = SdText(SdOf(sum));
  ButtonsEnabled = true;
  Label13 = " Select method and set parameters ";
}

bool TComplDialog::EnoughObservations() {
  if (ObsCount > ParamCount) return true;
  ShowError("Not enough observations for " + std::to_string(ParamCount) + " parameters");
  return false;
}

void TComplDialog::ShowRunResult() {
  double largest = 1e-30;
  int index = 1;
  for (int p = 1; p <= ParamCount; ++p) {
    const double shown = p > EpsParamCount ? Params[At(p)] / 1000 : Params[At(p)];
    ListBox1[At(p - 1)] = ValueText(shown);
    const double best = Number(ListBox2[At(p - 1)]);
    const double change = 100 * (best - shown) / best;
    ListBox3[At(p - 1)] = ChangeText(change);
    if (std::abs(change) > largest) {
      largest = std::abs(change);
      index = p;
    }
  }
  Edit9 = ValueText(SdOf(LastSum));
  if (Edit9 == "NAN" || !std::isfinite(SdOf(LastSum))) Edit9 = "9999";
  const double newSd = Number(Edit9), bestSd = Number(Edit10);
  Edit11 = ChangeText(100 * (newSd - bestSd) / bestSd);
  // A change of 0/0 is no change: the placeholder goes into the change, the best SD stays.
  if (Edit11 == "NAN") Edit11 = "9999";
  Marked.assign(At(ParamCount), false);
  if (Number(Edit11) < 0) {
    Selected = index - 1;
    Marked[At(index - 1)] = true;
    Edit7 = std::to_string(index);
  }
  Optimised = true;
  if (EvalValid && !Blank(Edit9) && !Blank(Edit10) && newSd < bestSd) {
    WriteArchive();
    S->ParamsArchived = true;
  }
}

void TComplDialog::Button1Click() {
  if (!EnoughObservations()) return;
  SmoothEpsBlocks();
  TakeBestParameters();
  IterationCount = static_cast<int>(Number(Edit2));
  const int m = ParamCount;
  std::vector<double> best(Params.size());
  std::mt19937_64 random;
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  for (int pass = 0; pass < 20; ++pass) {
    SearchScale = Number(Edit1);
    best = Params;
    BestSum = Evaluate(best, Predicted);
    random.seed(Seed ? *Seed + static_cast<std::uint64_t>(pass)
                     : static_cast<std::uint64_t>(
                           std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int t = 1; t <= IterationCount; ++t) {
      EvalValid = true;
      if (Gauge1) Gauge1(t, IterationCount);
      for (int i = 1; i <= m; ++i) Params[At(i)] = best[At(i)] * (1 + (uniform(random) - 0.5) * SearchScale);
      const double sum = Evaluate(Params, Predicted);
      if (sum < BestSum) {
        best = Params;
        BestSum = sum;
        SearchScale *= 0.99;
      }
    }
    Params = best;
    LastSum = BestSum;
  }
  ShowRunResult();
}

namespace {

struct Simplex {
  std::vector<std::vector<double>> V;  // [1..m+1][1..m]
  std::vector<double> f;
  int m = 0;
  int Best() const {
    double v = 1e35;
    int b = 1;
    for (int r = 1; r <= m + 1; ++r)
      if (f[At(r)] < v) {
        v = f[At(r)];
        b = r;
      }
    return b;
  }
  int Worst() const {
    double v = -1e35;
    int w = 1;
    for (int r = 1; r <= m + 1; ++r)
      if (f[At(r)] > v) {
        v = f[At(r)];
        w = r;
      }
    return w;
  }
};

}  // namespace

void TComplDialog::Button2Click() {
  if (!EnoughObservations()) return;
  SmoothEpsBlocks();
  TakeBestParameters();
  SearchScale = Number(Edit3);
  IterationCount = static_cast<int>(Number(Edit4));
  const int m = ParamCount;
  std::vector<double> x0 = Params, copy = Params;
  Simplex s;
  s.m = m;
  s.V.assign(At(m + 2), std::vector<double>(At(m + 1), 0.0));
  s.f.assign(At(m + 2), 0.0);
  auto value = [&](const std::vector<double>& v) {
    for (int c = 1; c <= m; ++c) copy[At(c)] = v[At(c)];
    return Evaluate(copy, Predicted);
  };
  auto build = [&]() {
    std::vector<double> a(At(m + 1));
    for (int c = 1; c <= m; ++c) a[At(c)] = std::sqrt(1.0 / (2.0 * c * (c + 1)));
    for (int r = 1; r <= m + 1; ++r)
      for (int c = 1; c <= m; ++c) {
        double e = 0;
        if (r == 1 || c >= r) e = a[At(c)];
        else if (c == r - 1) e = -(r - 1) * a[At(r - 1)];
        s.V[At(r)][At(c)] = x0[At(c)] * (1 + SearchScale * e);
      }
    for (int r = 1; r <= m + 1; ++r) s.f[At(r)] = value(s.V[At(r)]);
  };
  auto restart = [&](double factor) {
    x0 = s.V[At(s.Best())];
    SearchScale *= factor;
    build();
  };
  EvalValid = true;
  build();
  double last = -1.0, before = -2.0;
  std::vector<double> c(At(m + 1)), r(At(m + 1)), x(At(m + 1));
  for (int it = 1; it <= IterationCount; ++it) {
    if (Gauge1) Gauge1(it, IterationCount);
    // SimplexStep.
    const int b = s.Best(), w = s.Worst();
    const double fmin = s.f[At(b)], fmax = s.f[At(w)];
    for (int k = 1; k <= m; ++k) {
      double t = 0;
      for (int v = 1; v <= m + 1; ++v) t += s.V[At(v)][At(k)];
      c[At(k)] = (t - s.V[At(w)][At(k)]) / m;
    }
    for (int k = 1; k <= m; ++k) r[At(k)] = 2 * c[At(k)] - s.V[At(w)][At(k)];
    double fr = value(r);
    bool restarted = false;
    if (fr < fmin) {
      for (int k = 1; k <= m; ++k) x[At(k)] = c[At(k)] + 2 * (c[At(k)] - s.V[At(w)][At(k)]);
      const double fx = value(x);
      if (fx < fr) {
        r = x;
        fr = fx;
      }
    }
    if (fr > fmax) {
      for (int k = 1; k <= m; ++k) x[At(k)] = c[At(k)] + 0.5 * (c[At(k)] - s.V[At(w)][At(k)]);
      const double fk = value(x);
      if (fk > fmax) {
        restart(0.99);
        restarted = true;
      } else if (fk < fr) {
        r = x;
        fr = fk;
      }
    }
    if (!restarted) {
      s.V[At(w)] = r;
      s.f[At(w)] = fr;
    }
    const double worst = s.f[At(s.Worst())];
    const double older = before;
    before = last;
    last = worst;
    if (!(last < older)) restart(0.9);
  }
  const int b = s.Best();
  for (int k = 1; k <= m; ++k) Params[At(k)] = s.V[At(b)][At(k)];
  LastSum = s.f[At(b)];
  ShowRunResult();
}

void TComplDialog::Button3Click() {
  if (!EnoughObservations()) return;
  SmoothEpsBlocks();
  TakeBestParameters();
  double lambda = Number(Edit5);
  IterationCount = static_cast<int>(Number(Edit6));
  const int m = ParamCount;
  const TEquilibriumModel* model = EquilibriumModel(S->ModelType);
  const double floor = model ? model->Floor : 0;
  std::vector<double> cur = Params, trial = Params, d(At(m + 1));
  BestSum = Evaluate(cur, Predicted);
  double ref = BestSum;
  for (int it = 1; it <= IterationCount; ++it) {
    if (Gauge1) Gauge1(it, IterationCount);
    bool valid = true;
    NumericHessian(cur, Hessian, Gradient, valid);
    // An absorptivity on its floor that the sum would take below it stays there: the
    // objective raises it back, so a step that counts on its move spoils the others' and the
    // run creeps along the floor.
    for (int j = 1; j <= EpsParamCount; ++j) {
      if (!(cur[At(j)] <= floor && Gradient[At(j)] > 0)) continue;
      Gradient[At(j)] = 0;
      for (int k = 1; k <= m; ++k)
        if (k != j) Hessian[At(j)][At(k)] = Hessian[At(k)][At(j)] = 0;
    }
    // The step is the inverse times the gradient: from the Cholesky factor by two triangular
    // solves, or from the Gauss-Jordan inverse when the factor fails.
    bool failed = true, factored = false;
    for (int tries = 0; tries < 10 && failed; ++tries) {
      for (int j = 1; j <= m; ++j) Hessian[At(j)][At(j)] *= 1 + lambda;
      factored = StepFactor.Factor(Hessian, m);
      failed = !factored;
      if (failed) InvertGaussJordan(Hessian, m, failed);
      if (failed) lambda *= 10;
    }
    if (failed) {
      ShowError("Hess matrix is singular");
      FormClose();
      return;
    }
    if (factored) {
      StepFactor.Solve(Gradient, d);
    } else {
      for (int j = 1; j <= m; ++j) {
        double t = 0;
        for (int k = 1; k <= m; ++k) t += Hessian[At(j)][At(k)] * Gradient[At(k)];
        d[At(j)] = t;
      }
    }
    double v = 2;
    for (int tries = 0; tries < 1001 && std::abs(v) >= 1e-8; ++tries) {
      for (int j = 1; j <= m; ++j) trial[At(j)] = cur[At(j)] - v * d[At(j)];
      const double sum = Evaluate(trial, Predicted);
      if (sum <= BestSum) {
        cur = trial;
        BestSum = sum;
      } else {
        v = -0.1 * v;
      }
    }
    if (BestSum < ref) {
      ref = BestSum;
      if (lambda > 1e-6) lambda *= 0.1;
    } else if (lambda < 1e6) {
      lambda *= 10;
    }
  }
  Params = cur;
  LastSum = BestSum;
  ShowRunResult();
}

}  // namespace zx::equil
