#pragma once
// Shared by the stereo tests: molecules from atoms and bonds, built into their model, and the
// mirror image of a text.
#include <array>
#include <string>
#include <vector>

#include "AnalysisTestUtil.h"
#include "analysiscore/StereoDescriptors.h"

namespace zx::analysis::test {

using Bond = std::array<int, 3>;

inline kit::MoleculeText WithBonds(const std::vector<Atom>& atoms, const std::vector<Bond>& bonds) {
  std::vector<std::string> lines = {
      "test", kit::HeaderLine("1.1.2026 0:00:00"), "",
      kit::CountsLine(static_cast<int>(atoms.size()), static_cast<int>(bonds.size()))};
  for (const Atom& a : atoms) lines.push_back(kit::AtomLine(a.x, a.y, a.z, a.symbol));
  for (const Bond& b : bonds) lines.push_back(kit::BondLine(b[0], b[1], b[2]));
  lines.push_back("M  END");
  return kit::MoleculeText(lines);
}

// The text with every x negated: the mirror image in the yz plane.
inline kit::MoleculeText Mirrored(kit::MoleculeText text) {
  for (int i = 1; i <= text.AtomCount(); ++i) {
    const kit::AtomXyz p = text.AtomCoords(i);
    text.SetAtomCoords(i, -p.x, p.y, p.z);
  }
  return text;
}

// A molecule text built into its model.
struct Built {
  kit::MoleculeText text;
  kit::TMoleculeModel model;
  explicit Built(kit::MoleculeText t) : text(std::move(t)) { Build(); }
  Built(const std::vector<Atom>& atoms, const std::vector<Bond>& bonds)
      : Built(WithBonds(atoms, bonds)) {}
  void Build() {
    kit::ModelBuildContext context;
    context.showMessages = false;
    context.stamp = "1.1.2026 0:00:00";
    EXPECT_TRUE(kit::BuildMoleculeModel(model, text, Table(), context));
  }
  void Mirror() {
    text = Mirrored(text);
    Build();
  }
};

// A honeycomb sheet of w x h carbons joined by single bonds (slightly puckered).
inline Built Honeycomb(int w, int h) {
  std::vector<Atom> atoms;
  std::vector<Bond> bonds;
  const auto number = [&](int x, int y) { return y * w + x + 1; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      atoms.push_back({"C", 1.4 * x, 1.4 * y, 0.3 * ((x + y) % 2)});
      if (x + 1 < w) bonds.push_back({number(x, y), number(x + 1, y), 1});
      if (y + 1 < h && (x + y) % 2 == 0) bonds.push_back({number(x, y), number(x, y + 1), 1});
    }
  return Built(atoms, bonds);
}

}  // namespace zx::analysis::test
