// Molfile text: every field the viewer reads of a MoleculeText, then the
// whole-molecule operations on a text that passed the check.
#include "FuzzSupport.h"
#include "KitFuzz.h"
#include "viewerkit/Geometry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    zx::kit::MoleculeText t = zx::kit::MoleculeText::FromText(zx::fuzz::AsText(data, size));
    if (!zx::kit::CheckMoleculeText(t).empty()) return;
    const int n = t.AtomCount();
    (void)t.POrbitalDisplay();
    for (int i = 1; i <= n; ++i) {
      (void)zx::fuzz::KitTable().Index(t.AtomSymbol(i));
      (void)t.ChargeDigit(i);
    }
    (void)t.Extras();
    const zx::kit::ViewCentre v = zx::kit::ComputeViewCentre(t, n);
    (void)v;
    zx::kit::CenterMolecule(t, n);
    if (zx::kit::MoleculeText::FromText(t.ToText()).lines() != t.lines()) std::abort();
  });
}
