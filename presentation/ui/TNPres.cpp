/*
 * Carries the composer dialog from opening to closing. The constructor takes its settings, builds
 * the controls and wires the callbacks; the first show runs FormActivate, which fills the model
 * from a saved presentation or starts an empty one. Edits then reach the screen through
 * RedrawPicture, which renders into Renderer.PictureBitmap, and paintEvent copies that image to
 * the form. Closing asks about saving, renders once more at the output size and writes the bitmap.
 * Model.Updating is the shared flag that keeps edit handlers quiet while code fills the controls.
 */
#include "presentationui/TNPres.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTextCursor>
#include <QTextEdit>

#include <filesystem>

#include "datafiles/HelpHook.h"
#include "platform/BusyCursor.h"
#include "platform/Errors.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/RichText.h"
#include "platform/qt/QtPlatform.h"
#include "presentation/Image.h"
#include "presentationui/RichTextEdit.h"

namespace zx {

TNPres::TNPres(const TNPresArgs& args, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("NPres"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setProperty("helpContext", 3000);
  ScreenHeight = args.screenHeight > 0 ? args.screenHeight : PrimaryScreenHeight();
  DataRoot = args.dataRoot.substr(0, 255);
  HelpFile = args.helpFile.substr(0, 255);
  SetApplicationHelpFile(HelpFile);
  // DataRoot is joined without a separator, so it has to end in a slash: "C:/zx/" with folder "P1"
  // gives "C:/zx/Data/P1/".
  WorkFolder = (DataRoot + "Data/" + args.presentationFolder + "/").substr(0, 255);
  PictureExists = args.pictureExists;
  BitmapsCurrent = args.bitmapsCurrent;
  OutputSide = args.outputSide;
  PixelFormat = args.pixelFormat;
  Model.WorkFolder = WorkFolder;

  // The decimal point is '.' inside the composer (and stays so).
  QLocale::setDefault(QLocale::c());
  // The form is laid out for a 600-pixel screen and scaled by screen height / 600.
  BuildForm();
  ConnectBitmapsAndKeys();
  BuildFormulaControls();
  ConnectPanels();
  ConnectTexts();

  Model.DrawAxisMarks = [this] { Renderer.DrawAxisMarks(); };
  Model.RedrawPicture = [this] { RedrawPicture(true); };
  // Many redraws can report the same points, so the message appears once and stays silent until
  // eventFilter sees new input in this window.
  Renderer.PointsOutOfRange = [this] {
    if (outOfRangeShown_) return;
    outOfRangeShown_ = true;
    ShowError(kPointsOutOfRange);
  };
  qApp->installEventFilter(this);
  // Editing controls are looked up by name, so this has to follow the Build calls that create
  // them.
  ConnectEditing();
}

TNPres::~TNPres() { qApp->removeEventFilter(this); }

// Installed on the application so that input to child widgets is seen too. It only observes: the
// event goes on to the base class.
bool TNPres::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
      // Not the press that closes the message box: that box is a window of its own.
      if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this)
        outOfRangeShown_ = false;
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void TNPres::RedrawPicture(bool show) {
  BusyCursor busy;
  RunGuarded([this] { Renderer.RedrawPicture(); });
  // Updating is false afterwards whatever it was before, so a caller still filling controls must
  // raise it again.
  Model.Updating = false;
  if (!show) return;
  update();
  // The tables show the cells the picture was drawn from.
  for (QTableView* view : findChildren<QTableView*>()) view->viewport()->update();
}

void TNPres::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormActivate raises the count, so hiding and showing the form again keeps the current picture.
  if (ActivationCount == 0) FormActivate();
}

void TNPres::FormActivate() {
  ++ActivationCount;
  BusyCursor busy;
  // Filling controls fires their change handlers; with the flags up, those that test Updating do
  // not write half-loaded values back to the tables.
  Model.Updating = Model.RedrawBlocked = true;
  Model.Axis.XAxisReversed = false;
  ScreenSide = ScreenSideFor(ScreenHeight);
  Model.ScreenSide = ScreenSide;
  Renderer.R = PictureRectFor(ScreenHeight);
  LayOutPanels();
  Renderer.SetSide(ScreenSide, 1.0);
  ResetPicture(Model);
  Model.Updating = Model.RedrawBlocked = true;
  if (PictureExists == 1) {
    Label46->setText(QStringLiteral(" Modify picture or close "));
    ReadPresentationFile(Model, BitmapsCurrent == 0 ? 1 : 0);
    const int row = Model.Controls.SpinEdit16;
    // The row comes from the file just read, so this must follow ReadPresentationFile. A cell of
    // blanks only leaves RichEdit1 untouched.
    const std::string_view rtf = Model.TextTable.Cell(4, row);
    if (rtf.find_first_not_of(' ') != std::string_view::npos)
      ShowRichText(*RichEdit1, ReadRtf(rtf));
    Model.Updating = Model.RedrawBlocked = true;
  } else {
    Label46->setText(QStringLiteral(" Create picture "));
  }
  RefreshGrids();
  ShowControls();
  ShowPanelState();
  Button2->setEnabled(std::filesystem::exists(WorkFolder + kDefaultAxisFileName));
  // Lowered only after the grids and controls are filled, and before the first drawing.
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
  // Drawn after the picture so that the editing marks lie on top of it.
  PaintEditingOverlay(p);
}

// Escape arrives here; going through close() makes it pass the save question in closeEvent.
void TNPres::reject() { close(); }

void TNPres::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    // The composer's help handler: the topic of the context, then a repaint.
    bool callHelp = true;
    HelpHook(kHelpContext, property("helpContext").toInt(), callHelp);
    update();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TNPres::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    if (!OfferSave()) {
      event->ignore();
      return;
    }
    // Set before the final rendering so that a further close event neither asks nor renders again.
    closed_ = true;
    FinishClose();
  }
  event->accept();
  // The qualified call ends the dialog directly; the override would call close() again.
  QDialog::reject();
}

// Returns whether the form may close. Declining to save also returns true, but leaves
// BitmapsCurrent at 0.
bool TNPres::OfferSave() {
  BusyCursor busy;
  BitmapsCurrent = 0;
  if (!AskYesNo("Save data ?")) return true;
  // A picture whose description could not be written stays open; only a written one lets
  // the caller open the page on it.
  if (!WritePresentationFile(Model, 1)) return false;
  BitmapsCurrent = 1;
  PictureExists = 1;
  return true;
}

void TNPres::FinishClose() {
  BusyCursor busy;
  // The picture at the output size has the points the screen had: they were reported there.
  outOfRangeShown_ = true;
  if (Model.PictureExists) PictureExists = 1;
  const int side = OutputSide >= 1 ? OutputSide : 1;
  // The second argument scales from screen to output: side 1200 on a ScreenSide of 600 gives 2.0.
  // The cast prevents integer division.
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
