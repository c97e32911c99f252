#include "platform/qt/PagePrinter.h"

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

IPagePrinter& PagePrinter() {
  static QtPagePrinter defaultPrinter;
  return gPrinter ? *gPrinter : defaultPrinter;
}

void SetPagePrinter(IPagePrinter* printer) { gPrinter = printer; }

}  // namespace zx
