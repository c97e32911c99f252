#pragma once
// The viewer window the analysis tests open, on the installation's samples.
#include "viewerui/TNOko.h"

namespace zx::test {

inline TNOkoArgs AnalysisViewerArgs() {
  TNOkoArgs a;
  a.winVersionCode = 6;
  a.installRoot = ZX_SOURCE_ROOT "/install/";
  a.dataRoot = ZX_TEST_TMP "/";
  a.moleculeFolder = "3R-Adododer";
  return a;
}

}  // namespace zx::test
