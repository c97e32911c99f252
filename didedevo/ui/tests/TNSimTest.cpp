#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "TNSim.h"
#include "platform/Clipboard.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/QtWait.h"
#include "viewerkit/ClipboardMolecule.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/TextFields.h"

namespace zx::didedevo {
namespace {

namespace fs = std::filesystem;

const std::string kFolder = "Similarity of Molecules";

std::string Sample(const std::string& name) {
  return std::string(ZX_SOURCE_ROOT) + "/install/Data/" + kFolder + "/" + name;
}

// Green-dominant and red-dominant pixels of a picture.
struct Tint {
  int green = 0, red = 0, dark = 0;
};
Tint TintOf(const QImage& picture) {
  Tint t;
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  for (int y = 0; y < rgb.height(); y += 2)
    for (int x = 0; x < rgb.width(); x += 2) {
      const QRgb c = rgb.pixel(x, y);
      const int r = qRed(c), g = qGreen(c), b = qBlue(c);
      if (g > r + 60 && g > b + 60) ++t.green;
      if (r > g + 60 && r > b + 60) ++t.red;
      if (r + g + b < 120) ++t.dark;
    }
  return t;
}

class SimTest : public ::testing::Test {
 public:
  void SetUp() override {
    root_ = (fs::path(ZX_TEST_TMP) / ::testing::UnitTest::GetInstance()->current_test_info()->name()).string() + "/";
    fs::remove_all(root_);
    fs::create_directories(root_ + "Data/" + kFolder);
    TNOkoArgs a;
    a.helpFile = "Zelvix.chm";
    a.dataRoot = root_;
    a.installRoot = std::string(ZX_SOURCE_ROOT) + "/install/";
    a.moleculeFolder = kFolder;
    a.printAllowed = false;
    window_ = std::make_unique<TNSim>(a);
    window_->resize(1000, 640);
    window_->show();
    ASSERT_TRUE(test::WaitFor([&] { return window_->glView()->isVisible(); }, 10000));
    QApplication::processEvents();
  }
  void TearDown() override { window_.reset(); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = root_ + "Data/" + kFolder + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  void Load(int which, const std::string& path) {
    messages_.FileNext(path);
    if (which == 1)
      window_->ToolButton2Click();
    else
      window_->ToolButton5Click();
  }
  // The two shipped conformers, paired.
  void LoadConformers() {
    Load(1, Sample("lidocaine_conformer1.mol"));
    Load(2, Sample("lidocaine_conformer2.mol"));
    ASSERT_EQ(messages_.texts(), std::vector<std::string>{});
  }
  double Mean() const {
    const std::string text = window_->Label7->text().toStdString();
    const std::size_t at = text.find("= ");
    return at == std::string::npos ? NAN : std::stod(text.substr(at + 2));
  }

  ScriptedMessages messages_;
  std::string root_;
  std::unique_ptr<TNSim> window_;
};

// What a user does: both conformers, the pairs and their distances, the optimiser, the overlay,
// and the overlay saved as a molfile and as a JPEG.
TEST_F(SimTest, ConformersPairOptimizeAndSaveTheOverlay) {
  EXPECT_FALSE(window_->ToolButton(5)->isEnabled());
  EXPECT_EQ(window_->windowTitle(), QString::fromUtf8(kSimCaption));
  LoadConformers();
  TNSim& w = *window_;
  // Lidocaine: 14 carbons, 2 nitrogens and an oxygen.
  ASSERT_EQ(w.GridRows(), 17);
  for (int r = 1; r <= w.GridRows(); ++r) {
    EXPECT_EQ(w.Cell(4, r), "x");
    EXPECT_EQ(w.Cell(1, r), w.Cell(3, r)) << r;
    EXPECT_NO_THROW(std::stod(w.Cell(5, r))) << r;
  }
  EXPECT_TRUE(w.Label7->isVisible());
  EXPECT_EQ(w.Label7->text().left(19), QStringLiteral("Average distance = "));
  EXPECT_TRUE(w.BitBtn2->isVisible() && w.BitBtn2->isEnabled());
  EXPECT_EQ(w.Label4->text(), QStringLiteral("Molecule 2"));
  const double before = Mean();

  w.BitBtn2Click();
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{});
  EXPECT_TRUE(w.Label7->text().contains(QStringLiteral("Difference = -"))) << w.Label7->text().toStdString();
  EXPECT_LT(Mean(), before - 0.1);
  EXPECT_FALSE(w.Gauge1->isVisible());

  // Molecule 2 to the overlay: the buttons of molecule 2 go off.
  w.FormDblClick();
  EXPECT_TRUE(w.RadioButton[3]->isChecked());
  EXPECT_EQ(w.Label4->text(), QStringLiteral("Molecule 1 and 2"));
  EXPECT_FALSE(w.BitBtn2->isEnabled());
  EXPECT_TRUE(w.ToolButton(12)->isEnabled());
  EXPECT_EQ(w.Comparison->shownText().AtomCount(), 78);

  messages_.FileNext(root_ + "overlay.mol");
  w.ToolButton1Click();
  const kit::MoleculeText saved = kit::MolBufferFromText(kit::ReadWholeFile(root_ + "overlay.mol"));
  EXPECT_EQ(saved.AtomCount(), 78);
  EXPECT_EQ(saved.BondCount(), 78);
  EXPECT_EQ(w.windowTitle().toStdString(), "3R-Adododer Viewer, File: " + root_ + "overlay.mol");

  // The picture dialog proposes the molfile's name; the JPEG is written where the user says.
  messages_.FileNext(root_ + "overlay.jpg");
  w.ToolButton7Click();
  EXPECT_EQ(messages_.dialogs().back().fileName, root_ + "overlay.bmp");
  const QImage jpeg(QString::fromStdString(root_ + "overlay.jpg"));
  ASSERT_FALSE(jpeg.isNull());
  EXPECT_EQ(jpeg.width(), jpeg.height());
  // A name without a known extension becomes a bitmap.
  messages_.FileNext(root_ + "plain");
  w.ToolButton7Click();
  EXPECT_FALSE(QImage(QString::fromStdString(root_ + "plain.bmp")).isNull());

  // Back round the cycle to molecule 1.
  w.FormDblClick();
  EXPECT_TRUE(w.RadioButton[1]->isChecked());
  EXPECT_EQ(w.Label4->text(), QStringLiteral("Molecule 1"));
  EXPECT_FALSE(w.ToolButton(12)->isEnabled());
}

// The three views as pictures: element colours alone, molecule 1 green and molecule 2 red in the
// overlay with differential colouring, and the atom numbers on the spheres.
TEST_F(SimTest, ViewsDrawEachMoleculeTheOverlayAndTheNumbers) {
  LoadConformers();
  TNSim& w = *window_;
  const std::string pictures = std::string(ZX_TEST_TMP) + "/similarity_pictures/";
  fs::create_directories(pictures);
  auto shot = [&](const char* name) {
    const QImage p = w.RenderSimilarityPicture(5);
    EXPECT_FALSE(p.isNull()) << name;
    p.save(QString::fromStdString(pictures + name + ".png"));
    return p;
  };
  w.RadioButtonClick(1);
  const QImage one = shot("molecule1");
  w.RadioButtonClick(2);
  const QImage two = shot("molecule2");
  w.RadioButtonClick(3);
  const QImage overlay = shot("overlay");
  w.ToolButton(12)->setChecked(true);
  w.ToolButton12Click();
  EXPECT_TRUE(w.Label5->isVisible());
  const QImage differential = shot("overlay_differential");
  w.ToolButton(11)->setChecked(false);
  const QImage plain = shot("overlay_differential_no_numbers");

  // Lidocaine has no green element; the differential overlay has both halves in their colours.
  for (const QImage* p : {&one, &two, &overlay}) EXPECT_EQ(TintOf(*p).green, 0);
  const Tint d = TintOf(differential);
  EXPECT_GT(d.green, 500);
  EXPECT_GT(d.red, 500);
  // The numbers are black on white textures: they darken the spheres.
  EXPECT_GT(d.dark, TintOf(plain).dark + 100);
  EXPECT_EQ(w.Numbers.pictures.size(), 78u);
  // The file picture is white round the molecule, the clipboard's is (1, 0.5, 1).
  EXPECT_EQ(one.pixel(2, 2), qRgb(255, 255, 255));
  w.ToolButton4Click();
  const ClipboardPicture clip = Clipboard().Picture();
  ASSERT_FALSE(clip.Empty());
  EXPECT_EQ(clip.rgb[0], 255);
  EXPECT_NEAR(clip.rgb[1], 128, 1);
  EXPECT_EQ(clip.rgb[2], 255);
  const std::string text = Clipboard().Text();
  EXPECT_NE(text.find(kit::kClipboardEndLine), std::string::npos);
  EXPECT_EQ(kit::MolBufferFromText(text).AtomCount(), 78);
}

// The overlay draws plain sticks: a molecule shown alone and overlaid on itself differs only where
// the alone view adds the collars of a double bond.
TEST_F(SimTest, TheOverlayDrawsNoBondCollars) {
  TNSim& w = *window_;
  w.ToolButton(11)->setChecked(false);
  auto ethene = [&](int code) {
    char bond[32];
    std::snprintf(bond, sizeof bond, "  1  2  %d  0\r\n", code);
    return Write("ethene" + std::to_string(code) + ".mol",
                 "ethene\r\n\r\n\r\n  6  5  0  0  0  0  0  0  0  0999 V2000\r\n"
                 "   -0.6650    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
                 "    0.6650    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
                 "   -1.2350    0.9230    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
                 "   -1.2350   -0.9230    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
                 "    1.2350    0.9230    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
                 "    1.2350   -0.9230    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\r\n" +
                     std::string(bond) + "  1  3  1  0\r\n  1  4  1  0\r\n  2  5  1  0\r\n  2  6  1  0\r\nM  END\r\n");
  };
  // Pixels that differ between molecule 1 alone and the overlay.
  auto changed = [&](int code) {
    const std::string path = ethene(code);
    Load(1, path);
    Load(2, path);
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{});
    w.RadioButtonClick(1);
    const QImage alone = w.RenderSimilarityPicture(5);
    w.RadioButtonClick(3);
    const QImage both = w.RenderSimilarityPicture(5);
    EXPECT_EQ(alone.size(), both.size());
    int n = 0;
    for (int y = 0; y < alone.height(); ++y)
      for (int x = 0; x < alone.width(); ++x) {
        const QRgb a = alone.pixel(x, y), b = both.pixel(x, y);
        n += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 60;
      }
    return n;
  };
  const int single = changed(1), twice = changed(2);
  EXPECT_GT(twice, 10 * single + 200) << single << " " << twice;
}

TEST_F(SimTest, RefusalsAndCancelLeaveTheViewReset) {
  TNSim& w = *window_;
  // Cancel: the view reset, molecule 2's button still off.
  messages_.FileNext(std::nullopt);
  w.ToolButton2Click();
  EXPECT_FALSE(w.ToolButton(5)->isEnabled());
  EXPECT_FALSE(w.ToolButton(1)->isEnabled());
  EXPECT_FALSE(w.DrawModel);

  const std::string other = Write("x.mol2", "nothing");
  Load(1, other);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Not acceptable format"});
  EXPECT_FALSE(w.Comparison->molecule1Loaded());

  messages_.clear();
  Load(1, Sample("lidocaine_conformer1.mol"));
  ASSERT_TRUE(w.ToolButton(5)->isEnabled());
  const std::string water = Write(
      "water.mol", "water\r\n\r\n\r\n  3  2  0  0  0  0  0  0  0  0999 V2000\r\n"
                   "    0.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
                   "    0.7572    0.5865    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
                   "   -0.7572    0.5865    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\r\n"
                   "  1  2  1  0\r\n  1  3  1  0\r\nM  END\r\n");
  Load(2, water);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{kCountDiffersText});
  EXPECT_FALSE(w.Comparison->molecule2Loaded());

  // A coordinate that is no number is named by its line.
  messages_.clear();
  std::vector<std::string> lines = kit::SplitLines(kit::ReadWholeFile(Sample("lidocaine_conformer2.mol")));
  lines[5].replace(0, 10, "    2.5x  ");
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  Load(2, Write("broken.mol", text));
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_NE(messages_.texts()[0].find("Line "), std::string::npos) << messages_.texts()[0];
  EXPECT_FALSE(w.Comparison->molecule2Loaded());
}

// Molecules of one size but other graphs: no distance for unpaired atoms, and Label7 says why.
TEST_F(SimTest, IncompatibleMoleculesShowNoDistance) {
  TNSim& w = *window_;
  Load(1, Sample("lidocaine_conformer1.mol"));
  std::string text = kit::ReadWholeFile(Sample("lidocaine_conformer2.mol"));
  const std::size_t oxygen = text.find(" O   ");
  ASSERT_NE(oxygen, std::string::npos);
  text.replace(oxygen, 5, " S   ");
  Load(2, Write("thio.mol", text));
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{kNotCompatibleText});
  EXPECT_EQ(w.Label7->text(), QString::fromLatin1(kNotCompatibleText));
  int blank = 0;
  for (int r = 1; r <= w.GridRows(); ++r) {
    const std::string d = w.Cell(5, r);
    if (d.empty()) ++blank;
    else EXPECT_LT(std::stod(d), 100) << r;
  }
  EXPECT_GE(blank, 1);
}

TEST_F(SimTest, GridCommandsAndTheirRefusals) {
  LoadConformers();
  TNSim& w = *window_;
  // Column 4 toggles while molecule 2 is shown, not in another view.
  w.StringGrid1MouseDown(1, 4);
  EXPECT_EQ(w.Cell(4, 1), "");
  w.StringGrid1MouseDown(1, 4);
  EXPECT_EQ(w.Cell(4, 1), "x");
  w.RadioButtonClick(1);
  w.StringGrid1MouseDown(1, 4);
  EXPECT_EQ(w.Cell(4, 1), "x");
  w.RadioButtonClick(2);

  // No marked pair: the optimiser says so and changes nothing.
  const std::string molecule2 = w.Comparison->molecule2().ToText();
  for (int r = 1; r <= w.GridRows(); ++r) w.SetCell(4, r, "");
  w.BitBtn2Click();
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{kNoMarkedPairText});
  EXPECT_EQ(w.Comparison->molecule2().ToText(), molecule2);
  EXPECT_TRUE(w.Label7->isVisible());

  // A partner cell that holds no number is named.
  messages_.clear();
  w.SetCell(4, 3, "x");
  w.SetCell(2, 3, "a");
  w.BitBtn2Click();
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_NE(messages_.texts()[0].find("Row 3"), std::string::npos) << messages_.texts()[0];

  // A press in column 2 opens the manual renumbering; a number given twice brings the
  // automatic pairing back.
  messages_.clear();
  w.StringGrid1MouseDown(2, 2);
  EXPECT_TRUE(w.BitBtn1->isVisible());
  const std::string automatic = w.Cell(2, 2);
  w.SetCell(2, 3, w.Cell(2, 1));
  w.SetCell(2, 2, w.Cell(2, 1));
  w.BitBtn1Click();
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{kManualErrorText});
  EXPECT_EQ(w.Cell(2, 2), automatic);
  EXPECT_FALSE(w.BitBtn1->isVisible());

  // The grid's click highlights molecule 1's atom of the row.
  w.StringGrid1Click(4);
  EXPECT_EQ(w.Highlighted, std::stoi(w.Cell(0, 4)));
}

TEST_F(SimTest, MouseSizesAndTheRotatedSave) {
  Load(1, Sample("lidocaine_conformer1.mol"));
  TNSim& w = *window_;
  w.FormMouseDown(Qt::LeftButton, 100, 100);
  w.FormMouseMove(130, 90);
  w.FormMouseUp();
  EXPECT_EQ(w.View.AngleY, 30);
  EXPECT_EQ(w.View.AngleX, 10);
  w.FormMouseDown(Qt::RightButton, 100, 100);
  w.FormMouseMove(80, 100);
  w.FormMouseUp();
  EXPECT_EQ(w.View.AngleZ, 20);
  // A shift in the shift mode, by the screen width's divisor.
  w.ToolButton(32)->click();
  EXPECT_FALSE(w.ToolButton(28)->isChecked());
  const float x = w.View.TransX;
  w.FormMouseDown(Qt::LeftButton, 100, 100);
  w.FormMouseMove(200, 100);
  w.FormMouseUp();
  EXPECT_GT(w.View.TransX, x);

  // Percent boxes: Enter sets the slider, clamped; a text that is no number changes nothing.
  w.Edit[5]->setText(QStringLiteral(" 1 50 "));
  w.EditEnter(5);
  EXPECT_EQ(w.ScrollBar1->value(), 100);
  w.Edit[4]->setText(QStringLiteral("big"));
  w.EditEnter(4);
  EXPECT_EQ(w.ScrollBar2->value(), 100);
  EXPECT_EQ(messages_.texts().size(), 1u);

  // The save stores the turned coordinates and zeroes the angles; molecule 1 keeps its own.
  const kit::MoleculeText buffer = w.Comparison->molecule1();
  messages_.FileNext(std::nullopt);
  w.ToolButton1Click();
  EXPECT_EQ(w.View.AngleX + w.View.AngleY + w.View.AngleZ, 0);
  EXPECT_EQ(w.Comparison->molecule1().ToText(), buffer.ToText());
  const kit::AtomXyz a = w.Comparison->shownText().AtomCoords(1), b = buffer.AtomCoords(1);
  EXPECT_GT(std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z), 0.1);
}

}  // namespace
}  // namespace zx::didedevo
