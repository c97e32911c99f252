// The viewer's structure search button: the search window opens over the viewer, and the hit
// clicked there is loaded into the viewer.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

#include <gtest/gtest.h>

#include "PickTestUtil.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/QtWait.h"
#include "viewerui/TNOko.h"
#include "viewerui/TNStedit.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/MoleculeText.h"
#include "viewerkit/TextFields.h"

namespace zx {
namespace {

namespace fs = std::filesystem;

// A data root of the test's own with the shipped library.
TNOkoArgs LibraryArgs(const char* name) {
  const fs::path root = fs::path(ZX_TEST_TMP) / name;
  fs::remove_all(root);
  fs::create_directories(root / "Data/Results");
  fs::copy(fs::path(ZX_SOURCE_ROOT) / "install/Data/3ROdur", root / "Data/3ROdur");
  TNOkoArgs a;
  a.winVersionCode = 6;
  a.installRoot = std::string(ZX_SOURCE_ROOT) + "/install/";
  a.dataRoot = root.string() + "/";
  a.moleculeFolder = "3ROdur";
  return a;
}

// Esc in the search window, at the next event-loop turn.
void LeaveSearchWithEsc(bool& seen) {
  QTimer::singleShot(0, [&seen] {
    auto* s = qobject_cast<TNStedit*>(QApplication::activeModalWidget());
    if (!s) return;
    seen = true;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(s, &esc);
  });
}

TEST(ViewerSearch, HitClickedInTheSearchWindowIsLoaded) {
  ScriptedMessages messages;
  const TNOkoArgs a = LibraryArgs("root");
  const fs::path root = fs::path(a.dataRoot).parent_path();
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

  // Closing the window without a hit leaves the molecule.
  QTimer::singleShot(0, [&] {
    if (auto* s = qobject_cast<TNStedit*>(QApplication::activeModalWidget())) s->close();
  });
  w.ToolButton(56)->click();
  EXPECT_EQ(w.CurrentFileName, root.string() + "/Data/3ROdur/benzene.mol");
  EXPECT_EQ(w.AtomCount, 12);
  w.close();
}

// An atom moved (unsaved), the search button, Esc in the search window: the edited molecule,
// its file and its caption stay, and the close's "Save changes?" Yes writes that molecule.
// A hit then asks before it replaces the changed molecule.
TEST(ViewerSearch, SearchLeftWithoutAHitKeepsTheEditedMolecule) {
  ScriptedMessages messages;
  TNOko w(LibraryArgs("edited"));
  w.resize(1300, 760);
  w.show();
  ASSERT_TRUE(test::WaitFor([&] { return w.contextReady() && w.framesDrawn() > 0; }));
  const std::string benzene = w.DataRoot + "Data/3ROdur/benzene.mol";
  ASSERT_TRUE(w.OpenMoleculeFile(benzene));
  w.ToolButton(15)->click();
  test::ClickAtoms(w, {1, 2});
  ASSERT_EQ(w.PickCount, 2);
  w.Edit1->setText(QStringLiteral("1.6"));
  w.Edit1KeyPress(Qt::Key_Return);
  ASSERT_TRUE(w.MoleculeChanged);
  ASSERT_NEAR(kit::AtomDistance(w.SynMemo2, 1, 2), 1.6, 2e-4);
  const QString caption = w.windowTitle();
  messages.clear();

  bool seen = false;
  LeaveSearchWithEsc(seen);
  w.ToolButton(56)->click();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(messages.boxes().empty());
  EXPECT_EQ(w.AtomCount, 12);
  EXPECT_EQ(w.CurrentFileName, benzene);
  EXPECT_EQ(w.windowTitle(), caption);
  EXPECT_TRUE(w.MoleculeChanged);
  EXPECT_NEAR(kit::AtomDistance(w.SynMemo2, 1, 2), 1.6, 2e-4);

  // A hit: "Save changes?" No, and the hit is loaded.
  QTimer::singleShot(0, [&] {
    auto* s = qobject_cast<TNStedit*>(QApplication::activeModalWidget());
    ASSERT_NE(s, nullptr);
    s->RadioButtonClick(2);
    s->Edit2->setText(QStringLiteral("H2O"));
    QMetaObject::invokeMethod(s->Edit2, "returnPressed");
    ASSERT_EQ(s->ListBox1->count(), 1);
    emit s->ListBox1->itemClicked(s->ListBox1->item(0));
  });
  messages.AnswerNext(MsgAnswer::No);
  w.ToolButton(56)->click();
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Save changes?"});
  EXPECT_EQ(w.AtomCount, 3);
  EXPECT_FALSE(w.MoleculeChanged);
  EXPECT_NEAR(kit::AtomDistance(kit::MoleculeText::FromText(kit::ReadWholeFile(benzene)), 1, 2),
              1.39, 0.01);

  // Back to the edited benzene: the close saves all of it.
  ASSERT_TRUE(w.OpenMoleculeFile(benzene));
  w.MoleculeChanged = true;
  seen = false;
  LeaveSearchWithEsc(seen);
  w.ToolButton(56)->click();
  const std::string saved = w.DataRoot + "saved.mol";
  messages.clear();
  messages.AnswerNext(MsgAnswer::Yes);
  messages.FileNext(saved);
  w.close();
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Save changes?"});
  const kit::MoleculeText file = kit::MoleculeText::FromText(kit::ReadWholeFile(saved));
  EXPECT_EQ(file.AtomCount(), 12);
  EXPECT_EQ(file.BondCount(), 12);
}

}  // namespace
}  // namespace zx
