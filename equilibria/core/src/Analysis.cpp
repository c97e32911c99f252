/*
 * Turns the source matrix and its column roles into the tables that the factor analysis and the
 * fit work on: stock concentrations, diluted totals, absorptivities of the reference solutions,
 * the kept wavelengths and the matrix of mixture absorbances. RunAnalysis calls the steps in a
 * fixed order. They share their results through TComplexState, except the reference volume and the
 * missing-value flags, which RunAnalysis hands on. Reference solutions are marked from the stocks,
 * used for the absorptivities and then blanked out of StringGrid_E. A failed check shows an error
 * box and ends the analysis there. Data columns and objects count from 1, with names in row 0.
 */
#include "equilibria/Analysis.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Cells.h"
#include "equilibria/Components.h"
#include "equilibria/FactorAnalysis.h"
#include "platform/Messages.h"
#include "presentation/NumberForms.h"

namespace zx::equil {

namespace {

using detail::CellValue;
using detail::IsFilled;

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// XYrid is addressed by grid column first, so data column c sits in row c: its role in grid column
// 1, its working role in grid column 2. The filters strike wavelengths out of the working role;
// IntelligentFilter then writes the outcome back as the role that later steps read.
const std::string& Role(const TComplexState& s, int column) { return s.XYrid.Cell(1, column); }
const std::string& WorkingRole(const TComplexState& s, int column) {
  return s.XYrid.Cell(2, column);
}

// Concentrations are compared with 1e-10 rather than with 0. Both tests are strict, so a value of
// exactly 1e-10 is neither zero nor present and marks no reference solution.
bool Zero(double x) { return x < 1e-10; }
bool Present(double x) { return x > 1e-10; }

// Valid only after MarkReferenceSolutions; before it the flags are all 0 from ResetAnalysisTables.
bool IsReference(const TComplexState& s, int i) {
  return s.LigandOnlyRow[At(i)] || s.MetalOnlyRow[At(i)] || s.AcidOnlyRow[At(i)] ||
         s.BaseOnlyRow[At(i)];
}

// The models that need both a metal and a ligand concentration; 1 to 4 work with an indicator
// instead.
bool MetalModel(int m) { return (m >= 5 && m <= 14) || (m >= 50 && m <= 52); }

std::string Exp4(double value) { return FormatExponent(value, 4, 2); }

// Returns false so that a check can show its message and fail in one statement.
bool Stop(const char* text) {
  ShowError(text);
  return false;
}

// Starts at row 1, so the column's name in row 0 stays.
void EmptyColumn(TDataMatrix& grid, int column) {
  for (int r = 1; r < grid.RowCount(); ++r) grid.SetCell(column, r, {});
}

}  // namespace

// Object 0 stands for the column's name, the same code that CheckCellNumbers uses. An object's
// text reads like: Column 3 (430), object 7 (A7): '0.5x' is no number.
std::string NotNumberText(const TComplexState& s, int column, int object) {
  const std::string name = StripBlanks(s.XYmat.Cell(column, 0));
  if (object == 0)
    return "The name '" + name + "' of wavelength column " + std::to_string(column) +
           " is no number";
  return "Column " + std::to_string(column) + " (" + name + "), object " + std::to_string(object) +
         " (" + StripBlanks(s.XYmat.Cell(0, object)) + "): '" + StripBlanks(s.XYmat.Cell(column, object)) +
         "' is no number";
}

// Runs before any table is changed and stops at the first bad cell. Columns with other roles are
// not looked at, and an empty cell passes, since a gap is judged later by model.
bool CheckCellNumbers(TComplexState& s) {
  for (int c = 1; c <= s.DataColumnCount(); ++c) {
    const std::string& role = Role(s, c);
    if (role != "w" && role != "l" && role != "v" && role != "m" && role != "h") continue;
    // -1 means nothing bad, 0 the column's name, a positive number the object. The name matters
    // only for a "w" column, because StepFilter reads it as the wavelength.
    int bad = -1;
    if (role == "w" && !detail::CellNumber(s.XYmat.Cell(c, 0))) bad = 0;
    for (int i = 1; bad < 0 && i <= s.ObjectCount(); ++i) {
      const std::string& cell = s.XYmat.Cell(c, i);
      if (IsFilled(cell) && !detail::CellNumber(cell)) bad = i;
    }
    if (bad >= 0) {
      ShowError(NotNumberText(s, c, bad));
      s.AnalysisOk = false;
      return false;
    }
  }
  return true;
}

// Sizes by SpeciesCount are a first layout; LayOutProfileGrids sets the column counts again for
// the model.
void SizeAnalysisGrids(TComplexState& s) {
  const int rows = s.XYmat.RowCount();
  s.StringGrid_E.SetSize(s.XYmat.ColCount(), rows);
  s.EfaProfil.SetSize(s.SpeciesCount + 1, rows);
  s.LambdaProfil.SetSize(s.SpeciesCount + 1, rows);
  s.DerEfaProfil.SetSize(2 * s.SpeciesCount + 5, rows);
}

// The zeros carry meaning: later steps write only what they find, so a concentration without a
// column counts as absent, and an absorptivity without a reference solution stays 0 for models
// that do not need it.
void ResetAnalysisTables(TComplexState& s) {
  for (ObjectFlags* f : {&s.LigandOnlyRow, &s.MetalOnlyRow, &s.AcidOnlyRow, &s.BaseOnlyRow,
                         &s.ObjectUsed})
    f->fill(0);
  for (ObjectTable* t : {&s.MetalStock, &s.LigandStock, &s.TotalMetal, &s.TotalLigand,
                         &s.DilutionFactor, &s.ObjectPH, &s.AcidStock, &s.TotalAcid, &s.BaseStock,
                         &s.TotalBase})
    t->fill(0.0);
  std::fill(s.Jacobi.Values.begin(), s.Jacobi.Values.end(), 0.0);
  for (ColumnTable* t : {&s.EpsMetal, &s.EpsLigand, &s.EpsAcid, &s.EpsBase}) t->fill(0.0);
}

// The count must exceed the species by at least two: with 3 species, 5 "w" columns pass and 4 stop
// the analysis.
bool CheckWaveColumns(TComplexState& s) {
  int waves = 0;
  for (int c = 1; c <= s.DataColumnCount(); ++c)
    if (Role(s, c) == "w") ++waves;
  if (waves >= s.SpeciesCount + 2) return true;
  ShowError("No \"w\" in Drive Vector or Degrees of Freedom <=0");
  s.AnalysisOk = false;
  return false;
}

// Takes the smallest volume as the reference, which keeps the dilution factors of filled cells at
// most 1. Without a "v" column the result stays 1e30 and no factor is computed from it. A zero or
// negative volume fails here, before ReadConcentrations divides by it.
bool FindReferenceVolume(const TComplexState& s, double& volume) {
  volume = 1e30;
  for (int c = 1; c <= s.DataColumnCount(); ++c) {
    if (Role(s, c) != "v") continue;
    for (int i = 1; i <= s.ObjectCount(); ++i)
      if (IsFilled(s.XYmat.Cell(c, i))) volume = std::min(volume, CellValue(s.XYmat.Cell(c, i)));
  }
  if (volume > 0) return true;
  return Stop("Any volume is zero");
}

// Fills the stock tables and dilution factors from the role columns and empties every data column
// of StringGrid_E, so BuildWorkingMatrix need only write the filled cells. An empty cell sets the
// flag of its role; whether that matters is left to CheckMissingValues.
TMissingRoles ReadConcentrations(TComplexState& s, double referenceVolume) {
  TMissingRoles missing;
  for (int c = 1; c <= s.DataColumnCount(); ++c) {
    EmptyColumn(s.StringGrid_E, c);
    const std::string& role = Role(s, c);
    bool* flag = role == "l" ? &missing.l : role == "v" ? &missing.v : role == "m" ? &missing.m
                 : role == "h" ? &missing.h : nullptr;
    if (!flag) continue;
    ObjectTable* target = nullptr;
    if (role == "l") target = &s.LigandStock;
    if (role == "m") target = &s.MetalStock;
    if (role == "h") {
      const int m = s.ModelType;
      // The "h" column is a pH for models 1 and 2, an acid for 3, 8 and 9, and a base for 4. For
      // other models the target is null: gaps are still flagged, but the values are not stored.
      target = m == 1 || m == 2 ? &s.ObjectPH
               : m == 3 || m == 8 || m == 9 ? &s.AcidStock
               : m == 4 ? &s.BaseStock : nullptr;
    }
    for (int i = 1; i <= s.ObjectCount(); ++i) {
      const std::string& cell = s.XYmat.Cell(c, i);
      if (!IsFilled(cell)) {
        *flag = true;
        continue;
      }
      const double value = CellValue(cell);
      // With a smallest volume of 2.0, an object of volume 2.5 gets the factor 2.0 / 2.5 = 0.8.
      if (role == "v")
        s.DilutionFactor[At(i)] = referenceVolume / value;
      else if (target)
        (*target)[At(i)] = value;
    }
  }
  return missing;
}

// The same gap can be fatal for one model and harmless for another. Models 1 and 2 pass without
// volumes because ComputeTotals takes their indicator concentration undiluted.
bool CheckMissingValues(const TComplexState& s, const TMissingRoles& missing) {
  const int m = s.ModelType;
  if (missing.l) {
    if (m >= 1 && m <= 4) return Stop("Missing any values of concentration of indicator");
    if (MetalModel(m)) return Stop("Missing any values of concentration of ligand ");
  }
  if (missing.v && m > 2) return Stop("Missing any values of volume");
  if (missing.m && MetalModel(m)) return Stop("Missing any values of concentration of metal ");
  if (missing.h) {
    if (m == 1 || m == 2) return Stop("Missing any values of pH");
    if (m == 3) return Stop("Missing any values of concentration of acid");
    if (m == 4) return Stop("Missing any values of concentration of base");
  }
  return true;
}

// Flags the objects that contain a single component, judged by stock concentrations, then checks
// that the model has the kinds it needs. BuildWorkingMatrix divides by the stock of the flagged
// component, which is sure to be above 1e-10 because each flag requires Present for it.
bool MarkReferenceSolutions(TComplexState& s) {
  const int m = s.ModelType;
  bool metal = false, ligand = false, acid = false, base = false;
  for (int i = 1; i <= s.ObjectCount(); ++i) {
    const double L = s.LigandStock[At(i)], M = s.MetalStock[At(i)], A = s.AcidStock[At(i)],
                 B = s.BaseStock[At(i)];
    // Sets the object's flag and remembers that this kind occurs at least once, for the checks
    // after the loop.
    auto mark = [&](ObjectFlags& f, bool& any, bool on) {
      if (!on) return;
      f[At(i)] = 1;
      any = true;
    };
    // Here a pH below 1e-10, in practice an entered 0, marks the object as indicator only.
    if (m == 1 || m == 2) {
      mark(s.LigandOnlyRow, ligand, Zero(s.ObjectPH[At(i)]) && Present(L));
    } else if (m == 3) {
      mark(s.AcidOnlyRow, acid, Present(A) && Zero(L));
      mark(s.LigandOnlyRow, ligand, Zero(A) && Present(L));
    } else if (m == 4) {
      mark(s.BaseOnlyRow, base, Present(B) && Zero(L));
      mark(s.LigandOnlyRow, ligand, Zero(B) && Present(L));
    } else if (m == 9) {
      // Model 9 has three components, so a reference solution must lack both others.
      mark(s.MetalOnlyRow, metal, Present(M) && Zero(L) && Zero(A));
      mark(s.LigandOnlyRow, ligand, Present(L) && Zero(M) && Zero(A));
      mark(s.AcidOnlyRow, acid, Present(A) && Zero(L) && Zero(M));
    } else if (MetalModel(m)) {
      mark(s.MetalOnlyRow, metal, Present(M) && Zero(L));
      mark(s.LigandOnlyRow, ligand, Present(L) && Zero(M));
    }
  }
  if (m == 1 || m == 2) {
    if (!ligand) return Stop("Missing values of concentrations c(indicator) = any and c(acid) = 0");
  } else if (m == 3) {
    if (!acid) return Stop("Missing values of concentrations c(indicator) = any and c(acid) = 0");
    if (!ligand) return Stop("Missing values of concentrations c(acid) = any and c(indicator) = 0");
  } else if (m == 4) {
    if (!base) return Stop("Missing values of concentrations c(indicator) = any and c(base) = 0");
    if (!ligand) return Stop("Missing values of concentrations c(base) = any and c(indicator) = 0");
  } else if (m == 8) {
    if (!metal)
      return Stop("Missing values of concentrations c(ligand) = any and c(metal) = 0, pH = 0");
    if (!ligand)
      return Stop("Missing values of concentrations c(metal) = any and c(ligand) = 0, pH = 0");
  } else if (m == 9) {
    // Together these three tests demand two of the three kinds: metal and acid without ligand
    // passes, metal alone fails the second test.
    if (!metal && !acid)
      return Stop("Missing values of concentrations c(ligand) = any and c(metal) = 0, c(acid) = 0");
    if (!ligand && !acid)
      return Stop("Missing values of concentrations c(metal) = any and c(ligand) = 0, c(acid) = 0");
    if (!metal && !ligand)
      return Stop("Missing values of concentrations c(acid) = any and c(ligand) = 0, c(metal) = 0");
  } else if (MetalModel(m)) {
    if (!metal) return Stop("Missing values of concentrations c(ligand) = any and c(metal) = 0");
    if (!ligand) return Stop("Missing values of concentrations c(metal) = any and c(ligand) = 0");
  }
  return true;
}

// Total = stock times dilution factor: a stock of 0.010 with factor 0.8 gives 0.008. Needs
// ReadConcentrations first; FitMetalSlope and the profile grids use the totals.
void ComputeTotals(TComplexState& s) {
  const int m = s.ModelType;
  for (int i = 1; i <= s.ObjectCount(); ++i) {
    const std::size_t k = At(i);
    const double d = s.DilutionFactor[k];
    if (m == 1 || m == 2) {
      s.TotalLigand[k] = s.LigandStock[k];
    } else if (m == 3) {
      s.TotalLigand[k] = s.LigandStock[k] * d;
      s.TotalAcid[k] = s.AcidStock[k] * d;
    } else if (m == 4) {
      s.TotalLigand[k] = s.LigandStock[k] * d;
      s.TotalBase[k] = s.BaseStock[k] * d;
    } else if (MetalModel(m)) {
      s.TotalMetal[k] = s.MetalStock[k] * d;
      s.TotalLigand[k] = s.LigandStock[k] * d;
    }
  }
}

// Thins the wavelengths by their distance from the last kept one, not from the neighbour. With
// step 5 and columns 400, 403, 405, 410, 403 goes (3 < 5) while 405 stays (5 is not < 5) and
// becomes the new reference for 410.
void StepFilter(TComplexState& s) {
  const double step = s.SpinEdit2;
  double last = 0;
  for (int c = 1; c <= s.DataColumnCount(); ++c) {
    if (WorkingRole(s, c) != "w") continue;
    const double wl = std::nearbyint(CellValue(s.XYmat.Cell(c, 0)));
    if (std::fabs(wl - last) < step) {
      s.XYrid.SetCell(2, c, "-");
    } else {
      s.XYrid.SetCell(2, c, "w");
      last = wl;
    }
  }
}

void SaturationFilter(TComplexState& s) {
  for (int c = 1; c <= s.DataColumnCount(); ++c) {
    if (WorkingRole(s, c) != "w") continue;
    for (int i = 1; i <= s.ObjectCount(); ++i) {
      const std::string& cell = s.XYmat.Cell(c, i);
      if (!IsFilled(cell) || !(CellValue(cell) > kSaturationLimit)) continue;
      // A saturated reading of a metal and ligand mixture costs only that cell. In other objects,
      // such as a reference solution, it costs the whole wavelength. The loop runs on after
      // striking the column, so later mixture cells are still emptied. The cell is emptied in
      // XYmat itself, so the loaded value is gone.
      if (s.LigandStock[At(i)] != 0 && s.MetalStock[At(i)] != 0)
        s.XYmat.SetCell(c, i, {});
      else
        s.XYrid.SetCell(2, c, "-");
    }
  }
}

// Spread of the absorbances per working wavelength, with reference solutions left out so that they
// do not decide which wavelengths vary.
void AbsorbanceRanges(const TComplexState& s, ColumnTable& range, double& maxRange) {
  maxRange = -100.0;
  range.fill(0.0);
  for (int c = 1; c <= s.DataColumnCount(); ++c) {
    if (WorkingRole(s, c) != "w") continue;
    // The start values are reversed limits: a wavelength without any mixture reading ends with
    // -100 - 100 = -200, and maxRange keeps its own start of -100 against it.
    double lo = 100.0, hi = -100.0;
    for (int i = 1; i <= s.ObjectCount(); ++i) {
      const std::string& cell = s.XYmat.Cell(c, i);
      if (!IsFilled(cell) || IsReference(s, i)) continue;
      const double a = CellValue(cell);
      lo = std::min(lo, a);
      hi = std::max(hi, a);
    }
    range[At(c)] = hi - lo;
    maxRange = std::max(maxRange, range[At(c)]);
  }
}

void IntelligentFilter(TComplexState& s, const ColumnTable& range, double maxRange) {
  // SpinEdit1 is a percentage of the largest range: 10 with a maxRange of 0.8 gives 0.08, so a
  // wavelength that varies by 0.05 is dropped and one that varies by exactly the threshold stays.
  const double threshold = s.SpinEdit1 * maxRange / 100;
  for (int c = 1; c <= s.DataColumnCount(); ++c) {
    const std::string working = WorkingRole(s, c);
    // Other working roles are copied back too, so the "-" set by the earlier filters reaches the
    // role column here.
    if (working != "w")
      s.XYrid.SetCell(1, c, working);
    else
      s.XYrid.SetCell(1, c, range[At(c)] >= threshold ? "w" : "-");
  }
}

// The order matters: saturated cells must be emptied before the ranges are taken, or they would
// raise maxRange and with it the threshold.
void FilterWavelengths(TComplexState& s) {
  StepFilter(s);
  SaturationFilter(s);
  ColumnTable range{};
  double maxRange = 0;
  AbsorbanceRanges(s, range, maxRange);
  IntelligentFilter(s, range, maxRange);
}

// Least squares through the origin over the metal-only objects: slope = sum(xy) / sum(xx),
// intercept fixed at 0. Totals 1 and 2 with absorbances 0.5 and 1.1 give 2.7 / 5 = 0.54. The
// caller makes sure that there are at least 6 readings, and ComputeTotals must have run.
void FitMetalSlope(const TComplexState& s, int column, double& intercept, double& slope) {
  double sxy = 0, sxx = 0;
  for (int i = 1; i <= s.ObjectCount(); ++i) {
    const std::string& cell = s.XYmat.Cell(column, i);
    if (!s.MetalOnlyRow[At(i)] || !IsFilled(cell)) continue;
    const double x = s.TotalMetal[At(i)];
    sxy += x * CellValue(cell);
    sxx += x * x;
  }
  intercept = 0;
  slope = sxy / sxx;
}

// Copies the kept wavelengths into StringGrid_E and averages absorbance / stock over the reference
// solutions of each component. Readings of 0.2 at 0.01 and 0.44 at 0.02 give (20 + 22) / 2 = 21. A
// missing reference reading stops the analysis only where the model needs that component.
bool BuildWorkingMatrix(TComplexState& s) {
  const int m = s.ModelType;
  for (int c = 1; c <= s.DataColumnCount(); ++c) {
    if (Role(s, c) != "w") {
      EmptyColumn(s.StringGrid_E, c);
      continue;
    }
    double sumM = 0, sumL = 0, sumA = 0, sumB = 0;
    int nM = 0, nL = 0, nA = 0, nB = 0;
    for (int i = 1; i <= s.ObjectCount(); ++i) {
      const std::string& cell = s.XYmat.Cell(c, i);
      if (!IsFilled(cell)) continue;
      s.StringGrid_E.SetCell(c, i, cell);
      const double a = CellValue(cell);
      const std::size_t k = At(i);
      if (s.MetalOnlyRow[k]) sumM += a / s.MetalStock[k], ++nM;
      if (s.LigandOnlyRow[k]) sumL += a / s.LigandStock[k], ++nL;
      if (s.AcidOnlyRow[k]) sumA += a / s.AcidStock[k], ++nA;
      if (s.BaseOnlyRow[k]) sumB += a / s.BaseStock[k], ++nB;
    }
    const std::size_t k = At(c);
    if (nM == 0) {
      s.EpsMetal[k] = 0;
      if (m > 4) return Stop("Missing any absorbance of metal only");
    } else {
      s.EpsMetal[k] = sumM / nM;
      // With fewer than 6 readings the mean serves as the slope; from 6 on the line is fitted.
      if (nM < 6) {
        s.MetalFitIntercept[k] = 0;
        s.MetalFitSlope[k] = s.EpsMetal[k];
      } else {
        FitMetalSlope(s, c, s.MetalFitIntercept[k], s.MetalFitSlope[k]);
      }
    }
    if (nL == 0) {
      s.EpsLigand[k] = 0;
      if (m >= 1 && m <= 4) return Stop("Missing any absorbance of for indicator only");
      // Model 9 may go on without a ligand absorptivity, since MarkReferenceSolutions accepts
      // metal and acid alone; the value is then 0.
      if (MetalModel(m) && m != 9) return Stop("Missing any absorbance of for ligand only");
    } else {
      s.EpsLigand[k] = sumL / nL;
    }
    if (nA == 0) {
      if (m == 3) {
        s.EpsAcid[k] = 0;
        return Stop("Missing any absorbance of acid only");
      }
    } else {
      s.EpsAcid[k] = sumA / nA;
    }
    if (nB == 0) {
      if (m == 4) {
        s.EpsBase[k] = 0;
        return Stop("Missing any absorbance of base only");
      }
    } else {
      s.EpsBase[k] = sumB / nB;
    }
  }
  return true;
}

// Must follow BuildWorkingMatrix, which still needs the reference rows for the absorptivities. It
// empties every object that lacks the ligand or the model's second component, leaving the names in
// column 0.
void KeepMixtureObjects(TComplexState& s) {
  const int m = s.ModelType;
  for (int i = 1; i <= s.ObjectCount(); ++i) {
    const std::size_t k = At(i);
    const double second = m == 1 || m == 2 ? s.ObjectPH[k]
                          : m == 3         ? s.AcidStock[k]
                          : m == 4         ? s.BaseStock[k]
                                           : s.MetalStock[k];
    if (s.LigandStock[k] < 1e-10 || second < 1e-10)
      for (int c = 1; c < s.StringGrid_E.ColCount(); ++c) s.StringGrid_E.SetCell(c, i, {});
  }
}

void CountObjectAbsorbances(TComplexState& s) {
  for (int i = 1; i <= s.ObjectCount(); ++i) {
    int n = 0;
    for (int c = 1; c <= s.DataColumnCount(); ++c)
      if (Role(s, c) == "w" && IsFilled(s.StringGrid_E.Cell(c, i))) ++n;
    // No absorbance leaves the cell empty rather than "0", because LayOutProfileGrids takes a
    // filled cell as the sign of a used object.
    s.StringGrid_t.SetCell(0, i, n ? std::to_string(n) : std::string());
  }
  s.DerEfaProfil.SetRowCount(s.XYmat.RowCount());
}

// Writes headings and concentrations into the two profile grids and sets ObjectUsed. Objects that
// are not used get their number in column 0 but no concentrations here.
void LayOutProfileGrids(TComplexState& s) {
  const int m = s.ModelType, S = s.SpeciesCount;
  if (m >= 1 && m <= 4) {
    const char* first = m <= 2 ? "pH" : m == 3 ? "cAcid" : "cBase";
    for (TDataMatrix* g : {&s.EfaProfil, &s.DerEfaProfil}) {
      g->SetColCount(S + 3);
      g->SetCell(1, 0, first);
      g->SetCell(2, 0, "cIndicator");
    }
  } else if (m >= 5 && m <= 14) {
    s.EfaProfil.SetColCount(S + 3);
    s.EfaProfil.SetCell(1, 0, "cMetal");
    s.EfaProfil.SetCell(2, 0, "cLigand");
    s.DerEfaProfil.SetColCount(S + 5);
    const char* names[] = {"cM/cL", "cL/cM", "cMetal", "cLigand"};
    for (int c = 1; c <= 4; ++c) s.DerEfaProfil.SetCell(c, 0, names[c - 1]);
  } else if (m >= 50 && m <= 52) {
    s.DerEfaProfil.SetColCount(22);
    const char* names[] = {"NumLat", "SD Short Curcuit", "cMetal", "cLigand", "cM/cL", "cL/cM"};
    for (int c = 1; c <= 6; ++c) s.DerEfaProfil.SetCell(c, 0, names[c - 1]);
    // Fifteen lower-triangle names fill columns 7 to 21, which is why the grid has 22 columns;
    // "LatVar 32" lands in column 11.
    int c = 7;
    for (int a = 1; a <= 5; ++a)
      for (int b = 1; b <= a; ++b)
        s.DerEfaProfil.SetCell(c++, 0, "LatVar " + std::to_string(a) + std::to_string(b));
  }
  if (m >= 1 && m <= 14)
    for (int k = 1; k <= S; ++k) s.EfaProfil.SetCell(k + 2, 0, "EFA p" + std::to_string(k));
  for (int i = 1; i <= s.ObjectCount(); ++i) {
    const std::size_t k = At(i);
    s.EfaProfil.SetCell(0, i, std::to_string(i));
    s.DerEfaProfil.SetCell(0, i, std::to_string(i));
    s.ObjectUsed[k] = IsFilled(s.StringGrid_t.Cell(0, i)) ? 1 : 0;
    if (!s.ObjectUsed[k]) continue;
    const double tm = s.TotalMetal[k], tl = s.TotalLigand[k];
    const double first = m <= 2 ? s.ObjectPH[k] : m == 3 ? s.TotalAcid[k] : m == 4 ? s.TotalBase[k] : tm;
    s.EfaProfil.SetCell(1, i, Exp4(first));
    s.EfaProfil.SetCell(2, i, Exp4(tl));
    if (m >= 1 && m <= 4) {
      s.DerEfaProfil.SetCell(1, i, Exp4(first));
      s.DerEfaProfil.SetCell(2, i, Exp4(tl));
    } else {
      // Models 50 to 52 keep columns 1 and 2 for NumLat and the SD, so the two ratios move to
      // columns 5 and 6. The concentrations stay in 3 and 4 in both layouts.
      const int base = m >= 50 ? 4 : 0;
      s.DerEfaProfil.SetCell(1 + base, i, Exp4(tm / tl));
      s.DerEfaProfil.SetCell(2 + base, i, Exp4(tl / tm));
      s.DerEfaProfil.SetCell(3, i, Exp4(tm));
      s.DerEfaProfil.SetCell(4, i, Exp4(tl));
    }
  }
}

// Keep this order: each step reads tables filled by those before it. EFA mode ends with the
// component analysis and does not use the dialog; otherwise the factor analysis takes the dialog
// and decides the result.
AnalysisEnd RunAnalysis(TComplexState& s, IFitDialog& dialog) {
  if (!CheckCellNumbers(s)) return AnalysisEnd::NotNumber;
  SizeAnalysisGrids(s);
  ResetAnalysisTables(s);
  if (!CheckWaveColumns(s)) return AnalysisEnd::Stopped;
  double volume = 0;
  if (!FindReferenceVolume(s, volume)) return AnalysisEnd::Stopped;
  const TMissingRoles missing = ReadConcentrations(s, volume);
  if (!CheckMissingValues(s, missing)) return AnalysisEnd::Stopped;
  if (!MarkReferenceSolutions(s)) return AnalysisEnd::Stopped;
  ComputeTotals(s);
  FilterWavelengths(s);
  if (!BuildWorkingMatrix(s)) return AnalysisEnd::Stopped;
  KeepMixtureObjects(s);
  CountObjectAbsorbances(s);
  LayOutProfileGrids(s);
  if (s.EfaMode) {
    RunComponentAnalysis(s);
    return AnalysisEnd::Done;
  }
  return RunFactorAnalysis(s, dialog);
}

}  // namespace zx::equil
