/*
 * Supplies what a vibration test needs before it can run a search: text in molfile layout made
 * from plain coordinates, a fresh state holding the element table, and a window without a screen.
 * A test puts the text into the state's Molecule, then hands state and window to ParseMoleculeText
 * before any symmetry or mode calculation.
 */
#pragma once
// Shared by the vibration tests: the element table, molecules written from coordinates and a
// window that records what the core shows.
#include <map>
#include <string>
#include <vector>

#include "vibrations/VibrationState.h"
#include "viewerkit/MoleculeText.h"
#include "viewerkit/TextFields.h"

namespace zx::vibrations::test {

// Ends in a slash, so callers append a relative path directly.
inline std::string InstallFolder() { return std::string(ZX_SOURCE_ROOT) + "/install/"; }
inline std::string SamplePath(const std::string& name) {
  return InstallFolder() + "Data/3ROdur/" + name + ".mol";
}

inline const kit::ElementTable& Table() {
  // Loaded on the first call and shared by every later one in the same process.
  static const kit::ElementTable table =
      kit::ElementTable::Load(InstallFolder() + "PeriodicTable.txt", kit::TableForm::Unchanged);
  return table;
}

struct Atom {
  std::string symbol;
  double x, y, z;
};
struct Bond {
  // Atom numbers count from 1, in the order of the atom list.
  int a, b, code = 1;
};

// A molecule text with the atoms and bonds.
inline kit::MoleculeText FromAtoms(const std::vector<Atom>& atoms, const std::vector<Bond>& bonds = {}) {
  // Four lines precede the atoms, so with 5 atoms these take indices 4 to 8 and the first bond
  // index 9.
  std::vector<std::string> lines = {"test", kit::HeaderLine("1.1.2026 0:00:00"), "",
                                    kit::CountsLine(static_cast<int>(atoms.size()),
                                                    static_cast<int>(bonds.size()))};
  for (const Atom& a : atoms) lines.push_back(kit::AtomLine(a.x, a.y, a.z, a.symbol));
  for (const Bond& b : bonds) lines.push_back(kit::BondLine(b.a, b.b, b.code));
  lines.push_back("M  END");
  return kit::MoleculeText(lines);
}

class Recorder : public IVibrationWindow {
 public:
  std::vector<std::string> errors, captions;
  std::vector<analysis::PointGroupTexts> names;
  // Keyed by row, so a later text replaces the earlier one; errors, captions and names keep every
  // call in order.
  std::map<int, std::string> counts;
  std::map<int, int> spins;
  int renders = 0, processed = 0;
  bool toolsEnabled = false;
  void ShowErrorBox(const std::string& text) override { errors.push_back(text); }
  void SetCaption(const std::string& caption) override { captions.push_back(caption); }
  void EnableMoleculeTools(bool enabled) override { toolsEnabled = enabled; }
  void RenderScene() override { ++renders; }
  void ProcessMessages() override { ++processed; }
  void SetCountText(int row, const std::string& text) override { counts[row] = text; }
  void SetSpinRange(int spin, int max) override { spins[spin] = max; }
  void ShowPointGroupName(const analysis::PointGroupTexts& name) override { names.push_back(name); }
};

// A state with the shipped element table.
inline TVibrationState NewState() {
  TVibrationState s;
  s.Table = Table();
  return s;
}

}  // namespace zx::vibrations::test
