// The bitmap operations of the composer's picture panel: greys, tone, colour, mirror, the
// transparent colour, the cut-out, brightness, contrast, the angles and sizes, and the save.
#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "platform/BusyCursor.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "presentation/PictureLayer.h"
#include "presentation/PixelOps.h"
#include "presentationui/TNPres.h"

namespace zx {

namespace {

// The save dialog and its type-change callback both use this one string, so a filter index means
// the same entry to both.
constexpr const char* kPictureFilter = "Bitmaps (*.bmp)|*.bmp|JPEG Image File (*.jpg)|*.jpg";

// The spin edits of the picture panel, the model field each mirrors, its range and handler.
struct PictureSpin {
  const char* name;
  int ComposerControls::*value;
  int min, max;
  // Called after the new value is in the model field, so a handler may read either the spin edit
  // or the model.
  void (TNPres::*changed)();
};
// ConnectBitmapTools sets up and connects the spin edits from this table, and AngleChanged
// searches it by name to find the model field it must zero.
constexpr PictureSpin kPictureSpins[] = {
    {"SpinEdit18", &ComposerControls::SpinEdit18, 0, 500, &TNPres::SpinEdit18Change},
    {"SpinEdit27", &ComposerControls::SpinEdit27, 0, 500, &TNPres::SpinEdit27Change},
    {"SpinEdit23", &ComposerControls::SpinEdit23, -360, 360, &TNPres::SpinEdit23Change},
    {"SpinEdit24", &ComposerControls::SpinEdit24, 0, 256, &TNPres::SpinEdit24Change},
    {"SpinEdit25", &ComposerControls::SpinEdit25, 0, 256, &TNPres::SpinEdit25Change},
    {"SpinEdit28", &ComposerControls::SpinEdit28, -100, 100, &TNPres::SpinEdit28Change},
    {"SpinEdit29", &ComposerControls::SpinEdit29, -100, 100, &TNPres::SpinEdit29Change},
};

// Yields null when the window has no such child. The callers use the result unchecked, so each
// name passed must exist in the form.
QSpinBox* Spin(const TNPres& w, const char* name) {
  return w.findChild<QSpinBox*>(QString::fromLatin1(name));
}
QCheckBox* Check(const TNPres& w, const char* name) {
  return w.findChild<QCheckBox*>(QString::fromLatin1(name));
}

// A spin edit's text as its change handler reads it.
bool HoldsNumber(const QSpinBox* spin) {
  // Empty text or a lone minus is an entry still being typed, such as the first key of -45; the
  // handlers then leave the table as it is.
  const QString text = spin->cleanText();
  return !text.isEmpty() && text != QLatin1String("-");
}

std::string SpinText(const TNPres& w, const char* name) {
  return std::to_string(Spin(w, name)->value());
}

// These two words are what column 7 of the picture list holds; EraseDrawing compares the cell with
// the first of them to decide whether a colour is transparent.
std::string TranspText(const TNPres& w) {
  return Check(w, "CheckBox4")->isChecked() ? "Pruhled" : "Nepruhled";
}

// Sets the box and the model field together so that they cannot disagree, whatever is connected to
// the box.
void SetTransp(TNPres& w, bool on) {
  Check(w, "CheckBox4")->setChecked(on);
  w.Model.Controls.CheckBox4 = on;
}

// Column 15 holds the colour as a decimal number in text; a cell that is empty or not a number
// counts as colour 0.
std::int32_t CellColour(const TextGrid& list, int row) {
  return TryTextToInt(list.Cell(15, row)).value_or(0);
}

// The selection in picture-bitmap pixels, when one was drawn and is more than a point.
std::optional<PixelRect> Selection(const TNPres& w) {
  const PictureRenderer& r = w.Renderer;
  // Only a drag that ends on its starting pixel counts as a point; one that moved along a single
  // axis is still a selection.
  if (!w.SelectionDrawn || (w.AnchorX == r.LastMouseX && w.AnchorY == r.LastMouseY))
    return std::nullopt;
  // Mouse positions are made relative to the top left of R: with R at (10, 20), a drag from (30,
  // 50) to (70, 90) gives 20, 30, 60, 70. The corners are not sorted, so a drag up and to the left
  // gives a first corner larger than the second.
  return PixelRect{w.AnchorX - r.R.left(), w.AnchorY - r.R.top(), r.LastMouseX - r.R.left(),
                   r.LastMouseY - r.R.top()};
}

PixelPoint TopLeftOf(const TNPres& w, int row, const Image24& image) {
  return PictureTopLeft(w.Model.PictureList, row, w.Renderer.Geometry(), image.Width(),
                        image.Height());
}

// The selection filled with the current colour; the contrast column and "Mask" follow.
void FillSelection(TNPres& w, int row, Image24& image) {
  // The selection is in picture pixels, so the fill needs the image's own position in the picture
  // to find the pixels it covers.
  const PixelPoint at = TopLeftOf(w, row, image);
  if (const auto selection = Selection(w))
    FillSelectionRectangle(image, at.x, at.y, *selection, ColourToRgb(w.CurrentColour()));
  // This and the next step also run when there was no selection and the image stayed unchanged.
  w.Model.PictureList.SetCell(14, row, SpinText(w, "SpinEdit25"));
  Check(w, "CheckBox11")->setChecked(false);
}

// The base image drawn as image AND NOT the picture drawn without its pictures.
void EraseDrawing(TNPres& w, int row, Image24& image) {
  // The drawing is rendered into the renderer's own PictureBitmap, which afterwards lacks the
  // pictures until the next redraw; the cut-out handler redraws once it has stored its result.
  PictureRenderer& r = w.Renderer;
  PictureModel& m = w.Model;
  {
    // Drawn as a redraw draws, with no picture of the list.
    struct NoPictures {
      PictureModel& m;
      // Read when the guard is created, so the guard must exist before the count is set to 0.
      int count = m.PictureCount;
      // Restores the count also when a drawing call throws. Otherwise the list would seem empty
      // and PictureOf would refuse every later operation.
      ~NoPictures() { m.PictureCount = count; }
    } hidden{m};
    m.PictureCount = 0;
    r.PrepareFrame();
    if (m.Controls.CheckBox12) r.DrawAxisMarks();
    if (m.MaxShapeNumber > 0) r.DrawShapes();
    if (m.MaxLineNumber + m.MaxFunctionLineNumber > 0) r.DrawLines();
    if (m.PointCount > 0) r.DrawPoints();
    r.DrawPlotBitmap();
    if (m.MaxTextNumber > 0) r.DrawTexts();
  }
  const TextGrid& list = m.PictureList;
  const Rgb key = ColourToRgb(CellColour(list, row));
  const PixelPoint at = TopLeftOf(w, row, image);
  // A null key means that no colour of the image counts as transparent.
  EraseDrawingFromImage(image, ToImage24(r.PictureBitmap), at.x, at.y,
                        list.Cell(7, row) == "Pruhled" ? &key : nullptr);
}

}  // namespace

// What an operation hands to FinishPictureChange: the new image and how the row's cells and Image1
// follow it. An unset optional asks for the default named beside it.
struct TNPres::PictureChange {
  Image24 result;
  std::optional<std::string> column15;  // none: the result's pixel (1, 1)
  // Leaves the cell as it is; column15 is then not looked at.
  bool keepColumn15 = false;
  std::optional<std::string> column7;  // none: as "Transp" says
  // When false, only the two image lists take the result and Model.Image1 keeps its former image.
  bool takeImage1 = true;
};

// To be called once per window: a second call would connect everything again, and each click or
// change would run its handler twice.
void TNPres::ConnectBitmapTools() {
  for (const PictureSpin& s : kPictureSpins) {
    QSpinBox* spin = Spin(*this, s.name);
    const QSignalBlocker quiet(spin);
    // The range comes before the value because setValue clamps to the range in force: under Qt's
    // default of 0 to 99, a stored 150 would become 99.
    spin->setRange(s.min, s.max);
    spin->setValue(Model.Controls.*s.value);
    spin->setEnabled(true);
    connect(spin, &QSpinBox::valueChanged, this, [this, s](int v) {
      Model.Controls.*s.value = v;
      (this->*s.changed)();
    });
  }
  const std::pair<const char*, void (TNPres::*)()> buttons[] = {
      {"BitBtn15", &TNPres::BitBtn15Click}, {"BitBtn21", &TNPres::BitBtn21Click},
      {"BitBtn20", &TNPres::BitBtn20Click}, {"BitBtn19", &TNPres::BitBtn19Click},
      {"BitBtn17", &TNPres::BitBtn17Click}, {"BitBtn22", &TNPres::BitBtn22Click},
      {"BitBtn16", &TNPres::BitBtn16Click}, {"BitBtn13", &TNPres::BitBtn13Click},
      {"BitBtn23", &TNPres::BitBtn23Click}, {"BitBtn12", &TNPres::BitBtn12Click}};
  for (const auto& [name, handler] : buttons) {
    auto* button = findChild<QPushButton*>(QString::fromLatin1(name));
    button->setEnabled(true);
    connect(button, &QPushButton::clicked, this, handler);
  }
  QCheckBox* mask = Check(*this, "CheckBox11");
  mask->setEnabled(true);
  // The signal also comes when code clears the box, so the setChecked(false) calls after a fill or
  // a cut-out reset Renderer.Mask through here too.
  connect(mask, &QCheckBox::toggled, this, [this](bool on) {
    Renderer.Mask = on;
    CheckBox11Click();
  });
  QCheckBox* axis = Check(*this, "CheckBox12");
  axis->setEnabled(true);
  connect(axis, &QCheckBox::toggled, this, [this](bool on) {
    Model.Controls.CheckBox12 = on;
    CheckBox12Click();
  });
}

int TNPres::CurrentPictureRow() const {
  // The number the user sees, also before the spin edit first changed.
  const int n = Spin(*this, "SpinEdit17")->value();
  // 0 stands for no picture, and callers test for it. With a RowCount of 4, the numbers 1 to 3 are
  // valid and 4 gives 0.
  return n >= 1 && n < Model.PictureList.RowCount() ? n : 0;
}

// The swatch itself stores the current colour: its top left pixel is read back, and a label
// without a pixmap gives 0.
std::int32_t TNPres::CurrentColour() const {
  const QPixmap swatch = findChild<QLabel*>(QStringLiteral("Image3"))->pixmap();
  if (swatch.isNull()) return 0;
  const QColor c = swatch.toImage().pixelColor(0, 0);
  return RgbToColour({static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                      static_cast<std::uint8_t>(c.blue())});
}

// Fills the whole swatch, so the pixel that CurrentColour reads has the new colour.
void TNPres::SetCurrentColour(std::int32_t colour) {
  QPixmap swatch(scaled(20), scaled(20));
  const Rgb c = ColourToRgb(colour);
  swatch.fill(QColor(c.r, c.g, c.b));
  findChild<QLabel*>(QStringLiteral("Image3"))->setPixmap(swatch);
}

// The common end of the image operations. The caller must have checked the row with PictureOf,
// because the row is used here as an index without a test, and the result must not be empty.
void TNPres::FinishPictureChange(const PictureChange& change) {
  const int n = CurrentPictureRow();
  TextGrid& list = Model.PictureList;
  const Image24& result = change.result;
  if (!change.keepColumn15) {
    // Falls back to index 0 in an image one pixel wide or high, where index 1 would lie outside.
    const Rgb corner = result.Pixel(std::min(1, result.Width() - 1), std::min(1, result.Height() - 1));
    list.SetCell(15, n, change.column15.value_or(std::to_string(RgbToColour(corner))));
  }
  const auto at = static_cast<std::size_t>(n);
  // Column 15 has to be written before this, since CellColour reads it to give both list entries
  // their colour.
  Model.ImageList1[at] = Model.ImageList3[at] = PictureImage{result, true, CellColour(list, n)};
  if (change.takeImage1) Model.Image1 = result;
  list.SetCell(7, n, change.column7.value_or(TranspText(*this)));
  Model.BitmapReady = true;
  RedrawPicture(true);
  if (Model.ShowPictureThumbnail) Model.ShowPictureThumbnail();
  update();
}

namespace {

// The current picture's image of a list when the handler may work on it.
const Image24* PictureOf(const TNPres& w, const std::vector<PictureImage>& images, int row) {
  // The pointer returned leads into the list itself. Handlers therefore work on a copy or build a
  // new image, and FinishPictureChange overwrites the entry at the end.
  const PictureModel& m = w.Model;
  if (m.Updating || m.PictureCount <= 0 || row == 0) return nullptr;
  const auto at = static_cast<std::size_t>(row);
  // Both lists are tested, whichever one is read, because the result is written to both at this
  // row.
  if (at >= m.ImageList1.size() || at >= m.ImageList3.size()) return nullptr;
  const Image24& image = images[static_cast<std::size_t>(row)].image;
  return image.Empty() ? nullptr : &image;
}

}  // namespace

void TNPres::BitBtn15Click() {
  const Image24* working = PictureOf(*this, Model.ImageList3, CurrentPictureRow());
  if (!working) return;
  BusyCursor busy;
  Image24 image = *working;
  PrinterGrey(image, GreyRandom);
  // Clears the box to agree with the "Nepruhled" passed below; the fixed "0" likewise replaces the
  // colour that would be taken from pixel (1, 1).
  SetTransp(*this, false);
  FinishPictureChange({std::move(image), "0", false, "Nepruhled", true});
}

void TNPres::BitBtn21Click() {
  const Image24* working = PictureOf(*this, Model.ImageList3, CurrentPictureRow());
  if (!working) return;
  BusyCursor busy;
  FinishPictureChange({GreyBitmap(*working), std::nullopt, false, std::nullopt, true});
}

// Starts from ImageList1, not from the working image in ImageList3. The dialog comes before the
// busy cursor, and cancelling it changes nothing.
void TNPres::BitBtn20Click() {
  const Image24* base = PictureOf(*this, Model.ImageList1, CurrentPictureRow());
  if (!base) return;
  const auto colour = Messages().ChooseColour(static_cast<std::uint32_t>(CurrentColour()));
  if (!colour) return;
  BusyCursor busy;
  Image24 image;
  // The mask keeps the low 24 bits: 0xFF102030 becomes 0x102030.
  TintBitmap(*base, image, static_cast<std::int32_t>(*colour & 0xFFFFFF));
  FinishPictureChange({std::move(image), std::nullopt, false, std::nullopt, false});
}

// Does one of two things with the chosen colour: fills the selection if that was armed beforehand,
// otherwise replaces PickedColour throughout the image.
void TNPres::BitBtn19Click() {
  const int n = CurrentPictureRow();
  const Image24* base = PictureOf(*this, Model.ImageList1, n);
  if (!base) return;
  const auto chosen = Messages().ChooseColour(static_cast<std::uint32_t>(CurrentColour()));
  if (!chosen) return;
  const auto colour = static_cast<std::int32_t>(*chosen & 0xFFFFFF);
  BusyCursor busy;
  // Must precede the fill, because FillSelection takes its colour from the swatch.
  SetCurrentColour(colour);
  Image24 image = *base;
  if (Model.RectangleFillArmed) {
    // Disarmed before the attempt, so arming serves for one click even if the fill fails.
    Model.RectangleFillArmed = false;
    // After an error only the copy is dropped; the image lists keep the old picture.
    if (!RunGuarded([&] { FillSelection(*this, n, image); })) return;
  } else {
    ReplaceColour(*base, image, PickedColour, colour);
  }
  FinishPictureChange({std::move(image), std::nullopt, false, std::nullopt, true});
}

void TNPres::BitBtn17Click() {
  const Image24* working = PictureOf(*this, Model.ImageList3, CurrentPictureRow());
  if (!working) return;
  BusyCursor busy;
  Image24 image = *working;
  MirrorBitmap(image);
  // Mirroring moves pixels without changing their colours, so column 15 is kept; pixel (1, 1) may
  // now show a different colour.
  FinishPictureChange({std::move(image), std::nullopt, true, std::nullopt, false});
}

// Changes only the row's cells and the transparency setting, so it needs a valid row but no image.
void TNPres::BitBtn22Click() {
  const int n = CurrentPictureRow();
  if (n == 0) return;
  Model.PictureList.SetCell(15, n, std::to_string(CurrentColour()));
  SetTransp(*this, true);
  Model.PictureList.SetCell(7, n, "Pruhled");
}

// The "Mask" box decides first: if it is checked, the drawing is erased from the picture and any
// selection is ignored. With neither a mask nor a selection the images stay the same, but the
// contrast cell and the redraw still follow.
void TNPres::BitBtn16Click() {
  const int n = CurrentPictureRow();
  const Image24* base = PictureOf(*this, Model.ImageList1, n);
  if (!base) return;
  BusyCursor busy;
  TextGrid& list = Model.PictureList;
  const auto at = static_cast<std::size_t>(n);
  const bool ok = RunGuarded([&] {
    std::optional<Image24> cut;
    if (Check(*this, "CheckBox11")->isChecked()) {
      cut = *base;
      EraseDrawing(*this, n, *cut);
    } else if (const auto selection = Selection(*this)) {
      const PixelPoint corner = TopLeftOf(*this, n, *base);
      cut = CutOutSelection(*base, corner.x, corner.y, *selection);
      // The selection is used up, so a second click does not cut the same rectangle out of the
      // smaller image.
      SelectionDrawn = false;
    }
    // Stored only after the cut has succeeded, so an error leaves the old image in place. base
    // points into ImageList1 and must not be read as the old picture after this.
    if (cut)
      Model.ImageList1[at] = Model.ImageList3[at] =
          PictureImage{std::move(*cut), true, CellColour(list, n)};
  });
  if (!ok) return;
  // Taken from the list rather than from cut, which is empty when nothing was cut and otherwise
  // has been moved from.
  Model.Image1 = Model.ImageList1[at].image;
  list.SetCell(14, n, SpinText(*this, "SpinEdit25"));
  Model.BitmapReady = true;
  // Cleared only now, because the choice between erasing and cutting reads the box above.
  Check(*this, "CheckBox11")->setChecked(false);
  RedrawPicture(true);
  if (Model.ShowPictureThumbnail) Model.ShowPictureThumbnail();
  update();
}

namespace {

// Brightness and contrast: the column, "Transp" and a redraw.
void ToneSpinChanged(TNPres& w, const char* spin, int column) {
  const int n = w.CurrentPictureRow();
  if (!HoldsNumber(Spin(w, spin)) || w.Model.Updating || w.Model.PictureCount <= 0 || n == 0)
    return;
  w.Model.PictureList.SetCell(column, n, SpinText(w, spin));
  w.Model.PictureList.SetCell(7, n, TranspText(w));
  w.Model.BitmapReady = true;
  w.RedrawPicture(true);
  if (w.Model.ShowPictureThumbnail) w.Model.ShowPictureThumbnail();
  w.update();
}

// Width and height in %.
void SizeSpinChanged(TNPres& w, const char* spin, int column) {
  const int n = w.CurrentPictureRow();
  if (!HoldsNumber(Spin(w, spin)) || w.Model.PictureCount <= 0 || n == 0) return;
  w.Model.PictureList.SetCell(column, n, SpinText(w, spin));
  w.RedrawPicture(true);
}

}  // namespace

void TNPres::SpinEdit24Change() { ToneSpinChanged(*this, "SpinEdit24", 13); }
// Column 14 is also written from SpinEdit25 by FillSelection and BitBtn16Click, so all three must
// agree on the column.
void TNPres::SpinEdit25Change() { ToneSpinChanged(*this, "SpinEdit25", 14); }
void TNPres::SpinEdit18Change() { SizeSpinChanged(*this, "SpinEdit18", 8); }
void TNPres::SpinEdit27Change() { SizeSpinChanged(*this, "SpinEdit27", 9); }

// Rotation and the two skews exclude each other: the one set resets the other two and their
// columns to 0.
void TNPres::AngleChanged(const char* spin) {
  struct Angle {
    const char* spin;
    int column;
  };
  static constexpr Angle kAngles[] = {{"SpinEdit23", 12}, {"SpinEdit28", 11}, {"SpinEdit29", 10}};
  const int n = CurrentPictureRow();
  if (!HoldsNumber(Spin(*this, spin)) || Model.Updating || Model.PictureCount <= 0 || n == 0)
    return;
  for (const Angle& a : kAngles) {
    // Compared as text, since equal names need not be the same pointer.
    if (std::string_view(a.spin) == spin) {
      Model.PictureList.SetCell(a.column, n, SpinText(*this, spin));
      continue;
    }
    QSpinBox* other = Spin(*this, a.spin);
    // Without the block, setting the other spin edit to 0 would call this method for it, and that
    // call would reset the angle just entered.
    const QSignalBlocker quiet(other);
    other->setValue(0);
    // The blocked signal also skips the connection that normally stores the value in the model, so
    // the field is set to 0 here.
    for (const PictureSpin& s : kPictureSpins)
      if (std::string_view(s.name) == a.spin) Model.Controls.*s.value = 0;
    Model.PictureList.SetCell(a.column, n, "0");
  }
  Model.BitmapReady = true;
  RedrawPicture(true);
  if (Model.ShowPictureThumbnail) Model.ShowPictureThumbnail();
  update();
}

void TNPres::SpinEdit23Change() { AngleChanged("SpinEdit23"); }
void TNPres::SpinEdit28Change() { AngleChanged("SpinEdit28"); }
void TNPres::SpinEdit29Change() { AngleChanged("SpinEdit29"); }

void TNPres::BitBtn13Click() {
  const int n = CurrentPictureRow();
  const TextGrid& list = Model.PictureList;
  if (Model.PictureCount <= 0 || n == 0 || list.Empty(5, n) || list.Empty(6, n)) return;
  if (static_cast<std::size_t>(n) >= Model.ImageList1.size()) return;
  // A copy, so the picture saved is the one that was current when the button was pressed, whatever
  // happens while the dialog is open.
  const Image24 image2 = Model.ImageList1[static_cast<std::size_t>(n)].image;
  FileDialogRequest request;
  request.title = "Save of picture";
  request.filter = kPictureFilter;
  request.fileName = Model.Controls.LastPictureFile;
  request.initialDir = savePictureFolder_;
  request.typeChanged = [](int index, const std::string& name) {
    return SavePictureDialog1TypeChange(kPictureFilter, index, name);
  };
  const auto name = Messages().SaveFileName(request);
  if (!name) return;
  // Reached only when a name was chosen: the next save dialog then starts in DataRoot, while a
  // cancelled one leaves the starting folder as it was.
  savePictureFolder_ = DataRoot;
  std::string ext = std::filesystem::path(*name).extension().string();
  // Makes "Photo.JPG" match ".jpg". The unsigned char parameter matters because tolower is
  // undefined for negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string message;
  // The extension of the name alone picks the format, not the filter entry chosen; ".jpeg" or no
  // extension ends in the message below and writes nothing.
  if (ext == ".bmp") {
    if (!SaveBmpFile(*name, image2, message)) ShowError(message);
  } else if (ext == ".jpg") {
    if (!SaveJpegFile(*name, image2, message)) ShowError(message);
  } else {
    ShowError("The picture was not saved: give the file name the extension .bmp or .jpg");
  }
}

}  // namespace zx
