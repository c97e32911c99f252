#pragma once
// The window "3R-Adododer MultiViewer": up to three molecules in slots, merged into one molecule
// text; each molecule turned, shifted and mirrored on its own, edited inside, and the set saved,
// copied, printed, pictured or handed to the presentation page.
#include <QDialog>
#include <QImage>

#include <array>
#include <memory>
#include <string>

#include "analysisscene/SymmetryDrawing.h"
#include "didedevo/MoleculeSet.h"
#include "didedevoui/MultiScene.h"
#include "platform/ToolExports.h"
#include "viewercommon/ToolArgs.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/GeometryEdit.h"
#include "viewerscene/Scene.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace zx {
class TGLView;
}

namespace zx::didedevo {

inline constexpr const char* kMultiCaption = "3R-Adododer MultiViewer";
inline constexpr int kMultiHelpContext = 6000;

class TPad;
class TShiftField;

class TNMultiOko : public QDialog {
 public:
  explicit TNMultiOko(const TNOkoArgs& args, QWidget* parent = nullptr);
  ~TNMultiOko() override;

  // The last saved molecule file (what the entry returns).
  std::string CurrentFileName;

  // ---- handlers
  void SlotButtonClick(int slot);        // ToolButton21, 24, 31
  void LoadButtonClick(int slot);        // ToolButton11, 25, 33: the dialog, then LoadSlot
  void LoadSlot(int slot, const std::string& path);
  void ToolButton1Click();               // front view
  void ToolButton13Click();              // shift field
  void ToolButton19Click();              // centroids again
  void ToolButton27Click();              // stereo
  void ToolButton35Click();              // mirror
  void EditModeClick(int button);        // ToolButton14..18
  void Edit1Enter();
  void ComboBox1Change();
  void SpinEdit14Change();
  void ToolButton38Click();              // value box or bond-rotation bar
  void ScrollBar4Change();
  void ToolButton2Click();               // save
  void ToolButton6Click();               // clipboard
  void ToolButton43Click();              // picture file
  void ToolButton3Click();               // print
  void ToolButton7Click();               // presentation
  void FormMouseDown(Qt::MouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp();
  void Redraw();

  // ---- controls
  QToolButton* ToolButton(int number) const;
  bool Down(int number) const;
  QWidget* glView() const;
  QWidget* Panel1 = nullptr;
  QScrollBar *ScrollBar1 = nullptr, *ScrollBar2 = nullptr, *ScrollBar3 = nullptr;
  QLabel *Image1 = nullptr, *Image2 = nullptr, *Image3 = nullptr;
  std::array<QLabel*, 15> Label{};  // [1..14]
  QLabel *Label16 = nullptr, *Label39 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QSpinBox* SpinEdit14 = nullptr;
  QWidget* ToolBar2 = nullptr;  // holds ToolButton38
  QScrollBar* ScrollBar4 = nullptr;
  QLabel* Label45 = nullptr;
  std::array<TPad*, 4> Pad{};  // Panel3..5 with Image4..6, [1..3]
  TShiftField* Panel6 = nullptr;

  // ---- state
  kit::ElementTable SynMemo3;
  std::unique_ptr<MoleculeSet> Set;
  MultiSceneState Scene;
  int DragX = 0, DragY = 0, DragZ = 0;  // drag angles
  kit::EditMode Mode = kit::EditMode::kNone;
  kit::EditPicks Picks;
  kit::Point3 PadCentre;
  std::array<RotationPad, 4> Pads{};
  ShiftField Field;
  bool HoverPicking = false;
  bool LeftDown = false, RightDown = false, ExportPress = false;
  int LastX = 0, LastY = 0;
  QImage LastPicture;
  int PictureSide = 0;
  int HelpContext() const { return helpContext_; }
  // The selected slot (1..3), 0 in whole-set mode.
  int SelectedSlot() const;

  // The presentation library's entries; tests record the calls.
  exports::PresPictFn PresPictEntry = nullptr;
  exports::PresentFn PresentEntry = nullptr;

  // RenderMultiViewPicture: mode 1 print, 2 clipboard, 3 "IntPresent1.bmp", 5 picture file.
  // False when no picture was made or its file could not be written.
  bool RenderMultiViewPicture(int mode);
  // The off-screen picture of the scene, square cut (null when the context cannot be made).
  QImage RenderPicture(int target);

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
  void ResetMultiView();
  void ClearAtomSelection();
  void ClearHighlights();
  void UpdateMultiViewScale();
  void ComputeSetCentroids();
  void MergeSlotMolecules();
  void DrawShiftField();
  void HidePads();
  void HideRotationBar();
  void GLInitialized();
  void PaintGL();
  void SetHelpContext(int context);
  void EnableButtons(std::initializer_list<int> numbers, bool on);
  void PickAtom(int x, int y);

  std::string helpFile_, dataRoot_, installRoot_, resultsFolder_, presentationFolder_;
  std::string openFolder_;
  int winVersionCode_ = 0;
  bool printAllowed_ = true;
  bool activated_ = false;
  bool glReady_ = false;
  bool neighbours_ = true;
  int helpContext_ = kMultiHelpContext;
  std::array<QToolButton*, 44> buttons_{};
  TGLView* glView_ = nullptr;
  SceneRenderer renderer_;
  analysis::SymmetryDrawing planes_;
};

// MultiProhlizecMolekul3D's window: shows it modally and returns the last saved file.
std::string RunMultiViewerWindow(const TNOkoArgs& args);

}  // namespace zx::didedevo
