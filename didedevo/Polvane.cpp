/*
 * Runs the multi-molecule viewer window behind one exported function with C linkage. The caller's
 * folders, version code and print flag are packed into one argument record, the window runs inside
 * the tool entry wrapper, which also receives the help file, and what the wrapper returns is
 * assigned to the caller's result string.
 */
#include "polvane/Polvane.h"

#include <type_traits>

#include "didedevoui/TNMultiOko.h"
#include "platform/ToolExports.h"
#include "viewercommon/ToolEntry.h"

// The entry keeps its export's signature.
static_assert(std::is_same_v<decltype(&MultiProhlizecMolekul3D), zx::exports::ViewerFn>);

extern "C" void MultiProhlizecMolekul3D(zx::ShortString& result, std::int32_t winVersionCode,
                                        zx::ShortString& helpFile, zx::ShortString& dataRoot,
                                        zx::ShortString& installRoot, zx::ShortString& resultsFolder,
                                        zx::ShortString& presentationFolder,
                                        zx::ShortString& moleculeFolder, std::uint8_t print) {
  const zx::TNOkoArgs args = zx::ToolArgsOf(winVersionCode, helpFile, dataRoot, installRoot,
                                            resultsFolder, presentationFolder, moleculeFolder, print);
  result.assign(zx::RunToolEntry(helpFile, [&] { return zx::didedevo::RunMultiViewerWindow(args); }));
}
