#pragma once
// The instrument importers: chromatogram, mass-spectrum and IR ';' CSV exports, electrochemistry
// text and HP IR ".asc" files read into a data matrix, and the Data menu entries that turn them
// into the current matrix with its plot or data file beside the source.
#include <functional>
#include <string>
#include <string_view>

#include "datafiles/DataMatrix.h"
#include "datafiles/SignalCsv.h"
#include "maincore/DataMenu.h"
#include "maincore/Launcher.h"
#include "maincore/MainState.h"

namespace zx {

inline constexpr const char* kChromPlotSuffix = "_Chrom.plt";
inline constexpr const char* kMassPlotSuffix = "_Mass.plt";
inline constexpr const char* kElectroChemPlotSuffix = "_ElectroChem.plt";
inline constexpr const char* kIrDataSuffix = "_Ired.dat";

// The readers share the argument list of ReadDataFile. Each fills `data` afresh (and, for the
// IR CSV, `second` with the raw fields), leaves the two counts as they are and returns true.
// Records end at CR LF, LF or CR. A numeric-looking field that is no number throws
// ConversionError; a text in the data area shows one "Text in data area" warning, and the
// reader then returns false.
//
// Chromatogram and mass spectrum: line 2 names the sample (returned in fileName), lines 4..
// hold "x,signal[,...]"; the matrix is Zuba / Time or m/z / Signal.
bool ReadChromatogramCsv(std::string& fileName, int& cols, int& rows, TDataMatrix& data,
                         TDataMatrix& second);
bool ReadMassSpectrumCsv(std::string& fileName, int& cols, int& rows, TDataMatrix& data,
                         TDataMatrix& second);
// Every line "E<TAB>i"; E(V) and i(A), ',' read as the decimal point.
bool ReadElectroChemText(std::string& fileName, int& cols, int& rows, TDataMatrix& data,
                         TDataMatrix& second);
// Every record "wavenumber;transmittance[;...]"; the last record becomes matrix column 1.
bool ReadIrSpectrumCsv(std::string& fileName, int& cols, int& rows, TDataMatrix& data,
                       TDataMatrix& second);
// The data points after the "#DATA" line: wavenumber in characters 1-10, transmittance in
// 12-41. A file without "#DATA" gives a matrix without data columns.
bool ReadHpIrAsc(std::string& fileName, int& cols, int& rows, TDataMatrix& data,
                 TDataMatrix& second);

// The same readers on a file's text; the name of line 2 (chromatogram and mass spectrum only)
// is returned. `textFound`, when given, tells whether the data area held text.
std::string ReadChromatogramText(std::string_view text, TDataMatrix& data,
                                 bool* textFound = nullptr);
std::string ReadMassSpectrumText(std::string_view text, TDataMatrix& data,
                                 bool* textFound = nullptr);
void ReadElectroChemTextData(std::string_view text, TDataMatrix& data, bool* textFound = nullptr);
void ReadIrSpectrumText(std::string_view text, TDataMatrix& data, TDataMatrix& raw,
                        bool* textFound = nullptr);
void ReadHpIrAscText(std::string_view text, TDataMatrix& data, bool* textFound = nullptr);

// A sample name as a file name in the picked file's folder: '/', ".." and control characters
// become '_'.
std::string SafeFileNamePart(std::string_view name);


enum class ImportEntry { Chromatogram, MassSpectrum, ElectroChem, IrCsv, HpIrAsc };

// The file written beside the picked source (the sample name from the chromatogram and mass
// spectrum reader).
std::string ImportTargetFile(ImportEntry entry, const std::string& picked,
                             const std::string& sampleName);

// The tools that show an import at once: the plot inspector on the written plot file, the wave
// data manager on the written IR data file. Either may be empty (the import then ends there).
struct ImportTools {
  std::function<void()> plot;
  std::function<void()> irManager;
};

// Runs one importer inside HideForTool ... ShowAfterTool: the open dialog, the reader, then
// (only when the file was read completely and its data area holds no text) the matrix,
// caption, current file name, matrix
// entries, exchange record and the written plot or data file. A failed read shows its error
// and leaves the window's matrix and file name as they were. The tool of the import comes
// next; the ".asc" import then reads the exchange record back, as the manager may have
// replaced it.
void RunImportEntry(ImportEntry entry, TMainState& state, DataDialogState& dialogs,
                    IMainWindowHooks& window, const ImportTools& tools = {});

}  // namespace zx
