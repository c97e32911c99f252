/*
 * Exports Similar, which packs the caller's folders, version code and print flag into one
 * TNOkoArgs and opens the similarity window through RunToolEntry.
 */
#include "parvex/Parvex.h"

#include <string>
#include <type_traits>

#include "TNSim.h"
#include "platform/ToolExports.h"
#include "viewercommon/ToolEntry.h"

// The entry keeps its export's signature.
static_assert(std::is_same_v<decltype(&Similar), zx::exports::AviFn>);

// The ninth parameter is unnamed because nothing here uses it; it has to stay for the signature
// check above to hold.
extern "C" void Similar(zx::ShortString& result, std::int32_t winVersionCode,
                        zx::ShortString& helpFile, zx::ShortString& dataRoot,
                        zx::ShortString& installRoot, zx::ShortString& resultsFolder,
                        zx::ShortString& presentationFolder, zx::ShortString& moleculeFolder,
                        zx::ShortString& /*aviFolder*/, std::uint8_t print) {
  const zx::TNOkoArgs args = zx::ToolArgsOf(winVersionCode, helpFile, dataRoot, installRoot,
                                            resultsFolder, presentationFolder, moleculeFolder, print);
  // The window's result is always empty.
  zx::RunToolEntry(helpFile, [&] {
    zx::didedevo::RunSimilarityWindow(args);
    return std::string();
  });
  // The caller's buffer is set here, after the window has run, and not from the string the
  // callback returns.
  result.assign("");
}
