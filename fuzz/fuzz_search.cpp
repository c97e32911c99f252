// Structure search: any molfile text the kit accepts is analysed as a pattern and then
// tested against that pattern, through every stage of the engine.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeText.h"
#include "viewersearch/StructureEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> table =
      zx::kit::ElementTable::Load(ZX_ELEMENT_TABLE, zx::kit::TableForm::Unchanged).lines();
  return zx::fuzz::Run([&] {
    const zx::kit::MoleculeText t = zx::kit::MoleculeText::FromText(zx::fuzz::AsText(data, size));
    if (!zx::kit::CheckMoleculeText(t).empty()) return;
    const int n = t.AtomCount(), b = t.BondCount();
    zx::search::StructureEngine engine(table);
    engine.SetStepLimit(zx::search::StructureEngine::StepLimitOfLevel(static_cast<int>(size % 3)));
    engine.LoadMolecule(t, n, b, zx::search::MatchMode::Pattern);
    engine.ResetPattern(n);
    engine.MatchStructure(t, n, b, zx::search::MatchMode::Pattern);
    engine.LoadMolecule(t, n, b, zx::search::MatchMode::Test);
    (void)engine.MatchStructure(t, n, b, zx::search::MatchMode::Test);
  });
}
