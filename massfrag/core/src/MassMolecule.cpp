/*
 * Reads a structure file into mol text and builds from it the molecule and the per-atom and
 * per-bond arrays used for mass work. ReadStructureFile picks a reader by format and reports
 * failure in its result; PrepareMassMolecule takes the text, builds the model, then sizes the
 * arrays and sums the weight. The arrays in MassModel are indexed from 1 like the model's atoms
 * and bonds, so they hold good only for the model they were made with. When preparation fails,
 * both are left empty together.
 */
#include "massfrag/MassMolecule.h"

#include "datafiles/DataFile.h"
#include "massfrag/Tables.h"
#include "movies/ZMatrixByBonds.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/Picking.h"
#include "viewerkit/Readers.h"

namespace zx::massfrag {

StructureRead ReadStructureFile(const std::string& path, const kit::ElementTable& isotopes) {
  StructureRead r;
  r.fileName = path.substr(0, 255);
  const kit::MoleculeFormatEntry* format = kit::MoleculeFormatOf(path);
  // A Gaussian log is a known format but is refused here with the same message as an unknown one.
  if (!format || format->format == kit::MoleculeFormat::GaussianLog) {
    r.message = kit::kNotAcceptableFormat;
    return r;
  }
  if (format->format == kit::MoleculeFormat::Mol) {
    try {
      r.text = kit::MolBufferFromText(ReadWholeFile(path, IoErrors::Raise));
      r.ok = true;
    } catch (const IoError& e) {
      r.message = e.what();
    }
    return r;
  }
  // Set before the reader runs, so it stays true even when the conversion fails.
  r.converted = true;
  kit::ReadResult read;
  if (format->format == kit::MoleculeFormat::Mol2)
    read = kit::ReadMol2File(path);
  else if (format->format == kit::MoleculeFormat::Pdb)
    read = kit::ReadPdbFile(path, isotopes);
  else
    read = kit::ReadXyzFixedColumns(path, isotopes);
  r.ok = read.ok;
  r.message = read.message;
  if (read.ok) {
    r.text = std::move(read.text);
    // A converted structure goes on under the reader's save name, not the path it was read from;
    // after a failure the original path stays.
    r.fileName = read.saveName.substr(0, 255);
  }
  return r;
}

kit::ModelBuildOptions MassBuildOptions() {
  kit::ModelBuildOptions o;
  o.cartesianToInternal = [](kit::TMoleculeModel& m) { movies::CartesianToInternalByBonds(m); };
  o.applyExtras = false;
  o.classify = false;
  o.findRings = false;
  return o;
}

// Counts neighbours, not bond orders, and knows only the listed elements; others pass with an
// empty text. Sodium must have exactly 1 neighbour, so 0 gives a warning, whereas fluorine with 0
// passes and with 2 does not.
std::string ValenceWarning(int z, int neighbours) {
  struct Rule {
    int z;
    const char* symbol;
    int limit;
    bool exact;  // the count must be the limit; otherwise at most the limit
  };
  static constexpr Rule kRules[] = {
      {1, "H", 2, false},  {3, "Li", 1, false}, {9, "F", 1, false},  {11, "Na", 1, true},
      {12, "Mg", 2, true}, {17, "Cl", 1, false}, {19, "K", 1, true}, {20, "Ca", 2, true},
      {35, "Br", 1, false}, {53, "I", 1, false},
  };
  for (const Rule& r : kRules)
    if (r.z == z) {
      const bool wrong = r.exact ? neighbours != r.limit : neighbours > r.limit;
      return wrong ? std::string("Valence at ") + r.symbol + " is not right" : std::string();
    }
  return {};
}

void MassModel::Free() {
  // Swapping with an empty vector gives the memory back, which clear() alone need not do.
  auto clear = [](std::vector<std::uint8_t>& v) { std::vector<std::uint8_t>().swap(v); };
  clear(AtomElement);
  clear(FragmentAtom);
  clear(ProtectedRingAtom);
  clear(CleavableBond);
  clear(RingBond);
  MolecularWeight = 0;
}

bool PrepareMassMolecule(kit::TMoleculeModel& model, MassModel& mass, kit::MoleculeText& text,
                         const kit::ElementTable& isotopes, kit::ModelBuildContext& context,
                         IMassWindow& window) {
  // Must come first: the weight below is added up from the zero set here, and a failed build must
  // not leave arrays of the previous molecule.
  mass.Free();
  context.options = MassBuildOptions();
  if (!kit::BuildMoleculeModel(model, text, isotopes, context, window)) {
    // A failed round trip frees the arrays but keeps the counts: without arrays there is no
    // molecule, so nothing may index them by those counts.
    model.AtomCount = model.BondCount = 0;
    return false;
  }
  const int n = model.AtomCount, b = model.BondCount;
  // Entry 0 is unused and indexes run from 1 to the count, so the sizes must exceed the counts
  // even for a molecule without bonds.
  const std::size_t atoms = static_cast<std::size_t>(n) + 2, bonds = static_cast<std::size_t>(b) + 2;
  mass.AtomElement.assign(atoms, 0);
  mass.FragmentAtom.assign(atoms, 1);
  mass.ProtectedRingAtom.assign(atoms, 0);
  mass.CleavableBond.assign(bonds, 0);
  mass.RingBond.assign(bonds, 0);
  try {
    for (int i = 1; i <= n; ++i) {
      const int z = isotopes.Index(text.AtomSymbol(i));
      mass.AtomElement[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(z);
      mass.MolecularWeight += IsotopeMass(isotopes, z);
      window.ShowWeight("Molecular weight: " + kit::FixedText(mass.MolecularWeight, 4));
      const std::string warning =
          ValenceWarning(z, static_cast<int>(model.Neighbours(i).size()));
      if (warning.empty()) continue;
      // A doubtful valence is only reported: the loop goes on and the molecule is still accepted.
      // The message is recorded even when dialogs are switched off.
      context.messages.push_back(warning);
      if (context.showMessages) {
        ShowError(warning);
        window.ClearDragFlags();
      }
    }
  } catch (const ConversionError& e) {
    // A mass field of the table that is no number: the molecule cannot be weighed.
    window.ResetViewer();
    kit::FreeMoleculeArrays(model, window);
    // Ends in the same state as a failed build: counts at zero and the mass arrays freed,
    // including the partial weight.
    model.AtomCount = model.BondCount = 0;
    mass.Free();
    const std::string message = kit::InSourceFile(kIsotopeTableFile, e.what());
    context.messages.push_back(message);
    if (context.showMessages) ShowError(message);
    return false;
  }
  return true;
}

}  // namespace zx::massfrag
