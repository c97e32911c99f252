// The real Sorbane library opened from the main window's menu, with the Qt clipboard between.
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

#include "MainFixture.h"
#include "datafiles/DataFile.h"
#include "platform/ScriptedMessages.h"
#include "platform/qt/QtPlatform.h"
#include "sorbane/Sorbane.h"

namespace zx {
namespace {

QPushButton* Button(QWidget* window, const QString& text) {
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

TEST(UvVisSimilarity, TheTableComesBackAsTheCurrentMatrix) {
  InstallQtPlatform();
  ScriptedMessages messages;
  MainFixture f("sorbane");
  std::filesystem::create_directories(f.root / "Data/Waves");
  TDataMatrix spectra(4, 4);
  const char* cells[4][4] = {{"Zuba", "400", "410", "420"},
                             {"Lambda", "400", "410", "420"},
                             {"first", "0.1", "0.2", "0.3"},
                             {"second", "0.3", "0.2", "0.1"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) spectra.SetCell(c, r, cells[r][c]);
  ASSERT_TRUE(WriteDataFile(f.Root() + "Data/Waves/pair.dat", spectra));

  f.options.exports.UvisSim = &UvisSim;
  TCMain w(f.options);
  bool clicked = false;
  QTimer::singleShot(0, [&] {
    QWidget* tool = QApplication::activeModalWidget();
    if (!tool) return;
    Button(tool, QStringLiteral("Compare"))->click();
    Button(tool, QStringLiteral("Keep as Data"))->click();
    clicked = true;
  });
  w.RunTool(LauncherId::UvVisSimilarity);
  ASSERT_TRUE(clicked);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Zelvix, File: UV VIS Similarity"));
  EXPECT_EQ(w.state().CurrentFileName, "UV VIS Similarity");
  ASSERT_EQ(w.Grid().ColCount(), 3);
  EXPECT_EQ(w.Grid().Cell(0, 0), "Zuba");
  EXPECT_EQ(w.Grid().Cell(2, 1), "-1");
  EXPECT_TRUE(w.timerRunning());
  EXPECT_TRUE(messages.boxes().empty());
}

}  // namespace
}  // namespace zx
