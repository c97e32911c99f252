/*
 * Sets the kit's model build options for the rotation and movie windows and runs the build with
 * them.
 */
#include "movies/AviMolecule.h"

#include "movies/ZMatrixByBonds.h"

namespace zx::movies {

kit::ModelBuildOptions AviBuildOptions(AviBuild build) {
  kit::ModelBuildOptions o;
  // Replaces the kit's conversion step, so the Z-matrix references follow the bonds.
  o.cartesianToInternal = [](kit::TMoleculeModel& m) { CartesianToInternalByBonds(m); };
  o.applyExtras = false;
  o.classify = build == AviBuild::Rotation;
  o.findRings = build == AviBuild::Rotation;
  o.orbitalTypes.straightDegrees = 5;
  o.orbitalTypes.outOfPlaneDegrees = 5;
  o.orbitalTypes.outOfPlaneTestUpToMg = true;
  o.orbitalTypes.partnerXMayBeSelf = true;
  o.orbitalTypes.fewCnoCountIsOne = true;
  return o;
}

bool PrepareAviMolecule(kit::TMoleculeModel& model, kit::MoleculeText& text,
                        const kit::ElementTable& table, kit::ModelBuildContext& context,
                        kit::IModelWindow& window, AviBuild build) {
  // This overwrites whatever options the context held, and must come before the build that
  // receives it.
  context.options = AviBuildOptions(build);
  return kit::BuildMoleculeModel(model, text, table, context, window);
}

}  // namespace zx::movies
