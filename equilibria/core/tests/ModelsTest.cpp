/*
 * Pins the model table to the model buttons, then checks what choosing a button does to a state.
 * The table test walks the list returned by ModelButtons and looks up each button's model by type,
 * so a new button is checked without a change to the loop. The second test hands fresh states to
 * ChooseModel and compares the type, the counts, the EFA flag and, for the listed models, the
 * definition text.
 */
#include "equilibria/Models.h"

#include <gtest/gtest.h>

#include <memory>

#include "equilibria/ComplexState.h"

namespace zx::equil {
namespace {

TEST(ModelTable, ButtonsAndObjectiveModelsAgree) {
  for (const TModelButton& b : ModelButtons()) {
    SCOPED_TRACE(b.Caption);
    if (IsEfaButton(b.Button)) {
      EXPECT_EQ(EquilibriumModel(b.ModelType), nullptr);
      continue;
    }
    const TEquilibriumModel* m = EquilibriumModel(b.ModelType);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->SpeciesCount, b.SpeciesCount);
    // One block per absorbing species besides the first and the free metal (or H+).
    EXPECT_EQ(m->BlockCount, b.SpeciesCount - (m->MetalIndex ? 2 : 1));
    // The predictions take the free metal's line for the last row only.
    EXPECT_TRUE(m->MetalIndex == 0 || m->MetalIndex == m->SpeciesCount);
    // Types 1 to 5, 10 and 12 carry one constant, type 8 three and the remaining types two; a new
    // type with another count needs its own branch here.
    EXPECT_EQ(m->ConstantCount, b.ModelType <= 5 || b.ModelType == 10 || b.ModelType == 12
                                    ? 1 : b.ModelType == 8 ? 3 : 2);
  }
  EXPECT_EQ(ButtonOfModel(9), nullptr);
  EXPECT_EQ(ButtonOfModel(11), nullptr);
  // Type and button numbers are separate series: type 14 sits on button 16 and takes its help from
  // button 15.
  EXPECT_EQ(ButtonOfModel(14)->Button, 16);
  EXPECT_EQ(ButtonOfModel(14)->HelpButton, 15);
}

TEST(ModelTable, ChoosingSetsCountsAndDefinition) {
  struct Case {
    int button, modelType, species, components;
    std::vector<std::string> memo;
  };
  const std::vector<Case> cases = {
      {1, 1, 2, 3, {" B + H+ <=> BH+", "     pKa = ([B]*[H+])/[BH+])"}},
      {9, 7, 4, 4,
       {" L + 2M <=> M2L", "     Beta21 = [M2L]/([M]^2[L])", "", " L + M <=> ML",
        "     Beta11 = [ML]/([M][L])"}},
      {7, 8, 5, 5,
       {" L + 2M <=> M2L", "     Beta21 = [M2L]/([M]^2[L])", "", " L + M <=> ML",
        "     Beta11 = [ML]/([M][L])", "", " 2L + M <=> ML2", "     Beta12 = [ML2]/([M][L]^2)"}},
      {16, 14, 4, 4,
       {" 2L + M <=> ML2", "     Beta12 = [ML2]/([M][L]^2)", "", " L + M <=> M3L2",
        "     Beta32 = [M3L2]/([M]^2[L]^3)"}},
  };
  for (const Case& c : cases) {
    auto s = std::make_unique<TComplexState>();
    // The EFA flag starts set and the "w" in column 1, so the checks show that the choice clears
    // the flag and leaves the mark in column 2.
    s->XYrid = TDataMatrix(2, 3);
    s->XYrid.SetCell(1, 1, "w");
    s->EfaMode = true;
    ChooseModel(*s, c.button);
    EXPECT_EQ(s->ModelType, c.modelType);
    EXPECT_EQ(s->SpeciesCount, c.species);
    EXPECT_EQ(s->ComponentCount, c.components);
    EXPECT_FALSE(s->EfaMode);
    EXPECT_EQ(s->Memo1, c.memo);
    EXPECT_EQ(s->XYrid.Cell(2, 1), "w");
  }
  // An EFA button keeps the component count and shows no definition.
  auto s = std::make_unique<TComplexState>();
  s->ComponentCount = 2;
  ChooseModel(*s, 13);
  EXPECT_TRUE(s->EfaMode);
  EXPECT_EQ(s->ModelType, 51);
  EXPECT_EQ(s->SpeciesCount, 5);
  EXPECT_EQ(s->ComponentCount, 2);
}

}  // namespace
}  // namespace zx::equil
