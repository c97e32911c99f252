#pragma once
// The opening screen's molecule: the atoms and bonds of "OpenScreen.mol", their radii and
// colours from the element table, the animation state, the frame-time meter and the scene
// geometry that the window draws.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zx {

struct OpeningAtom {
  double x = 0, y = 0, z = 0;
  std::string symbol;  // characters 32-33 of the atom line
  float radius = 0;    // element radius
  std::array<std::uint8_t, 3> colour{};  // 0..100 (value x 100 div 255)
};

struct OpeningMolecule {
  std::vector<OpeningAtom> atoms;
  std::vector<std::pair<int, int>> bonds;  // 0-based atom indices
};

// Element number of a two-character symbol: 1 + the index of the first table line whose first
// two characters equal it; 104 when none of the first 103 lines does.
int ElementIndexOfSymbol(const std::vector<std::string>& table, std::string_view symbol);
// Characters 7-10 of line (number - 1); 0 for a line that is missing or holds no number.
float ElementRadiusOf(const std::vector<std::string>& table, int number);
std::array<std::uint8_t, 3> ElementColourOf(const std::vector<std::string>& table, int number);

// The molfile lines as the opening screen reads them: the atom count in characters 1-3 of
// line 3, atoms on lines 4..n+3, bonds after them up to the first line holding "END". Bonds
// that name an atom outside 1..n are left out. Throws ConversionError for a coordinate or
// count that is no number.
OpeningMolecule ReadOpeningMolecule(const std::vector<std::string>& molLines,
                                    const std::vector<std::string>& table);

// MHz / 4 + 65 as the integer steps of the timer: the ticks before the drift starts.
int DriftStartTicks(unsigned processorMHz);
// The processor clock from a time-stamp count over a measured interval.
unsigned ProcessorMHzFrom(std::uint64_t ticks, std::chrono::nanoseconds elapsed);
// Measures the time-stamp counter against the steady clock over `interval`; 0 where the
// processor has no such counter. The process and thread priorities are left as they are.
unsigned EstimateProcessorMHz(std::chrono::milliseconds interval = std::chrono::milliseconds(500));

// The frame-time meter: ten slots of 2 / (frames in the last tenth of a second).
class FrameMeter {
 public:
  // counter / frequency is the time in seconds (a steady clock).
  void Measure(std::int64_t counter, std::int64_t frequency);
  // On the steady clock.
  void Measure();
  double frameFactor() const { return frameFactor_; }
  void ResetSlotIndex() { slot_ = 0; }

 private:
  std::array<double, 10> slots_{};
  int slot_ = 0;
  int frames_ = 1;
  std::int64_t lastTenth_ = -1;
  double frameFactor_ = 0;
};

struct OpeningAnimation {
  float posX = -0.225f, posY = 0.0f, posZ = -2.0f;
  float stepX = 0.001f, stepY = 0.001f;
  float angleX = 0, angleY = 0, angleZ = 0;
  double sizeFactor = 1.0;
  int sizeDirection = -1;
  int frameCounter = 0;

  // One timer tick with the current frame factor; `bondRadius` is the scene's b. Returns true
  // when the drift runs (the side panel is then hidden).
  bool Tick(double frameFactor, int driftStartTicks, double bondRadius);
};

// The scene of one frame: spheres and bond half-cylinders in model coordinates.
struct SceneSphere {
  std::array<double, 3> centre;
  double radius;
  std::array<std::uint8_t, 3> colour;
};
struct SceneCylinder {
  std::array<double, 3> start;
  std::array<double, 3> direction;  // unit vector
  double length;
  double radius;
  std::array<std::uint8_t, 3> colour;
};
struct OpeningScene {
  double scale = 0;       // g
  double bondRadius = 0;  // b
  std::vector<SceneSphere> spheres;
  std::vector<SceneCylinder> cylinders;
};

// g = 2 / (10 e) with e the largest distance of an atom from the centre along an axis; a
// molecule whose atoms all lie in one point is drawn with e = 1.
OpeningScene BuildOpeningScene(const OpeningMolecule& molecule, double sizeFactor);

}  // namespace zx
