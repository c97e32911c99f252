/*
 * Provides the two C entries through which a host program opens the data editor and the matrix
 * builder. Each installs the Qt platform, copies the caller's short strings into an argument
 * struct and runs its window. The editor also gets the plot entry and works on the caller's row,
 * col and changed by reference. Exceptions end here, since they must not cross a C interface.
 */
#include "tabulo/Tabulo.h"

#include <type_traits>

#include "curvana/Curvana.h"
#include "dataeditui/TNVytMat.h"
#include "dataeditui/TNoDatEdit.h"
#include "platform/ToolExports.h"
#include "platform/qt/QtPlatform.h"

// The entry keeps its export's signature; "Plots" calls the plot library's.
static_assert(std::is_same_v<decltype(&EditaceDat), zx::exports::EditaceDatFn>);
static_assert(std::is_same_v<zx::EditorPlotFn, zx::exports::PlotyFn>);
static_assert(std::is_same_v<decltype(&StaveniMatic), zx::exports::StaveniFn>);

namespace {

// The plot window's entry that "Plots" calls.
constexpr zx::EditorPlotFn kPlotEntry = &Ploty;

}  // namespace

extern "C" void EditaceDat(zx::ShortString& helpFile, zx::ShortString& dataRoot,
                           zx::ShortString& resultsFolder, zx::ShortString& presentationFolder,
                           std::int32_t& row, std::int32_t& col, std::uint8_t print,
                           std::uint8_t& changed) {
  zx::InstallQtPlatformOnce();
  zx::TNoDatEditArgs args;
  args.helpFile = helpFile.str();
  args.dataRoot = dataRoot.str();
  args.resultsName = resultsFolder.str();
  args.presentationName = presentationFolder.str();
  args.print = print;
  args.plot = kPlotEntry;
  try {
    zx::RunDataEditor(args, row, col, changed);
  } catch (...) {
    // After a failure the caller is told that nothing changed; row and col keep whatever the
    // editor last put in them.
    changed = 0;
  }
}

extern "C" void StaveniMatic(zx::ShortString& helpFile, zx::ShortString& dataRoot) {
  zx::InstallQtPlatformOnce();
  zx::TNVytMatArgs args;
  args.helpFile = helpFile.str();
  args.dataRoot = dataRoot.str();
  try {
    zx::RunMatrixBuilder(args);
  } catch (...) {
  }
}
