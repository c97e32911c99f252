// "Neat" on 100 objects x 600 wavelengths beside numpy (compare_efa.py): the evolving
// eigenvalues of every growing object set and the 15 factor models, then "EFA-FA" on the same
// set with its number of eigen-solves.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "equilibria/Analysis.h"
#include "equilibria/Components.h"
#include "presentation/NumberForms.h"

using namespace zx;
using namespace zx::equil;

namespace {

constexpr int kObjects = 100, kWaves = 600, kSpecies = 4;
constexpr double kNoise = 1e-3;

// Indexes vectors with the int counters used here; i must not be negative.
std::size_t At(int i) { return static_cast<std::size_t>(i); }

// A titration of four absorbing species with normal noise; every object is accepted.
std::unique_ptr<TComplexState> Titration() {
  auto s = std::make_unique<TComplexState>();
  s->ModelType = 50;
  s->EfaMode = true;
  s->SpinEdit3 = 5;
  // Wavelengths are columns and objects are rows, both from 1, with the names in row 0 and column
  // 0. XYrid turns this round and has a row for each wavelength.
  s->XYmat = TDataMatrix(kWaves + 1, kObjects + 1);
  s->XYrid = TDataMatrix(3, kWaves + 1);
  s->StringGrid_t.SetSize(2, kObjects + 1);
  // Seeded inside the function, so the two calls in main get identical data.
  std::mt19937_64 rng(11);
  std::normal_distribution<double> noise(0, kNoise);
  for (int w = 1; w <= kWaves; ++w) {
    s->XYmat.SetCell(w, 0, std::to_string(300 + w));
    s->XYrid.SetCell(1, w, "w");
    s->XYrid.SetCell(2, w, "w");
  }
  for (int i = 1; i <= kObjects; ++i) {
    // Runs evenly from 0.2 for the first object to 4.9 for the last; the metal follows it while
    // the ligand stays at 1e-3.
    const double ratio = 0.2 + 4.7 * (i - 1) / (kObjects - 1);
    s->XYmat.SetCell(0, i, "obj" + std::to_string(i));
    s->TotalLigand[At(i)] = 1e-3;
    s->TotalMetal[At(i)] = 1e-3 * ratio;
    s->StringGrid_t.SetCell(0, i, std::to_string(kWaves));
    for (int w = 1; w <= kWaves; ++w) {
      double a = 0;
      for (int k = 0; k < kSpecies; ++k) {
        // Species k is strongest at the ratio 0.3 + 1.2 * k, that is 0.3, 1.5, 2.7 and 3.9, and
        // its range widens with k. Its band below peaks at w = 120, 240, 360 or 480. The sum of
        // four such products has rank four before the noise is added.
        const double c = std::exp(-std::pow((ratio - 0.3 - 1.2 * k) / (0.6 + 0.3 * k), 2));
        a += c * std::exp(-std::pow((w - (k + 1.0) * kWaves / (kSpecies + 1)) / (0.1 * kWaves), 2));
      }
      s->XYmat.SetCell(w, i, FormatGeneralForm(a + noise(rng), 15, 0));
    }
  }
  s->DerEfaProfil.SetRowCount(kObjects + 1);
  s->EfaProfil.SetRowCount(kObjects + 1);
  LayOutProfileGrids(*s);
  return s;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string python = argc > 1 ? argv[1] : ZX_PYTHON;
  const std::string data = "efa_bench_data.txt", answer = "efa_bench_answer.txt";
  auto s = Titration();
  s->WorkFolder = "./";
  std::vector<int> all;
  for (int i = 1; i <= kObjects; ++i) all.push_back(i);
  const TObjectMatrix U = ObjectMatrix(*s, all);
  {
    // The block closes the file, so all of it is on disk before the script reads it. With 17
    // digits each double is read back exactly, and numpy works on the same values.
    std::ofstream out(data);
    out.precision(17);
    out << U.X.rows() << " " << U.X.cols() << "\n";
    for (Eigen::Index i = 0; i < U.X.rows(); ++i)
      for (Eigen::Index j = 0; j < U.X.cols(); ++j) out << U.X(i, j) << (j + 1 < U.X.cols() ? " " : "\n");
  }

  // Only the analysis itself is timed, not the building of the data or the checks below.
  auto t0 = std::chrono::steady_clock::now();
  const TComponentStats neat = RunComponentAnalysis(*s);
  const double ours = Seconds(t0);
  // The SDs at full precision, by the same path as the table.
  const TEigenPairs pca = LargestPairs(U.X, Eigen::VectorXd(), 15, true, TEigenPath::Fast);
  // One element more than the 15 models, so that sd[f] belongs to f factors and element 0 stays
  // unused.
  std::vector<double> sd(16);
  const double N = static_cast<double>(U.X.size()), n = kWaves, m = kObjects;
  for (int f = 1; f <= 15; ++f) {
    const Eigen::MatrixXd V = pca.Vectors.leftCols(f);
    // U V V' is the part of the data that the first f eigenvectors describe, so this sums the
    // squares of what remains. Taking the first columns relies on the pairs being sorted from the
    // largest down.
    const double rss = (U.X - U.X * V * V.transpose()).squaredNorm();
    // For 100 x 600 values the divisor is f * (60000 - 700); f cancels, which leaves rss / 59300.
    sd[At(f)] = std::sqrt(f * rss / (f * N - f * (n + m)));
    // Compared as text in the table's own format, which ties the full-precision values to what the
    // analysis really wrote.
    if (FormatExponent(sd[At(f)], 4, 2) != s->DerEfaProfil.Cell(2, f)) {
      std::printf("table SD(%d) %s differs from %.6e\n", f, s->DerEfaProfil.Cell(2, f).c_str(), sd[At(f)]);
      return 2;
    }
  }
  const std::string cmd = python + " " + ZX_BENCH_DIR + "/compare_efa.py " + data + " " + answer;
  if (std::system(cmd.c_str()) != 0) return 1;
  // The answer is read strictly in order: the seconds, 15 SDs, then five eigenvalues for each of
  // the 100 sets, 516 numbers in all. The script must write them in the same order.
  std::ifstream in(answer);
  double theirs = 0, worst = 0;
  in >> theirs;
  for (int f = 1; f <= 15; ++f) {
    double v = 0;
    in >> v;
    worst = std::max(worst, std::fabs(v - sd[At(f)]) / v);
  }
  // The five largest eigenvalues of every growing set, by the analysis' own path.
  double worstValue = 0;
  for (int r = 1; r <= kObjects; ++r) {
    const TEigenPairs p = LargestPairs(U.X.topRows(r), Eigen::VectorXd(), 5, false, TEigenPath::Fast);
    for (int u = 0; u < 5; ++u) {
      double v = 0;
      in >> v;
      // Measured against the largest eigenvalue of the set, because the smaller ones can be
      // practically zero: a set of one object has only one that is not.
      worstValue = std::max(worstValue, std::fabs(v - p.Values[At(u)]) / p.Values[0]);
    }
  }
  // A failed read leaves the stream failed, so this one test covers all the numbers above.
  if (!in) return 1;
  std::printf("Neat, %d objects x %d wavelengths: ours %.3f s (%lld eigen-solves), numpy %.3f s, ratio %.3f\n",
              kObjects, kWaves, ours, neat.EigenSolves, theirs, ours / theirs);
  std::printf("eigenvalues of the growing sets: largest difference %.2e of the largest\n", worstValue);
  std::printf("SD(1..15) largest relative difference %.2e; SD(3) %.4e SD(4) %.4e SD(5) %.4e (noise %.0e)\n", worst,
              sd[3], sd[4], sd[5], kNoise);

  // A new state, since the first analysis has written its results into the old one.
  auto fa = Titration();
  fa->WorkFolder = "./";
  fa->CheckBox4 = true;
  t0 = std::chrono::steady_clock::now();
  const TComponentStats efafa = RunComponentAnalysis(*fa);
  std::printf("EFA-FA: %.1f s, %lld eigen-solves; SD(4) %s\n", Seconds(t0), efafa.EigenSolves,
              fa->DerEfaProfil.Cell(2, 4).c_str());
  // Returns 0 only if the SDs agree within 1e-6, the eigenvalues within 1e-9, and Neat took no
  // longer than numpy. The time of EFA-FA is printed but not judged.
  return worst <= 1e-6 && worstValue <= 1e-9 && ours <= theirs ? 0 : 3;
}
