/*
 * Shows a live main window and judges its opening screen by the pixels it leaves and by how often
 * it draws. One test grabs the window as an image, counts colours in it and follows the number of
 * GL contexts through a renewal and the closing. The other compares frames and timer ticks over
 * short idle spells in each state of the window. Both first wait until some frames have been
 * drawn, so that nothing is measured on a window still coming up.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <cstdio>
#include <ctime>

#include <gtest/gtest.h>

#include "MainFixture.h"
#include "mainui/TOpeningScreen.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/QtWait.h"

namespace zx {
namespace {

using test::WaitFor;

// Each channel may be off by at most 11, so red passes from 63 to 85; this leaves room for small
// differences in rendering.
bool NearClearColour(QRgb p) {
  return std::abs(qRed(p) - 74) < 12 && std::abs(qGreen(p) - 153) < 12 &&
         std::abs(qBlue(p) - 191) < 12;
}

TEST(OpeningScreen, DrawsTheMoleculeBesideTheSidePanel) {
  ScriptedMessages messages;
  MainFixture f("gl");
  TCMain w(f.options);
  ASSERT_FALSE(w.startupStopped());
  w.show();
  ASSERT_TRUE(WaitFor([&] { return w.openingScreen()->framesDrawn() >= 5; }))
      << "frames: " << w.openingScreen()->framesDrawn();
  EXPECT_TRUE(messages.boxes().empty());
  EXPECT_EQ(TOpeningScreen::LiveContexts(), 1);
  // The drift must not have begun, so the molecule is still at its starting place when the picture
  // is taken.
  EXPECT_LT(w.animation().frameCounter, w.driftStartTicks());

  const QImage shot = w.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  ASSERT_TRUE(shot.save(QStringLiteral(ZX_TEST_TMP "/mainwindow.png")));

  // The opening screen: the clear colour around a molecule of other colours.
  const QRect gl(w.openingScreen()->mapTo(&w, QPoint(0, 0)),
                 QSize(w.openingScreen()->width() - w.sidePanel()->width(),
                       w.openingScreen()->height()));
  // Every second pixel each way is enough, since only shares are compared: of 10000 samples, more
  // than 2500 must be background and more than 200 something else.
  long background = 0, molecule = 0;
  for (int y = gl.top(); y < gl.bottom(); y += 2)
    for (int x = gl.left(); x < gl.right(); x += 2)
      (NearClearColour(shot.pixel(x, y)) ? background : molecule)++;
  const long total = background + molecule;
  EXPECT_GT(background, total / 4) << "no clear colour";
  EXPECT_GT(molecule, total / 50) << "no molecule";

  // The side panel: white with dark text lines.
  ASSERT_TRUE(w.sidePanel()->isVisible());
  const QRect panel(w.sidePanel()->mapTo(&w, QPoint(0, 0)), w.sidePanel()->size());
  // Greys from 80 to 240 count as neither, which keeps the smoothed edges of letters out of both
  // sums.
  long dark = 0, white = 0;
  for (int y = panel.top(); y < panel.bottom(); ++y)
    for (int x = panel.left(); x < panel.right(); ++x) {
      const int g = qGray(shot.pixel(x, y));
      if (g < 80) ++dark;
      if (g > 240) ++white;
    }
  EXPECT_GT(dark, 2000) << "side panel texts are missing";
  EXPECT_GT(white, dark);
  const std::vector<SidePanelLine> lines = SidePanelLines(1024);
  EXPECT_EQ(lines.front().text, QStringLiteral("Zelvix"));
  EXPECT_EQ(lines.back().text, QStringLiteral("Version 8.10"));

  // A tool's return makes a new context after the old one is gone.
  w.RecreateGLContext();
  // The new context need not exist yet, so none is allowed here; two would mean that the old one
  // outlived the call.
  EXPECT_LE(TOpeningScreen::LiveContexts(), 1);
  ASSERT_TRUE(WaitFor([&] { return w.openingScreen()->framesDrawn() >= 3; }));
  EXPECT_EQ(TOpeningScreen::LiveContexts(), 1);
  w.close();
  EXPECT_EQ(TOpeningScreen::LiveContexts(), 0);
}

// Frames drawn and timer ticks over a while of idling.
struct Idle {
  int frames = 0, ticks = 0;
  double cpuSeconds = 0;
};
// Returns differences of running counters, so only what happens inside the interval counts. Events
// are handled in slices of at most 20 ms to look at the clock again in between. The loop keeps
// polling, and its own processor time is part of cpuSeconds, which is why that figure is printed
// and not tested.
Idle IdleFor(TCMain& w, int milliseconds) {
  const int frames0 = w.openingScreen()->framesDrawn();
  const int ticks0 = w.ticks();
  const std::clock_t cpu0 = std::clock();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return {w.openingScreen()->framesDrawn() - frames0, w.ticks() - ticks0,
          static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC};
}

// The turning molecule is drawn once per animation tick at most, and not at all while the
// window is minimised, hidden or stepped back behind a tool.
TEST(OpeningScreen, DrawsAtTheTimersRateOnlyWhileItShows) {
  ScriptedMessages messages;
  MainFixture f("idle");
  TCMain w(f.options);
  w.show();
  ASSERT_TRUE(WaitFor([&] { return w.openingScreen()->framesDrawn() >= 5; }));
  const Idle shown = IdleFor(w, 1500);
  std::printf("shown: %d frames, %d ticks in 1.5 s, %.2f CPU seconds\n", shown.frames,
              shown.ticks, shown.cpuSeconds);
  EXPECT_GT(shown.frames, 5);
  // The one extra frame allows for a draw whose tick was counted just before the interval began.
  EXPECT_LE(shown.frames, shown.ticks + 1);

  w.showMinimized();
  // Lets the change of state and any paint still waiting go through before the counting starts.
  QApplication::processEvents();
  const Idle minimised = IdleFor(w, 500);
  EXPECT_EQ(minimised.frames, 0);
  EXPECT_EQ(minimised.ticks, 0);
  w.showNormal();
  // Each try idles for 100 ms and looks for one new frame, so the window may take several tries to
  // come back.
  ASSERT_TRUE(WaitFor([&] { return IdleFor(w, 100).frames > 0; }));

  w.HideForTool();
  const Idle behindTool = IdleFor(w, 500);
  EXPECT_EQ(behindTool.frames, 0);
  w.ShowAfterTool();
  ASSERT_TRUE(WaitFor([&] { return IdleFor(w, 100).frames > 0; }));

  w.hide();
  const Idle hidden = IdleFor(w, 500);
  EXPECT_EQ(hidden.frames, 0);
  EXPECT_EQ(hidden.ticks, 0);
  w.show();
  ASSERT_TRUE(WaitFor([&] { return IdleFor(w, 100).frames > 0; }));
  w.close();
}

}  // namespace
}  // namespace zx
