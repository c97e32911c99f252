// The normal modes of a 100-atom molecule (D6h, 300 coordinates): the eigenproblem through
// JacobiEigenSym beside its peer, Eigen's SelfAdjointEigenSolver alone on the same matrix, and
// the whole mode analysis (force matrix, solution, separation, classification). Prints the
// seconds (best of the runs) and the ratio.
#include <Eigen/Eigenvalues>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "vibrations/ModeAnalysis.h"
#include "vibrations/PointGroup.h"
#include "viewerkit/TextFields.h"

namespace {

using namespace zx;

// The smallest time counts because other load on the machine can only lengthen a run. f runs in
// full each time, so whatever it assigns through a reference capture holds the last run's result
// afterwards. With runs at 0 the start value 1e30 comes back.
template <class F>
double Best(int runs, F&& f) {
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// Sixteen hexagons stacked along z (eight heights, each twice, turned by 30 degrees) and four
// atoms on the axis; bonds around each hexagon and between the layers.
kit::MoleculeText StackedHexagons() {
  std::vector<std::string> atoms, bonds;
  const char* symbols[] = {"C", "N", "C", "O", "C", "H", "N", "C"};
  for (int layer = 0; layer < 16; ++layer) {
    // The integer division gives two neighbouring layers the same base height: layers 0 and 1 get
    // -3.5 * 1.3 = -4.55, layers 14 and 15 get 4.55. The 0.4 added or taken away below then sets
    // the two apart.
    const double z = (layer / 2 - 3.5) * 1.3;
    const double radius = 1.4 + 0.35 * (layer % 5);
    const double turn = layer % 2 == 0 ? 0 : std::numbers::pi / 6;
    for (int k = 0; k < 6; ++k) {
      const double t = turn + k * std::numbers::pi / 3;
      atoms.push_back(kit::AtomLine(radius * std::cos(t), radius * std::sin(t),
                                    z + (layer % 2 == 0 ? 0.4 : -0.4), symbols[layer / 2]));
      // Bond lines count atoms from 1 in the order they are pushed, so the layer and k loops must
      // keep this order. The remainder in the next line closes the ring: in layer 0, atom 6 (k =
      // 5) is bonded to atom 1.
      const int self = layer * 6 + k + 1;
      bonds.push_back(kit::BondLine(self, layer * 6 + (k + 1) % 6 + 1, 1));
      // Twelve atoms on is the same corner two layers higher, which has the same turn. The last
      // two layers have no such partner, so there are 96 ring bonds and 14 * 6 = 84 between
      // layers.
      if (layer + 2 < 16) bonds.push_back(kit::BondLine(self, self + 12, 1));
    }
  }
  // These follow the 96 ring atoms and so become atoms 97 to 100, without bonds. Pushing them
  // earlier would shift the numbers the bonds already use.
  for (const double z : {-6.0, -5.0, 5.0, 6.0}) atoms.push_back(kit::AtomLine(0, 0, z, "Fe"));
  // The counts line needs the final sizes, so the head is put together after both lists are
  // complete.
  std::vector<std::string> lines = {"hexagons", kit::HeaderLine("1.1.2026 0:00:00"), "",
                                    kit::CountsLine(static_cast<int>(atoms.size()), static_cast<int>(bonds.size()))};
  lines.insert(lines.end(), atoms.begin(), atoms.end());
  lines.insert(lines.end(), bonds.begin(), bonds.end());
  lines.push_back("M  END");
  return kit::MoleculeText(lines);
}

}  // namespace

int main() {
  vibrations::TVibrationState state;
  state.Table = kit::ElementTable::Load(std::string(ZX_INSTALL_DIR) + "/PeriodicTable.txt",
                                        kit::TableForm::Unchanged);
  vibrations::IVibrationWindow window;
  state.Molecule = StackedHexagons();
  // The parser works on state.Molecule, which must be filled before this call. A refusal ends the
  // program before anything is timed.
  if (!vibrations::ParseMoleculeText(state, window, "hexagons", "1.1.2026 0:00:00")) return 1;
  state.Paths.RootPath = std::filesystem::temp_directory_path().string() + "/";
  state.Paths.ResultsFolder = ".";
  vibrations::FindPointGroup(state, window, "1.1.2026 0:00:00");
  vibrations::TakeRestPositions(state);

  // Built once outside the timed calls, so that both solvers get the same matrix and its
  // construction counts for neither.
  const Eigen::MatrixXd f = vibrations::BuildForceMatrix(vibrations::StateForceField(state, false));
  vibrations::TEigenSolution solution;
  const double blocks = Best(5, [&] { solution = vibrations::JacobiEigenSym(f); });
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eig;
  const double eigen = Best(5, [&] { eig.compute(f); });
  double worst = 0;
  const int n = static_cast<int>(f.rows());
  // Eigen returns its eigenvalues in increasing order and Values is compared as decreasing, so one
  // index runs backwards: with n = 300, k = 0 is set against 299. The largest difference shows
  // whether the two timings belong to the same answer.
  for (int k = 0; k < n; ++k) worst = std::max(worst, std::abs(solution.Values(k) - eig.eigenvalues()(n - 1 - k)));
  std::printf("%d atoms, %s, %zu coordinate blocks\n", state.AtomCount, state.PointGroup.Joined().c_str(),
              vibrations::DecoupledBlocks(f).size());
  std::printf("%-34s %10.4f s\n", "JacobiEigenSym", blocks);
  std::printf("%-34s %10.4f s\n", "Eigen SelfAdjointEigenSolver", eigen);
  std::printf("%-34s %10.2f   (max |dl| %.3g)\n", "ratio", blocks / eigen, worst);

  vibrations::TNormalModes modes;
  // Unlike the two timings above, this one includes building the force matrix again in each run.
  const double whole = Best(3, [&] { modes = vibrations::BuildForceMatrixAndSolve(state, false); });
  // A label of three blanks stands for a vibration without one. The comparison adds 1 for any
  // other label.
  int labelled = 0;
  for (int m = 0; m < modes.VibrationCount(); ++m)
    labelled += modes.ModeLabel[static_cast<std::size_t>(m)] != "   ";
  std::printf("%-34s %10.4f s   (%d of %d vibrations labelled)\n", "whole mode analysis", whole,
              labelled, modes.VibrationCount());
  return 0;
}
