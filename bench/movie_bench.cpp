// The time step of the movie window on a 100-atom molecule (1-aminodotriacontane, embedded by
// RDKit through compare_movie.py): three geometry trajectories (the dihedral N1-C2-C3-C4 from 180
// to 60, the length C10-C11 from 1.53 to 1.9, the angle C20-C21-C22 from 112 to 135, each with the
// default profile) and a four-atom blending at C16, over 500 steps, best of 7; and the three geometry
// trajectories alone. In the same run RDKit's rdMolTransforms sets the same three values at every
// step (compare_movie.py); the ratio is given for both. Then the frames
// per second of playback, each frame one time step and RenderMovieScene at 800 x 600 under Mesa.
// Run under xvfb-run.
#include <QGuiApplication>

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BestOf.h"
#include "movies/Trajectories.h"
#include "moviesscene/MovieScene.h"
#include "platform/qt/GLSurface.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/TextFields.h"

namespace {

using namespace zx;
using namespace zx::movies;

constexpr int kSteps = 500;

std::string Line(int number, int kind, int a, int b, int c, int d, const char* begin, const char* end,
                 const ControlPoints& p) {
  std::string message;
  return *TrajectoryLine({number, kind, a, b, c, d, begin, end, p}, message);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const std::string folder = (std::filesystem::temp_directory_path() / "zx-movie-bench").string() + "/";
  std::filesystem::create_directories(folder);
  const std::string py = std::string(ZX_PYTHON) + " " + ZX_BENCH_DIR + "/compare_movie.py ";
  if (std::system((py + "make " + folder + "amine.mol").c_str()) != 0) {
    std::fprintf(stderr, "the molecule needs RDKit (python3-rdkit)\n");
    return 1;
  }
  const kit::ElementTable table =
      kit::ElementTable::Load(std::string(ZX_SOURCE_ROOT) + "/install/PeriodicTable.txt", kit::TableForm::Unchanged);
  const MovieMolecule start =
      MovieMolecule::FromText(kit::MoleculeText(kit::SplitLines(kit::ReadWholeFile(folder + "amine.mol"))), table);
  if (!start.ok || start.AtomCount() != 100) {
    std::fprintf(stderr, "the molecule was refused\n");
    return 1;
  }
  int hydrogen = 0;
  for (int j : start.model.Neighbours(16))
    if (start.model.AtomicNumber[static_cast<std::size_t>(j)] == 1) hydrogen = j;
  const ProfileBox box;
  const ControlPoints def = DefaultControlPoints(box);
  const std::vector<std::string> lines = {
      Line(1, kDihedralKind, 1, 2, 3, 4, "180", "60", def), Line(2, kLengthKind, 10, 11, 0, 0, "1.53", "1.9", def),
      Line(3, kAngleKind, 20, 21, 22, 0, "112", "135", def), Line(4, kFourAtomBlendKind, 15, 16, 17, hydrogen, "-100", "100", def)};

  // The values of every step, for the peer.
  {
    std::ofstream values(folder + "values.txt");
    for (int s = 1; s <= kSteps; ++s) {
      const double t = static_cast<double>(s) / kSteps;
      auto v = [&](std::size_t k, double b, double e) { return b + (e - b) * ProfileValue(lines[k], t, box); };
      values << v(0, 180, 60) << ' ' << v(1, 1.53, 1.9) << ' ' << v(2, 112, 135) << '\n';
    }
  }
  MovieMolecule m = start;
  auto timeSteps = [&](const std::vector<std::string>& applied) {
    return bench::Best(7, [&] {
             m = start;
             for (int s = 1; s <= kSteps; ++s)
               if (!ApplyTimeStep(m, applied, s, kSteps, box).ok) std::abort();
           }) /
           kSteps;
  };
  // Like with like: the three geometry trajectories that the peer sets too.
  const double geometry = timeSteps({lines.begin(), lines.begin() + 3});
  const double ours = timeSteps(lines);
  std::printf("ApplyTimeStep, 100 atoms, the 3 geometry trajectories: %.1f us a step\n", geometry * 1e6);
  std::printf("ApplyTimeStep, 100 atoms, 3 geometry + 1 blending trajectories: %.1f us a step\n", ours * 1e6);
  std::printf("  at the last step: dihedral %.3f, length %.4f, angle %.3f\n", kit::AtomDihedral(m.text(), 1, 2, 3, 4),
              kit::AtomDistance(m.text(), 10, 11), kit::AtomAngle(m.text(), 20, 21, 22));
  const std::string out = folder + "rdkit.txt";
  if (std::system((py + "time " + folder + "amine.mol " + folder + "values.txt > " + out).c_str()) == 0) {
    std::ifstream f(out);
    double rdkit = 0, d = 0, l = 0, a = 0;
    f >> rdkit >> d >> l >> a;
    std::printf("RDKit rdMolTransforms, same 3 values a step: %.1f us a step (last: %.3f, %.4f, %.3f)\n", rdkit * 1e6,
                d, l, a);
    std::printf("ours / RDKit = %.2f for the same 3 trajectories, %.2f with the blending (goal at most 2); "
                "a step takes %.3f%% of Timer2's 50 ms\n",
                geometry / rdkit, ours / rdkit, ours / 0.05 * 100);
  } else {
    std::printf("RDKit peer did not run\n");
  }

  // Playback under Mesa: one time step and one picture a frame.
  OffscreenGL gl(800, 600);
  if (!gl.valid() || !gl.MakeCurrent()) {
    std::fprintf(stderr, "no GL context\n");
    return 1;
  }
  SceneRenderer renderer;
  AviSceneState scene;
  ResetMovieView(scene);
  scene.view.CentreX = start.model.CentreX;
  scene.view.CentreY = start.model.CentreY;
  scene.view.CentreZ = start.model.CentreZ;
  scene.view.MoleculeRadius = start.model.MoleculeRadius;
  UpdateAviViewScale(scene.view, 100, 30, 16);
  InitAviGLContext(renderer, scene.view, 800, 600);
  m = start;
  m.frame = {scene.view.CentreX, scene.view.CentreY, scene.view.CentreZ, scene.view.Scale};
  const int frames = 200;
  const auto t0 = std::chrono::steady_clock::now();
  for (int s = 1; s <= frames; ++s) {
    ApplyTimeStep(m, lines, s, frames, box);
    RenderMovieScene(renderer, scene, m, nullptr, {}, true, false, AviTarget{800, 600, false});
    glFinish();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("playback at 800 x 600 (time step and RenderMovieScene): %.1f frames a second, %.1f ms a frame\n",
              frames / seconds, seconds / frames * 1e3);
  renderer.ReleaseGL();
  gl.DoneCurrent();
  return 0;
}
