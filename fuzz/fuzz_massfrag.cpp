// The fragment generator on molfile text: the first byte sets the cleavage switches and
// SpinEdit1 (2 or 3), the rest is the molecule. A table it makes is sorted by mass and every
// row has one membership character per atom.
#include <algorithm>
#include <cstdlib>

#include "FuzzSupport.h"
#include "MassFuzz.h"
#include "massfrag/Fragments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  return zx::fuzz::Run([&] {
    const std::uint8_t flags = data[0];
    zx::massfrag::CleavageSwitches s;
    s.aromatic = flags & 1;
    s.doubleBonds = flags & 2;
    s.hydrogen = flags & 4;
    s.ring3 = flags & 8;
    s.ring4 = flags & 16;
    s.ring5 = flags & 32;
    s.ring6 = flags & 64;
    const zx::kit::MoleculeText text =
        zx::kit::MoleculeText::FromText(zx::fuzz::AsText(data + 1, size - 1));
    const zx::massfrag::FragmentTable t = zx::massfrag::GenerateFragments(
        text, zx::fuzz::IsotopeTable(), s, 2 + (flags >> 7), {{"+1H ", 1.007276}});
    if (t.rows.empty()) return;
    const std::size_t n = static_cast<std::size_t>(text.AtomCount());
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
      if (t.rows[i].members.size() != n) std::abort();
      if (i > 0 && t.rows[i - 1].mass > t.rows[i].mass) std::abort();
    }
  });
}
