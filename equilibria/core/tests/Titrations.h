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
// wavelengths 300, 305, ..., and the absorbance of every object at each.
struct Titration {
  struct Column {
    char role;
    std::string name;
    std::vector<double> values;
  };
  std::string name;
  std::vector<Column> columns;
  int waves = 61;
  std::vector<std::vector<double>> absorbance;  // [object][wavelength]
  static double Wavelength(int k) { return 300 + 5 * k; }  // k from 0
};

// "<folder><name>.dat" and "<folder><name>.riv", with normal noise of sd `noise` on every
// absorbance (seeded: the files are the same at every run).
inline void WriteTitration(const Titration& t, const std::string& folder, double noise, std::uint64_t seed) {
  const int objects = static_cast<int>(t.absorbance.size());
  const int first = static_cast<int>(t.columns.size());
  TDataMatrix m(first + t.waves + 1, objects + 1);
  m.SetCell(0, 0, t.name);
  std::mt19937_64 random(seed);
  std::normal_distribution<double> normal(0.0, noise);
  for (int c = 0; c < first; ++c) {
    m.SetCell(c + 1, 0, t.columns[static_cast<std::size_t>(c)].name);
    for (int i = 0; i < objects; ++i)
      m.SetCell(c + 1, i + 1, FormatExponent(t.columns[static_cast<std::size_t>(c)].values[static_cast<std::size_t>(i)], 7, 2));
  }
  for (int k = 0; k < t.waves; ++k) m.SetCell(first + 1 + k, 0, std::to_string(static_cast<int>(Titration::Wavelength(k))));
  for (int i = 0; i < objects; ++i) {
    m.SetCell(0, i + 1, "obj" + std::to_string(i + 1));
    for (int k = 0; k < t.waves; ++k)
      m.SetCell(first + 1 + k, i + 1,
                FormatFixed(t.absorbance[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] + normal(random), 6));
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
      for (std::size_t s = 0; s < conc.size(); ++s) a += conc[s] * Band(Titration::Wavelength(k), centres[s], heights[s]);
      row.push_back(a);
    }
    t.absorbance.push_back(row);
  }
  return t;
}

}  // namespace zx::equil::fx
