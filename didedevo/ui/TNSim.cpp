/*
 * Compares two molecules: it loads them from files, shows either one or both in a GL view and
 * lists their atom pairs in a grid. The comparison object owns the molecules and the pair rows;
 * the grid is a copy, filled from the rows and pulled back before a calculation. Hidden radio
 * buttons record which molecule is shown. A load or a double click goes through RadioButtonClick,
 * which selects the text to show, and AfterParse then rebuilds the atoms, number pictures and view
 * centre from it. The comparison is created at the first show event, so loading must come after
 * that.
 */
#include "TNSim.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cctype>

#include "viewercommon/LabelPicture.h"
#include "datafiles/Paths.h"
#include "datafiles/TextHelpers.h"
#include "platform/BusyCursor.h"
#include "platform/Clipboard.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/qt/GLSurface.h"
#include "platform/qt/QtPlatform.h"
#include "viewercommon/GLView.h"
#include "viewercommon/SliderIcons.h"
#include "viewercommon/ToolGlyph.h"
#include "viewercommon/ToolWindow.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/TextFields.h"

namespace zx::didedevo {

namespace {

// Red is the lowest byte: 170 + 238 * 256 = 61098.
constexpr std::uint32_t kPanelColour = 61098;  // red 170, green 238, blue 0

// The first field is the number used by ToolButton() and the handlers, not the position in the
// bar.
const ToolButtonDef kButtons[] = {
    {2, "M1", "Načtení referenční molekuly", false},
    {5, "M2", "Načtení porovnávané molekuly", false},
    {1, "Mol", "Uložení do souboru ve formátu *.mol", false},
    {4, "Clp", "Export do schránky", false},
    {7, "Pic", "Export do souboru", false},
    {28, "Rot", "Rotace molekuly myší", true},
    {32, "Mv", "Posun molekuly myší", true},
    {30, "H", "Skrýt/zobrazit atomy vodíku", true},
    {11, "12", "Zobrazení pořadových čísel atomů", true},
    {12, "Dif", "Diferenční obarvení obou molekul", true},
};

// The tool buttons that a built model enables (the view, the exports, the mouse modes).
constexpr int kModelButtons[] = {1, 4, 7, 11, 28, 30, 32};

// The index is the grid column. Column 2 holds the partner atom that can be typed, column 4 the x
// mark, and the untitled column 6 is hidden.
const char* const kHeaders[] = {"Molecule 1", "Atom 1", "Molecule 2", "Atom2", "Compare", "Distance", ""};

// The cast to unsigned char matters for accented letters: as a negative char they would be outside
// the range that toupper accepts.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// scale_ must be set before MakeControls, which sizes the label fonts by it. A screen 1200 high
// gives 1200 / 600 = 2, so the window starts at 1800 by 1120.
TNSim::TNSim(const TNOkoArgs& args, QWidget* parent) : QDialog(parent) {
  winVersionCode_ = args.winVersionCode;
  helpFile_ = args.helpFile;
  dataRoot_ = args.dataRoot;
  installRoot_ = args.installRoot;
  moleculeFolder_ = args.moleculeFolder;
  printAllowed_ = args.printAllowed;
  scale_ = PrimaryScreenHeight() / 600.0;
  SetApplicationHelpFile(helpFile_);
  setWindowTitle(QStringLiteral("Similarity"));
  setProperty("helpContext", kSimHelpContext);
  MakeControls();
  resize(static_cast<int>(900 * scale_), static_cast<int>(560 * scale_));
}

// The GL objects go first, while the view widget still exists; Qt deletes the child widgets later,
// in the base class destructor.
TNSim::~TNSim() { ReleaseViewGL(glView_, glReady_, renderer_); }

// The number indexes the array directly, so it has to be one that kButtons lists.
QToolButton* TNSim::ToolButton(int number) const { return buttons_[static_cast<std::size_t>(number)]; }

QWidget* TNSim::glView() const { return glView_; }

void TNSim::Message(const std::string& text) { ShowError(text); }

void TNSim::MakeControls() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setIconSize(QSize(24, 24));
  AddToolButtons(ToolBar1, kButtons, buttons_);
  auto on = [this](int n, auto f) { connect(ToolButton(n), &QToolButton::clicked, this, f); };
  on(2, [this] { ToolButton2Click(); });
  on(5, [this] { ToolButton5Click(); });
  on(1, [this] { ToolButton1Click(); });
  on(4, [this] { ToolButton4Click(); });
  on(7, [this] { ToolButton7Click(); });
  on(12, [this] { ToolButton12Click(); });
  on(11, [this] { Redraw(); });
  on(30, [this] { Redraw(); });
  PairMouseModeButtons(ToolButton(28), ToolButton(32));

  Panel2 = new QWidget(this);
  Panel2->setAutoFillBackground(true);
  ScrollBar1 = PanelSlider(Panel2, 2, 100, "");
  ScrollBar2 = PanelSlider(Panel2, 10, 400, "Velikost molekuly");
  ScrollBar3 = PanelSlider(Panel2, 2, 100, "");
  // The handler writes Edit[4] to Edit[6] and redraws the view, so no slider may move until these
  // have been created further down.
  for (QScrollBar* s : {ScrollBar1, ScrollBar2, ScrollBar3})
    connect(s, &QScrollBar::valueChanged, this, [this] { UpdateViewScales(); });
  Image1 = new QLabel(Panel2);
  Image2 = new QLabel(Panel2);
  Image3 = new QLabel(Panel2);
  const char* checkHints[] = {"", "Povolení změny velikosti molekuly", "Povolení změny průměru atomů",
                              "Povolení změny průměru vazeb"};
  const char* editHints[] = {"Míra velikosti molekuly v %", "Míra velikosti atomů v %", "Míra velikosti vazeb v %"};
  for (int k = 1; k <= 3; ++k) {
    auto* c = new QCheckBox(Panel2);
    c->setObjectName(QStringLiteral("CheckBox%1").arg(k));
    c->setToolTip(QString::fromUtf8(checkHints[k]));
    CheckBox[static_cast<std::size_t>(k)] = c;
    auto* e = new QLineEdit(Panel2);
    e->setObjectName(QStringLiteral("Edit%1").arg(k + 3));
    e->setToolTip(QString::fromUtf8(editHints[k - 1]));
    e->installEventFilter(this);
    Edit[static_cast<std::size_t>(k + 3)] = e;
  }
  // Boxes and edits run molecule, atoms, bonds, but the sliders are numbered atoms, molecule,
  // bonds. CheckBox 2 therefore belongs to ScrollBar1 and Edit[5].
  const std::pair<QScrollBar*, QLineEdit*> bound[] = {{ScrollBar2, Edit[4]}, {ScrollBar1, Edit[5]}, {ScrollBar3, Edit[6]}};
  for (int k = 1; k <= 3; ++k) {
    QScrollBar* slider = bound[k - 1].first;
    QLineEdit* edit = bound[k - 1].second;
    // The two pointers are captured by value because the loop variables are gone when the box is
    // clicked.
    connect(CheckBox[static_cast<std::size_t>(k)], &QCheckBox::toggled, this, [slider, edit](bool ticked) {
      slider->setEnabled(ticked);
      edit->setEnabled(ticked);
    });
  }

  StringGrid1 = new QTableWidget(0, 7, Panel2);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  for (int c = 0; c < 7; ++c)
    StringGrid1->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(kHeaders[c])));
  StringGrid1->verticalHeader()->setVisible(false);
  StringGrid1->setColumnHidden(6, true);
  StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
  GridRowSelection();
  StringGrid1->installEventFilter(this);
  // Qt counts rows from 0, the handlers and Cell() from 1. The press arrives before the click, so
  // a press on a partner cell opens its editor and the following click highlights the atom.
  connect(StringGrid1, &QTableWidget::cellPressed, this, [this](int r, int c) { StringGrid1MouseDown(r + 1, c); });
  connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int r, int) { StringGrid1Click(r + 1); });
  Gauge1 = new QProgressBar(Panel2);
  BitBtn1 = new QPushButton(QStringLiteral("Renum Molecule 2"), Panel2);
  BitBtn2 = new QPushButton(QStringLiteral("Optimize distance"), Panel2);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  Label7 = new QLabel(Panel2);
  Label7->setObjectName(QStringLiteral("Label7"));
  {
    QFont f = Label7->font();
    f.setBold(true);
    Label7->setFont(f);
  }

  GLViewHandlers h = FormViewHandlers(this, &TNSim::GLInitialized, &TNSim::PaintGL);
  h.doubleClick = [this] { FormDblClick(); };
  glView_ = new TGLView(this, std::move(h));
  glView_->setObjectName(QStringLiteral("GLView"));
  glView_->setFormat(CompatibilitySurfaceFormat(true, 24, 8));
  Label4 = new QLabel(QStringLiteral("Molecule"), glView_);
  Label5 = new QLabel(QStringLiteral("Molecule 1 is green, Molecule 2 is red"), glView_);
  for (QLabel* l : {Label4, Label5}) {
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(static_cast<int>(16 * std::max(scale_, 1.0)));
    l->setFont(f);
  }
  // Radio buttons with the same parent exclude each other, so these never shown buttons serve as
  // the state: 1 and 2 for a single molecule, 3 for both. None is checked until a molecule has
  // been loaded.
  for (int k = 1; k <= 3; ++k) {
    auto* r = new QRadioButton(this);
    r->setVisible(false);
    RadioButton[static_cast<std::size_t>(k)] = r;
  }

  // Creation: the start state of the buttons.
  for (int n : {11, 30}) ToolButton(n)->setEnabled(false);
  // setChecked does not emit clicked, so the redraw handlers stay quiet here. ResetSimilarityView
  // later disables these buttons but keeps them down.
  for (int n : {11, 28, 30}) ToolButton(n)->setChecked(true);
  ToolButton(5)->setEnabled(false);
}

// Places everything by hand from the window size. The panel takes 33 percent of the width, but on
// common sizes no less than 300: a width of 1800 gives 594, a width of 800 gives 264, raised to
// 300.
void TNSim::LayOut() {
  const int w = width(), h = height();
  const int tb = ToolBar1->sizeHint().height();
  ToolBar1->setGeometry(0, 0, w, tb);
  // The view spans the window below the tool bar, as the pictures cut it; the panel lies over
  // its left part, where the view's shift to the right leaves room.
  const int p = std::clamp(w * 33 / 100, std::min(300, w / 2), std::max(w - 200, 1));
  glView_->setGeometry(0, tb, std::max(w, 1), std::max(h - tb, 1));
  Panel2->setGeometry(0, tb, p, h - tb);
  // The view was created after the panel and so lies above it; without raise it would cover the
  // sliders and the grid.
  Panel2->raise();
  // The labels are children of the view, which starts at the window's left edge, so p + 10 puts
  // them just right of the panel.
  Label4->setGeometry(p + 10, 6, std::max(w - p - 20, 1), Label4->sizeHint().height());
  Label5->setGeometry(p + 10, 10 + Label4->height(), std::max(w - p - 20, 1), Label5->sizeHint().height());

  const int row = std::max(static_cast<int>(22 * scale_), 20);
  const int barLeft = p * 24 / 100, barWidth = p - barLeft - p * 7 / 100;
  int y = row * 2;
  // With a row of 44 the sliders stand at 88, 220 and 352. The loop leaves y at 484, which becomes
  // the top of the grid.
  for (QScrollBar* s : {ScrollBar2, ScrollBar1, ScrollBar3}) {
    s->setGeometry(barLeft, y, barWidth, row * 2 / 3);
    y += row * 3;
  }
  const std::pair<int, QScrollBar*> bound[] = {{1, ScrollBar2}, {2, ScrollBar1}, {3, ScrollBar3}};
  for (const auto& [k, s] : bound) {
    CheckBox[static_cast<std::size_t>(k)]->setGeometry(p * 5 / 100, s->y() - row / 4, row, row);
    Edit[static_cast<std::size_t>(k + 3)]->setGeometry(p * 10 / 100 + row / 2, s->y() - row / 4,
                                                       barLeft - p * 12 / 100 - row / 2, row);
  }
  PaintSliderIcons({Panel2, ScrollBar2, ScrollBar1, ScrollBar3, Image1, Image2, Image3}, kPanelColour);

  // For a panel of 594 a column is 594 * 90 / 600 = 89 wide. The grid is then 89 * 6 + 20 = 554
  // wide and starts at 20; the hidden seventh column is not counted.
  const int column = p * 90 / 600;
  StringGrid1->horizontalHeader()->setDefaultSectionSize(column);
  for (int c = 0; c < 7; ++c) StringGrid1->setColumnWidth(c, column);
  const int gridWidth = std::min(column * 6 + 20, p);
  const int gridLeft = (p - gridWidth) / 2;
  const int gridTop = y;
  const int bottom = h - tb;
  // Four rows are kept below the grid for the gauge and the buttons, but the grid never gets lower
  // than three rows.
  const int gridHeight = std::max(bottom - gridTop - row * 4, row * 3);
  StringGrid1->setGeometry(gridLeft, gridTop, gridWidth, gridHeight);
  const int below = gridTop + gridHeight + row / 3;
  Gauge1->setGeometry(gridLeft, below, gridWidth, row);
  BitBtn1->setGeometry(gridLeft, below + row + row / 3, gridWidth * 45 / 100, row + 4);
  BitBtn2->setGeometry(gridLeft + gridWidth - gridWidth * 45 / 100, below + row + row / 3, gridWidth * 45 / 100, row + 4);
  // Shares its rectangle with the gauge; BitBtn2Click hides one when it shows the other.
  Label7->setGeometry(gridLeft, below, gridWidth, row);
}

void TNSim::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
}

void TNSim::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (activated_) return;
  // Set before the call, so the start state is built once and a later show keeps the loaded
  // molecules.
  activated_ = true;
  FormActivate();
}

void TNSim::FormActivate() {
  LayOut();
  StringGrid1->setVisible(false);
  Gauge1->setVisible(false);
  BitBtn1->setVisible(false);
  BitBtn2->setVisible(false);
  Clipboard().Clear();
  setWindowTitle(QString::fromUtf8(kSimCaption));
  // The element table must be loaded first, as the comparison is built from it.
  SynMemo3 = kit::ElementTable::Load(installRoot_ + "PeriodicTable.txt", kit::TableForm::Unchanged);
  Comparison = std::make_unique<MoleculeComparison>(SynMemo3);
  ResetSimilarityView();
  {
    // The blockers keep the three start values from each running UpdateViewScales; the single call
    // after the block does it once.
    const QSignalBlocker b1(ScrollBar1), b2(ScrollBar2), b3(ScrollBar3);
    ScrollBar1->setValue(30);
    ScrollBar2->setValue(100);
    ScrollBar3->setValue(16);
  }
  UpdateViewScales();
  for (QScrollBar* s : {ScrollBar1, ScrollBar2, ScrollBar3}) s->setEnabled(false);
  OpenFolder = dataRoot_ + "Data/" + moleculeFolder_ + "/";
  CombinedView = false;
  Label7->setVisible(false);
}

// Empties the view at the start and before each file dialog. It touches only what is shown: the
// comparison keeps its molecules, and button 5 is left as it is so that the second molecule can be
// chosen again.
void TNSim::ResetSimilarityView() {
  ResetPerspectiveView(View);
  for (int k = 1; k <= 3; ++k) {
    // Ticking a box that was clear enables its slider through the toggled signal, so the sliders
    // have to be disabled after this loop, not before it.
    CheckBox[static_cast<std::size_t>(k)]->setChecked(true);
    CheckBox[static_cast<std::size_t>(k)]->setEnabled(false);
    CheckBox[static_cast<std::size_t>(k)]->setVisible(true);
    Edit[static_cast<std::size_t>(k + 3)]->setVisible(true);
  }
  for (QScrollBar* s : {ScrollBar1, ScrollBar2, ScrollBar3}) {
    s->setVisible(true);
    s->setEnabled(false);
  }
  View.MoleculeRadius = 0;
  UpdateViewScales();
  for (int k = 4; k <= 6; ++k) Edit[static_cast<std::size_t>(k)]->setEnabled(true);
  DrawModel = false;
  Atoms.clear();
  Numbers.pictures.clear();
  // The generation goes up with every change of the pictures, here and in AfterParse; keep the two
  // steps together.
  ++Numbers.generation;
  for (int n : {1, 4, 7, 12, 28, 32, 11, 30}) ToolButton(n)->setEnabled(false);
  Label4->setVisible(false);
  Label5->setVisible(false);
}

// Copies the sliders to the edits and to the view. Setting the text cannot move a slider in
// return, because an edit acts only on Enter. The scales are passed in the order molecule, atoms,
// bonds.
void TNSim::UpdateViewScales() {
  Edit[4]->setText(QString::number(ScrollBar2->value()));
  Edit[5]->setText(QString::number(ScrollBar1->value()));
  Edit[6]->setText(QString::number(ScrollBar3->value()));
  ApplyViewScale(View, ScrollBar2->value(), ScrollBar1->value(), ScrollBar3->value());
  Redraw();
}

// Takes over whatever the comparison shows at the moment, so Show() has to be called before it.
void TNSim::AfterParse() {
  const kit::TMoleculeModel& m = Comparison->model();
  const kit::MoleculeText& text = Comparison->shownText();
  Atoms = SceneAtomsFromText(text, SynMemo3);
  Numbers.pictures.clear();
  // Atom numbers start at 1 and the list at 0: the picture for atom 1 is at index 0.
  for (int k = 1; k <= m.AtomCount; ++k) Numbers.pictures.push_back(LabelPicture(QString::number(k)));
  ++Numbers.generation;
  View.CentreX = m.CentreX;
  View.CentreY = m.CentreY;
  View.CentreZ = m.CentreZ;
  View.MoleculeRadius = m.MoleculeRadius;
  for (int k = 1; k <= 3; ++k) CheckBox[static_cast<std::size_t>(k)]->setEnabled(true);
  for (QScrollBar* s : {ScrollBar1, ScrollBar2, ScrollBar3}) s->setEnabled(true);
  ToolButton(2)->setEnabled(true);
  DrawModel = true;
  // Comes last because it also redraws, and by now the atoms, the centre, the radius and DrawModel
  // belong to the new molecule.
  UpdateViewScales();
}

// Button 12 is not in the list; RadioButtonClick enables it for the combined view only.
void TNSim::EnableViewButtons() {
  for (int n : kModelButtons) ToolButton(n)->setEnabled(true);
}

// ------------------------------------------------------------------------------ loads

void TNSim::ToolButton2Click() {
  // OpenMolecule enables button 5 again only after a good load, so a cancelled or failed choice
  // leaves it off.
  ToolButton(5)->setEnabled(false);
  AskAndOpen(1);
}

void TNSim::ToolButton5Click() { AskAndOpen(2); }

// The view is emptied before the dialog appears, so it stays empty if the user cancels.
void TNSim::AskAndOpen(int which) {
  ResetSimilarityView();
  Label7->setVisible(false);
  FileDialogRequest r;
  r.title = "Source Data";
  r.initialDir = OpenFolder;
  r.filter = "Zelvix format (*.mol)|*.mol";
  r.defaultExt = "*.mol";
  const std::optional<std::string> path = Messages().OpenFileName(r);
  if (path) OpenMolecule(which, *path);
}

// Loads one file as molecule 1 or 2 and shows it. The format, reading and parsing are checked in
// turn, and each failure gives up before any grid or button changes.
void TNSim::OpenMolecule(int which, const std::string& path) {
  OpenFolder = SplitPath(path).folder;
  setWindowTitle(QString::fromStdString("3R-Adododer MultiViewer, File: " + path));
  // The dialog's filter does not bind the user, so the ending is tested here, in either case of
  // letters: .mol and .MOL both pass.
  if (Upper(SplitPath(path).extension) != ".MOL") {
    Message(kit::kNotAcceptableFormat);
    return;
  }
  std::vector<std::string> lines;
  try {
    lines = kit::SplitLines(kit::ReadWholeFile(path));
  } catch (const std::exception& e) {
    Message(e.what());
    return;
  }
  lines.emplace_back();
  BusyCursor busy;
  MoleculeComparison& c = *Comparison;
  // Only the chosen branch runs, so lines is moved from once.
  const bool ok = which == 1 ? c.LoadMolecule1(kit::MoleculeText(std::move(lines)))
                             : c.LoadMolecule2(kit::MoleculeText(std::move(lines)));
  const std::string message = c.message();
  if (!ok) {
    if (!message.empty()) Message(message);
    return;
  }
  EnableViewButtons();
  if (which == 1) {
    FillGrid();
    StringGrid1->setVisible(true);
    // Renumbering and optimizing work on the second molecule, so both stay off until it is loaded
    // and shown.
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    ToolButton(5)->setEnabled(true);
    Label4->setText(QStringLiteral("Molecule 1"));
  } else {
    if (c.molecule1Loaded()) {
      BitBtn1->setEnabled(true);
      BitBtn2->setEnabled(true);
      BitBtn2->setVisible(true);
      FillGrid();
      ShowLabel7();
    }
    Label4->setText(QStringLiteral("Molecule 2"));
  }
  Label4->setVisible(true);
  // Needs the molecule marked as loaded, otherwise it would return without showing it.
  RadioButtonClick(which);
  // A good load can also carry a message; it comes last, when the window already shows the new
  // molecule.
  if (!message.empty()) Message(message);
}

// ------------------------------------------------------------------------------ the grid

int TNSim::GridRows() const { return StringGrid1->rowCount(); }

// Rows count from 1 here and from 0 in Qt. A cell without an item reads as empty text.
std::string TNSim::Cell(int column, int row) const {
  const QTableWidgetItem* item = StringGrid1->item(row - 1, column);
  return item ? ToCp1250(item->text()) : std::string();
}

void TNSim::SetCell(int column, int row, const std::string& text) {
  QTableWidgetItem* item = StringGrid1->item(row - 1, column);
  if (!item) {
    item = new QTableWidgetItem;
    // The table owns the item from here on and deletes it itself.
    StringGrid1->setItem(row - 1, column, item);
  }
  item->setText(FromCp1250(text));
  // Only the partner column takes typing, in the manual renumbering.
  item->setFlags(column == 2 ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
}

// Copies the six visible columns from the comparison. Setting the row count first also drops rows
// left from a longer list.
void TNSim::FillGrid() {
  const std::vector<PairRow>& rows = Comparison->rows();
  StringGrid1->setRowCount(static_cast<int>(rows.size()));
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < 6; ++c) SetCell(c, r, rows[static_cast<std::size_t>(r - 1)].cells[static_cast<std::size_t>(c)]);
}

// Brings typed partners and x marks back into the comparison's rows. Without it a calculation
// would work with the rows as they were last filled. The loop ends at the shorter of the two
// lists.
void TNSim::PullGrid() {
  std::vector<PairRow>& rows = Comparison->rows();
  for (int r = 1; r <= GridRows() && r <= static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < 6; ++c) rows[static_cast<std::size_t>(r - 1)].cells[static_cast<std::size_t>(c)] = Cell(c, r);
}

void TNSim::ShowLabel7() {
  Label7->setText(QString::fromStdString(Comparison->AverageText()));
  Label7->setVisible(true);
}

// Whole rows are the normal selection. StringGrid1MouseDown leaves it for single cells while a
// partner is typed; a key release in the grid or a renumbering brings it back.
void TNSim::GridRowSelection() {
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
}

// Highlights the atom whose number stands in column 0. Highlighted is 0 for none, which is also
// the result for a blank cell or text that is not a number.
void TNSim::StringGrid1Click(int row) {
  const std::string number = StripBlanks(Cell(0, row));
  Highlighted = 0;
  try {
    if (!number.empty()) Highlighted = TextToInt(number);
  } catch (const ConversionError& e) {
    Message(e.what());
  }
  Redraw();
}

void TNSim::StringGrid1MouseDown(int row, int column) {
  // Marks and partners can be changed only while molecule 2 is shown alone.
  if (!RadioButton[2]->isChecked()) return;
  if (column == 4) {
    // Works as a switch: x or X becomes empty, anything else becomes x. Only the grid changes
    // until PullGrid runs.
    SetCell(4, row, Upper(Cell(4, row)) != "X" ? "x" : "");
  } else if (column == 2) {
    BitBtn1->setVisible(true);
    // Row selection would mark the whole line; single cells let the partner cell become current
    // before its editor opens.
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid1->setCurrentCell(row - 1, 2);
    if (QTableWidgetItem* item = StringGrid1->item(row - 1, 2)) StringGrid1->editItem(item);
  }
}

void TNSim::StringGrid1KeyUp() { GridRowSelection(); }

void TNSim::BitBtn1Click() {
  MoleculeComparison& c = *Comparison;
  if (!c.molecule1Loaded() || !c.molecule2Loaded()) return;
  PullGrid();
  const bool ok = c.ApplyManualRenumbering();
  // The button hides whether or not the renumbering worked; the next press on a partner cell shows
  // it again.
  BitBtn1->setVisible(false);
  GridRowSelection();
  if (!ok) {
    // After a failure the grid is filled from the comparison's rows again, so that both agree
    // before the message appears.
    FillGrid();
    AfterParse();
    Message(c.message());
    return;
  }
  AfterParse();
}

void TNSim::BitBtn2Click() {
  MoleculeComparison& c = *Comparison;
  PullGrid();
  BusyCursor busy;
  // The highlight goes and the view is redrawn before the long calculation starts.
  Highlighted = 0;
  Redraw();
  Gauge1->setRange(0, 200000);
  Gauge1->setValue(0);
  Gauge1->setVisible(true);
  Label7->setVisible(false);
  const OptimizeOutcome out = c.OptimizeDistance();
  Gauge1->setValue(200000);
  Gauge1->setVisible(false);
  if (!out.ran) {
    // The label was hidden for the gauge. It comes back only if it has text, that is, if an
    // earlier average was shown.
    if (!Label7->text().isEmpty()) Label7->setVisible(true);
    if (!c.message().empty()) Message(c.message());
    return;
  }
  FillGrid();
  Label4->setText(QStringLiteral("Molecule 2"));
  ShowLabel7();
  Redraw();
}

// ------------------------------------------------------------------------------ views

void TNSim::RadioButtonClick(int number) {
  MoleculeComparison& c = *Comparison;
  const bool both = c.molecule1Loaded() && c.molecule2Loaded();
  if (number == 2 && !c.molecule2Loaded()) return;
  if (number == 3 && !both) return;
  RadioButton[static_cast<std::size_t>(number)]->setChecked(true);
  if (number == 3) {
    ToolButton(12)->setEnabled(true);
    CombinedView = true;
    c.Show(ShownMolecule::kCombined);
    // The colour legend belongs to the combined view and appears only while button 12 is down.
    Label5->setVisible(ToolButton(12)->isChecked());
  } else {
    Label5->setVisible(false);
    CombinedView = false;
    ToolButton(12)->setEnabled(false);
    if (number == 1 && c.molecule1Loaded()) c.Show(ShownMolecule::kMolecule1);
    if (number == 2) c.Show(ShownMolecule::kMolecule2);
  }
  // Runs after Show, since it reads the text that Show selected.
  if (c.shown() != ShownMolecule::kNone && (number != 1 || c.molecule1Loaded())) AfterParse();
  Redraw();
}

// Steps through the views in a circle: molecule 1, molecule 2, both, molecule 1. The else branches
// matter because RadioButtonClick changes the checked button; separate tests would run on through
// several views in one double click. With only molecule 1 loaded nothing moves.
void TNSim::FormDblClick() {
  const MoleculeComparison& c = *Comparison;
  const bool both = c.molecule1Loaded() && c.molecule2Loaded();
  if (RadioButton[1]->isChecked() && c.molecule2Loaded()) {
    RadioButtonClick(2);
    Label4->setText(QStringLiteral("Molecule 2"));
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(true);
  } else if (RadioButton[2]->isChecked() && both) {
    RadioButtonClick(3);
    Label4->setText(QStringLiteral("Molecule 1 and 2"));
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
  } else if (RadioButton[3]->isChecked() && c.molecule1Loaded()) {
    RadioButtonClick(1);
    Label5->setVisible(false);
    Label4->setText(QStringLiteral("Molecule 1"));
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
  }
  Redraw();
}

void TNSim::ToolButton12Click() {
  Label5->setVisible(ToolButton(12)->isChecked());
  Redraw();
}

// A changed slider value updates the text and view through its signal. setValue with the same
// value emits nothing, so the last Redraw covers that case. Text that cannot be converted leaves
// the slider where it was.
void TNSim::EditEnter(int number) {
  QScrollBar* s = number == 4 ? ScrollBar2 : number == 5 ? ScrollBar1 : ScrollBar3;
  try {
    s->setValue(PercentBoxPosition(Edit[static_cast<std::size_t>(number)]->text().toStdString(), s->minimum(),
                                   s->maximum()));
  } catch (const ConversionError& e) {
    Message(e.what());
    return;
  }
  Redraw();
}

// Acts on key release. A release in the grid restores row selection and is passed on; Enter in one
// of the three edits is used up here.
bool TNSim::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == StringGrid1) StringGrid1KeyUp();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
      for (int k = 4; k <= 6; ++k)
        if (watched == Edit[static_cast<std::size_t>(k)]) {
          EditEnter(k);
          return true;
        }
  }
  return QDialog::eventFilter(watched, event);
}

void TNSim::keyPressEvent(QKeyEvent* event) {
  // Help comes first. Other keys reach QDialog, so Escape still closes the window.
  if (HelpOnF1(*event, helpFile_, kSimHelpContext)) return;
  // Enter belongs to the edits and the grid, not to a default button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

void RunSimilarityWindow(const TNOkoArgs& args) {
  auto window = std::make_unique<TNSim>(args);
  window->setWindowState(Qt::WindowMaximized);
  // Blocks until the window is closed, after which the pointer deletes it. The start state is
  // built inside this call, at the first show event.
  window->exec();
}

}  // namespace zx::didedevo
