// The structure search through the search window (its event-loop turns included) side by side
// with the bare library scan, on the same folder and pattern.
//   search_window_bench [FOLDER PATTERN.mol]
// Without arguments it runs the patterns of bench/patterns on the library of search_bench.
#include <QApplication>
#include <QPushButton>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "viewerkit/TextFields.h"
#include "viewersearch/LibraryScan.h"
#include "viewerui/TNStedit.h"

namespace {

namespace fs = std::filesystem;

double Seconds(const std::chrono::steady_clock::time_point& t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The best of three runs of each; prints hits, times and their ratio.
bool Compare(const std::string& root, const std::string& folder, const std::string& patternFile) {
  const zx::kit::MoleculeText pattern = zx::kit::MoleculeText::FromText(zx::kit::ReadWholeFile(patternFile));
  zx::TNSteditArgs args;
  args.dataRoot = root;
  args.installRoot = std::string(ZX_INSTALL_DIR) + "/";
  zx::TNStedit w(args);
  w.resize(1000, 700);
  w.show();
  double windowBest = 1e9, scanBest = 1e9;
  std::size_t windowHits = 0, scanHits = 0;
  for (int repeat = 0; repeat < 3; ++repeat) {
    w.Editor.sketch.LoadMoleculeText(pattern, 600, 500, w.Editor.constants.scale, w.ElementLines);
    w.BitBtn1->setEnabled(true);
    auto t0 = std::chrono::steady_clock::now();
    w.BitBtn1->click();
    windowBest = std::min(windowBest, Seconds(t0));
    windowHits = w.HitList().size();

    zx::search::LibraryScan scan = zx::search::LibraryScan::WithTableFile(args.installRoot + "PeriodicTable.txt");
    scan.SetLevel(2);
    t0 = std::chrono::steady_clock::now();
    const zx::search::ScanResult r = scan.Search(pattern, folder);
    scanBest = std::min(scanBest, Seconds(t0));
    scanHits = r.hits.size();
  }
  std::printf("%-22s %6zu %6zu %9.4f %9.4f %6.2f\n", fs::path(patternFile).stem().string().c_str(), windowHits,
              scanHits, windowBest, scanBest, windowBest / scanBest);
  return windowHits == scanHits;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  std::string folder = argc >= 3 ? argv[1] : ZX_SEARCH_LIBRARY;
  if (!fs::exists(folder)) {
    std::cerr << "no library at " << folder << " (run search_bench once to build it)\n";
    return 1;
  }
  folder = fs::absolute(folder).string();
  // The window searches data root + "Data/3ROdur/": a root of our own that points there.
  const fs::path root = fs::temp_directory_path() / ("search_window_bench_" + std::to_string(::getpid()));
  fs::create_directories(root / "Data/Results");
  fs::create_directory_symlink(folder, root / "Data/3ROdur");
  std::vector<std::string> patterns;
  if (argc >= 3) {
    patterns.push_back(argv[2]);
  } else {
    for (const char* name : {"benzene_ring", "six_ring", "carbonyl", "hydroxyl", "ester", "phenol"})
      patterns.push_back(std::string(ZX_BENCH_DIR) + "/patterns/" + name + ".mol");
  }
  std::printf("%-22s %6s %6s %9s %9s %6s\n", "pattern", "window", "scan", "window s", "scan s", "ratio");
  bool same = true;
  // Both read the files through the same path.
  const std::string through = (root / "Data/3ROdur").string();
  for (const std::string& p : patterns) same = Compare(root.string() + "/", through, p) && same;
  fs::remove_all(root);
  return same ? 0 : 1;
}
