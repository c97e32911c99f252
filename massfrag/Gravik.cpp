/*
 * Exports Massak, which packs the caller's folders, version code and print flag into TNMassArgs,
 * adds Ploty as the plot callback and runs the mass window through RunToolEntry, whose value goes
 * back in result. The static_asserts stop the build when either signature drifts from its export
 * type.
 */
#include "gravik/Gravik.h"

#include <type_traits>

#include "curvana/Curvana.h"
#include "massfragui/TNMass.h"
#include "platform/ToolExports.h"
#include "viewercommon/ToolArgs.h"
#include "viewercommon/ToolEntry.h"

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
  zx::massfrag::TNMassArgs args;
  args.tool = zx::ToolArgsOf(winVersionCode, helpFile, dataRoot, installRoot, resultsFolder,
                             presentationFolder, spectraFolder, print);
  // ToolArgsOf takes no AVI folder, so it is set here.
  args.tool.aviFolder = aviFolder.str();
  args.plot = kPlotEntry;
  // args is captured by reference, so the lambda has to run before Massak returns.
  result.assign(zx::RunToolEntry(helpFile, [&] { return zx::massfrag::RunMassWindow(args); },
                                 args.tool.dataRoot + "Data/RoreRuru"));
}
