/*
 * Exports two C entry points that open the stability-constant window in its plain or its epsM
 * form. Both pass their arguments to one shared routine, which prepares the Qt platform and the
 * help file, packs the arguments into a TCKomplexArgs and hands control to RunKonst. The
 * compile-time checks stop the build when an entry or a lister drifts from the function type its
 * callers use.
 */
#include "ligara/Ligara.h"

#include <type_traits>

#include "curvana/Curvana.h"
#include "equilibriaui/TCKomplex.h"
#include "listora/Listora.h"
#include "platform/Help.h"
#include "platform/ToolExports.h"
#include "platform/qt/QtPlatform.h"

// The entries keep their export's signature; the result buttons call the plot library's and
// the lister's.
static_assert(std::is_same_v<decltype(&KonstKomplexity), zx::exports::KonstFn>);
static_assert(std::is_same_v<decltype(&KonstKomplexityM), zx::exports::KonstFn>);
static_assert(std::is_same_v<decltype(&VyslMan), zx::ResultsListFn>);
static_assert(std::is_same_v<decltype(&VysTisk), zx::ResultsListFn>);

namespace {

// Returns nothing, so a caller cannot tell a failed run from a normal one; after an exception row
// and col keep whatever they held at that moment.
void Konst(bool epsM, zx::ShortString& mode, zx::ShortString& helpFile, zx::ShortString& dataRoot,
           zx::ShortString& results, zx::ShortString& equil, zx::ShortString& presentation,
           std::int32_t& row, std::int32_t& col, std::uint8_t print) {
  // No exception leaves the library.
  try {
    zx::InstallQtPlatformOnce();
    zx::SetApplicationHelpFile(helpFile.str());
    zx::TCKomplexArgs args;
    args.mode = mode.str();
    args.helpFile = helpFile.str();
    args.dataRoot = dataRoot.str();
    args.resultsName = results.str();
    args.equilName = equil.str();
    args.presentationName = presentation.str();
    args.row = row;
    args.col = col;
    args.print = print;
    args.plot = &Ploty;
    args.list = &VyslMan;
    args.printList = &VysTisk;
    // args holds row and col as they were on entry, while the references passed here let the run
    // change the caller's own variables.
    zx::RunKonst(args, epsM, row, col);
  } catch (...) {
  }
}

}  // namespace

// The unnamed integer is ignored but must stay, since KonstFn fixes the parameter list.
extern "C" void KonstKomplexity(zx::ShortString& mode, zx::ShortString& helpFile,
                                zx::ShortString& dataRoot, zx::ShortString& results,
                                zx::ShortString& equil, zx::ShortString& presentation,
                                std::int32_t, std::int32_t& row, std::int32_t& col,
                                std::uint8_t print) {
  Konst(false, mode, helpFile, dataRoot, results, equil, presentation, row, col, print);
}

// Differs from KonstKomplexity only in the true flag, which selects the window whose dialog also
// fits the free metal's absorptivities.
extern "C" void KonstKomplexityM(zx::ShortString& mode, zx::ShortString& helpFile,
                                 zx::ShortString& dataRoot, zx::ShortString& results,
                                 zx::ShortString& equil, zx::ShortString& presentation,
                                 std::int32_t, std::int32_t& row, std::int32_t& col,
                                 std::uint8_t print) {
  Konst(true, mode, helpFile, dataRoot, results, equil, presentation, row, col, print);
}
