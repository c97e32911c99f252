#pragma once
// What the picks of the molecule window compute on the model: the atoms that move with an
// edit (the branch behind the last picked atom) and the Bird aromaticity index of a picked ring.
#include <string>
#include <vector>

#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::kit {

// Floods model.BranchFlags from the start atom s: every atom bonded to an atom reached (an atom
// counts as bonded to itself) enters unless it is bonded to one of the excluded atoms. The caller
// clears the flags and sets the start's flag first. Runs on an explicit stack.
void MarkBranchExcept1(TMoleculeModel& model, int x1, int s);
void MarkBranchExcept2(TMoleculeModel& model, int x1, int x2, int s);
void MarkBranchExcept3(TMoleculeModel& model, int x1, int x2, int x3, int s);

// The Bird index of a ring picked in order (atom numbers), from the code-4 bonds among its atoms
// in the model's adjacency, the atomic numbers of the model and the distances of the text.
struct BirdResult {
  enum class Status {
    kOk,
    kOtherElement,  // an atom other than C, N, O or S
    kNotDefined,    // no ring bond, or a mean bond order of 0
  };
  Status status = Status::kOk;
  double index = 0;
  bool hasQuinoid = false;  // six atoms
  double quinoid = 0;       // Q / 4
  double quinoidPercent = 0;
};
inline constexpr double kBirdVK = 35;
inline constexpr const char* kBirdElementsText = "For heterocycles with N, O or S only";
inline constexpr const char* kBirdNotDefinedText = "Bird index is not defined";
// Throws zx::ConversionError for a coordinate that is no number.
BirdResult BirdIndex(const MoleculeText& text, const TMoleculeModel& model,
                     const std::vector<int>& ring, const BirdTables& tables);
// A value in fixed notation with the given decimals; a value that rounds to zero reads without
// a minus sign.
std::string FixedText(double value, int decimals);
// "Bird index 100.0", with "\n\nQuinoid character 0.000  (0.00 %)" for six atoms.
std::string BirdText(const BirdResult& result);

}  // namespace zx::kit
