/*
 * Runs a modal dialog that gives one-character roles to the entries of a drive vector.
 * FormActivate loads mainVector_ into the working table roles_, ShowRoles mirrors that table in
 * the grid, and eventFilter turns key presses into changes of both through SetRole. Button1Click
 * can rebuild the table from a data file instead. The way out is done, which stores roles_ back
 * into mainVector_.
 */
#include "mainui/TCRidVec.h"

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

#include "datafiles/DataFile.h"
#include "maincore/DriveVector.h"
#include "platform/Errors.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/qt/QtPlatform.h"

namespace zx {

namespace {

constexpr int kRidVecHelpContext = 700;

bool IsArrow(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

TCRidVec::TCRidVec(TMainState& state, TDataMatrix& mainVector, QWidget* parent)
    : QDialog(parent), state_(state), mainVector_(mainVector) {
  setObjectName(QStringLiteral("CRidVec"));
  setWindowTitle(QStringLiteral("DriVec"));
  setProperty("helpContext", kRidVecHelpContext);
  setModal(true);
  const int h = PrimaryScreenHeight();
  const double scale = h / 600.0;

  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* instructions = new QGroupBox(QStringLiteral(" Instructions "), this);
  auto* il = new QVBoxLayout(instructions);
  il->addWidget(new QLabel(QStringLiteral(" Set Character "), instructions));
  close_ = new QPushButton(QStringLiteral("Close"), instructions);
  il->addWidget(close_);
  left->addWidget(instructions);

  auto* source = new QGroupBox(QStringLiteral(" Corresponding source matrix "), this);
  auto* sl = new QVBoxLayout(source);
  button1_ = new QPushButton(QStringLiteral("NewData"), source);
  button1_->setObjectName(QStringLiteral("Button1"));
  sl->addWidget(button1_);
  left->addWidget(source);

  auto* usable = new QGroupBox(QStringLiteral(" Usable Characters "), this);
  auto* ul = new QVBoxLayout(usable);
  for (const char* caption :
       {"w    Wavelength", "v     Volume", "h     pH, (Acid, Base concentration)",
        "m    Metal concentration", "l      Ligand (Indicator) concentration",
        "-    Without this column"}) {
    ul->addWidget(new QLabel(QString::fromLatin1(caption), usable));
  }
  left->addWidget(usable);
  left->addStretch(1);

  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("StringGrid3"));
  grid_->setColumnCount(2);
  grid_->verticalHeader()->hide();
  // The view's own cell editors are off, so typed characters reach roles_ through eventFilter,
  // which checks them first.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Sizes follow the screen height h: at 1080 a row is 32 pixels high, the first column is 356
  // wide, and the second takes the larger of 34.2 and 54.
  grid_->verticalHeader()->setDefaultSectionSize(static_cast<int>(std::lround(h * 3 / 100.0)));
  grid_->setColumnWidth(0, static_cast<int>(std::lround(h * 33 / 100.0)));
  grid_->setColumnWidth(1, static_cast<int>(std::lround(std::max(19 * scale, h * 5 / 100.0))));
  QFont fixed(QStringLiteral("Monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  grid_->setFont(fixed);
  grid_->installEventFilter(this);
  layout->addWidget(grid_, 1);
  layout->addLayout(left);

  // Enter in the grid is no click on a button.
  for (QPushButton* b : {button1_, close_}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  connect(button1_, &QPushButton::clicked, this, &TCRidVec::Button1Click);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  // The position of the clicked cell is ignored: the whole role column becomes w. Row 0 is left
  // out because it holds the headings.
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
    for (int r = 1; r < roles_.RowCount(); ++r) roles_.SetCell(1, r, "w");
    changed_ = true;
    ShowRoles();
  });
  setWindowState(Qt::WindowMaximized);
}

void TCRidVec::SetCaptionFor(const char* prefix, const std::string& file) {
  setWindowTitle(FromCp1250(file.empty() ? std::string("DriVec") : prefix + file));
}

// Loading waits for the show event, so the table reflects mainVector_ and the file name as they
// are when the dialog appears, not when it was built.
void TCRidVec::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TCRidVec::FormActivate() {
  SetCaptionFor("DriVec, File: ", state_.DriveVectorFileName);
  if (!state_.HelpFileName.empty()) SetApplicationHelpFile(state_.HelpFileName);
  LoadEditorGrid(mainVector_, roles_);
  changed_ = badKey_ = accepted_ = false;
  ShowRoles();
  grid_->setCurrentCell(0, 1);
  grid_->setFocus();
}

// Row 0 of roles_ supplies the column headings, so grid row r - 1 shows table row r and the grid
// has one row fewer. Existing items are reused and get new text.
void TCRidVec::ShowRoles() {
  grid_->setRowCount(std::max(roles_.RowCount() - 1, 0));
  grid_->setHorizontalHeaderLabels(
      {FromCp1250(roles_.Cell(0, 0)), FromCp1250(roles_.Cell(1, 0))});
  for (int r = 1; r < roles_.RowCount(); ++r)
    for (int c = 0; c < 2; ++c) {
      // The grid is addressed by row and column, the table by column and row.
      QTableWidgetItem* item = grid_->item(r - 1, c);
      if (!item) {
        item = new QTableWidgetItem;
        grid_->setItem(r - 1, c, item);
      }
      item->setText(FromCp1250(roles_.Cell(c, r)));
    }
}

// Takes a row in roles_ numbering. The heading row and rows past the end are ignored, which also
// covers a grid without a current cell, where currentRow() + 1 gives 0.
void TCRidVec::SetRole(int row, const std::string& role) {
  if (row < 1 || row >= roles_.RowCount()) return;
  roles_.SetCell(1, row, role);
  if (QTableWidgetItem* item = grid_->item(row - 1, 1)) item->setText(FromCp1250(role));
}

void TCRidVec::Button1Click() {
  changed_ = true;
  // The table is cut to one blank entry before the file dialog opens, so cancelling leaves that
  // single entry.
  roles_.SetSize(2, 2);
  roles_.SetCell(1, 1, "");
  ShowRoles();
  FileDialogRequest r;
  r.title = "File Open";
  r.initialDir = state_.DataFolder("");
  r.filter = "Zuba Data (*.dat)|*.dat|Zuba Plot (*.plt)|*.plt|All (*.*)|*.*";
  if (auto file = Messages().OpenFileName(r)) {
    // The vector takes the data file's name; the main window's matrix and file stay.
    state_.DriveVectorFileName = *file;
    SetCaptionFor("Drivec, File: ", *file);
    RunGuarded([&] {
      int cols = 0, rows = 0;
      // The roles are rebuilt only after a successful read; the file name and caption have been
      // set by then either way.
      if (ReadDataFile(*file, cols, rows, sourceMatrix_, sourceLines_))
        EditorGridForMatrix(sourceMatrix_, roles_);
    });
    ShowRoles();
  }
  grid_->setCurrentCell(0, 1);
  grid_->setFocus();
}

// A key is handled in two halves: the press changes the role, the release sets changed_ and moves
// down. accepted_ and badKey_ carry the result of the press over to the release.
bool TCRidVec::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      reject();
      return true;
    }
    const int row = grid_->currentRow() + 1;
    const QString text = key->text();
    const bool backspace = key->key() == Qt::Key_Backspace;
    // Arrows have no text and Enter yields a control character, so such keys go on to the grid's
    // own handling.
    if (!backspace && (text.size() != 1 || !text[0].isPrint())) return false;
    // toLatin1 gives 0 for a character outside Latin-1, and the next test refuses 0.
    const char ch = backspace ? '\b' : static_cast<char>(text[0].toLatin1());
    accepted_ = backspace || (ch != 0 && kWritableRoles.find(ch) != std::string_view::npos);
    badKey_ = !accepted_;
    // A refused key leaves the cell as it was.
    if (accepted_) SetRole(row, backspace ? std::string() : std::string(1, ch));
    else QApplication::beep();
    return true;
  }
  if (watched == grid_ && event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeated releases are skipped, so holding a key down moves the cell one row at most.
    if (IsArrow(key->key()) || key->isAutoRepeat()) return false;
    // Every key but the arrows and a refused one counts as a change.
    if (!badKey_) changed_ = true;
    // As a grid index this is already the next row. With 5 rows in roles_ the grid has rows 0 to
    // 3: from row 2 the cell moves to 3, from row 3 it stays.
    const int row = grid_->currentRow() + 1;
    if (accepted_ && row < roles_.RowCount() - 1) grid_->setCurrentCell(row, 1);
    accepted_ = badKey_ = false;
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// accept and reject both end here, so Close and Escape store the roles too; neither discards the
// edits.
void TCRidVec::done(int result) {
  state_.DriveVectorComplete = StoreEditorGrid(roles_, mainVector_);
  QDialog::done(result);
}

}  // namespace zx
