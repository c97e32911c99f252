#include "presentationui/TNPres.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <filesystem>

#include "platform/BusyCursor.h"
#include "platform/Errors.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/RichText.h"
#include "platform/qt/QtPlatform.h"
#include "presentation/Image.h"

namespace zx {

namespace {

Image24 ToImage24(const QImage& image) {
  Image24 out(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      out.SetPixel(x, y, {static_cast<std::uint8_t>(qRed(line[x])),
                          static_cast<std::uint8_t>(qGreen(line[x])),
                          static_cast<std::uint8_t>(qBlue(line[x]))});
  }
  return out;
}

int Scaled(int design, int screenHeight) { return design * screenHeight / TNPres::kDesignHeight; }

}  // namespace

TNPres::TNPres(const TNPresArgs& args, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("NPres"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setProperty("helpContext", 3000);
  ScreenHeight = args.screenHeight > 0 ? args.screenHeight : PrimaryScreenHeight();
  DataRoot = args.dataRoot.substr(0, 255);
  HelpFile = args.helpFile.substr(0, 255);
  SetApplicationHelpFile(HelpFile);
  WorkFolder = (DataRoot + "Data/" + args.presentationFolder + "/").substr(0, 255);
  PictureExists = args.pictureExists;
  BitmapsCurrent = args.bitmapsCurrent;
  OutputSide = args.outputSide;
  PixelFormat = args.pixelFormat;
  Model.WorkFolder = WorkFolder;

  // The form is laid out for a 600-pixel screen and scaled by screen height / 600.
  const int h = ScreenHeight;
  resize(Scaled(800, h), Scaled(580, h));
  Label46 = new QLabel(this);
  Label46->setObjectName(QStringLiteral("Label46"));
  Label46->setToolTip(QString::fromUtf8("Pokyn"));
  Label46->setGeometry(Scaled(8, h), Scaled(8, h), Scaled(300, h), Scaled(18, h));
  Button2 = new QPushButton(QStringLiteral("Set Default Axis"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setToolTip(QString::fromUtf8("Nastavit výchozí osy"));
  Button2->setGeometry(Scaled(8, h), Scaled(32, h), Scaled(110, h), Scaled(22, h));
  Button2->setEnabled(false);  // its handler comes with the editing tools

  Model.DrawAxisMarks = [this] { Renderer.DrawAxisMarks(); };
  Model.RedrawPicture = [this] { RedrawPicture(true); };
}

TNPres::~TNPres() = default;

void TNPres::RedrawPicture(bool show) {
  BusyCursor busy;
  RunGuarded([this] { Renderer.RedrawPicture(); });
  Model.Updating = false;
  if (show) update();
}

void TNPres::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (ActivationCount == 0) FormActivate();
}

void TNPres::FormActivate() {
  ++ActivationCount;
  BusyCursor busy;
  Model.Updating = Model.RedrawBlocked = true;
  Model.Axis.XAxisReversed = false;
  ScreenSide = ScreenSideFor(ScreenHeight);
  Model.ScreenSide = ScreenSide;
  Renderer.R = PictureRectFor(ScreenHeight);
  Renderer.SetSide(ScreenSide, 1.0);
  ResetPicture(Model);
  Model.Updating = Model.RedrawBlocked = true;
  if (PictureExists == 1) {
    Label46->setText(QStringLiteral(" Modify picture or close "));
    ReadPresentationFile(Model, BitmapsCurrent == 0 ? 1 : 0);
    const int row = Model.Controls.SpinEdit16;
    const std::string_view rtf = Model.TextTable.Cell(4, row);
    if (rtf.find_first_not_of(' ') != std::string_view::npos)
      Model.Controls.RichEdit1 = ReadRtf(rtf).PlainText();
    Model.Updating = Model.RedrawBlocked = true;
  } else {
    Label46->setText(QStringLiteral(" Create picture "));
  }
  Model.RedrawBlocked = Model.Updating = false;
  if (PictureExists == 1) {
    RedrawPicture(true);
  } else {
    RunGuarded([this] { Renderer.PrepareFrame(); });
    update();
  }
}

void TNPres::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (Renderer.PictureBitmap.isNull()) return;
  QPainter p(this);
  p.drawImage(Renderer.R.topLeft(), Renderer.PictureBitmap);
}

void TNPres::reject() { close(); }

void TNPres::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    closed_ = true;
    FinishClose();
  }
  event->accept();
  QDialog::reject();
}

void TNPres::FinishClose() {
  BusyCursor busy;
  BitmapsCurrent = 0;
  if (AskYesNo("Save data ?")) {
    // Only a description that was written lets the caller open the page on it.
    if (WritePresentationFile(Model, 1)) {
      BitmapsCurrent = 1;
      PictureExists = 1;
    }
  }
  if (Model.PictureExists) PictureExists = 1;
  const int side = OutputSide >= 1 ? OutputSide : 1;
  Renderer.SetSide(side, static_cast<double>(side) / ScreenSide);
  Renderer.R = PictureRectFor(ScreenHeight);
  Model.Updating = Model.RedrawBlocked = false;
  RunGuarded([this] { Renderer.RedrawPicture(); });
  Model.Updating = false;
  std::string message;
  if (!SaveBmpFile(WorkFolder + "IntPresent.bmp", ToImage24(Renderer.PictureBitmap), message))
    ShowError(message);
  Renderer.PictureBitmap = QImage();
  Renderer.PlotBitmap = QImage();
}

}  // namespace zx
