#include "maincore/DataMenu.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "datafiles/DataFile.h"
#include "datafiles/TextHelpers.h"

namespace zx {

const char* const kDataFilter =
    "Zuba Data (*.dat)|*.dat|Zuba Plot (*.plt)|*.plt|Text (*.csv with ';' as separator)|*.csv|"
    "Zuba Matrix of similarity (*.sim)|*.sim|All (*.*)|*.*";

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string RightAligned(std::string_view s, std::size_t width) {
  std::string out;
  if (s.size() < width) out.assign(width - s.size(), ' ');
  out += s;
  return out;
}

std::string Num5(long long k) { return RightAligned(std::to_string(k), 5); }

}  // namespace

PathParts SplitPath(std::string_view path) {
  PathParts p;
  const auto slash = path.find_last_of('/');
  p.folder = slash == std::string_view::npos ? "" : std::string(path.substr(0, slash + 1));
  p.name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
  const auto dot = p.name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) p.extension = p.name.substr(dot);
  return p;
}

int FilterIndexForExtension(std::string_view extension) {
  const std::string e = Upper(extension);
  const char* known[] = {".DAT", ".PLT", ".CSV", ".SIM"};
  for (int i = 0; i < 4; ++i)
    if (e == known[i]) return i + 1;
  return 0;
}

std::string CutExtension(std::string_view path) {
  const PathParts p = SplitPath(path);
  return p.folder + p.name.substr(0, p.name.size() - p.extension.size());
}

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
  return CutExtension(path) + std::string(extension);
}

std::vector<DataWriter> WritersByName(std::string_view path, bool withSim) {
  const std::string name = Upper(SplitPath(path).name);
  std::vector<DataWriter> writers;
  if (name.find(".CSV") != std::string::npos) writers.push_back(DataWriter::Csv);
  if (name.find(".DAT") != std::string::npos) writers.push_back(DataWriter::DataFile);
  if (name.find(".PLT") != std::string::npos) writers.push_back(DataWriter::DataFile);
  if (withSim && name.find(".SIM") != std::string::npos) writers.push_back(DataWriter::DataFile);
  return writers;
}

bool WriteByName(const std::string& path, const TDataMatrix& matrix, bool withSim) {
  bool ok = true;
  for (DataWriter w : WritersByName(path, withSim))
    ok = (w == DataWriter::Csv ? WriteCsvDataFile(path, matrix) : WriteDataFile(path, matrix)) && ok;
  return ok;
}

std::string DataListingText(std::string_view fileName, const TDataMatrix& m,
                            std::string_view date, std::string_view time) {
  const std::string eol = "\r\n", stars(77, '*');
  const int cols = m.ColCount(), rows = m.RowCount();
  std::string out = eol + eol;
  out += "Date: " + std::string(date) + " Time: " + std::string(time) + eol;
  out += stars + eol;
  out += std::string(32, ' ') + "DATA LISTING" + eol;
  out += stars + eol + eol;
  out += "File Name:" + std::string(fileName) + eol + eol;
  out += "    Columns                             Rows" + eol;
  for (int k = 1; k <= std::max(cols, rows); ++k) {
    if (k < cols) out += Num5(k) + "  " + PadRight(m.Cell(k, 0), 20);
    else out += std::string(27, ' ');
    if (k < rows) out += std::string(9, ' ') + Num5(k) + "  " + PadRight(m.Cell(0, k), 20);
    out += eol;
  }
  out += eol + stars + eol + "Matrix of data" + eol;
  for (int a = 1; a < cols; a += 5) {
    const int b = std::min(a + 4, cols - 1);
    out += "   ";
    for (int c = a; c <= b; ++c) out += RightAligned(std::to_string(c), 13);
    out += eol + eol;
    for (int r = 1; r < rows; ++r) {
      out += "  " + Num5(r);
      for (int c = a; c <= b; ++c) out += RightAligned(m.Cell(c, r), 13);
      out += eol;
    }
    out += eol;
  }
  out += stars + eol + stars + eol;
  return out;
}

std::string ClipboardGridText(const TDataMatrix& m) {
  std::string out;
  for (int r = 0; r < m.RowCount(); ++r) {
    for (int c = 0; c < m.ColCount(); ++c) {
      std::string cell = m.Cell(c, r);
      if (r >= 1 && c >= 1) {
        const auto p = cell.find('.');
        if (p != std::string::npos) cell[p] = ',';
      }
      out += cell;
      out += c + 1 < m.ColCount() ? '\t' : '\r';
    }
  }
  return out;
}

bool ParseClipboardGrid(std::string_view text, TDataMatrix& grid) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  bool open = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\t') {
      row.push_back(std::move(cell));
      cell.clear();
      open = true;
    } else if (ch == '\r' || ch == '\n') {
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(std::move(cell));
      cell.clear();
      rows.push_back(std::move(row));
      row.clear();
      open = false;
    } else {
      cell.push_back(ch);
      open = true;
    }
  }
  if (open) {
    row.push_back(std::move(cell));
    rows.push_back(std::move(row));
  }
  if (rows.empty()) return false;
  const std::size_t cols = rows.front().size();
  grid.ClearCells();
  grid.SetSize(static_cast<int>(cols), static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < cols && c < rows[r].size(); ++c) {
      std::string& v = rows[r][c];
      const auto p = v.find(',');
      if (p != std::string::npos) v[p] = '.';
      grid.SetCell(static_cast<int>(c), static_cast<int>(r), std::move(v));
    }
  return true;
}

}  // namespace zx
