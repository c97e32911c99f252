// The data editor's AscSort as a whole process, the way compare_sort.sh times GNU sort: reads
// the ';' rows that dataedit_bench writes (the row name first), orders them numerically by the
// first data column with SortRowsByColumn and writes them as ';' text again.
//   dataedit_sort_file ROWS.txt SORTED.txt
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "dataedit/ColumnOperations.h"
#include "datafiles/DataFile.h"
#include "datafiles/DataMatrix.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dataedit_sort_file ROWS.txt SORTED.txt\n");
    return 2;
  }
  const std::string text = zx::ReadWholeFile(argv[1]);
  // Rows and fields as the grid holds them: the names in column 0, the rows from 1.
  const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n') +
                                      (!text.empty() && text.back() != '\n'));
  const std::size_t firstEnd = std::min(text.find('\n'), text.size());
  const auto cols = static_cast<int>(std::count(text.begin(), text.begin() + firstEnd, ';') + 1);
  zx::TDataMatrix grid(cols, lines + 1);
  const std::string_view all(text);
  int row = 1;
  for (std::size_t start = 0; start < all.size(); ++row) {
    const std::size_t end = std::min(all.find('\n', start), all.size());
    int col = 0;
    for (std::size_t f = start; col < cols; ++col) {
      const std::size_t semi = std::min(all.find(';', f), end);
      grid.CellRef(col, row).assign(all.substr(f, semi - f));
      if (semi == end) break;
      f = semi + 1;
    }
    start = end + 1;
  }
  zx::SortRowsByColumn(grid, 1, zx::SortDirection::Ascending);
  // Written in pieces: a buffer of the whole text would only add pages to fault in.
  std::ofstream file(argv[2], std::ios::binary);
  std::string out;
  constexpr std::size_t kPiece = 1 << 20;
  out.reserve(kPiece + 4096);
  for (int r = 1; r < grid.RowCount(); ++r) {
    for (int c = 0; c < grid.ColCount(); ++c) {
      if (c > 0) out += ';';
      out += grid.Cell(c, r);
    }
    out += '\n';
    if (out.size() >= kPiece) {
      file << out;
      out.clear();
    }
  }
  file << out;
  return 0;
}
