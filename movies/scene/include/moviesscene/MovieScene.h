#pragma once
// The movie window's builds of the AVI creators' scene: its view defaults, the lobe sizes of the
// scale, and the picture with the chain's highlight, the hover atoms, code 11 translucent by its
// length and the orbital lobes of the blending trajectories. GL and GLU only.
#include <array>
#include <string>
#include <vector>

#include "movies/Movie.h"
#include "moviesscene/AviScene.h"

namespace zx::movies {

inline constexpr float kMovieShiftX = 0.38f;
inline constexpr double kMovieTransX = 0.38, kMovieTransY = 0, kMovieTransZ = -2.0;

// Lobe radii and lengths from the view scale.
struct LobeSizes {
  double r1 = 0, r2 = 0, l1 = 0, l2 = 0;
};
LobeSizes MovieLobeSizes(double scale);

// The movie build of ResetAviView: the movie translation and the rotation build's rest.
void ResetMovieView(AviSceneState& state);

// What the movie scene adds to the model.
struct MovieSceneMarks {
  const std::vector<bool>* highlight = nullptr;  // 1..n, the chain atoms
  std::array<int, 2> hover{};                    // the atom or the bond under the cursor
};

// The two lobes of one atom with the current GL colour: along the normal of its plane
// (three-atom), or along its axis with the front lobe grown by k = |angle / 24| (four-atom).
void DrawThreeAtomLobes(const AtomLobes& lobes, const LobeSizes& sizes);
void DrawFourAtomLobes(const AtomLobes& lobes, const LobeSizes& sizes);
// Alpha of an atom's lobes: |v| / 100, or 1 - |v| / 100 when inverted.
float LobeAlpha(const AtomLobes& lobes);

// RenderAviScene's movie build: no rings, no orbital surface; shiftX subtracts 0.38.
std::string RenderMovieScene(SceneRenderer& renderer, const AviSceneState& state, const MovieMolecule& molecule,
                             const SceneLabels* labels, const MovieSceneMarks& marks, bool drawModel, bool shiftX,
                             const AviTarget& target);

}  // namespace zx::movies
