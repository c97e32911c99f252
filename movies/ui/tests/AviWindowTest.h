#pragma once
// The set-up of the AVI creator window tests: a fresh data root of the test with its Avi and
// 3ROdur folders, the window made from it and shown, its AVI window calls recorded.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MovieFrames.h"
#include "moviesui/TNAviExec.h"
#include "testsupport/QtWait.h"
#include "viewercommon/ToolArgs.h"

namespace zx::movies::test {

template <class Window>
std::unique_ptr<Window> ShowAviWindow(std::string& root, std::vector<AviWindowArgs>& aviCalls, int width,
                                      int height) {
  root = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(root + "Data/Avi");
  std::filesystem::create_directories(root + "Data/3ROdur");
  TNOkoArgs a;
  a.helpFile = "Zelvix.chm";
  a.dataRoot = root;
  a.installRoot = std::string(ZX_SOURCE_ROOT) + "/install/";
  a.moleculeFolder = "3ROdur";
  a.aviFolder = "Avi";
  a.printAllowed = true;
  auto window = std::make_unique<Window>(a);
  window->openAviWindow = [&aviCalls](const AviWindowArgs& args) { aviCalls.push_back(args); };
  window->resize(width, height);
  window->show();
  EXPECT_TRUE(zx::test::WaitFor([&] { return window->glView()->isVisible(); }, 10000));
  QApplication::processEvents();
  return window;
}

}  // namespace zx::movies::test
