// The Levenberg-Marquardt fit of a 1:2 metal-ligand system (50 spectra x 300 wavelengths,
// 602 parameters) from the dialog's initial values until a further run no longer lowers the
// SD, beside compare_levmar.py: scipy.optimize.least_squares on the same residuals from the
// same start; both times are the best of three, and the load average is printed with them. The data are made here with known constants and small noise. Our objective is
// also evaluated at scipy's optimum, to show both fit the same residuals. ZX_TRACE=1 prints
// every run; ZX_START="logB12 logB11" starts from other constants. Exit 2: the optima differ.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/DataFile.h"
#include "equilibria/ComplDialog.h"
#include "equilibria/ComplexState.h"
#include "equilibria/Models.h"
#include "equilibria/Run.h"
#include "platform/Messages.h"

namespace {

using namespace zx;
using namespace zx::equil;

std::size_t At(int i) { return static_cast<std::size_t>(i); }

constexpr int kSpectra = 50, kWaves = 300;
constexpr double kLogBeta12 = 9.0, kLogBeta11 = 4.5, kNoise = 0.001, kLigand = 1e-4;

double Band(double w, double centre, double height) {
  const double d = (w - centre) / 40;
  return height * std::exp(-d * d);
}

// Free ligand of a 1:2 system: L + (b11 L + 2 b12 L^2) M = cL, M = cM / (1 + b11 L + b12 L^2).
double FreeLigand(double cM, double cL, double b11, double b12) {
  double lo = 0, hi = cL;
  for (int i = 0; i < 200; ++i) {
    const double L = 0.5 * (lo + hi), M = cM / (1 + b11 * L + b12 * L * L);
    (L + (b11 * L + 2 * b12 * L * L) * M > cL ? hi : lo) = L;
  }
  return 0.5 * (lo + hi);
}

// A titration of the ligand by the metal: one ligand-only and two metal-only spectra first.
void WriteData(const std::string& dat, const std::string& riv) {
  const int cols = 3 + kWaves;
  TDataMatrix m(cols + 1, kSpectra + 1);
  m.SetCell(0, 0, "LevMar 1-2");
  const char* names[] = {"V", "cMetal", "cLigand"};
  for (int c = 1; c <= 3; ++c) m.SetCell(c, 0, names[c - 1]);
  std::mt19937_64 rng(7);
  std::normal_distribution<double> noise(0.0, kNoise);
  const double b11 = std::pow(10.0, kLogBeta11), b12 = std::pow(10.0, kLogBeta12);
  for (int i = 1; i <= kSpectra; ++i) {
    const double cM = i == 1 ? 0 : i <= 3 ? 1e-4 * (i - 1) : 1.5 * kLigand * (i - 3) / (kSpectra - 3);
    const double cL = i == 2 || i == 3 ? 0 : kLigand;
    m.SetCell(0, i, "obj" + std::to_string(i));
    m.SetCell(1, i, "10");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6E", cM);
    m.SetCell(2, i, buf);
    std::snprintf(buf, sizeof buf, "%.6E", cL);
    m.SetCell(3, i, buf);
    const double L = FreeLigand(cM, cL, b11, b12), M = cM / (1 + b11 * L + b12 * L * L);
    for (int k = 1; k <= kWaves; ++k) {
      const double w = 300 + k;
      const double a = L * Band(w, 350, 8000) + b12 * L * L * M * Band(w, 480, 15000) +
                       b11 * L * M * Band(w, 420, 10000) + M * Band(w, 300, 500) + noise(rng);
      std::snprintf(buf, sizeof buf, "%.6f", a);
      m.SetCell(3 + k, i, buf);
    }
  }
  for (int k = 1; k <= kWaves; ++k) m.SetCell(3 + k, 0, std::to_string(300 + k));
  WriteDataFile(dat, m);
  std::string t = "LevMar 1-2.riv\r\n" + std::to_string(cols) + "\r\n";
  for (int c = 1; c <= cols; ++c) {
    const char role = c == 1 ? 'v' : c == 2 ? 'm' : c == 3 ? 'l' : 'w';
    char line[64];
    std::snprintf(line, sizeof line, "%c %5d     %-10s\r\n", role, c, m.Cell(c, 0).c_str());
    t += line;
  }
  WriteWholeFile(riv, t);
}

double SdOf(const std::string& a, const std::string& b) {
  char* end = nullptr;
  double x = std::strtod(a.c_str(), &end);
  if (end == a.c_str()) x = 1e300;
  double y = std::strtod(b.c_str(), &end);
  if (end == b.c_str()) y = 1e300;
  return std::min(x, y);
}

// The residuals' inputs for the peer: observations, their object, wavelength and column,
// the fixed absorptivities and the start.
void WriteProblem(const std::string& file, TComplDialog& g) {
  const TComplexState& s = *g.S;
  std::ofstream o(file);
  o.precision(17);
  o << g.ObsCount << " " << g.ParamCount << " " << g.KeptWaveCount << " " << s.ObjectCount() << " "
    << (g.Weighted ? 1 : 0) << "\n";
  for (int n = 1; n <= g.ObsCount; ++n)
    o << s.ResidualRow[At(n)] << " " << s.ResidualWave[At(n)] << " " << s.ResidualCol[At(n)] << " "
      << g.Observed[At(n)] << "\n";
  for (int i = 1; i <= s.ObjectCount(); ++i)
    o << (s.ObjectUsed[At(i)] ? 1 : 0) << " " << s.TotalMetal[At(i)] << " " << s.TotalLigand[At(i)] << "\n";
  for (int k = 1; k <= g.KeptWaveCount; ++k) o << s.Fit.WorkEps[1][At(k)] << "\n";
  for (int c = 1; c <= s.DataColumnCount(); ++c)
    o << s.MetalFitIntercept[At(c)] << " " << s.MetalFitSlope[At(c)] << "\n";
  for (int j = 1; j <= g.ParamCount; ++j) o << g.Params[At(j)] << "\n";
}

// The load average of the machine (the first field of /proc/loadavg).
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string root = (std::filesystem::temp_directory_path() / "zx_levmar_bench").string() + "/";
  std::filesystem::create_directories(root + "Data/Results");
  const std::string dat = root + "LevMar 1-2.dat", riv = root + "LevMar 1-2.riv";
  WriteData(dat, riv);
  const std::string python = argc > 1 ? argv[1] : ZX_PYTHON;
  std::printf("load average at the start: %s\n", LoadAverage().c_str());
  double ours = 1e300, sd = 0, b12 = 0, b11 = 0, theirs = 0, sd2 = 0, c12 = 0, c11 = 0, sdAtTheirs = 0;
  bool ran = false;
  int runs = 0, parameters = 0, observations = 0;
  const std::string problem = root + "problem.txt", answer = root + "scipy.txt";
  // Best of three: each repetition fits from the start in a new window state and dialog; the
  // last one also runs the peer (itself best of three) and evaluates scipy's optimum.
  constexpr int kRepeats = 3;
  for (int rep = 1; rep <= kRepeats; ++rep) {
    auto s = std::make_unique<TComplexState>();
    ActivateState(*s, "Compl", root, "Results", "Equil");
    if (!LoadSourceMatrix(*s, dat) || !LoadDriveVector(*s, riv)) return 1;
    ChooseModel(*s, ButtonOfModel(6)->Button);
    TComplDialog d;
    d.Seed = 1;
    d.Script = [&](TComplDialog& g) {
      // ZX_START="b12 b11": other starting constants (logarithms) for a look at the optimiser.
      if (const char* start = std::getenv("ZX_START")) {
        std::istringstream in(start);
        double a = 0, b = 0;
        if (in >> a >> b) {
          g.Params[At(g.ParamCount - 1)] = 1000 * a;
          g.Params[At(g.ParamCount)] = 1000 * b;
          for (auto* list : {&g.ListBox1, &g.ListBox2}) {
            (*list)[At(g.ParamCount - 2)] = std::to_string(a);
            (*list)[At(g.ParamCount - 1)] = std::to_string(b);
          }
        }
      }
      if (rep == kRepeats) WriteProblem(problem, g);
      std::vector<double> start = g.Params;
      const double startSd = std::sqrt(g.Evaluate(start, g.Predicted) / (g.ObsCount - g.ParamCount));
      double last = 1e300, runSd = 0;
      const auto t0 = std::chrono::steady_clock::now();
      const std::string lambda = "1", iterations = "10";  // a user's LevMar run: the two edits
      for (runs = 1; runs <= 50; ++runs) {
        g.Edit5 = lambda;
        g.Edit6 = iterations;
        g.Button3Click();
        runSd = SdOf(g.Edit9, g.Edit10);
        if (std::getenv("ZX_TRACE"))
          std::printf("run %d: %s %s  %g %g\n", runs, g.Edit9.c_str(), g.Edit10.c_str(),
                      g.Params[At(g.ParamCount - 1)], g.Params[At(g.ParamCount)]);
        if (!(runSd < last)) break;
        last = runSd;
      }
      ours = std::min(ours, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      sd = std::min(runSd, last);
      b12 = g.Params[At(g.ParamCount - 1)] / 1000;
      b11 = g.Params[At(g.ParamCount)] / 1000;
      parameters = g.ParamCount;
      observations = g.ObsCount;
      if (rep < kRepeats) return;
      if (std::getenv("ZX_TRACE")) {
        std::vector<double> p = g.Params;
        for (int t = 1; t <= 300; t *= 3) {
          double sum = 0;
          for (int u = 0; u < t; ++u) sum = g.Evaluate(p, g.Predicted);
          std::printf("after %d more evaluations: SD %.10g\n", t, std::sqrt(sum / (g.ObsCount - g.ParamCount)));
        }
      }
      std::printf("start: log Beta12 %.3f  log Beta11 %.3f  SD %.8g\n", start[At(g.ParamCount - 1)] / 1000,
                  start[At(g.ParamCount)] / 1000, startSd);
      const std::string cmd = python + " " + ZX_BENCH_DIR + "/compare_levmar.py '" + problem + "' '" + answer + "' " +
                              std::to_string(kRepeats);
      std::fflush(stdout);
      if (std::system(cmd.c_str()) != 0) return;
      std::ifstream in(answer);
      in >> theirs >> sd2 >> c12 >> c11;
      // Our objective at scipy's optimum, the concentrations settled first.
      std::vector<double> x(At(g.ParamCount + 1));
      for (int j = 1; j <= g.ParamCount; ++j) in >> x[At(j)];
      double sum = 0;
      for (int t = 0; t < 30; ++t) sum = g.Evaluate(x, g.Predicted);
      sdAtTheirs = std::sqrt(sum / (g.ObsCount - g.ParamCount));
      ran = static_cast<bool>(in);
    };
    if (!RunThroughAnalysis(*s, d)) return 1;
  }
  if (!ran) return 1;
  std::printf("load average at the end: %s\n", LoadAverage().c_str());
  std::printf("ours:  %d parameters, %d observations, %d LevMar runs of 10, %.3f s (best of %d)\n", parameters,
              observations, runs, ours, kRepeats);
  std::printf("       log Beta12 %.5f  log Beta11 %.5f  SD %.8g  (made with %.2f, %.2f)\n", b12, b11, sd,
              kLogBeta12, kLogBeta11);
  std::printf("scipy: %.3f s (best of %d)  log Beta12 %.5f  log Beta11 %.5f  SD %.8g (ours there %.8g)\n", theirs,
              kRepeats, c12, c11, sd2, sdAtTheirs);
  const bool same = std::abs(b12 - c12) <= 1e-3 && std::abs(b11 - c11) <= 1e-3 && std::abs(sd - sd2) <= 1e-4 * sd2;
  std::printf("ratio ours/scipy %.3f; optima %s\n", ours / theirs, same ? "agree" : "DIFFER");
  return same ? 0 : 2;
}
