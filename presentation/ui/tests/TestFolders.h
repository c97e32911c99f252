#pragma once
// Work folders of the composer tests: a fresh data root with its presentation folder, the
// hand-off fixtures and a four-colour first picture.
#include <filesystem>
#include <string>

#include "presentation/Image.h"

namespace zx::testing {

// Red, lime, blue and yellow quadrants (top left, top right, bottom left, bottom right).
inline Image24 FourColourPicture(int side) {
  Image24 image(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const bool right = x >= side / 2, bottom = y >= side / 2;
      image.SetPixel(x, y, bottom ? (right ? Rgb{255, 255, 0} : Rgb{0, 0, 255})
                                  : (right ? Rgb{0, 255, 0} : Rgb{255, 0, 0}));
    }
  return image;
}

// dataRoot/Data/Pres/ made empty; `fixture` (a file of the core's test data) copied there as
// "IntPresent.prs" when given. Returns the data root, ending with '/'.
inline std::string FreshDataRoot(const std::string& name, const char* fixture = nullptr) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(ZX_TEST_TMP) / name;
  fs::remove_all(root);
  fs::create_directories(root / "Data" / "Pres");
  if (fixture)
    fs::copy_file(fs::path(ZX_SOURCE_ROOT) / "presentation/core/tests/data" / fixture,
                  root / "Data/Pres/IntPresent.prs");
  return root.string() + "/";
}

inline std::string WorkFolderOf(const std::string& dataRoot) { return dataRoot + "Data/Pres/"; }

}  // namespace zx::testing
