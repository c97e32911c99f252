#pragma once
// Scripts for a tool library's modal window as the main program opens it: wait for the window
// by its object name, and answer the next Qt file dialog.
#include <QApplication>
#include <QFileDialog>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zx::test {

// Waits for the top-level window named `objectName`, lets `act` work on it, then closes it.
inline void WhenWindowShows(const QString& objectName, const std::function<void(QWidget&)>& act) {
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll, objectName, act] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == objectName && w->isVisible()) {
        poll->stop();
        poll->deleteLater();
        act(*w);
        w->close();
        return;
      }
  });
  poll->start();
}

// Picks `path` in the next file dialog that opens.
inline void PickInNextFileDialog(const QString& path) {
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll, path] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
        poll->stop();
        poll->deleteLater();
        d->selectFile(path);
        QMetaObject::invokeMethod(d, "accept");
        return;
      }
  });
  poll->start();
}

}  // namespace zx::test
