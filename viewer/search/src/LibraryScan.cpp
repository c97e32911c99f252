/*
 * Searches a folder of .mol files for the molecules that contain one drawn pattern. PreparePattern
 * must succeed first: it analyses the pattern once and leaves the result in the engine, and
 * TestMolecule then compares molecule after molecule with it. Both try to bring resonance bonds
 * into alternating form before loading, so that bond codes can be compared. ScanFolder feeds the
 * files to TestMolecule in name order and gives the caller its turn between them.
 */
#include "viewersearch/LibraryScan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "viewerkit/ElementTable.h"
#include "viewerkit/TextFields.h"
#include "viewersearch/KekuleForm.h"

namespace zx::search {

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

LibraryScan::LibraryScan(std::vector<std::string> elementTableLines)
    : engine_(std::move(elementTableLines)) {}

LibraryScan LibraryScan::WithTableFile(const std::string& path) {
  return LibraryScan(kit::ElementTable::Load(path, kit::TableForm::Unchanged).lines());
}

void LibraryScan::SetCallbacks(ScanCallbacks callbacks) { callbacks_ = std::move(callbacks); }

bool LibraryScan::PreparePattern(const kit::MoleculeText& drawn) {
  // Cleared first, so that a pattern refused below leaves the scan unready.
  prepared_ = false;
  currentFile_.clear();
  engine_.SetMessageHandler([this](std::string_view m) { Report(currentFile_, m); });
  engine_.SetTurnHandler(callbacks_.turn);
  if (const std::string problem = kit::CheckMoleculeText(drawn); !problem.empty()) {
    Report({}, problem);
    return false;
  }
  // Resonance rings are matched in their alternating form, as the library holds them.
  kit::MoleculeText pattern = drawn;
  ToKekuleForm(pattern);
  const int n = pattern.AtomCount();
  const int b = pattern.BondCount();
  patternBondTypes_ = engine_.LoadMolecule(pattern, n, b, MatchMode::Pattern);
  engine_.ResetPattern(n);
  if (n > kMaxPatternAtoms) {
    Report({}, kPatternTooLarge);
    return false;
  }
  engine_.MatchStructure(pattern, n, b, MatchMode::Pattern);
  patternAtoms_ = n;
  patternBonds_ = b;
  prepared_ = true;
  return true;
}

bool LibraryScan::TestMolecule(const kit::MoleculeText& molecule) {
  if (!prepared_) return false;
  const int n = molecule.AtomCount();
  const int b = molecule.BondCount();
  if (n < patternAtoms_ || b < patternBonds_) return false;
  kit::MoleculeText alternating;
  const kit::MoleculeText* tested = &molecule;
  // The copy is made only when there is something to convert. Conversion rewrites bond codes in
  // place and adds or removes no line, so n and b still hold.
  if (kit::CountBondLinesWithCode(molecule, n, b, kit::kResonance) > 0) {
    alternating = molecule;
    ToKekuleForm(alternating);
    tested = &alternating;
  }
  const BondTypeCounts counts = engine_.LoadMolecule(*tested, n, b, MatchMode::Test);
  if (callbacks_.stopRequested && callbacks_.stopRequested()) return false;
  // Entry c counts the bonds of code c + 1. A pattern with three double bonds rules out a molecule
  // with two here, before the ring and path work.
  for (std::size_t c = 0; c < counts.size(); ++c)
    if (counts[c] < patternBondTypes_[c]) return false;
  return engine_.MatchStructure(*tested, n, b, MatchMode::Test);
}

std::vector<std::string> LibraryScan::MolFilesOf(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code forms keep a missing folder from throwing; it gives an empty list.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (Upper(it->path().extension().string()) == ".MOL")
      names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

ScanResult LibraryScan::ScanFolder(const std::string& folder) {
  ScanResult result;
  result.patternAccepted = prepared_;
  if (!prepared_) return result;
  // The handler captures this object's address and the engine holds its own copy of the turn
  // callback, so both are set anew in case the scan was moved or SetCallbacks was called after the
  // pattern was prepared.
  engine_.SetMessageHandler([this](std::string_view m) { Report(currentFile_, m); });
  engine_.SetTurnHandler(callbacks_.turn);
  Turn();
  for (const std::string& name : MolFilesOf(folder)) {
    currentFile_ = name;
    try {
      const kit::MoleculeText text = kit::MoleculeText::FromText(
          kit::ReadWholeFile((std::filesystem::path(folder) / name).string()));
      if (const std::string problem = kit::CheckMoleculeText(text); !problem.empty())
        throw kit::MoleculeTextError(problem);
      ++result.filesRead;
      if (TestMolecule(text)) {
        result.hits.push_back(name);
        if (callbacks_.hit) callbacks_.hit(name);
      }
    } catch (const std::exception& e) {
      // The first file that fails ends the scan; hits found before it stay in the result.
      result.error = name + ": " + e.what();
      Report(name, e.what());
      break;
    }
    Turn();
    Turn();
  }
  currentFile_.clear();
  return result;
}

ScanResult LibraryScan::Search(const kit::MoleculeText& pattern, const std::string& folder) {
  if (!PreparePattern(pattern)) return ScanResult{};
  return ScanFolder(folder);
}

}  // namespace zx::search
