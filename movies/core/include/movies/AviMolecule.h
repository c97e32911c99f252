#pragma once
// The molecule preparation of the rotation and movie windows: the kit's model build with the
// AVI creators' choices.
#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::movies {

enum class AviBuild {
  Rotation,  // classification, valence warnings and ring search
  Movie,     // only the hydrogen rule's count
};

// The build choices: the Z-matrix along the bonds, no ExtrasBlock, the hydrogen rule that sets
// 1, and (rotation) the classification with its 5 degree tests.
kit::ModelBuildOptions AviBuildOptions(AviBuild build);

// PrepareAviMolecule: builds the window's model from its molecule text (the element table in
// TableForm::Unchanged). Returns false when the text was refused or the round trip through
// internal coordinates failed; the model is then empty and the message shown.
bool PrepareAviMolecule(kit::TMoleculeModel& model, kit::MoleculeText& text,
                        const kit::ElementTable& table, kit::ModelBuildContext& context,
                        kit::IModelWindow& window, AviBuild build);

}  // namespace zx::movies
