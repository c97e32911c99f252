/*
 * Prepares the main state at program start: root folders, help file, required files and the
 * settings read from a text file. PrepareMainState runs the steps in a fixed order, because the
 * paths it checks hang on the roots that ReadRoots finds or creates in the settings store. The
 * first missing file ends the start with its own stop code, and the state set after that point is
 * left as it was. EnsureAviFolder needs the folder names, so it belongs after a successful start.
 */
#include "maincore/Startup.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"
#include "maincore/UpdateNotice.h"
#include "platform/Help.h"
#include "platform/Messages.h"

namespace zx {

namespace {

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// The file is read by position: the keys must come in this order, with a fixed number of lines
// between them. A folder name is taken only if the line before it is exactly the expected key.
SettingsFileContent ReadSettingsFile(std::string_view text) {
  SettingsFileContent out;
  const std::vector<std::string> lines = SplitTextLines(text);
  std::size_t at = 0;
  // The next line up to its first 255 characters; past the end, empty lines.
  auto next = [&] { return at < lines.size() ? lines[at++].substr(0, 255) : std::string(); };
  // Clamped to the end, so a short file yields empty lines and no match.
  auto skip = [&](std::size_t count) { at = std::min(at + count, lines.size()); };
  auto slot = [&](const char* key, FolderSlot s) {
    if (next() == key) out.folderNames[s] = next();
  };
  slot("###Results", kResultsSlot);
  skip(40);
  slot("###3D->2DGraphic", kGraphicSlot);
  skip(4);
  slot("###Presentation", kPresentationSlot);
  // The second line is read only after a matching key, and nothing but an exact "No" turns
  // printing off.
  if (next() == "###Printer" && next() == "No") out.printAllowed = false;
  slot("###3R-Adododer", kAdododerSlot);
  skip(2);
  slot("###Equil", kEquilSlot);
  slot("###Kinet", kKinetSlot);
  slot("###Waves", kWavesSlot);
  slot("###Avi", kAviSlot);
  return out;
}

// The result ends with '/': "/zuba/ExeC" gives "/zuba/", while "/zuba/MyExeC" only gains its
// slash.
std::string RootFromCurrentDir(std::string_view currentDir) {
  std::string root(currentDir);
  if (root.empty() || root.back() != '/') root += '/';
  // Only the program's own folder at the end is cut, never an "ExeC" further up the path.
  constexpr std::string_view kExeC = "ExeC/";
  if (root.size() > kExeC.size() && root.ends_with(kExeC) &&
      root[root.size() - kExeC.size() - 1] == '/') {
    root.erase(root.size() - kExeC.size());
  }
  return root;
}

void ReadRoots(ISettingsStore& store, std::string_view currentDir, TMainState& state) {
  state.InstallRoot = store.ReadString(kProgramKey, "ExeC").value_or("");
  state.DataRoot = store.ReadString(kProgramKey, "Data").value_or("");
  state.HelpFolder = state.InstallRoot + "ExeC/";
  // A stored data root ends the work here. Without one, both roots are taken from the current
  // folder and written to the store, which also replaces an install root read above.
  if (!state.DataRoot.empty()) return;

  if (!store.CreateKey(kProgramKey)) ShowMessage("Error in Opening Created Key");
  const std::string root = RootFromCurrentDir(currentDir);
  store.WriteString(kFamilyKey, "PathZuba", root);
  store.WriteString(kProgramKey, "", root);
  store.WriteString(kProgramKey, "ExeC", root);
  store.WriteString(kProgramKey, "Data", root);
  state.DataRoot = root;
  state.InstallRoot = root;
  state.HelpFolder = root + "ExeC/";
}

int CurrentWinVersionCode() { return 6; }

// A code outside 1..6 gives an empty name, and PrepareMainState then sets no help file.
std::string HelpFileNameFor(const std::string& helpFolder, int winVersionCode) {
  if (winVersionCode >= 1 && winVersionCode <= 5) return helpFolder + "Zelvix.hlp";
  if (winVersionCode == 6) return helpFolder + "Zelvix.chm";
  return {};
}

StartupStop PrepareMainState(TMainState& state, ISettingsStore& store, std::string_view currentDir,
                             bool printerInstalled) {
  ReadRoots(store, currentDir, state);
  // A pattern, not a file; a successful start clears it at the end.
  state.CurrentFileName = state.DataRoot + "Data/*.dat";
  state.LastPlotFile = state.DataRoot + "Data/*.plt";

  state.WinVersionCode = CurrentWinVersionCode();
  state.HelpFileName = HelpFileNameFor(state.HelpFolder, state.WinVersionCode);
  if (!state.HelpFileName.empty()) SetApplicationHelpFile(state.HelpFileName);

  if (!FileExists(state.InstallRoot + "OpenScreen.mol")) {
    ShowError("File ...\\Program Zuba\\OpenScreen.mol was not found");
    return StartupStop::OpenScreen;
  }
  if (!FileExists(state.InstallRoot + "PeriodicTable.txt")) {
    ShowError("File ...\\Zuba\\PeriodicTable.txt was not found");
    return StartupStop::PeriodicTable;
  }
  const std::string settingsFile = state.InstallRoot + "ExeC/StructLib.txt";
  if (!FileExists(settingsFile)) {
    ShowError("File ...\\Program Zuba\\ExeC\\StructLib.txt was not found");
    return StartupStop::SettingsFile;
  }
  const SettingsFileContent settings = ReadSettingsFile(ReadWholeFile(settingsFile));
  state.FolderNames = settings.folderNames;
  state.PrintAllowed = settings.printAllowed;
  // Printing needs both the permission from the settings file and an installed printer.
  state.PrintEnabled = state.PrintAllowed && printerInstalled;

  std::error_code ec;
  // The error code keeps a failed removal from throwing, and the result is ignored because the
  // file need not exist.
  std::filesystem::remove(state.DataRoot + kUpdateInfoFile, ec);

  state.ResultsFileName = state.ResultsFilePath();
  state.CursorRow = 1;
  state.CursorCol = 1;
  state.CurrentFileName.clear();
  return StartupStop::None;
}

// An existing folder is enough; otherwise it is created with its parents. The report flag only
// decides whether a failure is shown, and false is returned either way.
bool EnsureAviFolder(const TMainState& state, bool report) {
  const std::string folder = state.DataFolder(state.FolderNames[kAviSlot]);
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  if (std::filesystem::create_directories(folder, ec) && !ec) return true;
  if (report) ShowError("Cannot create " + folder);
  return false;
}

}  // namespace zx
