// Runs NamePointGroup on sample molecules with nothing but the analysis core and the kit.
#include <cstdio>
#include <string>

#include "analysiscore/SymmetryAnalysis.h"
#include "viewerkit/TextFields.h"

// Needs no test framework: the exit code is 0 when the three names match and 1 otherwise, so a
// script can read the result.
int main() {
  const std::string root = ZX_SOURCE_ROOT;
  const zx::kit::ElementTable table =
      zx::kit::ElementTable::Load(root + "/install/PeriodicTable.txt", zx::kit::TableForm::Viewer);
  const std::pair<const char*, const char*> cases[] = {
      {"benzene", "D6h"}, {"water", "C2v"}, {"carbon_dioxide", "Dooh"}};
  int failures = 0;
  for (const auto& [name, expected] : cases) {
    // Text and model are made anew in each pass, so no molecule sees what the one before it left
    // behind.
    zx::kit::MoleculeText text = zx::kit::MoleculeText::FromText(
        zx::kit::ReadWholeFile(root + "/install/Data/3ROdur/" + name + ".mol"));
    zx::kit::TMoleculeModel model;
    const std::string got = zx::analysis::NamePointGroup(model, text, table).Joined();
    std::printf("%s: %s\n", name, got.c_str());
    if (got != expected) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
