#pragma once
// The viewer window of the tests: created with the test data's element table, shown and drawn,
// and the checks of its pictures.
#include <QApplication>
#include <QImage>

#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/ScriptedMessages.h"
#include "testsupport/QtWait.h"
#include "viewerui/TNOko.h"

namespace zx::test {

inline TNOkoArgs Args() {
  TNOkoArgs a;
  a.winVersionCode = 6;
  a.installRoot = ZX_TEST_DATA "/";
  a.dataRoot = ZX_TEST_TMP "/";
  a.moleculeFolder = "3R-Adododer";
  a.resultsFolder = "Results";
  a.presentationFolder = "Presentation";
  return a;
}

inline std::string Data(const char* name) { return std::string(ZX_TEST_DATA "/") + name; }

struct Viewer {
  ScriptedMessages messages;
  TNOko w{Args()};
  Viewer() {
    w.resize(1300, 760);
    w.show();
    EXPECT_TRUE(WaitFor([&] { return w.contextReady() && w.framesDrawn() > 0; }));
  }
  ~Viewer() { w.close(); }
  // Draws one frame and grabs it.
  QImage Shot(const char* png) {
    QImage shot = w.GrabScene().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shot.save(QString::fromLatin1(ZX_TEST_TMP "/") + QString::fromLatin1(png)));
    return shot;
  }
  void Press(int button) { w.ToolButton(button)->click(); }
};

// The channels of the pixel are ordered as those of the atom's colour (percent): a channel
// clearly above another stays above it, equal channels stay close.
inline ::testing::AssertionResult LooksLike(QRgb p, const std::array<int, 3>& c) {
  const int px[3] = {qRed(p), qGreen(p), qBlue(p)};
  if (px[0] + px[1] + px[2] < 60) return ::testing::AssertionFailure() << "background";
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      if (c[a] - c[b] >= 30 && px[a] <= px[b] + 15)
        return ::testing::AssertionFailure()
               << "channel " << a << " not above " << b << " (" << px[0] << "," << px[1] << ","
               << px[2] << ")";
      if (a < b && std::abs(c[a] - c[b]) <= 5 && std::abs(px[a] - px[b]) > 25)
        return ::testing::AssertionFailure()
               << "channels " << a << " and " << b << " differ (" << px[0] << "," << px[1]
               << "," << px[2] << ")";
    }
  return ::testing::AssertionSuccess();
}

// Every atom's pixel where the projection of the view puts its centre.
inline void ExpectAtomsWhereProjected(TNOko& w, const QImage& shot) {
  int checked = 0;
  for (int i = 1; i <= w.AtomCount; ++i) {
    const kit::AtomXyz c = w.SynMemo2.AtomCoords(i);
    double x = 0, y = 0;
    ASSERT_TRUE(ProjectModelPoint(w.View, shot.width(), shot.height(), c.x, c.y, c.z, x, y));
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    if (px < 0 || py < 0 || px >= shot.width() || py >= shot.height()) {
      ADD_FAILURE() << "atom " << i << " outside the view at " << px << "," << py << " of "
                    << shot.width() << "x" << shot.height();
      continue;
    }
    EXPECT_TRUE(LooksLike(shot.pixel(px, py), w.Atoms[static_cast<std::size_t>(i)].colour))
        << "atom " << i << " at " << px << "," << py;
    ++checked;
  }
  EXPECT_EQ(checked, w.AtomCount);
}

inline long CountNot(const QImage& shot, QRgb background) {
  long n = 0;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2)
      if ((shot.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) ++n;
  return n;
}

}  // namespace zx::test
