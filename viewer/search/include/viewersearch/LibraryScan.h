#pragma once
// The structure scan of a molecule library: a pattern molfile is prepared once, then every
// ".mol" file of a folder, in name order, is tested against it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "viewersearch/StructureEngine.h"

namespace zx::search {

inline constexpr const char* kPatternTooLarge = "Pattern is too large";
// Patterns of more atoms are refused.
inline constexpr int kMaxPatternAtoms = 20;

struct ScanCallbacks {
  // The caller's event loop gets a turn (between files and at every step of a walk).
  std::function<void()> turn;
  // Looked at between files: once true, the remaining files are read but not matched.
  std::function<bool()> stopRequested;
  // An error message; file is the library file's name, empty for the pattern.
  std::function<void(std::string_view file, std::string_view message)> message;
  // A hit, as soon as it is found.
  std::function<void(std::string_view file)> hit;
};

struct ScanResult {
  bool patternAccepted = false;   // false: the pattern was too large or unreadable
  std::vector<std::string> hits;  // file names without folder, in scan order
  int filesRead = 0;
  std::string error;              // the file the scan ended at, and why; empty when none
};

class LibraryScan {
 public:
  explicit LibraryScan(std::vector<std::string> elementTableLines);
  // Loads "PeriodicTable.txt" (a missing file gives no lines: every symbol is then unknown).
  static LibraryScan WithTableFile(const std::string& path);

  StructureEngine& Engine() { return engine_; }
  void SetCallbacks(ScanCallbacks callbacks);
  // Search level 0, 1 or 2 (the walk's StepLimit 250, 500, 1000).
  void SetLevel(int level) { engine_.SetStepLimit(StructureEngine::StepLimitOfLevel(level)); }

  // Analyses the pattern; false with kPatternTooLarge above 20 atoms, or with the kit's
  // message for a text that is not a readable molecule. Pattern and library molecules are
  // matched with their resonance bonds in the alternating form (ToKekuleForm), so a ring
  // written either way finds the same molecules.
  bool PreparePattern(const kit::MoleculeText& pattern);
  // Tests one library molecule against the prepared pattern (after the count skips).
  // Throws for a text that is not a readable molecule.
  bool TestMolecule(const kit::MoleculeText& molecule);
  // Every ".mol" file of the folder (extension case ignored), in name order.
  ScanResult ScanFolder(const std::string& folder);
  // PreparePattern, then ScanFolder.
  ScanResult Search(const kit::MoleculeText& pattern, const std::string& folder);

  static std::vector<std::string> MolFilesOf(const std::string& folder);

 private:
  void Report(std::string_view file, std::string_view message) const {
    if (callbacks_.message) callbacks_.message(file, message);
  }
  void Turn() const {
    if (callbacks_.turn) callbacks_.turn();
  }

  StructureEngine engine_;
  ScanCallbacks callbacks_;
  std::string currentFile_;
  int patternAtoms_ = 0, patternBonds_ = 0;
  BondTypeCounts patternBondTypes_{};
  bool prepared_ = false;
};

}  // namespace zx::search
