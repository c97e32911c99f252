// The plot inspector: ReadPlotFile of 100000 rows x 4 columns, and the redraw of 20000 points
// (Line, Curve) on a 1080-pixel picture painted with QPainter, and one mouse move with the
// cross hair on (a full redraw). compare_gnuplot.sh reads and draws the same file to a PNG.
#include <benchmark/benchmark.h>


#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Messages.h"
#include "plots/PlotFile.h"
#include "plots/PlotView.h"
#include "plotsui/TNPlot.h"

namespace {

std::string Field(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10.4f#", v);
  return buf;
}

// A plot file of `rows` rows: x and three curves; written once per size.
std::string PlotFile(int rows) {
  const char* dir = std::getenv("TMPDIR");
  const std::string folder = std::string(dir ? dir : "/tmp") + "/zx_bench_plots/";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "bench" + std::to_string(rows) + ".plt";
  if (std::filesystem::exists(path)) return path;
  std::ofstream f(path, std::ios::binary);
  f << "bench\r\n4\r\n" << rows << "\r\n";
  const char* names[] = {"x", "sin", "cos", "ramp"};
  for (int c = 0; c < 4; ++c) {
    f << names[c] << std::string(20 - std::string(names[c]).size(), ' ') << "\r\n";
    for (int i = 0; i < rows; ++i) {
      const double x = i * 0.01;
      const double v = c == 0 ? x : c == 1 ? std::sin(x) : c == 2 ? std::cos(x) : x * 0.001;
      f << Field(v) << "\r\n";
    }
  }
  for (int i = 1; i <= rows; ++i) {
    const std::string n = std::to_string(i);
    f << n << std::string(20 - n.size(), ' ') << "#\r\n";
  }
  return path;
}

void BM_ReadPlotFile100kx4(benchmark::State& state) {
  const std::string path = PlotFile(100000);
  zx::PlotFileData data;
  for (auto _ : state) benchmark::DoNotOptimize(zx::ReadPlotFile(path, data));
}
BENCHMARK(BM_ReadPlotFile100kx4)->Unit(benchmark::kMillisecond);

struct Plot {
  zx::QtPlotCanvas picture, xs, ys;
  zx::PlotView view{picture, xs, ys};
  explicit Plot(bool curve) {
    picture.Resize(1080, 1080);
    xs.Resize(1080, 108);
    ys.Resize(108, 1080);
    zx::ReadPlotFile(PlotFile(20000), view.file);
    view.SetUp();
    view.SetConnect(true);
    view.CheckCurve(curve);
    view.ListClick(0);
    view.ListClick(1);
  }
};

void BM_RedrawPlot20k(benchmark::State& state) {
  Plot p(state.range(0) != 0);
  for (auto _ : state) p.view.RedrawPlot();
  state.SetLabel(state.range(0) ? "Curve" : "Line");
}
BENCHMARK(BM_RedrawPlot20k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CrossMove20k(benchmark::State& state) {
  Plot p(false);
  p.view.SetCross(true);
  int x = 100;
  for (auto _ : state) p.view.MouseMove(x++ % 1000, 500);
}
BENCHMARK(BM_CrossMove20k)->Unit(benchmark::kMillisecond);

}  // namespace
