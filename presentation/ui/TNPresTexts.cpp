// The composer's texts: the editor bound to the current text, sub- and superscripts, layouts,
// the fonts, point names as texts, the packed point table and the working-file buttons.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "TNPresControls.h"
#include "datafiles/TextHelpers.h"
#include "platform/BusyCursor.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/RichText.h"
#include "presentation/NumberForms.h"
#include "presentation/TextSizes.h"
#include "presentationui/RichTextEdit.h"
#include "presentationui/TNPres.h"

namespace zx {

namespace {

// Both column bounds are inclusive, and one empty cell makes the row incomplete.
bool Complete(const TextGrid& t, int row, int firstCol, int lastCol) {
  for (int c = firstCol; c <= lastCol; ++c)
    if (t.Empty(c, row)) return false;
  return true;
}

void CopyRow(TextGrid& t, int from, int to) {
  // Each cell is copied into a string of its own before SetCell writes to the same grid.
  for (int c = 0; c < t.ColCount(); ++c) t.SetCell(c, to, std::string(t.Cell(c, from)));
}

// The format of the selection's first character (of the character before the caret without
// a selection).
QTextCharFormat SelectionFormat(const QTextEdit& edit) {
  const QTextCursor c = edit.textCursor();
  if (!c.hasSelection()) return c.charFormat();
  QTextCursor first(edit.document());
  // A cursor reports the format of the character before it, so it has to stand one past the
  // selection's start: for a selection from 4 to 9 it is put at 5.
  first.setPosition(c.selectionStart() + 1);
  return first.charFormat();
}

int SelectionPoints(const QTextEdit& edit) {
  const double points = SelectionFormat(edit).fontPointSize();
  // A format without a point size reports 0 or less and counts as 12; a size of 10.5 rounds to 11.
  return static_cast<int>(std::lround(points > 0 ? points : 12));
}

// The RTF source of a text made from a point name: Arial, 10 points, black, the name escaped.
std::string PointNameRtf(std::string_view name) {
  RichText text;
  RichCharFormat f;
  f.fontName = "Arial";
  f.sizeHalfPoints = 20;
  text.Append(f, name);
  return WriteRtf(text);
}

}  // namespace

// Enables each control as it binds it to its handler. The handlers go through ConnectGuarded, or
// through RunGuarded for the key filters.
void TNPres::ConnectTexts() {
  auto on = [this](auto* sender, auto signal, auto handler) {
    ConnectGuarded(this, sender, signal, handler);
  };
  auto enabled = []<typename T>(T* w) {
    w->setEnabled(true);
    return w;
  };
  on(enabled(Ctl<QToolButton>(this, "ToolButton1")), &QToolButton::clicked,
     [this] { ToolButton1Click(); });
  on(enabled(Ctl<QToolButton>(this, "ToolButton3")), &QToolButton::clicked,
     [this] { ToolButton3Click(); });
  // A button group is exclusive by default, so checking one layout button releases the one before.
  auto* layouts = new QButtonGroup(this);
  for (int layout = 1; layout <= 8; ++layout) {
    // Layouts 1 to 8 sit on ToolButton52 to ToolButton59. Layout 1 has a handler of its own
    // because it takes no value in Edit16.
    auto* b = enabled(Ctl<QToolButton>(this, "ToolButton", 51 + layout));
    layouts->addButton(b);
    if (layout == 1)
      on(b, &QToolButton::clicked, [this] { ToolButton52Click(); });
    else
      on(b, &QToolButton::clicked, [this, layout] { LayoutButtonClick(layout); });
  }
  new KeyUpFilter(
      enabled(Ctl<QLineEdit>(this, "Edit16")),
      [this](int key) { RunGuarded([&] { Edit16KeyUp(key); }); }, true);
  RichEdit1->setEnabled(true);
  on(RichEdit1, &QTextEdit::textChanged, [this] { RichEdit1Change(); });
  // The font buttons leave the focus where the font dialog's Apply is to go.
  for (const char* name : {"BitBtn7", "BitBtn14"}) Ctl(this, name)->setFocusPolicy(Qt::NoFocus);
  on(enabled(Ctl<QPushButton>(this, "BitBtn7")), &QPushButton::clicked, [this] { BitBtn7Click(); });
  on(enabled(Ctl<QPushButton>(this, "BitBtn14")), &QPushButton::clicked,
     [this] { BitBtn14Click(); });
  auto* text = enabled(Ctl<QSpinBox>(this, "SpinEdit16"));
  // The range is set before the handler is connected, so a value moved by the new limits does not
  // run SpinEdit16Change. The lower bound of 1 keeps the range valid when the stored maximum is 0.
  text->setRange(1, std::max(1, Model.Controls.SpinEdit16Max));
  on(text, &QSpinBox::valueChanged, [this] { SpinEdit16Change(); });
  new KeyUpFilter(enabled(Ctl<QLineEdit>(this, "Edit10")),
                  [this](int key) { RunGuarded([&] { Edit10KeyUp(key); }); });
  auto* point = enabled(Ctl<QSpinBox>(this, "SpinEdit19"));
  point->setRange(1, std::max(1, Model.Controls.SpinEdit19Max));
  on(point, &QSpinBox::valueChanged, [this] { SpinEdit19Change(); });
  on(enabled(Ctl<QCheckBox>(this, "CheckBox3")), &QCheckBox::clicked, [this] { CheckBox3Click(); });
  on(enabled(Ctl<QSpinBox>(this, "SpinEdit13")), &QSpinBox::valueChanged,
     [this] { SpinEdit13Change(); });
  on(enabled(Ctl<QPushButton>(this, "BitBtn3")), &QPushButton::clicked, [this] { BitBtn3Click(); });
  on(enabled(Ctl<QPushButton>(this, "BitBtn2")), &QPushButton::clicked, [this] { BitBtn2Click(); });
  on(enabled(Ctl<QPushButton>(this, "BitBtn8")), &QPushButton::clicked, [this] { BitBtn8Click(); });
}

// ---- the editor and the text table ----

void TNPres::LoadTextInto(QTextEdit& edit, int row) {
  // Without the block, textChanged would run RichEdit1Change, which may ask about removing an
  // empty text and stores the text just shown back into the table.
  const QSignalBlocker quiet(&edit);
  ShowRichText(edit, ReadRtf(Model.TextTable.Cell(4, row)));
}

// The copy in Controls follows the editor at each call, but the table is written only while
// TextLoaded is set. During a change of text the editor and the spin can belong to different rows,
// and storing then would overwrite the wrong one.
void TNPres::StoreEditorText() {
  const int n = Ctl<QSpinBox>(this, "SpinEdit16")->value();
  const std::string rtf = WriteRtf(EditorRichText(*RichEdit1));
  Model.Controls.RichEdit1 = rtf;
  if (Model.Controls.TextLoaded) Model.TextTable.SetCell(4, n, rtf);
}

void TNPres::ShowTextLayout(int row) {
  const TextGrid& t = Model.TextTable;
  // A cell that holds no number counts as 0: no button is checked and the value field is hidden.
  // Layout 1 checks its button but also hides the field.
  const int layout = TryTextToInt(t.Cell(5, row)).value_or(0);
  if (layout >= 1 && layout <= 8)
    Ctl<QToolButton>(this, "ToolButton", 51 + layout)->setChecked(true);
  auto* label = Ctl<QLabel>(this, "Label48");
  auto* edit = Ctl<QLineEdit>(this, "Edit16");
  const bool shown = layout >= 2 && layout <= 8;
  label->setVisible(shown);
  edit->setVisible(shown);
  if (!shown) return;
  // Column 6 is one cell with two meanings: an angle for layout 5, a radius for the other layouts
  // that show it.
  label->setText(layout == 5 ? QStringLiteral("Angle") : QStringLiteral("Radius X"));
  edit->setText(FromCp1250(t.Cell(6, row)));
  Model.Controls.Edit16 = std::string(t.Cell(6, row));
}

void TNPres::SpinEdit16Change() {
  auto* spin = Ctl<QSpinBox>(this, "SpinEdit16");
  ComposerControls& c = Model.Controls;
  {
    const QSignalBlocker quiet(spin);
    // One number past the last text stays selectable for a new one: with 3 texts the maximum is 4.
    // The signals are blocked because a lowered maximum can change the value and would call this
    // method again.
    spin->setMaximum(std::max(1, Model.MaxTextNumber + 1));
    if (spin->value() <= 0) spin->setValue(1);
  }
  c.SpinEdit16Max = spin->maximum();
  const int n = c.SpinEdit16 = spin->value();
  TextGrid& t = Model.TextTable;
  Model.Updating = true;
  // Row 0 counts as well, so a maximum of 4 needs 5 rows.
  t.SetRowCount(spin->maximum() + 1);
  t.SetCell(4, t.RowCount(), "");
  // Cleared while the editor is swapped, so that StoreEditorText cannot write to the table before
  // row n is shown.
  c.TextLoaded = false;
  LoadTextInto(*RichEdit1, n);
  // A text without a layout gets layout 1 before ShowTextLayout reads the cell.
  if (t.Empty(5, n)) t.SetCell(5, n, "1");
  ShowTextLayout(n);
  c.TextLoaded = true;
  Model.Updating = false;
  SpinChanged[16] = true;
}

void TNPres::RichEdit1Change() {
  ComposerControls& c = Model.Controls;
  TextGrid& t = Model.TextTable;
  auto* spin = Ctl<QSpinBox>(this, "SpinEdit16");
  const int n = spin->value();
  const bool loaded = c.TextLoaded;
  // An empty editor means removal only if the user emptied it: a text must be loaded, RadioButton5
  // checked and no update running.
  if (c.TextLoaded && RichEdit1->document()->isEmpty() &&
      Ctl<QRadioButton>(this, "RadioButton5")->isChecked() && !Model.Updating) {
    if (AskYesNo("Remove this text ?")) {
      for (int col = 0; col <= 4; ++col) t.SetCell(col, n, "");
      const int last = t.RowCount() - 1;
      // The rows below close the gap from the top down, so each is read before it is overwritten.
      // With n = 2 and last = 4, row 3 goes to 2 and row 4 to 3, and row 4 is then cleared.
      for (int r = n + 1; r <= last; ++r) CopyRow(t, r, r - 1);
      // The last row moved up; it is empty now.
      if (last > n)
        for (int col = 0; col < t.ColCount(); ++col) t.SetCell(col, last, "");
      int count = 0;
      // Only rows with both columns 2 and 3 filled count as texts; the maximum and the row count
      // follow from that number.
      for (int r = 1; r < t.RowCount(); ++r)
        if (!t.Empty(2, r) && !t.Empty(3, r)) ++count;
      Model.MaxTextNumber = count;
      {
        const QSignalBlocker quiet(spin);
        spin->setMaximum(count + 1);
      }
      c.SpinEdit16Max = count + 1;
      t.SetRowCount(count + 2);
      t.SetCell(4, t.RowCount(), "");
      // Row n now holds the text that moved up, and the editor has to show it before
      // StoreEditorText below writes the editor back to the same row.
      LoadTextInto(*RichEdit1, n);
    } else {
      ShowMessage("Type new text");
    }
  }
  c.TextLoaded = loaded;
  // Off while the index buttons or the font dialog change the format; those methods call
  // StoreEditorText themselves when they are done.
  if (c.TextStoreEnabled) {
    t.SetCell(1, n, IntToText(n));
    StoreEditorText();
  }
  RefreshGrid(Ctl<QTableView>(this, "StringGrid2"));
  RedrawPicture(true);
}

// One routine serves both buttons as a small state machine. Pressing sets the mode to 'D' or 'H',
// shifts the characters and reduces their size; releasing sets '0', removes the shift and restores
// the size. The pending flags make each size change happen once per press or release.
void TNPres::IndexButtonClick(bool subscript) {
  ComposerControls& c = Model.Controls;
  c.TextStoreEnabled = false;
  auto* own = Ctl<QToolButton>(this, subscript ? "ToolButton1" : "ToolButton3");
  auto* other = Ctl<QToolButton>(this, subscript ? "ToolButton3" : "ToolButton1");
  bool& ownReduce = subscript ? c.ReduceSubscriptPending : c.ReduceSuperscriptPending;
  if (own->isChecked()) {
    c.IndexMode = subscript ? 'D' : 'H';
    ownReduce = true;
    other->setChecked(false);
  } else {
    c.IndexMode = '0';
    c.RestorePending = true;
  }
  const int size = SelectionPoints(*RichEdit1);
  // The offset is in twips, 20 to a point, and grows with the size before reduction: 10 points
  // give -40, 2 points down, or 60, 3 points up.
  const int offset = c.IndexMode == 'D' ? -4 * size : c.IndexMode == 'H' ? 6 * size : 0;
  int newSize = size;
  if (c.IndexMode == 'D' && c.ReduceSubscriptPending) {
    c.ReduceSubscriptPending = false;
    c.RestorePending = true;
    newSize = ReduceIndexSize(size);
  } else if (c.IndexMode == 'H' && c.ReduceSuperscriptPending) {
    c.ReduceSuperscriptPending = false;
    c.RestorePending = true;
    newSize = ReduceIndexSize(size);
  } else if (c.IndexMode == '0' && c.RestorePending) {
    c.RestorePending = false;
    // Arms the reduction again for the next press of the same button.
    ownReduce = true;
    newSize = RestoreIndexSize(size);
  }
  {
    const QSignalBlocker quiet(RichEdit1);
    QTextCharFormat f;
    f.setProperty(kOffsetTwipsProperty, offset);
    f.setVerticalAlignment(offset > 0   ? QTextCharFormat::AlignSuperScript
                           : offset < 0 ? QTextCharFormat::AlignSubScript
                                        : QTextCharFormat::AlignNormal);
    f.setFontPointSize(newSize);
    // Merging touches only the properties set in f, so the font name and colour of the characters
    // stay. The block leaves the storing to the single StoreEditorText below.
    RichEdit1->mergeCurrentCharFormat(f);
  }
  StoreEditorText();
  c.TextStoreEnabled = true;
  if (!subscript || !Model.Updating) RedrawPicture(true);
}

void TNPres::ToolButton1Click() { IndexButtonClick(true); }
void TNPres::ToolButton3Click() { IndexButtonClick(false); }

// Bound for layouts 2 to 8, the ones that need a value. The field shows what column 6 already
// holds, and a new value reaches the table only with Enter, through Edit16KeyUp.
void TNPres::LayoutButtonClick(int layout) {
  const int n = Ctl<QSpinBox>(this, "SpinEdit16")->value();
  Model.TextTable.SetCell(5, n, IntToText(layout));
  auto* label = Ctl<QLabel>(this, "Label48");
  label->setText(layout == 5 ? QStringLiteral("Angle") : QStringLiteral("Radius X"));
  label->show();
  auto* edit = Ctl<QLineEdit>(this, "Edit16");
  edit->setText(FromCp1250(Model.TextTable.Cell(6, n)));
  edit->show();
  edit->setFocus();
  RedrawPicture(true);
}

void TNPres::Edit16KeyUp(int key) {
  if (key != kKeyEnter) return;
  const int n = Ctl<QSpinBox>(this, "SpinEdit16")->value();
  TextGrid& t = Model.TextTable;
  Model.Controls.Edit16 = ToCp1250(Ctl<QLineEdit>(this, "Edit16")->text());
  t.SetCell(6, n, Model.Controls.Edit16);
  // The value is stored either way, but a text lacking column 2 or 3 has no position yet, so no
  // redraw is asked for.
  if (!t.Empty(2, n) && !t.Empty(3, n)) RedrawPicture(true);
  RichEdit1->setFocus();
}

// ---- fonts ----

void TNPres::BitBtn7Click() {
  ComposerControls& c = Model.Controls;
  // While this is off, edits made from the dialog's Apply do not make RichEdit1Change store the
  // text; it is stored once after the dialog has closed.
  c.TextStoreEnabled = false;
  const FontChoice start = ToFontChoice(FromCharFormat(SelectionFormat(*RichEdit1)));
  const auto chosen = ChooseFont(start, [this](const FontChoice& font) { FontDialog1Apply(font); });
  if (chosen) {
    const QSignalBlocker quiet(RichEdit1);
    RichEdit1->mergeCurrentCharFormat(FontOnlyFormat(*chosen));
  }
  // Read again from the editor rather than from the choice, so the size and font controls match
  // the text even after a cancelled dialog.
  const RichCharFormat now = FromCharFormat(SelectionFormat(*RichEdit1));
  {
    const QSignalBlocker quiet(RichEdit1);
    // Half points are halved in whole numbers, so 21 shows as 10.
    Ctl<QSpinBox>(this, "SpinEdit21")->setValue(now.sizeHalfPoints / 2);
  }
  auto* fonts = Ctl<QComboBox>(this, "ComboBox1");
  const int i = fonts->findText(FromCp1250(now.fontName));
  if (i >= 0) fonts->setCurrentIndex(i);
  c.TextStoreEnabled = true;
  StoreEditorText();
  QTextCursor cursor = RichEdit1->textCursor();
  // The end is taken before clearSelection, which keeps only the caret's position; for a selection
  // made backwards that is its start.
  const int end = cursor.selectionEnd();
  cursor.clearSelection();
  cursor.setPosition(end);
  {
    const QSignalBlocker quiet(RichEdit1);
    RichEdit1->setTextCursor(cursor);
  }
  RichEdit1->setFocus();
  RedrawPicture(true);
}

void TNPres::BitBtn14Click() {
  AxisFrameSettings& a = Model.Axis;
  FontChoice start;
  start.name = a.AxisFontName;
  start.size = a.AxisFontSize;
  start.colour = a.AxisFontColour;
  start.bold = a.AxisFontStyle == 1;
  start.italic = a.AxisFontStyle == 2;
  const auto chosen = ChooseFont(start, [this](const FontChoice& font) { FontDialog1Apply(font); });
  // A cancelled dialog leaves the axis settings to whatever FontDialog1Apply has made of them.
  if (!chosen || Model.Updating) return;
  a.AxisFontColour = chosen->colour;
  a.AxisFontSize = chosen->size;
  Model.Controls.Edit14 = IntToText(chosen->size);
  {
    auto* size = Ctl<QLineEdit>(this, "Edit14");
    const QSignalBlocker quiet(size);
    size->setText(QString::number(chosen->size));
  }
  // The name is cut to at most 255 characters.
  a.AxisFontName = chosen->name.substr(0, 255);
  // The style is a single number: 0 plain, 1 bold, 2 italic. Bold and italic together match no
  // branch and keep the earlier style.
  if (!chosen->bold && !chosen->italic)
    a.AxisFontStyle = 0;
  else if (chosen->bold && !chosen->italic)
    a.AxisFontStyle = 1;
  else if (!chosen->bold && chosen->italic)
    a.AxisFontStyle = 2;
  RedrawPicture(true);
}

// ---- points ----

void TNPres::Edit10KeyUp(int key) {
  if (key != kKeyEnter) return;
  auto* spin = Ctl<QSpinBox>(this, "SpinEdit19");
  // This runs SpinEdit19Change, which may drop rows, move the maximum and give the focus to the
  // grid. The name is therefore read afterwards with the spin's new value, and the focus is taken
  // back to Edit10. At the maximum the value stays.
  spin->setValue(spin->value() + 1);
  auto* name = Ctl<QLineEdit>(this, "Edit10");
  name->setText(FromCp1250(Model.PointTable.Cell(0, spin->value())));
  name->setFocus();
}

// Packs the point table: rows with columns 1 to 6 all filled move up in their order, and a row
// lacking one of them is dropped with what it held. With row 2 of 4 incomplete, 3 goes to 2 and 4
// to 3, row 4 gets defaults, and the maximum becomes 4.
void TNPres::SpinEdit19Change() {
  SpinChanged[19] = true;
  if (Model.Updating) return;
  auto* spin = Ctl<QSpinBox>(this, "SpinEdit19");
  TextGrid& t = Model.PointTable;
  const int last = t.RowCount() - 1;
  int kept = 0;
  for (int r = 1; r <= last; ++r)
    if (Complete(t, r, 1, 6)) {
      ++kept;
      if (kept != r) CopyRow(t, r, kept);
    }
  if (kept < last)
    for (int r = kept + 1; r <= last; ++r) {
      // The freed rows are named by their own row number and have no coordinates, so they stay
      // incomplete until both are entered.
      const std::pair<int, std::string> defaults[] = {
          {0, IntToText(r)}, {1, ""}, {2, ""}, {3, "1"}, {4, "5"}, {5, "8"}, {6, "1"}};
      for (const auto& [col, value] : defaults) t.SetCell(col, r, value);
    }
  {
    const QSignalBlocker quiet(spin);
    spin->setMaximum(kept + 1);
  }
  Model.Controls.SpinEdit19Max = kept + 1;
  Model.PointCount = kept;
  // Room for row 0, the points kept and one free row.
  t.SetRowCount(kept + 2);
  // Read after setMaximum, which may have lowered it; the title and the grid's current row must
  // agree with the spin.
  const int value = spin->value();
  Ctl<QGroupBox>(this, "GroupBox10")
      ->setTitle(QStringLiteral(" Attributes of point %1 ").arg(value));
  const int lastRow = t.RowCount() - 1;
  // If all rows were complete, the free row is newly added and did not pass through the defaults
  // above.
  if (t.Empty(0, lastRow)) t.SetCell(0, lastRow, IntToText(lastRow));
  auto* grid = Ctl<QTableView>(this, "StringGrid3");
  RefreshGrid(grid);
  SetCurrentCell(grid, std::max(0, CurrentCol(grid)), value);
  grid->setFocus();
}

// Checked, it appends a text marked "Body" for each point with coordinates, placed beside the
// point. Unchecked, it packs the table down to the user's own placed texts. Column 0 tells the two
// kinds apart.
void TNPres::CheckBox3Click() {
  if (Model.Updating) return;
  TextGrid& t = Model.TextTable;
  const TextGrid& points = Model.PointTable;
  auto* spin = Ctl<QSpinBox>(this, "SpinEdit16");
  auto setMaximum = [&](int max) {
    const QSignalBlocker quiet(spin);
    spin->setMaximum(std::max(1, max));
    Model.Controls.SpinEdit16Max = spin->maximum();
  };
  const bool checked = Model.Controls.CheckBox3 = Ctl<QCheckBox>(this, "CheckBox3")->isChecked();
  auto placed = [&](int r) { return t.Cell(0, r) != "Body" && !t.Empty(2, r) && !t.Empty(3, r); };
  if (checked) {
    int count = 0;
    for (int r = 1; r < t.RowCount(); ++r)
      if (placed(r)) ++count;
    const bool firstEmpty = t.Empty(2, 1) && count == 1;
    if (firstEmpty) count = 0;
    Model.MaxTextNumber = count;
    // Makes room for a text per point; the points' row 0 is not needed: 3 text rows and 5 point
    // rows give 7.
    t.SetRowCount(t.RowCount() + points.RowCount() - 1);
    setMaximum(t.RowCount() - 1);
    const PictureRenderer& g = Renderer;
    QFont font(QStringLiteral("Arial"));
    // These are the 10 points of PointNameRtf at 96 dots per inch: 10 * 96 / 72 = 13.3, so 13
    // pixels at a scale of 1. setPixelSize needs a value above 0, hence the lower bound.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(10 * 96 / 72.0 * g.DrawScale()))));
    const QFontMetricsF metrics(font);
    // All four are divisors below; with one of them 0 no names are added.
    const bool geometry = g.FW != 0 && g.FH != 0 && g.DX != 0 && g.DY != 0;
    for (int r = 1; geometry && r < points.RowCount(); ++r) {
      if (points.Empty(1, r) || points.Empty(2, r)) continue;
      const double x = TextToFloat(points.Cell(1, r)), y = TextToFloat(points.Cell(2, r));
      // Axis units become pixels, with y turned over because pixels count downwards. For x = 5,
      // xmin = 0, DX = 10, FW = 800 and OX = 50 the result is 450.
      const double px = std::round((x - g.xmin) / g.DX * g.FW + g.OX);
      const double py = std::round((1 - (y - g.ymin) / g.DY) * g.FH + g.OY);
      const QString name = FromCp1250(points.Cell(0, r));
      double W = 0;
      for (const QChar ch : name) W += metrics.horizontalAdvance(ch);
      const double H = metrics.height();
      const double s = std::round(TryTextToFloat(points.Cell(4, r)).value_or(0) * g.DrawScale());
      const double M = px - W / 2, C = py + H / 2;
      // A name without characters is placed as one at the frame's middle.
      const double U = W > 0 ? std::abs(((x - g.xmin) / g.DX - 0.5) * W) : 0;
      // U grows from 0 at the frame's middle to W / 2 at its left and right edges, and V shrinks
      // along an ellipse from H to about 0.87 H. W = 40 at the left edge gives U = 20.
      const double V = W > 0 ? std::sqrt(H * H * (1 - U * U / (W * W))) : H;
      const int hx = (g.FR - g.OX) / 2, hy = (g.FB - g.OY) / 2;
      // The name moves away from the middle: left when M is at or below hx, otherwise right, by U
      // / 2 and the distance s from the point's column 4.
      const double tx = hx >= M ? M - U / 2 - s : M + U / 2 + s;
      const double ty = hy >= C ? C - V / 2 - H / 2 - s : C + V / 2 + s;
      const int k = ++Model.MaxTextNumber;
      t.SetCell(0, k, "Body");
      t.SetCell(1, k, IntToText(k));
      // Turned back into axis units, since the text table holds positions on the axes: pixel 450
      // from the example above becomes (450 - 50) / 800 * 10 = 5.
      t.SetCell(2, k, FormatNumber15((tx - g.OX) / g.FW * g.DX + g.xmin));
      t.SetCell(3, k, FormatNumber15(g.ymax - (ty - g.OY) / g.FH * g.DY));
      t.SetCell(4, k, PointNameRtf(points.Cell(0, r)));
      t.SetCell(5, k, "1");
    }
    if (firstEmpty) LoadTextInto(*RichEdit1, 1);
  } else {
    int q = 0;
    for (int r = 1; r < t.RowCount(); ++r) {
      if (!placed(r)) continue;
      ++q;
      // q never exceeds r, so packing in place overwrites no row still to be read. Column 1 is
      // left out because it is renumbered below.
      if (q != r) {
        // The layout moves with its text.
        for (int col : {0, 2, 3, 4, 5, 6}) t.SetCell(col, q, std::string(t.Cell(col, r)));
      }
      t.SetCell(1, q, IntToText(q));
    }
    for (int r = q + 1; r < t.RowCount(); ++r)
      for (int col = 0; col < t.ColCount(); ++col) t.SetCell(col, r, "");
    Model.MaxTextNumber = q;
    t.SetRowCount(q + 2);
    setMaximum(q + 1);
  }
  RefreshGrid(Ctl<QTableView>(this, "StringGrid2"));
  RedrawPicture(true);
}

void TNPres::SpinEdit13Change() {
  auto* spin = Ctl<QSpinBox>(this, "SpinEdit13");
  SpinChanged[13] = true;
  const int row = CurrentRow(Ctl<QTableView>(this, "StringGrid6"));
  // An emptied field or no selected shape row leaves the table alone; row 0 is no shape either.
  if (spin->text().isEmpty() || row < 1) return;
  Model.ShapeTable.SetCell(8, row, IntToText(spin->value()));
}

// ---- the working file ----

void TNPres::BitBtn3Click() { WritePresentationFile(Model, 0); }

void TNPres::BitBtn2Click() {
  BusyCursor busy;
  // Without a working file the current picture stays untouched.
  if (!std::filesystem::exists(WorkFolder + kPresentationFileName)) return;
  Model.Updating = Model.RedrawBlocked = true;
  ReadPresentationFile(Model, 0);
  RefreshGrids();
  ShowControls();
  // Set again so that both flags are on while the editor and panels are filled, whatever the calls
  // before left in them.
  Model.Updating = Model.RedrawBlocked = true;
  LoadTextInto(*RichEdit1, Ctl<QSpinBox>(this, "SpinEdit16")->value());
  ShowTextLayout(Ctl<QSpinBox>(this, "SpinEdit16")->value());
  ShowPanelState();
  // Released before the redraw, so that the picture is drawn once from the complete new state.
  Model.RedrawBlocked = Model.Updating = false;
  RedrawPicture(true);
}

void TNPres::BitBtn8Click() {
  Model.Updating = true;
  ResetPicture(Model);
  {
    // The editor still shows the old picture's text; a change of its format below would
    // store that text into the new picture.
    const QSignalBlocker quiet(RichEdit1);
    RichEdit1->clear();
  }
  // The new picture has no points.
  Model.PointCount = 0;
  Model.Updating = true;
  ShowPanels({"GroupBox5"});
  Ctl<QRadioButton>(this, "RadioButton1")->setChecked(true);
  // The mark counts are taken from the spin edits as they stand and put into the new picture
  // before ShowControls runs.
  Model.Axis.XMarkCount = Model.Controls.SpinEdit1 = Ctl<QSpinBox>(this, "SpinEdit1")->value();
  Model.Axis.YMarkCount = Model.Controls.SpinEdit2 = Ctl<QSpinBox>(this, "SpinEdit2")->value();
  RefreshGrids();
  ShowControls();
  Model.Updating = true;
  // The editor was cleared with its signals blocked, so it is filled here from row 1 of the reset
  // table.
  LoadTextInto(*RichEdit1, 1);
  ShowPanelState();
  Model.Updating = false;
  RedrawPicture(true);
}

}  // namespace zx
