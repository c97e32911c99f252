// Writing and reading a 1000 x 1000 data matrix as a DataFile and as a ';' CSV file.
// compare_loadtxt.py times numpy.loadtxt on the same values for comparison.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

#include "datafiles/DataFile.h"
#include "datafiles/NumberText.h"

namespace {

// The values alone; the matrix has one more row and column, since row 0 and column 0 hold the
// names.
constexpr int kSize = 1000;

// Built by the first call and then kept, so all four benchmarks work on the same values.
const zx::TDataMatrix& Matrix() {
  static const zx::TDataMatrix m = [] {
    zx::TDataMatrix out(kSize + 1, kSize + 1);
    out.SetCell(0, 0, "Zuba");
    // The fixed seed repeats the same numbers in each run of the program, which keeps file sizes
    // and times comparable.
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    for (int c = 1; c <= kSize; ++c) out.SetCell(c, 0, "col" + std::to_string(c));
    for (int r = 1; r <= kSize; ++r) {
      out.SetCell(0, r, "row" + std::to_string(r));
      for (int c = 1; c <= kSize; ++c) out.SetCell(c, r, zx::FormatCellNumber(value(rng)));
    }
    return out;
  }();
  return m;
}

// Uses /tmp when TMPDIR is not set.
std::string TempPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/" + name;
}

void BM_WriteDataFile(benchmark::State& state) {
  const std::string path = TempPath("zx_bench.dat");
  for (auto _ : state) benchmark::DoNotOptimize(zx::WriteDataFile(path, Matrix()));
}

void BM_ReadDataFile(benchmark::State& state) {
  const std::string path = TempPath("zx_bench.dat");
  // The file is written here, untimed, so that this benchmark also works when a filter selects it
  // alone.
  zx::WriteDataFile(path, Matrix());
  // Both matrices live across the iterations, so each read after the first one meets filled
  // matrices.
  zx::TDataMatrix data, lines;
  for (auto _ : state) {
    int cols = 0, rows = 0;
    benchmark::DoNotOptimize(zx::ReadDataFile(path, cols, rows, data, lines));
  }
}

void BM_WriteCsv(benchmark::State& state) {
  const std::string path = TempPath("zx_bench.csv");
  for (auto _ : state) benchmark::DoNotOptimize(zx::WriteCsvDataFile(path, Matrix()));
}

void BM_ReadCsv(benchmark::State& state) {
  const std::string path = TempPath("zx_bench.csv");
  zx::WriteCsvDataFile(path, Matrix());
  // The same values without names, for numpy.loadtxt.
  std::string plain;
  // Starts at row 1 and column 1 to leave the names out. The file appears only when this benchmark
  // runs, so that must happen before the comparison script reads it.
  for (int r = 1; r <= kSize; ++r) {
    for (int c = 1; c <= kSize; ++c) {
      if (c > 1) plain += ';';
      plain += Matrix().Cell(c, r);
    }
    plain += "\r\n";
  }
  // Still ahead of the loop, so neither building nor writing this text is timed.
  zx::WriteWholeFile(TempPath("zx_bench_values.csv"), plain);
  zx::TDataMatrix data;
  for (auto _ : state) benchmark::DoNotOptimize(zx::ReadCsvDataFile(path, data));
}

BENCHMARK(BM_WriteDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which takes the usual options of Google Benchmark, such as a filter.
BENCHMARK_MAIN();
