// The picture description with three formula curves written and read, and the tension
// spline: set-up, 100000 stateless evaluations and 100000 evaluations for drawing over 1000
// and 10920 points. compare_spline.py times SciPy's clamped CubicSpline on the same task.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Messages.h"
#include "presentation/NumberForms.h"
#include "presentation/PictureModel.h"
#include "presentation/Splines.h"

namespace {

// Linux reports ru_maxrss in kilobytes, hence the division by 1024. It is the peak of the whole
// process and never falls, so a benchmark that runs later also shows the memory of those before
// it.
double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The slash at the end is needed, because file names are appended to this folder without a
// separator. A folder that already exists is kept with its contents.
std::string WorkFolder() {
  const char* dir = std::getenv("TMPDIR");
  const std::string folder = std::string(dir ? dir : "/tmp") + "/zx_bench_presentation/";
  std::filesystem::create_directories(folder);
  return folder;
}

// A picture with three formula curves of 100000 points each.
void FillCurves(zx::PictureModel& m) {
  m.WorkFolder = WorkFolder();
  zx::ResetPicture(m);
  zx::TextGrid& t = m.FunctionLineTable;
  m.MaxFunctionLineNumber = 3;
  // One row more than the points, because row 0 is left out and the points start at row 1.
  t.SetRowCount(3 * zx::kFunctionCurveRows + 1);
  for (int k = 1; k <= 3; ++k) {
    const std::string number = std::to_string(k);
    std::string name = "f";
    name += number;
    // The text must describe the same curve as the values stored below: k = 2 gives
    // "y:=sin(2*x);#" beside std::sin(2 * x).
    std::string formula = "y:=sin(";
    formula += number;
    formula += "*x);#";
    for (int i = 0; i < zx::kFunctionCurveRows; ++i) {
      // The curves lie one after another in blocks. With 100000 rows a curve, k = 2 fills rows
      // 100001 to 200000.
      const int r = (k - 1) * zx::kFunctionCurveRows + i + 1;
      // x starts at 0 and stops one step short of 10, at 9.9999 for 100000 points.
      const double x = 10.0 * i / zx::kFunctionCurveRows;
      t.SetCell(0, r, name);
      t.SetCell(1, r, number);
      t.SetCell(2, r, zx::FormatNumber15(x));
      t.SetCell(3, r, zx::FormatNumber15(std::sin(k * x)));
      for (auto [c, v] : {std::pair{8, "1"}, std::pair{9, "4"}, std::pair{10, "1"},
                          std::pair{11, "1"}})
        t.SetCell(c, r, v);
    }
    // Columns 12 to 14 hold one entry per curve and are indexed by the curve number, so they sit
    // in rows 1 to 3 beside the first points of curve 1. The 0 and 10 are the ends of the x range
    // used above.
    t.SetCell(12, k, "0");
    t.SetCell(13, k, "10");
    t.SetCell(14, k, formula);
  }
}

// Filling the table stays outside the timed loop. The file size is read after the loop, when the
// file has been written, and is given in millions of bytes, while the memory counter divides by
// 1024 twice over.
void BM_WritePresentationFile(benchmark::State& state) {
  zx::PictureModel m;
  FillCurves(m);
  for (auto _ : state) benchmark::DoNotOptimize(zx::WritePresentationFile(m, 0));
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(
                                  m.WorkFolder + zx::kPresentationFileName)) /
                              1e6;
}
BENCHMARK(BM_WritePresentationFile)->Unit(benchmark::kMillisecond);

void BM_ReadPresentationFile(benchmark::State& state) {
  zx::PictureModel m;
  FillCurves(m);
  zx::WritePresentationFile(m, 0);
  for (auto _ : state) {
    // Each read starts from a reset picture instead of the contents of the previous pass. The
    // reset is inside the loop, so its time is part of the result.
    zx::ResetPicture(m);
    benchmark::DoNotOptimize(zx::ReadPresentationFile(m, 0));
  }
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_ReadPresentationFile)->Unit(benchmark::kMillisecond);

// n points of a smooth curve with a steep stretch, 1-based.
struct SplineData {
  // x, y and c have a slot 0 that the loops leave unused. c is empty of meaning until SplineSetup
  // has filled it; t holds the places to evaluate and is counted from 0.
  std::vector<double> x, y, c, t;
  explicit SplineData(int n) : x(n + 1), y(n + 1), c(n + 1), t(100000) {
    for (int i = 1; i <= n; ++i) {
      x[i] = i;
      // The tanh term makes the steep stretch around the middle: for n = 1000 its argument is 0 at
      // i = 500 and reaches 1 at i = 520.
      y[i] = std::sin(i * 0.01) + std::tanh((i - n / 2.0) * 0.05);
    }
    // The places rise evenly from 1 and stay below n, so they lie inside the range of x. For n =
    // 1000, j = 50000 gives 500.5.
    for (std::size_t j = 0; j < t.size(); ++j)
      t[j] = 1 + (n - 1) * static_cast<double>(j) / static_cast<double>(t.size());
  }
  // Takes off the unused slot 0: 1001 elements mean 1000 points.
  int n() const { return static_cast<int>(x.size()) - 1; }
};

void BM_SplineSetup(benchmark::State& state) {
  SplineData d(static_cast<int>(state.range(0)));
  std::uint8_t err = 0;
  for (auto _ : state) {
    zx::SplineSetup(d.n(), d.x.data(), d.y.data(), 1, 0, 1, 0, d.c.data(), err);
    // Hands the coefficients to the benchmark library as used, so that the compiler can't drop the
    // set-up as work without a result.
    benchmark::DoNotOptimize(d.c.data());
  }
}
BENCHMARK(BM_SplineSetup)->Arg(1000)->Arg(10920)->Unit(benchmark::kMicrosecond);

void BM_SplineValue100k(benchmark::State& state) {
  SplineData d(static_cast<int>(state.range(0)));
  std::uint8_t err = 0;
  // The coefficients are an input of SplineValue, so the set-up has to come first. It stands
  // before the loop and is not timed here.
  zx::SplineSetup(d.n(), d.x.data(), d.y.data(), 1, 0, 1, 0, d.c.data(), err);
  for (auto _ : state) {
    double sum = 0;
    // Summing makes every evaluation count towards a value that is used. Without it the compiler
    // could leave out calls whose result is ignored.
    for (double t : d.t) sum += zx::SplineValue(d.n(), d.x.data(), d.y.data(), d.c.data(), t, err);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SplineValue100k)->Arg(1000)->Arg(10920)->Unit(benchmark::kMillisecond);

// Set-up and 100000 values for drawing, as compare_spline.py times SciPy.
void BM_SplineSetupAndEvaluator100k(benchmark::State& state) {
  SplineData d(static_cast<int>(state.range(0)));
  std::uint8_t err = 0;
  for (auto _ : state) {
    zx::SplineSetup(d.n(), d.x.data(), d.y.data(), 1, 0, 1, 0, d.c.data(), err);
    // The evaluator is made after the set-up in the same pass, from the coefficients just written,
    // so the cost of constructing it is part of the time.
    const zx::SplineEvaluator ev(d.n(), d.x.data(), d.y.data(), d.c.data());
    double sum = 0;
    for (double t : d.t) sum += ev.Value(t);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SplineSetupAndEvaluator100k)->Arg(1000)->Arg(10920)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
