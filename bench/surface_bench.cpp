// Marching cubes at 128 cells a side on the isosurface field of a 100-atom molecule, the field
// itself at 128 and 256 nodes a side, and caffeine's orbital field. The 128 field is written to
// $TMPDIR/zx_surface_128.f32 (raw little-endian floats, x outermost) and its node spacing in Å
// to $TMPDIR/zx_surface_128.step (text) for compare_marching.py.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysiscore/Orbitals.h"
#include "analysiscore/Surface.h"
#include "viewerkit/TextFields.h"

namespace {

using namespace zx;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// 100 atoms on a helix of carbons and oxygens, 1.4 apart.
kit::MoleculeText HundredAtoms() {
  // Molfile order is fixed: three header lines, the third of them blank here, then the counts
  // line, which announces 100 atoms and no bonds, so the atom lines must follow directly.
  std::vector<std::string> lines = {"helix", kit::HeaderLine("01.01.2024 12:00:00"), "",
                                    kit::CountsLine(100, 0)};
  for (int i = 0; i < 100; ++i) {
    // Each atom turns 0.55 rad further round a circle of radius 3 and rises 0.35, so z runs from
    // -17 to 17.65 (0.35 * 99 - 17). Every fourth atom, starting with the first, is an oxygen,
    // which makes 25 O and 75 C.
    const double t = i * 0.55;
    lines.push_back(kit::AtomLine(3 * std::cos(t), 3 * std::sin(t), 0.35 * i - 17,
                                  i % 4 == 0 ? "O" : "C"));
  }
  lines.push_back("M  END");
  return kit::MoleculeText(lines);
}

// Keeps a molecule's text and the model built from it together, because the analysis calls below
// take both. The text is moved into its member before the constructor body runs, and the model is
// built from that member.
struct Built {
  kit::MoleculeText text;
  kit::TMoleculeModel model;
  explicit Built(kit::MoleculeText t, const kit::ElementTable& table) : text(std::move(t)) {
    kit::ModelBuildContext context;
    context.showMessages = false;
    kit::BuildMoleculeModel(model, text, table, context);
  }
};

}  // namespace

int main() {
  const kit::ElementTable table = kit::ElementTable::Load(ZX_ELEMENT_TABLE, kit::TableForm::Viewer);
  analysis::IOrbitalWindow window;
  Built helix(HundredAtoms(), table);
  for (int n : {128, 256}) {
    analysis::TSurfaceGrid grid;
    // A size that cannot be allocated prints its message and the loop goes on to the next one.
    if (!analysis::AllocateSurfaceGrid(grid, n)) {
      std::printf("ComputeSurfaceField %d: %s\n", n, analysis::SurfaceMemoryMessage(n).c_str());
      continue;
    }
    const auto t0 = Clock::now();
    // The grid has to be laid before the field is computed on it. Each step has its own start
    // time, so the two are reported separately.
    analysis::LaySurfaceGrid(grid, helix.model.MoleculeRadius, window);
    const double lay = Seconds(t0);
    const auto t1 = Clock::now();
    analysis::ComputeSurfaceField(grid, helix.model, helix.text, window);
    std::printf("LaySurfaceGrid %d: %.3f s, ComputeSurfaceField %d (100 atoms): %.3f s\n", n, lay,
                n, Seconds(t1));
    if (n != 128) continue;
    // The node values are copied into one contiguous float array, which serves both as the file's
    // contents and as the input of PolygoniseValues.
    std::vector<float> values(grid.Nodes.size());
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = grid.Nodes[i].value;
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp ? tmp : "/tmp") + "/zx_surface_128.f32";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(values.data(), sizeof(float), values.size(), f);
      std::fclose(f);
    }
    const float step = static_cast<float>(2 * grid.HalfExtent / n);
    // Dropping the four characters of ".f32" leaves the shared stem for the second file. Nine
    // significant digits are enough to read the same float back.
    if (std::FILE* f = std::fopen((path.substr(0, path.size() - 4) + ".step").c_str(), "w")) {
      std::fprintf(f, "%.9g\n", static_cast<double>(step));
      std::fclose(f);
    }
    double best = 1e9;
    std::vector<float> tri;
    for (int r = 0; r < 5; ++r) {
      const auto t2 = Clock::now();
      tri = analysis::PolygoniseValues(values, n, step);
      best = std::min(best, Seconds(t2));
    }
    double area = 0;
    // Nine floats make a triangle, three corners of x, y, z. Half the length of the cross product
    // of the two edges from the first corner is its area: corners (0,0,0), (1,0,0), (0,1,0) give
    // (0,0,1) and 0.5.
    for (std::size_t t = 0; t < tri.size(); t += 9) {
      const double ax = tri[t + 3] - tri[t], ay = tri[t + 4] - tri[t + 1], az = tri[t + 5] - tri[t + 2];
      const double bx = tri[t + 6] - tri[t], by = tri[t + 7] - tri[t + 1], bz = tri[t + 8] - tri[t + 2];
      area += std::hypot(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx) / 2;
    }
    std::printf("marching cubes 128: %.4f s, %zu triangles, area %.4f A^2 (step %.6f A) -> %s\n", best,
                tri.size() / 9, area, step, path.c_str());
  }
  Built caffeine(kit::MoleculeText::FromText(kit::ReadWholeFile(ZX_CAFFEINE)), table);
  analysis::TOrbitalGrid orbitals;
  const auto t3 = Clock::now();
  analysis::RefreshOrbitals(caffeine.model, caffeine.text, {1.0, true, true}, orbitals, window);
  std::printf("caffeine orbitals (both buttons): %d lobes, lay + field %.3f s\n",
              orbitals.LobeCount, Seconds(t3));
  return 0;
}
