#pragma once
// Start-up of the main program: the installation root from the settings store (created on the
// first run), the help file, the three installation files and the settings file.
#include <array>
#include <string>
#include <string_view>

#include "maincore/MainState.h"
#include "platform/SettingsStore.h"

namespace zx {

inline constexpr const char* kProgramKey = "\\Software\\Program Zuba\\Zelvix";
inline constexpr const char* kFamilyKey = "\\Software\\Program Zuba";
// The address of the family's page for the update notice; empty by default.
inline constexpr const char* kUpdatePageValue = "UpdatePage";
// The text editor that the Results menu's NotePad and WordPad entries start.
inline constexpr const char* kTextEditorValue = "TextEditor";

struct SettingsFileContent {
  std::array<std::string, kFolderSlotCount> folderNames;
  bool printAllowed = true;
};

// The strict sequential reader of "StructLib.txt": a key line that does not match leaves its
// value line unread, so every later line is read one place early.
SettingsFileContent ReadSettingsFile(std::string_view text);

// The root of a first run started from `currentDir`: the folder with a trailing '/', and
// without a last "ExeC" folder when it is the program's folder.
std::string RootFromCurrentDir(std::string_view currentDir);

// Reads "ExeC" and "Data" from the program key; when "Data" is empty (first run) derives the
// root from the current folder and writes "PathZuba", the default value, "ExeC" and "Data".
// Shows "Error in Opening Created Key" when the key cannot be created.
void ReadRoots(ISettingsStore& store, std::string_view currentDir, TMainState& state);

// 6 on this platform: the code that selects the HTML help file.
int CurrentWinVersionCode();
// "Zelvix.hlp" for codes 1..5, "Zelvix.chm" for 6, empty for 0.
std::string HelpFileNameFor(const std::string& helpFolder, int winVersionCode);

enum class StartupStop { None, OpenScreen, PeriodicTable, SettingsFile };

// Steps of the main window's creation that need no window: roots, help file, installation
// files, settings file, printing, the results file and the leftover update download.
// Returns which installation file was missing (after its error box), or None.
StartupStop PrepareMainState(TMainState& state, ISettingsStore& store, std::string_view currentDir,
                             bool printerInstalled);

// Creates DataRoot + "Data/" + Avi when missing; on failure shows "Cannot create " + path
// when `report` is set.
bool EnsureAviFolder(const TMainState& state, bool report = true);

}  // namespace zx
