/*
 * Shows a results text file in a modal read-only window, or prints it after a print dialog. Both
 * exported functions run Prepare first and leave their unnamed second argument unused. The file's
 * bytes are decoded from code page 1250 for the screen and for paper alike, and VysTisk leaves the
 * printing itself to PrintTextFile, which opens no dialog and so can be called with a ready
 * printer.
 */
#include "listora/Listora.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

#include "datafiles/DataFile.h"
#include "platform/Help.h"
#include "platform/qt/QtPlatform.h"

namespace {

QString FileText(const zx::ShortString& fileName) {
  return zx::FromCp1250(zx::ReadWholeFile(fileName.str()));
}

void Prepare(const zx::ShortString& helpFile) {
  zx::InstallQtPlatform();
  zx::SetApplicationHelpFile(helpFile.str());
}

}  // namespace

extern "C" void VyslMan(zx::ShortString& helpFile, zx::ShortString&, zx::ShortString& fileName) {
  Prepare(helpFile);
  // The window lives on the stack and owns the layout and widgets created below, which are freed
  // with it once exec has returned.
  QDialog window(QApplication::activeWindow());
  window.setProperty("helpContext", 1200);
  window.setWindowTitle(QStringLiteral("Results, File: ") +
                        QFileInfo(zx::FromCp1250(fileName.view())).fileName());
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Sizes are given for a screen 600 pixels high and grow with it: at 1200 the scale is 2 and the
  // window 1280 x 880. Without a screen the scale is 1.
  const double scale = (screen ? screen->size().height() : 600) / 600.0;
  window.resize(static_cast<int>(640 * scale), static_cast<int>(440 * scale));
  auto* layout = new QVBoxLayout(&window);
  auto* text = new QPlainTextEdit(&window);
  text->setObjectName(QStringLiteral("ResultsText"));
  text->setReadOnly(true);
  // Unwrapped lines and a fixed-width font keep columns made with spaces aligned.
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text->setPlainText(FileText(fileName));
  auto* close = new QPushButton(QStringLiteral("Close"), &window);
  QObject::connect(close, &QPushButton::clicked, &window, &QDialog::accept);
  layout->addWidget(text);
  layout->addWidget(close);
  window.exec();
}

extern "C" void VysTisk(zx::ShortString& helpFile, zx::ShortString&, zx::ShortString& fileName) {
  Prepare(helpFile);
  QPrinter printer;
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  dialog.setWindowTitle(QStringLiteral("Print of Results"));
  // A cancelled dialog returns before the file is read.
  if (dialog.exec() != QDialog::Accepted) return;
  listora::PrintTextFile(fileName.str(), printer);
}

namespace listora {

void PrintTextFile(const std::string& fileName, QPrinter& printer) {
  QTextDocument document;
  document.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  document.setPlainText(zx::FromCp1250(zx::ReadWholeFile(fileName)));
  // The document sets no page size of its own, so Qt breaks the text into pages to suit the
  // printer.
  document.print(&printer);
}

}  // namespace listora
