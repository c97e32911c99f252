// The data editor's AscSort as a whole process, the way compare_sort.sh times GNU sort: reads
// the ';' rows that dataedit_bench writes (the row name first), orders them numerically by the
// first data column with SortRowsByColumn and writes them as ';' text again.
//   dataedit_sort_file ROWS.txt SORTED.txt
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "dataedit/ColumnOperations.h"
#include "datafiles/DataMatrix.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dataedit_sort_file ROWS.txt SORTED.txt\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  // Rows and fields as the grid holds them: the names in column 0, the rows from 1.
  const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n') +
                                      (!text.empty() && text.back() != '\n'));
  const std::size_t firstEnd = std::min(text.find('\n'), text.size());
  const auto cols = static_cast<int>(std::count(text.begin(), text.begin() + firstEnd, ';') + 1);
  zx::TDataMatrix grid(cols, lines + 1);
  int row = 1;
  for (std::size_t start = 0; start < text.size(); ++row) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    int col = 0;
    for (std::size_t f = start; col < cols; ++col) {
      const std::size_t semi = std::min(text.find(';', f), end);
      grid.SetCell(col, row, text.substr(f, semi - f));
      if (semi == end) break;
      f = semi + 1;
    }
    start = end + 1;
  }
  zx::SortRowsByColumn(grid, 1, zx::SortDirection::Ascending);
  std::string out;
  out.reserve(text.size());
  for (int r = 1; r < grid.RowCount(); ++r) {
    for (int c = 0; c < grid.ColCount(); ++c) {
      if (c > 0) out += ';';
      out += grid.Cell(c, r);
    }
    out += '\n';
  }
  std::ofstream(argv[2], std::ios::binary) << out;
  return 0;
}
