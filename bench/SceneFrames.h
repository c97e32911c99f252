#pragma once
// Frames of the scene as the benchmarks time them: one turn step a frame, finished on the GPU.
#include <GL/gl.h>

#include <benchmark/benchmark.h>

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

}  // namespace zx::bench
