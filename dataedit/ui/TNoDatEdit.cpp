/*
 * Edits the matrix of the exchange record in a grid with two modes. N-Mode edits and drags cells,
 * moves rows and columns by their headers and runs the list of operations; E-Mode selects a block
 * and applies the block tools to it. The table model, the tools and the operations share grid_, so
 * code that changes it directly must refresh the view, or reload it when the size changed. The
 * record is read before the window runs, the first show sets the start state, and closing writes
 * the record back before the window may go.
 */
#include "dataeditui/TNoDatEdit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>

#include "dataedit/GridFit.h"
#include "dataeditui/MatrixModel.h"
#include "datafiles/Exchange.h"
#include "datafiles/TextHelpers.h"
#include "platform/BusyCursor.h"
#include "platform/Errors.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/qt/QtPlatform.h"

namespace zx {

namespace {

constexpr int kWindowHelp = 500;
// Sizes on a screen 600 pixels high.
constexpr int kFontPixels = 11;
constexpr int kListWidth = 180;
constexpr int kListLeft = 9;
constexpr int kSpinButtonWidth = 16;
constexpr int kSpinButtonHeight = 16;
constexpr int kLabelWidth = 60;
constexpr int kControlHelp = 560;
const QColor kNModeColour(255, 255, 238);
const QColor kEModeColour(238, 255, 255);


// The cell editor: ',' types as '.'; Esc closes the window, as it does in every control.
class CellDelegate : public QStyledItemDelegate {
 public:
  CellDelegate(QWidget* window, QObject* parent) : QStyledItemDelegate(parent), window_(window) {}

  // Esc is caught ahead of the base class, which would just end the cell's editing and leave the
  // window open.
  bool eventFilter(QObject* editor, QEvent* event) override {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      window_->close();
      return true;
    }
    return QStyledItemDelegate::eventFilter(editor, event);
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      // textEdited is sent for the user's typing and not for setText, so the replacement does not
      // call this handler again.
      QObject::connect(line, &QLineEdit::textEdited, line, [line](const QString& text) {
        if (!text.contains(QLatin1Char(','))) return;
        // setText moves the cursor to the end. One character replaces one, so the old position
        // still fits: after typing the comma in 1,5 it stays behind the point.
        const int pos = line->cursorPosition();
        QString t = text;
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        line->setText(t);
        line->setCursorPosition(pos);
      });
    }
    return editor;
  }

 private:
  // Not owned: the delegate is a child of the grid, which is itself a child of this window.
  QWidget* window_;
};

// Keys that move in the grid without changing a cell; GridKeyReleased does not count them as
// edits. Enter belongs here because it just goes on to another cell.
bool IsNavigationKey(int key) {
  switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Return: case Qt::Key_Enter:
      return true;
    default:
      return false;
  }
}

// Selects the whole name with the cursor at its start: names come padded with blanks, and
// a cursor at the end would scroll their first letters out of the box.
void SelectName(QLineEdit* box) {
  const int n = static_cast<int>(box->text().size());
  // A selection of negative length runs backwards from the end, which leaves the cursor at 0: for
  // 20 characters it goes from 20 to 0.
  box->setSelection(n, -n);
}

bool IsModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
         key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

QPushButton* Button(const char* caption, QWidget* parent) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setProperty("helpContext", kControlHelp);
  return b;
}

}  // namespace

// Builds the controls of both modes once; ApplyModeLook later shows those of the current mode. The
// matrix is not there yet: RunDataEditor fills the grid afterwards and FormActivate brings it into
// view.
TNoDatEdit::TNoDatEdit(const TNoDatEditArgs& args, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("NoDatEdit"));
  setProperty("helpContext", kWindowHelp);
  HelpFileName = args.helpFile;
  DataRoot = args.dataRoot;
  ResultsName = args.resultsName;
  PresentationName = args.presentationName;
  PrintEnabled = args.print;
  plot_ = args.plot;
  // Must come before the first use of Scaled or ScaledFont, which depend on scale_. The lower
  // bound of 1 keeps the scale positive.
  screenHeight_ = std::max(args.screenHeight > 0 ? args.screenHeight : PrimaryScreenHeight(), 1);
  scale_ = static_cast<double>(screenHeight_) / kDesignHeight;
  // Gives the model a valid grid until a record is read: 4 by 4 data cells beside the row and the
  // column of names.
  grid_.SetSize(5, 5);
  setWindowTitle(QStringLiteral("Data Manager, File: "));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 255, 255));
  setPalette(pal);
  setAutoFillBackground(true);
  // Every control's font and the fixed sizes below follow the screen height; the grid is sized
  // by its own table of screen classes.
  setFont(ScaledFont(kFontPixels));

  auto* top = new QHBoxLayout(this);
  top->setContentsMargins(kListLeft, Scaled(8), Scaled(8), Scaled(8));
  top->setSpacing(Scaled(8));
  // The tools column has one width in both modes, whatever its boxes would like.
  auto* column = new QWidget(this);
  column->setFixedWidth(Scaled(kListWidth));
  auto* left = new QVBoxLayout(column);
  left->setContentsMargins(0, 0, 0, 0);
  auto* right = new QVBoxLayout;
  top->addWidget(column, 0, Qt::AlignTop);

  ListBox1 = new QListWidget(this);
  ListBox1->setFixedWidth(Scaled(kListWidth));
  // The block tools take the list's place in E-Mode, so the controls below stay where they are.
  Tools = new QWidget(this);
  auto* tools = new QVBoxLayout(Tools);
  tools->setContentsMargins(0, 0, 0, 0);
  tools->setSpacing(Scaled(2));
  auto* place = new QGridLayout;
  place->addWidget(ListBox1, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  place->addWidget(Tools, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  left->addLayout(place);
  BitBtn2 = Button("Clear", this);
  BitBtn3 = Button("Cut", this);
  BitBtn4 = Button("Copy", this);
  BitBtn5 = Button("Paste", this);
  BitBtn8 = Button("Fill  Column    x, x + inc x, ...", this);
  BitBtn15 = Button("Fill  Row        x, x + inc x, ...", this);
  BitBtn9 = Button("Round x.x      ", this);
  BitBtn10 = Button("Round x.xx    ", this);
  BitBtn11 = Button("Round x.xxx  ", this);
  BitBtn12 = Button("General Fmt", this);
  for (QPushButton* b : {BitBtn2, BitBtn3, BitBtn4, BitBtn5}) tools->addWidget(b);
  auto* xLabel = new QLabel(QStringLiteral("x"), this);
  auto* incLabel = new QLabel(QStringLiteral("inc x"), this);
  Edit4 = new QLineEdit(QStringLiteral("1"), this);
  Edit5 = new QLineEdit(QStringLiteral("1"), this);
  xLabel->setObjectName(QStringLiteral("xLabel"));
  incLabel->setObjectName(QStringLiteral("incLabel"));
  auto* series = new QGridLayout;
  series->addWidget(xLabel, 0, 0);
  series->addWidget(Edit4, 0, 1);
  series->addWidget(incLabel, 1, 0);
  series->addWidget(Edit5, 1, 1);
  tools->addLayout(series);
  for (QPushButton* b : {BitBtn8, BitBtn15, BitBtn9, BitBtn10, BitBtn11, BitBtn12})
    tools->addWidget(b);
  tools->addStretch(1);
  // Measured after all the tools are in the layout. The list gets the same height, so the shared
  // place does not change size with the mode.
  const int placeHeight = Tools->sizeHint().height();
  Tools->setFixedSize(Scaled(kListWidth), placeHeight);
  ListBox1->setFixedHeight(placeHeight);

  StringGrid1 = new QTableView(this);
  StringGrid1->setProperty("helpContext", kControlHelp);
  model_ = new MatrixModel(grid_, this);
  // The model calls this when an edit stores a different text, so opening and leaving a cell does
  // not mark the matrix as changed.
  model_->setOnEdited([this] { DataChanged = 1; });
  StringGrid1->setModel(model_);
  StringGrid1->setItemDelegate(new CellDelegate(this, StringGrid1));
  // A selection is one rectangle at most, which is what lets SelectedBlock read just the first
  // range.
  StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
  StringGrid1->horizontalHeader()->setHighlightSections(false);
  // Names come padded with blanks: centred, a long one would lose its first letters.
  StringGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  StringGrid1->verticalHeader()->setHighlightSections(false);
  StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Item views get mouse events on their viewport and key events on the view itself, so both need
  // the filter; the same holds for the headers' viewports.
  StringGrid1->viewport()->installEventFilter(this);
  StringGrid1->installEventFilter(this);
  StringGrid1->horizontalHeader()->viewport()->installEventFilter(this);
  StringGrid1->verticalHeader()->viewport()->installEventFilter(this);
  // QTableView gives no public access to its corner button, so it is looked up among the children.
  // Code that uses Corner tests it first, in case none was found.
  if (auto* cornerButton = StringGrid1->findChild<QAbstractButton*>()) {
    cornerButton->installEventFilter(this);
    Corner = new QLabel(cornerButton);
    Corner->setAlignment(Qt::AlignCenter);
    // The label lies over the button and lets the mouse through, so clicks still reach the button
    // and the filter on it.
    Corner->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  top->addWidget(StringGrid1, 0, Qt::AlignTop | Qt::AlignLeft);
  left->addLayout(right);  // names, counts and buttons under the tools
  top->addStretch(1);

  GroupBox1 = new QGroupBox(QStringLiteral(" Sheduler "), this);
  GroupBox1->setFixedWidth(Scaled(kListWidth));  // the tools column keeps its width in E-Mode
  auto* g = new QVBoxLayout(GroupBox1);
  Label1 = new QLabel(GroupBox1);
  Label1->setWordWrap(true);  // the prompts are longer than the tools column
  Edit1 = new QLineEdit(GroupBox1);
  g->addWidget(Label1);
  g->addWidget(Edit1);
  right->addWidget(GroupBox1);

  // A label with its box on one line; the name boxes with their step buttons.
  QHBoxLayout* line = nullptr;
  auto addPair = [&](const char* label, QWidget* w) {
    line = new QHBoxLayout;
    auto* l = new QLabel(QString::fromLatin1(label), this);
    l->setFixedWidth(Scaled(kLabelWidth));
    line->addWidget(l);
    line->addWidget(w, 1);
    right->addLayout(line);
  };
  Edit2 = new QLineEdit(this);
  Edit3 = new QLineEdit(this);
  SpinEdit1 = new QSpinBox(this);
  SpinEdit2 = new QSpinBox(this);
  for (QSpinBox* s : {SpinEdit1, SpinEdit2}) {
    // A QSpinBox stops at 99 by default. Showing 250 rows would then set 99, and CountBoxChange
    // would take the difference for a wish to cut the matrix.
    s->setRange(0, 100000000);
    s->installEventFilter(this);
  }
  // Adds to the row that addPair made last, so each call has to follow the pair it belongs to
  // directly.
  auto stepButtons = [&](QToolButton*& up, QToolButton*& down) {
    QHBoxLayout* row = line;
    up = new QToolButton(this);
    down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setFixedSize(Scaled(kSpinButtonWidth), Scaled(kSpinButtonHeight));
    down->setFixedSize(Scaled(kSpinButtonWidth), Scaled(kSpinButtonHeight));
    row->addWidget(up);
    row->addWidget(down);
  };
  addPair("RowName", Edit2);
  stepButtons(SpinButton1Up, SpinButton1Down);
  addPair("ColName", Edit3);
  stepButtons(SpinButton2Up, SpinButton2Down);
  addPair("Row", SpinEdit1);
  addPair("Col", SpinEdit2);
  BitBtn6 = Button("Insert", this);
  BitBtn7 = Button("Delete", this);
  BitBtn13 = Button("Insert", this);
  BitBtn14 = Button("Delete", this);
  BitBtn6->setObjectName(QStringLiteral("ColumnInsert"));
  BitBtn7->setObjectName(QStringLiteral("ColumnDelete"));
  BitBtn13->setObjectName(QStringLiteral("RowInsert"));
  BitBtn14->setObjectName(QStringLiteral("RowDelete"));
  auto* insertRow = new QHBoxLayout;
  for (QPushButton* b : {BitBtn6, BitBtn7, BitBtn13, BitBtn14}) insertRow->addWidget(b);
  right->addLayout(insertRow);
  Button1 = Button("Plots", this);
  Button1->setEnabled(plot_ != nullptr);
  BitBtn1 = Button("Close", this);
  right->addWidget(Button1);
  right->addWidget(BitBtn1);
  right->addStretch(1);
  for (QWidget* w : std::initializer_list<QWidget*>{GroupBox1, ListBox1, Edit1, Edit2, Edit3, Edit4, Edit5,
                                                    SpinEdit1, SpinEdit2, SpinButton1Up,
                                                    SpinButton1Down, SpinButton2Up, SpinButton2Down})
    w->setProperty("helpContext", kControlHelp);

  // A child of the viewport, so GridMouse can place it with the coordinates of the mouse event.
  Panel1 = new QLabel(StringGrid1->viewport());
  Panel1->setAutoFillBackground(true);
  QPalette pp = Panel1->palette();
  pp.setColor(QPalette::Window, Qt::white);
  pp.setColor(QPalette::WindowText, Qt::red);
  Panel1->setPalette(pp);
  Panel1->setFont(ScaledFont(kFontPixels, QStringLiteral("Arial")));
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->hide();

  // Block tools.
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    RunTool([this] { buffer_.Clear(grid_, Block); });
  });
  connect(BitBtn3, &QPushButton::clicked, this, [this] {
    RunTool([this] { buffer_.Cut(grid_, Block); });
  });
  connect(BitBtn4, &QPushButton::clicked, this, [this] {
    // Copying leaves the grid as it is, so RunTool is told not to mark a change.
    RunTool([this] { buffer_.Copy(grid_, Block); }, false);
  });
  connect(BitBtn5, &QPushButton::clicked, this, [this] {
    // RunTool marks a change even when there was nothing to paste. The old value is restored and
    // not 0, because an earlier edit may already have set it.
    const std::uint8_t changedBefore = DataChanged;
    bool nothing = false;
    RunTool([this, &nothing] {
      // Pasting can enlarge the grid; the old size tells afterwards whether the model needs a
      // reset or just a repaint.
      const int rows = grid_.RowCount(), cols = grid_.ColCount();
      const BlockRect selection = SelectedBlock();
      std::optional<BlockRect> pasted;
      try {
        pasted = buffer_.Paste(grid_, selection);
      } catch (...) {
        // Paste may have resized the grid before it failed. The model is reset here because the
        // refresh in RunTool's own handler would not announce new rows or columns.
        if (rows != grid_.RowCount() || cols != grid_.ColCount()) {
          model_->reload();
          SetCountBoxes();
        }
        throw;
      }
      if (rows != grid_.RowCount() || cols != grid_.ColCount()) {
        // The reset comes before SelectBlock, since the indexes of added cells are not valid for
        // the view until then.
        model_->reload();
        SetCountBoxes();
        FitGridToScreen();
      }
      if (pasted) Block = *pasted;
      else nothing = true;
      model_->refresh();
      SelectBlock(Block);
    });
    // Nothing to paste is no change, and the user is told.
    if (nothing) {
      // Reached just when Paste came back without a block; after an error the flag is still false,
      // and the user sees the error without this message on top.
      DataChanged = changedBefore;
      ShowMessage(kNoDataInClipboard);
    }
  });
  auto fill = [this](FillDirection d) {
    RunTool([this, d] {
      const std::string x = FirstCommaToPoint(ToCp1250(Edit4->text()));
      const std::string inc = FirstCommaToPoint(ToCp1250(Edit5->text()));
      // The converted texts go back into the boxes, so the user sees the numbers the series was
      // filled with.
      Edit4->setText(FromCp1250(x));
      Edit5->setText(FromCp1250(inc));
      FillSeries(grid_, Block, x, inc, d);
    });
  };
  connect(BitBtn8, &QPushButton::clicked, this, [fill] { fill(FillDirection::Column); });
  connect(BitBtn15, &QPushButton::clicked, this, [fill] { fill(FillDirection::Row); });
  const std::pair<QPushButton*, int> rounds[] = {{BitBtn9, 2}, {BitBtn10, 3}, {BitBtn11, 4}};
  for (const auto& [b, digits] : rounds)
    connect(b, &QPushButton::clicked, this,
            [this, d = digits] { RunTool([this, d] { RoundBlock(grid_, Block, d); }); });
  connect(BitBtn12, &QPushButton::clicked, this,
          [this] { RunTool([this] { GeneralFormatBlock(grid_, Block); }); });
  // Shared by the four insert and delete buttons. The tool answers with the block to select next;
  // where its left or top is below 1, the steps that need a cell are left out.
  auto insertDelete = [this](BlockRect (*tool)(TDataMatrix&, const BlockRect&), bool columns,
                             bool insert) {
    RunTool([=, this] {
      const BlockRect b = tool(grid_, Block);
      Block = b;
      model_->reload();
      // Set before SetCountBoxes, because the new count reaches CountBoxChange, which would
      // otherwise hide the pair of buttons just used.
      KeepInsertButtons = 1;
      SetCountBoxes();
      FitGridToScreen();
      if (b.left >= 1 && b.top >= 1) SelectBlock(b);
      // After an insert the focus goes to the name box, ready for naming the new column or row;
      // after a delete it returns to the grid.
      if (columns) {
        if (b.left >= 1) SetCurrent(b.left, 1);
        ShowColName(b.left);
        (insert ? static_cast<QWidget*>(Edit3) : StringGrid1)->setFocus();
      } else {
        if (b.top >= 1) SetCurrent(1, b.top);
        ShowRowName(b.top);
        (insert ? static_cast<QWidget*>(Edit2) : StringGrid1)->setFocus();
      }
      // SetCurrent has reduced the selection to one cell, so the block is selected once more.
      if (b.left >= 1 && b.top >= 1) SelectBlock(b);
    });
  };
  connect(BitBtn6, &QPushButton::clicked, this, [=] { insertDelete(&InsertColumns, true, true); });
  connect(BitBtn7, &QPushButton::clicked, this, [=] { insertDelete(&DeleteColumns, true, false); });
  connect(BitBtn13, &QPushButton::clicked, this, [=] { insertDelete(&InsertRows, false, true); });
  connect(BitBtn14, &QPushButton::clicked, this, [=] { insertDelete(&DeleteRows, false, false); });

  // Names, steps and counts.
  connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& t) {
    // Typing a name writes it straight into the grid. Without a current cell the row is 0 and
    // nothing is stored, as row 0 holds the column names. DataChanged is set by the key press in
    // eventFilter.
    if (const int r = CurrentRow(); r >= 1) {
      grid_.SetCell(0, r, ToCp1250(t));
      model_->headerDataChanged(Qt::Vertical, r - 1, r - 1);
    }
  });
  connect(Edit3, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (const int c = CurrentCol(); c >= 1) {
      grid_.SetCell(c, 0, ToCp1250(t));
      model_->headerDataChanged(Qt::Horizontal, c - 1, c - 1);
    }
  });
  for (QLineEdit* e : {Edit1, Edit2, Edit3}) e->installEventFilter(this);
  // Esc in any of the controls closes the window.
  for (QWidget* w : std::initializer_list<QWidget*>{Edit4, Edit5, ListBox1, Button1, BitBtn2, BitBtn3,
                                                    BitBtn4, BitBtn5, BitBtn6, BitBtn7, BitBtn8,
                                                    BitBtn9, BitBtn10, BitBtn11, BitBtn12,
                                                    BitBtn13, BitBtn14, BitBtn15})
    w->installEventFilter(this);
  connect(Edit2, &QLineEdit::returnPressed, this, [this] { NameBoxEnter(true); });
  connect(Edit3, &QLineEdit::returnPressed, this, [this] { NameBoxEnter(false); });
  // Down means the next row, as row numbers grow downwards; for columns the same arrow goes to the
  // next column on the right.
  connect(SpinButton1Down, &QToolButton::clicked, this, [this] { Step(true, 1); });
  connect(SpinButton1Up, &QToolButton::clicked, this, [this] { Step(true, -1); });
  connect(SpinButton2Down, &QToolButton::clicked, this, [this] { Step(false, 1); });
  connect(SpinButton2Up, &QToolButton::clicked, this, [this] { Step(false, -1); });
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int v) { CountBoxChange(true, v); });
  connect(SpinEdit2, &QSpinBox::valueChanged, this, [this](int v) { CountBoxChange(false, v); });

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(ListBox1, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ListBox1Click(ListBox1->row(item)); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { close(); });
  connect(StringGrid1, &QTableView::doubleClicked, this, [] {});  // data cells never switch
  // The header shows a move; the matrix takes it and the header returns to its order.
  for (QHeaderView* h : {StringGrid1->horizontalHeader(), StringGrid1->verticalHeader()}) {
    connect(h, &QHeaderView::sectionMoved, this, [this, h](int, int from, int to) {
      {
        // Moving the section back would send sectionMoved again and repeat the move, hence the
        // blocked signals.
        const QSignalBlocker block(h);
        // The header has to return to its own order because the data moves in the grid: a header
        // moved as well would shift the column twice. Dragging section 2 to 0 moves grid column 3
        // to 1.
        h->moveSection(to, from);
      }
      const bool columns = h->orientation() == Qt::Horizontal;
      (columns ? MoveColumn : MoveRow)(grid_, from + 1, to + 1);
      DataChanged = 1;
      model_->refresh();
      // The cursor follows the moved column or row to its new place.
      if (columns) SetCurrent(to + 1, std::max(CurrentRow(), 1));
      else SetCurrent(std::max(CurrentCol(), 1), to + 1);
    });
  }
  connect(StringGrid1->horizontalHeader(), &QHeaderView::sectionPressed, this,
          [this](int s) { HeaderClicked(Qt::Horizontal, s); });
  connect(StringGrid1->verticalHeader(), &QHeaderView::sectionPressed, this,
          [this](int s) { HeaderClicked(Qt::Vertical, s); });
  setWindowState(Qt::WindowMaximized);
}

TNoDatEdit::~TNoDatEdit() = default;

// Converts a design size to this screen: at twice the design height 9 becomes 18. The minimum of 1
// keeps small parts visible on low screens.
int TNoDatEdit::Scaled(int designPixels) const {
  return std::max(1, static_cast<int>(std::lround(designPixels * scale_)));
}

QFont TNoDatEdit::ScaledFont(int designPixels, const QString& family) const {
  QFont f = family.isEmpty() ? font() : QFont(family);
  f.setPixelSize(Scaled(designPixels));
  return f;
}

// Returns the grid's row number, one more than the model's. Since row 0 holds names, 0 is free to
// mean that there is no current cell.
int TNoDatEdit::CurrentRow() const {
  const QModelIndex i = StringGrid1->currentIndex();
  return i.isValid() ? i.row() + 1 : 0;
}

int TNoDatEdit::CurrentCol() const {
  const QModelIndex i = StringGrid1->currentIndex();
  return i.isValid() ? i.column() + 1 : 0;
}

void TNoDatEdit::SetCurrent(int col, int row) {
  const QModelIndex i = model_->index(row - 1, col - 1);
  // Numbers outside the matrix give an invalid index and leave the cursor where it was, so callers
  // may pass a row 0 that comes from an empty matrix.
  if (!i.isValid()) return;
  // Selects the one cell and drops any block; callers that want both select the block afterwards.
  StringGrid1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
  StringGrid1->scrollTo(i);
}

void TNoDatEdit::SelectBlock(const BlockRect& b) {
  // The far edges are cut to the grid: in a grid of 5 columns a block up to column 9 ends at 4. A
  // left or top outside the grid leaves the selection unchanged.
  const int right = std::min(b.right, grid_.ColCount() - 1);
  const int bottom = std::min(b.bottom, grid_.RowCount() - 1);
  const QModelIndex tl = model_->index(b.top - 1, b.left - 1);
  const QModelIndex br = model_->index(bottom - 1, right - 1);
  if (!tl.isValid() || !br.isValid()) return;
  auto* sel = StringGrid1->selectionModel();
  // The cursor moves without touching the selection, and the next line replaces the selection as a
  // whole.
  sel->setCurrentIndex(tl, QItemSelectionModel::NoUpdate);
  sel->select(QItemSelection(tl, br), QItemSelectionModel::ClearAndSelect);
}

BlockRect TNoDatEdit::SelectedBlock() const {
  const QItemSelection s = StringGrid1->selectionModel()->selection();
  // Without a selection the current cell serves as a block of one, or cell 1, 1 when there is no
  // current cell either.
  if (s.isEmpty()) {
    const int c = std::max(CurrentCol(), 1), r = std::max(CurrentRow(), 1);
    return {c, r, c, r};
  }
  const QItemSelectionRange& range = s.first();
  return {range.left() + 1, range.top() + 1, range.right() + 1, range.bottom() + 1};
}

void TNoDatEdit::FitGridToScreen() {
  // The qualifier picks the free function; inside the class the plain name would find this method.
  const GridFit f = zx::FitGridToScreen(screenHeight_, grid_.ColCount(), grid_.RowCount());
  // Kept because GridMouse sets the columns back to this width after a click or drag.
  colWidth_ = f.colWidth;
  auto* h = StringGrid1->horizontalHeader();
  auto* v = StringGrid1->verticalHeader();
  // The minimum is lowered first, since a section cannot be made smaller than it and the fitted
  // sizes could be refused.
  h->setMinimumSectionSize(10);
  v->setMinimumSectionSize(10);
  h->setDefaultSectionSize(f.colWidth + 1);
  v->setDefaultSectionSize(f.rowHeight + 1);
  h->setFixedHeight(f.rowHeight + 1);
  v->setFixedWidth(f.nameColWidth + 1);
  // Columns that were resized one by one, such as the one widened by the right button, need not
  // follow the default, so each is checked.
  for (int c = 0; c < model_->columnCount(); ++c)
    if (h->sectionSize(c) != f.colWidth + 1) h->resizeSection(c, f.colWidth + 1);
  StringGrid1->setHorizontalScrollBarPolicy(f.horizontalBar ? Qt::ScrollBarAlwaysOn
                                                            : Qt::ScrollBarAlwaysOff);
  StringGrid1->setVerticalScrollBarPolicy(f.verticalBar ? Qt::ScrollBarAlwaysOn
                                                        : Qt::ScrollBarAlwaysOff);
  StringGrid1->setFixedSize(f.width, f.height);
  if (Corner) Corner->setGeometry(0, 0, f.nameColWidth + 1, f.rowHeight + 1);
  StringGrid1->viewport()->update();
}

// Brings colours, editing, header moves and tools in line with InNMode, so the caller must set the
// flag first.
void TNoDatEdit::ApplyModeLook() {
  QPalette p = StringGrid1->palette();
  p.setColor(QPalette::Base, InNMode ? kNModeColour : kEModeColour);
  StringGrid1->setPalette(p);
  const char* word = InNMode ? "N-Mode" : "E-Mode";
  // The mode word is kept in the grid's corner cell while the window is open; FormClose replaces
  // it before the matrix is written.
  grid_.SetCell(0, 0, word);
  if (Corner) Corner->setText(QString::fromLatin1(word));
  if (InNMode) {
    // A typed key starts the cell's editor with that key.
    StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    StringGrid1->horizontalHeader()->setSectionsMovable(true);
    StringGrid1->verticalHeader()->setSectionsMovable(true);
  } else {
    // In E-Mode keys and double clicks must not open an editor, because there they select blocks.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->horizontalHeader()->setSectionsMovable(false);
    StringGrid1->verticalHeader()->setSectionsMovable(false);
  }
  model_->setEditable(InNMode != 0);
  const bool e = !InNMode;
  for (QWidget* w : std::initializer_list<QWidget*>{BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn8, BitBtn15, BitBtn9,
                                                    BitBtn10, BitBtn11, BitBtn12, Edit4, Edit5})
    w->setVisible(e);
  Tools->setVisible(e);
  // The two labels have no member of their own and are found by the object names given in the
  // constructor.
  findChild<QLabel*>(QStringLiteral("xLabel"))->setVisible(e);
  findChild<QLabel*>(QStringLiteral("incLabel"))->setVisible(e);
  ListBox1->setVisible(!e);
  // Both pairs start hidden in either mode; a header click in E-Mode brings up the pair that fits
  // it.
  SetInsertButtons(false, false);
}

// The pairs share one line and carry the same captions, Insert and Delete, so the callers show one
// pair at most.
void TNoDatEdit::SetInsertButtons(bool columnPair, bool rowPair) {
  BitBtn6->setVisible(columnPair);
  BitBtn7->setVisible(columnPair);
  BitBtn13->setVisible(rowPair);
  BitBtn14->setVisible(rowPair);
}

void TNoDatEdit::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Later show events must not reset the mode and the cursor or clear DataChanged.
  if (!activated_) {
    activated_ = true;
    FormActivate();
  }
}

// Sets the start state once the matrix has been read. The model is reset before the cursor is
// placed, because the grid was filled behind its back and its indexes have to match the new size.
void TNoDatEdit::FormActivate() {
  SwallowCornerClick = 1;
  InNMode = 1;
  ApplyModeLook();
  QFont f = StringGrid1->font();
  f.setPointSize(8);
  StringGrid1->setFont(f);
  for (QWidget* w : std::initializer_list<QWidget*>{SpinEdit1, SpinEdit2, Edit2, Edit3})
    w->setFont(ListBox1->font());
  model_->reload();
  FitGridToScreen();
  ListBox1->clear();
  for (const char* op : kOperationList) ListBox1->addItem(QString::fromLatin1(op));
  ListBox1->setCurrentRow(0);
  Edit1->hide();
  Label1->setText(QStringLiteral(" Select operation "));
  SetCountBoxes();
  // The cursor comes from the caller and may not fit the matrix just read; the fitted values are
  // stored back for the plot call.
  const int row = ClampCursor(GridRow, grid_.RowCount());
  const int col = ClampCursor(GridCol, grid_.ColCount());
  GridRow = row;
  GridCol = col;
  SetCurrent(col, row);
  ShowNames();
  StringGrid1->setFocus();
  // Cleared near the end of the set-up, so that what follows from the user is what counts as a
  // change.
  DataChanged = 0;
  RecordDragSource = 1;
  Panel1->resize(2 * colWidth_, 2 * StringGrid1->verticalHeader()->defaultSectionSize());
}

void TNoDatEdit::SetCountBoxes() {
  // Marks the new values as coming from the program: setValue sends valueChanged at once, and
  // CountBoxChange must not treat it as a request to resize.
  settingCounts_ = true;
  SpinEdit1->setValue(grid_.RowCount() - 1);
  SpinEdit2->setValue(grid_.ColCount() - 1);
  settingCounts_ = false;
}

void TNoDatEdit::ShowRowName(int row) {
  // The name shown can belong to a clicked header and not to the current row. With the signal let
  // through, the textChanged handler would write it over the current row's name.
  const QSignalBlocker b(Edit2);
  Edit2->setText(row >= 1 ? FromCp1250(grid_.Cell(0, row)) : QString());
  Edit2->setCursorPosition(0);  // a name padded with blanks shows its start
}

void TNoDatEdit::ShowColName(int col) {
  const QSignalBlocker b(Edit3);
  Edit3->setText(col >= 1 ? FromCp1250(grid_.Cell(col, 0)) : QString());
  Edit3->setCursorPosition(0);
}

void TNoDatEdit::ShowNames() {
  ShowRowName(CurrentRow());
  ShowColName(CurrentCol());
}

// Runs a block tool under the busy cursor and brings the view up to date. A tool that fails may
// have altered some cells already, so the failure path also marks the change and refreshes before
// it passes the error on to RunGuarded.
template <typename F>
void TNoDatEdit::RunTool(F&& tool, bool changes) {
  BusyCursor busy;
  const bool ok = RunGuarded([&] {
    try {
      tool();
    } catch (...) {
      if (changes) DataChanged = 1;
      model_->refresh();
      throw;
    }
  });
  if (changes) DataChanged = 1;
  if (ok) model_->refresh();
}

void TNoDatEdit::ToggleMode() {
  if (InNMode) {
    RefocusNameBox = 0;
    InNMode = 0;
    ApplyModeLook();
  } else {
    InNMode = 1;
    ApplyModeLook();
    // Goes back to the cell that the last header click or block selection in E-Mode remembered; it
    // has to come before ShowNames, which reads the current cell.
    SetCurrent(ReturnCol, ReturnRow);
    ShowNames();
    RefocusNameBox = 1;
    // The corner selects the whole matrix just after a cell or header has been pressed in E-Mode.
    // Until then its click is swallowed, so the clicks of a mode switch do not select everything.
    SwallowCornerClick = 1;
  }
}

void TNoDatEdit::HeaderClicked(Qt::Orientation orientation, int section) {
  // Compared on release in eventFilter, so that a press on one section and a release on another is
  // not taken for a click.
  pressedSection_ = section;
  if (InNMode) {
    // A header click in N-Mode shows that row's or column's name.
    if (orientation == Qt::Horizontal) ShowColName(section + 1);
    else ShowRowName(section + 1);
    return;
  }
  SwallowCornerClick = 0;
  const int index = section + 1;
  if (orientation == Qt::Horizontal) {
    // The block covers the column without its name: in a grid of 11 rows, column 3 gives the block
    // from 3, 1 to 3, 10.
    Block = {index, 1, index, grid_.RowCount() - 1};
    // Leaving E-Mode will put the cursor at the column's last row.
    ReturnRow = grid_.RowCount() - 1;
    ReturnCol = index;
    SelectBlock(Block);
    SetInsertButtons(true, false);
    ShowColName(index);
  } else {
    Block = {1, index, grid_.ColCount() - 1, index};
    ReturnRow = index;
    ReturnCol = grid_.ColCount() - 1;
    SelectBlock(Block);
    SetInsertButtons(false, true);
    ShowRowName(index);
  }
}

void TNoDatEdit::AfterCountChange() {
  DataChanged = 1;
  // Read before the reset, which clears the view's current cell.
  const int row = CurrentRow(), col = CurrentCol();
  model_->reload();
  // Keeps the cursor as near as possible: row 12 in a matrix cut to 8 data rows becomes 8. With no
  // rows left the result is 0, which SetCurrent ignores.
  SetCurrent(std::min(std::max(col, 1), grid_.ColCount() - 1),
             std::min(std::max(row, 1), grid_.RowCount() - 1));
  FitGridToScreen();
  if (!KeepInsertButtons) SetInsertButtons(false, false);
  // The request to keep the buttons holds for one change of the counts.
  KeepInsertButtons = 0;
}

// Takes the changes of both count boxes. A value set by the program that equals the grid's size
// needs no resizing; other values go to the resize functions, and the view is rebuilt when they
// report success.
void TNoDatEdit::CountBoxChange(bool rows, int value) {
  const int current = rows ? grid_.RowCount() - 1 : grid_.ColCount() - 1;
  if (settingCounts_ && value == current) {
    if (!KeepInsertButtons) SetInsertButtons(false, false);
    KeepInsertButtons = 0;
    return;
  }
  if (!(rows ? SetDataRows : SetDataCols)(grid_, value)) return;
  AfterCountChange();
}

void TNoDatEdit::Step(bool rows, int delta) {
  int c = std::max(CurrentCol(), 1), r = std::max(CurrentRow(), 1);
  // The inner maximum matters in an empty matrix: std::clamp requires an upper bound not below the
  // lower one. At either end the cursor stays where it is.
  if (rows) r = std::clamp(r + delta, 1, std::max(grid_.RowCount() - 1, 1));
  else c = std::clamp(c + delta, 1, std::max(grid_.ColCount() - 1, 1));
  SetCurrent(c, r);
  ShowNames();
  QLineEdit* box = rows ? Edit2 : Edit3;
  box->setFocus();
  SelectName(box);
  SetInsertButtons(false, false);
}

// Enter stores the name and goes on to the next row or column, so a series of names can be typed
// without the mouse. In a grid of 5 rows it stops at row 4, the last; the name typed there is
// already stored by the textChanged handler.
void TNoDatEdit::NameBoxEnter(bool row) {
  if (row) {
    const int r = CurrentRow();
    if (r < 1 || r >= grid_.RowCount() - 1) return;
    grid_.SetCell(0, r, ToCp1250(Edit2->text()));
    SetCurrent(std::max(CurrentCol(), 1), r + 1);
    ShowRowName(r + 1);
    Edit2->setFocus();
    SelectName(Edit2);
  } else {
    const int c = CurrentCol();
    if (c < 1 || c >= grid_.ColCount() - 1) return;
    grid_.SetCell(c, 0, ToCp1250(Edit3->text()));
    SetCurrent(c + 1, std::max(CurrentRow(), 1));
    ShowColName(c + 1);
    Edit3->setFocus();
    SelectName(Edit3);
  }
  model_->refresh();
}

// Works on the release, when the view has already dealt with the key press, so the names shown
// belong to the cell reached.
void TNoDatEdit::GridKeyReleased(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    QApplication::beep();
    const CellPos next = CellAfterEnter(grid_, {std::max(CurrentCol(), 1), std::max(CurrentRow(), 1)});
    SetCurrent(next.col, next.row);
  }
  // Any key other than navigation, modifiers and Esc counts as a change; the cell texts are not
  // compared here.
  if (!IsNavigationKey(key) && !IsModifierKey(key) && key != Qt::Key_Escape) {
    DataChanged = 1;
  } else if (CurrentRow() >= 1 && CurrentCol() >= 1) {
    ShowNames();
  }
  if (!InNMode) {
    SetInsertButtons(false, false);
    // Moving by keys in E-Mode shrinks the block to the current cell, so the next tool acts on
    // that cell and not on the old block.
    Block = {std::max(CurrentCol(), 1), std::max(CurrentRow(), 1), std::max(CurrentCol(), 1),
             std::max(CurrentRow(), 1)};
    SelectBlock(Block);
  }
}

// Ends a drag by moving the source's text to the cell under the mouse and emptying the source. A
// cell holding more than blanks is overwritten just after a Yes.
void TNoDatEdit::DropOn(int col, int row) {
  RecordDragSource = 1;
  // A release outside the cells arrives as -1, and the source then keeps its text.
  if (col < 1 || row < 1) return;
  if ((col != DragSourceCol || row != DragSourceRow) && DragSourceCol >= 1 && DragSourceRow >= 1) {
    const std::string text = grid_.Cell(DragSourceCol, DragSourceRow);
    bool move = StripBlanks(grid_.Cell(col, row)).empty();
    if (!move)
      move = Messages().Show(MsgIcon::Warning, "Cell is not empty, overwrite?", MsgButtons::YesNo,
                             "") == MsgAnswer::Yes;
    if (move) {
      grid_.SetCell(col, row, text);
      grid_.SetCell(DragSourceCol, DragSourceRow, {});
      DataChanged = 1;
      model_->refresh();
    }
  }
  SetCurrent(col, row);
  if (row == DragSourceRow + 1) SelectBlock({col, row, col, row + 1});
}

bool TNoDatEdit::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  // Takes Esc from the watched controls and closes the window. The event stops here, so the
  // control does not act on the key as well.
  if (t == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      watched != StringGrid1->viewport()) {
    close();
    return true;
  }
  // The corner cell: its double click switches the mode; in E-Mode a click selects all.
  if (Corner && watched == Corner->parent()) {
    if (t == QEvent::MouseButtonDblClick) {
      ToggleMode();
      return true;
    }
    if (t == QEvent::MouseButtonPress) {
      MouseCol = 0;
      MouseRow = 0;
      if (!InNMode && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (!SwallowCornerClick && grid_.ColCount() > 1 && grid_.RowCount() > 1) {
          Block = {1, 1, grid_.ColCount() - 1, grid_.RowCount() - 1};
          SelectBlock(Block);
        }
        SetInsertButtons(false, false);
      }
      // The button must not see the press or the release below, since its own click would select
      // the whole table in either mode.
      return true;
    }
    if (t == QEvent::MouseButtonRelease) return true;
    return false;
  }
  if (watched == SpinEdit1 && t == QEvent::FocusOut) {
    // Hidden rows are discarded on leaving the box and not at each new value, because typing 12
    // passes through 1 first and would cost rows the user means to keep.
    DiscardHiddenRows(grid_);
    DataChanged = 1;
  } else if (watched == SpinEdit2 && t == QEvent::FocusOut) {
    DiscardHiddenCols(grid_);
    DataChanged = 1;
  } else if ((watched == Edit1 || watched == Edit2 || watched == Edit3) && t == QEvent::KeyPress) {
    // Keys without text, such as the arrows, just move in the box and are not counted.
    if (!static_cast<QKeyEvent*>(event)->text().isEmpty()) DataChanged = 1;
  } else if (watched == Edit1 && t == QEvent::KeyRelease &&
             (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter)) {
    Edit1KeyUp();
  } else if (InNMode && t == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
             (watched == StringGrid1->horizontalHeader()->viewport() ||
              watched == StringGrid1->verticalHeader()->viewport())) {
    // A header click (press and release on one section) goes to the pending operation.
    const bool columns = watched == StringGrid1->horizontalHeader()->viewport();
    QHeaderView* h = columns ? StringGrid1->horizontalHeader() : StringGrid1->verticalHeader();
    const int section = h->logicalIndexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    // Pressing section 2 and releasing on 4 is a move and starts no operation. A release beyond
    // the last section gives -1 and is left out too.
    if (section >= 0 && section == pressedSection_) {
      if (columns) StringGrid1MouseUp(section + 1, 0);
      else StringGrid1MouseUp(0, section + 1);
    }
    // Forgets the press, so that a later release without one of its own matches nothing.
    pressedSection_ = -1;
  } else if (watched == StringGrid1 && t == QEvent::KeyRelease) {
    GridKeyReleased(static_cast<QKeyEvent*>(event)->key());
  } else if (watched == StringGrid1->horizontalHeader()->viewport() &&
             t == QEvent::MouseButtonPress && InNMode &&
             static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    const int c = StringGrid1->horizontalHeader()->logicalIndexAt(
        static_cast<QMouseEvent*>(event)->position().toPoint());
    // Widens the column so that a long name can be read while the right button is held; the
    // release fits all columns to their normal width again.
    if (c >= 0) StringGrid1->horizontalHeader()->resizeSection(c, 145);
    RecordDragSource = 0;
    return true;
  } else if (watched == StringGrid1->horizontalHeader()->viewport() &&
             t == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    FitGridToScreen();
    return true;
  } else if (watched == StringGrid1->viewport()) {
    // Called before the test below because it updates dragging_. While a cell is dragged the view
    // does not get the moves, as it would extend its selection with them.
    GridMouse(event);
    if ((t == QEvent::MouseMove && dragging_) ||
        ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease) &&
         static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && InNMode))
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TNoDatEdit::GridMouse(QEvent* event) {
  const QEvent::Type t = event->type();
  if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove)
    return;
  auto* m = static_cast<QMouseEvent*>(event);
  const QPoint p = m->position().toPoint();
  const QModelIndex i = StringGrid1->indexAt(p);
  // Outside the cells both numbers are -1, which tells this case from 0, the number of the name
  // row and column.
  MouseCol = i.isValid() ? i.column() + 1 : -1;
  MouseRow = i.isValid() ? i.row() + 1 : -1;
  if (InNMode) {
    // Both tests are needed: a move reports no single button, just those held down, while on
    // release the right button is no longer among those held.
    if (m->buttons() & Qt::RightButton || m->button() == Qt::RightButton) {
      if (t == QEvent::MouseButtonRelease) {
        Panel1->hide();
        FitGridToScreen();
        return;
      }
      Panel1->setText(QStringLiteral("Row %1, Col %2").arg(MouseRow).arg(MouseCol));
      // Placed left of and above the pointer, so that it does not cover the cell it describes.
      Panel1->move(p.x() - 10 - Panel1->width(), p.y() - Panel1->height());
      Panel1->show();
      Panel1->raise();
      return;
    }
    if (t == QEvent::MouseButtonPress && m->button() == Qt::LeftButton && i.isValid()) {
      DragSourceCol = MouseCol;
      DragSourceRow = MouseRow;
      dragging_ = false;
    } else if (t == QEvent::MouseMove && (m->buttons() & Qt::LeftButton) && DragSourceCol >= 1) {
      // A drag begins when the pointer reaches another cell, so a click with a slight movement
      // stays a click.
      if (!dragging_ && i.isValid() && (MouseCol != DragSourceCol || MouseRow != DragSourceRow))
        dragging_ = true;
      StringGrid1->viewport()->setCursor(dragging_ ? Qt::DragMoveCursor : Qt::ArrowCursor);
    } else if (t == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
      // The drop comes before the source is cleared, since DropOn still reads DragSourceCol and
      // DragSourceRow.
      if (dragging_) DropOn(MouseCol, MouseRow);
      dragging_ = false;
      DragSourceCol = DragSourceRow = 0;
      StringGrid1->viewport()->unsetCursor();
      for (int c = 0; c < model_->columnCount(); ++c)
        StringGrid1->horizontalHeader()->resizeSection(c, colWidth_ + 1);
      if (CurrentRow() >= 1 && CurrentCol() >= 1) ShowNames();
    }
    return;
  }
  // E-Mode.
  if (t == QEvent::MouseButtonPress) {
    SetInsertButtons(false, false);
    if (m->button() == Qt::LeftButton) SwallowCornerClick = 0;
  } else if (t == QEvent::MouseButtonRelease) {
    // The block tools work on Block and not on the view's selection, so it is taken over here when
    // the mouse is released. Its upper left cell is also where the cursor goes on leaving E-Mode.
    Block = SelectedBlock();
    ReturnRow = Block.top;
    ReturnCol = Block.left;
    if (MouseCol > 0) ShowColName(CurrentCol());
    if (MouseRow > 0) ShowRowName(CurrentRow());
  }
}

void TNoDatEdit::Button1Click() {
  if (!plot_) return;
  RunGuarded([this] {
    const std::string path = WritePlotFile(DataRoot, grid_);
    ShortString result, help(HelpFileName), root(DataRoot), file(path), results(ResultsName),
        presentation(PresentationName);
    // Passed as copies that the plot function may change; when it throws, GridRow and GridCol keep
    // their values.
    std::int32_t row = GridRow, col = GridCol;
    plot_(result, help, root, file, results, presentation, row, col, 1, PrintEnabled);
    GridRow = row;
    GridCol = col;
    SetCurrent(GridCol, GridRow);
    ShowNames();
    StringGrid1->setFocus();
  });
}

// Runs one step of a list operation. The current cell goes into operations_, the handler works,
// and the list item, prompt, input box, cursor and focus are then taken back from it. This also
// happens after an error, so the window shows the state the operation is really in.
template <typename F>
void TNoDatEdit::RunOperation(F&& handler) {
  BusyCursor busy;
  const int cols = grid_.ColCount(), rows = grid_.RowCount();
  TColumnOperations& ops = operations_;
  ops.CurrentCol = std::max(CurrentCol(), 1);
  ops.CurrentRow = std::max(CurrentRow(), 1);
  // Cleared so that it speaks for this step alone. The window's own flag is raised from it and not
  // lowered, since earlier changes still count.
  ops.DataChanged = false;
  RunGuarded(handler);
  if (ops.DataChanged) DataChanged = 1;
  // A new size needs a model reset and new counts, while changed contents need a repaint alone.
  if (cols != grid_.ColCount() || rows != grid_.RowCount()) {
    model_->reload();
    SetCountBoxes();
  } else {
    model_->refresh();
  }
  {
    const QSignalBlocker b(ListBox1);
    ListBox1->setCurrentRow(ops.ListItem);
  }
  Label1->setText(QString::fromLatin1(ops.Prompt.c_str()));
  Edit1->setText(FromCp1250(ops.InputText));
  Edit1->setVisible(ops.InputVisible);
  SetCurrent(std::clamp(ops.CurrentCol, 1, std::max(grid_.ColCount() - 1, 1)),
             std::clamp(ops.CurrentRow, 1, std::max(grid_.RowCount() - 1, 1)));
  ShowNames();
  FitGridToScreen();
  // Comes last, after Edit1 has been shown or hidden, because a hidden box cannot take the focus.
  switch (ops.Focus) {
    case OperationFocus::List: ListBox1->setFocus(); break;
    case OperationFocus::Grid: StringGrid1->setFocus(); break;
    case OperationFocus::Input: Edit1->setFocus(); break;
  }
}

void TNoDatEdit::ListBox1Click(int item) {
  RunOperation([&] { operations_.ListBox1Click(item); });
}

void TNoDatEdit::Edit1KeyUp() {
  const std::string text = ToCp1250(Edit1->text());
  RunOperation([&] { operations_.Edit1KeyUp(text); });
}

// A header is reported with a 0: column 3's header comes as 3, 0 and row 3's as 0, 3.
void TNoDatEdit::StringGrid1MouseUp(int col, int row) {
  Panel1->hide();
  RunOperation([&] { operations_.StringGrid1MouseUp(col, row); });
  DragSourceCol = DragSourceRow = 0;
}

// Hands the matrix back as the exchange record and keeps the cursor for the caller. A false result
// means that the window has to stay open.
bool TNoDatEdit::FormClose() {
  GridRow = std::max(CurrentRow(), 1);
  GridCol = std::max(CurrentCol(), 1);
  BusyCursor busy;
  // The corner holds the mode word while editing, and the record must carry the family word in its
  // place. When the write fails, the mode word is put back for further work.
  grid_.SetCell(0, 0, kFamilyWord);
  // A failed write has shown its error box; the window stays open.
  if (!WriteExchange(DataRoot, MatrixName, grid_)) {
    grid_.SetCell(0, 0, InNMode ? "N-Mode" : "E-Mode");
    return false;
  }
  // Done after a successful write, since it empties the very cells that were written.
  grid_.ClearCells();
  model_->refresh();
  return true;
}

void TNoDatEdit::reject() {
  // A hidden window has nothing to write: after a close the grid is already cleared, and another
  // write would replace the record with blanks.
  if (!isVisible()) return QDialog::reject();
  if (FormClose()) QDialog::reject();
}

void RunDataEditor(TNoDatEditArgs args, std::int32_t& row, std::int32_t& col,
                   std::uint8_t& changed) {
  // Lives outside the guarded call so that DataChanged can still be read after an error; when no
  // window could be made, the answer is 0.
  std::unique_ptr<TNoDatEdit> window;
  RunGuarded([&] {
    window = std::make_unique<TNoDatEdit>(args);
    {
      BusyCursor busy;
      SetApplicationHelpFile(args.helpFile);
      // The matrix and the cursor must be in place before exec, because the first show sets up the
      // grid from them. If reading fails, the window does not open and the caller's row and col
      // stay as they were.
      window->MatrixName = ReadExchange(args.dataRoot, window->Grid());
      window->setWindowTitle(QStringLiteral("Data Manager, File: ") +
                             FromCp1250(window->MatrixName));
      window->GridRow = row;
      window->GridCol = col;
    }
    window->exec();
    // FormClose has stored the last cell in these two fields, counted from 1 as in the grid.
    row = window->GridRow;
    col = window->GridCol;
  });
  changed = window ? window->DataChanged : 0;
}

}  // namespace zx
