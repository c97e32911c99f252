#pragma once
// The viewer window of the analysis tests: shown, drawn once, with scripted message boxes.
#include <QLabel>

#include <string>

#include <gtest/gtest.h>

#include "analysisui/TSymmetryPanel.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/QtWait.h"
#include "viewerui/TNOko.h"

namespace zx::test {

inline TNOkoArgs AnalysisArgs(const std::string& dataRoot, const std::string& results = {}) {
  TNOkoArgs a;
  a.winVersionCode = 6;
  a.installRoot = ZX_SOURCE_ROOT "/install/";
  a.dataRoot = dataRoot;
  a.resultsFolder = results;
  a.moleculeFolder = "3R-Adododer";
  return a;
}

struct AnalysisViewer {
  ScriptedMessages messages;
  TNOko w;
  explicit AnalysisViewer(const TNOkoArgs& args) : w(args) {
    w.resize(1100, 760);
    w.show();
    EXPECT_TRUE(WaitFor([&] { return w.contextReady() && w.framesDrawn() > 0; }));
  }
  ~AnalysisViewer() { w.close(); }
  // The point-group labels joined.
  std::string Name() const {
    std::string s;
    for (QLabel* l : w.Symmetry->NameLabels()) s += l->text().toStdString();
    return s;
  }
};

}  // namespace zx::test
