#pragma once
// The window "Rotation AVI creator": one molecule, its view, and rotations about x, y, z or all
// three axes, on screen or, in frame mode, into the frame set of the Avi folder.
#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "analysiscore/Orbitals.h"
#include "moviesscene/AviScene.h"
#include "moviesui/AviWindowParts.h"
#include "moviesui/TNAviExec.h"
#include "viewercommon/ToolArgs.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"
#include "viewerscene/Scene.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollBar;
class QToolBar;
class QToolButton;

namespace zx {
class TGLView;
}

namespace zx::movies {

struct AviFrameTarget;

inline constexpr const char* kRotAviCaption = "Rotation AVI creator";
inline constexpr int kRotAviHelpContext = 5100;

class TNRotAvi : public QDialog, protected AviCreatorSetup {
 public:
  // args.aviFolder names the Avi folder, args.moleculeFolder the open dialog's first folder.
  explicit TNRotAvi(const TNOkoArgs& args, QWidget* parent = nullptr);
  ~TNRotAvi() override;

  // The last molecule file opened (what the entry returns).
  std::string LastFile;

  // ---- handlers
  void ToolButton1Click();                 // open: the dialog, then OpenMolecule
  void OpenMolecule(const std::string& path);
  void OrbitalButtonClick(int number);     // ToolButton11 (p), ToolButton12 (spx)
  void ToolButton13Click();                // the frame-mode switch
  void RotateAbout(int axis);              // ToolButton2, 3, 4: 0 = x, 1 = y, 2 = z
  void RotateAll();                        // ToolButton7
  void ToolButton15Click();                // the AVI window
  void ToolButton19Click();                // the view centre again
  void ToolButton27Click();                // atom labels
  void EditEnter(int number);              // Enter in Edit1..Edit10
  void FormMouseDown(Qt::MouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp();
  void Redraw();

  // ---- controls
  QToolButton* ToolButton(int number) const;
  QToolBar* ToolBar1 = nullptr;
  QWidget* Panel1 = nullptr;
  QWidget* Panel4 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QScrollBar *ScrollBar1 = nullptr, *ScrollBar2 = nullptr, *ScrollBar3 = nullptr, *ScrollBar7 = nullptr;
  std::array<QCheckBox*, 8> CheckBox{};   // [1..7]
  std::array<QLineEdit*, 11> Edit{};      // [1..10]
  std::array<QLabel*, 6> Label{};         // [1..5]
  QLabel *Image1 = nullptr, *Image2 = nullptr, *Image3 = nullptr;
  QWidget* glView() const;

  // ---- state
  kit::MoleculeText SynMemo2;
  kit::ElementTable SynMemo3;
  kit::TMoleculeModel Model;
  AviSceneState Scene;
  analysis::TOrbitalGrid OrbitalGrid;
  SceneLabels Labels;
  bool ConvertedInput = false;
  bool CaptureInProgress = false;
  float RotationStep = 0.5f;
  double FrameSize = 0;
  int FrameCounter = 0;
  int FrameWidth = 0, FrameHeight = 0;
  int InfoNumber = 10;
  bool LeftDown = false, RightDown = false;
  int LastX = 0, LastY = 0;
  bool FrameMode() const;
  // data root + "Data/" + Avi + "/" and its "Temp/" sub-folder.
  const std::string& FrameFolderRoot() const { return frameRoot_; }
  std::string FrameFolder() const { return frameRoot_ + "Temp/"; }
  // The help context of the window (2300 while an orbital button is down, else 2000 after a
  // click; 5100 at the start).
  int HelpContext() const { return helpContext_; }

  // What opens the AVI window (OpenAviWindow; tests record the call).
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
  void DisableModelButtons();
  void EnableModelControls();
  void UpdateAviViewScale();
  void ComputeViewCentre();
  void PrepareMolecule();
  void RefreshOrbitals();
  void GLInitialized();
  void PaintGL();
  // The scene's switches from the tool buttons.
  void SyncSwitches();
  // The frame size of Edit2 (false with the message when blank); throws on no number.
  bool ReadFrameSize();
  // The step count of Edit1, clamped and shown (false with the message when blank).
  bool ReadStepCount(int& n);
  // Draws, captures and saves each step; `apply` sets the angles of frame k (from 0).
  void Run(int frames, const std::function<void(int)>& apply);
  void CaptureFrame();
  void WriteInfo();
  AviWindowArgs AviArgs(bool autoCreate) const;
  void Message(const std::string& text);

  bool activated_ = false;
  bool glReady_ = false;
  int helpContext_ = kRotAviHelpContext;
  std::array<QToolButton*, 40> buttons_{};
  TGLView* glView_ = nullptr;
  SceneRenderer renderer_;
  // The off-screen target and its renderer, one a run.
  std::unique_ptr<AviFrameTarget> frame_;
};

// RotaceAVI's window: shows it modally and returns the last file.
std::string RunRotationWindow(const TNOkoArgs& args);

}  // namespace zx::movies
