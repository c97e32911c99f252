/*
 * Prints pictures and lines of text through QPrinter, into a PDF file when pdf_ holds a path and
 * otherwise on a system printer. Each call builds its own printer with MakePrinter, so no setting
 * passes from one job to the next. PagePrinter hands out the installed printer or a shared
 * default.
 */
#include "platform/qt/PagePrinter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace zx {
namespace {

IPagePrinter* gPrinter = nullptr;

// PixelsPerInch and the printing methods build their printer here, so a target rectangle worked
// out from that resolution fits the page. Full page puts the origin at the paper's corner, not at
// the margins. A dpi of 0 or less keeps the printer's own resolution.
std::unique_ptr<QPrinter> MakePrinter(const QString& pdf, int dpi) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!pdf.isEmpty()) {
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
  }
  if (dpi > 0) printer->setResolution(dpi);
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setFullPage(true);
  return printer;
}

}  // namespace

int QtPagePrinter::PixelsPerInch() { return MakePrinter(pdf_, dpi_)->logicalDpiX(); }

bool QtPagePrinter::PrintImage(const QImage& image, const QRect& target) {
  auto printer = MakePrinter(pdf_, dpi_);
  QPainter painter;
  if (!painter.begin(printer.get())) return false;
  painter.drawImage(target, image);
  return painter.end();
}

bool QtPagePrinter::CanSetUpJob() {
  if (!pdf_.isEmpty()) return true;
  // The default printer, else asked for again among the printers there are.
  return !QPrinterInfo::defaultPrinter().isNull() || !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool QtPagePrinter::PrintImageAsJob(const QImage& image, const QRect& target, const QString& title) {
  auto printer = MakePrinter(pdf_, dpi_);
  if (pdf_.isEmpty() && QPrinterInfo::defaultPrinter().isNull()) {
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty()) return false;
    printer->setPrinterName(names.front());
  }
  printer->setDuplex(QPrinter::DuplexNone);
  printer->setDocName(title);
  // Medium quality is the CUPS option "print-quality" 4 (normal); the key is that of Qt's CUPS
  // engine, which other engines ignore.
  constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
  if (printer->outputFormat() == QPrinter::NativeFormat) {
    // The options are a flat list of names and values in turn; the new pair is added to those the
    // engine already holds, which a plain set would drop.
    QStringList options = printer->printEngine()->property(kCupsOptions).toStringList();
    options << QStringLiteral("print-quality") << QStringLiteral("4");
    printer->printEngine()->setProperty(kCupsOptions, options);
  }
  QPainter painter;
  if (!painter.begin(printer.get())) return false;
  painter.drawImage(target, image);
  return painter.end();
}

bool QtPagePrinter::PrintTextLines(const QStringList& lines, const QFont& font) {
  auto printer = MakePrinter(pdf_, dpi_);
  printer->setFullPage(false);
  QPainter painter;
  if (!painter.begin(printer.get())) return false;
  painter.setFont(font);
  const QFontMetrics metrics = painter.fontMetrics();
  const int pageHeight = painter.viewport().height();
  int y = metrics.ascent();
  for (const QString& line : lines) {
    // y is a baseline, so the descent must fit below it. With ascent 80, descent 20, spacing 110
    // and height 500 the baselines are 80, 190, 300 and 410; 520 + 20 passes 500, so the fifth
    // line opens a new page.
    if (y + metrics.descent() > pageHeight) {
      if (!printer->newPage()) return false;
      y = metrics.ascent();
    }
    painter.drawText(0, y, line);
    y += metrics.lineSpacing();
  }
  return painter.end();
}

IPagePrinter& PagePrinter() {
  static QtPagePrinter defaultPrinter;
  return gPrinter ? *gPrinter : defaultPrinter;
}

// The printer is not owned: it must live until another, or nullptr for the default, is set.
void SetPagePrinter(IPagePrinter* printer) { gPrinter = printer; }

}  // namespace zx
