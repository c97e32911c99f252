/*
 * Provides the steps that model tests chain together: text is loaded or assembled, optionally
 * edited by column, then built into a model with a fixed stamp. Built keeps the outcome beside the
 * text and context used for it, and Recorder stands in for the window and logs its callbacks in
 * order. The editing helpers depend on the molecule text layout of four leading lines, then atoms,
 * then bonds.
 */
#pragma once
// Shared by the model tests: loading, building and small text edits.
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ReaderTestUtil.h"
#include "viewerkit/MoleculeModel.h"

namespace zx::kit::test {

// Each callback adds one word to calls, so a test can compare the sequence as well as presence.
// Only the latest tool state is kept, while calls still shows how often it was sent.
class Recorder : public IModelWindow {
 public:
  std::vector<std::string> calls;
  ModelToolState state;
  void ProcessMessages() override { calls.push_back("process"); }
  void HideEditPanels() override { calls.push_back("hide"); }
  void ResetViewer() override { calls.push_back("reset"); }
  void ArraysFreed() override { calls.push_back("freed"); }
  void BuildStarted() override { calls.push_back("started"); }
  void ExtrasApplied() override { calls.push_back("extras"); }
  void EnableModelTools(const ModelToolState& s) override {
    state = s;
    calls.push_back("tools");
  }
  void ShowOrbitals(bool p, bool spx) override {
    // The two flags become letters or dashes: true and false give "orbitals p-".
    calls.push_back(std::string("orbitals ") + (p ? "p" : "-") + (spx ? "s" : "-"));
  }
  void RenderScene() override { calls.push_back("render"); }
  void ClearDragFlags() override { calls.push_back("drag"); }
  bool Has(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};

inline MoleculeText Load(const std::string& name) { return MoleculeText::FromText(Data(name)); }

inline ModelBuildContext Ctx() {
  ModelBuildContext c;
  c.fileName = "test.mol";
  c.stamp = kStamp;
  c.showMessages = false;
  return c;
}

// ok stays false until the build reports success, so check it before relying on the model.
struct Built {
  bool ok = false;
  TMoleculeModel model;
  MoleculeText text;
  ModelBuildContext context;
};

inline Built BuildText(MoleculeText t) {
  Built b;
  b.text = std::move(t);
  b.context = Ctx();
  b.ok = BuildMoleculeModel(b.model, b.text, ViewerTable(), b.context);
  return b;
}
inline Built Build(const std::string& name) { return BuildText(Load(name)); }

// Columns count from 1, so column 7 is index 6 and col must be at least 1. A shorter line is
// padded with spaces up to the column.
inline void SetColumn(MoleculeText& t, std::size_t line, int col, char c) {
  std::string l(t.Line(line));
  if (l.size() < static_cast<std::size_t>(col)) l.resize(static_cast<std::size_t>(col), ' ');
  l[static_cast<std::size_t>(col - 1)] = c;
  t.SetLine(line, l);
}

// The code of the first `count` bond lines set to `code` (columns 7-9).
inline MoleculeText WithRingCode(MoleculeText t, int count, int code) {
  const int n = t.AtomCount();
  for (int k = 1; k <= count; ++k) {
    const std::size_t li = static_cast<std::size_t>(n + k + 3);
    std::string l(t.Line(li));
    l.replace(6, 3, Right3(code));
    t.SetLine(li, l);
  }
  return t;
}

// Slot 0 is skipped: the members occupy slots 1 to size, and anything beyond them is ignored.
inline std::vector<int> Members(const RingRecord& r) {
  return std::vector<int>(r.members.begin() + 1, r.members.begin() + 1 + r.size);
}

inline std::string ExtrasLine(int r, int g, int b, double radius, int sr, int sg, int sb, double w) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "     %5d%5d%5d%10.4f%5d%5d%5d%10.4f", r, g, b, radius, sr, sg, sb, w);
  return buf;
}

// water.mol (lines 0-8, "M  END" at 9) with an ExtrasBlock of `groups` groups.
inline MoleculeText WaterWithExtras(int groups) {
  MoleculeText t = Load("water.mol");
  auto& l = t.lines();
  // Cutting to 9 lines removes the old end mark so that the block can go before a new one.
  l.resize(9);
  l.push_back("EXTRAS");
  for (int g = 0; g < groups; ++g)
    for (int i = 1; i <= 3; ++i)
      l.push_back(ExtrasLine(10 * i, 20, 30, 0.5 * i, 100 + g, 110 + g, 120 + g, g + 1.5));
  l.push_back("M  END");
  return t;
}

// A cube of edge 2 centred at the origin, Na and Cl alternating, with 12 code-99 edges.
inline MoleculeText CubeCell(bool crystalEdges = true) {
  std::string s = "cell\n" + HeaderLine("19.12.2025 10:00:00") + "\n\n" + CountsLine(8, 12) + "\n";
  std::vector<std::array<int, 3>> corners;
  // The three bits of i choose the sign of x, y and z, so corners joined by an edge differ in
  // exactly one bit.
  for (int i = 0; i < 8; ++i) corners.push_back({(i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1});
  for (int i = 0; i < 8; ++i) {
    const int parity = ((i & 1) + ((i >> 1) & 1) + ((i >> 2) & 1)) % 2;
    s += AtomLine(corners[i][0], corners[i][1], corners[i][2], parity ? "Cl" : "Na") + "\n";
  }
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) s += BondLine(i + 1, (i | bit) + 1, crystalEdges ? 99 : 1) + "\n";
  s += "M  END\n";
  return MoleculeText::FromText(s);
}

}  // namespace zx::kit::test
