/*
 * Drives the movie window through its own handlers and checks what they leave behind: editor
 * state, message texts, the caption and the files in the temporary folder. Each test gets a newly
 * shown window, with scripted answers to its questions and file dialogs and a list that collects
 * its requests for the AVI window. An answer or file name has to be queued before the click that
 * asks for it. Playback advances on Timer2 and has to be waited for, while a bitmap run has
 * written its files by the time its click returns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "AviWindowTest.h"
#include "MovieFrames.h"
#include "movies/RotationRun.h"
#include "moviesui/TNMovAvi.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/QtWait.h"
#include "viewerkit/Geometry.h"
#include "viewerscene/ViewState.h"

namespace zx::movies {
namespace {

namespace fs = std::filesystem;

std::string Sample(const std::string& name) { return std::string(ZX_SOURCE_ROOT) + "/install/Data/3ROdur/" + name; }

// Opened as binary so that the carriage return of a CRLF line arrives here and is taken off, which
// gives the same result for both line ends. A file that cannot be opened gives an empty list, so
// check the size before indexing.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<std::string> out;
  std::string l;
  while (std::getline(f, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

class MovAviTest : public ::testing::Test {
 public:
  void SetUp() override { w_ = test::ShowAviWindow<TNMovAvi>(root_, aviCalls_, 1000, 760); }
  // The window goes while the other members still live. aviCalls_ is declared after w_, so without
  // this it would be destroyed before the window that was shown with it.
  void TearDown() override { w_.reset(); }

  std::string Temp() const { return root_ + "Data/Avi/Temp/"; }
  // The window pixel of an atom as the view projects it.
  QPoint PixelOf(int atom) const {
    const kit::AtomXyz c = w_->Movie.text().AtomCoords(atom);
    double x = 0, y = 0;
    ProjectModelPoint(w_->Scene.view, w_->glView()->width(), w_->glView()->height(), c.x, c.y, c.z, x, y);
    // Rounded, not cut, so the click lands within half a pixel of the projected centre in both
    // directions.
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
  }
  // Picks an atom as a user would, by a press and a release at its projected pixel, so a wrong
  // projection or a wrong hit test both show up. Atoms count from 1.
  void RightClick(int atom) {
    const QPoint p = PixelOf(atom);
    w_->FormMouseDown(Qt::RightButton, p.x(), p.y());
    w_->FormMouseUp();
  }
  void Press(int button, bool down) {
    // setChecked does not emit clicked, so the handler is called by hand, after the state is set,
    // which is the order of a real click.
    w_->ToolButton(button)->setChecked(down);
    w_->KindButtonClick(button);
  }
  // A bitmap run of `steps` frames of `size` pixels.
  void BitmapRun(const QString& steps, const QString& size) {
    w_->ToolButton(40)->setChecked(true);
    w_->ToolButton40Click();
    w_->Edit[3]->setText(steps);
    // With button 40 down Edit 8 is the frame size. In playback the same edit is the timer's
    // interval, as RunLimits shows.
    w_->Edit[8]->setText(size);
    w_->ToolButton4Click();
  }
  // Counts by extension because Info.txt lies in the same folder.
  int FrameFiles() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(Temp()))
      if (e.path().extension() == ".bmp") ++n;
    return n;
  }

  ScriptedMessages messages_;
  std::string root_;
  std::unique_ptr<TNMovAvi> w_;
  std::vector<AviWindowArgs> aviCalls_;
};

TEST_F(MovAviTest, CancelledOpenLeavesNoMolecule) {
  // A molecule with one trajectory is opened first, so the empty state at the end can only come
  // from the cancelled dialog.
  w_->OpenMolecule(Sample("butane_rotation.mol"));
  ASSERT_TRUE(w_->Movie.ok);
  ASSERT_EQ(w_->Editor.trajectories.size(), 1u);
  messages_.FileNext(std::nullopt);
  w_->ToolButton1Click();
  EXPECT_FALSE(w_->Movie.ok);
  EXPECT_TRUE(w_->Editor.trajectories.empty());
  EXPECT_FALSE(w_->Editor.loaded);
  EXPECT_FALSE(w_->ToolButton(4)->isEnabled());
  EXPECT_TRUE(messages_.texts().empty());
}

TEST_F(MovAviTest, OpenReadsTheMoviesBlock) {
  w_->OpenMolecule(Sample("butane_rotation.mol"));
  ASSERT_TRUE(w_->Movie.ok);
  EXPECT_EQ(w_->windowTitle().toStdString(), "Movies AVI creator, File: " + Sample("butane_rotation.mol"));
  EXPECT_TRUE(w_->ScrollBar5->isVisible());
  EXPECT_EQ(w_->Editor.maximum, 2);
  for (int n : kKindButtons) EXPECT_TRUE(w_->ToolButton(n)->isEnabled());
  // Each run edit stands beside its label.
  for (const auto& [label, edit] : {std::pair{6, 3}, std::pair{7, 8}, std::pair{8, 9}})
    EXPECT_LT(std::abs(w_->Label[static_cast<std::size_t>(label)]->y() - w_->Edit[static_cast<std::size_t>(edit)]->y()),
              w_->Label[static_cast<std::size_t>(label)]->height())
        << label;
  // A refused file also costs the molecule that was open: Movie.ok is false afterwards.
  w_->OpenMolecule(root_ + "x.txt");
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Not acceptable format"});
  EXPECT_FALSE(w_->Movie.ok);
}

// The run's limits: step counts 10..1000, frame sizes 100..2000, a blank interval ticks at 50 ms.
TEST_F(MovAviTest, RunLimits) {
  w_->OpenMolecule(Sample("butane_rotation.mol"));
  struct Case {
    const char* steps;
    int clamped;
  };
  for (const Case c : {Case{"5", 10}, Case{"5000", 1000}, Case{"500", 500}}) {
    w_->Edit[3]->setText(QString::fromUtf8(c.steps));
    w_->Edit[8]->setText(QString());
    w_->ToolButton4Click();
    EXPECT_EQ(w_->Edit[3]->text().toInt(), c.clamped);
    EXPECT_EQ(w_->ScrollBar5->maximum(), c.clamped);
    EXPECT_TRUE(w_->Timer2->isActive());
    EXPECT_EQ(w_->Timer2->interval(), 50);
    // Stopped by hand so that no tick of this case runs into the next one.
    w_->Timer2->stop();
  }
  // Typing the step count is held to the same limits.
  w_->Edit[3]->setText(QStringLiteral("5000"));
  w_->Edit3Key();
  EXPECT_EQ(w_->ScrollBar5->maximum(), 1000);
  w_->Edit[3]->setText(QStringLiteral("3"));
  w_->Edit3Key();
  EXPECT_EQ(w_->ScrollBar5->maximum(), 10);
  w_->Edit[3]->setText(QString());
  w_->Edit3Key();
  EXPECT_EQ(messages_.texts().back(), "Mising value Step count");

  for (const auto& [size, pixels] : {std::pair{"50", 100}, std::pair{"3000", 2000}}) {
    SCOPED_TRACE(size);
    // The 5 steps are lifted to 10, so frame 10 is the last one and Info.txt says 10. Size 50
    // becomes 100 and 3000 becomes 2000.
    BitmapRun(QStringLiteral("5"), QString::fromUtf8(size));
    const std::vector<std::string> info = Lines(Temp() + "Info.txt");
    // Ends the test here if the file is short, before the indexes below read past its end.
    ASSERT_GE(info.size(), 5u);
    EXPECT_EQ(info[1], "10");
    EXPECT_EQ(info[2], std::to_string(pixels));
    EXPECT_EQ(info[3], std::to_string(pixels));
    EXPECT_EQ(QImage(QString::fromStdString(Temp() + FrameFileName(10))).width(), pixels);
  }
  // A blank size stops a bitmap run with a message, unlike the blank interval in playback, which
  // falls back to 50 ms.
  BitmapRun(QStringLiteral("10"), QString());
  EXPECT_EQ(messages_.texts().back(), "Mising value Width = Height");
}

// A bitmap run whose length trajectory reaches 0 halfway stops there with one message; the
// frames before stay.
TEST_F(MovAviTest, FailingStepStopsTheRunOnce) {
  w_->OpenMolecule(Sample("butane.mol"));
  const std::string line = "    1    1    2    3    0    0       1.5      -1.5   67    0  202    0";
  w_->Editor.trajectories = {line};
  // The row runs from 1.5 to -1.5, so its value at profile p is 1.5 - 3p and reaches 0 at p = 0.5.
  // The loop counts the tenths that stay above 0; step good + 1 is the one that fails.
  int good = 0;
  while (1.5 - 3 * ProfileValue(line, (good + 1) / 10.0, w_->Editor.box) > 0) ++good;
  // The failing step has to fall well inside the ten, with frames before it and steps left after
  // it.
  ASSERT_GE(good, 3);
  ASSERT_LE(good, 6);
  messages_.clear();
  BitmapRun(QStringLiteral("10"), QStringLiteral("100"));
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Trajectory 1: Incorrect value"});
  EXPECT_EQ(FrameFiles(), good);
  // Info.txt counts the frames that were written, not the ten steps asked for.
  EXPECT_EQ(Lines(Temp() + "Info.txt")[1], std::to_string(good));
  EXPECT_FALSE(w_->BitmapMode());
}

TEST_F(MovAviTest, SaveFailureKeepsTheLastFileAndCaption) {
  w_->OpenMolecule(Sample("butane_rotation.mol"));
  const QString caption = w_->windowTitle();
  const std::string last = w_->LastFile;
  const std::string bad = root_ + "missing/folder/x.mol";
  EXPECT_FALSE(w_->SaveMovieFile(bad));
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Cannot write file " + bad});
  EXPECT_EQ(w_->LastFile, last);
  EXPECT_EQ(w_->windowTitle(), caption);
}

// The whole path: pick butane's dihedral with the mouse, give its end, drag the profile, store,
// save, reopen, play, render the frames and hand them to the AVI window.
TEST_F(MovAviTest, DihedralMovieFromPickToFrames) {
  w_->OpenMolecule(Sample("butane.mol"));
  ASSERT_TRUE(w_->Movie.ok);
  Press(17, true);
  EXPECT_FALSE(w_->ToolButton(4)->isEnabled());
  EXPECT_TRUE(w_->Panel3->isVisible());
  EXPECT_TRUE(w_->SpinEdit1->isVisible());
  for (int atom : {1, 2, 3, 4}) RightClick(atom);
  EXPECT_EQ(w_->Editor.chain, (std::array<int, 4>{1, 2, 3, 4}));
  // The stretched chain may measure 180 or -180, which is the same angle, hence the absolute
  // value.
  EXPECT_EQ(std::fabs(w_->Edit[1]->text().toDouble()), 180.0);
  EXPECT_FALSE(w_->Edit[1]->isEnabled());
  EXPECT_TRUE(messages_.texts().empty());
  w_->Edit[2]->setText(QStringLiteral("300"));
  // setText does not count as typing for a QLineEdit, so the editor's own copy is set and the
  // handler called by hand.
  w_->Editor.edit2 = "300";
  w_->ValueEdited(2);
  // Drag point 1 to the top left: a fast start.
  const ControlPoints start = w_->Editor.editing;
  // The press is exactly on control point 1, so the move that follows drags that point and not
  // another one.
  w_->Image4MouseDown(start.x1, start.y1);
  w_->Image4MouseMove(20, 5);
  w_->Image4MouseUp();
  EXPECT_EQ(w_->Editor.stored.y1, 5);
  // Releasing the button asks whether to keep the trajectory, so the answer is queued first.
  messages_.AnswerNext(MsgAnswer::Yes);
  Press(17, false);
  ASSERT_EQ(w_->Editor.trajectories.size(), 1u);
  // Columns 56 to 60 of the row hold y1 of the profile, so the 5 from the drag must come out here.
  EXPECT_EQ(TrajectoryField(w_->Editor.trajectories[0], 56, 60), "5");
  EXPECT_TRUE(w_->ToolButton(4)->isEnabled());

  const std::string saved = root_ + "Data/3ROdur/movie.mol";
  messages_.FileNext(saved);
  w_->ToolButton2Click();
  EXPECT_EQ(w_->windowTitle().toStdString(), "Movies AVI creator: " + saved);
  const std::vector<std::string> file = Lines(saved);
  EXPECT_EQ(file[1].rfind("  Zelvix ", 0), 0u);
  EXPECT_EQ(file[file.size() - 3], "MOVIES");

  w_->OpenMolecule(saved);
  ASSERT_EQ(w_->Editor.trajectories.size(), 1u);
  EXPECT_EQ(TrajectoryField(w_->Editor.trajectories[0], 41, 50), "300");
  // Playback: ten steps on the timer, ending at the end value.
  w_->Edit[3]->setText(QStringLiteral("10"));
  w_->Edit[8]->setText(QStringLiteral("5"));
  w_->ToolButton4Click();
  // The timer ticks only while events are processed, so the test waits in the event loop until the
  // run stops the timer itself, for 20 seconds at most.
  ASSERT_TRUE(zx::test::WaitFor([&] { return !w_->Timer2->isActive(); }, 20000));
  EXPECT_EQ(w_->ScrollBar5->value(), 10);
  const std::string& line = w_->Editor.trajectories[0];
  const double begin = std::stod(TrajectoryField(line, 31, 40));
  // The end is scaled by the profile's value at 1, since the drawn curve need not end at exactly
  // 1.
  const double end = begin + (300 - begin) * ProfileValue(line, 1, w_->Editor.box);
  // Dihedrals repeat every 360 degrees: a measured -60 and an expected 300 differ by -360, which
  // remainder folds to 0.
  EXPECT_NEAR(std::remainder(kit::AtomDihedral(w_->Movie.text(), 1, 2, 3, 4) - end, 360.0), 0, 0.01);

  BitmapRun(QStringLiteral("10"), QStringLiteral("120"));
  for (int k = 1; k <= 10; ++k) EXPECT_TRUE(fs::exists(Temp() + FrameFileName(k))) << k;
  const std::vector<std::string> info = Lines(Temp() + "Info.txt");
  ASSERT_EQ(info.size(), 12u);
  EXPECT_EQ(info[0], "ZelvixAvi");
  EXPECT_EQ(info[1], "10");
  EXPECT_EQ(info[4], "100");
  ASSERT_EQ(aviCalls_.size(), 1u);
  EXPECT_TRUE(aviCalls_[0].autoCreate);
  EXPECT_EQ(aviCalls_[0].aviName, "Avi");
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{kSaveItText});
}

// A picked chain off the bonds warns once it is complete.
TEST_F(MovAviTest, ImproperChainWithDBondedToCWarns) {
  w_->OpenMolecule(Sample("butane.mol"));
  Press(18, true);
  for (int atom : {1, 2, 3, 4}) RightClick(atom);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"No chemical bond"});
  EXPECT_FALSE(w_->Editor.picking);
}

// Blending lobes on the scene with the profile editor open, saved for a look.
TEST_F(MovAviTest, BlendingLobesAndTheProfileEditor) {
  w_->OpenMolecule(Sample("butane.mol"));
  w_->Editor.trajectories = {"    1    5    1    2    3    8      -100       100   67    0  202    0",
                             "    2    6    2    3    4    0        60        10   67    0  202    0"};
  w_->Editor.loaded = true;
  w_->ScrollBar5->setValue(250);
  EXPECT_EQ(w_->Movie.lobes[2].kind, 2);
  EXPECT_EQ(w_->Movie.lobes[3].kind, 1);
  Press(12, true);
  // The first row's begin value, columns 31 to 40, is what the pressed button puts into the edit.
  EXPECT_EQ(w_->Editor.edit1, "-100");
  EXPECT_TRUE(w_->Panel3->isVisible());
  QApplication::processEvents();
  const QImage shot = w_->grab().toImage();
  shot.save(QString::fromStdString(root_ + "lobes.png"));
  // The profile editor shows its red handles and the black curve.
  const QImage profile = w_->Image4->pixmap().toImage();
  // Each comparison adds 0 or 1, so the sums count exact colours only. Smoothed edge pixels drop
  // out, which is why the limits below are low bounds.
  int red = 0, black = 0;
  for (int y = 0; y < profile.height(); ++y)
    for (int x = 0; x < profile.width(); ++x) {
      const QColor c = profile.pixelColor(x, y);
      red += c == QColor(Qt::red);
      black += c == QColor(Qt::black);
    }
  EXPECT_GT(red, 50);
  EXPECT_GT(black, 200);
  EXPECT_TRUE(messages_.texts().empty());
}

}  // namespace
}  // namespace zx::movies
