/*
 * Builds the movie window's picture by taking the rotation window's SceneInput and overriding its
 * shift, bonds, rings and highlight. The orbital lobes are drawn in the overlay callback, which
 * walks the molecule's atoms and picks the three-atom or four-atom form for each one above the
 * threshold. Both forms end in LobePair, with sizes that MovieLobeSizes derives from the view
 * scale.
 */
#include "moviesscene/MovieScene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace zx::movies {

namespace {

// A lobe along +z: a cone from r/6 to r over l, closed by a sphere of radius r at its end.
void Lobe(GLUquadric* q, double r, double l) {
  // Sizes of 0 or less draw nothing; DrawFourAtomLobes relies on this when its back lobe has
  // shrunk away.
  if (r <= 0 || l <= 0) return;
  gluCylinder(q, r / 6, r, l, 20, 20);
  glTranslated(0, 0, l);
  // The mesh gets finer with the radius: r = 0.07 gives 28 slices and 14 stacks. The minima 3 and
  // 2 keep tiny spheres drawable.
  gluSphere(q, r, std::max(3, static_cast<int>(std::lround(400 * r))), std::max(2, static_cast<int>(std::lround(200 * r))));
  glTranslated(0, 0, -l);
}

// A pair of lobes at the position, the front one along the direction.
void LobePair(const AtomLobes& l, kit::Point3 direction, double r1, double l1, double r2, double l2) {
  GLUquadric* q = gluNewQuadric();
  glPointSize(2);
  // The lobes appear as clouds of points; fill mode has to come back afterwards, since the polygon
  // mode is global GL state.
  glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
  glPushMatrix();
  glTranslated(l.position.x, l.position.y, l.position.z);
  {
    const AlignZ align(direction.x, direction.y, direction.z);
    Lobe(q, r1, l1);
    // Half a turn about x sends the second lobe the opposite way. It starts at the atom because
    // Lobe undoes its own translation.
    glRotated(180, 1, 0, 0);
    Lobe(q, r2, l2);
    glRotated(-180, 1, 0, 0);
  }
  glPopMatrix();
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  gluDeleteQuadric(q);
}

}  // namespace

// A scale of 0.2 gives r1 = 0.14, r2 = 0.06, l1 = 0.24 and l2 = 0.22.
LobeSizes MovieLobeSizes(double scale) { return {scale * 7 / 10, scale * 3 / 10, scale * 12 / 10, scale * 11 / 10}; }

void ResetMovieView(AviSceneState& state) {
  ResetAviView(state);
  SetDefaultTranslation(state.view, kMovieTransX, kMovieTransY, kMovieTransZ);
}

void DrawThreeAtomLobes(const AtomLobes& l, const LobeSizes& s) {
  const kit::Point3 d{l.farPoint.x - l.position.x, l.farPoint.y - l.position.y, l.farPoint.z - l.position.z};
  LobePair(l, d, s.r1, s.l1, s.r1, s.l1);
}

void DrawFourAtomLobes(const AtomLobes& l, const LobeSizes& s) {
  if (l.degenerate) return;
  // k moves the front lobe from r1, l1 towards r2, l2 and shrinks the back one to nothing at k =
  // 1. At scale 0.2 and k = 0.5 the front radius is 0.10 and its length 0.23 * 0.99 = 0.2277,
  // while the back lobe has 0.07 and 0.12.
  const double k = std::fabs(l.angle / 24);
  LobePair(l, l.axis, s.r1 + (s.r2 - s.r1) * k, (s.l1 + (s.l2 - s.l1) * k) * 99 / 100, (1 - k) * s.r1, (1 - k) * s.l1);
}

float LobeAlpha(const AtomLobes& l) {
  const double v = std::fabs(l.intensity) / 100;
  return static_cast<float>(l.inverted ? 1 - v : v);
}

std::string RenderMovieScene(SceneRenderer& renderer, const AviSceneState& state, const MovieMolecule& molecule,
                             const SceneLabels* labels, const MovieSceneMarks& marks, bool drawModel, bool shiftX,
                             const AviTarget& target) {
  std::vector<SceneAtom> atoms;
  std::vector<SceneRing> rings;
  // Passes false for the shift because the rotation window's value would be wrong here; the
  // movie's own follows.
  SceneInput in = AviSceneInput(state, molecule.model, molecule.text(), labels, false, target, atoms, rings);
  in.frame.shiftX = shiftX ? kMovieShiftX : 0.0f;
  in.frame.movieBonds = true;
  in.ringsFound = false;
  in.highlight = {91, 44, 12};
  if (marks.highlight)
    for (std::size_t i = 1; i < atoms.size() && i < marks.highlight->size(); ++i) atoms[i].marked = (*marks.highlight)[i];
  in.pickedA = marks.hover[0];
  in.pickedB = marks.hover[1];
  const LobeSizes sizes = MovieLobeSizes(state.view.Scale);
  const int n = in.atomCount;
  // Holds references to the local atoms and to the molecule, so the callback must not be kept
  // beyond this call.
  in.orbitalOverlay = [&molecule, &atoms, sizes, n] {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int i = 1; i <= n && static_cast<std::size_t>(i) < molecule.lobes.size(); ++i) {
      const AtomLobes& l = molecule.lobes[static_cast<std::size_t>(i)];
      if (l.intensity <= kLobesFrom) continue;
      const auto& c = atoms[static_cast<std::size_t>(i)].colour;
      // The atom colours are percentages, while GL expects 0 to 1.
      glColor4f(static_cast<float>(c[0]) / 100, static_cast<float>(c[1]) / 100, static_cast<float>(c[2]) / 100, LobeAlpha(l));
      if (l.kind == 1)
        DrawThreeAtomLobes(l, sizes);
      else
        DrawFourAtomLobes(l, sizes);
    }
    glDisable(GL_BLEND);
  };
  return renderer.RenderScene(in, drawModel);
}

}  // namespace zx::movies
