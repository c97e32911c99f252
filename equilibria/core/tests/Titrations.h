#pragma once
// Test data of the fits: the exact equilibrium concentrations of the models (bisection on the
// mass balances) and titrations made from them with known constants and seeded noise, written
// as the data file and drive vector a batch run reads.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "datafiles/DataFile.h"
#include "datafiles/DataMatrix.h"
#include "presentation/NumberForms.h"

namespace zx::equil::fx {

struct Complex {
  int m, l;  // metal and ligand in the complex
};

// Free metal and ligand of cM = M + sum m beta M^m L^l, cL = L + sum l beta M^m L^l, by
// nested bisection on the logarithms (both balances are monotone).
inline void SolveMetalLigand(const std::vector<Complex>& cx, const std::vector<double>& beta, double cM,
                             double cL, double& M, double& L) {
  auto bound = [&](double m, double l, bool metal) {
    double t = 0;
    for (std::size_t j = 0; j < cx.size(); ++j)
      t += (metal ? cx[j].m : cx[j].l) * beta[j] * std::pow(m, cx[j].m) * std::pow(l, cx[j].l);
    return t;
  };
  auto metalFor = [&](double l) {
    if (cM == 0) return 0.0;
    double lo = std::log(cM) - 80, hi = std::log(cM);
    for (int it = 0; it < 200; ++it) {
      const double mid = (lo + hi) / 2, m = std::exp(mid);
      (m + bound(m, l, true) > cM ? hi : lo) = mid;
    }
    return std::exp((lo + hi) / 2);
  };
  if (cL == 0) {
    L = 0;
    M = cM;
    return;
  }
  double lo = std::log(cL) - 80, hi = std::log(cL);
  for (int it = 0; it < 200; ++it) {
    const double mid = (lo + hi) / 2, l = std::exp(mid);
    (l + bound(metalFor(l), l, false) > cL ? hi : lo) = mid;
  }
  L = std::exp((lo + hi) / 2);
  M = metalFor(L);
}

// Protonated form P of x + cT x / (K + x) = total (x the free acid or base).
inline double SolveAcidBase(double K, double cT, double total) {
  // x^2 + x (K + cT - total) - total K = 0
  const double b = K + cT - total;
  const double x = 2 * total * K / (b + std::sqrt(b * b + 4 * total * K));
  return cT * x / (K + x);
}

// An absorption band: its height at the centre, 40 nm wide.
inline double Band(double nm, double centre, double height) {
  const double d = (nm - centre) / 40;
  return height * std::exp(-d * d);
}

// A titration: the concentration columns (role and name, one value per object) before the
// wavelengths, and the absorbance of every object at each.
struct Titration {
  struct Column {
    char role;
    std::string name;
    std::vector<double> values;
  };
  std::string name;
  std::vector<Column> columns;
  int waves = 61;
  double start = 300, step = 5;  // the wavelengths start, start + step, ...
  std::vector<std::vector<double>> absorbance;  // [object][wavelength]
  double Wavelength(int k) const { return start + step * k; }  // k from 0
};

// "<folder><name>.dat" and "<folder><name>.riv", with normal noise of sd `noise` on every
// absorbance (seeded: the files are the same at every run; none when it is 0).
inline void WriteTitration(const Titration& t, const std::string& folder, double noise, std::uint64_t seed) {
  const int objects = static_cast<int>(t.absorbance.size());
  const int first = static_cast<int>(t.columns.size());  // the last concentration column
  TDataMatrix m(first + t.waves + 1, objects + 1);
  m.SetCell(0, 0, t.name);
  std::mt19937_64 random(seed);
  std::normal_distribution<double> normal(0.0, noise > 0 ? noise : 1.0);
  for (int c = 0; c < first; ++c) {
    m.SetCell(c + 1, 0, t.columns[static_cast<std::size_t>(c)].name);
    for (int i = 0; i < objects; ++i)
      m.SetCell(c + 1, i + 1, FormatExponent(t.columns[static_cast<std::size_t>(c)].values[static_cast<std::size_t>(i)], 7, 2));
  }
  for (int k = 0; k < t.waves; ++k) m.SetCell(first + 1 + k, 0, std::to_string(static_cast<int>(t.Wavelength(k))));
  for (int i = 0; i < objects; ++i) {
    m.SetCell(0, i + 1, "obj" + std::to_string(i + 1));
    for (int k = 0; k < t.waves; ++k)
      m.SetCell(first + 1 + k, i + 1,
                FormatFixed(t.absorbance[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] +
                                (noise > 0 ? normal(random) : 0.0),
                            6));
  }
  WriteDataFile(folder + t.name + ".dat", m);
  std::string roles = t.name + ".riv\r\n" + std::to_string(first + t.waves) + "\r\n";
  for (int c = 1; c <= first + t.waves; ++c) {
    std::string name = m.Cell(c, 0);
    name.resize(10, ' ');
    std::string number = std::to_string(c);
    number.insert(0, 5 - number.size(), ' ');
    const char role = c <= first ? t.columns[static_cast<std::size_t>(c - 1)].role : 'w';
    roles += std::string(1, role) + " " + number + "     " + name + "\r\n";
  }
  WriteWholeFile(folder + t.name + ".riv", roles);
}

// A metal-ligand titration: the ligand alone, the metal alone twice, then the metal added to
// the ligand up to `ratio` times its concentration (volume 10 throughout). Species bands:
// the free ligand, the complexes in the order given, the free metal.
inline Titration MetalLigandTitration(const std::string& name, const std::vector<Complex>& cx,
                                      const std::vector<double>& logBeta, double cL, double ratio, int objects,
                                      const std::vector<double>& centres, const std::vector<double>& heights) {
  Titration t;
  t.name = name;
  t.columns = {{'v', "V", {}}, {'m', "cMetal", {}}, {'l', "cLigand", {}}};
  std::vector<double> beta;
  for (double b : logBeta) beta.push_back(std::pow(10.0, b));
  for (int i = 1; i <= objects; ++i) {
    const double cM = i == 1 ? 0 : i <= 3 ? cL * (i - 1) : ratio * cL * (i - 3) / (objects - 3);
    const double l = i == 2 || i == 3 ? 0 : cL;
    t.columns[0].values.push_back(10);
    t.columns[1].values.push_back(cM);
    t.columns[2].values.push_back(l);
    double M = 0, L = 0;
    SolveMetalLigand(cx, beta, cM, l, M, L);
    std::vector<double> conc = {L};
    for (std::size_t j = 0; j < cx.size(); ++j) conc.push_back(beta[j] * std::pow(M, cx[j].m) * std::pow(L, cx[j].l));
    conc.push_back(M);
    std::vector<double> row;
    for (int k = 0; k < t.waves; ++k) {
      double a = 0;
      for (std::size_t s = 0; s < conc.size(); ++s) a += conc[s] * Band(t.Wavelength(k), centres[s], heights[s]);
      row.push_back(a);
    }
    t.absorbance.push_back(row);
  }
  return t;
}

// Titrations made with known constants (noise 0.001).
// The strong 1:2 titration has bands that leave most absorptivities near 0 (log Beta12 9,
// log Beta11 4.5): the initial values are 19 and 10, where 50 passes do not settle the
// concentrations, and the fit ends with many absorptivities on their floor.
inline Titration StrongOneTwo() {
  return MetalLigandTitration("Strong 1-2", {{1, 2}, {1, 1}}, {9.0, 4.5}, 1e-4, 1.5, 20,
                                  {350, 480, 420, 300}, {8000, 15000, 10000, 500});
}

// M2L, ML and ML2 (log Beta21 9, log Beta11 5, log Beta12 9): the metal up to four times the
// ligand, so that each complex dominates somewhere. The initial values are 9, 3 and 10 (the
// starting absorptivities favour the other two complexes): with log Beta11 4.5 and the others
// at 8 to 8.5, the fit from there loses ML (log Beta11 falls without end).
inline Titration ThreeComplexes() {
  return MetalLigandTitration("Three complexes", {{2, 1}, {1, 1}, {1, 2}}, {9.0, 5.0, 9.0}, 1e-4, 4, 30,
                                  {350, 520, 420, 470, 300}, {8000, 12000, 10000, 14000, 500});
}

// ML2 and M3L2 (log Beta12 5, log Beta32 10) at centimolar concentrations, where M3L2 forms
// with constants inside the grid of the initial values (whole logarithms 1 to 10); at
// millimolar ones and log Beta12 7, the grid's 10 and 10 leave the Hessian singular.
inline Titration TrinuclearComplex() {
  return MetalLigandTitration("Trinuclear", {{1, 2}, {3, 2}}, {5.0, 10.0}, 1e-2, 2, 25, {350, 480, 420, 300},
                                  {80, 150, 120, 5});
}

// The absorbances of an object whose indicator has two absorbing forms, at concentrations a and
// b, with their bands.
inline std::vector<double> TwoForms(const Titration& t, double a, double centreA, double heightA, double b,
                                    double centreB, double heightB) {
  std::vector<double> row;
  for (int k = 0; k < t.waves; ++k)
    row.push_back(a * Band(t.Wavelength(k), centreA, heightA) + b * Band(t.Wavelength(k), centreB, heightB));
  return row;
}

// An indicator acid HA (pKa 4.5) over pH: its acid form at "pH" 0, then pH 2.5 to 7.5.
inline Titration IndicatorOverPh() {
  Titration t;
  t.name = "Indicator pH";
  t.columns = {{'h', "pH", {}}, {'l', "cIndicator", {}}};
  const double K = std::pow(10.0, -4.5), cT = 1e-4;
  for (int i = 0; i <= 15; ++i) {
    const double pH = i == 0 ? 0 : 2.5 + (i - 1) * 5.0 / 14, h = std::pow(10.0, -pH);
    t.columns[0].values.push_back(pH);
    t.columns[1].values.push_back(cT);
    const double A = cT * K / (K + h), HA = cT - A;
    t.absorbance.push_back(TwoForms(t, HA, 380, 6000, A, 470, 9000));
  }
  return t;
}

// An indicator base B (pKa 3.5) titrated with an acid: the acid alone, the indicator alone,
// then the acid added up to ten times the indicator; the acid does not absorb.
inline Titration IndicatorWithAcid() {
  Titration t;
  t.name = "Indicator acid";
  t.columns = {{'v', "V", {}}, {'h', "cAcid", {}}, {'l', "cIndicator", {}}};
  const double K = std::pow(10.0, -3.5);
  for (int i = 1; i <= 16; ++i) {
    const double acid = i == 1 ? 1e-3 : i == 2 ? 0 : 1e-3 * (i - 2) / 14, cT = i == 1 ? 0 : 1e-4;
    t.columns[0].values.push_back(10);
    t.columns[1].values.push_back(acid);
    t.columns[2].values.push_back(cT);
    const double BH = cT > 0 ? SolveAcidBase(K, cT, acid) : 0, B = cT - BH;
    t.absorbance.push_back(TwoForms(t, B, 360, 7000, BH, 450, 9000));
  }
  return t;
}

}  // namespace zx::equil::fx
