// The composer's bitmap operations on the current picture of the picture list.
#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>

#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "ComposerFixture.h"
#include "presentation/PictureLayer.h"
#include "presentation/PixelOps.h"

namespace zx {
namespace {

using testing::Composer;
using testing::RampPicture;
// Side in pixels of the square test pictures; the selection coordinates below are chosen to fit
// inside it.
constexpr int kSide = 40;

// Column 15 keeps a colour as decimal text with red in the lowest byte: {1, 2, 3} becomes 1 + 2 *
// 256 + 3 * 65536 = 197121.
std::string Colour(Rgb c) { return std::to_string(RgbToColour(c)); }

TEST(TNPresBitmaps, GreysToneAndMirrorReplaceBothImagesAndFollowTheirEnd) {
  // One row per operation: the button, the colour its dialog returns if it has one, a function
  // giving the expected picture, and the two points in which the operations differ.
  struct Case {
    const char* button;
    std::optional<std::uint32_t> dialog;  // the colour chosen
    Image24 (*expected)(const Image24&);
    // takesImage1 tells whether the result also goes to Model.Image1; keepsColumn15 whether the
    // transparent colour in the list survives the operation.
    bool takesImage1, keepsColumn15;
  };
  // The tone button is tried at its two ends: white leaves the picture as it is and 0 turns it
  // black. Mirroring is the one row that keeps column 15.
  const Case cases[] = {
      {"BitBtn21", std::nullopt, [](const Image24& i) { return GreyBitmap(i); }, true, false},
      {"BitBtn20", 0xFFFFFF, [](const Image24& i) { return i; }, false, false},
      {"BitBtn20", 0, [](const Image24& i) { return Image24(i.Width(), i.Height(), {}); }, false,
       false},
      {"BitBtn17", std::nullopt,
       [](const Image24& i) {
         Image24 m = i;
         MirrorBitmap(m);
         return m;
       },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.dialog ? " " + std::to_string(*c.dialog) : ""));
    // A new composer per row, so no list cell, flag or queued colour carries over.
    Composer f("bitmap_ops");
    Image24 picture = RampPicture(kSide);
    picture.SetPixel(3, 3, {10, 20, 31});
    f.AddPicture(1, picture);
    // A 2 x 2 image cannot equal the 40 x 40 result, so the comparison below shows whether the
    // operation replaced it.
    f.window.Model.Image1 = Image24(2, 2);
    // A marker no operation would write by itself here, to tell a kept cell from a rewritten one.
    f.List().SetCell(15, 1, "77");
    f.Get<QCheckBox>("CheckBox4")->setChecked(true);
    if (c.dialog) f.messages.ColourNext(c.dialog);
    f.Click(c.button);
    const Image24 expected = c.expected(picture);
    EXPECT_EQ(f.Base(1), expected);
    EXPECT_EQ(f.Working(1), expected);
    // Unless the cell is kept, it takes the colour of pixel (1, 1) of the new picture, not of the
    // old one.
    EXPECT_EQ(f.List().Cell(15, 1), c.keepsColumn15 ? "77" : Colour(expected.Pixel(1, 1)));
    EXPECT_EQ(f.List().Cell(7, 1), "Pruhled");
    EXPECT_EQ(f.window.Model.Image1 == expected, c.takesImage1);
    EXPECT_TRUE(f.window.Model.BitmapReady);
  }
  Composer f("bitmap_grey");
  Image24 picture(kSide, kSide, {10, 20, 31});
  f.AddPicture(1, picture);
  f.Click("BitBtn21");
  // The grey is the plain mean of the channels: (10 + 20 + 31) / 3 = 20.3, stored as 20. Weights
  // for brightness would give about 18.
  EXPECT_EQ(f.Base(1).Pixel(0, 0), (Rgb{20, 20, 20}));
}

TEST(TNPresBitmaps, PrinterGreyDithersWithTheWindowsSeededSource) {
  Composer f("printer_grey");
  Image24 picture = RampPicture(kSide);
  // Black and near white are set on purpose: their results, 0 and 255, are checked below by value
  // and not just against PrinterGrey.
  picture.SetPixel(0, 0, {0, 0, 0});
  picture.SetPixel(1, 0, {255, 252, 251});
  f.AddPicture(1, picture);
  f.Get<QCheckBox>("CheckBox4")->setChecked(true);
  // The dither draws random numbers, so the window's source and the local one need the same seed.
  // The results match only if both take the same numbers in the same pixel order.
  f.window.GreyRandom.seed(42);
  f.Click("BitBtn15");
  Image24 expected = picture;
  std::mt19937_64 random(42);
  PrinterGrey(expected, random);
  EXPECT_EQ(f.Base(1), expected);
  EXPECT_EQ(f.Working(1), expected);
  EXPECT_EQ(f.window.Model.Image1, expected);
  EXPECT_EQ(f.Base(1).Pixel(0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(f.Base(1).Pixel(1, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(f.List().Cell(15, 1), "0");
  // Unlike the operations of the test above, this one switches transparency off, in the list and
  // in the check box alike.
  EXPECT_EQ(f.List().Cell(7, 1), "Nepruhled");
  EXPECT_FALSE(f.Get<QCheckBox>("CheckBox4")->isChecked());
}

TEST(TNPresBitmaps, ColourReplacesThePickedColourOrFillsTheArmedSelection) {
  Composer f("colour");
  Image24 picture(kSide, kSide, {0, 0, 0});
  // These two pixels bracket the tolerance around the picked {100, 100, 100}: a channel may differ
  // by up to 15. 115 and 85 are just within it, 116 is just outside.
  picture.SetPixel(5, 5, {115, 85, 100});
  picture.SetPixel(6, 5, {116, 100, 100});
  f.AddPicture(1, picture);
  f.window.PickedColour = RgbToColour({100, 100, 100});
  // A cancelled dialog changes nothing.
  f.Click("BitBtn19");
  EXPECT_EQ(f.Base(1), picture);
  const std::uint32_t green = 0x00FF00;
  f.messages.ColourNext(green);
  f.Click("BitBtn19");
  EXPECT_EQ(f.window.CurrentColour(), static_cast<std::int32_t>(green));
  EXPECT_EQ(f.Base(1).Pixel(5, 5), (Rgb{0, 255, 0}));
  EXPECT_EQ(f.Base(1).Pixel(6, 5), (Rgb{116, 100, 100}));

  // "Rectangle", then "Color": the selection's part of the picture takes the chosen colour.
  const PixelPoint at = PictureTopLeft(f.List(), 1, f.window.Renderer.Geometry(), kSide, kSide);
  const QRect& r = f.window.Renderer.R;
  f.window.SelectionDrawn = true;
  // The selection runs from pixel (10, 5) to (20, 30). The far edges are exclusive: (19, 29) is
  // filled and (20, 29) is not.
  f.window.AnchorX = r.left() + at.x + 10;
  f.window.AnchorY = r.top() + at.y + 5;
  f.window.Renderer.LastMouseX = r.left() + at.x + 20;
  f.window.Renderer.LastMouseY = r.top() + at.y + 30;
  f.Get<QSpinBox>("SpinEdit25")->setValue(140);
  f.Get<QCheckBox>("CheckBox11")->setChecked(true);
  f.Click("BitBtn23");
  // BitBtn23 fills nothing yet; it only makes the next colour choice a fill. That choice uses the
  // state up, as the check after it shows.
  EXPECT_TRUE(f.window.Model.RectangleFillArmed);
  f.messages.ColourNext(0x0000FF);
  f.Click("BitBtn19");
  EXPECT_FALSE(f.window.Model.RectangleFillArmed);
  // 0x0000FF is red, because red is the lowest byte of a colour number.
  EXPECT_EQ(f.Base(1).Pixel(10, 5), (Rgb{255, 0, 0}));
  EXPECT_EQ(f.Base(1).Pixel(19, 29), (Rgb{255, 0, 0}));
  EXPECT_EQ(f.Base(1).Pixel(20, 29), (Rgb{0, 0, 0}));
  EXPECT_EQ(f.Base(1).Pixel(9, 5), (Rgb{0, 0, 0}));
  EXPECT_EQ(f.Base(1).Pixel(5, 5), (Rgb{0, 255, 0}));  // not replaced again
  EXPECT_EQ(f.List().Cell(14, 1), "140");
  EXPECT_FALSE(f.Get<QCheckBox>("CheckBox11")->isChecked());
  EXPECT_EQ(f.List().Cell(15, 1), Colour({0, 0, 0}));
}

TEST(TNPresBitmaps, TransparentTakesTheCurrentColour) {
  Composer f("transparent");
  f.AddPicture(1, RampPicture(kSide));
  // The colour comes from the current colour and not from the picture's pixel (1, 1), as after the
  // grey and tone operations.
  f.window.SetCurrentColour(RgbToColour({1, 2, 3}));
  f.Click("BitBtn22");
  EXPECT_EQ(f.List().Cell(15, 1), Colour({1, 2, 3}));
  EXPECT_EQ(f.List().Cell(7, 1), "Pruhled");
  EXPECT_TRUE(f.Get<QCheckBox>("CheckBox4")->isChecked());
}

TEST(TNPresBitmaps, OperationsWaitWhileUpdatingOrWithoutPictures) {
  // Two reasons to wait, one per pass: the window is updating its controls, or the count says
  // there are no pictures. In the second the list row is still there, so its cells can be read.
  for (const bool updating : {true, false}) {
    SCOPED_TRACE(updating);
    Composer f("guards");
    const Image24 picture = RampPicture(kSide);
    f.AddPicture(1, picture);
    if (updating) {
      f.window.Model.Updating = true;
    } else {
      f.window.Model.PictureCount = 0;
    }
    for (const char* b : {"BitBtn15", "BitBtn21", "BitBtn20", "BitBtn19", "BitBtn17", "BitBtn16",
                          "BitBtn13"})
      f.Click(b);
    // The save alone does not wait for Updating.
    EXPECT_EQ(f.messages.dialogs().size(), updating ? 1u : 0u);
    // 7 differs from the cells' starting values of 0 and 128, so a write that got past the guard
    // would show.
    for (const char* s : {"SpinEdit23", "SpinEdit24", "SpinEdit25", "SpinEdit28", "SpinEdit29"})
      f.Get<QSpinBox>(s)->setValue(7);
    EXPECT_EQ(f.Base(1), picture);
    // The guard has to come before the colour dialog, not just before the change to the picture.
    EXPECT_TRUE(f.messages.colourRequests().empty());
    for (int c : {10, 11, 12}) EXPECT_EQ(f.List().Cell(c, 1), "0");
    for (int c : {13, 14}) EXPECT_EQ(f.List().Cell(c, 1), "128");
    f.window.Model.Updating = false;
  }
}

TEST(TNPresBitmaps, RotationAndTheSkewsExcludeEachOther) {
  struct Case {
    const char* spin;
    int column;
  };
  const Case cases[] = {{"SpinEdit23", 12}, {"SpinEdit28", 11}, {"SpinEdit29", 10}};
  for (const Case& set : cases) {
    SCOPED_TRACE(set.spin);
    Composer f("angles");
    f.AddPicture(1, RampPicture(kSide));
    // Gives the other angles a value first, so there is something to clear. Their cells are
    // checked at once, because setting one may already reset another.
    for (const Case& other : cases) {
      if (other.column == set.column) continue;
      f.Get<QSpinBox>(other.spin)->setValue(20);
      EXPECT_EQ(f.List().Cell(other.column, 1), "20");
    }
    // Clearing the other spin boxes changes their values too, and that must not in turn clear the
    // 30 just entered.
    f.Get<QSpinBox>(set.spin)->setValue(30);
    for (const Case& c : cases) {
      const bool isSet = c.column == set.column;
      EXPECT_EQ(f.List().Cell(c.column, 1), isSet ? "30" : "0") << c.spin;
      EXPECT_EQ(f.Get<QSpinBox>(c.spin)->value(), isSet ? 30 : 0) << c.spin;
    }
    // The model's copy of the control must follow, also when the box is reset to 0 by another
    // angle.
    EXPECT_EQ(f.window.Model.Controls.SpinEdit23, set.column == 12 ? 30 : 0);
    EXPECT_TRUE(f.window.Model.BitmapReady);
  }
}

TEST(TNPresBitmaps, BrightnessContrastAndSizesWriteTheirColumns) {
  Composer f("tone_size");
  f.AddPicture(1, RampPicture(kSide));
  f.Get<QCheckBox>("CheckBox4")->setChecked(true);
  const std::pair<const char*, int> spins[] = {
      {"SpinEdit24", 13}, {"SpinEdit25", 14}, {"SpinEdit18", 8}, {"SpinEdit27", 9}};
  for (const auto& [spin, column] : spins) {
    // 150 is above QSpinBox's default maximum of 99, so it arrives uncut only if the composer has
    // widened the ranges.
    f.Get<QSpinBox>(spin)->setValue(150);
    EXPECT_EQ(f.List().Cell(column, 1), "150") << spin;
  }
  EXPECT_EQ(f.List().Cell(7, 1), "Pruhled");
  EXPECT_EQ(f.Get<QSpinBox>("SpinEdit24")->maximum(), 256);
  EXPECT_EQ(f.Get<QSpinBox>("SpinEdit18")->maximum(), 500);
  // The sizes have no Updating guard.
  f.window.Model.Updating = true;
  f.Get<QSpinBox>("SpinEdit18")->setValue(90);
  EXPECT_EQ(f.List().Cell(8, 1), "90");
}

TEST(TNPresBitmaps, CutOutWithoutMaskTakesOnlyTheSelection) {
  Composer f("cut_plain");
  const Image24 picture = RampPicture(kSide);
  f.AddPicture(1, picture);
  f.Get<QSpinBox>("SpinEdit25")->setValue(140);
  // The spin box has already written 140 here; putting 128 back shows that the cut writes the
  // contrast by itself.
  f.List().SetCell(14, 1, "128");
  // Keeps its own copy of the cell, to compare after the cut.
  const std::string column7(f.List().Cell(7, 1));
  // Without a selection no stored image changes; the contrast column and "Mask" do.
  f.Click("BitBtn16");
  EXPECT_EQ(f.Base(1), picture);
  EXPECT_EQ(f.Working(1), picture);
  EXPECT_EQ(f.List().Cell(14, 1), "140");
  // A selection of a single point is none either.
  const QRect& r = f.window.Renderer.R;
  const PixelPoint at = PictureTopLeft(f.List(), 1, f.window.Renderer.Geometry(), kSide, kSide);
  f.window.SelectionDrawn = true;
  // Anchor and last mouse position coincide, which makes a selection with no width and no height.
  f.window.AnchorX = f.window.Renderer.LastMouseX = r.left() + at.x + 10;
  f.window.AnchorY = f.window.Renderer.LastMouseY = r.top() + at.y + 10;
  f.Click("BitBtn16");
  EXPECT_EQ(f.Base(1), picture);
  // A click that cuts nothing leaves the selection standing; the real cut below uses it up.
  EXPECT_TRUE(f.window.SelectionDrawn);
  // A selection reaching over the picture's right edge.
  f.window.Renderer.LastMouseX = r.left() + at.x + kSide + 30;
  f.window.Renderer.LastMouseY = r.top() + at.y + 20;
  f.Click("BitBtn16");
  EXPECT_FALSE(f.window.SelectionDrawn);
  EXPECT_EQ(f.Base(1), f.Working(1));
  EXPECT_EQ(f.window.Model.Image1, f.Base(1));
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const bool inside = x >= 10 && y >= 10 && y < 20;
      const Rgb expected = inside ? picture.Pixel(x, y) : Rgb{255, 255, 255};
      // The fatal form stops at the first wrong pixel and avoids up to 1600 failure lines.
      ASSERT_EQ(f.Base(1).Pixel(x, y), expected)
          << x << "," << y;
    }
  EXPECT_EQ(f.List().Cell(7, 1), column7);
  EXPECT_EQ(f.List().Cell(15, 1), "0");
}

TEST(TNPresBitmaps, CutOutWithMaskKeepsThePictureOnlyWhereTheDrawingIsBlack) {
  Composer f("cut_mask");
  // Left half red (the transparent colour), right half green.
  Image24 picture(kSide, kSide, {0, 255, 0});
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide / 2; ++x) picture.SetPixel(x, y, {255, 0, 0});
  f.AddPicture(1, picture);
  f.List().SetCell(7, 1, "Pruhled");
  f.List().SetCell(15, 1, Colour({255, 0, 0}));
  PictureModel& m = f.window.Model;
  f.window.SelectionDrawn = true;  // ignored with Mask
  // Ticking "Mask" has to reach the renderer and also select RadioButton7.
  f.Get<QCheckBox>("CheckBox11")->setChecked(true);
  EXPECT_TRUE(f.window.Renderer.Mask);
  EXPECT_TRUE(f.Get<QRadioButton>("RadioButton7")->isChecked());
  // Black background: the drawing is black wherever nothing is drawn.
  m.Axis.BackgroundColour = 0;
  f.Click("BitBtn16");
  EXPECT_FALSE(f.Get<QCheckBox>("CheckBox11")->isChecked());
  EXPECT_FALSE(f.window.Renderer.Mask);
  // With a black drawing, green stays green and the transparent red shows the drawing's black.
  EXPECT_EQ(f.Base(1).Pixel(30, 20), (Rgb{0, 255, 0}));  // kept over black
  EXPECT_EQ(f.Base(1).Pixel(5, 20), (Rgb{0, 0, 0}));    // transparent: the drawing's black
  EXPECT_EQ(f.Working(1), f.Base(1));
  // White background: where the drawing is white the picture turns black.
  m.Axis.BackgroundColour = kWhiteColour;
  // The first cut replaced the stored images, so the picture and its transparency are set up
  // again. The cut also cleared "Mask", which is ticked anew below.
  f.AddPicture(1, picture);
  f.List().SetCell(7, 1, "Pruhled");
  f.List().SetCell(15, 1, Colour({255, 0, 0}));
  f.Get<QCheckBox>("CheckBox11")->setChecked(true);
  f.Click("BitBtn16");
  // Over white it turns round: the opaque green becomes black and the transparent part shows the
  // white.
  EXPECT_EQ(f.Base(1).Pixel(30, 20), (Rgb{0, 0, 0}));
  EXPECT_EQ(f.Base(1).Pixel(5, 20), (Rgb{255, 255, 255}));
  EXPECT_EQ(f.List().Cell(7, 1), "Pruhled");
  EXPECT_EQ(f.List().Cell(15, 1), Colour({255, 0, 0}));
  // With the mask the selection is neither used nor used up.
  EXPECT_TRUE(f.window.SelectionDrawn);
}

TEST(TNPresBitmaps, SaveChoosesTheFormatByTheExtension) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    bool bmp, jpeg;
  };
  // The last extension decides, in upper or lower case. An unknown one writes no file and gives
  // one message.
  const Case cases[] = {{"scan.bmp", true, false},
                        {"scan.bmp.jpg", false, true},
                        {"SCAN.JPG", false, true},
                        {"scan.jpg.bmp", true, false},
                        {"scan.png", false, false}};
  Composer f("save_picture");
  const Image24 picture = RampPicture(kSide);
  f.AddPicture(1, picture);
  f.window.Model.Controls.LastPictureFile = "last.bmp";
  const std::string folder = std::string(ZX_TEST_TMP) + "/save_picture/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.messages.clear();
    const std::string path = folder + c.name;
    // A file left by an earlier run would satisfy the checks below; remove does not fail when
    // there is none.
    fs::remove(path);
    f.messages.FileNext(path);
    f.Click("BitBtn13");
    EXPECT_EQ(LoadBmpFile(path).ok, c.bmp);
    const ImageResult jpeg = LoadJpegFile(path);
    EXPECT_EQ(jpeg.ok, c.jpeg);
    if (c.jpeg) {
      // JPEG loses detail, so just the size is compared; the BMP is compared pixel by pixel
      // further down.
      EXPECT_EQ(jpeg.image.Width(), kSide);
    }
    EXPECT_EQ(fs::exists(path), c.bmp || c.jpeg);
    EXPECT_EQ(f.messages.texts().size(), c.bmp || c.jpeg ? 0u : 1u);
  }
  EXPECT_EQ(LoadBmpFile(folder + "scan.bmp").image, picture);
  // A reference into the message log, so the log must not be cleared until the checks on it are
  // done.
  const FileDialogRequest& request = f.messages.dialogs().back();
  EXPECT_EQ(request.title, "Save of picture");
  EXPECT_EQ(request.filter, "Bitmaps (*.bmp)|*.bmp|JPEG Image File (*.jpg)|*.jpg");
  EXPECT_EQ(request.fileName, "last.bmp");
  // The folder follows the confirmed dialogs; before the first one it is empty, as the next test
  // shows.
  EXPECT_EQ(request.initialDir, f.window.DataRoot);
  ASSERT_TRUE(request.typeChanged);
  // Filter types count from 1, so 2 is JPEG. The name is cut at its first dot: "scan.final.bmp"
  // becomes "scan.jpg".
  EXPECT_EQ(request.typeChanged(2, "scan.final.bmp"), "scan.jpg");
  // The first dialog opens where the dialog starts; without sizes there is none.
  f.messages.clear();
  // An empty size cell stops the save before the dialog opens.
  f.List().SetCell(5, 1, "");
  f.Click("BitBtn13");
  EXPECT_TRUE(f.messages.dialogs().empty());
}

TEST(TNPresBitmaps, FirstSaveDialogHasNoFolderAndACancelWritesNothing) {
  Composer f("save_cancel");
  f.AddPicture(1, RampPicture(kSide));
  // No file name is queued, so the dialog counts as cancelled, and that raises no message.
  f.Click("BitBtn13");
  ASSERT_EQ(f.messages.dialogs().size(), 1u);
  EXPECT_EQ(f.messages.dialogs().front().initialDir, "");
  EXPECT_TRUE(f.messages.texts().empty());
  f.Click("BitBtn13");
  EXPECT_EQ(f.messages.dialogs().back().initialDir, "");  // only a confirmed dialog moves it
}

TEST(TNPresBitmaps, GreyedTurnedCutOutPictureSavedAsJpeg) {
  Composer f("grey_turn_cut");
  const int side = 120;
  f.AddPicture(1, RampPicture(side));
  f.List().SetCell(5, 1, "3.6");
  f.List().SetCell(6, 1, "3.6");
  // A fixed seed makes the dithered picture the same on every run.
  f.window.GreyRandom.seed(1);
  f.Click("BitBtn15");
  f.Get<QSpinBox>("SpinEdit23")->setValue(30);
  EXPECT_EQ(f.List().Cell(12, 1), "30");
  const QRect& r = f.window.Renderer.R;
  const PixelPoint at = PictureTopLeft(f.List(), 1, f.window.Renderer.Geometry(), side, side);
  // Selects columns 20 to 99 and rows 20 to 89. The cut works on the unturned picture: (21, 21)
  // and (99, 89) keep their dither although an angle of 30 is set.
  f.window.SelectionDrawn = true;
  f.window.AnchorX = r.left() + at.x + 20;
  f.window.AnchorY = r.top() + at.y + 20;
  f.window.Renderer.LastMouseX = r.left() + at.x + 100;
  f.window.Renderer.LastMouseY = r.top() + at.y + 90;
  f.Click("BitBtn16");
  const std::string path = std::string(ZX_TEST_TMP) + "/grey_turn_cut.jpg";
  f.messages.FileNext(path);
  f.Click("BitBtn13");
  const ImageResult saved = LoadJpegFile(path);
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_EQ(saved.image.Width(), side);
  // Black and white inside the cut, the blank fill outside it.
  const Image24& cut = f.Base(1);
  for (const Rgb c : {cut.Pixel(50, 50), cut.Pixel(21, 21), cut.Pixel(99, 89)})
    EXPECT_TRUE((c == Rgb{0, 0, 0}) || (c == Rgb{255, 255, 255}));
  EXPECT_EQ(cut.Pixel(10, 10), (Rgb{255, 255, 255}));
  // The turned picture is drawn: its corners lie outside the unturned square.
  const Image24 shown = ToImage24(f.window.Renderer.PictureBitmap);
  int dark = 0;
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x) dark += shown.Pixel(x, y) == Rgb{0, 0, 0};
  // The selection has 80 * 70 = 5600 pixels, so more than 1000 black ones is a loose bound that
  // still fails on a blank drawing.
  EXPECT_GT(dark, 1000);
  // Saved for looking at by eye; nothing checks this image.
  f.window.grab().save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/grey_turn_cut.png"));
}

}  // namespace
}  // namespace zx
