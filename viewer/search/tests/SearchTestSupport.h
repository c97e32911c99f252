#pragma once
// Molecules for the structure search tests: the shipped samples, and small molecules built
// from element symbols and bond triples.
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeText.h"
#include "viewerkit/TextFields.h"
#include "viewersearch/LibraryScan.h"
#include "viewersearch/SearchModes.h"

namespace zx::search::test {

inline std::string SourcePath(const std::string& rel) { return std::string(ZX_SOURCE_ROOT) + "/" + rel; }
inline std::string LibraryFolder() { return SourcePath("install/Data/3ROdur"); }

inline const std::vector<std::string>& TableLines() {
  static const std::vector<std::string> lines =
      kit::ElementTable::Load(SourcePath("install/PeriodicTable.txt"), kit::TableForm::Unchanged).lines();
  return lines;
}

inline const SymbolTable& Symbols() {
  static const SymbolTable table(TableLines());
  return table;
}

inline kit::MoleculeText Sample(const std::string& name) {
  return kit::MoleculeText::FromText(kit::ReadWholeFile(LibraryFolder() + "/" + name + ".mol"));
}

// Symbols as they stand in columns 32-33 ("C" is written "C ").
inline kit::MoleculeText Build(const std::vector<std::string>& symbols,
                               const std::vector<kit::BondRecord>& bonds) {
  std::vector<std::string> lines = {"built", kit::HeaderLine("01.01.2026 00:00:00"), "",
                                    kit::CountsLine(static_cast<int>(symbols.size()),
                                                    static_cast<int>(bonds.size()))};
  for (const std::string& s : symbols) lines.push_back(kit::AtomLine(0, 0, 0, s));
  for (const kit::BondRecord& b : bonds) lines.push_back(kit::BondLine(b.first, b.second, b.code));
  lines.push_back("M  END");
  return kit::MoleculeText(std::move(lines));
}

// A ring of `size` atoms of one element, bond codes repeating `codes`.
inline kit::MoleculeText RingOf(int size, const std::string& symbol, std::vector<int> codes) {
  std::vector<kit::BondRecord> bonds;
  for (int i = 1; i <= size; ++i)
    bonds.push_back({i, i % size + 1, codes[static_cast<std::size_t>(i - 1) % codes.size()]});
  return Build(std::vector<std::string>(static_cast<std::size_t>(size), symbol), bonds);
}

// The same molecule with every bond between two of `atoms` written as a resonance bond.
inline kit::MoleculeText WithResonance(kit::MoleculeText text, const std::set<int>& atoms) {
  const int n = text.AtomCount();
  for (int k = 1; k <= text.BondCount(); ++k) {
    const kit::BondRecord r = text.Bond(k);
    if (atoms.count(r.first) && atoms.count(r.second))
      text.lines()[static_cast<std::size_t>(n + k + 3)] = kit::BondLine(r.first, r.second, 4);
  }
  return text;
}

inline std::set<int> Range(int from, int to) {
  std::set<int> s;
  for (int i = from; i <= to; ++i) s.insert(i);
  return s;
}

// Loads a molecule into the engine and analyses it in pattern mode (every stage runs).
inline void Analyse(StructureEngine& engine, const kit::MoleculeText& text) {
  const int n = text.AtomCount(), b = text.BondCount();
  engine.LoadMolecule(text, n, b, MatchMode::Pattern);
  engine.ResetPattern(n);
  engine.MatchStructure(text, n, b, MatchMode::Pattern);
}

}  // namespace zx::search::test
