// The real Sorbane library opened from the main window's menu, with the Qt clipboard between.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MainFixture.h"
#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"
#include "testsupport/Matrices.h"
#include "platform/ScriptedMessages.h"
#include "platform/qt/QtPlatform.h"
#include "sorbane/Sorbane.h"

namespace zx {
namespace {

// Searches all descendants for the exact label and gives null when none has it. The callers use
// the result directly, so their texts must match the tool's labels.
QPushButton* Button(QWidget* window, const QString& text) {
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// The main window's root with a Waves folder, the tool linked and the Qt platform in place.
struct WavesFixture : MainFixture {
  // The Qt platform goes in first, the scripted messages over it.
  explicit WavesFixture(const std::string& name) : MainFixture((InstallQtPlatform(), name)) {
    std::filesystem::create_directories(root / "Data/Waves");
    // Links the real library function into the options; this has to happen before a test builds
    // its TCMain from them.
    options.exports.UvisSim = &UvisSim;
  }
  ScriptedMessages messages;
};

TEST(UvVisSimilarity, TheTableComesBackAsTheCurrentMatrix) {
  WavesFixture f("sorbane");
  // The second spectrum mirrors the first around 0.2, so the similarity expected between them is
  // -1.
  ASSERT_TRUE(WriteDataFile(f.Root() + "Data/Waves/pair.dat",
                            test::MatrixOf({{"Zuba", "400", "410", "420"},
                                            {"Lambda", "400", "410", "420"},
                                            {"first", "0.1", "0.2", "0.3"},
                                            {"second", "0.3", "0.2", "0.1"}})));

  TCMain w(f.options);
  bool clicked = false;
  // RunTool does not return while the modal tool is open, so the clicks are queued first and run
  // inside the tool's event loop.
  QTimer::singleShot(0, [&] {
    QWidget* tool = QApplication::activeModalWidget();
    // Without a tool, clicked stays false and the ASSERT after RunTool reports it.
    if (!tool) return;
    Button(tool, QStringLiteral("Compare"))->click();
    Button(tool, QStringLiteral("Keep as Data"))->click();
    clicked = true;
  });
  w.RunTool(LauncherId::UvVisSimilarity);
  ASSERT_TRUE(clicked);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Zelvix, File: UV VIS Similarity"));
  EXPECT_EQ(w.state().CurrentFileName, "UV VIS Similarity");
  // One column of labels and one for each of the two spectra. Cell takes the column first, so
  // Cell(2, 1) compares the first spectrum with the second.
  ASSERT_EQ(w.Grid().ColCount(), 3);
  EXPECT_EQ(w.Grid().Cell(0, 0), "Zuba");
  EXPECT_EQ(w.Grid().Cell(2, 1), "-1");
  EXPECT_TRUE(w.timerRunning());
  EXPECT_TRUE(f.messages.boxes().empty());
}

// The table after Compare in the similarity tool on the given Waves folder; `message` gets the
// text of the box the comparison showed (the tool's own, closed here).
struct Comparison {
  // Stays -1 when the tool never opened, which differs from the 0 of an empty table.
  int rows = -1;
  bool keep = false;
  QStringList diagonal;
  QString message;
};

// Opens the tool through the main window, presses Compare, copies the result out of the table and
// closes the tool. The lambdas write into c by reference, which works because RunTool returns only
// after the tool has closed.
Comparison CompareInTool(WavesFixture& f) {
  Comparison c;
  TCMain w(f.options);
  QTimer::singleShot(0, [&] {
    QWidget* tool = QApplication::activeModalWidget();
    if (!tool) return;
    // A message box shown by Compare holds up click() until it is closed, so a timer already
    // running must close it from within the box's own event loop. The tool owns the timer.
    auto* poll = new QTimer(tool);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [&c, poll] {
      // While no box is up the active modal widget is the tool itself, the cast gives null and
      // polling goes on.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        c.message = box->text();
        poll->stop();
        box->accept();
      }
    });
    poll->start();
    Button(tool, QStringLiteral("Compare"))->click();
    const auto* table = tool->findChild<QTableWidget*>(QStringLiteral("Table"));
    c.rows = table->rowCount();
    // Bounded by both counts, so an empty table gives an empty diagonal.
    for (int i = 0; i < table->rowCount() && i < table->columnCount(); ++i)
      c.diagonal << table->item(i, i)->text();
    c.keep = Button(tool, QStringLiteral("Keep as Data"))->isEnabled();
    // Ends the modal run, so RunTool returns and c can be handed back.
    tool->close();
  });
  w.RunTool(LauncherId::UvVisSimilarity);
  return c;
}

TEST(UvVisSimilarity, SpectraWithoutSharedWavelengthsAreNotCompared) {
  WavesFixture f("sorbane-apart");
  // Two matrices on wavelengths far apart.
  for (const char* colour : {"blue", "red"}) {
    // The first letter picks the range: blue gets 400 to 420, red 600 to 620, with no point in
    // common.
    const bool blue = colour[0] == 'b';
    const std::vector<std::string> x = blue ? std::vector<std::string>{"400", "410", "420"}
                                            : std::vector<std::string>{"600", "610", "620"};
    ASSERT_TRUE(WriteDataFile(f.Root() + "Data/Waves/" + colour + ".dat",
                              test::MatrixOf({{"Zuba", x[0], x[1], x[2]},
                                              {"Lambda", x[0], x[1], x[2]},
                                              {colour, "0.1", "0.3", "0.2"}})));
  }
  const Comparison c = CompareInTool(f);
  EXPECT_EQ(c.message, QStringLiteral("The spectra share no wavelengths"));
  // Zero rows, not -1: the tool did open, but the comparison filled nothing and there is nothing
  // to keep.
  EXPECT_EQ(c.rows, 0);
  EXPECT_FALSE(c.keep);
}

TEST(UvVisSimilarity, TheShippedSpectraCompare) {
  WavesFixture f("sorbane-shipped");
  // The default copy takes the files of the folder without descending into subfolders; the fixture
  // has already made the target.
  std::filesystem::copy(std::filesystem::path(ZX_SOURCE_ROOT) / "install/Data/Waves",
                        f.root / "Data/Waves");
  int spectra = 0;
  for (const auto& entry : std::filesystem::directory_iterator(f.root / "Data/Waves")) {
    TDataMatrix m, lines;
    int cols = 0, rows = 0;
    ASSERT_TRUE(ReadDataFile(entry.path().string(), cols, rows, m, lines)) << entry.path();
    EXPECT_EQ(RemoveBlanks(m.Cell(0, 1)), "Lambda");
    // The first two rows hold the heading and the wavelengths, so a file of 4 rows adds 2 spectra.
    spectra += rows - 2;
  }
  // Guards against an empty folder, where the later checks on counts would compare zero with zero.
  EXPECT_GE(spectra, 10);
  const Comparison c = CompareInTool(f);
  EXPECT_TRUE(c.message.isEmpty()) << c.message.toStdString();
  EXPECT_EQ(c.rows, spectra);
  // Each spectrum compared with itself must give 1, so the diagonal is as long as the number of
  // spectra.
  EXPECT_EQ(c.diagonal, QStringList(QList<QString>(spectra, QStringLiteral("1"))));
  EXPECT_TRUE(c.keep);
}

}  // namespace
}  // namespace zx
