/*
 * Most hooks append to one ordered list, so a test can check the sequence of requests, while the
 * caption and the matrix flags keep just their last value and the grids are handed out for direct
 * writing.
 */
#pragma once
// A main window for core tests: records what the launcher asks of it.
#include <string>
#include <vector>

#include "maincore/Launcher.h"

namespace zx {

class FakeWindow : public IMainWindowHooks {
 public:
  void HideForTool() override { calls.push_back("HideForTool"); }
  void ShowAfterTool() override { calls.push_back("ShowAfterTool"); }
  void RecreateGLContext() override { calls.push_back("RecreateGLContext"); }
  void SetCaption(const std::string& c) override {
    caption = c;
    calls.push_back("Caption " + c);
  }
  // Adds nothing to calls, so a test that compares the list sees no trace of it.
  void SetMatrixEntries(bool d, bool p) override {
    data = d;
    print = p;
  }
  void Repaint() override { calls.push_back("Repaint"); }
  TDataMatrix& Grid() override { return grid; }
  TDataMatrix& LineGrid() override { return lineGrid; }

  std::vector<std::string> calls;
  std::string caption = "unset";
  bool data = false, print = false;
  TDataMatrix grid, lineGrid;
};

}  // namespace zx
