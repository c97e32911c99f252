/*
 * Turns instrument text exports into cell matrices and carries the result to the main window and
 * the plotting tools. RunImportEntry drives it: it looks up the entry's form, asks for a file and
 * lets the form's reader fill local matrices. Only after a reader returns true are the matrix and
 * file name replaced, the exchange record and data file written and the follow-up tool opened. The
 * readers share one signature so that a table can hold them, and they report text in the data area
 * by returning false.
 */
#include "maincore/Importers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "datafiles/NumberText.h"
#include "datafiles/Paths.h"
#include "datafiles/TextHelpers.h"
#include "platform/BusyCursor.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"

namespace zx {

namespace {

constexpr std::size_t kFieldLength = 255;

// The fields of a record, each cut to 255 characters.
std::vector<std::string> Fields(std::string_view record, char separator) {
  return SplitFields(record, separator, kFieldLength);
}

// Refuses a grid that no matrix of the system could hold.
void CheckCounts(std::size_t cols, std::size_t rows) {
  // Both counts include the heading column and row, hence the minus one in the message. The
  // readers here check before they clear or size a matrix, so a refused file leaves the matrix
  // untouched.
  if (!MatrixCountsAcceptable(static_cast<long long>(cols), static_cast<long long>(rows)))
    throw IoError("The file holds " + std::to_string(cols - 1) + " columns and " +
                  std::to_string(rows - 1) + " rows, which cannot be read");
}

void ReplaceAll(std::string& s, char from, char to) { std::replace(s.begin(), s.end(), from, to); }

// A value rounded to the nearest integer (halves to even), written without decimals.
std::string RoundedText(double v) {
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(v);
  // A value such as -0.4 rounds to minus zero, which compares equal to 0 here and so is not
  // written as "-0".
  if (r == 0) return "0";
  // Below this bound a number has at most 15 digits and a sign, which fits the buffer with room to
  // spare.
  if (std::fabs(r) >= 1e15) return FormatCellNumber(r);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", r);
  return buf;
}

// Exponent text with 10 significant digits and at least four exponent digits
// ("1.500000000E-0006").
std::string Exponent10(double v) {
  char buf[64];
  // One digit before the point and nine after it make the 10 significant digits.
  std::snprintf(buf, sizeof buf, "%.9E", v);
  std::string s(buf);
  const std::size_t e = s.find('E');
  // Skips the E and its sign, leaving the exponent digits alone. For 1234.5 the text is
  // "1.234500000E+03", so "03" is padded to "0003" and the sign stays in the first part.
  std::string digits = s.substr(e + 2);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return s.substr(0, e + 2) + digits;
}

// Tests the magnitude, so tiny negative values count as zero too, while -5 does not.
bool BelowZeroLimit(double v) { return std::fabs(v) < 1e-30; }

// The one warning of a data area that holds text, and the caller told.
void WarnOfText(bool found, bool* textFound) {
  if (found) ShowWarning(kTextInDataArea);
  // The flag is optional, and it is written in both cases so that a caller's old value does not
  // survive.
  if (textFound) *textFound = found;
}

// The cell text of an IR field (row 1 the wavenumber, row 2 the transmittance); none when the
// field is no number.
std::optional<std::string> IrCell(const std::string& field, int row) {
  if (!IsNumericCellText(field)) return std::nullopt;
  // A blank field that passed the numeric test is handed back as it stands and not converted to a
  // number.
  if (StripBlanks(field).empty()) return field;
  const double v = TextToFloat(field);
  if (BelowZeroLimit(v)) return std::string("0");
  // A wavenumber of 3999.64 becomes "4000", while a transmittance keeps up to 15 significant
  // digits.
  return row == 1 ? RoundedText(v) : NormalizeCellNumber(FormatGeneral(v, 15));
}

// Reads the file's text with `read`; false when its data area holds text (after the warning).
template <typename Reader>
bool ReadFileWith(const std::string& fileName, Reader&& read) {
  bool text = false;
  read(ReadWholeFile(fileName), &text);
  return !text;
}

}  // namespace

// Makes a name read from a file usable as one path component: separators, control characters and
// double dots become underscores, so "a/../b" gives "a____b". Single dots stay, as in "1.5".
std::string SafeFileNamePart(std::string_view name) {
  std::string out(name);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Without the cast, bytes above 127 could be negative where char is signed, and would then be
    // replaced as control characters.
    const auto c = static_cast<unsigned char>(out[i]);
    if (c == '/' || c < 32 || c == 127) out[i] = '_';
    // Both dots are replaced together, so the next round sees an underscore. Three dots therefore
    // end as two underscores and one dot.
    if (c == '.' && i + 1 < out.size() && out[i + 1] == '.') out[i] = out[i + 1] = '_';
  }
  return out;
}

// The returned text is the name from which ImportTargetFile later builds the target file.
std::string ReadChromatogramText(std::string_view text, TDataMatrix& data, bool* textFound) {
  return ReadSignalCsvText(text, "Time", data, SignalCells::Importer, textFound);
}

std::string ReadMassSpectrumText(std::string_view text, TDataMatrix& data, bool* textFound) {
  return ReadSignalCsvText(text, "m/z", data, SignalCells::Importer, textFound);
}

// Builds one row per line under a heading row. Columns 0 and 1 both hold the first field, column 2
// the second field in exponent form.
void ReadElectroChemTextData(std::string_view text, TDataMatrix& data, bool* textFound) {
  const std::vector<std::string> lines = SplitTextLines(text);
  CheckCounts(3, lines.size() + 1);
  data.ClearCells();
  data.SetSize(3, static_cast<int>(lines.size()) + 1);
  data.ReserveCells();
  data.SetCell(0, 0, kFamilyWord);
  data.SetCell(1, 0, "E(V)");
  data.SetCell(2, 0, "i(A)");
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // The cut comes before the search for tabs, so a tab beyond the 255th character is not seen.
    const std::string_view line = std::string_view(lines[k]).substr(0, 255);
    const std::size_t tab = line.find('\t');
    std::string first, second;
    if (tab == std::string_view::npos) {
      // A line without a tab counts as the second value alone: "12.5" leaves the first two columns
      // empty and puts 1.250000000E+0001 in the third.
      second = RemoveBlanks(line);
    } else {
      first = RemoveBlanks(line.substr(0, tab));
      const std::string_view rest = line.substr(tab + 1);
      // Without a second tab the whole rest is taken; with one, whatever follows it is dropped.
      second = RemoveBlanks(rest.substr(0, rest.find('\t')));
    }
    // Only the first comma of each field changes, which turns "0,25" into "0.25" before the
    // conversion below.
    for (std::string* f : {&first, &second})
      if (const auto p = f->find(','); p != std::string::npos) (*f)[p] = '.';
    const int r = static_cast<int>(k) + 1;
    // This copy must precede the move in the next line, which may leave the string empty.
    data.SetCell(0, r, first);
    data.SetCell(1, r, std::move(first));
    data.SetCell(2, r, Exponent10(TextToFloat(second)));
  }
  // Commas left after the first one of a field are replaced here, before the cells are normalized
  // and tested for text.
  for (int r = 1; r < data.RowCount(); ++r)
    for (int c = 1; c <= 2; ++c) ReplaceAll(data.CellRef(c, r), ',', '.');
  WarnOfText(NormalizeCsvCells(data), textFound);
}

// Puts each line of the file into a column of raw, in file order, then fills data from raw in
// reverse order with just the first two fields. Raw keeps all the fields of a record.
void ReadIrSpectrumText(std::string_view text, TDataMatrix& data, TDataMatrix& raw,
                        bool* textFound) {
  const std::vector<std::string> lines = SplitTextLines(text);
  const std::size_t n = lines.size();
  // The records are held back because raw can be sized only when the widest one is known.
  std::vector<std::vector<std::string>> records;
  records.reserve(n);
  std::size_t widest = 0;
  for (const std::string& line : lines) {
    records.push_back(Fields(line, ';'));
    // Fields are split at semicolons first, so the commas still present lie inside a field.
    for (std::string& f : records.back()) ReplaceAll(f, ',', '.');
    widest = std::max(widest, records.back().size());
    CheckCounts(n + 1, widest + 1);
  }
  // Covers the three rows of data, and also the file without lines, for which the loop above makes
  // no check.
  CheckCounts(n + 1, 3);
  raw.ClearCells();
  raw.SetSize(static_cast<int>(n) + 1, static_cast<int>(widest) + 1);
  for (std::size_t k = 0; k < n; ++k) {
    const int col = static_cast<int>(k) + 1;
    const std::vector<std::string>& f = records[k];
    // The first field appears twice, as the column heading in row 0 and as a value in row 1.
    raw.SetCell(col, 0, f[0]);
    for (std::size_t i = 0; i < f.size(); ++i) raw.SetCell(col, static_cast<int>(i) + 1, f[i]);
  }

  data.ClearCells();
  data.SetSize(static_cast<int>(n) + 1, 3);
  data.ReserveCells();
  data.SetCell(0, 0, kFamilyWord);
  data.SetCell(0, 1, "cm-1");
  data.SetCell(0, 2, "%T");
  bool found = false;
  for (std::size_t s = 1; s <= n; ++s) {
    // The order is mirrored: with three lines, column 1 takes raw column 3, column 2 takes column
    // 2 and column 3 takes column 1.
    const int col = static_cast<int>(s), source = static_cast<int>(n + 1 - s);
    for (int row = 1; row <= 2; ++row) {
      const std::optional<std::string> cell = IrCell(raw.Cell(source, row), row);
      if (!cell) {
        // The scan goes on after a text field, so one warning covers the whole file.
        found = true;
        continue;
      }
      data.SetCell(col, row, *cell);
      // Row 0 repeats the rounded wavenumber, so it can be copied only after row 1 has been set.
      data.SetCell(col, 0, data.Cell(col, 1));
    }
  }
  WarnOfText(found, textFound);
}

// Reads fixed character positions: the first ten characters hold the wavenumber, and up to 30
// characters from the twelfth on hold the transmittance.
void ReadHpIrAscText(std::string_view text, TDataMatrix& data, bool* textFound) {
  const std::vector<std::string> lines = SplitTextLines(text);
  std::size_t i = 0;
  while (i < lines.size() && StripBlanks(lines[i]) != "#DATA") ++i;
  std::vector<const std::string*> points;
  // The first increment steps over the marker line. If no marker was found, the index is already
  // past the end, so no points are collected and only the heading column remains.
  for (++i; i < lines.size(); ++i)
    if (!StripBlanks(lines[i]).empty()) points.push_back(&lines[i]);
  CheckCounts(points.size() + 1, 3);
  data.ClearCells();
  data.SetSize(static_cast<int>(points.size()) + 1, 3);
  data.ReserveCells();
  data.SetCell(0, 0, kFamilyWord);
  data.SetCell(0, 1, "cm-1");
  data.SetCell(0, 2, "%T");
  bool found = false;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const std::string_view line = *points[k];
    const int col = static_cast<int>(k) + 1;
    const double wave = TextToFloat(line.substr(0, 10));
    const std::string waveText = BelowZeroLimit(wave) ? "0" : RoundedText(wave);
    data.SetCell(col, 0, PadRight10(waveText));
    data.SetCell(col, 1, waveText);
    // The eleventh character belongs to neither field. A line that ends before the twelfth gives
    // an empty transmittance.
    std::string t(line.size() > 11 ? line.substr(11, 30) : std::string_view());
    t = RemoveBlanks(t);
    // An empty transmittance leaves the cell unset and does not count as text.
    if (t.empty()) continue;
    if (!IsNumericCellText(t)) {
      found = true;
      // The text is kept in the cell, unlike in ReadIrSpectrumText, but the flag still makes the
      // import stop.
      data.SetCell(col, 2, std::move(t));
      continue;
    }
    const double v = TextToFloat(t);
    data.SetCell(col, 2, BelowZeroLimit(v) ? "0" : FormatCellNumber(v));
  }
  WarnOfText(found, textFound);
}

bool ReadChromatogramCsv(std::string& fileName, int&, int&, TDataMatrix& data, TDataMatrix&) {
  // Keeps the path apart from fileName, which the lambda overwrites with the name returned by the
  // reader.
  const std::string file = fileName;
  return ReadFileWith(file, [&](const std::string& t, bool* text) {
    fileName = ReadChromatogramText(t, data, text);
  });
}

bool ReadMassSpectrumCsv(std::string& fileName, int&, int&, TDataMatrix& data, TDataMatrix&) {
  const std::string file = fileName;
  return ReadFileWith(file, [&](const std::string& t, bool* text) {
    fileName = ReadMassSpectrumText(t, data, text);
  });
}

// Leaves fileName as it was, since the target name of this entry is built from the picked path.
bool ReadElectroChemText(std::string& fileName, int&, int&, TDataMatrix& data, TDataMatrix&) {
  return ReadFileWith(fileName,
                      [&](const std::string& t, bool* text) { ReadElectroChemTextData(t, data, text); });
}

bool ReadIrSpectrumCsv(std::string& fileName, int&, int&, TDataMatrix& data,
                       TDataMatrix& second) {
  return ReadFileWith(fileName, [&](const std::string& t, bool* text) {
    ReadIrSpectrumText(t, data, second, text);
  });
}

bool ReadHpIrAsc(std::string& fileName, int&, int&, TDataMatrix& data, TDataMatrix&) {
  return ReadFileWith(fileName,
                      [&](const std::string& t, bool* text) { ReadHpIrAscText(t, data, text); });
}

namespace {

struct ImportForm {
  const char* folder;
  const char* pattern;
  const char* extension;
  const char* filter;
  bool (*reader)(std::string&, int&, int&, TDataMatrix&, TDataMatrix&);
};

// The enum value is the index into the table, so the rows must stand in the order of ImportEntry
// and a new entry needs its row at the matching position.
const ImportForm& FormOf(ImportEntry entry) {
  static const char* const kCsv = "Zuba Data (*.csv)|*.csv";
  static const ImportForm kForms[] = {
      {"RoreRuru", "*.csv", "CSV", kCsv, &ReadChromatogramCsv},
      {"RoreRuru", "*.csv", "CSV", kCsv, &ReadMassSpectrumCsv},
      {"ElectroChem", "*.txt", "txt", "Zuba Data (*.txt)|*.txt", &ReadElectroChemText},
      {"Ired", "*.csv", "CSV", kCsv, &ReadIrSpectrumCsv},
      {"Ired", "*.asc", "ASC", "Zuba Data (*.asc)|*.asc", &ReadHpIrAsc},
  };
  return kForms[static_cast<int>(entry)];
}

}  // namespace

// The first two entries take the sample name inside the picked file's folder, the others extend
// the picked path. The IrCsv entry drops the extension before the suffix is added, the HpIrAsc
// entry keeps it.
std::string ImportTargetFile(ImportEntry entry, const std::string& picked,
                             const std::string& sampleName) {
  // The name is appended directly, so the folder text has to bring its own trailing separator.
  const std::string folder = SplitPath(picked).folder;
  switch (entry) {
    case ImportEntry::Chromatogram: return folder + SafeFileNamePart(sampleName) + kChromPlotSuffix;
    case ImportEntry::MassSpectrum: return folder + SafeFileNamePart(sampleName) + kMassPlotSuffix;
    case ImportEntry::ElectroChem: return picked + kElectroChemPlotSuffix;
    case ImportEntry::IrCsv: return CutExtension(picked) + kIrDataSuffix;
    case ImportEntry::HpIrAsc: return picked + kIrDataSuffix;
  }
  return {};
}

void RunImportEntry(ImportEntry entry, TMainState& state, DataDialogState& d,
                    IMainWindowHooks& window, const ImportTools& tools) {
  const ImportForm& form = FormOf(entry);
  window.HideForTool();
  RunGuarded([&] {
    d.DialogFolder = state.DataFolder(form.folder) + "/";
    d.DialogFileName = form.pattern;
    d.DialogExtension = form.extension;
    FileDialogRequest r;
    r.title = "Open File";
    r.initialDir = d.DialogFolder;
    r.fileName = form.pattern;
    r.filter = form.filter;
    r.defaultExt = form.extension;
    const std::optional<std::string> picked = Messages().OpenFileName(r);
    // Leaves only the lambda, so a cancelled dialog still reaches ShowAfterTool at the end.
    if (!picked) return;
    const PathParts parts = SplitPath(*picked);
    d.DialogFolder = parts.folder;
    d.DialogFileName = parts.name;

    BusyCursor busy;
    // Goes in as the path and, for the chromatogram and mass spectrum entries, comes back as the
    // sample name.
    std::string name = *picked;
    int cols = 0, rows = 0;
    TDataMatrix data, raw;
    // A data area with text stops the import after its warning: nothing is replaced or written.
    if (!form.reader(name, cols, rows, data, raw)) return;
    // Scaling comes before the matrix is handed on, so the window, the exchange record and the
    // data file hold the same percent values.
    if (entry == ImportEntry::MassSpectrum) ScaleToPercent(data);

    // Read completely: the import replaces the window's matrix and names.
    const std::string target = ImportTargetFile(entry, *picked, name);
    // The local matrix is given away here; later steps must use the window's grid.
    window.Grid() = std::move(data);
    if (entry == ImportEntry::IrCsv) window.LineGrid() = std::move(raw);
    state.CurrentFileName = target;
    window.SetCaption("Zelvix, File: " + *picked);
    window.SetMatrixEntries(true, state.PrintEnabled);
    WriteExchange(state.DataRoot, entry == ImportEntry::IrCsv ? target : *picked, window.Grid());
    // A failed write is reported but does not undo the import: the matrix and the exchange record
    // stay, and the tool still opens.
    if (!WriteDataFile(target, window.Grid())) ShowError("Cannot write file " + target);
    const bool ir = entry == ImportEntry::IrCsv || entry == ImportEntry::HpIrAsc;
    // An unset function is skipped, so a missing tool does not stop the import.
    if (const std::function<void()>& show = ir ? tools.irManager : tools.plot) show();
    if (entry == ImportEntry::HpIrAsc) RefreshMainAfterTool(state, window);
  });
  window.ShowAfterTool();
}

}  // namespace zx
