// The fixed-column .xyz of the AVI creators, then the rotation window's preparation of what it
// accepted: a text the reader accepts is one the viewer can read, and the preparation either
// builds it or refuses it with a message.
#include "FuzzSupport.h"
#include "KitFuzz.h"
#include "movies/AviMolecule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 20000) return 0;  // the ring search is polynomial in the atom count
  return zx::fuzz::Run([&] {
    static const zx::kit::ElementTable table =
        zx::kit::ElementTable::Load(ZX_ELEMENT_TABLE, zx::kit::TableForm::Unchanged);
    zx::kit::ReadResult r = zx::kit::ReadXyzFixedText(zx::fuzz::AsText(data, size), table, zx::fuzz::KitContext());
    zx::fuzz::ExpectReadable(r);
    if (!r.ok) return;
    zx::kit::TMoleculeModel m;
    zx::kit::ModelBuildContext c;
    c.fileName = "fuzz.mol";
    c.stamp = "1.1.2025 0:00:00";
    c.convertedInput = true;  // the save offer goes to the quiet messages
    zx::kit::IModelWindow window;
    if (!zx::movies::PrepareAviMolecule(m, r.text, table, c, window, zx::movies::AviBuild::Rotation)) {
      if (c.messages.empty()) {
        std::fprintf(stderr, "preparation refused without a message\n");
        std::abort();
      }
      return;
    }
    const std::string problem = zx::kit::CheckMoleculeText(r.text);
    if (!problem.empty()) {
      std::fprintf(stderr, "the preparation left a text the viewer cannot read: %s\n", problem.c_str());
      std::abort();
    }
  });
}
