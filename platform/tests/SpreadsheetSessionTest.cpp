/*
 * Runs SpreadsheetSession against a small program started as a real process in place of a
 * spreadsheet. The fixture stores that program's path in temporary settings and writes the books
 * to a temporary folder. The program changes 7.25 to 9.75 and saves, unless the environment tells
 * it to end without saving, and the session has to tell the two apart when it reports that the
 * program closed.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/qt/SpreadsheetSession.h"

namespace zx {
namespace {

class SpreadsheetSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Needed before the QSettings object on the next line is made, so that the value goes to the
    // temporary folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
    QSettings("Program Zuba", "Zelvix").setValue(SpreadsheetSession::kSettingName, ZX_FAKE_SHEET);
  }
  // The variable belongs to the whole test process, so it would carry over into later tests.
  void TearDown() override { qunsetenv("FAKE_SHEET_NOSAVE"); }

  QString Write(const QString& name, const QByteArray& text) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir config_, dir_;
};

TEST_F(SpreadsheetSessionTest, TellsWhenTheUserSavedAndClosed) {
  const QString book = Write("x.csv", "Zuba;pH\n1;7.25\n");
  SpreadsheetSession session;
  // The spy is connected before Open, so the signal cannot be missed; wait runs the event loop
  // until it comes or 10 s pass.
  QSignalSpy closed(&session, &SpreadsheetSession::closed);
  ASSERT_TRUE(session.Open(book));
  ASSERT_TRUE(closed.wait(10000));
  EXPECT_TRUE(session.Saved());
  EXPECT_FALSE(session.Running());
  EXPECT_EQ(Read(book), "Zuba;pH\n1;9.75\n");
}

TEST_F(SpreadsheetSessionTest, ClosedWithoutSaving) {
  // Set before Open, as a child process gets its environment when it starts.
  qputenv("FAKE_SHEET_NOSAVE", "1");
  const QString book = Write("y.csv", "Zuba;pH\n1;7.25\n");
  SpreadsheetSession session;
  QSignalSpy closed(&session, &SpreadsheetSession::closed);
  ASSERT_TRUE(session.Open(book));
  ASSERT_TRUE(closed.wait(10000));
  EXPECT_FALSE(session.Saved());
}

TEST_F(SpreadsheetSessionTest, ConvertsAWorkbookToText) {
  // The content is plain text despite the name: the program copies the bytes to data.csv, so they
  // can be compared unchanged.
  const QString book = Write("data.xlsx", "a;b\n1;2\n");
  QTemporaryDir out;
  QString error;
  const QString text = SpreadsheetSession::ConvertToText(book, out.path(), &error);
  ASSERT_FALSE(text.isEmpty()) << error.toStdString();
  EXPECT_EQ(QFileInfo(text).fileName(), "data.csv");
  EXPECT_EQ(Read(text), "a;b\n1;2\n");
}

TEST_F(SpreadsheetSessionTest, NoProgramFound) {
  QSettings("Program Zuba", "Zelvix").setValue(SpreadsheetSession::kSettingName,
                                               "/nonexistent/spreadsheet");
  // A stored path that does not exist must give no command, not a command that fails later.
  EXPECT_TRUE(SpreadsheetSession::ProgramCommand().isEmpty());
  SpreadsheetSession session;
  EXPECT_FALSE(session.Open(Write("z.csv", "a\n")));
  QSettings("Program Zuba", "Zelvix").remove(SpreadsheetSession::kSettingName);
  // With the setting gone, a program could still be found through PATH, so PATH is pointed at a
  // folder that does not exist; the result then does not depend on what is installed.
  qputenv("PATH", "/nonexistent");
  EXPECT_TRUE(SpreadsheetSession::ProgramCommand().isEmpty());
}

}  // namespace
}  // namespace zx
