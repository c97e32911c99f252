/*
 * Checks the mass window's 3D view by the pixels it really draws. The fixture builds a private
 * folder tree and shows the window; each test opens a molecule through a scripted file dialog,
 * works the controls, then samples the grabbed frame or looks at the picture files and clipboard
 * text. Colours are sampled where the scene's own projection puts an atom or a bond middle, so the
 * view must not turn or resize between computing a pixel and grabbing the frame.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QOpenGLWidget>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

#include <filesystem>
#include <fstream>

#include "massfragui/TNMass.h"
#include "platform/Clipboard.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/QtWait.h"
#include "viewerscene/ViewState.h"

namespace zx::massfrag {
namespace {

namespace fs = std::filesystem;

const std::string kInstall = std::string(ZX_SOURCE_ROOT) + "/install/";

class MassViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::string(ZX_TEST_TMP) + "/" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    // copy_file refuses an existing target, so the files of an earlier run must go first. It also
    // keeps an old picture from passing for a newly written one.
    fs::remove_all(root_);
    for (const char* f : {"Data/RoreRuru", "Data/Avi", "Data/3ROdur", "tables"}) fs::create_directories(root_ + f);
    for (const char* f : {"PeriodicTable Isotope.txt", "FragList.dat"})
      fs::copy_file(kInstall + f, root_ + "tables/" + f);
    for (const char* f : {"lidocaine.mol", "ethane.mol"})
      fs::copy_file(kInstall + "Data/3ROdur/" + f, root_ + "Data/3ROdur/" + f);
    // The clipboard outlives a single test, and the window takes molecules from it, so text left
    // there could load by itself.
    Clipboard().Clear();
    TNMassArgs a;
    a.tool.dataRoot = root_;
    a.tool.installRoot = root_ + "tables/";
    a.tool.moleculeFolder = "RoreRuru";
    a.tool.aviFolder = "Avi";
    a.tool.printAllowed = false;
    window_ = std::make_unique<TNMass>(a);
    window_->resize(900, 640);
    window_->show();
    ASSERT_TRUE(test::WaitFor([&] { return window_->glView()->isVisible(); }, 10000));
    QApplication::processEvents();
  }
  void TearDown() override { window_.reset(); }

  // The answer is queued before the click, because the click opens the dialog and loads the file
  // before it returns. A failed ASSERT leaves this helper only; the calling test goes on.
  void Open(const char* name) {
    boxes_.FileNext(root_ + "Data/3ROdur/" + name);
    window_->ToolButton(1)->click();
    ASSERT_GT(window_->Model.AtomCount, 0);
  }
  QImage Frame() {
    QApplication::processEvents();
    return static_cast<QOpenGLWidget*>(window_->glView())->grabFramebuffer();
  }
  // The window pixel of a model point.
  QPoint Pixel(double x, double y, double z) const {
    // Uses the widget's logical size, which equals the frame's pixel size at a device pixel ratio
    // of 1. The result follows the current rotation and size and is stale once the view changes.
    const QWidget* v = window_->glView();
    double px = 0, py = 0;
    ProjectModelPoint(window_->Scene.scene.view, v->width(), v->height(), x, y, z, px, py);
    return {static_cast<int>(px), static_cast<int>(py)};
  }
  QPoint AtomPixel(int i) const {
    const kit::AtomXyz c = window_->SynMemo2.AtomCoords(i);
    return Pixel(c.x, c.y, c.z);
  }
  // Sum of the three channel differences, 0 to 765. White against (100, 50, 100) gives 155 + 205 +
  // 155 = 515, so a limit of 6 means practically the same colour.
  static int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
  }

  ScriptedMessages boxes_;
  std::string root_;
  std::unique_ptr<TNMass> window_;
};

TEST_F(MassViewTest, AtomsOutsideTheFragmentFadeWithTheTransparency) {
  TNMass& w = *window_;
  Open("lidocaine.mol");
  w.SpinEdit1->setValue(4);
  w.ToolButton(12)->click();
  ASSERT_TRUE(w.FragmentsReady);
  // The largest fragment of at most half the atoms: the rest of the molecule is see-through.
  int row = 0;
  std::size_t best = 0;
  for (std::size_t r = 0; r < w.XYFrag.rows.size(); ++r) {
    const std::string& m = w.XYFrag.rows[r].members;
    const auto in = static_cast<std::size_t>(std::count(m.begin(), m.end(), '1'));
    // The members string has one character per atom. With lidocaine's 39 atoms a fragment of 19
    // passes (38 <= 39) and one of 20 does not (40 > 39). The strict > keeps the first of equally
    // large fragments.
    if (w.XYFrag.rows[r].label == " 1frg" && in > best && in * 2 <= m.size()) {
      best = in;
      row = static_cast<int>(r) + 1;
    }
  }
  ASSERT_GT(row, 0);
  w.SpinEdit2->setValue(row);
  const std::string& members = w.XYFrag.rows[static_cast<std::size_t>(row - 1)].members;
  // A heavy atom outside the fragment, far from every fragment atom on the screen.
  int outside = 0, inside = 0, farthest = 0;
  for (int i = 1; i <= w.Model.AtomCount; ++i) {
    if (members[static_cast<std::size_t>(i - 1)] == '1') {
      if (!inside && w.Model.AtomicNumber[static_cast<std::size_t>(i)] != 1) inside = i;
      continue;
    }
    if (w.Model.AtomicNumber[static_cast<std::size_t>(i)] == 1) continue;
    int nearest = 1 << 30;
    for (int j = 1; j <= w.Model.AtomCount; ++j)
      if (members[static_cast<std::size_t>(j - 1)] == '1')
        nearest = std::min(nearest, (AtomPixel(i) - AtomPixel(j)).manhattanLength());
    // Takes the largest of the smallest distances: an atom 12 and 35 pixels from two fragment
    // atoms counts as 12. This picks the pixel least likely to be covered by an opaque atom.
    if (nearest > farthest) {
      farthest = nearest;
      outside = i;
    }
  }
  ASSERT_GT(outside, 0);
  ASSERT_GT(inside, 0);
  ASSERT_GT(farthest, 20);
  const QPoint o = AtomPixel(outside), f = AtomPixel(inside);
  std::vector<int> fade;
  QRgb opaque = 0;
  // 0 must come first: its frame sets the reference colour that the fragment is held to in the
  // other two, and fade[0] to fade[2] follow this order.
  for (int t : {0, 40, 100}) {
    SCOPED_TRACE(t);
    w.ScrollBar7->setValue(t);
    const QImage frame = Frame();
    fade.push_back(Distance(frame.pixel(o), qRgb(255, 255, 255)));
    // The fragment's atoms stay as they are.
    if (t == 0) opaque = frame.pixel(f);
    EXPECT_LE(Distance(frame.pixel(f), opaque), 6);
  }
  EXPECT_LE(fade[0], 6);  // invisible
  EXPECT_GT(fade[1], fade[0] + 20);
  EXPECT_GT(fade[2], fade[1] + 20);
  // Without this, a fragment pixel that showed only the white background would pass the check for
  // an unchanged colour.
  EXPECT_GT(Distance(opaque, qRgb(255, 255, 255)), 60);
}

TEST_F(MassViewTest, BondColoursTellCleavableAndNoSplitBonds) {
  TNMass& w = *window_;
  Open("ethane.mol");
  w.ToolButton(30)->click();  // hydrogens hidden
  ASSERT_FALSE(w.ToolButton(30)->isChecked());
  int cc = 0;
  for (int k = 1; k <= w.Model.BondCount; ++k) {
    const kit::BondRecord b = w.SynMemo2.Bond(k);
    if (w.Model.AtomicNumber[static_cast<std::size_t>(b.first)] == 6 &&
        w.Model.AtomicNumber[static_cast<std::size_t>(b.second)] == 6)
      cc = k;
  }
  ASSERT_GT(cc, 0);
  const kit::BondRecord bond = w.SynMemo2.Bond(cc);
  const kit::AtomXyz a = w.SynMemo2.AtomCoords(bond.first), b = w.SynMemo2.AtomCoords(bond.second);
  // One pixel serves all frames of the test, since the steps change the bond's colour and leave
  // the view still. The hidden hydrogens cannot cover it.
  const QPoint mid = Pixel((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
  const QRgb plain = Frame().pixel(mid);
  EXPECT_LE(std::abs(qRed(plain) - qBlue(plain)) + std::abs(qGreen(plain) - qBlue(plain)), 12) << std::hex << plain;

  // After a generation the cleavable C-C bond is marked in (0, 50, 50) while ToolButton36 is down.
  w.ToolButton(12)->click();
  ASSERT_TRUE(w.ToolButton(36)->isEnabled());
  w.ToolButton(36)->click();
  const QRgb marked = Frame().pixel(mid);
  EXPECT_LT(qRed(marked) + 30, qGreen(marked)) << std::hex << marked;
  EXPECT_LE(std::abs(qGreen(marked) - qBlue(marked)), 12) << std::hex << marked;
  w.ToolButton(36)->click();
  EXPECT_LE(Distance(Frame().pixel(mid), plain), 6);

  // "No splite": plain halves in (100, 50, 100), and the generator finds nothing to cut.
  w.ToolButton(33)->click();
  w.Scene.selectedA = bond.first;
  w.Scene.selectedB = bond.second;
  w.ListBox4Click(4);
  w.ToolButton(33)->click();
  const QRgb noSplit = Frame().pixel(mid);
  EXPECT_GT(qRed(noSplit), qGreen(noSplit) + 30) << std::hex << noSplit;
  EXPECT_LE(std::abs(qRed(noSplit) - qBlue(noSplit)), 12) << std::hex << noSplit;
  boxes_.clear();
  w.ToolButton(12)->click();
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"No bond for Spliter"});
}

TEST_F(MassViewTest, PictureFilesAreWrittenByTheirExtension) {
  TNMass& w = *window_;
  Open("ethane.mol");
  struct Case {
    const char* chosen;
    const char* written;  // nullptr: nothing
  };
  const Case cases[] = {{"bare", "bare.bmp"}, {"pic.jpg", "pic.jpg"}, {"pic.gif", "pic.gif"},
                        {"pic.png", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    boxes_.clear();
    boxes_.FileNext(root_ + c.chosen);
    w.ToolButton(18)->click();
    ASSERT_EQ(boxes_.dialogs().size(), 1u);
    EXPECT_EQ(boxes_.dialogs()[0].title, "Image Save");
    EXPECT_EQ(boxes_.dialogs()[0].fileName, root_ + "Data/3ROdur/ethane.bmp");
    EXPECT_TRUE(boxes_.texts().empty()) << boxes_.texts()[0];
    if (c.written) {
      EXPECT_TRUE(fs::exists(root_ + c.written));
    } else {
      EXPECT_FALSE(fs::exists(root_ + c.chosen));
      EXPECT_FALSE(fs::exists(root_ + c.chosen + std::string(".bmp")));
    }
  }
  // The square side is 0.8 of the picture's height: 1890 pixels at 300 dpi for a wide view.
  const QImage& square = w.LastPicture();
  EXPECT_EQ(square.width(), square.height());
  EXPECT_GT(square.width(), 500);
  // The molecule is in it, on the white of a file picture.
  EXPECT_EQ(square.pixel(2, 2), qRgb(255, 255, 255));
  // Every eighth pixel in both directions is sampled, so 50 hits stand for about 50 * 64 = 3200
  // drawn pixels.
  int drawn = 0;
  for (int y = 0; y < square.height(); y += 8)
    for (int x = 0; x < square.width(); x += 8) drawn += square.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(drawn, 50);
}

TEST_F(MassViewTest, TheClipboardRoundTripKeepsTheViewWhenItHasOne) {
  TNMass& w = *window_;
  Open("ethane.mol");
  w.Scene.scene.view.AngleX = 30;
  w.Scene.scene.view.AngleY = -45;
  w.ScrollBar2->setValue(150);
  w.ToolButton(14)->click();
  ASSERT_TRUE(Clipboard().HasPicture());
  const std::string text = Clipboard().Text();
  ASSERT_NE(text.find("Zelvix  END"), std::string::npos);
  // Cuts the text right behind the six characters of "M  END", which drops the view data that the
  // export puts after the molecule.
  const std::string molecule = text.substr(0, text.find("M  END") + 6) + "\r\n";
  struct Case {
    const char* name;
    std::string text;
    int angleX, angleY, size;
  };
  // The second case runs after the first one's view was set, so 0, 0 and 100 show that old angles
  // and size are not kept.
  for (const Case& c : {Case{"with the view", text, 30, -45, 150}, Case{"molecule only", molecule, 0, 0, 100}}) {
    SCOPED_TRACE(c.name);
    w.ToolButton(1)->click();  // cancelled: no molecule
    ASSERT_EQ(w.Model.AtomCount, 0);
    // Setting the text is enough to start the import, with no click or event processing before the
    // check. The 8 atoms are C2H6, and MoleculeFile stays empty because no file was opened.
    Clipboard().SetText(c.text);
    ASSERT_EQ(w.Model.AtomCount, 8);
    EXPECT_EQ(w.Scene.scene.view.AngleX, c.angleX);
    EXPECT_EQ(w.Scene.scene.view.AngleY, c.angleY);
    EXPECT_EQ(w.ScrollBar2->value(), c.size);
    EXPECT_TRUE(w.MoleculeFile.empty());
    EXPECT_TRUE(w.ToolButton(14)->isEnabled());
  }
}

}  // namespace
}  // namespace zx::massfrag
