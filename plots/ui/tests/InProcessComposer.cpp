/*
 * Runs the composer window modally in the caller's process, with the closing click arranged
 * beforehand, and hands the window's two flags back through the reference parameters.
 */
#include "InProcessComposer.h"

#include <QTest>
#include <QTimer>

#include "presentationui/TNPres.h"

namespace zx::testing {

void InProcessPresPict(ShortString& help, ShortString& root, ShortString& folder,
                       std::int32_t side, std::uint8_t format, std::uint8_t& exists,
                       std::uint8_t& current) {
  TNPresArgs args;
  args.helpFile = help.str();
  args.dataRoot = root.str();
  args.presentationFolder = folder.str();
  args.outputSide = side;
  args.pixelFormat = format;
  args.pictureExists = exists;
  args.bitmapsCurrent = current;
  TNPres window(args);
  // exec blocks, so the click is posted first; the zero timer fires once the window's event loop
  // runs.
  QTimer::singleShot(0, &window, [&window] {
    if (gWhileComposerOpen) gWhileComposerOpen();
    QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
  });
  window.exec();
  exists = window.PictureExists;
  current = window.BitmapsCurrent;
}

}  // namespace zx::testing
