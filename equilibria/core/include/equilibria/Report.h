#pragma once
// The results of a model Run: the text report (TempResult.txt), the concentration plot file
// ComplConc.plt and the regression of every wavelength on the species concentrations. The
// writers append to texts held in memory; the files are written whole at the end, so no
// writer can leave a file open.
#include <string>
#include <string_view>

#include "equilibria/ComplexState.h"

namespace zx::equil {

// The two files of one Run as they grow, with the head's date and time stamp.
struct TRunReport {
  std::string Date, Time;  // the platform's short date and long time at construction
  std::string Text;        // TempResult.txt
  std::string Conc;        // ComplConc.plt
  std::string Label1;      // the window's instruction, set by the head
  TRunReport();
};

// The plot label of species k (1..5) of a model ("[B]", "cAcid", ...); empty when the model has
// no such species.
std::string SpeciesLabel(int modelType, int k);
// The report's name of the same species: "[Acid]" and "[Base]" for cAcid and cBase.
std::string ReportSpeciesLabel(int modelType, int k);
// The column heading of the species' concentration table in the report.
std::string SpeciesHeading(int modelType, int k);
// Species blocks of the concentration tables: 2 for models 1 and 2, n otherwise.
int SpeciesBlockCount(int modelType, int n);

// The head: data set, model, conditions and the objects of the fit. Sets Label1.
void WriteReportHeader(const TComplexState& state, std::string_view title, TRunReport& out);
// With ParamsArchived: the concentration section of the report, the columns of ComplConc.plt
// (counts, m, h, l, species and absorbance blocks) and CurveColumn. Columns whose role is r1 or
// r2 are the wavelengths (character 0 matches no role); b is the column-count basis.
void WriteConcentrationTables(TComplexState& state, int n, char r1, char r2, int b,
                              TRunReport& out);
// StringGrid_p for every "w" column: a0, the coefficients of the species that stay after the
// backward elimination, N, s, R and R squared. A species that does not vary over the used
// objects takes no part; a failed regression leaves row 0 empty.
void RegressPerWavelength(TComplexState& state, int n);
// The regression section of the report from StringGrid_p.
void WriteRegressionReport(const TComplexState& state, int n, char r1, char r2, char letter,
                           TRunReport& out);
// The row-name block that closes ComplConc.plt.
std::string ConcRowNameBlock(const TComplexState& state);

// The report step of a model Run, after RunAnalysis: the head, the concentration tables, the
// regression (its section with CheckBox2), the lines of Temp.txt cut to 80 characters (the file
// is deleted), and ComplConc.plt with its row-name block when AnalysisOk. Writes both files
// into WorkFolder; false when one could not be written.
bool WriteRunReport(TComplexState& state, TRunReport& out);

}  // namespace zx::equil
