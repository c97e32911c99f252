#include "gravik/Gravik.h"

#include <exception>
#include <type_traits>

#include "curvana/Curvana.h"
#include "massfragui/TNMass.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/ToolExports.h"
#include "platform/qt/QtPlatform.h"
#include "viewercommon/ToolArgs.h"

// The entry keeps its export's signature; the comparison calls the plot library's.
static_assert(std::is_same_v<decltype(&Massak), zx::exports::AviFn>);
static_assert(std::is_same_v<zx::massfrag::MassPlotFn, zx::exports::PlotyFn>);

namespace {

// The plot inspector's entry that the spectrum display and the comparison call.
constexpr zx::massfrag::MassPlotFn kPlotEntry = &Ploty;

}  // namespace

extern "C" void Massak(zx::ShortString& result, std::int32_t winVersionCode,
                       zx::ShortString& helpFile, zx::ShortString& dataRoot,
                       zx::ShortString& installRoot, zx::ShortString& resultsFolder,
                       zx::ShortString& presentationFolder, zx::ShortString& spectraFolder,
                       zx::ShortString& aviFolder, std::uint8_t print) {
  // The library keeps platform services of its own: the Qt ones, installed once.
  zx::InstallQtPlatformOnce();
  zx::SetApplicationHelpFile(helpFile.str());
  zx::massfrag::TNMassArgs args;
  args.tool = zx::ToolArgsOf(winVersionCode, helpFile, dataRoot, installRoot, resultsFolder,
                             presentationFolder, spectraFolder, print);
  args.tool.aviFolder = aviFolder.str();
  args.plot = kPlotEntry;
  std::string spectrum = args.tool.dataRoot + "Data/RoreRuru";
  try {
    spectrum = zx::massfrag::RunMassWindow(args);
  } catch (const std::exception& e) {
    zx::ShowError(e.what());
  }
  result.assign(spectrum);
}
