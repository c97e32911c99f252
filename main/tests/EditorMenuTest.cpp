// The data menu's editor entries from the main window with the editor's own window and
// scripted dialogs: a block copied in another program pasted into New Data, the save offer
// cancelled; a file that cannot be read.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

#include "MainFixture.h"
#include "dataeditui/TNoDatEdit.h"
#include "datafiles/DataFile.h"
#include "platform/Clipboard.h"
#include "platform/ScriptedMessages.h"
#include "platform/ToolExports.h"
#include "platform/qt/QtPlatform.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

// The editor as the export runs it, in this program so that the scripted dialogs answer it.
void EditorEntry(ShortString& help, ShortString& root, ShortString& results,
                 ShortString& presentation, std::int32_t& row, std::int32_t& col,
                 std::uint8_t print, std::uint8_t& changed) {
  TNoDatEditArgs args;
  args.helpFile = help.str();
  args.dataRoot = root.str();
  args.resultsName = results.str();
  args.presentationName = presentation.str();
  args.print = print;
  args.screenHeight = 768;
  RunDataEditor(args, row, col, changed);
}
static_assert(std::is_same_v<decltype(&EditorEntry), exports::EditaceDatFn>);

struct EditorFixture : MainFixture {
  explicit EditorFixture(const std::string& name) : MainFixture((InstallQtPlatform(), name)) {
    options.exports.EditaceDat = &EditorEntry;
    SetClipboard(&clipboard);
  }
  ~EditorFixture() { SetClipboard(nullptr); }
  MemoryClipboard clipboard;
  ScriptedMessages messages;
};

bool Enabled(TCMain& w, const char* caption) {
  QAction* a = w.action(QStringLiteral("Data"), QString::fromLatin1(caption));
  return a && a->isEnabled();
}

// New Data, Paste of the block copied before, Close, Cancel in "File Save As": the editor comes
// back on the pasted matrix; closed again, the matrix is the current one, editable and
// savable, and the block is still on the clipboard.
TEST(EditorMenu, NewDataPastedAndTheSaveOfferCancelled) {
  EditorFixture f("editor-newdata");
  TCMain w(f.options);
  const std::string block = "x\ty\r\n1,5\t2\r\n";
  f.clipboard.SetText(block);
  int sessions = 0;
  QString reopened;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* e = qobject_cast<TNoDatEdit*>(QApplication::activeModalWidget());
    if (!e || !e->isVisible() || e->property("seen").toBool()) return;
    e->setProperty("seen", true);
    if (++sessions == 1) {
      e->ToggleMode();
      e->Block = {1, 1, 1, 1};
      e->SelectBlock(e->Block);
      QTest::mouseClick(e->BitBtn5, Qt::LeftButton);
    } else {
      reopened = e->StringGrid1->model()->index(1, 0).data().toString();
    }
    e->close();
  });
  timer.start();
  w.action(QStringLiteral("Data"), QStringLiteral("New Data"))->trigger();
  timer.stop();
  EXPECT_EQ(sessions, 2);
  EXPECT_EQ(reopened, QStringLiteral("1.5"));
  ASSERT_EQ(f.messages.dialogs().size(), 1u);
  EXPECT_EQ(f.messages.dialogs()[0].title, "File Save As");
  EXPECT_TRUE(f.messages.boxes().empty());
  EXPECT_EQ(w.Grid().Cell(1, 1), "x");
  EXPECT_EQ(w.Grid().Cell(1, 2), "1.5");
  for (const char* entry : {"Edit", "Save to File", "Save to File as ...", "Copy to Clipboard"})
    EXPECT_TRUE(Enabled(w, entry)) << entry;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Zelvix, File: New"));
  EXPECT_EQ(f.clipboard.Text(), block);

  const std::string saved = f.Root() + "Data/pasted.dat";
  f.messages.FileNext(saved);
  w.action(QStringLiteral("Data"), QStringLiteral("Save to File as ..."))->trigger();
  TDataMatrix back, lines;
  int cols = 0, rows = 0;
  ASSERT_TRUE(ReadDataFile(saved, cols, rows, back, lines));
  EXPECT_EQ(back.Cell(1, 2), "1.5");
}

// A binary file picked in Open File: the box quotes its bytes printably with the file and the
// line; the matrix, its caption and Edit stay.
TEST(EditorMenu, ABinaryFileLeavesTheMatrixAndEdit) {
  EditorFixture f("editor-binary");
  const std::string good = f.Root() + "Data/good.dat";
  ASSERT_TRUE(WriteDataFile(good, test::MatrixOf({{"Zuba", "A"}, {"s1", "0.5"}})));
  const std::string binary = f.Root() + "Data/program.dat";
  ASSERT_TRUE(WriteWholeFile(binary, std::string("\x7f" "ELF\x02\x01\x01\n\0\0\x03\n", 13)));
  TCMain w(f.options);
  f.messages.FileNext(good);
  w.action(QStringLiteral("Data"), QStringLiteral("Open File"))->trigger();
  const QString caption = w.windowTitle();
  ASSERT_TRUE(Enabled(w, "Edit"));
  f.messages.FileNext(binary);
  w.action(QStringLiteral("Data"), QStringLiteral("Open File"))->trigger();
  EXPECT_EQ(f.messages.texts(), std::vector<std::string>{"'\\x00\\x00\\x03' is not a valid integer "
                                                         "value\rFile " + binary + ", line 2"});
  EXPECT_TRUE(Enabled(w, "Edit"));
  EXPECT_EQ(w.windowTitle(), caption);
  EXPECT_EQ(w.state().CurrentFileName, good);
  EXPECT_EQ(w.Grid().Cell(1, 1), "0.5");
}

}  // namespace
}  // namespace zx
