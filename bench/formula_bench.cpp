// A formula curve of three lines: sampling 100000 points through the evaluator beside the same
// formula compiled as C++, the whole "Calc" (sampling and the 100000 rows of the table) for
// both, and the redraw that follows at the screen side.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/Formula.h"
#include "presentation/FormulaCurves.h"
#include "presentationui/PictureRenderer.h"

namespace {

// Native repeats these three lines by hand, so an edit here needs the same edit there for the two
// timings to stay comparable. At x = 0 both exponential and cosine are 1, giving 5 + 4 = 9.
constexpr const char* kFormula = "z1 := exp(-x/3);\nz2 := cos(2*x);\nResult := 5 + 4*z1*z2;\n";
constexpr double kBegin = 0, kEnd = 10;

// The same three lines in C++.
double Native(double x) {
  const double z1 = std::exp(-x / 3);
  const double z2 = std::cos(2 * x);
  return 5 + 4 * z1 * z2;
}

std::vector<double> SampleNative() {
  // Dividing by the row count, not by one less, leaves kEnd itself out: with 100000 rows the step
  // is 0.0001 and the last point is x = 9.9999. Each x comes from i * step, so rounding errors do
  // not pile up.
  const double step = (kEnd - kBegin) / zx::kFunctionCurveRows;
  std::vector<double> y(zx::kFunctionCurveRows);
  for (int i = 0; i < zx::kFunctionCurveRows; ++i)
    y[static_cast<std::size_t>(i)] = Native(kBegin + i * step);
  return y;
}

std::vector<double> SampleEvaluator(const zx::Formula& f) {
  std::string message;
  auto y = zx::SampleFormula(f, kBegin, kEnd, message);
  // A failed evaluation ends the program, since a time for it would mean nothing.
  if (!y) std::abort();
  // The move hands over the sampled buffer; returning *y plainly would copy all the points inside
  // the timed loop.
  return std::move(*y);
}

const zx::Formula& Compiled() {
  // Compiled once, on the first call, and shared afterwards, so BM_SampleEvaluator measures
  // evaluation, apart from its very first pass.
  static const zx::Formula f = *zx::Formula::Compile(kFormula, nullptr);
  return f;
}

void BM_SampleEvaluator(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SampleEvaluator(Compiled()).data());
  state.SetItemsProcessed(state.iterations() * zx::kFunctionCurveRows);
}
BENCHMARK(BM_SampleEvaluator)->Unit(benchmark::kMillisecond);

void BM_SampleNative(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SampleNative().data());
  state.SetItemsProcessed(state.iterations() * zx::kFunctionCurveRows);
}
BENCHMARK(BM_SampleNative)->Unit(benchmark::kMillisecond);

void Calc(benchmark::State& state, bool evaluator) {
  // The model outlives the loop, so passes after the first store over a curve that is already
  // there.
  zx::PictureModel model;
  zx::ResetPicture(model);
  const zx::FormulaCurveCells cells{"damped", "1", "8", "2", "0", "10"};
  for (auto _ : state) {
    // Compiling belongs to the Calc too.
    const auto y = evaluator ? SampleEvaluator(*zx::Formula::Compile(kFormula, nullptr))
                             : SampleNative();
    zx::StoreFormulaCurve(model, 1, kBegin, kEnd, y, cells);
  }
  state.SetItemsProcessed(state.iterations() * zx::kFunctionCurveRows);
}
void BM_CalcEvaluator(benchmark::State& state) { Calc(state, true); }
void BM_CalcNative(benchmark::State& state) { Calc(state, false); }
BENCHMARK(BM_CalcEvaluator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcNative)->Unit(benchmark::kMillisecond);

void BM_RedrawAfterCalc(benchmark::State& state) {
  zx::PictureModel model;
  zx::ResetPicture(model);
  zx::StoreFormulaCurve(model, 1, kBegin, kEnd, SampleEvaluator(Compiled()),
                        {"damped", "1", "8", "2", "0", "10"});
  model.RedrawBlocked = model.Updating = false;
  zx::PictureRenderer renderer(model);
  renderer.SetSide(552, 1.0);
  // The curve was sampled and stored above, outside the timing; only the redraw is measured.
  for (auto _ : state) {
    renderer.RedrawPicture();
    benchmark::DoNotOptimize(renderer.PictureBitmap.constBits());
  }
}
BENCHMARK(BM_RedrawAfterCalc)->Unit(benchmark::kMillisecond);

}  // namespace
