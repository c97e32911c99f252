#pragma once
// The orbital display (ToolButton11, ToolButton12, the blending bar) and the isosurface tool
// (ToolButton43 with Panel5) of the viewer window, with their grids and scene passes.
#include <QObject>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "analysiscore/Orbitals.h"
#include "analysiscore/Surface.h"
#include "analysisscene/SurfacePasses.h"
#include "viewerscene/ViewState.h"

class QLabel;
class QProgressBar;
class QRadioButton;
class QScrollBar;
class QSlider;
class QToolButton;
class QWidget;

namespace zx::analysis {

// What the two tools need of the viewer window.
class IOrbitalHost {
 public:
  virtual ~IOrbitalHost() = default;
  virtual kit::TMoleculeModel& HostModel() = 0;
  virtual kit::MoleculeText& HostText() = 0;
  virtual TViewState& HostView() = 0;
  virtual void EnableButton(int number, bool on) = 0;
  virtual void SetButtonDown(int number, bool down) = 0;
  virtual bool ButtonDown(int number) = 0;
  virtual QScrollBar* HostScrollBar(int number) = 0;
  virtual QLabel* HostLabel(int number) = 0;  // Label13, Label41-44, Label63
  virtual QWidget* HostCheckBox1() = 0;
  // The progress strip Panel4 with ProgressBar1.
  virtual QWidget* ProgressPanel() = 0;
  virtual QProgressBar* ProgressBar() = 0;
  virtual void SetHelpContext(int context) = 0;
  virtual void RedrawScene() = 0;
};

class TOrbitalTools : public QObject {
  Q_OBJECT
 public:
  TOrbitalTools(QWidget* window, IOrbitalHost& host);
  ~TOrbitalTools() override;

  // ---- orbitals
  void ToolButton11Click();
  void ToolButton12Click();
  // The refresh sequence of the geometry tools; atomPanel: cleared flag, no button test.
  void RefreshOrbitals(bool atomPanel = false);
  void ScrollBar7Change();
  // The viewer's reset: 100 cells, no lobes, not ready.
  void ResetOrbitals();
  // The model builder reopens the display the text records.
  void ShowOrbitals(bool pDown, bool spxDown);
  void DrawOrbitalPass();
  TOrbitalGrid& Orbitals() { return orbitals_; }

  // ---- isosurface
  void ToolButton43Click();
  // The viewer's reset: 32 nodes, k 0.3, alpha 0.5, default colour, marks cleared.
  void ResetSurface();
  // The model build: single colour off, extras flags from the molecule.
  void ModelBuilt(bool extrasColours, bool extrasGroups);
  // A right click on an atom while ToolButton51 is down: its mark toggles and the field follows.
  bool MarkingMode() const { return surface_.MarkingMode; }
  void ToggleMark(int atom);
  // The marks changed elsewhere (the viewer's pick click): the grid is laid and computed again.
  void MarksChanged();
  void SetHover(int atom);
  // The atom drawn nearest to a view pixel (within 15 pixels), 0 for none.
  int PickAtom(int x, int y, int width, int height);
  void DrawSurfacePass();
  TSurfaceGrid& Surface() { return surface_; }
  SurfaceMode Mode() const;

  // Panel5 and its controls by their form numbers.
  QWidget* Panel5 = nullptr;
  QToolButton* Button(int number) const;
  QScrollBar* Bar(int number) const;  // ScrollBar5, 6, 8
  QSlider* TrackBar(int number) const;
  QRadioButton* RadioButton(int number) const;
  QLabel* PanelLabel(const char* objectName) const;
  // Density button clicked (52-55), bar 5/6/8 moved, track bar moved, radio button clicked.
  void DensityClick(int number);
  void ToolButton44Click();
  void ModeClick(int number);
  void ScrollBar5Change();
  void ScrollBar6Change();
  void TrackBarChange();
  void RadioClick(int number);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  class Window;
  void OrbitalToggle(int button, int other);
  void MakePanel5();
  void PlacePanel5();
  // Lays and computes the grid with the progress strip shown.
  void Recompute(bool lay);
  void ReadClipBars();

  QWidget* window_;
  IOrbitalHost& host_;
  std::unique_ptr<Window> progress_;
  TOrbitalGrid orbitals_;
  TSurfaceGrid surface_;
  std::map<int, QToolButton*> buttons_;
  std::map<int, QScrollBar*> bars_;
  std::map<int, QSlider*> tracks_;
  std::map<int, QRadioButton*> radios_;
};

}  // namespace zx::analysis
