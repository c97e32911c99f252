// The vibration tool's loading of molfile text from outside and, up to 12 atoms, its point
// group and standard frame. A refused text leaves no arrays; an accepted one has finite
// coordinates, and an analysed one 3N - 5 or 3N - 6 vibrations.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "vibrations/PointGroup.h"
#include "vibrations/VibrationState.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

bool Finite(const zx::vibrations::TVibrationState& s) {
  for (int i = 1; i <= s.AtomCount; ++i) {
    const zx::kit::TVector4& p = s.Model.Coords[static_cast<std::size_t>(i) + 3];
    const zx::kit::AtomXyz q = s.Molecule.AtomCoords(i);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(q.x) ||
        !std::isfinite(q.y) || !std::isfinite(q.z))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 20000) return 0;
  return zx::fuzz::Run([&] {
    using namespace zx::vibrations;
    static const zx::kit::ElementTable table =
        zx::kit::ElementTable::Load(ZX_ELEMENT_TABLE, zx::kit::TableForm::Unchanged);
    static const std::string root = zx::fuzz::ScratchFolder("vibrations", "Data/Results");
    TVibrationState s;
    s.Table = table;
    s.Paths = {root, "", "Results", ""};
    IVibrationWindow window;
    s.Molecule = zx::kit::MoleculeText::FromText(zx::fuzz::AsText(data, size));
    if (!ParseMoleculeText(s, window, "fuzz.mol", "1.1.2025 0:00:00")) {
      if (s.ArraysAllocated || !s.Model.Coords.empty() || !s.ForceMatrix.empty() || s.AtomCount != 0)
        Fail("a refused molecule left arrays");
      return;
    }
    if (!Finite(s)) Fail("a loaded molecule has a coordinate that is no finite number");
    if (s.AtomCount > 12) return;
    if (!FindPointGroup(s, window, "1.1.2025 0:00:00")) Fail("a loaded molecule was not analysed");
    if (!Finite(s)) Fail("the standard frame has a coordinate that is no finite number");
    const int n = s.AtomCount;
    if (s.VibrationCount != 3 * n - 5 && s.VibrationCount != 3 * n - 6) Fail("neither 3N - 5 nor 3N - 6 vibrations");
  });
}
