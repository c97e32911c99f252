#pragma once
// Runs a script on a modal window once it is shown: a timer looks for the active modal widget
// of the type, activates it, runs the script and closes the window if the script left it open.
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace zx::test {

// The timer goes when the script has run.
template <typename W>
QPointer<QTimer> WhenModalShown(const std::function<void(W&)>& script) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, script] {
    auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
    if (!w || !w->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w);
    script(*w);
    if (w->isVisible()) w->close();
  });
  timer->start();
  return timer;
}

}  // namespace zx::test
