/*
 * Runs the Qt side of settings, dialogs, clipboard and help against real Qt objects. A modal
 * dialog blocks the call that opens it, so the dialog tests queue a zero timer first; it fires
 * inside the dialog's own event loop, where it finds the active window, works its controls and
 * closes it. Settings and help pages live in temporary folders, and the help warning is caught by
 * ScriptedMessages.
 */
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/ScriptedMessages.h"
#include "platform/qt/QtPlatform.h"

namespace zx {
namespace {

TEST(QtSettingsStore, ReadsBackWhatItWrote) {
  QTemporaryDir dir;
  // This must come before the store is used, since QSettings objects that already exist keep their
  // old path. It keeps the test out of the user's own settings.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
  QtSettingsStore store;
  const char* key = "\\Software\\Program Zuba\\Zelvix\\";
  EXPECT_FALSE(store.ReadString(key, "Data").has_value());
  ASSERT_TRUE(store.CreateKey(key));
  ASSERT_TRUE(store.WriteString(key, "Data", "/home/u/Zelvix/"));
  // An empty value name is a value of its own beside "Data", in the manner of a registry key's
  // default value.
  ASSERT_TRUE(store.WriteString(key, "", "/home/u/Zelvix/"));
  // This key has no closing backslash, unlike the one above; both forms are accepted.
  ASSERT_TRUE(store.WriteString("\\Software\\Program Zuba", "PathZuba", "/home/u/Zelvix/"));
  EXPECT_EQ(store.ReadString(key, "Data").value(), "/home/u/Zelvix/");
  EXPECT_EQ(store.ReadString(key, "").value(), "/home/u/Zelvix/");
  EXPECT_EQ(store.ReadString("\\Software\\Program Zuba", "PathZuba").value(), "/home/u/Zelvix/");
  // The key exists but this value was not written, so the answer is no value, not an empty string.
  EXPECT_FALSE(store.ReadString(key, "ExeC").has_value());
  EXPECT_TRUE(store.KeyExists(key));
}

TEST(QtMessages, SaveDialogTellsTheRequestOfAFileTypeChange) {
  QTemporaryDir dir;
  QtMessages messages;
  FileDialogRequest r;
  r.title = "Save of picture";
  r.filter = "Bitmaps (*.bmp)|*.bmp|JPEG Image File (*.jpg)|*.jpg";
  r.initialDir = dir.path().toStdString();
  // Two dots, to show that the handler gets the whole name and not one cut at the first dot.
  r.fileName = "scan.final.bmp";
  std::vector<std::pair<int, std::string>> told;
  // The handler receives the new filter's number and the name now in the box, and may return a
  // name to put there instead.
  r.typeChanged = [&told](int index, const std::string& name) {
    told.emplace_back(index, name);
    return std::optional<std::string>("scan.jpg");
  };
  QString box;
  QTimer::singleShot(0, [&box] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    types->setCurrentIndex(1);
    // Setting the index from code does not emit textActivated, which Qt keeps for a choice by the
    // user, so the signal is sent by hand.
    emit types->textActivated(types->currentText());  // the user's pick
    box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    // accept is a protected slot of QFileDialog and cannot be called directly from here; the call
    // by name goes through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  const auto chosen = messages.SaveFileName(r);
  ASSERT_EQ(told.size(), 1u);
  // Filters are numbered from 1 in the request, while the combo box counts from 0, so its index 1
  // arrives as 2.
  EXPECT_EQ(told[0].first, 2);
  EXPECT_EQ(told[0].second, "scan.final.bmp");
  EXPECT_EQ(box, QStringLiteral("scan.jpg"));
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, QDir(dir.path()).filePath(QStringLiteral("scan.jpg")).toStdString());
}

TEST(QtClipboard, CarriesCp1250Text) {
  QtClipboard clipboard;
  // The interface carries single cp1250 bytes, while Qt holds text as Unicode, so both conversions
  // must agree for these two bytes to come back unchanged.
  clipboard.SetText("#Zuba#\x9A\xE8");  // "š" and "č" in cp1250
  ASSERT_TRUE(clipboard.HasText());
  EXPECT_EQ(clipboard.Text(), "#Zuba#\x9A\xE8");
  clipboard.Clear();
  EXPECT_EQ(clipboard.Text(), "");
}

// Text and picture go as one content; a picture alone replaces the text; every change is told.
TEST(QtClipboard, KeepsTextBesidePictureAndTellsChanges) {
  QtClipboard clipboard;
  clipboard.Connect();
  int changes = 0;
  clipboard.SetChangeHandler([&] { ++changes; });
  // Two pixels side by side, red then blue, three bytes each; a swap of red and blue on the way
  // would show.
  ClipboardPicture picture{2, 1, {255, 0, 0, 0, 0, 255}};
  clipboard.SetTextAndPicture("molecule", picture);
  QCoreApplication::processEvents();
  ASSERT_TRUE(clipboard.HasText());
  ASSERT_TRUE(clipboard.HasPicture());
  EXPECT_EQ(clipboard.Text(), "molecule");
  EXPECT_EQ(clipboard.Picture(), picture);
  clipboard.SetPicture(picture);
  QCoreApplication::processEvents();
  EXPECT_FALSE(clipboard.HasText());
  EXPECT_TRUE(clipboard.HasPicture());
  clipboard.SetText("text");
  QCoreApplication::processEvents();
  EXPECT_FALSE(clipboard.HasPicture());
  // A lower bound, as the system clipboard may tell of one change more than once. MemoryClipboard
  // below has an exact count.
  EXPECT_GE(changes, 3);
  // The handler holds a reference to changes, which is destroyed before clipboard, so it is taken
  // off first.
  clipboard.SetChangeHandler({});
}

TEST(MemoryClipboard, KeepsTextBesidePictureAndTellsChanges) {
  MemoryClipboard clipboard;
  int changes = 0;
  clipboard.SetChangeHandler([&] { ++changes; });
  const ClipboardPicture picture{1, 1, {1, 2, 3}};
  clipboard.SetTextAndPicture("a", picture);
  EXPECT_TRUE(clipboard.HasText() && clipboard.HasPicture());
  clipboard.SetPicture(picture);
  EXPECT_FALSE(clipboard.HasText());
  clipboard.SetText("b");
  EXPECT_FALSE(clipboard.HasPicture());
  clipboard.Clear();
  EXPECT_FALSE(clipboard.HasText() || clipboard.HasPicture());
  // One notice for each of the four calls that changed the content; setting text and picture
  // together counts once.
  EXPECT_EQ(changes, 4);
}

// Pages are looked for in the help folder beside the help file: first the one named by the context
// number, then index.html, else the result is empty. The .chm file itself is not created here, so
// its path serves just to find the folder.
TEST(HelpPageFor, FindsThePageOfAContextOrTheIndex) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("ExeC/help");
  auto touch = [&](const QString& rel) {
    QFile f(dir.filePath(rel));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body>help</body></html>");
  };
  const std::string helpFile = dir.filePath("ExeC/Zelvix.chm").toStdString();
  EXPECT_TRUE(HelpPageFor(helpFile, 10).isEmpty());
  touch("ExeC/help/index.html");
  EXPECT_TRUE(HelpPageFor(helpFile, 10).endsWith("help/index.html"));
  touch("ExeC/help/10.html");
  EXPECT_TRUE(HelpPageFor(helpFile, 10).endsWith("help/10.html"));

  QtHelpViewer viewer;
  viewer.HtmlHelp(helpFile, kHhHelpContext, 10);
  EXPECT_TRUE(viewer.lastPage().endsWith("help/10.html"));
  ASSERT_NE(viewer.window(), nullptr);
  EXPECT_TRUE(viewer.window()->isVisible());
}

TEST(QtHelpViewer, WarnsWhenThereIsNoHelp) {
  ScriptedMessages script;
  QtHelpViewer viewer;
  viewer.HtmlHelp("/nonexistent/ExeC/Zelvix.chm", kHhHelpContext, 3);
  ASSERT_EQ(script.boxes().size(), 1u);
  // With no page to show, the user gets one box and no window is made.
  EXPECT_EQ(viewer.window(), nullptr);
}

TEST(QtMessages, FontDialogWithApplyHandsItsFontOver) {
  QtMessages messages;
  FontChoice start;
  start.name = "Arial";
  start.size = 14;
  std::vector<FontChoice> applied;
  bool hadApply = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* apply = buttons->button(QDialogButtonBox::Apply);
    // Noted here and checked after the dialog has closed, so that a missing button still lets the
    // dialog be rejected.
    hadApply = apply != nullptr;
    if (apply) apply->click();
    dialog->reject();
  });
  // Apply hands the font over while the dialog stays open. The later reject makes the call return
  // no value, but does not take back the font already handed over.
  EXPECT_FALSE(messages.ChooseFontWithApply(start, [&](const FontChoice& f) {
    applied.push_back(f);
  }).has_value());
  EXPECT_TRUE(hadApply);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].size, 14);
}

}  // namespace
}  // namespace zx
