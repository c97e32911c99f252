/*
 * Holds the fixed tables of model buttons and equilibrium models and applies a chosen button to
 * the shared state. A button number and a model type are different keys: ChooseModel goes from
 * button to type, and the fit then looks the type up with EquilibriumModel. Species and component
 * counts stand in both tables and must agree, because the state takes them from the button while
 * the objective function reads the model.
 */
#include "equilibria/Models.h"

#include <algorithm>
#include <array>

#include "equilibria/ComplexState.h"

namespace zx::equil {

namespace {

// Each row starts with the button number, the caption, the model type, and the species and
// component counts. Button 9 selects type 7 and button 7 type 8, so the numbers cannot be
// interchanged. Types are unique here, which lets ButtonOfModel return the first match.
constexpr std::array<TModelButton, 15> kButtons = {{
    {1, "pKa (B,BH+; pH)", 1, 2, 3, 4100, 1},
    {2, "pKa (AH,A-; pH)", 2, 2, 3, 4200, 2},
    {3, "pKa (B,BH+; cAcid)", 3, 2, 3, 4300, 3},
    {4, "pKa (AH,A-; cBase)", 4, 2, 3, 4400, 4},
    {5, "log Beta11 (L,ML,M)", 5, 3, 3, 4500, 5},
    {6, "log Beta11,log Beta12 (L,ML,ML2,M)", 6, 4, 4, 4700, 6},
    {9, "log Beta21,log Beta11 (L,M2L,ML,M)", 7, 4, 4, 4800, 9},
    {7, "log Beta21,log Beta11,log Beta12 (L,M2L,ML,ML2,M)", 8, 5, 5, 4900, 7},
    {10, "log Beta12 (L,ML2,M)", 10, 3, 3, 4600, 10},
    {14, "log Beta21 (L,M2L,M) ", 12, 3, 3, 4450, 14},
    {15, "log Beta21,log Beta12 (L,M2L,ML2,M) ", 13, 4, 4, 4750, 15},
    {16, "log Beta12,log Beta32 (L,ML2,M3L2,M)", 14, 4, 4, 4750, 15},
    {12, "Neat", 50, 5, 0, 0, 12},
    {13, "Std  Smooth", 51, 5, 0, 0, 13},
    {17, "Score", 52, 5, 0, 0, 17},
}};

// Definition lines shared by several buttons.
const std::vector<std::string> kBeta11 = {" L + M <=> ML", "     Beta11 = [ML]/([M][L])"};
const std::vector<std::string> kBeta12 = {" 2L + M <=> ML2", "     Beta12 = [ML2]/([M][L]^2)"};
const std::vector<std::string> kBeta21 = {" L + 2M <=> M2L", "     Beta21 = [M2L]/([M]^2[L])"};
const std::vector<std::string> kBeta32 = {" L + M <=> M3L2", "     Beta32 = [M3L2]/([M]^2[L]^3)"};

// Puts an empty line between parts but none before the first: two definitions of two lines give 5
// lines, three give 8.
std::vector<std::string> Join(std::initializer_list<const std::vector<std::string>*> parts) {
  std::vector<std::string> out;
  for (const auto* p : parts) {
    if (!out.empty()) out.emplace_back();
    out.insert(out.end(), p->begin(), p->end());
  }
  return out;
}

// Species rows, blocks, constants, free metal, passes, floor, rising complex row.
constexpr std::array<TEquilibriumModel, 12> kModels = {{
    {1, 2, 3, {"B", "BH+", "H+"}, {2}, 1, {"pKa"}, 1, 0, 0, 1.0, 0},
    {2, 2, 3, {"HA", "A-", "H+"}, {2}, 1, {"pKa"}, 1, 0, 0, 1.0, 0},
    {3, 2, 3, {"B", "BH+", "free acid"}, {2}, 1, {"pKa"}, 1, 0, 50, 1.0, 0},
    {4, 2, 3, {"HA", "A-", "free base"}, {2}, 1, {"pKa"}, 1, 0, 30, 1.0, 0},
    {5, 3, 3, {"L", "ML", "M"}, {2}, 1, {"log Beta11"}, 1, 3, 50, 0.01, 2},
    {6, 4, 4, {"L", "ML2", "ML", "M"}, {2, 3}, 2, {"log Beta12", "log Beta11"}, 2, 4, 50, 0.01, 3},
    {7, 4, 4, {"L", "M2L", "ML", "M"}, {2, 3}, 2, {"log Beta21", "log Beta11"}, 2, 4, 50, 0.01, 2},
    {8, 5, 5, {"L", "M2L", "ML", "ML2", "M"}, {2, 3, 4}, 3,
     {"log Beta21", "log Beta11", "log Beta12"}, 3, 5, 80, 0.01, 2},
    {10, 3, 3, {"L", "ML2", "M"}, {2}, 1, {"log Beta12"}, 1, 3, 50, 0.01, 2},
    {12, 3, 3, {"L", "M2L", "M"}, {2}, 1, {"log Beta21"}, 1, 3, 50, 0.01, 2},
    {13, 4, 4, {"L", "M2L", "ML2", "M"}, {2, 3}, 2, {"log Beta21", "log Beta12"}, 2, 4, 80, 0.01, 2},
    {14, 4, 4, {"L", "ML2", "M3L2", "M"}, {2, 3}, 2, {"log Beta12", "log Beta32"}, 2, 4, 80, 0.01, 3},
}};

}  // namespace

std::span<const TModelButton> ModelButtons() { return kButtons; }

// Null for a number without a row, such as 8 or 11.
const TModelButton* ModelButton(int button) {
  for (const auto& b : kButtons)
    if (b.Button == button) return &b;
  return nullptr;
}

const TModelButton* ButtonOfModel(int modelType) {
  for (const auto& b : kButtons)
    if (b.ModelType == modelType) return &b;
  return nullptr;
}

// These three tests split the 15 table rows without overlap: 3 analysis, 4 acid-base and 8 metal
// buttons. A new row needs a place in one of them.
bool IsEfaButton(int button) { return button == 12 || button == 13 || button == 17; }
bool IsAcidBaseButton(int button) { return button >= 1 && button <= 4; }
bool IsMetalButton(int button) {
  return button == 5 || button == 6 || button == 7 || button == 9 || button == 10 ||
         (button >= 14 && button <= 16);
}

// Keyed by button, not model type, and the order of the parts follows the button's caption. The
// analysis buttons have no equilibrium and give an empty list.
std::vector<std::string> ModelDefinitionLines(int button) {
  switch (button) {
    case 1: return {" B + H+ <=> BH+", "     pKa = ([B]*[H+])/[BH+])"};
    case 2: return {" AH <=> A- + H+", "     pKa = ([A-][H+])/[AH]"};
    case 3: return {" B + Acid <=> BH+", "     pKa = ([B].cAcid)/[BH+]"};
    case 4: return {" AH + Base <=> A-", "     pK = [A-]/([AH].cBase)"};
    case 5: return kBeta11;
    case 6: return Join({&kBeta11, &kBeta12});
    case 9: return Join({&kBeta21, &kBeta11});
    case 7: return Join({&kBeta21, &kBeta11, &kBeta12});
    case 10: return kBeta12;
    case 14: return kBeta21;
    case 15: return Join({&kBeta21, &kBeta12});
    case 16: return Join({&kBeta12, &kBeta32});
    default: return {};
  }
}

// Column 2 receives the roles from column 1, so the grid needs three columns first. Row 0 is
// skipped.
void CopyRolesToWorkingColumn(TComplexState& state) {
  if (state.XYrid.ColCount() < 3) state.XYrid.SetColCount(3);
  for (int c = 1; c < state.XYrid.RowCount(); ++c) state.XYrid.SetCell(2, c, state.XYrid.Cell(1, c));
}

// Reads CheckedButton, so ChooseModel has to store the button before calling this.
void ShowModelDefinition(TComplexState& state) {
  state.EfaMode = false;
  CopyRolesToWorkingColumn(state);
  state.Memo1 = ModelDefinitionLines(state.CheckedButton);
}

void ChooseModel(TComplexState& state, int button) {
  const TModelButton* b = ModelButton(button);
  // An unknown button leaves the state untouched.
  if (!b) return;
  state.CheckedButton = button;
  // Analysis buttons return early: ComponentCount, the definition text and the working role column
  // keep what the last model left there.
  if (IsEfaButton(button)) {
    state.EfaMode = true;
    state.SpeciesCount = b->SpeciesCount;
    state.ModelType = b->ModelType;
    return;
  }
  state.EfaMode = false;
  state.SpeciesCount = b->SpeciesCount;
  state.ComponentCount = b->ComponentCount;
  state.ModelType = b->ModelType;
  ShowModelDefinition(state);
}

// Null for the analysis types 50 to 52 and other types without a row, so callers must test it: the
// objective function answers with an infinite sum, and WriteEpsPlotFile writes nothing. The
// pointer refers to the static table and stays valid.
const TEquilibriumModel* EquilibriumModel(int modelType) {
  for (const auto& m : kModels)
    if (m.ModelType == modelType) return &m;
  return nullptr;
}

}  // namespace zx::equil
