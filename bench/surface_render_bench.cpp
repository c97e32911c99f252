// Frames per second of caffeine's orbital pass (both buttons) and of its isosurface pass at
// 32, 64 and 128 nodes a side, off screen on the display's GL driver (run under xvfb-run for
// Mesa's software renderer).
#include <QGuiApplication>

#include <GL/gl.h>

#include <benchmark/benchmark.h>

#include "SceneFrames.h"
#include "analysisscene/SurfacePasses.h"
#include "platform/qt/GLSurface.h"
#include "viewerkit/TextFields.h"
#include "viewerscene/Scene.h"

namespace {

using namespace zx;

constexpr int kWidth = 800, kHeight = 600;

// Everything one benchmark needs of the molecule, loaded and built in the constructor, so this
// work stays outside the frames that are timed.
struct Caffeine {
  kit::MoleculeText text;
  kit::TMoleculeModel model;
  std::vector<SceneAtom> atoms;
  TViewState view;
  Caffeine() {
    const kit::ElementTable table = kit::ElementTable::Load(ZX_ELEMENT_TABLE, kit::TableForm::Viewer);
    text = kit::MoleculeText::FromText(kit::ReadWholeFile(ZX_CAFFEINE));
    kit::ModelBuildContext context;
    context.showMessages = false;
    kit::BuildMoleculeModel(model, text, table, context);
    atoms = SceneAtomsFromText(text, table);
    // The reset comes first, so that the molecule's own centre and radius, filled in after it, are
    // in the view when ApplyViewScale runs.
    ResetPerspectiveView(view);
    view.CentreX = model.CentreX;
    view.CentreY = model.CentreY;
    view.CentreZ = model.CentreZ;
    view.MoleculeRadius = model.MoleculeRadius;
    ApplyViewScale(view, 100, 30, 16);
  }
  SceneInput Input() const { return bench::MoleculeInput(text, atoms, view, kWidth, kHeight); }
};

void Frames(benchmark::State& state, const SceneInput& in) {
  bench::RenderFrames(state, in, kWidth, kHeight);
}

// Made on the first call and then shared by every benchmark run. The application must exist before
// the off-screen target. argc and argv are static because Qt keeps referring to them for as long
// as the application lives, and neither object is deleted.
OffscreenGL* Target() {
  static int argc = 1;
  static char name[] = "surface_render_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
  static OffscreenGL* target = new OffscreenGL(kWidth, kHeight);
  return target;
}

void BM_OrbitalPass(benchmark::State& state) {
  if (!Target()->MakeCurrent()) return state.SkipWithError("no OpenGL context");
  Caffeine c;
  analysis::TOrbitalGrid grid;
  analysis::IOrbitalWindow window;
  analysis::RefreshOrbitals(c.model, c.text, {c.view.Scale, true, true}, grid, window);
  SceneInput in = c.Input();
  const float scale = c.view.Scale;
  // The overlay captures grid and scale by reference; both are locals that outlive the Frames
  // call. The scale is the one the orbitals were refreshed with.
  in.orbitalOverlay = [&] { analysis::DrawOrbitals(grid, scale, {}); };
  Frames(state, in);
}
BENCHMARK(BM_OrbitalPass)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_SurfacePass(benchmark::State& state) {
  if (!Target()->MakeCurrent()) return state.SkipWithError("no OpenGL context");
  Caffeine c;
  analysis::TSurfaceGrid grid;
  analysis::IOrbitalWindow window;
  // The grid size is the Arg value of the registration below. Allocating, laying and filling
  // happen once, in this order, before any frame is drawn.
  analysis::AllocateSurfaceGrid(grid, static_cast<int>(state.range(0)));
  analysis::LaySurfaceGrid(grid, c.model.MoleculeRadius, window);
  analysis::ComputeSurfaceField(grid, c.model, c.text, window);
  // Set by hand, and only after the field has been filled.
  grid.Ready = true;
  SceneInput in = c.Input();
  const float scale = c.view.Scale;
  in.surfaceOverlay = [&] {
    analysis::DrawSurface(grid, scale, analysis::SurfaceMode::FullNormal, 3.0);
  };
  Frames(state, in);
}
// Registers three runs, one per grid size, each measured by wall clock for at least three seconds.
BENCHMARK(BM_SurfacePass)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
