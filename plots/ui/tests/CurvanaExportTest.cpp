// The entry of Curvana as the main program calls it: the window comes up modally, the result
// is empty while it is open, and closing hands the file and the cursor back.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <filesystem>

#include <gtest/gtest.h>

#include "curvana/Curvana.h"
#include "platform/ToolExports.h"

namespace zx {
namespace {

TEST(CurvanaExport, ReturnsTheFileAndTheCursor) {
  exports::PlotyFn fn = &Ploty;
  const std::string file = std::string(ZX_SAMPLES) + "/Results/Titration.plt";
  const std::string root = std::string(ZX_TEST_TMP) + "/";
  std::filesystem::create_directories(root + "Data/Results");
  ShortString result("stale"), help("help.chm"), dataRoot(root), shown(file), results("Results"),
      presentation("Presentation");
  std::int32_t row = 7, column = 9;
  std::string whileOpen = "unset";
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [&, poll] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("NPlot") && w->isVisible()) {
        poll->stop();
        poll->deleteLater();
        whileOpen = result.str();
        w->close();
        return;
      }
  });
  poll->start();
  fn(result, help, dataRoot, shown, results, presentation, row, column, 1, 1);
  EXPECT_EQ(whileOpen, "");
  EXPECT_EQ(result.str(), file);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
  EXPECT_TRUE(std::filesystem::exists(root + "Data/Results/Titration.jpg"));
}

}  // namespace
}  // namespace zx
