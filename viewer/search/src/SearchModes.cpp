/*
 * Searches a folder of molfiles by file name or by exact element counts, and turns a typed formula
 * into those counts. SymbolTable fixes the order in which symbols are tried; ParseFormula takes
 * the formula apart in that order, and its counts go to FormulaScan, which compares them with the
 * atoms listed in the files. Both scans get their file names from LibraryScan::MolFilesOf.
 * MessageCollector groups file names under equal message texts.
 */
#include "viewersearch/SearchModes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "datafiles/TextHelpers.h"
#include "viewerkit/TextFields.h"

namespace zx::search {

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

SymbolTable::SymbolTable(const std::vector<std::string>& tableLines) {
  // A code is the table line counted from 1, so slot 0 stays empty and SymbolOfCode(0) gives an
  // empty string.
  byCode_.assign(kLastElement + 1, std::string());
  const std::size_t lines = std::min<std::size_t>(tableLines.size(), kLastElement);
  // Two-letter symbols go in before one-letter ones because ParseFormula takes the first entry it
  // finds. With C ahead of Cl, CCl4 would lose both C's and leave "l4" unread.
  for (std::size_t length : {std::size_t{2}, std::size_t{1}}) {
    for (std::size_t i = 0; i < lines; ++i) {
      const std::string symbol = StripBlanks(std::string_view(tableLines[i]).substr(0, 2));
      if (symbol.size() != length) continue;
      symbols_.push_back(symbol);
      codes_.push_back(static_cast<int>(i) + 1);
      byCode_[i + 1] = symbol;
    }
  }
}

std::string SymbolTable::SymbolOfCode(int code) const {
  if (code == kGenericAtom) return "X";
  if (code < 0 || static_cast<std::size_t>(code) >= byCode_.size()) return {};
  return byCode_[static_cast<std::size_t>(code)];
}

// Cuts one symbol with its count out of the text per pass and adds up repeats: CH3CH2OH gives C 2,
// H 6, O 1. Matching is case-sensitive, and an empty formula gives zero counts.
std::optional<ElementCounts> ParseFormula(const SymbolTable& symbols, std::string_view formula) {
  ElementCounts counts{};
  std::string rest(formula);
  const std::size_t passes = rest.size();
  // A successful pass removes at least one character, so the starting length is enough passes, and
  // the loop also ends when no symbol matches.
  for (std::size_t r = 0; r < passes && !rest.empty(); ++r) {
    for (int e = 1; e <= symbols.EntryCount(); ++e) {
      const std::string& symbol = symbols.Symbol(e);
      const std::size_t p = rest.find(symbol);
      if (p == std::string::npos) continue;
      std::size_t end = p + symbol.size();
      int count = 0;
      std::size_t digits = 0;
      // A count has at most three digits: C1234 reads as 123, and the leftover 4 makes the formula
      // fail.
      while (digits < 3 && end < rest.size() && IsDigit(rest[end])) {
        count = count * 10 + (rest[end] - '0');
        ++end;
        ++digits;
      }
      counts[static_cast<std::size_t>(symbols.Code(e))] += digits == 0 ? 1 : count;
      rest.erase(p, end - p);
      break;
    }
  }
  if (!rest.empty()) return std::nullopt;
  return counts;
}

// Ignores case on both sides. An empty text is found in every name, so it returns the whole
// folder.
std::vector<std::string> NameScan(const std::string& folder, std::string_view text) {
  const std::string key = Upper(text);
  std::vector<std::string> hits;
  for (const std::string& name : LibraryScan::MolFilesOf(folder))
    if (Upper(name).find(key) != std::string::npos) hits.push_back(name);
  return hits;
}

// Hydrogens count only where the file lists them as atoms. The first file that fails ends the
// scan, but hits found before it stay in the result.
ScanResult FormulaScan(const std::string& folder, const std::vector<std::string>& tableLines,
                       const ElementCounts& formula, const ScanCallbacks& callbacks) {
  ScanResult result;
  result.patternAccepted = true;
  for (const std::string& name : LibraryScan::MolFilesOf(folder)) {
    try {
      const kit::MoleculeText text = kit::MoleculeText::FromText(
          kit::ReadWholeFile((std::filesystem::path(folder) / name).string()));
      const int n = text.AtomCount();
      if (n > kMaxAtoms) throw kit::MoleculeTextError(kMoleculeTooLarge);
      ElementCounts counts{};
      bool anyUnknown = false;
      for (int a = 1; a <= n; ++a) {
        // Atom a sits at index a + 3, behind four header lines, so the index is checked before
        // AtomLineOf is used.
        if (static_cast<std::size_t>(a) + 3 >= text.lines().size())
          throw kit::MoleculeTextError("the atom lines end before atom " + std::to_string(a));
        bool unknown = false;
        const int code = ElementCodeOfSymbol(tableLines, kit::Field(text.AtomLineOf(a), 32, 33), &unknown);
        anyUnknown = anyUnknown || unknown;
        // Generic and unknown atoms are left out of the counts, so they do not by themselves
        // prevent a hit.
        if (code >= 1 && code <= kLastElement) ++counts[static_cast<std::size_t>(code)];
      }
      ++result.filesRead;
      if (anyUnknown && callbacks.message) callbacks.message(name, kIncorrectSymbol);
      if (counts == formula) {
        result.hits.push_back(name);
        if (callbacks.hit) callbacks.hit(name);
      }
    } catch (const std::exception& e) {
      result.error = name + ": " + e.what();
      if (callbacks.message) callbacks.message(name, e.what());
      break;
    }
  }
  return result;
}

// Keeps one entry per message text, in order of first arrival. An empty file name means the
// message concerns the pattern; a file is listed once per message.
void MessageCollector::Add(std::string_view file, std::string_view message) {
  for (Entry& e : entries_) {
    if (e.message != message) continue;
    if (file.empty()) e.forPattern = true;
    else if (std::find(e.files.begin(), e.files.end(), file) == e.files.end()) e.files.emplace_back(file);
    return;
  }
  Entry e;
  e.message = std::string(message);
  if (file.empty()) e.forPattern = true;
  else e.files.emplace_back(file);
  entries_.push_back(std::move(e));
}

std::vector<std::string> MessageCollector::Texts() const {
  std::vector<std::string> texts;
  for (const Entry& e : entries_) {
    std::string t = e.message;
    for (std::size_t i = 0; i < e.files.size(); ++i) t += (i == 0 ? ": " : ", ") + e.files[i];
    texts.push_back(std::move(t));
  }
  return texts;
}

}  // namespace zx::search
