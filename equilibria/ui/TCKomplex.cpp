/*
 * Builds the modal window for stability and dissociation constants and turns its clicks into calls
 * on one TComplexState, which holds the data, the chosen model and the texts shown. The user loads
 * a source matrix, then a drive vector, picks a model and presses Run. Handlers change the state
 * first and then copy it to the controls, while the conditions travel the other way just before a
 * run. A run leaves its results as files in the work folder, which the result buttons pass to list
 * and plot functions supplied by the caller. Closing the window writes the source matrix to the
 * exchange record.
 */
#include "equilibriaui/TCKomplex.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "datafiles/Exchange.h"
#include "equilibria/Analysis.h"
#include "equilibria/Models.h"
#include "equilibria/Report.h"
#include "equilibria/Run.h"
#include "equilibria/WindowSteps.h"
#include "equilibriaui/TComplDialog.h"
#include "platform/BusyCursor.h"
#include "platform/Errors.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/qt/QtPlatform.h"

namespace zx {

namespace {

constexpr int kHelp = 4000;
constexpr int kFontPixels = 11;
constexpr int kDesignWidth = 580;

const char* const kCaption = "Spectrum - Stability/Dissociation Constants";
const char* const kCaptionM = "Spectrum - Stability/Dissociation Constants & epsM";

// The model buttons in the order of the Models group, then the component-analysis buttons.
constexpr int kModelOrder[] = {1, 2, 3, 4, 5, 6, 9, 7, 10, 14, 15, 16, 8, 11};
// The position in this list is the button's row in the group, and every number here must have an
// entry in the model table, because its caption is read without a null check.
constexpr int kEfaButtons[] = {12, 13, 17};

// Each byte becomes one character, so any byte value can be shown. The text ends at the first NUL.
QString Latin(const std::string& text) { return QString::fromLatin1(text.c_str()); }

// The boxes show the bare name, "x.dat" for "/a/b/x.dat", while the state keeps the full path.
std::string FileNameOnly(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace

// Copies the arguments into the state, builds the controls and connects them. Starting values and
// the enabling of controls are left to FormActivate, which runs when the window is first shown.
TCKomplex::TCKomplex(const TCKomplexArgs& args, bool epsM, QWidget* parent)
    : QDialog(parent),
      state_(std::make_unique<equil::TComplexState>()),
      plot_(args.plot),
      list_(args.list),
      printList_(args.printList) {
  equil::TComplexState& s = *state_;
  s.EpsM = epsM;
  s.ModeWord = args.mode;
  s.HelpFileName = args.helpFile;
  s.DataRoot = args.dataRoot;
  s.ResultsName = args.resultsName;
  s.EquilName = args.equilName;
  s.PresentationName = args.presentationName;
  // DataRoot must end with a separator: "/r/" and "Results" give "/r/Data/Results/".
  s.WorkFolder = s.DataRoot + "Data/" + s.ResultsName + "/";
  s.PrintEnabled = args.print;
  s.GridRow = args.row;
  s.GridCol = args.col;
  // A height given by the caller takes precedence over the real screen. The lower limit of 1 keeps
  // the scale above zero when no height is known.
  const int screen = std::max(args.screenHeight > 0 ? args.screenHeight : PrimaryScreenHeight(), 1);
  scale_ = static_cast<double>(screen) / kDesignHeight;

  setWindowTitle(QString::fromLatin1(epsM ? kCaptionM : kCaption));
  setProperty("helpContext", kHelp);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(Scaled(kFontPixels));
  setFont(f);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(Scaled(8), Scaled(8), Scaled(8), Scaled(8));
  grid->setSpacing(Scaled(6));

  GroupBox1 = new QGroupBox(QStringLiteral(" Inctructions "), this);
  auto* g1 = new QVBoxLayout(GroupBox1);
  Label1 = new QLabel(GroupBox1);
  Label1->setObjectName(QStringLiteral("Label1"));
  g1->addWidget(Label1);
  BitBtn1 = new QPushButton(QStringLiteral("Close"), this);
  grid->addWidget(GroupBox1, 0, 0, 1, 2);
  grid->addWidget(BitBtn1, 0, 2);

  Button1 = new QPushButton(QStringLiteral("Source matrix X, XY"), this);
  Edit1 = new QLineEdit(this);
  Button2 = new QPushButton(QStringLiteral("Drive vector"), this);
  Edit2 = new QLineEdit(this);
  auto* files = new QGridLayout;
  files->addWidget(Button1, 0, 0);
  files->addWidget(Edit1, 0, 1);
  files->addWidget(Button2, 1, 0);
  files->addWidget(Edit2, 1, 1);
  grid->addLayout(files, 1, 0, 1, 3);

  GroupBox2 = new QGroupBox(QStringLiteral(" Models "), this);
  auto* g2 = new QVBoxLayout(GroupBox2);
  g2->setSpacing(Scaled(1));
  for (int n : kModelOrder) {
    // A number without a table entry still gets a button, with an empty caption. The pointers must
    // exist even for the hidden buttons 8 and 11, since FormActivate and Button2Click enable them
    // without a null check.
    const equil::TModelButton* b = equil::ModelButton(n);
    RadioButton[static_cast<std::size_t>(n)] =
        new QRadioButton(b ? QString::fromLatin1(b->Caption) : QString(), GroupBox2);
    g2->addWidget(RadioButton[static_cast<std::size_t>(n)]);
  }
  // Two buttons of the group are never shown.
  RadioButton[8]->setVisible(false);
  RadioButton[11]->setVisible(false);
  grid->addWidget(GroupBox2, 2, 0, 2, 1);

  GroupBox4 = new QGroupBox(QStringLiteral(" Number of Components "), this);
  auto* g4 = new QGridLayout(GroupBox4);
  for (int i = 0; i < 3; ++i) {
    const int n = kEfaButtons[i];
    RadioButton[static_cast<std::size_t>(n)] =
        new QRadioButton(QString::fromLatin1(equil::ModelButton(n)->Caption), GroupBox4);
    g4->addWidget(RadioButton[static_cast<std::size_t>(n)], i, 0);
  }
  CheckBox4 = new QCheckBox(QStringLiteral("EFA-FA"), GroupBox4);
  SpinEdit3 = new QSpinBox(GroupBox4);
  SpinEdit3->setRange(0, 1000);
  g4->addWidget(CheckBox4, 0, 1);
  g4->addWidget(SpinEdit3, 1, 1);
  grid->addWidget(GroupBox4, 2, 1, 1, 2);

  GroupBox3 = new QGroupBox(QStringLiteral(" Conditions "), this);
  auto* g3 = new QGridLayout(GroupBox3);
  CheckBox1 = new QCheckBox(QStringLiteral("Regression Diagnostics"), GroupBox3);
  CheckBox2 = new QCheckBox(QStringLiteral("Residuals to Output"), GroupBox3);
  CheckBox3 = new QCheckBox(QStringLiteral("Weights"), GroupBox3);
  SpinEdit2 = new QSpinBox(GroupBox3);
  SpinEdit2->setRange(0, 600);
  SpinEdit1 = new QSpinBox(GroupBox3);
  g3->addWidget(CheckBox1, 0, 0, 1, 2);
  g3->addWidget(CheckBox2, 1, 0, 1, 2);
  g3->addWidget(CheckBox3, 2, 0, 1, 2);
  g3->addWidget(new QLabel(QStringLiteral("Step"), GroupBox3), 3, 0);
  g3->addWidget(SpinEdit2, 3, 1);
  g3->addWidget(new QLabel(QStringLiteral("Intelligent filter % up"), GroupBox3), 4, 0);
  g3->addWidget(SpinEdit1, 4, 1);
  grid->addWidget(GroupBox3, 3, 1, 1, 2);

  GroupBox5 = new QGroupBox(QStringLiteral(" Calculation "), this);
  auto* g5 = new QGridLayout(GroupBox5);
  Button3 = new QPushButton(QStringLiteral("Run"), GroupBox5);
  Memo1 = new QPlainTextEdit(GroupBox5);
  Memo1->setReadOnly(true);
  Memo1->setMinimumHeight(Scaled(90));
  Gauge1 = new QProgressBar(GroupBox5);
  Gauge1->setTextVisible(false);
  Gauge1->setValue(0);
  g5->addWidget(Button3, 0, 0);
  g5->addWidget(Gauge1, 0, 1);
  g5->addWidget(Memo1, 1, 0, 1, 2);
  grid->addWidget(GroupBox5, 4, 0);

  GroupBox6 = new QGroupBox(QStringLiteral(" Results "), this);
  auto* g6 = new QGridLayout(GroupBox6);
  Button6 = new QPushButton(QStringLiteral("Lambda - profiles"), GroupBox6);
  Button8 = new QPushButton(QStringLiteral("List"), GroupBox6);
  Button9 = new QPushButton(QStringLiteral("PrintList"), GroupBox6);
  Button4 = new QPushButton(QStringLiteral("EFA - profiles "), GroupBox6);
  Button10 = new QPushButton(QStringLiteral("Plots Conc"), GroupBox6);
  Button11 = new QPushButton(QStringLiteral("Plots Eps*Length"), GroupBox6);
  Button5 = new QPushButton(QStringLiteral("Plots Residuals"), GroupBox6);
  g6->addWidget(Button6, 0, 0, 1, 2);
  g6->addWidget(Button8, 1, 0);
  g6->addWidget(Button9, 1, 1);
  g6->addWidget(Button4, 2, 0, 1, 2);
  g6->addWidget(Button10, 3, 0, 1, 2);
  g6->addWidget(Button11, 4, 0, 1, 2);
  g6->addWidget(Button5, 5, 0, 1, 2);
  grid->addWidget(GroupBox6, 4, 1, 1, 2);

  // Help: every control has the window's context except the component-analysis group,
  // "Lambda - profiles", the last model button and the gauge, which have none of their own.
  QList<QWidget*> none = GroupBox4->findChildren<QWidget*>();
  none << GroupBox4 << Button6 << RadioButton[16] << Gauge1;
  for (QWidget* w : findChildren<QWidget*>())
    if (!none.contains(w)) w->setProperty("helpContext", kHelp);
  // Enter never presses a button of this window; Esc closes it from any control.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  // The check marks follow CheckedButton through ShowChecked. Automatic exclusion would work in
  // each group separately, so a model and a component analysis could both look chosen, and it
  // would not let ShowChecked clear the last mark when CheckedButton is 0.
  for (QRadioButton* r : findChildren<QRadioButton*>()) r->setAutoExclusive(false);
  SpinEdit1->installEventFilter(this);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { close(); });
  connect(Button1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button3Click(); }); });
  for (int n = 1; n <= 17; ++n)
    if (QRadioButton* r = RadioButton[static_cast<std::size_t>(n)])
      connect(r, &QRadioButton::clicked, this, [this, n] { RadioButtonClick(n); });
  // Runs on every change of either file name, but enables the groups only when both names are
  // filled in and one of the groups has been entered since the last completed run.
  const auto bothNames = [this] {
    if (!Edit1->text().isEmpty() && !Edit2->text().isEmpty() && state_->ModelGroupVisited) {
      GroupBox2->setEnabled(true);
      for (QWidget* w : {static_cast<QWidget*>(RadioButton[12]), static_cast<QWidget*>(RadioButton[13]),
                         static_cast<QWidget*>(RadioButton[17]), static_cast<QWidget*>(SpinEdit3),
                         static_cast<QWidget*>(CheckBox4)})
        w->setEnabled(true);
    }
  };
  connect(Edit1, &QLineEdit::textChanged, this, bothNames);
  connect(Edit2, &QLineEdit::textChanged, this, bothNames);
  // The profiles on disk belong to the old number, so the button stays off until the next
  // component-analysis run.
  connect(SpinEdit3, &QSpinBox::valueChanged, this, [this] { Button6->setEnabled(false); });
  connect(Button8, &QPushButton::clicked, this, [this] { List(list_); });
  connect(Button9, &QPushButton::clicked, this, [this] { List(printList_); });
  connect(Button10, &QPushButton::clicked, this, [this] { PlotsConc(); });
  connect(Button11, &QPushButton::clicked, this, [this] { PlotsEps(); });
  connect(Button4, &QPushButton::clicked, this, [this] { EfaProfiles(); });
  connect(Button5, &QPushButton::clicked, this, [this] { PlotsResiduals(); });
  connect(Button6, &QPushButton::clicked, this, [this] { LambdaProfiles(); });
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                        [this](QWidget*, QWidget* now) { FocusMoved(now); });

  // The window keeps to the screen whatever its shape.
  const QRect screenArea = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                            : QRect(0, 0, Scaled(kDesignWidth), screen);
  resize(std::min(Scaled(kDesignWidth), screenArea.width()),
         std::min(Scaled(kDesignHeight - 30), screenArea.height()));
}

// The child widgets are deleted after this body and can move the focus while they go. Without the
// disconnect FocusMoved could then run on a window whose own members are already destroyed.
TCKomplex::~TCKomplex() { disconnect(focusWatch_); }

// Turns design pixels into screen pixels, rounding halves up: at a scale of 1.5, 11 gives 16.5 and
// so 17. The result is at least 1, so a small size does not vanish on a low screen.
int TCKomplex::Scaled(int designPixels) const {
  return std::max(1, static_cast<int>(std::lround(designPixels * scale_)));
}

void TCKomplex::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Once per showing of the window: coming back from the fitting dialog, a box or a plot
  // window does not run it again.
  if (!activated_) {
    // Set before the call, so that a show event arriving during FormActivate does not start it a
    // second time.
    activated_ = true;
    FormActivate();
  }
}

// Puts the state and the controls at their starting point. Acid mode offers buttons 1 to 4 and the
// other mode the remaining models, while the component-analysis controls start disabled in both.
// ActivateState has to come before the controls are filled, because they show what it sets.
void TCKomplex::FormActivate() {
  ++activations_;
  equil::TComplexState& s = *state_;
  SetApplicationHelpFile(s.HelpFileName);
  const bool acid = s.ModeWord == "Acid";
  for (int n = 1; n <= 4; ++n) RadioButton[static_cast<std::size_t>(n)]->setEnabled(acid);
  for (int n : {5, 6, 7, 8, 9, 10, 11, 14, 15, 16}) RadioButton[static_cast<std::size_t>(n)]->setEnabled(!acid);
  if (acid) {
    GroupBox2->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(RadioButton[12]), static_cast<QWidget*>(RadioButton[13]),
                       static_cast<QWidget*>(RadioButton[17]), static_cast<QWidget*>(SpinEdit3),
                       static_cast<QWidget*>(CheckBox4)})
      w->setEnabled(false);
  }
  equil::ActivateState(s, s.ModeWord, s.DataRoot, s.ResultsName, s.EquilName);
  Button3->setEnabled(false);
  EnableResults(false);
  for (QWidget* w : {static_cast<QWidget*>(RadioButton[12]), static_cast<QWidget*>(RadioButton[13]),
                     static_cast<QWidget*>(RadioButton[17]), static_cast<QWidget*>(SpinEdit3),
                     static_cast<QWidget*>(CheckBox4)})
    w->setEnabled(false);
  {
    // The blocker keeps this first value from being taken for a change by the user.
    const QSignalBlocker block(SpinEdit3);
    SpinEdit3->setValue(s.SpinEdit3);
  }
  Button2->setEnabled(false);
  Edit2->setEnabled(false);
  Label1->setText(QStringLiteral(" Select file of source matrix "));
  SpinEdit1->setRange(0, 100);
  SpinEdit1->setValue(0);
  SpinEdit2->setValue(0);
  // Keeps the plain title, so that Button1Click can add the file name to it each time instead of
  // to a title that already has one.
  s.FormCaption = windowTitle().toStdString();
  ShowChecked();
  ShowMemo();
}

// Switches the result buttons together. Button3Click calls it first and then corrects Button5 and
// Button6, whose state depends on the kind of run.
void TCKomplex::EnableResults(bool enabled) {
  for (QPushButton* b : {Button8, Button10, Button11, Button4, Button5, Button6}) b->setEnabled(enabled);
  // Printing needs a printer queue.
  Button9->setEnabled(enabled && state_->PrintEnabled != 0);
}

// With CheckedButton at 0 all marks are cleared, as no button has that number. setChecked does not
// emit clicked, so no model is chosen again from here.
void TCKomplex::ShowChecked() {
  for (int n = 1; n <= 17; ++n)
    if (QRadioButton* r = RadioButton[static_cast<std::size_t>(n)])
      r->setChecked(state_->CheckedButton == n);
}

// Line breaks go between the lines and not after the last one. An empty list clears the box.
void TCKomplex::ShowMemo() {
  QString text;
  for (std::size_t i = 0; i < state_->Memo1.size(); ++i) {
    if (i) text += QLatin1Char('\n');
    text += Latin(state_->Memo1[i]);
  }
  Memo1->setPlainText(text);
}

// The run reads these settings from the state and not from the controls, so a change in the window
// takes effect at the next Run.
void TCKomplex::ReadConditions() {
  equil::TComplexState& s = *state_;
  s.CheckBox1 = CheckBox1->isChecked();
  s.CheckBox2 = CheckBox2->isChecked();
  s.CheckBox3 = CheckBox3->isChecked();
  s.CheckBox4 = CheckBox4->isChecked();
  s.SpinEdit1 = SpinEdit1->value();
  s.SpinEdit2 = SpinEdit2->value();
  s.SpinEdit3 = SpinEdit3->value();
}

// Loads a new source matrix. Whatever the outcome, the chosen model and its text are cleared and
// the old results are disabled, so a model has to be picked again before a run.
void TCKomplex::Button1Click() {
  equil::TComplexState& s = *state_;
  // Remembered because the flag is cleared for the attempt. It is put back when a failed load
  // leaves the former matrix in place.
  const bool loaded = s.SourceLoaded;
  s.SourceLoaded = false;
  Button1->setProperty("helpContext", kHelp);
  EnableResults(false);
  FileDialogRequest r;
  r.title = "Source Matrix";
  r.initialDir = equil::SourceFolder(s);
  r.fileName = s.SourceFileName;
  r.filter = "Zuba (*.dat)|*.dat|All (*.*)|*.*";
  r.filterIndex = 1;
  r.defaultExt = "*.dat";
  if (const std::optional<std::string> file = Messages().OpenFileName(r)) {
    // The box shows the new name during the load, so the old one is kept for putting back.
    const QString before = Edit1->text();
    Edit1->setText(Latin(FileNameOnly(*file)));
    // After a failure SourceFileName tells which case holds. If it still names another file, the
    // former matrix stands and the box and the flag go back. If it equals the picked file, neither
    // is restored.
    if (equil::LoadSourceMatrix(s, *file)) {
      setWindowTitle(Latin(s.FormCaption + ", File: " + s.SourceFileName));
      Button2->setEnabled(true);
      Edit2->setEnabled(true);
      // The old drive vector belonged to the former matrix, so its name must not stand beside the
      // new one.
      Edit2->clear();
      Label1->setText(QStringLiteral(" Select file of drive vector "));
    } else if (s.SourceFileName != *file) {
      // The matrix loaded before stays, with its name in the box.
      Edit1->setText(before);
      s.SourceLoaded = loaded;
    }
  }
  s.CheckedButton = 0;
  s.Memo1.clear();
  ShowChecked();
  ShowMemo();
}

// Loads the roles of the columns for the matrix already read. Without a loaded matrix both names
// are cleared and the user has to start again with the source. When OfferDriveVectors returns
// false the file dialog is skipped, but the chosen model is still cleared.
void TCKomplex::Button2Click() {
  equil::TComplexState& s = *state_;
  if (!s.SourceLoaded) {
    Edit1->clear();
    Edit2->clear();
    return;
  }
  Button2->setProperty("helpContext", kHelp);
  EnableResults(false);
  if (equil::OfferDriveVectors(s)) {
    FileDialogRequest r;
    r.title = "Drive vector";
    r.initialDir = equil::ScratchDriveFolder(s);
    r.fileName = s.DriveFileName;
    r.filter = "Zuba (*.riv)|*.riv";
    r.defaultExt = "*.riv";
    // SourceLoaded now tells whether the drive vector was read.
    if (const std::optional<std::string> file = Messages().OpenFileName(r)) {
      Edit2->setText(Latin(FileNameOnly(*file)));
      if (equil::LoadDriveVector(s, *file)) {
        GroupBox2->setEnabled(true);
        Label1->setText(QStringLiteral(" Select model and conditions "));
      }
    } else {
      // A cancelled dialog counts as no drive vector read, so the next click on this button ends
      // in the guard at the top.
      s.SourceLoaded = false;
    }
    // Enabled whatever came of the dialog. StartRun and CheckDriveVector decide later whether a
    // run can go ahead.
    Button3->setEnabled(true);
    const bool compl_ = s.ModeWord != "Acid";
    GroupBox2->setEnabled(true);
    if (compl_) {
      for (int n : {12, 13, 17, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16})
        RadioButton[static_cast<std::size_t>(n)]->setEnabled(true);
      SpinEdit3->setEnabled(true);
      CheckBox4->setEnabled(true);
    } else {
      // Disabling the group itself keeps its controls out of reach in Acid mode, even when
      // GroupBox2Enter later enables them one by one.
      GroupBox4->setEnabled(false);
      for (int n : {12, 13, 17}) RadioButton[static_cast<std::size_t>(n)]->setEnabled(false);
      SpinEdit3->setEnabled(false);
      CheckBox4->setEnabled(false);
      for (int n = 1; n <= 4; ++n) RadioButton[static_cast<std::size_t>(n)]->setEnabled(true);
    }
    // Reached after a cancelled or failed read too, not only after a good one.
    equil::CopyRolesToWorkingColumn(s);
  }
  s.CheckedButton = 0;
  s.Memo1.clear();
  ShowChecked();
  ShowMemo();
}

// Stores the choice in the state and redraws the marks from there. This matters when a checked
// button is clicked again: without automatic exclusion the click unticks it, and ShowChecked puts
// the mark back if the state still names that button.
void TCKomplex::RadioButtonClick(int button) {
  equil::TComplexState& s = *state_;
  equil::ChooseModel(s, button);
  if (const equil::TModelButton* b = equil::ModelButton(button)) {
    if (equil::IsEfaButton(button)) {
      Button6->setEnabled(false);
    } else if (QRadioButton* target = RadioButton[static_cast<std::size_t>(b->HelpButton)]) {
      // The help context goes to the button named in the table, which need not be the one clicked.
      target->setProperty("helpContext", b->HelpContext);
    }
  }
  ShowChecked();
  ShowMemo();
}

// Runs when the focus enters the Models group. The visited flag set here lets a change of file
// name enable the groups again, until a completed run resets it.
void TCKomplex::GroupBox2Enter() {
  equil::TComplexState& s = *state_;
  s.ModelGroupVisited = true;
  for (QWidget* w : {static_cast<QWidget*>(RadioButton[12]), static_cast<QWidget*>(RadioButton[13]),
                     static_cast<QWidget*>(RadioButton[17]), static_cast<QWidget*>(SpinEdit3),
                     static_cast<QWidget*>(CheckBox4)})
    w->setEnabled(true);
  Label1->setText(QStringLiteral(" Run "));
  equil::ShowModelDefinition(s);
  ShowMemo();
}

// Entering the group by focus alone switches to EfaMode, which later makes Button3Click write
// latent data instead of a report. If a component-analysis button is already checked, its model
// type and the species count of 5 are set again without a new click.
void TCKomplex::GroupBox4Enter() {
  equil::TComplexState& s = *state_;
  s.ModelGroupVisited = true;
  Label1->setText(QStringLiteral(" Run "));
  s.Memo1.clear();
  ShowMemo();
  s.EfaMode = true;
  if (equil::IsEfaButton(s.CheckedButton)) {
    s.ModelType = equil::ModelButton(s.CheckedButton)->ModelType;
    s.SpeciesCount = 5;
  }
}

// The Models and Number of Components groups are entered when the focus comes into them from
// outside; the focus coming back to the same control from another window enters nothing.
void TCKomplex::FocusMoved(QWidget* now) {
  // Leaving before lastFocus_ changes is what makes a return from a dialog or another program
  // harmless: the control remembered is still the one left, so the group has not changed.
  if (!now || now->window() != this) return;
  // Climbs from the control through its parents to one of the two groups. It gives null for a
  // control outside both and for no control at all.
  const auto groupOf = [this](QWidget* w) -> QWidget* {
    for (; w && w != this; w = w->parentWidget())
      if (w == GroupBox2 || w == GroupBox4) return w;
    return nullptr;
  };
  QWidget* before = groupOf(lastFocus_);
  lastFocus_ = now;
  QWidget* after = groupOf(now);
  // Moving between two controls of one group is not an entry. Going to a control outside the
  // groups and back is one.
  if (after == before) return;
  if (after == GroupBox2) GroupBox2Enter();
  else if (after == GroupBox4) GroupBox4Enter();
}

// Takes a run from the conditions to the result files. Each step can end it early, and the order
// matters: the folder is checked before StartRun empties the old report, and the roles are checked
// before the analysis uses them.
void TCKomplex::Button3Click() {
  equil::TComplexState& s = *state_;
  ReadConditions();
  // A results folder that cannot be written would leave the report and the plots empty.
  if (!equil::CheckWorkFolder(s)) return;
  Button3->setProperty("helpContext", kHelp);
  QElapsedTimer clock;
  clock.start();
  runToDialogMs_ = -1;
  runClock_ = &clock;
  // runClock_ points to a local variable, so it must be cleared on every way out, including the
  // early returns and an exception. Being declared after the clock, this object is destroyed
  // before it.
  struct ClockReset {
    TCKomplex* w;
    ~ClockReset() { w->runClock_ = nullptr; }
  } reset{this};
  if (!equil::StartRun(s)) return;
  BusyCursor busy;
  // Only now do the old results stop being valid. When StartRun refuses for want of a model the
  // files are untouched, and the buttons may stay enabled.
  EnableResults(false);
  Gauge1->setValue(0);
  if (!equil::CheckDriveVector(s)) return;
  // Taken before the analysis, to tell a plot written by this run from one left by an earlier run.
  const QDateTime started = QDateTime::currentDateTime();
  // The window passes itself as the dialog, so the analysis calls back into Fit when its starting
  // values are ready.
  const equil::AnalysisEnd end = equil::RunAnalysis(s, *this);
  // Leaves the result buttons disabled and the visited flag as it was.
  if (end == equil::AnalysisEnd::NotNumber) return;
  if (s.EfaMode) {
    equil::WriteLatentDataFile(s);
    Button6->setEnabled(true);
    Button6->setFocus();
  } else {
    equil::TRunReport report;
    equil::WriteRunReport(s, report);
    if (!report.Label1.empty()) Label1->setText(Latin(report.Label1));
    EnableResults(true);
    // Only a component-analysis run produces the profiles this button shows.
    Button6->setEnabled(false);
    // "Plots Residuals" goes with a residual plot of this Run.
    const QFileInfo residuals(Latin(s.WorkFolder + "ComplResid.plt"));
    // The second of tolerance allows for file times kept in whole seconds: a run started at 10.7 s
    // may write a file stamped 10.0 s, which is 700 ms early and still accepted.
    Button5->setEnabled(residuals.exists() && residuals.lastModified() >= started.addMSecs(-1000));
  }
  s.ModelGroupVisited = false;
}

// Called back from RunAnalysis, and returns when the user closes the fitting dialog. The time from
// pressing Run to the dialog being shown is taken from runClock_, and is -1 when no run is being
// timed.
void TCKomplex::Fit(equil::TComplexState& state) {
  std::unique_ptr<TComplDialog> dialog = state.EpsM ? std::make_unique<TComplDialogM>(state, this)
                                                    : std::make_unique<TComplDialog>(state, this);
  dialog->OnShown = [this] { runToDialogMs_ = runClock_ ? runClock_->elapsed() : -1; };
  dialog->exec();
}

void TCKomplex::List(ResultsListFn entry) {
  if (!entry) return;
  equil::TComplexState& s = *state_;
  // The function works on local copies, so the names in the state stay as they are whatever it
  // does with these.
  ShortString help(s.HelpFileName), root(s.DataRoot), file(s.WorkFolder + "TempResult.txt");
  entry(help, root, file);
}

// Opens a result file in the caller's plot window. row and col are references: they carry the
// cursor in and bring the picked curve or point back, which the callers below turn into a grid
// position. Without a plot function they stay unchanged.
void TCKomplex::Plot(const char* file, std::int32_t& row, std::int32_t& col) {
  if (!plot_) return;
  equil::TComplexState& s = *state_;
  ShortString result, help(s.HelpFileName), root(s.DataRoot), name(s.WorkFolder + file),
      results(s.ResultsName), presentation(s.PresentationName);
  plot_(result, help, root, name, results, presentation, row, col, 1, s.PrintEnabled);
}

namespace {

// The entry a pick names in a table indexed from 1, or nothing.
std::optional<int> Mapped(const std::vector<int>& table, std::int32_t pick) {
  // Entry 0 is not used, so a table of size 4 accepts the picks 1 to 3. For any other pick the
  // callers leave the grid cursor where it was.
  if (pick < 1 || static_cast<std::size_t>(pick) >= table.size()) return std::nullopt;
  return table[static_cast<std::size_t>(pick)];
}

}  // namespace

void TCKomplex::PlotsConc() {
  equil::TComplexState& s = *state_;
  Button10->setProperty("helpContext", kHelp);
  // The row can go straight to the grid, but the picked curve is only a running number and needs
  // CurveColumn to find its data column. pick_ is shared by the plot methods, so each plot starts
  // from the pick the last one left.
  Plot("ComplConc.plt", s.GridRow, pick_);
  if (const std::optional<int> c = Mapped(s.CurveColumn, pick_)) s.GridCol = *c;
}

void TCKomplex::PlotsEps() {
  equil::TComplexState& s = *state_;
  Button11->setProperty("helpContext", kHelp);
  // Here the curve comes back in the row's place, and the second value is not used.
  Plot("ComplEpsL.plt", pick_, pick2_);
  if (const std::optional<int> c = Mapped(s.CurveColumn, pick_)) s.GridCol = *c;
  s.GridRow = 1;
}

void TCKomplex::EfaProfiles() {
  equil::TComplexState& s = *state_;
  Button4->setProperty("helpContext", kHelp);
  Plot("ComplEfaProfile.plt", s.GridRow, pick_);
  s.GridCol = 1;
}

// One pick stands for a pair: the same number is looked up in ResidualRow and ResidualCol to find
// the object and the data column of the residual.
void TCKomplex::PlotsResiduals() {
  equil::TComplexState& s = *state_;
  Button5->setProperty("helpContext", kHelp);
  Plot("ComplResid.plt", pick_, pick2_);
  if (const std::optional<int> r = Mapped(s.ResidualRow, pick_)) s.GridRow = *r;
  if (const std::optional<int> c = Mapped(s.ResidualCol, pick_)) s.GridCol = *c;
}

void TCKomplex::LambdaProfiles() {
  equil::TComplexState& s = *state_;
  // Model type 52 uses the EFA profiles and types 50 and 51 the lambda profiles. For any other
  // type nothing is opened and the cursor stays.
  const char* file = s.ModelType == 52                       ? "ComplEfaProfile.plt"
                     : s.ModelType == 50 || s.ModelType == 51 ? "ComplLambdaProfile.plt"
                                                               : nullptr;
  if (!file) return;
  Plot(file, s.GridRow, pick_);
  s.GridCol = 1;
}

// Hands the source matrix to the exchange record once. QDialog's close event itself calls reject,
// so closing the window comes here twice and the flag stops the second write.
void TCKomplex::FormClose() {
  if (closed_) return;
  closed_ = true;
  BusyCursor busy;
  WriteExchange(state_->DataRoot, state_->SourceFileName, state_->XYmat);
}

void TCKomplex::closeEvent(QCloseEvent* e) {
  FormClose();
  QDialog::closeEvent(e);
}

// Esc arrives here without a close event, so the exchange record has to be written from this path
// as well.
void TCKomplex::reject() {
  FormClose();
  QDialog::reject();
}

bool TCKomplex::eventFilter(QObject* watched, QEvent* e) {
  // Acts on the release of Enter, when the spin box has already handled the press. The event is
  // passed on afterwards.
  if (watched == SpinEdit1 && e->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
      SpinEdit1->setValue(std::clamp(SpinEdit1->value(), SpinEdit1->minimum(), SpinEdit1->maximum()));
  }
  return QDialog::eventFilter(watched, e);
}

// Shows one of the two windows and hands its grid cursor back to the caller.
void RunKonst(const TCKomplexArgs& args, bool epsM, std::int32_t& row, std::int32_t& col) {
  // Declared outside the guarded part so that its state can still be read after the window has
  // closed. If the window could not be built it stays null, and row and col keep the caller's
  // values.
  std::unique_ptr<TCKomplex> window;
  RunGuarded([&] {
    window = epsM ? std::make_unique<TCKomplexM>(args) : std::make_unique<TCKomplex>(args);
    SetApplicationHelpFile(args.helpFile);
    window->exec();
  });
  if (window) {
    row = window->State().GridRow;
    col = window->State().GridCol;
  }
}

}  // namespace zx
