// The viewer's pictures under X: the off-screen square for the printer and the files, the 2D
// view and its picture, the Z-matrix print, and the clipboard molecule in both directions.
#include <QCheckBox>
#include <QImageReader>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "ViewerTestUtil.h"
#include "platform/Clipboard.h"
#include "platform/qt/PagePrinter.h"
#include "viewerkit/PictureRules.h"

namespace zx {
namespace {

using namespace test;
namespace fs = std::filesystem;

std::string Tmp(const std::string& name) { return std::string(ZX_TEST_TMP "/") + name; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The PDF file of the running test: the cases run side by side, each with its own page.
std::string TestPdf() {
  return Tmp(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             ".pdf");
}

// A viewer with a clipboard and a PDF printer of its own.
struct PictureViewer {
  MemoryClipboard clipboard;
  const std::string pdfPath;
  QtPagePrinter printer;
  std::unique_ptr<Viewer> v;
  explicit PictureViewer(int dpi = 300, const char* pdf = nullptr)
      : pdfPath(pdf ? Tmp(pdf) : TestPdf()), printer(QString::fromStdString(pdfPath), dpi) {
    SetClipboard(&clipboard);
    SetPagePrinter(&printer);
    fs::remove(pdfPath);
    v = std::make_unique<Viewer>();
  }
  ~PictureViewer() {
    v.reset();
    SetPagePrinter(nullptr);
    SetClipboard(nullptr);
  }
  TNOko& w() { return v->w; }
};

// The square the rules give for the view at the printer's resolution.
int ExpectedSide(TNOko& w, int dpi) {
  const int side = kit::PrintSquareAt(dpi).Side();
  const kit::BitmapSize b =
      kit::OffscreenBitmapSize(side, side, w.glView()->height() / double(w.glView()->width()));
  return static_cast<int>(std::nearbyint(std::nearbyint(b.height) * 0.8));
}

TEST(ViewerPictures, PrintedSquareBySizeNotBlankAndGreyUnderFog) {
  for (const int dpi : {150, 300, 600}) {
    SCOPED_TRACE(dpi);
    PictureViewer p(dpi);
    ASSERT_TRUE(p.w().OpenMoleculeFile(Data("benzene.mol")));
    ASSERT_TRUE(p.w().ToolButton(3)->isEnabled());
    p.v->Press(3);
    EXPECT_TRUE(p.v->messages.boxes().empty());
    const QImage& square = p.w().LastPicture;
    ASSERT_FALSE(square.isNull());
    EXPECT_EQ(square.width(), square.height());
    EXPECT_EQ(square.width(), ExpectedSide(p.w(), dpi));
    EXPECT_EQ(p.w().PrintSide, kit::PrintSquareAt(dpi).Side());
    EXPECT_GT(CountNot(square, qRgb(255, 255, 255)), square.width() * square.height() / 400);
    // The page holds the picture at the square's size.
    const std::string pdf = ReadAll(p.pdfPath);
    EXPECT_NE(pdf.find("/Width " + std::to_string(square.width())), std::string::npos);
    if (dpi != 300) continue;
    p.v->Press(39);  // fog: grey where the scene does not reach
    p.v->Press(3);
    const QRgb corner = p.w().LastPicture.pixel(1, 1);
    EXPECT_NEAR(qRed(corner), 128, 2);
    EXPECT_NEAR(qGreen(corner), 128, 2);
    EXPECT_NEAR(qBlue(corner), 128, 2);
  }
}

// Turned so that a picture upside down puts no atom where the window has one.
TEST(ViewerPictures, OffscreenPictureIsTheWindowsWayUp) {
  PictureViewer p;
  TNOko& w = p.w();
  ASSERT_TRUE(w.OpenMoleculeFile(Data("bondcodes.mol")));
  w.timer1().stop();
  w.View.AngleZ = 30;
  const QImage picture = w.RenderPicture(640, 480);
  ASSERT_FALSE(picture.isNull());
  ExpectAtomsWhereProjected(w, picture);
  ExpectAtomsWhereProjected(w, p.v->Shot("bondcodes_turned.png"));
}

TEST(ViewerPictures, ExportWritesTheFormatTheNameAsks) {
  PictureViewer p;
  ASSERT_TRUE(p.w().OpenMoleculeFile(Data("benzene.mol")));
  ASSERT_TRUE(p.w().ToolButton(62)->isEnabled());
  struct Case {
    std::string chosen, written;
    const char* format;
    int tolerance;
  };
  const Case cases[] = {{Tmp("out.bmp"), Tmp("out.bmp"), "bmp", 0},
                        {Tmp("out.jpg"), Tmp("out.jpg"), "jpeg", 40},
                        {Tmp("out.gif"), Tmp("out.gif"), "gif", 40},
                        {Tmp("picture.bmp.jpg"), Tmp("picture.bmp.jpg"), "bmp", 0},
                        {Tmp("plain"), Tmp("plain.bmp"), "bmp", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    fs::remove(c.written);
    p.v->messages.clear();
    p.v->messages.FileNext(c.chosen);
    p.v->Press(62);
    ASSERT_EQ(p.v->messages.dialogs().size(), 1u);
    const FileDialogRequest& r = p.v->messages.dialogs()[0];
    EXPECT_EQ(r.title, "Image Save");
    EXPECT_EQ(r.fileName, ZX_TEST_DATA "/benzene.bmp");
    EXPECT_EQ(r.filter, "Save as *.bmp|*.bmp|Save as *.jpg|*.jpg|Save as *.gif|*.gif");
    QImageReader reader(QString::fromStdString(c.written));
    EXPECT_EQ(reader.format(), QByteArray(c.format));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull());
    const QImage& grab = p.w().LastPicture;
    ASSERT_EQ(image.size(), grab.size());
    for (const double f : {0.5, 0.45, 0.3}) {
      const int x = static_cast<int>(grab.width() * f), y = static_cast<int>(grab.height() * 0.5);
      const QRgb a = image.pixel(x, y), b = grab.pixel(x, y);
      EXPECT_LE(std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                    std::abs(qBlue(a) - qBlue(b)),
                c.tolerance * 3)
          << x << "," << y;
    }
  }
  // Cancel writes nothing; a folder that cannot be written says so with the name.
  p.v->messages.clear();
  p.v->messages.FileNext(std::nullopt);
  p.v->Press(62);
  EXPECT_TRUE(p.v->messages.boxes().empty());
  p.v->messages.FileNext(Tmp("out.bmp/inside.bmp"));
  p.v->Press(62);
  ASSERT_EQ(p.v->messages.texts().size(), 1u);
  EXPECT_NE(p.v->messages.texts()[0].find(Tmp("out.bmp/inside.bmp")), std::string::npos);
}

TEST(ViewerPictures, TwoDViewSwapsTheSlidersAndDrawsLines) {
  PictureViewer p;
  TNOko& w = p.w();
  ASSERT_TRUE(w.OpenMoleculeFile(Data("benzene.mol")));
  w.ScrollBar(1)->setValue(40);
  w.ScrollBar(3)->setValue(20);
  ASSERT_TRUE(w.ToolButton(29)->isEnabled());
  p.v->Press(29);
  ASSERT_TRUE(w.ToolButton(29)->isChecked());
  QWidget* view2D = w.glView()->findChild<QWidget*>(QStringLiteral("View2D"));
  ASSERT_NE(view2D, nullptr);
  EXPECT_TRUE(view2D->isVisible());
  EXPECT_EQ(w.SliderPair3D, (std::array<int, 2>{40, 20}));
  w.ScrollBar(1)->setValue(50);
  w.ScrollBar(3)->setValue(2);
  EXPECT_EQ(w.ScrollBar(1)->toolTip(), QString::fromUtf8("Velikost značek atomů"));
  EXPECT_TRUE(w.CheckBox1->isVisible());
  for (int n : {2, 7, 19, 26, 27, 35, 43, 60, 62}) EXPECT_FALSE(w.ToolButton(n)->isEnabled()) << n;
  EXPECT_TRUE(w.ToolButton(30)->isChecked());
  ASSERT_EQ(w.ScreenX.size(), 13u);
  const QImage lines = view2D->grab().toImage().convertToFormat(QImage::Format_RGB32);
  lines.save(QString::fromStdString(Tmp("benzene_2d.png")));
  EXPECT_GT(CountNot(lines, qRgb(255, 255, 255)), 50);
  // Black where a single bond's middle lies.
  kit::BondRecord b;
  for (int k = 1; k <= w.BondCount && b.code != 1; ++k) b = w.SynMemo2.Bond(k);
  ASSERT_EQ(b.code, 1);
  const double mx = (w.ScreenX[b.first] + w.ScreenX[b.second]) / 2;
  const double my = (w.ScreenY[b.first] + w.ScreenY[b.second]) / 2;
  const qreal r = view2D->devicePixelRatioF();
  EXPECT_LT(qGray(lines.pixel(int(mx * r), int(my * r))), 200);

  // A drag turns the drawing.
  const std::vector<double> before = w.ScreenX;
  w.FormMouseDown(Qt::LeftButton, 400, 300);
  w.FormMouseMove(440, 300);
  w.FormMouseUp();
  EXPECT_NE(w.ScreenX, before);

  // The clipboard copy in 2D: the 2D picture, the 3D slider pair in the view line.
  p.v->Press(6);
  ASSERT_TRUE(p.clipboard.HasPicture());
  EXPECT_EQ(p.clipboard.Picture().width, w.LastPicture.width());
  EXPECT_NEAR(w.PictureSide, w.LastPicture.width() * 1.2, 1.5);
  EXPECT_TRUE(fs::exists(w.ResultsWorkFolder + "Mol3DTemp.jpg"));
  const std::string text = p.clipboard.Text();
  const std::size_t end = text.find("Zelvix  END");
  ASSERT_NE(end, std::string::npos);
  const std::string sliders = text.substr(text.rfind("\r\n", end - 3) + 2, 30);
  EXPECT_EQ(sliders, "        40       100        20");

  // Printing in 2D prints the 2D picture.
  p.v->Press(3);
  EXPECT_NE(ReadAll(p.pdfPath).find("/Width " + std::to_string(w.LastPicture.width())),
            std::string::npos);

  p.v->Press(29);
  EXPECT_FALSE(view2D->isVisible());
  EXPECT_EQ(w.ScrollBar(1)->value(), 40);
  EXPECT_EQ(w.ScrollBar(3)->value(), 20);
  for (int n : {2, 7, 19, 26, 27, 35, 43, 60, 62}) EXPECT_TRUE(w.ToolButton(n)->isEnabled()) << n;
  // The 2D pair is kept for the next switch.
  p.v->Press(29);
  EXPECT_EQ(w.ScrollBar(1)->value(), 50);
  EXPECT_EQ(w.ScrollBar(3)->value(), 2);
  // Another tool raising the toggle shows the scene again.
  w.ToolButton(29)->setChecked(false);
  EXPECT_FALSE(view2D->isVisible());
  EXPECT_TRUE(w.Draw3D);
}

// The atom mode and the plane fit leave the 2D view through its own handler: the 3D sliders
// and the buttons it disabled come back.
TEST(ViewerPictures, ModesLeaveThe2DViewThroughItsHandler) {
  for (int mode : {14, 31}) {
    PictureViewer p;
    TNOko& w = p.w();
    ASSERT_TRUE(w.OpenMoleculeFile(Data("benzene.mol")));
    w.ScrollBar(1)->setValue(40);
    w.ScrollBar(3)->setValue(20);
    p.v->Press(29);
    w.ScrollBar(1)->setValue(50);
    p.v->Press(mode);
    EXPECT_FALSE(w.ToolButton(29)->isChecked()) << mode;
    EXPECT_FALSE(w.ToolButton(29)->isEnabled()) << mode;
    EXPECT_TRUE(w.Draw3D) << mode;
    EXPECT_EQ(w.ScrollBar(1)->value(), 40) << mode;
    EXPECT_EQ(w.ScrollBar(3)->value(), 20) << mode;
    EXPECT_EQ(w.SliderPair2D[0], 50) << mode;
    EXPECT_TRUE(w.ToolButton(2)->isEnabled()) << mode;
  }
}

// What the buttons and sliders show: every button's enabled state, the two size sliders.
struct ToolState {
  std::vector<int> enabled;
  int atoms = 0, bonds = 0;
  bool symbolsBox = false;
  bool operator==(const ToolState&) const = default;
};

ToolState StateOf(TNOko& w) {
  ToolState s;
  for (int n = 1; n <= 68; ++n)
    if (QToolButton* b = w.ToolButton(n); b && b->isEnabled()) s.enabled.push_back(n);
  s.atoms = w.ScrollBar(1)->value();
  s.bonds = w.ScrollBar(3)->value();
  s.symbolsBox = w.CheckBox1->isVisible();
  return s;
}

void PrintTo(const ToolState& s, std::ostream* os) {
  *os << "buttons";
  for (int n : s.enabled) *os << " " << n;
  *os << "; sliders " << s.atoms << "/" << s.bonds << (s.symbolsBox ? "; symbols box" : "");
}

// A tool taken up (and put down again) in the 2D view leaves the buttons and sliders as it
// does in the 3D view: the 2D view goes first, then the tool sets its own buttons.
TEST(ViewerPictures, ToolsTakenUpIn2DLeaveTheButtonsAsIn3D) {
  struct Case {
    const char* what;
    std::function<void(PictureViewer&)> take, put;
  };
  auto press = [](int n) { return [n](PictureViewer& p) { p.v->Press(n); }; };
  auto open = [](PictureViewer& p) { ASSERT_TRUE(p.w().OpenMoleculeFile(Data("benzene.mol"))); };
  const Case cases[] = {
      {"atom mode", press(14), press(14)},
      {"bond mode", press(15), press(15)},
      {"dihedral mode", press(17), press(17)},
      {"plane fit", press(31), press(31)},
      {"Bird index", press(65), press(65)},
      {"symmetry", press(24), press(24)},
      {"R/S", press(21), press(21)},
      {"axial chirality", press(59), press(59)},
      {"another file", open, [](PictureViewer&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolState taken[2], put[2];
    for (int flat = 0; flat < 2; ++flat) {
      PictureViewer p;
      TNOko& w = p.w();
      ASSERT_TRUE(w.OpenMoleculeFile(Data("benzene.mol")));
      w.ScrollBar(1)->setValue(40);
      w.ScrollBar(3)->setValue(20);
      if (flat) {
        p.v->Press(29);
        w.ScrollBar(1)->setValue(50);
      }
      c.take(p);
      EXPECT_TRUE(w.Draw3D);
      taken[flat] = StateOf(w);
      c.put(p);
      put[flat] = StateOf(w);
    }
    EXPECT_EQ(taken[1], taken[0]);
    EXPECT_EQ(put[1], put[0]);
  }
}

TEST(ViewerPictures, OneAtomIn2DStillMakesAPicture) {
  PictureViewer p;
  ASSERT_TRUE(p.w().OpenMoleculeFile(Data("one_atom.mol")));
  p.v->Press(29);
  ASSERT_EQ(p.w().Render2DToBitmap(1), TNOko::PictureOutcome::Done);
  EXPECT_GE(p.w().LastPicture.width(), 64);
  p.v->Press(29);
}

TEST(ViewerPictures, ZMatrixGoesToTheClipboardAndThePrinterAsText) {
  PictureViewer p(300, "zmatrix.pdf");
  TNOko& w = p.w();
  ASSERT_TRUE(w.OpenMoleculeFile(Data("benzene.mol")));
  p.v->Press(26);
  ASSERT_TRUE(w.ToolButton(26)->isChecked());
  p.v->Press(6);
  const std::string text = p.clipboard.Text();
  EXPECT_EQ(text.rfind("\r\n\r\n Z-matrix", 0), 0u) << text.substr(0, 40);
  EXPECT_FALSE(p.clipboard.HasPicture());
  EXPECT_EQ(text.find("Zelvix  END"), std::string::npos);
  EXPECT_EQ(w.CurrentFileName, Data("benzene.mol"));  // the own copy is not read back

  p.v->Press(3);
  EXPECT_TRUE(p.v->messages.boxes().empty());
  ASSERT_TRUE(fs::exists(Tmp("zmatrix.pdf")));
  const std::string txt = Tmp("zmatrix.txt");
  ASSERT_EQ(std::system(("pdftotext '" + Tmp("zmatrix.pdf") + "' '" + txt + "'").c_str()), 0);
  EXPECT_NE(ReadAll(txt).find("Z-matrix"), std::string::npos);
  p.v->Press(26);
}

TEST(ViewerPictures, ClipboardMoleculeComesBackWithItsView) {
  PictureViewer p;
  TNOko& w = p.w();
  ASSERT_TRUE(w.OpenMoleculeFile(Data("benzene.mol")));
  w.View.AngleX = 30;
  w.View.AngleY = -60;
  w.View.AngleZ = 15;
  w.View.TransX = 0.5f;
  w.View.TransY = -0.25f;
  w.ScrollBar(1)->setValue(44);
  w.ScrollBar(2)->setValue(150);
  w.ScrollBar(3)->setValue(22);
  const double centreX = w.View.CentreX, radius = w.View.MoleculeRadius;
  const float scale = w.View.Scale;
  p.v->Press(6);
  EXPECT_EQ(w.CurrentFileName, Data("benzene.mol"));  // the own copy is not read back
  ASSERT_TRUE(p.clipboard.HasPicture());
  const ClipboardPicture picture = p.clipboard.Picture();
  EXPECT_EQ(picture.width, picture.height);
  // The clipboard's picture has its own background colour.
  EXPECT_EQ(std::vector<std::uint8_t>(picture.rgb.begin(), picture.rgb.begin() + 3),
            (std::vector<std::uint8_t>{255, 128, 255}));
  const std::string copied = p.clipboard.Text();
  EXPECT_NE(copied.find("M  END\r\n"), std::string::npos);

  ASSERT_TRUE(w.OpenMoleculeFile(Data("one_atom.mol")));
  ASSERT_EQ(w.AtomCount, 1);
  p.v->messages.clear();
  p.clipboard.SetText(copied);  // copied again from a text editor
  EXPECT_TRUE(p.v->messages.boxes().empty());
  EXPECT_EQ(w.AtomCount, 12);
  EXPECT_EQ(w.CurrentFileName, "");
  EXPECT_EQ(w.View.AngleX, 30);
  EXPECT_EQ(w.View.AngleY, -60);
  EXPECT_EQ(w.View.AngleZ, 15);
  EXPECT_FLOAT_EQ(w.View.TransX, 0.5f);
  EXPECT_FLOAT_EQ(w.View.TransY, -0.25f);
  EXPECT_NEAR(w.View.CentreX, centreX, 1e-4);
  EXPECT_NEAR(w.View.MoleculeRadius, radius, 1e-4);
  EXPECT_NEAR(w.View.Scale, scale, 1e-4);
  EXPECT_EQ(w.ScrollBar(1)->value(), 44);
  EXPECT_EQ(w.ScrollBar(2)->value(), 150);
  EXPECT_EQ(w.ScrollBar(3)->value(), 22);
  for (int n : {7, 14, 33}) EXPECT_TRUE(w.ToolButton(n)->isEnabled()) << n;
}

TEST(ViewerPictures, ClipboardTextsThatAreNoViewerMolecule) {
  PictureViewer p;
  TNOko& w = p.w();
  const std::string molfile = ReadAll(Data("benzene.mol"));
  std::string acd = molfile;
  acd.replace(acd.find("RDKit"), 5, "ACD/Labs");
  std::string broken = molfile;
  broken.replace(broken.find("RDKit"), 5, "Zelvix");
  broken.replace(broken.find(" 12 12"), 6, " 12 19");
  std::string badView = molfile;
  badView.replace(badView.find("RDKit"), 5, "Zelvix");
  badView += "\r\n  0.x\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\nZelvix  END\r\n";
  struct Case {
    const char* what;
    std::string text;
    int atoms;           // after the change
    const char* message;  // the box shown, or none
  };
  const Case cases[] = {
      {"drawing program's molfile", acd, 12, nullptr},
      {"a data record", "#Zuba#\r\nZelvix\r\n1 2\r\n", 1, nullptr},
      {"a caption", "Zelvix picture of benzene", 1, nullptr},
      {"no molecule behind its header", broken, 1, nullptr},
      {"a view field that is no number", badView, 12, "0.x"},
      {"empty", "", 1, "Clipboard is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(w.OpenMoleculeFile(Data("one_atom.mol")));
    p.v->messages.clear();
    p.clipboard.SetText(c.text);
    EXPECT_EQ(w.AtomCount, c.atoms);
    if (c.message) {
      ASSERT_EQ(p.v->messages.texts().size(), 1u);
      EXPECT_NE(p.v->messages.texts()[0].find(c.message), std::string::npos)
          << p.v->messages.texts()[0];
    } else {
      EXPECT_TRUE(p.v->messages.boxes().empty());
    }
    if (c.atoms == 12 && !c.message) {
      // Without view lines the view keeps the reset's defaults.
      EXPECT_EQ(w.View.AngleX, 0);
      EXPECT_EQ(w.ScrollBar(2)->value(), 100);
    }
  }
  // A cleared clipboard holds no text: nothing is read.
  p.v->messages.clear();
  p.clipboard.Clear();
  EXPECT_TRUE(p.v->messages.boxes().empty());
}

// A block copied from another program before the viewer opens is still there after the viewer
// was opened, activated and closed; the viewer reads the clipboard's later changes only.
TEST(ViewerPictures, TheUsersClipboardStaysAsTheViewerFoundIt) {
  MemoryClipboard clipboard;
  SetClipboard(&clipboard);
  std::string molecule = ReadAll(Data("benzene.mol"));
  molecule.replace(molecule.find("RDKit"), 5, "Zelvix");
  for (const std::string& before : {std::string("1.5\t2.5\r\n3\t4\r\n"), molecule}) {
    clipboard.SetText(before);
    {
      Viewer v;
      v.w.FormActivate();
      EXPECT_EQ(clipboard.Text(), before);
      EXPECT_EQ(v.w.AtomCount, 0);  // what was there is no change
      EXPECT_TRUE(v.messages.boxes().empty());
      v.w.close();
      ASSERT_TRUE(clipboard.HasText());
      EXPECT_EQ(clipboard.Text(), before);
    }
  }
  SetClipboard(nullptr);
}

// A changed molecule is not replaced by a clipboard molecule without the question.
TEST(ViewerPictures, ClipboardMoleculeAsksBeforeAChangedMoleculeGoes) {
  PictureViewer p;
  TNOko& w = p.w();
  std::string molecule = ReadAll(Data("benzene.mol"));
  molecule.replace(molecule.find("RDKit"), 5, "Zelvix");
  const std::string kept = Tmp("clipboard_kept.mol");
  fs::remove(kept);
  // Yes and Cancel in the dialog of the unnamed molecule: it stays; then No: it goes.
  ASSERT_TRUE(w.OpenMoleculeFile(Data("one_atom.mol")));
  w.CurrentFileName.clear();
  w.MoleculeChanged = true;
  p.v->messages.clear();
  p.v->messages.AnswerNext(MsgAnswer::Yes);
  p.v->messages.FileNext(std::nullopt);
  p.clipboard.SetText(molecule);
  EXPECT_EQ(p.v->messages.texts(), std::vector<std::string>{"Save changes?"});
  EXPECT_EQ(w.AtomCount, 1);
  EXPECT_TRUE(w.MoleculeChanged);
  p.v->messages.clear();
  p.v->messages.AnswerNext(MsgAnswer::No);
  p.clipboard.SetText(molecule + "\r\n");
  EXPECT_EQ(p.v->messages.texts(), std::vector<std::string>{"Save changes?"});
  EXPECT_EQ(w.AtomCount, 12);
  EXPECT_FALSE(w.MoleculeChanged);
}

// A clipboard that the window watched but that was replaced before the window went: its later
// changes reach no window.
TEST(ViewerPictures, ClipboardReplacedBeforeTheWindowWent) {
  MemoryClipboard watched;
  SetClipboard(&watched);
  {
    Viewer v;
    SetClipboard(nullptr);
  }
  watched.SetText(ReadAll(Data("one_atom.mol")));
  EXPECT_TRUE(watched.HasText());
}

}  // namespace
}  // namespace zx
