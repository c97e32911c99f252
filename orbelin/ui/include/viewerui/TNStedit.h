#pragma once
// The structure search window: searches the molecule library by a part of a file name, by a
// summary formula or by a structure drawn in its sketcher, lists the hits, and gives back the
// file the user clicked (or saved or loaded in the sketcher).
#include <QDialog>
#include <QImage>
#include <QStringList>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ShortString.h"
#include "viewerkit/MoleculeText.h"
#include "viewercommon/ToolArgs.h"
#include "viewersearch/LibraryScan.h"
#include "viewersearch/SearchModes.h"
#include "viewersearch/Sketch.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolBar;
class QToolButton;

namespace zx {

class TSketchArea;

// The search window takes the viewer's folders (its version code is not used).
using TNSteditArgs = TNOkoArgs;

class TNStedit : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kCaption = "Target Searching of Structures";
  static constexpr const char* kHitListFile = "Data/Results/SearchTemp.txt";
  static constexpr const char* kPatternFile = "Data/Results/3ROdurSearch.mol";
  static constexpr const char* kLibraryFolder = "Data/3ROdur/";
  static constexpr int kDesignHeight = 600;

  // sketchSlot: the viewer's sketch, copied in on activation and out when a hit is clicked.
  explicit TNStedit(const TNSteditArgs& args, search::Sketch* sketchSlot = nullptr,
                    QWidget* parent = nullptr);
  ~TNStedit() override;

  // ---- state
  std::string DataRoot, InstallRoot, HelpFile, MoleculeFolder;
  std::string ResultFileName;
  bool StopRequested = false;
  search::SymbolTable Symbols;
  std::vector<std::string> ElementLines;  // SynMemo3
  kit::MoleculeText SynMemo2;             // the sketch as molecule text
  search::SketchEditor Editor;
  int customElement = 0;

  // ---- operations
  void FormActivate();
  void NameSearch();
  void FormulaSearch();
  void StructureSearch();
  bool PreparePattern(const std::string& title);
  void ClearSketch();
  void ShowSketch();
  void HideSketch();
  void ReleaseToolButtons();
  void RedrawSketch();
  void CompactSketch();

  // ---- handlers
  void RadioButtonClick(int number);
  void BitBtn1Click();
  void BitBtn2Click();
  void ListBox1Click(const std::string& name);
  void ToolClick(int number);       // 23 select, 24 draw, 25 erase
  void BondButtonClick(int number); // 1..5
  void ElementButtonClick(int number);  // 12..21
  void TemplateButtonClick(int number); // 6..11
  void Panel5Click();
  void Panel5DblClick();
  void Edit3Enter();
  void ToolButton26Click();
  void ToolButton27Click();

  // Mouse events of the drawing area, in its coordinates.
  void ImageMouseDown(int x, int y);
  void ImageMouseMove(int x, int y, bool buttonDown);
  void ImageMouseUp(int x, int y);

  bool Searching() const { return searching_; }
  std::vector<std::string> HitList() const;
  QToolButton* ToolButton(int number) const;
  const QImage& picture() const { return image_; }
  std::string HitListPath() const;
  std::string PatternPath() const;
  std::string LibraryPath() const;

  QFrame* Panel1 = nullptr;
  QFrame* Panel2 = nullptr;
  QFrame* Panel3 = nullptr;
  QFrame* Panel4 = nullptr;
  QLabel* Panel5 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QRadioButton* RadioButton3 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QSlider* TrackBar1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QWidget* Image1 = nullptr;  // the drawing area

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void reject() override;

 private:
  friend class TSketchArea;
  void MakeLeftPanel();
  void MakeToolBars();
  void LayOut();
  void SaveHitList();
  void LoadHitList();
  // Hits found during a search reach the list at the next event-loop turn, a batch at a time.
  void AddHit(const std::string& name);
  void FlushHits();
  void ClearHits();
  void ShowCollectedMessages();
  void EnterTool(int number);
  int CurrentToolButton() const;
  void SetCursorOfMode();
  void PaintSketch(QImage& image) const;
  // The event loop's turn inside a running search, at most every few milliseconds.
  void Turn();

  void ShowEdit3(bool on);

  search::Sketch* slot_ = nullptr;
  QAction* edit3Action_ = nullptr;  // the tool bar shows and hides Edit3 by it
  std::map<int, QToolButton*> buttons_;
  QImage image_;
  double scale_ = 1.0;
  int screenHeight_ = kDesignHeight;
  bool activated_ = false;
  bool searching_ = false;
  bool closePending_ = false;
  bool panel5Selected_ = false;
  std::int64_t lastTurn_ = 0;
  unsigned turnCalls_ = 0;
  static constexpr std::int64_t kTurnMilliseconds = 10;
  search::MessageCollector messages_;
  QStringList pendingHits_;
};

// Opens the window modally and writes the file it gives back into `result`.
void StructureSearchDialog(ShortString* result, const ShortString& helpFile, const ShortString& dataRoot,
                           const ShortString& installRoot, const ShortString& resultsFolder,
                           const ShortString& presentationFolder, const ShortString& moleculeFolder,
                           std::uint8_t printFlag, search::Sketch* sketchSlot = nullptr,
                           QWidget* parent = nullptr);

}  // namespace zx
