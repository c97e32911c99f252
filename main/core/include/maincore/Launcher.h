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
#include "platform/ToolExports.h"

namespace zx {

// The exports of the tool libraries (their types in platform/ToolExports.h). An export the
// program is not linked with stays null, and its menu entry stays disabled.
struct ToolExports {
  exports::PresentFn Present = nullptr;
  exports::KonstFn KonstKomplexity = nullptr;
  exports::KonstFn KonstKomplexityM = nullptr;
  exports::PlotyFn Ploty = nullptr;
  exports::StaveniFn StaveniMatic = nullptr;
  exports::ViewerFn ProhlizecMolekul3D = nullptr;
  exports::ViewerFn MultiProhlizecMolekul3D = nullptr;
  exports::ViewerFn IRam = nullptr;
  exports::AviFn RotaceAVI = nullptr;
  exports::AviFn MovieAVI = nullptr;
  exports::AviFn Massak = nullptr;
  exports::AviFn Similar = nullptr;
  exports::UvisSimFn UvisSim = nullptr;
  exports::EditaceDatFn EditaceDat = nullptr;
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
// The plot inspector on the current file, as an importer opens it (not from the menu): the
// result is not used and nothing is read back.
void ShowCurrentPlot(TMainState& s, const ToolExports& x);

void RunLauncher(LauncherId id, TMainState& state, const ToolExports& exports,
                 IMainWindowHooks& window);

// After a tool that may have left an exchange record: the record into the grid, the caption,
// the current file name and the matrix entries.
void RefreshMainAfterTool(TMainState& state, IMainWindowHooks& window);

}  // namespace zx
