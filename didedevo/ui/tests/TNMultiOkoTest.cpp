// The multi-molecule window under a GL display: three samples loaded and drawn with their
// planes and the stereo view, one molecule placed and edited, and every export of the set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QOpenGLWidget>
#include <QScrollBar>
#include <QToolButton>

#include <cmath>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "didedevoui/TNMultiOko.h"
#include "platform/Clipboard.h"
#include "platform/ScriptedMessages.h"
#include "platform/qt/PagePrinter.h"
#include "presentation/PictureModel.h"
#include "testsupport/QtWait.h"
#include "viewerscene/ViewState.h"

namespace zx::didedevo {
namespace {

namespace fs = std::filesystem;

// Builds a path inside the source tree, so the samples are read where they lie and each test
// writes only below its own root_.
std::string Sample(const char* name) {
  return std::string(ZX_SOURCE_ROOT) + "/install/Data/3ROdur/" + name;
}

// Binary mode keeps line ends and picture bytes as they are on disk. A file that cannot be opened
// gives an empty string, so the caller's comparison fails instead of throwing.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The hand-off's calls as the presentation library would receive them.
struct HandOffCall {
  std::string entry, root, folder;
  int side = 0;
};
// Global because the recorders below are free functions with no fixture to write to. It outlives a
// test, so a test that counts calls clears it first.
std::vector<HandOffCall> gCalls;
std::uint8_t gSaved = 1;

// The strings are copied out, since the ShortString references belong to the caller. The folder is
// the third argument here but the fourth in RecordPresent.
void RecordPresPict(ShortString&, ShortString& root, ShortString& folder, std::int32_t side,
                    std::uint8_t, std::uint8_t&, std::uint8_t& saved) {
  gCalls.push_back({"PresPict", root.str(), folder.str(), side});
  saved = gSaved;
}
void RecordPresent(ShortString&, ShortString& root, ShortString&, ShortString& folder, std::uint8_t,
                   std::uint8_t, std::uint8_t) {
  gCalls.push_back({"Present", root.str(), folder.str(), 0});
}

// Plain mean of the slot's atom positions, not weighted by element. Each coordinate is divided
// before it is added, so each of water's three atoms brings a third of its x, y and z. The slot
// must hold atoms.
kit::Point3 Centroid(const MoleculeSet& s, int slot) {
  kit::Point3 c;
  const SlotRange& r = s.slot(slot);
  for (int i = r.first(); i <= r.last(); ++i) {
    const kit::AtomXyz p = s.text().AtomCoords(i);
    c.x += p.x / r.atoms;
    c.y += p.y / r.atoms;
    c.z += p.z / r.atoms;
  }
  return c;
}

// Drives the window by setting a button's checked state and then calling its handler, because
// setChecked does not emit clicked. File dialogs and message boxes go through messages_, so an
// answer has to be queued before the handler that asks for it.
class MultiOkoTest : public ::testing::Test {
 public:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = (fs::path(ZX_TEST_TMP) / name).string() + "/";
    // Files left by an earlier run are removed, or they could satisfy a check on a file this run
    // failed to write.
    fs::remove_all(root_);
    fs::create_directories(root_ + "Data/Presentation");
    // The printer is registered before the window exists and taken back only after the window is
    // gone, as it is a member of the fixture and dies with it.
    SetPagePrinter(&printer_);
    TNOkoArgs a;
    a.helpFile = "Zelvix.chm";
    a.dataRoot = root_;
    a.installRoot = std::string(ZX_SOURCE_ROOT) + "/install/";
    a.resultsFolder = "Results";
    a.presentationFolder = "Presentation";
    a.moleculeFolder = "3ROdur";
    a.printAllowed = true;
    w_ = std::make_unique<TNMultiOko>(a);
    // Both entries are replaced before any click, so the hand-off lands in gCalls and not in the
    // presentation library.
    w_->PresPictEntry = &RecordPresPict;
    w_->PresentEntry = &RecordPresent;
    w_->resize(1000, 700);
    w_->show();
    // Frame and AtomPixel depend on the GL view's real size, so no test goes on until it is shown;
    // after 10 seconds the test fails here.
    ASSERT_TRUE(test::WaitFor([&] { return w_->glView()->isVisible(); }, 10000));
    QApplication::processEvents();
  }
  void TearDown() override {
    w_.reset();
    SetPagePrinter(nullptr);
  }

  // The slot's button down, then its load button with the file chosen.
  void Load(int slot, const std::string& path) {
    // Slots 1, 2 and 3 have buttons 21, 24 and 31.
    const int button = slot == 1 ? 21 : slot == 2 ? 24 : 31;
    if (!w_->Down(button)) {
      w_->ToolButton(button)->setChecked(true);
      w_->SlotButtonClick(slot);
    }
    messages_.FileNext(path);
    w_->LoadButtonClick(slot);
  }
  void LoadThree() {
    Load(1, Sample("water.mol"));
    Load(2, Sample("benzene.mol"));
    Load(3, Sample("pyridine.mol"));
  }
  // The slot's button pressed down (from whole-set mode or another slot).
  void Select(int slot) {
    const int button = slot == 1 ? 21 : slot == 2 ? 24 : 31;
    // A button that is already down is released first through its handler, so the press below is a
    // real change and the slot is selected afresh.
    if (w_->Down(button)) {
      w_->ToolButton(button)->setChecked(false);
      w_->SlotButtonClick(slot);
    }
    w_->ToolButton(button)->setChecked(true);
    w_->SlotButtonClick(slot);
  }
  QImage Frame() {
    auto* view = static_cast<QOpenGLWidget*>(w_->glView());
    // grabFramebuffer renders the scene anew before reading it, so the image shows the state at
    // the call even if no paint event has run.
    return view->grabFramebuffer();
  }
  // The window pixel of an atom as the scene draws it.
  QPoint AtomPixel(int atom) {
    // Uses the coordinates and view of this moment; a pixel kept from before a turn, an edit or
    // another load would point elsewhere.
    const kit::AtomXyz p = w_->Set->text().AtomCoords(atom);
    double x = 0, y = 0;
    EXPECT_TRUE(ProjectModelPoint(w_->Scene.view, w_->glView()->width(), w_->glView()->height(), p.x,
                                  p.y, p.z, x, y));
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
  }
  void RightClickAtom(int atom) {
    // The pick goes through the window's own hit test at that pixel, with press and release at one
    // place so that nothing is dragged.
    const QPoint at = AtomPixel(atom);
    w_->FormMouseDown(Qt::RightButton, at.x(), at.y());
    w_->FormMouseUp();
  }

  QtPagePrinter printer_{QStringLiteral(ZX_TEST_TMP "/multi-print.pdf"), 300};
  ScriptedMessages messages_;
  std::string root_;
  std::unique_ptr<TNMultiOko> w_;
};

int CountPixels(const QImage& image, const std::function<bool(QRgb)>& keep) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += keep(image.pixel(x, y)) ? 1 : 0;
  return n;
}

// The translucent plane over white: pale yellow.
bool Yellowish(QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < qRed(c) - 15; }
// One channel below 200 is enough. A pale plane pixel such as (230, 230, 210) is Yellowish, as 210
// < 230 - 15, yet does not count here.
bool NotWhite(QRgb c) { return qRed(c) < 200 || qGreen(c) < 200 || qBlue(c) < 200; }

TEST_F(MultiOkoTest, StartsEmptyWithOnlyTheSlotsAndToggles) {
  EXPECT_EQ(w_->windowTitle().toStdString(), kMultiCaption);
  for (int n : {2, 3, 6, 7, 43, 11, 25, 33, 1, 13, 19, 14, 15, 35}) EXPECT_FALSE(w_->ToolButton(n)->isEnabled()) << n;
  for (int n : {21, 24, 31, 39, 40, 41, 42, 12, 27}) EXPECT_TRUE(w_->ToolButton(n)->isEnabled()) << n;
  EXPECT_TRUE(w_->Down(40));
  EXPECT_FALSE(w_->ScrollBar2->isEnabled());
  EXPECT_EQ(w_->HelpContext(), 6000);
}

TEST_F(MultiOkoTest, ThreeSamplesMergeDrawAndFaceTheViewer) {
  LoadThree();
  // The streamed text is evaluated only when the assertion fails, so front() is not called on an
  // empty list.
  ASSERT_TRUE(messages_.boxes().empty()) << messages_.texts().front();
  const MoleculeSet& s = *w_->Set;
  // Water has 3 atoms, benzene 12 and pyridine 11, so the merged set numbers its atoms from 1 to
  // 26.
  EXPECT_EQ(s.N(), 3 + 12 + 11);
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(s.slot(k).filled) << k;
  for (int n : {2, 3, 6, 7, 43, 1, 19, 28}) EXPECT_TRUE(w_->ToolButton(n)->isEnabled()) << n;
  EXPECT_TRUE(w_->ScrollBar2->isEnabled());
  // After the load's front view the three centroids share one depth.
  EXPECT_NEAR(Centroid(s, 1).z, Centroid(s, 2).z, 1e-3);
  EXPECT_NEAR(Centroid(s, 1).z, Centroid(s, 3).z, 1e-3);

  QApplication::processEvents();
  const QImage withPlane = Frame();
  withPlane.save(QString::fromStdString(root_ + "three_xz.png"));
  EXPECT_GT(CountPixels(withPlane, NotWhite), 1000);
  EXPECT_GT(CountPixels(withPlane, Yellowish), 1000);
  w_->ToolButton(40)->setChecked(false);
  QApplication::processEvents();
  const QImage noPlane = Frame();
  // Zero shows that the molecules have no yellowish pixel of their own, so those counted before
  // came from the plane.
  EXPECT_EQ(CountPixels(noPlane, Yellowish), 0);

  // Stereo: nearly parallel projection with the set at about the same size.
  w_->ToolButton(27)->setChecked(true);
  w_->ToolButton27Click();
  EXPECT_EQ(w_->Scene.view.NearPlane, 9);
  EXPECT_EQ(w_->Scene.view.FarPlane, 1200);
  QApplication::processEvents();
  const QImage stereo = Frame();
  stereo.save(QString::fromStdString(root_ + "three_stereo.png"));
  // The frame without the plane is the baseline, because the plane is still off in stereo. With
  // 9000 pixels there, the stereo frame must have more than 3000 and fewer than 27000.
  const int normalPixels = CountPixels(noPlane, NotWhite);
  const int stereoPixels = CountPixels(stereo, NotWhite);
  EXPECT_GT(stereoPixels, normalPixels / 3);
  EXPECT_LT(stereoPixels, normalPixels * 3);
}

TEST_F(MultiOkoTest, RefusedLoadsLeaveTheSlotEmpty) {
  Load(1, Sample("water.mol"));
  Load(2, Sample("caffeine.xyz"));
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_EQ(messages_.texts()[0], "Not acceptable format");
  EXPECT_FALSE(w_->Set->slot(2).filled);
  // A cancelled dialog empties the slot too; the next merge goes without it.
  Load(2, Sample("benzene.mol"));
  EXPECT_TRUE(w_->Set->slot(2).filled);
  // nullopt is the answer of a cancelled dialog.
  messages_.FileNext(std::nullopt);
  w_->LoadButtonClick(2);
  Load(3, Sample("pyridine.mol"));
  EXPECT_FALSE(w_->Set->slot(2).filled);
  // The count is read after the third load has merged again: 3 + 11 = 14, without benzene's 12.
  EXPECT_EQ(w_->Set->N(), 3 + 11);
}

TEST_F(MultiOkoTest, DragTurnsOnlyTheSelectedMolecule) {
  LoadThree();
  Select(2);
  ASSERT_EQ(w_->SelectedSlot(), 2);
  // A reference to the live set, so later reads see each edit; the text and centroid below are
  // copies to compare with.
  const MoleculeSet& s = *w_->Set;
  const std::string before = s.text().ToText();
  const kit::Point3 c2 = Centroid(s, 2);
  w_->FormMouseDown(Qt::LeftButton, 100, 100);
  w_->FormMouseMove(160, 130);
  w_->FormMouseUp();
  const kit::MoleculeText old = kit::MoleculeText::FromText(before);
  for (int i = 1; i <= s.N(); ++i) {
    // Atom lines are compared as text, so an atom outside slot 2 may not change by even a rounded
    // digit.
    const bool moved = old.AtomLineOf(i) != s.text().AtomLineOf(i);
    if (!s.slot(2).Holds(i)) {
      EXPECT_FALSE(moved) << i;
    }
  }
  EXPECT_NE(before, s.text().ToText());
  // The molecule turns about its own centre, so its centroid stays while its atoms move.
  EXPECT_NEAR(Centroid(s, 2).x, c2.x, 1e-3);
  EXPECT_NEAR(Centroid(s, 2).y, c2.y, 1e-3);
  EXPECT_EQ(w_->Scene.view.AngleY, 0);  // the view stays
  // Mirrored twice: back where it was.
  const std::string turned = s.text().ToText();
  // The text must come back exactly, so mirroring may not add rounding. The check in between rules
  // out a button that does nothing.
  w_->ToolButton35Click();
  EXPECT_NE(turned, s.text().ToText());
  w_->ToolButton35Click();
  EXPECT_EQ(turned, s.text().ToText());
}

TEST_F(MultiOkoTest, BondLengthTypedInTheThirdMolecule) {
  LoadThree();
  Select(3);
  const MoleculeSet& s = *w_->Set;
  // Atom numbers run through the whole set: after water's 3 and benzene's 12, pyridine starts at
  // 16.
  const int first = s.slot(3).first();
  // Pyridine's atoms 1 and 2 are bonded ring atoms.
  w_->ToolButton(15)->setChecked(true);
  w_->EditModeClick(15);
  RightClickAtom(first);
  RightClickAtom(first + 1);
  // Picks.atoms is counted from 1. The rest of the test works on this pair, so a missed pick ends
  // it here.
  ASSERT_EQ(w_->Picks.count, 2);
  ASSERT_EQ(w_->Picks.atoms[1], first);
  ASSERT_EQ(w_->Picks.atoms[2], first + 1);
  EXPECT_TRUE(w_->Edit1->isVisible());
  EXPECT_NEAR(w_->Edit1->text().toDouble(), kit::AtomDistance(s.text(), first, first + 1), 1e-3);
  const std::string before = s.text().ToText();
  // The rotation bar turns the branch about the bond; switched back, it returns to the pick.
  const kit::AtomXyz n = s.text().AtomCoords(first);
  w_->ToolButton(38)->setChecked(true);
  w_->ToolButton38Click();
  EXPECT_FALSE(w_->Edit1->isVisible());
  // No handler is called by hand: the bar's own value change has to turn the branch.
  w_->ScrollBar4->setValue(30);
  EXPECT_NE(before, s.text().ToText());
  EXPECT_NEAR(s.text().AtomCoords(first).x, n.x, 1e-4);
  EXPECT_NEAR(kit::AtomDistance(s.text(), first, first + 1),
              kit::AtomDistance(kit::MoleculeText::FromText(before), first, first + 1), 1e-3);
  w_->ToolButton(38)->setChecked(false);
  w_->ToolButton38Click();
  EXPECT_EQ(w_->ScrollBar4->value(), 0);
  EXPECT_TRUE(w_->Edit1->isVisible());
  for (int i = 1; i <= s.N(); ++i) {
    // Measured as a distance per atom, not as text, because the way back may differ in the last
    // digits.
    const kit::AtomXyz a = kit::MoleculeText::FromText(before).AtomCoords(i), b = s.text().AtomCoords(i);
    EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z), 0, 1e-3) << i;
  }
  // Setting the text changes no atom; the length is applied by Edit1Enter.
  w_->Edit1->setText(QStringLiteral("2.5"));
  w_->Edit1Enter();
  EXPECT_NEAR(kit::AtomDistance(s.text(), first, first + 1), 2.5, 1e-3);
  // Atoms of the other slots stay.
  const kit::MoleculeText old = kit::MoleculeText::FromText(before);
  for (int i = 1; i < first; ++i) EXPECT_EQ(old.AtomLineOf(i), s.text().AtomLineOf(i)) << i;
  // An atom outside the selected molecule in atom mode is refused.
  w_->ToolButton(14)->setChecked(true);
  w_->EditModeClick(14);
  // Atom 1 belongs to water in slot 1 while slot 3 is selected. The refusal also releases the mode
  // button.
  RightClickAtom(1);
  ASSERT_FALSE(messages_.texts().empty());
  EXPECT_EQ(messages_.texts().back(), "Out of the selected molecule 3");
  EXPECT_FALSE(w_->Down(14));
}

TEST_F(MultiOkoTest, SaveWritesWhatTheSceneShows) {
  LoadThree();
  // Set directly and not by a drag, so the expected coordinates follow from an exact angle.
  w_->Scene.view.AngleY = 90;
  const kit::AtomXyz a = w_->Set->text().AtomCoords(1);
  const std::string path = root_ + "set.mol";
  messages_.FileNext(path);
  w_->ToolButton2Click();
  EXPECT_EQ(w_->CurrentFileName, path);
  // The turn is now in the written coordinates, so the angle goes back to 0 and is not applied a
  // second time.
  EXPECT_EQ(w_->Scene.view.AngleY, 0);
  const kit::MoleculeText saved = kit::MoleculeText::FromText(ReadAll(path));
  EXPECT_EQ(saved.AtomCount(), 26);
  EXPECT_EQ(saved.BondCount(), w_->Set->B());
  EXPECT_EQ(saved.Line(saved.EndLineIndex()), "M  END");
  // A turn of 90 degrees about y: x becomes -z... as the scene turned it.
  const kit::AtomXyz b = saved.AtomCoords(1);
  // An atom at (1, 2, 3) is saved at (3, 2, -1).
  EXPECT_NEAR(b.x, a.z, 1e-3);
  EXPECT_NEAR(b.z, -a.x, 1e-3);
  EXPECT_NEAR(b.y, a.y, 1e-3);
}

TEST_F(MultiOkoTest, PictureFilesAndTheClipboard) {
  LoadThree();
  struct Case {
    std::string chosen, written;
    const char* magic;
  };
  // A name without an extension gets .bmp. The first bytes are checked because the extension alone
  // would not prove the format.
  const Case cases[] = {{root_ + "pic", root_ + "pic.bmp", "BM"},
                        {root_ + "pic.jpg", root_ + "pic.jpg", "\xFF\xD8"},
                        {root_ + "pic.gif", root_ + "pic.gif", "GIF"}};
  for (const Case& c : cases) {
    messages_.FileNext(c.chosen);
    w_->ToolButton43Click();
    EXPECT_EQ(ReadAll(c.written).substr(0, std::strlen(c.magic)), c.magic) << c.written;
  }
  const QImage picture(QString::fromStdString(root_ + "pic.bmp"));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.width(), picture.height());
  picture.save(QString::fromStdString(root_ + "picture.png"));
  EXPECT_GT(CountPixels(picture, NotWhite), 1000);
  // The folder does not exist, so the write must fail with a message that names the full path.
  messages_.FileNext(root_ + "missing/folder/pic.bmp");
  w_->ToolButton43Click();
  ASSERT_FALSE(messages_.texts().empty());
  EXPECT_EQ(messages_.texts().back(), "Cannot create file " + root_ + "missing/folder/pic.bmp");

  w_->ToolButton6Click();
  // The molecule's lines, eight view lines and the end line.
  const kit::MoleculeText copied = kit::MoleculeText::FromText(Clipboard().Text());
  const auto& lines = copied.lines();
  const std::size_t end = w_->Set->text().EndLineIndex();
  // Starts at index 4, the first atom line, after three header lines and the counts line, which
  // are not compared.
  for (std::size_t i = 4; i <= end; ++i) EXPECT_EQ(lines[i], w_->Set->text().Line(i)) << i;
  std::size_t last = lines.size();
  while (last > 0 && lines[last - 1].empty()) --last;
  ASSERT_GE(last, end + 10);
  EXPECT_EQ(lines[last - 1], "Zelvix  END");
  for (std::size_t i = last - 9; i < last - 1; ++i) EXPECT_GE(lines[i].size(), 30u) << i;
  EXPECT_TRUE(Clipboard().HasPicture());
}

TEST_F(MultiOkoTest, HandOffWritesThePictureAndCallsThePage) {
  LoadThree();
  const std::string folder = root_ + "Data/Presentation/";
  for (const std::uint8_t saved : {std::uint8_t{1}, std::uint8_t{0}}) {
    SCOPED_TRACE(saved);
    gCalls.clear();
    gSaved = saved;
    w_->ToolButton7Click();
    const QImage picture(QString::fromStdString(folder + "IntPresent1.bmp"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), picture.height());
    EXPECT_EQ(ReadAll(folder + "IntPresent.prs"), ViewerPresentationText(w_->CurrentFileName, w_->PictureSide));
    EXPECT_EQ(Clipboard().Text(), "\x01\x02\x03");
    // PresPict is called in both rounds, Present only when the first call reported the picture as
    // saved.
    ASSERT_EQ(gCalls.size(), saved ? 2u : 1u);
    EXPECT_EQ(gCalls[0].entry, "PresPict");
    EXPECT_EQ(gCalls[0].root, root_);
    EXPECT_EQ(gCalls[0].folder, "Presentation");
    EXPECT_EQ(gCalls[0].side, 2244);
    if (saved) {
      EXPECT_EQ(gCalls[1].entry, "Present");
    }
  }
  // A description that cannot be written starts nothing.
  gCalls.clear();
  fs::remove(folder + "IntPresent.prs");
  // A folder with something in it takes the file's place, so the description can be neither opened
  // for writing nor simply deleted.
  fs::create_directories(folder + "IntPresent.prs/blocked");
  w_->ToolButton7Click();
  EXPECT_TRUE(gCalls.empty());
  ASSERT_FALSE(messages_.texts().empty());
  EXPECT_EQ(messages_.texts().back(), "Cannot create file " + folder + "IntPresent.prs");
}

TEST_F(MultiOkoTest, EscapeCloses) {
  Load(1, Sample("water.mol"));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the closed window and its emptied set can be
  // checked at once.
  QApplication::sendEvent(w_.get(), &esc);
  EXPECT_FALSE(w_->isVisible());
  EXPECT_EQ(w_->Set->N(), 0);
}

}  // namespace
}  // namespace zx::didedevo
