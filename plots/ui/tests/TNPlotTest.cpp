/*
 * Drives the plot window through its controls and mouse entry points, then checks what comes of
 * it: control states, picture pixels, saved files, print jobs and the hand-off to the composer.
 * The base fixture fixes the screen size and opens an activated window, which most tests never
 * show. The derived one puts a recording printer and a memory clipboard in place through
 * process-wide setters and takes them out again. Message boxes and file dialogs are answered from
 * a script, so answers have to be queued before the click that needs them. A plot appears after
 * two list clicks, x first and then y.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "datafiles/Exchange.h"
#include "platform/Clipboard.h"
#include "platform/Help.h"
#include "platform/qt/PagePrinter.h"
#include "platform/ScriptedMessages.h"
#include "InProcessComposer.h"
#include "plotsui/TNPlot.h"

namespace zx {
namespace {

namespace fs = std::filesystem;

std::string Sample(const char* name) { return std::string(ZX_SAMPLES) + "/" + name; }

// Each test gets its own script, so texts recorded by one test are not seen by the next. The
// folders under ZX_TEST_TMP are shared and outlast a test, which is why some tests remove a file
// before they check that it was written.
class TNPlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before a window is opened, because the layout and with it the pixel positions
    // follow from this size. A fixed size makes the numbers independent of the machine's own
    // screen.
    SetPlotScreenSizeForTests({1024, 768});
    fs::create_directories(root + "Data/Results");
  }
  void TearDown() override { SetPlotScreenSizeForTests({}); }
  // Calls Activate itself, since the window is not shown here and showing is what would otherwise
  // run it. Until a test calls show, isVisible is false for each control, so the tests ask
  // isVisibleTo(w) to learn whether a control is hidden within the window.
  std::unique_ptr<TNPlot> Open(const std::string& file, bool print = true, bool fromMenu = true) {
    TNPlotArgs a;
    a.dataRoot = root;
    a.file = file;
    a.resultsFolder = "Results";
    a.presentationFolder = "Presentation";
    a.fromMenu = fromMenu;
    a.printEnabled = print;
    auto w = std::make_unique<TNPlot>(a);
    w->Activate();
    return w;
  }
  // Plots list item y against item x by clicks.
  static void PlotColumns(TNPlot& w, int x, int y) {
    // Emits the list's signal instead of sending mouse events, so it works on a window that is not
    // shown. The first click picks x and the second y; swapping the lines would swap the axes.
    emit w.ListBox1->itemClicked(w.ListBox1->item(x));
    emit w.ListBox1->itemClicked(w.ListBox1->item(y));
  }
  // Compares with the corner pixel and not with white, so a picture filled evenly with another
  // colour counts as blank too. The image must not be empty, as pixel (0, 0) is read first.
  static bool Blank(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != first) return false;
    return true;
  }

  ScriptedMessages script;
  std::string root = std::string(ZX_TEST_TMP) + "/root/";
};

TEST_F(TNPlotTest, ControlsCarryTheirNamesAndHelpContext) {
  auto w = Open(Sample("Results/Titration.plt"));
  for (const char* name : {"Panel1", "GroupBox1", "Label1", "BitBtn1", "BitBtn4", "BitBtn5", "BitBtn3",
                           "CheckBox5", "Edit1", "Edit2", "RadioButton1", "RadioButton2", "RadioButton3",
                           "CheckBox3", "CheckBox1", "CheckBox4", "RadioButton4", "RadioButton5",
                           "CheckBox2", "Button1", "ListBox1", "GroupBox6", "Button5", "SpinButton1",
                           "SpinButton2", "SpinButton3", "Label9", "GroupBox2", "BitBtn2", "Image1",
                           "Panel2", "Image2", "Panel3", "Image3", "Edit3"}) {
    // Looked up by object name and not through the window's members, so this covers the name given
    // to the widget itself. F1 and the help viewer use the same context number in the next test.
    QWidget* c = w->findChild<QWidget*>(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->property("helpContext").toInt(), 12100) << name;
  }
  EXPECT_EQ(w->windowTitle().toStdString(), "2D-Inspector, 2D-Plots, File: " + Sample("Results/Titration.plt"));
  EXPECT_EQ(w->ListBox1->count(), 2);
  EXPECT_EQ(w->Label1->text(), " Select X ");
  // The circles marker: Circle and Connect.
  EXPECT_TRUE(w->RadioButton2->isChecked());
  EXPECT_TRUE(w->CheckBox1->isChecked());
  EXPECT_EQ(w->Edit1->text(), "5");
  EXPECT_TRUE(w->Edit2->isEnabled());
  EXPECT_TRUE(w->BitBtn3->isEnabled());
  EXPECT_TRUE(w->BitBtn5->isEnabled());
  EXPECT_TRUE(w->BitBtn2->isEnabled());  // Circle
}

TEST_F(TNPlotTest, EscapeClosesAndF1OpensHelp) {
  struct Viewer : IHelpViewer {
    void HtmlHelp(const std::string&, unsigned, std::int32_t data) override { context = data; }
    std::int32_t context = 0;
  } viewer;
  // The setter keeps a pointer to a local object, so it is set back to null before the test ends.
  SetHelpViewer(&viewer);
  auto w = Open(Sample("Results/Titration.plt"));
  // Shown for real: without this the last check would hold even if Escape did nothing, because a
  // window that was never shown is not visible either.
  w->show();
  // The keys go to child controls, here the list and later a check box, to prove that the window
  // gets them whichever control has the focus.
  QTest::keyClick(w->ListBox1, Qt::Key_F1);
  EXPECT_EQ(viewer.context, 12100);
  SetHelpViewer(nullptr);
  QTest::keyClick(w->CheckBox1, Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(TNPlotTest, LayoutFitsTheScreen) {
  // 4:3: the arithmetic as it stands.
  auto w = Open(Sample("Results/Titration.plt"));
  // 768 * 803 / 1000 is 616 in integer division. The top margin is 616 * 0.023 = 14.168, rounded
  // to 14, and the left edge 1024 - 616 - 14 * 1.7 = 384.2, rounded to 384.
  EXPECT_EQ(w->PictureSide, 768 * 803 / 1000);
  const int top = static_cast<int>(std::nearbyint(w->PictureSide * 0.023));
  EXPECT_EQ(w->PictureGeometry(), QRect(static_cast<int>(std::nearbyint(1024 - w->PictureSide - top * 1.7)),
                                        top, w->PictureSide, w->PictureSide));
  // A narrow screen: between the panel and the right edge.
  SetPlotScreenSizeForTests({800, 900});
  auto narrow = Open(Sample("Results/Titration.plt"));
  const QRect pic = narrow->PictureGeometry();
  // The y strip stands left of the picture, so 107 thousandths of the picture's width must stay
  // free between it and the panel. For a picture 400 pixels wide that is 42 pixels.
  EXPECT_GE(pic.left() - pic.width() * 107 / 1000, narrow->Panel1->width());
  EXPECT_LE(pic.right(), 800);
  EXPECT_EQ(pic.width(), narrow->PictureSide);
  // 5:4: the picture is made smaller to fit.
  SetPlotScreenSizeForTests({1280, 1024});
  auto square = Open(Sample("Results/Titration.plt"));
  // The height alone would give 1024 * 803 / 1000 = 822. The width left beside the panel does not
  // hold that, so the side has to come out smaller.
  EXPECT_LT(square->PictureSide, 1024 * 803 / 1000);
  EXPECT_LE(square->PictureGeometry().right(), 1280);
}

TEST_F(TNPlotTest, CheckBoxSetFromCodeRunsItsHandler) {
  auto w = Open(Sample("Results/Absorbance.plt"));
  PlotColumns(*w, 0, 1);
  ASSERT_TRUE(w->View().plotActive);
  EXPECT_EQ(w->View().lineRowCount, 0);
  // setChecked emits toggled but not clicked, so this passes only when the handler hangs on a
  // signal that a change made by code raises too. The view's connect flag and its line rows both
  // follow from that handler.
  w->CheckBox1->setChecked(true);
  EXPECT_TRUE(w->View().controls.connect);
  EXPECT_EQ(w->View().lineRowCount, 61);
  w->RadioButton3->setChecked(true);  // Point checks Connect and Line
  EXPECT_FALSE(w->Edit1->isVisible() && w->Edit1->isVisibleTo(w.get()));
  EXPECT_TRUE(w->RadioButton4->isChecked());
  w->RadioButton5->setChecked(true);
  EXPECT_TRUE(w->View().controls.curve);
  EXPECT_EQ(w->PictureCursor(), Qt::PointingHandCursor);
}

TEST_F(TNPlotTest, ScreenshotsOfTheSamplesShowMarksAtTheirPixels) {
  for (const char* name : {"Results/Titration.plt", "Results/Absorbance.plt", "Results/Sample_Chrom.plt",
                           "RoreRuru/Ethanol_Mass.plt", "ElectroChem/Ferrocene_ElectroChem.plt"}) {
    SCOPED_TRACE(name);
    auto w = Open(Sample(name));
    ASSERT_TRUE(w->FileLoaded);
    PlotColumns(*w, 0, 1);
    const QImage& pic = w->Picture();
    ASSERT_FALSE(Blank(pic));
    w->grab().save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/" + fs::path(name).stem().string() + ".png"));
    const PlotView& v = w->View();
    // A mark size factor of 0 draws no circles, so such a plot goes to the other branch and is
    // checked by its lines or sticks.
    if (v.controls.mark == MarkMode::Circle && v.markSizeFactor > 0) {
      // The middle of every circle that no later circle covers is its fill.
      const int reach = static_cast<int>(6 * v.markSizeFactor * pic.width()) + 2;
      for (std::size_t i = 0; i < v.points.size(); ++i) {
        const PlotPoint& p = v.points[i];
        // The stored pixel must agree with the point's place in the x range, scaled to 0 through
        // 1. With xMin 400 and xSpan 200 a value of 450 is asked for at 0.25.
        EXPECT_EQ(p.px, v.XToPixel((p.x - v.xMin) / v.xSpan));
        // Later points are painted over earlier ones, so only those after i matter. The test is
        // cautious: it adds the x and y distances, and a sum above 2 * reach means a straight
        // distance above 1.41 * reach. With a factor of 0.01 and a side of 616, reach is 36 + 2 =
        // 38, so a later point within a sum of 76 excludes the circle.
        bool covered = false;
        for (std::size_t j = i + 1; j < v.points.size(); ++j)
          covered |= std::abs(v.points[j].px - p.px) + std::abs(v.points[j].py - p.py) <= 2 * reach;
        if (!covered) {
          EXPECT_EQ(QColor(pic.pixel(p.px, p.py)), QColor(255, 255, 238)) << p.row;
        }
      }
    } else {
      // Lines and sticks: the pixel of each point is drawn.
      for (const PlotPoint& q : v.points) {
        const int px = v.XToPixel((q.x - v.xMin) / v.xSpan);
        // YToPixel counts up from the bottom edge while image rows count down from the top, hence
        // the subtraction.
        const int py = pic.height() - v.YToPixel((q.y - v.yMin) / v.ySpan);
        // The 3 by 3 neighbourhood forgives a rounding difference of one pixel. The contains test
        // comes first because a point on the border has neighbours outside the image, which must
        // not be read.
        bool dark = false;
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy)
            if (pic.rect().contains(px + dx, py + dy) && qGray(pic.pixel(px + dx, py + dy)) < 128) dark = true;
        EXPECT_TRUE(dark) << q.row;
      }
    }
  }
}

TEST_F(TNPlotTest, CloseSavesThePictureAndHandsTheMatrixBack) {
  // The doubled suffix is there for the picture's name: both parts have to go, giving Spectrum.jpg
  // and not Spectrum.plt.jpg.
  const std::string file = std::string(ZX_TEST_TMP) + "/Spectrum.plt.dat";
  fs::copy_file(Sample("Results/Absorbance.plt"), file, fs::copy_options::overwrite_existing);
  auto w = Open(file);
  PlotColumns(*w, 0, 2);
  w->close();
  EXPECT_EQ(w->PictureFileName(), root + "Data/Results/Spectrum.jpg");
  EXPECT_TRUE(fs::exists(root + "Data/Results/Spectrum.jpg"));
  TDataMatrix back;
  // The exchange under the data root gives back the file name as its result and fills the matrix,
  // which is how the close hands the data on.
  EXPECT_EQ(ReadExchange(root, back), file);
  EXPECT_EQ(back.ColCount(), 4);
  EXPECT_EQ(back.Cell(1, 1), "400");
  // Nothing was clicked in the picture, so the cursor is still at the row and column 1 that the
  // arguments start with.
  EXPECT_EQ(w->ResultRow(), 1);
  EXPECT_EQ(w->ResultColumn(), 1);
}

TEST_F(TNPlotTest, MissingFileOpensEmptyAndLeavesNothing) {
  auto w = Open(std::string(ZX_TEST_TMP) + "/none.plt", false);
  EXPECT_FALSE(w->FileLoaded);
  EXPECT_EQ(w->ListBox1->count(), 0);
  // With no file loaded the close has nothing to save, so it must write neither a picture nor an
  // exchange; an empty name from ReadExchange stands for the latter.
  w->close();
  EXPECT_FALSE(fs::exists(root + "Data/Results/none.jpg"));
  TDataMatrix back;
  EXPECT_EQ(ReadExchange(root, back), "");
}

TEST_F(TNPlotTest, PrintByteZeroAndInputCancelled) {
  auto w = Open(Sample("Results/Absorbance.plt"), false);
  EXPECT_FALSE(w->BitBtn3->isEnabled());
  EXPECT_FALSE(w->Edit2->isEnabled());
  EXPECT_TRUE(w->Edit2->text().isEmpty());
  const QString caption = w->windowTitle();
  // An empty optional plays a cancelled dialog. It is queued before the click because the dialog
  // opens and returns inside it. The caption and the current file must then stay as they were.
  script.FileNext(std::nullopt);
  w->BitBtn4->click();
  ASSERT_EQ(script.dialogs().size(), 1u);
  EXPECT_EQ(script.dialogs()[0].title, "New Plots");
  EXPECT_EQ(w->windowTitle(), caption);
  EXPECT_EQ(w->CurrentFile, Sample("Results/Absorbance.plt"));
  // Input of another file sets it up.
  script.FileNext(Sample("RoreRuru/Ethanol_Mass.plt"));
  w->BitBtn4->click();
  EXPECT_EQ(w->CurrentFile, Sample("RoreRuru/Ethanol_Mass.plt"));
  EXPECT_TRUE(w->CheckBox4->isChecked());  // mass kind: Vert
  EXPECT_EQ(w->Edit1->text(), "0");
  // Without the from-menu byte Input is disabled.
  auto fixed = Open(Sample("Results/Absorbance.plt"), false, false);
  EXPECT_FALSE(fixed->BitBtn4->isEnabled());
}

TEST_F(TNPlotTest, MouseLabelsZoomAndDifferenceMode) {
  auto w = Open(Sample("RoreRuru/Ethanol_Mass.plt"));
  PlotColumns(*w, 0, 1);
  // Copied by value, since later redraws and the zoom may change the view's list of points.
  const PlotPoint p = w->View().points[3];  // m/z 31
  w->PictureMouseDown(MouseButton::Left, p.px, p.py);
  EXPECT_TRUE(w->Edit3->isVisibleTo(w.get()));
  EXPECT_EQ(w->Edit3->text(), "Abundance _31 ");
  // Rows and columns count from 1: points[3] is row 4, and list item 1, plotted as y, is column 2.
  EXPECT_EQ(w->ResultRow(), 4);
  EXPECT_EQ(w->ResultColumn(), 2);
  w->PictureMouseUp(MouseButton::Left);
  EXPECT_FALSE(w->Edit3->isVisibleTo(w.get()));
  // The double click turns the difference mode on and hides GroupBox6. The point at 31 clicked
  // before becomes the reference, so a press on the point at 45 shows 45 - 31 = 14 instead of a
  // name.
  w->PictureDoubleClick();
  EXPECT_FALSE(w->GroupBox6->isVisibleTo(w.get()));
  const PlotPoint q = w->View().points[5];  // m/z 45
  w->PictureMouseDown(MouseButton::Right, q.px, q.py);
  EXPECT_EQ(w->Edit3->text(), "14");
  // Switches the difference mode off again, so that the next right press begins a rubber band and
  // does not ask for a difference.
  w->PictureDoubleClick();
  // A rubber band and its zoom.
  w->PictureMouseDown(MouseButton::Right, 50, 50);
  w->PictureMouseMove(200, 250);
  w->PictureMouseUp(MouseButton::Right);
  ASSERT_TRUE(w->Button5->isEnabled());
  const double x0 = w->View().xMin;
  w->Button5->click();
  // The band starts 50 pixels in from the left edge, so the new lower bound must lie above the old
  // one. The button goes dead after the zoom until another band is drawn.
  EXPECT_GT(w->View().xMin, x0);
  EXPECT_FALSE(w->Button5->isEnabled());
}

// With Cross on the mouse moves redraw the plot; the tick labels and axis names of the strips
// outside the picture stay as one drawing gives them, during and after.
TEST_F(TNPlotTest, CrossKeepsTheAxisStripsClean) {
  auto w = Open(Sample("Results/Titration.plt"));
  w->show();
  PlotColumns(*w, 0, 1);
  auto strips = [&] {
    return std::pair{w->findChild<QWidget*>("Image2")->grab().toImage(),
                     w->findChild<QWidget*>("Image3")->grab().toImage()};
  };
  // Taken after the plot and before Cross is switched on, as the reference for one clean drawing.
  // The Blank checks make sure that two empty strips are not what is compared later.
  const auto once = strips();
  ASSERT_FALSE(Blank(once.first));
  ASSERT_FALSE(Blank(once.second));
  w->CheckBox3->setChecked(true);
  // Twenty moves from (100, 300) to (290, 205), so that text painted over itself would add up:
  // smoothed edges grow darker with each pass and the strips would no longer be equal.
  for (int i = 0; i < 20; ++i) w->PictureMouseMove(100 + 10 * i, 300 - 5 * i);
  w->grab().save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/cross.png"));
  EXPECT_TRUE(strips() == once);
  w->CheckBox3->setChecked(false);
  EXPECT_TRUE(strips() == once);
}

// ---- print, copy and export ----

// Counts the dark pixels of a region.
int DarkPixels(const QImage& image, const QRect& region) {
  // The region is cut to the image first, so parts outside are not read and a region wholly
  // outside gives 0. A check for 0 therefore means something only when its region lies on the
  // image.
  int n = 0;
  const QRect r = region & image.rect();
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += qGray(image.pixel(x, y)) < 128;
  return n;
}

// The job printed last, also into a PDF file.
struct JobRecorder : QtPagePrinter {
  using QtPagePrinter::QtPagePrinter;
  // Lets a test play a machine without a usable printer by clearing hasPrinter.
  bool CanSetUpJob() override { return hasPrinter; }
  // Records the job before passing it on, so a job that the base class then refuses is counted as
  // well. Its result is returned unchanged, because the window reports a failure from it.
  bool PrintImageAsJob(const QImage& image, const QRect& target, const QString& title) override {
    ++jobs;
    page = image;
    rect = target;
    this->title = title;
    return QtPagePrinter::PrintImageAsJob(image, target, title);
  }
  bool hasPrinter = true;
  int jobs = 0;
  QImage page;
  QRect rect;
  QString title;
};

// Swaps the process-wide printer and clipboard for the members below. The base set-up runs first,
// as it makes the data folders; the tear-down goes the other way round and clears both pointers
// before the members they point to are destroyed.
class TNPlotOutputTest : public TNPlotTest {
 protected:
  void SetUp() override {
    TNPlotTest::SetUp();
    fs::create_directories(root + "Data/Presentation");
    SetClipboard(&clipboard);
    SetPagePrinter(&printer);
  }
  void TearDown() override {
    SetPagePrinter(nullptr);
    SetClipboard(nullptr);
    TNPlotTest::TearDown();
  }
  // The label a click at the pixel of point k (as the screen showed it before) gives.
  static std::string LabelAt(TNPlot& w, const PlotPoint& p) {
    // The text is read before the release, because releasing the button hides the label. The tests
    // call this before and after an output: the same pixel gives the same label only if the view's
    // bounds are back to those of the screen.
    w.PictureMouseDown(MouseButton::Left, p.px, p.py);
    const std::string text = w.Edit3->text().toStdString();
    w.PictureMouseUp(MouseButton::Left);
    return text;
  }

  // Declared before printer, whose initializer reads it; members are built in the order of their
  // declaration.
  std::string pdf = std::string(ZX_TEST_TMP) + "/plot.pdf";
  JobRecorder printer{QString::fromStdString(pdf), 300};
  MemoryClipboard clipboard;
};

TEST_F(TNPlotOutputTest, PrintsAnA4PageWithHeaderPlotAndAxisNames) {
  auto w = Open(Sample("Results/Titration.plt"));
  ASSERT_EQ(w->Edit2->text(), "300");
  PlotColumns(*w, 0, 1);
  const PlotPoint p = w->View().points[10];
  const std::string label = LabelAt(*w, p);
  ASSERT_EQ(label, "pH _11 ");
  // Removes the file of an earlier run, so that finding it below proves this job wrote it.
  fs::remove(pdf);
  w->BitBtn3->click();
  EXPECT_TRUE(script.boxes().empty());
  ASSERT_EQ(printer.jobs, 1);
  EXPECT_EQ(printer.title, "Zuba");
  // One centimetre in; 1530 page pixels become 18.5 cm.
  EXPECT_EQ(printer.rect, QRect(QPoint(118, 118), QPoint(2303, 3177)));
  const QImage& page = printer.page;
  // The printed rectangle keeps this page's ratio of 2142 / 1530 = 1.4. At 300 dpi 18.5 cm are
  // 2185 pixels across and 2185 * 1.4 = 3059 down, so from (118, 118) the far corner is (2303,
  // 3177).
  ASSERT_EQ(page.size(), QSize(1530, 2142));
  EXPECT_EQ(page.depth(), 24);
  page.save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/print_page.png"));
  // The header: date and time at 168, the file at 280 (rows of 50400 and 84000 / dpi).
  EXPECT_GT(DarkPixels(page, QRect(83, 168, 600, 30)), 50);
  EXPECT_GT(DarkPixels(page, QRect(83, 280, 900, 30)), 50);
  // At 300 dpi the header rows are 50400 / 300 = 168 and 84000 / 300 = 280. Rows 230 to 269 lie
  // between them and stay empty as long as neither text runs into the gap.
  EXPECT_EQ(DarkPixels(page, QRect(83, 230, 900, 40)), 0);
  // The frame of the plot from (184, 612) to (1408, 1836).
  EXPECT_GE(DarkPixels(page, QRect(184, 612, 1, 1225)), 1224);
  // The plot's side is 1224, 80 % of the page's 1530, so the frame runs from 184 to 1408 and from
  // 612 to 1836. Both ends included that makes 1225 pixels, of which one may be missing.
  EXPECT_GE(DarkPixels(page, QRect(184, 1836, 1225, 1)), 1224);
  // The y name above-left of the plot, the x name under its right end.
  EXPECT_GT(DarkPixels(page, QRect(25, 630, 100, 30)), 20);
  EXPECT_GT(DarkPixels(page, QRect(1300, 1860, 108, 30)), 20);
  // Nothing left of the y labels' column, nothing right of the plot.
  EXPECT_EQ(DarkPixels(page, QRect(0, 612, 24, 1530)), 0);
  EXPECT_EQ(DarkPixels(page, QRect(1440, 612, 90, 1530)), 0);
  // The PDF: the job's title, and the page as a picture.
  ASSERT_TRUE(fs::exists(pdf));
  // pdfinfo here and pdftoppm below are external programs, so the test needs both on the search
  // path.
  QProcess info;
  info.start("pdfinfo", {QString::fromStdString(pdf)});
  ASSERT_TRUE(info.waitForFinished());
  const QString meta = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(meta.contains(QRegularExpression("Title:\\s+Zuba\\n"))) << meta.toStdString();
  EXPECT_TRUE(meta.contains("(A4)")) << meta.toStdString();
  const QString png = QString::fromStdString(std::string(ZX_TEST_TMP) + "/print_pdf");
  // At 40 dpi the width of A4 is 21 / 2.54 * 40 = 330.7 pixels. The singlefile option keeps a page
  // number out of the output name, so the picture can be loaded as print_pdf.png.
  ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "40", "-png", "-singlefile", QString::fromStdString(pdf), png}), 0);
  const QImage rendered(png + ".png");
  ASSERT_FALSE(rendered.isNull());
  EXPECT_NEAR(rendered.width(), 21 / 2.54 * 40, 2);  // A4
  EXPECT_GT(DarkPixels(rendered, rendered.rect()), 200);
  // The screen's bounds are back: a click labels the point under the mouse.
  EXPECT_EQ(LabelAt(*w, p), label);
}

TEST_F(TNPlotOutputTest, PrintStopsOnAResolutionOrPrinterItCannotUse) {
  auto w = Open(Sample("Results/Absorbance.plt"));
  PlotColumns(*w, 0, 1);
  // The first two fail as numbers. 0 and -300 do convert but are no resolution, so they get a
  // message of their own. Each case must stop before a job is made.
  const struct {
    const char* dpi;
    const char* message;
  } cases[] = {{"abc", "'abc' is not a valid integer value"},
               {"", "'' is not a valid integer value"},
               {"0", "'0' is not a valid printer resolution"},
               {"-300", "'-300' is not a valid printer resolution"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    w->Edit2->setText(c.dpi);
    // Drops the box of the previous case, so that the size check counts this click alone.
    script.clear();
    w->BitBtn3->click();
    ASSERT_EQ(script.texts().size(), 1u);
    EXPECT_EQ(script.texts()[0], c.message);
  }
  EXPECT_EQ(printer.jobs, 0);
  w->Edit2->setText("300");
  printer.hasPrinter = false;
  script.clear();
  const PlotPoint p = w->View().points[2];
  // Taken before the failing print and compared after it: stopping early must leave the screen's
  // bounds alone too.
  const std::string label = LabelAt(*w, p);
  w->BitBtn3->click();
  ASSERT_EQ(script.texts().size(), 1u);
  EXPECT_EQ(script.texts()[0], "Could Not Initialize TDeviceMode Structure");
  EXPECT_EQ(printer.jobs, 0);
  EXPECT_EQ(LabelAt(*w, p), label);
  // A job the printer refuses is reported.
  JobRecorder refusing(QString::fromStdString(std::string(ZX_TEST_TMP) + "/no/such/folder/plot.pdf"), 300);
  SetPagePrinter(&refusing);
  script.clear();
  w->BitBtn3->click();
  // The count goes up before the file is opened, so 1 shows that the job was really started and
  // then failed, unlike the cases above, which never reached the printer.
  EXPECT_EQ(refusing.jobs, 1);
  ASSERT_EQ(script.texts().size(), 1u);
  EXPECT_EQ(script.texts()[0], "The plot was not printed !");
}

TEST_F(TNPlotOutputTest, CopyWithoutPrintingGivesTheClipboardPictureAndTheJpeg) {
  auto w = Open(Sample("Results/Absorbance.plt"), false);
  ASSERT_FALSE(w->BitBtn3->isEnabled());
  ASSERT_TRUE(w->BitBtn5->isEnabled());
  PlotColumns(*w, 0, 1);
  const PlotPoint p = w->View().points[5];
  const std::string label = LabelAt(*w, p);
  const std::string jpeg = root + "Data/Results/2D-PlotsTemp.jpg";
  // Without this a file left by an earlier run would satisfy the reader below even if the copy
  // wrote nothing.
  fs::remove(jpeg);
  w->BitBtn5->click();
  EXPECT_TRUE(script.boxes().empty());
  const ClipboardPicture picture = clipboard.Picture();
  EXPECT_EQ(picture.width, 1530);
  EXPECT_EQ(picture.height, 1530);
  QImageReader reader(QString::fromStdString(jpeg));
  EXPECT_EQ(reader.format(), "jpeg");
  const QImage image = reader.read();
  ASSERT_EQ(image.size(), QSize(1530, 1530));
  image.save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/copy_page.png"));
  // The plot from the top of the page, framed; the y labels left of it.
  EXPECT_GE(DarkPixels(image, QRect(184, 0, 1, 1224)), 1200);
  // There is no header here, so the plot begins at row 0 and its lower edge is row 1224. JPEG is
  // lossy and can lighten a line one pixel wide, so 1200 dark pixels of 1224 are enough.
  EXPECT_GE(DarkPixels(image, QRect(184, 1224, 1224, 1)), 1200);
  EXPECT_GT(DarkPixels(image, QRect(25, 0, 150, 1224)), 100);
  EXPECT_EQ(printer.jobs, 0);
  EXPECT_EQ(LabelAt(*w, p), label);
  // A second copy replaces the file.
  w->BitBtn5->click();
  EXPECT_TRUE(script.boxes().empty());
}

// The print bitmaps of the samples, rendered: what differs from the screen.
TEST_F(TNPlotOutputTest, BitmapsOfTheSamplesDifferFromTheScreenWhereTheyShould) {
  // Draws the current plot onto two canvases of the test's own, as an output would: a plot of 1224
  // on a page of 1530, placed at (184, 0). The second RedrawPlot goes back to the window's
  // picture, so that the screen can be used again afterwards.
  const auto render = [&](TNPlot& w, const char* name) {
    QtPlotCanvas plot, page;
    plot.Resize(1224, 1224);
    page.Resize(1530, 1530);
    page.SetFontSize(20);
    w.View().RedrawPlot(PlotBitmaps{plot, page, 184, 0});
    QImage out = plot.Image();
    out.save(QString::fromStdString(std::string(ZX_TEST_TMP) + "/bitmap_" + name + ".png"));
    w.View().RedrawPlot();
    return out;
  };
  const auto darkInRow = [](const QImage& image, int row, int from, int to) {
    return DarkPixels(image, QRect(from, row, to - from, 1));
  };
  // A chromatogram: the screen's zero baseline is not printed.
  auto chrom = Open(Sample("Results/Sample_Chrom.plt"));
  PlotColumns(*chrom, 0, 1);
  PlotView& c = chrom->View();
  ASSERT_EQ(c.markSizeFactor, 0);
  // The baseline starts a third of a step before the first inner tick, where the signal does
  // not reach.
  const double xa = (c.xTicks.first + c.xTicks.step * 2 / 3) * c.xTicks.unit,
               xb = (c.xTicks.first + c.xTicks.step) * c.xTicks.unit;
  // The stretch from xa to xb must end left of the first data point, or the signal itself could
  // darken the row. The small tolerance allows for rounding in the tick arithmetic.
  ASSERT_LT(xb, c.points[0].x + 1e-9);
  // -yMin / ySpan is the place of the value 0 in the y range. With yMin -10 and ySpan 100 it is
  // 0.1, a tenth of the picture up from the bottom.
  const int screenRow = chrom->PictureSide - c.YToPixel(-c.yMin / c.ySpan);
  // One pixel is taken off at each end, so that rounding there cannot spoil the count; the row
  // must then be dark without a gap.
  const int a = c.XToPixel((xa - c.xMin) / c.xSpan) + 1, b = c.XToPixel((xb - c.xMin) / c.xSpan) - 1;
  ASSERT_GT(b - a, 10);
  EXPECT_EQ(darkInRow(chrom->Picture(), screenRow, a, b), b - a);
  const QImage chromBitmap = render(*chrom, "chrom");
  const int side = 1224;  // mark size 0: no margins
  const int row = static_cast<int>(std::nearbyint(side - side * (-c.yMin / c.ySpan)));
  const int ba = static_cast<int>(std::nearbyint(side * (xa - c.xMin) / c.xSpan)) + 1,
            bb = static_cast<int>(std::nearbyint(side * (xb - c.xMin) / c.xSpan)) - 1;
  // Looks at the row above and the row below as well, so a baseline moved by one pixel through
  // rounding would still be found.
  EXPECT_EQ(DarkPixels(chromBitmap, QRect(ba, row - 1, bb - ba, 3)), 0);
  // With mark size 0 the x ticks are inside the picture: dark at the bottom edge's tick rows.
  EXPECT_GT(DarkPixels(chromBitmap, QRect(1, side - side * 2 / 100, side - 2, 1)), 3);
  // Circles: white on the bitmap, pale yellow on screen.
  auto abs = Open(Sample("Results/Absorbance.plt"));
  PlotColumns(*abs, 0, 1);
  PlotView& v = abs->View();
  const PlotPoint p = v.points[0];
  EXPECT_EQ(QColor(abs->Picture().pixel(p.px, p.py)), QColor(255, 255, 238));
  const QImage circles = render(*abs, "circles");
  // mm is the margin that keeps marks at the border whole. With f = 0.01 it is 4.5 * 0.01 * 1224 =
  // 55.08, which leaves 1113.84 for the data: a point at xMin is centred at column 55, and its
  // radius below is 3 * 0.01 * 1113.84, cut to 33.
  const double f = v.markSizeFactor, mm = 4.5 * f * side;
  const int cx = static_cast<int>(std::nearbyint(mm + (side - 2 * mm) * (p.x - v.xMin) / v.xSpan));
  const int cy = static_cast<int>(std::nearbyint(side - mm - (side - 2 * mm) * (p.y - v.yMin) / v.ySpan));
  EXPECT_EQ(QColor(circles.pixel(cx, cy)), QColor(Qt::white));
  const int radius = static_cast<int>(3 * f * (side - 2 * mm));
  // Six columns straddle the place of the outline; with a radius of 33 they run from cx - 36 to cx
  // - 31.
  EXPECT_GT(DarkPixels(circles, QRect(cx - radius - 3, cy - 1, 6, 3)), 0);  // its outline, left
  // Number mode: the labels centred inside the margins of the mark size.
  abs->RadioButton1->setChecked(true);
  // The number replaces the circle at the same centre, so cx and cy still hold and a box of 20 by
  // 24 pixels around them must contain its strokes.
  const QImage numbers = render(*abs, "numbers");
  EXPECT_GT(DarkPixels(numbers, QRect(cx - 10, cy - 12, 20, 24)), 10);
}

// The presentation library's entries, recorded.
struct HandOff {
  int presPict = 0, present = 0;
  std::string description;  // "IntPresent.prs" when the composer was called
  std::int32_t side = 0;
  int pixelFormat = 0, exists = 0, list = 0;
  // -1 means that the page entry was not called, as 0 and 1 are both values it can receive.
  int deleteOld = -1, ready = -1, print = -1;
  std::uint8_t saved = 1;  // what the composer answers
} gHandOff;

// Reads the description during the call, which proves that the file is complete before the
// composer starts. list goes both ways: the incoming value is recorded first, then overwritten
// with the planned answer, which decides whether the page is opened.
void RecordPresPict(ShortString&, ShortString& root, ShortString& folder, std::int32_t side,
                    std::uint8_t pixelFormat, std::uint8_t& exists, std::uint8_t& list) {
  ++gHandOff.presPict;
  std::ifstream in(root.str() + "Data/" + folder.str() + "/IntPresent.prs", std::ios::binary);
  gHandOff.description.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  gHandOff.side = side;
  gHandOff.pixelFormat = pixelFormat;
  gHandOff.exists = exists;
  gHandOff.list = list;
  list = gHandOff.saved;
}
void RecordPresent(ShortString&, ShortString&, ShortString&, ShortString&, std::uint8_t deleteOld,
                   std::uint8_t ready, std::uint8_t print) {
  ++gHandOff.present;
  gHandOff.deleteOld = deleteOld;
  gHandOff.ready = ready;
  gHandOff.print = print;
}

TEST_F(TNPlotOutputTest, ExportHandsThePlotToTheComposerAndOnToThePage) {
  auto w = Open(Sample("Results/Titration.plt"));
  w->PresPictEntry = &RecordPresPict;
  w->PresentEntry = &RecordPresent;
  PlotColumns(*w, 0, 1);
  ASSERT_TRUE(w->BitBtn2->isEnabled());
  // Runs the same export twice, with the composer answering first not saved and then saved. The
  // record is reset each time, and saved is set after the reset because the reset puts it back to
  // 1.
  for (std::uint8_t saved : {0, 1}) {
    SCOPED_TRACE(int(saved));
    gHandOff = {};
    gHandOff.saved = saved;
    w->BitBtn2->click();
    EXPECT_TRUE(script.boxes().empty());
    EXPECT_EQ(clipboard.Text(), "\x01\x02\x03");
    ASSERT_EQ(gHandOff.presPict, 1);
    // 10 is the length of "From Plot " and 2 that of the line end, so this compares exactly the
    // first line of the description.
    EXPECT_EQ(gHandOff.description.substr(0, 10 + Sample("Results/Titration.plt").size() + 2),
              "From Plot " + Sample("Results/Titration.plt") + "\r\n");
    EXPECT_NE(gHandOff.description.find("#Konec#"), std::string::npos);
    EXPECT_EQ(gHandOff.side, 2244);
    EXPECT_EQ(gHandOff.pixelFormat, 6);
    EXPECT_EQ(gHandOff.exists, 1);
    EXPECT_EQ(gHandOff.list, 1);
    // A composer closed without saving opens no page.
    EXPECT_EQ(gHandOff.present, saved);
    if (saved) {
      EXPECT_EQ(gHandOff.deleteOld, 0);
      EXPECT_EQ(gHandOff.ready, 1);
      EXPECT_EQ(gHandOff.print, 1);
    }
  }
  // Number and Point disable it.
  w->RadioButton1->setChecked(true);
  EXPECT_FALSE(w->BitBtn2->isEnabled());
}

TEST_F(TNPlotOutputTest, ExportThatCannotWriteItsFileSaysSoAndOpensNothing) {
  TNPlotArgs a;
  a.dataRoot = root;
  a.file = Sample("Results/Titration.plt");
  a.resultsFolder = "Results";
  // The fixture creates the Results and Presentation folders but not this one, so the description
  // file cannot be opened for writing.
  a.presentationFolder = "Missing";
  TNPlot w(a);
  w.Activate();
  w.PresPictEntry = &RecordPresPict;
  w.PresentEntry = &RecordPresent;
  PlotColumns(w, 0, 1);
  // The record is global and may still hold the calls of an earlier test.
  gHandOff = {};
  w.BitBtn2->click();
  ASSERT_EQ(script.texts().size(), 1u);
  EXPECT_EQ(script.texts()[0], "Cannot create file " + root + "Data/Missing/IntPresent.prs");
  EXPECT_EQ(gHandOff.presPict, 0);
  EXPECT_EQ(gHandOff.present, 0);
}

// A zoomed plot exported and run to the composer (run here in-process), closed at once with
// No: its points outside the view are reported once, and every mark inside the frame is drawn
// whole in the picture the page takes, also the marks near the frame.
TEST_F(TNPlotOutputTest, ZoomedExportGivesOneBoxAndWholeMarks) {
  auto w = Open(Sample("Results/Absorbance.plt"));
  w->PresPictEntry = &testing::InProcessPresPict;
  PlotColumns(*w, 0, 1);
  w->PictureMouseDown(MouseButton::Right, 100, 100);
  w->PictureMouseMove(300, 300);
  w->PictureMouseUp(MouseButton::Right);
  w->Button5->click();
  // Forgets any box shown while plotting and zooming, so the lists below hold those of the export
  // alone.
  script.clear();
  std::vector<std::string> whileOpen;
  // Runs inside the click on BitBtn2, while the composer is open. The copy of the texts taken here
  // shows that the range box came before the composer. The queued No answers the question asked as
  // the composer closes.
  testing::gWhileComposerOpen = [&] {
    whileOpen = script.texts();
    script.AnswerNext(MsgAnswer::No);
  };
  w->BitBtn2->click();
  // The hook refers to locals of this test and must not outlive them.
  testing::gWhileComposerOpen = nullptr;
  EXPECT_EQ(whileOpen, std::vector<std::string>{"Any point is out of range"});
  EXPECT_EQ(script.texts(), (std::vector<std::string>{"Any point is out of range", "Save data ?"}));

  const ImageResult out = LoadBmpFile(root + "Data/Presentation/IntPresent.bmp");
  ASSERT_TRUE(out.ok) << out.message;
  const int side = out.image.Width();
  ASSERT_EQ(side, 2244);
  // 12 % of 2244 is 269.28 and 88 % is 1974.72, rounded to 269 and 1975, which makes the frame
  // 1706 wide.
  const int ox = 269, fr = 1975, fw = fr - ox;  // the frame at 12 and 88 %
  auto dark = [&](int x, int y) {
    const Rgb c = out.image.Pixel(x, y);
    return c.r + c.g + c.b < 300;
  };
  // The circle's outline on each side of its centre, within 40 pixels.
  auto whole = [&](int px, int py) {
    const int steps[][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : steps) {
      bool found = false;
      for (int t = 3; t <= 40 && !found; ++t) found = dark(px + d[0] * t, py + d[1] * t);
      if (!found) return false;
    }
    return true;
  };
  const PlotView& v = w->View();
  int checked = 0, nearFrame = 0;
  for (const PlotPoint& q : v.points) {
    // The zoomed bounds are used, so a point outside the view falls below 0 or above 1. At fx =
    // 1.1 the column is 269 + 1876.6, rounded to 2146, and fr - px is -171, so the edge test below
    // skips it.
    const double fx = (q.x - v.xMin) / (v.xMax - v.xMin), fy = (q.y - v.yMin) / (v.yMax - v.yMin);
    const int px = static_cast<int>(std::lround(ox + fx * fw));
    const int py = static_cast<int>(std::lround(ox + (1 - fy) * fw));
    const int edge = std::min({px - ox, fr - px, py - ox, fr - py});
    // With at least 45 pixels to the nearest side, a search of 40 pixels stops short of the frame,
    // so the frame's own line cannot pass for a circle's outline.
    if (edge < 45) continue;  // the mark is not inside the frame
    ++checked;
    // 2244 / 31 + 20 is 92 in integer division, so this counts the marks whose centres lie 45 to
    // 91 pixels from the frame.
    nearFrame += edge < side / 31 + 20;
    EXPECT_TRUE(whole(px, py)) << q.x << ", " << q.y << " at " << px << ", " << py;
  }
  // The loop would also pass if it skipped each point, so both counts must show that marks were
  // really examined.
  EXPECT_GT(checked, 0);
  EXPECT_GT(nearFrame, 0);  // a mark the frame margin would have cut
}

}  // namespace
}  // namespace zx
