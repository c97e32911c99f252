/*
 * Runs a full-screen dialog for fitting parameters by Monte Carlo, simplex or Levenberg-Marquardt,
 * while the calculation itself sits in core_. The constructor only builds and wires widgets; the
 * first showEvent hands state_ to core_ and displays the result. After that, user actions pass
 * through Handle, which copies the edits into core_, runs one core operation under RunGuarded and
 * redraws from core_, so the widgets mirror core_ between actions. Progress takes a separate path,
 * a callback that core_ calls to move the gauge directly. Closing by any route ends in FormClose,
 * which copies the edits one last time before core_ finishes.
 */
#include "equilibriaui/TComplDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/BusyCursor.h"
#include "platform/Errors.h"
#include "platform/Help.h"
#include "platform/qt/QtPlatform.h"

namespace zx {

namespace {

// Help context number stored as the "helpContext" property on the dialog and on its child widgets,
// except CheckBox1.
constexpr int kHelp = 4050;
// Font height in pixels on a screen 480 pixels high; the constructor scales it for other heights.
constexpr int kFontPixels = 11;
// The form's colour value 12316671 (blue in the high byte).
const QColor kBackground(0xFF, 0xEF, 0xBB);

// Captions and hints containing Czech letters need this decoding; Latin would split each such
// letter into several characters.
QString Utf8(const char* text) { return QString::fromUtf8(text); }
// Text from core_ is decoded one byte to one character, and c_str() ends it at the first zero
// byte.
QString Latin(const std::string& text) { return QString::fromLatin1(text.c_str()); }

QLabel* MakeLabel(const char* caption, const char* hint, QWidget* parent) {
  auto* l = new QLabel(Utf8(caption), parent);
  if (hint) l->setToolTip(Utf8(hint));
  return l;
}

QLineEdit* MakeEdit(const char* hint, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  if (hint) e->setToolTip(Utf8(hint));
  return e;
}

QGroupBox* MakeGroup(const char* caption, const char* hint, QWidget* parent) {
  auto* g = new QGroupBox(Utf8(caption), parent);
  g->setToolTip(Utf8(hint));
  // The groups keep the standard face, not the form's colour.
  QPalette pal = g->palette();
  // The dialog gives its children a coloured Window role by inheritance, so the application's own
  // colour is put back here. It is painted only because auto fill is switched on below.
  pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
  g->setPalette(pal);
  g->setAutoFillBackground(true);
  return g;
}

QPushButton* MakeButton(const char* caption, const char* hint, QWidget* parent) {
  auto* b = new QPushButton(Utf8(caption), parent);
  b->setToolTip(Utf8(hint));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit would
  // then press one of them and could start a run.
  b->setAutoDefault(false);
  return b;
}

// Leaves the edit alone when the text already matches, because setText moves the cursor to the end
// and drops the undo history. ShowCore runs after each handled action, so most calls would
// otherwise disturb an edit for nothing.
void SetText(QLineEdit* edit, const std::string& text) {
  const QString t = Latin(text);
  if (edit->text() != t) edit->setText(t);
}

// ',' and '.' type as the decimal point.
void DecimalPoint(QLineEdit* edit) {
  // textEdited fires for user edits and not for setText, so the replacement below cannot trigger
  // this handler again.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    if (!text.contains(QLatin1Char(','))) return;
    // setText sends the cursor to the end, so its place is saved first. One character replaces one
    // character, so the old position stays right: "1,5" with the cursor at 2 becomes "1.5" with
    // the cursor still at 2.
    const int pos = edit->cursorPosition();
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    edit->setText(t);
    edit->setCursorPosition(pos);
  });
}

}  // namespace

TComplDialog::TComplDialog(equil::TComplexState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      state_(state) {
  setProperty("helpContext", kHelp);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kBackground);
  setPalette(pal);
  setAutoFillBackground(true);
  // Scaled with the screen height against 480 pixels.
  QFont font(QStringLiteral("Arial"));
  // Integer arithmetic rounds down: a height of 1080 gives 1080 * 11 / 480 = 24 pixels. The lower
  // bound of 1 matters because setPixelSize needs a positive size.
  font.setPixelSize(std::max(1, PrimaryScreenHeight() * kFontPixels / 480));
  setFont(font);
  setWindowState(Qt::WindowMaximized);

  // Methods and gauge take columns 0 and 1 over rows 0 and 1, with the instructions and the Close
  // button beneath them. The parameter group spans all four rows in column 2, and only row 1 and
  // column 2 take up spare space.
  auto* top = new QGridLayout(this);

  GroupBox1 = MakeGroup(" Methods ", "Optimalizační metody", this);
  auto* methods = new QVBoxLayout(GroupBox1);
  // Builds one method group: a parameter edit, an iteration edit and a run button. The widget
  // pointers are passed by reference so that the members themselves are set, and GroupBox1 and its
  // layout must exist before the first call.
  const auto method = [&](QGroupBox*& box, const char* caption, const char* hint, QLabel*& label1,
                          QLineEdit*& edit1, const char* label1Hint, const char* edit1Hint,
                          QLabel*& label2, QLineEdit*& edit2, QPushButton*& run,
                          const char* runCaption, const char* runHint) {
    box = MakeGroup(caption, hint, GroupBox1);
    auto* g = new QGridLayout(box);
    label1 = MakeLabel("ParamMet", label1Hint, box);
    edit1 = MakeEdit(edit1Hint, box);
    label2 = MakeLabel("Iterations", "Počet iterací", box);
    edit2 = MakeEdit("Počet iterací", box);
    run = MakeButton(runCaption, runHint, box);
    g->addWidget(label1, 0, 0);
    g->addWidget(edit1, 0, 1);
    g->addWidget(label2, 1, 0);
    g->addWidget(edit2, 1, 1);
    g->addWidget(run, 2, 0, 1, 2);
    methods->addWidget(box);
  };
  method(GroupBox2, " Monte Carlo ", "Metoda Monte Carlo", Label1, Edit1,
         "Parametr určující velikost intervalu", "Hodnota parametru určujícího velikost intervalu",
         Label2, Edit2, Button1, "Multi   Monte Carlo / Run",
         "Provede optimalizaci metodou Monte Carlo se zadanými parametry");
  method(GroupBox3, " Simplex  ", "Simplexová metoda", Label3, Edit3,
         "Parametr určující velikost simplexu", "Hodnota parametru určujícího velikost simplexu",
         Label4, Edit4, Button2, "Simplex / Run",
         "Provede optimalizaci simplexovou metodou se zadanými parametry");
  method(GroupBox4, " Levenberg-Marquardt ", "Levenberg-Marquardtova metoda", Label5, Edit5,
         "Parametr lambda určující poměr metody největšího spádu a Newtonovy metody",
         "Hodnota parametru lambda", Label6, Edit6, Button3, "LevMar / Run",
         "Provede optimalizaci Levenberg-Marquardtovou metodou se zadanými parametry");
  methods->addStretch(1);
  top->addWidget(GroupBox1, 0, 0, 2, 1);

  Gauge1 = new QProgressBar(this);
  Gauge1->setOrientation(Qt::Vertical);
  Gauge1->setTextVisible(false);
  Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: red; }"));
  Gauge1->setValue(0);
  top->addWidget(Gauge1, 0, 1, 2, 1);

  GroupBox5 = MakeGroup(" Instructions ", "Zobrazuje pokyny", this);
  auto* g5 = new QVBoxLayout(GroupBox5);
  Label13 = MakeLabel("", "Pokyn nebo informace", GroupBox5);
  Label13->setObjectName(QStringLiteral("Label13"));
  Label13->setAutoFillBackground(true);
  QPalette white = Label13->palette();
  white.setColor(QPalette::Window, Qt::white);
  Label13->setPalette(white);
  g5->addWidget(Label13);
  top->addWidget(GroupBox5, 2, 0, 1, 2);
  BitBtn1 = MakeButton("Close", "Zavře okno", this);
  top->addWidget(BitBtn1, 3, 0, 1, 2, Qt::AlignLeft);

  GroupBox6 = MakeGroup(" Optimized Parameters ", "Informace o optimalizovaných parametrech", this);
  auto* g6 = new QGridLayout(GroupBox6);
  GroupBox7 = MakeGroup(" Input ", "Vstup a oprava optimalizovaných parametrů ", GroupBox6);
  auto* g7 = new QGridLayout(GroupBox7);
  CheckBox1 = new QCheckBox(QStringLiteral("Weight S      Value"), GroupBox7);
  Edit8 = MakeEdit("Vstup pro zadání počátečního odhadu parametru pro optimalizaci", GroupBox7);
  Button4 = MakeButton("ArchiveParam",
                       "Načtení vektoru hodnot optimalizovaných parametrů z předešlého výpočtu "
                       "(podle stejného modelu)",
                       GroupBox7);
  Label7 = MakeLabel("No.", "Číslo optimalizovaného parametru podle regresní funkce", GroupBox7);
  Label8 = MakeLabel("Value", "Hodnota zadaného parametru pro optimalizaci", GroupBox7);
  Edit7 = MakeEdit("Číslo optimalizovaného parametru podle regresní funkce", GroupBox7);
  // Hidden but still in use: Edit7 carries a parameter number between ShowCore and TakeEdits, so
  // removing it would break that round trip.
  for (QWidget* hidden : {static_cast<QWidget*>(Label7), static_cast<QWidget*>(Label8),
                          static_cast<QWidget*>(Edit7)})
    hidden->setVisible(false);
  Label9 = MakeLabel("New StDev", "Směrodatné odchylky po posledním provedeném výpočtu", GroupBox7);
  Edit9 = MakeEdit("Hodnota směrodatné odchylky po poslední provedeném výpočtu", GroupBox7);
  Label10 = MakeLabel("Best StDev", "Doposud nejlepší směrodatné odchylky", GroupBox7);
  Edit10 = MakeEdit("Doposud nejlepší hodnota směrodatné odchylky", GroupBox7);
  Label11 = MakeLabel("%", nullptr, GroupBox7);
  Edit11 = MakeEdit("Změna mezi poslední a doposud nejlepší hodnotou směrodatné odchylky v %",
                    GroupBox7);
  // The number edits hold a whole exponent-form number.
  const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("-9.999999E-099")) + 12;
  for (QLineEdit* e : {Edit8, Edit9, Edit10, Edit11}) e->setMinimumWidth(numberWidth);
  g7->addWidget(CheckBox1, 0, 0, 1, 2);
  g7->addWidget(Edit8, 1, 0, 1, 2);
  g7->addWidget(Button4, 2, 0, 1, 2);
  g7->addWidget(Label7, 3, 0);
  g7->addWidget(Label8, 3, 1);
  g7->addWidget(Edit7, 4, 0);
  g7->addWidget(Label9, 5, 0);
  g7->addWidget(Edit9, 5, 1);
  g7->addWidget(Label10, 6, 0);
  g7->addWidget(Edit10, 6, 1);
  g7->addWidget(Label11, 7, 0);
  g7->addWidget(Edit11, 7, 1);
  g6->addWidget(GroupBox7, 0, 0, 2, 1);

  const auto list = [&](QLabel*& label, QListWidget*& box, const char* caption,
                        const char* labelHint, const char* boxHint, int column) {
    label = MakeLabel(caption, labelHint, GroupBox6);
    box = new QListWidget(GroupBox6);
    if (boxHint) box->setToolTip(Utf8(boxHint));
    g6->addWidget(label, 0, column);
    g6->addWidget(box, 1, column);
    g6->setColumnStretch(column, 1);
  };
  list(Label12, ListBox1, "New Parameters", "Optimalizovaného parametry po posledním provedeném výpočtu",
       "Hodnoty optimalizovaného parametru po poslední provedeném výpočtu", 1);
  list(Label14, ListBox2, "Best Parameters", "Doposud nejlepší optimalizované parametry",
       "Doposud nejlepší hodnoty optimalizovaných parametrů", 2);
  list(Label15, ListBox3, "%", nullptr,
       "Změna mezi poslední a doposud nejlepší hodnotou optimalizovaných parametrů v %", 3);
  g6->setRowStretch(1, 1);
  top->addWidget(GroupBox6, 0, 2, 4, 1);
  top->setColumnStretch(2, 1);
  top->setRowStretch(1, 1);

  // Must follow the creation of all widgets, since findChildren sees only those that exist now.
  // The search is recursive and so reaches widgets inside the nested groups.
  for (QWidget* w : findChildren<QWidget*>())
    if (w != CheckBox1) w->setProperty("helpContext", kHelp);
  // Only the three method parameters and the value edit accept a comma; the iteration edits are
  // left out.
  for (QLineEdit* e : {Edit1, Edit3, Edit5, Edit8}) DecimalPoint(e);
  Edit8->installEventFilter(this);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { close(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Handle([this] { core_.Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Handle([this] { core_.Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { Handle([this] { core_.Button3Click(); }); });
  connect(Button4, &QPushButton::clicked, this, [this] { Handle([this] { core_.Button4Click(); }); });
  // clicked reports user actions only, so setChecked in ShowCore does not come back here as a new
  // choice.
  connect(CheckBox1, &QCheckBox::clicked, this,
          [this](bool checked) { Handle([this, checked] { core_.CheckBox1Click(checked); }); });
  connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // The row is read before Handle because ShowCore may delete list items, after which the item
    // pointer would be dangling.
    const int line = ListBox1->row(item);
    Handle([this, line] { core_.ListBox1Click(line); });
    Edit8->setFocus();
  });
  connect(ListBox2, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int line = ListBox2->row(item);
    // Rows count from 0 and the stored number from 1, so clicking the third row stores "3". The
    // assignment has to happen inside Handle: made earlier, it would be overwritten when TakeEdits
    // reads the hidden Edit7.
    Handle([this, line] { core_.Edit7 = std::to_string(line + 1); });
  });

  // Called by core_ while it works. The maximum is kept at 1 or more because a range of 0 to 0
  // turns the bar into a busy indicator, and the position is clamped into the range, so 150 of 100
  // shows as 100.
  core_.Gauge1 = [this](int position, int maximum) {
    Gauge1->setMaximum(std::max(maximum, 1));
    Gauge1->setValue(std::clamp(position, 0, std::max(maximum, 1)));
    // Paints at once instead of waiting for the event loop, which does not get control while a
    // handler is still running.
    Gauge1->repaint();
    ++gaugeSteps_;
  };
}

TComplDialog::~TComplDialog() = default;

TComplDialogM::TComplDialogM(equil::TComplexState& state, QWidget* parent)
    : TComplDialog(state, parent) {}

// Activation happens at the first show rather than in the constructor; later shows return early,
// so core_ is not activated twice and OnShown is not called again.
void TComplDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Once: closing one of the dialog's boxes does not activate it again.
  if (activated_) return;
  activated_ = true;
  {
    // The enclosing block ends the life of this object before the focus moves and OnShown runs.
    BusyCursor busy;
    SetApplicationHelpFile(state_.HelpFileName);
    RunGuarded([this] { core_.FormActivate(state_); });
    setWindowTitle(Latin(core_.Caption));
    ShowCore();
  }
  Edit8->setFocus();
  if (OnShown) OnShown();
}

// Copies the eight input edits into core_. Edit9 to Edit11 are results that only travel the other
// way, in ShowCore. The arrays are paired by index and the loop is bounded by the first, so both
// must keep the same length and order.
void TComplDialog::TakeEdits() {
  QLineEdit* const edits[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8};
  std::string* const fields[] = {&core_.Edit1, &core_.Edit2, &core_.Edit3, &core_.Edit4,
                                 &core_.Edit5, &core_.Edit6, &core_.Edit7, &core_.Edit8};
  for (std::size_t i = 0; i < std::size(edits); ++i) *fields[i] = edits[i]->text().toStdString();
}

// Redraws the widgets from core_. Text typed since the last TakeEdits would be lost, which is why
// Handle calls that first.
void TComplDialog::ShowCore() {
  QLineEdit* const edits[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6,
                              Edit7, Edit8, Edit9, Edit10, Edit11};
  const std::string* const fields[] = {&core_.Edit1, &core_.Edit2, &core_.Edit3, &core_.Edit4,
                                       &core_.Edit5, &core_.Edit6, &core_.Edit7, &core_.Edit8,
                                       &core_.Edit9, &core_.Edit10, &core_.Edit11};
  for (std::size_t i = 0; i < std::size(edits); ++i) SetText(edits[i], *fields[i]);
  // Trims or extends the list to the wanted number of rows and reuses the rest. takeItem passes
  // ownership to the caller, so removed items are deleted by hand.
  const auto fill = [this](QListWidget* box, const std::vector<std::string>& lines, bool marks) {
    const QSignalBlocker block(box);
    while (box->count() > static_cast<int>(lines.size())) delete box->takeItem(box->count() - 1);
    while (box->count() < static_cast<int>(lines.size())) box->addItem(QString());
    box->setSelectionMode(marks ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    box->clearSelection();
    for (int i = 0; i < box->count(); ++i) {
      box->item(i)->setText(Latin(lines[static_cast<std::size_t>(i)]));
      // Marked may be shorter than the list; rows beyond its end count as unmarked.
      const bool marked = marks && static_cast<std::size_t>(i) < core_.Marked.size() &&
                          core_.Marked[static_cast<std::size_t>(i)];
      if (marked) box->item(i)->setSelected(true);
    }
    if (core_.Selected >= 0 && core_.Selected < box->count()) {
      // With marks, only the current row moves and the selection stays: Marked {true, false, true}
      // with Selected 1 leaves rows 0 and 2 highlighted and row 1 current. Without marks, the
      // chosen row becomes the sole selection.
      box->setCurrentRow(core_.Selected, marks ? QItemSelectionModel::Current
                                               : QItemSelectionModel::ClearAndSelect);
      box->scrollToItem(box->item(core_.Selected));
    }
  };
  // An empty or all-false Marked gives ordinary single selection. ListBox2 is filled without marks
  // in either case.
  const bool marks = std::find(core_.Marked.begin(), core_.Marked.end(), true) != core_.Marked.end();
  fill(ListBox1, core_.ListBox1, marks);
  fill(ListBox2, core_.ListBox2, false);
  fill(ListBox3, core_.ListBox3, marks);
  for (QPushButton* b : {Button1, Button2, Button3}) b->setEnabled(core_.ButtonsEnabled);
  {
    const QSignalBlocker block(CheckBox1);
    CheckBox1->setChecked(core_.Weighted);
  }
  Label13->setText(Latin(core_.Label13));
}

// Common route for user actions into core_. The order matters: the handler needs the typed values,
// and the redraw must come after it to show what it changed.
void TComplDialog::Handle(const std::function<void()>& handler) {
  if (core_.Closed) return;
  TakeEdits();
  RunGuarded(handler);
  ShowCore();
  // A run that ended the dialog closes the window.
  if (core_.Closed) close();
}

// Can be reached twice in one closing, since QDialog::closeEvent calls reject() on a visible
// dialog. Once Closed is set, a further call does nothing.
void TComplDialog::FormClose() {
  if (core_.Closed || !core_.S) return;
  BusyCursor busy;
  TakeEdits();
  RunGuarded([this] { core_.FormClose(); });
}

void TComplDialog::closeEvent(QCloseEvent* e) {
  FormClose();
  QDialog::closeEvent(e);
}

// Escape arrives here without a closeEvent, so this override is needed as well for core_ to be
// finished on that route.
void TComplDialog::reject() {
  FormClose();
  QDialog::reject();
}

// Handles Enter and double-click in Edit8. Returning true consumes the event, so Enter does not
// travel on to the dialog and a double-click does not select a word in the edit.
bool TComplDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched == Edit8 && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Without a selected line the entry goes to line 1.
      const int line = ListBox1->currentRow();
      Handle([this, line] {
        // currentRow() gives -1 when there is no current row, which becomes index 0. Selected is
        // set before EnterParameter so that the entry is made with the intended line selected.
        core_.Selected = line < 0 ? 0 : line;
        core_.EnterParameter();
      });
      return true;
    }
  }
  if (watched == Edit8 && e->type() == QEvent::MouseButtonDblClick) {
    Handle([this] { core_.Edit8DblClick(); });
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

}  // namespace zx
