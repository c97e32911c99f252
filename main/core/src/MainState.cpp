/*
 * Builds paths below DataRoot, which must already end in a separator because none is added.
 */
#include "maincore/MainState.h"

namespace zx {

std::string TMainState::DataFolder(std::string_view name) const {
  return DataRoot + "Data/" + std::string(name);
}

std::string TMainState::ResultsFilePath() const {
  return DataFolder(FolderNames[kResultsSlot]) + "/" + kResultsFileName;
}

}  // namespace zx
