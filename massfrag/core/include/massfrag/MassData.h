#pragma once
// The mass checker's spectra: a measured spectrum read from a plot file or an HP SPECTAB CSV
// export, a MALDI peak list taken as clipboard text, and the cut-out of a stored spectrum.
// Every spectrum grid has 3 columns: row name, m/z, intensity (row 0 the header).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/DataMatrix.h"

namespace zx::massfrag {

inline constexpr const char* kMassSuffix = "_Mass.plt";
inline constexpr const char* kMaldiSuffix = "_Maldi.plt";

// A spectrum read for matching.
struct SpectrumRead {
  bool ok = false;
  TDataMatrix grid;        // intensities in percent of the largest
  TDataMatrix lineGroups;  // the plot file's LINE block, when it has one
  bool maldiMode = false;  // "MALDI" (any case) in the file name
  // The tolerance the load sets: 5 in MALDI mode, else the largest m/z rounded (halves to
  // even); not held to the spin edit's range.
  int matchTolerance = 0;
  bool csv = false;
  std::string sourceFile;  // the file read
  // The plot file the spectrum stands in: the file read, or for a CSV export its name without
  // ".csv" followed by "_Mass.plt".
  std::string spectrumFile;
};

// Reads `file` by its extension (".plt" as a data file, ".csv" as SPECTAB; any other reads
// nothing) and scales it to percent. A spectrum without a positive intensity is refused with
// "No signal above zero, not scaled". Nothing is written; boxes go to the messages layer.
SpectrumRead ReadSpectrum(const std::string& file);

// Hands a read spectrum on: the exchange record, and for a CSV export its plot file.
// False when the plot file cannot be written.
bool PublishSpectrum(const std::string& dataRoot, const SpectrumRead& spectrum);

// Writes a spectrum grid as a plot file (line 1 its own path); the first ',' of every value
// becomes '.'. False when it cannot be written.
bool WriteSpectrumFile(const std::string& file, const TDataMatrix& grid);

// A name given without ".plt" gets it, so the four-character cuts below never eat the name.
std::string WithPltExtension(const std::string& name);

inline constexpr const char* kClipboardEmpty = "Clipboard is empty";
inline constexpr const char* kNotMaldi = "Data hawe not MALDI format";

// The MALDI peak list of the instrument's clipboard text: from the line after the first one
// that begins with "Mass" to the line before the last, "m/z<TAB>intensity", lines whose
// intensity begins with "0.0" skipped. m/z in fixed form with 5 decimals, intensities in
// percent of the largest with 3. Returns the error box's text, empty when the grid was made.
std::string ReadMaldiText(std::string_view text, TDataMatrix& grid);
// The file a MALDI import is saved to: the chosen name (".plt" added when missing) without
// its last four characters, then "_Maldi.plt".
std::string MaldiFileName(const std::string& chosen);

// The cut-out of a stored spectrum: rows with from <= m/z <= to and intensity > percent, the
// range narrowed to the data, a percent above 90 taken as 5.
struct CutOut {
  double from = 0, to = 0;
  int percent = 0;
  bool percentReset = false;  // the percent was above 90 and is now 5
};
// Filters `grid` in place; throws ConversionError for a cell that is no number.
CutOut CutOutSpectrum(TDataMatrix& grid, double from, double to, int percent);
// The proposed cut-out name: source without its last four characters, "_", from, "-", to,
// "_", percent (the edits' texts).
std::string CutOutFileName(const std::string& source, std::string_view fromText,
                           std::string_view toText, std::string_view percentText);

}  // namespace zx::massfrag
