#pragma once
// The tool launcher: every menu entry that opens a tool library, the entry each calls with its
// arguments in order, and the steps around the call.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/DataMatrix.h"
#include "maincore/MainState.h"
#include "platform/ShortString.h"

namespace zx {

// The exports of the tool libraries, in the entry convention. An export the program is not
// linked with stays null, and its menu entry stays disabled.
struct ToolExports {
  using PresentFn = void (*)(ShortString& helpFile, ShortString& dataRoot, ShortString& results,
                             ShortString& presentation, std::uint8_t deleteOld,
                             std::uint8_t pictureReady, std::uint8_t print);
  using KonstFn = void (*)(ShortString& mode, ShortString& helpFile, ShortString& dataRoot,
                           ShortString& results, ShortString& equil, ShortString& presentation,
                           std::int32_t unused, std::int32_t& row, std::int32_t& col,
                           std::uint8_t print);
  using PlotyFn = void (*)(ShortString& result, ShortString& helpFile, ShortString& dataRoot,
                           ShortString& file, ShortString& results, ShortString& presentation,
                           std::int32_t& row, std::int32_t& col, std::uint8_t fromMenu,
                           std::uint8_t print);
  using StaveniFn = void (*)(ShortString& helpFile, ShortString& dataRoot);
  using ViewerFn = void (*)(ShortString& result, std::int32_t winVersionCode,
                            ShortString& helpFile, ShortString& dataRoot,
                            ShortString& installRoot, ShortString& results,
                            ShortString& presentation, ShortString& adododer, std::uint8_t print);
  using AviFn = void (*)(ShortString& result, std::int32_t winVersionCode, ShortString& helpFile,
                         ShortString& dataRoot, ShortString& installRoot, ShortString& results,
                         ShortString& presentation, ShortString& folder, ShortString& avi,
                         std::uint8_t print);
  using UvisSimFn = void (*)(ShortString& result, ShortString& helpFile, ShortString& dataRoot,
                             ShortString& waves, ShortString& results, ShortString& presentation,
                             std::uint8_t print);
  using EditaceDatFn = void (*)(ShortString& helpFile, ShortString& dataRoot, ShortString& results,
                                ShortString& presentation, std::int32_t& row, std::int32_t& col,
                                std::uint8_t print, std::uint8_t& changed);

  PresentFn Present = nullptr;
  KonstFn KonstKomplexity = nullptr;
  KonstFn KonstKomplexityM = nullptr;
  PlotyFn Ploty = nullptr;
  StaveniFn StaveniMatic = nullptr;
  ViewerFn ProhlizecMolekul3D = nullptr;
  ViewerFn MultiProhlizecMolekul3D = nullptr;
  ViewerFn IRam = nullptr;
  AviFn RotaceAVI = nullptr;
  AviFn MovieAVI = nullptr;
  AviFn Massak = nullptr;
  AviFn Similar = nullptr;
  UvisSimFn UvisSim = nullptr;
  EditaceDatFn EditaceDat = nullptr;
};

enum class LauncherId {
  Presentation,
  AcidBase,
  MetalLigand,
  MetalLigandEpsM,
  Plots,
  BuildMat,
  DeduRozViewer,
  DidedEvoViewer,
  IRRaman,
  RotationAvi,
  MoviesAvi,
  MassChecker,
  SimilarityOfMolecules,
  UvVisSimilarity,
};

struct LauncherEntry {
  LauncherId id;
  const char* menu;     // the main-menu title the entry lies under
  const char* caption;  // the menu caption ('&&' shows one '&')
  const char* entry;    // the export it calls
};

// Every launcher in menu order.
const std::vector<LauncherEntry>& LauncherTable();
const LauncherEntry& Launcher(LauncherId id);
bool LauncherAvailable(LauncherId id, const ToolExports& exports);

// What the launcher asks of the main window.
class IMainWindowHooks {
 public:
  virtual ~IMainWindowHooks() = default;
  // Steps back from the foreground: task-bar entry hidden, timer stopped, frame counter reset.
  virtual void HideForTool() = 0;
  // Timer restarted, task-bar entry shown.
  virtual void ShowAfterTool() = 0;
  // The opening screen's GL context after a tool that drew with OpenGL (the old one released).
  virtual void RecreateGLContext() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // The five matrix entries: "Save to File", "Save to File as ...", "Copy to Clipboard",
  // "Edit" take `data`, "Print" takes `print`.
  virtual void SetMatrixEntries(bool data, bool print) = 0;
  virtual void Repaint() = 0;
  virtual TDataMatrix& Grid() = 0;
  // The second grid: the line groups of the current data file (and the drive vector).
  virtual TDataMatrix& LineGrid() = 0;
};

// The plot inspector's open dialog: the chosen file, or none when cancelled.
std::optional<std::string> AskPlotFile(const TMainState& state);

// Runs one launcher: HideForTool, the call, its after-steps, ShowAfterTool. Does nothing when
// the export is missing.
void RunLauncher(LauncherId id, TMainState& state, const ToolExports& exports,
                 IMainWindowHooks& window);

// After a tool that may have left an exchange record: the record into the grid, the caption,
// the current file name and the matrix entries.
void RefreshMainAfterTool(TMainState& state, IMainWindowHooks& window);

}  // namespace zx
