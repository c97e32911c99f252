/*
 * Compares the peaks of a spectrum with the masses in a fragment table and scores the agreement.
 * WorkingSpectrum makes a six-column grid, BuildPeakList marks the peaks above a threshold in
 * column 4, and MatchPeaks reads those marks, so the three must run in that order. The matched
 * lines can then go to MassEquivalenceText, and the Nearest functions lead from an m/z back to a
 * table row or list line. Masses are compared as whole thousandths, and fragment rows are numbered
 * from 1, with 0 for the whole molecule.
 */
#include "massfrag/Matching.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "datafiles/DataFile.h"
#include "datafiles/NumberText.h"
#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "viewerkit/Picking.h"

namespace zx::massfrag {

namespace {

// A cell's number; the first ',' counts as the decimal point, as the spectrum writers read it.
double CellValue(const TDataMatrix& grid, int col, int row) {
  // A blank cell counts as 0, but text that is no number is left to TextToFloat to reject.
  std::string cell = StripBlanks(grid.Cell(col, row));
  if (const std::size_t comma = cell.find(','); comma != std::string::npos) cell[comma] = '.';
  return cell.empty() ? 0.0 : TextToFloat(cell);
}

// Text longer than the width comes back whole, so callers that need a fixed width must cut it
// first.
std::string PadLeft(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.insert(0, width - out.size(), ' ');
  return out;
}

// The m/z and intensity texts of a list line "-----m/z (intensity)".
void SplitLine(const std::string& line, std::string& mz, std::string& intensity) {
  // The line must have at least five characters, or substr throws; MassEquivalenceText checks the
  // dashes before calling. "-----100.00000 (45)" gives "100.00000" and "45".
  const std::size_t open = line.find(" (", 5);
  mz = line.substr(5, open == std::string::npos ? std::string::npos : open - 5);
  intensity.clear();
  if (open == std::string::npos) return;
  const std::size_t close = line.rfind(')');
  if (close != std::string::npos && close > open + 2)
    intensity = line.substr(open + 2, close - open - 2);
}

}  // namespace

long long MassKey(double mass) {
  // Far beyond any mass: such a key matches nothing, and differences of keys cannot overflow.
  constexpr double kLimit = 1e15;
  // Whole thousandths make the tolerance test exact: 15.02348 becomes 15023. The negated
  // comparison below also sends a value that is not a number to the upper limit.
  const double key = std::nearbyint(mass * 1000);
  if (!(key < kLimit)) return static_cast<long long>(kLimit);
  if (!(key > -kLimit)) return static_cast<long long>(-kLimit);
  return static_cast<long long>(key);
}

// Labels must agree to the last blank. Without MALDI mode, doubled fragments such as " 2frg" and
// sodium adducts such as " 1frg +Na " stay out of the matching.
bool TakesPart(const std::string& label, bool maldiMode) {
  if (maldiMode) return true;
  static const char* const kNormal[] = {" 1frg", " 1frg +1H ", " 1frg -1H ",
                                        " 1M",   " 1M +1H ",   " 1M -1H "};
  for (const char* l : kNormal)
    if (label == l) return true;
  return false;
}

TDataMatrix WorkingSpectrum(const TDataMatrix& spectrum) {
  double largest = 0;
  for (int r = 1; r < spectrum.RowCount(); ++r) largest = std::max(largest, CellValue(spectrum, 2, r));
  // Columns 0 to 2 hold the row's text, m/z and rescaled intensity; column 4 is for the selection
  // mark and column 5 for fragment numbers. Row 0 is left without titles. The source spectrum is
  // not changed.
  TDataMatrix working(6, spectrum.RowCount());
  for (int r = 1; r < spectrum.RowCount(); ++r) {
    working.SetCell(0, r, spectrum.Cell(0, r));
    working.SetCell(1, r, spectrum.Cell(1, r));
    const double v = largest > 0 ? CellValue(spectrum, 2, r) * 100 / largest : 0.0;
    working.SetCell(2, r, FormatDigits(v, 15, DigitsForm::General));
  }
  return working;
}

PeakList BuildPeakList(TDataMatrix& working, std::optional<double> threshold) {
  PeakList list;
  // Without a threshold nothing is selected, and marks already in column 4 stay as they are.
  if (!threshold) return list;
  for (int r = 1; r < working.RowCount(); ++r) {
    working.SetCell(4, r, "");
    if (!(CellValue(working, 2, r) > *threshold)) continue;
    // The rounded m/z is written back to the grid, so MatchPeaks compares the very number that the
    // list shows.
    working.SetCell(1, r, kit::FixedText(CellValue(working, 1, r), 5));
    const std::string text = working.Cell(1, r) + " (" + working.Cell(2, r) + ")";
    list.listBox3.push_back(text);
    list.listBox2.push_back("   " + text);
    working.SetCell(4, r, "1");
  }
  return list;
}

MatchResult MatchPeaks(TDataMatrix& working, std::size_t peakListLines,
                       const FragmentTable& fragments, int tolerance, bool maldiMode) {
  MatchResult m;
  // One line or none is too little to match: the result keeps its defaults and column 5 is not
  // cleared.
  if (peakListLines < 2) return m;
  m.ran = true;
  // Cleared from row 0, because column 5 is filled by list line, counted from 0, and not by peak
  // row.
  for (int r = 0; r < working.RowCount(); ++r) working.SetCell(5, r, "");
  const std::size_t rows = fragments.rows.size();
  std::vector<long long> keys(rows);
  std::vector<std::uint8_t> part(rows);
  for (std::size_t f = 0; f < rows; ++f) {
    keys[f] = MassKey(fragments.rows[f].mass);
    part[f] = TakesPart(fragments.rows[f].label, maldiMode);
  }
  // The generator's rows are sorted by mass, so the rows within the tolerance of a peak are one
  // run of them, in row order; other tables are scanned whole.
  const bool sorted = std::is_sorted(keys.begin(), keys.end());
  for (int r = 1; r < working.RowCount(); ++r) {
    if (working.Cell(4, r) != "1") continue;
    ++m.selected;
    const long long key = MassKey(CellValue(working, 1, r));
    const double intensity = CellValue(working, 2, r);
    bool any = false;
    std::size_t f = 0;
    if (sorted)
      f = static_cast<std::size_t>(std::lower_bound(keys.begin(), keys.end(), key - tolerance) -
                                   keys.begin());
    for (; f < rows; ++f) {
      if (sorted && keys[f] > key + tolerance) break;
      if (!part[f] || std::llabs(key - keys[f]) > tolerance) continue;
      // The fragment's row number, from 1, is stored under the index its list line is about to
      // get, so this must come before the push_back. lineFragment holds the same number.
      working.SetCell(5, static_cast<int>(m.listBox2.size()), std::to_string(f + 1));
      m.listBox2.push_back("-----" + working.Cell(1, r) + " (" + working.Cell(2, r) + ")");
      m.lineFragment.push_back(static_cast<int>(f + 1));
      any = true;
    }
    // A peak counts once here, however many fragments it matched, although each match has its own
    // list line.
    if (any) {
      ++m.matched;
      m.matchedIntensity += intensity;
    } else {
      m.unmatchedIntensity += intensity;
    }
  }
  m.massSimilarity = m.selected > 0 ? m.matched * 100.0 / m.selected : 0.0;
  const double sum = m.matchedIntensity + m.unmatchedIntensity;
  m.intensitySimilarity =
      sum != 0 ? ((m.matchedIntensity - m.unmatchedIntensity) / sum + 1) * 50 : 0.0;
  m.scoresText = "Mass similarity: " + kit::FixedText(m.massSimilarity, 2) + " %" +
                 "   Intensity similarity: " + kit::FixedText(m.intensitySimilarity, 2) + " %";
  return m;
}

std::string MassEquivalenceText(const std::string& path, const TDataMatrix& spectrum,
                                const std::vector<std::string>& listBox2,
                                std::optional<double> threshold) {
  const std::string kEnd = "\r\n";
  const int cols = spectrum.ColCount(), rows = spectrum.RowCount();
  std::string out = path + kEnd + std::to_string(cols - 1) + kEnd + std::to_string(rows) + kEnd;
  const auto value = [&](int c, int r) {
    // Cut to ten characters before padding, so each value fills its field exactly.
    std::string cell = spectrum.Cell(c, r).substr(0, 10);
    if (const std::size_t comma = cell.find(','); comma != std::string::npos) cell[comma] = '.';
    return PadLeft(cell, 10);
  };
  for (int c = 1; c < cols; ++c) {
    out += PadRight(spectrum.Cell(c, 0), 20).substr(0, 20) + kEnd;
    for (int r = 1; r < rows; ++r) {
      // Blanks only what lies below the threshold, so an intensity equal to it is still written
      // although BuildPeakList does not select it.
      const bool blank = c == 2 && threshold && CellValue(spectrum, 2, r) < *threshold;
      out += (blank ? std::string(10, ' ') : value(c, r)) + "#" + kEnd;
    }
    // One more line than there are data rows, so that each column has as many lines as the row
    // count in the heading. The m/z column repeats its last value, the others end with 0.
    out += (c == 1 ? value(1, rows - 1) : std::string("         0")) + "#" + kEnd;
  }
  for (int r = 1; r < rows; ++r) out += PadRight(spectrum.Cell(0, r), 20).substr(0, 20) + "#" + kEnd;
  out += PadRight(spectrum.Cell(0, rows - 1), 20).substr(0, 20) + "#" + kEnd;
  out += "LINE" + kEnd;
  for (const std::string& line : listBox2) {
    // Only matched lines, which start with five dashes, become strokes; the plain list lines start
    // with blanks.
    if (line.compare(0, 5, "-----") != 0) continue;
    std::string mz, intensity;
    SplitLine(line, mz, intensity);
    if (StripBlanks(intensity).empty()) continue;
    // Each stroke takes fourteen fields, seven for X and seven for Y. X has the same m/z twice and
    // Y runs from zero to the intensity, which makes the line vertical.
    for (const std::string& f : {std::string("6"), std::string("X"), std::string("1"),
                                 std::string("2"), std::string("4"), mz, mz, std::string("6"),
                                 std::string("Y"), std::string("1"), std::string("2"),
                                 std::string("4"), std::string("0.000E+00"), intensity})
      out += PadLeft(f, 10) + "#" + kEnd;
  }
  return out;
}

bool WriteMassEquivalence(const std::string& file, const TDataMatrix& spectrum,
                          const std::vector<std::string>& listBox2,
                          std::optional<double> threshold) {
  return WriteWholeFile(file, MassEquivalenceText(file, spectrum, listBox2, threshold));
}

int BestThreshold(const std::function<double(int)>& intensitySimilarityAt) {
  double best = 0;
  int at = 1;
  for (int t = 1; t <= 100; ++t) {
    const double s = intensitySimilarityAt(t);
    // Strictly greater keeps the lowest threshold among equals: 60 at both 7 and 9 gives 7. If no
    // score is above 0 the answer is 1.
    if (s > best) {
      best = s;
      at = t;
    }
  }
  return at;
}

int NearestFragmentRow(const FragmentTable& fragments, double mz, std::optional<bool> maldiMode) {
  double best = 1e30;
  int row = 0;
  if (!maldiMode || *maldiMode) {
    // The whole molecule, row 0, competes unless normal mode is asked for. It wins ties, since a
    // fragment must be strictly nearer. In normal mode 0 means that no row took part.
    best = std::fabs(mz - fragments.molecularWeight);
  }
  for (std::size_t f = 0; f < fragments.rows.size(); ++f) {
    if (maldiMode && !TakesPart(fragments.rows[f].label, *maldiMode)) continue;
    const double d = std::fabs(mz - fragments.rows[f].mass);
    if (d < best) {
      best = d;
      row = static_cast<int>(f + 1);
    }
  }
  return row;
}

std::optional<std::size_t> NearestListLine(const std::vector<std::string>& lines, double mz,
                                           double* lineMz) {
  std::optional<std::size_t> at;
  double best = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Reads seven characters after the five-character prefix, so "-----1234.56789 (10)" is
    // compared as 1234.56, and lineMz receives that shortened number.
    const std::string field = StripBlanks(lines[i].size() > 5 ? lines[i].substr(5, 7) : "");
    const auto v = TryTextToFloat(field);
    if (!v) continue;
    const double d = std::fabs(mz - *v);
    if (!at || d < best) {
      at = i;
      best = d;
      // Written only when a line becomes the nearest so far; with no readable line the caller's
      // variable keeps its value.
      if (lineMz) *lineMz = *v;
    }
  }
  return at;
}

std::string FragmentLine(const FragmentTable& fragments, int v) {
  if (v < 1 || v > static_cast<int>(fragments.rows.size()))
    return "Molecular weight: " + kit::FixedText(fragments.molecularWeight, 6);
  const FragmentRow& row = fragments.rows[static_cast<std::size_t>(v - 1)];
  // The label brings its own leading blank, so none is added after the mass.
  return "m/z: " + kit::FixedText(row.mass, 4) + row.label;
}

}  // namespace zx::massfrag
