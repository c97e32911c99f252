// The symmetry analysis of three symmetric molecules: a 100-atom symmetric top (D6h), a
// 100-atom tetrahedral arrangement (Td) and C60 (Ih). Each is written to $TMPDIR as .xyz for
// compare_pointgroup.py (pymatgen's PointGroupAnalyzer on the same molecules).
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "SymmetryMolecules.h"
#include "analysiscore/SymmetryAnalysis.h"
#include "viewerkit/TextFields.h"

namespace {

using namespace zx;
using bench::Atom;
using bench::Text;
using bench::WriteXyz;

struct Result {
  std::string name;
  std::vector<double> elements;  // every count, then every orientation of every list
  double seconds = 0;
  long long tests = 0;
};

void Put(std::vector<double>& out, int count, const analysis::TOrientationList& list) {
  out.push_back(count);
  for (int k = 1; k <= count && k <= list.capacity(); ++k)
    out.insert(out.end(), {list[k].AngleX, list[k].AngleY, list[k].AngleZ});
}

struct Options {
  bool plain = false, exhaustive = false;
};

// One analysis of a fresh model; the time is that of Run alone.
Result Analyse(const std::vector<Atom>& atoms, const kit::ElementTable& table, Options o) {
  kit::MoleculeText text = Text(atoms);
  kit::TMoleculeModel model;
  kit::ModelBuildContext context;
  context.showMessages = false;
  kit::BuildMoleculeModel(model, text, table, context);
  analysis::ISymmetryWindow none;
  analysis::SymmetryAnalysis a(model, text, table, none);
  a.PrecisionFactor = table.PrecisionFactor();
  a.PlainTests = o.plain;
  a.ExhaustiveSearch = o.exhaustive;
  const auto start = std::chrono::steady_clock::now();
  a.Run();
  Result r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.name = a.Name.Joined();
  r.tests = a.TestCount;
  const analysis::TSymmetryElements& e = a.Elements;
  Put(r.elements, e.C2Count, e.C2List);
  Put(r.elements, e.C3Count, e.C3List);
  Put(r.elements, e.C4Count, e.C4List);
  Put(r.elements, e.C5Count, e.C5List);
  Put(r.elements, e.C6Count, e.C6List);
  Put(r.elements, e.VerticalPlaneCount, e.VerticalPlaneList);
  Put(r.elements, e.HorizontalPlaneCount, e.HorizontalPlaneList);
  Put(r.elements, e.S2Count, e.S2List);
  Put(r.elements, e.S3Count, e.S3List);
  Put(r.elements, e.S4Count, e.S4List);
  Put(r.elements, e.S5Count, e.S5List);
  Put(r.elements, e.S6Count, e.S6List);
  r.elements.push_back(e.CentreCount);
  return r;
}

// A warm-up run, then the best of five.
Result Best(const std::vector<Atom>& atoms, const kit::ElementTable& table, Options o) {
  Result best = Analyse(atoms, table, o);
  best.seconds = 1e300;
  for (int k = 0; k < 5; ++k) {
    const Result r = Analyse(atoms, table, o);
    if (r.seconds < best.seconds) best = r;
  }
  return best;
}

}  // namespace

// Usage: symmetry_bench [--plain]. Prints, per molecule, the pruned search (the program's own)
// and the exhaustive search that tries every candidate plane (the reference), best of five
// after a warm-up each, and whether both found the same elements in the same order. With
// --plain, one run of the plain operation test is compared as well.
int main(int argc, char** argv) {
  const bool withPlain = argc > 1 && std::string(argv[1]) == "--plain";
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = tmp && *tmp ? tmp : "/tmp";
  const kit::ElementTable table = kit::ElementTable::Load(ZX_ELEMENT_TABLE, kit::TableForm::Viewer);
  const auto cases = bench::SymmetryMolecules();
  int failures = 0;
  for (const auto& [name, atoms] : cases) {
    WriteXyz(dir + "/zx_bench_" + name + ".xyz", atoms);
    const Result fast = Best(atoms, table, {});
    const Result full = Best(atoms, table, {false, true});
    const bool same = full.name == fast.name && full.elements == fast.elements;
    if (!same) ++failures;
    std::printf("%-18s %3zu atoms  %-6s pruned %8.4f s (%lld tests)  exhaustive %8.4f s (%lld tests)"
                "  elements %s",
                name, atoms.size(), fast.name.c_str(), fast.seconds, fast.tests, full.seconds,
                full.tests, same ? "the same" : "DIFFER");
    if (withPlain) {
      const Result plain = Analyse(atoms, table, {true, false});
      const bool plainSame = plain.name == fast.name && plain.elements == fast.elements;
      std::printf("  plain test %8.3f s  elements %s", plain.seconds, plainSame ? "the same" : "DIFFER");
      if (!plainSame) ++failures;
    }
    std::printf("\n");
  }
  return failures == 0 ? 0 : 1;
}
