#include "slidora/Slidora.h"

#include <memory>
#include <type_traits>

#include "platform/Messages.h"
#include "platform/ToolExports.h"
#include "platform/qt/QtPlatform.h"
#include "presentationui/TNPres.h"

// The entry keeps its export's signature.
static_assert(std::is_same_v<decltype(&PresPict), zx::exports::PresPictFn>);

extern "C" void PresPict(zx::ShortString& helpFile, zx::ShortString& dataRoot,
                         zx::ShortString& presentationFolder, std::int32_t outputSide,
                         std::uint8_t pixelFormat, std::uint8_t& pictureExists,
                         std::uint8_t& bitmapsCurrent) {
  try {
    // The library keeps platform services of its own: the Qt ones, installed once.
    static bool installed = false;
    if (!installed) {
      installed = true;
      zx::InstallQtPlatform();
    }
    zx::TNPresArgs args;
    args.helpFile = helpFile.str();
    args.dataRoot = dataRoot.str();
    args.presentationFolder = presentationFolder.str();
    args.outputSide = outputSide;
    args.pixelFormat = pixelFormat;
    args.pictureExists = pictureExists;
    args.bitmapsCurrent = bitmapsCurrent;
    auto window = std::make_unique<zx::TNPres>(args);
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
