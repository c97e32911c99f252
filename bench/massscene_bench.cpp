// Frames per second of the mass checker's fragment view (RenderMassScene: half the atoms
// see-through at transparency 40, blending for the whole draw) beside the viewer's RenderScene
// on the same 100-atom molecule, off screen on the display's GL driver (run under xvfb-run for
// Mesa's software renderer). The fragment view must stay within 1.5 times the viewer's frame.
#include <QGuiApplication>

#include <GL/gl.h>

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BigMolecule.h"
#include "SceneFrames.h"

#include "massfrag/MassMolecule.h"
#include "massfrag/Tables.h"
#include "massfragscene/MassScene.h"
#include "platform/qt/GLSurface.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/Geometry.h"
#include "viewerscene/Scene.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

// A context for the run (the application made once before it); false skips the run.
std::unique_ptr<zx::OffscreenGL> Context(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "massscene_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
  auto target = std::make_unique<zx::OffscreenGL>(kWidth, kHeight);
  if (target->MakeCurrent()) return target;
  state.SkipWithError("no OpenGL context");
  return nullptr;
}

void BM_MassScene(benchmark::State& state) {
  const std::unique_ptr<zx::OffscreenGL> target = Context(state);
  if (!target) return;
  zx::kit::MoleculeText text = zx::bench::BigMolecule(static_cast<int>(state.range(0)));
  const zx::massfrag::IsotopeTableRead isotopes = zx::massfrag::LoadIsotopeTable(ZX_INSTALL_DIR "/");
  zx::kit::TMoleculeModel model;
  zx::massfrag::MassModel mass;
  zx::kit::ModelBuildContext context;
  context.showMessages = false;
  context.stamp = "01.01.2024 12:00:00";
  zx::massfrag::IMassWindow window;
  if (!isotopes.ok() ||
      !zx::massfrag::PrepareMassMolecule(model, mass, text, isotopes.table, context, window)) {
    state.SkipWithError("the molecule was not prepared");
    return;
  }
  // The fragment: the first half of the atoms; the rest and their bonds see-through.
  for (int i = model.AtomCount / 2 + 1; i <= model.AtomCount; ++i)
    mass.FragmentAtom[static_cast<std::size_t>(i)] = 0;
  zx::massfrag::MassSceneState scene;
  zx::massfrag::ResetMassView(scene);
  zx::TViewState& v = scene.scene.view;
  v.CentreX = model.CentreX;
  v.CentreY = model.CentreY;
  v.CentreZ = model.CentreZ;
  v.MoleculeRadius = model.MoleculeRadius;
  zx::massfrag::UpdateMassViewScale(v, 100, 30, 16);
  v.AngleX = 20;
  v.AngleY = 30;
  scene.transparency = 40;
  zx::SceneRenderer renderer;
  zx::massfrag::InitMassGLContext(renderer, v, kWidth, kHeight);
  for (auto _ : state) {
    zx::massfrag::RenderMassScene(renderer, scene, model, text, mass.FragmentAtom,
                                  mass.CleavableBond, nullptr, true, {kWidth, kHeight, false});
    glFinish();
    v.AngleY = v.AngleY >= 177 ? -180 : v.AngleY + 3;
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  renderer.ReleaseGL();
  target->DoneCurrent();
}

void BM_ViewerScene(benchmark::State& state) {
  const std::unique_ptr<zx::OffscreenGL> target = Context(state);
  if (!target) return;
  zx::bench::RenderBigMolecule(state, static_cast<int>(state.range(0)), ZX_INSTALL_DIR "/PeriodicTable.txt",
                               kWidth, kHeight);
  target->DoneCurrent();
}

BENCHMARK(BM_ViewerScene)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
BENCHMARK(BM_MassScene)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
