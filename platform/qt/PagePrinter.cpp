#include "platform/qt/PagePrinter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <memory>

namespace zx {
namespace {

IPagePrinter* gPrinter = nullptr;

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

void SetPagePrinter(IPagePrinter* printer) { gPrinter = printer; }

}  // namespace zx
