/*
 * Two C entry points that each run one modal window: PresPict the TNPres window, Present the
 * TNPaPres window. Both set up Qt, copy their arguments into a record and stop exceptions at the C
 * boundary. Present also gives its window a callback that goes back through PresPict with the same
 * paths.
 */
#include "slidora/Slidora.h"

#include <memory>
#include <type_traits>

#include "platform/Messages.h"
#include "platform/ToolExports.h"
#include "platform/qt/QtPlatform.h"
#include "presentationui/TNPaPres.h"
#include "presentationui/TNPres.h"

// The entry keeps its export's signature.
static_assert(std::is_same_v<decltype(&PresPict), zx::exports::PresPictFn>);
static_assert(std::is_same_v<decltype(&Present), zx::exports::PresentFn>);

extern "C" void PresPict(zx::ShortString& helpFile, zx::ShortString& dataRoot,
                         zx::ShortString& presentationFolder, std::int32_t outputSide,
                         std::uint8_t pixelFormat, std::uint8_t& pictureExists,
                         std::uint8_t& bitmapsCurrent) {
  try {
    zx::InstallQtPlatformOnce();
    zx::TNPresArgs args;
    args.helpFile = helpFile.str();
    args.dataRoot = dataRoot.str();
    args.presentationFolder = presentationFolder.str();
    args.outputSide = outputSide;
    args.pixelFormat = pixelFormat;
    // The two flags work both ways: the window starts from the caller's values and its final ones
    // are copied back after it closes.
    args.pictureExists = pictureExists;
    args.bitmapsCurrent = bitmapsCurrent;
    auto window = std::make_unique<zx::TNPres>(args);
    // The window outlives this inner block, so after an error in exec the flags are still copied
    // out. An error while the window is being built skips that copy.
    try {
      window->exec();
    } catch (const std::exception& e) {
      zx::ShowError(e.what());
    }
    pictureExists = window->PictureExists;
    bitmapsCurrent = window->BitmapsCurrent;
  } catch (...) {
    // Nothing leaves the entry; the caller's bytes keep what they had.
  }
}

extern "C" void Present(zx::ShortString& helpFile, zx::ShortString& dataRoot,
                        zx::ShortString& results, zx::ShortString& presentationFolder,
                        std::uint8_t deleteOld, std::uint8_t pictureReady, std::uint8_t print) {
  try {
    zx::InstallQtPlatformOnce();
    (void)results;
    zx::TNPaPresArgs args;
    args.helpFile = helpFile.str();
    args.dataRoot = dataRoot.str();
    args.presentationFolder = presentationFolder.str();
    args.deleteOld = deleteOld;
    args.pictureReady = pictureReady;
    args.print = print;
    auto window = std::make_unique<zx::TNPaPres>(args);
    // Capturing by reference works because exec returns before args goes out of scope. PresPict
    // takes non-const references, hence the fresh strings on each call.
    window->ComposePicture = [&](int side, std::uint8_t format, std::uint8_t& exists,
                                 std::uint8_t& current) {
      zx::ShortString help(args.helpFile), root(args.dataRoot), folder(args.presentationFolder);
      PresPict(help, root, folder, side, format, exists, current);
    };
    try {
      window->exec();
    } catch (const std::exception& e) {
      zx::ShowError(e.what());
    }
  } catch (...) {
    // Nothing leaves the entry.
  }
}
