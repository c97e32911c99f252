#include "kinetto/Kinetto.h"

#include <exception>
#include <type_traits>

#include "moviesui/AviCompressorDialog.h"
#include "moviesui/TNRotAvi.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/ToolExports.h"
#include "platform/qt/QtPlatform.h"

// The entry keeps its export's signature.
static_assert(std::is_same_v<decltype(&RotaceAVI), zx::exports::AviFn>);

extern "C" void RotaceAVI(zx::ShortString& result, std::int32_t winVersionCode,
                          zx::ShortString& helpFile, zx::ShortString& dataRoot,
                          zx::ShortString& installRoot, zx::ShortString& resultsFolder,
                          zx::ShortString& presentationFolder, zx::ShortString& moleculeFolder,
                          zx::ShortString& aviFolder, std::uint8_t print) {
  // The library keeps platform services of its own: the Qt ones with the AVI codec dialog.
  zx::InstallQtPlatformOnce();
  static zx::movies::AviQtMessages messages;
  zx::SetMessages(&messages);
  zx::SetApplicationHelpFile(helpFile.str());
  zx::TNOkoArgs args;
  args.winVersionCode = winVersionCode;
  args.helpFile = helpFile.str();
  args.dataRoot = dataRoot.str();
  args.installRoot = installRoot.str();
  args.resultsFolder = resultsFolder.str();
  args.presentationFolder = presentationFolder.str();
  args.moleculeFolder = moleculeFolder.str();
  args.aviFolder = aviFolder.str();
  args.printAllowed = print != 0;
  std::string last;
  try {
    last = zx::movies::RunRotationWindow(args);
  } catch (const std::exception& e) {
    zx::ShowError(e.what());
  }
  result.assign(last);
}
