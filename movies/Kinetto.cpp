/*
 * Exports two C entry points, one for the rotation window and one for the movie window. Both pass
 * their arguments to one shared runner, which packs them into a TNOkoArgs, installs the message
 * services, runs the chosen window function and puts the string it returns into result. The
 * entries differ only in the function pointer they hand over.
 */
#include "kinetto/Kinetto.h"

#include <string>
#include <type_traits>

#include "moviesui/AviCompressorDialog.h"
#include "moviesui/TNMovAvi.h"
#include "moviesui/TNRotAvi.h"
#include "platform/Messages.h"
#include "platform/ToolExports.h"
#include "viewercommon/ToolEntry.h"

// The entries keep their export's signature.
static_assert(std::is_same_v<decltype(&RotaceAVI), zx::exports::AviFn>);
static_assert(std::is_same_v<decltype(&MovieAVI), zx::exports::AviFn>);

namespace {

// Both entries: the library's platform services, the arguments, the window, the last file.
void RunAviEntry(std::string (*run)(const zx::TNOkoArgs&), zx::ShortString& result, std::int32_t winVersionCode,
                 zx::ShortString& helpFile, zx::ShortString& dataRoot, zx::ShortString& installRoot,
                 zx::ShortString& resultsFolder, zx::ShortString& presentationFolder,
                 zx::ShortString& moleculeFolder, zx::ShortString& aviFolder, std::uint8_t print) {
  zx::TNOkoArgs args = zx::ToolArgsOf(winVersionCode, helpFile, dataRoot, installRoot, resultsFolder,
                                      presentationFolder, moleculeFolder, print);
  // ToolArgsOf takes no AVI folder, so it is filled in here, before the lambda reads args by
  // reference.
  args.aviFolder = aviFolder.str();
  result.assign(zx::RunToolEntry(helpFile, [&] {
    // The Qt services with the AVI codec dialog.
    static zx::movies::AviQtMessages messages;
    // SetMessages gets an address, so the object is static and outlives this call. It is built the
    // first time either entry gets here, and both entries then share it.
    zx::SetMessages(&messages);
    return run(args);
  }));
}

}  // namespace

extern "C" void RotaceAVI(zx::ShortString& result, std::int32_t winVersionCode,
                          zx::ShortString& helpFile, zx::ShortString& dataRoot,
                          zx::ShortString& installRoot, zx::ShortString& resultsFolder,
                          zx::ShortString& presentationFolder, zx::ShortString& moleculeFolder,
                          zx::ShortString& aviFolder, std::uint8_t print) {
  // The pointer must match the runner's first parameter: a function from const TNOkoArgs& to
  // std::string.
  RunAviEntry(&zx::movies::RunRotationWindow, result, winVersionCode, helpFile, dataRoot, installRoot, resultsFolder,
              presentationFolder, moleculeFolder, aviFolder, print);
}

extern "C" void MovieAVI(zx::ShortString& result, std::int32_t winVersionCode,
                         zx::ShortString& helpFile, zx::ShortString& dataRoot,
                         zx::ShortString& installRoot, zx::ShortString& resultsFolder,
                         zx::ShortString& presentationFolder, zx::ShortString& moleculeFolder,
                         zx::ShortString& aviFolder, std::uint8_t print) {
  RunAviEntry(&zx::movies::RunMovieWindow, result, winVersionCode, helpFile, dataRoot, installRoot, resultsFolder,
              presentationFolder, moleculeFolder, aviFolder, print);
}
