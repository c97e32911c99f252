// The clipboard molecule: a text it accepts is a molecule the viewer can read, its view is in
// range, and what it writes back (with every view field in its 10 characters) it reads back
// to the same text.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

// The eight view lines before the end line hold three fields of 10 characters each.
bool FieldsFit(const std::string& text) {
  std::vector<std::string_view> lines;
  std::string_view rest(text);
  for (std::size_t at; (at = rest.find("\r\n")) != std::string_view::npos; rest.remove_prefix(at + 2))
    lines.push_back(rest.substr(0, at));
  if (lines.size() < 9) return false;
  for (std::size_t i = lines.size() - 9; i + 1 < lines.size(); ++i)
    if (lines[i].size() != 30) return false;
  return true;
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
    // The view fields are 10 characters wide: a value that needs more (beyond any molecule's
    // coordinates) runs into its neighbour, as the format has it.
    if (!FieldsFit(once)) return;
    zx::kit::MoleculeText again;
    std::optional<zx::kit::ClipboardView> view2;
    if (!zx::kit::ReadClipboardMolecule(once, again, view2) || !view2)
      Fail("refused its own text");
    if (zx::kit::ClipboardMoleculeText(again, *view2) != once) Fail("round trip changed the text");
  });
}
