#pragma once
// Runs the Qt event loop until a condition holds or the time is up.
#include <QApplication>
#include <QElapsedTimer>

#include <functional>

namespace zx::test {

inline bool WaitFor(const std::function<bool()>& done, int ms = 30000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

}  // namespace zx::test
