// Reading a 999-atom PDB file without CONECT records (bonds perceived from distances) and the
// same molecule as an XYZ file into a MoleculeText; and the bond perception alone, the cell
// grid beside the pairwise rule.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "viewerkit/BondPerception.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/Readers.h"

namespace {

using namespace zx::kit;

// The function-local static is loaded at the first call and then shared by the readers and the
// perception benchmarks of the process.
const ElementTable& Table() {
  static const ElementTable t = ElementTable::Load(ZX_ELEMENT_TABLE, TableForm::Viewer);
  return t;
}

struct Atom {
  const char* element;
  const char* name;
  double x, y, z;
};

// A Gly-Ala dipeptide (14 atoms), repeated on a 5 A lattice until 999 atoms: the density and
// the bond count of a small protein.
std::vector<Atom> Molecule() {
  // The names carry their leading blank, because PdbText prints them unchanged into the
  // four-character name field of the ATOM record.
  static const Atom unit[] = {
      {"N", " N  ", -1.195, 1.380, 0.000}, {"C", " CA ", 0.000, 0.570, 0.000}, {"C", " C  ", 1.260, 1.430, 0.000},
      {"O", " O  ", 1.230, 2.660, 0.000},  {"H", " H  ", -1.190, 2.390, 0.000}, {"H", " HA2", 0.000, -0.080, 0.890},
      {"H", " HA3", 0.000, -0.080, -0.890}, {"N", " N  ", 2.410, 0.760, 0.000}, {"C", " CA ", 3.690, 1.440, 0.000},
      {"C", " CB ", 4.860, 0.460, 0.000},  {"C", " C  ", 3.780, 2.330, 1.230}, {"O", " O  ", 3.050, 2.190, 2.220},
      {"H", " H  ", 2.400, -0.250, 0.000}, {"H", " HA ", 3.760, 2.070, -0.890}};
  std::vector<Atom> atoms;
  // Copy k is shifted by its place in a lattice of 5 by 5 cells per layer. 71 full copies give 994
  // atoms, so copy k = 71, at shifts 7.0, 22.0 and 9.0, stops after its first five atoms.
  for (int k = 0; atoms.size() < 999; ++k) {
    const double dx = (k % 5) * 7.0, dy = ((k / 5) % 5) * 5.5, dz = (k / 25) * 4.5;
    for (const Atom& a : unit) {
      if (atoms.size() == 999) break;
      atoms.push_back({a.element, a.name, a.x + dx, a.y + dy, a.z + dz});
    }
  }
  return atoms;
}

std::string PdbText() {
  std::string text = "COMPND    BENCHMARK PEPTIDE LATTICE\n";
  char buf[128];
  // Serials 0 to 998: the PDB reader's serial map ends at 998.
  int serial = -1;
  for (const Atom& a : Molecule()) {
    ++serial;
    // PDB is a fixed-column format, so the field widths and the blanks between them must stay as
    // they are. Fourteen atoms share a residue number: serials 0 to 13 get 1, and serial 998 gets
    // 72.
    std::snprintf(buf, sizeof buf, "ATOM  %5d %-4s GLY A%4d    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n", serial,
                  a.name, serial / 14 + 1, a.x, a.y, a.z, a.element);
    text += buf;
  }
  return text + "END\n";
}

std::string XyzText() {
  // An XYZ file starts with the atom count and a title line. The 999 is written out here and must
  // match the size of Molecule().
  std::string text = "999\nbenchmark peptide lattice\n";
  char buf[128];
  for (const Atom& a : Molecule()) {
    std::snprintf(buf, sizeof buf, "%-2s %12.6f %12.6f %12.6f\n", a.element, a.x, a.y, a.z);
    text += buf;
  }
  return text;
}

ReadContext Context() {
  ReadContext c;
  c.fileName = "bench";
  c.stamp = "1.1.2025 0:00:00";
  c.showMessages = false;
  return c;
}

void BM_ReadPdb999NoConect(benchmark::State& state) {
  // The text is built before the loop, so formatting it does not count as reading time.
  const std::string text = PdbText();
  for (auto _ : state) {
    ReadResult r = ReadPdbText(text, Table(), Context());
    if (!r.ok || r.text.AtomCount() != 999) state.SkipWithError(r.message.c_str());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ReadPdb999NoConect)->Unit(benchmark::kMillisecond);

void BM_ReadXyz999(benchmark::State& state) {
  const std::string text = XyzText();
  for (auto _ : state) {
    ReadResult r = ReadXyzText(text, Table(), Context());
    if (!r.ok || r.text.AtomCount() != 999) state.SkipWithError(r.message.c_str());
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ReadXyz999)->Unit(benchmark::kMillisecond);

std::vector<PerceptionAtom> PerceptionAtoms() {
  std::vector<PerceptionAtom> out;
  for (const Atom& a : Molecule()) {
    // The elements of the unit are all one letter long, so the added blank makes a two-character
    // symbol such as "N " for the lookup.
    const std::string sym = std::string(a.element) + " ";
    PerceptionAtom p;
    p.x = a.x;
    p.y = a.y;
    p.z = a.z;
    p.atomicNumber = Table().Index(sym);
    p.terminal = Table().Valence(p.atomicNumber) == 1;
    p.radius = Table().Radius(p.atomicNumber);
    out.push_back(p);
  }
  return out;
}

// Grid selects the algorithm at compile time and the benchmark argument the distance rule: 0 for
// Pdb, anything else for Xyz. Both variants get the same atoms and options, prepared outside the
// timing.
template <bool Grid>
void BM_Perceive999(benchmark::State& state) {
  const auto atoms = PerceptionAtoms();
  PerceptionOptions o;
  o.rule = state.range(0) == 0 ? DistanceRule::Pdb : DistanceRule::Xyz;
  for (auto _ : state) {
    auto b = Grid ? PerceiveBonds(atoms, o) : PerceiveBondsQuadratic(atoms, o);
    benchmark::DoNotOptimize(b);
  }
}
// The explicit names tell the two instances of the template apart in the report; /0 and /1 after
// them are the rule.
BENCHMARK(BM_Perceive999<true>)->Name("BM_Perceive999_Grid")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Perceive999<false>)->Name("BM_Perceive999_Quadratic")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
