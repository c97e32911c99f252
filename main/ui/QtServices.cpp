#include "mainui/QtServices.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QTime>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPrinterInfo>
#include <QProcess>
#include <QUrl>
#include <QWidget>

#include "datafiles/HelpHook.h"
#include "listora/Listora.h"
#include "maincore/Startup.h"
#include "platform/qt/QtPlatform.h"

namespace zx {

bool PrinterInstalled() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

void QtResultsServices::VyslMan(const std::string& helpFile, const std::string& dataRoot,
                                const std::string& fileName) {
  ShortString h(helpFile), d(dataRoot), f(fileName);
  ::VyslMan(h, d, f);
}

void QtResultsServices::VysTisk(const std::string& helpFile, const std::string& dataRoot,
                                const std::string& fileName) {
  ShortString h(helpFile), d(dataRoot), f(fileName);
  ::VysTisk(h, d, f);
}

void QtDataServices::VysTisk(const std::string& helpFile, const std::string& dataRoot,
                             const std::string& fileName) {
  ShortString h(helpFile), d(dataRoot), f(fileName);
  ::VysTisk(h, d, f);
}

std::string QtDataServices::Today() {
  return ToCp1250(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
}

std::string QtDataServices::Now() {
  return ToCp1250(QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat));
}

bool QtResultsServices::StartProgram(const ProgramStart& start) {
  QStringList arguments;
  for (const std::string& a : start.arguments) arguments << FromCp1250(a);
  return QProcess::startDetached(FromCp1250(start.program), arguments,
                                 FromCp1250(start.workingFolder));
}

std::string QtResultsServices::TextEditor() {
  std::string editor = settings_.ReadString(kProgramKey, kTextEditorValue).value_or("");
  return editor.empty() ? std::string("xdg-open") : editor;
}

std::string QtUpdateServices::PageAddress() {
  return settings_.ReadString(kProgramKey, kUpdatePageValue).value_or("");
}

bool QtUpdateServices::Download(const std::string& address, const std::string& file) {
  const QUrl url(FromCp1250(address));
  if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) return false;
  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  request.setTransferTimeout(timeoutMs);
  QNetworkReply* reply = manager.get(request);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  const bool ok = reply->error() == QNetworkReply::NoError;
  const QByteArray body = reply->readAll();
  reply->deleteLater();
  if (!ok) return false;
  QFile out(FromCp1250(file));
  if (!out.open(QIODevice::WriteOnly)) return false;
  return out.write(body) == body.size();
}

void QtUpdateServices::OpenPage(const std::string& address) {
  QDesktopServices::openUrl(QUrl(FromCp1250(address)));
}

void QtUpdateServices::CloseMainWindow() {
  if (window_) window_->close();
}

int HelpKeyFilter::ContextOf(QObject* target) {
  if (auto* menu = qobject_cast<QMenu*>(target)) {
    if (QAction* a = menu->activeAction(); a && a->property("helpContext").isValid())
      return a->property("helpContext").toInt();
  }
  // A control without a page of its own (context 0) shows the page of the window around it.
  for (QObject* o = target; o; o = o->parent())
    if (const int context = o->property("helpContext").toInt(); context != 0) return context;
  return 0;
}

bool HelpKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
      watched->isWidgetType()) {
    QObject* target = qobject_cast<QMenu*>(watched) ? watched : QApplication::focusWidget();
    if (!target) target = watched;
    bool callHelp = true;
    HelpHook(kHelpContext, ContextOf(target), callHelp);
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void InstallHelpHook(QApplication& app) { app.installEventFilter(new HelpKeyFilter(&app)); }

}  // namespace zx
