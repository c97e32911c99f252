// The composer's panels: element kinds, the axis panel, the point and line tables by keyboard,
// the arrow-key stepping of the spin edits, and the style, colour and font tools.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <string>

#include "TNPresControls.h"
#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "presentation/NumberForms.h"
#include "presentation/TextSizes.h"
#include "presentationui/RichTextEdit.h"
#include "presentationui/TNPres.h"

namespace zx {

namespace {

// The line colour buttons 1..8 as colour values.
constexpr std::int32_t kLineButtonColours[] = {0xFFFFFF, 0x00FFFF, 0x0000FF, 0xFF0000,
                                               0x008000, 0xFF00FF, 0xFFFF00, 0x000000};
// Spin edits whose arrow keys step once per press.
constexpr int kSteppedSpins[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                 11, 12, 13, 14, 15, 16, 17, 19, 20, 21};

// A cell that holds nothing but blanks counts as empty too.
bool Blank(std::string_view text) { return StripBlanks(text).empty(); }

// The order is columns first, then row, as in TextGrid's own calls. An empty column list gives
// true.
bool AllFilled(const TextGrid& t, int row, std::initializer_list<int> cols) {
  return std::all_of(cols.begin(), cols.end(), [&](int c) { return !t.Empty(c, row); });
}

// The tool buttons are found by number. The click handlers below turn that same number into a
// table value by subtraction, so renumbering a button changes what it stores.
QToolButton* Tool(const QObject* w, int n) { return Ctl<QToolButton>(w, "ToolButton", n); }

// Presses one button of an exclusive group, or releases them all (button 0).
void PressOnly(const QObject* w, int first, int last, int pressed) {
  // Numbers without a button are skipped. setChecked does not emit clicked, so pressing a button
  // from here does not run its click handler or write to a table.
  for (int n = first; n <= last; ++n)
    if (QToolButton* b = Tool(w, n)) {
      // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted
      // around the change and then put back as it was. Without this, button 0 could not release
      // the whole family.
      QButtonGroup* g = b->group();
      const bool exclusive = g && g->exclusive();
      if (g) g->setExclusive(false);
      b->setChecked(n == pressed);
      if (g) g->setExclusive(exclusive);
    }
}

// A code cell as an integer; 0 when it holds no number.
int Code(std::string_view cell) { return TryTextToInt(cell).value_or(0); }

}  // namespace

// Each call creates buttons, key filters and connections, so a second call on the same form would
// double them. Signals go through ConnectGuarded, while key-up handlers are wrapped in RunGuarded
// where their filter is made.
void TNPres::ConnectPanels() {
  auto on = [this](auto* sender, auto signal, auto handler) {
    ConnectGuarded(this, sender, signal, handler);
  };
  // Enter belongs to the handlers here, never to a default button.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    // This reaches the buttons that exist now. The ones created further down must clear their own
    // autoDefault.
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  // Returns the control so that the caller can cast and connect it in one expression. The casts
  // are unchecked, so a name must belong to the type it is cast to.
  auto enable = [this](const char* name) {
    QWidget* w = Ctl(this, name);
    w->setEnabled(true);
    return w;
  };
  // The colour dialogs of the basic rectangle.
  auto* rect = Ctl<QGroupBox>(this, "GroupBox3");
  auto* rectGrid = static_cast<QGridLayout*>(rect->layout());
  const char* colourButtons[][2] = {{"BitBtn4", "BkGrd"}, {"BitBtn5", "Rect"}, {"BitBtn6", "Bord"}};
  // The index gives both the grid column and the button number: i = 1 is BitBtn5 in column 1 and
  // calls ColourButtonClick(5).
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(colourButtons[i][1]), rect);
    b->setObjectName(QString::fromLatin1(colourButtons[i][0]));
    b->setAutoDefault(false);
    rectGrid->addWidget(b, 1, i);
    on(b, &QPushButton::clicked, [this, i] { ColourButtonClick(4 + i); });
  }

  // These are tied to clicked, which setChecked does not emit. Code that checks a radio button and
  // wants its effect has to call the handler too, as RadioButton3Click does for RadioButton22.
  const std::pair<const char*, void (TNPres::*)()> kinds[] = {
      {"RadioButton1", &TNPres::RadioButton1Click},
      {"RadioButton2", &TNPres::RadioButton2Click},
      {"RadioButton3", &TNPres::RadioButton3Click},
      {"RadioButton4", &TNPres::RadioButton4Click},
      {"RadioButton5", &TNPres::RadioButton5Click}};
  for (const auto& kind : kinds) {
    // The member pointer is copied because the lambda outlives this local table.
    const auto handler = kind.second;
    on(static_cast<QRadioButton*>(enable(kind.first)), &QRadioButton::clicked,
       [this, handler] { (this->*handler)(); });
  }

  // The range and frame edits wait for Enter. Edit9 and Edit14 below react to each change of text
  // instead, including changes made by code, so their handlers test Updating.
  for (int n = 1; n <= 8; ++n) {
    auto* edit = static_cast<QLineEdit*>(enable(("Edit" + std::to_string(n)).c_str()));
    new KeyUpFilter(edit, [this, n](int key) { RunGuarded([&] { AxisEditKeyUp(n, key); }); });
  }
  on(static_cast<QLineEdit*>(enable("Edit9")), &QLineEdit::textChanged, [this] { Edit9Change(); });
  on(static_cast<QLineEdit*>(enable("Edit14")), &QLineEdit::textChanged,
     [this] { Edit14Change(); });
  // valueChanged also fires when code sets the value; AxisSpinChange tests Updating for that
  // reason.
  for (int n = 1; n <= 6; ++n)
    on(static_cast<QSpinBox*>(enable(("SpinEdit" + std::to_string(n)).c_str())),
       &QSpinBox::valueChanged, [this, n] { AxisSpinChange(n); });
  const std::pair<const char*, void (TNPres::*)()> checks[] = {
      {"CheckBox1", &TNPres::CheckBox1Click}, {"CheckBox2", &TNPres::CheckBox2Click},
      {"CheckBox5", &TNPres::CheckBox5Click}, {"CheckBox6", &TNPres::CheckBox6Click},
      {"CheckBox4", &TNPres::CheckBox4Click}, {"CheckBox7", &TNPres::CheckBox7Click}};
  for (const auto& check : checks) {
    const auto handler = check.second;
    on(static_cast<QCheckBox*>(enable(check.first)), &QCheckBox::clicked,
       [this, handler] { (this->*handler)(); });
  }
  // The frame switches of the basic rectangle; "Least Mark" is offered only without the box.
  struct FrameSwitch {
    const char* name;
    // The setting in Model.Axis.
    bool AxisFrameSettings::*setting;
    // Its mirror in Model.Controls; the two must change together.
    bool ComposerControls::*shown;
  };
  constexpr FrameSwitch frameSwitches[] = {
      {"CheckBox8", &AxisFrameSettings::BoxAxis, &ComposerControls::CheckBox8},
      {"CheckBox9", &AxisFrameSettings::MarksInOut, &ComposerControls::CheckBox9},
      {"CheckBox10", &AxisFrameSettings::LeastMark, &ComposerControls::CheckBox10}};
  for (const FrameSwitch& f : frameSwitches) {
    auto* box = static_cast<QCheckBox*>(enable(f.name));
    // Both f and box are captured by value, since the table and the loop variable are gone when
    // the click comes.
    on(box, &QCheckBox::clicked, [this, box, f] {
      if (Model.Updating) return;
      Model.Axis.*f.setting = Model.Controls.*f.shown = box->isChecked();
      // Recomputed after a click on any of the three switches. Ticking CheckBox8 hides CheckBox10
      // but leaves the LeastMark setting as it was.
      Model.Controls.CheckBox10Visible = !Model.Axis.BoxAxis;
      Ctl(this, "CheckBox10")->setVisible(!Model.Axis.BoxAxis);
      RedrawPicture(true);
    });
  }

  // The typed tables.
  struct Typed {
    const char* name;
    TextGrid* table;
    bool commaToPoint;
    // Run when a key is released while the table has the focus, not when a cell's content changes.
    void (TNPres::*keyUp)(int);
  };
  const Typed typed[] = {{"StringGrid3", &Model.PointTable, true, &TNPres::StringGrid3KeyUp},
                         {"StringGrid4", &Model.LineTable, true, &TNPres::StringGrid4KeyUp},
                         {"StringGrid6", &Model.ShapeTable, false, &TNPres::StringGrid6KeyUp}};
  for (const Typed& t : typed) {
    auto* view = Ctl<QTableView>(this, t.name);
    // setModel does not delete the model it replaces. The old one is kept at hand and deleted
    // after the switch, so the view does not point to a dead model; deleting null is harmless.
    QAbstractItemModel* old = view->model();
    view->setModel(new EditableGridModel(*t.table, view, t.commaToPoint));
    delete old;
    // AnyKeyPressed lets the user type straight into the current cell without opening an editor
    // first.
    view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    const auto keyUp = t.keyUp;
    new KeyUpFilter(view, [this, keyUp](int key) { RunGuarded([&] { (this->*keyUp)(key); }); });
  }
  on(Ctl<QTableView>(this, "StringGrid3"), &QTableView::clicked, [this] { StringGrid3Click(); });
  on(Ctl<QTableView>(this, "StringGrid4"), &QTableView::clicked, [this] { StringGrid4Click(); });

  on(static_cast<QLineEdit*>(enable("Edit12")), &QLineEdit::textChanged,
     [this] { Edit12Change(); });
  on(static_cast<QLineEdit*>(enable("Edit13")), &QLineEdit::textChanged,
     [this] { Edit13Change(); });
  on(static_cast<QSpinBox*>(enable("SpinEdit21")), &QSpinBox::valueChanged,
     [this] { SpinEdit21Change(); });
  // The element numbers start at 1.
  const std::pair<const char*, int> numbers[] = {{"SpinEdit9", Model.Controls.SpinEdit9Max},
                                                 {"SpinEdit12", Model.Controls.SpinEdit12Max},
                                                 {"SpinEdit20", Model.Controls.SpinEdit20Max}};
  // A stored maximum below 1 is lifted to 1, so the range is not turned upside down.
  for (const auto& [name, max] : numbers) Ctl<QSpinBox>(this, name)->setRange(1, std::max(1, max));
  auto* spin22 = static_cast<QSpinBox*>(enable("SpinEdit22"));
  // The range is set before the handler is connected; otherwise raising the minimum could write a
  // width into the shape table during start-up.
  spin22->setRange(1, 5);
  on(spin22, &QSpinBox::valueChanged, [this] { SpinEdit22Change(); });

  // Every stepped spin edit marks its change; its key-up steps when the control did not.
  for (int n : kSteppedSpins) {
    auto* spin = Ctl<QSpinBox>(this, "SpinEdit", n);
    // Qt steps the spin box when the key goes down and so raises this flag. SpinEditKeyUp reads it
    // at key release to avoid a second step. This connection comes on top of the value handlers
    // made above.
    connect(spin, &QSpinBox::valueChanged, this, [this, n] { SpinChanged[n] = true; });
    new KeyUpFilter(spin, [this, n](int key) { RunGuarded([&] { SpinEditKeyUp(n, key); }); });
  }

  // The tool-button families, each an exclusive group.
  struct Family {
    // The order counts: the position in this list picks the tool tip from hints.
    std::initializer_list<int> buttons;
    void (TNPres::*click)(int);
  };
  // The rows run parallel to hints, so a family added here needs a row there at the same index.
  // Within a family the numbers are consecutive, except for 5 and 51, which their handlers treat
  // as special cases.
  const Family families[] = {{{6, 7, 8, 9, 10, 11, 12, 13}, &TNPres::PointColourClick},
                             {{5, 14, 15, 16, 17, 18, 19}, &TNPres::MarkerClick},
                             {{20, 21, 22, 23, 24, 25, 26, 27}, &TNPres::LineColourClick},
                             {{28, 29, 30, 31}, &TNPres::PenStyleClick},
                             {{32, 33, 34, 51}, &TNPres::LineTypeClick},
                             {{35, 36, 37, 38, 39, 40, 41, 42}, &TNPres::ShapeColourClick},
                             {{43, 44, 45, 46, 47, 48, 49, 50}, &TNPres::FillStyleClick}};
  // An empty row leaves null pointers, which means no tool tips for that family. The colour
  // families are the empty ones.
  const char* hints[][8] = {
      {},
      {"Kružnice", "Kruh", "Prázdný čtvereček", "Plný čtvereček", "Prázdný trojúhelník",
       "Plný trojúhelník", "Křížek"},
      {},
      {"Plná čára", "čárkovaná čára", "Tečkovaná čára", "Čerchovaná čára"},
      {"Lomená čára", "Bézierova křivka", "Splajn", "Cyklická Bézierova křivka"},
      {},
      {"Plná plocha", "Plná plocha", "Šikmé šrafování", "Šikmé šrafování", "Mřížka", "Šikmá mřížka",
       "Vodorovné šrafování", "Svislé šrafování"}};
  for (std::size_t f = 0; f < std::size(families); ++f) {
    // A QButtonGroup is exclusive by default, so pressing one button releases the others of its
    // family. The form owns the group.
    auto* group = new QButtonGroup(this);
    int i = 0;
    for (int n : families[f].buttons) {
      QToolButton* b = Tool(this, n);
      b->setEnabled(true);
      if (hints[f][i]) b->setToolTip(QString::fromUtf8(hints[f][i]));
      ++i;
      group->addButton(b);
      // Copied out because families is a local array and the lambda outlives it.
      const auto click = families[f].click;
      on(b, &QToolButton::clicked, [this, click, n] { (this->*click)(n); });
    }
  }

  // The text tools.
  auto* text = Ctl<QGroupBox>(this, "GroupBox9");
  auto* textGrid = static_cast<QGridLayout*>(text->layout());
  const char* clipButtons[][2] = {{"ToolButton4", "Uložení označené části textu do clipboardu"},
                                  {"ToolButton2", "Vložení obsahu clipboardu do místa kursoru"}};
  // Read once before adding, because the first addWidget makes the grid grow. Asking again would
  // put the second button one row lower.
  const int clipRow = textGrid->rowCount();
  for (int i = 0; i < 2; ++i) {
    auto* b = new QToolButton(text);
    // The name has to be set here, as the connections below look the two buttons up by it.
    b->setObjectName(QString::fromLatin1(clipButtons[i][0]));
    b->setToolTip(QString::fromUtf8(clipButtons[i][1]));
    b->setText(i == 0 ? QStringLiteral("Copy") : QStringLiteral("Paste"));
    textGrid->addWidget(b, clipRow, i);
  }
  on(Ctl<QToolButton>(this, "ToolButton4"), &QToolButton::clicked, [this] { ToolButton4Click(); });
  on(Ctl<QToolButton>(this, "ToolButton2"), &QToolButton::clicked, [this] { ToolButton2Click(); });
  // activated fires when the user picks an entry, not on setCurrentIndex. Showing the font under
  // the cursor therefore does not apply that font to the text.
  on(static_cast<QComboBox*>(enable("ComboBox1")), &QComboBox::activated,
     [this] { ComboBox1Click(); });
  on(RichEdit1, &QTextEdit::cursorPositionChanged, [this] { RichEdit1SelectionChange(); });
  auto* track = static_cast<QSlider*>(enable("TrackBar1"));
  // Set before the connection, since moving the minimum to 100 changes the slider's value and
  // would otherwise run TrackBar1Change.
  track->setRange(100, 500);
  track->setToolTip(QString::fromUtf8("Velikost fontu"));
  on(track, &QSlider::valueChanged, [this] { TrackBar1Change(); });
}

// Copies the model's stored limits and switches to the widgets without running their value
// handlers. The check boxes need no blocker: they are wired to clicked, which setChecked does not
// emit.
void TNPres::ShowPanelState() {
  const ComposerControls& c = Model.Controls;
  const std::pair<const char*, int> maxima[] = {{"SpinEdit9", c.SpinEdit9Max},
                                                {"SpinEdit12", c.SpinEdit12Max},
                                                {"SpinEdit17", c.SpinEdit17Max},
                                                {"SpinEdit19", c.SpinEdit19Max},
                                                {"SpinEdit20", c.SpinEdit20Max}};
  for (const auto& [name, max] : maxima) {
    auto* spin = Ctl<QSpinBox>(this, name);
    // Lowering a maximum can clamp the value and emit valueChanged. That would run handlers and
    // also leave SpinChanged set, so that the next arrow key release would be taken as already
    // handled.
    const QSignalBlocker quiet(spin);
    // Qt lowers the minimum when the maximum drops below it. With minimum 1 and a stored maximum
    // of 0 the maximum stays 1, and the minimum is kept.
    spin->setMaximum(std::max(spin->minimum(), max));
  }
  auto* track = Ctl<QSlider>(this, "TrackBar1");
  const QSignalBlocker quiet(track);
  track->setValue(c.TrackBar1);
  Ctl<QCheckBox>(this, "CheckBox3")->setChecked(c.CheckBox3);
  Ctl<QCheckBox>(this, "CheckBox7")->setChecked(c.CheckBox7);
}

// Works on GroupBox5 to GroupBox17: a box named in the list is shown and the others in that span
// are hidden. A name outside the span has no effect.
void TNPres::ShowPanels(std::initializer_list<const char*> shown) {
  for (int n = 5; n <= 17; ++n) {
    QWidget* box = Ctl(this, "GroupBox", n);
    const QString name = box->objectName();
    box->setVisible(std::any_of(shown.begin(), shown.end(),
                                [&](const char* s) { return name == QLatin1String(s); }));
  }
}

// ---- element kinds ----

void TNPres::ChooseKind(std::initializer_list<const char*> panels) {
  ShowPanels(panels);
  // Button1 and Button2 belong to the basic rectangle; RadioButton1Click shows them again.
  Ctl(this, "Button1")->hide();
  Button2->hide();
}

// Last step of choosing an element kind. The redraw is held back during an update, but the prompt
// changes either way.
void TNPres::KindChosen() {
  if (!Model.Updating) RedrawPicture(true);
  Label46->setText(QStringLiteral(" Modify picture or close "));
}

// The title uses the point's label from column 0, not its row number. Cells are kept in code page
// 1250 and converted for display.
void TNPres::ShowPointCaption(int row) {
  Ctl<QGroupBox>(this, "GroupBox10")
      ->setTitle(QStringLiteral(" Attributes of point ") +
                 FromCp1250(Model.PointTable.Cell(0, row)) + QStringLiteral(" "));
}

// During an update this shows just the panel and the prompt. Otherwise the mark counts are read
// back from the spin edits first, so that the redraw uses what the user sees.
void TNPres::RadioButton1Click() {
  Ctl(this, "GroupBox5")->show();
  if (!Model.Updating) {
    ShowPanels({"GroupBox5"});
    Ctl(this, "Button1")->show();
    Button2->show();
    Model.Axis.XMarkCount = Model.Controls.SpinEdit1 = Ctl<QSpinBox>(this, "SpinEdit1")->value();
    Model.Axis.YMarkCount = Model.Controls.SpinEdit2 = Ctl<QSpinBox>(this, "SpinEdit2")->value();
    RedrawPicture(true);
  }
  Label46->setText(QStringLiteral(" Modify picture or close "));
}

// Opens the shape panel on shape 1 and loads its attributes from row 1 of the table, if that row
// is complete. The cursor goes to column 2, ready for typing.
void TNPres::RadioButton2Click() {
  TextGrid& t = Model.ShapeTable;
  Ctl<QRadioButton>(this, "RadioButton56")->setChecked(true);
  auto* corners = Ctl<QSpinBox>(this, "SpinEdit13");
  // The number of corners can be changed until row 1 has both column 2 and column 3 filled. With
  // one of them blank the spin edit stays enabled.
  corners->setEnabled(!(!Blank(t.Cell(2, 1)) && !Blank(t.Cell(3, 1))));
  Model.Controls.SpinEdit13Enabled = corners->isEnabled();
  ChooseKind({"GroupBox6", "GroupBox17"});
  // These are the buttons shown when row 1 has no complete attributes; the branch below replaces
  // them with the stored ones.
  PressOnly(this, 35, 42, 37);
  PressOnly(this, 43, 50, 43);
  // A table without body rows gets ten rows, so that there is a cell to place the cursor in. The
  // view is refreshed afterwards to match.
  if (t.RowCount() < 2) t.SetRowCount(10);
  auto* grid = Ctl<QTableView>(this, "StringGrid6");
  RefreshGrid(grid);
  grid->setFocus();
  SetCurrentCell(grid, 2, 1);
  auto* name = Ctl<QLineEdit>(this, "Edit15");
  name->setText(FromCp1250(t.Cell(0, 1)));
  auto* number = Ctl<QSpinBox>(this, "SpinEdit12");
  auto* border = Ctl<QCheckBox>(this, "CheckBox7");
  auto* width = Ctl<QSpinBox>(this, "SpinEdit22");
  auto showAttributes = [&] {
    // SpinEdit22Change would write the width back to the table and redraw the picture. The flag
    // stops that while the values are merely shown.
    Model.Updating = true;
    number->setValue(1);
    name->setText(FromCp1250(t.Cell(0, 1)));
    // CheckBox7Click writes "2" for checked and "1" for unchecked.
    border->setChecked(t.Cell(9, 1) == "2");
    width->setValue(TextToInt(t.Cell(10, 1)));
    Model.Updating = false;
  };
  // The attribute columns are converted to numbers only when they are filled; showAttributes
  // relies on this check for columns 9 and 10.
  if (AllFilled(t, 1, {1, 4, 5, 9, 10})) {
    showAttributes();
    const int colour = TextToInt(t.Cell(4, 1));
    // Colour 3 presses button 37. A value outside 1 to 8 gives 0, which releases the whole family.
    PressOnly(this, 35, 42, colour >= 1 && colour <= 8 ? 34 + colour : 0);
    const int fill = TextToInt(t.Cell(5, 1));
    // Fill 1 presses button 43 and fill 8 button 50.
    PressOnly(this, 43, 50, fill >= 1 && fill <= 8 ? 42 + fill : 0);
    corners->setValue(TextToInt(t.Cell(8, 1)));
    CurrentShapeColour = colour;
    CurrentShapeFill = fill;
    showAttributes();
  } else {
    number->setValue(1);
    CurrentShapeColour = 1;
  }
  Ctl<QGroupBox>(this, "GroupBox17")
      ->setTitle(QStringLiteral(" Attributes of shape %1 ").arg(number->value()));
  KindChosen();
}

// Opens the line panel on the line numbered in SpinEdit9. It looks for that line's first row, puts
// the cursor there and shows the stored attributes; a line not yet in the table gets the first
// free row.
void TNPres::RadioButton3Click() {
  ChooseKind({"GroupBox7", "GroupBox13"});
  // Checking "HidePoints " is choosing it: the line table comes back from the formula editor.
  Ctl<QRadioButton>(this, "RadioButton22")->setChecked(true);
  // Called directly because setChecked does not emit clicked.
  RadioButton22Click();
  // Button 27 is colour 8 and button 28 is style 1, the same defaults that StringGrid4KeyUp writes
  // into a new row.
  PressOnly(this, 20, 27, 27);
  PressOnly(this, 28, 31, 28);
  // One heading row, the points, and one blank row for the next point.
  Model.PointTable.SetRowCount(Model.PointCount + 2);
  RefreshGrid(Ctl<QTableView>(this, "StringGrid3"));
  TextGrid& t = Model.LineTable;
  auto* grid = Ctl<QTableView>(this, "StringGrid4");
  grid->setFocus();
  const int n = Ctl<QSpinBox>(this, "SpinEdit9")->value();
  const std::string key = IntToText(n);
  Ctl<QGroupBox>(this, "GroupBox13")->setTitle(QStringLiteral(" Attributes of line %1 ").arg(n));
  // Keeps a row beyond row n: with 5 rows and n = 4 the table grows to 6.
  if (n >= t.RowCount() - 1) t.SetRowCount(t.RowCount() + 1);
  RefreshGrid(grid);
  int row = 1;
  while (row < t.RowCount() - 1 && t.Cell(1, row) != key && !t.Empty(1, row)) ++row;
  SetCurrentCell(grid, 2, row);
  // The search may have ended on a blank row, which has no attributes to show; the default buttons
  // then stay pressed.
  if (t.Cell(1, row) == key) {
    Ctl<QLineEdit>(this, "Edit11")->setText(FromCp1250(t.Cell(0, row)));
    const int style = TextToInt(t.Cell(8, row));
    PressOnly(this, 28, 31, style >= 1 && style <= 4 ? 27 + style : 0);
    const int colour = TextToInt(t.Cell(9, row));
    PressOnly(this, 20, 27, colour >= 1 && colour <= 8 ? 19 + colour : 0);
    // The type buttons are not consecutive, so PressOnly does not fit. Checking the matching one
    // makes the exclusive group release the previous one.
    constexpr int kTypeButtons[] = {32, 33, 34, 51};
    const int type = TextToInt(t.Cell(10, row));
    for (int i = 0; i < 4; ++i) Tool(this, kTypeButtons[i])->setChecked(type == i + 1);
    Ctl<QSpinBox>(this, "SpinEdit11")->setValue(TextToInt(t.Cell(11, row)));
    for (const char* name : {"RadioButton21", "RadioButton22", "RadioButton23"}) {
      auto* radio = Ctl<QRadioButton>(this, name);
      // A radio button that excludes its siblings cannot be unchecked while it is the checked one.
      // Lifting that for a moment leaves none of the three chosen, so each of them can be picked
      // afresh.
      radio->setAutoExclusive(false);
      radio->setChecked(false);
      radio->setAutoExclusive(true);
    }
    LinePickPending = true;
  }
  KindChosen();
}

// Shows one point's attributes in the panel: the inverse of MarkerClick and PointColourClick.
// Cells without a number are tolerated, so it can be called on a row that is still being filled.
void TNPres::ShowPointRow(int row) {
  const TextGrid& t = Model.PointTable;
  ShowPointCaption(row);
  Ctl<QLineEdit>(this, "Edit10")->setText(FromCp1250(t.Cell(0, row)));
  const int marker = Code(t.Cell(3, row));
  // Marker 1 sits on button 5 and markers 2 to 7 on buttons 14 to 19, hence two steps. Marker 4
  // presses button 16.
  PressOnly(this, 14, 19, marker >= 2 && marker <= 7 ? 12 + marker : 0);
  Tool(this, 5)->setChecked(marker == 1);
  // Without a number in the cell the spin edit keeps its last value.
  if (const auto size = TryTextToInt(t.Cell(4, row)))
    Ctl<QSpinBox>(this, "SpinEdit7")->setValue(*size);
  const int colour = Code(t.Cell(5, row));
  // Colour 1 presses button 6 and colour 8 button 13; 0, which also stands for an unreadable cell,
  // releases them.
  PressOnly(this, 6, 13, colour >= 1 && colour <= 8 ? 5 + colour : 0);
  if (const auto pen = TryTextToInt(t.Cell(6, row)))
    Ctl<QSpinBox>(this, "SpinEdit8")->setValue(*pen);
}

void TNPres::RadioButton4Click() {
  ChooseKind({"GroupBox8", "GroupBox10"});
  TextGrid& t = Model.PointTable;
  t.SetRowCount(Model.PointCount + 2);
  auto* grid = Ctl<QTableView>(this, "StringGrid3");
  RefreshGrid(grid);
  // With no points there is no row to show, so the method ends with the panels open, without a
  // redraw or a new prompt.
  if (Model.PointCount == 0) return;
  // The current row can be the heading or, with no current cell, negative; both become row 1.
  const int row = std::max(1, CurrentRow(grid));
  SetCurrentCell(grid, 1, row);
  ShowPointCaption(row);
  grid->setFocus();
  if (AllFilled(t, row, {0, 3, 4, 5, 6})) ShowPointRow(row);
  KindChosen();
}

void TNPres::RadioButton5Click() {
  ChooseKind({"GroupBox9", "GroupBox12"});
  TextGrid& t = Model.TextTable;
  // Holds off RichEdit1SelectionChange while the editor is filled and its cursor moves. The flag
  // is cleared before KindChosen, which would otherwise not redraw.
  Model.Updating = true;
  Ctl<QSpinBox>(this, "SpinEdit16")->setValue(1);
  Model.Updating = true;
  t.SetCell(4, t.RowCount(), "");
  if (!Blank(t.Cell(4, 1))) {
    // Down while the editor is being filled and up again once the text is complete.
    Model.Controls.TextLoaded = false;
    LoadTextInto(*RichEdit1, 1);
    Model.Controls.TextLoaded = true;
  }
  ShowTextLayout(1);
  // The size is 0 when the text has none of its own; 10 points is shown then. A size of 10.5 is
  // rounded to 11.
  const QTextCharFormat f = RichEdit1->textCursor().charFormat();
  Ctl<QSpinBox>(this, "SpinEdit21")
      ->setValue(static_cast<int>(std::lround(f.fontPointSize() > 0 ? f.fontPointSize() : 10)));
  auto* fonts = Ctl<QComboBox>(this, "ComboBox1");
  const QStringList families = f.fontFamilies().toStringList();
  // front() must not be called on an empty list. A font that the list does not offer leaves the
  // choice unchanged.
  if (!families.isEmpty()) {
    const int i = fonts->findText(families.front());
    if (i >= 0) fonts->setCurrentIndex(i);
  }
  RichEdit1->setFocus();
  Model.Updating = false;
  Model.Controls.IndexMode = '0';
  KindChosen();
}

// ---- axis panel ----

void TNPres::RepositionOuterTexts() {
  // Keeps texts outside the frame at the same place in the picture when the axis range changes.
  // Their position is worked out with the range the Renderer last used and turned back into
  // coordinates with the range now in the edits.
  TextGrid& t = Model.TextTable;
  const PictureRenderer& r = Renderer;
  auto edit = [this](const char* name) {
    return TextToFloat(ToCp1250(Ctl<QLineEdit>(this, name)->text()));
  };
  const double x0 = edit("Edit1"), x1 = edit("Edit2"), y0 = edit("Edit5"), y1 = edit("Edit6");
  // Each of these is a divisor below or in the reverse step; with a zero among them the texts are
  // left alone.
  if (r.FW == 0 || r.FH == 0 || r.DX == 0 || r.DY == 0) return;
  for (int row = 1; row < t.RowCount(); ++row) {
    // Columns 2 and 3 hold the position and column 4 the text; incomplete rows are passed over.
    if (!AllFilled(t, row, {2, 3, 4})) continue;
    const double x = TextToFloat(t.Cell(2, row)), y = TextToFloat(t.Cell(3, row));
    // With xmin 0, DX 10, FW 400, R.left() 0 and OX 50, a text at x = -1 gets X = -40 + 50 = 10.
    // The limit keeps X from going below R.left().
    const int X = std::max<int>(
        static_cast<int>(std::lround((x - r.xmin) / r.DX * r.FW + r.R.left() + r.OX)), r.R.left());
    const int Y =
        std::min<int>(static_cast<int>(std::lround(-(y - r.ymax) / r.DY * r.FH + r.R.top() + r.OY)),
                      r.R.top() + r.Side());
    // Only texts that pass this test are rewritten. In the example 10 < 50 holds, and a new range
    // of 0 to 20 gives 0 + (10 - 50) / 400 * 20 = -2, which lands on the same X again.
    if (X < r.R.left() + r.OX || Y > r.R.top() + r.FB) {
      t.SetCell(2, row,
                FormatNumber15(x0 + static_cast<double>(X - r.R.left() - r.OX) / r.FW * (x1 - x0)));
      t.SetCell(3, row,
                FormatNumber15(y1 - static_cast<double>(Y - r.R.top() - r.OY) / r.FH * (y1 - y0)));
    }
  }
  // A second pass over the rewritten cells: a text beyond the new upper end of an axis is pulled
  // back to that end. With Edit2 at 20, a text at x = 25 moves to 20.
  for (int row = 1; row < t.RowCount(); ++row) {
    if (!AllFilled(t, row, {2, 3, 4})) continue;
    if (TextToFloat(t.Cell(2, row)) > x1)
      t.SetCell(2, row, ToCp1250(Ctl<QLineEdit>(this, "Edit2")->text()));
    if (TextToFloat(t.Cell(3, row)) > y1)
      t.SetCell(3, row, ToCp1250(Ctl<QLineEdit>(this, "Edit6")->text()));
  }
}

// Handles Enter in the eight axis edits: 1, 2, 5 and 6 are range limits, 3, 4, 7 and 8 frame edges
// in percent. Other keys and an empty edit change nothing.
void TNPres::AxisEditKeyUp(int edit, int key) {
  if (key != kKeyEnter || Model.Updating) return;
  const std::string text = ToCp1250(Ctl<QLineEdit>(this, "Edit", edit)->text());
  if (text.empty()) return;
  AxisFrameSettings& a = Model.Axis;
  ComposerControls& c = Model.Controls;
  struct Range {
    // Pointers let one loop serve the four limits, updating the setting and its shown text
    // together.
    double* setting;
    std::string* shown;
  };
  const std::pair<int, Range> ranges[] = {{1, {&a.XMin, &c.Edit1}},
                                          {2, {&a.XMax, &c.Edit2}},
                                          {5, {&a.YMin, &c.Edit5}},
                                          {6, {&a.YMax, &c.Edit6}}};
  for (const auto& [n, range] : ranges) {
    if (n != edit) continue;
    // A lone sign or decimal mark is the start of a number, not one that can be converted.
    if (text == "-" || text == "." || text == ",") return;
    // Must run before the redraw, while the Renderer still holds the old range; the new one is
    // read straight from the edits.
    RepositionOuterTexts();
    *range.setting = TextToFloat(text);
    *range.shown = text;
    RedrawPicture(true);
    return;
  }
  // The left and top edges stay below 80 % of the right and bottom ones.
  struct Percent {
    int edit;
    int* setting;
    std::string* shown;
    // Read when the test is made, so it is the opposite edge's current setting.
    const int* opposite;
    // True for the left and top edges, which must be the smaller of their pair.
    bool nearEdge;
  };
  const Percent percents[] = {{3, &a.FrameLeftPercent, &c.Edit3, &a.FrameRightPercent, true},
                              {4, &a.FrameRightPercent, &c.Edit4, &a.FrameLeftPercent, false},
                              {7, &a.FrameTopPercent, &c.Edit7, &a.FrameBottomPercent, true},
                              {8, &a.FrameBottomPercent, &c.Edit8, &a.FrameTopPercent, false}};
  bool redraw = false;
  for (const Percent& p : percents) {
    if (p.edit != edit) continue;
    // The value is stored in either case; the test decides whether the picture is redrawn.
    const int v = *p.setting = TextToInt(text);
    *p.shown = text;
    // With the right edge at 90 the limit is 72, so a left edge of 71 redraws and 72 does not.
    // With the left edge at 40 the limit is 50, so a right edge of 51 redraws and 50 does not.
    redraw = p.nearEdge ? v < *p.opposite * 8 / 10 : *p.opposite * 125 / 100 < v;
  }
  if (redraw) RedrawPicture(true);
}

void TNPres::Edit9Change() {
  const std::string text = ToCp1250(Ctl<QLineEdit>(this, "Edit9")->text());
  // Runs at each keystroke, so the edit is empty for a moment while a value is retyped; the old
  // width stays in force until then.
  if (Model.Updating || text.empty()) return;
  Model.Axis.PenWidth = TextToInt(text);
  Model.Controls.Edit9 = text;
  RedrawPicture(true);
}

void TNPres::Edit14Change() {
  const std::string text = ToCp1250(Ctl<QLineEdit>(this, "Edit14")->text());
  // As for the pen width, an emptied edit keeps the old size instead of being converted.
  if (Model.Updating || text.empty()) return;
  Model.Axis.AxisFontSize = TextToInt(text);
  Model.Controls.Edit14 = text;
  RedrawPicture(true);
}

void TNPres::AxisSpinChange(int spin) {
  // Set before the Updating test, so that the flag records the change even when nothing else is
  // done with it.
  SpinChanged[spin] = true;
  if (Model.Updating) return;
  AxisFrameSettings& a = Model.Axis;
  ComposerControls& c = Model.Controls;
  const int v = Ctl<QSpinBox>(this, "SpinEdit", spin)->value();
  switch (spin) {
    case 1: a.XMarkCount = c.SpinEdit1 = v; break;
    case 2: a.YMarkCount = c.SpinEdit2 = v; break;
    case 3: a.XInterMarkCount = c.SpinEdit3 = v; break;
    case 4: a.YInterMarkCount = c.SpinEdit4 = v; break;
    // The setting is one more than the number shown: 2 in the spin edit gives XDigits = 3. The
    // mirror keeps the shown number.
    case 5: c.SpinEdit5 = v, a.XDigits = v + 1; break;
    case 6: c.SpinEdit6 = v, a.YDigits = v + 1; break;
    default: return;
  }
  RedrawPicture(true);
}

// Turns the marks between the main ones on or off for one axis, and shows its count and label only
// while they are on.
void TNPres::InterMarkClick(bool xAxis) {
  ComposerControls& c = Model.Controls;
  const bool checked = Ctl<QCheckBox>(this, xAxis ? "CheckBox1" : "CheckBox2")->isChecked();
  // During an update the marks are treated as off even when the box is checked, while the mirror
  // of the box keeps its true state.
  const bool on = checked && !Model.Updating;
  (xAxis ? c.CheckBox1 : c.CheckBox2) = checked;
  // Only the X switch takes its count.
  if (on && xAxis)
    Model.Axis.XInterMarkCount = c.SpinEdit3 = Ctl<QSpinBox>(this, "SpinEdit3")->value();
  (xAxis ? Model.Axis.XInterMarkOn : Model.Axis.YInterMarkOn) = on;
  (xAxis ? c.Label13Visible : c.Label14Visible) = on;
  (xAxis ? c.SpinEdit3Visible : c.SpinEdit4Visible) = on;
  Ctl(this, xAxis ? "Label13" : "Label14")->setVisible(on);
  Ctl(this, xAxis ? "SpinEdit3" : "SpinEdit4")->setVisible(on);
  RedrawPicture(true);
}

void TNPres::CheckBox1Click() { InterMarkClick(true); }
void TNPres::CheckBox2Click() { InterMarkClick(false); }

void TNPres::CheckBox5Click() {
  // The setting follows the box even during an update; only the redraw is held back.
  Model.Axis.XExponent = Model.Controls.CheckBox5 = Ctl<QCheckBox>(this, "CheckBox5")->isChecked();
  if (!Model.Updating) RedrawPicture(true);
}

void TNPres::CheckBox6Click() {
  Model.Axis.YExponent = Model.Controls.CheckBox6 = Ctl<QCheckBox>(this, "CheckBox6")->isChecked();
  if (!Model.Updating) RedrawPicture(true);
}

// ---- point and line tables ----

void TNPres::StringGrid3KeyUp(int key) {
  // Fills in a point as the user moves through the table, then recounts the points and fits the
  // table and SpinEdit19 to the count. Typing in a cell just recounts; moving or Enter also
  // supplies defaults.
  TextGrid& t = Model.PointTable;
  auto* grid = Ctl<QTableView>(this, "StringGrid3");
  if (!Model.Updating) {
    // Held until the counts and the spin edit agree, so that handlers which test the flag do not
    // react to half-finished values.
    Model.Updating = true;
    int row = std::max(1, CurrentRow(grid));
    ShowPointCaption(row);
    if (key == kKeyUp || key == kKeyDown || key == kKeyLeft || key == kKeyRight ||
        key == kKeyEnter) {
      if (key == kKeyEnter) {
        // Enter goes from column 1 to column 2, and from any other column to column 1 of the next
        // row.
        if (CurrentCol(grid) == 1) {
          SetCurrentCell(grid, 2, row);
        } else {
          // In the last row the table grows first: with 4 rows and row 3 current it gets 5, so row
          // 4 exists when the cursor moves there.
          if (row + 1 >= t.RowCount()) t.SetRowCount(row + 2);
          RefreshGrid(grid);
          SetCurrentCell(grid, 1, ++row);
        }
      }
      row = std::max(1, CurrentRow(grid));
      // Marker 1, size 5, colour 8 and pen 1, in the columns ShowPointRow reads. Filled cells are
      // kept, and a missing label becomes the row number.
      const std::pair<int, const char*> defaults[] = {{3, "1"}, {4, "5"}, {5, "8"}, {6, "1"}};
      if (t.Empty(0, row)) t.SetCell(0, row, IntToText(row));
      for (const auto& [col, value] : defaults)
        if (t.Empty(col, row)) t.SetCell(col, row, value);
      ShowPointRow(row);
    }
    // A row counts once columns 1 to 6 are filled. A row that has just received its defaults is
    // not a point until both coordinates are typed; the label in column 0 is not required.
    int count = 0;
    for (int r = 1; r < t.RowCount(); ++r)
      if (AllFilled(t, r, {1, 2, 3, 4, 5, 6})) ++count;
    Model.PointCount = count;
    auto* number = Ctl<QSpinBox>(this, "SpinEdit19");
    // One above the count, so that the blank row for the next point can be chosen too.
    number->setMaximum(count + 1);
    Model.Controls.SpinEdit19Max = count + 1;
    // A cell being typed keeps its editor while the rows stay.
    if (t.RowCount() != count + 2) {
      t.SetRowCount(count + 2);
      RefreshGrid(grid);
    }
    number->setValue(row);
    Model.Updating = false;
  }
  // Comes after the flag is cleared, since a redraw is wanted only for Enter and not while an
  // outer update is running.
  if (key == kKeyEnter && !Model.Updating) RedrawPicture(true);
}

void TNPres::StringGrid3Click() {
  const TextGrid& t = Model.PointTable;
  auto* grid = Ctl<QTableView>(this, "StringGrid3");
  const int row = CurrentRow(grid);
  // A click on the heading or on an unfinished point leaves the panel as it is.
  if (Model.Updating || row < 1 || !AllFilled(t, row, {1, 2, 3, 4, 5, 6})) return;
  ShowPointRow(row);
  auto* number = Ctl<QSpinBox>(this, "SpinEdit19");
  // Raised first, because setValue would otherwise clamp a row above the old maximum.
  number->setMaximum(t.RowCount());
  number->setValue(row);
}

// On Enter the current row joins the line chosen in SpinEdit9, the cursor moves on, and the
// highest line number and the table size are worked out again.
void TNPres::StringGrid4KeyUp(int key) {
  if (key != kKeyEnter) return;
  TextGrid& t = Model.LineTable;
  auto* grid = Ctl<QTableView>(this, "StringGrid4");
  const int row = std::max(1, CurrentRow(grid));
  auto* number = Ctl<QSpinBox>(this, "SpinEdit9");
  // Overwrites whatever line number the row had.
  t.SetCell(1, row, IntToText(number->value()));
  // Style 1, colour 8, type 1 and 1 for SpinEdit11: the columns RadioButton3Click converts to
  // numbers, so they must not stay empty.
  const std::pair<int, const char*> defaults[] = {{8, "1"}, {9, "8"}, {10, "1"}, {11, "1"}};
  for (const auto& [col, value] : defaults)
    if (t.Empty(col, row)) t.SetCell(col, row, value);
  // Enter alternates between the two coordinate columns, 2 and 3, and starts a new row after the
  // second.
  if (CurrentCol(grid) == 2) {
    SetCurrentCell(grid, 3, row);
  } else {
    if (row + 1 >= t.RowCount()) t.SetRowCount(row + 2);
    RefreshGrid(grid);
    SetCurrentCell(grid, 2, row + 1);
  }
  // Counted afresh over the whole table, because the row changed above may have been the one with
  // the highest number.
  Model.MaxLineNumber = 0;
  int last = 1;
  for (int r = 1; r < t.RowCount(); ++r) {
    if (t.Empty(0, r)) t.SetCell(0, r, IntToText(r));
    if (!t.Empty(1, r) && !t.Empty(2, r))
      Model.MaxLineNumber = std::max(Model.MaxLineNumber, TextToInt(t.Cell(1, r)));
    if (!t.Empty(2, r) && !t.Empty(3, r)) last = r;
  }
  // One above the highest number in use lets the user start a new line.
  number->setMaximum(Model.MaxLineNumber + 1);
  Model.Controls.SpinEdit9Max = Model.MaxLineNumber + 1;
  // The heading, the rows up to the last one with both coordinates, and two blank rows: last = 5
  // gives 8 rows, with 6 and 7 free. As last starts at 1, an empty table keeps 4.
  t.SetRowCount(last + 3);
  RefreshGrid(grid);
  if (!Model.Updating) RedrawPicture(true);
}

void TNPres::StringGrid4Click() {
  if (Model.Updating) return;
  const int row = CurrentRow(Ctl<QTableView>(this, "StringGrid4"));
  // A click shows the row's label and leaves the style buttons as they are.
  Ctl<QLineEdit>(this, "Edit11")->setText(FromCp1250(Model.LineTable.Cell(0, row)));
}

// ---- formula bounds, text size, transparency ----

namespace {
// The head row of formula curve k in the function-line table.
int FormulaHeadRow(int k) { return (k - 1) * kFunctionCurveRows + 1; }
}  // namespace

void TNPres::Edit12Change() {
  const int k = Ctl<QSpinBox>(this, "SpinEdit20")->value();
  // Curves count from 1; a smaller k would give a head row before the table body.
  if (Model.Updating || k < 1) return;
  Model.Controls.Edit12 = ToCp1250(Ctl<QLineEdit>(this, "Edit12")->text());
  // The bound is stored once per curve, in its head row: row 1 for curve 1 and kFunctionCurveRows
  // + 1 for curve 2. No redraw follows from here.
  Model.FunctionLineTable.SetCell(12, FormulaHeadRow(k), Model.Controls.Edit12);
}

void TNPres::Edit13Change() {
  const int k = Ctl<QSpinBox>(this, "SpinEdit20")->value();
  // Same rule as for Edit12; this bound goes to column 13.
  if (Model.Updating || k < 1) return;
  Model.Controls.Edit13 = ToCp1250(Ctl<QLineEdit>(this, "Edit13")->text());
  Model.FunctionLineTable.SetCell(13, FormulaHeadRow(k), Model.Controls.Edit13);
}

void TNPres::SpinEdit21Change() {
  auto* spin = Ctl<QSpinBox>(this, "SpinEdit21");
  // While a number is retyped the edit can be empty although value() still returns the old size.
  if (spin->text().trimmed().isEmpty()) return;
  Model.Controls.RichEditFontSize = spin->value();
  {
    // Keeps the editor's signals from running handlers in the middle of the change; the block ends
    // before the text is stored.
    const QSignalBlocker quiet(RichEdit1);
    // The format carries the size alone, so merging it leaves font family and style untouched.
    QTextCharFormat size;
    size.setFontPointSize(RoundFontSize(spin->value()));
    RichEdit1->mergeCurrentCharFormat(size);
  }
  RedrawPicture(true);
  // Raised before StoreEditorText, so that the call finds storing enabled.
  Model.Controls.TextStoreEnabled = true;
  StoreEditorText();
  SpinChanged[21] = true;
  RichEdit1->setFocus();
}

void TNPres::ToolButton52Click() {
  const int n = Ctl<QSpinBox>(this, "SpinEdit16")->value();
  // The number in SpinEdit16 is used directly as the row of the text table.
  Model.TextTable.SetCell(5, n, "1");
  Ctl(this, "Label48")->hide();
  Ctl(this, "Edit16")->hide();
  RedrawPicture(true);
}

void TNPres::CheckBox4Click() {
  const int row = Ctl<QSpinBox>(this, "SpinEdit17")->value();
  if (Model.Updating || row < 1) return;
  const bool on = Ctl<QCheckBox>(this, "CheckBox4")->isChecked();
  Model.Controls.CheckBox4 = on;
  // The table keeps the choice as one of these two words, not as a flag.
  Model.PictureList.SetCell(7, row, on ? "Pruhled" : "Nepruhled");
  RedrawPicture(true);
}

// ---- arrow-key stepping ----

void TNPres::SpinEditKeyUp(int spin, int key) {
  auto* s = Ctl<QSpinBox>(this, "SpinEdit", spin);
  // Other handlers set this maximum from the number of points; here it follows the rows of the
  // table, and it is kept from falling below the minimum.
  if (spin == 19) s->setMaximum(std::max(s->minimum(), Model.PointTable.RowCount()));
  // From 4, pressing Up normally makes 5 and sets the flag, so the release adds nothing. If the
  // control did not react, the flag is down and the step to 5 is made here.
  if (!SpinChanged[static_cast<std::size_t>(spin)]) {
    if (key == kKeyUp && s->value() < s->maximum())
      s->setValue(s->value() + 1);
    else if (key == kKeyUp && spin == 12)
      s->setValue(s->maximum());
    else if (key == kKeyDown && s->value() > s->minimum())
      s->setValue(s->value() - 1);
  }
  // Cleared last, because setValue above raises it again through the valueChanged connection and
  // the next key release would then be ignored.
  SpinChanged[static_cast<std::size_t>(spin)] = false;
  if (spin == 19) {
    auto* grid = Ctl<QTableView>(this, "StringGrid3");
    // Moves the table to the point just chosen, keeping the column; with no current cell the
    // column is -1 and 0 is used.
    SetCurrentCell(grid, std::max(0, CurrentCol(grid)), s->value());
  }
}

// ---- style tools ----

namespace {
// Every row of a table whose number column holds the key gets the value in a column.
void SetElementCells(TextGrid& t, const std::string& key, int col, std::string_view value) {
  // Row 0 is the heading. Keys are compared as text, so the number must be written the way
  // IntToText writes it.
  for (int r = 1; r < t.RowCount(); ++r)
    if (t.Cell(1, r) == key) t.SetCell(col, r, value);
}
}  // namespace

void TNPres::PointColourClick(int button) {
  if (Model.Updating) return;
  const int row = CurrentRow(Ctl<QTableView>(this, "StringGrid3"));
  // Button 6 stores colour 1 and button 13 colour 8. Just the current point changes.
  if (row >= 1) Model.PointTable.SetCell(5, row, IntToText(button - 5));
  RedrawPicture(true);
}

void TNPres::MarkerClick(int button) {
  const int row = CurrentRow(Ctl<QTableView>(this, "StringGrid3"));
  // Button 5 stores marker 1, button 14 marker 2 and button 19 marker 7. The cell is written even
  // during an update; only the redraw waits.
  if (row >= 1) Model.PointTable.SetCell(3, row, IntToText(button == 5 ? 1 : button - 12));
  if (!Model.Updating) RedrawPicture(true);
}

// Column col of the current line (in line mode) and of the current formula curve (in formula
// mode).
void TNPres::SetLineCells(int col, std::string_view value) {
  auto* line = Ctl<QSpinBox>(this, "SpinEdit9");
  // isVisibleTo asks whether the spin edit would show along with the form, so the current mode is
  // recognised even while the form itself is hidden.
  if (line->isVisibleTo(this))
    SetElementCells(Model.LineTable, IntToText(line->value()), col, value);
  auto* curve = Ctl<QSpinBox>(this, "SpinEdit20");
  if (curve->isVisibleTo(this))
    SetElementCells(Model.FunctionLineTable, IntToText(curve->value()), col, value);
}

void TNPres::LineColourClick(int button) {
  if (Model.Updating) return;
  // Two forms of one choice: the colour value is kept here, the number 1 to 8 goes into the table.
  // Button 22 gives 0x0000FF and number 3.
  CurrentLineColour = kLineButtonColours[button - 20];
  SetLineCells(9, IntToText(button - 19));
  RedrawPicture(true);
}

void TNPres::PenStyleClick(int button) {
  if (Model.Updating) return;
  // Button 28 stores style 1 and button 31 style 4, for all rows of the line.
  SetLineCells(8, IntToText(button - 27));
  RedrawPicture(true);
}

// Gives all rows of the current line a type and, for the two Bézier types, computes the control
// points of the stretch from the last point back to the first.
void TNPres::LineTypeClick(int button) {
  auto* line = Ctl<QSpinBox>(this, "SpinEdit9");
  if (Model.Updating || !line->isVisibleTo(this)) return;
  // Buttons 32 to 34 give types 1 to 3, and button 51 gives 4.
  const int type = button == 51 ? 4 : button - 31;
  TextGrid& t = Model.LineTable;
  const std::string key = IntToText(line->value());
  // 0 means that no row of the line has been found, as row 0 is the heading.
  int first = 0, last = 0;
  for (int r = 1; r < t.RowCount(); ++r) {
    if (t.Cell(1, r) != key) continue;
    t.SetCell(10, r, IntToText(type));
    if (first == 0) first = r;
    last = r;
  }
  if (type == 2 || type == 4) {
    // With no row found, or row 1 as the last, there is no stretch back to the start to compute.
    if (last <= 1) return;
    const double xf = TextToFloat(t.Cell(2, first)), yf = TextToFloat(t.Cell(3, first));
    const double xl = TextToFloat(t.Cell(2, last)), yl = TextToFloat(t.Cell(3, last));
    auto form = [](double v) { return FormatGeneralForm(v, 8, 2); };
    // The control points lie one third and two thirds of the way to the first point. From x = 9
    // back to x = 0 they are 9 - 3 = 6 and 9 - 6 = 3, so the stretch starts out straight.
    t.SetCell(4, last, form(xl + (xf - xl) / 3));
    t.SetCell(5, last, form(yl + (yf - yl) / 3));
    t.SetCell(6, last, form(xl + 2 * (xf - xl) / 3));
    t.SetCell(7, last, form(yl + 2 * (yf - yl) / 3));
  }
  RedrawPicture(true);
}

// Column col of every row of the current shape.
void TNPres::SetShapeCells(int col, int value) {
  // Writes to the rows of the shape numbered in SpinEdit12 and redraws, so callers need no redraw
  // of their own.
  SetElementCells(Model.ShapeTable, IntToText(Ctl<QSpinBox>(this, "SpinEdit12")->value()), col,
                  IntToText(value));
  RedrawPicture(true);
}

void TNPres::ShapeColourClick(int button) {
  if (Model.Updating) return;
  // Button 35 is colour 1 and button 42 colour 8.
  CurrentShapeColour = button - 34;
  SetShapeCells(4, CurrentShapeColour);
}

void TNPres::FillStyleClick(int button) {
  if (Model.Updating) return;
  // Button 43 is fill 1 and button 50 fill 8.
  CurrentShapeFill = button - 42;
  SetShapeCells(5, CurrentShapeFill);
}

void TNPres::ColourButtonClick(int button) {
  AxisFrameSettings& a = Model.Axis;
  // A reference, so that the choice below is written straight into the axis settings. Any button
  // other than 4 or 5 means the frame.
  std::int32_t& colour = button == 4   ? a.BackgroundColour
                         : button == 5 ? a.InsideColour
                                       : a.FrameColour;
  // A cancelled dialog returns no value and leaves the colour alone. The mask keeps the low 24
  // bits.
  if (const auto chosen = Messages().ChooseColour(static_cast<std::uint32_t>(colour)))
    colour = static_cast<std::int32_t>(*chosen & 0xFFFFFF);
  if (Model.Updating) return;
  RedrawPicture(true);
  const int n = Ctl<QSpinBox>(this, "SpinEdit17")->value();
  // The number must fall inside the list and entry 0 is not used; otherwise Image1 stays as it is.
  if (n >= 1 && n < static_cast<int>(Model.ImageList1.size()))
    Model.Image1 = Model.ImageList1[n].image;
  if (Model.ShowPictureThumbnail) Model.ShowPictureThumbnail();
}

void TNPres::FontDialog1Apply(const FontChoice& font) {
  // The form remembers which of its controls had the focus, even while another window is active.
  QWidget* active = focusWidget();
  if (auto* edit = qobject_cast<QLineEdit*>(active)) {
    QFont f(FromCp1250(font.name), font.size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    // In a line edit the whole text takes the font, but in the text editor only the selection or
    // what is typed next. With the focus elsewhere there is nothing to apply it to, hence the
    // beep.
    edit->setFont(f);
  } else if (auto* rich = qobject_cast<QTextEdit*>(active)) {
    rich->mergeCurrentCharFormat(FontOnlyFormat(font));
  } else {
    QApplication::beep();
  }
}

void TNPres::ComboBox1Click() {
  QTextCharFormat f;
  // Only the family is set, so size and style of the selected text survive the merge.
  f.setFontFamilies({Ctl<QComboBox>(this, "ComboBox1")->currentText()});
  RichEdit1->mergeCurrentCharFormat(f);
  RichEdit1->setFocus();
}

void TNPres::RichEdit1SelectionChange() {
  if (Model.Updating) return;
  const RichCharFormat f = FromCharFormat(RichEdit1->textCursor().charFormat());
  // A negative offset presses ToolButton1, a positive one ToolButton3, and zero releases both.
  Ctl<QToolButton>(this, "ToolButton1")->setChecked(f.offsetTwips < 0);
  Ctl<QToolButton>(this, "ToolButton3")->setChecked(f.offsetTwips > 0);
  // The size comes in half points: 24 is shown as 12.
  Ctl<QSpinBox>(this, "SpinEdit21")->setValue(f.sizeHalfPoints / 2);
  auto* fonts = Ctl<QComboBox>(this, "ComboBox1");
  const int i = fonts->findText(FromCp1250(f.fontName));
  if (i >= 0) {
    // The list can hold the same name more than once; the last such entry is selected. If it
    // stands at 2 and 5, entry 5 is taken.
    int last = i;
    for (int j = i + 1; j < fonts->count(); ++j)
      if (fonts->itemText(j) == fonts->itemText(i)) last = j;
    fonts->setCurrentIndex(last);
  }
  RichEdit1->setFocus();
}

void TNPres::ToolButton4Click() { RichEdit1->copy(); }
void TNPres::ToolButton2Click() { RichEdit1->paste(); }

void TNPres::TrackBar1Change() {
  if (Model.Updating) return;
  Model.TextSizePercent = Model.Controls.TrackBar1 = Ctl<QSlider>(this, "TrackBar1")->value();
  RedrawPicture(true);
  RichEdit1->setFocus();
}

void TNPres::CheckBox7Click() {
  const int row = CurrentRow(Ctl<QTableView>(this, "StringGrid6"));
  if (Model.Updating || row < 1) return;
  Model.Controls.CheckBox7 = Ctl<QCheckBox>(this, "CheckBox7")->isChecked();
  // "2" for a border and "1" for none, as RadioButton2Click reads it back. Unlike SetShapeCells,
  // this changes just the current row.
  Model.ShapeTable.SetCell(9, row, Model.Controls.CheckBox7 ? "2" : "1");
  RedrawPicture(true);
}

void TNPres::SpinEdit22Change() {
  const int row = CurrentRow(Ctl<QTableView>(this, "StringGrid6"));
  if (Model.Updating || row < 1) return;
  // Column 10 of the current row, which RadioButton2Click converts back to a number.
  Model.ShapeTable.SetCell(10, row, IntToText(Ctl<QSpinBox>(this, "SpinEdit22")->value()));
  RedrawPicture(true);
}

// Enter leads through the coordinates: from column 2 to 3, then to column 6 of the next row, to 7,
// and on to column 6 of the row after. Starting at row 1 the path is (2,1), (3,1), (6,2), (7,2),
// (6,3).
void TNPres::StringGrid6KeyUp(int key) {
  if (key != kKeyEnter) return;
  auto* grid = Ctl<QTableView>(this, "StringGrid6");
  const int row = CurrentRow(grid), col = CurrentCol(grid);
  // In the last row the cursor stays where it is, as this table does not grow here; the redraw
  // follows in any case.
  const bool next = row + 1 < Model.ShapeTable.RowCount();
  switch (col) {
    case 2: SetCurrentCell(grid, 3, row); break;
    case 3:
      if (next) SetCurrentCell(grid, 6, row + 1);
      break;
    case 6: SetCurrentCell(grid, 7, row); break;
    case 7:
      if (next) SetCurrentCell(grid, 6, row + 1);
      break;
    default: break;
  }
  RedrawPicture(true);
}

}  // namespace zx
