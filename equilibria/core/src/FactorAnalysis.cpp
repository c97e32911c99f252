/*
 * Turns a table of absorbances into starting values for an equilibrium fit, then runs the fit.
 * RunFactorAnalysis drives the steps over one shared TComplexState: the cross product of the used
 * objects, its eigenvectors as scores, eigenvalues that evolve as objects are added from either
 * end, and profiles picked from those eigenvalues. Mass balance scales the profiles to
 * concentrations, and least squares on the concentrations gives absorptivities. Later steps read
 * tables that earlier ones filled, so the order is fixed.
 */
#include "equilibria/FactorAnalysis.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "Cells.h"
#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"
#include "equilibria/Run.h"
#include "platform/Messages.h"
#include "presentation/NumberForms.h"
#include "trendo/Trendo.h"
#include "viewerkit/JacobiEigen.h"

namespace zx::equil {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// XYrid has one row per data column, and "w" in its column 1 marks the data columns that take
// part.
bool Kept(const TComplexState& s, int column) { return s.XYrid.Cell(1, column) == "w"; }

// EvolvingFactorAnalysis adds to M with +=, so sums left by the object cross product or by the
// other direction have to be zeroed first.
void ClearJacobi(TJacobiState& j, int order) {
  for (int p = 1; p <= order; ++p)
    for (int q = 1; q <= order; ++q) j.M(p, q) = 0;
  j.Order = order;
}

// The square matrix handed to Inver1: rows and columns 1..S of S + 2.
trendo::TMatrix SpeciesMatrix(int S) {
  return trendo::TMatrix(At(S + 2), std::vector<double>(At(S + 2), 0.0));
}

// M(a, b) = sum over the used objects of t(a, i) t(b, i), inverted.
trendo::TMatrix InvertedCrossProduct(const TComplexState& s, const SpeciesObjectTable& t) {
  const int S = s.SpeciesCount;
  trendo::TMatrix m = SpeciesMatrix(S);
  for (int a = 1; a <= S; ++a)
    for (int b = 1; b <= S; ++b)
      for (int i = 1; i <= s.ObjectCount(); ++i)
        if (s.ObjectUsed[At(i)]) m[At(a)][At(b)] += t[At(a)][At(i)] * t[At(b)][At(i)];
  std::uint8_t error = 0;
  trendo::Inver1(S, m, error);
  return m;
}

}  // namespace

void JacobiEigen(TJacobiState& j) {
  const int n = std::min(j.Order, kMaxObjects);
  if (n <= 0) return;
  // Only the upper triangle is read, packed column by column: M(1,1), M(1,2), M(2,2), M(1,3) go to
  // slots 0 to 3. Builders of M may therefore fill p <= q alone, and M stays intact for further
  // additions because the solver gets the packed copy.
  std::size_t next = 0;
  for (int q = 1; q <= n; ++q)
    for (int p = 1; p <= q; ++p) j.Packed[next++] = j.M(p, q);
  kit::JacobiEigen<double>(n, j.Packed.data(), j.WorkVectors.data(), j.Values.data() + 1);
  // The solver's vectors lie n apart and count from 0, the state's lie kStride apart and count
  // from 1: with n = 3, component 1 of vector 2 moves from slot 3 to slot 2 * kStride + 1.
  for (int k = 1; k <= n; ++k)
    for (int i = 1; i <= n; ++i)
      j.Vectors[At(k * TJacobiState::kStride + i)] = j.WorkVectors[At((k - 1) * n + (i - 1))];
}

void LoadAbsorbances(TComplexState& s) {
  // NaN stands for no reading. Refilling the whole table first keeps values of an earlier run out
  // of columns since dropped and cells since emptied.
  std::fill(s.Absorbance.begin(), s.Absorbance.end(), kNaN);
  for (int c = 1; c <= s.DataColumnCount(); ++c) {
    if (!Kept(s, c)) continue;
    for (int i = 1; i <= s.ObjectCount(); ++i) {
      const std::string& cell = s.StringGrid_E.Cell(c, i);
      if (detail::IsFilled(cell)) s.A(c, i) = detail::CellValue(cell);
    }
  }
}

int KeptColumnCount(const TComplexState& s) {
  int n = 0;
  for (int c = 1; c <= s.DataColumnCount(); ++c) n += Kept(s, c);
  return n;
}

int BuildObjectCrossProduct(TComplexState& s) {
  // used[p] maps a packed index back to its object: with objects 1, 2 and 4 in use, M(2, 3) is the
  // sum for objects 2 and 4. ComputeScores unpacks in the same ascending order.
  int used[kMaxObjects + 1] = {};
  int n = 0;
  for (int i = 1; i <= s.ObjectCount(); ++i)
    if (s.ObjectUsed[At(i)]) used[++n] = i;
  for (int p = 1; p <= n; ++p)
    for (int q = p; q <= n; ++q) {
      double sum = 0;
      for (int c = 1; c <= s.DataColumnCount(); ++c) {
        const double x = s.A(c, used[p]), y = s.A(c, used[q]);
        // A wavelength where either object lacks a reading is left out of that pair's sum; a
        // single NaN would otherwise spread through the whole decomposition.
        if (Kept(s, c) && !std::isnan(x) && !std::isnan(y)) sum += x * y;
      }
      s.Jacobi.M(p, q) = sum;
    }
  s.Jacobi.Order = n;
  return n;
}

bool ComputeScores(TComplexState& s, int usedObjects) {
  // The cross product of n objects over c wavelengths has rank c at most, so more objects than
  // kept wavelengths would force zero eigenvalues.
  if (usedObjects > KeptColumnCount(s)) {
    ShowError("Step of filter wavelengths is too big");
    s.AnalysisOk = false;
    return false;
  }
  JacobiEigen(s.Jacobi);
  const int S = s.SpeciesCount;
  for (int k = 1; k <= S; ++k) s.UnitScores[At(k)].fill(0.0);
  // p counts the used objects as BuildObjectCrossProduct packed them, so component p belongs to
  // object i. With fewer used objects than species, the surplus score rows stay at the zeros set
  // above.
  int p = 0;
  for (int i = 1; i <= s.ObjectCount(); ++i) {
    if (!s.ObjectUsed[At(i)]) continue;
    ++p;
    for (int k = 1; k <= S && k <= usedObjects; ++k) s.UnitScores[At(k)][At(i)] = s.Jacobi.Vector(k, p);
  }
  return true;
}

void EvolvingFactorAnalysis(TComplexState& s) {
  const int S = s.SpeciesCount;
  // The first round adds objects from the top, the second from the bottom. With 10 objects all in
  // use, the forward values at object 4 cover objects 1 to 4 and the backward ones objects 4 to
  // 10.
  for (SpeciesObjectTable* out : {&s.ForwardEigen, &s.BackwardEigen}) {
    ClearJacobi(s.Jacobi, S);
    const bool forward = out == &s.ForwardEigen;
    for (int step = 1; step <= s.ObjectCount(); ++step) {
      const int i = forward ? step : s.ObjectCount() + 1 - step;
      if (!s.ObjectUsed[At(i)]) continue;
      for (int p = 1; p <= S; ++p)
        for (int q = p; q <= S; ++q)
          s.Jacobi.M(p, q) += s.UnitScores[At(p)][At(i)] * s.UnitScores[At(q)][At(i)];
      JacobiEigen(s.Jacobi);
      for (int k = 1; k <= S; ++k) (*out)[At(k)][At(i)] = s.Jacobi.Values[At(k)];
    }
  }
}

void BuildEfaProfiles(TComplexState& s) {
  const int S = s.SpeciesCount;
  for (int i = 1; i <= s.ObjectCount(); ++i) {
    const std::size_t o = At(i);
    if (!s.ObjectUsed[o]) continue;
    // With S = 5, row 1 takes backward value 5, row 4 forward value 4, row 5 forward value 5, and
    // rows 2 and 3 the smaller of the forward and backward values of their own number.
    s.EfaProfile[1][o] = s.BackwardEigen[At(S)][o];
    if (S >= 2) s.EfaProfile[At(S - 1)][o] = s.ForwardEigen[At(S - 1)][o];
    s.EfaProfile[At(S)][o] = s.ForwardEigen[At(S)][o];
    for (int k = 2; k <= S - 2; ++k)
      s.EfaProfile[At(k)][o] = std::min(s.ForwardEigen[At(k)][o], s.BackwardEigen[At(k)][o]);
  }
}

void FillProfileTable(TComplexState& s) {
  const int S = s.SpeciesCount;
  // The scale maps 0 to 0 and 0.9 to 1; the added 0.1 keeps the logarithm finite for a zero
  // eigenvalue.
  for (int k = 1; k <= S; ++k)
    for (int i = 1; i <= s.ObjectCount(); ++i)
      if (s.ObjectUsed[At(i)])
        s.EfaProfil.SetCell(k + 2, i, FormatFixed(std::log10(s.EfaProfile[At(k)][At(i)] + 0.1) + 1, 3));
  // Row i + 1 must exist both in the grid and in ObjectUsed: with 12 grid rows, heading included,
  // i ends at 10.
  const int last = std::min(s.XYmat.RowCount() - 2, kMaxObjects - 1);
  for (int k = 1; k <= S; ++k)
    for (int i = 2; i <= last; ++i) {
      // The mean is taken in place from the rounded text, so row i - 1 may already be smoothed
      // when row i is reached: 0, 0.3, 0.9 gives 0.400 in the middle, and that 0.400 enters the
      // next mean.
      if (!s.ObjectUsed[At(i - 1)] || !s.ObjectUsed[At(i)] || !s.ObjectUsed[At(i + 1)]) continue;
      double sum = 0;
      for (int j = i - 1; j <= i + 1; ++j)
        sum += detail::CellNumber(s.EfaProfil.Cell(k + 2, j)).value_or(kNaN);
      s.EfaProfil.SetCell(k + 2, i, FormatFixed(sum / 3, 3));
    }
}

// WriteProfilePlot repeats this condition to pick the grid, so the two must change together or a
// file would receive the other table.
std::string ProfilePlotName(const TComplexState& s) {
  return s.WorkFolder +
         (s.EfaMode && s.ModelType != 52 ? "ComplLambdaProfile.plt" : "ComplEfaProfile.plt");
}

std::string ProfilePlotText(const TDataMatrix& g, const std::string& fileName, bool lineBlock,
                            double noiseLevel) {
  std::string out = fileName + "$&#" + kCrLf;
  // Column 0 and row 0 hold labels and are not counted.
  out += std::to_string(std::max(g.ColCount() - 1, 0)) + kCrLf;
  out += std::to_string(std::max(g.RowCount() - 1, 0)) + kCrLf;
  for (int c = 1; c < g.ColCount(); ++c) {
    out += PadRight20(g.Cell(c, 0).substr(0, 20)) + kCrLf;
    for (int r = 1; r < g.RowCount(); ++r) {
      std::string cell = g.Cell(c, r).substr(0, 10);
      if (const std::size_t comma = cell.find(','); comma != std::string::npos) cell[comma] = '.';
      out += PadLeftCut10(cell) + "#" + kCrLf;
    }
  }
  for (int r = 1; r < g.RowCount(); ++r) out += PadRight20(g.Cell(0, r).substr(0, 20)) + "#" + kCrLf;
  if (lineBlock) {
    out += std::string("LINE") + kCrLf;
    const std::string noise = FormatExponent(noiseLevel, 4, 2);
    // The leading 6 of each half counts the lines after it: Y, 1, 2, 1 and the noise level twice.
    // Equal ordinates over the abscissas 1 and 15 make a level line.
    for (const std::string& v : {std::string("6"), std::string("X"), std::string("1"), std::string("2"),
                                 std::string("2"), std::string("1"), std::string("15"), std::string("6"),
                                 std::string("Y"), std::string("1"), std::string("2"), std::string("1"),
                                 noise, noise})
      out += PadLeftCut10(v) + "#" + kCrLf;
  }
  return out;
}

bool WriteProfilePlot(const TComplexState& s) {
  const bool lambda = s.EfaMode && s.ModelType != 52;
  const std::string name = ProfilePlotName(s);
  std::error_code ec;
  // The error_code overload puts a failed removal into ec instead of throwing, so it cannot end
  // the analysis here.
  std::filesystem::remove(name, ec);
  // Without a noise level (no factor model gave an SD) the noise line is left out.
  return WriteWholeFile(name, ProfilePlotText(lambda ? s.DerEfaProfil : s.EfaProfil, name,
                                              lambda && !std::isnan(s.NoiseLevel), s.NoiseLevel));
}

// Least squares for total = sum of coef[a] * profile[a] over the used objects: the inverse cross
// product of the profiles, times the profiles, times the totals.
std::array<double, kMaxSpecies + 1> MassBalanceCoefficients(const TComplexState& s) {
  const int S = s.SpeciesCount, m = s.ModelType;
  std::array<double, kMaxSpecies + 1> coef{};
  // Models 1 and 2 keep zeros. Their species then start at zero concentration, and
  // ReplaceReferenceRows later overwrites both of their absorptivity rows.
  if (m == 1 || m == 2) return coef;
  const trendo::TMatrix inv = InvertedCrossProduct(s, s.EfaProfile);
  for (int a = 1; a <= S; ++a)
    for (int i = 1; i <= s.ObjectCount(); ++i) {
      const std::size_t o = At(i);
      if (!s.ObjectUsed[o]) continue;
      double z = 0;
      for (int b = 1; b <= S; ++b) z += inv[At(a)][At(b)] * s.EfaProfile[At(b)][o];
      const double total = m == 3 || m == 4 ? s.TotalLigand[o] : s.TotalMetal[o] + s.TotalLigand[o];
      coef[At(a)] += z * total;
    }
  struct Division {
    int model, species;
    double by;
  };
  static constexpr Division kDivisions[] = {
      {5, 2, 2},  {6, 2, 3},  {6, 3, 2},  {7, 2, 2},  {7, 3, 2},  {8, 2, 3}, {8, 3, 2},
      {8, 4, 3},  {9, 3, 2},  {10, 2, 2}, {13, 2, 2}, {13, 3, 3}, {14, 2, 3}, {14, 3, 5},
  };
  for (const Division& d : kDivisions)
    if (d.model == m && d.species <= S) coef[At(d.species)] /= d.by;
  return coef;
}

void StartingConcentrations(TComplexState& s, const std::array<double, kMaxSpecies + 1>& coef) {
  const int S = s.SpeciesCount, m = s.ModelType, K = s.ComponentCount;
  for (int i = 1; i <= s.ObjectCount(); ++i) {
    const std::size_t o = At(i);
    if (!s.ObjectUsed[o]) continue;
    for (int a = 1; a <= S; ++a) s.SpeciesConc[At(a)][o] = coef[At(a)] * s.EfaProfile[At(a)][o];
    // A component beyond the species, such as H+ in model 1, has no profile and starts from the
    // known quantities: pH 3 gives 0.001.
    if (K > S && K <= kMaxSpecies) {
      double& extra = s.SpeciesConc[At(K)][o];
      if (m == 1 || m == 2) extra = std::pow(10.0, -s.ObjectPH[o]);
      if (m == 3) extra = s.TotalAcid[o];
      if (m == 4) extra = s.TotalBase[o];
      if (m == 11) extra = s.TotalMetal[o];
    }
  }
}

// Least squares for A = sum of eps[a] * concentration[a], one wavelength at a time. The inverse
// serves all wavelengths because the concentrations do not depend on them.
void StartingAbsorptivities(TComplexState& s) {
  const int S = s.SpeciesCount;
  const trendo::TMatrix inv = InvertedCrossProduct(s, s.SpeciesConc);
  for (int c = 1; c <= s.DataColumnCount(); ++c) {
    if (!Kept(s, c)) continue;
    for (int a = 1; a <= S; ++a) {
      double eps = 0;
      for (int i = 1; i <= s.ObjectCount(); ++i) {
        const std::size_t o = At(i);
        if (!s.ObjectUsed[o] || std::isnan(s.A(c, i))) continue;
        double p = 0;
        for (int b = 1; b <= S; ++b) p += inv[At(a)][At(b)] * s.SpeciesConc[At(b)][o];
        eps += s.A(c, i) * p;
      }
      s.EpsL[At(a)][At(c)] = eps;
    }
  }
}

void ReplaceReferenceRows(TComplexState& s) {
  const int m = s.ModelType, S = s.SpeciesCount;
  if (m >= 1 && m <= 4) {
    // R becomes the object where the second species has its largest share: lowest pH for model 1,
    // highest for model 2, most acid or base for models 3 and 4. There absorbance over total
    // ligand estimates its absorptivity. The strict comparison keeps the first of equal objects.
    int R = 1;
    double best = m == 1 ? 1000.0 : -100.0;
    for (int i = 1; i <= s.ObjectCount(); ++i) {
      const std::size_t o = At(i);
      if (!s.ObjectUsed[o]) continue;
      const double v = m <= 2 ? s.ObjectPH[o] : m == 3 ? s.TotalAcid[o] : s.TotalBase[o];
      if (m == 1 ? v < best : v > best) {
        best = v;
        R = i;
      }
    }
    for (int c = 1; c <= s.DataColumnCount(); ++c) {
      if (!Kept(s, c)) continue;
      s.EpsL[1][At(c)] = s.EpsLigand[At(c)];
      s.EpsL[2][At(c)] = std::isnan(s.A(c, R)) ? 100.0 : s.A(c, R) / s.TotalLigand[At(R)];
    }
    return;
  }
  for (int c = 1; c <= s.DataColumnCount(); ++c) {
    if (!Kept(s, c)) continue;
    // The free ligand and the free metal have known absorptivities, so these replace the estimates
    // in rows 1 and S.
    s.EpsL[1][At(c)] = s.EpsLigand[At(c)];
    s.EpsL[At(S)][At(c)] = s.EpsMetal[At(c)];
    if (m == 9) s.EpsL[2][At(c)] = s.EpsAcid[At(c)];
  }
}

void CopySpeciesConcentrations(TComplexState& s) {
  for (int i = 1; i <= s.ObjectCount(); ++i) {
    if (!s.ObjectUsed[At(i)]) continue;
    for (int k = 1; k <= s.ComponentCount && k <= kMaxSpecies; ++k)
      s.StringGrid_t.SetCell(k, i, FormatGeneralForm(s.SpeciesConc[At(k)][At(i)], 15, 1));
  }
}

AnalysisEnd RunFactorAnalysis(TComplexState& s, IFitDialog& dialog) {
  LoadAbsorbances(s);
  const int n = BuildObjectCrossProduct(s);
  // On this exit ComputeScores has already shown its message and cleared AnalysisOk; no profile or
  // starting value has been touched.
  if (!ComputeScores(s, n)) return AnalysisEnd::Stopped;
  EvolvingFactorAnalysis(s);
  BuildEfaProfiles(s);
  FillProfileTable(s);
  WriteProfilePlot(s);
  // The coefficients need EfaProfile, and the absorptivities need the concentrations written here.
  // ReplaceReferenceRows has to follow, or the estimates would overwrite its rows.
  StartingConcentrations(s, MassBalanceCoefficients(s));
  StartingAbsorptivities(s);
  ReplaceReferenceRows(s);
  dialog.Fit(s);
  CopySpeciesConcentrations(s);
  return AnalysisEnd::Done;
}

}  // namespace zx::equil
