#include "mainui/TCMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <tuple>

#include "datafiles/DataFile.h"
#include "datafiles/Exchange.h"
#include "datafiles/TextHelpers.h"
#include "maincore/SheetCsv.h"
#include "mainui/TCRidVec.h"
#include "mainui/TCharTab.h"
#include "mainui/TNWave.h"
#include "mainui/TOpeningScreen.h"
#include "platform/BusyCursor.h"
#include "platform/Errors.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/SpreadsheetSession.h"

namespace zx {

namespace {

constexpr int kMainHelpContext = 10;

int RoundEven(double v) { return static_cast<int>(std::lrint(v)); }

}  // namespace

std::vector<SidePanelLine> SidePanelLines(int screenHeight) {
  const double s = screenHeight / 800.0;
  std::vector<SidePanelLine> lines = {
      {QStringLiteral("Zelvix"), RoundEven(36 * s), RoundEven(10 * s)},
      {QStringLiteral("program package"), RoundEven(18 * s), RoundEven(67 * s)},
  };
  static const std::pair<int, const char*> kTable[] = {
      {120, "Data Matrices and Instrument Data"},
      {140, "Wave Data"},
      {160, ""},
      {180, "3D Visualizations of Molecules"},
      {200, "     2D/3D Visualization of Molecule"},
      {220, "     Z-Matrix"},
      {240, "     Symmetry of Molecule"},
      {260, "     Basic Stereochemistry"},
      {280, "     Space Arrangement of more Molecules"},
      {300, "     Vibration Modes - Movies "},
      {320, "     Rotation - Movies and AVI creator"},
      {340, "     Mechanism - Movies and AVI creator"},
      {360, "     Mass Checker"},
      {380, ""},
      {400, "Equilibria"},
      {420, ""},
      {440, "Kinetics"},
      {460, ""},
      {480, "Presentation"},
      {560, "Version 8.10"},
  };
  for (const auto& [v, text] : kTable)
    lines.push_back({QString::fromLatin1(text), RoundEven(10 * s), RoundEven(v * s)});
  return lines;
}

TCMain::TCMain(Options options) : options_(std::move(options)) {
  setObjectName(QStringLiteral("CMain"));
  setWindowTitle(QStringLiteral("Zelvix"));
  setProperty("helpContext", kMainHelpContext);
  timer_.setInterval(5);
  connect(&timer_, &QTimer::timeout, this, &TCMain::TimerTick);
  FormCreate();
}

TCMain::~TCMain() {
  timer_.stop();
  delete openingScreen_;
  openingScreen_ = nullptr;
}

template <typename F>
void TCMain::Handler(F&& body) {
  inHandler_ = true;
  RunGuarded(body);
  inHandler_ = false;
  if (hiddenForTool_) ShowAfterTool();
}

void TCMain::FormCreate() {
  // '.' is the decimal point for the whole process, whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale::c());

  central_ = new QWidget(this);
  layout_ = new QHBoxLayout(central_);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  sidePanel_ = new QLabel(central_);
  sidePanel_->setObjectName(QStringLiteral("SidePanel"));
  sidePanel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setCentralWidget(central_);
  BuildMenus();

  const double scale = PrimaryScreenHeight() / 600.0;
  QSize size(static_cast<int>(800 * scale), static_cast<int>(600 * scale));
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size());
  resize(size);

  timer_.stop();
  meter_.ResetSlotIndex();
  SetMatrixEntries(false, false);

  stop_ = PrepareMainState(state_, *options_.settings, options_.currentDir,
                           options_.printerInstalled);
  if (stop_ != StartupStop::None) return;
  // A record an earlier session left is dropped; what the user has on the clipboard stays.
  DiscardExchange(state_.DataRoot);
  if (QAction* printList = action(QStringLiteral("Results"), QStringLiteral("PrintList")))
    printList->setEnabled(state_.PrintEnabled);

  RunGuarded([&] { LoadOpeningMolecule(); });
  processorMHz_ = options_.processorMHz ? options_.processorMHz : EstimateProcessorMHz();
  driftStart_ = DriftStartTicks(processorMHz_);
  animation_.frameCounter = 0;
  grid_.SetSize(2, 2);

  MakeOpeningScreen();
  DrawSidePanel();
}

void TCMain::PlaceSidePanel() {
  // The panel lies over the right edge of the opening screen.
  if (!sidePanel_ || !central_) return;
  const int width = sidePanel_->width();
  sidePanel_->setGeometry(central_->width() - width, 0, width, central_->height());
  sidePanel_->raise();
}

void TCMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  PlaceSidePanel();
}

void TCMain::LoadOpeningMolecule() {
  const std::vector<std::string> mol =
      SplitTextLines(ReadWholeFile(state_.InstallRoot + "OpenScreen.mol"));
  const std::vector<std::string> table =
      SplitTextLines(ReadWholeFile(state_.InstallRoot + "PeriodicTable.txt"));
  molecule_ = ReadOpeningMolecule(mol, table);
  bondRadius_ = BuildOpeningScene(molecule_, 1.0).bondRadius;
}

void TCMain::MakeOpeningScreen() {
  openingScreen_ = new TOpeningScreen(molecule_, animation_, meter_, central_);
  openingScreen_->setObjectName(QStringLiteral("OpeningScreen"));
  connect(openingScreen_, &TOpeningScreen::contextFailed, this, [this](const QString& message) {
    QTimer::singleShot(0, this, [this, message] {
      timer_.stop();
      ShowError(ToCp1250(message));
      close();
    });
  });
  layout_->insertWidget(0, openingScreen_, 1);
}

QMenu* TCMain::AddMenu(const QString& title, int helpContext) {
  QMenu* m = menuBar()->addMenu(title);
  m->setProperty("helpContext", helpContext);
  menus_[title] = m;
  connect(m, &QMenu::aboutToShow, this, [this] {
    if (!inHandler_) HideForTool();
  });
  connect(m, &QMenu::aboutToHide, this, [this] {
    QTimer::singleShot(0, this, [this] {
      if (hiddenForTool_ && !inHandler_) ShowAfterTool();
    });
  });
  return m;
}

QAction* TCMain::AddEntry(QMenu* m, const QString& caption, bool enabled) {
  QAction* a = m->addAction(caption);
  a->setEnabled(enabled);
  actions_.push_back({m->title(), caption, a});
  return a;
}

void TCMain::BuildMenus() {
  auto launchers = [this](QMenu* m) {
    for (const LauncherEntry& e : LauncherTable()) {
      if (m->title() != QString::fromLatin1(e.menu)) continue;
      QAction* a = AddEntry(m, QString::fromLatin1(e.caption),
                            LauncherAvailable(e.id, options_.exports));
      const LauncherId id = e.id;
      connect(a, &QAction::triggered, this, [this, id] { RunTool(id); });
    }
  };

  QMenu* data = AddMenu(QStringLiteral("Data"), kMainHelpContext);
  const std::pair<const char*, DataEntry> kDataEntries[] = {
      {"New Data", DataEntry::NewData},
      {"Open File", DataEntry::OpenFile},
      {"Open File && Edit", DataEntry::OpenFileEdit},
      {"Save to File", DataEntry::SaveToFile},
      {"Save to File as ...", DataEntry::SaveToFileAs},
      {"Delete File", DataEntry::DeleteFile},
      {"Edit", DataEntry::Edit},
      {"Print", DataEntry::Print},
      {"Copy to Clipboard", DataEntry::CopyToClipboard},
      {"Copy from Clipboard", DataEntry::CopyFromClipboard},
  };
  for (const auto& [caption, entry] : kDataEntries) {
    const bool available = DataEntryAvailable(entry, options_.exports);
    const bool matrixEntry = entry == DataEntry::SaveToFile || entry == DataEntry::SaveToFileAs ||
                             entry == DataEntry::Edit || entry == DataEntry::CopyToClipboard;
    // The matrix entries start off and follow the matrix; the others are on when they work.
    QAction* a = AddEntry(data, QString::fromLatin1(caption),
                          available && !matrixEntry && entry != DataEntry::Print);
    a->setProperty("handled", available);
    if (matrixEntry) matrixData_.push_back(a);
    if (entry == DataEntry::Print) matrixPrint_ = a;
    const DataEntry which = entry;
    connect(a, &QAction::triggered, this, [this, which] { RunData(which); });
  }
  data->addSeparator();
  connect(AddEntry(data, QStringLiteral("Editing by Excel"), true), &QAction::triggered, this,
          &TCMain::EditingByExcel1Click);
  data->addSeparator();
  const std::tuple<const char*, void (TCMain::*)(), int> kWaveEntries[] = {
      {"Spectral Data Manager  ", &TCMain::SpectralDataManager1Click, 900},
      {"From HP UV-VIS Manager", &TCMain::FromWave1Click, 1000},
      {"From Duetta UV-VIS Manager", &TCMain::From1Click, 0}};
  for (const auto& [caption, handler, helpContext] : kWaveEntries) {
    QAction* a = AddEntry(data, QString::fromLatin1(caption), true);
    if (helpContext) a->setProperty("helpContext", helpContext);
    connect(a, &QAction::triggered, this, handler);
  }
  data->addSeparator();
  const std::pair<const char*, ImportEntry> kImports[] = {
      {"Chromatogram CSV", ImportEntry::Chromatogram},
      {"Mass Spectrum CSV", ImportEntry::MassSpectrum},
      {"ElectroChem txt", ImportEntry::ElectroChem},
      {"IR spectrum CSV (';' as separator)", ImportEntry::IrCsv},
      {"From HP IR Manager", ImportEntry::HpIrAsc}};
  for (const auto& [caption, entry] : kImports) {
    const ImportEntry which = entry;
    connect(AddEntry(data, QString::fromLatin1(caption), true), &QAction::triggered, this,
            [this, which] { RunImport(which); });
  }
  data->addSeparator();
  launchers(data);

  QMenu* driVec = AddMenu(QStringLiteral("DriVec"), 700);
  const std::pair<const char*, DriveVectorEntry> kVectorEntries[] = {
      {"New", DriveVectorEntry::New},
      {"From File", DriveVectorEntry::FromFile},
      {"Save to File", DriveVectorEntry::SaveToFile},
      {"Save to File as ...", DriveVectorEntry::SaveToFileAs},
      {"Delete File", DriveVectorEntry::DeleteFile},
      {"Edit", DriveVectorEntry::Edit},
      {"Print", DriveVectorEntry::Print}};
  int vectorContext = 710;
  for (const auto& [caption, entry] : kVectorEntries) {
    // Saving, editing and printing wait for a vector.
    const bool atStart = entry == DriveVectorEntry::New || entry == DriveVectorEntry::FromFile ||
                         entry == DriveVectorEntry::DeleteFile;
    QAction* a = AddEntry(driVec, QString::fromLatin1(caption), atStart);
    a->setProperty("helpContext", vectorContext);
    vectorContext += 10;
    driveVectorEntries_[entry] = a;
    const DriveVectorEntry which = entry;
    connect(a, &QAction::triggered, this, [this, which] { RunDriveVector(which); });
  }

  launchers(AddMenu(QStringLiteral("Visualizations"), kMainHelpContext));

  QMenu* equilibria = AddMenu(QStringLiteral("Equilibria"), kMainHelpContext);
  launchers(equilibria);
  AddEntry(equilibria, QStringLiteral("H-function"), false)->setVisible(false);

  QMenu* kinetics = AddMenu(QStringLiteral("Kinetics"), kMainHelpContext);
  for (const char* caption : {"A->P", "2A->P", "A<-->B->P", "Other"})
    AddEntry(kinetics, QString::fromLatin1(caption), true);
  kinetics->setEnabled(false);
  kinetics->menuAction()->setEnabled(false);

  launchers(AddMenu(QStringLiteral("Plots"), kMainHelpContext));

  QMenu* results = AddMenu(QStringLiteral("Results"), kMainHelpContext);
  const std::pair<const char*, ResultsEntry> kResults[] = {
      {"List", ResultsEntry::List},       {"PrintList", ResultsEntry::PrintList},
      {"Copy", ResultsEntry::Copy},       {"NotePad", ResultsEntry::NotePad},
      {"WordPad", ResultsEntry::WordPad}};
  for (const auto& [caption, entry] : kResults) {
    QAction* a = AddEntry(results, QString::fromLatin1(caption), entry != ResultsEntry::PrintList);
    const ResultsEntry which = entry;
    connect(a, &QAction::triggered, this, [this, which] { RunResults(which); });
  }

  QAction* presentation = menuBar()->addAction(QStringLiteral("Presentation"));
  presentation->setEnabled(LauncherAvailable(LauncherId::Presentation, options_.exports));
  actions_.push_back({QString(), presentation->text(), presentation});
  connect(presentation, &QAction::triggered, this, [this] { RunTool(LauncherId::Presentation); });

  QMenu* dizo = AddMenu(QStringLiteral("DizoDuzere"), kMainHelpContext);
  connect(AddEntry(dizo, QStringLiteral("Character Table"), true), &QAction::triggered, this,
          &TCMain::CharacterTable1Click);
  dizo->menuAction()->setVisible(false);

  QMenu* help = AddMenu(QStringLiteral("Help"), kMainHelpContext);
  connect(AddEntry(help, QStringLiteral("Help"), true), &QAction::triggered, this,
          &TCMain::Help1Click);
  connect(AddEntry(help, QStringLiteral("ActInfo"), true), &QAction::triggered, this,
          &TCMain::ActInfoClick);

  QAction* closeEntry = menuBar()->addAction(QStringLiteral("Close"));
  actions_.push_back({QString(), closeEntry->text(), closeEntry});
  connect(closeEntry, &QAction::triggered, this, &QWidget::close);
}

QAction* TCMain::action(const QString& caption) const {
  for (const Entry& e : actions_)
    if (e.caption == caption) return e.action;
  return nullptr;
}

QAction* TCMain::action(const QString& menuTitle, const QString& caption) const {
  for (const Entry& e : actions_)
    if (e.menu == menuTitle && e.caption == caption) return e.action;
  return nullptr;
}

QMenu* TCMain::menu(const QString& title) const {
  auto it = menus_.find(title);
  return it == menus_.end() ? nullptr : it->second;
}

void TCMain::HideForTool() {
  timer_.stop();
  animation_.frameCounter = 0;
  hiddenForTool_ = true;
}

void TCMain::ShowAfterTool() {
  hiddenForTool_ = false;
  RestartAnimation();
}

void TCMain::RecreateGLContext() {
  if (!openingScreen_) return;
  // The old context goes before the new one is made.
  layout_->removeWidget(openingScreen_);
  delete openingScreen_;
  openingScreen_ = nullptr;
  MakeOpeningScreen();
  openingScreen_->show();
  PlaceSidePanel();
}

void TCMain::SetCaption(const std::string& caption) { setWindowTitle(FromCp1250(caption)); }

void TCMain::SetMatrixEntries(bool dataOn, bool printOn) {
  // An entry is switched on only once its handler exists.
  for (QAction* a : matrixData_) a->setEnabled(dataOn && a->property("handled").toBool());
  if (matrixPrint_) matrixPrint_->setEnabled(printOn && matrixPrint_->property("handled").toBool());
}

void TCMain::Repaint() { repaint(); }

void TCMain::RunTool(LauncherId id) {
  Handler([&] { RunLauncher(id, state_, options_.exports, *this); });
}

std::uint8_t TCMain::OpenWaveManager(const char* mode) {
  ShortString help(state_.HelpFileName), waveMode(mode), root(state_.DataRoot),
      waves(state_.Folder(kWavesSlot)), presentation(state_.Folder(kPresentationSlot));
  std::uint8_t saved = 0;
  ShowWaveManager(help, waveMode, root, waves, presentation, state_.CursorRow, state_.CursorCol,
                  state_.PrintEnabled ? 1 : 0, saved);
  return saved;
}

void TCMain::RunWaveManager(const char* mode) {
  Handler([&] {
    HideForTool();
    // Only a handed-back record replaces the matrix.
    if (OpenWaveManager(mode)) RefreshMainAfterTool(state_, *this);
  });
}

void TCMain::SpectralDataManager1Click() { RunWaveManager(kWaveModeZubaSpectra); }
void TCMain::FromWave1Click() { RunWaveManager(kWaveModeHPwave); }
void TCMain::From1Click() { RunWaveManager(kWaveModeDuetta); }

void TCMain::RunData(DataEntry entry) {
  Handler([&] { RunDataEntry(entry, state_, dialogs_, options_.exports, *this, *options_.data); });
}

void TCMain::RunImport(ImportEntry entry) {
  Handler([&] {
    ImportTools tools;
    tools.plot = [this] { ShowCurrentPlot(state_, options_.exports); };
    tools.irManager = [this] { OpenWaveManager(kWaveModeHPired); };
    RunImportEntry(entry, state_, dialogs_, *this, tools);
  });
}

void TCMain::RunDriveVector(DriveVectorEntry entry) {
  Handler([&] { RunDriveVectorEntry(entry, state_, dialogs_, *this, *this, *options_.data); });
}

void TCMain::EnableDriveVectorEntry(DriveVectorEntry entry, bool enabled) {
  if (QAction* a = driveVectorEntries_[entry]) a->setEnabled(enabled);
}

TCRidVec* TCMain::ridVec() {
  if (!ridVec_) ridVec_ = new TCRidVec(state_, grid2_, this);
  return ridVec_;
}

bool TCMain::EditDriveVector() {
  ridVec()->exec();
  return ridVec()->Changed();
}

void TCMain::EditingByExcel1Click() {
  // Not through Handler: the main window stays stepped back until the spreadsheet is closed.
  RunGuarded([&] {
    sheet_ = SheetSessionState();
    HideForTool();
    const QStringList command = SpreadsheetSession::ProgramCommand();
    if (command.isEmpty()) {
      ShowError("Excel may be not installed in your computer, no export");
      return;
    }
    if (!session_) {
      session_ = std::make_unique<SpreadsheetSession>();
      connect(session_.get(), &SpreadsheetSession::saved, this, [this] {
        if (sheet_.workbookOpen) sheet_.matrixChanged = true;
      });
      connect(session_.get(), &SpreadsheetSession::closed, this, &TCMain::SheetClosed);
    }
    sheetDir_ = std::make_unique<QTemporaryDir>();
    sheet_.connected = true;
    const bool validMatrix = grid_.IsZuba();
    if (validMatrix) {
      const int cols = grid_.ColCount(), rows = grid_.RowCount();
      if (cols > kSheetMaxColumns) ShowError("NoColumns > NoColumnsMax in Excel");
      if (rows > kSheetMaxRows) ShowError("NoRows > NoRowsMax in Excel");
      if (cols > 1 && rows > 1 && cols <= kSheetMaxColumns && rows <= kSheetMaxRows) {
        BusyCursor busy;
        const std::string name = SplitPath(ReplaceExtension(
            state_.CurrentFileName.empty() ? std::string("Data.dat") : state_.CurrentFileName,
            ".csv")).name;
        sheetFile_ = QDir(sheetDir_->path()).filePath(FromCp1250(name));
        TDataMatrix sheet;
        ExportMatrixToSheet(grid_, sheet);
        if (WriteWholeFile(ToCp1250(sheetFile_), SheetCsvText(sheet)) && session_->Open(sheetFile_)) {
          ++sheet_.workbookCounter;
          sheet_.workbookOpen = true;
        }
      }
    } else {
      FileDialogRequest r;
      r.title = "Open Excel Data";
      r.fileName = "*.xls";
      r.initialDir = state_.DataFolder("");
      r.filter = "Excel (*.xls)|*.xls|Excel 2007 (*.xlsx)|*.xlsx|OpenDocument (*.ods)|*.ods";
      r.defaultExt = "*.xls";
      if (auto chosen = Messages().OpenFileName(r)) {
        BusyCursor busy;
        sheet_.matrixChanged = true;
        QString error;
        sheetFile_ = SpreadsheetSession::ConvertToText(FromCp1250(*chosen), sheetDir_->path(), &error);
        if (!sheetFile_.isEmpty() && session_->Open(sheetFile_)) {
          ++sheet_.workbookCounter;
          sheet_.workbookOpen = true;
          state_.CurrentFileName = ReplaceExtension(*chosen, ".dat");
        }
      }
    }
    if (!sheet_.workbookOpen) {
      session_->Quit();
      sheet_.connected = false;
      sheet_.matrixChanged = false;
      ShowError("No file was not readed or imported to Excel");
      ShowAfterTool();
    }
  });
}

void TCMain::SheetClosed() {
  if (sheet_.workbookOpen) {
    if (session_->Saved()) sheet_.matrixChanged = true;
    // The workbook as the user left it comes back into the matrix.
    TDataMatrix sheet;
    ReadSheetCsv(ReadWholeFile(ToCp1250(sheetFile_)), sheet);
    ReadMatrixFromSheet(sheet, grid_);
  }
  sheet_.connected = false;
  sheet_.left = true;
  ShowAfterTool();
}

void TCMain::RunResults(ResultsEntry entry) {
  Handler([&] { RunResultsEntry(entry, state_, *this, *options_.results); });
}

void TCMain::Help1Click() {
  Handler([&] {
    HideForTool();
    HelpViewer().HtmlHelp(ApplicationHelpFile(), kHhHelpContext, kMainHelpContext);
    ShowAfterTool();
  });
}

void TCMain::CharacterTable1Click() {
  Handler([&] {
    HideForTool();
    {
      TCharTab window(state_.DataRoot, centralWidget()->height() / 600.0, this);
      window.exec();
    }
    RecreateGLContext();
    ShowAfterTool();
  });
}

void TCMain::ActInfoClick() {
  Handler([&] { RunUpdateNotice(state_, *this, *options_.update); });
}

void TCMain::TimerTick() {
  if (sheet_.left) {
    sheet_.left = false;
    Handler([&] { SaveOfferAfterSheet(sheet_.matrixChanged, state_, dialogs_, *this); });
  }
  // Frames are drawn at the timer's rate, one per tick, and only while the molecule shows: not
  // while the window is hidden, minimised or stepped back behind a tool.
  if (!openingScreen_ || !AnimationShows()) return;
  ++ticks_;
  if (animation_.Tick(meter_.frameFactor(), driftStart_, bondRadius_) && !panelGone_) {
    panelGone_ = true;
    sidePanel_->hide();
  }
  openingScreen_->update();
}

void TCMain::DrawSidePanel() {
  const int h = PrimaryScreenHeight();
  const int width = h * 40 / 100;
  sidePanel_->setFixedWidth(width);
  QPixmap picture(width, std::max(h, height()));
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  for (const SidePanelLine& line : SidePanelLines(h)) {
    if (line.text.isEmpty()) continue;
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(std::max(line.pointSize, 1));
    painter.setFont(font);
    painter.drawText(QRect(10, line.y, width - 10, picture.height() - line.y),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, line.text);
  }
  painter.end();
  sidePanel_->setPixmap(picture);
  PlaceSidePanel();
}

void TCMain::FormActivate() {
  if (startupStopped()) return;
  if (!panelGone_) DrawSidePanel();
  RestartAnimation();
  // A folder that cannot be made is reported once.
  if (!EnsureAviFolder(state_, !aviReported_)) aviReported_ = true;
  if (!state_.HelpFileName.empty()) SetApplicationHelpFile(state_.HelpFileName);
}

void TCMain::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void TCMain::closeEvent(QCloseEvent* event) {
  timer_.stop();
  unsetCursor();
  delete openingScreen_;
  openingScreen_ = nullptr;
  event->accept();
}

bool TCMain::AnimationShows() const { return isVisible() && !isMinimized() && !hiddenForTool_; }

void TCMain::RestartAnimation() {
  if (!hiddenForTool_ && !startupStopped() && !isMinimized()) timer_.start();
}

void TCMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
  if (event->type() == QEvent::WindowStateChange) {
    if (isMinimized())
      timer_.stop();
    else
      RestartAnimation();
  }
}

void TCMain::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  timer_.stop();
}

void TCMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Without a window manager the window is never activated: run the activation once here.
  if (!activatedOnce_) {
    activatedOnce_ = true;
    FormActivate();
  } else {
    RestartAnimation();
  }
}

void TCMain::mousePressEvent(QMouseEvent* event) {
  if (hiddenForTool_ && !inHandler_) ShowAfterTool();
  QMainWindow::mousePressEvent(event);
}

}  // namespace zx
