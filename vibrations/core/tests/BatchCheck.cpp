// RunBatchModes on every molecule of the shipped 3ROdur folder, with nothing but the vibration
// core and its dependencies: prints group, vibration count and the modes, and checks that every molecule
// is named, that 3N - 5 or 3N - 6 vibrations are counted and that "TempMolecule.mol" holds the
// molecule in its standard frame (the same atoms at the same distances, up to the levelling
// of near-equal heights), with 3N modes: vibrations, rotations, translations.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "vibrations/BatchModes.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/TextFields.h"

// The levelling of y moves an atom by less than 0.1, so a distance changes by less than 0.2.
constexpr double kLevelled = 0.2;

int main() {
  namespace fs = std::filesystem;
  const std::string install = std::string(ZX_SOURCE_ROOT) + "/install/";
  const std::string root = std::string(ZX_TEST_TMP) + "/";
  fs::create_directories(root + "Data/Results");
  std::vector<fs::path> files;
  for (const fs::directory_entry& f : fs::directory_iterator(install + "Data/3ROdur"))
    if (f.path().extension() == ".mol") files.push_back(f.path());
  std::sort(files.begin(), files.end());
  int failures = 0;
  for (const fs::path& file : files) {
    const std::string saved = root + "Data/Results/TempMolecule.mol";
    fs::remove(saved);
    const zx::vibrations::TBatchModesResult r = zx::vibrations::RunBatchModes(file.string(), install, root);
    const zx::kit::MoleculeText before = zx::kit::MoleculeText::FromText(zx::kit::ReadWholeFile(file.string()));
    const zx::kit::MoleculeText after = zx::kit::MoleculeText::FromText(zx::kit::ReadWholeFile(saved));
    const int n = before.AtomCount();
    bool ok = r.Messages.empty() && !r.PointGroup.empty() && after.lines().size() > 3 &&
              after.AtomCount() == n && (r.VibrationCount == 3 * n - 6 || r.VibrationCount == 3 * n - 5);
    double moved = 0;
    for (int i = 1; ok && i <= n; ++i) {
      ok = after.AtomSymbol(i) == before.AtomSymbol(i);
      for (int j = i + 1; j <= n; ++j)
        moved = std::max(moved, std::fabs(zx::kit::AtomDistance(after, i, j) - zx::kit::AtomDistance(before, i, j)));
    }
    ok = ok && moved < kLevelled;
    // 3N modes: the vibrations first, then the rotations, then the translations y, x, z.
    const int modes = static_cast<int>(r.Modes.size());
    ok = ok && modes == 3 * n;
    for (int m = 0; ok && m < modes; ++m) {
      const zx::vibrations::TModeRow& row = r.Modes[static_cast<std::size_t>(m)];
      const bool vibration = m < r.VibrationCount, translation = m >= modes - 3;
      ok = (row.Translation != "    ") == translation && (row.Rotation != "    ") == (!vibration && !translation);
    }
    std::printf("%-28s %-6s %3d  distances within %.4f%s\n", file.stem().c_str(), r.PointGroup.c_str(),
                r.VibrationCount, moved, ok ? "" : "  FAILED");
    for (int m = 0; m < modes; ++m) {
      const zx::vibrations::TModeRow& row = r.Modes[static_cast<std::size_t>(m)];
      std::printf("  %3d %-4s %4s %4s %11.5f %d  IR %-15s Raman %s\n", m + 1, row.Label.c_str(),
                  row.Translation.c_str(), row.Rotation.c_str(), row.Eigenvalue, row.Degeneracy,
                  row.Ir.c_str(), row.Raman.c_str());
    }
    if (!ok) ++failures;
  }
  return failures == 0 && !files.empty() ? 0 : 1;
}
