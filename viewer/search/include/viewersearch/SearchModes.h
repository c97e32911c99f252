#pragma once
// The name and formula searches of the molecule library, the symbol table they and the
// sketcher read symbols from, and the collector that turns per-file messages into one box each.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewersearch/LibraryScan.h"

namespace zx::search {

inline constexpr const char* kFormulaError = "Error in task summary formula";

// Symbols of element table lines 1..103: all two-character symbols in line order, then all
// one-character symbols; entry 111 is "X" with code 111. Entries count from 1.
class SymbolTable {
 public:
  static constexpr int kGenericEntry = 111;

  SymbolTable() = default;
  explicit SymbolTable(const std::vector<std::string>& tableLines);

  // Entries 1..EntryCount() in table order (entry 111 is not among them).
  int EntryCount() const { return static_cast<int>(symbols_.size()); }
  const std::string& Symbol(int entry) const { return symbols_[static_cast<std::size_t>(entry - 1)]; }
  int Code(int entry) const { return codes_[static_cast<std::size_t>(entry - 1)]; }
  // The label of an element code: its symbol, "X" for 111, "" for a code without entry.
  std::string SymbolOfCode(int code) const;

 private:
  std::vector<std::string> symbols_;
  std::vector<int> codes_;
  std::vector<std::string> byCode_;  // index = code 0..103
};

// Element counts of a summary formula: a symbol (the first entry of the table found anywhere
// in the rest of the text, case kept) and up to three digits after it; a repeated symbol adds
// to its count. nullopt when characters are left that no symbol or count explains.
std::optional<ElementCounts> ParseFormula(const SymbolTable& symbols, std::string_view formula);

// Every ".mol" file of the folder, in name order, whose name contains the text (case ignored).
std::vector<std::string> NameScan(const std::string& folder, std::string_view text);

// Every ".mol" file of the folder whose element counts (codes 1..103) equal the formula's.
// The scan ends at a file that cannot be read or whose counts are no numbers (result.error,
// callbacks.message); unknown symbols are reported with kIncorrectSymbol and counted as none.
ScanResult FormulaScan(const std::string& folder, const std::vector<std::string>& tableLines,
                       const ElementCounts& formula, const ScanCallbacks& callbacks);

// Collects (file, message) pairs of one search and gives one text per distinct message, in the
// order first met: the message alone for the pattern (no file), else "message: a.mol, b.mol".
class MessageCollector {
 public:
  void Add(std::string_view file, std::string_view message);
  std::vector<std::string> Texts() const;
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    std::string message;
    std::vector<std::string> files;
    bool forPattern = false;
  };
  std::vector<Entry> entries_;
};

}  // namespace zx::search
