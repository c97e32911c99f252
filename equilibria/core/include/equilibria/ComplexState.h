#pragma once
// The state of one stability-constant window: its folders and file names, the model chosen,
// the values the analysis reads of the window's controls, the hidden grids and the fixed
// per-object and per-column tables of the data set-up, the factor analysis and the fit.
// Every table is indexed from 1 as the window counts objects, data columns and species;
// element 0 is not used. One window owns one state; nothing is shared between windows.
#include <array>
#include <string>
#include <vector>

#include "datafiles/DataMatrix.h"

namespace zx::equil {

// Objects (rows), data columns and species the tables hold.
inline constexpr int kMaxObjects = 100;
inline constexpr int kMaxColumns = 600;
inline constexpr int kMaxSpecies = 5;

using ObjectTable = std::array<double, kMaxObjects + 1>;
using ColumnTable = std::array<double, kMaxColumns + 1>;
using ObjectFlags = std::array<unsigned char, kMaxObjects + 1>;
// [species 1..5][object 1..100] and [species 1..5][column 1..600].
using SpeciesObjectTable = std::array<ObjectTable, kMaxSpecies + 1>;
using SpeciesColumnTable = std::array<ColumnTable, kMaxSpecies + 1>;

// The fitting dialog's working tables: every evaluation of the objective starts from them and
// leaves its result in them. Owned by one window's state.
struct TFitTables {
  SpeciesColumnTable WorkEps{};   // [species][kept wavelength 1..600]
  SpeciesObjectTable WorkConc{};  // [species row][object]
  SpeciesObjectTable BestConc{};  // the concentrations saved with the best parameters
  std::array<double, 4> Constants{};  // [1..3] the constants of the current evaluation
  int MetalIndex = 0;  // the species whose absorbance comes from the metal line; 0 none
  int EpsParamCount = 0;
};

// The scratch of the symmetric eigen-solver: the matrix (upper triangle read, rows and columns
// 1..Order, row stride kMaxObjects + 1), its eigenvalues largest first and the unit
// eigenvectors as rows in the same order (Vectors[k * (kMaxObjects + 1) + i]).
struct TJacobiState {
  static constexpr int kStride = kMaxObjects + 1;
  std::vector<double> Matrix = std::vector<double>(kStride * kStride, 0.0);
  int Order = 0;
  std::vector<double> Values = std::vector<double>(kStride, 0.0);
  std::vector<double> Vectors = std::vector<double>(kStride * kStride, 0.0);
  // The packed working triangle and the vectors of one solve.
  std::vector<double> Packed = std::vector<double>(kMaxObjects * (kMaxObjects + 1) / 2, 0.0);
  std::vector<double> WorkVectors = std::vector<double>(kMaxObjects * kMaxObjects, 0.0);
  double& M(int row, int col) { return Matrix[static_cast<std::size_t>(row * kStride + col)]; }
  double M(int row, int col) const { return Matrix[static_cast<std::size_t>(row * kStride + col)]; }
  double Vector(int k, int i) const {
    return Vectors[static_cast<std::size_t>(k * kStride + i)];
  }
};

struct TComplexState {
  // Entry arguments and folders. WorkFolder = DataRoot + "Data/" + ResultsName + "/".
  std::string ModeWord = "Compl";  // "Acid" or "Compl"
  std::string HelpFileName, DataRoot, ResultsName, EquilName, PresentationName, WorkFolder;
  std::string FormCaption;
  unsigned char PrintEnabled = 0;
  int GridRow = 0, GridCol = 0;
  bool EpsM = false;  // the epsM window: its dialog also fits the free metal's absorptivities

  std::string SourceFileName, DriveFileName;
  bool SourceLoaded = false;

  int ModelType = 5;       // 1..14 equilibrium model, 50..52 EFA variant
  int SpeciesCount = 3;    // absorbing species of the model (5 for EFA)
  int ComponentCount = 3;  // species-concentration columns used as regressors
  int LatentBound = 5;
  int WaveCount = 0;
  bool EfaMode = false;
  bool AnalysisOk = true;
  bool ParamsArchived = false;
  bool ModelGroupVisited = false;

  // The controls the analysis reads. CheckedButton: the number n of the checked RadioButton<n>
  // (1..17), 0 when none is checked. A spin edit whose text is blank reads as 0.
  int CheckedButton = 0;
  bool CheckBox1 = false;  // "Regression Diagnostics"
  bool CheckBox2 = false;  // "Residuals to Output"
  bool CheckBox3 = false;  // "Weights"
  bool CheckBox4 = false;  // "EFA-FA"
  int SpinEdit1 = 0;       // "Intelligent filter % up"
  int SpinEdit2 = 0;       // "Step" of the wavelength filter
  int SpinEdit3 = 5;       // iterations of smoothing
  std::vector<std::string> Memo1;  // the model definition

  // Hidden grids.
  TDataMatrix XYmat;         // the source matrix
  TDataMatrix XYrid;         // the drive vector: name, role, working copy of the role
  TDataMatrix StringGrid_E;  // the working absorbances
  TDataMatrix StringGrid_t;  // column 0 marks a used object, 1.. the species concentrations
  TDataMatrix StringGrid_p;  // per-wavelength regression results
  TDataMatrix StringGrid_st;
  TDataMatrix EfaProfil, LambdaProfil, DerEfaProfil;

  // Filled by the report and the fitting dialog.
  std::vector<int> CurveColumn;                            // [curve 1..]
  std::vector<int> ResidualRow, ResidualWave, ResidualCol;  // [observation 1..]

  // The concentration table of the data set-up.
  ObjectTable MetalStock{}, LigandStock{}, TotalMetal{}, TotalLigand{}, DilutionFactor{},
      ObjectPH{}, AcidStock{}, TotalAcid{}, BaseStock{}, TotalBase{};
  ObjectFlags LigandOnlyRow{}, MetalOnlyRow{}, AcidOnlyRow{}, BaseOnlyRow{}, ObjectUsed{};
  ColumnTable EpsMetal{}, EpsLigand{}, EpsAcid{}, EpsBase{};
  ColumnTable MetalFitIntercept{}, MetalFitSlope{};

  // Factor analysis.
  TJacobiState Jacobi;
  SpeciesObjectTable UnitScores{}, ForwardEigen{}, BackwardEigen{}, EfaProfile{};
  SpeciesObjectTable SpeciesConc{};  // starting values for the dialog, final values after it
  SpeciesColumnTable EpsL{};         // starting absorptivities times path length
  double NoiseLevel = 0;             // the noise line of ComplLambdaProfile.plt
  // The working absorbances as numbers ([column][object], NaN for an empty cell), converted
  // once per Run from StringGrid_E.
  std::vector<double> Absorbance = std::vector<double>((kMaxColumns + 1) * (kMaxObjects + 1));

  TFitTables Fit;  // the fitting dialog's tables of this window

  // Objects and data columns of the source matrix, as the tables can hold them.
  int ObjectCount() const;
  int DataColumnCount() const;
  double& A(int column, int object) {
    return Absorbance[static_cast<std::size_t>(column * (kMaxObjects + 1) + object)];
  }
  double A(int column, int object) const {
    return Absorbance[static_cast<std::size_t>(column * (kMaxObjects + 1) + object)];
  }
};

// The state as the window's activation leaves it for the mode word ("Acid" or "Compl"), with
// the folders of the export: WorkFolder = dataRoot + "Data/" + resultsName + "/".
void ActivateState(TComplexState& state, const std::string& modeWord, const std::string& dataRoot,
                   const std::string& resultsName, const std::string& equilName);

}  // namespace zx::equil
