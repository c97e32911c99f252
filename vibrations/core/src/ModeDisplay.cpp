/*
 * Turns one mode of a TVibrationState into the texts shown for it and into motion of the drawn
 * atoms. Mode and atom numbers count from 1, and a mode number is clamped before it indexes the
 * state. AnimationVectorsOf supplies the vectors that VibrationStep and FreezeDisplacement add to
 * the molecule's coordinates, while RotationTimerOf supplies the axis number for RotationStep.
 * Drawn positions go to RestX, RestY and RestZ and are computed afresh from the molecule on each
 * call, so frames do not build on one another.
 */
#include "vibrations/ModeDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "viewerkit/Geometry.h"

namespace zx::vibrations {

namespace {

bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

std::string Trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Atom i's drawn position := p.
void SetRest(TVibrationState& s, int i, double x, double y, double z) {
  // Atom 1 is drawn from slot 4; an atom whose slot lies past the end of RestX is skipped
  // silently.
  const auto k = static_cast<std::size_t>(i) + 3;
  if (k >= s.RestX.size()) return;
  s.RestX[k] = x;
  s.RestY[k] = y;
  s.RestZ[k] = z;
}

// Every atom at its molfile coordinates + f x vector.
void Displace(TVibrationState& s, const std::vector<kit::Point3>& v, double f) {
  for (int i = 1; i <= s.AtomCount; ++i) {
    const kit::AtomXyz p = s.Molecule.AtomCoords(i);
    const auto k = static_cast<std::size_t>(i);
    // A missing vector counts as zero, which lets RestoreRestPositions pass an empty list.
    const kit::Point3 d = k < v.size() ? v[k] : kit::Point3{};
    SetRest(s, i, p.x + f * d.x, p.y + f * d.y, p.z + f * d.z);
  }
}

}  // namespace

// With no atoms the result is still 1, so BoundMode has a valid range to clamp to.
int ModeCount(const TVibrationState& s) { return std::clamp(3 * s.AtomCount, 1, kMaxModes); }

int BoundMode(const TVibrationState& s, int m) { return std::clamp(m, 1, ModeCount(s)); }

TModeTexts ModeTextsOf(const TVibrationState& s, int m, const std::string& groupName) {
  TModeTexts t;
  m = BoundMode(s, m);
  // The text arrays and DegeneracyCount hold mode m at m - 1, while Eigenvalues holds it at m.
  const auto k = static_cast<std::size_t>(m - 1);
  if (const int g = s.DegeneracyCount[k]; g != 0) t.degeneracy = std::to_string(g) + kDegenerationSuffix;
  if (s.ForceTableUsed && static_cast<std::size_t>(m) < s.Eigenvalues.size()) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", s.Eigenvalues[static_cast<std::size_t>(m)]);
    t.wavenumber = std::string(buf) + kWavenumberUnit;
  }
  const bool named = s.ModesClassified && groupName != "NoSym" && !Blank(s.ModeLabel[k]);
  if (named) {
    t.species = s.ModeLabel[k];
    if (t.species.size() < 9) t.species.resize(9, ' ');
  }
  // A translation ends here, so its rotation, ir and raman texts stay empty.
  if (!Blank(s.TranslationMark[k])) {
    t.translation = Trimmed(s.TranslationMark[k]);
    return t;
  }
  if (!Blank(s.RotationMark[k])) t.rotation = Trimmed(s.RotationMark[k]);
  if (s.ModesClassified && groupName != "NoSym") {
    if (!Blank(s.IrActivity[k])) t.ir = s.IrActivity[k];
    if (!Blank(s.RamanActivity[k])) t.raman = s.RamanActivity[k];
  }
  return t;
}

std::vector<kit::Point3> AnimationVectorsOf(const TVibrationState& s, int m) {
  std::vector<kit::Point3> v(static_cast<std::size_t>(std::max(s.AtomCount, 0)) + 1);
  if (s.ForceMatrix.empty()) return v;
  m = BoundMode(s, m);
  // ForceMatrix is flat and its columns count from 1: the vector of atom 2 lies at row + 4 to row
  // + 6.
  const auto row = static_cast<std::size_t>(m) * static_cast<std::size_t>(s.ModeStride());
  for (int i = 1; i <= s.AtomCount; ++i) {
    const std::size_t c = row + 3 * static_cast<std::size_t>(i - 1);
    v[static_cast<std::size_t>(i)] = {s.ForceMatrix[c + 1], s.ForceMatrix[c + 2], s.ForceMatrix[c + 3]};
  }
  return v;
}

int RotationTimerOf(const TVibrationState& s, int m) {
  const std::string mark = Trimmed(s.RotationMark[static_cast<std::size_t>(BoundMode(s, m) - 1)]);
  if (mark == "Rx") return 1;
  if (mark == "Ry") return 2;
  if (mark == "Rz") return 3;
  return 0;
}

TTimerIntervals SpeedIntervals(int speed) {
  const int s = std::clamp(speed, 1, kMaxSpeed);
  // The top speed gives the shortest intervals, 10 and 1; speed 1 gives 10 * kMaxSpeed and
  // kMaxSpeed.
  return {(kMaxSpeed - s + 1) * 10, kMaxSpeed - s + 1};
}

double VibrationAmplitude(const TVibrationState& s) { return s.MoleculeRadius / 10 + 0.2; }

void VibrationStep(TVibrationState& s, const std::vector<kit::Point3>& v, int& step) {
  // The caller keeps step between calls; frame 0 has sine 0 and so shows the rest position.
  if (step >= kVibrationSteps) step = 0;
  const double phase = 2 * std::numbers::pi * step / kVibrationSteps;
  ++step;
  Displace(s, v, std::sin(phase) * VibrationAmplitude(s));
}

void RotationStep(TVibrationState& s, int timer, int& step) {
  if (step >= kRotationSteps) step = 0;
  const double angle = 2 * std::numbers::pi * step / kRotationSteps;
  ++step;
  // Timers 1, 2 and 3 stand for the marks Rx, Ry and Rz and turn about program z, x and y. Any
  // other timer, 0 included, also turns about y.
  const kit::TMatrix4 r = timer == 1   ? kit::MakeRotationZ(angle)
                          : timer == 2 ? kit::MakeRotationX(angle)
                                       : kit::MakeRotationY(angle);
  for (int i = 1; i <= s.AtomCount; ++i) {
    const kit::AtomXyz p = s.Molecule.AtomCoords(i);
    const kit::TVector4 q = kit::MulVectorMatrix({p.x, p.y, p.z, 0}, r);
    SetRest(s, i, q.x, q.y, q.z);
  }
}

void FreezeDisplacement(TVibrationState& s, const std::vector<kit::Point3>& v) {
  // A radius of 5 gives an amplitude of 0.7 and a frozen factor of 1.05, beyond the animation's
  // peak.
  Displace(s, v, 1.5 * VibrationAmplitude(s));
}

void RestoreRestPositions(TVibrationState& s) { Displace(s, {}, 0); }

}  // namespace zx::vibrations
