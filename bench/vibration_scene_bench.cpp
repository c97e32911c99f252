// Frames per second of RenderVibrationScene for a 100-atom molecule while it vibrates (one
// vibration step a frame), side by side with the viewer's RenderScene turning the same
// molecule, off screen on the display's GL driver (run under xvfb-run for Mesa's software
// renderer). Both at 800 x 600 with the same view scale.
#include <QGuiApplication>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BigMolecule.h"
#include "SceneFrames.h"

#include "platform/qt/GLSurface.h"
#include "vibrations/ModeAnalysis.h"
#include "vibrations/ModeDisplay.h"
#include "vibrations/PointGroup.h"
#include "vibrations/VibrationState.h"
#include "vibrationsscene/VibrationScene.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kAtoms = 100;

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "vibration_scene_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

// The 100-atom molecule loaded and analysed as the window does, once.
zx::vibrations::TVibrationState& Analysed() {
  static zx::vibrations::TVibrationState* s = [] {
    auto* state = new zx::vibrations::TVibrationState;
    zx::vibrations::IVibrationWindow window;
    state->Table = zx::kit::ElementTable::Load(std::string(ZX_INSTALL_ROOT) + "/PeriodicTable.txt",
                                               zx::kit::TableForm::Unchanged);
    // TempMolecule.mol goes to the scratch folder.
    const std::string scratch = std::filesystem::temp_directory_path().string() + "/";
    state->Paths = {scratch, {}, std::string("."), {}};
    zx::vibrations::ResetViewer(*state, window);
    state->Molecule = zx::bench::BigMolecule(kAtoms);
    zx::vibrations::ParseMoleculeText(*state, window, "big.mol", "1.1.2026 0:00:00");
    zx::vibrations::FindPointGroup(*state, window, "1.1.2026 0:00:00");
    zx::vibrations::ComputeNormalModes(*state, window);
    return state;
  }();
  return *s;
}

// The frame of both runs: the window's view size.
zx::vibrations::VibrationFrame BenchFrame() {
  zx::vibrations::VibrationFrame frame;
  frame.width = kWidth;
  frame.height = kHeight;
  return frame;
}

// The off-screen target (made after App()) current, or the run skipped.
bool MakeCurrent(benchmark::State& bs, zx::OffscreenGL& target) {
  if (target.MakeCurrent()) return true;
  bs.SkipWithError("no OpenGL context");
  return false;
}

zx::TViewState WindowView() {
  zx::TViewState v;
  zx::vibrations::ResetVibrationView(v);
  v.AngleX = 20;
  v.AngleY = 30;
  return v;
}

void BM_RenderVibrationScene(benchmark::State& bs) {
  App();
  zx::OffscreenGL target(kWidth, kHeight);
  if (!MakeCurrent(bs, target)) return;
  zx::vibrations::TVibrationState& s = Analysed();
  const zx::TViewState view = WindowView();
  const zx::vibrations::VibrationFrame frame = BenchFrame();
  zx::SceneRenderer renderer;
  zx::analysis::SymmetryDrawing drawing;
  zx::vibrations::InitVibrationContext(renderer, view, kWidth, kHeight);
  const auto vectors = zx::vibrations::AnimationVectorsOf(s, 1);
  int step = 0;
  for (auto _ : bs) {
    zx::vibrations::VibrationStep(s, vectors, step);
    zx::vibrations::RenderVibrationScene(renderer, drawing, s, view, frame);
    glFinish();
  }
  bs.counters["fps"] = benchmark::Counter(static_cast<double>(bs.iterations()), benchmark::Counter::kIsRate);
  // The largest step of an atom in the vibration, to show that it moves.
  double amplitude = 0;
  for (std::size_t i = 1; i < vectors.size(); ++i)
    amplitude = std::max({amplitude, std::abs(vectors[i].x), std::abs(vectors[i].y), std::abs(vectors[i].z)});
  bs.counters["amplitude"] = amplitude * zx::vibrations::VibrationAmplitude(s);
  renderer.ReleaseGL();
  drawing.ReleaseGL();
  target.DoneCurrent();
}

// The viewer's frame of the same molecule, at the same scale, turning.
void BM_ViewerRenderScene(benchmark::State& bs) {
  App();
  zx::OffscreenGL target(kWidth, kHeight);
  if (!MakeCurrent(bs, target)) return;
  zx::vibrations::TVibrationState& s = Analysed();
  std::vector<zx::SceneAtom> atoms;
  std::vector<std::array<double, 3>> positions;
  zx::SceneInput viewer =
      zx::vibrations::VibrationSceneInput(s, WindowView(), BenchFrame(), atoms, positions);
  // The viewer's picture: the atoms from the text, its spheres and bonds.
  viewer.atomPositions = nullptr;
  viewer.atomSpheres60 = false;
  viewer.frame = {};
  zx::bench::RenderFrames(bs, viewer, kWidth, kHeight);
  target.DoneCurrent();
}

// Both frames in turn on one context, so that both meet the same load: the milliseconds of
// each and their ratio.
void BM_SideBySide(benchmark::State& bs) {
  App();
  zx::OffscreenGL target(kWidth, kHeight);
  if (!MakeCurrent(bs, target)) return;
  zx::vibrations::TVibrationState& s = Analysed();
  const zx::TViewState view = WindowView();
  const zx::vibrations::VibrationFrame frame = BenchFrame();
  zx::SceneRenderer vibration, viewer;
  zx::analysis::SymmetryDrawing drawing;
  zx::vibrations::InitVibrationContext(vibration, view, kWidth, kHeight);
  viewer.InitGLContext(view, kWidth, kHeight);
  std::vector<zx::SceneAtom> atoms;
  std::vector<std::array<double, 3>> positions;
  zx::SceneInput still = zx::vibrations::VibrationSceneInput(s, view, frame, atoms, positions);
  still.atomPositions = nullptr;
  still.atomSpheres60 = false;
  still.frame = {};
  const auto vectors = zx::vibrations::AnimationVectorsOf(s, 1);
  int step = 0;
  double vibrationSeconds = 0, viewerSeconds = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : bs) {
    const auto t0 = Clock::now();
    zx::vibrations::VibrationStep(s, vectors, step);
    zx::vibrations::RenderVibrationScene(vibration, drawing, s, view, frame);
    glFinish();
    const auto t1 = Clock::now();
    viewer.RenderScene(still, true);
    glFinish();
    still.view.AngleY = (still.view.AngleY + 3) % 360;
    const auto t2 = Clock::now();
    vibrationSeconds += std::chrono::duration<double>(t1 - t0).count();
    viewerSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(bs.iterations(), 1));
  bs.counters["vibration_ms"] = vibrationSeconds / n * 1000;
  bs.counters["viewer_ms"] = viewerSeconds / n * 1000;
  bs.counters["ratio"] = viewerSeconds > 0 ? vibrationSeconds / viewerSeconds : 0;
  vibration.ReleaseGL();
  viewer.ReleaseGL();
  drawing.ReleaseGL();
  target.DoneCurrent();
}

BENCHMARK(BM_RenderVibrationScene)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
BENCHMARK(BM_ViewerRenderScene)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10.0);

}  // namespace

BENCHMARK_MAIN();
