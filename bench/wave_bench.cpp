// Importing and drawing a library of 200 ".txt" spectra of 2000 points each, as the wave data
// manager does. compare_wave_loadtxt.py times numpy.loadtxt on the same files: the like of
// BM_ImportTxtLibrary, the import alone; the drawing stages are timed apart.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "maincore/WaveData.h"

namespace {

// The loops of Library() write exactly this many files and points, and the header of every file
// repeats kPoints, so a change here keeps the files consistent.
constexpr int kFiles = 200;
constexpr int kPoints = 2000;

// The library in $TMPDIR/zx_wave_bench/, written once.
const std::string& Library() {
  static const std::string folder = [] {
    const char* dir = std::getenv("TMPDIR");
    const std::filesystem::path p = std::filesystem::path(dir ? dir : "/tmp") / "zx_wave_bench";
    // The folder is emptied first, so files left by an earlier run with other counts cannot join
    // the library.
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    for (int f = 0; f < kFiles; ++f) {
      char name[32];
      std::snprintf(name, sizeof name, "spectrum_%03d.txt", f);
      // Binary mode keeps the written CR LF as it is on every platform.
      std::ofstream out(p / name, std::ios::binary);
      out << "Duetta\r\n" << kPoints << "\tpoints\r\nsample " << f << "\r\nnm\tAbs\r\n";
      for (int k = 0; k < kPoints; ++k) {
        const double x = 200.0 + k;
        // Each spectrum is a rising baseline with one peak at x = 600 + f, of height 0.01 * f. In
        // file 100 the peak is at x = 700 (k = 500), where y = 1.0 + 0.5 = 1.5; file 0 has the
        // baseline alone.
        const double y = 0.01 * f * std::exp(-std::pow((x - 600.0 - f) / 150.0, 2)) + 0.001 * k;
        char line[64];
        std::snprintf(line, sizeof line, "%.1f\t%.6f\r\n", x, y);
        out << line;
      }
    }
    return p.string() + "/";
  }();
  return folder;
}

void BM_ImportTxtLibrary(benchmark::State& state) {
  for (auto _ : state) {
    // A new matrix in every iteration keeps one import from reusing the cells of the one before.
    zx::TDataMatrix working;
    std::string message;
    if (!zx::ImportWaveLibrary(Library(), working, message)) state.SkipWithError(message.c_str());
    benchmark::DoNotOptimize(working.ColCount());
  }
}
BENCHMARK(BM_ImportTxtLibrary)->Unit(benchmark::kMillisecond);

void BM_ImportAndDrawTxtLibrary(benchmark::State& state) {
  QImage image(1000, 600, QImage::Format_RGB32);
  const zx::CurveImage geo{0, image.width(), image.height()};
  for (auto _ : state) {
    zx::TDataMatrix working, display, pixels;
    std::string message;
    if (!zx::ImportWaveLibrary(Library(), working, message)) state.SkipWithError(message.c_str());
    zx::MakeDisplayCopy(working, display, 15);
    zx::CurveRanges ranges;
    zx::CurveLines lines;
    // The pixel matrix takes its size from the display copy, which is what gets drawn, and not
    // from the working matrix.
    pixels.SetSize(display.ColCount(), display.RowCount());
    zx::CurveDrawing(display, false, geo, ranges, pixels, lines);
    image.fill(Qt::white);
    // The painter lives for one iteration, so it has ended before the next one fills the image
    // again.
    QPainter p(&image);
    for (const auto& points : lines) {
      // The curve points are number pairs and drawPolyline takes a QPolygon, so this copying is
      // part of the measured time.
      QPolygon line(static_cast<int>(points.size()));
      for (std::size_t i = 0; i < points.size(); ++i)
        line.setPoint(static_cast<int>(i), points[i].first, points[i].second);
      p.drawPolyline(line);
    }
  }
}
BENCHMARK(BM_ImportAndDrawTxtLibrary)->Unit(benchmark::kMillisecond);

// The stages of the drawing on the imported library, one by one.
const zx::TDataMatrix& Imported() {
  // One import serves all the stage benchmarks, which read it through a const reference and so
  // cannot alter it for each other.
  static const zx::TDataMatrix m = [] {
    zx::TDataMatrix working;
    std::string message;
    zx::ImportWaveLibrary(Library(), working, message);
    return working;
  }();
  return m;
}

void BM_DisplayCopy(benchmark::State& state) {
  for (auto _ : state) {
    zx::TDataMatrix display;
    zx::MakeDisplayCopy(Imported(), display, 15);
  }
}
BENCHMARK(BM_DisplayCopy)->Unit(benchmark::kMillisecond);

void BM_CurveDrawing(benchmark::State& state) {
  for (auto _ : state) {
    zx::TDataMatrix pixels;
    zx::CurveRanges ranges;
    zx::CurveLines lines;
    // This draws the imported matrix itself, not a display copy as in BM_ImportAndDrawTxtLibrary,
    // so its time is not simply a share of that one.
    zx::CurveDrawing(Imported(), false, zx::CurveImage{0, 1000, 600}, ranges, pixels, lines);
  }
}
BENCHMARK(BM_CurveDrawing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
