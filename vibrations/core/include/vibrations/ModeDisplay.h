#pragma once
// The mode panel and the animation of the vibration window without the window: the texts of
// one mode, the bound of the mode number, the speed rule, and the drawn positions of a
// vibration step, a rotation step and the frozen display.
#include <array>
#include <string>
#include <vector>

#include "vibrations/VibrationState.h"

namespace zx::vibrations {

inline constexpr int kVibrationSteps = 20;
inline constexpr int kRotationSteps = 200;
inline constexpr int kMaxSpeed = 10;
inline constexpr const char* kDegenerationSuffix = " Degeneration";
inline constexpr const char* kWavenumberUnit = " cm -1";

// What the panel shows of mode m; an empty text is a hidden line.
struct TModeTexts {
  std::string species;      // Label4 under "Representation", padded to 9 characters
  std::string translation;  // Label6 under "Translation"
  std::string rotation;     // Label7 under "Rotation"
  std::string ir;           // Label9 under "Vibration IR"
  std::string raman;        // Label10 under "Vibration Ra"
  std::string wavenumber;   // Label17 under "Wavenumber", only with a force-constant table
  std::string degeneracy;   // Label40, "2 Degeneration"
};

// The largest mode number: 3N, or 1 without a molecule.
int ModeCount(const TVibrationState& state);
// m brought into 1..ModeCount.
int BoundMode(const TVibrationState& state, int m);

// The texts of mode m (1..ModeCount); `groupName` is the text of the group's first label
// ("NoSym" shows no species).
TModeTexts ModeTextsOf(const TVibrationState& state, int m, const std::string& groupName);

// Row m of the force matrix as per-atom displacements, [1..N].
std::vector<kit::Point3> AnimationVectorsOf(const TVibrationState& state, int m);

// The rotation timer of a mode: 0 none, 1 "Rx" (TimerXY, about program z), 2 "Ry" (TimerXZ,
// about x), 3 "Rz" (TimerYZ, about y).
int RotationTimerOf(const TVibrationState& state, int m);

// The timer intervals in milliseconds of a speed of 1 or more (clamped to 10).
struct TTimerIntervals {
  int vibration = 0;
  int rotation = 0;
};
TTimerIntervals SpeedIntervals(int speed);

// The amplitude of the vibration: MoleculeRadius / 10 + 0.2.
double VibrationAmplitude(const TVibrationState& state);

// One vibration step: the step restarts at 0 after 19, the drawn positions become the molfile
// coordinates + sin(2 pi step / 20) x amplitude x vector, and the step goes on by one.
void VibrationStep(TVibrationState& state, const std::vector<kit::Point3>& vectors, int& step);
// One rotation step of timer 1..3 (RotationTimerOf): 200 steps to the turn.
void RotationStep(TVibrationState& state, int timer, int& step);
// Speed 0: the molfile coordinates + 1.5 x amplitude x vector.
void FreezeDisplacement(TVibrationState& state, const std::vector<kit::Point3>& vectors);
// The drawn positions back at the molfile coordinates.
void RestoreRestPositions(TVibrationState& state);

}  // namespace zx::vibrations
