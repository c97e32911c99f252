// The multi-molecule set: up to three slot texts, separated by lines "$$$$", are merged. A slot
// left out is named in the message, and the counts, the text and the tables agree.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "didedevo/MoleculeSet.h"
#include "viewerkit/TextFields.h"

namespace {

const zx::kit::ElementTable& Elements() {
  // Loaded on the first call and then shared by every later input of the process.
  static const zx::kit::ElementTable table =
      zx::kit::ElementTable::Load(ZX_ELEMENT_TABLE, zx::kit::TableForm::Unchanged);
  return table;
}

// Calls abort directly, so the checks also hold in a build with NDEBUG, where assert would vanish.
void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    const std::string input(zx::fuzz::AsText(data, size));
    zx::didedevo::MoleculeSet set(Elements());
    std::size_t from = 0;
    for (int k = 1; k <= 3; ++k) {
      // The first two separators divide the slots, and a third ends slot 3, so text after it is
      // dropped. The match need not start a line: "abc$$$$" also cuts.
      const std::size_t cut = input.find("$$$$\n", from);
      const std::string part = input.substr(from, cut == std::string::npos ? std::string::npos : cut - from);
      set.SetSlotText(k, part, "slot" + std::to_string(k) + ".mol");
      if (cut == std::string::npos) break;
      from = cut + 5;
    }
    // Line counts are taken before the merge, because the merge can empty a slot. Entry 0 stays
    // unused.
    std::size_t before[4] = {};
    for (int k = 1; k <= 3; ++k) before[k] = set.SlotLines(k).size();
    set.MergeSlotMolecules();
    int atoms = 0, bonds = 0;
    for (int k = 1; k <= 3; ++k) {
      const zx::didedevo::SlotRange& s = set.slot(k);
      if (before[k] > 2 && set.SlotLines(k).empty())
        Check(set.message().find("slot" + std::to_string(k) + ".mol") != std::string::npos);
      Check(!s.filled || s.firstLine == 4 + atoms);
      atoms += s.atoms;
      bonds += s.bonds;
    }
    const zx::kit::MoleculeText& t = set.text();
    Check(set.N() == atoms && set.B() == bonds);
    if (set.N() == 0 && set.text().lines().empty()) return;  // the conversion failed
    Check(t.lines().size() == static_cast<std::size_t>(atoms + bonds + 6));
    Check(set.model().AtomCount == atoms && set.model().BondCount == bonds);
    Check(set.model().Coords.size() == static_cast<std::size_t>(atoms + 11));
    for (int i = 1; i <= atoms; ++i) {
      const zx::kit::AtomXyz p = t.AtomCoords(i);
      // Atom i sits at index i + 3 of Coords, so atom 1 is entry 4.
      const zx::kit::TVector4& c = set.model().Coords[static_cast<std::size_t>(i) + 3];
      Check(std::abs(p.x - c.x) < 1e-3 && std::abs(p.y - c.y) < 1e-3 && std::abs(p.z - c.z) < 1e-3);
    }
    for (int j = 1; j <= bonds; ++j) {
      const std::string_view line = t.Line(static_cast<std::size_t>(atoms + 3 + j));
      // Atom numbers take 3 columns each, or 4 from 1000 atoms on: columns 1-3 and 4-6, or 1-4 and
      // 5-8.
      const std::size_t width = atoms >= 1000 ? 4 : 3;
      const int a = zx::kit::ReadIntField(line, 1, static_cast<int>(width));
      const int b = zx::kit::ReadIntField(line, static_cast<int>(width) + 1, static_cast<int>(2 * width));
      Check(a >= 1 && a <= atoms && b >= 1 && b <= atoms);
      // Slots are merged side by side, so no bond may join atoms of two slots.
      Check(set.SlotOfAtom(a) == set.SlotOfAtom(b));
    }
  });
}
