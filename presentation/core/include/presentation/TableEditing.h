#pragma once
// Edits of the composer's tables made by the mouse and the attribute panels: shapes written,
// turned, zoomed and removed, rows moved to make room, numbered elements compacted, and the
// picture list's rows and images.
#include <string>
#include <string_view>

#include "presentation/PictureModel.h"
#include "presentation/TextGrid.h"

namespace zx {

// Copies the cells of row `from`, columns firstCol onward, into row `to`.
void CopyRow(TextGrid& t, int from, int to, int firstCol = 0);
// Empties columns firstCol .. lastCol of a row.
void ClearRow(TextGrid& t, int row, int firstCol, int lastCol);
// Moves the rows from `first` on down by `count` rows (the table grows by count); the rows
// first .. first + count - 1 are left empty.
void InsertRows(TextGrid& t, int first, int count);

// A new shape as the mouse creates it. Offsets are in axis units, scaled with the x axis:
// size / frameWidth * rangeX / 5 for an offset of one.
struct NewShape {
  std::string number;  // shape number (column 1)
  int kind = 0;        // 0 ellipse, 1 pie, 2 chord, n >= 3 regular polygon
  double x = 0, y = 0; // centre
  double size = 100, frameWidth = 1, rangeX = 1;
  double angleDeg = 0; // first vertex of a polygon
  std::string colour = "1", fill = "1", border = "1", pen = "1";
};
// The offset rows a shape of this kind has.
int ShapeOffsetRows(int kind);
// Writes the shape from row `head` on. When one of the rows its offsets need already belongs
// to a shape (column 1 filled), the rows below the head move down to make room first. Returns
// the last row written.
int CreateShape(TextGrid& t, int head, const NewShape& shape);

// Turns the offsets of every instance of shape `number` by `delta` radians: for kind 0 the two
// rows below each of its header rows, for kinds 1 and 2 their third and fourth rows (start and
// end point), for polygons every row of the shape with both offsets.
void TurnShape(TextGrid& t, std::string_view number, int kind, double delta);
// Scales every offset of shape `number` by percent / 100; the centre stays.
void ZoomShape(TextGrid& t, std::string_view number, int percent);

// Drops the rows of element s and the rows without a number (column 1), moves the rows of
// higher numbers up with their number lowered by one and keeps the rest. Returns the rows
// kept; rows after them keep their old cells.
int CompactNumbered(TextGrid& t, int s);
// The largest number of column 1 among the rows with column 1 and `alsoFilled` non-empty
// (0 when none).
int MaxNumberIn(const TextGrid& t, int alsoFilled = 1);
// The first row from row 1 whose column 1 holds `number` or is empty.
int FirstRowOf(const TextGrid& t, std::string_view number);

// Picture list. A row is complete when columns 1 to 15 are filled.
bool PictureRowComplete(const TextGrid& list, int row);
int CountCompletePictures(const TextGrid& list);
// The defaults a new picture gets (columns 4 and 7 to 14).
void WritePictureDefaults(TextGrid& list, int row);
// Adds empty images to both lists while they hold fewer than n images and fewer than 10; then
// true when picture n can be stored (n is at most the image count).
bool MakeImageSlot(PictureModel& m, int n);
// Stores picture n in both lists: appended when n is the image count, else replacing.
void StorePictureImage(PictureModel& m, int n, const PictureImage& picture);
// Removes picture n: its images (those above move down) and its row (rows below move up in
// columns 1 to 16, and the last row is emptied).
void DeletePicture(PictureModel& m, int n);

}  // namespace zx
