#pragma once
// Printing a finished page bitmap: the printer's resolution and one job without a dialog.
// The program prints on the default printer; tests install a PDF printer.
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

namespace zx {

class IPagePrinter {
 public:
  virtual ~IPagePrinter() = default;
  // Horizontal pixels per inch of the printer's surface.
  virtual int PixelsPerInch() = 0;
  // Stretches the image into the rectangle of the surface, in one job; false when it failed.
  virtual bool PrintImage(const QImage& image, const QRect& target) = 0;

  // ---- a job with its page settings
  // False when no printer can be set up for a job (there is none).
  virtual bool CanSetUpJob() { return true; }
  // As PrintImage, on A4, one-sided, at medium print quality where the printer knows it, under
  // the document title.
  virtual bool PrintImageAsJob(const QImage& image, const QRect& target, const QString& title) {
    (void)title;
    return PrintImage(image, target);
  }

  // ---- text
  // Prints the lines as a text file in the font, from the top left of the page onwards, in
  // one job; false when it failed.
  virtual bool PrintTextLines(const QStringList& lines, const QFont& font) {
    (void)lines;
    (void)font;
    return false;
  }
};

// The default printer, or a PDF file at a resolution when pdfFile is given.
class QtPagePrinter : public IPagePrinter {
 public:
  QtPagePrinter() = default;
  QtPagePrinter(QString pdfFile, int resolution) : pdf_(std::move(pdfFile)), dpi_(resolution) {}
  int PixelsPerInch() override;
  bool PrintImage(const QImage& image, const QRect& target) override;
  bool CanSetUpJob() override;
  bool PrintImageAsJob(const QImage& image, const QRect& target, const QString& title) override;
  bool PrintTextLines(const QStringList& lines, const QFont& font) override;

 private:
  QString pdf_;
  int dpi_ = 0;
};

IPagePrinter& PagePrinter();
// Installs a printer (not owned); nullptr restores the default printer.
void SetPagePrinter(IPagePrinter* printer);

}  // namespace zx
