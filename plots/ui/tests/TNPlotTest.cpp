#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <QTest>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "datafiles/Exchange.h"
#include "platform/Help.h"
#include "platform/ScriptedMessages.h"
#include "plotsui/TNPlot.h"

namespace zx {
namespace {

namespace fs = std::filesystem;

std::string Sample(const char* name) { return std::string(ZX_SAMPLES) + "/" + name; }

class TNPlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlotScreenSizeForTests({1024, 768});
    fs::create_directories(root + "Data/Results");
  }
  void TearDown() override { SetPlotScreenSizeForTests({}); }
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
    emit w.ListBox1->itemClicked(w.ListBox1->item(x));
    emit w.ListBox1->itemClicked(w.ListBox1->item(y));
  }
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
  SetHelpViewer(&viewer);
  auto w = Open(Sample("Results/Titration.plt"));
  w->show();
  QTest::keyClick(w->ListBox1, Qt::Key_F1);
  EXPECT_EQ(viewer.context, 12100);
  SetHelpViewer(nullptr);
  QTest::keyClick(w->CheckBox1, Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(TNPlotTest, LayoutFitsTheScreen) {
  // 4:3: the arithmetic as it stands.
  auto w = Open(Sample("Results/Titration.plt"));
  EXPECT_EQ(w->PictureSide, 768 * 803 / 1000);
  const int top = static_cast<int>(std::nearbyint(w->PictureSide * 0.023));
  EXPECT_EQ(w->PictureGeometry(), QRect(static_cast<int>(std::nearbyint(1024 - w->PictureSide - top * 1.7)),
                                        top, w->PictureSide, w->PictureSide));
  // A narrow screen: between the panel and the right edge.
  SetPlotScreenSizeForTests({800, 900});
  auto narrow = Open(Sample("Results/Titration.plt"));
  const QRect pic = narrow->PictureGeometry();
  EXPECT_GE(pic.left() - pic.width() * 107 / 1000, narrow->Panel1->width());
  EXPECT_LE(pic.right(), 800);
  EXPECT_EQ(pic.width(), narrow->PictureSide);
  // 5:4: the picture is made smaller to fit.
  SetPlotScreenSizeForTests({1280, 1024});
  auto square = Open(Sample("Results/Titration.plt"));
  EXPECT_LT(square->PictureSide, 1024 * 803 / 1000);
  EXPECT_LE(square->PictureGeometry().right(), 1280);
}

TEST_F(TNPlotTest, CheckBoxSetFromCodeRunsItsHandler) {
  auto w = Open(Sample("Results/Absorbance.plt"));
  PlotColumns(*w, 0, 1);
  ASSERT_TRUE(w->View().plotActive);
  EXPECT_EQ(w->View().lineRowCount, 0);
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
    if (v.controls.mark == MarkMode::Circle && v.markSizeFactor > 0) {
      // The middle of every circle that no later circle covers is its fill.
      const int reach = static_cast<int>(6 * v.markSizeFactor * pic.width()) + 2;
      for (std::size_t i = 0; i < v.points.size(); ++i) {
        const PlotPoint& p = v.points[i];
        EXPECT_EQ(p.px, v.XToPixel((p.x - v.xMin) / v.xSpan));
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
        const int py = pic.height() - v.YToPixel((q.y - v.yMin) / v.ySpan);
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
  const std::string file = std::string(ZX_TEST_TMP) + "/Spectrum.plt.dat";
  fs::copy_file(Sample("Results/Absorbance.plt"), file, fs::copy_options::overwrite_existing);
  auto w = Open(file);
  PlotColumns(*w, 0, 2);
  w->close();
  EXPECT_EQ(w->PictureFileName(), root + "Data/Results/Spectrum.jpg");
  EXPECT_TRUE(fs::exists(root + "Data/Results/Spectrum.jpg"));
  TDataMatrix back;
  EXPECT_EQ(ReadExchange(root, back), file);
  EXPECT_EQ(back.ColCount(), 4);
  EXPECT_EQ(back.Cell(1, 1), "400");
  EXPECT_EQ(w->ResultRow(), 1);
  EXPECT_EQ(w->ResultColumn(), 1);
}

TEST_F(TNPlotTest, MissingFileOpensEmptyAndLeavesNothing) {
  auto w = Open(std::string(ZX_TEST_TMP) + "/none.plt", false);
  EXPECT_FALSE(w->FileLoaded);
  EXPECT_EQ(w->ListBox1->count(), 0);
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
  const PlotPoint p = w->View().points[3];  // m/z 31
  w->PictureMouseDown(MouseButton::Left, p.px, p.py);
  EXPECT_TRUE(w->Edit3->isVisibleTo(w.get()));
  EXPECT_EQ(w->Edit3->text(), "Abundance _31 ");
  EXPECT_EQ(w->ResultRow(), 4);
  EXPECT_EQ(w->ResultColumn(), 2);
  w->PictureMouseUp(MouseButton::Left);
  EXPECT_FALSE(w->Edit3->isVisibleTo(w.get()));
  w->PictureDoubleClick();
  EXPECT_FALSE(w->GroupBox6->isVisibleTo(w.get()));
  const PlotPoint q = w->View().points[5];  // m/z 45
  w->PictureMouseDown(MouseButton::Right, q.px, q.py);
  EXPECT_EQ(w->Edit3->text(), "14");
  w->PictureDoubleClick();
  // A rubber band and its zoom.
  w->PictureMouseDown(MouseButton::Right, 50, 50);
  w->PictureMouseMove(200, 250);
  w->PictureMouseUp(MouseButton::Right);
  ASSERT_TRUE(w->Button5->isEnabled());
  const double x0 = w->View().xMin;
  w->Button5->click();
  EXPECT_GT(w->View().xMin, x0);
  EXPECT_FALSE(w->Button5->isEnabled());
}

}  // namespace
}  // namespace zx
