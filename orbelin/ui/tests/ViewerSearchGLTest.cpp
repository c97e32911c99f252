// The viewer's structure search button: the search window opens over the viewer, and the hit
// clicked there is loaded into the viewer.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/ScriptedMessages.h"
#include "testsupport/QtWait.h"
#include "viewerui/TNOko.h"
#include "viewerui/TNStedit.h"

namespace zx {
namespace {

namespace fs = std::filesystem;

TEST(ViewerSearch, HitClickedInTheSearchWindowIsLoaded) {
  ScriptedMessages messages;
  const fs::path root = fs::path(ZX_TEST_TMP) / "root";
  fs::remove_all(root);
  fs::create_directories(root / "Data/Results");
  fs::copy(fs::path(ZX_SOURCE_ROOT) / "install/Data/3ROdur", root / "Data/3ROdur");
  TNOkoArgs a;
  a.winVersionCode = 6;
  a.installRoot = std::string(ZX_SOURCE_ROOT) + "/install/";
  a.dataRoot = root.string() + "/";
  a.moleculeFolder = "3ROdur";
  TNOko w(a);
  w.resize(1300, 760);
  w.show();
  ASSERT_TRUE(test::WaitFor([&] { return w.contextReady() && w.framesDrawn() > 0; }));
  ASSERT_TRUE(w.ToolButton(56)->isEnabled());
  EXPECT_EQ(w.ToolButton(56)->toolTip(), QString::fromUtf8("Vyhledávání struktur"));

  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* s = qobject_cast<TNStedit*>(QApplication::activeModalWidget());
    ASSERT_NE(s, nullptr);
    seen = true;
    s->RadioButtonClick(2);
    s->Edit2->setText(QStringLiteral("C6H6"));
    QMetaObject::invokeMethod(s->Edit2, "returnPressed");
    ASSERT_EQ(s->ListBox1->count(), 1);
    EXPECT_TRUE(s->grab().save(QString::fromLatin1(ZX_TEST_TMP "/search_over_viewer.png")));
    emit s->ListBox1->itemClicked(s->ListBox1->item(0));
  });
  w.ToolButton(56)->click();
  EXPECT_TRUE(seen);
  EXPECT_EQ(w.CurrentFileName, root.string() + "/Data/3ROdur/benzene.mol");
  EXPECT_EQ(w.AtomCount, 12);
  EXPECT_EQ(w.SynMemo2.lines().back(), "");
  EXPECT_EQ(w.windowTitle().toStdString(), "3R-Adododer Viewer, File: " + w.CurrentFileName);
  EXPECT_EQ(w.SketchSlot.AtomCount(), 0);
  EXPECT_TRUE(messages.texts().empty());

  // Closing the window without a hit loads nothing.
  QTimer::singleShot(0, [&] {
    if (auto* s = qobject_cast<TNStedit*>(QApplication::activeModalWidget())) s->close();
  });
  w.ToolButton(56)->click();
  EXPECT_EQ(w.CurrentFileName, "");
  EXPECT_EQ(w.AtomCount, 0);
  w.close();
}

}  // namespace
}  // namespace zx
