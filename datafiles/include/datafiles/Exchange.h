#pragma once
// The exchange record: the data matrix handed between the program and its tools, as clipboard
// text starting with "#Zuba#" or, for large matrices, the overflow file "Data/@PracSoub".
#include <string>
#include <string_view>

#include "datafiles/DataMatrix.h"

namespace zx {

inline constexpr const char* kExchangeMarker = "#Zuba#";
inline constexpr const char* kOverflowFileName = "@PracSoub";
// What a record on the clipboard replaced there, kept beside the overflow file so that the
// reader (in whichever library) can put it back.
inline constexpr const char* kReplacedClipboardFileName = "@PracSchranka";

// True when the matrix goes by the overflow file: 10 x R x C + 40 x R >= 500000.
bool ExchangeUsesOverflowFile(int colCount, int rowCount);
// dataRoot + "Data/@PracSoub" (dataRoot ends in '/').
std::string OverflowFilePath(const std::string& dataRoot);

std::string ExchangeClipboardText(const std::string& name, const TDataMatrix& matrix);
std::string ExchangeOverflowText(const std::string& name, const TDataMatrix& matrix);
// Parse the two forms into `grid`; return the name. Throw ConversionError on bad counts.
std::string ParseExchangeClipboardText(std::string_view text, TDataMatrix& grid);
std::string ParseExchangeOverflowText(std::string_view text, TDataMatrix& grid);

// Removes an earlier record (both forms), then writes the record in one form. The user's
// clipboard content is never lost: the clipboard form keeps what it replaces for the reader to
// put back, the overflow file leaves the clipboard as it is. False when the overflow file could
// not be written.
bool WriteExchange(const std::string& dataRoot, const std::string& name, const TDataMatrix& matrix);
// Reads the record (clipboard, then the overflow file, which wins) and consumes it: a record on
// the clipboard gives way to what it replaced, other clipboard content stays. Returns the name;
// empty and the grid untouched when there was none.
std::string ReadExchange(const std::string& dataRoot, TDataMatrix& grid);
// True when a record waits on the clipboard or in the overflow file.
bool ExchangePending(const std::string& dataRoot);
// Drops a record that waits (as ReadExchange consumes it, without reading it).
void DiscardExchange(const std::string& dataRoot);

// What the main window shows after a tool that may have left a matrix.
struct RefreshState {
  std::string fileName;    // the record's name: the new current file name
  std::string caption;     // "Zelvix, File: <name>" or "Zelvix"
  bool dataEntries = false;  // "Save to File", "Save to File as ...", "Copy to Clipboard", "Edit"
  bool printEntry = false;   // "Print"
};
RefreshState RefreshAfterTool(const std::string& dataRoot, TDataMatrix& grid, bool printAllowed);

}  // namespace zx
