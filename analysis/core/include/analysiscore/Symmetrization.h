#pragma once
// The symmetrisation engine: atoms and atom pairs sorted into classes by topology, element and
// distance from the centre; every class's lengths averaged into targets; the atoms moved by a
// simplex phase and a line-search phase until the lengths meet their targets; then a clean-up
// that snaps near-symmetric positions. Also the three result files of a run.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::analysis {

// The engine's tables are 150 x 150: a molecule of this many atoms or more is refused.
inline constexpr int kSymmetrizeAtomLimit = 150;
inline constexpr const char* kTooManyAtoms = "Too many of atoms";
inline constexpr const char* kSymFinalFile = "SymFinal.mol";
inline constexpr const char* kInterAtDistFile = "InterAtDist Ouput vs Input.dat";
inline constexpr const char* kOutliersFile = "Outliers.dat";

// Exponent form with 4 significant digits and at least 2 exponent digits ("1.235E-04"),
// with '.' whatever the locale.
std::string FormatExponent4(double value);
// Fixed form with 4 decimals ("-1.2346"), '.' whatever the locale, no negative zero.
std::string FormatFixed4(double value);

// Progress of a run: called at every objective evaluation.
struct SymmetrizationProgress {
  int cycle = 0;  // B
  double startObjective = 0, objective = 0, maxDif = 0;
};

struct SymmetrizationOptions {
  int maxIterations = 0;   // SpinEdit16: phase 2 runs while B <= maxIterations - 2
  bool topBottom = false;  // "Top/Bottom resolution"
  std::function<void(const SymmetrizationProgress&)> progress;
};

class SymmetrizationEngine {
 public:
  // The model must hold the text's molecule (atomic numbers and bond codes in its bond matrix,
  // the linear-molecule flag); the engine clears its second geometry flag in the clean-up.
  SymmetrizationEngine(kit::TMoleculeModel& model, const kit::MoleculeText& text,
                       SymmetrizationOptions options);

  // Steps 1-11. False (nothing run) for a text that cannot be read or too many atoms; the
  // message says why.
  bool Run();

  // ---- results
  std::string Error;
  double StartObjective = 0, BestObjective = 0, MaxDif = 0;
  int Cycle = 0;  // B
  bool Phase1Improved = false, Phase2Improved = false;
  bool Improved() const { return Phase1Improved || Phase2Improved; }

  // ---- steps and tables, public for tests (1-based)
  bool ReadMolecule();
  void Centre();
  void InversionSnap();
  void PrincipalAxes();
  void AtomKeys();
  void RadialSubclasses();
  void TopologicalDistances();
  void PairClasses();
  void Targets();
  double Objective();
  // e(a): the root mean square misfit of atom a's distances (its distance from the centre
  // included) against their targets.
  double AtomError(int a) const;
  void SimplexSweep();
  void LineSearchSweep();
  void CleanUp();
  // The clean-up's plane step: flat rings and bonds near z = 0 go onto it, their neighbours
  // follow.
  void SnapToPlane();

  // Coordinates together with the targets they were judged by.
  struct Snapshot {
    std::vector<double> x, y, z, target;
  };
  Snapshot Take() const;
  void Put(const Snapshot& s);

  int n() const { return n_; }
  double& X(int i) { return x_[static_cast<std::size_t>(i)]; }
  double& Y(int i) { return y_[static_cast<std::size_t>(i)]; }
  double& Z(int i) { return z_[static_cast<std::size_t>(i)]; }
  int Element(int i) const { return element_[static_cast<std::size_t>(i)]; }
  std::uint64_t Key(int i) const { return key_[static_cast<std::size_t>(i)]; }
  int Subclass(int i) const { return subclass_[static_cast<std::size_t>(i)]; }
  int TopDistance(int i, int j) const { return topo_[Cell(i, j)]; }
  int PairClass(int i, int j) const { return class_[Cell(i, j)]; }
  double Target(int i, int j) const { return target_[Cell(i, j)]; }
  int ClassCount() const { return classCount_; }
  double Distance(int i, int j) const;  // |r_i - r_j|, |r_i| for i == j

  // Outlier pairs of the final coordinates: (i, j, deviation) with deviation > BestObjective.
  struct Outlier {
    int i = 0, j = 0;
    double deviation = 0;
  };
  std::vector<Outlier> Outliers() const;

 private:
  static std::size_t Cell(int i, int j) {
    return static_cast<std::size_t>(i) * kSymmetrizeAtomLimit + static_cast<std::size_t>(j);
  }
  void Save(std::vector<double> (&to)[3]) const;
  void Restore(const std::vector<double> (&from)[3]);
  // Runs one clean-up step and undoes it when it raised the objective.
  template <class Step>
  void KeepIfNoWorse(Step step);
  // The atom being moved is lifted out of the arrays: its slot holds the centre, so the sum
  // over all slots gives its distance from the centre in place of the pair with itself.
  std::array<double, 3> Lift(int a);
  void Drop(int a, const std::array<double, 3>& p);
  double LiftedError(int a, const std::array<double, 3>& p) const;
  double LineSearch(int a, std::size_t axis, std::array<double, 3>& p, double step);
  double X0(int i) const { return x_[static_cast<std::size_t>(i)]; }
  double Y0(int i) const { return y_[static_cast<std::size_t>(i)]; }
  double Z0(int i) const { return z_[static_cast<std::size_t>(i)]; }
  void Simplex(int a, double& s, bool& moved);
  void MirrorPass(std::vector<double>& c1, std::vector<double>& c2, std::vector<double>& avg);

  kit::TMoleculeModel& model_;
  const kit::MoleculeText& text_;
  SymmetrizationOptions options_;
  int n_ = 0, m_ = 0;
  std::vector<double> x_, y_, z_;
  std::vector<double> across_;  // per line search: the parts of the distances off its axis
  std::vector<int> element_;
  std::vector<std::uint64_t> key_;
  std::vector<int> subclass_;
  std::vector<int> topo_, class_;
  std::vector<double> target_;
  int classCount_ = 0;
};

// What a run gives back without a window.
struct SymmetrizationSummary {
  bool ran = false;
  std::string error;
  double startObjective = 0, finalObjective = 0, maxDif = 0;
};

// Writes the final coordinates into the atom lines (columns 1-30) when the run improved
// anything; otherwise leaves the text.
void ApplySymmetrizedCoordinates(SymmetrizationEngine& engine, kit::MoleculeText& text);

// Steps 1-11 of the engine and the rewrite of the atom lines; no files, no window.
SymmetrizationSummary RunSymmetrization(kit::TMoleculeModel& model, kit::MoleculeText& text,
                                        int maxIterations, bool topBottom);

// The lines of the two data files (without line ends).
std::vector<std::string> OutliersLines(SymmetrizationEngine& engine, const std::string& fileName);
std::vector<std::string> InterAtDistLines(SymmetrizationEngine& engine,
                                          const std::string& fileName);

// A folder and a file name joined with one separator.
std::string ResultPath(const std::string& folder, const std::string& name);

}  // namespace zx::analysis
