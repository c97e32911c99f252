#pragma once
// The main window: menus, the opening screen with its side panel, and the state every
// launcher reads.
#include <QMainWindow>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/DataMatrix.h"
#include "maincore/DataMenu.h"
#include "maincore/DriveVector.h"
#include "maincore/Importers.h"
#include "maincore/SheetExchange.h"
#include "maincore/Launcher.h"
#include "maincore/MainState.h"
#include "maincore/OpeningScreen.h"
#include "maincore/ResultsMenu.h"
#include "maincore/Startup.h"
#include "maincore/UpdateNotice.h"

class QAction;
class QLabel;
class QHBoxLayout;
class QMenu;

namespace zx {

class TOpeningScreen;
class TCRidVec;
class SpreadsheetSession;

// A side-panel line: its text, font size and top in pixels.
struct SidePanelLine {
  QString text;
  int pointSize;
  int y;
};
// The side panel's lines for a screen height.
std::vector<SidePanelLine> SidePanelLines(int screenHeight);

class TCMain : public QMainWindow, public IMainWindowHooks, public IDriveVectorWindow {
  Q_OBJECT
 public:
  struct Options {
    ISettingsStore* settings = nullptr;  // required
    std::string currentDir;              // the folder the program started in
    bool printerInstalled = false;
    ToolExports exports;
    IResultsServices* results = nullptr;  // required
    IUpdateServices* update = nullptr;    // required
    IDataServices* data = nullptr;        // required
    unsigned processorMHz = 0;            // 0: estimated at start-up
  };

  explicit TCMain(Options options);
  ~TCMain() override;

  // A missing installation file stopped the start-up (after its error box).
  bool startupStopped() const { return stop_ != StartupStop::None; }
  StartupStop startupStop() const { return stop_; }

  TMainState& state() { return state_; }
  const OpeningMolecule& molecule() const { return molecule_; }
  const OpeningAnimation& animation() const { return animation_; }
  int driftStartTicks() const { return driftStart_; }
  TOpeningScreen* openingScreen() const { return openingScreen_; }
  QLabel* sidePanel() const { return sidePanel_; }
  bool timerRunning() const { return timer_.isActive(); }
  // Animation steps taken since the window was made.
  int ticks() const { return ticks_; }
  // The menu entry with this caption (as the menu shows it, '&&' for '&'); null when none.
  QAction* action(const QString& caption) const;
  QAction* action(const QString& menuTitle, const QString& caption) const;
  QMenu* menu(const QString& title) const;

  // IMainWindowHooks
  void HideForTool() override;
  void ShowAfterTool() override;
  void RecreateGLContext() override;
  void SetCaption(const std::string& caption) override;
  void SetMatrixEntries(bool data, bool print) override;
  void Repaint() override;
  TDataMatrix& Grid() override { return grid_; }
  TDataMatrix& LineGrid() override { return grid2_; }

  // IDriveVectorWindow
  void EnableDriveVectorEntry(DriveVectorEntry entry, bool enabled) override;
  bool EditDriveVector() override;
  // The drive-vector editor, created on first use.
  TCRidVec* ridVec();

  // Menu handlers.
  void Help1Click();
  void CharacterTable1Click();
  void ActInfoClick();
  void RunResults(ResultsEntry entry);
  void RunTool(LauncherId id);
  void RunData(DataEntry entry);
  // The instrument importers of the Data menu.
  void RunImport(ImportEntry entry);
  void ChromatogramCSV1Click() { RunImport(ImportEntry::Chromatogram); }
  void MassSpectrumCSV1Click() { RunImport(ImportEntry::MassSpectrum); }
  void ElectroChemtxt1Click() { RunImport(ImportEntry::ElectroChem); }
  void IRspectrumCSV1Click() { RunImport(ImportEntry::IrCsv); }
  void FromHPIRManager1Click() { RunImport(ImportEntry::HpIrAsc); }
  // The DriVec menu.
  void RunDriveVector(DriveVectorEntry entry);
  void RVNew1Click() { RunDriveVector(DriveVectorEntry::New); }
  void RVOpen1Click() { RunDriveVector(DriveVectorEntry::FromFile); }
  void RVSaveClick() { RunDriveVector(DriveVectorEntry::SaveToFile); }
  void RVSaveAsClick() { RunDriveVector(DriveVectorEntry::SaveToFileAs); }
  void RVDeleteClick() { RunDriveVector(DriveVectorEntry::DeleteFile); }
  void RVEditClick() { RunDriveVector(DriveVectorEntry::Edit); }
  void RVPrintClick() { RunDriveVector(DriveVectorEntry::Print); }
  // The wave data manager's entries ("Spectral Data Manager  ", "From HP UV-VIS Manager",
  // "From Duetta UV-VIS Manager"): the manager in its mode, its record read back when saved.
  void SpectralDataManager1Click();
  void FromWave1Click();
  void From1Click();
  // The manager in a mode with the main window's arguments; returns its saved flag. The IR
  // importers open mode "HPired" on CurrentFileName with it.
  std::uint8_t OpenWaveManager(const char* mode);
  // "Editing by Excel": the matrix (or a workbook the user picks) in the spreadsheet program.
  void EditingByExcel1Click();
  const SheetSessionState& sheetState() const { return sheet_; }
  SpreadsheetSession* sheetSession() const { return session_.get(); }

  // One timer step (the timer calls it every 5 ms).
  void TimerTick();
  // What runs when the window becomes active.
  void FormActivate();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormCreate();
  void BuildMenus();
  QMenu* AddMenu(const QString& title, int helpContext);
  QAction* AddEntry(QMenu* menu, const QString& caption, bool enabled);
  void MakeOpeningScreen();
  void LoadOpeningMolecule();
  void DrawSidePanel();
  void SheetClosed();
  void RunWaveManager(const char* mode);
  void PlaceSidePanel();
  // The opening screen shows: the window is visible, not minimised, not stepped back.
  bool AnimationShows() const;
  // The timer again, unless a tool, the start-up or a minimised window keeps it stopped (the
  // ticks of a window not yet shown draw nothing).
  void RestartAnimation();
  template <typename F>
  void Handler(F&& body);

  Options options_;
  TMainState state_;
  StartupStop stop_ = StartupStop::None;
  TDataMatrix grid_;
  TDataMatrix grid2_;
  OpeningMolecule molecule_;
  OpeningAnimation animation_;
  FrameMeter meter_;
  double bondRadius_ = 0;
  unsigned processorMHz_ = 0;
  int driftStart_ = 65;
  QTimer timer_;
  bool hiddenForTool_ = false;
  int ticks_ = 0;
  bool inHandler_ = false;
  bool activatedOnce_ = false;
  bool panelGone_ = false;
  bool aviReported_ = false;
  QWidget* central_ = nullptr;
  QHBoxLayout* layout_ = nullptr;
  TOpeningScreen* openingScreen_ = nullptr;
  QLabel* sidePanel_ = nullptr;
  struct Entry {
    QString menu, caption;
    QAction* action;
  };
  std::vector<Entry> actions_;
  std::map<QString, QMenu*> menus_;
  // The matrix entries: the four that follow the data and Print; their "handled" property
  // tells whether their handler exists yet.
  std::vector<QAction*> matrixData_;
  QAction* matrixPrint_ = nullptr;
  DataDialogState dialogs_;
  std::map<DriveVectorEntry, QAction*> driveVectorEntries_;
  TCRidVec* ridVec_ = nullptr;
  SheetSessionState sheet_;
  std::unique_ptr<SpreadsheetSession> session_;
  std::unique_ptr<QTemporaryDir> sheetDir_;
  QString sheetFile_;
};

}  // namespace zx
