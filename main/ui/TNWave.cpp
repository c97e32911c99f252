/*
 * Displays a set of curves over wavelength and lets the user pick, smooth, zoom, delete, save and
 * export them. Setup loads the source matrix grid1_ according to mode_, or waits for a folder that
 * BitBtn2Click imports. The drawn copy is grid2_, which zoom and smoothing change, while grid3_
 * serves to find the curve under the mouse. In these matrices column 0 holds names, row 1 the x
 * values and rows from 2 on the curves. ranges_ must be scanned before pointers are placed or
 * curves drawn. ShowWaveManager runs the window and passes the result on.
 */
#include "mainui/TNWave.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileSystemModel>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QTreeView>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "datafiles/Paths.h"
#include "datafiles/TextHelpers.h"
#include "maincore/WaveExport.h"
#include "mainui/TCMain.h"
#include "platform/BusyCursor.h"
#include "platform/Clipboard.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/qt/QtPlatform.h"

namespace zx {

namespace {

// The lowest byte is red: 16448170 is 0xFAFAAA, which FromColourRef turns into red 170, green 250
// and blue 250.
constexpr unsigned kNormalColour = 16448170;
// Both pointers stay null until SetWavePresentation fills them, and the export button is enabled
// only when neither is null.
exports::PresPictFn gPresPict = nullptr;
exports::PresentFn gPresent = nullptr;
constexpr unsigned kZoomColour = 61183;
constexpr int kMarkSize = 12;
constexpr int kReadoutSize = 7;
constexpr const char* kSaveTitle = "Saving to Zuba file";
constexpr const char* kSaveFilter = "Zuba Data|*.dat";

int ScreenHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size().height() : 600;
}
int ScreenWidth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size().width() : 800;
}

int Round(double v) { return static_cast<int>(std::lrint(v)); }

// A colour in the platform's 0x00BBGGRR form.
QColor FromColourRef(unsigned c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

bool Blank(const QLineEdit* box) { return box->text().trimmed().isEmpty(); }

std::string Text(const QLineEdit* box) { return ToCp1250(box->text()); }

// The main program's window, whose current file mode "HPired" opens.
TCMain* MainWindow() {
  // The first matching top-level window wins. Without one the result is null, which Setup treats
  // as having no current file.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<TCMain*>(w)) return main;
  return nullptr;
}

}  // namespace

// The image is painted unscaled from the corner, so a mouse position in this widget is also a
// pixel position in the image. Nothing is painted until DrawCurves has made the image.
void TWaveImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!image_.isNull()) p.drawImage(0, 0, image_);
}

void TWaveImage::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit pressed(at.x(), at.y());
}

TNWave::TNWave(const std::string& helpFile, const std::string& mode, const std::string& dataRoot,
               const std::string& wavesFolder, const std::string& presentationFolder, bool print,
               QWidget* parent)
    : QDialog(parent),
      helpFile_(helpFile),
      mode_(mode),
      dataRoot_(dataRoot),
      wavesFolder_(wavesFolder),
      presentationFolder_(presentationFolder),
      print_(print) {
  setObjectName(QStringLiteral("NWave"));
  setWindowTitle(QStringLiteral("Wave Data Manager"));
  setAutoFillBackground(true);
  SetWindowColour(kNormalColour);
  const double scale = ScreenHeight() / 600.0;
  // The window is designed as 800 x 580 on a screen 600 high. A height of 1080 gives scale 1.8 and
  // 1440 x 1044, then cut to the area the desktop leaves free.
  QSize size(Round(800 * scale), Round(580 * scale));
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size());
  // The window is still hidden, so Qt delivers the resize event later, just before it is shown.
  // LayOut, which that event calls, needs the controls created below.
  resize(size);

  directoryListBox1_ = new QTreeView(this);
  folderModel_ = new QFileSystemModel(directoryListBox1_);
  folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  const QString wavesRoot = FromCp1250(dataRoot_ + "Data/Waves/");
  folderModel_->setRootPath(wavesRoot);
  directoryListBox1_->setModel(folderModel_);
  directoryListBox1_->setRootIndex(folderModel_->index(wavesRoot));
  for (int c = 1; c < folderModel_->columnCount(); ++c) directoryListBox1_->hideColumn(c);
  directoryListBox1_->setHeaderHidden(true);
  connect(directoryListBox1_, &QTreeView::doubleClicked, this, [this] { bitBtn2_->show(); });

  auto makeButton = [this](QWidget* owner, const char* caption, int helpContext = 0) {
    auto* b = new QPushButton(QString::fromLatin1(caption), owner);
    // In a dialog an auto-default button would be clicked by Enter, which here confirms the text
    // boxes and the curve number.
    b->setAutoDefault(false);
    if (helpContext) b->setProperty("helpContext", helpContext);
    b->installEventFilter(this);
    return b;
  };
  bitBtn2_ = makeButton(this, "Choice and Set Library", 1000);
  connect(bitBtn2_, &QPushButton::clicked, this, [this] { Guarded([this] { BitBtn2Click(); }); });

  panel1_ = new QWidget(this);
  image1_ = new TWaveImage(panel1_);
  connect(image1_, &TWaveImage::pressed, this,
          [this](int x, int y) { Guarded([&] { Image1MouseDown(x, y); }); });
  auto makeLine = [this] {
    auto* f = new QFrame(panel1_);
    f->setFrameShape(QFrame::VLine);
    f->setStyleSheet(QStringLiteral("color: #404040"));
    return f;
  };
  levyBevel_ = makeLine();
  pravyBevel_ = makeLine();
  auto makeMark = [this] {
    auto* l = new QLabel(QString::fromUtf8("\u25B2"), panel1_);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(kMarkSize, kMarkSize);
    l->setCursor(Qt::SizeHorCursor);
    l->installEventFilter(this);
    return l;
  };
  leftLabel_ = makeMark();
  rightLabel_ = makeMark();
  auto makeBox = [this](QWidget* owner) {
    auto* e = new QLineEdit(owner);
    e->installEventFilter(this);
    return e;
  };
  edit1_ = makeBox(panel1_);
  edit2_ = makeBox(panel1_);
  edit4_ = makeBox(panel1_);
  edit5_ = makeBox(panel1_);
  // textChanged also fires when code sets the text, so moving a pointer can set saved_ as well.
  // The flag means that there is a result to hand over, not that a file was written.
  for (QLineEdit* e : {edit1_, edit2_, edit4_})
    connect(e, &QLineEdit::textChanged, this, [this] { saved_ = true; });

  bevel1_ = new QFrame(panel1_);
  bevel1_->setFixedSize(kReadoutSize, kReadoutSize);
  bevel1_->setStyleSheet(QStringLiteral("border: 1px solid blue; background: transparent"));
  panel2_ = new QLabel(panel1_);
  panel2_->setStyleSheet(QStringLiteral("background: #ffffe0; border: 1px solid gray"));

  groupBox1_ = new QGroupBox(this);
  bitBtn1_ = makeButton(groupBox1_, "Input of Data");
  bitBtn5_ = makeButton(groupBox1_, "Save Scrap to File");
  curveLabel_ = new QLabel(QStringLiteral("Curve no."), groupBox1_);
  spinEdit1_ = new QSpinBox(groupBox1_);
  spinEdit1_->installEventFilter(this);
  nameLabel_ = new QLabel(QStringLiteral("Name"), groupBox1_);
  edit3_ = makeBox(groupBox1_);
  checkBox1_ = new QCheckBox(QStringLiteral("< Shift edit >       Smooth"), groupBox1_);
  checkBox1_->installEventFilter(this);
  stepLabel_ = new QLabel(groupBox1_);
  spinEdit2_ = new QSpinBox(groupBox1_);
  spinEdit2_->installEventFilter(this);
  bitBtn3_ = makeButton(groupBox1_, "Zoom");
  bitBtn4_ = makeButton(groupBox1_, "Source");
  bitBtn6_ = makeButton(groupBox1_, "Delete Curve");
  bitBtn7_ = makeButton(groupBox1_, "Export and Run");
  bitBtn8_ = makeButton(groupBox1_, "Close");
  edit6_ = new QLineEdit(groupBox1_);
  // A box of zero size holds the keyboard focus while the readout is on. It is not hidden, because
  // a hidden widget cannot take the focus.
  edit6_->setFixedSize(0, 0);
  edit6_->installEventFilter(this);

  connect(bitBtn1_, &QPushButton::clicked, this, [this] { Guarded([this] { BitBtn1Click(); }); });
  connect(bitBtn3_, &QPushButton::clicked, this, [this] { Guarded([this] { BitBtn3Click(); }); });
  connect(bitBtn4_, &QPushButton::clicked, this, [this] { Guarded([this] { BitBtn4Click(); }); });
  connect(bitBtn5_, &QPushButton::clicked, this, [this] { Guarded([this] { BitBtn5Click(); }); });
  connect(bitBtn6_, &QPushButton::clicked, this, [this] { Guarded([this] { BitBtn6Click(); }); });
  connect(bitBtn7_, &QPushButton::clicked, this, [this] { Guarded([this] { BitBtn7Click(); }); });
  bitBtn7_->setProperty("helpContext", 13000);
  connect(bitBtn8_, &QPushButton::clicked, this, &QDialog::accept);
  // valueChanged also fires for setValue in code. Where the matrix is not yet ready for drawing,
  // the signals are blocked around that call.
  connect(spinEdit1_, &QSpinBox::valueChanged, this,
          [this] { Guarded([this] { SpinEdit1Change(); }); });
  connect(spinEdit2_, &QSpinBox::valueChanged, this,
          [this] { Guarded([this] { SpinEdit2Change(); }); });
  // clicked does not fire for setChecked, so code that unticks the box must hide bevel1_ and
  // panel2_ itself.
  connect(checkBox1_, &QCheckBox::clicked, this, [this] { Guarded([this] { CheckBox1Click(); }); });
}

template <typename F>
void TNWave::Guarded(F&& body) {
  RunGuarded(body);
}

void TNWave::SetWindowColour(unsigned colour) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, FromColourRef(colour));
  setPalette(pal);
}

// Searches by visible caption through all nested children, hidden buttons included, and returns
// null when none matches.
QPushButton* TNWave::button(const QString& caption) const {
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

// Gives the image's place in panel1_ coordinates, in which the pointer positions are kept too.
// Width and height are one less than the widget's, so they are the largest pixel offsets inside
// it.
CurveImage TNWave::imageGeometry() const {
  return {image1_->x(), image1_->width() - 1, image1_->height() - 1};
}

std::string TNWave::listFolder() const {
  const QModelIndex i = directoryListBox1_->currentIndex();
  // With no folder selected the root of the tree stands in. Trailing slashes are removed because
  // ProposedFileName needs the last part of the path, which would be empty after a slash; a lone
  // slash stays.
  QString path = i.isValid() ? folderModel_->filePath(i) : folderModel_->rootPath();
  while (path.endsWith('/') && path.size() > 1) path.chop(1);
  return ToCp1250(path);
}

void TNWave::setListFolder(const std::string& folder) {
  directoryListBox1_->setCurrentIndex(folderModel_->index(FromCp1250(folder)));
}

void TNWave::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Later show events must not run Setup again, as it would drop the loaded matrix and ask for a
  // file anew.
  if (shownOnce_) return;
  shownOnce_ = true;
  Guarded([this] { Setup(); });
}

void TNWave::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
  // The image has to match the new widget size, so the curves are drawn again, but only once a
  // matrix is loaded and the panel is visible.
  if (loaded_ && panel1_->isVisible()) Guarded([this] { DrawCurves(); });
}

// Stacks the panel from the bottom up: marks, x boxes, y boxes, with the pointer lines ending
// above them. The horizontal places of boxes and lines are kept here, since UpdatePointer sets
// them.
void TNWave::LayOut() {
  const int sh = ScreenHeight();
  const int cw = width(), ch = height();
  const int gh = sh * 90 / 1000;
  panel1_->setGeometry(0, 0, cw, ch * 85 / 100);
  groupBox1_->setGeometry(0, ch - gh, cw, gh);
  const int pw = panel1_->width(), ph = panel1_->height();
  // Half a box must fit on either side of the image. On a screen 1080 high a box is 72 wide; in a
  // panel of 1440 the image starts at 77 and its last pixel is 1368, so a box centred there ends
  // at 1404.
  boxWidth_ = Round(sh / 15.0);
  const int boxH = std::max(edit1_->sizeHint().height(), 18);
  const int xTop = ph - kMarkSize - boxH;
  const int yTop = xTop - boxH - Round(sh / 200.0);
  for (QLineEdit* e : {edit1_, edit2_}) e->setGeometry(e->x(), xTop, boxWidth_, boxH);
  for (QLineEdit* e : {edit4_, edit5_}) e->setGeometry(e->x(), yTop, boxWidth_, boxH);
  for (QFrame* f : {levyBevel_, pravyBevel_}) f->setGeometry(f->x(), 0, 3, yTop);
  for (QLabel* l : {leftLabel_, rightLabel_}) l->move(l->x(), ph - kMarkSize);
  imageTop_ = ph * 5 / 100;
  // One pixel more than W x H: points at x = W and y = H (the largest x, the smallest y) show.
  image1_->setGeometry(boxWidth_ + 5, imageTop_, std::max(pw - 2 * boxWidth_ - 5, 1) + 1,
                       std::max(ph * 84 / 100, 1) + 1);

  const int gw = groupBox1_->width();
  const int bh = std::max(bitBtn1_->sizeHint().height(), gh / 2);
  const int top = (gh - bh) / 2;
  // Start and end are fractions of the group box width, with 4 pixels left as a gap. At 1440 wide,
  // 0.01 to 0.17 gives x 14 and width 226.
  auto place = [&](QWidget* w, double from, double to) {
    w->setGeometry(Round(gw * from), top, std::max(Round(gw * (to - from)) - 4, 10), bh);
  };
  place(bitBtn1_, 0.01, 0.17);
  // Shares its place with bitBtn1_, as bitBtn4_ does with bitBtn3_ and bitBtn8_ with bitBtn7_.
  // Code that shows one of a pair must hide the other.
  place(bitBtn5_, 0.01, 0.17);
  place(curveLabel_, 0.18, 0.24);
  place(spinEdit1_, 0.24, 0.30);
  place(nameLabel_, 0.30, 0.34);
  place(edit3_, 0.34, 0.46);
  place(checkBox1_, 0.46, 0.61);
  place(stepLabel_, 0.61, 0.64);
  place(spinEdit2_, 0.64, 0.70);
  place(bitBtn3_, 0.70, 0.794);
  place(bitBtn4_, 0.70, 0.794);
  place(bitBtn6_, 0.794, 0.90);
  place(bitBtn7_, 0.90, 0.99);
  place(bitBtn8_, 0.90, 0.99);
  PlaceMark(Side::Left, leftPos_);
  PlaceMark(Side::Right, rightPos_);
}

// Runs on the first show and again from BitBtn1Click, so it must put every control back that an
// earlier matrix or zoom may have changed.
void TNWave::Setup() {
  // Nothing loaded yet; the window's controls as the mode starts them.
  directoryListBox1_->hide();
  loaded_ = false;
  for (QWidget* w : std::initializer_list<QWidget*>{
           leftLabel_, rightLabel_, levyBevel_, pravyBevel_, bitBtn1_, bitBtn2_, bitBtn4_,
           bitBtn5_, edit1_, edit2_, edit4_, edit5_, panel1_, groupBox1_})
    w->hide();
  spinEdit2_->setMinimum(0);
  spinEdit2_->show();
  LayOut();
  bitBtn7_->hide();  // "Export and Run" comes with the presentation export
  bevel1_->hide();
  panel2_->hide();
  bitBtn8_->show();
  bitBtn3_->show();
  readout_ = 1;

  const int sh = ScreenHeight();
  // In these two modes only the folder tree appears. Setup ends with loaded_ still false, and
  // BitBtn2Click goes on once a folder is chosen.
  if (mode_ == kWaveModeHPwave || mode_ == kWaveModeDuetta) {
    setProperty("helpContext", 1000);
    const int top = sh * 2 / 100;
    directoryListBox1_->setGeometry(top + 1, top, ScreenWidth() / 2, sh * 75 / 100);
    directoryListBox1_->show();
    const QSize b = bitBtn2_->sizeHint().expandedTo(QSize(180, 0));
    bitBtn2_->setGeometry((directoryListBox1_->width() - b.width()) / 2,
                          directoryListBox1_->geometry().bottom() + b.height() / 2, b.width(),
                          b.height());
    bitBtn2_->show();
    return;
  }
  setProperty("helpContext", 900);
  bool ok = false;
  if (mode_ == kWaveModeZubaSpectra) {
    // A blank name becomes a pattern, so that SplitPath below yields a start folder and an
    // extension for the file dialog.
    if (StripBlanks(currentFileName_).empty()) currentFileName_ = dataRoot_ + "Data/Waves/*.dat";
    const PathParts parts = SplitPath(currentFileName_);
    FileDialogRequest r;
    r.title = "Open File";
    r.initialDir = parts.folder;
    r.fileName = currentFileName_;
    r.defaultExt = parts.extension;
    r.filter = "Zuba Data (*.dat)|*.dat|Zuba Plot (*.plt)|*.plt|All (*.*)|*.*";
    std::string upper = parts.extension;
    // toupper is undefined for negative values, which a plain char above 127 can be, hence the
    // cast.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The index follows the order of the entries in the filter, counted from 1: .plt gives 2, .dat
    // gives 1, any other extension 0.
    r.filterIndex = upper == ".PLT" ? 2 : (upper == ".DAT" ? 1 : 0);
    if (const auto file = Messages().OpenFileName(r)) {
      BusyCursor busy;
      int cols = 0, rows = 0;
      // The name and folder are taken over only after a read that brought rows, so a cancelled or
      // failed one leaves them as they were.
      ok = ReadDataFile(*file, cols, rows, grid1_, lines_) && grid1_.RowCount() > 0;
      if (ok) {
        currentFileName_ = *file;
        setWindowTitle(FromCp1250("Wave Data Manager, File: " + *file));
        libraryFolder_ = SplitPath(*file).folder;
      }
    }
  } else if (mode_ == kWaveModeHPired) {
    BusyCursor busy;
    TCMain* main = MainWindow();
    // This mode asks for no file; it reads the one that is current in the main window. An empty
    // name leaves ok false and ends the dialog below.
    currentFileName_ = main ? main->state().CurrentFileName : std::string();
    if (!currentFileName_.empty() && std::filesystem::is_regular_file(currentFileName_)) {
      int cols = 0, rows = 0;
      ok = ReadDataFile(currentFileName_, cols, rows, grid1_, lines_) && grid1_.RowCount() > 0;
      if (ok) {
        setWindowTitle(FromCp1250("Wave Data Manager, File: " + currentFileName_));
        libraryFolder_ = SplitPath(currentFileName_).folder;
      }
    }
  }
  // A cancelled file dialog comes here too, also when BitBtn1Click started Setup. Clearing saved_
  // keeps ShowWaveManager from handing anything over.
  if (!ok) {
    saved_ = false;
    // On the first show this code runs inside the show event, before exec has entered its event
    // loop. The zero timer puts reject off until the loop runs and can be ended.
    QTimer::singleShot(0, this, [this] { reject(); });
    return;
  }
  loaded_ = true;
  PrepareMatrix();
}

// Builds everything that depends on a newly read grid1_. The display copy, current curve and
// ranges_ come first, because placing the pointers and drawing read them.
void TNWave::PrepareMatrix() {
  PrepareLoadedMatrix(grid1_, mode_);
  MakeDisplayCopy(grid1_, grid2_);
  spinEdit1_->blockSignals(true);
  // Rows 0 and 1 are no curves, so curve n lies in row n + 1: with 7 rows the numbers run from 1
  // to 5 for rows 2 to 6.
  spinEdit1_->setRange(1, std::max(grid1_.RowCount() - 2, 1));
  spinEdit1_->setValue(1);
  spinEdit1_->blockSignals(false);
  xStep_ = WaveXStep(grid1_);
  stepLabel_->setText(QString::number(xStep_));
  equalSpacing_ = mode_ == kWaveModeHPired;
  curveRow_ = 2;
  if (!ScanCurveRange(grid1_, 1, grid1_.ColCount() - 1, 2, grid1_.RowCount() - 1, ranges_)) {
    ShowError(kMissingWavelength);
    return;
  }
  // Column 0 holds names, so fewer than two columns means that there is not one point to draw.
  if (grid1_.ColCount() < 2) {
    ShowError(kOneRowOnly);
    saved_ = false;
    loaded_ = false;
    QTimer::singleShot(0, this, [this] { reject(); });
    return;
  }
  groupBox1_->show();
  panel1_->show();
  bitBtn1_->show();
  bitBtn1_->setFocus();
  bitBtn5_->hide();
  ShowCurveView();
  PlacePointersAtEdges();
  SetNameBox();
  DrawCurves();
}

void TNWave::ShowCurveView() {
  for (QWidget* w : std::initializer_list<QWidget*>{edit1_, edit2_, edit4_, edit5_, leftLabel_,
                                                   rightLabel_, levyBevel_, pravyBevel_})
    w->show();
  spinEdit2_->blockSignals(true);
  // The limit shrinks with the number of columns: 21 allow a value up to 16, 5 or fewer only 0.
  // Lowering it can change the value, and the blocked signals keep that from starting a smoothing
  // run.
  spinEdit2_->setMaximum(std::max(grid1_.ColCount() - 5, 0));
  spinEdit2_->blockSignals(false);
}

void TNWave::PlacePointersAtEdges() {
  const CurveImage img = imageGeometry();
  UpdatePointer(Side::Left, img.left);
  UpdatePointer(Side::Right, img.left + img.width);
}

// Reads the source matrix, so a name typed without Enter, which Edit3KeyUp puts into grid2_ alone,
// is replaced at the next redraw.
void TNWave::SetNameBox() {
  edit3_->setText(FromCp1250(grid1_.Cell(0, curveRow_)));
}

void TNWave::BitBtn1Click() {
  // Whatever mode the window was opened in, from here on it works with a single data file, and
  // Setup asks for one.
  mode_ = kWaveModeZubaSpectra;
  bevel1_->hide();
  panel2_->hide();
  checkBox1_->setChecked(false);
  spinEdit2_->setValue(0);
  Setup();
}

void TNWave::BitBtn2Click() {
  BusyCursor busy;
  groupBox1_->show();
  panel1_->show();
  bitBtn1_->show();
  bitBtn5_->hide();
  // listFolder strips the slash; it is put back because file names are appended directly to
  // libraryFolder_.
  libraryFolder_ = listFolder() + "/";
  directoryListBox1_->hide();
  bitBtn2_->hide();

  std::string message;
  if (!ImportWaveLibrary(libraryFolder_, grid1_, message)) {
    ShowError(message);
    // Only messages that IsWaveFileMessage recognises end the dialog; after others the window
    // stays open with nothing loaded.
    if (IsWaveFileMessage(message)) QTimer::singleShot(0, this, [this] { reject(); });
    return;
  }
  loaded_ = true;
  spinEdit1_->blockSignals(true);
  spinEdit1_->setRange(1, std::max(grid1_.RowCount() - 2, 1));
  spinEdit1_->setValue(1);
  spinEdit1_->blockSignals(false);
  curveRow_ = 2;
  saved_ = true;  // the columns were sorted
  MakeDisplayCopy(grid1_, grid2_, 15);
  xStep_ = WaveXStep(grid1_);
  stepLabel_->setText(QString::number(xStep_));
  ScanCurveRange(grid1_, 1, grid1_.ColCount() - 1, 2, grid1_.RowCount() - 1, ranges_);
  // Saving is optional: on cancel the imported curves are shown all the same and currentFileName_
  // keeps its value.
  if (const auto file = AskSaveFile(ProposedFileName())) {
    currentFileName_ = *file;
    WriteWaveDataFile(currentFileName_, grid2_);
  }
  ShowCurveView();
  PlacePointersAtEdges();
  SetNameBox();
  equalSpacing_ = mode_ == kWaveModeHPired;
  DrawCurves();
}

std::optional<std::string> TNWave::AskSaveFile(const std::string& proposed) const {
  FileDialogRequest r;
  r.title = kSaveTitle;
  r.initialDir = libraryFolder_;
  r.fileName = proposed;
  r.filter = kSaveFilter;
  r.defaultExt = "*.dat";
  return Messages().SaveFileName(r);
}

std::string TNWave::ProposedFileName() const {
  // The file is named after the chosen folder: with folder A/B and libraryFolder_ A/B/ the
  // proposal is A/B/B.dat. With no folder chosen it takes the name of the tree's root.
  return libraryFolder_ + std::filesystem::path(listFolder()).filename().string() + ".dat";
}

bool TNWave::BothXBoxes() const { return !Blank(edit1_) && !Blank(edit2_); }

// Redraws from grid2_ and ranges_, so a caller that changed either must have finished first.
// grid3_ is made anew in the size of grid2_ and goes through CurveDrawing, and Image1MouseDown
// later searches it for the clicked point.
void TNWave::DrawCurves() {
  BusyCursor busy;
  QImage& img = image1_->image();
  const CurveImage geo = imageGeometry();
  if (img.size() != image1_->size()) img = QImage(image1_->size(), QImage::Format_RGB32);
  img.fill(Qt::white);
  const int rows = grid2_.RowCount();
  grid3_ = TDataMatrix(grid2_.ColCount(), rows);
  CurveLines lines;
  if (!CurveDrawing(grid2_, equalSpacing_, geo, ranges_, grid3_, lines)) ShowError(kMissingWavelength);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::black);
  const int y0 = ZeroLinePixel(ranges_, geo);
  p.drawLine(0, y0, geo.width, y0);
  QPolygon line;
  auto draw = [&](int row, const QColor& colour) {
    // lines is indexed by matrix row, not by curve number, so the first curve is found at 2.
    const auto& points = lines[static_cast<std::size_t>(row)];
    line.resize(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
      line.setPoint(static_cast<int>(i), points[i].first, points[i].second);
    p.setPen(colour);
    p.drawPolyline(line);
  };
  for (int r = 2; r < rows; ++r) draw(r, Qt::black);
  // The current curve is drawn a second time, in red and last, so that no black curve covers it.
  if (curveRow_ >= 2 && curveRow_ < rows) draw(curveRow_, Qt::red);
  p.end();
  image1_->update();
  SetNameBox();
}

void TNWave::PlaceMark(Side side, int p) {
  QLabel* mark = side == Side::Left ? leftLabel_ : rightLabel_;
  // Centres the mark on pixel p: it is 12 wide, so p 100 puts its left edge at 95.
  // HorizItemMouseMove uses the inverse, 95 + 6 - 1.
  mark->move(p - mark->width() / 2 + 1, panel1_->height() - kMarkSize);
}

// Moves a pointer to a pixel of panel1_ and fills its boxes from the nearest column. The values
// come from grid1_, so they are unsmoothed even when the drawn curve is smoothed.
void TNWave::UpdatePointer(Side side, int p) {
  (side == Side::Left ? leftPos_ : rightPos_) = p;
  QFrame* line = side == Side::Left ? levyBevel_ : pravyBevel_;
  QLineEdit* xb = xBox(side);
  QLineEdit* yb = yBox(side);
  line->move(p - line->width() / 2, line->y());
  xb->move(p - xb->width() / 2, xb->y());
  yb->move(p - yb->width() / 2, yb->y());
  // During a drag the mark has already been placed by HorizItemMouseMove.
  if (!dragging_) PlaceMark(side, p);
  const CurveImage geo = imageGeometry();
  // With equal spacing the column follows from the pixel alone; otherwise the x values decide
  // which column is nearest.
  const int j = equalSpacing_ ? PixelToColumnIndex(grid2_.ColCount(), geo, p)
                              : PixelToNearestColumn(grid1_, ranges_, geo, p);
  xb->setText(FromCp1250(grid1_.Cell(j, 1)));
  yb->setText(FromCp1250(RemoveBlanks(grid1_.Cell(j, curveRow_))));
}

// The way back from UpdatePointer: the typed x leads to the nearest column and that to a pixel. It
// does not call UpdatePointer, which would overwrite the typed text with the value of the column.
void TNWave::PlacePointerAtX(Side side, const std::string& xText) {
  const double x = TextToFloat(xText);
  const int j = NearestXColumn(grid1_, x);
  // Column 0 holds names and can be no point, so 0 means that there is nowhere to go and the
  // pointer stays.
  if (j == 0) return;
  const int p = ColumnPixel(grid1_, grid2_.ColCount(), ranges_, imageGeometry(), equalSpacing_, j);
  (side == Side::Left ? leftPos_ : rightPos_) = p;
  QFrame* line = side == Side::Left ? levyBevel_ : pravyBevel_;
  line->move(p - line->width() / 2, line->y());
  PlaceMark(side, p);
  for (QLineEdit* b : {xBox(side), yBox(side)}) b->move(p - b->width() / 2, b->y());
  yBox(side)->setText(FromCp1250(grid2_.Cell(j, curveRow_)));
}

// Puts the small square on the current curve at column readout_ and the label above it. An empty
// cell has no height, so both stay where they were.
void TNWave::PlaceReadoutCursor() {
  const std::string& cell = grid2_.Cell(readout_, curveRow_);
  if (StripBlanks(cell).empty() || curveRow_ >= grid2_.RowCount()) return;
  const double v = TextToFloat(cell);
  const CurveImage geo = imageGeometry();
  const int x = ColumnPixel(grid1_, grid2_.ColCount(), ranges_, geo, equalSpacing_, readout_);
  // The height comes from grid2_, so the square sits on the drawn curve, while the label below
  // quotes grid1_. CurvePixelY counts from the top of the image, hence imageTop_.
  const int y = imageTop_ + CurvePixelY(ranges_, geo, v);
  bevel1_->move(x - bevel1_->width() / 2, y - bevel1_->height() / 2);
  panel2_->setText(FromCp1250(RemoveBlanks(grid1_.Cell(readout_, 1)) + "; " +
                              grid1_.Cell(readout_, curveRow_)));
  panel2_->adjustSize();
  panel2_->move(bevel1_->x() - panel2_->width() / 2, bevel1_->y() - panel2_->height());
  bevel1_->raise();
  panel2_->raise();
}

void TNWave::Image1MouseDown(int x, int y) {
  const auto [col, row] = PickCurvePoint(grid3_, x, y);
  // setValue runs SpinEdit1Change, which makes the picked row current and redraws. The pointer
  // boxes below then read their y values from the new curve.
  if (row >= 2) spinEdit1_->setValue(row - 1);
  UpdatePointer(Side::Left, leftPos_);
  UpdatePointer(Side::Right, rightPos_);
  readout_ = col;
  PlaceReadoutCursor();
}

void TNWave::SpinEdit1Change() {
  const int v = spinEdit1_->value();
  if (v >= spinEdit1_->minimum() && v <= spinEdit1_->maximum()) {
    curveRow_ = v + 1;
    SetNameBox();
    UpdatePointer(Side::Left, leftPos_);
    UpdatePointer(Side::Right, rightPos_);
    DrawCurves();
  }
  if (checkBox1_->isChecked()) {
    // With the readout on, the focus goes to the zero-size box so that the arrow keys go on moving
    // the readout.
    edit6_->setFocus();
    PlaceReadoutCursor();
  }
}

void TNWave::SpinEdit1KeyUp(int key) {
  // Other keys only put the name of the current curve back into its box.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) curveRow_ = spinEdit1_->value() + 1;
  SetNameBox();
}

// Each released key copies the name into the display matrix. Enter also stores it in the source
// matrix, provided the left x box is not blank, and so makes it last through later redraws.
void TNWave::Edit3KeyUp(int key) {
  if (curveRow_ >= grid2_.RowCount()) return;
  const std::string name = Text(edit3_);
  grid2_.SetCell(0, curveRow_, name);
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !Blank(edit1_))
    grid1_.SetCell(0, curveRow_, name);
}

void TNWave::SpinEdit2Change() {
  // setMaximum below may lower the value and so fire valueChanged again while this call is
  // running; the flag stops that second entry. Reset clears it on every way out, exceptions
  // included.
  if (inSmoothChange_) return;
  inSmoothChange_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inSmoothChange_};
  spinEdit2_->setMaximum(std::max(grid1_.ColCount() - 5, 0));
  // Smoothing starts from the source matrix each time, so steps do not add up, and going back to a
  // lower value recovers the detail.
  SmoothCurves(grid1_, spinEdit2_->value(), grid2_);
  DrawCurves();
}

void TNWave::CheckBox1Click() {
  if (checkBox1_->isChecked()) {
    bevel1_->show();
    panel2_->show();
    // Starts in the middle, column 10 of 21, but never in the name column 0.
    readout_ = std::max((grid1_.ColCount() - 1) / 2, 1);
    PlaceReadoutCursor();
  } else {
    bevel1_->hide();
    panel2_->hide();
  }
  edit6_->setFocus();
}

// Left and right stay within columns 1 to the last. Up and down go through the spin box, which
// limits the number to its range and redraws when it changes.
void TNWave::Edit6KeyDown(int key) {
  if (key == Qt::Key_Right && readout_ < grid1_.ColCount() - 1) ++readout_;
  if (key == Qt::Key_Left && readout_ > 1) --readout_;
  if (key == Qt::Key_Down) spinEdit1_->setValue(spinEdit1_->value() - 1);
  if (key == Qt::Key_Up) spinEdit1_->setValue(spinEdit1_->value() + 1);
  PlaceReadoutCursor();
}

// Swaps the normal buttons for the zoom set and cuts the display copy to the x range between the
// two pointers. The source matrix stays whole, so BitBtn4Click can return to it.
void TNWave::BitBtn3Click() {
  BusyCursor busy;
  SetWindowColour(kZoomColour);
  bitBtn1_->hide();
  bitBtn3_->hide();
  bitBtn4_->show();
  bitBtn8_->hide();
  bitBtn5_->show();
  bitBtn7_->show();
  bitBtn7_->setEnabled(gPresPict != nullptr && gPresent != nullptr);
  stepLabel_->show();
  spinEdit2_->hide();
  checkBox1_->setChecked(false);
  checkBox1_->hide();
  bevel1_->hide();
  panel2_->hide();
  // The bounds are read from the x boxes, so both must be filled. If one is blank nothing is cut,
  // and the Source button already shown leads back.
  if (!BothXBoxes()) {
    ShowError(kPointersSwapping);
    return;
  }
  ZoomColumns(grid2_, TextToFloat(Text(edit1_)), TextToFloat(Text(edit2_)));
  grid3_.SetSize(grid2_.ColCount(), grid2_.RowCount());
  // The pointers look up columns of the source matrix, which no longer match the cut picture, so
  // they are hidden.
  for (QWidget* w : std::initializer_list<QWidget*>{leftLabel_, rightLabel_, levyBevel_,
                                                   pravyBevel_, edit1_, edit2_, edit4_, edit5_})
    w->hide();
  DrawCurves();
}

void TNWave::BitBtn4Click() {
  BusyCursor busy;
  SetWindowColour(kNormalColour);
  bitBtn1_->show();
  bitBtn3_->show();
  bitBtn4_->hide();
  bitBtn7_->hide();
  bitBtn8_->show();
  bitBtn5_->hide();
  spinEdit2_->show();
  checkBox1_->show();
  // Copying the source back drops the zoom, the smoothing and names that were not confirmed with
  // Enter.
  grid2_ = grid1_;
  grid3_.SetSize(grid1_.ColCount(), grid1_.RowCount());
  // The smoothing value must return to 0 along with the fresh copy. Blocking the signal keeps
  // SpinEdit2Change from drawing before ranges_ has been scanned again.
  spinEdit2_->blockSignals(true);
  spinEdit2_->setValue(0);
  spinEdit2_->blockSignals(false);
  ScanCurveRange(grid1_, 1, grid1_.ColCount() - 1, 2, grid1_.RowCount() - 1, ranges_);
  DrawCurves();
  ShowCurveView();
}

// Writes a description of the displayed curves to a file, then calls the two registered functions,
// the second only if goOn is still set after the first. Afterwards the window returns to its
// normal colour and buttons.
void TNWave::BitBtn7Click() {
  BusyCursor busy;
  Clipboard().Clear();
  Clipboard().SetText("\x01\x02\x03");
  // The x boxes are hidden during zoom but keep their text, so the same bounds are available here.
  if (BothXBoxes()) ZoomColumns(grid2_, TextToFloat(Text(edit1_)), TextToFloat(Text(edit2_)));
  const std::string text =
      WavePresentationText(grid2_, ranges_, mode_, currentFileName_, ScreenWidth());
  const std::string path = dataRoot_ + "Data/" + presentationFolder_ + "/IntPresent.prs";
  std::error_code ec;
  // The error_code form does not throw, so a file that does not exist is no obstacle.
  std::filesystem::remove(path, ec);
  bool written = false;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, and a full disk may show up only then, so the stream is tested
    // after it.
    out.close();
    written = static_cast<bool>(out);
  }
  if (!written) {
    // Without its description the composer would start on whatever is left there.
    ShowError("Cannot write " + path);
  } else if (gPresPict && gPresent) {
    ShortString help(helpFile_), root(dataRoot_), waves(wavesFolder_),
        presentation(presentationFolder_);
    std::uint8_t picture = 1, goOn = 1;
    gPresPict(help, root, presentation, 2244, 6, picture, goOn);
    if (goOn) gPresent(help, root, waves, presentation, 0, 1, print_ ? 1 : 0);
  }
  // Back to the normal view; the display copy keeps the exported columns.
  SetWindowColour(kNormalColour);
  SetNameBox();
  spinEdit1_->blockSignals(true);
  spinEdit1_->setRange(1, std::max(grid2_.RowCount() - 2, 1));
  spinEdit1_->blockSignals(false);
  // Column 0 holds names, so two x values need at least three columns. The cast drops the
  // fraction: 400 and 402.5 give a step of 2.
  if (grid2_.ColCount() > 2)
    xStep_ = static_cast<int>(TextToFloat(grid2_.Cell(2, 1)) - TextToFloat(grid2_.Cell(1, 1)));
  curveRow_ = spinEdit1_->value() + 1;
  DrawCurves();
  bitBtn1_->show();
  bitBtn4_->show();
  bitBtn8_->show();
  // The pointers stay hidden as long as the exported columns are shown; Source brings them back
  // together with the whole matrix.
  for (QWidget* w : std::initializer_list<QWidget*>{bitBtn3_, bitBtn7_, bitBtn5_, spinEdit2_,
                                                   edit1_, edit2_, edit4_, edit5_, leftLabel_,
                                                   rightLabel_, levyBevel_, pravyBevel_})
    w->hide();
}

void TNWave::BitBtn6Click() {
  BusyCursor busy;
  // The row goes from the source matrix itself, so Source does not bring the curve back; reading
  // the file again would.
  DeleteCurveRow(grid1_, curveRow_);
  grid2_ = grid1_;
  grid3_.SetSize(grid1_.ColCount(), grid1_.RowCount());
  curveRow_ = 2;
  spinEdit1_->blockSignals(true);
  spinEdit1_->setRange(1, std::max(grid1_.RowCount() - 2, 1));
  spinEdit1_->setValue(1);
  spinEdit1_->blockSignals(false);
  checkBox1_->setChecked(false);
  bevel1_->hide();
  panel2_->hide();
  if (BothXBoxes()) {
    const int first = NearestXColumn(grid1_, TextToFloat(Text(edit1_)));
    const int last = NearestXColumn(grid1_, TextToFloat(Text(edit2_)));
    // The pointers may have been set in either order, so the smaller column comes first. Only the
    // display copy is narrowed to them.
    grid2_ = ColumnRange(grid1_, std::min(first, last), std::max(first, last), false);
    DrawCurves();
  } else {
    ShowError(kPointersSwapping);
  }
  // The answer is asked for first, but a file is offered only if at least two data columns remain
  // beside the names.
  if (AskYesNo("Save data as new file? ") && grid2_.ColCount() >= 3) {
    const std::string proposed = libraryFolder_ + SplitPath(currentFileName_).name;
    if (const auto file = AskSaveFile(proposed)) {
      currentFileName_ = *file;
      WriteWaveDataFile(currentFileName_, grid2_);
    }
  }
  DrawCurves();
}

void TNWave::BitBtn5Click() {
  BusyCursor busy;
  // Two rows are just names and x values, so there is no curve to save.
  if (grid2_.RowCount() <= 2) return;
  if (const auto file = AskSaveFile(ProposedFileName())) {
    saved_ = true;
    currentFileName_ = *file;
    WriteWaveDataFile(currentFileName_, grid2_);
  }
}

// Starts a drag with x in panel1_ coordinates and holds the mark within the ends of the image. The
// override cursor set here is taken back by HorizItemMouseUp.
void TNWave::HorizItemMouseDown(Side side, int x) {
  QLabel* m = mark(side);
  const CurveImage geo = imageGeometry();
  QApplication::setOverrideCursor(Qt::SizeHorCursor);
  int left = x - m->width() / 2;
  if (x < geo.left) left = geo.left;
  if (x > geo.left + geo.width + 1) left = geo.left + geo.width + 1;
  m->move(left, m->y());
  dragging_ = true;
}

void TNWave::HorizItemMouseMove(Side side, int x) {
  const CurveImage geo = imageGeometry();
  if (!dragging_ || x <= geo.left || x > geo.left + geo.width - 2) return;
  QLabel* m = mark(side);
  const int half = m->width() / 2;
  m->move(x - half, m->y());
  // Keeps the marks one box width apart so that their boxes do not overlap. With a width of 72 and
  // pointers at 300 and 370 the limit applies, as 372 is not below 365; at 380 it does not. Once
  // it holds a mark back, line and boxes stay where they are.
  if (leftPos_ + boxWidth_ >= rightPos_ - 5) {
    if (side == Side::Right && m->x() < leftLabel_->x() + boxWidth_) {
      m->move(leftLabel_->x() + boxWidth_, m->y());
      return;
    }
    if (side == Side::Left && m->x() > rightLabel_->x() - boxWidth_) {
      m->move(rightLabel_->x() - boxWidth_, m->y());
      return;
    }
  }
  UpdatePointer(side, m->x() + half - 1);
}

void TNWave::HorizItemMouseUp() {
  // A release without a press has set no override cursor, and restoring one here would upset the
  // cursor stack.
  if (!dragging_) return;
  QApplication::restoreOverrideCursor();
  leftLabel_->show();
  rightLabel_->show();
  dragging_ = false;
}

bool TNWave::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if (watched == leftLabel_ || watched == rightLabel_) {
    const Side side = watched == leftLabel_ ? Side::Left : Side::Right;
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(event);
      // The mark moves under the mouse during a drag, so its own coordinates shift with it; those
      // of panel1_ stay fixed.
      const int x = static_cast<QWidget*>(watched)->mapTo(panel1_, me->position().toPoint()).x();
      Guarded([&] {
        if (t == QEvent::MouseButtonPress) HorizItemMouseDown(side, x);
        if (t == QEvent::MouseMove) HorizItemMouseMove(side, x);
        if (t == QEvent::MouseButtonRelease) HorizItemMouseUp();
      });
      return true;
    }
    return false;
  }
  if (t == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The hidden focus box passes on every key but Escape, which is left to the dialog so that it
    // can still be closed.
    if (watched == edit6_ && key != Qt::Key_Escape) {
      Guarded([&] { Edit6KeyDown(key); });
      return true;
    }
    if ((watched == edit3_ || watched == spinEdit1_) && checkBox1_->isChecked() &&
        key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter) {
      // This key still reaches the control it was meant for, since false lets it through; the keys
      // after it go to the readout.
      edit6_->setFocus();
      return false;
    }
  }
  if (t == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == edit3_) Guarded([&] { Edit3KeyUp(key); });
    if (watched == spinEdit1_) Guarded([&] { SpinEdit1KeyUp(key); });
    // Enter in a filled x box moves the pointer of that side to the typed value. The event then
    // goes on to the base class.
    if ((watched == edit1_ || watched == edit2_) && !Blank(static_cast<QLineEdit*>(watched)) &&
        (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      const Side side = watched == edit1_ ? Side::Left : Side::Right;
      Guarded([&] { PlacePointerAtX(side, Text(xBox(side))); });
    }
  }
  if (t == QEvent::MouseButtonPress && watched == edit3_ && checkBox1_->isChecked()) {
    edit6_->setFocus();
    Guarded([this] { PlaceReadoutCursor(); });
  }
  return QDialog::eventFilter(watched, event);
}

// Call this before the user zooms: BitBtn3Click looks at both pointers at that moment to enable
// the export button. Null turns the export off.
void SetWavePresentation(exports::PresPictFn presPict, exports::PresentFn present) {
  gPresPict = presPict;
  gPresent = present;
}

// Blocks until the window is closed. row and col return as 1 in every case, and saved tells the
// caller whether exchange data was written.
void ShowWaveManager(ShortString& helpFile, ShortString& mode, ShortString& dataRoot,
                     ShortString& wavesFolder, ShortString& presentationFolder, std::int32_t& row,
                     std::int32_t& col, std::uint8_t print, std::uint8_t& saved) {
  // The optional lets the window be built under the busy cursor of the inner block and still live
  // beyond it, through exec and the reading of its results.
  std::optional<TNWave> window;
  {
    BusyCursor busy;
    window.emplace(helpFile.str(), mode.str(), dataRoot.str(), wavesFolder.str(),
                   presentationFolder.str(), print != 0);
    SetApplicationHelpFile(helpFile.str());
  }
  window->exec();
  row = 1;
  col = 1;
  BusyCursor busy;
  // The dialog's result code is not used; saved() decides, so a window that closed for lack of
  // data hands nothing over.
  saved = window->saved() ? 1 : 0;
  if (saved) WriteExchange(dataRoot.str(), window->currentFileName(), window->display());
}

}  // namespace zx
