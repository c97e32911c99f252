#include "parvex/Parvex.h"

#include <exception>
#include <type_traits>

#include "TNSim.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/ToolExports.h"
#include "platform/qt/QtPlatform.h"

// The entry keeps its export's signature.
static_assert(std::is_same_v<decltype(&Similar), zx::exports::AviFn>);

extern "C" void Similar(zx::ShortString& result, std::int32_t winVersionCode,
                        zx::ShortString& helpFile, zx::ShortString& dataRoot,
                        zx::ShortString& installRoot, zx::ShortString& resultsFolder,
                        zx::ShortString& presentationFolder, zx::ShortString& moleculeFolder,
                        zx::ShortString& /*aviFolder*/, std::uint8_t print) {
  // The library keeps platform services of its own: the Qt ones, installed once.
  zx::InstallQtPlatformOnce();
  zx::SetApplicationHelpFile(helpFile.str());
  const zx::TNOkoArgs args = zx::ToolArgsOf(winVersionCode, helpFile, dataRoot, installRoot,
                                            resultsFolder, presentationFolder, moleculeFolder, print);
  try {
    zx::didedevo::RunSimilarityWindow(args);
  } catch (const std::exception& e) {
    zx::ShowError(e.what());
  }
  result.assign("");
}
