// RunBatchModes on the molecules of symmetry_bench (a 100-atom symmetric top, a 100-atom Td
// arrangement and C60), each written to $TMPDIR as zx_bench_<name>.mol and .xyz; the peer is
// pymatgen's PointGroupAnalyzer in compare_vibrations.py. The time is that of the whole call:
// the element table, the molfile, the loading and the point group with the standard frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "SymmetryMolecules.h"
#include "vibrations/BatchModes.h"

int main() {
  using namespace zx;
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = tmp && *tmp ? tmp : "/tmp";
  const std::string root = dir + "/zx_bench_vibrations/";
  std::filesystem::create_directories(root + "Data/Results");
  int failures = 0;
  for (const auto& [name, atoms] : bench::SymmetryMolecules()) {
    const std::string mol = dir + "/zx_bench_" + name + ".mol";
    kit::WriteWholeFile(mol, bench::Text(atoms).ToText());
    bench::WriteXyz(dir + "/zx_bench_" + name + ".xyz", atoms);
    vibrations::TBatchModesResult result = vibrations::RunBatchModes(mol, ZX_INSTALL_ROOT "/", root);
    double best = 1e300;
    for (int k = 0; k < 5; ++k) {
      const auto start = std::chrono::steady_clock::now();
      result = vibrations::RunBatchModes(mol, ZX_INSTALL_ROOT "/", root);
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (!result.Messages.empty() || result.PointGroup.empty()) ++failures;
    std::printf("%-18s %3zu atoms  %-6s ours %8.4f s  vibrations %d\n", name, atoms.size(),
                result.PointGroup.c_str(), best, result.VibrationCount);
  }
  return failures == 0 ? 0 : 1;
}
