/*
 * Helpers shared by the reader tests: they load test data, build a read context with a fixed time
 * stamp, and turn a molecule text into plain string lists that can be compared in one expectation.
 */
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "TestTable.h"
#include "viewerkit/MoleculeText.h"
#include "viewerkit/Readers.h"
#include "viewerkit/TextFields.h"

namespace zx::kit::test {

// A fixed stamp keeps the header line the same from run to run, so tests can compare it in full.
inline constexpr const char* kStamp = "19.12.2025 10:00:00";

inline ReadContext Context(const std::string& name, bool show = false) {
  ReadContext c;
  c.fileName = name;
  c.stamp = kStamp;
  c.showMessages = show;
  return c;
}

inline std::string Data(const std::string& name) { return ReadWholeFile(DataPath(name)); }

// "a-b:code" for every bond, in order.
inline std::vector<std::string> BondList(const MoleculeText& t) {
  std::vector<std::string> out;
  // Bonds and atoms are numbered from 1, so the loops include the count itself.
  for (int k = 1; k <= t.BondCount(); ++k) {
    const BondRecord b = t.Bond(k);
    out.push_back(std::to_string(b.first) + "-" + std::to_string(b.second) + ":" + std::to_string(b.code));
  }
  return out;
}

inline std::vector<std::string> Symbols(const MoleculeText& t) {
  std::vector<std::string> out;
  for (int i = 1; i <= t.AtomCount(); ++i) out.push_back(t.AtomSymbol(i));
  return out;
}

// The sample molecules (each as .mol, .mol2, .pdb and .xyz) of the test data.
inline std::vector<std::filesystem::path> Samples(const std::string& kind) {
  std::vector<std::filesystem::path> out;
  const std::filesystem::path dir = std::filesystem::path(ZX_TEST_DATA) / "samples" / kind;
  std::error_code ec;
  // A missing directory gives an empty list, not an exception; callers assert that the list is not
  // empty, or their loops would pass without checking anything.
  if (!std::filesystem::is_directory(dir, ec)) return out;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) out.push_back(e.path());
  // Directory iteration has no defined order, so sorting makes the runs repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace zx::kit::test
