/*
 * Runs the rotation window on sample and hand-made molecules and checks its angles, edits,
 * messages, frame files and pixels. A test fills the edits, sets the buttons and then calls the
 * handler that a user's action would reach. FrameModeOn has to come before a run that is to write
 * bitmaps; without it the run leaves Info.txt alone. The picture tests go through OneFrame, which
 * makes a short turn and reads one frame back from disk, and they compare frames with each other
 * or with colours worked out beforehand, so they need no stored reference pictures.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "AviWindowTest.h"
#include "MovieFrames.h"
#include "movies/RotationRun.h"
#include "moviesui/TNRotAvi.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/QtWait.h"

namespace zx::movies {
namespace {

namespace fs = std::filesystem;

std::string Samples() { return std::string(ZX_SOURCE_ROOT) + "/install/Data/3ROdur/"; }

struct Atom {
  const char* symbol;
  double x, y, z;
};
// The opacity is a percentage that the tests give with codes 11 to 14; the other codes leave it at
// 0.
struct Bond {
  int a, b, code;
  int opacity = 0;  // columns 13-15
};

// Writes a V2000 file in fixed columns: counts in three characters, coordinates in ten with four
// decimals, the symbol padded to two. Counts and atom numbers must stay below 1000, because a
// fourth digit would push the later columns to the right.
std::string MolFile(const std::vector<Atom>& atoms, const std::vector<Bond>& bonds) {
  char buf[160];
  std::string t = "test\r\n  header\r\n\r\n";
  std::snprintf(buf, sizeof buf, "%3d%3d  0  0  0  0  0  0  0  0  1 V2000\r\n", static_cast<int>(atoms.size()),
                static_cast<int>(bonds.size()));
  t += buf;
  for (const Atom& a : atoms) {
    std::snprintf(buf, sizeof buf, "%10.4f%10.4f%10.4f %-2s  0  0  0  0  0  0  0  0  0  0  0  0\r\n", a.x, a.y,
                  a.z, a.symbol);
    t += buf;
  }
  for (const Bond& b : bonds) {
    // The 0 in fourth place fills columns 10 to 12, which puts the opacity where it belongs: 1, 2,
    // 11, 0, 50 prints as three characters each, with 50 ending in column 15.
    std::snprintf(buf, sizeof buf, "%3d%3d%3d%3d%3d  0  0\r\n", b.a, b.b, b.code, 0, b.opacity);
    t += buf;
  }
  return t + "M  END\r\n";
}

class RotAviTest : public ::testing::Test {
 public:
  void SetUp() override { window_ = test::ShowAviWindow<TNRotAvi>(root_, aviCalls_, 900, 640); }
  // Resets the window first, since aviCalls_ is declared after it and would otherwise be destroyed
  // before it.
  void TearDown() override { window_.reset(); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = root_ + "Data/3ROdur/" + name;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before its path is handed on to be opened. Binary mode keeps the CRLF line ends as
    // given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Enter in an edit after setting its text.
  void Enter(int edit, const QString& text) {
    window_->Edit[static_cast<std::size_t>(edit)]->setText(text);
    window_->EditEnter(edit);
  }
  void FrameModeOn(const QString& size) {
    window_->Edit[2]->setText(size);
    window_->ToolButton(13)->setChecked(true);
    // The click also removes frames left in the temporary folder, so what lies there after a run
    // belongs to that run.
    window_->ToolButton13Click();
  }
  std::string Temp() const { return root_ + "Data/Avi/Temp/"; }
  // A file that is absent or unreadable gives a null image, which the tests check with isNull.
  QImage Frame(int k) const { return QImage(QString::fromStdString(Temp() + FrameFileName(k))); }
  // One frame of the molecule at the window's current settings, 200 px.
  QImage OneFrame() {
    FrameModeOn(QStringLiteral("200"));
    window_->Edit[1]->setText(QStringLiteral("10"));
    // Edit 8 is the x angle. Starting each turn about x from 0 makes the frames of separate calls
    // comparable.
    window_->Edit[8]->setText(QStringLiteral("0"));
    window_->RotateAbout(0);
    return Frame(9);  // at 360 degrees: the view as it was
  }

  ScriptedMessages messages_;
  std::string root_;
  std::unique_ptr<TNRotAvi> window_;
  std::vector<AviWindowArgs> aviCalls_;
};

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

TEST_F(RotAviTest, StartsWithoutAMolecule) {
  EXPECT_EQ(window_->LastFile, "");
  EXPECT_TRUE(fs::is_directory(Temp()));
  EXPECT_FALSE(window_->ToolButton(2)->isEnabled());
  EXPECT_FALSE(window_->ToolButton(11)->isEnabled());
  EXPECT_TRUE(window_->ToolButton(15)->isEnabled());
  EXPECT_TRUE(window_->ToolButton(28)->isChecked());
  EXPECT_EQ(window_->Edit[1]->text(), "360");
  EXPECT_EQ(window_->HelpContext(), 5100);
}

TEST_F(RotAviTest, OpensEveryFormatAndRefusesOthers) {
  window_->OpenMolecule(Samples() + "water.mol");
  EXPECT_TRUE(window_->Model.ModelBuilt);
  EXPECT_FALSE(window_->ConvertedInput);
  EXPECT_TRUE(window_->ToolButton(3)->isEnabled());
  EXPECT_EQ(window_->LastFile, Samples() + "water.mol");

  // The fixed-column sample: converted, offered for saving (cancelled), then prepared.
  window_->OpenMolecule(Samples() + "caffeine.xyz");
  EXPECT_TRUE(window_->ConvertedInput);
  EXPECT_EQ(window_->Model.AtomCount, 24);
  // The last file takes the converted name, .mol for .xyz, although the offer to save was
  // cancelled.
  EXPECT_EQ(window_->LastFile, Samples() + "caffeine.mol");

  messages_.clear();
  const std::string log = Write("x.log", "nothing");
  window_->OpenMolecule(log);
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"Not acceptable format"}));
  EXPECT_FALSE(window_->Model.ModelBuilt);
  // The last file is the path even when nothing was prepared.
  EXPECT_EQ(window_->LastFile, log);

  messages_.clear();
  window_->OpenMolecule(std::string(ZX_SOURCE_ROOT) + "/viewer/kit/tests/data/samples/xyz/water.xyz");
  // One message that names the file is required; its wording is left open.
  ASSERT_EQ(messages_.texts().size(), 1u);
  EXPECT_NE(messages_.texts()[0].find("water.xyz"), std::string::npos) << messages_.texts()[0];
  EXPECT_FALSE(window_->Model.ModelBuilt);
}

TEST_F(RotAviTest, EditsAndMouse) {
  window_->OpenMolecule(Samples() + "water.mol");
  // Limits and blanks in turn: an angle of 250 is cut to 180, a blank angle counts as 0, 5 steps
  // are lifted to 10 and a size of 2500 is cut to 2000. Only the blank step count gives a message.
  Enter(8, "250");
  EXPECT_EQ(window_->Scene.angles.x, 180);
  EXPECT_EQ(window_->Edit[8]->text(), "180");
  Enter(9, "");
  EXPECT_EQ(window_->Scene.angles.y, 0);
  Enter(1, "5");
  EXPECT_EQ(window_->Edit[1]->text(), "10");
  Enter(2, "2500");
  EXPECT_EQ(window_->FrameSize, 2000);
  messages_.clear();
  Enter(1, "  ");
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"Mising value Step count"}));

  // A drag that would reach 181 is not taken; the edit shows the kept angle.
  window_->CheckBox[7]->setChecked(true);
  Enter(10, "170");
  window_->FormMouseDown(Qt::LeftButton, 100, 100);
  // One pixel is one degree here: 170 + (111 - 100) = 181 passes the limit of 180, so the angle
  // stays.
  window_->FormMouseMove(111, 100);
  EXPECT_EQ(window_->Scene.angles.z, 170);
  EXPECT_EQ(window_->Edit[10]->text(), "170");
  // The refused move still became the new reference point: 170 + (116 - 111) = 175. Measured from
  // the press at 100 it would be 186 and refused again.
  window_->FormMouseMove(116, 100);
  EXPECT_EQ(window_->Scene.angles.z, 175);
  window_->FormMouseUp();

  window_->ToolButton(11)->setChecked(true);
  window_->OrbitalButtonClick(11);
  EXPECT_EQ(window_->HelpContext(), 2300);
  EXPECT_EQ(window_->SynMemo2.Line(3).substr(20, 1), "1");
  window_->ToolButton(11)->setChecked(false);
  window_->OrbitalButtonClick(11);
  EXPECT_EQ(window_->HelpContext(), 2000);
}

TEST_F(RotAviTest, FrameModeRunWritesTheFrameSet) {
  window_->OpenMolecule(Samples() + "water.mol");
  // A frame left by an earlier, longer run; it must be gone once frame mode is on, or it would mix
  // with the new set.
  std::ofstream(Temp() + "AviBitMap00099.bmp") << "old";
  // A size with decimals is accepted and comes out as 100 pixels.
  FrameModeOn(QStringLiteral("100.4"));
  EXPECT_FALSE(fs::exists(Temp() + "AviBitMap00099.bmp"));
  EXPECT_FALSE(window_->ToolButton(15)->isEnabled());
  window_->Edit[1]->setText(QStringLiteral("5"));
  window_->RotateAbout(1);
  EXPECT_EQ(window_->Edit[1]->text(), "10");
  for (int k = 1; k <= 10; ++k) {
    const QImage f = Frame(k);
    ASSERT_FALSE(f.isNull()) << k;
    EXPECT_EQ(f.size(), QSize(100, 100)) << k;
  }
  EXPECT_FALSE(fs::exists(Temp() + FrameFileName(11)));
  EXPECT_EQ(Lines(Temp() + "Info.txt"),
            (std::vector<std::string>{"ZelvixAvi", "10", "100", "100", "10", "Angle X 0", "Angle Y 0",
                                      "Angle Z 0", "ProgressBar 1 100", "ProgressBar 2 30", "ProgressBar 3 16",
                                      "ProgressBar Blend 80"}));
  // After the full turn the angle is back at its start and not at the last step.
  EXPECT_EQ(window_->Scene.angles.y, 0);
  // The run opens the AVI window for an automatic creation.
  ASSERT_EQ(aviCalls_.size(), 1u);
  EXPECT_TRUE(aviCalls_[0].autoCreate);
  EXPECT_EQ(aviCalls_[0].aviName, "Avi");
  // Afterwards: the mode is off, the frame edits stay and ToolButton15 stays disabled.
  EXPECT_FALSE(window_->ToolButton(13)->isChecked());
  EXPECT_FALSE(window_->Edit[2]->isHidden());
  EXPECT_FALSE(window_->Edit[3]->isHidden());
  EXPECT_FALSE(window_->ToolButton(15)->isEnabled());
  // The streamed text is evaluated only when the check fails, that is when the list is not empty,
  // so the index is valid.
  EXPECT_TRUE(messages_.texts().empty()) << messages_.texts()[0];
}

TEST_F(RotAviTest, ViewModeRunWritesOnlyInfo) {
  window_->OpenMolecule(Samples() + "water.mol");
  // The size set here must reach Info.txt even though the run writes no bitmap.
  Enter(2, "300");
  window_->Edit[1]->setText(QStringLiteral("10"));
  window_->RotateAll();
  EXPECT_FALSE(fs::exists(Temp() + FrameFileName(1)));
  const std::vector<std::string> info = Lines(Temp() + "Info.txt");
  ASSERT_EQ(info.size(), 12u);
  EXPECT_EQ(info[1], "10");
  EXPECT_EQ(info[2], "300");
  EXPECT_EQ(info[3], "300");
  EXPECT_TRUE(aviCalls_.empty());
}

TEST_F(RotAviTest, ASaveFailureIsShownOnceAndTheRunGoesOn) {
  window_->OpenMolecule(Samples() + "water.mol");
  FrameModeOn(QStringLiteral("100"));
  // A folder that already has the frame's name makes writing this one file fail, while its
  // neighbours can still be written.
  fs::create_directory(Temp() + FrameFileName(3));  // the frame cannot be written there
  window_->Edit[1]->setText(QStringLiteral("10"));
  window_->RotateAbout(2);
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"Rotation AVI creator, Cant save AviBitMap3.bmp"}));
  // Frames on both sides of the third show that the run neither stopped before it nor gave up
  // after it.
  for (int k : {1, 2, 4, 10}) EXPECT_FALSE(Frame(k).isNull()) << k;
}

// ---- the frames' pictures

bool Near(QRgb a, QRgb b, int tolerance = 6) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

TEST_F(RotAviTest, BackgroundStripsAndTheMoleculeWhereTheProjectionPutsIt) {
  // One oxygen atom at the centre.
  window_->OpenMolecule(Write("o.mol", MolFile({{"O", 0, 0, 0}}, {})));
  struct Case {
    const char* name;
    bool fog, black;
    QRgb background;
  };
  const Case cases[] = {{"white", false, false, qRgb(255, 255, 255)},
                        {"black", false, true, qRgb(0, 0, 0)},
                        {"fog", true, false, qRgb(128, 128, 128)}};
  for (const Case& c : cases) {
    window_->ToolButton(39)->setChecked(c.fog);
    window_->ToolButton(17)->setChecked(c.black);
    const QImage f = OneFrame();
    ASSERT_EQ(f.size(), QSize(200, 200)) << c.name;
    // The strips: 8 columns on the left (200 x 44 / 1000), 10 rows at the bottom.
    for (int y = 0; y < 200; y += 7) EXPECT_TRUE(Near(f.pixel(3, y), c.background)) << c.name << " y " << y;
    for (int x = 0; x < 200; x += 7) EXPECT_TRUE(Near(f.pixel(x, 196), c.background)) << c.name << " x " << x;
    // The projection of the centre: x = 100 - 10 + 8, y = 0.5528 x 200 - 10.
    const QRgb centre = f.pixel(98, 100);
    EXPECT_FALSE(Near(centre, c.background, 30)) << c.name;
    EXPECT_GT(qRed(centre), qBlue(centre) + 20) << c.name;  // oxygen is red
    // This pixel lies in the scene but clear of the atom, so it shows the cleared background and
    // not a strip.
    EXPECT_TRUE(Near(f.pixel(150, 40), c.background)) << c.name;
    // The background is chosen before the clear: the run's first frame has it already.
    EXPECT_TRUE(Near(Frame(1).pixel(150, 40), c.background)) << c.name;
  }
}

TEST_F(RotAviTest, BondCodesDrawAsTheAviCreatorsDrawThem) {
  auto frameOf = [&](int code, int opacity, int atomSlider) {
    // The carbons stand 4 units apart, which leaves a bare stretch of bond between them for the
    // pixel checks.
    window_->OpenMolecule(
        Write("cc.mol", MolFile({{"C", -2, 0, 0}, {"C", 2, 0, 0}}, {{1, 2, code, opacity}})));
    window_->ScrollBar1->setValue(atomSlider);
    return OneFrame();
  };
  const QImage none = frameOf(0, 0, 10);
  const QImage single = frameOf(1, 0, 10);
  EXPECT_NE(single, none);
  // Codes without a picture of their own split in two: these four draw no bond at all, while 99
  // falls back to a single bond.
  for (int code : {5, 6, 9, 10}) EXPECT_EQ(frameOf(code, 0, 10), none) << code;
  EXPECT_EQ(frameOf(99, 0, 10), single);
  for (int code : {2, 3, 4, 7, 8}) {
    const QImage f = frameOf(code, 0, 10);
    EXPECT_NE(f, single) << code;
    EXPECT_NE(f, none) << code;
  }
  // Code 11 at 50 %: the bond's middle lies between the opaque bond and the background.
  const QImage half = frameOf(11, 50, 10);
  const QRgb a = single.pixel(98, 100), h = half.pixel(98, 100), b = none.pixel(98, 100);
  // On the white background more red means less bond, so half cover must lie between the two, here
  // by more than 10 on each side.
  EXPECT_GT(qRed(h), qRed(a) + 10);
  EXPECT_LT(qRed(h), qRed(b) - 10);
  // Codes 12 to 14: opaque halves (a quarter of the way from atom 1, before any decoration)
  // with translucent decorations.
  for (int code : {12, 13, 14}) {
    const QImage f = frameOf(code, 50, 10);
    EXPECT_EQ(f.pixel(60, 100), single.pixel(60, 100)) << code;
    EXPECT_NE(f.pixel(60, 100), none.pixel(60, 100)) << code;
    EXPECT_NE(f, single) << code;
  }
  // With the atom slider at 100 no bond is drawn; at 99 it is.
  EXPECT_EQ(frameOf(1, 0, 100), frameOf(0, 0, 100));
  EXPECT_NE(frameOf(1, 0, 99), frameOf(0, 0, 99));
}

TEST_F(RotAviTest, HiddenHydrogens) {
  window_->OpenMolecule(Write("h2.mol", MolFile({{"H", -0.37, 0, 0}, {"H", 0.37, 0, 0}}, {{1, 2, 1}})));
  const QImage shown = OneFrame();
  // The state alone is enough; OneFrame draws anew and reads it then.
  window_->ToolButton(30)->setChecked(false);
  const QImage hidden = OneFrame();
  EXPECT_NE(shown, hidden);
  // QImage compares the pixel format as well, so the white image takes the format of the frame.
  QImage white(200, 200, hidden.format());
  white.fill(Qt::white);
  EXPECT_EQ(hidden, white);
}

TEST_F(RotAviTest, BenzeneWithItsRing) {
  window_->OpenMolecule(Samples() + "benzene.mol");
  ASSERT_TRUE(window_->Model.ModelBuilt);
  const QImage f = OneFrame();
  EXPECT_FALSE(f.isNull());
  f.save(QString::fromStdString(root_ + "benzene-frame.png"));
}

// From the menu's view: caffeine from its fixed-column file, labels and p-orbitals on, 36 steps
// about y at 500 px; the real AVI window writes and plays the AVI.
TEST_F(RotAviTest, CaffeineRotationMakesItsFramesAndTheAvi) {
  window_->OpenMolecule(Samples() + "caffeine.xyz");
  ASSERT_TRUE(window_->ToolButton(27)->isEnabled());
  window_->ToolButton(27)->setChecked(true);
  window_->ToolButton27Click();
  window_->ToolButton(11)->setChecked(true);
  window_->OrbitalButtonClick(11);
  EXPECT_TRUE(window_->Scene.orbitalsReady);
  FrameModeOn(QStringLiteral("500"));
  window_->Edit[1]->setText(QStringLiteral("36"));
  window_->openAviWindow = [](const AviWindowArgs& a) {
    // Close the AVI window once it plays what it wrote.
    auto* poll = new QTimer;
    // Waits until the player has a file open, which means the AVI has been written, and only then
    // closes the window.
    QObject::connect(poll, &QTimer::timeout, [poll] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* avi = qobject_cast<TNAviExec*>(w); avi && avi->isVisible() && avi->Player().isOpen()) {
          avi->close();
          // Deleted later because the timer is the sender of the signal being handled.
          poll->deleteLater();
        }
    });
    // Started before the call, so the poll also runs if OpenAviWindow returns only once its window
    // has closed.
    poll->start(100);
    OpenAviWindow(a);
  };
  // Queued before the run, since the run itself opens the AVI window at its end.
  messages_.AviCodecNext(AviCodecChoice{});
  window_->RotateAbout(1);
  for (int k = 1; k <= 36; ++k) EXPECT_EQ(Frame(k).size(), QSize(500, 500)) << k;
  EXPECT_FALSE(fs::exists(Temp() + FrameFileName(37)));
  EXPECT_EQ(Lines(Temp() + "Info.txt")[1], "36");
  const std::string avi = root_ + "Data/Avi/ZelvixAvi.avi";
  // One packet for each frame: 36 frames at 10 a second make 3.6 seconds.
  EXPECT_EQ(test::Probe(avi, "nb_read_packets"), "36");
  EXPECT_EQ(test::Probe(avi, "r_frame_rate"), "10/1");
  Frame(1).save(QString::fromStdString(root_ + "caffeine-frame1.png"));
  window_->grab().save(QString::fromStdString(root_ + "caffeine-window.png"));
  window_->close();
  EXPECT_EQ(window_->LastFile, Samples() + "caffeine.mol");
}

}  // namespace
}  // namespace zx::movies
