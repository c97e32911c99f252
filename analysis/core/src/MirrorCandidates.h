#pragma once
// Where the normal of a mirror plane can lie: a conservative bound from a few probe atoms, so
// that the plane search of a spherical top tries only the candidate planes whose normal can
// pass the reflection test.
#include <array>
#include <vector>

namespace zx::analysis {

// An atom the reflection must map onto one of its partners: the atoms of its element at its
// distance from the origin, each with the largest distance at which the test still matches.
struct MirrorProbe {
  std::array<double, 3> x{};
  std::vector<std::array<double, 4>> partners;  // x, y, z, reach
};

// A cap of unit normals: those within the chord `radius` of `centre` or of -centre.
struct NormalCap {
  std::array<double, 3> centre{};
  double radius = 0;
};

// Caps that together hold n or -n for every unit normal n whose reflection takes each probe to
// within the reach of one of its partners. The sphere is cut into cells, a cell is dropped
// when some probe cannot meet a partner from anywhere in it, the others are cut again down to
// `stopRadius`, and the cells left are gathered into caps of about `capRadius`.
std::vector<NormalCap> FeasibleNormalCaps(const std::vector<MirrorProbe>& probes, double stopRadius,
                                          double capRadius);

}  // namespace zx::analysis
