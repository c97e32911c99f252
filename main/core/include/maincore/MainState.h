#pragma once
// The main window's state that every launcher, data menu entry and importer reads.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zx {

// Slots of the folder names read from the settings file.
enum FolderSlot : int {
  kResultsSlot = 0,
  kGraphicSlot = 1,  // 3D->2DGraphic
  kPresentationSlot = 2,
  kAdododerSlot = 3,  // 3R-Adododer
  kEquilSlot = 4,
  kKinetSlot = 5,
  kWavesSlot = 6,
  kAviSlot = 7,
};
inline constexpr int kFolderSlotCount = 8;

struct TMainState {
  std::string DataRoot;     // ends in '/'
  std::string InstallRoot;  // ends in '/'
  std::string HelpFolder;   // InstallRoot + "ExeC/"
  std::string HelpFileName;
  int WinVersionCode = 0;
  std::array<std::string, kFolderSlotCount> FolderNames;
  bool PrintAllowed = true;
  bool PrintEnabled = false;
  std::string CurrentFileName;
  std::int32_t CursorRow = 1;  // the tools take the cursor by reference
  std::int32_t CursorCol = 1;
  std::string ResultsFileName;
  std::string LastPlotFile;
  std::string DriveVectorFileName;
  bool DriveVectorComplete = false;

  const std::string& Folder(FolderSlot slot) const { return FolderNames[slot]; }
  // DataRoot + "Data/" + name (no trailing '/').
  std::string DataFolder(std::string_view name) const;
  // DataRoot + "Data/" + Results + "/TempResult.txt".
  std::string ResultsFilePath() const;
};

inline constexpr const char* kResultsFileName = "TempResult.txt";

}  // namespace zx
