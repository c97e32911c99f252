// Structure search over a molfile library.
//   search_bench FOLDER PATTERN.mol [PeriodicTable.txt]
// prints the hit file names, one a line, at search level 2, then the molecules per second.
//   search_bench --formula TEXT FOLDER [PeriodicTable.txt]
//   search_bench --name TEXT FOLDER
// print the hits of the formula and name searches, one a line.
// Without arguments it runs its cases on the library that make_library.py builds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "viewerkit/TextFields.h"
#include "viewerkit/ElementTable.h"
#include "viewersearch/LibraryScan.h"
#include "viewersearch/SearchModes.h"

namespace {

using zx::search::LibraryScan;
using zx::search::ScanResult;

struct Timed {
  ScanResult result;
  double seconds;
};

Timed Run(LibraryScan& scan, const zx::kit::MoleculeText& pattern, const std::string& folder) {
  // The clock covers the search alone. The pattern has been read by the caller, and the result is
  // moved out after the second reading.
  const auto t0 = std::chrono::steady_clock::now();
  ScanResult r = scan.Search(pattern, folder);
  const auto t1 = std::chrono::steady_clock::now();
  return {std::move(r), std::chrono::duration<double>(t1 - t0).count()};
}

// Messages go to stderr, so that stdout keeps to hits and timings. An empty file name marks a
// message about the pattern itself. The callbacks and the level are set before the scan is handed
// out, so all callers search at level 2.
LibraryScan MakeScan(const std::string& table) {
  LibraryScan scan = LibraryScan::WithTableFile(table);
  zx::search::ScanCallbacks callbacks;
  callbacks.message = [](std::string_view file, std::string_view message) {
    std::cerr << (file.empty() ? "pattern" : std::string(file)) << ": " << message << "\n";
  };
  scan.SetCallbacks(callbacks);
  scan.SetLevel(2);
  return scan;
}

zx::kit::MoleculeText ReadPattern(const std::string& path) {
  return zx::kit::MoleculeText::FromText(zx::kit::ReadWholeFile(path));
}

// The name search needs no element table and returns before one is loaded. A formula is parsed
// against the symbols of the table, and the same lines go on to the scan, so that counts and
// symbols agree.
int FormulaOrName(const std::string& option, const std::string& text, const std::string& folder,
                  const std::string& table) {
  if (option == "--name") {
    for (const std::string& hit : zx::search::NameScan(folder, text)) std::cout << hit << "\n";
    return 0;
  }
  const std::vector<std::string> lines = zx::kit::ElementTable::Load(table, zx::kit::TableForm::Unchanged).lines();
  const std::optional<zx::search::ElementCounts> counts =
      zx::search::ParseFormula(zx::search::SymbolTable(lines), text);
  // A formula that can't be parsed ends with exit code 1 before any file is read.
  if (!counts) {
    std::cerr << zx::search::kFormulaError << "\n";
    return 1;
  }
  zx::search::ScanCallbacks callbacks;
  callbacks.message = [](std::string_view file, std::string_view message) {
    std::cerr << file << ": " << message << "\n";
  };
  const ScanResult r = zx::search::FormulaScan(folder, lines, *counts, callbacks);
  // Hits found are printed even when the scan reports an error; the error shows in the exit code.
  for (const std::string& hit : r.hits) std::cout << hit << "\n";
  return r.error.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // This test has to come first, because a call with an option also has the three arguments that
  // the plain search below asks for.
  if (argc >= 4 && (std::string(argv[1]) == "--formula" || std::string(argv[1]) == "--name"))
    return FormulaOrName(argv[1], argv[2], argv[3], argc >= 5 ? argv[4] : ZX_ELEMENT_TABLE);
  if (argc >= 3) {
    LibraryScan scan = MakeScan(argc >= 4 ? argv[3] : ZX_ELEMENT_TABLE);
    // The folder is the first argument and the pattern the second, the reverse of the order Run
    // takes them in.
    const Timed t = Run(scan, ReadPattern(argv[2]), argv[1]);
    for (const std::string& hit : t.result.hits) std::cout << hit << "\n";
    if (!t.result.error.empty()) std::cerr << t.result.error << "\n";
    std::printf("%d molecules in %.4f s: %.0f molecules per second\n", t.result.filesRead,
                t.seconds, t.result.filesRead / t.seconds);
    // Finding no hits still counts as success. The exit code is 1 if the pattern was not accepted
    // or the scan reported an error.
    return t.result.patternAccepted && t.result.error.empty() ? 0 : 1;
  }
  const std::string library = ZX_SEARCH_LIBRARY;
  // The library is built only if its path does not exist, so later runs search the same files.
  // Building it happens before any timing.
  if (!std::filesystem::exists(library)) {
    const std::string command = std::string(ZX_PYTHON) + " \"" + ZX_BENCH_DIR "/make_library.py\" \"" + library + "\"";
    if (std::system(command.c_str()) != 0) {
      std::cerr << "could not build the library: " << command << "\n";
      return 1;
    }
  }
  // One scan object serves all patterns and repeats, so the element table is loaded once and
  // outside the timings.
  LibraryScan scan = MakeScan(ZX_ELEMENT_TABLE);
  std::printf("%-14s %6s %8s %12s\n", "pattern", "hits", "files", "molecules/s");
  for (const char* name : {"benzene_ring", "six_ring", "carbonyl", "hydroxyl", "ester", "phenol"}) {
    const zx::kit::MoleculeText pattern = ReadPattern(std::string(ZX_BENCH_DIR) + "/patterns/" + name + ".mol");
    double best = 1e9;
    Timed t;
    // The best of three runs gives the speed, which leaves out most of the cost of a first pass
    // over files not yet in the system's cache. Hits and file count are those of the last run:
    // 1000 files in a best time of 0.5 s would print 2000.
    for (int repeat = 0; repeat < 3; ++repeat) {
      t = Run(scan, pattern, library);
      best = std::min(best, t.seconds);
    }
    std::printf("%-14s %6zu %8d %12.0f\n", name, t.result.hits.size(), t.result.filesRead,
                t.result.filesRead / best);
  }
  return 0;
}
