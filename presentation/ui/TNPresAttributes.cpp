// The attributes of the current point, line and shape, and the wiring of the editing
// handlers (mouse, picture list, attributes) to the form.
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>

#include <string>

#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/qt/QtPlatform.h"
#include "presentation/TableEditing.h"
#include "presentationui/TNPres.h"
#include "TNPresWidgets.h"

namespace zx {

using namespace composer;

namespace {

// Widgets hold Unicode while table cells hold code page 1250 text, so edit fields are read and
// written through this pair of helpers.
std::string EditText(const QWidget& form, const char* name) {
  return ToCp1250(Find<QLineEdit>(form, name)->text());
}

void SetEditText(const QWidget& form, const char* name, std::string_view text) {
  Find<QLineEdit>(form, name)->setText(FromCp1250(text));
}

// Uses isHidden rather than isVisible, so a control that was not hidden itself counts as shown
// even before the form is on screen.
bool Shown(const QWidget& form, const char* name) { return !Find(form, name)->isHidden(); }

// A value the spin edit is reading, nothing while its text is empty.
std::optional<int> SpinNumber(const QWidget& form, const char* name) {
  const QSpinBox* spin = Spin(form, name);
  // A spin box still returns a number while its text is blank, so the text has to be tested before
  // the value is used.
  if (spin->cleanText().trimmed().isEmpty()) return std::nullopt;
  return spin->value();
}

// The first row from row 1 whose number is n or empty; the table grows when the search passes
// its last row.
int FindOrGrow(TextGrid& t, std::string_view n) {
  const int r = FirstRowOf(t, n);
  // With rows 0 to 10 all taken the search ends at 11, and the table grows to 12 rows so that the
  // returned row exists.
  if (r >= t.RowCount()) t.SetRowCount(r + 1);
  return r;
}

void SetCell(TextGrid& t, int col, int row, int value) { t.SetCell(col, row, std::to_string(value)); }

// A spin edit of the point panel into its column of the current point.
void StorePointValue(TNPres& w, const char* spin, int col) {
  const auto v = SpinNumber(w, spin);
  if (v && !w.Model.Updating) {
    SetCell(w.Model.PointTable, col, w.GridRow("StringGrid3"), *v);
    w.RedrawPicture(true);
  }
  w.MarkChanged(spin);
}

}  // namespace

void TNPres::SpinEdit7Change() { StorePointValue(*this, "SpinEdit7", 4); }

void TNPres::Edit10Change() {
  // Column 0 holds the point's name. Storing it needs no redraw, unlike the values that go through
  // StorePointValue.
  if (!Model.Updating) Model.PointTable.SetCell(0, GridRow("StringGrid3"), EditText(*this, "Edit10"));
}

void TNPres::SpinEdit8Change() { StorePointValue(*this, "SpinEdit8", 6); }

void TNPres::SpinEdit11Change() {
  const auto v = SpinNumber(*this, "SpinEdit11");
  if (v && !Model.Updating) {
    // A line can span several rows with the same number in column 1, so the pen is written to each
    // of them, starting below row 0.
    auto setPen = [&](TextGrid& t, const std::string& n) {
      for (int r = 1; r < t.RowCount(); ++r)
        if (t.Cell(1, r) == n) SetCell(t, 11, r, *v);
    };
    // The visible number field decides which table is edited; RadioButton21Click switches between
    // the two.
    if (Shown(*this, "SpinEdit9")) setPen(Model.LineTable, SpinText(*this, "SpinEdit9"));
    if (Shown(*this, "SpinEdit20")) setPen(Model.FunctionLineTable, SpinText(*this, "SpinEdit20"));
    RedrawPicture(true);
  }
  MarkChanged("SpinEdit11");
}

// The name goes to each row of the current line. Text set by LoadLineLook arrives here as well, so
// the name of the line's first row can spread to its other rows.
void TNPres::Edit11Change() {
  const std::string name = EditText(*this, "Edit11");
  if (Shown(*this, "SpinEdit9")) {
    TextGrid& t = Model.LineTable;
    const std::string n = SpinText(*this, "SpinEdit9");
    for (int r = 1; r < t.RowCount(); ++r)
      if (t.Cell(1, r) == n) t.SetCell(0, r, name);
  }
  if (Shown(*this, "SpinEdit20")) {
    const int k = SpinValue(*this, "SpinEdit20");
    // Each function curve owns a block of kFunctionCurveRows rows and is named in the first. If a
    // block had 4 rows, curve 3 would start at 3 * 4 - 3 = row 9.
    Model.FunctionLineTable.SetCell(0, k * kFunctionCurveRows - (kFunctionCurveRows - 1), name);
  }
}

// Shows one row's look on the tool buttons: style from column 8, colour from 9, type from 10 and
// pen from 11. A cell that is not a number, or is outside its button range, leaves those buttons
// as they were. Style 2, for example, presses button 29.
void TNPres::LoadLineLook(int row) {
  const TextGrid& t = Model.LineTable;
  SetEditText(*this, "Edit11", t.Cell(0, row));
  if (const auto style = TryTextToInt(t.Cell(8, row)); style && *style >= 1 && *style <= 4)
    PressOnly(*this, 28, 31, 27 + *style);
  if (const auto colour = TryTextToInt(t.Cell(9, row)); colour && *colour >= 1 && *colour <= 8)
    PressOnly(*this, 20, 27, 19 + *colour);
  if (const auto type = TryTextToInt(t.Cell(10, row)); type && *type >= 1 && *type <= 4) {
    // Type 4 works out to button 35, outside the group 32 to 34, and is shown by button 51
    // instead.
    PressOnly(*this, 32, 34, 31 + *type);
    ToolButton(*this, 51)->setChecked(*type == 4);
  }
  // A changed value fires SpinEdit11Change, which stores the pen in all rows of the line and
  // redraws unless Updating is set.
  if (const auto pen = TryTextToInt(t.Cell(11, row))) Spin(*this, "SpinEdit11")->setValue(*pen);
}

void TNPres::SpinEdit9Change() {
  const auto v = SpinNumber(*this, "SpinEdit9");
  if (v && !Model.Updating) {
    TextGrid& t = Model.LineTable;
    if (*v >= t.RowCount() - 1) t.SetRowCount(t.RowCount() + 1);
    SelectLineRow(0);
    Find<QGroupBox>(*this, "GroupBox13")
        ->setTitle(QStringLiteral(" Attributes of line %1 ").arg(*v));
  }
  MarkChanged("SpinEdit9");
}

// Moves the grid to the first row of the line in SpinEdit9, or to the first empty row when the
// line is new. growBy is the number of rows to add when the line number reaches the last row; 0
// leaves growth to FindOrGrow.
void TNPres::SelectLineRow(int growBy) {
  TextGrid& t = Model.LineTable;
  const std::string n = SpinText(*this, "SpinEdit9");
  if (growBy > 0 && SpinValue(*this, "SpinEdit9") >= t.RowCount() - 1)
    t.SetRowCount(t.RowCount() + growBy);
  const int r = FindOrGrow(t, n);
  SetGridCell("StringGrid4", r, 2);
  Find(*this, "StringGrid4")->setFocus();
  // An empty row means a new line, and the buttons then keep the look they already show.
  if (t.Cell(1, r) == n) {
    LoadLineLook(r);
    SetGridCell("StringGrid4", r, 2);
  }
}

// Switches the panel to the line table, for both RadioButton21 and RadioButton22. Hiding
// SpinEdit20 and showing SpinEdit9 matters beyond appearance, since Edit11Change and
// SpinEdit11Change choose their table by which one is shown.
void TNPres::RadioButton21Click() {
  const int growBy = Checked(*this, "RadioButton21") ? 2 : 1;
  Find(*this, "SpinEdit9")->show();
  Find(*this, "SpinEdit20")->hide();
  Model.Controls.SpinEdit9Visible = Model.Controls.Panel6Visible = true;
  Model.Controls.SpinEdit20Visible = false;
  Find<QGroupBox>(*this, "GroupBox7")->setTitle(QStringLiteral(" PictPoints or HidePoints "));
  // These labels and fields may not exist on the form, so each is looked up and tested before it
  // is hidden.
  for (const char* name : {"Edit12", "Edit13", "Label30", "Label31"})
    if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name))) w->hide();
  if (Memo1) Memo1->hide();
  Find(*this, "StringGrid4")->show();
  Find<QPushButton>(*this, "Button8")->setText(QStringLiteral("Del"));
  Find(*this, "StringGrid4")->setFocus();
  if (SpinNumber(*this, "SpinEdit9")) SelectLineRow(growBy);
  RefreshGrids();
}

void TNPres::RadioButton22Click() { RadioButton21Click(); }

void TNPres::Button8Click() {
  if (!Checked(*this, "RadioButton21") && !Checked(*this, "RadioButton22")) return;
  TextGrid& t = Model.LineTable;
  const int s = SpinValue(*this, "SpinEdit9");
  // p is treated as the last row still in use after line s is removed; the rows behind it are
  // cleared next.
  const int p = CompactNumbered(t, s);
  for (int r = p + 1; r < t.RowCount(); ++r) ClearRow(t, r, 1, 10);
  Model.MaxLineNumber = MaxNumberIn(t);
  // One above the highest number in use, so the user can step to exactly one new line: with lines
  // up to 4 the limit is 5.
  Model.Controls.SpinEdit9Max = Model.MaxLineNumber + 1;
  // Lowering the maximum can pull the current value down and fire SpinEdit9Change, so the number
  // is read afresh when the grid row is chosen below.
  Spin(*this, "SpinEdit9")->setMaximum(Model.MaxLineNumber + 1);
  // At least 11 rows remain, row 0 included: p = 7 gives 11, p = 12 gives 15.
  t.SetRowCount(p >= 10 ? p + 3 : 11);
  for (int r = 1; r < t.RowCount(); ++r)
    if (t.Empty(0, r)) t.SetCell(0, r, std::to_string(r));
  SetGridCell("StringGrid4", FirstRowOf(t, SpinText(*this, "SpinEdit9")));
  if (!Model.Updating) RedrawPicture(true);
  RefreshGrids();
  Find(*this, "StringGrid4")->setFocus();
}

// Selects a shape by number. A complete row is loaded into the controls and its kind is locked;
// otherwise the kind is opened for choice and SpinEdit15 returns to 100.
void TNPres::SpinEdit12Change() {
  const auto v = SpinNumber(*this, "SpinEdit12");
  if (!v) return;
  TextGrid& t = Model.ShapeTable;
  const std::string n = std::to_string(*v);
  if (t.RowCount() - 1 < *v) t.SetRowCount(t.RowCount() + 1);
  const int r = FindOrGrow(t, n);
  SetGridCell("StringGrid6", r);
  QSpinBox* kind = Spin(*this, "SpinEdit13");
  // A row counts as complete when its number matches and columns 4, 5, 8, 9 and 10 are all filled.
  bool complete = t.Cell(1, r) == n;
  for (int c : {4, 5, 8, 9, 10}) complete = complete && !t.Empty(c, r);
  if (complete) {
    // Setting Edit15 fires its change handler, which would write to the table if Updating were not
    // raised.
    Model.Updating = true;
    SetEditText(*this, "Edit15", t.Cell(0, r));
    SetChecked(*this, "CheckBox7", t.Cell(9, r) == "2");
    if (const auto pen = TryTextToInt(t.Cell(10, r))) Spin(*this, "SpinEdit22")->setValue(*pen);
    Model.Updating = false;
    const auto colour = TryTextToInt(t.Cell(4, r)).value_or(0);
    // Values above 8 are free colours, such as ToolButton60Click stores, and match none of the
    // buttons 35 to 42. Values 1 to 8 map to those buttons, so 3 presses 37.
    if (colour > 8) PressOnly(*this, 35, 42, 0);
    if (colour >= 1 && colour <= 8) PressOnly(*this, 35, 42, 34 + colour);
    if (const auto fill = TryTextToInt(t.Cell(5, r)); fill && *fill >= 1 && *fill <= 8)
      PressOnly(*this, 43, 50, 42 + *fill);
    // The kind of a complete shape is displayed but cannot be edited, so the field is disabled
    // again after it is set.
    kind->setEnabled(true);
    if (const auto k = TryTextToInt(t.Cell(8, r))) kind->setValue(*k);
    kind->setEnabled(false);
  } else {
    kind->setEnabled(true);
    Spin(*this, "SpinEdit15")->setValue(100);
  }
  // A row with column 2 or 3 blank starts with colour 3. Button 37 is 34 + 3, so the button and
  // the cell agree, and the kind stays selectable even if the branch above locked it.
  if (StripBlanks(t.Cell(2, r)).empty() || StripBlanks(t.Cell(3, r)).empty()) {
    PressOnly(*this, 35, 42, 37);
    t.SetCell(4, r, "3");
    kind->setEnabled(true);
  }
  Find<QGroupBox>(*this, "GroupBox17")->setTitle(QStringLiteral(" Attributes of shape %1 ").arg(*v));
  SetChecked(*this, "RadioButton56", true);
  MarkChanged("SpinEdit12");
  RefreshGrids();
  Find(*this, "StringGrid6")->setFocus();
}

void TNPres::Edit15Change() {
  if (!Model.Updating) Model.ShapeTable.SetCell(0, GridRow("StringGrid6"), EditText(*this, "Edit15"));
}

void TNPres::StringGrid6Click() {
  // Setting the text runs Edit15Change, which stores the same name in the same row.
  if (!Model.Updating) SetEditText(*this, "Edit15", Model.ShapeTable.Cell(0, GridRow("StringGrid6")));
}

// Removes the current shape, closes the gap and selects the first free row for the next one. The
// remaining highest number sets the new limit of SpinEdit12.
void TNPres::Button9Click() {
  TextGrid& t = Model.ShapeTable;
  const int s = SpinValue(*this, "SpinEdit12");
  RunGuarded([&] {
    const int p = CompactNumbered(t, s);
    // Clearing starts at column 0, so old names go too; the loop after it gives each nameless row
    // its row number as a name.
    for (int r = p + 1; r < t.RowCount(); ++r) ClearRow(t, r, 0, t.ColCount() - 1);
    for (int r = 1; r < t.RowCount(); ++r)
      if (t.Empty(0, r)) t.SetCell(0, r, std::to_string(r));
    // i ends as the last row of the unbroken run of numbered rows, so i + 1 is the first free one.
    int i = 0;
    while (i + 1 < t.RowCount() && !t.Empty(1, i + 1)) ++i;
    // Row i + 1 exists in both cases: i = 12 gives 14 rows and free row 13, while i = 4 gives 11
    // rows and free row 5.
    t.SetRowCount(i >= 9 ? i + 2 : 11);
    SetGridCell("StringGrid6", i + 1);
    Model.MaxShapeNumber = MaxNumberIn(t);
    Model.Controls.SpinEdit12Max = Model.MaxShapeNumber + 1;
    Spin(*this, "SpinEdit12")->setMaximum(Model.MaxShapeNumber + 1);
    Spin(*this, "SpinEdit13")->setEnabled(true);
    t.SetCell(8, i + 1, "0");
    Spin(*this, "SpinEdit15")->setValue(100);
  });
  // The number is read again because lowering the maximum may have changed it.
  Find<QGroupBox>(*this, "GroupBox17")
      ->setTitle(QStringLiteral(" Attributes of shape %1 ").arg(SpinValue(*this, "SpinEdit12")));
  RefreshGrids();
  Find(*this, "StringGrid6")->setFocus();
  if (!Model.Updating) RedrawPicture(true);
}

// Passes the number of the current shape and the value of SpinEdit15 to ZoomShape, then refreshes
// the grids and the picture from the table.
void TNPres::Button10Click() {
  if (Model.Updating) return;
  RunGuarded([this] {
    ZoomShape(Model.ShapeTable, SpinText(*this, "SpinEdit12"), SpinValue(*this, "SpinEdit15"));
  });
  RefreshGrids();
  RedrawPicture(true);
}

void TNPres::ToolButton60Click() {
  // An empty result means no colour was chosen; the table and buttons then stay as they are,
  // though the redraw below still runs.
  if (const auto colour = Messages().ChooseColour(0)) {
    TextGrid& t = Model.ShapeTable;
    const std::string n = SpinText(*this, "SpinEdit12");
    for (int r = 1; r < t.RowCount(); ++r)
      if (t.Cell(1, r) == n) t.SetCell(4, r, std::to_string(*colour));
    // A free colour belongs to none of the buttons 35 to 42, so 0 is passed to match none.
    PressOnly(*this, 35, 42, 0);
    RefreshGrids();
  }
  if (!Model.Updating) RedrawPicture(true);
}

// Loads ranges and values from the model into the editing controls. SpinEdit9, SpinEdit12 and
// SpinEdit22 start at 1 instead of a stored value. The lower bound of 1 on their computed maxima
// keeps a range valid when the model has no lines or shapes yet: a stored maximum of 0 gives 1 to
// 1.
void TNPres::ShowEditingControls() {
  const ComposerControls& c = Model.Controls;
  struct Range {
    const char* name;
    int min, max, value;
  };
  const Range spins[] = {
      {"SpinEdit7", 0, 50, c.SpinEdit7},
      {"SpinEdit8", 1, 5, c.SpinEdit8},
      {"SpinEdit9", 1, std::max(1, c.SpinEdit9Max), 1},
      {"SpinEdit11", 1, 5, c.SpinEdit11},
      {"SpinEdit12", 1, std::max(1, c.SpinEdit12Max), 1},
      {"SpinEdit13", 0, 100, c.SpinEdit13},
      {"SpinEdit14", -360, 360, c.SpinEdit14},
      {"SpinEdit15", 1, 1000, c.SpinEdit15},
      {"SpinEdit17", 1, std::max(1, c.SpinEdit17Max), std::max(1, c.SpinEdit17)},
      {"SpinEdit22", 1, 5, 1},
      {"SpinEdit18", 0, 500, c.SpinEdit18},
      {"SpinEdit27", 0, 500, c.SpinEdit27},
      {"SpinEdit29", -100, 100, c.SpinEdit29},
      {"SpinEdit28", -100, 100, c.SpinEdit28},
      {"SpinEdit23", -360, 360, c.SpinEdit23},
      {"SpinEdit24", 0, 256, c.SpinEdit24},
      {"SpinEdit25", 0, 256, c.SpinEdit25},
  };
  for (const Range& s : spins) {
    QSpinBox* spin = Spin(*this, s.name);
    // Signals stay blocked until the end of each pass, so loading does not run handlers that would
    // edit tables or redraw.
    const QSignalBlocker quiet(spin);
    // The range must come first, because setValue clamps to the range in force and a larger stored
    // value would be cut.
    spin->setRange(s.min, s.max);
    spin->setValue(s.value);
  }
  Spin(*this, "SpinEdit13")->setEnabled(c.SpinEdit13Enabled);
  for (const char* name : {"RadioButton22", "RadioButton56"}) {
    auto* button = Find<QAbstractButton>(*this, name);
    const QSignalBlocker quiet(button);
    button->setChecked(true);
  }
}

// Adds the controls that are missing, then ties the fields and buttons to their handlers and
// enables them. Tracking is switched on first so that mouse moves arrive without a button held.
void TNPres::ConnectEditing() {
  setMouseTracking(true);
  Model.ShowPictureThumbnail = [this] { ShowPictureThumbnail(); };
  // Controls the form still lacks: the reshape mode, the thumbnail and the free shape colour.
  auto add = [this](QWidget* w, const char* name, const char* box) {
    w->setObjectName(QString::fromLatin1(name));
    // The cast requires the named box to have a grid layout already; the new widget takes the next
    // free place in it.
    static_cast<QGridLayout*>(Find(*this, box)->layout())->addWidget(w);
  };
  if (!Find(*this, "RadioButton9"))
    add(new QRadioButton(QStringLiteral("Modif."), Find(*this, "GroupBox6")), "RadioButton9",
        "GroupBox6");
  if (!Find(*this, "Image4")) {
    auto* image4 = new QLabel(Find(*this, "GroupBox11"));
    image4->setFixedSize(scaled(148), scaled(148));
    add(image4, "Image4", "GroupBox11");
  }
  if (!Find(*this, "ToolButton60")) {
    auto* button = new QToolButton(Find(*this, "GroupBox17"));
    button->setToolTip(QString::fromUtf8("Barva"));
    add(button, "ToolButton60", "GroupBox17");
  }
  using Handler = void (TNPres::*)();
  const std::pair<const char*, Handler> spins[] = {
      {"SpinEdit7", &TNPres::SpinEdit7Change},   {"SpinEdit8", &TNPres::SpinEdit8Change},
      {"SpinEdit9", &TNPres::SpinEdit9Change},   {"SpinEdit11", &TNPres::SpinEdit11Change},
      {"SpinEdit12", &TNPres::SpinEdit12Change}, {"SpinEdit17", &TNPres::SpinEdit17Change}};
  const std::pair<const char*, Handler> edits[] = {{"Edit10", &TNPres::Edit10Change},
                                                   {"Edit11", &TNPres::Edit11Change},
                                                   {"Edit15", &TNPres::Edit15Change}};
  const std::pair<const char*, Handler> buttons[] = {
      {"RadioButton6", &TNPres::RadioButton6Click},   {"RadioButton7", &TNPres::RadioButton7Click},
      {"RadioButton8", &TNPres::RadioButton8Click},   {"BitBtn9", &TNPres::BitBtn9Click},
      {"BitBtn10", &TNPres::BitBtn10Click},           {"BitBtn11", &TNPres::BitBtn11Click},
      {"BitBtn18", &TNPres::BitBtn18Click},
      {"RadioButton21", &TNPres::RadioButton21Click},
      {"RadioButton22", &TNPres::RadioButton22Click}, {"Button8", &TNPres::Button8Click},
      {"Button9", &TNPres::Button9Click},             {"Button10", &TNPres::Button10Click},
      {"ToolButton60", &TNPres::ToolButton60Click}};
  // The member pointer is captured by value, so the connections do not depend on the local arrays
  // after this method returns.
  auto run = [this](Handler h) { return [this, h] { (this->*h)(); }; };
  // valueChanged and textChanged also fire when code sets a value, which is why handlers test
  // Updating and ShowEditingControls blocks signals.
  for (const auto& [name, h] : spins) connect(Spin(*this, name), &QSpinBox::valueChanged, this, run(h));
  for (const auto& [name, h] : edits)
    connect(Find<QLineEdit>(*this, name), &QLineEdit::textChanged, this, run(h));
  // clicked comes only from a real or simulated click, so checking a button from code does not run
  // its handler.
  for (const auto& [name, h] : buttons)
    connect(Find<QAbstractButton>(*this, name), &QAbstractButton::clicked, this, run(h));
  for (const auto& [name, h] : spins) Find(*this, name)->setEnabled(true);
  for (const auto& [name, h] : edits) Find(*this, name)->setEnabled(true);
  for (const auto& [name, h] : buttons) Find(*this, name)->setEnabled(true);
  // Read by the mouse: the shape modes and tools, the line tools.
  for (const char* name : {"RadioButton9", "RadioButton39", "RadioButton56", "SpinEdit13",
                           "SpinEdit14", "SpinEdit15", "SpinEdit22", "CheckBox7", "CheckBox4"})
    Find(*this, name)->setEnabled(true);
  connect(Find<QTableView>(*this, "StringGrid6"), &QTableView::clicked, this,
          [this] { StringGrid6Click(); });
}

}  // namespace zx
