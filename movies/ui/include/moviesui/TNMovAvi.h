#pragma once
// The window "Movies AVI creator": a molecule with trajectories (bond lengths, angles, dihedral
// and improper angles, orbital blendings) picked with the mouse, each with its time profile;
// played on the window or rendered frame by frame into the frame set of the Avi folder.
#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "movies/Trajectories.h"
#include "moviesscene/MovieScene.h"
#include "moviesui/AviWindowParts.h"
#include "moviesui/TNAviExec.h"
#include "viewercommon/ToolArgs.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeText.h"
#include "viewerscene/Scene.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QSpinBox;
class QTimer;
class QToolBar;
class QToolButton;

namespace zx {
class TGLView;
}

namespace zx::movies {

struct AviFrameTarget;

inline constexpr const char* kMovAviCaption = "Movies AVI creator";
inline constexpr int kMovAviHelpContext = 5200;

class TNMovAvi : public QDialog, protected AviCreatorSetup {
 public:
  explicit TNMovAvi(const TNOkoArgs& args, QWidget* parent = nullptr);
  ~TNMovAvi() override;

  std::string LastFile;

  // ---- handlers
  void ToolButton1Click();  // open: the dialog, then OpenMolecule (ReadMoviesBlock also on cancel)
  void OpenMolecule(const std::string& path);
  void ToolButton2Click();  // WriteMoviesBlock through the save dialog
  bool SaveMovieFile(const std::string& path);
  void KindButtonClick(int button);
  void SpinEdit1Change(int value);
  void ValueEdited(int edit);  // a key in Edit1, Edit2 or Edit8: the modified flag
  void Edit2Enter();           // Enter in Edit2 or Edit8: the profile again
  void Edit3Key();             // the step count typed
  void ShowTrajectoryProfile();
  void Image4MouseDown(int x, int y);
  void Image4MouseMove(int x, int y);
  void Image4MouseUp();
  void ScrollBar5Change();  // ApplyTimeStep
  void Timer2Timer();
  void ToolButton40Click();  // the bitmap-mode switch
  void ToolButton4Click();   // the run
  void ToolButton41Click();  // the AVI window
  void ToolButton19Click();
  void ToolButton27Click();
  void FormMouseDown(Qt::MouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp();
  void Redraw();

  // ---- controls
  QToolButton* ToolButton(int number) const;
  QToolBar* ToolBar1 = nullptr;
  QWidget *Panel1 = nullptr, *Panel3 = nullptr;
  QScrollBar *ScrollBar1 = nullptr, *ScrollBar2 = nullptr, *ScrollBar3 = nullptr, *ScrollBar5 = nullptr;
  std::array<QCheckBox*, 4> CheckBox{};  // [1..3]
  std::array<QLineEdit*, 10> Edit{};     // [1..9]; Edit7 unused
  std::array<QLabel*, 9> Label{};        // [1..8]
  QLabel *Image1 = nullptr, *Image2 = nullptr, *Image3 = nullptr, *Image4 = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
  QTimer* Timer2 = nullptr;
  QWidget* glView() const;

  // ---- state
  MovieEditor Editor;
  MovieMolecule Movie;
  kit::ElementTable SynMemo3;
  AviSceneState Scene;
  SceneLabels Labels;
  bool ConvertedInput = false;
  bool CaptureInProgress = false;
  bool RunInProgress = false;
  double FrameSize = 0;
  int FrameCounter = 0;
  int FrameWidth = 0, FrameHeight = 0;
  int InfoNumber = 100;
  int StepCount = 500;
  bool LeftDown = false, RightDown = false;
  int LastX = 0, LastY = 0;
  int DraggedPoint = 0;
  bool ProfileEditing = false;
  bool BitmapMode() const;
  std::string FrameFolder() const { return frameRoot_ + "Temp/"; }
  int HelpContext() const { return kMovAviHelpContext; }
  // The last step's error, shown once a run (tests read it).
  std::string LastStepError;

  // What opens the AVI window (tests record the call).
  std::function<void(const AviWindowArgs&)> openAviWindow;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MakeControls();
  void FormActivate();
  void LayOut();
  void ResetAviView();
  void ResetMovieControls();
  void UpdateAviViewScale();
  void RefreshLobes();
  void PrepareMolecule();
  void GLInitialized();
  void PaintGL();
  void SyncSwitches();
  void SyncEditor();  // the editor's state onto its controls
  void DrawProfile(bool erase);
  bool ApplyStep();   // one time step; false (the message shown once) when it failed
  void CaptureFrame();
  void WriteInfo();
  void Message(const std::string& text);
  AviWindowArgs AviArgs(bool autoCreate) const;

  bool activated_ = false;
  bool glReady_ = false;
  bool syncing_ = false;
  std::array<QToolButton*, 60> buttons_{};
  TGLView* glView_ = nullptr;
  SceneRenderer renderer_;
  std::unique_ptr<AviFrameTarget> frame_;
};

// MovieAVI's window: shows it modally and returns the last file.
std::string RunMovieWindow(const TNOkoArgs& args);

}  // namespace zx::movies
