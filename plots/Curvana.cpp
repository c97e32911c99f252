/*
 * Runs the plot window as one blocking call. The Qt platform is installed first, then the caller's
 * strings and flags are copied into a TNPlotArgs from which the window is built. Once the window
 * has closed, row, column and the current file go back through the reference parameters.
 */
#include "curvana/Curvana.h"

#include <QApplication>

#include <memory>
#include <type_traits>

#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/ToolExports.h"
#include "platform/qt/QtPlatform.h"
#include "plotsui/TNPlot.h"

// The entry keeps its export's signature.
static_assert(std::is_same_v<decltype(&Ploty), zx::exports::PlotyFn>);

extern "C" void Ploty(zx::ShortString& result, zx::ShortString& helpFile, zx::ShortString& dataRoot,
                      zx::ShortString& file, zx::ShortString& resultsFolder,
                      zx::ShortString& presentationFolder, std::int32_t& row, std::int32_t& column,
                      std::uint8_t fromMenu, std::uint8_t print) {
  // No exception leaves the library.
  try {
    zx::InstallQtPlatformOnce();
    zx::TNPlotArgs args;
    args.helpFile = helpFile.str();
    args.dataRoot = dataRoot.str();
    args.file = file.str();
    args.resultsFolder = resultsFolder.str();
    args.presentationFolder = presentationFolder.str();
    args.row = row;
    args.column = column;
    args.fromMenu = fromMenu != 0;
    args.printEnabled = print != 0;
    auto window = std::make_unique<zx::TNPlot>(args);
    QApplication::processEvents();
    result.clear();
    zx::SetApplicationHelpFile(args.helpFile);
    window->setWindowState(Qt::WindowMaximized);
    // A standard exception out of the event loop is shown here and the write-back below still
    // runs. One caught by the outer handlers skips it, so a failure while the window is built
    // leaves row and column as passed in.
    try {
      window->exec();
    } catch (const std::exception& e) {
      zx::ShowError(e.what());
    }
    QApplication::processEvents();
    row = window->ResultRow();
    column = window->ResultColumn();
    result.assign(window->CurrentFile);
  } catch (const std::exception& e) {
    zx::ShowError(e.what());
  } catch (...) {
    zx::ShowError("Unexpected error in the plot window");
  }
}
