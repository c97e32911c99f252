/*
 * Edits shapes and pictures held as text in grid rows, working in place. A shape is a header row
 * with its number in column 1 and its position in columns 2 and 3, followed by offset rows that
 * repeat the number and hold dx and dy in columns 6 and 7. Turning, zooming and renumbering find
 * rows by that number, parse the text, compute and write text back; their scans start at row 1.
 * Pictures live in two parallel image lists and a table that share one index.
 */
#include "presentation/TableEditing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Convert.h"
#include "presentation/NumberForms.h"

namespace zx {

void CopyRow(TextGrid& t, int from, int to, int firstCol) {
  for (int c = firstCol; c < t.ColCount(); ++c) t.SetCell(c, to, t.Cell(c, from));
}

void ClearRow(TextGrid& t, int row, int firstCol, int lastCol) {
  for (int c = firstCol; c <= lastCol; ++c) t.SetCell(c, row, "");
}

void InsertRows(TextGrid& t, int first, int count) {
  if (count <= 0) return;
  const int old = t.RowCount();
  t.SetRowCount(old + count);
  // Goes from the bottom up so that no row is overwritten before it is copied: with 6 rows, first
  // 3 and count 2, row 5 goes to 7, 4 to 6 and 3 to 5.
  for (int r = old - 1; r >= first; --r) CopyRow(t, r, r + count);
  for (int r = first; r < first + count; ++r) ClearRow(t, r, 0, t.ColCount() - 1);
}

int ShapeOffsetRows(int kind) { return kind == 0 ? 2 : kind <= 2 ? 4 : kind; }

int CreateShape(TextGrid& t, int head, const NewShape& s) {
  const int k = s.kind, rows = ShapeOffsetRows(k);
  bool taken = false;
  for (int r = head + 1; r <= head + rows; ++r) taken = taken || !t.Empty(1, r);
  if (taken) InsertRows(t, head + 1, rows);
  // The table grows as the form grows it: one row for the header, then by the kind.
  t.SetRowCount(t.RowCount() + 1 + (k == 0 ? 2 : k <= 2 ? 3 : k));
  const std::string kind = std::to_string(k);
  const std::pair<int, const std::string*> cells[] = {
      {1, &s.number}, {4, &s.colour}, {5, &s.fill}, {9, &s.border}, {10, &s.pen}, {8, &kind}};
  t.SetCell(0, head, std::to_string(head));
  for (const auto& [col, text] : cells) t.SetCell(col, head, *text);
  t.SetCell(2, head, FormatNumber8(s.x));
  t.SetCell(3, head, FormatNumber8(s.y));
  // Scales the size to the axis range: size 500, frame width 100 and range 10 give 10. The frame
  // width must not be zero.
  const double a = s.size / s.frameWidth * s.rangeX / 5;
  auto offset = [&](int i, double dx, double dy) {
    const int r = head + i;
    t.SetCell(0, r, std::to_string(r));
    t.SetCell(1, r, s.number);
    t.SetCell(6, r, FormatNumber8(dx));
    t.SetCell(7, r, FormatNumber8(dy));
    t.SetCell(8, r, kind);
  };
  if (k == 0) {
    offset(1, -a, a);
    offset(2, a, -a);
  } else if (k == 1) {
    offset(1, -a, a);
    offset(2, a, -a);
    offset(3, 0, a);
    offset(4, a, a);
  } else if (k == 2) {
    offset(1, -a, a);
    offset(2, a, -a);
    offset(3, -a, a);
    offset(4, a, -a);
  } else {
    // Spreads k points evenly around the centre: kind 4 at 45 degrees yields 45, 135, 225 and 315.
    const double phi0 = s.angleDeg * std::numbers::pi / 180, step = 2 * std::numbers::pi / k;
    for (int i = 0; i < k; ++i)
      offset(i + 1, s.size * std::cos(phi0 + i * step) / s.frameWidth * s.rangeX / 5,
             s.size * std::sin(phi0 + i * step) / s.frameWidth * s.rangeX / 5);
  }
  if (t.RowCount() < 10) t.SetRowCount(11);
  return head + rows;
}

namespace {

// Rotates through polar form, so the radius stays the same: (3, 0) turned by pi / 2 becomes (0,
// 3). The delta is in radians.
void TurnRow(TextGrid& t, int r, double delta) {
  if (t.Empty(6, r) || t.Empty(7, r)) return;
  const double dx = TextToFloat(t.Cell(6, r)), dy = TextToFloat(t.Cell(7, r));
  const double radius = std::hypot(dx, dy), theta = std::atan2(dy, dx);
  t.SetCell(6, r, FormatNumber8(radius * std::cos(theta + delta)));
  t.SetCell(7, r, FormatNumber8(radius * std::sin(theta + delta)));
}

}  // namespace

void TurnShape(TextGrid& t, std::string_view number, int kind, double delta) {
  for (int r = 1; r < t.RowCount(); ++r) {
    if (t.Cell(1, r) != number) continue;
    if (kind >= 3) {
      TurnRow(t, r, delta);
    } else if (!t.Empty(2, r) && !t.Empty(3, r)) {
      // Kinds 1 and 2 turn only their third and fourth offset rows; the first two keep their
      // values.
      const int first = kind == 0 ? 1 : 3;
      for (int i = first; i <= first + 1; ++i) TurnRow(t, r + i, delta);
    }
  }
}

void ZoomShape(TextGrid& t, std::string_view number, int percent) {
  for (int r = 1; r < t.RowCount(); ++r) {
    if (t.Cell(1, r) != number || t.Empty(6, r) || t.Empty(7, r)) continue;
    for (int c = 6; c <= 7; ++c)
      t.SetCell(c, r, FormatNumber15(TextToFloat(t.Cell(c, r)) * percent / 100));
  }
}

// Packs the kept rows upward, dropping number s and lowering higher numbers by one. Numbers 1, 2,
// 2, 3 with s = 2 become 1, 2 and the result is 2. Rows past the returned one keep their old text,
// so the caller has to deal with them.
int CompactNumbered(TextGrid& t, int s) {
  int p = 0;
  for (int r = 1; r < t.RowCount(); ++r) {
    if (t.Empty(1, r)) continue;
    const int number = TextToInt(t.Cell(1, r));
    if (number == s) continue;
    ++p;
    if (p == r) {
      if (number > s) t.SetCell(1, p, std::to_string(number - 1));
      continue;
    }
    if (number > s) {
      t.SetCell(0, p, t.Cell(0, r));
      CopyRow(t, r, p, 2);
      t.SetCell(1, p, std::to_string(number - 1));
    } else {
      CopyRow(t, r, p);
    }
  }
  return p;
}

int MaxNumberIn(const TextGrid& t, int alsoFilled) {
  int best = 0;
  for (int r = 1; r < t.RowCount(); ++r)
    if (!t.Empty(1, r) && !t.Empty(alsoFilled, r)) best = std::max(best, TextToInt(t.Cell(1, r)));
  return best;
}

// Also stops at the first row with an empty column 1, or at the row count, so a caller must check
// whether the returned row really matches.
int FirstRowOf(const TextGrid& t, std::string_view number) {
  int r = 1;
  while (r < t.RowCount() && !t.Empty(1, r) && t.Cell(1, r) != number) ++r;
  return r;
}

bool PictureRowComplete(const TextGrid& list, int row) {
  for (int c = 1; c <= 15; ++c)
    if (list.Empty(c, row)) return false;
  return true;
}

int CountCompletePictures(const TextGrid& list) {
  int count = 0;
  for (int r = 1; r < list.RowCount(); ++r) count += PictureRowComplete(list, r) ? 1 : 0;
  return count;
}

void WritePictureDefaults(TextGrid& list, int row) {
  const std::pair<int, const char*> cells[] = {{4, "Horni"}, {7, "Nepruhled"}, {8, "100"},
                                               {9, "100"},   {10, "0"},         {11, "0"},
                                               {12, "0"},    {13, "128"},       {14, "128"}};
  for (const auto& [col, text] : cells) list.SetCell(col, row, text);
}

// Pads both lists with blanks, to ten at most, until n can be overwritten or appended. From empty
// lists, 3 succeeds after three blanks, while 12 stops at ten and returns false.
bool MakeImageSlot(PictureModel& m, int n) {
  constexpr std::size_t kStep = 10;
  const auto want = static_cast<std::size_t>(std::max(n, 0));
  while (m.ImageList1.size() < want && m.ImageList1.size() < kStep) {
    m.ImageList1.emplace_back();
    m.ImageList3.emplace_back();
  }
  if (m.ImageList3.size() < m.ImageList1.size()) m.ImageList3.resize(m.ImageList1.size());
  return n >= 0 && want <= m.ImageList1.size();
}

void StorePictureImage(PictureModel& m, int n, const PictureImage& picture) {
  const auto i = static_cast<std::size_t>(n);
  for (auto* list : {&m.ImageList1, &m.ImageList3}) {
    // An index equal to the size appends; a larger one is ignored, so MakeImageSlot should succeed
    // first.
    if (i == list->size())
      list->push_back(picture);
    else if (i < list->size())
      (*list)[i] = picture;
  }
}

void DeletePicture(PictureModel& m, int n) {
  const auto i = static_cast<std::size_t>(n);
  for (auto* list : {&m.ImageList1, &m.ImageList3})
    if (n >= 0 && i < list->size()) list->erase(list->begin() + n);
  TextGrid& t = m.PictureList;
  for (int r = n + 1; r < t.RowCount(); ++r)
    for (int c = 1; c <= 16; ++c) t.SetCell(c, r - 1, t.Cell(c, r));
  // The last row moved up: it no longer holds a picture.
  if (n + 1 < t.RowCount()) ClearRow(t, t.RowCount() - 1, 1, 16);
}

}  // namespace zx
