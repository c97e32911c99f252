// The entry of Vibrano as the main program calls it: the window comes up modally, a molfile is
// opened through the library's own (Qt) file dialog, analysed, and closing hands its name back.
#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "maincore/Launcher.h"
#include "testsupport/ToolWindows.h"
#include "vibrano/Vibrano.h"

namespace zx {
namespace {

std::string Water() { return std::string(ZX_SOURCE_ROOT) + "/install/Data/3ROdur/water.mol"; }

TEST(VibranoExport, ReturnsTheLastMolfile) {
  std::filesystem::create_directories(ZX_TEST_TMP "/Data/Results");
  exports::ViewerFn fn = &IRam;
  ShortString result("stale"), help("help.chm"), dataRoot(ZX_TEST_TMP "/"),
      installRoot(ZX_SOURCE_ROOT "/install/"), results("Results"), presentation("Presentation"),
      molecules("3ROdur");

  QString caption, group;
  test::WhenWindowShows(QStringLiteral("NIram"), [&](QWidget& w) {
    test::PickInNextFileDialog(QString::fromStdString(Water()));
    w.findChild<QToolButton*>(QStringLiteral("ToolButton1"))->click();
    caption = w.windowTitle();
    w.findChild<QToolButton*>(QStringLiteral("ToolButton2"))->click();
    for (const char* n : {"Label41", "Label42", "Label43", "Label44"})
      group += w.findChild<QLabel*>(QString::fromLatin1(n))->text();
  });
  fn(result, 6, help, dataRoot, installRoot, results, presentation, molecules, 1);
  EXPECT_EQ(result.str(), Water());
  EXPECT_EQ(caption, QStringLiteral("3R-Adododer MultiViewer, File: ") + QString::fromStdString(Water()));
  EXPECT_EQ(group.trimmed(), QStringLiteral("C2v"));

  // Closed without opening a file: an empty result.
  test::WhenWindowShows(QStringLiteral("NIram"), [](QWidget&) {});
  fn(result, 6, help, dataRoot, installRoot, results, presentation, molecules, 1);
  EXPECT_EQ(result.str(), "");
}

}  // namespace
}  // namespace zx
