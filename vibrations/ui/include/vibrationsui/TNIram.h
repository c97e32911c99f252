#pragma once
// The window "3D IR-Raman Viewer": one molfile, its point group and standard frame with the
// symmetry elements, the species and activities of its normal modes, and the molecule
// vibrating along the chosen mode or turning for a rotation.
#include <QDialog>
#include <QTimer>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "analysisscene/SymmetryDrawing.h"
#include "analysisui/TSymmetryRows.h"
#include "vibrations/VibrationState.h"
#include "vibrationsscene/VibrationScene.h"
#include "viewercommon/ToolArgs.h"
#include "viewerscene/Scene.h"

class QLabel;
class QProgressBar;
class QScrollBar;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace zx {
class TGLView;
}

namespace zx::vibrations {

inline constexpr int kIramHelpContext = 7000;
inline constexpr int kIramSizeBarHelpContext = 7200;
inline constexpr int kIramSymmetryHelpContext = 2600;
inline constexpr int kIramViewerHelpContext = 2000;

class TNIram : public QDialog, private IVibrationWindow {
 public:
  explicit TNIram(const TNOkoArgs& args, QWidget* parent = nullptr);
  ~TNIram() override;

  // ---- handlers
  void ToolButton1Click();  // the open dialog, then OpenMolecule
  void OpenMolecule(const std::string& path);
  void ToolButton2Click();   // the analysis
  void ToolButton3Click();   // the animation on or off
  void ToolButton24Click();  // the symmetry-element panel
  void ToolButton6Click();   // perspective or orthographic
  void SpinEdit14Change();   // speed
  void SpinEdit15Change();   // mode
  void Timer2Timer();
  void RotationTimer(int timer);  // 1 TimerXY, 2 TimerXZ, 3 TimerYZ
  void FormMouseDown(Qt::MouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp();
  void Redraw();

  // ---- controls
  QToolButton* ToolButton(int number) const;
  bool Down(int number) const;
  QToolBar* ToolBar1 = nullptr;
  QWidget* Panel1 = nullptr;
  QScrollBar *ScrollBar1 = nullptr, *ScrollBar2 = nullptr, *ScrollBar3 = nullptr;
  QLabel *Image1 = nullptr, *Image2 = nullptr, *Image3 = nullptr;
  QSpinBox *SpinEdit14 = nullptr, *SpinEdit15 = nullptr;
  QWidget* Panel4 = nullptr;  // the progress of the point-group search
  QProgressBar* ProgressBar1 = nullptr;
  // The mode labels Label1 .. Label40 that exist (nullptr for the others).
  QLabel* ModeLabel(int number) const { return labels_[static_cast<std::size_t>(number)]; }
  analysis::TSymmetryRows& Rows() { return *rows_; }
  QWidget* glView() const;
  QTimer Timer2, TimerXY, TimerXZ, TimerYZ;

  // ---- state
  TVibrationState State;
  TViewState View;
  int AnimationStep = 0;
  std::vector<kit::Point3> AnimationVectors;
  int HelpContext() const { return helpContext_; }
  const std::string& LastMolFile() const { return State.Paths.LastMolFile; }
  // The view's last frame, as the GL draws it.
  QImage GrabScene();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // IVibrationWindow
  void SetBusyCursor(bool busy) override;
  void SetCaption(const std::string& caption) override;
  void EnableMoleculeTools(bool enabled) override;
  void SetCountText(int row, const std::string& text) override;
  void SetRowCaption(int row, const std::string& text) override;
  void ShowProgress(bool shown) override;
  void SetProgressMax(int max) override;
  void SetProgressPosition(int position) override;
  void ProcessMessages() override;
  void RenderScene() override { Redraw(); }
  void SetSpinRange(int spin, int max) override;
  void ShowPointGroupName(const analysis::PointGroupTexts& name) override;

  void MakeControls();
  void MakeModePanel();
  void FormCreate();
  void FormActivate();
  void LayOut();
  void ResetViewer();
  void PaintPanelIcons();
  void SetScrollPositions(int atom, int size, int bond);
  void RescaleFromScrollBars();
  void ShowModeTexts(int m);
  void ShowDegeneracy(int m);
  void ShowWavenumber(int m);
  void ChooseTimer(int m);
  void Freeze();
  void StopTimers();
  void StopRotationTimers();
  void ShowLabel(int number, bool shown);
  void SetLabel(int number, const std::string& text);
  int Speed() const;
  int Mode() const;
  void CreateVibrationContext();
  void CloseAfterSetupError(const char* message);
  void GLInitialized();
  void PaintGL();
  VibrationFrame Frame() const;

  std::string helpFile_, moleculeFolder_, openFolder_;
  int winVersionCode_ = 0;
  int helpContext_ = kIramHelpContext;
  double scale_ = 1;
  int screenWidth_ = 800;
  bool activated_ = false;
  bool pixelFormatFound_ = false;
  bool glReady_ = false;
  bool setupFailed_ = false;
  bool dragging_ = false, leftDown_ = false, rightDown_ = false;
  int lastX_ = 0, lastY_ = 0;
  int busyDepth_ = 0;
  std::array<QToolButton*, 40> buttons_{};
  std::array<QLabel*, 41> labels_{};
  std::unique_ptr<analysis::TSymmetryRows> rows_;
  TGLView* glView_ = nullptr;
  SceneRenderer renderer_;
  analysis::SymmetryDrawing drawing_;
};

// IRam's window: shows it modally and returns the last molfile.
std::string RunVibrationWindow(const TNOkoArgs& args);

}  // namespace zx::vibrations
