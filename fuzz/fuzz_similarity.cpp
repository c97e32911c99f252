// The similarity tool: two molecule texts, separated by a line "$$$$", loaded as molecule 1 and
// molecule 2. A refused load says why, and every distance that the grid shows is finite.
#include <cmath>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "didedevo/Similarity.h"
#include "viewerkit/TextFields.h"

namespace {

const zx::kit::ElementTable& Elements() {
  static const zx::kit::ElementTable table =
      zx::kit::ElementTable::Load(ZX_ELEMENT_TABLE, zx::kit::TableForm::Unchanged);
  return table;
}

zx::kit::MoleculeText Loaded(const std::string& part) {
  std::vector<std::string> lines = zx::kit::SplitLines(part);
  lines.emplace_back();
  return zx::kit::MoleculeText(std::move(lines));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    const std::string input(zx::fuzz::AsText(data, size));
    const std::size_t cut = input.find("$$$$\n");
    const std::string first = input.substr(0, cut);
    const std::string second = cut == std::string::npos ? first : input.substr(cut + 5);
    zx::didedevo::MoleculeComparison cmp(Elements());
    for (int k = 1; k <= 2; ++k) {
      const bool ok = k == 1 ? cmp.LoadMolecule1(Loaded(first)) : cmp.LoadMolecule2(Loaded(second));
      if (!ok && cmp.message().empty()) std::abort();
    }
    for (const zx::didedevo::PairRow& row : cmp.rows())
      if (!row.cells[5].empty() && !std::isfinite(std::stod(row.cells[5]))) std::abort();
    if (!std::isnan(cmp.AverageDistance()) && !std::isfinite(cmp.AverageDistance())) std::abort();
  });
}
