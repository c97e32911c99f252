/*
 * Feeds molecules to the symmetry analysis and keeps what it reports, so that a test can compare
 * results. A molecule text comes from a sample file or from bare coordinates; Analysed prepares a
 * model from it and ties text, model, element table and Recorder to one SymmetryAnalysis, whose
 * joined name Run returns. The analysis works on the text and model held beside it, so a second
 * Run starts from what the first one left. The element table is shared by the whole process.
 */
#pragma once
// Shared by the analysis tests: the element table, sample molecules, molecules written from
// coordinates, and a window that records what the analysis shows.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "analysiscore/SymmetryAnalysis.h"
#include "viewerkit/TextFields.h"

namespace zx::analysis::test {

// The static local loads the file on the first call and lives to the end of the process, so the
// references handed out stay valid.
inline const kit::ElementTable& Table() {
  static const kit::ElementTable table = kit::ElementTable::Load(
      std::string(ZX_SOURCE_ROOT) + "/install/PeriodicTable.txt", kit::TableForm::Viewer);
  return table;
}

inline kit::MoleculeText Sample(const std::string& name) {
  return kit::MoleculeText::FromText(
      kit::ReadWholeFile(std::string(ZX_SOURCE_ROOT) + "/install/Data/3ROdur/" + name + ".mol"));
}

struct Atom {
  std::string symbol;
  double x, y, z;
};

// A molecule text with the atoms and no bonds.
inline kit::MoleculeText FromAtoms(const std::vector<Atom>& atoms) {
  // Four lines come before the atoms, so atom 1 stands at index 4; tests that edit an atom line by
  // index rely on this.
  std::vector<std::string> lines = {"test", kit::HeaderLine("1.1.2026 0:00:00"), "",
                                    kit::CountsLine(static_cast<int>(atoms.size()), 0)};
  for (const Atom& a : atoms) lines.push_back(kit::AtomLine(a.x, a.y, a.z, a.symbol));
  lines.push_back("M  END");
  return kit::MoleculeText(lines);
}

class Recorder : public ISymmetryWindow {
 public:
  std::map<int, std::string> counts, captions;
  std::map<int, int> spins;
  std::vector<PointGroupTexts> names;
  int processed = 0, renders = 0, progressMax = 0;
  void SetCountText(int row, const std::string& text) override { counts[row] = text; }
  void SetRowCaption(int row, const std::string& text) override { captions[row] = text; }
  void SetProgressMax(int max) override { progressMax = max; }
  void ProcessMessages() override { ++processed; }
  void RenderScene() override { ++renders; }
  void SetSpinRange(int spin, int max) override { spins[spin] = max; }
  void ShowPointGroupName(const PointGroupTexts& name) override { names.push_back(name); }
};

// A built molecule with its analysis, as one window holds them.
struct Analysed {
  kit::MoleculeText text;
  kit::TMoleculeModel model;
  Recorder window;
  // Declared last because its initialiser uses the three members above it, and members are built
  // in declaration order.
  SymmetryAnalysis analysis{model, text, Table(), window};
  explicit Analysed(kit::MoleculeText t, bool plain = false, bool build = true)
      : text(std::move(t)) {
    if (build) {
      kit::ModelBuildContext context;
      context.showMessages = false;
      context.stamp = "1.1.2026 0:00:00";
      kit::BuildMoleculeModel(model, text, Table(), context);
    } else {
      // Without the build, the centre and the half centroid distance still have to be filled in,
      // and the molecule is declared linear by hand.
      const int n = text.AtomCount();
      model.Allocate(n);
      const kit::ViewCentre vc = kit::ComputeViewCentre(text, n);
      model.CentreX = vc.centreX;
      model.CentreY = vc.centreY;
      model.CentreZ = vc.centreZ;
      model.HalfCentroidDistance = vc.halfCentroidDistance;
      model.LinearMolecule = true;
    }
    analysis.PrecisionFactor = Table().PrecisionFactor();
    analysis.PlainTests = plain;
  }
  std::string Run() {
    analysis.Run();
    return analysis.Name.Joined();
  }
};

}  // namespace zx::analysis::test
