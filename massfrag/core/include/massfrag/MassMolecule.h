#pragma once
// The mass checker's structure input: a molecule file read by its extension and the model
// built from its text with the isotope table, the molecular weight and the valence warnings.
#include <cstdint>
#include <string>
#include <vector>

#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::massfrag {

// A structure file read for the checker: a .mol as it stands, .mol2, .pdb and .xyz converted.
struct StructureRead {
  bool ok = false;
  kit::MoleculeText text;
  bool converted = false;  // the model build offers the save as .mol
  std::string fileName;    // the molecule file afterwards: the file, or its name as .mol
  std::string message;     // the error box's text, empty when read
};
// Reads `path` by its extension; any other gives "Not acceptable format". Nothing is shown.
StructureRead ReadStructureFile(const std::string& path, const kit::ElementTable& isotopes);

// The build choices of the checker: the Z-matrix along the bonds, no ExtrasBlock, no orbital
// classification and no aromatic ring search.
kit::ModelBuildOptions MassBuildOptions();

// The valence warning for atomic number z with `neighbours` bonded atoms, empty when none.
std::string ValenceWarning(int z, int neighbours);

// What the preparation tells the window besides the model build.
class IMassWindow : public kit::IModelWindow {
 public:
  // The running molecular weight ("Molecular weight: " with 4 decimals) after each atom.
  virtual void ShowWeight(const std::string& label) { (void)label; }
};

// The checker's arrays beside the kit's model, each indexed from 1.
struct MassModel {
  std::vector<std::uint8_t> AtomElement;        // n + 2: atomic number
  std::vector<std::uint8_t> FragmentAtom;       // n + 2: 1 for every atom after a build
  std::vector<std::uint8_t> ProtectedRingAtom;  // n + 2
  std::vector<std::uint8_t> CleavableBond;      // m + 2
  std::vector<std::uint8_t> RingBond;           // m + 2
  double MolecularWeight = 0;
  void Free();
};

// PrepareMassMolecule: the kit's build of the text with MassBuildOptions, then the molecular
// weight and the valence warnings. A text that is refused (a bond naming an atom outside 1..n,
// counts or coordinates that are no numbers) or whose round trip fails leaves both models
// empty; the message names the file (context.source) and the line. Returns whether built.
bool PrepareMassMolecule(kit::TMoleculeModel& model, MassModel& mass, kit::MoleculeText& text,
                         const kit::ElementTable& isotopes, kit::ModelBuildContext& context,
                         IMassWindow& window);

}  // namespace zx::massfrag
