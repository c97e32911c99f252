// Sequences a user runs on the real X server: the system clipboard between the data menu's
// entries, and the help window asked for inside the modal molecule viewer, under a window
// manager when one can be started (openbox). The cases run alone on the server.
#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "MainFixture.h"
#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"
#include "mainui/QtServices.h"
#include "orbelin/Orbelin.h"
#include "platform/Help.h"
#include "platform/ScriptedMessages.h"
#include "platform/qt/QtPlatform.h"
#include "testsupport/Matrices.h"
#include "testsupport/QtWait.h"

namespace zx {
namespace {

using test::WaitFor;

// ---- the X server as the window manager sees it

xcb_connection_t* XConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* c) {
  return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return atom;
}

// A window-list property of the root window ("_NET_CLIENT_LIST_STACKING": bottom to top).
std::vector<xcb_window_t> RootWindows(const char* property) {
  std::vector<xcb_window_t> out;
  xcb_connection_t* c = XConnection();
  if (!c) return out;
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, RootWindow(c), Atom(c, property), XCB_ATOM_WINDOW, 0, 4096),
      nullptr);
  if (r) {
    const auto* w = static_cast<const xcb_window_t*>(xcb_get_property_value(r));
    out.assign(w, w + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  return out;
}

bool WindowManagerRuns() { return !RootWindows("_NET_SUPPORTING_WM_CHECK").empty(); }

// openbox on the test's X server for the lifetime of the object, when it is installed and no
// window manager runs yet.
class WindowManager {
 public:
  WindowManager() {
    if (WindowManagerRuns()) return;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (program.isEmpty()) return;
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(program, {QStringLiteral("--sm-disable")});
    WaitFor(WindowManagerRuns, 10000);
  }
  ~WindowManager() {
    if (!process_) return;
    process_->terminate();
    if (!process_->waitForFinished(5000)) process_->kill();
  }

 private:
  std::unique_ptr<QProcess> process_;
};

struct UserFixture : MainFixture {
  explicit UserFixture(const std::string& name) : MainFixture(name) {
    namespace fs = std::filesystem;
    // The viewer reads the installation's element table.
    fs::copy_file(fs::path(ZX_SOURCE_ROOT) / "install/PeriodicTable.txt", root / "PeriodicTable.txt",
                  fs::copy_options::overwrite_existing);
    options.exports.ProhlizecMolekul3D = &ProhlizecMolekul3D;
  }
};

// ---- the data menu through Qt's clipboard

TEST(SystemClipboard, PasteAfterASaveKeepsTheMatrix) {
  InstallQtPlatform();
  ScriptedMessages messages;
  UserFixture f("clipboard");
  const std::string opened = f.Root() + "Data/spectra.dat";
  const TDataMatrix matrix = test::MatrixOf(
      {{"Zuba", "A400", "A480", "A520"}, {"1", "0.12", "0.5", "0.25"}, {"2", "0.3", "1.25", "0.6"}});
  ASSERT_TRUE(WriteDataFile(opened, matrix));
  TCMain w(f.options);
  w.show();

  messages.FileNext(opened);
  w.RunData(DataEntry::OpenFile);
  w.RunData(DataEntry::CopyToClipboard);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Zuba\tA400")));
  w.RunData(DataEntry::SaveToFile);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("#Zuba#")));
  const std::string pasted = f.Root() + "Data/pasted.dat";
  messages.FileNext(pasted);
  w.RunData(DataEntry::CopyFromClipboard);
  w.RunData(DataEntry::SaveToFile);
  EXPECT_TRUE(messages.boxes().empty()) << messages.texts().front();

  TDataMatrix back, lines;
  int cols = 0, rows = 0;
  ASSERT_TRUE(ReadDataFile(pasted, cols, rows, back, lines));
  ASSERT_EQ(cols, 4);
  ASSERT_EQ(rows, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 1; c < 4; ++c) EXPECT_EQ(RemoveBlanks(back.Cell(c, r)), matrix.Cell(c, r));

  // A word from another program is no matrix: the matrix stays.
  QGuiApplication::clipboard()->setText(QStringLiteral("thisisno"));
  w.RunData(DataEntry::CopyFromClipboard);
  ASSERT_FALSE(messages.boxes().empty());
  EXPECT_EQ(messages.boxes().back().text, "No data in Clipboard");
  EXPECT_EQ(w.Grid().ColCount(), 4);
  EXPECT_EQ(w.Grid().Cell(2, 2), "1.25");
  w.close();
}

// ---- help inside the modal viewer

QWidget* Viewer() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal->objectName() == QStringLiteral("NOko") ? modal : nullptr;
}

TEST(HelpWindow, ComesUpAboveTheModalViewerAndCloses) {
  InstallQtPlatform();
  InstallHelpHook(*qApp);
  WindowManager manager;
  const bool managed = WindowManagerRuns();
  if (!managed) std::fprintf(stderr, "no window manager: Qt's window state is checked only\n");
  ScriptedMessages messages;
  UserFixture f("help");
  TCMain w(f.options);
  w.show();
  ASSERT_TRUE(WaitFor([&] { return w.windowHandle() && w.windowHandle()->isExposed(); }));
  auto* help = dynamic_cast<QtHelpViewer*>(&HelpViewer());
  ASSERT_NE(help, nullptr);

  bool checked = false;
  QTimer::singleShot(0, [&] {
    QWidget* viewer = nullptr;
    EXPECT_TRUE(WaitFor([&] {
      viewer = Viewer();
      return viewer && viewer->windowHandle() && viewer->windowHandle()->isExposed() &&
             (!managed || QApplication::activeWindow() == viewer);
    }));
    if (!viewer) return;
    // Every control of the viewer opens a page of its own, or the viewer's page.
    const std::string chm = f.Root() + "ExeC/Zelvix.chm";
    for (QToolButton* b : viewer->findChildren<QToolButton*>()) {
      const int context = HelpKeyFilter::ContextOf(b);
      EXPECT_TRUE(HelpPageFor(chm, context).endsWith(QStringLiteral("/%1.html").arg(context)))
          << b->objectName().toStdString() << " " << context;
    }

    QTest::keyClick(viewer->windowHandle(), Qt::Key_F1);
    QWidget* window = help->window();
    EXPECT_TRUE(WaitFor([&] {
      window = help->window();
      return window && window->isVisible() && window->windowHandle()->isExposed() &&
             (!managed || QApplication::activeWindow() == window);
    }));
    if (!window) return;
    EXPECT_TRUE(help->lastPage().endsWith(QStringLiteral("help/2000.html")))
        << help->lastPage().toStdString();
    // Owned by the viewer: stacked above it, inside the screen, and not blocked by it.
    EXPECT_EQ(window->windowHandle()->transientParent(), viewer->windowHandle());
    EXPECT_TRUE(window->screen()->geometry().intersects(window->frameGeometry()));
    EXPECT_GT(window->width(), 100);
    if (managed) {
      const std::vector<xcb_window_t> stack = RootWindows("_NET_CLIENT_LIST_STACKING");
      const auto at = [&](QWidget* x) {
        return std::find(stack.begin(), stack.end(), static_cast<xcb_window_t>(x->winId())) -
               stack.begin();
      };
      EXPECT_LT(at(viewer), static_cast<long>(stack.size()));
      EXPECT_LT(at(window), static_cast<long>(stack.size()));
      EXPECT_GT(at(window), at(viewer)) << "the help window is below the viewer";
    }
    // It takes the keyboard while the viewer is modal: Esc closes it, the viewer stays.
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !window->isVisible(); }, 5000));
    EXPECT_TRUE(viewer->isVisible());
    checked = true;
    viewer->close();
  });
  w.RunTool(LauncherId::DeduRozViewer);
  EXPECT_TRUE(checked);
  // The help went with the viewer; asked again from the main window it comes up there.
  EXPECT_EQ(help->window(), nullptr);
  w.Help1Click();
  ASSERT_NE(help->window(), nullptr);
  EXPECT_TRUE(help->window()->isVisible());
  EXPECT_TRUE(help->lastPage().endsWith(QStringLiteral("help/10.html")));
  w.close();
}

}  // namespace
}  // namespace zx
