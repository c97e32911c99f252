#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>


#include "dataeditui/TNVytMat.h"
#include "platform/Clipboard.h"
#include "platform/ScriptedMessages.h"

namespace zx {
namespace {

// The window's size by the screen width, fitted to the screen's height; the reconstruction
// switch only in "Reconstruction", and a close without a save leaves no record.
TEST(TNVytMat, SizeModesAndCloseWithoutSave) {
  MemoryClipboard clip;
  SetClipboard(&clip);
  ScriptedMessages messages;
  struct Case {
    int screenWidth, screenHeight, width, height;
  };
  for (const Case& c : {Case{800, 600, 800, 550}, Case{1024, 768, 1024, 717},
                        Case{1600, 1000, 1600, 1000}}) {
    TNVytMatArgs args;
    args.screenWidth = c.screenWidth;
    args.screenHeight = c.screenHeight;
    bool checked = false;
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<TNVytMat*>(QApplication::activeModalWidget());
      if (!w) return;
      // The window fits the screen: at its proportion where the screen has room, else the
      // whole screen.
      const bool low = c.height >= c.screenHeight;
      EXPECT_EQ(w->isMaximized(), low);
      if (!low) {
        EXPECT_EQ(w->width(), c.width);
        EXPECT_EQ(w->height(), c.height);
      }
      EXPECT_LE(w->frameGeometry().height(), c.screenHeight);
      EXPECT_TRUE(w->RadioButton1->isChecked());
      EXPECT_FALSE(w->GroupBox2->isVisible());
      EXPECT_FALSE(w->BitBtn2->isEnabled());
      EXPECT_EQ(w->GroupBox3->title(), QStringLiteral(" Target Rows from File "));
      w->RadioButton3->click();
      EXPECT_TRUE(w->GroupBox2->isVisible());
      EXPECT_TRUE(w->RadioButton4->isChecked());
      w->RadioButton2->click();
      EXPECT_FALSE(w->GroupBox2->isVisible());
      EXPECT_EQ(w->GroupBox3->title(), QStringLiteral(" Target Columns from File "));
      checked = true;
      w->close();
    });
    RunMatrixBuilder(args);
    EXPECT_TRUE(checked);
  }
  EXPECT_TRUE(clip.Text().empty());
  SetClipboard(nullptr);
}

}  // namespace
}  // namespace zx
