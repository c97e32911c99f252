#pragma once
// The entry arguments of the 3D tools as their windows keep them.
#include <string>

namespace zx {

struct TNOkoArgs {
  int winVersionCode = 0;
  std::string helpFile;
  std::string dataRoot;
  std::string installRoot;
  std::string resultsFolder;
  std::string presentationFolder;
  std::string moleculeFolder;
  std::string aviFolder;  // the AVI creators' frame and AVI folder
  bool printAllowed = true;
};

}  // namespace zx
