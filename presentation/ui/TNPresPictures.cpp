// The picture list: bitmap mode, the current picture, paste, open, top or bottom, copy and
// delete.
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <string>

#include "platform/BusyCursor.h"
#include "platform/Clipboard.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/qt/QtPlatform.h"
#include "presentation/NumberForms.h"
#include "presentation/TableEditing.h"
#include "presentationui/TNPres.h"
#include "TNPresWidgets.h"

namespace zx {

using namespace composer;

namespace {

// The marker text the hand-offs leave on the clipboard.
constexpr std::string_view kClipboardMarker = "\x01\x02\x03";
// The picture spin edits in the order of the picture-list columns 8 to 14.
constexpr const char* kPictureSpins[] = {"SpinEdit18", "SpinEdit27", "SpinEdit29", "SpinEdit28",
                                         "SpinEdit23", "SpinEdit24", "SpinEdit25"};
// The values follow the order of kPictureSpins, so SpinEdit24 and SpinEdit25 start at 128. The
// loops over both arrays run to a fixed 7, so a new spin needs an entry in each array and a new
// bound.
constexpr int kPictureSpinDefaults[] = {100, 100, 0, 0, 0, 128, 128};
// The panels of the picture tools.
constexpr const char* kPictureToolBoxes[] = {"GroupBox15", "GroupBox16"};

// A label without extent would give a null pixmap, which takes no fill, so the size is raised to
// at least 1 by 1.
void FillBlack(QLabel* image) {
  QPixmap black(image->size().expandedTo(QSize(1, 1)));
  black.fill(Qt::black);
  image->setPixmap(black);
}

// The position is clamped to the last column and row: an image 1 wide and 5 high yields pixel (0,
// 1). An empty image yields a default Rgb.
Rgb PixelOneOne(const Image24& image) {
  if (image.Empty()) return {};
  return image.Pixel(std::min(1, image.Width() - 1), std::min(1, image.Height() - 1));
}

Image24 FromClipboard(const ClipboardPicture& c) {
  Image24 image(c.width, c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      // Rows follow each other without padding, three bytes a pixel: in a picture 10 wide, pixel
      // (2, 1) starts at (1 * 10 + 2) * 3 = 36. The cast comes first so that the product is not
      // formed in int. The buffer must hold width * height * 3 entries; nothing here checks it.
      const std::size_t i = (static_cast<std::size_t>(y) * c.width + x) * 3;
      image.SetPixel(x, y, {c.rgb[i], c.rgb[i + 1], c.rgb[i + 2]});
    }
  return image;
}

ClipboardPicture ToClipboard(const Image24& image) {
  ClipboardPicture c{image.Width(), image.Height(), {}};
  c.rgb.reserve(static_cast<std::size_t>(image.Width()) * image.Height() * 3);
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const Rgb p = image.Pixel(x, y);
      // Appending row by row gives the same layout that FromClipboard indexes, so the two loops
      // must keep the same order.
      c.rgb.insert(c.rgb.end(), {p.r, p.g, p.b});
    }
  return c;
}

// A length in axis units written for a picture size; none for a frame without extent.
std::string AxisLength(double value) { return FormatNumber15(std::isfinite(value) ? value : 0); }

// "All pictures" with every format the image readers know, then each format alone.
std::string PictureFilter() {
  // With bmp and png known the result is "All pictures|*.bmp;*.png|bmp pictures|*.bmp|png
  // pictures|*.png|All files|*.*".
  std::string all, each;
  for (const QByteArray& format : QImageReader::supportedImageFormats()) {
    const std::string f = format.toStdString();
    all += (all.empty() ? "*." : ";*.") + f;
    each += "|" + f + " pictures|*." + f;
  }
  return "All pictures|" + all + each + "|All files|*.*";
}

}  // namespace

void TNPres::RefusePictureNumber(int n) {
  // The size is itself the highest number named, because slot 0 is counted too: with slots 0 to 3
  // held, the message says 4.
  ShowError("Picture " + std::to_string(n) + " is beyond the picture store: the highest number " +
            "it takes now is " + std::to_string(Model.ImageList1.size()));
}

// Draws from ImageList3, while Model.Image1 is taken from ImageList1. A number outside the list or
// an empty image shows black, and the result is true either way.
bool TNPres::ShowPictureThumbnail() {
  auto* image4 = Find<QLabel>(*this, "Image4");
  const int n = SpinValue(*this, "SpinEdit17");
  const auto i = static_cast<std::size_t>(n);
  if (n < 0 || i >= Model.ImageList3.size() || Model.ImageList3[i].image.Empty()) {
    FillBlack(image4);
    return true;
  }
  image4->setPixmap(QPixmap::fromImage(ToQImage(Model.ImageList3[i].image))
                        .scaled(image4->size(), Qt::IgnoreAspectRatio));
  return true;
}

void TNPres::RadioButton6Click() {
  for (const char* box : {"GroupBox5", "GroupBox6", "GroupBox7", "GroupBox8", "GroupBox9",
                          "GroupBox10", "GroupBox12", "GroupBox13", "GroupBox14", "GroupBox17"})
    Find(*this, box)->hide();
  for (const char* box : {"GroupBox11", "GroupBox15", "GroupBox16"}) Find(*this, box)->show();
  for (const char* button : {"Button1", "Button2"}) Find(*this, button)->hide();
  FillBlack(Find<QLabel>(*this, "Image4"));
  // QSpinBox signals only a real change, so with the spin already at 1 nothing follows from this
  // line. The lines below therefore take the state of picture 1 from row 1 themselves.
  Spin(*this, "SpinEdit17")->setValue(1);
  const TextGrid& list = Model.PictureList;
  if (list.Cell(4, 1) == "Dolni") SetChecked(*this, "RadioButton8", true);
  if (list.Cell(4, 1) == "Horni") SetChecked(*this, "RadioButton7", true);
  SetChecked(*this, "CheckBox4", list.Cell(7, 1) == "Pruhled");
  // Pictures are numbered from 1, so picture 1 exists only when the list holds at least two slots.
  if (Model.ImageList1.size() > 1) Model.Image1 = Model.ImageList1[1].image;
  ShowPictureThumbnail();
  Label46->setText(QStringLiteral(" Modify picture or close "));
}

void TNPres::SpinEdit17Change() {
  QSpinBox* spin = Spin(*this, "SpinEdit17");
  // An emptied field is a number still being typed. Updating is also set further down, so changes
  // made to the controls there do not start this method again.
  if (spin->text().isEmpty() || Model.PicturesLoading || Model.Updating) return;
  const int n = spin->value();
  Model.Controls.SpinEdit17 = n;
  Model.Updating = true;
  TextGrid& list = Model.PictureList;
  // Row 0 counts as a row, so picture 5 needs 6 rows.
  if (list.RowCount() < n + 1) list.SetRowCount(n + 1);
  RunGuarded([&] {
    // A complete row is shown in the controls; any other row is treated as a free number and gets
    // defaults, both in the table and in the controls.
    if (PictureRowComplete(list, n)) {
      SetChecked(*this, list.Cell(4, n) == "Dolni" ? "RadioButton8" : "RadioButton7", true);
      SetChecked(*this, "CheckBox4", list.Cell(7, n) == "Pruhled");
      // Spin i shows column 8 + i, so SpinEdit29, at index 2, takes column 10.
      for (int i = 0; i < 7; ++i) Spin(*this, kPictureSpins[i])->setValue(TextToInt(list.Cell(8 + i, n)));
      if (static_cast<std::size_t>(n) < Model.ImageList1.size())
        Model.Image1 = Model.ImageList1[static_cast<std::size_t>(n)].image;
      MarkChanged("SpinEdit17");
      RedrawPicture(true);
      ShowPictureThumbnail();
    } else {
      WritePictureDefaults(list, n);
      list.SetCell(15, n, "0");
      // The clearing comes after WritePictureDefaults so that these cells end up empty whatever
      // that call wrote. Columns 5 and 6 are the picture's size in axis units.
      for (int c : {1, 2, 3, 5, 6}) list.SetCell(c, n, "");
      SetChecked(*this, "RadioButton7", true);
      SetChecked(*this, "CheckBox4", false);
      for (int i = 0; i < 7; ++i) Spin(*this, kPictureSpins[i])->setValue(kPictureSpinDefaults[i]);
      FillBlack(Find<QLabel>(*this, "Image4"));
    }
  });
  Model.Updating = false;
  RefreshGrids();
  RedrawPicture(true);
}

// Both callers make slot n first and refuse the number if that fails, since ImageList1[n] is read
// below without a bounds check. They also fill columns 5 and 6 beforehand.
void TNPres::StorePicture(const Image24& image, bool opened) {
  const int n = SpinValue(*this, "SpinEdit17");
  TextGrid& list = Model.PictureList;
  const int L = Model.ScreenSide;
  // A pasted picture is stretched to L by L and loses its proportions here; they survive in
  // columns 5 and 6, which BitBtn9Click computes from the original width and height.
  const Image24 square = opened ? FitPictureToSquare(image, L) : StretchImage(image, L, L);
  const Rgb key = PixelOneOne(square);
  // For an opened picture this is the same pixel that goes to column 15. For a pasted one it is
  // read from the unstretched image, where pixel (1, 1) can have another colour than in the
  // square.
  PictureImage picture{square, true, RgbToColour(opened ? key : PixelOneOne(image))};
  list.SetCell(15, n, std::to_string(RgbToColour(key)));
  StorePictureImage(Model, n, picture);
  Model.Image1 = Model.ImageList1[static_cast<std::size_t>(n)].image;
  list.SetCell(1, n, std::to_string(n));
  list.SetCell(2, n, "");
  list.SetCell(3, n, "");
  WritePictureDefaults(list, n);
  Model.BitmapReady = true;
}

void TNPres::BitBtn9Click() {
  if (Model.Updating) return;
  RunGuarded([this] {
    IClipboard& clipboard = Clipboard();
    // The marker is tested before HasPicture, so a clipboard left by a hand-off counts as empty
    // whatever else it holds. A text shorter than three characters simply does not match.
    if (std::string_view(clipboard.Text()).substr(0, 3) == kClipboardMarker) {
      ShowError("Clipboard is empty");
      return;
    }
    if (!clipboard.HasPicture()) {
      ShowError("The clipboard holds no picture");
      return;
    }
    const int n = SpinValue(*this, "SpinEdit17");
    // The slot is made before any cell is written, so a refused number leaves its row as it was.
    // The return leaves only the lambda; the refresh and redraw below still run.
    if (!MakeImageSlot(Model, n)) {
      RefusePictureNumber(n);
      return;
    }
    const Image24 image = FromClipboard(clipboard.Picture());
    Model.Image1 = image;
    TextGrid& list = Model.PictureList;
    // Pixels become axis units: 200 pixels in a frame 800 pixels wide that spans 10 units give 200
    // * 10 / 800 = 2.5.
    list.SetCell(5, n, AxisLength(image.Width() * Renderer.DX / Renderer.FW));
    list.SetCell(6, n, AxisLength(image.Height() * Renderer.DY / Renderer.FH));
    SetChecked(*this, "CheckBox4", false);
    StorePicture(image, false);
  });
  RefreshGrids();
  RedrawPicture(true);
  ShowPictureThumbnail();
  update();
}

void TNPres::BitBtn10Click() {
  if (Model.Updating) return;
  FileDialogRequest request;
  request.title = "Loading of picture";
  request.filter = PictureFilter();
  request.defaultExt = "*.bmp";
  request.fileName = Model.Controls.LastPictureFile;
  if (const auto name = Messages().OpenFileName(request)) {
    // Kept before the file is read, so the next dialog suggests this name even if reading fails.
    Model.Controls.LastPictureFile = *name;
    BusyCursor busy;
    // The reader goes by the file's content, whatever its name says.
    QImageReader reader(FromCp1250(*name));
    reader.setDecideFormatFromContent(true);
    const QImage loaded = reader.read();
    const int n = SpinValue(*this, "SpinEdit17");
    if (loaded.isNull()) {
      ShowError("Cannot read the picture " + *name + ": " + reader.errorString().toStdString());
    } else if (!MakeImageSlot(Model, n)) {
      RefusePictureNumber(n);
    } else {
      TextGrid& list = Model.PictureList;
      const double L = Model.ScreenSide;
      // An opened picture starts at a quarter of the square's side, whatever its own pixel size.
      // With L = 1000, FW = 800 and DX = 10 the cell gets 1000 * 10 / 800 / 4 = 3.125.
      list.SetCell(5, n, AxisLength(L * Renderer.DX / Renderer.FW / 4));
      list.SetCell(6, n, AxisLength(L * Renderer.DY / Renderer.FH / 4));
      // Indexed, grey and transparent images are brought to one 32-bit layout before ToImage24
      // reads them.
      StorePicture(ToImage24(loaded.convertToFormat(QImage::Format_RGB32)), true);
      ++Model.PictureCount;
    }
  }
  RefreshGrids();
  RedrawPicture(true);
  ShowPictureThumbnail();
  Spin(*this, "SpinEdit18")->setValue(100);
  Spin(*this, "SpinEdit27")->setValue(100);
  update();
}

void TNPres::RadioButton7Click() {
  // The word must match the comparisons in RadioButton6Click and SpinEdit17Change exactly; on a
  // complete row the latter reads anything but "Dolni" as this choice.
  Model.PictureList.SetCell(4, SpinValue(*this, "SpinEdit17"), "Horni");
  RefreshGrids();
  RedrawPicture(true);
}

void TNPres::RadioButton8Click() {
  Model.PictureList.SetCell(4, SpinValue(*this, "SpinEdit17"), "Dolni");
  RefreshGrids();
  RedrawPicture(true);
}

void TNPres::BitBtn18Click() {
  if (Model.PictureCount <= 0) return;
  // A negative number would wrap to a huge one, which the bounds test below rejects.
  const auto n = static_cast<std::size_t>(SpinValue(*this, "SpinEdit17"));
  if (n >= Model.ImageList1.size()) return;
  Model.Image1 = Model.ImageList1[n].image;
  Clipboard().SetPicture(ToClipboard(Model.Image1));
}

void TNPres::BitBtn11Click() {
  TextGrid& list = Model.PictureList;
  // The count is taken afresh from the table, so the limits set below follow the rows really
  // complete.
  Model.PictureCount = CountCompletePictures(list);
  const int n = SpinValue(*this, "SpinEdit17");
  if (Model.PictureCount > 0) {
    DeletePicture(Model, n);
    --Model.PictureCount;
    // The selection moves to the picture before the deleted one: after deleting 3 it is 2, after
    // deleting 1 it stays 1.
    Spin(*this, "SpinEdit17")->setValue(std::max(1, n - 1));
  }
  QSpinBox* spin17 = Spin(*this, "SpinEdit17");
  if (Model.PictureCount <= 0) {
    for (const char* box : kPictureToolBoxes) Find(*this, box)->setEnabled(false);
    spin17->setMaximum(1);
    Model.Controls.SpinEdit17Max = 1;
    list.SetRowCount(2);
    for (int i = 0; i < 7; ++i) Spin(*this, kPictureSpins[i])->setValue(kPictureSpinDefaults[i]);
    // Slot 0 stays in both lists because numbering starts at 1; the table likewise keeps row 0 and
    // one free row.
    Model.ImageList1.assign(1, PictureImage{});
    Model.ImageList3.assign(1, PictureImage{});
    Model.Image1 = Image24();
    FillBlack(Find<QLabel>(*this, "Image4"));
  } else {
    // One number past the last picture stays selectable for a new one. With 3 pictures left the
    // maximum is 4 and the table has 5 rows, 0 to 4.
    spin17->setMaximum(Model.PictureCount + 1);
    Model.Controls.SpinEdit17Max = Model.PictureCount + 1;
    list.SetRowCount(Model.PictureCount + 2);
    // Read after setMaximum, which lowers the value if it lies above the new limit.
    const int row = spin17->value();
    RunGuarded([&] {
      for (int i = 0; i < 7; ++i)
        Spin(*this, kPictureSpins[i])->setValue(TextToInt(list.Cell(8 + i, row)));
    });
    if (static_cast<std::size_t>(row) < Model.ImageList1.size())
      Model.Image1 = Model.ImageList1[static_cast<std::size_t>(row)].image;
    for (const char* box : kPictureToolBoxes) Find(*this, box)->setEnabled(true);
  }
  RefreshGrids();
  ShowPictureThumbnail();
  RedrawPicture(true);
}

}  // namespace zx
