// The composer's formula curves: the "Function" mode of the line panel, the formula editor
// Memo1, the curve selector SpinEdit20 and "Calc".
#include <QAbstractItemView>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Formula.h"
#include "platform/Messages.h"
#include "platform/qt/QtPlatform.h"
#include "presentation/FormulaCurves.h"
#include "presentation/NumberForms.h"
#include "presentationui/TNPres.h"
#include "presentationui/TextGridModel.h"

namespace zx {

namespace {

// The empty form of a formula, put in the editor at the start and by LoadFormulaCurve when a curve
// has no usable entry.
constexpr const char* kFormFormula = "Result:=   ;";
// Pen-style buttons 1..4 and colour buttons 1..8 of the line panel.
constexpr int kFirstStyleButton = 28, kStyleButtons = 4;
// A code is the button's distance from the first plus 1, so button 27 is colour 8, as in
// LineToolPictogram.
constexpr int kFirstColourButton = 20, kColourButtons = 8;

// Searches the whole window, so a control is still found after MoveInto has put it in another
// panel. The result is null when the name or the type does not match.
template <typename W>
W* Child(const QWidget* window, const char* name) {
  return window->findChild<W*>(QString::fromLatin1(name));
}

QToolButton* ToolButton(const QWidget* window, int n) {
  return window->findChild<QToolButton*>(QStringLiteral("ToolButton%1").arg(n));
}

// The code ("1" ..) of the button of a group that is down; empty when none is.
std::string DownCode(const QWidget* window, int first, int count) {
  // The first button that is down wins: with first 28 and button 30 down the result is "3".
  for (int i = 0; i < count; ++i)
    if (QToolButton* b = ToolButton(window, first + i); b && b->isChecked())
      return IntToText(i + 1);
  return {};
}

// Puts down the button of the code the cell holds (the others up); other text changes nothing.
void PutDown(const QWidget* window, int first, int count, std::string_view code) {
  // Text that is no number, or a code outside 1 to count, leaves the buttons as they are.
  const auto n = TryTextToInt(code);
  if (!n || *n < 1 || *n > count) return;
  for (int i = 0; i < count; ++i)
    if (QToolButton* b = ToolButton(window, first + i)) b->setChecked(i + 1 == *n);
}

// Moves a control into another panel's grid, out of the layout it was in.
void MoveInto(QWidget* w, QGroupBox* box, int row, int col, Qt::Alignment align = {}) {
  // The old layout lets go of the widget first; addWidget then makes it a child of the new box,
  // since a layout's widgets belong to the widget that carries the layout.
  if (QWidget* old = w->parentWidget(); old && old->layout()) old->layout()->removeWidget(w);
  static_cast<QGridLayout*>(box->layout())->addWidget(w, row, col, align);
}

std::vector<std::string> EditorLines(const QPlainTextEdit& memo) {
  const QString text = memo.toPlainText();
  std::vector<std::string> lines;
  // Splitting an empty text would give one empty line; callers get no lines instead. Blank lines
  // inside a text are kept.
  if (text.isEmpty()) return lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(ToCp1250(line));
  return lines;
}

// The curve selector allows the curves there are and one more.
void SetCurveRange(const QWidget* window, int largest) {
  auto* spin20 = Child<QSpinBox>(window, "SpinEdit20");
  // Narrowing the range can change the value, which would run SpinEdit20Change and load a curve in
  // the middle of the caller's work. Callers reload the curve themselves where they need to.
  const QSignalBlocker blocker(spin20);
  spin20->setRange(1, std::max(1, largest));
}

// Ends each line with a line feed, the last one too: "a" and "b" become "a\nb\n".
std::string JoinedSource(const std::vector<std::string>& lines) {
  std::string source;
  for (const std::string& line : lines) source.append(line).push_back('\n');
  return source;
}

}  // namespace

// Adds the formula controls to the finished form, hidden until RadioButton23Click shows them. It
// needs the panels, grids and fields from BuildForm, and it connects the signals last so that the
// starting text and range do not run the handlers.
void TNPres::BuildFormulaControls() {
  auto* lines = Child<QGroupBox>(this, "GroupBox7");
  auto* grid = static_cast<QGridLayout*>(lines->layout());
  auto* table = Child<QWidget>(this, "StringGrid4");
  int row = 0, col = 0, rowSpan = 1, colSpan = 1;
  // Memo1 gets the same cell as StringGrid4, so only one of the two may be visible at a time.
  grid->getItemPosition(grid->indexOf(table), &row, &col, &rowSpan, &colSpan);
  // The editor takes the point grid's place; the range fields sit below.
  Memo1 = new QPlainTextEdit(lines);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setPlainText(QString::fromLatin1(kFormFormula));
  grid->addWidget(Memo1, row, col, rowSpan, colSpan, Qt::AlignTop);
  Memo1->hide();
  // The first row below everything placed so far; it is read once, before the labels themselves
  // extend the grid.
  const int rangeRow = grid->rowCount();
  const std::pair<const char*, const char*> labels[] = {{"Label30", "xBegin"}, {"Label31", "xEnd"}};
  for (int i = 0; i < 2; ++i) {
    auto* label = new QLabel(QString::fromLatin1(labels[i].second), lines);
    label->setObjectName(QString::fromLatin1(labels[i].first));
    grid->addWidget(label, rangeRow, 2 * i);
    label->hide();
    QWidget* edit = Child<QWidget>(this, i == 0 ? "Edit12" : "Edit13");
    // Labels take columns 0 and 2, fields 1 and 3, which gives xBegin, Edit12, xEnd, Edit13 in one
    // row.
    MoveInto(edit, lines, rangeRow, 2 * i + 1);
    edit->hide();
    edit->setEnabled(true);
  }
  // The curve selector stands on the line selector's place, hidden until "Function".
  auto* attributes = Child<QGroupBox>(this, "GroupBox13");
  auto* attributeGrid = static_cast<QGridLayout*>(attributes->layout());
  auto* spin9 = Child<QWidget>(this, "SpinEdit9");
  attributeGrid->getItemPosition(attributeGrid->indexOf(spin9), &row, &col, &rowSpan, &colSpan);
  auto* spin20 = Child<QSpinBox>(this, "SpinEdit20");
  MoveInto(spin20, attributes, row, col);
  spin20->setRange(1, 1);
  spin20->hide();
  spin20->setEnabled(true);
  Memo1->setEnabled(true);
  Child<QWidget>(this, "RadioButton23")->setEnabled(true);

  // Connected to clicked, which setChecked does not emit, so only a user's choice enters the mode.
  connect(Child<QRadioButton>(this, "RadioButton23"), &QRadioButton::clicked, this,
          [this] { RadioButton23Click(); });
  connect(spin20, &QSpinBox::valueChanged, this, [this] { SpinEdit20Change(); });
  connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { Memo1Change(); });
  connect(Child<QPushButton>(this, "Button8"), &QPushButton::clicked, this, [this] {
    // The button is shared with the panel's other modes, so it calculates only while "Function" is
    // chosen.
    if (Child<QRadioButton>(this, "RadioButton23")->isChecked()) CalcFormulaCurve();
  });
}

// Replaces the editor's text and the model's copy of the lines together. The flag makes
// Memo1Change ignore the textChanged signal; otherwise filling the editor would write back to the
// selected curve's cell and could ask whether to remove it.
void TNPres::SetFormulaEditor(const std::vector<std::string>& lines) {
  fillingMemo_ = true;
  QStringList text;
  for (const std::string& line : lines) text << FromCp1250(line);
  Memo1->setPlainText(text.join(QLatin1Char('\n')));
  Model.Controls.FormulaLines = lines;
  fillingMemo_ = false;
}

// Saves the editor's text to the model's lines and to column 14, row k of the table. That row is
// the curve number itself, while the curve's other cells stand in the row given by
// FormulaCurveFirstRow.
void TNPres::JoinFormulaLines(int k) {
  Model.Controls.FormulaLines = EditorLines(*Memo1);
  // The zx:: is needed because the member function of the same name hides the free one.
  Model.FunctionLineTable.SetCell(14, k, zx::JoinFormulaLines(Model.Controls.FormulaLines));
}

// The opposite of JoinFormulaLines. An empty cell leaves the editor alone, so text not yet stored
// is kept.
void TNPres::SplitFormulaLines(int k) {
  const std::string_view cell = Model.FunctionLineTable.Cell(14, k);
  if (!cell.empty()) SetFormulaEditor(SplitFormulaText(cell));
}

void TNPres::ShowFormulaLines() {
  SetCurveRange(this, Model.Controls.SpinEdit20Max);
  if (!Model.Controls.FormulaLines.empty()) SetFormulaEditor(Model.Controls.FormulaLines);
}

// Brings curve k from the table into the fields. With raiseUpdating it sets Model.Updating before
// the fields change and does not clear it here.
void TNPres::LoadFormulaCurve(int k, bool raiseUpdating) {
  const TextGrid& t = Model.FunctionLineTable;
  const int b = FormulaCurveFirstRow(k);
  if (!StripBlanks(t.Cell(14, k)).empty() && !t.Empty(11, b)) {
    if (raiseUpdating) Model.Updating = true;
    if (const auto width = TryTextToInt(t.Cell(11, b)))
      Child<QSpinBox>(this, "SpinEdit11")->setValue(*width);
    Child<QLineEdit>(this, "Edit11")->setText(FromCp1250(t.Cell(0, b)));
    Child<QLineEdit>(this, "Edit12")->setText(FromCp1250(t.Cell(12, b)));
    Child<QLineEdit>(this, "Edit13")->setText(FromCp1250(t.Cell(13, b)));
    SplitFormulaLines(k);
  } else {
    // No formula or no width: the editor shows the empty form and the name is cleared, but the
    // table is not written.
    SetFormulaEditor({kFormFormula});
    Child<QLineEdit>(this, "Edit11")->clear();
  }
  // The row must carry the curve's own number before its style and colour are taken over.
  if (t.Cell(1, b) == IntToText(k)) {
    PutDown(this, kFirstStyleButton, kStyleButtons, t.Cell(8, b));
    PutDown(this, kFirstColourButton, kColourButtons, t.Cell(9, b));
    if (raiseUpdating) Model.Updating = true;
  }
}

namespace {

// The function-line grid shows the table again with row b current.
void ShowFunctionRow(const QWidget* window, int b) {
  auto* grid = Child<QTableView>(window, "StringGrid5");
  // The refresh comes first, because the model must know a row just added before an index for it
  // can be made.
  static_cast<TextGridModel*>(grid->model())->Refresh();
  grid->setCurrentIndex(grid->model()->index(b, 0));
}

}  // namespace

void TNPres::RadioButton23Click() {
  // Tested for null because Panel6 and Label27 are not among the controls BuildForm creates.
  for (const char* name : {"Panel6", "SpinEdit9", "Label27"})
    if (auto* w = Child<QWidget>(this, name)) w->hide();
  auto* spin20 = Child<QSpinBox>(this, "SpinEdit20");
  spin20->show();
  Child<QGroupBox>(this, "GroupBox7")->setTitle(QStringLiteral(" Lines, Functions "));
  auto* table = Child<QWidget>(this, "StringGrid4");
  // The height is read while the table still holds the place: 200 pixels give an editor of 140.
  // The test avoids fixing the editor at zero height before the layout has sized the table.
  if (table->height() > 0) Memo1->setFixedHeight(table->height() * 7 / 10);
  table->hide();
  Memo1->show();
  for (const char* name : {"Label30", "Label31", "Edit12", "Edit13"})
    Child<QWidget>(this, name)->show();
  for (const char* name : {"Edit11", "SpinEdit11"}) Child<QWidget>(this, name)->setEnabled(true);
  auto* button8 = Child<QPushButton>(this, "Button8");
  button8->setText(QStringLiteral("Calc"));
  button8->setEnabled(true);
  Memo1->setFocus();
  const int k = spin20->value();
  const int b = FormulaCurveFirstRow(k);
  TextGrid& t = Model.FunctionLineTable;
  // Row numbers start at 0, so row b needs at least b + 1 rows. The table is never shortened here.
  if (t.RowCount() < b + 1) t.SetRowCount(b + 1);
  ShowFunctionRow(this, b);
  // True when the given cells of row b and the formula in row k all have content.
  const auto filled = [&](std::initializer_list<int> cols) {
    for (int c : cols)
      if (t.Empty(c, b)) return false;
    return !t.Empty(14, k);
  };
  if (filled({11, 12, 13})) LoadFormulaCurve(k, false);
  if (filled({8, 9, 11, 12, 13})) {
    if (t.Cell(1, b) == IntToText(k)) LoadFormulaCurve(k, false);
  } else {
    // A new curve: solid, black, width 1, from 0 to 10.
    t.SetCell(8, b, "1");
    PutDown(this, kFirstStyleButton, kStyleButtons, "1");
    t.SetCell(9, b, "8");
    PutDown(this, kFirstColourButton, kColourButtons, "8");
    t.SetCell(0, b, "");
    Child<QLineEdit>(this, "Edit11")->clear();
    Child<QSpinBox>(this, "SpinEdit11")->setValue(1);
    t.SetCell(11, b, "1");
    Child<QLineEdit>(this, "Edit12")->setText(QStringLiteral("0"));
    t.SetCell(12, b, "0");
    Child<QLineEdit>(this, "Edit13")->setText(QStringLiteral("10"));
    t.SetCell(13, b, "10");
  }
  Memo1->setFocus();
}

void TNPres::SpinEdit20Change() {
  auto* spin20 = Child<QSpinBox>(this, "SpinEdit20");
  const int k = spin20->value();
  const int b = FormulaCurveFirstRow(k);
  TextGrid& t = Model.FunctionLineTable;
  // Choosing the curve after the last one may point past the table's end, so the table grows
  // before the row is shown and read.
  if (t.RowCount() < b + 1) t.SetRowCount(b + 1);
  ShowFunctionRow(this, b);
  LoadFormulaCurve(k, true);
  Child<QGroupBox>(this, "GroupBox13")->setTitle(QStringLiteral(" Attributes of line %1 ").arg(k));
}

void TNPres::Memo1Change() {
  // Changes made by SetFormulaEditor are not the user's and must not be stored again.
  if (fillingMemo_) return;
  const int k = Child<QSpinBox>(this, "SpinEdit20")->value();
  JoinFormulaLines(k);
  // The usual case ends here with the text stored. Only an emptied formula goes on to the question
  // about removing the curve.
  if (!Model.FunctionLineTable.Empty(14, k)) return;
  if (!AskYesNo("Remove this line ?")) {
    ShowMessage("Set new function and press button Calc");
    return;
  }
  RemoveFormulaCurve(Model, k);
  // The limit is read again after the removal; k keeps its value, so the row and fields shown next
  // are those now found under the same number.
  SetCurveRange(this, Model.Controls.SpinEdit20Max);
  ShowFunctionRow(this, FormulaCurveFirstRow(k));
  LoadFormulaCurve(k, true);
  RedrawPicture(true);
}

// Checks everything first, compiling the formula, reading the range and sampling, and returns with
// a message at the first failure. Only then does it store the curve, its formula and the new
// selector limit, and redraw.
void TNPres::CalcFormulaCurve() {
  RunGuarded([this] {
    const int k = Child<QSpinBox>(this, "SpinEdit20")->value();
    FormulaCurveCells cells;
    cells.style = DownCode(this, kFirstStyleButton, kStyleButtons);
    cells.colour = DownCode(this, kFirstColourButton, kColourButtons);
    cells.width = IntToText(Child<QSpinBox>(this, "SpinEdit11")->value()).substr(0, 1);
    // Takes the text back from the table so that the stored formula is what gets compiled. With an
    // empty cell the editor's own text is used.
    SplitFormulaLines(k);
    FormulaSyntaxError error;
    const auto formula = Formula::Compile(JoinedSource(EditorLines(*Memo1)), &error);
    if (!formula) {
      ShowError(error.Message());
      return;
    }
    auto* edit12 = Child<QLineEdit>(this, "Edit12");
    auto* edit13 = Child<QLineEdit>(this, "Edit13");
    if (edit12->text().isEmpty() || edit13->text().isEmpty()) {
      ShowError("Missing Xbegin or Xend");
      return;
    }
    double xBegin = TextToFloat(ToCp1250(edit12->text()));
    double xEnd = TextToFloat(ToCp1250(edit13->text()));
    // A reversed range is turned round: 10 and 0 become 0 and 10. The fields are rewritten as
    // well, because the cells below take their text from them.
    if (xBegin > xEnd) {
      std::swap(xBegin, xEnd);
      edit12->setText(QString::fromStdString(FormatNumber15(xBegin)));
      edit13->setText(QString::fromStdString(FormatNumber15(xEnd)));
    }
    // Every value is computed before a row is written: a fault leaves the table as it was.
    std::string message;
    const auto y = SampleFormula(*formula, xBegin, xEnd, message);
    if (!y) {
      ShowError(message);
      return;
    }
    cells.name = ToCp1250(Child<QLineEdit>(this, "Edit11")->text());
    cells.xBegin = ToCp1250(edit12->text());
    cells.xEnd = ToCp1250(edit13->text());
    StoreFormulaCurve(Model, k, xBegin, xEnd, *y, cells);
    JoinFormulaLines(k);
    // Follows the store so that the selector takes its limit from the model as it stands with this
    // curve in it.
    SetCurveRange(this, Model.Controls.SpinEdit20Max);
    ShowFunctionRow(this, FormulaCurveFirstRow(k));
    RedrawPicture(true);
  });
}

}  // namespace zx
