// The clipboard molecule: a text it accepts is a molecule the viewer can read, its view is in
// range, and what it writes back it reads back to the same text.
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "KitFuzz.h"
#include "viewerkit/ClipboardMolecule.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

bool InRange(const zx::kit::ClipboardView& v) {
  using namespace zx::kit;
  for (int a : {v.AngleX, v.AngleY, v.AngleZ})
    if (a < -180 || a > 180) return false;
  return v.AtomSlider >= kAtomSliderMin && v.AtomSlider <= kAtomSliderMax &&
         v.MoleculeSlider >= kMoleculeSliderMin && v.MoleculeSlider <= kMoleculeSliderMax &&
         v.BondSlider >= kBondSliderMin && v.BondSlider <= kBondSliderMax;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    zx::kit::MoleculeText molecule;
    std::optional<zx::kit::ClipboardView> view;
    if (!zx::kit::ReadClipboardMolecule(zx::fuzz::AsText(data, size), molecule, view)) return;
    if (!zx::kit::CheckMoleculeText(molecule).empty()) Fail("accepted a text that is no molecule");
    if (!view) return;
    if (!InRange(*view)) Fail("view out of range");
    const std::string once = zx::kit::ClipboardMoleculeText(molecule, *view);
    zx::kit::MoleculeText again;
    std::optional<zx::kit::ClipboardView> view2;
    if (!zx::kit::ReadClipboardMolecule(once, again, view2) || !view2)
      Fail("refused its own text");
    if (zx::kit::ClipboardMoleculeText(again, *view2) != once) Fail("round trip changed the text");
  });
}
