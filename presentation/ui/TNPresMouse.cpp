// Mouse editing of the picture: shapes made, moved, turned and reshaped, line points added
// and dragged, points, texts and pictures picked and placed, the selection rectangle and the
// colour pick of the pictures.
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/qt/QtPlatform.h"
#include "presentation/NumberForms.h"
#include "presentation/TableEditing.h"
#include "presentationui/TNPres.h"
#include "presentationui/TextGridModel.h"
#include "TNPresWidgets.h"

namespace zx {

using namespace composer;

namespace {

constexpr double kTurnStep = 0.03490658503988659;  // 2 degrees
// Converting a double outside the range of int is undefined, so larger pixel values are refused
// before the cast. The limit also keeps the squared distances in NearestItem within long long.
constexpr double kPixelLimit = 1e9;

double Num(const TextGrid& t, int col, int row) { return TextToFloat(t.Cell(col, row)); }

// Both halves of a pair must be present before Num reads them; a half-filled row counts as having
// no position.
bool Filled(const TextGrid& t, int row, int a, int b) { return !t.Empty(a, row) && !t.Empty(b, row); }

// The pointer and the tables' axis values on the window, as the renderer last mapped them.
struct Mapping {
  // The renderer is held by reference, so a Mapping reads the values of the moment and must not
  // outlive it.
  const PictureRenderer& r;
  // These four values are the divisors of the conversions below, in one direction or the other.
  // The finite checks keep NaN and infinity out of the cells and pixels computed from them.
  bool Valid() const {
    return r.FW != 0 && r.FH != 0 && r.DX != 0 && r.DY != 0 && std::isfinite(r.DX) &&
           std::isfinite(r.DY) && std::isfinite(r.xmin) && std::isfinite(r.ymax);
  }
  // With xmin 0, DX 10, FW 200 and R.left() + OX equal to 50, pixel 150 gives 100 / 200 * 10 = 5.
  // Y works downwards from ymax, because window y grows downwards.
  double X(int px) const { return r.xmin + static_cast<double>(px - r.R.left() - r.OX) / r.FW * r.DX; }
  double Y(int py) const { return r.ymax - static_cast<double>(py - r.R.top() - r.OY) / r.FH * r.DY; }
  // The inverse of X and Y, rounded to whole pixels: in the example above, the axis value 5 goes
  // back to pixel 150.
  std::optional<QPoint> Window(double x, double y) const {
    const double px = std::nearbyint((x - r.xmin) / r.DX * r.FW + r.R.left() + r.OX);
    const double py = std::nearbyint(-(y - r.ymax) / r.DY * r.FH + r.R.top() + r.OY);
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // as well.
    if (!(std::fabs(px) < kPixelLimit) || !(std::fabs(py) < kPixelLimit)) return std::nullopt;
    return QPoint(static_cast<int>(px), static_cast<int>(py));
  }
  // An offset scaled with the x axis, in window pixels.
  std::optional<int> Offset(double d) const {
    // A displacement has no origin, so neither xmin nor the frame position enters; only the scale
    // does.
    const double v = std::nearbyint(d / r.DX * r.FW);
    if (!(std::fabs(v) < kPixelLimit)) return std::nullopt;
    return static_cast<int>(v);
  }
};

// The nearest item to the pointer; no distance limit, the upper row wins a tie, row 1 when no
// item takes part.
struct NearestItem {
  int X, Y;
  double best = 1e30;
  int row = 1, tag = 0;
  bool any = false;
  // An item without a window position is passed over. Squared distances are enough for comparing,
  // and the strict comparison keeps the earlier of two equal items. The tag lets one row offer
  // several positions and tells afterwards which of them won.
  void Offer(int r, std::optional<QPoint> p, int t = 0) {
    if (!p) return;
    const long long dx = X - p->x(), dy = Y - p->y();
    const auto d2 = static_cast<double>(dx * dx + dy * dy);
    if (d2 < best) {
      best = d2;
      row = r;
      tag = t;
      any = true;
    }
  }
};

// Rows first .. last of a table whose two columns hold a position.
int NearestPosition(const Mapping& map, const TextGrid& t, int X, int Y, int first, int last,
                    int xCol, int yCol, bool* any = nullptr) {
  NearestItem hit{X, Y};
  for (int r = first; r <= last; ++r)
    if (Filled(t, r, xCol, yCol)) hit.Offer(r, map.Window(Num(t, xCol, r), Num(t, yCol, r)));
  // Row 1 can be a real hit or the fallback, so a caller that must tell them apart passes any.
  if (any) *any = hit.any;
  return hit.row;
}

// A point of the current line at the pointer, on the nearest shown point in the PictPoints
// mode, with the look the line tools give; returns its axis values.
std::pair<double, double> WriteLinePoint(TNPres& w, const Mapping& map, int row, int X, int Y) {
  TextGrid& t = w.Model.LineTable;
  double x = map.X(X), y = map.Y(Y);
  if (Checked(w, "RadioButton21")) {
    const TextGrid& pts = w.Model.PointTable;
    const int p = NearestPosition(map, pts, X, Y, 1, pts.RowCount() - 1, 1, 2);
    // The row may be the fallback of an empty point table, hence the second test; without a point
    // the pointer's own position stands.
    if (Filled(pts, p, 1, 2)) x = Num(pts, 1, p), y = Num(pts, 2, p);
  }
  const std::pair<int, std::string> cells[] = {
      {0, std::to_string(row)},           {1, SpinText(w, "SpinEdit9")},
      {2, FormatNumber8(x)},              {3, FormatNumber8(y)},
      {8, PressedCode(w, 28, 31, "1")},   {9, PressedCode(w, 20, 27, "8")},
      {10, "1"},                          {11, SpinText(w, "SpinEdit11")}};
  for (const auto& [col, text] : cells) t.SetCell(col, row, text);
  // The values may be those of a snapped point rather than the pointer, so MouseUp works out the
  // control points from these.
  return {x, y};
}

// Compares the number as text and keeps the last match, because new points of a line are added
// behind its last row. Without a match the result is row 1.
int LastRowOfNumber(const TextGrid& t, std::string_view number) {
  int o = 1;
  for (int r = 1; r < t.RowCount(); ++r)
    if (t.Cell(1, r) == number) o = r;
  return o;
}

}  // namespace

// Row 0 is the header and no current cell gives an invalid index; both lead to row 1, so callers
// can use the result as a data row.
int TNPres::GridRow(const char* grid) const {
  const QModelIndex at = Find<QTableView>(*this, grid)->currentIndex();
  return at.isValid() && at.row() >= 1 ? at.row() : 1;
}

void TNPres::SetGridCell(const char* grid, int row, int col) {
  auto* view = Find<QTableView>(*this, grid);
  // The table may have grown since the view's model was last refreshed, and a row past the model's
  // count could not be made current.
  if (row >= view->model()->rowCount()) static_cast<TextGridModel*>(view->model())->Refresh();
  const QModelIndex at = view->currentIndex();
  // A negative col keeps the current column, or takes column 0 when the grid has no current cell.
  const int column = col >= 0 ? col : (at.isValid() ? at.column() : 0);
  view->setCurrentIndex(view->model()->index(row, column));
}

void TNPres::MarkChanged(const char* spin) {
  // The digits after the prefix are the index, so "SpinEdit12" marks entry 12. The name must begin
  // with that prefix, and a number past the end of SpinChanged is ignored.
  const int n = std::atoi(spin + std::strlen("SpinEdit"));
  if (n >= 0 && n < static_cast<int>(SpinChanged.size())) SpinChanged[static_cast<std::size_t>(n)] = true;
}

void TNPres::FormMouseDown(Qt::MouseButton button, int X, int Y) {
  RunGuarded([&] { MouseDown(button, X, Y); });
  // The refresh follows the edit, since a press may change the row counts of the tables as well as
  // their cells.
  RefreshGrids();
}

void TNPres::FormMouseMove(int X, int Y) {
  RunGuarded([&] { MouseMove(X, Y); });
  // MouseMove writes cells without calling SetRowCount, so repainting the viewports is what brings
  // the new texts on screen.
  for (QTableView* view : findChildren<QTableView*>()) view->viewport()->update();
}

void TNPres::FormMouseUp(Qt::MouseButton button, int X, int Y) {
  RunGuarded([&] { MouseUp(button, X, Y); });
  RefreshGrids();
}

void TNPres::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  FormMouseDown(event->button(), at.x(), at.y());
}

void TNPres::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  FormMouseMove(at.x(), at.y());
}

void TNPres::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  FormMouseUp(event->button(), at.x(), at.y());
}

void TNPres::MouseDown(Qt::MouseButton button, int X, int Y) {
  if (Checked(*this, "RadioButton6")) ShowPictureThumbnail();
  // Cleared on each press and set again by a move, so a click without a drag adds no segment in
  // MouseUp.
  RubberBandDrawn = 0;
  const Mapping map{Renderer};
  // A frame or axis without extent maps the pointer nowhere: nothing is edited.
  if (!map.Valid()) return;
  const double x = map.X(X), y = map.Y(Y);
  const bool lines = Checked(*this, "RadioButton3") && !Checked(*this, "RadioButton23");
  if (button == Qt::LeftButton) {
    // Set after the mapping test, so a press on an unusable frame starts no drag either.
    LeftDragActive = 1;
    if (Checked(*this, "RadioButton2")) {
      TextGrid& t = Model.ShapeTable;
      int E = GridRow("StringGrid6");
      bool centred = false;
      // The rotation centre is the window position of the shape's header row, columns 2 and 3, and
      // is taken only in the RadioButton39 mode. It is tried here for the current row and again
      // below, once E has moved to the shape's first row, if this attempt found nothing.
      auto takeCentre = [&] {
        if (!Checked(*this, "RadioButton39") || !Filled(t, E, 2, 3)) return;
        if (const auto c = map.Window(Num(t, 2, E), Num(t, 3, E))) {
          RotationCentreX = c->x();
          RotationCentreY = c->y();
          centred = true;
        }
      };
      takeCentre();
      Spin(*this, "SpinEdit13")->setEnabled(false);
      const std::string number = SpinText(*this, "SpinEdit12");
      // A new shape only on a row that belongs to no shape.
      if ((t.Empty(2, E) || t.Empty(3, E)) && t.Empty(1, E)) {
        NewShape s;
        s.number = number;
        s.kind = SpinValue(*this, "SpinEdit13");
        s.x = x;
        s.y = y;
        s.size = SpinValue(*this, "SpinEdit15");
        s.frameWidth = Renderer.FW;
        s.rangeX = Renderer.DX;
        s.angleDeg = SpinValue(*this, "SpinEdit14");
        s.colour = PressedCode(*this, 35, 42, "3");
        s.fill = PressedCode(*this, 43, 50, "1");
        s.border = Checked(*this, "CheckBox7") ? "2" : "1";
        s.pen = SpinText(*this, "SpinEdit22");
        CreateShape(t, E, s);
      }
      int highest = 0;
      for (int r = 1; r < t.RowCount(); ++r) {
        if (t.Empty(0, r)) t.SetCell(0, r, std::to_string(r));
        if (!t.Empty(1, r)) highest = std::max(highest, TextToInt(t.Cell(1, r)));
      }
      Model.MaxShapeNumber = highest;
      Model.Controls.SpinEdit12Max = highest + 1;
      // One above the highest number leaves room for the next new shape: with shapes up to 3 the
      // box goes to 4.
      Spin(*this, "SpinEdit12")->setMaximum(highest + 1);
      // The box is read again because lowering its maximum may have clamped the value.
      E = FirstRowOf(t, SpinText(*this, "SpinEdit12"));
      SetGridCell("StringGrid6", E);
      if (!centred) takeCentre();
      if (Filled(t, E, 2, 3)) {
        if (const auto c = map.Window(Num(t, 2, E), Num(t, 3, E))) {
          NearestItem hit{X, Y};
          // Looks for the reshaping point nearest to the pointer among the rows below the header
          // that carry the same number. Columns 6 and 7 are offsets from the centre, so they are
          // scaled and added to its window position. MouseMove later writes to PickedRow.
          for (int r = E + 1; r < t.RowCount(); ++r) {
            if (!Filled(t, r, 6, 7) || t.Cell(1, r) != number) continue;
            const auto dx = map.Offset(Num(t, 6, r)), dy = map.Offset(Num(t, 7, r));
            if (dx && dy) hit.Offer(r, QPoint(*dx + c->x(), *dy + c->y()));
          }
          PickedRow = hit.row;
        }
      }
      Renderer.LastMouseX = X;
      Renderer.LastMouseY = Y;
      if (!Model.Updating) RedrawPicture(true);
    }
    if (lines) {
      TextGrid& t = Model.LineTable;
      if (Checked(*this, "RadioButton21") || Checked(*this, "RadioButton22")) LinePickPending = false;
      const std::string n = SpinText(*this, "SpinEdit9");
      // While a pick is pending the press selects the line of the nearest point through SpinEdit9
      // and adds nothing. The two modes tested above cancel the pick, so there a press does place
      // points.
      if (LinePickPending) {
        const int r = NearestPosition(map, t, X, Y, 1, t.RowCount() - 1, 2, 3);
        Spin(*this, "SpinEdit9")->setValue(TextToInt(t.Cell(1, r)));
      } else {
        PressOnly(*this, 32, 34, 32);
        ToolButton(*this, 51)->setChecked(false);
        const int L = GridRow("StringGrid4");
        // Only a row without a complete position takes the point at the press. If the row is
        // already filled, the press just prepares the band, and the new point comes with the
        // release.
        if (t.Empty(2, L) || t.Empty(3, L)) {
          WriteLinePoint(*this, map, L, X, Y);
          AnchorX = X;
          AnchorY = Y;
        }
        // The band starts at the line's last point, and so does its next segment.
        const int o = LastRowOfNumber(t, n);
        if (Filled(t, o, 2, 3)) {
          // MouseUp measures the next segment's control points from these values. They are kept in
          // axis units, so rounding to pixels does not enter the table.
          LastLineX = Num(t, 2, o);
          LastLineY = Num(t, 3, o);
          if (const auto a = map.Window(LastLineX, LastLineY)) {
            // Anchor and last pointer position start out equal, giving a band of no length until
            // the pointer moves.
            AnchorX = Renderer.LastMouseX = a->x();
            AnchorY = Renderer.LastMouseY = a->y();
          }
        }
      }
    }
    if (Checked(*this, "RadioButton4")) {
      const TextGrid& t = Model.PointTable;
      const int r = NearestPosition(map, t, X, Y, 1, t.RowCount() - 1, 1, 2);
      SetGridCell("StringGrid3", r);
      Find<QLineEdit>(*this, "Edit10")->setText(FromCp1250(t.Cell(0, r)));
      if (!t.Empty(4, r)) Spin(*this, "SpinEdit7")->setValue(TextToInt(t.Cell(4, r)));
      Find(*this, "StringGrid3")->setFocus();
    }
    if (Checked(*this, "RadioButton5")) {
      TextGrid& t = Model.TextTable;
      TextHit = 0;
      const int n = SpinValue(*this, "SpinEdit16");
      // If the chosen text already has a position, the press picks the nearest text; otherwise it
      // places this one. TextHit stays 0 after placing, so moving on with the button held does not
      // drag the new text.
      if (Filled(t, n, 2, 3)) {
        bool any = false;
        // Rows and text numbers coincide in this table, which is why the found row goes straight
        // into SpinEdit16.
        const int r = NearestPosition(map, t, X, Y, 1, Model.MaxTextNumber, 2, 3, &any);
        if (any) {
          TextHit = 1;
          SetGridCell("StringGrid2", r);
          Spin(*this, "SpinEdit16")->setValue(r);
        }
      } else {
        t.SetCell(0, n, std::to_string(n));
        t.SetCell(2, n, FormatNumber8(x));
        t.SetCell(3, n, FormatNumber8(y));
        int highest = 0;
        for (int r = 1; r < t.RowCount(); ++r)
          if (!t.Empty(1, r)) highest = std::max(highest, TextToInt(t.Cell(1, r)));
        Model.MaxTextNumber = highest;
        Model.Controls.SpinEdit16Max = highest + 1;
        Spin(*this, "SpinEdit16")->setMaximum(highest + 1);
        // Header row, one row for each number up to the highest, and one blank row: a highest
        // number of 4 gives 6 rows, 0 to 5.
        t.SetRowCount(highest + 2);
        if (!Model.Updating) RedrawPicture(true);
      }
    }
    if (Checked(*this, "RadioButton6") && Model.BitmapReady) {
      TextGrid& t = Model.PictureList;
      const int n = SpinValue(*this, "SpinEdit17");
      // A picture number without a full position gets one here, along with its source row and
      // settings. For a number already placed the press leaves the table alone and only sets the
      // start of the drag.
      if (t.Empty(2, n) || t.Empty(3, n)) {
        t.SetRowCount(t.RowCount() + 1);
        t.SetCell(0, n, std::to_string(GridRow("StringGrid1")));
        t.SetCell(1, n, std::to_string(n));
        t.SetCell(2, n, FormatNumber8(x));
        t.SetCell(3, n, FormatNumber8(y));
        if (Checked(*this, "RadioButton7")) t.SetCell(4, n, "Horni");
        if (Checked(*this, "RadioButton8")) t.SetCell(4, n, "Dolni");
        t.SetCell(7, n, Checked(*this, "CheckBox4") ? "Pruhled" : "Nepruhled");
        // The count is taken from the table after the new row is complete, and the limit of
        // SpinEdit17 is one more, for the next picture.
        Model.PictureCount = CountCompletePictures(t);
        Model.Controls.SpinEdit17Max = Model.PictureCount + 1;
        Spin(*this, "SpinEdit17")->setMaximum(Model.PictureCount + 1);
        if (Model.PictureCount > 0)
          for (const char* box : {"GroupBox14", "GroupBox15", "GroupBox16"})
            Find(*this, box)->setEnabled(true);
      }
      Renderer.LastMouseX = X;
      Renderer.LastMouseY = Y;
      RedrawPicture(true);
    }
  } else if (button == Qt::RightButton) {
    RightDragActive = 1;
    if (lines) {
      const TextGrid& t = Model.LineTable;
      const std::string n = SpinText(*this, "SpinEdit9");
      if (ToolButton(*this, 32)->isChecked() || ToolButton(*this, 34)->isChecked()) {
        NearestItem hit{X, Y};
        // Only points of the line shown in SpinEdit9 take part, so a nearer point of another line
        // is not picked.
        for (int r = 1; r < t.RowCount(); ++r)
          if (t.Cell(1, r) == n && Filled(t, r, 2, 3))
            hit.Offer(r, map.Window(Num(t, 2, r), Num(t, 3, r)));
        PickedRow = hit.row;
        SetGridCell("StringGrid4", PickedRow);
        Find(*this, "StringGrid4")->setFocus();
      }
      if (ToolButton(*this, 33)->isChecked() || ToolButton(*this, 51)->isChecked()) {
        PickedColumn = 0;
        NearestItem hit{X, Y};
        for (int r = 1; r < t.RowCount(); ++r) {
          // Both control points of the segment must be present. They are offered with the tags 4
          // and 6, the columns of their x values.
          if (t.Cell(1, r) != n || !Filled(t, r, 4, 5) || !Filled(t, r, 6, 7)) continue;
          hit.Offer(r, map.Window(Num(t, 4, r), Num(t, 5, r)), 4);
          hit.Offer(r, map.Window(Num(t, 6, r), Num(t, 7, r)), 6);
        }
        PickedRow = hit.row;
        // The tag stays 0 when nothing was offered, and MouseMove then changes no control point,
        // because it accepts only 4 and 6. In the grid, -1 leaves the column as it was.
        PickedColumn = hit.tag;
        SetGridCell("StringGrid4", PickedRow, PickedColumn > 0 ? PickedColumn : -1);
        Find(*this, "StringGrid4")->setFocus();
      }
    }
    if (Checked(*this, "RadioButton6")) {
      SelectionDrawn = 1;
      SetChecked(*this, "CheckBox4", false);
      // Both corners of the selection begin at the pointer; the anchor then stays while MouseMove
      // carries the other one along.
      AnchorX = Renderer.LastMouseX = X;
      AnchorY = Renderer.LastMouseY = Y;
      update();
    }
  }
}

void TNPres::MouseMove(int X, int Y) {
  const QRect& R = Renderer.R;
  // Leaving the picture ends both drags, so a release outside adds no point and picks no colour,
  // and coming back needs a new press. The band flag may still be set, but the overlay also asks
  // for LeftDragActive, so the repaint removes the band.
  if (!(R.left() < X && X < R.right() && R.top() < Y && Y < R.bottom())) {
    LeftDragActive = RightDragActive = 0;
    unsetCursor();
    if (RubberBandDrawn) update();
    return;
  }
  // Repeated events at the same pixel are dropped, which saves needless redraws and keeps a
  // turning shape from moving on under a resting pointer.
  if (X == Renderer.LastMouseX && Y == Renderer.LastMouseY) return;
  const Mapping map{Renderer};
  if (!map.Valid()) return;
  const double x = map.X(X), y = map.Y(Y);
  const bool lines = Checked(*this, "RadioButton3") && !Checked(*this, "RadioButton23");
  const bool texts = Checked(*this, "RadioButton5");
  if (LeftDragActive && Checked(*this, "RadioButton2") &&
      Filled(Model.ShapeTable, GridRow("StringGrid6"), 2, 3)) {
    // The current row is the header of the shape being edited.
    TextGrid& t = Model.ShapeTable;
    const int E = GridRow("StringGrid6");
    const std::string number = SpinText(*this, "SpinEdit12");
    if (Checked(*this, "RadioButton39")) {
      setCursor(Qt::SizeAllCursor);
      const double now = std::atan2(Y - RotationCentreY, X - RotationCentreX);
      const double before = std::atan2(Renderer.LastMouseY - RotationCentreY,
                                       Renderer.LastMouseX - RotationCentreX);
      // The pointer gives only the direction; the amount is one fixed step per move event, however
      // far it travelled. Window y grows downwards, so a growing angle is a clockwise turn on
      // screen.
      TurnShape(t, number, TextToInt(t.Cell(8, E)), now > before ? kTurnStep : -kTurnStep);
    } else if (Checked(*this, "RadioButton56")) {
      setCursor(Qt::PointingHandCursor);
      t.SetCell(2, E, FormatNumber8(map.X(Renderer.LastMouseX)));
      t.SetCell(3, E, FormatNumber8(map.Y(Renderer.LastMouseY)));
    } else if (Checked(*this, "RadioButton9")) {
      const int kind = TextToInt(t.Cell(8, E));
      // The row depends on the shape's kind. With the header at E = 5, kind 0 edits row 6, kinds 1
      // and 2 edit row 8, and higher kinds edit the row picked in MouseDown.
      const int row = kind == 0 ? E + 1 : kind <= 2 ? E + 3 : PickedRow;
      const double my = map.Y(Renderer.LastMouseY);
      t.SetCell(6, row, FormatNumber8(x - Num(t, 2, E)));
      t.SetCell(7, row, FormatNumber8(Num(t, 3, E) - my));
    }
    Renderer.LastMouseX = X;
    Renderer.LastMouseY = Y;
    if (!Model.Updating) RedrawPicture(true);
  }
  if (!LinePickPending && LeftDragActive && lines) {
    Renderer.LastMouseX = X;
    Renderer.LastMouseY = Y;
    // No table changes during the drag; a repaint draws the band, and MouseUp adds the point
    // because this flag is set.
    RubberBandDrawn = 1;
    update();
  }
  if (RightDragActive && lines) {
    TextGrid& t = Model.LineTable;
    if (ToolButton(*this, 32)->isChecked() || ToolButton(*this, 34)->isChecked()) {
      unsetCursor();
      // PickedRow was fixed by the press, so passing close to another point does not switch the
      // drag to it.
      t.SetCell(2, PickedRow, FormatNumber8(x));
      t.SetCell(3, PickedRow, FormatNumber8(y));
      if (!Model.Updating) RedrawPicture(true);
    }
    if ((ToolButton(*this, 33)->isChecked() || ToolButton(*this, 51)->isChecked()) &&
        (PickedColumn == 4 || PickedColumn == 6)) {
      setCursor(Qt::PointingHandCursor);
      t.SetCell(PickedColumn, PickedRow, FormatNumber8(x));
      // PickedColumn is 4 or 6 here, so the pair written is columns 4 and 5 or columns 6 and 7.
      t.SetCell(PickedColumn + 1, PickedRow, FormatNumber8(y));
      if (!Model.Updating) RedrawPicture(true);
    }
  }
  if (texts) {
    const int S = Renderer.Side();
    const bool inside = R.left() < X && X < R.left() + S && R.top() < Y && Y < R.top() + S;
    const QString blanks(9, QLatin1Char(' '));
    // The readout follows the pointer without a pressed button. Outside the square it becomes
    // blanks, and PaintEditingOverlay recognises that state by the leading blank, so the shown
    // text must not begin with one.
    ReadoutText[0] = inside ? QStringLiteral("Position X = ") +
                                  QString::fromStdString(FormatReadout(x)) + blanks
                            : QString(44, QLatin1Char(' '));
    ReadoutText[1] = inside ? QStringLiteral("Position Y = ") +
                                  QString::fromStdString(FormatReadout(y)) + blanks
                            : QString(44, QLatin1Char(' '));
    unsetCursor();
    update();
  }
  if (Checked(*this, "RadioButton4") && LeftDragActive) {
    setCursor(Qt::BlankCursor);
    Renderer.LastMouseX = X;
    Renderer.LastMouseY = Y;
    // The crosshair replaces the hidden cursor while the button is down; MouseUp switches it off
    // and redraws.
    Renderer.CrosshairShown = true;
    if (!Model.Updating) RedrawPicture(true);
  }
  // TextHit is set only when the press found an existing text, and SpinEdit16 then holds its row.
  if (texts && LeftDragActive && TextHit) {
    setCursor(Qt::BlankCursor);
    const int n = SpinValue(*this, "SpinEdit16");
    Model.TextTable.SetCell(2, n, FormatNumber8(x));
    Model.TextTable.SetCell(3, n, FormatNumber8(y));
    Renderer.LastMouseX = X;
    Renderer.LastMouseY = Y;
    Renderer.CrosshairShown = true;
    if (!Model.Updating) RedrawPicture(true);
  }
  if (Checked(*this, "RadioButton56") && RightDragActive) unsetCursor();
  if (Checked(*this, "RadioButton6")) {
    if (LeftDragActive) {
      setCursor(Qt::PointingHandCursor);
      const int n = SpinValue(*this, "SpinEdit17");
      Model.PictureList.SetCell(2, n, FormatNumber8(map.X(Renderer.LastMouseX)));
      Model.PictureList.SetCell(3, n, FormatNumber8(map.Y(Renderer.LastMouseY)));
      Renderer.LastMouseX = X;
      Renderer.LastMouseY = Y;
      if (!Model.Updating) RedrawPicture(true);
    }
    if (RightDragActive) {
      Renderer.LastMouseX = X;
      Renderer.LastMouseY = Y;
      // The selection rectangle lives in the overlay, so repainting the window is enough and the
      // picture is not redrawn.
      update();
    }
  }
}

// The button does not matter; the drag flags tell what the press began, and they are already 0 if
// the pointer left the picture.
void TNPres::MouseUp(Qt::MouseButton button, int X, int Y) {
  (void)button;
  const Mapping map{Renderer};
  if (LeftDragActive) {
    LeftDragActive = 0;
    if (RubberBandDrawn && Checked(*this, "RadioButton3") && map.Valid()) {
      TextGrid& t = Model.LineTable;
      const std::string n = SpinText(*this, "SpinEdit9");
      const int o = LastRowOfNumber(t, n);
      t.SetRowCount(t.RowCount() + 2);
      // Opens a free row behind the line's last point. Copying runs from the bottom up so that no
      // row is overwritten before it has been moved: with o = 3 and 10 rows grown to 12, rows 10
      // to 4 go to 11 to 5, and row 4 is free.
      for (int r = t.RowCount() - 2; r >= o + 1; --r) CopyRow(t, r, r + 1);
      const int row = o + 1;
      SetGridCell("StringGrid4", row);
      const auto [x, y] = WriteLinePoint(*this, map, row, X, Y);
      // The control points of the new segment go into the row of its starting point, at one third
      // and two thirds of the way. From x 0 to 9 they lie at 3 and 6, so the segment starts out
      // straight.
      t.SetCell(4, o, FormatNumber8(LastLineX + (x - LastLineX) / 3));
      t.SetCell(5, o, FormatNumber8(LastLineY + (y - LastLineY) / 3));
      t.SetCell(6, o, FormatNumber8(LastLineX + 2 * (x - LastLineX) / 3));
      t.SetCell(7, o, FormatNumber8(LastLineY + 2 * (y - LastLineY) / 3));
      // The new point becomes the start of the next segment.
      LastLineX = x;
      LastLineY = y;
      AnchorX = X;
      AnchorY = Y;
      int lastPoint = 0;
      for (int r = 1; r < t.RowCount(); ++r) {
        if (t.Empty(0, r)) t.SetCell(0, r, std::to_string(r));
        if (Filled(t, r, 2, 3)) lastPoint = r;
      }
      Model.MaxLineNumber = MaxNumberIn(t, 2);
      Model.Controls.SpinEdit9Max = Model.MaxLineNumber + 1;
      Spin(*this, "SpinEdit9")->setMaximum(Model.MaxLineNumber + 1);
      // Trims the rows added above but keeps at least 11; a last point in row 12 gives 14 rows,
      // leaving one blank row behind it.
      t.SetRowCount(lastPoint < 11 ? 11 : lastPoint + 2);
      RubberBandDrawn = 0;
      if (!Model.Updating) RedrawPicture(true);
    }
    if (Checked(*this, "RadioButton4") || Checked(*this, "RadioButton5")) {
      unsetCursor();
      Renderer.CrosshairShown = false;
      if (!Model.Updating) RedrawPicture(true);
    }
  }
  if (RightDragActive) {
    RightDragActive = 0;
    if (Checked(*this, "RadioButton6")) {
      SetChecked(*this, "CheckBox4", false);
      const QRect& R = Renderer.R;
      const QImage& picture = Renderer.PictureBitmap;
      QRgb pixel;
      // The bitmap's origin is the corner of R, so the pointer is shifted by it. QImage has no
      // pixel to give outside its own rectangle, and there the colour is taken from a grab of the
      // window itself.
      if (picture.rect().contains(X - R.left(), Y - R.top()))
        pixel = picture.pixel(X - R.left(), Y - R.top());
      else
        pixel = grab(QRect(X, Y, 1, 1)).toImage().pixel(0, 0);
      PickedColour = RgbToColour(Rgb{static_cast<std::uint8_t>(qRed(pixel)),
                                     static_cast<std::uint8_t>(qGreen(pixel)),
                                     static_cast<std::uint8_t>(qBlue(pixel))});
      auto* image3 = Find<QLabel>(*this, "Image3");
      // A pixmap of zero size is null and cannot be filled, so each side is at least one pixel.
      QPixmap fill(image3->size().expandedTo(QSize(1, 1)));
      fill.fill(QColor(qRed(pixel), qGreen(pixel), qBlue(pixel)));
      image3->setPixmap(fill);
    }
  }
  // Cleared for either button, and the repaint then removes a band that led to no point.
  RubberBandDrawn = 0;
  unsetCursor();
  update();
}

void TNPres::PaintEditingOverlay(QPainter& p) {
  const QRect& R = Renderer.R;
  if (RubberBandDrawn && LeftDragActive) {
    // The band is clipped to the frame, as the lines are.
    const AxisFrameSettings& a = Model.Axis;
    p.save();
    p.setClipRect(QRect(QPoint(R.left() + a.FrameLeftPx, R.top() + a.FrameTopPx),
                        QPoint(R.left() + a.FrameRightPx, R.top() + a.FrameBottomPx)));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(AnchorX, AnchorY, Renderer.LastMouseX, Renderer.LastMouseY);
    p.restore();
  }
  // MouseUp leaves SelectionDrawn set, so the rectangle stays visible after the release as long as
  // RadioButton6 is checked.
  if (SelectionDrawn && Checked(*this, "RadioButton6")) {
    p.save();
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // Dragging up or left puts the second corner before the anchor; normalized() swaps the corners
    // so that width and height are not negative.
    p.drawRect(QRect(QPoint(AnchorX, AnchorY),
                     QPoint(Renderer.LastMouseX, Renderer.LastMouseY)).normalized());
    p.restore();
  }
  // The texts are empty until the first move in the text mode, and nothing is drawn before that.
  if (Checked(*this, "RadioButton5") && !ReadoutText[0].isEmpty()) {
    const int S = Renderer.Side();
    const bool shown = !ReadoutText[0].startsWith(QLatin1Char(' '));
    // Positions scale with the side of the square and lie below it: with S = 1000 the two shown
    // lines start 1049 and 1113 pixels under R.top().
    const int y1 = static_cast<int>(std::nearbyint(R.top() + S * (shown ? 1049.0 : 1060.0) / 1000));
    const int y2 = static_cast<int>(std::nearbyint(R.top() + S * (shown ? 1113.0 : 1130.0) / 1000));
    const int h = p.fontMetrics().height();
    p.drawText(QRect(R.left(), y1, S, h), Qt::AlignLeft | Qt::AlignTop, ReadoutText[0]);
    p.drawText(QRect(R.left(), y2, S, h), Qt::AlignLeft | Qt::AlignTop, ReadoutText[1]);
  }
}

}  // namespace zx
