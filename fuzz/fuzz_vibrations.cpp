// The vibration tool's loading of molfile text from outside and, up to 12 atoms, its point
// group, standard frame and normal modes. The text after a line "$$$$" is the force-constant
// table beside the molecule. A refused text leaves no arrays; an accepted one has finite
// coordinates, an analysed one 3N - 5 or 3N - 6 vibrations and 3N modes ending with the three
// translations. The mode panel's texts and the animation steps then run for every mode and for
// mode numbers outside 1..3N; the drawn positions stay finite and a rotation keeps distances.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "FuzzSupport.h"
#include "datafiles/DataFile.h"
#include "vibrations/ModeAnalysis.h"
#include "vibrations/ModeDisplay.h"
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
    std::string_view text = zx::fuzz::AsText(data, size), forceTable;
    const std::size_t separator = text.find("\n$$$$");
    if (separator != std::string_view::npos) {
      const std::size_t after = text.find('\n', separator + 1);
      forceTable = after == std::string_view::npos ? std::string_view{} : text.substr(after + 1);
      text = text.substr(0, separator + 1);
    }
    s.Paths.LastMolFile = root + "fuzz.mol";
    std::filesystem::create_directories(root + "Force");
    const std::string tableFile = ForceTableFileName(s.Paths.LastMolFile);
    if (separator != std::string_view::npos)
      zx::WriteWholeFile(tableFile, forceTable);
    else
      std::filesystem::remove(tableFile);
    s.Molecule = zx::kit::MoleculeText::FromText(text);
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
    if (!ComputeNormalModes(s, window)) return;  // a table cell that is no number
    for (int m = 1; m <= 3 * n; ++m)
      if (!std::isfinite(s.Eigenvalues[static_cast<std::size_t>(m)])) Fail("an eigenvalue is no finite number");
    if (s.TranslationMark[static_cast<std::size_t>(3 * n - 3)] != "y" ||
        s.TranslationMark[static_cast<std::size_t>(3 * n - 1)] != "z")
      Fail("the last three modes are not the translations");
    auto drawnFinite = [&] {
      for (int i = 1; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i) + 3;
        if (!std::isfinite(s.RestX[k]) || !std::isfinite(s.RestY[k]) || !std::isfinite(s.RestZ[k])) return false;
      }
      return true;
    };
    for (int m : {0, 1, 3 * n, 3 * n + 1, kMaxModes + 1}) {
      (void)ModeTextsOf(s, m, s.PointGroup.letter);
      const std::vector<zx::kit::Point3> v = AnimationVectorsOf(s, m);
      if (static_cast<int>(v.size()) != n + 1) Fail("the animation vectors do not cover the atoms");
      int step = 0;
      for (int k = 0; k <= kVibrationSteps; ++k) VibrationStep(s, v, step);
      FreezeDisplacement(s, v);
      if (!drawnFinite()) Fail("a vibration drew a position that is no finite number");
    }
    for (int timer = 1; timer <= 3; ++timer) {
      int step = 37;
      RotationStep(s, timer, step);
      const zx::kit::AtomXyz p = s.Molecule.AtomCoords(1);
      const double r0 = p.x * p.x + p.y * p.y + p.z * p.z;
      const double r1 = s.RestX[4] * s.RestX[4] + s.RestY[4] * s.RestY[4] + s.RestZ[4] * s.RestZ[4];
      if (!drawnFinite() || std::fabs(r0 - r1) > 1e-6 * (1 + r0)) Fail("a rotation step changed a distance");
    }
  });
}
