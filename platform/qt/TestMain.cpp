// gtest main for tests that need a QApplication: widgets on the offscreen platform, OpenGL
// windows on the X server that scripts/test starts. Qt, fontconfig and Mesa keep allocations
// until exit that LeakSanitizer would report, so these tests run without leak detection
// (memory errors are still caught).
#include <QApplication>

#include <cstdlib>

#include <gtest/gtest.h>

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", ZX_QPA_PLATFORM, 1);
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Program Zuba");
  QApplication::setApplicationName("Zelvix");
  return RUN_ALL_TESTS();
}
