// The entry of Orbelin as the main program calls it: the window comes up modally, a molecule
// is opened from it through the library's own (Qt) file dialog and closing hands the file name
// back.
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <functional>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maincore/Launcher.h"
#include "orbelin/Orbelin.h"
#include "testsupport/ToolWindows.h"

namespace zx {
namespace {

// Runs the viewer's exported entry function, first through a plain function pointer and then
// through the launcher. Either call returns only after the window has closed, so each test arms an
// action for the window before making the call, and the action runs while the call is still
// waiting. What the action saw and what the call left behind are compared afterwards.
void WhenViewerShows(const std::function<void(QWidget&)>& act) {
  test::WhenWindowShows(QStringLiteral("NOko"), act);
}

using test::PickInNextFileDialog;

std::string Benzene() { return ZX_TEST_DATA "/benzene.mol"; }

TEST(OrbelinExport, ReturnsTheLastFileName) {
  exports::ViewerFn fn = &ProhlizecMolekul3D;
  // The result starts with a text of its own, so the check after the call shows that the viewer
  // has written it.
  ShortString result("stale"), help("help.chm"), dataRoot(ZX_TEST_TMP "/"),
      installRoot(ZX_TEST_DATA "/"), results("Results"), presentation("Presentation"),
      molecules("3R-Adododer");

  QString caption;
  WhenViewerShows([&](QWidget& w) {
    // Armed before the click, because the click is what brings up the file dialog.
    PickInNextFileDialog(QString::fromStdString(Benzene()));
    w.findChild<QToolButton*>(QStringLiteral("ToolButton1"))->click();
    caption = w.windowTitle();
  });
  fn(result, 6, help, dataRoot, installRoot, results, presentation, molecules, 1);
  EXPECT_EQ(result.str(), Benzene());
  EXPECT_EQ(caption, QStringLiteral("3R-Adododer Viewer, File: ") + QString::fromStdString(Benzene()));

  // Closed without opening a file: an empty result.
  WhenViewerShows([](QWidget&) {});
  // The result still holds the benzene path here, so an empty one proves it is overwritten even
  // when nothing was opened.
  fn(result, 6, help, dataRoot, installRoot, results, presentation, molecules, 1);
  EXPECT_EQ(result.str(), "");
}

class Hooks : public IMainWindowHooks {
 public:
  void HideForTool() override { calls.push_back("HideForTool"); }
  void ShowAfterTool() override { calls.push_back("ShowAfterTool"); }
  void RecreateGLContext() override { calls.push_back("RecreateGLContext"); }
  void SetCaption(const std::string&) override {}
  void SetMatrixEntries(bool, bool) override {}
  void Repaint() override {}
  TDataMatrix& Grid() override { return grid; }
  TDataMatrix& LineGrid() override { return lineGrid; }
  std::vector<std::string> calls;
  TDataMatrix grid, lineGrid;
};

TEST(OrbelinExport, TheLauncherRecreatesItsContextAfterTheViewer) {
  TMainState state;
  state.DataRoot = ZX_TEST_TMP "/";
  state.InstallRoot = ZX_TEST_DATA "/";
  state.WinVersionCode = 6;
  ToolExports exports;
  exports.ProhlizecMolekul3D = &ProhlizecMolekul3D;
  ASSERT_TRUE(LauncherAvailable(LauncherId::DeduRozViewer, exports));
  Hooks hooks;
  std::vector<std::string> seen;
  // Copies the calls made so far while the window is open, which separates the hooks run before
  // the tool from those run after it.
  WhenViewerShows([&](QWidget&) { seen = hooks.calls; });
  RunLauncher(LauncherId::DeduRozViewer, state, exports, hooks);
  EXPECT_EQ(seen, (std::vector<std::string>{"HideForTool"}));
  EXPECT_EQ(hooks.calls,
            (std::vector<std::string>{"HideForTool", "RecreateGLContext", "ShowAfterTool"}));
}

}  // namespace
}  // namespace zx
