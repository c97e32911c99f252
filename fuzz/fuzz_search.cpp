// Structure search: a molfile text the kit accepts is analysed as the pattern (a six-ring
// instead when it has more atoms than a pattern may) and then tested against that pattern,
// through every stage of the engine.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeText.h"
#include "viewersearch/LibraryScan.h"

namespace {

zx::kit::MoleculeText SixRing() {
  std::vector<std::string> lines = {"ring", "", "", zx::kit::CountsLine(6, 6)};
  for (int i = 0; i < 6; ++i) lines.push_back(zx::kit::AtomLine(0, 0, 0, "C "));
  for (int i = 1; i <= 6; ++i) lines.push_back(zx::kit::BondLine(i, i % 6 + 1, 1));
  lines.emplace_back("M  END");
  return zx::kit::MoleculeText(std::move(lines));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> table =
      zx::kit::ElementTable::Load(ZX_ELEMENT_TABLE, zx::kit::TableForm::Unchanged).lines();
  return zx::fuzz::Run([&] {
    const zx::kit::MoleculeText t = zx::kit::MoleculeText::FromText(zx::fuzz::AsText(data, size));
    if (!zx::kit::CheckMoleculeText(t).empty()) return;
    zx::search::LibraryScan scan(table);
    scan.SetLevel(static_cast<int>(size % 3));
    if (!scan.PreparePattern(t) && !scan.PreparePattern(SixRing())) std::abort();
    (void)scan.TestMolecule(t);
  });
}
