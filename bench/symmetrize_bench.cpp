// Symmetrisation runs at the tool's default MaxIter (4 n + 10) on grids of carbons: the first n
// places of a 7 x 7 x 3 grid, bonds along each row, every coordinate moved by up to 0.03 (fixed
// seed). Sizes 24, 48, 96 and 149 unless others are given. Prints per size the time, the
// objectives and how steadily the progress texts move (evaluations and the longest gap).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "analysiscore/Symmetrization.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/TextFields.h"

namespace {

using namespace zx;
using Clock = std::chrono::steady_clock;

kit::MoleculeText Grid(int n) {
  // The generator is seeded anew on every call, so a given n yields the same molecule each time
  // within one build.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> shift(-0.03, 0.03);
  std::vector<std::string> lines = {"grid", kit::HeaderLine("01.01.2024 12:00:00"), ""};
  std::vector<std::string> atoms, bonds;
  for (int i = 0; i < n; ++i) {
    // The index counts along x first, then y, then z: i = 60 gives x 4, y 1, z 1, which is (1.5,
    // -3, 0) before the shift. Nothing caps z, so with n = 149 the last two atoms start a fourth
    // layer at z = 3.
    const int x = i % 7, y = (i / 7) % 7, z = i / 49;
    atoms.push_back(kit::AtomLine(x * 1.5 - 4.5 + shift(random), y * 1.5 - 4.5 + shift(random),
                                  z * 1.5 - 1.5 + shift(random), "C"));
    // Atoms are numbered from 1 in a molfile, so this joins atom i to its successor. The tests
    // leave out the end of a row and the last atom: 24 atoms get 6 + 6 + 6 + 2 = 20 bonds.
    if (x < 6 && i + 1 < n) bonds.push_back(kit::BondLine(i + 1, i + 2, 1));
  }
  // The counts line precedes the atoms but needs the number of bonds, which is why both lists are
  // collected separately first.
  lines.push_back(kit::CountsLine(n, static_cast<int>(bonds.size())));
  lines.insert(lines.end(), atoms.begin(), atoms.end());
  lines.insert(lines.end(), bonds.begin(), bonds.end());
  lines.push_back("M  END");
  return kit::MoleculeText(lines);
}

bool RunOne(int n, const kit::ElementTable& table) {
  kit::MoleculeText text = Grid(n);
  kit::TMoleculeModel model;
  kit::ModelBuildContext context;
  context.showMessages = false;
  if (!kit::BuildMoleculeModel(model, text, table, context)) {
    std::fprintf(stderr, "the molecule was refused\n");
    return false;
  }
  const int maxIterations = 4 * n + 10;
  long long evaluations = 0;
  double longestGap = 0;
  auto last = Clock::now();
  // The first gap is measured from here, and the total time includes constructing the engine. The
  // stretch from the last progress call to the end of Run counts in the total but not in the
  // longest gap.
  const auto start = last;
  analysis::SymmetrizationOptions options{maxIterations, false,
                                          [&](const analysis::SymmetrizationProgress&) {
                                            const auto now = Clock::now();
                                            longestGap = std::max(
                                                longestGap, std::chrono::duration<double>(now - last).count());
                                            last = now;
                                            ++evaluations;
                                          }};
  analysis::SymmetrizationEngine engine(model, text, options);
  if (!engine.Run()) {
    std::fprintf(stderr, "%s\n", engine.Error.c_str());
    return false;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("atoms %3d, MaxIter %3d: %8.2f s, cycles B = %d, start %s, best %s, MaxDif %s, "
              "%lld evaluations, longest gap %.3f s\n",
              n, maxIterations, seconds, engine.Cycle,
              analysis::FormatExponent4(engine.StartObjective).c_str(),
              analysis::FormatExponent4(engine.BestObjective).c_str(),
              analysis::FormatExponent4(engine.MaxDif).c_str(), evaluations, longestGap);
  // Flushed so that each size's line appears as soon as it is done, even when the output is piped.
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const kit::ElementTable table = kit::ElementTable::Load(ZX_ELEMENT_TABLE, kit::TableForm::Viewer);
  std::vector<int> sizes;
  for (int k = 1; k < argc; ++k) sizes.push_back(std::atoi(argv[k]));
  if (sizes.empty()) sizes = {24, 48, 96, 149};
  // The sizes run in the order given, and the first failure ends the program with 1, leaving the
  // later ones unrun.
  for (int n : sizes)
    if (!RunOne(n, table)) return 1;
  return 0;
}
