/*
 * Brings spectra from files, pasted text and cut-outs into one grid layout: titles in row 0, m/z
 * in column 1, intensity in column 2 as a percentage of the largest peak. ReadSpectrum loads and
 * scales a file; PublishSpectrum then hands the result on and, for a CSV source, saves it under
 * the name ReadSpectrum chose. ReadMaldiText and CutOutSpectrum rewrite the grid they are given,
 * and the name helpers supply file names for such results. Nothing is remembered between calls.
 */
#include "massfrag/MassData.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "datafiles/NumberText.h"
#include "datafiles/SignalCsv.h"
#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "viewerkit/Picking.h"

namespace zx::massfrag {

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The dot is part of the result, and a dot before the last slash belongs to a folder: "x/run.plt"
// gives ".PLT", "a.b/run" gives nothing.
std::string Extension(const std::string& file) {
  const std::size_t dot = file.rfind('.');
  const std::size_t slash = file.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return Upper(std::string_view(file).substr(dot));
}

// Cuts blindly, so callers must know that the name ends in a three-letter extension; four
// characters or fewer leave an empty name.
std::string DropLast4(const std::string& name) {
  return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

// The largest value of a column over rows 1.., blanks skipped, starting from `start`.
double ColumnMaximum(const TDataMatrix& grid, int col, double start) {
  double m = start;
  for (int r = 1; r < grid.RowCount(); ++r) {
    const std::string cell = StripBlanks(grid.Cell(col, r));
    if (!cell.empty()) m = std::max(m, TextToFloat(cell));
  }
  return m;
}

}  // namespace

SpectrumRead ReadSpectrum(const std::string& file) {
  SpectrumRead s;
  s.sourceFile = s.spectrumFile = file;
  const std::string ext = Extension(file);
  try {
    if (ext == ".PLT") {
      int cols = 0, rows = 0;
      s.ok = ReadDataFile(file, cols, rows, s.grid, s.lineGroups);
    } else if (ext == ".CSV") {
      s.csv = true;
      bool textFound = false;
      ReadSignalCsvText(ReadWholeFile(file), "m/z", s.grid, SignalCells::General15, &textFound);
      // The warning has been shown; a spectrum with text cells cannot be scaled or matched.
      s.ok = !textFound;
    }
    if (!s.ok) return s;
    const double largest = ColumnMaximum(s.grid, 1, 0);
    s.maldiMode = Upper(file).find("MALDI") != std::string::npos;
    // The tolerance comes from column 1: a largest m/z of 412.6 gives 413. MALDI anywhere in the
    // path, folders included and in any letter case, fixes it at 5.
    s.matchTolerance = s.maldiMode ? 5 : static_cast<int>(std::nearbyint(largest));
    s.ok = ScaleToPercent(s.grid);
  } catch (const std::exception& e) {
    ShowError(std::string(e.what()) + "\rFile " + file);
    s.ok = false;
  }
  // Only a good CSV read gets a new name, so after a failure both names still point at the file
  // asked for.
  if (s.ok && s.csv) s.spectrumFile = DropLast4(file) + kMassSuffix;
  return s;
}

bool WriteSpectrumFile(const std::string& file, const TDataMatrix& grid) {
  // Decimal commas become points in a copy, so the caller's grid keeps its own text. Titles and
  // column 0 are written as they stand, since a comma there is no decimal sign.
  TDataMatrix copy = grid;
  for (int r = 1; r < copy.RowCount(); ++r)
    for (int c = 1; c < copy.ColCount(); ++c) {
      std::string& cell = copy.CellRef(c, r);
      if (const std::size_t comma = cell.find(','); comma != std::string::npos) cell[comma] = '.';
    }
  return WriteDataFile(file, copy);
}

bool PublishSpectrum(const std::string& dataRoot, const SpectrumRead& spectrum) {
  WriteExchange(dataRoot, spectrum.sourceFile, spectrum.grid);
  // The result speaks only for the saved file: a PLT source is already in that form, so nothing is
  // written and the answer is true.
  return !spectrum.csv || WriteSpectrumFile(spectrum.spectrumFile, spectrum.grid);
}

std::string WithPltExtension(const std::string& name) {
  if (Upper(std::string_view(name).substr(name.size() >= 4 ? name.size() - 4 : 0)) == ".PLT")
    return name;
  return name + ".plt";
}

std::string ReadMaldiText(std::string_view text, TDataMatrix& grid) {
  if (text.empty()) return kClipboardEmpty;
  if (text.substr(0, 3) != "SPE") return kNotMaldi;
  const std::vector<std::string> lines = SplitTextLines(text);
  std::size_t mass = 0;
  while (mass < lines.size() && lines[mass].compare(0, 4, "Mass") != 0) ++mass;
  if (mass >= lines.size()) return kNotMaldi;
  struct Peak {
    double mz, intensity;
  };
  std::vector<Peak> peaks;
  double largest = -1;
  // The last line is left out, so it may lack a tab without the whole text being refused.
  for (std::size_t i = mass + 1; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return kNotMaldi;
    const std::string_view field = std::string_view(line).substr(tab + 1);
    // This compares text, not value, so 0.04 is dropped just like 0.0, and a dropped line is not
    // checked for a valid mass.
    if (field.substr(0, 3) == "0.0") continue;
    const auto mz = TryTextToFloat(StripBlanks(std::string_view(line).substr(0, tab)));
    const auto intensity = TryTextToFloat(StripBlanks(field));
    if (!mz || !intensity || !std::isfinite(*mz) || !std::isfinite(*intensity)) return kNotMaldi;
    peaks.push_back({*mz, *intensity});
    largest = std::max(largest, *intensity);
  }
  if (largest <= 0) return "No signal above zero, not scaled";
  grid.ClearCells();
  grid.SetSize(3, static_cast<int>(peaks.size()) + 1);
  grid.SetCell(0, 0, kFamilyWord);
  grid.SetCell(1, 0, "Mass");
  grid.SetCell(2, 0, "Intensity");
  for (std::size_t k = 0; k < peaks.size(); ++k) {
    const int r = static_cast<int>(k) + 1;
    const std::string mz = kit::FixedText(peaks[k].mz, 5);
    grid.SetCell(0, r, mz);
    grid.SetCell(1, r, mz);
    // With a largest intensity of 200, a peak of 50 is stored as 25.000.
    grid.SetCell(2, r, kit::FixedText(peaks[k].intensity * 100 / largest, 3));
  }
  return {};
}

// Adding the extension first makes the cut exact: "run" and "run.plt" both end up as "run" plus
// the suffix.
std::string MaldiFileName(const std::string& chosen) {
  return DropLast4(WithPltExtension(chosen)) + kMaldiSuffix;
}

CutOut CutOutSpectrum(TDataMatrix& grid, double from, double to, int percent) {
  CutOut c{from, to, percent, false};
  const int rows = grid.RowCount();
  if (rows > 1) {
    const double first = TextToFloat(StripBlanks(grid.Cell(1, 1)));
    const double last = TextToFloat(StripBlanks(grid.Cell(1, rows - 1)));
    // The limits are narrowed to the first and last rows, which takes the rows to be in ascending
    // m/z. The caller gets the narrowed limits back.
    if (first > c.from) c.from = first;
    if (last < c.to) c.to = last;
  }
  if (c.percent > 90) {
    c.percent = 5;
    c.percentReset = true;
  }
  int kept = 0;
  double largest = 0;
  for (int r = 1; r < rows; ++r) {
    const double mz = TextToFloat(StripBlanks(grid.Cell(1, r)));
    const double intensity = TextToFloat(StripBlanks(grid.Cell(2, r)));
    // An intensity equal to the percentage is dropped; the negated test drops a value that is not
    // a number as well.
    if (mz < c.from || mz > c.to || !(intensity > c.percent)) continue;
    ++kept;
    // Rows are moved up within the same grid. This works because kept never passes r, so no row is
    // overwritten before it has been read.
    for (int col = 0; col <= 2; ++col) grid.SetCell(col, kept, grid.Cell(col, r));
    largest = std::max(largest, intensity);
  }
  grid.SetRowCount(kept + 1);
  for (int r = 1; r <= kept; ++r) {
    const double intensity = TextToFloat(StripBlanks(grid.Cell(2, r)));
    // The largest peak left becomes 100 again: kept intensities of 20 and 40 turn into 50 and 100.
    grid.SetCell(2, r, kit::FixedText(largest > 0 ? intensity * 100 / largest : 0.0, 5));
  }
  return c;
}

std::string CutOutFileName(const std::string& source, std::string_view fromText,
                           std::string_view toText, std::string_view percentText) {
  // "run.plt" with "100", "200" and "5" gives "run_100-200_5"; no extension is added here.
  return DropLast4(source) + "_" + std::string(fromText) + "-" + std::string(toText) + "_" +
         std::string(percentText);
}

}  // namespace zx::massfrag
