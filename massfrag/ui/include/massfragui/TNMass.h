#pragma once
// The window "Mass checker": one molecule, its fragments by cut bonds, a measured or MALDI
// spectrum matched against the fragment masses with two similarity scores, and the chosen
// fragment in 3D with the rest of the molecule see-through.
#include <QDialog>
#include <QImage>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/DataMatrix.h"
#include "massfrag/Fragments.h"
#include "massfrag/MassMolecule.h"
#include "massfrag/Matching.h"
#include "massfrag/Tables.h"
#include "massfragscene/MassScene.h"
#include "platform/ShortString.h"
#include "viewercommon/ToolArgs.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"
#include "viewerkit/PictureRules.h"
#include "viewerscene/Scene.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QScrollBar;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace zx {
class IClipboard;
class TGLView;
}  // namespace zx

namespace zx::massfrag {

inline constexpr const char* kMassCaption = "Mass checker";
inline constexpr int kMassHelpContext = 5100;

// The plot inspector's entry as the checker calls it (the export's signature).
using MassPlotFn = void (*)(ShortString& result, ShortString& helpFile, ShortString& dataRoot,
                            ShortString& file, ShortString& results, ShortString& presentation,
                            std::int32_t& row, std::int32_t& col, std::uint8_t fromMenu,
                            std::uint8_t print);

struct TNMassArgs {
  TNOkoArgs tool;  // moleculeFolder: the spectra sub-folder; aviFolder: the AVI sub-folder
  MassPlotFn plot = nullptr;  // null: the plot inspector is not shown
};

class TNMass : public QDialog {
 public:
  explicit TNMass(const TNMassArgs& args, QWidget* parent = nullptr);
  ~TNMass() override;

  // The spectrum file (what Massak returns).
  std::string SpectrumFile;
  std::string MoleculeFile;
  std::string CutOutFile;

  // ---- handlers
  void ToolButton1Click();  // open a structure: the dialog, then OpenStructure
  void OpenStructure(const std::string& path);
  void ToolButton12Click();  // generate the fragments
  void CleavageSwitchClick();
  void ToolButton36Click();
  void ToolButton7Click();  // load a spectrum and match
  void ToolButton11Click();
  void ToolButton29Click();
  void ToolButton41Click();  // MALDI import
  void ToolButton4Click();   // cut-out
  void Edit2Enter();
  void Label10Click();
  void ListBox2Click(int line);
  void SpinEdit2Change();
  void SpinEdit3Change();
  void ToolButton14Click();  // clipboard export
  void ToolButton18Click();  // picture file
  void ToolButton19Click();
  void LabelButtonClick(int number);  // ToolButton27 (symbols), ToolButton35 (numbers)
  void ToolButton33Click();
  void ListBox4Click(int line);
  void EditEnter(int number);  // Enter in Edit4..Edit7
  void FormMouseDown(Qt::MouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp();
  void ClipboardChanged();
  void Redraw();

  // ---- controls
  QToolButton* ToolButton(int number) const;
  QToolBar* ToolBar1 = nullptr;
  QWidget* Panel2 = nullptr;  // the left panel
  QScrollBar *ScrollBar1 = nullptr, *ScrollBar2 = nullptr, *ScrollBar3 = nullptr,
             *ScrollBar7 = nullptr;
  std::array<QLineEdit*, 11> Edit{};  // [1..10]
  std::array<QLabel*, 12> Label{};    // [1..11]
  QSpinBox *SpinEdit1 = nullptr, *SpinEdit2 = nullptr, *SpinEdit3 = nullptr;
  QListWidget *ListBox2 = nullptr, *ListBox4 = nullptr;
  QProgressBar* Gauge1 = nullptr;
  QLabel *Image1 = nullptr, *Image2 = nullptr, *Image3 = nullptr;
  QWidget* glView() const;

  // ---- state
  kit::MoleculeText SynMemo2;
  kit::ElementTable SynMemo3;
  kit::TMoleculeModel Model;
  MassModel Mass;
  MassSceneState Scene;
  SceneLabels Labels;
  FragmentTable XYFrag;
  std::vector<Adduct> FragList;
  TDataMatrix StringGrid1, StringGrid2, StringGrid3;
  std::vector<std::string> ListBox3;
  bool ConvertedInput = false;
  bool SpectrumLoaded = false, FragmentsReady = false, MaldiMode = false, ComparisonReady = false;
  bool IsotopesReady = false;  // the isotope table was read: the mass tools may be enabled
  int MatchTolerance = 5;
  bool ClipboardImportOn = true;
  bool OffScreenDrawing = false;
  std::int32_t PlotRow = 0, PlotCol = 0;
  bool LeftDown = false, RightDown = false;
  int LastX = 0, LastY = 0;
  bool Closing = false;
  const std::string& SpectrumFolder() const { return spectrumFolder_; }
  // The last picture made by ExportMassPicture.
  const QImage& LastPicture() const { return lastPicture_; }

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
  void ResetMassView();
  void UpdateMassViewScale();
  void ComputeViewCentre();
  bool PrepareMassMolecule();
  void EnableMoleculeTools();
  void LoadIsotopeTable();
  void ReadFragListFile();
  void GLInitialized();
  void PaintGL();
  void SyncSwitches();
  void ShowWholeMolecule(int decimals);
  void SetLabel2(const std::string& text);
  void ForgetComparison();
  // The peak list and the matching of a loaded spectrum.
  bool OpenSpectrum();
  void BuildPeakList();
  void MatchPeaks();
  void RunPlot(const std::string& file);
  void ReleaseToolButton36();
  // The picture of the view: the off-screen square, then the clipboard or a file.
  enum class PictureTarget { Clipboard, File };
  QImage ExportMassPicture(PictureTarget target);
  std::string MassEquivalencePath() const;
  std::optional<double> Threshold() const;
  void Message(const std::string& text);

  std::string helpFile_, dataRoot_, installRoot_, resultsName_, presentationName_, spectraName_,
      aviName_, resultsPath_, aviPath_, spectrumFolder_;
  int winVersionCode_ = 0;
  bool printAllowed_ = true;
  MassPlotFn plot_ = nullptr;
  bool activated_ = false;
  bool glReady_ = false;
  double lastIntensitySimilarity_ = 0;
  QImage lastPicture_;
  double scale_ = 1;
  std::array<QToolButton*, 42> buttons_{};
  // The view's widget: the GL view, or a plain widget where the platform has no OpenGL.
  QWidget* view_ = nullptr;
  TGLView* glView_ = nullptr;
  SceneRenderer renderer_;
  IClipboard* watchedClipboard_ = nullptr;
};

// The file the picture export writes for a chosen name: a bare name as a BMP with ".bmp" added,
// .bmp, .jpg and .gif names in their format; nullopt (nothing written) for another extension.
std::optional<kit::ExportTarget> MassPictureTarget(const std::string& chosen);

// Massak's window: shows it modally and returns the spectrum file.
std::string RunMassWindow(const TNMassArgs& args);

}  // namespace zx::massfrag
