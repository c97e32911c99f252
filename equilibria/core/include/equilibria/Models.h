#pragma once
// The models of the stability-constant window as data: the buttons with their captions, model
// numbers, species and component counts, help contexts and definition lines, and the
// equilibrium models of the objective (species rows, fitted blocks, constants, free metal,
// passes, absorptivity floor). Shared by the window, the fitting dialog and the batch run.
#include <span>
#include <string>
#include <vector>

namespace zx::equil {

struct TComplexState;

struct TModelButton {
  int Button;          // n of RadioButton<n>
  const char* Caption;
  int ModelType;       // 1..14, or 50..52 for the EFA variants
  int SpeciesCount;
  int ComponentCount;  // 0: the EFA buttons leave it unchanged
  int HelpContext;     // 0: none
  int HelpButton;      // the button that gets the help context
};

// Every model and EFA button, in the order of the window's table.
std::span<const TModelButton> ModelButtons();
// The button of a number n (RadioButton<n>), or nullptr when there is none.
const TModelButton* ModelButton(int button);
// The button that gives a model number, or nullptr (9 and 11 have none).
const TModelButton* ButtonOfModel(int modelType);
bool IsEfaButton(int button);
// The acid-base buttons 1..4, and the metal buttons that need an "m" column.
bool IsAcidBaseButton(int button);
bool IsMetalButton(int button);

// The lines that ShowModelDefinition writes into Memo1 for a checked button (empty for none
// and for the EFA buttons).
std::vector<std::string> ModelDefinitionLines(int button);

// The click of a model button (EfaMode off, counts and model number from the table, the
// definition shown) or of an EFA button (EfaMode on, 5 species, model 50..52). The button
// becomes the checked one.
void ChooseModel(TComplexState& state, int button);
// ShowModelDefinition: EfaMode off, the roles copied into the working column of XYrid and
// Memo1 filled for the checked button.
void ShowModelDefinition(TComplexState& state);
// Column 1 of XYrid (the roles) into column 2 for every data column.
void CopyRolesToWorkingColumn(TComplexState& state);

// An equilibrium model of the objective. Species are rows of WorkConc; fitted blocks go to
// WorkEps rows in block order; constants follow the blocks in Params.
struct TEquilibriumModel {
  int ModelType;
  int SpeciesCount;      // absorbing species
  int Rows;              // rows of WorkConc the model uses
  const char* Species[5];
  int BlockRows[3];      // WorkEps rows of the fitted blocks
  int BlockCount;
  const char* ConstantNames[3];
  int ConstantCount;
  int MetalIndex;        // the free metal's row; 0 for the acid-base models
  int Passes;            // 0: closed form
  double Floor;          // absorptivity floor
  int RisingRow;         // the complex row kept non-decreasing; 0 none
  bool AcidConstant() const { return ModelType <= 4; }
};

// The model of a number 1..8, 10, 12, 13, 14; nullptr for any other.
const TEquilibriumModel* EquilibriumModel(int modelType);

}  // namespace zx::equil
