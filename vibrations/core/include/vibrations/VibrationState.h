#pragma once
// The state of one vibration window and the loading of its molecule: the per-atom arrays (a
// kit::TMoleculeModel), the rest positions, the normal-mode arrays, the per-mode texts, the
// flags, the symmetry results and the character table. No Qt, no global state: the window
// owns one TVibrationState and talks to the core through IVibrationWindow.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysiscore/SymmetryAnalysis.h"
#include "analysiscore/SymmetryElements.h"
#include "vibrations/CharacterTables.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::vibrations {

// 3 coordinates of at most 100 atoms.
inline constexpr int kMaxModes = 300;
inline constexpr int kMaxAtoms = kMaxModes / 3;
inline constexpr int kDegeneracyEntries = 1000;

// The texts of the loading.
inline constexpr const char* kWindowCaption = "3D IR-Raman Viewer";
inline constexpr const char* kFileCaption = "3R-Adododer MultiViewer, File: ";
inline constexpr const char* kNotAcceptableFormat = "Not acceptable format";
inline constexpr const char* kOnlyOneAtom = "Only one atom, no vibrations";
inline constexpr const char* kNoAtoms = "No atoms, no vibrations";
inline constexpr const char* kTooManyAtoms =
    "More than 100 atoms: the vibrations of at most 100 atoms (300 modes) are computed";
inline constexpr const char* kTempMoleculeName = "TempMolecule.mol";

// The three side-panel scroll bars: atom diameter (ScrollBar1, 2..100), molecule size
// (ScrollBar2, 10..400) and bond diameter (ScrollBar3, 2..100).
struct TScrollPositions {
  int AtomDiameter = 30;
  int MoleculeSize = 100;
  int BondDiameter = 16;
};

// The view scale values that RescaleFromScrollBars computes.
struct TViewScaleValues {
  float ViewScale = 0;
  float AtomDiameterFactor = 0;
  float BondDiameterFactor = 2.0f;
  float BondRadius = 0;
  float AxisFactor = 0;  // the largest distance of an atom from the origin (point-group search)
  float AxisLength = 0;  // the half-length of drawn symmetry axes
};

// The folders of the window: data root, install folder (the element table) and the results
// sub-folder; WorkPath() is RootPath + "Data/" + ResultsFolder + "/".
struct TVibrationPaths {
  std::string RootPath, InstallPath, ResultsFolder, LastMolFile;
  std::string WorkPath() const { return RootPath + "Data/" + ResultsFolder + "/"; }
};

struct TVibrationState {
  // ---- the molecule text (SynMemo2) and the element table (SynMemo3, element Z on line Z-1)
  kit::MoleculeText Molecule;
  kit::ElementTable Table{{}, kit::TableForm::Unchanged};
  TVibrationPaths Paths;

  // ---- counts and flags. IsLinear is Model.LinearMolecule, ConversionFailed is
  // Model.ConversionFailed.
  int AtomCount = 0;
  int BondCount = 0;
  bool ArraysAllocated = false;
  bool SymmetryDone = false;
  bool ModesClassified = false;
  bool ForceTableUsed = false;
  // The largest magnitude of a single coordinate difference of an atom from the view centre.
  double MoleculeRadius = 0;
  bool IsLinear() const { return Model.LinearMolecule; }

  // ---- per-atom arrays. Model.BondMatrix holds the bond codes as written (7, 8, 9 stored as
  // 0) with the element index on the diagonal; Model.Coords are the AtomPositions (atom i on
  // row i + 3, N + 11 rows); Model.InternalCoords and RefAtomA/B/C the internal-coordinate
  // rows; Model.WorkCoords the animation's working copy; Model.AtomRadius and
  // Model.AtomColour (percent) the AtomRadii and AtomColours.
  kit::TMoleculeModel Model;
  std::vector<double> RestX, RestY, RestZ;  // N + 11, atom i at i + 3
  std::vector<float> ElementValues;         // N + 2, atom i at i
  std::vector<double> AtomSizes;            // N + 2, never written: 0

  // ---- normal-mode arrays, 1-based
  std::vector<double> ForceMatrix;     // (3N + 10) x (3N + 10), row-major
  std::vector<double> EigenMatrix;     // (3N + 10) x (3N + 10), row-major
  std::vector<double> PairForceTable;  // (N + 2) x (N + 2), [i][j] at i * (N + 2) + j
  std::vector<double> Eigenvalues;     // 3N + 6
  int ModeStride() const { return 3 * AtomCount + 10; }
  double& Force(int row, int col) {
    return ForceMatrix[static_cast<std::size_t>(row) * static_cast<std::size_t>(ModeStride()) +
                       static_cast<std::size_t>(col)];
  }
  double& Eigen(int row, int col) {
    return EigenMatrix[static_cast<std::size_t>(row) * static_cast<std::size_t>(ModeStride()) +
                       static_cast<std::size_t>(col)];
  }
  double& PairForce(int i, int j) {
    return PairForceTable[static_cast<std::size_t>(i) * (static_cast<std::size_t>(AtomCount) + 2) +
                          static_cast<std::size_t>(j)];
  }

  // ---- per-mode texts of at most 300 modes, mode m at index m - 1
  std::array<std::string, kMaxModes> ModeLabel;        // at most 4 characters
  std::array<std::string, kMaxModes> TranslationMark;  // at most 15
  std::array<std::string, kMaxModes> RotationMark;     // at most 15
  std::array<std::string, kMaxModes> IrActivity;       // at most 15
  std::array<std::string, kMaxModes> RamanActivity;    // at most 30
  std::array<std::uint8_t, kDegeneracyEntries> DegeneracyCount{};

  // ---- the point group and the standard frame
  analysis::TSymmetryElements Symmetry;  // counts, lists, top flags, DiskPlanes = PlanesAsDisks
  analysis::PointGroupTexts PointGroup;  // the name labels
  std::array<std::string, analysis::kPanelRows + 1> CountTexts;  // Edit2..Edit16 as rows 1..15
  std::array<std::string, analysis::kPanelRows + 1> RowCaptions;  // rows 5 and 14
  std::vector<kit::Point3> CentreRayPoints;  // [1..N], the symmetry frame
  TCharacterTable CharacterTable;
  int VibrationCount = 0;
  // The panel spin edits: MaxValue of SpinEdit1..13 at [1..13], SpinEdit15 at [15].
  std::array<int, 16> SpinMax{};

  // ---- the view
  TScrollPositions Scroll;
  TViewScaleValues Scale;
};

// What the core asks of the vibration window. Every method has an empty default; tests record
// them.
class IVibrationWindow : public analysis::ISymmetryWindow {
 public:
  virtual void SetBusyCursor(bool busy) { (void)busy; }
  virtual void SetCaption(const std::string& caption) { (void)caption; }
  // The controls of a loaded molecule: the three scroll bars, ToolButton19, 32 and 2.
  virtual void EnableMoleculeTools(bool enabled) { (void)enabled; }
};

// ElementValue: the force-field value of an element (columns 24-30 of its table line; 0 when
// blank).
double ElementValue(const kit::ElementTable& table, int element);

// The state half of ResetViewer: no molecule, the flags and per-mode texts cleared, the
// scroll bars at 30, 100 and 16 and the view scale recomputed. The arrays stay.
void ResetViewer(TVibrationState& state, IVibrationWindow& window);
// FreeMoleculeArrays: every dynamic array becomes empty.
void FreeMoleculeArrays(TVibrationState& state);
// RescaleFromScrollBars (a MoleculeRadius of 0 counts as 1), then the redraw.
void RescaleFromScrollBars(TVibrationState& state, IVibrationWindow& window);

// ParseMoleculeText: rebuilds the state from state.Molecule. `source` names the file in the
// refusals. False (message shown, nothing allocated) for a text that cannot be read, no atoms,
// one atom, more than kMaxAtoms atoms, or a failed coordinate conversion. `stamp` is the
// "date time" of the header line; empty means now.
bool ParseMoleculeText(TVibrationState& state, IVibrationWindow& window,
                       const std::string& source = {}, const std::string& stamp = {});

// ToolButton1Click after the dialog: the reset, the extension test (".mol", case ignored),
// the reading of the file with one empty line appended, and ParseMoleculeText.
bool OpenMoleculeFile(TVibrationState& state, IVibrationWindow& window,
                      const std::string& fileName, const std::string& stamp = {});

}  // namespace zx::vibrations
