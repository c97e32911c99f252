#pragma once
// Frames of the scene as the benchmarks time them: one turn step a frame, finished on the GPU.
#include <GL/gl.h>

#include <benchmark/benchmark.h>

#include "viewerscene/Scene.h"

namespace zx::bench {

inline void RenderFrames(benchmark::State& state, SceneInput in, int width, int height) {
  SceneRenderer renderer;
  renderer.InitGLContext(in.view, width, height);
  for (auto _ : state) {
    renderer.RenderScene(in, true);
    glFinish();
    in.view.AngleY = (in.view.AngleY + 3) % 360;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
  renderer.ReleaseGL();
}

}  // namespace zx::bench
