// Window activation: these cases need the X server's focus to themselves, so they run alone.
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QToolButton>

#include "ViewerTestUtil.h"

namespace zx {
namespace {

using namespace test;

std::string KitData(const std::string& name) {
  return std::string(ZX_SOURCE_ROOT "/viewer/kit/tests/data/") + name;
}

// The focus moved from the window to another and back.
void FocusAwayAndBack(TNOko& w, QWidget& other) {
  other.show();
  QApplication::setActiveWindow(&other);
  ASSERT_TRUE(WaitFor([&] { return !w.isActiveWindow(); }));
  other.hide();
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(WaitFor([&] { return w.isActiveWindow(); }));
}

// The focus back from a box of the dialogs layer keeps the window as it is (an editing panel
// and the colour editor's table stay); back from another window the window runs its activation
// again (which disables the centre button until the next model).
TEST(ViewerFiles, DialogBoxesDoNotActivateTheWindowAgain) {
  Viewer v;
  TNOko& w = v.w;
  ASSERT_TRUE(w.OpenMoleculeFile(KitData("samples/pdb/benzene.pdb")));
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(WaitFor([&] { return w.isActiveWindow(); }));
  ASSERT_TRUE(w.ToolButton(19)->isEnabled());
  QFileDialog files(&w);
  files.setOption(QFileDialog::DontUseNativeDialog);
  QMessageBox box(&w);
  QColorDialog colours(&w);
  colours.setOption(QColorDialog::DontUseNativeDialog);
  for (QWidget* dialog : std::initializer_list<QWidget*>{&files, &box, &colours}) {
    SCOPED_TRACE(dialog->metaObject()->className());
    FocusAwayAndBack(w, *dialog);
    EXPECT_TRUE(w.ToolButton(19)->isEnabled());
  }
  QDialog other(&w);
  FocusAwayAndBack(w, other);
  EXPECT_FALSE(w.ToolButton(19)->isEnabled());
  // The activation puts the open dialog back into the molecule folder.
  v.messages.clear();
  v.Press(1);
  ASSERT_EQ(v.messages.dialogs().size(), 1u);
  EXPECT_EQ(v.messages.dialogs()[0].initialDir, ZX_TEST_TMP "/Data/3R-Adododer/");
  EXPECT_EQ(v.messages.dialogs()[0].defaultExt, "*.mol");
}

}  // namespace
}  // namespace zx
