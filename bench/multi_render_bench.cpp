// Frames per second of the multi-molecule window's RenderMultiScene for three 300-atom molecules
// (the XZ plane shown, as after a load), beside the viewer's RenderScene on the same merged
// molecule text, off screen on the display's GL driver (Mesa under xvfb-run), one turn step a
// frame. The ratio of the viewer's rate to the window's is the figure to watch.
#include <GL/gl.h>

#include <benchmark/benchmark.h>

#include "BigMolecule.h"
#include "SceneFrames.h"
#include "didedevo/MoleculeSet.h"
#include "didedevoui/MultiScene.h"
#include "platform/qt/GLSurface.h"
#include "viewerkit/ElementTable.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

const zx::kit::ElementTable& Table() {
  static const zx::kit::ElementTable t =
      zx::kit::ElementTable::Load(ZX_ELEMENT_TABLE, zx::kit::TableForm::Unchanged);
  return t;
}

// Three 300-atom slots merged and put in the front view.
zx::didedevo::MoleculeSet& Merged() {
  static zx::didedevo::MoleculeSet* set = [] {
    auto* s = new zx::didedevo::MoleculeSet(Table());
    const std::string slot = zx::bench::BigMolecule(300).ToText() + "\n";
    for (int k = 1; k <= 3; ++k) s->SetSlotText(k, slot);
    s->MergeSlotMolecules();
    s->ApplyFrontView();
    return s;
  }();
  return *set;
}

zx::didedevo::MultiSceneState State() {
  zx::didedevo::MultiSceneState st;
  zx::didedevo::ResetMultiProjection(st.view);
  zx::didedevo::SetMultiViewCentre(st.view, Merged());
  zx::didedevo::UpdateMultiViewScale(st, 100, 30, 16);
  st.view.AngleX = 20;
  return st;
}

void BM_RenderMultiScene(benchmark::State& state) {
  zx::OffscreenGL target(kWidth, kHeight);
  if (!target.MakeCurrent()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  zx::didedevo::MultiSceneState st = State();
  zx::SceneRenderer renderer;
  zx::analysis::SymmetryDrawing planes;
  zx::didedevo::InitMultiGLContext(renderer, st.view, kWidth, kHeight);
  for (auto _ : state) {
    zx::didedevo::RenderMultiScene(renderer, planes, st, Merged(), kWidth, kHeight, true);
    glFinish();
    st.view.AngleY = (st.view.AngleY + 3) % 360;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
  renderer.ReleaseGL();
  planes.ReleaseGL();
  target.DoneCurrent();
}

void BM_ViewerRenderScene(benchmark::State& state) {
  zx::OffscreenGL target(kWidth, kHeight);
  if (!target.MakeCurrent()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  const zx::kit::MoleculeText& text = Merged().text();
  const zx::kit::ElementTable viewerTable =
      zx::kit::ElementTable::Load(ZX_ELEMENT_TABLE, zx::kit::TableForm::Viewer);
  const std::vector<zx::SceneAtom> atoms = zx::SceneAtomsFromText(text, viewerTable);
  zx::bench::RenderFrames(state, zx::bench::MoleculeInput(text, atoms, State().view, kWidth, kHeight),
                         kWidth, kHeight);
  target.DoneCurrent();
}

BENCHMARK(BM_RenderMultiScene)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
BENCHMARK(BM_ViewerRenderScene)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace
