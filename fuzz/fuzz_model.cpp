// The molecule model build on molfile text from outside: the duplicate repair, the Z-matrix
// round trip, rings, orbital types and the ExtrasBlock; then the Z-matrix text, the canonical
// values and the crystal faces of a model that was built. A text the build accepts stays one
// that the viewer can read.
#include "FuzzSupport.h"
#include "KitFuzz.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/Perception.h"
#include "viewerkit/ZMatrix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 20000) return 0;  // the searches are polynomial in the atom count
  return zx::fuzz::Run([&] {
    zx::kit::MoleculeText t = zx::kit::MoleculeText::FromText(zx::fuzz::AsText(data, size));
    zx::kit::TMoleculeModel m;
    zx::kit::ModelBuildContext c;
    c.fileName = "fuzz.mol";
    c.stamp = "1.1.2025 0:00:00";
    c.showMessages = true;  // to the quiet messages
    if (!zx::kit::BuildMoleculeModel(m, t, zx::fuzz::KitTable(), c)) {
      if (c.messages.empty()) {
        std::fprintf(stderr, "build refused without a message\n");
        std::abort();
      }
      return;
    }
    const std::string problem = zx::kit::CheckMoleculeText(t);
    if (!problem.empty()) {
      std::fprintf(stderr, "the build left a text the viewer cannot read: %s\n", problem.c_str());
      std::abort();
    }
    (void)zx::kit::WriteZMatrixText(m, t, c.fileName);
    (void)zx::kit::FindCrystalFaces(m, t);
    (void)zx::kit::CanonicalValues(t);
    // A second build of the rewritten text must pass every check of the text; only its own
    // round trip may fail, on a shape that the rounded text does not keep (atoms that became
    // one point, reference atoms nearly on a line): the conversion error or the rebuilt
    // coordinates outside the limit.
    zx::kit::ModelBuildContext again = c;
    again.messages.clear();
    const bool rebuilt = zx::kit::BuildMoleculeModel(m, t, zx::fuzz::KitTable(), again);
    const std::string last = again.messages.empty() ? std::string() : again.messages.back();
    const bool roundTrip = last == zx::kit::kConversionErrorText ||
                           last.find(zx::kit::kRebuiltOutsideText) != std::string::npos;
    if (!rebuilt && !roundTrip) {
      std::fprintf(stderr, "a rebuilt text was refused:\n");
      for (const std::string& text : again.messages) std::fprintf(stderr, "  %s\n", text.c_str());
      std::abort();
    }
  });
}
