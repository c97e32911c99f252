/*
 * Turns a pixel into a line through the scene and finds the candidate point closest to it. Both
 * pick functions convert the atoms to scene points through AtomPoints, the bond pick then reduces
 * pairs of them to midpoints, and Nearest does the search for either. Candidate lists are 1-based
 * with a dummy entry at index 0, so a result of 0 can mean nothing found. Distances are measured
 * in scene units, not pixels, and have no upper limit, so a click on empty background still picks
 * something when there are candidates. No state is kept between calls.
 */
#include "viewerscene/Picking.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace zx {
namespace {

using M4 = std::array<double, 16>;  // column-major

// The inverse by cofactors; false for a singular matrix.
bool Invert(const M4& m, M4& inv) {
  // Each entry is a signed 3 x 3 cofactor, already transposed into its place in the inverse. m is
  // read until the determinant is formed, so inv must not be the same array as m.
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
           m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
           m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
           m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
            m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
           m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
           m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
           m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
            m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
           m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
           m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
            m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
            m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
           m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
           m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
            m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
            m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Row 0 of the adjugate times column 0 of m gives the determinant without further cofactors.
  const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  // On false, inv holds the undivided cofactors and must not be used.
  if (det == 0) return false;
  for (double& v : inv) v /= det;
  return true;
}

// Indices 0 to 50 span the depth range and index 51 lies one step past its far end. With depths
// 0.80 to 0.90 the step is 0.002, sample 50 sits at 0.90 and sample 51 at 0.902.
constexpr int kSamples = 52;
// Stands for "no score yet" and also starts the depth range inverted, so lo <= hi holds only once
// some candidate has supplied a depth.
constexpr double kNone = 1e30;

// The candidates' scene points in x, y, z (index 0 unused) and the pixel; returns the index of
// the first smallest score, 0 when there is none.
int Nearest(const TViewState& view, int width, int height, const std::vector<double>& px,
            const std::vector<double>& py, const std::vector<double>& pz, int x, int y) {
  const std::size_t count = px.size();
  if (count <= 1) return 0;
  // Maps scene points to clip space, model view first. A height of 0 takes aspect 1 to avoid
  // dividing by zero.
  const M4 mvp = MultiplyMatrices(ProjectionMatrix(view, height > 0 ? double(width) / height : 1.0),
                     ModelViewMatrix(view));
  M4 inv{};
  const bool invertible = Invert(mvp, inv);
  // Window depth range (0..1 as glDepthRange sets it) of the candidates.
  double lo = kNone, hi = -kNone;
  for (std::size_t i = 1; i < count; ++i) {
    const double cz = mvp[2] * px[i] + mvp[6] * py[i] + mvp[10] * pz[i] + mvp[14];
    const double cw = mvp[3] * px[i] + mvp[7] * py[i] + mvp[11] * pz[i] + mvp[15];
    // Such a point has no window depth, so it is left out of the range, but it still takes part in
    // the scoring below.
    if (cw == 0) continue;
    const double depth = (cz / cw + 1) / 2;
    lo = std::min(lo, depth);
    hi = std::max(hi, depth);
  }
  // The samples along the line of sight; the same for every candidate.
  std::array<std::array<double, 3>, kSamples> sample{};
  std::array<bool, kSamples> valid{};
  if (invertible && lo <= hi) {
    const double step = (hi - lo) / 50;
    // Pixel to the -1..1 range, with y flipped because client rows count downwards. In a 200 x 100
    // view, pixel (50, 25) gives nx = -0.5 and ny = 0.5.
    const double nx = width > 0 ? 2.0 * x / width - 1 : 0;
    const double ny = height > 0 ? 2.0 * (height - y) / height - 1 : 0;
    for (int k = 0; k < kSamples; ++k) {
      const double nz = 2 * (lo + k * step) - 1;
      double o[4];
      // Column-major product of the inverse with (nx, ny, nz, 1). Dividing by o[3] afterwards
      // undoes the perspective and gives a scene point.
      for (int r = 0; r < 4; ++r) o[r] = inv[r] * nx + inv[4 + r] * ny + inv[8 + r] * nz + inv[12 + r];
      if (o[3] == 0) continue;
      sample[static_cast<std::size_t>(k)] = {o[0] / o[3], o[1] / o[3], o[2] / o[3]};
      valid[static_cast<std::size_t>(k)] = true;
    }
  }
  int best = 0;
  double bestScore = kNone;
  for (std::size_t i = 1; i < count; ++i) {
    double score = kNone;
    for (int k = 0; k < kSamples; ++k) {
      if (!valid[static_cast<std::size_t>(k)]) continue;
      const auto& s = sample[static_cast<std::size_t>(k)];
      const double dx = s[0] - px[i], dy = s[1] - py[i], dz = s[2] - pz[i];
      score = std::min(score, dx * dx + dy * dy + dz * dz);
    }
    // The strict comparison keeps the lower index on a tie. Without a valid sample every score
    // stays at kNone, nothing passes, and the result is 0.
    if (score < bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// The scene points of atoms 1..n.
void AtomPoints(const TViewState& view, const kit::MoleculeText& text, int n,
                std::vector<double>& px, std::vector<double>& py, std::vector<double>& pz) {
  // n must not be negative, which the callers ensure by clamping the count; with n = 0 only the
  // dummy entry remains.
  const std::size_t size = static_cast<std::size_t>(n) + 1;
  px.assign(size, 0);
  py.assign(size, 0);
  pz.assign(size, 0);
  for (int i = 1; i <= n; ++i) {
    const kit::AtomXyz a = text.AtomCoords(i);
    const auto p = ScenePoint(view, a.x, a.y, a.z);
    const std::size_t k = static_cast<std::size_t>(i);
    px[k] = p[0];
    py[k] = p[1];
    pz[k] = p[2];
  }
}

}  // namespace

int PickNearestAtom(const TViewState& view, int width, int height, const kit::MoleculeText& text,
                    int x, int y) {
  std::vector<double> px, py, pz;
  AtomPoints(view, text, std::max(0, text.AtomCount()), px, py, pz);
  return Nearest(view, width, height, px, py, pz, x, y);
}

bool PickNearestBond(const TViewState& view, int width, int height, const kit::MoleculeText& text,
                     int x, int y, int& a, int& b) {
  // Cleared before any text is read, so both are 0 on every early exit, exceptions included.
  a = b = 0;
  const int n = std::max(0, text.AtomCount());
  const int m = std::max(0, text.BondCount());
  std::vector<double> ax, ay, az;
  AtomPoints(view, text, n, ax, ay, az);
  // Midpoints of the bonds that name existing atoms, with their line numbers.
  std::vector<double> px(1), py(1), pz(1);
  // Passed-over bonds make candidate indices differ from bond numbers. If bond 2 of 3 names atom
  // 0, candidates 1 and 2 stand for bonds 1 and 3.
  std::vector<int> bondOf(1);
  for (int k = 1; k <= m; ++k) {
    const kit::BondRecord r = text.Bond(k);
    // Tested before the numbers are used as indices into ax, ay and az, which hold entries 0 to n.
    if (r.first < 1 || r.first > n || r.second < 1 || r.second > n) continue;
    const std::size_t i = static_cast<std::size_t>(r.first), j = static_cast<std::size_t>(r.second);
    px.push_back((ax[i] + ax[j]) / 2);
    py.push_back((ay[i] + ay[j]) / 2);
    pz.push_back((az[i] + az[j]) / 2);
    bondOf.push_back(k);
  }
  const int best = Nearest(view, width, height, px, py, pz, x, y);
  if (best == 0) return false;
  // Translates the winning candidate back to its bond number and reads that record again for its
  // atoms.
  const kit::BondRecord r = text.Bond(bondOf[static_cast<std::size_t>(best)]);
  a = r.first;
  b = r.second;
  return true;
}

}  // namespace zx
