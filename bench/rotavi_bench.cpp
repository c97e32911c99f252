// 100 frames of 500 x 500 pixels of a 50-atom molecule (hexadecane) turned about y, as a
// frame-mode run makes them under Mesa: draw (RenderAviScene), read-back (the framebuffer to the
// offset frame picture) and save (WriteBmpFile), timed apart. In the same run VTK draws the same
// molecule as spheres and tubes off screen at 500 px and writes the same BMP frames
// (compare_vtk_frames.py). Then the frames per second of RenderAviScene with caffeine's
// p-orbital surface. Run under xvfb-run.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysiscore/Orbitals.h"
#include "movies/AviMolecule.h"
#include "movies/RotationRun.h"
#include "moviesscene/AviScene.h"
#include "platform/ImageFiles.h"
#include "platform/qt/GLSurface.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/TextFields.h"

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Hexadecane, C16H34: a zig-zag carbon chain in the xy plane with two hydrogens on each carbon
// above and below it, three on the end carbons.
std::string Hexadecane() {
  struct A {
    const char* s;
    double x, y, z;
  };
  // atoms is indexed from 0 while bonds hold molfile numbers from 1, so carbon i is atom i + 1.
  std::vector<A> atoms;
  std::vector<std::pair<int, int>> bonds;
  // Subtracting 7.5 centres the chain on x = 0, from -9.45 to 9.45. Even carbons lie at y = -0.445
  // and odd ones at 0.445, which gives the zig-zag.
  for (int i = 0; i < 16; ++i) atoms.push_back({"C", (i - 7.5) * 1.26, (i % 2) * 0.89 - 0.445, 0});
  for (int i = 1; i < 16; ++i) bonds.push_back({i, i + 1});
  for (int i = 0; i < 16; ++i) {
    // The hydrogens go to the outer side of the bend: an even carbon at y = -0.445 gets them at
    // -1.075, an odd one at 1.075.
    const double y = atoms[static_cast<std::size_t>(i)].y + (i % 2 ? 0.63 : -0.63);
    for (double z : {0.89, -0.89}) {
      atoms.push_back({"H", atoms[static_cast<std::size_t>(i)].x, y, z});
      // Right after the push the size equals the number of the new hydrogen, so the bond must be
      // added before another atom is. The first hydrogen is atom 17.
      bonds.push_back({i + 1, static_cast<int>(atoms.size())});
    }
    // The third hydrogen of the two end carbons points outwards along x. It brings the hydrogens
    // to 32 + 2 = 34, so there are 50 atoms and 15 + 34 = 49 bonds.
    if (i == 0 || i == 15) {
      atoms.push_back({"H", atoms[static_cast<std::size_t>(i)].x + (i == 0 ? -1.09 : 1.09),
                       atoms[static_cast<std::size_t>(i)].y, 0});
      bonds.push_back({i + 1, static_cast<int>(atoms.size())});
    }
  }
  char buf[160];
  std::string t = "hexadecane\n  bench\n\n";
  // Molfile fields are found by column, so the widths in these formats must stay as they are. The
  // counts here come out as " 50 49".
  std::snprintf(buf, sizeof buf, "%3d%3d  0  0  0  0  0  0  0  0  1 V2000\n", static_cast<int>(atoms.size()),
                static_cast<int>(bonds.size()));
  t += buf;
  for (const A& a : atoms) {
    std::snprintf(buf, sizeof buf, "%10.4f%10.4f%10.4f %-2s  0  0  0  0  0  0  0  0  0  0  0  0\n", a.x, a.y, a.z, a.s);
    t += buf;
  }
  for (const auto& [a, b] : bonds) {
    std::snprintf(buf, sizeof buf, "%3d%3d  1  0  0  0  0\n", a, b);
    t += buf;
  }
  return t + "M  END\n";
}

// What RenderAviScene needs for a molecule, kept together because the model, its text and the view
// in the scene must belong to the same molecule.
struct Prepared {
  zx::kit::TMoleculeModel model;
  zx::kit::MoleculeText text;
  zx::movies::AviSceneState scene;
};

// Builds the model first, then resets the view, and only then copies the centre and radius into
// it, since a reset afterwards could undo them. The scale is worked out last, with these values in
// place. On false the scene has not been touched and p is not ready to draw.
bool Prepare(const std::string& molText, const zx::kit::ElementTable& table, Prepared& p) {
  p.text = zx::kit::MolBufferFromText(molText);
  zx::kit::ModelBuildContext c;
  c.showMessages = false;
  zx::kit::IModelWindow window;
  if (!zx::movies::PrepareAviMolecule(p.model, p.text, table, c, window, zx::movies::AviBuild::Rotation))
    return false;
  zx::movies::ResetAviView(p.scene);
  zx::TViewState& v = p.scene.view;
  v.CentreX = p.model.CentreX;
  v.CentreY = p.model.CentreY;
  v.CentreZ = p.model.CentreZ;
  v.MoleculeRadius = p.model.MoleculeRadius;
  zx::movies::UpdateAviViewScale(v, 100, 30, 16);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt needs the application object before an off-screen context or a painter can be used.
  QGuiApplication app(argc, argv);
  const std::string folder = (std::filesystem::temp_directory_path() / "zx-rotavi-bench/").string();
  // Clears the frames of an earlier run, so that what lies in the two folders afterwards comes
  // from this one.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder + "ours");
  std::filesystem::create_directories(folder + "vtk");
  const std::string mol = folder + "hexadecane.mol";
  // The file is for the VTK script, while Prepare gets the same text directly. The unnamed stream
  // is destroyed at the end of the statement, which closes the file long before the script opens
  // it.
  std::ofstream(mol) << Hexadecane();
  const zx::kit::ElementTable table =
      zx::kit::ElementTable::Load(std::string(ZX_SOURCE_ROOT) + "/install/PeriodicTable.txt", zx::kit::TableForm::Unchanged);
  Prepared p;
  if (!Prepare(Hexadecane(), table, p)) {
    std::fprintf(stderr, "the molecule was not prepared\n");
    return 1;
  }
  constexpr int kSide = 500, kFrames = 100;
  zx::OffscreenGL gl(kSide, kSide);
  if (!gl.valid() || !gl.MakeCurrent()) {
    std::fprintf(stderr, "no off-screen context\n");
    return 1;
  }
  zx::SceneRenderer renderer;
  // The renderer is set up in the current context, so this has to follow MakeCurrent and precede
  // the first RenderAviScene.
  zx::movies::InitAviGLContext(renderer, p.scene.view, kSide, kSide);
  // One angle more than there are frames is requested; the loop uses entries 0 to 99 and leaves
  // the last one out.
  const std::vector<float> angles = zx::movies::OneAxisAngles(0, kFrames + 1);
  double draw = 0, readBack = 0, save = 0;
  const auto whole = Clock::now();
  for (int k = 0; k < kFrames; ++k) {
    p.scene.angles.y = angles[static_cast<std::size_t>(k)];
    auto t = Clock::now();
    gl.MakeCurrent();
    zx::movies::RenderAviScene(renderer, p.scene, p.model, p.text, nullptr, nullptr, true, true, {kSide, kSide, true});
    // OpenGL calls may return before the drawing is done. Waiting here keeps that work in the draw
    // time; otherwise it would show up in the read-back.
    glFinish();
    draw += Since(t);
    t = Clock::now();
    // Turns the picture upside down and brings it to three bytes a pixel, the layout the copy
    // below relies on.
    const QImage picture = gl.Image().mirrored(false, true).convertToFormat(QImage::Format_RGB888);
    QImage out(kSide, kSide, QImage::Format_RGB888);
    out.fill(Qt::white);
    {
      // The braces end the painter's life before the pixels of out are read.
      QPainter painter(&out);
      // At 500 pixels the picture moves 22 to the right and 26 up. What it leaves free at the left
      // and the bottom stays white, and what passes the edge is cut off.
      painter.drawImage(QPoint(kSide * 44 / 1000, -(kSide * 52 / 1000)), picture);
    }
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kSide) * kSide * 3);
    // QImage pads its lines to a multiple of four bytes, while rgb has no gaps, so the lines are
    // copied one by one. At 500 pixels a line has 1500 bytes and no padding, but 501 pixels would
    // give 1503 bytes stored as 1504.
    for (int y = 0; y < kSide; ++y)
      std::memcpy(rgb.data() + static_cast<std::size_t>(y) * kSide * 3, out.constScanLine(y), kSide * 3);
    readBack += Since(t);
    t = Clock::now();
    zx::WriteBmpFile(folder + "ours/" + zx::movies::FrameFileName(k + 1), kSide, kSide, rgb);
    save += Since(t);
  }
  // Taken over the whole loop, so it also holds the little time spent between the three timers and
  // can be slightly above their sum.
  const double ours = Since(whole) / kFrames;
  std::printf("ours, %d frames of %d px, %d atoms: %.2f ms a frame (draw %.2f, read-back %.2f, save %.2f)\n",
              kFrames, kSide, p.model.AtomCount, ours * 1e3, draw / kFrames * 1e3, readBack / kFrames * 1e3,
              save / kFrames * 1e3);
  // Sends the result out before the long child process starts, so that it can be seen meanwhile
  // even if stdout is buffered.
  std::fflush(stdout);

  // VTK on the same molecule and frames, in this run.
  const std::string cmd = std::string(ZX_PYTHON) + " " + ZX_BENCH_DIR + "/compare_vtk_frames.py " + mol + " " +
                          folder + "vtk/ " + std::to_string(kFrames) + " " + std::to_string(kSide) + " > " +
                          folder + "vtk.txt";
  // Remains 0 if the script's output holds no number; the ratio is then printed as 0 instead of
  // dividing by zero.
  double vtk = 0;
  if (std::system(cmd.c_str()) == 0) {
    std::ifstream f(folder + "vtk.txt");
    f >> vtk;
    std::printf("VTK, same molecule as spheres and tubes: %.2f ms a frame; ours / VTK = %.2f\n", vtk * 1e3,
                vtk > 0 ? ours / vtk : 0.0);
  } else {
    std::printf("VTK peer did not run (python3-vtk9 missing?)\n");
  }

  // RenderAviScene with caffeine's p-orbital surface.
  Prepared c;
  // If the molecule or its lobes can't be prepared, this part is left out without a message and
  // the exit code is still 0.
  if (Prepare(zx::kit::ReadWholeFile(std::string(ZX_SOURCE_ROOT) + "/install/Data/3ROdur/caffeine.mol"), table, c)) {
    zx::analysis::TOrbitalGrid grid;
    zx::analysis::OrbitalView view;
    // Taken from the scene, so Prepare must have set the scale before the lobes are built.
    view.viewScale = c.scene.view.Scale;
    view.pDown = true;
    zx::analysis::IOrbitalWindow quiet;
    if (zx::analysis::BuildOrbitalLobes(c.model, c.text, view, grid)) {
      zx::analysis::LayOrbitalGrid(grid, c.model.MoleculeRadius, quiet);
      zx::analysis::UpdateOrbitalField(grid, c.model, view, quiet);
      // Copied after the grid has been laid and its field updated, because the scene keeps its own
      // flag beside the grid passed to RenderAviScene.
      c.scene.orbitalsReady = grid.OrbitalsReady;
      constexpr int kOrbitalFrames = 20;
      const auto t = Clock::now();
      for (int k = 0; k < kOrbitalFrames; ++k) {
        // Twenty steps of 18 make one full turn, from 0 to 342.
        c.scene.angles.y = static_cast<float>(k * 18);
        zx::movies::RenderAviScene(renderer, c.scene, c.model, c.text, nullptr, &grid, true, true, {kSide, kSide, true});
        glFinish();
      }
      std::printf("RenderAviScene with caffeine's p-orbital surface (100^3 cells): %.2f frames a second\n",
                  kOrbitalFrames / Since(t));
    }
  }
  // GL objects can only be freed while their context is current, so this comes before DoneCurrent.
  renderer.ReleaseGL();
  gl.DoneCurrent();
  return 0;
}
