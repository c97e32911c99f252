#pragma once
// Frames of the scene as the benchmarks time them: one turn step a frame, finished on the GPU.
#include <GL/gl.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BigMolecule.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/MoleculeText.h"
#include "viewerscene/Scene.h"

namespace zx::bench {

// How the renderer draws: from the scene list, from it with culled back faces, or call by call.
enum class Drawing { Listed, Culled, Direct };

inline void RenderFrames(benchmark::State& state, SceneInput in, int width, int height,
                         Drawing drawing = Drawing::Listed) {
  SceneRenderer renderer;
  renderer.SetDirectDrawing(drawing == Drawing::Direct);
  renderer.SetCullBackFaces(drawing == Drawing::Culled);
  renderer.InitGLContext(in.view, width, height);
  for (auto _ : state) {
    renderer.RenderScene(in, true);
    glFinish();
    in.view.AngleY = (in.view.AngleY + 3) % 360;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
  if (drawing != Drawing::Direct)
    state.counters["builds"] = benchmark::Counter(renderer.sceneListBuilds(),
                                                  benchmark::Counter::kAvgIterations);
  renderer.ReleaseGL();
}

// The scene of a whole molecule under `view` in a viewport of width x height.
inline SceneInput MoleculeInput(const kit::MoleculeText& text, const std::vector<SceneAtom>& atoms,
                                const TViewState& view, int width, int height) {
  SceneInput in;
  in.text = &text;
  in.atomCount = text.AtomCount();
  in.bondCount = text.BondCount();
  in.atoms = &atoms;
  in.view = view;
  in.viewportWidth = width;
  in.viewportHeight = height;
  return in;
}

// The frames of the benches' large molecule of `atomCount` atoms, centred, at the viewer's
// starting sizes and a slanted view.
inline void RenderBigMolecule(benchmark::State& state, int atomCount, const std::string& elementTable,
                              int width, int height, Drawing drawing = Drawing::Listed) {
  kit::MoleculeText text = BigMolecule(atomCount);
  kit::CenterMolecule(text, text.AtomCount());
  const kit::ElementTable table = kit::ElementTable::Load(elementTable, kit::TableForm::Viewer);
  const std::vector<SceneAtom> atoms = SceneAtomsFromText(text, table);
  TViewState view;
  ResetPerspectiveView(view);
  view.MoleculeRadius = kit::ComputeViewCentre(text, text.AtomCount()).moleculeRadius;
  ApplyViewScale(view, 100, 30, 16);
  view.AngleX = 20;
  view.AngleY = 30;
  RenderFrames(state, MoleculeInput(text, atoms, view, width, height), width, height, drawing);
}

}  // namespace zx::bench
