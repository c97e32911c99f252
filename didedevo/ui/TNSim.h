#pragma once
// The window "Similarity of Molecules": two molecules of the same size loaded, renumbered,
// turned onto their principal axes and paired; the pair grid with the manual renumbering and
// the optimiser; the view of molecule 1, molecule 2 or both overlaid, and its molfile, clipboard
// and picture exports.
#include <QDialog>
#include <QImage>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "didedevo/Similarity.h"
#include "viewercommon/ToolArgs.h"
#include "viewerkit/ElementTable.h"
#include "viewerscene/Scene.h"
#include "viewerscene/ViewState.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace zx {
class TGLView;
}

namespace zx::didedevo {

inline constexpr const char* kSimCaption = "Similarity of Molecules";
inline constexpr int kSimHelpContext = 6800;
// The view colours of the overlay with differential colouring, and of the highlighted atom.
inline constexpr std::array<int, 3> kMolecule1Colour{0, 100, 0}, kMolecule2Colour{100, 0, 0};

// What the scene of the similarity window draws, besides the view.
struct SimilaritySceneState {
  const kit::MoleculeText* text = nullptr;
  int atomCount = 0, bondCount = 0;
  const std::vector<SceneAtom>* atoms = nullptr;  // the element looks, index 0 unused
  const SceneLabels* numbers = nullptr;           // the atom numbers, picture k - 1 for atom k
  bool combined = false;                          // both molecules, molecule 1 the first half
  bool differential = false;                      // ToolButton12
  bool showHydrogens = true;                      // ToolButton30
  bool showNumbers = false;                       // ToolButton11
  int highlighted = 0;                            // 0 for none
};
// The scene input of one frame: differential colours by halves in the overlay, the highlighted
// atom in the highlight colour, no bond collars or spindles in the overlay.
SceneInput SimilaritySceneInput(const SimilaritySceneState& state, const TViewState& view,
                                int width, int height);
// Draws the frame into the current context; the error text of a field that is no number.
std::string DrawSimilarityScene(SceneRenderer& renderer, const SceneInput& input, bool drawModel);

class TNSim : public QDialog {
 public:
  explicit TNSim(const TNOkoArgs& args, QWidget* parent = nullptr);
  ~TNSim() override;

  // ---- handlers
  void ToolButton2Click();  // load molecule 1: the dialog, then OpenMolecule(1, ...)
  void ToolButton5Click();  // load molecule 2
  // The load after the dialog: which = 1 or 2.
  void OpenMolecule(int which, const std::string& path);
  void ToolButton1Click();  // save the shown molecule as .mol
  void ToolButton4Click();  // picture and text to the clipboard
  void ToolButton7Click();  // picture file
  void ToolButton12Click();
  void BitBtn1Click();  // "Renum Molecule 2"
  void BitBtn2Click();  // "Optimize distance"
  // Grid rows are 1-based as in the pair table (row 0 holds the headers).
  void StringGrid1Click(int row);
  void StringGrid1MouseDown(int row, int column);
  void StringGrid1KeyUp();
  void RadioButtonClick(int number);  // 1 molecule 1, 2 molecule 2, 3 both
  void FormDblClick();
  void FormMouseDown(Qt::MouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp();
  void EditEnter(int number);  // Edit4, Edit5, Edit6
  void Redraw();
  // The off-screen picture, cut square: mode 2 with the clipboard's background, otherwise white.
  // Null with the message when it cannot be made.
  QImage RenderSimilarityPicture(int mode);

  // ---- controls
  QToolButton* ToolButton(int number) const;
  QToolBar* ToolBar1 = nullptr;
  QWidget* Panel2 = nullptr;
  QTableWidget* StringGrid1 = nullptr;
  QProgressBar* Gauge1 = nullptr;
  QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
  QLabel *Label4 = nullptr, *Label5 = nullptr, *Label7 = nullptr;
  QScrollBar *ScrollBar1 = nullptr, *ScrollBar2 = nullptr, *ScrollBar3 = nullptr;
  std::array<QCheckBox*, 4> CheckBox{};    // [1..3]
  std::array<QLineEdit*, 7> Edit{};        // [4..6]
  std::array<QRadioButton*, 4> RadioButton{};  // [1..3], never shown
  QLabel *Image1 = nullptr, *Image2 = nullptr, *Image3 = nullptr;
  QWidget* glView() const;
  // The grid cell of a 1-based row.
  std::string Cell(int column, int row) const;
  void SetCell(int column, int row, const std::string& text);
  int GridRows() const;  // without the header row

  // ---- state
  kit::ElementTable SynMemo3;
  std::unique_ptr<MoleculeComparison> Comparison;
  TViewState View;
  SceneLabels Numbers;
  std::vector<SceneAtom> Atoms;
  int Highlighted = 0;
  bool CombinedView = false;
  bool DrawModel = false;  // false after a reset: nothing is shown
  std::string LastSaved;   // the last saved molfile
  std::string OpenFolder;
  QImage LastPicture;
  int HelpContext() const { return kSimHelpContext; }
  // The scene input of the window's view at the given size; it points into the window and
  // holds until the next call.
  SceneInput MakeSceneInput(int width, int height) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MakeControls();
  void FormActivate();
  void LayOut();
  // The open dialog of a load, after the view's reset.
  void AskAndOpen(int which);
  void ResetSimilarityView();
  void UpdateViewScales();
  // After the core parsed the shown text: the looks, the number textures, the view centre and
  // the size controls.
  void AfterParse();
  void EnableViewButtons();
  // The pair rows into the grid and back.
  void FillGrid();
  void PullGrid();
  void ShowLabel7();
  void GridRowSelection();
  void GLInitialized();
  void PaintGL();
  void Message(const std::string& text);

  std::string helpFile_, dataRoot_, installRoot_, moleculeFolder_;
  int winVersionCode_ = 0;
  bool printAllowed_ = true;
  bool activated_ = false;
  bool glReady_ = false;
  double scale_ = 1;
  bool leftDown_ = false, rightDown_ = false;
  int lastX_ = 0, lastY_ = 0;
  std::array<QToolButton*, 40> buttons_{};
  TGLView* glView_ = nullptr;
  SceneRenderer renderer_;
  mutable std::vector<SceneAtom> frameAtoms_;  // the looks of the frame being drawn
};

// Similar's window: shows it modally.
void RunSimilarityWindow(const TNOkoArgs& args);

}  // namespace zx::didedevo
