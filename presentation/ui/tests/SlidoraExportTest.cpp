// The entry PresPict as the tools call it: the window comes up modally and the message box
// at close is answered by the test.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "presentation/Image.h"
#include "slidora/Slidora.h"
#include "TestFolders.h"

namespace zx {
namespace {

namespace fs = std::filesystem;

// Closes the composer once it shows and answers the box that follows.
void CloseAndAnswer(QMessageBox::StandardButton answer) {
  // The modal entry does not return until the window is closed, so the answer has to come from a
  // timer firing in its event loop. The timer has no parent and frees itself once a box is
  // answered.
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    // Boxes are looked for before the composer: it can still be visible while its closing question
    // is up, and would then be told to close again.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        poll->stop();
        poll->deleteLater();
        // The box must offer this standard button, since button() returns null for one it does not
        // have.
        box->button(answer)->click();
        return;
      }
    }
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("NPres") && w->isVisible()) {
        // Closing is queued so that this handler returns first. close() blocks while the question
        // box is open, and a timer still inside its timeout is not fired again, so the box would
        // never be answered.
        QTimer::singleShot(0, w, [w] { w->close(); });
        return;
      }
  });
  poll->start();
}

TEST(SlidoraExport, ViewerHandOffClosedWithYes) {
  const std::string root = testing::FreshDataRoot("export", "viewer_handoff.prs");
  const std::string work = testing::WorkFolderOf(root);
  std::string message;
  ASSERT_TRUE(SaveBmpFile(work + "IntPresent1.bmp", testing::FourColourPicture(64), message));
  ShortString help("zelvix.chm"), dataRoot(root), folder("Pres");
  std::uint8_t exists = 1, current = 1;
  // Has to be armed before PresPict, which blocks until the window is closed.
  CloseAndAnswer(QMessageBox::Yes);
  PresPict(help, dataRoot, folder, 2244, 6, exists, current);
  EXPECT_EQ(exists, 1);
  EXPECT_EQ(current, 1);
  for (const char* name : {"IntPresent.prs", "IntPresent1.bmp", "IntPresent1.jpg"})
    EXPECT_TRUE(fs::exists(work + name)) << name;
  const ImageResult out = LoadBmpFile(work + "IntPresent.bmp");
  ASSERT_TRUE(out.ok) << out.message;
  ASSERT_EQ(out.image.Width(), 2244);
  ASSERT_EQ(out.image.Height(), 2244);
  // 561 is a quarter of 2244 and 1683 three quarters, so the samples lie at the centres of two
  // opposite quarters, away from the edges where scaling could blend colours.
  EXPECT_EQ(out.image.Pixel(561, 561), (Rgb{255, 0, 0}));
  EXPECT_EQ(out.image.Pixel(1683, 1683), (Rgb{255, 255, 0}));
}

TEST(SlidoraExport, NewPictureClosedWithNoInEveryPixelFormat) {
  for (std::uint8_t format = 0; format <= 7; ++format) {
    const std::string root = testing::FreshDataRoot("export_new");
    ShortString help, dataRoot(root), folder("Pres");
    std::uint8_t exists = 0, current = 1;
    CloseAndAnswer(QMessageBox::No);
    PresPict(help, dataRoot, folder, 500, format, exists, current);
    EXPECT_EQ(exists, 0);
    // Goes in as 1, so the 0 shows that the call wrote it back.
    EXPECT_EQ(current, 0);
    EXPECT_FALSE(fs::exists(testing::WorkFolderOf(root) + "IntPresent.prs"));
    // Always the 24-bit file the page reads.
    const ImageResult out = LoadBmpFile(testing::WorkFolderOf(root) + "IntPresent.bmp");
    ASSERT_TRUE(out.ok) << out.message;
    // The cast makes a failure print the format as a number; a std::uint8_t would print as a
    // character.
    EXPECT_EQ(out.image.Width(), 500) << int(format);
  }
}

// The page editor from the composer's hand-off: the picture is on the page, Save and Print
// are on; closing offers to save the description, answered No.
TEST(SlidoraExport, PresentWithThePictureReady) {
  const std::string root = testing::FreshDataRoot("export_present", "viewer_handoff.prs");
  const std::string work = testing::WorkFolderOf(root);
  std::string message;
  ASSERT_TRUE(SaveBmpFile(work + "IntPresent.bmp", testing::FourColourPicture(2244), message));
  // Both start false, so the test also fails if the page editor is never found.
  bool saveOn = false, printOn = false;
  QString label;
  auto* poll = new QTimer;
  poll->setInterval(20);
  // The results are captured by reference and filled while Present is still running; the timer
  // pointer is copied.
  QObject::connect(poll, &QTimer::timeout, [&, poll] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        poll->stop();
        poll->deleteLater();
        box->button(QMessageBox::No)->click();
        return;
      }
    }
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("NPaPres") && w->isVisible()) {
        // The widgets are read before the close is queued, while the window surely exists.
        saveOn = w->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->isEnabled();
        printOn = w->findChild<QPushButton*>(QStringLiteral("BitBtn6"))->isEnabled();
        label = w->findChild<QLabel*>(QStringLiteral("Label12"))->text();
        w->grab().save(QString::fromStdString(root + "page-editor.png"));
        QTimer::singleShot(0, w, [w] { w->close(); });
        return;
      }
  });
  poll->start();
  ShortString help, dataRoot(root), results("Results"), folder("Pres");
  Present(help, dataRoot, results, folder, 0, 1, 1);
  EXPECT_TRUE(saveOn);
  EXPECT_TRUE(printOn);
  EXPECT_EQ(label, QStringLiteral(" Modify attributes or create text or print "));
  EXPECT_TRUE(fs::exists(work + "IntPresent.prs"));  // delete-old 0 keeps it
}

}  // namespace
}  // namespace zx
