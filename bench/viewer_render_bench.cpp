// Frames per second of RenderScene for a 999-atom molecule, off screen on the GL driver of the
// display (run under xvfb-run for Mesa's software renderer).
#include <QGuiApplication>

#include <GL/gl.h>

#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/qt/GLSurface.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/MoleculeText.h"
#include "viewerscene/Scene.h"

namespace {

// 999 atoms on a 10 x 10 x 10 grid (carbon, every fifth oxygen, hydrogens at the last layer)
// with a single or double bond to the next atom of each row: 999 atoms and 990 bonds.
zx::kit::MoleculeText BigMolecule() {
  std::vector<std::string> lines = {"big", zx::kit::HeaderLine("01.01.2024 12:00:00"), ""};
  std::vector<std::string> atoms, bonds;
  for (int i = 0; i < 999; ++i) {
    const int x = i % 10, y = (i / 10) % 10, z = i / 100;
    const char* symbol = z == 9 ? "H" : i % 5 == 0 ? "O" : "C";
    atoms.push_back(zx::kit::AtomLine(x * 1.5, y * 1.5, z * 1.5, symbol));
    if (x < 9 && i + 1 < 999)
      bonds.push_back(zx::kit::BondLine(i + 1, i + 2, i % 3 == 0 ? 2 : 1));
  }
  lines.push_back(zx::kit::CountsLine(static_cast<int>(atoms.size()), static_cast<int>(bonds.size())));
  lines.insert(lines.end(), atoms.begin(), atoms.end());
  lines.insert(lines.end(), bonds.begin(), bonds.end());
  lines.push_back("M  END");
  return zx::kit::MoleculeText(lines);
}

void BM_RenderScene999(benchmark::State& state) {
  int argc = 1;
  char name[] = "viewer_render_bench";
  char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
  constexpr int kWidth = 800, kHeight = 600;
  zx::OffscreenGL target(kWidth, kHeight);
  if (!target.MakeCurrent()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  zx::kit::MoleculeText text = BigMolecule();
  zx::kit::CenterMolecule(text, text.AtomCount());
  const zx::kit::ElementTable table =
      zx::kit::ElementTable::Load(ZX_ELEMENT_TABLE, zx::kit::TableForm::Viewer);
  const std::vector<zx::SceneAtom> atoms = zx::SceneAtomsFromText(text, table);
  zx::TViewState view;
  zx::ResetPerspectiveView(view);
  const zx::kit::ViewCentre centre = zx::kit::ComputeViewCentre(text, text.AtomCount());
  view.MoleculeRadius = centre.moleculeRadius;
  zx::ApplyViewScale(view, 100, 30, 16);
  view.AngleX = 20;
  view.AngleY = 30;

  zx::SceneInput in;
  in.text = &text;
  in.atomCount = text.AtomCount();
  in.bondCount = text.BondCount();
  in.atoms = &atoms;
  in.view = view;
  in.viewportWidth = kWidth;
  in.viewportHeight = kHeight;

  zx::SceneRenderer renderer;
  renderer.InitGLContext(view, kWidth, kHeight);
  for (auto _ : state) {
    renderer.RenderScene(in, true);
    glFinish();
    in.view.AngleY = (in.view.AngleY + 3) % 360;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
  renderer.ReleaseGL();
  target.DoneCurrent();
}
BENCHMARK(BM_RenderScene999)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
