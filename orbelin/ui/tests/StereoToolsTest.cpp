// The stereo buttons of the viewer window under X: R/S and E/Z marks, the mirror image and
// the superposition answer.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QToolButton>

#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "analysiscore/StereoDescriptors.h"
#include "viewercommon/LabelPicture.h"
#include "analysisui/TStereoTools.h"
#include "analysisui/TSymmetryPanel.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/QtWait.h"
#include "AnalysisViewer.h"
#include "viewerkit/MoleculeText.h"
#include "viewerscene/ViewState.h"
#include "viewerui/TNOko.h"

namespace zx {
namespace {

// Checks the stereo tools on three levels: the codes and marks in the model, the texts and
// pictures of the labels, and the pixels that are drawn. Viewer opens a molecule and supplies the
// helpers; AtomPixel gives both the place to click and the place to look in a picture, so the two
// rest on one projection. Right clicks are made either by atom number on the tool itself or as
// mouse events on the view. Tests switch a stereo button off by clicking it a second time.
struct Viewer {
  ScriptedMessages messages;
  TNOko w{test::AnalysisArgs(ZX_TEST_TMP "/")};
  // Delegates first, so the window is shown and has drawn a frame before the file is opened.
  explicit Viewer(const char* name) : Viewer() {
    EXPECT_TRUE(w.OpenMoleculeFile(std::string(ZX_SOURCE_ROOT "/install/Data/3ROdur/") + name +
                                   ".mol"));
  }
  Viewer() {
    w.resize(1100, 760);
    w.show();
    EXPECT_TRUE(test::WaitFor([&] { return w.contextReady() && w.framesDrawn() > 0; }));
  }
  // The view pixel where the projection puts an atom's centre.
  QPoint AtomPixel(int atom) {
    const kit::AtomXyz a = w.SynMemo2.AtomCoords(atom);
    double x = 0, y = 0;
    EXPECT_TRUE(ProjectModelPoint(w.View, w.glView()->width(), w.glView()->height(), a.x, a.y,
                                  a.z, x, y));
    // Rounds to the nearest pixel: 10.6 becomes 11, where a plain cast would give 10.
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
  }
  // A right click of the mouse on the view, as the user makes it.
  void RightClick(QPoint p) {
    QWidget* view = w.glView();
    // The held buttons describe the state after the event, so the right button is held at the
    // press and no button is held at the release.
    for (auto [type, held] : {std::pair{QEvent::MouseButtonPress, Qt::RightButton},
                              std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
      QMouseEvent e(type, QPointF(p), view->mapToGlobal(QPointF(p)), Qt::RightButton,
                    Qt::MouseButtons(held), Qt::NoModifier);
      QApplication::sendEvent(view, &e);
    }
  }
  QImage Shot(const std::string& name) {
    // RGB32 gives plain colour values to read. The tests look up AtomPixel positions in this
    // picture, so it must have the same size as the view.
    QImage shot = w.GrabScene().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shot.save(QString::fromStdString(ZX_TEST_TMP "/" + name + ".png")));
    return shot;
  }
  // Black pixels of label text within a few pixels of the atom's centre.
  int TextPixels(const QImage& shot, int atom) {
    const QPoint c = AtomPixel(atom);
    int n = 0;
    // Covers 13 by 13 pixels, so the atom must lie at least six pixels inside the picture; QImage
    // gives no usable colour outside it.
    for (int y = c.y() - 6; y <= c.y() + 6; ++y)
      for (int x = c.x() - 6; x <= c.x() + 6; ++x) {
        const QRgb p = shot.pixel(x, y);
        // Only nearly black pixels count: (30, 30, 30) sums to 90 and is taken, while the stereo
        // colour (100, 50, 100) sums to 250 and is not.
        if (qRed(p) + qGreen(p) + qBlue(p) < 120) ++n;
      }
    return n;
  }
  ~Viewer() { w.close(); }
  int Code(int atom) { return analysis::StereoRecord(w.Model, atom)[0]; }
  bool Marked(int atom) { return w.Model.AtomMarks[static_cast<std::size_t>(atom)]; }
  void Save(const std::string& name) {
    w.RenderScene(true);
    test::WaitFor([] { return false; }, 200);
    // Grabs the whole window with its panels, whereas Shot takes the scene alone.
    EXPECT_TRUE(w.grab().save(QString::fromStdString(ZX_TEST_TMP "/" + name + ".png")));
  }
};

TEST(StereoTools, RSMarksTheCentreAndLocksTheOtherTools) {
  Viewer v("R-2-butanol");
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
  // Atom 1 is not a stereocentre, so the click on it leaves the overview as it was.
  EXPECT_FALSE(v.w.Stereo->DetailMode);
  v.w.Stereo->RightClick(2);
  EXPECT_TRUE(v.w.Stereo->DetailMode);
  // Stops the test on a wrong size, because entries 0 and 4 are read next. The centre comes first
  // with its letter, followed by its four neighbours in rank order.
  ASSERT_EQ(v.w.Stereo->DetailTexts.size(), 5u);
  EXPECT_EQ(v.w.Stereo->DetailTexts[0], (std::pair<int, std::string>{2, "R"}));
  EXPECT_EQ(v.w.Stereo->DetailTexts[4].second, "4");
  // Label indices count from 1, with 0 for an atom without a label; the centre holds the first
  // one.
  EXPECT_EQ(v.w.Model.AtomLabelIndex[2], 1);
  // Atoms are numbered from 1, so 0 names none of them, yet it still closes the detail view.
  v.w.Stereo->RightClick(0);
  EXPECT_FALSE(v.w.Stereo->DetailMode);
  EXPECT_TRUE(v.w.Stereo->OverviewMode);
  EXPECT_TRUE(v.Marked(2));
  EXPECT_EQ(v.w.Model.AtomLabelIndex[2], 0);
  v.w.ToolButton(21)->click();
  EXPECT_FALSE(v.Marked(2));
  EXPECT_FALSE(v.w.Stereo->ResultsReady);
  EXPECT_TRUE(v.w.ToolButton(22)->isEnabled());
  EXPECT_TRUE(v.w.ToolButton(24)->isEnabled());
}

TEST(StereoTools, EZOnTransDichloroethene) {
  Viewer v("trans-dichloroethene");
  v.w.ToolButton(22)->click();
  // Counting the marked atoms keeps the loop from passing unnoticed when no atom is marked at all.
  int flagged = 0;
  for (int i = 1; i <= v.w.Model.N(); ++i)
    if (v.w.Model.StereoMarks[static_cast<std::size_t>(i)]) {
      ++flagged;
      EXPECT_EQ(v.Code(i), analysis::kDescriptorE);
    }
  EXPECT_EQ(flagged, 2);
  EXPECT_FALSE(v.w.ToolButton(21)->isEnabled());
  v.w.ToolButton(22)->click();
  EXPECT_TRUE(v.w.ToolButton(21)->isEnabled());
}

TEST(StereoTools, MirrorImageAndSuperposition) {
  Viewer v("bromochlorofluoromethane");
  // Cleared first, so that only the mirror button can be what sets it again.
  v.w.MoleculeChanged = false;
  v.w.ToolButton(58)->click();
  EXPECT_TRUE(v.w.MoleculeChanged);
  v.w.ToolButton(21)->click();
  EXPECT_EQ(v.Code(2), analysis::kDescriptorS);
  // Releases the R/S button, so its marks are gone before the next tool is asked about the same
  // molecule.
  v.w.ToolButton(21)->click();
  v.w.ToolButton(40)->click();
  QLabel* label41 = v.w.Symmetry->Label41;
  EXPECT_TRUE(label41->isVisible());
  EXPECT_EQ(label41->text().toStdString(), "Chiral");
  v.Save("stereo_chiral");

  // The opposite case, in a second window while the first is still open: methane can be laid over
  // its mirror image.
  Viewer methane("methane");
  methane.w.ToolButton(40)->click();
  EXPECT_EQ(methane.w.Symmetry->Label41->text().toStdString(), "Achiral");
}

// The stereo colour (100, 50, 100): red and blue well above green.
bool StereoColoured(QRgb p) {
  // The margin of 30 leaves room for shading. The pure colour passes, as 100 exceeds 50 + 30, and
  // any grey fails because its channels are equal.
  return qRed(p) > qGreen(p) + 30 && qBlue(p) > qGreen(p) + 30;
}

TEST(StereoTools, RightClickLabelsTheCentreAndItsRanks) {
  Viewer v("R-2-butanol");
  v.w.ToolButton(21)->click();
  EXPECT_FALSE(v.w.Symmetry->Panel4->isVisible());
  // The product is 22.5 and the bar has 23 steps, so the fraction is not cut off.
  EXPECT_EQ(v.w.Symmetry->ProgressBar1->maximum(), 23);  // 15 atoms x 1.5
  QImage shot = v.Shot("stereo_rs_overview");
  EXPECT_TRUE(StereoColoured(shot.pixel(v.AtomPixel(2))));
  EXPECT_EQ(v.TextPixels(shot, 2), 0);
  EXPECT_TRUE(v.w.Stereo->Labels.pictures.empty());

  v.RightClick(v.AtomPixel(2));
  ASSERT_TRUE(v.w.Stereo->DetailMode);
  // A reference to the tool's own list, not a copy, so it follows every change of view; it is read
  // only while the detail view is open.
  const auto& texts = v.w.Stereo->DetailTexts;
  ASSERT_EQ(texts.size(), 5u);
  const auto& labels = v.w.Stereo->Labels;
  ASSERT_EQ(labels.pictures.size(), 5u);
  EXPECT_EQ(labels.pictures[0], LabelPicture(QStringLiteral("R")));
  // Shows that different letters give different pictures; without this, the comparisons of label
  // pictures could pass whatever the text was.
  EXPECT_NE(labels.pictures[0], LabelPicture(QStringLiteral("S")));
  shot = v.Shot("stereo_rs_detail");
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const int atom = texts[k].first;
    SCOPED_TRACE("atom " + std::to_string(atom) + " " + texts[k].second);
    // Looks the picture up by atom, which ties the label index in the model to the text listed for
    // that atom.
    EXPECT_EQ(labels.pictures[static_cast<std::size_t>(labels.PictureOf(atom))],
              LabelPicture(QString::fromStdString(texts[k].second)));
    // Entry 0 is the centre and entry k is the neighbour of rank k, so the texts run "R", "1",
    // "2", "3", "4".
    EXPECT_EQ(texts[k].second, k == 0 ? "R" : std::to_string(k));
    // In this view the hydrogen ranked 4 lies behind the centre.
    if (k < 4) {
      EXPECT_GT(v.TextPixels(shot, atom), 0);
    }
  }
  // An atom outside the ranking carries no text.
  for (int atom = 1; atom <= v.w.Model.N(); ++atom) {
    if (v.w.Model.AtomLabelIndex[static_cast<std::size_t>(atom)] == 0) {
      // A label index of 0 must come back as -1, since 0 is itself a valid position in the picture
      // list.
      EXPECT_EQ(labels.PictureOf(atom), -1) << atom;
    }
  }

  // Any second right click goes back to the overview without text.
  v.RightClick(QPoint(3, 3));
  EXPECT_FALSE(v.w.Stereo->DetailMode);
  EXPECT_TRUE(v.w.Stereo->Labels.pictures.empty());
  shot = v.Shot("stereo_rs_back");
  EXPECT_EQ(v.TextPixels(shot, 2), 0);
  EXPECT_TRUE(StereoColoured(shot.pixel(v.AtomPixel(2))));
  // A right click off the centres changes nothing.
  v.RightClick(v.AtomPixel(1));
  // Atom 1 is drawn but is not a centre, so hitting it must not open the detail view.
  EXPECT_FALSE(v.w.Stereo->DetailMode);
  // Detail view, then the button up: the labels go with the results.
  v.RightClick(v.AtomPixel(2));
  // Makes sure that labels are there before the button is released; otherwise the empty list below
  // would prove nothing.
  ASSERT_TRUE(v.w.Stereo->DetailMode);
  v.w.ToolButton(21)->click();
  EXPECT_TRUE(v.w.Stereo->Labels.pictures.empty());
  EXPECT_EQ(v.TextPixels(v.Shot("stereo_rs_off"), 2), 0);
}

TEST(StereoTools, RightClickOnTransDichloroetheneReadsE) {
  Viewer v("trans-dichloroethene");
  v.w.ToolButton(22)->click();
  int carbon = 0;
  // Stops at the first marked atom; 0 can stand for "none found" because atoms count from 1.
  for (int i = 1; i <= v.w.Model.N() && carbon == 0; ++i)
    if (v.w.Model.StereoMarks[static_cast<std::size_t>(i)]) carbon = i;
  ASSERT_GT(carbon, 0);
  v.RightClick(v.AtomPixel(carbon));
  ASSERT_TRUE(v.w.Stereo->DetailMode);
  const QImage shot = v.Shot("stereo_ez_detail");
  const auto& labels = v.w.Stereo->Labels;
  int e = 0;
  for (const auto& [atom, text] : v.w.Stereo->DetailTexts) {
    SCOPED_TRACE("atom " + std::to_string(atom) + " " + text);
    EXPECT_EQ(labels.pictures[static_cast<std::size_t>(labels.PictureOf(atom))],
              LabelPicture(QString::fromStdString(text)));
    // In this view each labelled atom must show its text, with no exception for one hidden behind
    // another.
    EXPECT_GT(v.TextPixels(shot, atom), 0);
    // The letter has to appear twice, each time on a marked atom; the remaining texts belong to
    // other atoms.
    if (text == "E") {
      ++e;
      EXPECT_TRUE(v.w.Model.StereoMarks[static_cast<std::size_t>(atom)]);
    }
  }
  EXPECT_EQ(e, 2);
}

TEST(StereoTools, AxialResultInPanel8WithItsFourLabels) {
  // Penta-2,3-diene: 1-2=3=4-5, hydrogens 6 on 2, 7 on 4, 8-10 on 1, 11-13 on 5.
  struct A { double x, y, z; const char* symbol; };
  // The two ends are twisted against each other: atoms 1, 2 and 6 lie in the plane z = 0, atoms 4,
  // 5 and 7 in the plane y = 0. This twist is what makes the molecule chiral; with both ends in
  // one plane, that plane would be a mirror.
  const A atoms[] = {{-2.1, 1.25, 0, "C"}, {-1.31, 0, 0, "C"},  {0, 0, 0, "C"},
                     {1.31, 0, 0, "C"},    {2.1, 0, 1.25, "C"}, {-1.9, -0.93, 0, "H"},
                     {1.9, 0, -0.93, "H"}, {-3.1, 1.0, 0, "H"}, {-1.8, 1.8, 0.9, "H"},
                     {-1.8, 1.8, -0.9, "H"}, {3.1, 0, 1.0, "H"}, {1.8, 0.9, 1.8, "H"},
                     {1.8, -0.9, 1.8, "H"}};
  // Each row holds two atom numbers, counted from 1, and the bond order. The 13 atoms and 12 bonds
  // must agree with the counts line written below.
  const int bonds[][3] = {{1, 2, 1}, {2, 3, 2}, {3, 4, 2}, {4, 5, 1},  {2, 6, 1},  {4, 7, 1},
                          {1, 8, 1}, {1, 9, 1}, {1, 10, 1}, {5, 11, 1}, {5, 12, 1}, {5, 13, 1}};
  const std::string file = ZX_TEST_TMP "/penta-2,3-diene.mol";
  {
    // The enclosing block closes the stream at its end, so the whole text is in the file before
    // the viewer opens it.
    std::ofstream out(file);
    // A molfile begins with three lines, here the title, the program line and an empty comment,
    // and the counts line has to be the fourth.
    out << "penta-2,3-diene\n" << kit::HeaderLine() << "\n\n" << kit::CountsLine(13, 12) << "\n";
    for (const A& a : atoms) out << kit::AtomLine(a.x, a.y, a.z, a.symbol) << "\n";
    for (const auto& b : bonds) out << kit::BondLine(b[0], b[1], b[2]) << "\n";
    out << "M  END\n";
  }
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(file));
  v.w.ToolButton(59)->click();
  ASSERT_TRUE(v.w.Stereo->Chirality.found);
  EXPECT_TRUE(v.w.Stereo->Panel8->isVisible());
  EXPECT_EQ(v.w.Stereo->Panel8->text().toStdString(), "Axial chirality S");
  EXPECT_FALSE(v.w.Symmetry->Panel4->isVisible());
  const QImage shot = v.Shot("stereo_axial");
  v.Save("stereo_axial_window");
  const auto& labels = v.w.Stereo->Labels;
  ASSERT_EQ(labels.pictures.size(), 4u);
  // Runs parallel to Chirality.atoms. The same digit occurs at both ends of the axis, so the
  // labels are compared atom by atom and not merely as a set.
  const char* expected[] = {"2", "1", "1", "2"};  // Q, s, R, S
  for (std::size_t k = 0; k < 4; ++k) {
    const int atom = v.w.Stereo->Chirality.atoms[k];
    SCOPED_TRACE(atom);
    EXPECT_EQ(labels.pictures[static_cast<std::size_t>(labels.PictureOf(atom))],
              LabelPicture(QString::fromLatin1(expected[k])));
    EXPECT_GT(v.TextPixels(shot, atom), 0);
  }
  // The right click leaves this tool's labels alone; the button up takes them away.
  v.RightClick(v.AtomPixel(3));
  // Atom 3 is the middle carbon of the axis. The click on it must neither open a detail view nor
  // replace the four labels.
  EXPECT_EQ(v.w.Stereo->Labels.pictures.size(), 4u);
  v.w.ToolButton(59)->click();
  EXPECT_FALSE(v.w.Stereo->Panel8->isVisible());
  EXPECT_TRUE(v.w.Stereo->Labels.pictures.empty());
}

}  // namespace
}  // namespace zx
