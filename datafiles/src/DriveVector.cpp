/*
 * Fills a grid from a drive vector text and reports whether each role in it was readable. The
 * second line of the text gives the row count, and each following line gives one row: a role
 * character, one skipped character and a name. A refused count leaves the grid as it was, while a
 * bad role only costs its own cell and the reading goes on.
 */
#include "datafiles/DriveVector.h"

#include <optional>
#include <vector>

#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Messages.h"

namespace zx {

namespace {

constexpr std::size_t kNameWidth = 40;

// Reads the first blank-delimited word, so "  12 rows" gives 12; a blank line gives no count.
std::optional<int> CountOfLine(std::string_view line) {
  const std::size_t b = line.find_first_not_of(' ');
  if (b == std::string_view::npos) return std::nullopt;
  const std::size_t e = line.find(' ', b);
  return TryTextToInt(line.substr(b, e == std::string_view::npos ? e : e - b));
}

}  // namespace

bool ReadDriveVectorText(std::string_view text, TDataMatrix& grid) {
  const std::vector<std::string> lines = SplitTextLines(text);
  const std::optional<int> n = lines.size() > 1 ? CountOfLine(lines[1]) : std::nullopt;
  // The test on lines.size() - 2 cannot wrap: a count exists only when there are at least two
  // lines.
  if (!n || *n < 0 || !MatrixCountsAcceptable(2, static_cast<long long>(*n) + 1) ||
      static_cast<std::size_t>(*n) > lines.size() - 2)
    return false;
  bool ok = true;
  grid.ClearCells();
  grid.SetSize(2, *n + 1);
  grid.SetCell(0, 0, kFamilyWord);
  for (int r = 1; r <= *n; ++r) {
    const std::string& line = lines[static_cast<std::size_t>(r) + 1];
    grid.SetCell(0, r, line.size() > 2 ? line.substr(2, kNameWidth) : std::string());
    const std::string role = line.substr(0, 1);
    if (!role.empty() && kReadableRoles.find(role[0]) != std::string_view::npos) {
      grid.SetCell(1, r, role);
    } else {
      // The role cell stays empty here, but the name is already stored and later rows are still
      // read.
      Messages().Show(MsgIcon::Error,
                      "In column " + std::to_string(r) + " of Drive vector is bad symbol '" +
                          role + "'",
                      MsgButtons::Yes, {});
      ok = false;
    }
  }
  return ok;
}

bool ReadDriveVector(const std::string& fileName, TDataMatrix& grid) {
  return ReadDriveVectorText(ReadWholeFile(fileName), grid);
}

}  // namespace zx
