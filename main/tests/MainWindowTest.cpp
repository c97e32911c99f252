/*
 * Drives the main window from its start to its closing by calling its handlers, sending key events
 * and emitting menu signals, with no user present. Message boxes go to ScriptedMessages, while
 * help and clipboard are caught by objects registered for the whole process, which have to be
 * unregistered before they die. What the window reads at its start, such as files, exports and the
 * clipboard, is prepared before it is constructed. The Qt services for the text editor and the
 * update page are also tested here, the latter against a server inside the test.
 */
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextEdit>
#include <QTimer>
#include <QPushButton>
#include <QStandardPaths>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

#include "MainFixture.h"
#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "mainui/QtServices.h"
#include "mainui/TCharTab.h"
#include "platform/Clipboard.h"
#include "platform/Help.h"
#include "platform/ScriptedMessages.h"
#include "platform/qt/QtPlatform.h"

namespace zx {
namespace {

// Registers itself as the process's help viewer for as long as it lives. The destructor sets the
// viewer to null and does not bring back an earlier one, so two of these must not overlap.
class RecordingHelp : public IHelpViewer {
 public:
  RecordingHelp() { SetHelpViewer(this); }
  ~RecordingHelp() override { SetHelpViewer(nullptr); }
  void HtmlHelp(const std::string& file, unsigned command, std::int32_t data) override {
    calls.push_back(file + " " + std::to_string(command) + " " + std::to_string(data));
  }
  std::vector<std::string> calls;
};

// Only its address matters: a non-null export is what switches the matching menu entry on.
void UvisSimStub(ShortString&, ShortString&, ShortString&, ShortString&, ShortString&,
                 ShortString&, std::uint8_t) {}

TEST(MainWindow, MenusHoldEveryEntryAndEnableOnlyWhatWorks) {
  ScriptedMessages messages;
  MainFixture f("menus");
  // This is the only export the test supplies, so the loop below expects exactly one launcher
  // entry to be enabled.
  f.options.exports.UvisSim = &UvisSimStub;
  TCMain w(f.options);
  ASSERT_FALSE(w.startupStopped());
  for (const LauncherEntry& e : LauncherTable()) {
    QAction* a = w.action(QString::fromLatin1(e.menu), QString::fromLatin1(e.caption));
    // This entry is found under an empty menu title, not under the menu its table row names.
    if (e.id == LauncherId::Presentation) a = w.action(QString(), QStringLiteral("Presentation"));
    ASSERT_NE(a, nullptr) << e.caption;
    EXPECT_EQ(a->isEnabled(), e.id == LauncherId::UvVisSimilarity) << e.caption;
  }
  // Qt reads a doubled ampersand as one literal character, so the entry is looked up with two and
  // its plain text shows one.
  EXPECT_EQ(w.action(QStringLiteral("Equilibria"), QStringLiteral("Metal-Ligand MultiWaves && epsM"))
                ->iconText(),
            QStringLiteral("Metal-Ligand MultiWaves & epsM"));
  // The matrix entries start off; the editor's entries stay off while there is no editor.
  const struct { const char* caption; bool atStart, withMatrix; } kData[] = {
      {"New Data", false, false},          {"Open File", true, true},
      {"Open File && Edit", false, false}, {"Save to File", false, true},
      {"Save to File as ...", false, true}, {"Delete File", true, true},
      {"Edit", false, false},              {"Print", false, true},
      {"Copy to Clipboard", false, true},  {"Copy from Clipboard", true, true},
      {"Editing by Excel", true, true},
  };
  for (const auto& d : kData) {
    QAction* a = w.action(QStringLiteral("Data"), QString::fromLatin1(d.caption));
    ASSERT_NE(a, nullptr) << d.caption;
    EXPECT_EQ(a->isEnabled(), d.atStart) << d.caption;
  }
  // The same table is checked again after the call: "Print" turns from off to on, "Open File"
  // stays on and "Edit" stays off.
  w.SetMatrixEntries(true, true);
  for (const auto& d : kData)
    EXPECT_EQ(w.action(QStringLiteral("Data"), QString::fromLatin1(d.caption))->isEnabled(),
              d.withMatrix)
        << d.caption;

  for (const char* caption : {"List", "Copy", "NotePad", "WordPad"})
    EXPECT_TRUE(w.action(QStringLiteral("Results"), QString::fromLatin1(caption))->isEnabled());
  // The fixture reports no printer, and PrintList is the one of these five entries expected to be
  // off.
  EXPECT_FALSE(w.action(QStringLiteral("Results"), QStringLiteral("PrintList"))->isEnabled());
  EXPECT_FALSE(w.menu(QStringLiteral("Kinetics"))->menuAction()->isEnabled());
  // A hidden menu or entry still exists and can be looked up by its title; it is merely not shown,
  // whereas Kinetics above is shown but greyed.
  EXPECT_FALSE(w.menu(QStringLiteral("DizoDuzere"))->menuAction()->isVisible());
  EXPECT_FALSE(w.action(QStringLiteral("Equilibria"), QStringLiteral("H-function"))->isVisible());
  EXPECT_NE(w.action(QStringLiteral("Help"), QStringLiteral("ActInfo")), nullptr);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Zelvix"));
  EXPECT_TRUE(w.Grid().ColCount() == 2 && w.Grid().RowCount() == 2);
}

TEST(MainWindow, AMissingElementTableStopsTheStart) {
  ScriptedMessages messages;
  MainFixture f("missing");
  // The fixture copies the table and the window's constructor looks for it, so the file has to go
  // between the two.
  std::filesystem::remove(f.root / "PeriodicTable.txt");
  TCMain w(f.options);
  // The failed start is reported through startupStop() and one message; the constructor itself
  // does not throw.
  EXPECT_EQ(w.startupStop(), StartupStop::PeriodicTable);
  ASSERT_EQ(messages.texts(),
            std::vector<std::string>{"File ...\\Zuba\\PeriodicTable.txt was not found"});
}

// The start keeps what the user has on the clipboard; a record an earlier session left there
// gives way to what it replaced.
TEST(MainWindow, TheStartKeepsTheUsersClipboard) {
  MainFixture f("start-clipboard");
  MemoryClipboard clipboard;
  // The local clipboard serves the whole process until the reset at the end. The checks in between
  // are EXPECTs, which carry on after a failure; an ASSERT would return early and leave a pointer
  // to a dead object.
  SetClipboard(&clipboard);
  clipboard.SetText("a\tb\r\n");
  { TCMain w(f.options); }
  EXPECT_EQ(clipboard.Text(), "a\tb\r\n");
  TDataMatrix m(2, 2);
  m.SetCell(1, 1, "1");
  // Plays the earlier session. The record is still pending when the next window is built, and that
  // start must clear it and bring the text back unchanged, tab and line end included.
  WriteExchange(f.Root(), "old.dat", m);
  { TCMain w(f.options); }
  EXPECT_FALSE(ExchangePending(f.Root()));
  EXPECT_EQ(clipboard.Text(), "a\tb\r\n");
  SetClipboard(nullptr);
}

TEST(MainWindow, HelpEntryAndF1OpenTheMainPage) {
  ScriptedMessages messages;
  RecordingHelp help;
  MainFixture f("help");
  TCMain w(f.options);
  const std::string chm = f.Root() + "ExeC/Zelvix.chm";
  w.Help1Click();
  // The window is the filter's parent and deletes it, so the test does not.
  auto* filter = new HelpKeyFilter(&w);
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  w.installEventFilter(filter);
  QApplication::sendEvent(&w, &f1);
  // The menu entry and the key must lead to the same call: the help file, command 15 and data 10,
  // joined with blanks by RecordingHelp.
  EXPECT_EQ(help.calls, (std::vector<std::string>{chm + " 15 10", chm + " 15 10"}));
  // The context number becomes the page's file name in the help folder beside the given file, so
  // 10 leads to help/10.html.
  EXPECT_TRUE(HelpPageFor(chm, 10).endsWith(QStringLiteral("ExeC/help/10.html")));
  EXPECT_TRUE(HelpPageFor(chm, 700).endsWith(QStringLiteral("ExeC/help/700.html")));
  EXPECT_EQ(HelpKeyFilter::ContextOf(w.menu(QStringLiteral("DriVec"))), 700);
}

// The text editor of the Results menu: the desktop's handler unless "TextEditor" names one;
// a program that is not there cannot be started.
TEST(QtResultsServices, TheTextEditorSetting) {
  MemorySettingsStore settings;
  QtResultsServices services(settings);
  EXPECT_EQ(services.TextEditor(), "xdg-open");
  EXPECT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
      << "scripts/deps.sh installs xdg-utils";
  settings.WriteString(kProgramKey, kTextEditorValue, "/nonexistent/editor");
  EXPECT_EQ(services.TextEditor(), "/nonexistent/editor");
  // RunResultsEntry depends on this false: it turns it into the error box that names the setting.
  EXPECT_FALSE(services.StartProgram({services.TextEditor(), {"x.txt"}, {}}));
}

TEST(MainWindow, AMenuTitleStepsBackAndTheAnimationComesBack) {
  ScriptedMessages messages;
  MainFixture f("steps");
  TCMain w(f.options);
  // The window is never shown here, so its activation is called by hand. It starts the timer and
  // makes Data/Avi, of which the fixture created only Data.
  w.FormActivate();
  EXPECT_TRUE(w.timerRunning());
  EXPECT_TRUE(std::filesystem::is_directory(f.root / "Data/Avi"));
  QMenu* results = w.menu(QStringLiteral("Results"));
  // Emitting the signals takes the place of opening a real popup. The stop must be immediate,
  // while the restart after hiding is given a turn of the event loop to happen.
  emit results->aboutToShow();
  EXPECT_FALSE(w.timerRunning());
  EXPECT_EQ(w.animation().frameCounter, 0);
  emit results->aboutToHide();
  QApplication::processEvents();
  EXPECT_TRUE(w.timerRunning());
  // Esc closes the window and the opening screen with it.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&w, &esc);
  EXPECT_FALSE(w.timerRunning());
  // After the closing the pointer is null although the window object still lives, so code that may
  // run then has to test it.
  EXPECT_EQ(w.openingScreen(), nullptr);
}

TEST(MainWindow, ThePointIsTheDecimalSeparatorWhateverTheLocale) {
  ScriptedMessages messages;
  // Set before the window is built, so that its constructor has to override it; under German rules
  // 1.5 would be written with a comma. The default holds for the whole process, not just for this
  // test.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  MainFixture f("locale");
  TCMain w(f.options);
  EXPECT_EQ(QLocale().toString(1.5), QStringLiteral("1.5"));
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

TEST(MainWindow, CharacterTableOpensEmptiesAndGivesBackTheScreen) {
  ScriptedMessages messages;
  MainFixture f("chartab");
  TCMain w(f.options);
  QString title;
  bool emptied = false;
  // CharacterTable1Click blocks while its modal dialog is open, so the steps are queued beforehand
  // and run inside the dialog's own event loop. The accept() at the end closes the dialog and lets
  // the call return.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<TCharTab*>(QApplication::activeModalWidget());
    if (!d) return;
    title = d->windowTitle();
    d->richEdit()->setPlainText(QStringLiteral("text"));
    d->button()->click();
    // Copied out while the dialog is open, since it need not exist any more once the call has
    // returned.
    emptied = d->richEdit()->toPlainText().isEmpty();
    d->accept();
  });
  w.CharacterTable1Click();
  EXPECT_EQ(title, QStringLiteral("CharTab"));
  EXPECT_TRUE(emptied);
  EXPECT_NE(w.openingScreen(), nullptr);
  EXPECT_TRUE(w.timerRunning());
}

// Server and client share one thread, so the server can answer only because events are handled
// while the download waits.
TEST(UpdateNotice, DownloadsFromALocalServer) {
  QTcpServer server;
  // No port is given, so the system picks a free one, which serverPort() reports for the address
  // below.
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QByteArray page = "<html>\r\n<p>Aktualizace Zelvix byla provedena 1. 10. 2023.</p>\r\n</html>";
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    QTcpSocket* socket = server.nextPendingConnection();
    // The socket is also the context of the connection, which therefore ends with it; the page is
    // captured by value.
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, page] {
      // The blank line that ends the request's header is the sign to answer.
      if (!socket->readAll().contains("\r\n\r\n")) return;
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                    QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
      socket->disconnectFromHost();
    });
  });
  MemorySettingsStore settings;
  QtUpdateServices services(settings);
  EXPECT_EQ(services.PageAddress(), "");
  const std::string address =
      "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/zuba.html";
  settings.WriteString(kProgramKey, kUpdatePageValue, address);
  EXPECT_EQ(services.PageAddress(), address);

  ScriptedMessages messages;
  MainFixture f("update");
  TCMain w(f.options);
  // These services are passed in directly and take the place of the fixture's NullUpdate, whose
  // Download returns false.
  RunUpdateNotice(w.state(), w, services);
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_NE(messages.boxes()[0].text.find("You have the latest version of Zelvix"),
            std::string::npos);
  // The page is kept byte for byte under the installation root.
  EXPECT_EQ(ReadWholeFile(f.Root() + "ZubaInfo.txt"), page.toStdString());
  // An address that names a local file is refused with false.
  EXPECT_FALSE(services.Download("file:///etc/hostname", f.Root() + "x.txt"));
}

}  // namespace
}  // namespace zx
