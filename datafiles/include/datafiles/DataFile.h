#pragma once
// The family's data files: the native DataFile (.dat, .plt, .sim) and the ';' CSV file.
#include <string>
#include <string_view>

#include "datafiles/DataMatrix.h"

namespace zx {

// What a reader does when the file cannot be opened or read.
enum class IoErrors {
  Ignore,  // read as an empty file (the main program, viewer, mass checker, equilibria)
  Raise,   // throw IoError (IR/Raman tool, data editor)
};

// Reads a DataFile into `data` (cleared first) and, when the file has a LINE block, the line
// groups into `lines` (cleared first; untouched when there is no LINE block). colCount and
// rowCount receive the counts including the name column and row. Returns ok: false when a
// line lacked its terminator (at most two error boxes per file) or the counts were refused.
// Throws ConversionError when a count field is no integer.
bool ReadDataFile(const std::string& fileName, int& colCount, int& rowCount, TDataMatrix& data,
                  TDataMatrix& lines, IoErrors io = IoErrors::Ignore);
// The same on the file's text; `source` is the file's name in the error messages, which add
// where the error is ("\rFile <source>, line <n>", or "\rLine <n>" without a name).
bool ReadDataFileText(std::string_view text, int& colCount, int& rowCount, TDataMatrix& data,
                      TDataMatrix& lines, std::string_view source = {});

// Writes the matrix as a DataFile (line 1 is fileName itself). False when it cannot be written.
bool WriteDataFile(const std::string& fileName, const TDataMatrix& matrix);
std::string DataFileText(const std::string& fileName, const TDataMatrix& matrix);

// Reads a ';' CSV file into `data` (cleared first): rows end at CR LF, LF or CR; the counts are
// the rows read and the widest row. Data cells are rewritten as number text; shows "Text in
// data area,\ris not Zuba format" when one held text. Throws ConversionError at a
// numeric-looking cell that is no number. Returns true (a missing file reads as empty, or
// throws IoError with Raise).
bool ReadCsvDataFile(const std::string& fileName, TDataMatrix& data,
                     IoErrors io = IoErrors::Ignore);
void ReadCsvDataText(std::string_view text, TDataMatrix& data, std::string_view source = {});

bool WriteCsvDataFile(const std::string& fileName, const TDataMatrix& matrix);
std::string CsvDataText(const TDataMatrix& matrix);

// The whole file as bytes; empty when it cannot be read (or throws IoError with Raise).
std::string ReadWholeFile(const std::string& fileName, IoErrors io = IoErrors::Ignore);
// Replaces the file with the bytes; false on failure.
bool WriteWholeFile(const std::string& fileName, std::string_view bytes);

}  // namespace zx
