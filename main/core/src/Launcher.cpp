/*
 * Starts the external tools through function pointers and brings the main window back in step
 * afterwards. RunLauncher checks that the tool's export is present, hides the window, gathers the
 * shared arguments in Args, makes the call and shows the window again. Tools that may change the
 * matrix are followed by a read-back of the exchange record, while the viewer and movie tools are
 * followed by a rebuilt GL context. ShowCurrentPlot is a shorter path that plots the current file
 * without any of the window handling.
 */
#include "maincore/Launcher.h"

#include <stdexcept>

#include "datafiles/Exchange.h"
#include "platform/Messages.h"

namespace zx {

// Built once on the first call and kept until the program ends, so references to its entries stay
// valid. The last text of an entry matches the ToolExports member that LauncherAvailable tests for
// the same id, and two entries share "KonstKomplexity".
const std::vector<LauncherEntry>& LauncherTable() {
  static const std::vector<LauncherEntry> table = {
      {LauncherId::UvVisSimilarity, "Data", "UV VIS Spectra Similarity", "UvisSim"},
      {LauncherId::BuildMat, "Data", "BuildMat", "StaveniMatic"},
      {LauncherId::DeduRozViewer, "Visualizations", "DeduRoz Viewer", "ProhlizecMolekul3D"},
      {LauncherId::DidedEvoViewer, "Visualizations", "DidedEvo Viewer", "MultiProhlizecMolekul3D"},
      {LauncherId::IRRaman, "Visualizations", "IR_Raman", "IRam"},
      {LauncherId::RotationAvi, "Visualizations", "Rotatation AVI Creator", "RotaceAVI"},
      {LauncherId::MoviesAvi, "Visualizations", "Movies AVI Creator", "MovieAVI"},
      {LauncherId::MassChecker, "Visualizations", "Mass Checker", "Massak"},
      {LauncherId::SimilarityOfMolecules, "Visualizations", "Similarity of Molecules", "Similar"},
      {LauncherId::AcidBase, "Equilibria", "Acid-Base MultiWaves", "KonstKomplexity"},
      {LauncherId::MetalLigand, "Equilibria", "Metal-Ligand MultiWaves", "KonstKomplexity"},
      {LauncherId::MetalLigandEpsM, "Equilibria", "Metal-Ligand MultiWaves && epsM",
       "KonstKomplexityM"},
      {LauncherId::Plots, "Plots", "2D-Inspector, 2D-Plots,  y = f(x)", "Ploty"},
      {LauncherId::Presentation, "Presentation", "Presentation", "Present"},
  };
  return table;
}

const LauncherEntry& Launcher(LauncherId id) {
  for (const LauncherEntry& e : LauncherTable())
    if (e.id == id) return e;
  // Reached only when an id has no row in the table, so a new id needs a row there as well as a
  // case in the two switches.
  throw std::logic_error("unknown launcher");
}

// A launcher is available when its function pointer is set. An id outside the enum falls through
// to false.
bool LauncherAvailable(LauncherId id, const ToolExports& x) {
  switch (id) {
    case LauncherId::Presentation: return x.Present != nullptr;
    case LauncherId::AcidBase:
    // Both ids depend on the same export; RunLauncher tells them apart by the mode text it passes.
    case LauncherId::MetalLigand: return x.KonstKomplexity != nullptr;
    case LauncherId::MetalLigandEpsM: return x.KonstKomplexityM != nullptr;
    case LauncherId::Plots: return x.Ploty != nullptr;
    case LauncherId::BuildMat: return x.StaveniMatic != nullptr;
    case LauncherId::DeduRozViewer: return x.ProhlizecMolekul3D != nullptr;
    case LauncherId::DidedEvoViewer: return x.MultiProhlizecMolekul3D != nullptr;
    case LauncherId::IRRaman: return x.IRam != nullptr;
    case LauncherId::RotationAvi: return x.RotaceAVI != nullptr;
    case LauncherId::MoviesAvi: return x.MovieAVI != nullptr;
    case LauncherId::MassChecker: return x.Massak != nullptr;
    case LauncherId::SimilarityOfMolecules: return x.Similar != nullptr;
    case LauncherId::UvVisSimilarity: return x.UvisSim != nullptr;
  }
  return false;
}

std::optional<std::string> AskPlotFile(const TMainState& s) {
  FileDialogRequest r;
  r.title = "Plot";
  r.initialDir = s.DataFolder(s.FolderNames[kResultsSlot]);
  // The name field starts with the folder and a pattern, not with a real file.
  r.fileName = r.initialDir + "/*.plt";
  r.filter = "Zuba Plot (*.plt)|*.plt|Zuba Data (*.dat)|*.dat|All (*.*)|*.*";
  r.defaultExt = "*.plt";
  return Messages().OpenFileName(r);
}

// RefreshAfterTool works on the window's own grid and returns the file name, caption and entry
// states, which are then copied to the state and the window. It overwrites CurrentFileName, so a
// value that must survive has to be stored elsewhere first.
void RefreshMainAfterTool(TMainState& state, IMainWindowHooks& window) {
  const RefreshState r = RefreshAfterTool(state.DataRoot, window.Grid(), state.PrintEnabled);
  state.CurrentFileName = r.fileName;
  window.SetCaption(r.caption);
  window.SetMatrixEntries(r.dataEntries, r.printEntry);
}

namespace {

// The texts every launcher passes, as length-prefixed strings the tool may not outlive.
struct Args {
  explicit Args(const TMainState& s)
      : help(s.HelpFileName),
        dataRoot(s.DataRoot),
        installRoot(s.InstallRoot),
        results(s.FolderNames[kResultsSlot]),
        presentation(s.FolderNames[kPresentationSlot]),
        adododer(s.FolderNames[kAdododerSlot]),
        equil(s.FolderNames[kEquilSlot]),
        waves(s.FolderNames[kWavesSlot]),
        avi(s.FolderNames[kAviSlot]),
        print(s.PrintEnabled ? 1 : 0),
        version(s.WinVersionCode) {}
  ShortString help, dataRoot, installRoot, results, presentation, adododer, equil, waves, avi;
  // Starts without a text and is passed to tools that hand one back; only the Plots case reads it
  // afterwards.
  ShortString result;
  std::uint8_t print;
  std::int32_t version;
};

// Shared call of the two equilibrium exports, which have the same signature. The cursor position
// comes straight from the state, not from Args.
void CallKonst(exports::KonstFn fn, const char* mode, TMainState& s, Args& a) {
  ShortString m(mode);
  fn(m, a.help, a.dataRoot, a.results, a.equil, a.presentation, 1, s.CursorRow, s.CursorCol,
     a.print);
}

}  // namespace

// Plots CurrentFileName without asking for a file. It ignores the returned text and neither hides
// nor refreshes a window, so a caller that needs this must do it around the call.
void ShowCurrentPlot(TMainState& s, const ToolExports& x) {
  if (!x.Ploty) return;
  Args a(s);
  ShortString file(s.CurrentFileName);
  x.Ploty(a.result, a.help, a.dataRoot, file, a.results, a.presentation, s.CursorRow,
          s.CursorCol, 0, a.print);
}

void RunLauncher(LauncherId id, TMainState& s, const ToolExports& x, IMainWindowHooks& w) {
  // Checked before the window is hidden, so a missing tool leaves the screen as it is, and the
  // pointers called below are known to be set.
  if (!LauncherAvailable(id, x)) return;
  w.HideForTool();
  Args a(s);
  switch (id) {
    case LauncherId::Presentation:
      x.Present(a.help, a.dataRoot, a.results, a.presentation, 1, 0, a.print);
      break;
    case LauncherId::AcidBase:
      CallKonst(x.KonstKomplexity, "Acid", s, a);
      RefreshMainAfterTool(s, w);
      break;
    case LauncherId::MetalLigand:
      CallKonst(x.KonstKomplexity, "Compl", s, a);
      RefreshMainAfterTool(s, w);
      break;
    case LauncherId::MetalLigandEpsM:
      CallKonst(x.KonstKomplexityM, "Compl", s, a);
      RefreshMainAfterTool(s, w);
      break;
    case LauncherId::Plots: {
      // A cancelled dialog skips the tool and leaves LastPlotFile alone, but the refresh below
      // still runs.
      if (std::optional<std::string> file = AskPlotFile(s)) {
        ShortString picked(*file);
        x.Ploty(a.result, a.help, a.dataRoot, picked, a.results, a.presentation, s.CursorRow,
                s.CursorCol, 1, a.print);
        // LastPlotFile keeps the tool's answer, because the refresh that follows sets
        // CurrentFileName anew.
        s.LastPlotFile = a.result.str();
        s.CurrentFileName = a.result.str();
      }
      RefreshMainAfterTool(s, w);
      break;
    }
    case LauncherId::BuildMat: {
      // Only a record the builder saved is read back: an earlier one is dropped first, and a
      // builder closed without building leaves the matrix, its name and the caption.
      DiscardExchange(s.DataRoot);
      x.StaveniMatic(a.help, a.dataRoot);
      if (ExchangePending(s.DataRoot)) {
        // Fills the window's grid and returns the name in one step, so the caption must be set
        // after it.
        s.CurrentFileName = ReadExchange(s.DataRoot, w.Grid());
        w.SetCaption("Zelvix, File: " + s.CurrentFileName);
        w.SetMatrixEntries(true, s.PrintEnabled);
      }
      break;
    }
    case LauncherId::DeduRozViewer:
    case LauncherId::DidedEvoViewer:
    case LauncherId::IRRaman: {
      // The three viewers share one signature, so choosing the pointer is enough and the argument
      // list is written once.
      exports::ViewerFn fn = id == LauncherId::DeduRozViewer ? x.ProhlizecMolekul3D
                                 : id == LauncherId::DidedEvoViewer ? x.MultiProhlizecMolekul3D
                                                                    : x.IRam;
      fn(a.result, a.version, a.help, a.dataRoot, a.installRoot, a.results, a.presentation,
         a.adododer, a.print);
      // Rebuilt after the tool has returned and before the window is shown. The matrix and file
      // name are not read back for this group.
      w.RecreateGLContext();
      break;
    }
    case LauncherId::RotationAvi:
    // These two take the same arguments as the viewers, plus the avi folder.
    case LauncherId::MoviesAvi:
      (id == LauncherId::RotationAvi ? x.RotaceAVI : x.MovieAVI)(
          a.result, a.version, a.help, a.dataRoot, a.installRoot, a.results, a.presentation,
          a.adododer, a.avi, a.print);
      w.RecreateGLContext();
      break;
    case LauncherId::MassChecker: {
      // A fixed folder name goes where the viewers get the adododer folder.
      ShortString spectra("RoreRuru");
      x.Massak(a.result, a.version, a.help, a.dataRoot, a.installRoot, a.results, a.presentation,
               spectra, a.avi, a.print);
      w.RecreateGLContext();
      break;
    }
    case LauncherId::SimilarityOfMolecules: {
      // Here a title text stands in the position that the mass checker uses for its folder.
      ShortString title("Similarity of Molecules");
      x.Similar(a.result, a.version, a.help, a.dataRoot, a.installRoot, a.results,
                a.presentation, title, a.avi, a.print);
      w.RecreateGLContext();
      break;
    }
    // The one tool that is given the waves folder; it takes no version or install folder.
    case LauncherId::UvVisSimilarity:
      x.UvisSim(a.result, a.help, a.dataRoot, a.waves, a.results, a.presentation, a.print);
      RefreshMainAfterTool(s, w);
      break;
  }
  // Each case ends in a break and not a return, so the hidden window is shown again whichever tool
  // ran.
  w.ShowAfterTool();
}

}  // namespace zx
