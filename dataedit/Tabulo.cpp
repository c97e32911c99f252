#include "tabulo/Tabulo.h"

#include "dataeditui/TNoDatEdit.h"
#include "maincore/Launcher.h"
#include "platform/qt/QtPlatform.h"

// The entry keeps the convention of the launcher's table.
static_assert(std::is_same_v<decltype(&EditaceDat), zx::ToolExports::EditaceDatFn>);
static_assert(std::is_same_v<zx::EditorPlotFn, zx::ToolExports::PlotyFn>);

namespace {

// The plot window's entry that "Plots" calls; none while the library is built without the
// plot library, and then "Plots" stays disabled.
constexpr zx::EditorPlotFn kPlotEntry = nullptr;

}  // namespace

extern "C" void EditaceDat(zx::ShortString& helpFile, zx::ShortString& dataRoot,
                           zx::ShortString& resultsFolder, zx::ShortString& presentationFolder,
                           std::int32_t& row, std::int32_t& col, std::uint8_t print,
                           std::uint8_t& changed) {
  // The library keeps platform services of its own: the Qt ones, installed once.
  static bool installed = false;
  if (!installed) {
    installed = true;
    zx::InstallQtPlatform();
  }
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
    changed = 0;
  }
}
