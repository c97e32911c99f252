/*
 * Prepares the animated molecule of the opening screen. ReadOpeningMolecule parses the molecule's
 * lines and looks up radius and colour in an element table, and BuildOpeningScene turns the atoms
 * and bonds into scaled spheres and cylinders. OpeningAnimation moves, turns and resizes the
 * picture at each tick, with steps scaled by a frame factor such as the one FrameMeter computes.
 * The scene's bond radius in turn limits how far the animation shrinks the atoms.
 */
#include "maincore/OpeningScreen.h"

#include <algorithm>
#include <cmath>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define ZX_HAS_TSC 1
#endif

#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"

namespace zx {

namespace {

// Characters first..last (counted from 1) of a line; shorter lines give a shorter slice.
std::string_view Columns(std::string_view line, std::size_t first, std::size_t last) {
  // substr throws when its start lies past the end, so a line that is too short returns an empty
  // slice first.
  if (line.size() < first) return {};
  return line.substr(first - 1, last - first + 1);
}

// Empty and unreadable fields both count as 0, so a damaged table line does not stop the screen.
double FieldOrZero(std::string_view field) {
  return TryTextToFloat(RemoveBlanks(field)).value_or(0.0);
}

const std::string* TableLine(const std::vector<std::string>& table, int number) {
  if (number < 1 || number > static_cast<int>(table.size())) return nullptr;
  return &table[static_cast<std::size_t>(number - 1)];
}

}  // namespace

// Compares the first two characters of each line, so a one-letter symbol must come padded, as in
// "C ". Only the first 103 lines are searched, and 104 stands for an unknown symbol.
int ElementIndexOfSymbol(const std::vector<std::string>& table, std::string_view symbol) {
  const std::size_t count = std::min<std::size_t>(table.size(), 103);
  for (std::size_t i = 0; i < count; ++i)
    if (std::string_view(table[i]).substr(0, 2) == symbol) return static_cast<int>(i) + 1;
  return 104;
}

float ElementRadiusOf(const std::vector<std::string>& table, int number) {
  const std::string* line = TableLine(table, number);
  return line ? static_cast<float>(FieldOrZero(Columns(*line, 7, 10))) : 0.0f;
}

std::array<std::uint8_t, 3> ElementColourOf(const std::vector<std::string>& table, int number) {
  std::array<std::uint8_t, 3> colour{};
  const std::string* line = TableLine(table, number);
  if (!line) return colour;
  const std::size_t first[3] = {13, 17, 21};
  for (int c = 0; c < 3; ++c) {
    const int v = std::clamp(static_cast<int>(FieldOrZero(Columns(*line, first[c], first[c] + 2))),
                             0, 255);
    // Maps 0..255 to 0..100 with whole-number division: 128 gives 50. The clamp above keeps the
    // result within a byte.
    colour[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(v * 100 / 255);
  }
  return colour;
}

// Follows the molfile layout: three heading lines, a counts line, then the atoms and the bonds in
// fixed columns. Fewer than four lines give an empty molecule.
OpeningMolecule ReadOpeningMolecule(const std::vector<std::string>& mol,
                                    const std::vector<std::string>& table) {
  OpeningMolecule m;
  if (mol.size() < 4) return m;
  const int declared = TextToInt(RemoveBlanks(Columns(mol[3], 1, 3)));
  // The declared count is limited to the lines that exist after the counts line, so the loop
  // cannot run past the end.
  const int n = std::clamp(declared, 0, static_cast<int>(mol.size()) - 4);
  int read = 0;
  for (int i = 0; i < n; ++i) {
    const std::string& line = mol[static_cast<std::size_t>(i + 4)];
    if (line.starts_with("M  END")) break;  // a count larger than the atom block
    OpeningAtom a;
    a.x = TextToFloat(RemoveBlanks(Columns(line, 1, 10)));
    a.y = TextToFloat(RemoveBlanks(Columns(line, 11, 20)));
    a.z = TextToFloat(RemoveBlanks(Columns(line, 21, 30)));
    a.symbol = std::string(Columns(line, 32, 33));
    // The padding makes short symbols match the two-character comparison in ElementIndexOfSymbol.
    if (a.symbol.size() < 2) a.symbol.resize(2, ' ');
    const int element = ElementIndexOfSymbol(table, a.symbol);
    a.radius = ElementRadiusOf(table, element);
    a.colour = ElementColourOf(table, element);
    m.atoms.push_back(a);
    ++read;
  }
  // Bonds start after the atoms really read, not after the declared number.
  for (std::size_t k = static_cast<std::size_t>(read) + 4; k < mol.size(); ++k) {
    if (mol[k].find("END") != std::string::npos) break;
    const std::optional<int> a = TryTextToInt(RemoveBlanks(Columns(mol[k], 1, 3)));
    const std::optional<int> b = TryTextToInt(RemoveBlanks(Columns(mol[k], 4, 6)));
    // Lines without two usable atom numbers are skipped, which keeps each stored index inside the
    // atom list.
    if (!a || !b || *a < 1 || *b < 1 || *a > read || *b > read) continue;
    // The file counts atoms from 1, the vector from 0.
    m.bonds.emplace_back(*a - 1, *b - 1);
  }
  return m;
}

// Whole-number division makes steps of 400 MHz: 2400 gives 6 * 100 + 65 = 665 ticks, and anything
// below 400, including an unknown 0, gives 65.
int DriftStartTicks(unsigned processorMHz) {
  return static_cast<int>(processorMHz / 400 * 100) + 65;
}

// Ticks per microsecond equal MHz: 24,000,000 ticks in 10 ms are 24,000,000 / 10,000 = 2400. An
// interval under one microsecond returns 0 to avoid dividing by zero.
unsigned ProcessorMHzFrom(std::uint64_t ticks, std::chrono::nanoseconds elapsed) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  if (us <= 0) return 0;
  return static_cast<unsigned>(ticks / static_cast<std::uint64_t>(us));
}

unsigned EstimateProcessorMHz(std::chrono::milliseconds interval) {
#ifdef ZX_HAS_TSC
  using Clock = std::chrono::steady_clock;
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The clock is read outside the two counter readings, so the measured time slightly exceeds the
  // counted span.
  const auto t0 = Clock::now();
  const std::uint64_t c0 = __rdtsc();
  std::this_thread::sleep_for(interval);
  const std::uint64_t c1 = __rdtsc();
  const auto t1 = Clock::now();
  return ProcessorMHzFrom(c1 - c0, t1 - t0);
#else
  (void)interval;
  return 0;
#endif
}

void FrameMeter::Measure(std::int64_t counter, std::int64_t frequency) {
  // A smaller frequency would make the divisor in the next line zero.
  if (frequency < 10) return;
  const std::int64_t tenth = counter / (frequency / 10);
  if (tenth > lastTenth_) {
    // Cycles through slots 1 to 10, so the factor averages the last ten recorded intervals.
    slot_ = slot_ % 10 + 1;
    // Two frames in a tenth of a second give 1.0 and four give 0.5, so faster drawing means
    // smaller steps.
    slots_[static_cast<std::size_t>(slot_ - 1)] = 2.0 / frames_;
    double sum = 0;
    for (double v : slots_) sum += v;
    frameFactor_ = sum / 10.0;
    // The current call already counts as the first frame of the new interval, which also keeps the
    // divisor above zero.
    frames_ = 1;
  } else {
    ++frames_;
  }
  lastTenth_ = tenth;
}

void FrameMeter::Measure() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  Measure(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count(), 1'000'000'000);
}

bool OpeningAnimation::Tick(double ff, int driftStartTicks, double bondRadius) {
  ++frameCounter;
  // The molecule turns and changes size from the first tick, but moves across the window only
  // after this many.
  const bool drift = frameCounter > driftStartTicks;
  const auto f = static_cast<float>(ff);
  if (drift) {
    // The step turns back towards the window at either edge, never away from it.
    posX += stepX * f;
    if (posX < -1.0225f) stepX = std::fabs(stepX);
    if (posX > 0.9775f) stepX = -std::fabs(stepX);
    posY += stepY * f;
    if (posY < -0.6f) stepY = std::fabs(stepY);
    if (posY > 0.6f) stepY = -std::fabs(stepY);
  }
  auto turn = [](float& angle, float step) {
    // One subtraction is enough as long as a single step stays below 360 degrees.
    angle += step;
    if (angle > 360.0f) angle -= 360.0f;
  };
  turn(angleX, f * 5.0f / 3.0f);
  turn(angleY, f * 1.5f);
  turn(angleZ, f * 0.25f);
  // Direction 1 shrinks and -1 grows. The size swings between four bond radii and 1, turning just
  // after it has passed either limit.
  sizeFactor -= sizeDirection * ff * 0.001;
  if (4.0 * bondRadius > sizeFactor) sizeDirection = -1;
  if (sizeFactor > 1.0) sizeDirection = 1;
  return drift;
}

OpeningScene BuildOpeningScene(const OpeningMolecule& m, double sizeFactor) {
  OpeningScene scene;
  if (m.atoms.empty()) return scene;
  double mx = 0, my = 0, mz = 0;
  for (const OpeningAtom& a : m.atoms) {
    mx += a.x;
    my += a.y;
    mz += a.z;
  }
  const double n = static_cast<double>(m.atoms.size());
  mx /= n;
  my /= n;
  mz /= n;
  double e = 0;
  for (const OpeningAtom& a : m.atoms)
    e = std::max({e, std::fabs(a.x - mx), std::fabs(a.y - my), std::fabs(a.z - mz)});
  // A single atom, or atoms all at one point, would otherwise cause a division by zero.
  if (e <= 0) e = 1;
  // Puts the farthest coordinate at 0.2 from the centre: with e = 2, g is 0.1 and the bond radius
  // 0.02.
  const double g = 2.0 / (10.0 * e);
  const double a = g * 8.0 * sizeFactor / 10.0;
  const double b = g * 2.0 / 10.0;
  scene.scale = g;
  scene.bondRadius = b;
  auto centreOf = [&](const OpeningAtom& at) {
    return std::array<double, 3>{g * (at.x - mx), g * (at.y - my), g * (at.z - mz)};
  };
  // A sphere is at least as thick as a bond, even for an atom with radius 0.
  for (const OpeningAtom& at : m.atoms)
    scene.spheres.push_back({centreOf(at), std::max(a * at.radius, b), at.colour});
  // At full size the spheres are returned without any bonds.
  if (sizeFactor >= 1.0) return scene;
  for (const auto& [i, j] : m.bonds) {
    const OpeningAtom& a1 = m.atoms[static_cast<std::size_t>(i)];
    const OpeningAtom& a2 = m.atoms[static_cast<std::size_t>(j)];
    const auto p1 = centreOf(a1);
    const auto p2 = centreOf(a2);
    std::array<double, 3> d{p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Two atoms at the same place give no direction to draw along.
    if (len <= 0) continue;
    for (double& c : d) {
      c /= len;
      if (std::fabs(c) < 1e-5) c = 0;
    }
    const double rs = static_cast<double>(a1.radius) + a2.radius;
    // Splits the bond by radius: radii 3 and 1 give the first atom 0.75 of the length. Two zero
    // radii share it equally.
    const double share1 = rs > 0 ? a1.radius / rs : 0.5;
    scene.cylinders.push_back({p1, d, len * share1, b, a1.colour});
    // The second part starts at the other atom and runs backwards, so the two meet at the split
    // point, each in its own atom's colour.
    scene.cylinders.push_back({p2, {-d[0], -d[1], -d[2]}, len * (1.0 - share1), b, a2.colour});
  }
  return scene;
}

}  // namespace zx
