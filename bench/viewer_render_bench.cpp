// Frames per second of RenderScene for molecules of 100, 300 and 999 atoms, off screen on the
// GL driver of the display (run under xvfb-run for Mesa's software renderer): drawn call by
// call (Direct), from the scene list (Listed) and from it with the spheres' back faces culled
// (Culled); then the atom and bond picks that the hover runs at every mouse move over the
// 999-atom molecule.
#include <QGuiApplication>

#include <GL/gl.h>

#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BigMolecule.h"
#include "SceneFrames.h"

#include "platform/qt/GLSurface.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/MoleculeText.h"
#include "viewerscene/Picking.h"
#include "viewerscene/Scene.h"

namespace {

void RenderMolecule(benchmark::State& state, zx::bench::Drawing drawing) {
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
  zx::bench::RenderBigMolecule(state, static_cast<int>(state.range(0)), ZX_ELEMENT_TABLE, kWidth,
                               kHeight, drawing);
  target.DoneCurrent();
}

void BM_RenderSceneDirect(benchmark::State& state) {
  RenderMolecule(state, zx::bench::Drawing::Direct);
}
void BM_RenderSceneListed(benchmark::State& state) {
  RenderMolecule(state, zx::bench::Drawing::Listed);
}
void BM_RenderSceneCulled(benchmark::State& state) {
  RenderMolecule(state, zx::bench::Drawing::Culled);
}
BENCHMARK(BM_RenderSceneDirect)->Arg(100)->Arg(300)->Arg(999)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
BENCHMARK(BM_RenderSceneListed)->Arg(100)->Arg(300)->Arg(999)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
BENCHMARK(BM_RenderSceneCulled)->Arg(100)->Arg(300)->Arg(999)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

// The view of the frames above, without a context.
zx::TViewState PickView(const zx::kit::MoleculeText& text) {
  zx::TViewState view;
  zx::ResetPerspectiveView(view);
  const zx::kit::ViewCentre centre = zx::kit::ComputeViewCentre(text, text.AtomCount());
  view.CentreX = centre.centreX;
  view.CentreY = centre.centreY;
  view.CentreZ = centre.centreZ;
  view.MoleculeRadius = centre.moleculeRadius;
  zx::ApplyViewScale(view, 100, 30, 16);
  view.AngleX = 20;
  view.AngleY = 30;
  return view;
}

void BM_PickNearestAtom999(benchmark::State& state) {
  zx::kit::MoleculeText text = zx::bench::BigMolecule();
  zx::kit::CenterMolecule(text, text.AtomCount());
  const zx::TViewState view = PickView(text);
  int x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zx::PickNearestAtom(view, 800, 600, text, 200 + x, 300));
    x = (x + 7) % 400;
  }
}
BENCHMARK(BM_PickNearestAtom999)->Unit(benchmark::kMillisecond);

void BM_PickNearestBond999(benchmark::State& state) {
  zx::kit::MoleculeText text = zx::bench::BigMolecule();
  zx::kit::CenterMolecule(text, text.AtomCount());
  const zx::TViewState view = PickView(text);
  int x = 0, a = 0, b = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zx::PickNearestBond(view, 800, 600, text, 200 + x, 300, a, b));
    x = (x + 7) % 400;
  }
}
BENCHMARK(BM_PickNearestBond999)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
