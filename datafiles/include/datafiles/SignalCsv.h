#pragma once
// The instruments' "x,signal" CSV exports (chromatograms and HP SPECTAB mass spectra): line 2
// names the sample, lines 4.. hold one record each, "x,signal[,...]".
#include <string>
#include <string_view>

#include "datafiles/DataMatrix.h"

namespace zx {

// How the data cells of a read are rewritten.
enum class SignalCells {
  Importer,   // the CSV pass of NormalizeCsvCells (kept to the 10-character cell form)
  General15,  // "0" at a magnitude of at most 1e-30, else the 15-digit general form
};

// Fills `data` afresh (Zuba / xName / Signal) and returns the sample name of line 2. Records
// end at CR LF, LF or CR; fields are cut to 255 characters. Shows one "Text in data area"
// warning when a data cell held text (that cell is kept as it is), and reports it in
// textFound. Throws IoError for a grid no matrix can hold and ConversionError at a
// numeric-looking field that is no number.
std::string ReadSignalCsvText(std::string_view text, const char* xName, TDataMatrix& data,
                              SignalCells cells = SignalCells::Importer,
                              bool* textFound = nullptr);

// The sample name of a chromatogram's second line: from two characters after the first ','
// to before the first '.' (first 255 characters); empty when the '.' is missing or earlier.
std::string SampleNameOfHeader(std::string_view line);

// A spectrum in percent of its largest signal (column 2, FormatCellNumber). False, with the
// values kept and "No signal above zero, not scaled" shown, when no signal is above zero.
// Blank cells stay; a cell that is no number throws ConversionError.
bool ScaleToPercent(TDataMatrix& data);

}  // namespace zx
