#pragma once
// The entry arguments of the 3D tools as their windows keep them.
#include <cstdint>
#include <string>

#include "platform/ShortString.h"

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

// The record of an entry's arguments (the Avi folder left empty).
inline TNOkoArgs ToolArgsOf(std::int32_t winVersionCode, const ShortString& helpFile,
                            const ShortString& dataRoot, const ShortString& installRoot,
                            const ShortString& resultsFolder, const ShortString& presentationFolder,
                            const ShortString& moleculeFolder, std::uint8_t print) {
  TNOkoArgs a;
  a.winVersionCode = winVersionCode;
  a.helpFile = helpFile.str();
  a.dataRoot = dataRoot.str();
  a.installRoot = installRoot.str();
  a.resultsFolder = resultsFolder.str();
  a.presentationFolder = presentationFolder.str();
  a.moleculeFolder = moleculeFolder.str();
  a.printAllowed = print != 0;
  return a;
}

}  // namespace zx
