// The stereo buttons of the viewer window under X: R/S and E/Z marks, the mirror image and
// the superposition answer.
#include <QLabel>
#include <QToolButton>

#include <string>

#include <gtest/gtest.h>

#include "analysiscore/StereoDescriptors.h"
#include "analysisui/TStereoTools.h"
#include "analysisui/TSymmetryPanel.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/QtWait.h"
#include "AnalysisTestUtil.h"
#include "viewerui/TNOko.h"

namespace zx {
namespace {

// Opens one sample molecule in a real viewer window. The messages object is declared first, so it
// is built before the window and outlives it.
struct Viewer {
  ScriptedMessages messages;
  TNOko w{test::AnalysisViewerArgs()};
  explicit Viewer(const char* name) {
    w.resize(1100, 760);
    w.show();
    // The file is opened only after the graphics context is ready and a frame has been drawn.
    EXPECT_TRUE(test::WaitFor([&] { return w.contextReady() && w.framesDrawn() > 0; }));
    EXPECT_TRUE(w.OpenMoleculeFile(std::string(ZX_SOURCE_ROOT "/install/Data/3ROdur/") + name +
                                   ".mol"));
  }
  ~Viewer() { w.close(); }
  int Code(int atom) { return analysis::StereoRecord(w.Model, atom)[0]; }
  bool Marked(int atom) { return w.Model.AtomMarks[static_cast<std::size_t>(atom)]; }
  void Save(const std::string& name) {
    w.RenderScene(true);
    // The condition is never true, so the wait runs to its timeout before the window is grabbed;
    // its result is ignored on purpose.
    test::WaitFor([] { return false; }, 200);
    EXPECT_TRUE(w.grab().save(QString::fromStdString(ZX_TEST_TMP "/" + name + ".png")));
  }
};

TEST(StereoTools, RSMarksTheCentreAndLocksTheOtherTools) {
  Viewer v("R-2-butanol");
  // Fatal, because click() does nothing on a disabled button and the later checks would then
  // mislead.
  ASSERT_TRUE(v.w.ToolButton(21)->isEnabled());
  v.w.ToolButton(21)->click();
  EXPECT_TRUE(v.w.ToolButton(21)->isChecked());
  EXPECT_EQ(v.Code(2), analysis::kDescriptorR);
  EXPECT_TRUE(v.Marked(2));
  EXPECT_TRUE(v.w.Stereo->ResultsReady);
  EXPECT_TRUE(v.w.Stereo->OverviewMode);
  EXPECT_FALSE(v.w.ToolButton(22)->isEnabled());
  EXPECT_FALSE(v.w.ToolButton(24)->isEnabled());
  v.Save("stereo_rs");
  // The right click opens the centre's detail view and any second one closes it.
  v.w.Stereo->RightClick(1);
  // Atom 1 is not flagged, so the click leaves the overview in place.
  EXPECT_FALSE(v.w.Stereo->DetailMode);
  v.w.Stereo->RightClick(2);
  EXPECT_TRUE(v.w.Stereo->DetailMode);
  // Fatal, since entries 0 and 4 are read next.
  ASSERT_EQ(v.w.Stereo->DetailTexts.size(), 5u);
  EXPECT_EQ(v.w.Stereo->DetailTexts[0], (std::pair<int, std::string>{2, "R"}));
  EXPECT_EQ(v.w.Stereo->DetailTexts[4].second, "4");
  // Label indices count from 1: entry 0 of the texts belongs to the atom with index 1, and 0 means
  // no label.
  EXPECT_EQ(v.w.Model.AtomLabelIndex[2], 1);
  // Even a click on no atom closes the detail view.
  v.w.Stereo->RightClick(0);
  EXPECT_FALSE(v.w.Stereo->DetailMode);
  EXPECT_TRUE(v.w.Stereo->OverviewMode);
  EXPECT_TRUE(v.Marked(2));
  EXPECT_EQ(v.w.Model.AtomLabelIndex[2], 0);
  // Releasing the button clears the marks and unlocks the other tools.
  v.w.ToolButton(21)->click();
  EXPECT_FALSE(v.Marked(2));
  EXPECT_FALSE(v.w.Stereo->ResultsReady);
  EXPECT_TRUE(v.w.ToolButton(22)->isEnabled());
  EXPECT_TRUE(v.w.ToolButton(24)->isEnabled());
}

TEST(StereoTools, EZOnTransDichloroethene) {
  Viewer v("trans-dichloroethene");
  v.w.ToolButton(22)->click();
  int flagged = 0;
  for (int i = 1; i <= v.w.Model.N(); ++i)
    if (v.w.Model.StereoMarks[static_cast<std::size_t>(i)]) {
      ++flagged;
      EXPECT_EQ(v.Code(i), analysis::kDescriptorE);
    }
  // Without this count the loop would also pass if no atom had been flagged.
  EXPECT_EQ(flagged, 2);
  EXPECT_FALSE(v.w.ToolButton(21)->isEnabled());
  v.w.ToolButton(22)->click();
  EXPECT_TRUE(v.w.ToolButton(21)->isEnabled());
}

TEST(StereoTools, MirrorImageAndSuperposition) {
  Viewer v("bromochlorofluoromethane");
  // Cleared first, so that the check after the click proves the mirror image set it.
  v.w.MoleculeChanged = false;
  v.w.ToolButton(58)->click();
  EXPECT_TRUE(v.w.MoleculeChanged);
  v.w.ToolButton(21)->click();
  // Read after mirroring, so S is the descriptor of the mirror image, not of the molecule in the
  // file.
  EXPECT_EQ(v.Code(2), analysis::kDescriptorS);
  // Leaves R/S mode before the superposition test starts.
  v.w.ToolButton(21)->click();
  v.w.ToolButton(40)->click();
  QLabel* label41 = v.w.Symmetry->Label41;
  EXPECT_TRUE(label41->isVisible());
  EXPECT_EQ(label41->text().toStdString(), "Chiral");
  v.Save("stereo_chiral");

  // The counterexample: methane can be superposed on its mirror image, so the same button must
  // give the other answer. The first viewer is still open meanwhile.
  Viewer methane("methane");
  methane.w.ToolButton(40)->click();
  EXPECT_EQ(methane.w.Symmetry->Label41->text().toStdString(), "Achiral");
}

}  // namespace
}  // namespace zx
