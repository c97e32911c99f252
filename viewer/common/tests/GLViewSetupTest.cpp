#include <gtest/gtest.h>

#include <QApplication>
#include <QOpenGLContext>
#include <QWidget>

#include <cstring>

#include "testsupport/QtWait.h"
#include "viewercommon/GLView.h"

namespace zx {
namespace {

TEST(GLViewSetup, ChecksInTheOrderOfTheWindowsSetUp) {
  QWidget window;
  window.resize(200, 200);
  auto* view = new TGLView(&window, {});
  view->setGeometry(0, 0, 200, 200);
  const char* message = nullptr;
  // No pixel format: the first box, before anything else is asked.
  EXPECT_EQ(CheckGLViewSetup(*view, false, message), GLViewSetup::Failed);
  ASSERT_NE(message, nullptr);
  EXPECT_STREQ(message, "DeduRoz Viewer, Cant find a suitable PixelFormat");
  // Not shown yet: no context to check.
  EXPECT_EQ(CheckGLViewSetup(*view, true, message), GLViewSetup::NotYet);
  EXPECT_EQ(message, nullptr);
  // Shown: the context is valid and made current.
  window.show();
  ASSERT_TRUE(test::WaitFor([&] { return view->context() != nullptr; }, 10000));
  EXPECT_EQ(CheckGLViewSetup(*view, true, message), GLViewSetup::Ready);
  EXPECT_EQ(message, nullptr);
  EXPECT_EQ(QOpenGLContext::currentContext(), view->context());
  view->doneCurrent();
}

}  // namespace
}  // namespace zx
