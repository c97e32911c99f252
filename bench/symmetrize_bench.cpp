// One symmetrisation run on a 149-atom molecule: a 7 x 7 x 3 grid of carbons (four left out)
// with bonds along each row, every coordinate moved by up to 0.03 (fixed seed); SpinEdit16 at
// its maximum 20 n unless a count is given. Prints the time, the objectives and how steadily
// the progress texts move (evaluations and the longest gap between two).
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

int main(int argc, char** argv) {
  using namespace zx;
  using Clock = std::chrono::steady_clock;
  const int n = 149;
  std::mt19937 random(5);
  std::uniform_real_distribution<double> shift(-0.03, 0.03);
  std::vector<std::string> lines = {"grid", kit::HeaderLine("01.01.2024 12:00:00"), ""};
  std::vector<std::string> atoms, bonds;
  for (int i = 0; i < n; ++i) {
    const int x = i % 7, y = (i / 7) % 7, z = i / 49;
    atoms.push_back(kit::AtomLine(x * 1.5 - 4.5 + shift(random), y * 1.5 - 4.5 + shift(random),
                                  z * 1.5 - 1.5 + shift(random), "C"));
    if (x < 6 && i + 1 < n) bonds.push_back(kit::BondLine(i + 1, i + 2, 1));
  }
  lines.push_back(kit::CountsLine(n, static_cast<int>(bonds.size())));
  lines.insert(lines.end(), atoms.begin(), atoms.end());
  lines.insert(lines.end(), bonds.begin(), bonds.end());
  lines.push_back("M  END");
  kit::MoleculeText text(lines);
  const kit::ElementTable table = kit::ElementTable::Load(ZX_ELEMENT_TABLE, kit::TableForm::Viewer);
  kit::TMoleculeModel model;
  kit::ModelBuildContext context;
  context.showMessages = false;
  if (!kit::BuildMoleculeModel(model, text, table, context)) {
    std::fprintf(stderr, "the molecule was refused\n");
    return 1;
  }
  const int maxIterations = argc > 1 ? std::atoi(argv[1]) : 20 * n;
  long long evaluations = 0;
  double longestGap = 0;
  int lastCycle = 0;
  auto last = Clock::now();
  const auto start = last;
  analysis::SymmetrizationOptions options{maxIterations, false,
                                          [&](const analysis::SymmetrizationProgress& p) {
                                            const auto now = Clock::now();
                                            longestGap = std::max(
                                                longestGap, std::chrono::duration<double>(now - last).count());
                                            last = now;
                                            ++evaluations;
                                            lastCycle = p.cycle;
                                          }};
  analysis::SymmetrizationEngine engine(model, text, options);
  if (!engine.Run()) {
    std::fprintf(stderr, "%s\n", engine.Error.c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("atoms %d, MaxIter %d: %.1f s, cycles B = %d, start %s, best %s, MaxDif %s\n", n,
              maxIterations, seconds, lastCycle, analysis::FormatExponent4(engine.StartObjective).c_str(),
              analysis::FormatExponent4(engine.BestObjective).c_str(),
              analysis::FormatExponent4(engine.MaxDif).c_str());
  std::printf("progress: %lld evaluations, longest gap %.3f s\n", evaluations, longestGap);
  return 0;
}
