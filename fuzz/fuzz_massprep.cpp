// The mass checker's preparation of molfile text without a window: a text is either built, with
// its molecular weight, every atom in the fragment and a text the viewer can read, or refused
// with a message and nothing left of the model.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "MassFuzz.h"
#include "massfrag/MassMolecule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 20000) return 0;  // the Z-matrix references are polynomial in the atom count
  return zx::fuzz::Run([&] {
    zx::kit::MoleculeText text = zx::kit::MoleculeText::FromText(zx::fuzz::AsText(data, size));
    zx::kit::TMoleculeModel model;
    zx::massfrag::MassModel mass;
    zx::kit::ModelBuildContext c;
    c.fileName = c.source = "fuzz.mol";
    c.stamp = "1.1.2025 0:00:00";
    c.showMessages = false;
    zx::massfrag::IMassWindow window;
    if (!zx::massfrag::PrepareMassMolecule(model, mass, text, zx::fuzz::IsotopeTable(), c, window)) {
      if (c.messages.empty() || !mass.AtomElement.empty() || model.AtomCount != 0) {
        std::fprintf(stderr, "refused without a message, or with a model left\n");
        std::abort();
      }
      return;
    }
    const std::size_t atoms = static_cast<std::size_t>(model.AtomCount) + 2;
    if (mass.AtomElement.size() != atoms || mass.FragmentAtom.size() != atoms ||
        mass.CleavableBond.size() != static_cast<std::size_t>(model.BondCount) + 2 ||
        !std::isfinite(mass.MolecularWeight) || mass.MolecularWeight < 0) {
      std::fprintf(stderr, "arrays or weight out of shape\n");
      std::abort();
    }
    const std::string problem = zx::kit::CheckMoleculeText(text);
    if (!problem.empty()) {
      std::fprintf(stderr, "the preparation left a text the viewer cannot read: %s\n", problem.c_str());
      std::abort();
    }
  });
}
