#pragma once
// The single-molecule window: tool bar, left panel with the size sliders, the OpenGL view of
// the scene, the molecule text and the element table it draws from.
#include <QDialog>
#include <QImage>
#include <QTimer>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawingProgram.h"
#include "platform/ToolExports.h"
#include "presentation/PictureModel.h"
#include "viewercommon/ToolArgs.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/ClipboardMolecule.h"
#include "viewerkit/MoleculeText.h"
#include "viewerkit/PictureRules.h"
#include "viewerscene/Scene.h"
#include "viewersearch/Sketch.h"

class QAction;
class QComboBox;
class QListWidget;
class QSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QCheckBox;
class QToolBar;
class QToolButton;
class QWidget;

namespace zx {

class IClipboard;
class TGLView;
namespace analysis {
class ISymmetryHost;
class TStereoTools;
class TSymmetryPanel;
class IOrbitalHost;
class TOrbitalTools;
class ISymmetrizeHost;
class TSymmetrizePanel;
}  // namespace analysis

class TNOko : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "3R-Adododer Viewer";
  static constexpr int kDesignHeight = 600;
  static constexpr const char* kNoMoleculeToSave = "There is no molecule to save";

  explicit TNOko(const TNOkoArgs& args, QWidget* parent = nullptr);
  ~TNOko() override;

  // ---- state of the window
  std::string CurrentFileName;
  int WinVersionCode = 0;
  std::string DataRoot, InstallRoot, HelpFile;
  std::string ResultsFolder, ResultsWorkFolder, PresentationFolder, MoleculeFolder;
  bool PrintAllowed = true;
  bool PixelFormatFound = false;
  bool Draw3D = true;
  bool MoleculeChanged = false;
  // A foreign format was read: every model build offers to save the converted molecule.
  bool ConvertedInput = false;
  bool ModelBuilt = false;
  std::array<std::int8_t, 3> Highlight{91, 44, 12};
  double PrecisionFactor = 1.0;

  // ---- text buffers
  kit::MoleculeText SynMemo2;  // the molecule
  kit::ElementTable SynMemo3;  // the element table with its dummy line 0

  // ---- model and view
  kit::TMoleculeModel Model;
  TViewState View;
  int AtomCount = 0, BondCount = 0;
  std::vector<SceneAtom> Atoms;
  bool CrystalMode = false;
  bool RingsFound = false;
  std::vector<SceneRing> Rings;
  std::vector<SceneFace> Faces;
  FittedPlaneState FittedPlane;
  SceneLabels Labels;  // ImageList2
  // Drag state: a button went down on the view; which one; the mouse held on the clipboard or
  // file export button; the view position of the last handled mouse event.
  bool ButtonDown = false, LeftDrag = false, RightDrag = false, ToolPress = false;
  int LastX = 0, LastY = 0;
  search::Sketch SketchSlot;  // the search window's sketch while it is open

  // ---- picking: right clicks in the view feed the editing modes (the marks and the atoms an
  // edit moves are Model.AtomMarks and Model.BranchFlags, the parsed positions Model.WorkCoords)
  int PickNeeded = 0;                // atoms the mode picks, 0 without a mode
  int PickCount = 0;                 // entries of PickedAtoms in use, or marks, or ring atoms
  std::array<int, 5> PickedAtoms{};  // [1..4] in picking order
  int HighlightA = 0, HighlightB = 0;  // drawn in the highlight colour (0 none)
  bool HoverPicking = false;         // the moving mouse updates the highlight
  bool BranchPending = false;        // the click completed a selection whose branch is marked
  bool PicksValid = true;            // the picked atoms are bonded as the mode needs
  kit::TVector4 RotationAxisA, RotationAxisB;  // the bond of the bond mode (x, y, z, 1)
  std::vector<int> BirdSequence;     // ring atoms of the Bird mode in picking order

  // ---- events and operations
  void FormCreate();
  void FormActivate();
  void FormPaint();
  // The save offer of a changed molecule before the window closes; false keeps it open.
  bool FormCloseQuery();
  void FormClose();
  bool SetupPixelFormat(int versionCode, bool doubleBuffer, bool colourIndex, bool forWindow);
  void InitGLContext();
  // Draws the scene (with draw false only the projection, clear and view are set).
  void RenderScene(bool draw);
  void ResetViewer();
  void HideEditPanels();
  void PaintSliderIcons(std::uint32_t colour);
  void ApplyViewScale();
  // Reads the file by its extension into the emptied viewer and builds the model (the open of
  // the tool bar without its dialog); false when nothing was built, the molecule shown before
  // then staying.
  bool OpenMoleculeFile(const std::string& path);
  void SaveMolFile();
  // Rebuilds the model arrays from the molecule text; false when the text was refused.
  bool BuildMoleculeModel();

  void ToolButton1Click();
  void ToolButton2Click() { SaveMolFile(); }
  void ToolButton19Click();
  void ToolButton28Click();
  void ToolButton32Click();
  // Mouse events of the view, in its pixel positions.
  void FormMouseDown(Qt::MouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp();
  // Key released in a size percent box.
  void Edit17KeyUp(int key);
  void Edit18KeyUp(int key);
  void Edit19KeyUp(int key);
  // Structure search: opens the search window and loads the .mol file it gives back.
  void ToolButton56Click();
  // Results viewer: a data file of the results folder in the data editor.
  void ToolButton68Click();
  // The data editor that the results viewer opens (tests put a stand-in here).
  exports::EditaceDatFn ResultsEditor = nullptr;
  void ToolButton27Click();
  void ToolButton35Click();
  void ToolButton26Click();
  void ToolButton60Click();
  void ToolButton65Click();
  // The six editing modes: 14 atom, 15 bond, 63 bond type, 16 angle, 17 dihedral, 18 improper.
  void ModeButtonClick(int number);
  void ToolButton66Click();
  void ToolButton24Click();
  void ScrollBar7Change();
  void Timer1Timer();
  void CheckBox1Click();

  // The picture of the scene at the given size, drawn off screen (for a picture target, with
  // that target's background and the fixed fog).
  QImage RenderPicture(int width, int height, int target = 0);
  // Hands the view to the presentation: picture 1 and "IntPresent.prs" in the presentation
  // folder, then the composer and, when the user saved there, the page editor.
  void ToolButton7Click();
  int PictureSide = 0;          // side of the last presentation picture
  bool AcceptClipboard = true;  // the clipboard viewer follows clipboard changes
  // The presentation library's entries (tests record the calls here).
  exports::PresPictFn PresPictEntry = nullptr;
  exports::PresentFn PresentEntry = nullptr;
  // The view's own picture (drawn now).
  QImage GrabScene();

  // ---- pictures, printing, the 2D view, the clipboard molecule, the drawing program
  // (TNOkoPictures.cpp). Picture targets: 1 printer, 2 clipboard, 3 presentation, 5 file.
  enum class PictureOutcome { Done, NoPicture, OutputFailed };
  PictureOutcome RenderToBitmap(int target);
  PictureOutcome Render2DToBitmap(int target);
  QImage LastPicture;  // the square of the last picture made
  int PrintSide = 0;   // side of the print square in printer pixels
  // The atom and bond slider positions of the 3D and the 2D view while the other one shows.
  std::array<int, 2> SliderPair3D{30, 16}, SliderPair2D{30, 16};
  std::vector<double> ScreenX, ScreenY;  // the atoms where the 2D view drew them (1-based)
  void Draw2DView();
  void ToolButton3Click();
  void ToolButton6Click();
  void ToolButton29Click();
  // Puts the 2D view up through its click handler, when it is down.
  void Release2DView();
  void ToolButton33Click();
  void ToolButton62Click();
  // The clipboard changed: a molecule of this program or of the drawing program is read.
  void ClipboardChanged();
  bool ChemSketchRunning = false, ChemSketchRunningAtStart = false;
  std::unique_ptr<DrawingProgram> ChemSketch;  // the drawing program the viewer started

  QToolButton* ToolButton(int number) const;
  QScrollBar* ScrollBar(int number) const;
  QWidget* glView() const;
  QTimer& timer1() { return Timer1; }
  int framesDrawn() const { return frames_; }
  bool contextReady() const { return glReady_; }
  const SceneRenderer& renderer() const { return renderer_; }
  // The view's frames and the pictures drawn call by call instead of from the scene list, from
  // it with or without culled back faces, and with the back faces marked (tests compare them).
  void SetSceneDrawing(bool direct, bool cullBackFaces = true, bool markBackFaces = false);
  // Panels of the window.
  QWidget* Panel1 = nullptr;  // left panel
  QWidget* Panel2 = nullptr;  // tool-bar panel
  QToolBar* ToolBar1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QLabel* Label13 = nullptr;
  QLabel* Label63 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Image2 = nullptr;
  QLabel* Image3 = nullptr;
  QLineEdit* Edit17 = nullptr;
  QLineEdit* Edit18 = nullptr;
  QLineEdit* Edit19 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  // The editing panel: role and symbol of each picked atom, the value and its field, the bond
  // selector with its blending box, and the bond-type list of the bond-type mode.
  std::array<QLabel*, 4> RoleLabels{};
  std::array<QLabel*, 4> SymbolLabels{};
  QLabel* LabeledEdit1 = nullptr;  // "No n" of the atom mode
  QLabel* ValueLabel = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* BondTypeLabel = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QSpinBox* SpinEdit14 = nullptr;  // the blending of the bond, or the spx parameter of the atom
  QSpinBox* SpinEdit15 = nullptr;  // the p parameter of the atom
  QLabel* Label40 = nullptr;       // beside SpinEdit15
  QLabel* Label65 = nullptr;
  QListWidget* ListBox2 = nullptr;
  std::unique_ptr<analysis::TSymmetryPanel> Symmetry;  // the symmetry rows of Panel1
  std::unique_ptr<analysis::TStereoTools> Stereo;      // R/S, E/Z, chirality, mirror image
  std::unique_ptr<analysis::TOrbitalTools> OrbitalTools;  // ToolButton11, 12, 43 and Panel5
  std::unique_ptr<analysis::TSymmetrizePanel> Symmetrize;  // the symmetrisation tool

  // ---- editing (TNOkoEditing.cpp): typed values, the turn about a bond and the XY plane
  // (ToolBar2 with ToolButton38, ScrollBar4 and Label45), the bond selector, the element arrows,
  // the colour editor of the element table and the plane fit
  QToolBar* ToolBar2 = nullptr;
  QLabel* Label45 = nullptr;
  QLabel* Label39 = nullptr;  // beside SpinEdit14
  QWidget* UpDown1 = nullptr;
  QWidget* UpDown2 = nullptr;
  QLineEdit* LabeledEdit2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  int ColourElement = 1;                    // the colour editor's element
  std::vector<std::string> ElementFileCopy;  // "PeriodicTable.txt" as read on entering it
  // Key pressed in Edit1 (Enter or Esc; ',' types '.' before).
  void Edit1KeyPress(int key);
  void ApplyGeometryEdit();
  void ScrollBar4Change();
  void ToolButton38Click();
  void ComboBox1Change();
  void UpDown1Click(bool up);
  void ToolButton36Click();
  void UpDown2Click(bool up);
  void BitBtn1Click();
  void ToolButton31Click();
  void FormDblClick();
  // The atom panel's orbital parameters (atom mode) and the picked bond's blending (bond modes).
  void SpinEdit15Change();
  void SpinEdit14Change();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void reject() override;

 private:
  friend class TNOkoModelWindow;
  friend class TNOkoSymmetryHost;
  friend class TNOkoOrbitalHost;
  friend class TNOkoSymmetrizeHost;
  // The scene's copies of the model arrays, the view centre and the ring and face lists.
  void SyncSceneFromModel();
  void MakeToolBar();
  void MakeLeftPanel();
  void LayOut();
  // Enables a button when its tool is built; a button of a later tool stays disabled.
  void EnableButton(int number, bool on);
  void SetDown(int number, bool down);
  bool Down(int number) const;
  void MakeLabelPictures(bool numbers);
  void GLInitialized();
  void GLAboutToGo();
  void PaintGL();
  SceneInput MakeSceneInput(int width, int height) const;
  void ReportSceneError(const std::string& message);
  void CloseAfterSetupError(const char* message);
  // The caption with the current file name, when there is one.
  void ShowCaption();
  // The size sliders at their start positions (no change signals).
  void ResetSizeSliders();
  // The open's first steps: the buttons that need a molecule disabled, the viewer emptied.
  void ClearForOpen();
  // The open after its dialog: the file read by its extension, the viewer emptied and the
  // model built (the label and surface buttons up first with labelsOff); false when nothing was
  // built, and then the molecule shown before stays.
  bool LoadChosenFile(const std::string& path, bool labelsOff);
  // Writes the molecule buffer as a .mol file; shows "Cannot write file" and returns false when
  // it cannot be written, and kNoMoleculeToSave when the viewer holds no molecule.
  bool WriteMoleculeFile(const std::string& path);
  // The model build; source names the file the text was just read from in its refusals, quiet
  // keeps its boxes back.
  bool BuildModel(const std::string& source, bool quiet);
  // The molecule that a new one replaces, put back when the new one cannot be built.
  struct SavedMolecule {
    kit::MoleculeText text;  // no lines for an empty viewer
    std::string fileName;
    QString caption;
    bool convertedInput = false, changed = false;
  };
  SavedMolecule KeepMolecule() const;
  void RestoreMolecule(const SavedMolecule& molecule);
  // "Save changes?" before a changed molecule is replaced (another file, a search hit, a
  // clipboard molecule); Yes writes the buffer to its file (a molecule without one asks for a
  // name). False when the molecule must stay: the dialog cancelled or the file not written.
  bool MayReplaceMolecule();
  bool SaveBufferUnchanged();
  // The buffer with a new header line written to the chosen file, which becomes the molecule's;
  // a file that cannot be written leaves the buffer, the name and the changed flag as they were.
  bool SaveMoleculeAs(const std::string& name);
  // Enter in a percent box: its slider to the position the text asks for, then a redraw.
  void PercentBoxEnter(int key, QLineEdit* box, int scrollBar);
  // ---- picking (TNOkoPicking.cpp)
  void MakePickPanel();
  void LayOutPickPanel();
  void HidePickPanel();
  // The right-click part of a mouse-down; false when the click handling ends there.
  bool PickClick(int x, int y);
  // After every mouse-down: the branch of a completed selection and its bond check.
  void FinishPickClick();
  // The hover part of a mouse move.
  void HoverPick(int x, int y);
  void PickEditingMode(int h, int bondA, int bondB, bool bondFound);
  void BondTypeChange(int a, int b);
  // False when the click handling ends (a refused ring).
  bool BirdPick(int h);
  void SetAtomMark(int atom, bool on);
  void ClearAtomMarks();
  void ShowPickRow(int row, const char* role, int atom);
  void ShowValue(const char* caption, const std::string& value, bool enabled);
  // ---- editing (TNOkoEditing.cpp)
  void MakeEditingControls();
  void LayOutEditingControls();
  void HideEditingControls();
  void ModeButtonEditing(int number);
  // After the molecule moved: changed flag, rings, scene and orbitals.
  void AfterGeometryChange();
  // After an orbital parameter changed: the orbitals built again without the button test.
  void RefreshAtomOrbitals();
  // The atom mode's orbital boxes for a picked atom, while an orbital display is on.
  void ShowOrbitalBoxes(int atom);
  // Client pixels of the view to its device pixels, and the view's size in those.
  int ViewPixels(int client) const;
  // Redraws the view after a change of the camera.
  void RedrawView();
  // ---- pictures (TNOkoPictures.cpp)
  void MakePicturesPart();
  void ForgetClipboard();
  void ResetPictureState();
  void ActivatePictures();
  void ClosePictures();
  QImage MakeSquare(int target);
  bool OutputPicture(const QImage& square, int target, const kit::PrintSquare& print);
  void ApplyClipboardView(const kit::ClipboardView& view);
  // The size sliders with their pictures and the 3D hints.
  void ShowSizeSliders();
  QWidget* view2D_ = nullptr;
  bool shown2D_ = false;  // the 2D view is up, with its sliders and buttons
  IClipboard* watchedClipboard_ = nullptr;

  std::unique_ptr<analysis::ISymmetryHost> symmetryHost_;
  std::unique_ptr<analysis::IOrbitalHost> orbitalHost_;
  std::unique_ptr<analysis::ISymmetrizeHost> symmetrizeHost_;
  QMetaObject::Connection contextGone_;
  // The open dialog's folder and default extension: the molecule folder and "*.mol" at every
  // activation, then those of the last file opened.
  std::string openDialogFolder_, openDialogExt_;
  std::map<int, QToolButton*> buttons_;
  std::map<int, QAction*> buttonActions_;  // a tool bar shows and hides its buttons by these
  std::map<int, QScrollBar*> scrollBars_;
  TGLView* glView_ = nullptr;
  QTimer Timer1;
  SceneRenderer renderer_;
  bool directDrawing_ = false, cullBackFaces_ = true, markBackFaces_ = false;
  double scale_ = 1.0;
  int screenHeight_ = kDesignHeight;
  int screenWidth_ = 800;
  int toolBarHeight_ = 30;
  int frames_ = 0;
  bool glReady_ = false;
  bool activated_ = false;
  bool closing_ = false;
  bool focusInDialogBox_ = false;  // the window lost the focus to a box of the dialogs layer
  bool setupFailed_ = false;
  std::string lastSceneError_;
};

}  // namespace zx
