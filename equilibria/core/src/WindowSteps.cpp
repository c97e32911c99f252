/*
 * Finds the data folders, offers the drive vectors that fit the loaded matrix and tests the
 * results folder before a run. OfferDriveVectors compares the entry count in each file with the
 * matrix columns and copies the matches to a scratch folder. The paths are joined as plain text,
 * so DataRoot has to end with a slash.
 */
#include "equilibria/WindowSteps.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/Messages.h"

namespace zx::equil {

namespace fs = std::filesystem;

std::string SourceFolder(const TComplexState& state) {
  return state.DataRoot + "Data/" + state.EquilName +
         (state.ModeWord == "Acid" ? "/AcidBase/" : "/Complexes/");
}

std::string DriveVectorFolder(const TComplexState& state) { return SourceFolder(state) + "Ridvec/"; }

std::string ScratchDriveFolder(const TComplexState& state) {
  return state.DataRoot + "Data/PracRidVec/";
}

// The second line must be one whole number, apart from blanks around it: "  12" gives 12, "12 x"
// gives -1. The file is opened in binary mode, so a carriage return at the end has to be trimmed
// as well.
int DriveVectorEntryCount(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || !std::getline(in, line)) return -1;
  std::size_t from = line.find_first_not_of(" \t");
  if (from == std::string::npos) return -1;
  std::size_t to = line.find_last_not_of(" \t\r");
  int count = -1;
  const char* first = line.data() + from;
  const char* last = line.data() + to + 1;
  const auto [end, ec] = std::from_chars(first, last, count);
  return ec == std::errc() && end == last ? count : -1;
}

bool OfferDriveVectors(const TComplexState& state) {
  std::error_code ec;
  const fs::path scratch = ScratchDriveFolder(state);
  fs::create_directories(scratch, ec);
  // Vectors copied for an earlier matrix are cleared out first, or they would be offered for this
  // one.
  for (const fs::directory_entry& e : fs::directory_iterator(scratch, ec))
    if (e.path().extension() == ".riv") fs::remove(e.path(), ec);
  bool found = false;
  for (const fs::directory_entry& e : fs::directory_iterator(DriveVectorFolder(state), ec)) {
    if (e.path().extension() != ".riv") continue;
    // ColCount includes the name column, so a matrix with ColCount 8 needs a vector of 7 entries.
    if (state.XYmat.ColCount() != DriveVectorEntryCount(e.path().string()) + 1) continue;
    fs::copy_file(e.path(), scratch / e.path().filename(), fs::copy_options::skip_existing, ec);
    found = true;
  }
  if (!found) ShowError("Drive Vector not Found");
  return found;
}

std::string WorkFolderText(const std::string& folder) {
  return "The results folder " + folder + " cannot be written";
}

bool CheckWorkFolder(const TComplexState& state) {
  const fs::path probe = fs::path(state.WorkFolder) / ".ligara-write-check";
  bool writable = false;
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    // The flush is part of the test: a single character would otherwise wait in the buffer, and a
    // full disk would not show. The inner block closes the file before it is removed.
    writable = out.good() && (out << 'x') && out.flush();
  }
  std::error_code ec;
  fs::remove(probe, ec);
  if (!writable) ShowError(WorkFolderText(state.WorkFolder));
  return writable;
}

}  // namespace zx::equil
