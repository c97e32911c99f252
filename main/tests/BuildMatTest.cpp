// "BuildMat" from the main window: the matrix builder's window with scripted dialogs, its saved
// matrix back as the main window's current matrix.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MainFixture.h"
#include "dataeditui/TNVytMat.h"
#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "datafiles/TextHelpers.h"
#include "platform/Clipboard.h"
#include "platform/ScriptedMessages.h"
#include "platform/ToolExports.h"
#include "platform/qt/QtPlatform.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

// The builder as the export runs it, in this program so that the scripted dialogs answer it.
void BuilderEntry(ShortString& helpFile, ShortString& dataRoot) {
  TNVytMatArgs args;
  args.helpFile = helpFile.str();
  args.dataRoot = dataRoot.str();
  args.screenWidth = 1024;
  args.screenHeight = 768;
  RunMatrixBuilder(args);
}
static_assert(std::is_same_v<decltype(&BuilderEntry), exports::StaveniFn>);

struct BuildFixture : MainFixture {
  explicit BuildFixture(const std::string& name) : MainFixture((InstallQtPlatform(), name)) {
    options.exports.StaveniMatic = &BuilderEntry;
    SetClipboard(&clipboard);
  }
  ~BuildFixture() { SetClipboard(nullptr); }
  MemoryClipboard clipboard;
  ScriptedMessages messages;
};

void ClickItem(QListWidget* list, int row) { emit list->itemClicked(list->item(row)); }

// Columns of two data files and a reconstructed long matrix, each saved; the last one saved is
// the main window's current matrix with its caption.
TEST(BuildMat, SavedMatrixBecomesTheCurrentMatrix) {
  BuildFixture f("buildmat");
  const std::string data = f.Root() + "Data/";
  const auto rows = test::MatrixOf({{"Zuba", "pH", "A1", "A2"},
                                    {"s1", "2", "0.1", "0.4"},
                                    {"s2", "3", "0.2", "0.5"},
                                    {"s3", "4", "0.3", "0.6"}});
  ASSERT_TRUE(WriteDataFile(data + "titration.dat", rows));
  ASSERT_TRUE(WriteDataFile(data + "more.dat", test::MatrixOf({{"Zuba", "T"},
                                                                {"s1", "25"},
                                                                {"s2", "30"},
                                                                {"s3", "35"}})));
  f.messages.FileNext(data + "titration.dat");  // Input
  f.messages.FileNext(data + "titration.dat");  // Load
  f.messages.FileNext(data + "more.dat");       // Load
  f.messages.FileNext(data + "columns.dat");    // Save
  f.messages.FileNext(data + "titration.dat");  // Input
  f.messages.FileNext(data + "titration.dat");  // Load
  f.messages.FileNext(data + "long.dat");       // Save

  TCMain w(f.options);
  bool ran = false;
  QString caption;
  QTimer::singleShot(0, [&] {
    auto* b = qobject_cast<TNVytMat*>(QApplication::activeModalWidget());
    if (!b) return;
    caption = b->windowTitle();
    b->BitBtn3->click();
    b->BitBtn2->click();
    ClickItem(b->ListBox1, 1);  // A1
    b->BitBtn2->click();
    ClickItem(b->ListBox1, 0);  // T
    b->BitBtn4->click();
    b->RadioButton3->click();  // Reconstruction
    b->BitBtn3->click();
    b->BitBtn2->click();
    ClickItem(b->ListBox1, 0);  // pH duplicated
    b->RadioButton5->click();   // Copy Column
    ClickItem(b->ListBox1, 0);  // A1
    ClickItem(b->ListBox1, 0);  // A2
    b->BitBtn4->click();
    ran = true;
    b->close();
  });
  w.RunTool(LauncherId::BuildMat);
  ASSERT_TRUE(ran);
  EXPECT_EQ(caption, QStringLiteral("Building of Matrixs"));
  EXPECT_TRUE(f.messages.boxes().empty());
  EXPECT_EQ(w.windowTitle().toStdString(), "Zelvix, File: " + data + "long.dat");
  EXPECT_EQ(w.state().CurrentFileName, data + "long.dat");
  ASSERT_EQ(w.Grid().ColCount(), 3);
  ASSERT_EQ(w.Grid().RowCount(), 7);
  EXPECT_EQ(w.Grid().Cell(0, 0), "Zuba");
  EXPECT_EQ(StripBlanks(w.Grid().Cell(1, 0)), "NewCol");
  EXPECT_EQ(w.Grid().Cell(1, 6), "0.6");
  EXPECT_EQ(w.Grid().Cell(2, 6), "4");
  // The first save is a data file of the columns chosen.
  TDataMatrix columns, lines;
  int cols = 0, n = 0;
  ASSERT_TRUE(ReadDataFile(data + "columns.dat", cols, n, columns, lines));
  EXPECT_EQ(StripBlanks(columns.Cell(1, 0)), "A1");
  EXPECT_EQ(StripBlanks(columns.Cell(2, 0)), "T");
  EXPECT_EQ(columns.Cell(2, 3), "35");
}

// The builder closed without building: neither an earlier record nor no record at all
// touches the main window's matrix, file name or caption.
TEST(BuildMat, ClosedWithoutBuildingLeavesTheMatrix) {
  for (const bool staleRecord : {true, false}) {
    SCOPED_TRACE(staleRecord ? "an earlier record waits" : "no record");
    BuildFixture f(staleRecord ? "buildmat-stale" : "buildmat-none");
    const std::string file = f.Root() + "Data/opened.dat";
    ASSERT_TRUE(WriteDataFile(file, test::MatrixOf({{"Zuba", "A"}, {"s1", "0.5"}})));
    TCMain w(f.options);
    f.messages.FileNext(file);
    w.RunData(DataEntry::OpenFile);
    ASSERT_EQ(w.state().CurrentFileName, file);
    if (staleRecord)
      WriteExchange(f.Root(), "stale.dat", test::MatrixOf({{"Zuba", "B", "C"}, {"t", "9", "8"}}));
    else
      DiscardExchange(f.Root());
    const QString caption = w.windowTitle();
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* b = qobject_cast<TNVytMat*>(QApplication::activeModalWidget());
      if (!b) return;
      ran = true;
      b->BitBtn1->click();  // Close
    });
    w.RunTool(LauncherId::BuildMat);
    ASSERT_TRUE(ran);
    EXPECT_EQ(w.state().CurrentFileName, file);
    EXPECT_EQ(w.windowTitle(), caption);
    EXPECT_EQ(w.Grid().ColCount(), 2);
    EXPECT_EQ(w.Grid().Cell(1, 1), "0.5");
    EXPECT_TRUE(w.action(QStringLiteral("Data"), QStringLiteral("Save to File"))->isEnabled());
    EXPECT_TRUE(f.messages.boxes().empty());
  }
}

}  // namespace
}  // namespace zx
